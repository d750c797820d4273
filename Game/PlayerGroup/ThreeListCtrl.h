#pragma once
// The three lists of the module-10 feature (window 114): which list is current and whether any of
// them holds an entry the player has not seen.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class ThreeListCtrl final : public Singleton<ThreeListCtrl>
{
    ZORVO_CLASS(ThreeListCtrl, Singleton<ThreeListCtrl>)

    uint8_t currentListType = 0;
    void SetCurrentListType(uint8_t type) { currentListType = type; }
    bool hasNew = false;
    bool HasNew() const { return hasNew; }
};
} // namespace Game
