#include "Game/Bag/Win74Ctrl.h"

#include "Game/Bag/Inventory.h"
#include "Game/Bag/Win74View.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/Containers.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Enumerator.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace Game
{
GAME_DEFINE_CLASS(Win74Ctrl) {}
// Tests start from a fresh controller with the seams.
[[maybe_unused]] const bool gWin74CtrlReset = (ReplySink::AddSeamReset(&Win74Ctrl::Release), true);
// The per-account reset (the own listings, then the market) is there from the start, whether or not
// the controller has been made yet.
[[maybe_unused]] const bool gWin74AccountReset = (AccountResets::Register("Win74Ctrl",
                                                                          [] {
                                                                              if (!Win74Ctrl::HasInstance())
                                                                                  return;
                                                                              Win74Ctrl::Instance()->ClearMyListings();
                                                                              Win74Ctrl::Instance()->ClearMarket();
                                                                          }),
                                                  true);

double MarketFields::TimeStamp(const MarketEntry& e)
{
    double stamp = 0;
    static_assert(sizeof stamp == sizeof e.Value64);
    std::memcpy(&stamp, &e.Value64, sizeof stamp);
    return stamp;
}

namespace Win74Parts
{
void Notice(int32_t id) { GameUtil::ShowMessage(GameText::GetText(id), kMessageNotice); }
System::Ref<System::String> Text(int32_t id) { return GameText::GetText(id); }

void RefreshPage()
{
    if (Win74View* view = Win74View::Find())
        view->RefreshPage();
}
} // namespace Win74Parts

const std::vector<MarketCategory>& Win74Ctrl::Groups()
{
    static const std::vector<MarketCategory> groups = {{101, 0, 20194}, {110, 0, 20127}, {151, 0, 20474}};
    return groups;
}

const std::vector<MarketCategory>& Win74Ctrl::ChildrenOf(uint16_t group)
{
    // The child kinds and their captions in the order the tree shows them; 256 stands for every
    // weapon kind, 257 for every other equipment kind.
    static const std::vector<MarketCategory> weapons = {{101, 256, 20194}, {101, 101, 20211}, {101, 102, 20212},
                                                        {101, 103, 20213}, {101, 104, 20214}, {101, 105, 20215},
                                                        {101, 106, 20216}, {101, 107, 20217}, {101, 108, 20218}};
    static const std::vector<MarketCategory> gear = {{110, 257, 20127}, {110, 110, 20195}, {110, 111, 20196},
                                                     {110, 112, 20197}, {110, 113, 20198}, {110, 114, 20199},
                                                     {110, 115, 20200}};
    static const std::vector<MarketCategory> growth = {{151, 151, 20474}};
    static const std::vector<MarketCategory> none;
    return group == 101 ? weapons : group == 110 ? gear : group == 151 ? growth : none;
}

void Win74Ctrl::Init()
{
    kindFilter = 101;
    chosenBagItem.Clear();
    selectedRow = -1;
    chosenListing.Clear();
    chooseFirstListing = false;
    pendingEntry = OwnedEquipRecord::Create();
    m_Mine.reserve(kListingSlots);
    BuildCategoryTables();
}

// ---- Opening ---------------------------------------------------------------------------------------

void Win74Ctrl::Open(int32_t which)
{
    Mod3Sub30Ctrl::Instance()->QueryOne(kSlotEntry, nullptr, false, 0);
    mode = which;
    UIManager::Navigate(74, {which});
}

void Win74Ctrl::OpenForEntry(int32_t which, const MarketEntry& entry)
{
    pendingEntry = entry;
    const uint8_t kind = ConfigTables::GetItemRow(entry.Equip.itemId).kind;
    pendingGroupIndex = Bag::Inventory::IsKindInRange(kind, 101, 109) ? 0 : Bag::Inventory::IsKindInRange(kind, 110, 115) ? 1 : 2;
    pendingKind = kind;
    pendingSearch = true;
    Open(which);
}

void Win74Ctrl::OpenWindow83() { UIManager::Navigate(83, {}); }

void Win74Ctrl::ShowLockedDialog()
{
    GameUtil::ShowDialog(Win74Parts::Text(20460), Win74Parts::Text(21084), Win74Parts::Text(21085), &OpenWindow83, 4);
}

// ---- Lists -------------------------------------------------------------------------------------------

bool Win74Ctrl::TryGetMarketEntry(int32_t index, MarketEntry& entry) const { return TryCopyAt(m_Market, index, entry); }

void Win74Ctrl::ChooseListing(int32_t row)
{
    MarketEntry entry;
    selectedRow = row;
    chosenListing.ChooseAt(m_Market, row, &MarketFields::EntryId);
    chooseFirstListing = false;
}

bool Win74Ctrl::TryGetChosenListing(MarketEntry& entry) const
{
    return TryCopyAt(m_Market, chosenListing.IndexIn(m_Market, &MarketFields::EntryId), entry);
}

void Win74Ctrl::FollowChosenListing()
{
    if (chooseFirstListing && !m_Market.empty())
    {
        chosenListing.ChooseAt(m_Market, 0, &MarketFields::EntryId);
        chooseFirstListing = false;
    }
    // Gone with a refresh: nothing is chosen.
    selectedRow = chosenListing.Follow(m_Market, &MarketFields::EntryId);
}

void Win74Ctrl::OnListingBought()
{
    if (m_BuyingListing != 0 && chosenListing.IsChosen(m_BuyingListing))
    {
        chosenListing.Clear();
        if (mode == 0)
            selectedRow = -1;
    }
    m_BuyingListing = 0;
}

void Win74Ctrl::AddMyListing(uint8_t slot, const MarketEntry& entry)
{
    if (slot < kListingSlots)
        m_Mine.push_back(entry);
    else
        LogString("Win74Ctrl: listing slot " + std::to_string(slot) + " is not one of the five.");
}

bool Win74Ctrl::TryGetMyListing(int32_t index, MarketEntry& entry) const
{
    if (index < 0 || index >= GetMyListingCount() || MarketFields::EntryId(m_Mine[static_cast<size_t>(index)]) == 0)
        return false;
    entry = m_Mine[static_cast<size_t>(index)];
    return true;
}

bool Win74Ctrl::TryGetBagItem(int32_t index, ItemInfoRef& item) const { return TryCopyAt(m_BagItems, index, item); }

void Win74Ctrl::ChooseMyListing(int32_t slot)
{
    MarketEntry entry;
    if (TryGetMyListing(slot, entry))
        chosenMine.Choose(MarketFields::EntryId(entry));
    else
        chosenMine.Clear();
}

bool Win74Ctrl::TryGetChosenMine(MarketEntry& entry) const
{
    const int32_t at = chosenMine.IndexIn(m_Mine, &MarketFields::EntryId);
    return at >= 0 && TryGetMyListing(at, entry);
}

namespace
{
int32_t BagPlaceOf(const ItemInfoRef& item) { return item ? item->GetSlotId() : -1; }
} // namespace

void Win74Ctrl::ChooseBagItem(int32_t row) { chosenBagItem.ChooseAt(m_BagItems, row, &BagPlaceOf); }

int32_t Win74Ctrl::ChosenBagRow() const { return chosenBagItem.IndexIn(m_BagItems, &BagPlaceOf); }

bool Win74Ctrl::TryGetChosenBagItem(ItemInfoRef& item) const { return TryGetBagItem(ChosenBagRow(), item) && item; }

// ---- Checks and texts ----------------------------------------------------------------------------------

bool Win74Ctrl::IsSelectedTooExpensive() const
{
    MarketEntry entry;
    return TryGetChosenListing(entry) && MarketFields::Price(entry) > PlayerData::Instance()->GetCurrency3();
}

bool Win74Ctrl::IsSelectedOwnEntry() const
{
    MarketEntry entry;
    return TryGetChosenListing(entry) && MarketFields::Seller(entry) == PlayerData::Instance()->GetPlayerId();
}

void Win74Ctrl::ShowNotEnoughMoney() { Win74Parts::Notice(28104); }
void Win74Ctrl::ShowOwnEntryMessage() { Win74Parts::Notice(21250); }

System::Ref<System::String> Win74Ctrl::FormatListingTime(double timeStamp) { return Win74Parts::Text(ListingTimeTextId(timeStamp)); }

int32_t Win74Ctrl::ListingTimeTextId(double timeStamp)
{
    const System::TimeSpan d = GameUtil::FromServerDate(timeStamp).Subtract(ConfigTables::GetServerTime());
    const double m = d.get_TotalMinutes();
    // Half-open ranges: every age has its text.
    int32_t id = 21078;
    if (m < 30)
        id = 21083;
    else if (m < 60)
        id = 21082;
    else if (m < 180)
        id = 21081;
    else if (m < 1440)
        id = 21080;
    else if (m < 2880)
        id = 21079;
    return id;
}

bool Win74Ctrl::TryGetFee(uint8_t quality, uint16_t& fee)
{
    if (quality < 1 || quality > 5)
    {
        LogString("Win74Ctrl: quality " + std::to_string(quality) + " has no listing fee.");
        return false;
    }
    fee = kFees[quality - 1];
    return true;
}

// ---- Requests ------------------------------------------------------------------------------------------

void Win74Ctrl::SendSell(uint32_t quantity)
{
    ItemInfoRef item;
    if (!TryGetChosenBagItem(item))
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(1);
    PacketIO::WriteInt32(item->GetSlotId());
    PacketIO::WriteUInt32(quantity);
    PacketIO::WriteUInt32(price);
    NetManager::SendRequest(9, 1, true);
}

void Win74Ctrl::SendWithdraw()
{
    // The listing the person chose, never whichever listing now stands in its row.
    MarketEntry entry;
    if (!TryGetChosenMine(entry))
        return Win74Parts::Notice(21248);
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(MarketFields::EntryId(entry));
    NetManager::SendRequest(9, 2, true);
}

void Win74Ctrl::SendBuy()
{
    // The listing the person chose, wherever its row stands now; never the row's next listing.
    MarketEntry entry;
    if (!TryGetChosenListing(entry))
        return;
    m_BuyingListing = MarketFields::EntryId(entry);
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(MarketFields::EntryId(entry));
    NetManager::SendRequest(9, 3, true);
}

void Win74Ctrl::SendQueryRange(uint8_t lowest, uint8_t highest, uint8_t which)
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(lowest);
    PacketIO::WriteByte(highest);
    PacketIO::WriteByte(which);
    NetManager::SendRequest(9, 4, true);
}

