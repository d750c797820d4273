#pragma once
// The player market (server module 9): the listings of the current filter (pages appended), the
// player's own listings (five slots), the bag items offered for sale, the category tree, the fees,
// the extra listing slots and every module-9 request. Window 74 (Win74Window) shows it through the
// face of Win74View.h.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Player/Inventory.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/UI/Lists/ChosenRow.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
// One listing (also the record chat shares): entry id (0: empty), the item record, the price in
// resource 3, the seller's id and the listing's time stamp (an OLE date). Alias: ItemListing.
using MarketEntry = OwnedEquipRecord;
namespace MarketFields
{
inline uint32_t EntryId(const MarketEntry& e) { return e.Value0; }
inline uint32_t Price(const MarketEntry& e) { return static_cast<uint32_t>(e.Value56); }
inline uint32_t Seller(const MarketEntry& e) { return static_cast<uint32_t>(e.Value60); }
double TimeStamp(const MarketEntry& e);
} // namespace MarketFields

// One category of the tree: group kind, child kind (0 in a group) and caption text id.
struct MarketCategory
{
    uint16_t groupKind = 0;
    uint16_t childKind = 0;
    int32_t textId = 0;
};

// One visible row of the category tree: level 1 a group (selected = open), level 2 a child.
struct MarketTreeNode
{
    using Click = std::function<void(const System::Ref<ZorvoEngine::GameObject>& cell, uint16_t kind, bool selected)>;
    uint8_t level = 0;
    uint16_t kind = 0;
    bool selected = false;
    System::Ref<System::String> caption;
    Click onClick;
};

class Win74Ctrl final : public Singleton<Win74Ctrl>
{
    ZORVO_CLASS(Win74Ctrl, Singleton<Win74Ctrl>)

public:
    static constexpr int32_t kListingSlots = 5;
    static constexpr int32_t kRowsPerPage = 18;
    static constexpr uint8_t kSlotEntry = 17;
    static constexpr uint8_t kSlotState = 107;
    // The fee of each quality 1-5, and the tree's groups and their children (table order).
    static constexpr uint16_t kFees[5] = {100, 200, 400, 800, 1600};
    // The words of a price below the item's fee ({0} the item, {1} the fee) and of a listing made.
    static constexpr int32_t kFeeOverPriceText = 99600;
    static constexpr int32_t kListedText = 99601;
    static const std::vector<MarketCategory>& Groups();
    static const std::vector<MarketCategory>& ChildrenOf(uint16_t group);

    uint8_t extraSlotsBought = 0;
    uint8_t extraSlotsLimit = 0;
    uint8_t page = 0;
    uint32_t price = 0;
    int32_t selectedRow = -1;
    int32_t kindFilter = 101;
    int32_t pendingGroupIndex = 0;
    uint16_t pendingKind = 0;
    bool keepTree = false;
    bool pendingSearch = false;
    // The page window 74 shows: 0 buy, 1 sell.
    int32_t mode = 0;
    int32_t slotPrice = 0;
    uint32_t chosenQuantity = 0;
    MarketEntry pendingEntry{};
    // The listing chosen on the buy page, by its entry id: the buy page's selected row follows it
    // through every refill of the market list, and a listing bought or gone leaves nothing chosen
    // (Buy then asks for a choice instead of taking the next row).
    ChosenRow<uint32_t> chosenListing;
    // The bag item chosen on the sell page, by its bag place: the frame, the price box and the sale
    // all name this item, wherever the bag's list puts it.
    ChosenRow<int32_t> chosenBagItem;
    // The own listing chosen on the sell page, by its entry id: Withdraw takes that one wherever a
    // refilled list of the slots puts it, and none once it is gone.
    ChosenRow<uint32_t> chosenMine;
    // Set on entering the buy page: the first listing is chosen once the page's listings are there.
    bool chooseFirstListing = false;

    void Init() override;

    // ---- Opening ----
    void Open(int32_t mode);
    void OpenForEntry(int32_t mode, const MarketEntry& entry);
    // Alias: ShowItemEntry (a listing linked in a chat line).
    void ShowItemEntry(int32_t which, const MarketEntry& entry) { OpenForEntry(which, entry); }
    static void OpenWindow83();
    static void ShowLockedDialog();

