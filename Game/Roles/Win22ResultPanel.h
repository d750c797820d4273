#pragma once
// The result panel of window 22.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win22ResultPanel final : public Singleton<Win22ResultPanel>
{
    ZORVO_CLASS(Win22ResultPanel, Singleton<Win22ResultPanel>)

    // The view while window 22 is loaded as it, else null.
    static Win22ResultPanel* Find();
    // 1 applies the result; 2-5 show their texts; others nothing.
    void OnSub26(uint8_t code);
    // Does nothing.
    void OnSub27(uint8_t value);
};
} // namespace Game
