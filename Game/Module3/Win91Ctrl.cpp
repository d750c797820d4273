#include "Game/Module3/Win91Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/Containers.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module3/Win91View.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/UI/GameUi.h"

#include <algorithm>

namespace Game
{
namespace
{
constexpr uint8_t kComposePlacedKind = 151;

bool ComposeIsUnstackable(uint8_t kind) { return (kind >= 101 && kind <= 115) || kind == kComposePlacedKind; }

// Whether a used placement record of window 13 (a timed slot with a role) holds the bag slot.
bool ComposeIsPlaced(uint16_t slotId)
{
    const Win13Ctrl* formations = Win13Ctrl::Instance();
    for (int32_t i = 0; i < Win13Ctrl::kTimedSlotCount; ++i)
    {
        const TimedSlotRecord record = formations->GetTimedSlot(i);
        if (record.roleIndex != Win13Ctrl::kNoRole && record.equipSlot == slotId)
            return true;
    }
    return false;
}

// A piece that may serve as a material: not assigned, not flagged, and not placed in the scene.
bool ComposeIsCandidate(const ItemInfo& item)
{
    if (item.IsAssigned() || item.IsRecordFlagged())
        return false;
    return item.GetKind() != kComposePlacedKind || !ComposeIsPlaced(item.GetSlotId());
}

uint16_t ComposeUsable(const ItemInfo& item) { return ComposeIsUnstackable(item.GetKind()) ? 1 : item.GetStackCount(); }
} // namespace

void Win91Ctrl::OpenWindow()
{
    keepState = false;
    UIManager::Navigate(kWindowId, {0});
}

void Win91Ctrl::LoadEntries()
{
    entries.clear();
    Ref<List<RecipeRow>> rows = ConfigTables::ListDualKeyRows();
    for (int32_t i = 0; rows && i < rows->Count(); ++i)
    {
        const RecipeRow& row = (*rows)[i];
        if (row.GetFeatureId() != kFeatureId)
            continue;
        ComposeEntry entry;
        entry.id = row.id;
        entry.row = row;
        GameUtil::TryCreateCountedItemInfo(row.GetProductItemId(), GameUtil::CountItem(row.GetProductItemId()), entry.item);
        entries.push_back(entry);
    }
}

std::vector<ComposeEntry> Win91Ctrl::Sorted() const
{
    std::vector<ComposeEntry> list = entries;
    // Three stable sorts: the last one applied is the primary key.
    std::stable_sort(list.begin(), list.end(), [](const ComposeEntry& a, const ComposeEntry& b) {
        return a.row.GetOrder() < b.row.GetOrder();
    });
    std::stable_sort(list.begin(), list.end(), [](const ComposeEntry& a, const ComposeEntry& b) {
        return a.item.GetQuality() > b.item.GetQuality();
    });
    std::stable_sort(list.begin(), list.end(), [](const ComposeEntry& a, const ComposeEntry& b) {
        return a.item.GetKind() < b.item.GetKind();
    });
    return list;
}

const std::vector<ComposeEntry>& Win91Ctrl::Filter(const std::function<bool(uint8_t kind)>& keep)
{
    filtered.clear();
    for (const ComposeEntry& entry : Sorted())
        if (keep(entry.item.GetKind()))
            filtered.push_back(entry);
    return filtered;
}

const std::vector<ComposeEntry>& Win91Ctrl::FilterByTab(int32_t tab)
{
    switch (tab)
    {
    case 0: return Filter([](uint8_t) { return true; });
    case 1: return Filter([](uint8_t k) { return k >= 101 && k <= 115; });
    case 2: return Filter([](uint8_t k) { return k == 158; });
    case 3: return Filter([](uint8_t k) { return k >= 151 && k <= 254 && k != 151 && k != 158; });
    case 4: return Filter([](uint8_t k) { return k == 151; });
    default: filtered.clear(); return filtered;
    }
}

const std::vector<ComposeEntry>& Win91Ctrl::FilterBySubTab(int32_t key)
{
    if (key == 0)
        return Filter([](uint8_t k) { return k >= 101 && k <= 109; });
    if (key >= 110 && key <= 114)
        return Filter([key](uint8_t k) { return k == key; });
    filtered.clear();
    return filtered;
}

bool Win91Ctrl::TryGetShown(int32_t index, ComposeEntry& entry) const { return TryCopyAt(shown, index, entry); }

int32_t Win91Ctrl::FindShownIndex(uint16_t recipeId) const
{
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].id == recipeId)
            return static_cast<int32_t>(i);
    return -1;
}

bool Win91Ctrl::TryFindRecipeForItem(uint16_t itemId, ComposeEntry& entry) const
{
    for (const ComposeEntry& e : entries)
        if (e.row.GetProductItemId() == itemId)
        {
            entry = e;
            return true;
        }
    return false;
}

ItemInfoList Win91Ctrl::GetCandidateItems(uint16_t itemId) const
{
    ItemInfoList candidates;
    for (const ItemInfoRef& item : GameUtil::FindItemsById(itemId))
        if (item && ComposeIsCandidate(*item))
            candidates.push_back(item);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ItemInfoRef& a, const ItemInfoRef& b) { return a->GetPower() > b->GetPower(); });
    return candidates;
}

