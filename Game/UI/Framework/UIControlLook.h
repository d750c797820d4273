#pragma once
// A control that takes no tap shows itself switched off, as a whole: its own back, and its icon and
// caption too (a button's tint reaches its own back alone, and a dark back dimmed looks the same as
// before). Switched off, the control is drawn faded through a group on its object; switched on, it is
// drawn as it was and takes taps again. The windows switch their controls through this one rule.
#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Object.h"

namespace Game::Ui
{
// How faded a control switched off is drawn (its parts' own alpha times this).
inline constexpr float kSwitchedOffAlpha = 0.45f;
// Sets whether the control takes taps, and draws it lit or faded to match.
void SwitchControl(const System::Ref<ZorvoEngine::UI::Selectable>& control, bool on);
// Whether the control is drawn faded, as one switched off.
bool LooksSwitchedOff(const System::Ref<ZorvoEngine::UI::Selectable>& control);
} // namespace Game::Ui
