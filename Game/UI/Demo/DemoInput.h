#pragma once
// What the demonstration runs (the game sample's login and role walks) share: a tap on a control
// through the event system, logged as "Demo: tap NAME"; a text's shown string; a screenshot's name
// as the capture takes it.

#include <string>

#include "Platform/Managed/Object.h"

namespace ZorvoEngine
{
class GameObject;
namespace UI
{
class Text;
}
} // namespace ZorvoEngine

namespace Game
{
// Logs the tap and sends a left click to the object's click receivers.
void DemoTap(const System::Ref<ZorvoEngine::GameObject>& control, const char* name);

// The player's primary pointer as a finger uses it, registered by the player at start-up: down at
// a point of the screen (0..1 across and up from the bottom left), held, and up again.
using DemoPointerHook = void (*)(bool down, float x, float y);
void SetDemoPointer(DemoPointerHook hook);
// Logs "Demo: press NAME" and puts the pointer down on the control's centre as the UI camera
// shows it; false (logged) without a registered pointer or for a control not shown.
bool DemoPress(const System::Ref<ZorvoEngine::GameObject>& control, const char* name);
// Lifts the pointer, logged as "Demo: release NAME".
void DemoRelease(const char* name);
// The text's string, empty for a dead text or one without a string.
std::string DemoTextOf(const System::Ref<ZorvoEngine::UI::Text>& text);
// The file in the folder the player runs in, relative to the persistent data folder (which the
// capture takes names relative to).
std::string DemoScreenshotName(const char* file);
} // namespace Game