void Win74Ctrl::SendQueryItems(uint8_t lowest, uint8_t highest, uint8_t which, const std::vector<uint16_t>& ids,
                               uint32_t entryId)
{
    if (ids.size() >= 256)
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteByte(lowest);
    PacketIO::WriteByte(highest);
    PacketIO::WriteByte(which);
    PacketIO::WriteByte(static_cast<uint8_t>(ids.size()));
    for (uint16_t id : ids)
        PacketIO::WriteUInt16(id);
    if (entryId != 0)
        PacketIO::WriteUInt32(entryId);
    NetManager::SendRequest(9, 4, true);
}

void Win74Ctrl::KindRange(int32_t filter, uint8_t& lowest, uint8_t& highest)
{
    if (filter == 256)
        lowest = 101, highest = 109;
    else if (filter == 257)
        lowest = 110, highest = 115;
    else if (filter < 151)
        lowest = highest = static_cast<uint8_t>(filter);
    else
        lowest = 151, highest = 254;
}

void Win74Ctrl::QueryByKind(int32_t filter)
{
    uint8_t lowest = 0, highest = 0;
    KindRange(filter, lowest, highest);
    SendQueryRange(lowest, highest, page);
}

// ---- Selling -------------------------------------------------------------------------------------------

void Win74Ctrl::SellSelected()
{
    ItemInfoRef item;
    if (!TryGetChosenBagItem(item))
        return;
    // A price below the market's fee would cost more than the sale brings: refused in words, with
    // the price left in its box to be raised.
    uint16_t fee = 0;
    if (TryGetFee(item->GetQuality(), fee) && price < fee)
        return GameUtil::ShowMessage(System::String::Format(Win74Parts::Text(kFeeOverPriceText), item->GetName(), fee),
                                     kMessageNotice);
    if (ItemFields::IsEquipKind(item->GetKind()))
        ConfirmSellSingle();
    else
        AskSellQuantity();
}