    // ---- Lists ----
    // Aliases: AddListing, ClearListings.
    void AddMarketEntry(const MarketEntry& entry) { m_Market.push_back(entry); }
    void ClearMarket() { m_Market.clear(); }
    int32_t GetMarketCount() const { return static_cast<int32_t>(m_Market.size()); }
    bool TryGetMarketEntry(int32_t index, MarketEntry& entry) const;
    // The buy page's choice: the listing of the row (none for a row without one), the chosen
    // listing itself, and the selected row brought back to it after the list changed.
    void ChooseListing(int32_t row);
    bool TryGetChosenListing(MarketEntry& entry) const;
    void FollowChosenListing();
    // A purchase went through: the listing bought is chosen no more.
    void OnListingBought();
    // Kept in the order added; a slot index of 5 or more drops the entry. Aliases: SetOwnListing,
    // ClearOwnListings.
    void AddMyListing(uint8_t slot, const MarketEntry& entry);
    void ClearMyListings() { m_Mine.clear(); }
    int32_t GetMyListingCount() const { return static_cast<int32_t>(m_Mine.size()); }
    bool TryGetMyListing(int32_t index, MarketEntry& entry) const;
    // The sell page's choice among the own listings: the listing of the slot, and the chosen one.
    void ChooseMyListing(int32_t slot);
    bool TryGetChosenMine(MarketEntry& entry) const;
    void SetBagItems(ItemInfoList items) { m_BagItems = std::move(items); }
    int32_t GetBagItemCount() const { return static_cast<int32_t>(m_BagItems.size()); }
    bool TryGetBagItem(int32_t index, ItemInfoRef& item) const;
    // The sell page's choice in the bag's list: the item of the row, the row of the chosen item (-1:
    // none), and the chosen item itself.
    void ChooseBagItem(int32_t row);
    int32_t ChosenBagRow() const;
    bool TryGetChosenBagItem(ItemInfoRef& item) const;

    // ---- Checks and texts ----
    bool IsSelectedTooExpensive() const;
    bool IsSelectedOwnEntry() const;
    static void ShowNotEnoughMoney();
    static void ShowOwnEntryMessage();
    int32_t GetLoadedRowLimit() const { return page * kRowsPerPage + kRowsPerPage; }
    static System::Ref<System::String> FormatListingTime(double timeStamp);
    // The text id of that age (what FormatListingTime words), against the server clock now.
    static int32_t ListingTimeTextId(double timeStamp);
    // The fee of the quality (false: no fee, logged).
    static bool TryGetFee(uint8_t quality, uint16_t& fee);
    // The lowest and highest fee of any quality.
    static uint16_t LowestFee() { return kFees[0]; }
    static uint16_t HighestFee() { return kFees[4]; }

    // ---- Requests ----
    void SendSell(uint32_t quantity);
    void SendWithdraw();
    void SendBuy();
    static void SendQueryRange(uint8_t lowest, uint8_t highest, uint8_t page);
    static void SendQueryItems(uint8_t lowest, uint8_t highest, uint8_t page, const std::vector<uint16_t>& ids,
                               uint32_t entryId);
    // Alias: QueryKind.
    void QueryByKind(int32_t filter);
    // The kind range of a filter: 256 the weapons, 257 the other equipment, below 151 the kind
    // alone, else 151-254.
    static void KindRange(int32_t filter, uint8_t& lowest, uint8_t& highest);

    // ---- Selling ----
    void SellSelected();
    void ConfirmSellSingle();
    void AskSellQuantity();
    void ConfirmSellQuantity(int32_t value);
    void OnConfirmSellSingle();
    void OnConfirmSellQuantity();

    // ---- Extra listing slots ----
    void QuerySlotState();
    void OnSlotState(bool ok, uint8_t bought, uint8_t limit);
    void AskBuySlot();
    void ShowBuySlotDialog();
    void BuySlot();
    void OnSlotBought(bool ok, uint8_t id);

    // ---- The category tree ----
    void BuildCategoryTables();
    void BuildTree(const std::function<void()>& onBuilt, int32_t groupIndex, int32_t childKind);
    void OnGroupClick(const System::Ref<ZorvoEngine::GameObject>& cell, uint16_t kind, bool open);
    void OnLeafClick(const System::Ref<ZorvoEngine::GameObject>& cell, uint16_t kind, bool selected);
    // The tree marks where a search found its items: the leaves that list the items found, and no
    // other (a name found beyond the kind marked moves the mark there), each group holding one opened
    // and the first marked leaf brought into view. Of one leaf, that leaf is the one the listings
    // then follow.
    void MarkFoundKinds(const std::vector<uint16_t>& items);
    int32_t GetTreeCount() const { return static_cast<int32_t>(m_Tree.size()); }
    // An all-zero row for an index outside the tree.
    MarketTreeNode GetTreeNode(int32_t index) const;
    const std::vector<MarketCategory>& GroupList() const { return m_GroupList; }
    const std::vector<MarketCategory>& ChildList() const { return m_ChildList; }
    // The routine that opens the group of the index and selects the child of the kind.
    System::Ref<System::IEnumerator> SelectRoutine(int32_t groupIndex, uint16_t childKind);

private:
    // Puts a group's children in the tree below it (the group at the index); answers how many.
    int32_t InsertChildren(size_t group);
    // The leaf that lists items of a kind: the kind's own, else the one whose range holds it; null
    // for a kind the market does not list.
    const MarketCategory* LeafListing(uint16_t itemKind) const;
    void ConfirmSell(const System::Ref<System::String>& itemText, const std::function<void()>& onConfirm);
    void SendSellChecked(uint32_t quantity);

    // The listing the last purchase asked for.
    uint32_t m_BuyingListing = 0;
    std::vector<MarketEntry> m_Market;
    std::vector<MarketEntry> m_Mine;
    ItemInfoList m_BagItems;
    std::vector<MarketCategory> m_GroupList;
    std::vector<MarketCategory> m_ChildList;
    std::vector<MarketTreeNode> m_Tree;
};
} // namespace Game
