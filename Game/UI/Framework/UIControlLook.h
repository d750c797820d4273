#pragma once
// A control that takes no tap shows itself switched off, as a whole: its own back, and its icon and
// caption too (a button's tint reaches its own back alone, and a dark back dimmed looks the same as
// before). Switched off, the control is drawn faded through a group on its object; switched on, it is
// drawn as it was and takes taps again. The windows switch their controls through this one rule.
#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Object.h"

#include <vector>

namespace Game::Ui
{
// How faded a control switched off is drawn (its parts' own alpha times this).
inline constexpr float kSwitchedOffAlpha = 0.45f;
// Sets whether the control takes taps, and draws it lit or faded to match.
void SwitchControl(const System::Ref<ZorvoEngine::UI::Selectable>& control, bool on);
// Whether the control is drawn faded, as one switched off.
bool LooksSwitchedOff(const System::Ref<ZorvoEngine::UI::Selectable>& control);
// Draws a control faded, as one switched off, while it still takes taps: a control whose tap can only
// say why it cannot act now (no three stars for a sweep) is drawn so, never lit, and never with a dim
// look of its own that the rule does not know.
void ShowRefusing(const System::Ref<ZorvoEngine::UI::Selectable>& control, bool refusing);
// The one chosen among several (the tab shown, the row or point picked): it has nothing more to show,
// so it takes no tap until another is chosen, and is drawn lit, as chosen, never faded.
void ShowChosen(const System::Ref<ZorvoEngine::UI::Selectable>& control, bool chosen);
// Whether the control is the one chosen, as ShowChosen last showed it (and no other form since): a
// control that takes no tap because it is chosen, told from one that takes none and says nothing.
bool ShownChosen(const System::Ref<ZorvoEngine::UI::Selectable>& control);
// A place that is no control for now (an empty slot, a title page, another player's portrait): it takes
// no tap and is drawn as what it shows. A button is switched off as a behaviour too, so that nothing
// (a person's eye, the explorer) takes it for a control; a box to type in only stops taking input.
void ShowAsPlain(const System::Ref<ZorvoEngine::UI::Selectable>& control, bool plain);

// The button a part of it stands on (its caption, its icon: the part's parent holds the button), or
// null when the part is gone or its parent is no button.
System::Ref<ZorvoEngine::UI::Button> ButtonOfPart(const System::Ref<ZorvoEngine::Component>& part);

// The controls of a window that wait for it to be ready (its opponents still coming in, a reveal still
// playing, a request in flight): drawn switched off while it is not, so that no lit control takes a
// tap and does nothing, and lit again once it is. The window tells it whether it is ready as often as
// it likes; the controls are switched only when that changes.
class ReadyGate
{
public:
    void Hold(const System::Ref<ZorvoEngine::UI::Selectable>& control);
    void Ready(bool ready);
    bool IsReady() const { return m_State != 0; }

private:
    std::vector<System::Ref<ZorvoEngine::UI::Selectable>> m_Controls;
    // -1 until first told, then 0 (not ready) or 1.
    int8_t m_State = -1;
};
} // namespace Game::Ui
