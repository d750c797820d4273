#pragma once
// A priced offer of the main screen: its resource kind, cost, used count and limit, with its
// dialogs.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Mod6Sub7Ctrl final : public Singleton<Mod6Sub7Ctrl>
{
    ZORVO_CLASS(Mod6Sub7Ctrl, Singleton<Mod6Sub7Ctrl>)

    int32_t resourceKind = 0;
    uint32_t cost = 0;
    uint8_t usedCount = 0;
    uint8_t limit = 0;

    void SetOffer(int32_t kind, uint32_t cost, uint8_t used, uint8_t limit);
    void ShowLimitReached();
    void ShowConfirm();
};
} // namespace Game
