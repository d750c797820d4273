#pragma once
// The engine set-up of the UI library tests and a way to drive it: the managed runtime with every
// internal call, the canvas, camera, mesh, shader, texture, render-texture and font classes, the input, time and
// tag managers, and a frame step in the order of the player loop (time, touches, behaviour
// updates, the canvases' will-render pass). Touches are given in screen pixels, origin at the lower
// left, through the engine's touch service.

#include "ScriptingAPI/Math/MathTypes.h"

#include <string>
#include <vector>

namespace UITest
{
// Starts the engine once per process (the support's environment does it).
void StartEngine();

struct TouchPoint
{
    int fingerId;
    float x, y;
    int phase; // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled
    // When the touch began on the platform's clock (seconds); negative: the platform does not say.
    double start = -1.0;
};

// One frame of dt seconds with these touches published.
void Frame(const std::vector<TouchPoint>& touches = {}, double dt = 1.0 / 60.0);
void Frames(int count);
// The seconds since start of the virtual clock.
double Now();
void SetScreenSize(int width, int height);

// The mouse for the next frame: its position, and a button going down or up in it.
void SetMousePosition(float x, float y);
void MouseButton(int button, bool down);
// A key going down or up in the next frame (the engine's key codes).
void Key(int keyCode, bool down);

// Key presses queued for the next frame as the platform's key events: a character each, or one key
// with its modifier bits (shift 1, control 2, alt 4, command 8).
void TypeText(const std::u16string& text);
void PressKey(int keyCode, int modifiers = 0, char16_t character = 0);

// A finger put down and lifted at one point in two frames.
void Tap(float x, float y, int fingerId = 0);
// A finger put down at the first point, moved in equal steps to the last point (one frame each),
// then lifted there.
void Drag(ZorvoEngine::Vector2 from, ZorvoEngine::Vector2 to, int steps, int fingerId = 0);
} // namespace UITest