void Win74Ctrl::ConfirmSell(const System::Ref<System::String>& itemText, const std::function<void()>& onConfirm)
{
    ItemInfoRef item;
    uint16_t fee = 0;
    if (!TryGetChosenBagItem(item) || !TryGetFee(item->GetQuality(), fee))
        return;
    GameUtil::ShowDialog3(Win74Parts::Text(20493), System::String::Format(Win74Parts::Text(28108), itemText, price, fee),
                          System::String::Empty(), nullptr, System::String::Empty(), onConfirm, 4);
}

void Win74Ctrl::ConfirmSellSingle()
{
    ItemInfoRef item;
    if (TryGetChosenBagItem(item))
        ConfirmSell(item->GetName(), [] { Win74Ctrl::Instance()->OnConfirmSellSingle(); });
}

void Win74Ctrl::AskSellQuantity()
{
    ItemInfoRef item;
    if (!TryGetChosenBagItem(item))
        return;
    const int32_t owned = GameUtil::CountItem(item->GetItemId());
    const int32_t max = owned < 256 ? owned : 255;
    if (max < 1)
        return;
    GameUtil::ShowSliderDialog(Win74Parts::Text(20501), Win74Parts::Text(21304), 1, max, 1, System::String::Empty(),
                               [](int32_t value) { Win74Ctrl::Instance()->ConfirmSellQuantity(value); });
}

