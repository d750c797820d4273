#pragma once
// Questions about the player's bag asked through the installed bag controller. Each forwards one
// call and returns its answer unchanged. Without a controller they answer as for an empty bag
// (no records, counts 0, empty lists, the shared empty record, stack room 255, not full), except
// IsBagFullFor, which answers true: nothing can be put into a bag that does not exist.

#include "Game/Player/Inventory.h"

namespace Game::GameUtil
{
int32_t CountItem(uint16_t itemId);
ItemInfoRef GetBagItem(uint16_t slotId);
ItemInfoList FindItemsById(uint16_t itemId);
ItemInfoList FindItemsByKind(uint8_t kind);
ItemInfoList FindItemsByKindRange(uint8_t low, uint8_t high);
int32_t GetBagRecordCount();
uint16_t SumStacksByKind(uint8_t kind);
uint16_t CountMatchingA(int32_t value);
// The count of task condition kind 17: the bag's records over both its lists matching the value.
inline uint16_t CountInventoryMatches(int32_t value) { return CountMatchingA(value); }
uint16_t CountMatchingB(int32_t value);
uint16_t CountMatchingC(int32_t value);
uint16_t CountMatchingD(int32_t value);
uint8_t GetStackRoom(uint16_t itemId);
bool IsBagFull();
bool IsBagFullFor(uint16_t itemId, int32_t count);
bool HasItem(uint16_t itemId);
// The bag controller's free places (Inventory's GetFreeSlots; 0 without a controller).
int32_t GetBagFreePlaces();
// The bag's places (base and bought) less its records, at least 0.
int32_t GetBagFreeSpace();

// The first record of the list with that slot id, or the shared empty record.
ItemInfoRef FindBySlotId(const ItemInfoList& items, uint16_t slotId);

// A record of an item alone (slot id kSlotNone, ItemInfo::FromItemId) with the count (0 for
// TryCreateItemInfo). False, and the record left empty, when the item table lacks the id.
bool TryCreateItemInfo(uint16_t itemId, ItemInfo& info);
bool TryCreateCountedItemInfo(uint16_t itemId, int32_t count, ItemInfo& info);
// A record of an owned item (slot id 0, or the given one; ItemInfo::FromRecord). False for item
// id 0 (no table lookup) and for an id the item table lacks.
bool TryCreateRecordItemInfo(const ItemRecord& record, ItemInfo& info);
bool TryCreateSlotItemInfo(const ItemRecord& record, int32_t slotId, ItemInfo& info);
} // namespace Game::GameUtil
