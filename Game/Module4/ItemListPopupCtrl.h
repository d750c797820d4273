#pragma once
// The item list of window 6: (item id, amount) pairs turned into display entries, kept as the
// list the window shows with its title, hint and effect, and the queue of cells the window reveals
// one by one. The list builders are also used on their own as converters.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <vector>

namespace Game
{
// One displayed entry: the item row's id, kind and quality, the amount and the row's name; a role
// entry (made from a role token) carries the role's id, name and grade + 1 and the amount 1.
// Alias: ItemListEntry (its id and character flag are itemId and isRole).
struct ItemDisplayEntry
{
    uint16_t itemId = 0;
    uint8_t kind = 0;
    int32_t amount = 0;
    uint8_t quality = 0;
    System::Ref<System::String> name;
    bool isRole = false;

    // From an item row (all zero for an id without a row) and an amount.
    static ItemDisplayEntry FromRow(const ItemRow& row, int32_t amount);
};
using ItemListEntry = ItemDisplayEntry;

class ItemListPopupCtrl final : public Singleton<ItemListPopupCtrl>
{
    ZORVO_CLASS(ItemListPopupCtrl, Singleton<ItemListPopupCtrl>)

public:
    static constexpr int32_t kWindowId = 6;
    // Item id 15 is a role token (its amount is a role id); ids 14, 29, 30 and 65535 are never
    // listed.
    static constexpr uint16_t kRoleToken = 15;

    // Drops zero ids, zero amounts and the unlisted ids, turns role tokens into role entries
    // (a token whose role has no row is dropped) and sets the reveal flag when one was made.
    // BuildList groups roles, then other entries, then the unstackable kinds 101-115, each
    // group by kind ascending and quality descending (ties keep input order); BuildPlainList
    // keeps input order. Both clear the reveal flag first.
    std::vector<ItemDisplayEntry> BuildList(const std::vector<RewardEntry>& pairs);
    std::vector<ItemDisplayEntry> BuildPlainList(const std::vector<RewardEntry>& pairs);

    bool IsRevealing() const { return revealing; }
    void SetRevealing(bool value) { revealing = value; }

    // The list window 6 shows, built plain or grouped; reveal asks the window to reveal its cells.
    const std::vector<ItemDisplayEntry>& SetList(const std::vector<RewardEntry>& pairs, bool plain, bool reveal = false);
    // A claim's list: while window 6 still shows a list of the same title (two chests opened one
    // after the other), the window shows what both gave, each gain as it came; else as SetList.
    const std::vector<ItemDisplayEntry>& SetOrAddList(const std::vector<RewardEntry>& pairs, const System::Ref<System::String>& listTitle,
                                                      bool plain);
    // Opens window 6 with the title and effect (0: none): directly, or through the history.
    void Show(const System::Ref<System::String>& title, bool openDirectly, uint16_t effectId);
    // The same with a hint of the caller's in place of the default one (the effect is kept).
    void ShowWithHint(const System::Ref<System::String>& hint, const System::Ref<System::String>& title, bool openDirectly);
    // Opens window 6 again, directly, on the list, title, hint and effect it last showed: a list a
    // window opened after it closed with what it stood over.
    void ShowAgain();
    // How many times a list was shown: a caller reads whether one came since.
    uint32_t ShownCount() const { return shownCount; }

    int32_t Count() const { return static_cast<int32_t>(entries.size()); }
    // The entry at the index; an all-empty entry outside the list.
    ItemDisplayEntry GetEntry(int32_t index) const;
    // The cells still waiting to be revealed, oldest first (the grid's cells add to it).
    std::vector<System::Ref<System::Object>>& GetRevealQueue() { return revealQueue; }

    // What window 6 reads when it shows.
    std::vector<ItemDisplayEntry> entries;
    System::Ref<System::String> title;
    uint16_t effectId = 0;
    bool openedDirectly = false;
    bool useCustomHint = false;
    uint32_t shownCount = 0;
    System::Ref<System::String> customHint;

private:
    std::vector<ItemDisplayEntry> Build(const std::vector<RewardEntry>& pairs, bool plain);
    // The pairs of the list shown last.
    std::vector<RewardEntry> listedPairs;

    bool revealing = false;
    std::vector<System::Ref<System::Object>> revealQueue;
};
} // namespace Game