void Win74Ctrl::ConfirmSellQuantity(int32_t value)
{
    ItemInfoRef item;
    if (value < 1 || !TryGetChosenBagItem(item))
        return;
    chosenQuantity = static_cast<uint32_t>(value);
    ConfirmSell(System::String::Format(Win74Parts::Text(21249), item->GetName(), chosenQuantity),
                [] { Win74Ctrl::Instance()->OnConfirmSellQuantity(); });
}

void Win74Ctrl::SendSellChecked(uint32_t quantity)
{
    if (Win74View* view = Win74View::Find())
        view->HidePricePanel();
    ItemInfoRef item;
    uint16_t fee = 0;
    if (!TryGetChosenBagItem(item) || !TryGetFee(item->GetQuality(), fee))
        return;
    if (fee <= PlayerData::Instance()->GetCurrency3())
        SendSell(quantity);
    else
        ShowNotEnoughMoney();
}

void Win74Ctrl::OnConfirmSellSingle() { SendSellChecked(1); }
void Win74Ctrl::OnConfirmSellQuantity() { SendSellChecked(chosenQuantity); }

// ---- Extra listing slots ---------------------------------------------------------------------------------

void Win74Ctrl::QuerySlotState()
{
    Mod4Sub106Ctrl::Instance()->QueryOne106(kSlotState, [](bool ok, const PairEntries& entries) {
        const auto it = entries.find(kSlotState);
        Win74Ctrl::Instance()->OnSlotState(ok && it != entries.end(), it != entries.end() ? it->second.count : 0,
                                           it != entries.end() ? it->second.limit : 0);
    });
}

void Win74Ctrl::OnSlotState(bool ok, uint8_t bought, uint8_t limit)
{
    if (!ok)
        return;
    extraSlotsBought = bought;
    extraSlotsLimit = limit;
}

void Win74Ctrl::AskBuySlot()
{
    slotPrice = static_cast<int32_t>(Mod3Sub30Ctrl::Instance()->GetCountA(kSlotEntry));
    if (extraSlotsBought == extraSlotsLimit)
        Win74Parts::Notice(980015);
    else
        ShowBuySlotDialog();
}

void Win74Ctrl::ShowBuySlotDialog()
{
    GameUtil::ShowDialog3(Win74Parts::Text(21094), System::String::Format(Win74Parts::Text(21095), slotPrice),
                          System::String::Empty(), nullptr, System::String::Empty(), [] { Win74Ctrl::Instance()->BuySlot(); },
                          4);
}

void Win74Ctrl::BuySlot()
{
    PacketIO::BeginRequest();
    Mod3Sub30Ctrl::Instance()->Use(kSlotEntry, System::Array<uint8_t>::New(0),
                                   [](bool ok) { Win74Ctrl::Instance()->OnSlotBought(ok, kSlotEntry); }, 0);
}

