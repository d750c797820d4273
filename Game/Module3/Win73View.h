#pragma once
// Window 73, the draw window.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
class Win73View final : public Singleton<Win73View>
{
    ZORVO_CLASS(Win73View, Singleton<Win73View>)

public:
    // The view while window 73 is loaded as it, else null.
    static Win73View* Find();

    // The note the results popup shows (text 20546 with the extra reward), kept by the window.
    System::Ref<System::String> resultNote;

    // The pool level panel of a kind (refresh: redraw its bar).
    void ShowKindLevel(int32_t kind, bool refresh);
    void SetDrawsLeftText(int32_t drawsLeft);
    void SetTokenCountText(uint16_t tokens);
    void SetCurrencyText(uint32_t amount);
    // The controller's pending results in the popup with the note and the title; the tip panel
    // first (its button shows them).
    void ShowResults(const System::Ref<System::String>& note, int32_t titleTextId);
    void ShowTipPanel();
};
} // namespace Game
