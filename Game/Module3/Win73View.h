#pragma once
// Window 73, the draw window, as its controller and the replies reach it. The window sits above
// the controllers (Game/Module3/Views/DrawWindow.h): it installs itself while it is set up and goes
// when it is destroyed. While none is installed but the game UI reports window 73 loaded, Find
// answers a stand-in that records each call, so the replies' tests read the sink.

#include "Game/Foundation/InstalledView.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class Win73View : public InstalledView<Win73View>
{
public:
    // The view while window 73 is loaded, else null.
    static Win73View* Find();

    // The note the results popup shows (text 20546 with the extra reward), kept by the window.
    System::Ref<System::String> resultNote;

    // The pool level panel of a kind (refresh: shown and its bar redrawn; else hidden).
    virtual void ShowKindLevel(int32_t kind, bool refresh) = 0;
    virtual void SetDrawsLeftText(int32_t drawsLeft) = 0;
    virtual void SetTokenCountText(uint16_t tokens) = 0;
    virtual void SetCurrencyText(uint32_t amount) = 0;
    // The controller's pending results in the popup with the note and the title; the tip panel
    // first (its button shows them).
    virtual void ShowResults(const System::Ref<System::String>& note, int32_t titleTextId) = 0;
    virtual void ShowTipPanel() = 0;
};
} // namespace Game