void Win74Ctrl::OnSlotBought(bool ok, uint8_t id)
{
    if (!ok || id != kSlotEntry)
        return;
    Mod3Sub30Ctrl::Instance()->QueryOne(kSlotEntry, nullptr, false, 0);
    Win74Parts::Notice(28134);
    if (Win74View* view = Win74View::Find())
        view->EnterPage();
}

// ---- The category tree ------------------------------------------------------------------------------------

void Win74Ctrl::BuildCategoryTables()
{
    m_GroupList = Groups();
    m_ChildList.clear();
    for (uint16_t group : {uint16_t(101), uint16_t(110)})
    {
        const std::vector<MarketCategory>& children = ChildrenOf(group);
        m_ChildList.insert(m_ChildList.end(), children.rbegin(), children.rend());
    }
    m_ChildList.push_back(MarketCategory{151, 151, 20474});
}

void Win74Ctrl::BuildTree(const std::function<void()>& onBuilt, int32_t groupIndex, int32_t childKind)
{
    if (keepTree)
        return;
    m_Tree.clear();
    for (const MarketCategory& group : m_GroupList)
    {
        const bool listed = std::any_of(m_Tree.begin(), m_Tree.end(),
                                        [&](const MarketTreeNode& n) { return n.level == 1 && n.kind == group.groupKind; });
        if (listed)
            continue;
        MarketTreeNode node;
        node.level = 1;
        node.kind = group.groupKind;
        node.caption = Win74Parts::Text(group.textId);
        node.onClick = [](const System::Ref<ZorvoEngine::GameObject>& cell, uint16_t kind, bool open) {
            Win74Ctrl::Instance()->OnGroupClick(cell, kind, open);
        };
        m_Tree.push_back(node);
    }
    if (onBuilt)
        onBuilt();
    // A child kind above 255 other than 256 names no category.
    if (childKind > 256 || childKind < 0)
    {
        LogString("Win74Ctrl: child kind " + std::to_string(childKind) + " is no category.");
        return;
    }
    if (childKind != 256 && Bag::Inventory::IsKindInRange(childKind, 151, 254))
        childKind = 151;
    CoroutineMgr::Start(SelectRoutine(groupIndex, static_cast<uint16_t>(childKind)));
}

void Win74Ctrl::OnGroupClick(const System::Ref<ZorvoEngine::GameObject>& cell, uint16_t kind, bool open)
{
    Win74View* view = Win74View::Find();
    if (view && view->IsTreeAnimating())
        return;
    const auto it = std::find_if(m_Tree.begin(), m_Tree.end(), [kind](const MarketTreeNode& n) { return n.level == 1 && n.kind == kind; });
    if (it == m_Tree.end())
        return;
    const size_t g = static_cast<size_t>(it - m_Tree.begin());
    m_Tree[g].selected = !open;
    int32_t n = 0;
    if (open)
    {
        while (g + 1 < m_Tree.size() && m_Tree[g + 1].level == 2)
        {
            m_Tree.erase(m_Tree.begin() + static_cast<long>(g + 1));
            ++n;
        }
        if (view)
            view->AnimateTreeRemove(cell, n);
        return;
    }
    n = InsertChildren(g);
    if (view)
        view->AnimateTreeInsert(cell, n);
}

int32_t Win74Ctrl::InsertChildren(size_t group)
{
    int32_t n = 0;
    const uint16_t kind = m_Tree[group].kind;
    for (const MarketCategory& child : m_ChildList)
    {
        if (child.groupKind != kind)
            continue;
        MarketTreeNode node;
        node.level = 2;
        node.kind = child.childKind;
        node.selected = kindFilter == child.childKind;
        node.caption = Win74Parts::Text(child.textId);
        node.onClick = [](const System::Ref<ZorvoEngine::GameObject>& c, uint16_t k, bool selected) {
            Win74Ctrl::Instance()->OnLeafClick(c, k, selected);
        };
        m_Tree.insert(m_Tree.begin() + static_cast<long>(group + 1), node);
        ++n;
    }
    return n;
}

