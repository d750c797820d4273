#include "Game/Module4/ItemListPopupCtrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/UI/GameUi.h"
#include "Game/Text/GameText.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_CLASS(ItemListPopupCtrl) {}
[[maybe_unused]] const bool gItemListPopupReset = (ReplySink::AddSeamReset(&ItemListPopupCtrl::Release), true);

namespace
{
bool IsUnlisted(uint16_t itemId) { return itemId == 0 || itemId == 29 || itemId == 30 || itemId == 65535; }
bool IsUnstackable(uint8_t kind) { return kind >= 101 && kind <= 115; }

// The most cells a list gives the pieces of one entry.
constexpr int32_t kMostPieceCells = 100;

// Kind ascending; within a kind quality descending; equal entries keep their order.
void SortGroup(std::vector<ItemDisplayEntry>& group)
{
    std::stable_sort(group.begin(), group.end(), [](const ItemDisplayEntry& a, const ItemDisplayEntry& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.quality > b.quality;
    });
}
} // namespace

std::vector<ItemDisplayEntry> ItemListPopupCtrl::Build(const std::vector<RewardEntry>& pairs, bool plain)
{
    revealing = false;
    std::vector<ItemDisplayEntry> roles, others, unstackable;
    for (const RewardEntry& pair : pairs)
    {
        if (IsUnlisted(pair.itemId) || pair.amount == 0)
            continue;
        // Amounts beyond the entry's signed range are shown at its top.
        const int32_t amount = static_cast<int32_t>(std::min<uint32_t>(pair.amount, INT32_MAX));
        ItemDisplayEntry entry = ItemDisplayEntry::FromRow(ConfigTables::GetItemRow(pair.itemId), amount);
        // The tests run in this order: an unstackable kind wins over the role token and id 14.
        if (IsUnstackable(entry.kind))
        {
            // Pieces are a cell each, as the bag holds them, and their cells show no count: two
            // swords are two cells, never one.
            entry.amount = 1;
            for (int32_t i = 0; i < std::min(amount, kMostPieceCells); ++i)
                (plain ? others : unstackable).push_back(entry);
            continue;
        }
        if (pair.itemId == kRoleToken)
        {
            const RoleRow role = ConfigTables::GetRoleRow(static_cast<uint16_t>(pair.amount));
            if (role.id == 0)
                continue;
            entry.itemId = static_cast<uint16_t>(pair.amount);
            entry.name = GameText::GetText(static_cast<int32_t>(role.nameTextId));
            entry.quality = static_cast<uint8_t>(role.grade + 1);
            entry.amount = 1;
            entry.isRole = true;
            (plain ? others : roles).push_back(entry);
            revealing = true;
            continue;
        }
        if (pair.itemId == 14)
            continue;
        others.push_back(entry);
    }
    if (plain)
        return others;
    SortGroup(roles);
    SortGroup(others);
    SortGroup(unstackable);
    roles.insert(roles.end(), others.begin(), others.end());
    roles.insert(roles.end(), unstackable.begin(), unstackable.end());
    return roles;
}

std::vector<ItemDisplayEntry> ItemListPopupCtrl::BuildList(const std::vector<RewardEntry>& pairs)
{
    return Build(pairs, false);
}
std::vector<ItemDisplayEntry> ItemListPopupCtrl::BuildPlainList(const std::vector<RewardEntry>& pairs)
{
    return Build(pairs, true);
}

const std::vector<ItemDisplayEntry>& ItemListPopupCtrl::SetList(const std::vector<RewardEntry>& pairs, bool plain, bool reveal)
{
    entries.clear();
    listedPairs = pairs;
    entries = plain ? BuildPlainList(pairs) : BuildList(pairs);
    if (reveal)
        revealing = true;
    return entries;
}

const std::vector<ItemDisplayEntry>& ItemListPopupCtrl::SetOrAddList(const std::vector<RewardEntry>& pairs, const System::Ref<System::String>& listTitle,
                                                                     bool plain)
{
    if (!UIManager::IsShown(kWindowId) || title.Get() == nullptr || listTitle.Get() == nullptr || !System::String::Equals(title, listTitle))
        return SetList(pairs, plain);
    std::vector<RewardEntry> both = listedPairs;
    both.insert(both.end(), pairs.begin(), pairs.end());
    return SetList(both, plain);
}

void ItemListPopupCtrl::Show(const System::Ref<System::String>& text, bool openDirectly, uint16_t effect)
{
    // The window takes its title and effect when it shows, so it need not be loaded yet.
    title = text;
    effectId = effect;
    openedDirectly = openDirectly;
    useCustomHint = false;
    customHint = System::String::Empty();
    ++shownCount;
    if (openDirectly)
        UIManager::Open(kWindowId, {});
    else
        UIManager::Navigate(kWindowId, {});
}

void ItemListPopupCtrl::ShowAgain()
{
    openedDirectly = true;
    ++shownCount;
    UIManager::Open(kWindowId, {});
}

void ItemListPopupCtrl::ShowWithHint(const System::Ref<System::String>& hint, const System::Ref<System::String>& text,
                                     bool openDirectly)
{
    title = text;
    openedDirectly = openDirectly;
    useCustomHint = true;
    customHint = hint.Get() ? hint : System::String::Empty();
    ++shownCount;
    if (openDirectly)
        UIManager::Open(kWindowId, {});
    else
        UIManager::Navigate(kWindowId, {});
}

ItemDisplayEntry ItemListPopupCtrl::GetEntry(int32_t index) const
{
    if (index < 0 || index >= Count())
        return ItemDisplayEntry{0, 0, 0, 0, System::String::Empty(), false};
    return entries[static_cast<size_t>(index)];
}

ItemDisplayEntry ItemDisplayEntry::FromRow(const ItemRow& row, int32_t amount)
{
    ItemDisplayEntry entry;
    entry.itemId = row.id;
    entry.kind = row.kind;
    entry.quality = row.quality;
    entry.name = GameText::GetText(static_cast<int32_t>(row.nameTextId));
    entry.amount = amount;
    return entry;
}
} // namespace Game
