#pragma once
// The graphics device of the shell's OpenGL ES surfaces: the engine's OpenGL ES device on the context
// the shell made current, drawing into the main display's back buffer (the framebuffer the shell
// hands over at each frame start). Until cameras draw, each frame begins by clearing the back buffer
// with the background colour; presenting hands the frame to the shell, which shows it. The VR devices
// clear through it too.

#include <cstdint>

class GfxDevice;

// Opaque black: what the window shows where nothing is drawn.
constexpr float kFrameBackgroundColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Creates the device on the current GL context for the rendering API the shell selected and installs
// it as the engine's graphics device, the player loop's and the VR devices' graphics. False when no
// device could be made on the context.
bool InstallShellFrameDevice();
void RemoveShellFrameDevice();
bool IsShellFrameDeviceInstalled();
GfxDevice* GetShellFrameDevice();
// The framebuffer that is the main display's back buffer, and its size (the shell's frame start).
void SetShellFrameTarget(uint32_t framebuffer, int width, int height);
// Draws only the frames something reads (a queued screenshot or frame read at the frame's start):
// the others run as ever, with all their work on the processor, but leave their picture undrawn.
// For a run that nobody watches (the headless player); off, every frame is drawn.
void SetShellFrameDrawsOnlyRead(bool onlyRead);
// Whether the frame being made leaves its picture undrawn; a read queued during it waits for the next.
bool ShellFrameDrawSkipped();
// Binds a framebuffer through the device so that its binding cache stays true; false without device.
bool BindShellFramebuffer(int target, uint32_t framebuffer);
