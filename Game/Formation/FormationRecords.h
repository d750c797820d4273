#pragma once
// The records the formation controller holds besides the player's formations: the figures of
// window 13's other pages, the six posts, the formation items and the two timed slots.

#include "Game/Data/Rows/RoleDetailRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
// One figure of a figure page (4 bytes on the wire): a role definition id (0: no figure), a byte
// (its appearance number) and a place 0-8 (255: not placed).
struct FigureRecord
{
    uint16_t roleId = 0;
    uint8_t valueByte = 0;
    uint8_t placeIndex = 255;
    static FigureRecord Cleared() { return FigureRecord{}; }
    bool operator==(const FigureRecord&) const = default;
};

// One post (3 bytes on the wire): its post row (0: not opened), level 0-3 and the role holding it
// (0 and 255: none).
struct PostRecord
{
    uint8_t rowId = 0;
    uint8_t level = 0;
    uint8_t roleIndex = 0;
    bool operator==(const PostRecord&) const = default;
};

// One timed slot: the role placed in it (255: none), its formation item (item id 0xFFFF: none)
// and the item's equipment index. A new record is all zero.
struct TimedSlotRecord
{
    static constexpr uint16_t kNoItem = 0xFFFF;
    uint8_t roleIndex = 0;
    EquipRecord equip{};
    uint16_t equipSlot = 0;
};

// The key a formation item list is ordered by.
struct ItemSortKey
{
    int32_t value = 0;
    bool ascending = false;
};

// One formation item the player owns: its equipment index, a copy of its record when the list was
// built and its sort keys.
struct FormationItemEntry
{
    uint16_t equipSlot = 0;
    EquipRecord equip{};
    std::vector<ItemSortKey> sortKeys;
};

// The fields of an equipment record as the formation items use them: the grade and experience
// (values 0 and 1), the formation the item is attached to (255: none) and its level 0-4.
struct FormationItemFields
{
    static uint16_t Grade(const EquipRecord& e) { return e.mainValues && e.mainValues->GetLength() > 0 ? (*e.mainValues)[0] : 0; }
    static uint16_t Experience(const EquipRecord& e)
    {
        return e.mainValues && e.mainValues->GetLength() > 1 ? (*e.mainValues)[1] : 0;
    }
    static uint8_t Level(const EquipRecord& e) { return e.quantity; }
    static uint8_t Formation(const EquipRecord& e) { return e.holder; }
    static void SetFormation(EquipRecord& e, uint8_t formation) { e.holder = formation; }
};
} // namespace Game
