#pragma once
// Window 32, the enhancement window.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win32View final : public Singleton<Win32View>
{
    ZORVO_CLASS(Win32View, Singleton<Win32View>)

public:
    // The view while window 32 is loaded as it, else null.
    static Win32View* Find();

    // The list, the amounts, the material panel and the extra toggle from the controller. Alias:
    // RefreshAmounts.
    void Refresh();
    void RefreshAmounts() { Refresh(); }
    void RefreshList();
    // Status text 20344, the five controls enabled, the controller's extra check cleared. Alias:
    // ResetState.
    void ResetControls();
    void ResetState() { ResetControls(); }
    void SetSingleButtonEnabled(bool enabled);
    void SetAutoButtonEnabled(bool enabled);
    void SetOptionEnabledA(bool enabled);
    void SetOptionEnabledB(bool enabled);
    void SetOptionEnabledC(bool enabled);
    void SetStatusText(int32_t textId);
    // The result animation (all ones: the full animation); it clears the controller's tween flag
    // and refreshes the window at its end.
    void PlayResultTween(bool allOnes);
    void StopResultTween();
};
} // namespace Game