const MarketCategory* Win74Ctrl::LeafListing(uint16_t itemKind) const
{
    for (const MarketCategory& child : m_ChildList)
        if (child.childKind == itemKind)
            return &child;
    for (const MarketCategory& child : m_ChildList)
    {
        uint8_t lowest = 0, highest = 0;
        KindRange(child.childKind, lowest, highest);
        if (itemKind >= lowest && itemKind <= highest)
            return &child;
    }
    return nullptr;
}

void Win74Ctrl::OnLeafClick(const System::Ref<ZorvoEngine::GameObject>&, uint16_t kind, bool selected)
{
    Win74View* view = Win74View::Find();
    if (selected || (view && view->IsTreeAnimating()))
        return;
    for (MarketTreeNode& node : m_Tree)
        if (node.level == 2)
            node.selected = node.kind == kind;
    kindFilter = kind;
    page = 0;
    if (pendingSearch)
    {
        SendQueryItems(static_cast<uint8_t>(pendingKind), static_cast<uint8_t>(pendingKind), 0, {pendingEntry.Equip.itemId},
                       MarketFields::EntryId(pendingEntry));
        pendingSearch = false;
    }
    else
        QueryByKind(kind);
    if (view)
        view->RefreshTree();
}

void Win74Ctrl::MarkFoundKinds(const std::vector<uint16_t>& items)
{
    // The leaves that list what was found; a group closed over one of them is opened, so that the
    // mark stands where it can be seen.
    std::set<uint16_t> kinds;
    for (uint16_t item : items)
        if (const MarketCategory* leaf = LeafListing(ConfigTables::GetItemRow(item).kind))
        {
            kinds.insert(leaf->childKind);
            const auto group = std::find_if(m_Tree.begin(), m_Tree.end(),
                                            [leaf](const MarketTreeNode& n) { return n.level == 1 && n.kind == leaf->groupKind; });
            if (group != m_Tree.end() && !group->selected)
            {
                group->selected = true;
                InsertChildren(static_cast<size_t>(group - m_Tree.begin()));
            }
        }
    int32_t first = -1;
    for (size_t i = 0; i < m_Tree.size(); ++i)
        if (MarketTreeNode& node = m_Tree[i]; node.level == 2)
        {
            node.selected = kinds.count(node.kind) != 0;
            if (node.selected && first < 0)
                first = static_cast<int32_t>(i);
        }
    if (kinds.size() == 1)
        kindFilter = *kinds.begin();
    if (Win74View* view = Win74View::Find())
        view->ShowTreeRow(first);
}

MarketTreeNode Win74Ctrl::GetTreeNode(int32_t index) const
{
    if (index < 0 || index >= GetTreeCount())
        return MarketTreeNode{};
    return m_Tree[static_cast<size_t>(index)];
}

System::Ref<System::IEnumerator> Win74Ctrl::SelectRoutine(int32_t groupIndex, uint16_t childKind)
{
    // The window may close while the routine waits: it then ends.
    if (m_Tree.empty() || groupIndex < 0 || groupIndex >= static_cast<int32_t>(m_ChildList.size()) || !Win74View::Find())
        co_return;
    std::vector<std::pair<int32_t, System::Ref<ZorvoEngine::GameObject>>> cells = Win74View::Find()->TreeCells();
    if (cells.empty())
        co_return;
    for (const auto& [row, cell] : cells)
        if (row == groupIndex)
        {
            const MarketTreeNode node = GetTreeNode(groupIndex);
            if (node.onClick)
                node.onClick(cell, node.kind, node.selected);
            break;
        }
    co_yield MiscUtil::WaitForCondition(System::Func<bool>::New([] {
        Win74View* view = Win74View::Find();
        return !view || !view->IsTreeAnimating();
    }));
    Win74View* view = Win74View::Find();
    if (!view)
        co_return;
    cells = view->TreeCells();
    const auto found = std::find_if(m_Tree.begin(), m_Tree.end(), [childKind](const MarketTreeNode& n) { return n.level == 2 && n.kind == childKind; });
    if (found == m_Tree.end())
        co_return;
    const int32_t index = static_cast<int32_t>(found - m_Tree.begin());
    for (const auto& [row, cell] : cells)
        if (row == index)
        {
            const MarketTreeNode node = GetTreeNode(index);
            if (node.onClick)
                node.onClick(cell, node.kind, node.selected);
            break;
        }
}
} // namespace Game
