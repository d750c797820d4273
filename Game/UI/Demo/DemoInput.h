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
// The text's string, empty for a dead text or one without a string.
std::string DemoTextOf(const System::Ref<ZorvoEngine::UI::Text>& text);
// The file in the folder the player runs in, relative to the persistent data folder (which the
// capture takes names relative to).
std::string DemoScreenshotName(const char* file);
} // namespace Game
