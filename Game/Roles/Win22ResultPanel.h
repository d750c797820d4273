#pragma once
// The result panel of window 22.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <functional>

namespace Game
{
class Win22ResultPanel final : public Singleton<Win22ResultPanel>
{
    ZORVO_CLASS(Win22ResultPanel, Singleton<Win22ResultPanel>)

    // The view while window 22 is loaded as it, else null.
    static Win22ResultPanel* Find();
    // The step advance's answer (4,26), handed to the step panel of window 22, which installs its
    // handler while it is loaded: 1 applies the result, any other code is said in words.
    void OnSub26(uint8_t code);
    static void SetAdvanceHandler(std::function<void(uint8_t)> handler);
    // Does nothing.
    void OnSub27(uint8_t value);
};
} // namespace Game
