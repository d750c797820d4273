#pragma once
// Crafting (window 91): the recipes of the shared recipe table whose feature byte is 91, one entry
// each with its product; the lists of the window's tabs and sub-categories, whether a recipe can be
// made, which owned pieces may serve as materials, and the request (3,26).

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Player/Inventory.h"

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace Game
{
class Win91View;

// One recipe of window 91 with its product, made with the player's count of the product item.
struct ComposeEntry
{
    uint16_t id = 0;
    RecipeRow row{};
    ItemInfo item{};
    uint16_t GetId() const { return id; }
    const RecipeRow& GetRow() const { return row; }
    const ItemInfo& GetItem() const { return item; }
};

// One chosen material piece of a request.
struct ComposePick
{
    uint8_t materialIndex = 0;
    uint16_t itemId = 0;
    uint16_t slotId = 0;
};

class Win91Ctrl final : public Singleton<Win91Ctrl>
{
    ZORVO_CLASS(Win91Ctrl, Singleton<Win91Ctrl>)

public:
    static constexpr uint8_t kFeatureId = 91;
    static constexpr int32_t kWindowId = 91;

    std::vector<ComposeEntry> filtered;
    // All crafting recipes in table order (their ids index them).
    std::vector<ComposeEntry> entries;
    int32_t openMode = 0;
    std::vector<ComposeEntry> shown;
    bool keepState = false;

    void OpenWindow();
    void LoadEntries();
    // Tabs 0-4: all, kinds 101-115, kind 158, kinds 151-254 but 151 and 158, kind 151; sub-categories
    // 0 (kinds 101-109) and 110-114 (that kind). Each result is stored in filtered.
    const std::vector<ComposeEntry>& FilterByTab(int32_t tab);
    const std::vector<ComposeEntry>& FilterBySubTab(int32_t key);
    int32_t GetShownCount() const { return static_cast<int32_t>(shown.size()); }
    void SetShownList(const std::vector<ComposeEntry>& list) { shown = list; }
    bool TryGetShown(int32_t index, ComposeEntry& entry) const;
    int32_t FindShownIndex(uint16_t recipeId) const;
    bool TryFindRecipeForItem(uint16_t itemId, ComposeEntry& entry) const;
    bool HasEnough(uint16_t itemId, uint32_t count) const;
    bool CanCompose(uint16_t recipeId) const;
    // The answers of CanCompose for several recipes from one pass over the bag.
    std::vector<bool> CanComposeAll(const std::vector<uint16_t>& recipeIds) const;
    uint16_t GetUsableCount(uint16_t itemId) const;
    // The owned pieces of an item that may be used: not assigned, not flagged, by owned value
    // (highest first), a placed piece of kind 151 left out. Alias: BuildPickList.
    ItemInfoList GetCandidateItems(uint16_t itemId) const;
    ItemInfoList BuildPickList(uint16_t itemId) const { return GetCandidateItems(itemId); }
    // Nothing for feature or recipe 0: u8 feature, u16 recipe, u8 batches, then (with picks for
    // batch 0) u8 picks per batch and the picks of each batch.
    void SendCompose(uint8_t featureId, uint16_t recipeId, uint8_t batches, const std::map<int32_t, std::vector<ComposePick>>& picks);
    // After every (3,26) while window 91 is shown: the entries again and the window's list, picks
    // and recipe page. Alias: RefreshAfterAction.
    void OnComposeReply();
    void RefreshAfterAction() { OnComposeReply(); }
    Win91View* GetWin91View() const;

private:
    std::vector<ComposeEntry> Sorted() const;
    const std::vector<ComposeEntry>& Filter(const std::function<bool(uint8_t kind)>& keep);
    bool CanComposeWith(const RecipeRow& row, const std::unordered_map<uint16_t, uint16_t>& usable) const;
    bool HasEnoughWith(uint16_t itemId, uint32_t count, const std::unordered_map<uint16_t, uint16_t>& usable) const;
    std::unordered_map<uint16_t, uint16_t> UsableCounts(const std::vector<uint16_t>& itemIds) const;
};
} // namespace Game
