#pragma once
// Window 32, the enhancement window, as its controller and the replies reach it. The window sits
// above the controllers (Game/Module3Panels/Views/EnhanceWindow.h): it installs itself while it is
// set up and goes when it is destroyed. While none is installed but the game UI reports window 32
// loaded, Find answers a stand-in that records each call, so the controller's tests read the sink.

#include <cstdint>

#include "Game/Foundation/InstalledView.h"

namespace Game
{
class Win32View : public InstalledView<Win32View>
{
public:
    // The view while window 32 is loaded, else null.
    static Win32View* Find();

    // The list, the amounts, the material panel and the extra toggle from the controller. Alias:
    // RefreshAmounts.
    virtual void Refresh() = 0;
    void RefreshAmounts() { Refresh(); }
    virtual void RefreshList() = 0;
    // Status text 20344, the five controls enabled, the controller's extra check cleared. Alias:
    // ResetState.
    virtual void ResetControls() = 0;
    void ResetState() { ResetControls(); }
    virtual void SetSingleButtonEnabled(bool enabled) = 0;
    virtual void SetAutoButtonEnabled(bool enabled) = 0;
    virtual void SetOptionEnabledA(bool enabled) = 0;
    virtual void SetOptionEnabledB(bool enabled) = 0;
    virtual void SetOptionEnabledC(bool enabled) = 0;
    virtual void SetStatusText(int32_t textId) = 0;
    // The result animation (all ones: the full animation); it clears the controller's tween flag
    // and refreshes the window at its end.
    virtual void PlayResultTween(bool allOnes) = 0;
    virtual void StopResultTween() = 0;
};
} // namespace Game
