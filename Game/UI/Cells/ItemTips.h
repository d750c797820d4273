#pragma once
// The one way an item's detail shows when the player taps it: the item tip window (window 84) for
// an item or a bag record, or, for a pack, the preview of the rewards it holds; and the frame
// colour of set items.

#include "Game/Player/Inventory.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct ItemDisplayEntry;
struct ItemRecord;
}

namespace Game::GameUtil
{
// A pack (kind 194) previews the reward group its first part names, titled with its name (text
// 28042 when it has none) over its third text; any other item opens the tip with the owned count
// (the resource amount for kinds below 50, else the bag's count), in mode 2 for kind 116, else 0.
// An id the item table lacks shows nothing.
void ShowItemTip(uint16_t itemId);
// Reward position n of a reward group as its display list shows it (zero ids and amounts left out):
// a role opens the role picker on it, any other entry its item tip; a position past the list does
// nothing.
void ShowRewardEntry(uint16_t rewardGroup, int32_t n);
// One listed entry: a role opens the role picker on it, any other entry its item tip.
void ShowDisplayEntry(const ItemDisplayEntry& entry);
// A reward group's display list (zero ids and amounts left out).
std::vector<ItemDisplayEntry> RewardGroupList(uint16_t rewardGroup);
// The tip of a ready record, in mode 0.
void ShowItemInfoTip(const ItemInfo& item);
// The tip of an owned record: mode 2 for kind 116, else 0; nothing for an empty or unknown record.
void ShowRecordTip(const ItemRecord& record);
// The frame colour of a set item (kind 3 or more, display style 2): the quality's tint, true; any
// other item the tint of grade 0, false.
bool TryGetQualityFrameColor(const ItemInfo& item, ZorvoEngine::Color& colour);
} // namespace Game::GameUtil
