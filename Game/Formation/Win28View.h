#pragma once
// Window 28, the timed slots, as the replies and its data half see it: the widget steps the data
// half asks for, and the data half itself (Win28Slots). The window installs itself while it is
// loaded (Game/Formation/Views); Find answers null otherwise.

#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class Win28Slots;

class Win28View
{
public:
    virtual ~Win28View() = default;

    static Win28View* Find();
    static void Install(Win28View* view);
    static void Uninstall(Win28View* view);

    virtual Win28Slots& Slots() = 0;
    // The row of a slot drawn from the controller's record and the row's data.
    virtual void RefreshRow(uint8_t slot) = 0;
    // The row's three buttons bound by its state.
    virtual void BindRowButtons(uint8_t slot) = 0;
    virtual void ShowDetail(bool show, uint8_t slot) = 0;
    // The detail panel's three option buttons say the data half's option texts (their hours, yield
    // and price), as they stand when the prices' answer comes in.
    virtual void ShowOptionTexts() = 0;
    virtual void SetTierNotice(bool active) = 0;
    virtual void SetCountdownText(uint8_t slot, const System::Ref<System::String>& text) = 0;
    // The hint picture loaded again into both rows.
    virtual void ReloadRoleHints() = 0;
    virtual void ReleaseModel(uint8_t slot) = 0;
    virtual void ReleaseAllModels() = 0;
    // The repeating countdown step (every second, the first at once) and the model step.
    virtual void StartCountdown() = 0;
    virtual void StopCountdown() = 0;
    virtual void StartModelTicks() = 0;
    virtual void StopModelTicks() = 0;
};
} // namespace Game
