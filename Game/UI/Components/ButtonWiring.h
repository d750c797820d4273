#pragma once
// Button wiring for rows that are filled again and again: each call replaces the runtime
// listeners of one event of a button with one listener that calls the callback, with the value
// captured at wiring time where one is given. Listeners set in a layout stay.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Object.h"

#include <cstdint>

namespace Game
{
class LongPressButton;
}

namespace Game::GameUtil
{
using IntCallback = System::Ref<System::Action<int32_t>>;
using U16Callback = System::Ref<System::Action<uint16_t>>;
using PlainCallback = System::Ref<System::Action<>>;

// The button's click event.
void SetButtonAction(const System::Ref<ZorvoEngine::UI::Button>& button, const PlainCallback& callback);
void SetButtonListenerU16(const System::Ref<ZorvoEngine::UI::Button>& button, const U16Callback& callback, uint16_t value);
// The same binding under the name the list windows use.
inline void BindButtonValue(const System::Ref<ZorvoEngine::UI::Button>& button, const U16Callback& callback, uint16_t value)
{
    SetButtonListenerU16(button, callback, value);
}
void SetButtonListener(const System::Ref<ZorvoEngine::UI::Button>& button, const IntCallback& callback, int32_t value);
// The long-press button's short click, hold and hold-released events.
void SetShortClickListener(const System::Ref<Game::LongPressButton>& button, const IntCallback& callback, int32_t value);
void SetLongPressAction(const System::Ref<Game::LongPressButton>& button, const PlainCallback& callback);
void SetLongPressListener(const System::Ref<Game::LongPressButton>& button, const IntCallback& callback, int32_t value);
void SetLongPressEndAction(const System::Ref<Game::LongPressButton>& button, const PlainCallback& callback);
} // namespace Game::GameUtil