uint16_t Win91Ctrl::GetUsableCount(uint16_t itemId) const
{
    uint16_t sum = 0;
    for (const ItemInfoRef& item : GetCandidateItems(itemId))
        sum = static_cast<uint16_t>(sum + ComposeUsable(*item));
    return sum;
}

std::unordered_map<uint16_t, uint16_t> Win91Ctrl::UsableCounts(const std::vector<uint16_t>& itemIds) const
{
    std::unordered_map<uint16_t, uint16_t> usable;
    for (uint16_t id : itemIds)
        usable.emplace(id, 0);
    for (const ItemInfoRef& item : GameUtil::FindItemsByKindRange(0, 255))
    {
        if (!item)
            continue;
        auto it = usable.find(item->GetItemId());
        if (it != usable.end() && ComposeIsCandidate(*item))
            it->second = static_cast<uint16_t>(it->second + ComposeUsable(*item));
    }
    return usable;
}

bool Win91Ctrl::HasEnoughWith(uint16_t itemId, uint32_t count, const std::unordered_map<uint16_t, uint16_t>& usable) const
{
    if (itemId == 0)
        return false;
    const ItemRow* row = ConfigTables::FindItemRow(itemId);
    if (!row)
        return false;
    if (row->kind > 100)
    {
        auto it = usable.find(itemId);
        return it != usable.end() && it->second >= count;
    }
    return GameUtil::GetOwnedAmount(itemId) >= count;
}

bool Win91Ctrl::HasEnough(uint16_t itemId, uint32_t count) const
{
    return HasEnoughWith(itemId, count, UsableCounts({itemId}));
}

bool Win91Ctrl::CanComposeWith(const RecipeRow& row, const std::unordered_map<uint16_t, uint16_t>& usable) const
{
    if (row.pairs)
        for (const IdPair& material : *row.pairs)
            if (material.first != 0 && !HasEnoughWith(material.first, material.second, usable))
                return false;
    if (row.GetFeatureId() == 88 && row.GetExtraItemId() != 0)
        return HasEnoughWith(row.GetExtraItemId(), row.GetExtraCount(), usable);
    return true;
}

bool Win91Ctrl::CanCompose(uint16_t recipeId) const { return CanComposeAll({recipeId})[0]; }

std::vector<bool> Win91Ctrl::CanComposeAll(const std::vector<uint16_t>& recipeIds) const
{
    std::vector<RecipeRow> rows;
    std::vector<uint16_t> materials;
    for (uint16_t id : recipeIds)
    {
        rows.push_back(ConfigTables::GetDualKeyRow(id));
        const RecipeRow& row = rows.back();
        if (row.pairs)
            for (const IdPair& material : *row.pairs)
                if (material.first != 0)
                    materials.push_back(material.first);
        if (row.GetExtraItemId() != 0)
            materials.push_back(row.GetExtraItemId());
    }
    const std::unordered_map<uint16_t, uint16_t> usable = UsableCounts(materials);
    std::vector<bool> answers;
    answers.reserve(rows.size());
    for (const RecipeRow& row : rows)
        answers.push_back(CanComposeWith(row, usable));
    return answers;
}

void Win91Ctrl::SendCompose(uint8_t featureId, uint16_t recipeId, uint8_t batches,
                            const std::map<int32_t, std::vector<ComposePick>>& picks)
{
    if (featureId == 0 || recipeId == 0)
        return;
    PacketIO::WriteByte(featureId);
    PacketIO::WriteUInt16(recipeId);
    PacketIO::WriteByte(batches);
    auto first = picks.find(0);
    if (!picks.empty() && first != picks.end() && !first->second.empty())
        PacketIO::WriteByte(static_cast<uint8_t>(first->second.size()));
    for (int32_t batch = 0; batch < batches; ++batch)
    {
        auto it = picks.find(batch);
        if (it == picks.end())
            continue;
        for (const ComposePick& pick : it->second)
        {
            PacketIO::WriteByte(pick.materialIndex);
            PacketIO::WriteUInt16(pick.itemId);
            PacketIO::WriteUInt16(pick.slotId);
        }
    }
    NetManager::SendRequest(3, 26, true);
}

void Win91Ctrl::OnComposeReply()
{
    if (!UIManager::IsShown(kWindowId))
        return;
    LoadEntries();
    Win91View* view = GetWin91View();
    if (!view)
        return;
    shown = FilterByTab(view->GetTab());
    view->RefreshItems();
    view->ResetPicks(view->GetRecipeId());
    view->ShowPage(1);
}

Win91View* Win91Ctrl::GetWin91View() const { return Win91View::Find(); }

GAME_DEFINE_CLASS(Win91Ctrl) {}
[[maybe_unused]] static const bool gWin91CtrlReset = (ReplySink::AddSeamReset(&Win91Ctrl::Release), true);
} // namespace Game
