#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/SpendRule.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/Bag/Win71View.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/ColourBytes.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/Containers.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Log/GameLog.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module3Panels/Win80View.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/DateTime.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using namespace System;
using namespace TextArgs;

namespace
{
enum TimeWindowKindValue : int32_t
{
    kAlways = 0,
    kDailyHours = 1,
    kMonthlyDays = 2,
    kDateRange = 3,
};

constexpr int32_t kMapShopKind = 31;
constexpr uint8_t kPackKind = 194;
constexpr uint16_t kBagFreeItem = 38;
constexpr uint8_t kBonusEntry = 127;
constexpr int32_t kSlotRefreshHours = 3;
constexpr int32_t kMaxFreeRefreshes = 3;

// The date, or false when it does not exist (the row's window is then treated as bad).
bool ShopTryMakeDate(int32_t year, int32_t month, int32_t day, int32_t hour, DateTime& out)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || hour > 23)
        return false;
    if (day < 1 || day > DateTime::DaysInMonth(year, month))
        return false;
    out = DateTime::New(year, month, day, hour);
    return true;
}

void ShopLogBadRow(const GoodsRow& row, const char* what)
{
    GAME_LOG1(String::New(std::string("Goods {0}: ") + what), static_cast<int32_t>(row.id));
    LogString("Goods " + std::to_string(row.id) + ": " + what + "; it is not for sale.");
}

uint8_t ShopItemKind(uint16_t itemId) { return ConfigTables::GetItemRow(itemId).kind; }

bool ShopKindInRange(uint8_t kind, uint8_t low, uint8_t high) { return kind >= low && kind <= high; }

void ShopShowItemTip(uint16_t itemId)
{
    if (const auto& tip = Win80Ctrl::ItemTip())
        tip(itemId);
    else
        RecordCall("GameUtil", "ShowItemTip", itemId);
}

ItemInfoList ShopTake(const ItemInfoList& list, size_t from, size_t count)
{
    ItemInfoList part;
    for (size_t i = from; i < list.size() && i < from + count; ++i)
        part.push_back(list[i]);
    return part;
}
} // namespace

Hook<void(uint16_t itemId)>& Win80Ctrl::ItemTip()
{
    static Hook<void(uint16_t)> tip{"Win80Ctrl", "ItemTip"};
    return tip;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kItemTipMade = (Win80Ctrl::ItemTip(), true);

std::function<DateTime()>& Win80Ctrl::LocalClock()
{
    static std::function<DateTime()> clock = [] { return DateTime::get_Now(); };
    return clock;
}

void Win80Ctrl::Init()
{
    tagTextColors = {ColourFromBytes(255, 229, 46), ColourFromBytes(254, 162, 206), ColourFromBytes(182, 255, 150), ColourFromBytes(247, 255, 127),
                     ColourFromBytes(181, 205, 255)};
    tagBackColors = {ColourFromBytes(255, 138, 0), ColourFromBytes(221, 31, 152), ColourFromBytes(0, 241, 108), ColourFromBytes(255, 24, 24),
                     ColourFromBytes(20, 145, 255)};
    scrollIndex = -1;
    shopKind = kNoCategory;
    category = kNoCategory;
    amounts2 = {};
    amounts3 = {};
}

void Win80Ctrl::Reset()
{
    goods.clear();
    slotGoodsIds.clear();
    slotSold.clear();
    mapCategories.clear();
    sellBatch1.clear();
    sellBatch2.clear();
    extraItems.clear();
    timedGoods.clear();
    mapCategoriesBuilt = false;
    hintShown = false;
    sellBusy = false;
    slotsBusy = false;
}

Win80View* Win80Ctrl::GetWin80View() const { return Win80View::Find(); }

const std::array<int32_t, 2>& Win80Ctrl::FillAmounts2(int32_t a, int32_t b)
{
    amounts2 = {a, b};
    return amounts2;
}

const std::array<int32_t, 3>& Win80Ctrl::FillAmounts3(int32_t a, int32_t b, int32_t c)
{
    amounts3 = {a, b, c};
    return amounts3;
}

uint8_t Win80Ctrl::TabToCategory(int32_t tab) const
{
    // Each panel's categories are its tab positions counted from 1.
    switch (panelId)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9: return tab >= 0 && tab < 255 ? static_cast<uint8_t>(tab + 1) : 0;
    default: return 0;
    }
}

void Win80Ctrl::OpenWin78() { Win77Ctrl::Instance()->OpenWin78(0); }

bool Win80Ctrl::TryGetExtraItem(int32_t index, ItemInfoRef& item) const { return TryCopyAt(extraItems, index, item); }

void Win80Ctrl::NavigateTo(const std::vector<int32_t>& params) { UIManager::Navigate(kWindowId, params); }

// ---- Catalogue ----

bool Win80Ctrl::IsVisibleForLevel(const GoodsRow& row)
{
    return row.GetTag() == 1 || PlayerData::Instance()->GetLevel() >= row.GetLevelRequired();
}

int32_t Win80Ctrl::GetPurchaseCount(const GoodsRow& row) { return PlayerData::Instance()->GetCounter(row.GetLimitId()).Value; }

bool Win80Ctrl::IsConditionMet(const GoodsRow& row)
{
    switch (row.GetLimitType())
    {
    case 2: return PlayerData::Instance()->HasFlag(row.GetLimitId());
    // A count of 0 means no count check: such a row is never sold out by its purchases.
    case 3: return row.GetLimitCount() != 0 && GetPurchaseCount(row) >= row.GetLimitCount();
    default: return false;
    }
}

bool Win80Ctrl::IsLocked(const GoodsRow& row)
{
    PlayerData* player = PlayerData::Instance();
    const uint16_t value = row.GetRequirementValue();
    switch (row.GetRequirementType())
    {
    case 2: return !player->HasFlag(value);
    case 3: return !player->HasCounter(value);
    case 4: return player->GetLevel() < value;
    case 5: return player->GetTier() < value;
    default: return false;
    }
}

bool Win80Ctrl::IsInTimeWindow(const GoodsRow& row)
{
    const int32_t kind = row.GetTimeWindowKind();
    const bool known = kind >= kAlways && kind <= kDateRange;
    if (!known || !row.extras || row.extras->GetLength() < 2)
    {
        ShopLogBadRow(row, "bad time window");
        return false;
    }
    if (kind == kAlways)
        return true;
    const GoodsDatePoint& s = (*row.extras)[0];
    const GoodsDatePoint& e = (*row.extras)[1];
    const DateTime now = ConfigTables::GetServerTime();
    DateTime start{};
    DateTime end{};
    bool valid = false;
    switch (kind)
    {
    case kDailyHours:
        valid = ShopTryMakeDate(now.get_Year(), now.get_Month(), now.get_Day(), s.GetHour(), start) &&
                ShopTryMakeDate(now.get_Year(), now.get_Month(), now.get_Day(), e.GetHour(), end);
        break;
    case kMonthlyDays:
        valid = ShopTryMakeDate(now.get_Year(), now.get_Month(), s.GetDay(), 0, start) &&
                ShopTryMakeDate(now.get_Year(), now.get_Month(), e.GetDay(), 0, end);
        break;
    default:
        valid = ShopTryMakeDate(s.GetYear(), s.GetMonth(), s.GetDay(), s.GetHour(), start) &&
                ShopTryMakeDate(e.GetYear(), e.GetMonth(), e.GetDay(), e.GetHour(), end);
        break;
    }
    if (!valid)
    {
        ShopLogBadRow(row, "bad time window");
        return false;
    }
    return !(now < start) && !(end < now);
}

std::vector<GoodsRow> Win80Ctrl::BuildGoodsList(int32_t wantedKind, int32_t wantedCategory, bool trackTimeWindows)
{
    if (wantedCategory == kNoCategory)
    {
        GAME_LOG1(String::New(u"Goods list: no category, using 1"));
        category = 1;
        wantedCategory = 1;
    }
    std::vector<GoodsRow> kept;
    if (Ref<Dictionary<uint16_t, GoodsRow>> all = ConfigTables::GoodsRows())
        for (auto entry : *all)
        {
            const GoodsRow& row = entry.Value;
            if (!row.IsOnSale() || row.GetShopKind() != wantedKind || row.GetCategory() != wantedCategory ||
                !IsVisibleForLevel(row))
                continue;
            if (row.GetPrice() < 0 || row.GetListPrice() < 0)
            {
                ShopLogBadRow(row, "negative price");
                continue;
            }
            if (!trackTimeWindows && !IsInTimeWindow(row))
                continue;
            kept.push_back(row);
        }

    if (trackTimeWindows)
    {
        timedGoods.clear();
        std::vector<GoodsRow> open;
        open.reserve(kept.size());
        for (const GoodsRow& row : kept)
        {
            bool available = true;
            if (row.GetTimeWindowKind() != kAlways)
            {
                available = IsInTimeWindow(row);
                timedGoods.push_back({row, available});
            }
            if (available)
                open.push_back(row);
        }
        kept = std::move(open);
    }

    // A series of two or more rows is sold one row after another: only its first row whose limit
    // flag is not yet set is listed. Series keys are bytes: they are counted by key in one pass.
    std::array<uint16_t, 256> members{};
    for (const GoodsRow& row : kept)
        ++members[row.GetSeries()];
    std::array<bool, 256> picked{};
    std::vector<GoodsRow> heads;
    std::vector<int32_t> seriesOrder;
    PlayerData* player = PlayerData::Instance();
    std::vector<GoodsRow> plain;
    plain.reserve(kept.size());
    // The series in the order their first row comes, each row of a series in list order.
    std::array<int32_t, 256> firstSeen;
    firstSeen.fill(-1);
    for (const GoodsRow& row : kept)
    {
        const uint8_t key = row.GetSeries();
        if (members[key] < 2)
        {
            plain.push_back(row);
            continue;
        }
        if (firstSeen[key] < 0)
        {
            firstSeen[key] = static_cast<int32_t>(seriesOrder.size());
            seriesOrder.push_back(key);
            heads.emplace_back();
        }
        if (!picked[key] && !player->HasFlag(row.GetLimitId()))
        {
            picked[key] = true;
            heads[static_cast<size_t>(firstSeen[key])] = row;
        }
    }
    for (size_t i = 0; i < seriesOrder.size(); ++i)
        if (picked[static_cast<size_t>(seriesOrder[i])])
            plain.push_back(heads[i]);
    kept = std::move(plain);

    std::stable_sort(kept.begin(), kept.end(), [](const GoodsRow& a, const GoodsRow& b) {
        const bool aFirst = a.GetTag() == 1;
        const bool bFirst = b.GetTag() == 1;
        if (aFirst != bFirst)
            return aFirst;
        if (a.GetLevelRequired() != b.GetLevelRequired())
            return a.GetLevelRequired() < b.GetLevelRequired();
        return a.GetSeries() < b.GetSeries();
    });
    return kept;
}

void Win80Ctrl::RefreshGoodsList() { goods = BuildGoodsList(shopKind, category, true); }

GoodsRow Win80Ctrl::GetSelectedGoods()
{
    selectedRow = selectedIndex >= 0 && static_cast<size_t>(selectedIndex) < goods.size() ? goods[static_cast<size_t>(selectedIndex)]
                                                                                           : NewRecord<GoodsRow>();
    return selectedRow;
}

bool Win80Ctrl::IsSelectedSoldOut() { return IsConditionMet(GetSelectedGoods()); }

bool Win80Ctrl::IsLastPurchase()
{
    const GoodsRow row = GetSelectedGoods();
    if (row.GetLimitCount() == 0)
        return false;
    return int32_t{row.GetLimitCount()} - GetPurchaseCount(row) < 2;
}

bool Win80Ctrl::IsSeriesSoldOut(int32_t wantedKind, int32_t wantedCategory, int32_t code)
{
    for (const GoodsRow& row : BuildGoodsList(wantedKind, wantedCategory, false))
        if (row.GetSeries() == code)
            return IsConditionMet(row);
    return false;
}

bool Win80Ctrl::HasMapCategory(uint16_t id)
{
    if (!mapCategoriesBuilt)
    {
        mapCategories.clear();
        std::vector<GoodsRow> rows;
        if (Ref<Dictionary<uint16_t, GoodsRow>> all = ConfigTables::GoodsRows())
            for (auto entry : *all)
                if (entry.Value.IsOnSale() && entry.Value.GetShopKind() == kMapShopKind)
                    rows.push_back(entry.Value);
        std::stable_sort(rows.begin(), rows.end(), [](const GoodsRow& a, const GoodsRow& b) { return a.GetSeries() < b.GetSeries(); });
        for (const GoodsRow& row : rows)
            if (std::find(mapCategories.begin(), mapCategories.end(), row.GetCategory()) == mapCategories.end())
                mapCategories.push_back(row.GetCategory());
        mapCategoriesBuilt = true;
    }
    return std::find(mapCategories.begin(), mapCategories.end(), id) != mapCategories.end();
}

bool Win80Ctrl::HasBuyableGoods(int32_t wantedKind, int32_t wantedCategory)
{
    for (const GoodsRow& row : BuildGoodsList(wantedKind, wantedCategory, false))
        if (!IsLocked(row) && !IsConditionMet(row))
            return true;
    return false;
}

std::array<bool, 2> Win80Ctrl::GetBadgeFlags() { return {HasBuyableGoods(0, 22), HasBuyableGoods(0, 26)}; }

bool Win80Ctrl::UpdateBadge()
{
    const std::array<bool, 2> flags = GetBadgeFlags();
    return flags[0] || flags[1];
}

void Win80Ctrl::TickTimedGoods()
{
    if (!UIManager::IsShown(kWindowId))
        return;
    for (const TimedGoods& timed : timedGoods)
    {
        if (IsInTimeWindow(timed.row) == timed.available)
            continue;
        goods = BuildGoodsList(shopKind, category, true);
        if (Win80View* view = GetWin80View())
            view->RefreshGoodsGrid();
        NoticeText(38291);
        return;
    }
}

Ref<String> Win80Ctrl::GetTagText(uint8_t tag)
{
    static const int32_t kMultipliers[] = {2, 5, 10, 50, 100, 200, 500};
    if (tag >= 1 && tag <= 5)
        return Text(36131 + tag);
    if (tag >= 6 && tag <= 14)
        return Text(36137, tag - 5);
    if (tag >= 15 && tag <= 21)
        return Text(36138, kMultipliers[tag - 15]);
    return String::Empty();
}

namespace
{
// The colour slot of a tag: 1, 2-3, 4, 5, 6-21; -1 for no label.
int32_t ShopTagSlot(uint8_t tag)
{
    if (tag == 1)
        return 0;
    if (tag == 2 || tag == 3)
        return 1;
    if (tag == 4)
        return 2;
    if (tag == 5)
        return 3;
    if (tag >= 6 && tag <= 21)
        return 4;
    return -1;
}
} // namespace

ZorvoEngine::Color Win80Ctrl::GetTagTextColor(uint8_t tag) const
{
    const int32_t slot = ShopTagSlot(tag);
    return slot < 0 ? UIPalette::Entry(0) : tagTextColors[static_cast<size_t>(slot)];
}

ZorvoEngine::Color Win80Ctrl::GetTagBackColor(uint8_t tag) const
{
    const int32_t slot = ShopTagSlot(tag);
    return slot < 0 ? UIPalette::Entry(0) : tagBackColors[static_cast<size_t>(slot)];
}

Ref<String> Win80Ctrl::GetGoodsName(const ItemRow& itemRow, int32_t count)
{
    if (itemRow.id == 0)
        return String::Empty();
    const Ref<String> name = GameText::GetText(static_cast<int32_t>(itemRow.nameTextId));
    if (ShopKindInRange(itemRow.kind, 101, 115) || itemRow.kind == 151)
        return name;
    return String::Format(u"{0} x{1}", name, count);
}

// ---- Purchase ----

int32_t Win80Ctrl::UpdateCurrencyAmount(int32_t kind)
{
    switch (kind)
    {
    case 1:
    case 3:
    case 4:
    case 5:
    case 27:
    case 28:
    case 43:
    case 49: currencyAmount = static_cast<int32_t>(std::min<uint32_t>(GameUtil::GetResourceAmount(kind), INT32_MAX)); break;
    default: currencyAmount = 0; break;
    }
    return currencyAmount;
}

bool Win80Ctrl::IsSingleUnitGoods(uint8_t itemKind) const
{
    return ShopKindInRange(itemKind, 101, 115) || ShopKindInRange(itemKind, 31, 41) || selectedRow.GetLimitType() == 2;
}

void Win80Ctrl::TryBuySelected()
{
    const GoodsRow row = GetSelectedGoods();
    // Goods of no item (an index past the list, a row of nothing) are never offered for sale.
    if (row.itemId == 0)
        return;
    if (IsLocked(row))
    {
        NoticeText(21150);
        return;
    }
    if (IsSelectedSoldOut())
    {
        NoticeText(28092);
        return;
    }
    UpdateCurrencyAmount(row.GetCurrency());
    // The shop's own count of the currency it takes (a token in the bag as well as a purse).
    const Spend::Ask ask{row.GetCurrency(), static_cast<uint32_t>(std::max(row.GetPrice(), 0))};
    if (const Spend::Refusal refusal = Spend::RefusalOf(ask, {static_cast<uint32_t>(std::max(currencyAmount, 0))}); refusal != Spend::Refusal::None)
    {
        Spend::Tell(refusal, ask);
        return;
    }
    const int32_t affordable = row.GetPrice() >= 1 ? currencyAmount / row.GetPrice() : 1;
    const ItemRow itemRow = ConfigTables::GetItemRow(row.itemId);
    if (!IsSingleUnitGoods(itemRow.kind) && affordable != 1 && !IsLastPurchase())
        ShowBuyManyDialog();
    else
        ShowBuyOneDialog();
}

void Win80Ctrl::TryBuyFrom(const std::vector<GoodsRow>& list, int32_t index)
{
    goods = list;
    selectedIndex = index;
    TryBuySelected();
}

void Win80Ctrl::ShowBuyOneDialog()
{
    const GoodsRow& row = selectedRow;
    if (GameUtil::IsBagFull() && row.itemId != kBagFreeItem)
    {
        ShowBagFullDialog();
        return;
    }
    LayoutDialog dialog;
    dialog.layout = LayoutDialog::kItems;
    dialog.title = Text(20005);
    dialog.text = Text(21270, Text(static_cast<int32_t>(ConfigTables::GetItemRow(row.itemId).nameTextId)));
    dialog.lines[0] = {row.GetCurrency(), Text(20328), TextArg(row.GetPrice())};
    if (row.GetCurrency() == 1)
        dialog.lines[1] = {4, Text(20329), TextArg(ComputeBonus(row.GetPrice()))};
    dialog.confirmLabel = String::Empty();
    dialog.onConfirm = [](int32_t) { Win80Ctrl::Instance()->SendBuyOne(); };
    GameUtil::ShowLayoutDialog(dialog);
}

void Win80Ctrl::ShowBuyManyDialog()
{
    const GoodsRow& row = selectedRow;
    if (GameUtil::IsBagFullFor(row.itemId, 1) && row.itemId != kBagFreeItem)
    {
        ShowBagFullDialog();
        return;
    }
    const int64_t price = row.GetPrice();
    const int64_t affordable = price > 0 ? currencyAmount / price : 0;
    int64_t room = affordable;
    if (row.GetLimitCount() != 0)
        room = int64_t{row.GetLimitCount()} - GetPurchaseCount(row);
    int64_t max = std::min<int64_t>(room, 255);
    if (GameUtil::IsBagFullFor(row.itemId, static_cast<int32_t>(std::clamp<int64_t>(room, INT32_MIN, INT32_MAX))))
    {
        const uint8_t kind = ConfigTables::GetItemRow(row.itemId).kind;
        max = IsSingleUnitGoods(kind) ? int64_t{PlayerData::Instance()->GetBagCapacity()} - GetExtraItemCount() : std::min<int64_t>(room, 255);
    }
    if (GameUtil::IsBagFullFor(row.itemId, static_cast<int32_t>(std::clamp<int64_t>(max, INT32_MIN, INT32_MAX))))
        max = GameUtil::GetStackRoom(row.itemId);
    max = std::min(max, affordable);
    ItemInfo info;
    if (!GameUtil::TryCreateItemInfo(row.itemId, info))
        return;
    if (max < 1)
    {
        LogString("Goods " + std::to_string(row.id) + ": no amount can be bought.");
        return;
    }
    const Ref<String> name =
        UIPalette::WrapColorTag(GameText::GetText(static_cast<int32_t>(ConfigTables::GetItemRow(row.itemId).nameTextId)),
                                UIPalette::GetQualityColor(static_cast<QualityGrade>(info.GetQuality())));
    LayoutDialog dialog;
    dialog.layout = LayoutDialog::kItemAmount;
    dialog.title = Text(20501);
    dialog.text = Text(36165, name, " ", max);
    dialog.min = 1;
    dialog.max = static_cast<int32_t>(max);
    dialog.start = 1;
    dialog.lines[0] = {row.GetCurrency(), Text(20328), TextArg(row.GetPrice())};
    if (row.GetCurrency() == 1)
        dialog.lines[1] = {4, Text(20329), TextArg(ComputeBonus(row.GetPrice()))};
    dialog.confirmLabel = Text(20001);
    dialog.onConfirm = [](int32_t count) { Win80Ctrl::Instance()->OnBuyManyConfirmed(count); };
    dialog.onStep = [](int32_t count) { Win80Ctrl::Instance()->OnBuyCountChanged(count); };
    GameUtil::ShowLayoutDialog(dialog);
}

void Win80Ctrl::ShowBagFullDialog()
{
    GameUtil::ShowDialog3(Text(28097), Text(38144), Text(38142),
                          [] { Win18Ctrl::Instance()->OpenPage(1); },
                          Text(38143), [] { Win71Ctrl::Instance()->OpenPage(0); }, 4);
}

void Win80Ctrl::OnBuyCountChanged(int32_t count)
{
    // In 64 bits: a count times a price does not wrap.
    const int64_t cost = int64_t{count} * selectedRow.GetPrice();
    GameUtil::SetLayoutDialogValues(TextArg(cost), panelId == 1 ? TextArg(ComputeBonus(cost)) : String::Empty());
}

void Win80Ctrl::OnBuyManyConfirmed(int32_t count)
{
    if (count < 1 || count >= 256)
        return;
    SendBuy(count);
}

void Win80Ctrl::SendBuy(int32_t count)
{
    PacketIO::WriteByte(1);
    PacketIO::WriteUInt16(selectedRow.id);
    PacketIO::WriteByte(static_cast<uint8_t>(count));
    NetManager::SendRequest(3, 10, true);
}

float Win80Ctrl::GetBonusRateFactor() const
{
    return static_cast<float>(std::round(static_cast<double>(bonusRate) * 0.001 * 100000.0) / 100000.0);
}

int32_t Win80Ctrl::ComputeBonus(int64_t amount) const
{
    const float n = std::floor(static_cast<float>(amount + PlayerData::Instance()->GetAmount15()) * 0.01f);
    const float result = std::floor(n * 100.0f * GetBonusRateFactor());
    return result >= 2147483647.0f ? INT32_MAX : static_cast<int32_t>(result);
}

void Win80Ctrl::QueryBonusRate()
{
    Mod4Sub106Ctrl::Instance()->QueryOne106(kBonusEntry, [](bool ok, const PairEntries& entries) {
        auto it = entries.find(kBonusEntry);
        // The entry's three bytes (id, count, limit) as one value.
        const uint32_t entry = it == entries.end() ? 0
                                                   : uint32_t{it->second.id} | uint32_t{it->second.count} << 8 |
                                                         uint32_t{it->second.limit} << 16;
        Win80Ctrl::Instance()->OnBonusRateReply(ok, entry);
    });
}

void Win80Ctrl::OnBonusRateReply(bool ok, uint32_t entry)
{
    if (ok)
        bonusRate = static_cast<float>((entry >> 16) & 0xFF);
}

void Win80Ctrl::ShowGoodsTip(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= goods.size())
        return;
    const uint16_t itemId = goods[static_cast<size_t>(index)].itemId;
    ShopShowItemTip(itemId);
    if (ShopItemKind(itemId) == kPackKind)
    {
        scrollIndex = index;
        restoreScroll = true;
    }
}

void Win80Ctrl::ShowBuyLimitMessage() { NoticeText(36197); }

void Win80Ctrl::OnBuyReply(uint8_t result)
{
    if (result == 18)
    {
        ShowBuyLimitMessage();
        return;
    }
    if (result != 1)
        return;
    if (UIManager::IsShown(kWindowId))
    {
        if (panelId != kSlotPanel)
            RefreshGoodsList();
        if (Win80View* view = GetWin80View())
        {
            view->RefreshPanel();
            view->RefreshSlotGrid();
        }
    }
}

// ---- Refreshing slots ----

void Win80Ctrl::TryBuySlot(int32_t slot)
{
    selectedIndex = slot;
    if (slot < 0 || static_cast<size_t>(slot) >= slotGoodsIds.size())
        return;
    if (slotSold[static_cast<size_t>(slot)])
    {
        NoticeText(21042);
        return;
    }
    chosenSlotGoods.Choose(slotGoodsIds[static_cast<size_t>(slot)]);
    const GoodsRow row = ConfigTables::GetGoodsRow(slotGoodsIds[static_cast<size_t>(slot)]);
    UpdateCurrencyAmount(row.GetCurrency());
    if (currencyAmount < GetSlotPrice())
    {
        GameUtil::ShowNotEnough(row.GetCurrency());
        return;
    }
    LayoutDialog dialog;
    dialog.layout = LayoutDialog::kItems;
    dialog.title = Text(20005);
    dialog.text = Text(21540, Text(static_cast<int32_t>(ConfigTables::GetItemRow(row.itemId).nameTextId)), row.itemCount);
    dialog.lines[0] = {row.GetCurrency(), Text(20328), TextArg(row.GetPrice())};
    dialog.confirmLabel = Text(20005);
    dialog.onConfirm = [](int32_t) { Win80Ctrl::Instance()->SendBuySlot(); };
    GameUtil::ShowLayoutDialog(dialog);
}

void Win80Ctrl::ShowSlotTip(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= slotGoodsIds.size())
        return;
    const GoodsRow row = ConfigTables::GetGoodsRow(slotGoodsIds[static_cast<size_t>(slot)]);
    const ItemRow item = ConfigTables::GetItemRow(row.itemId);
    if (item.kind != kPackKind)
    {
        ShopShowItemTip(row.itemId);
        return;
    }
    const uint16_t group = item.mainAttrs && item.mainAttrs->GetLength() > 0 ? (*item.mainAttrs)[0].value : 0;
    const RewardGroupRow rewards = ConfigTables::GetRewardGroup(group);
    std::vector<std::pair<uint16_t, uint32_t>> counts;
    for (int32_t i = 0; rewards.entries && i < rewards.entries->GetLength(); ++i)
        if ((*rewards.entries)[i].itemId != 0)
            counts.emplace_back((*rewards.entries)[i].itemId, (*rewards.entries)[i].amount);
    Win89Ctrl* list = Win89Ctrl::Instance();
    list->SetCounts(counts);
    list->ShowItemList(Text(28042), Text(static_cast<int32_t>(item.descTextId)), String::Empty());
    scrollIndex = slot;
    restoreScroll = true;
}

int32_t Win80Ctrl::GetSlotPrice() const
{
    if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= slotGoodsIds.size())
        return 0;
    return ConfigTables::GetGoodsRow(slotGoodsIds[static_cast<size_t>(selectedIndex)]).GetPrice();
}

void Win80Ctrl::SendBuySlot()
{
    // The goods the box named, wherever the slots now hold them unsold; gone, said so.
    const auto at = [](int32_t i) { return static_cast<size_t>(i); };
    const bool standing = selectedIndex >= 0 && at(selectedIndex) < slotGoodsIds.size() &&
                          chosenSlotGoods.IsChosen(slotGoodsIds[at(selectedIndex)]) &&
                          !(at(selectedIndex) < slotSold.size() && slotSold[at(selectedIndex)]);
    if (!standing)
    {
        selectedIndex = -1;
        for (size_t i = 0; chosenSlotGoods.Any() && i < slotGoodsIds.size() && selectedIndex < 0; ++i)
            if (chosenSlotGoods.IsChosen(slotGoodsIds[i]) && !(i < slotSold.size() && slotSold[i]))
                selectedIndex = static_cast<int32_t>(i);
    }
    if (selectedIndex < 0)
    {
        NoticeText(kGoodsGoneText);
        return;
    }
    PacketIO::WriteByte(1);
    PacketIO::WriteUInt16(slotGoodsIds[static_cast<size_t>(selectedIndex)]);
    PacketIO::WriteByte(1);
    NetManager::SendRequest(3, 10, true);
}

void Win80Ctrl::QuerySlots()
{
    if (slotsBusy)
        return;
    PacketIO::WriteByte(1);
    NetManager::SendRequest(3, 34, true);
    // Nothing went out without a connection: the query stays possible.
    slotsBusy = NetManager::IsConnected();
}

void Win80Ctrl::SendFreeRefresh()
{
    PacketIO::WriteByte(2);
    NetManager::SendRequest(3, 34, true);
}

void Win80Ctrl::OnRefreshClicked()
{
    if (freeRefreshes != 0)
    {
        SendFreeRefresh();
        return;
    }
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kRefreshTokens, [](bool ok, const Ref<Array<uint8_t>>& ids) { Win80Ctrl::Instance()->OnRefreshTokensAnswered(ok, ids); },
        false, 0);
}

void Win80Ctrl::OnRefreshTokensAnswered(bool ok, const Ref<Array<uint8_t>>& ids)
{
    if (!ok || !ids || ids->GetLength() == 0 || (*ids)[0] != kRefreshTokens)
    {
        LogString("The shop's refresh tokens were not answered.");
        return;
    }
    Mod3Sub30Ctrl::Instance()->UseSimple(kRefreshTokens, [](bool used) { Win80Ctrl::Instance()->OnRefreshTokenUsed(used); }, 0);
}

void Win80Ctrl::OnRefreshTokenUsed(bool ok)
{
    if (!ok)
        return;
    if (Win80View* view = GetWin80View())
        view->RefreshPanel();
    UpdateRefreshButton();
    NoticeText(21541);
}

void Win80Ctrl::UpdateRefreshButton()
{
    const Ref<String> label = freeRefreshes != 0 ? Text(21391, freeRefreshes, kMaxFreeRefreshes)
                                                 : Text(21437, Mod3Sub30Ctrl::Instance()->GetCountA(kRefreshTokens));
    if (Win80View* view = GetWin80View())
        view->SetRefreshButton(label);
}

void Win80Ctrl::QueryRefreshTokens() { Mod3Sub30Ctrl::Instance()->QueryOne(kRefreshTokens, nullptr, false, 0); }

void Win80Ctrl::TickRefreshCountdown()
{
    if (panelId != kSlotPanel)
        return;
    nextSlotRefresh = GameUtil::FromServerDate(lastSlotRefresh).AddHours(kSlotRefreshHours);
    const DateTime now = ConfigTables::GetServerTime();
    const int64_t seconds = nextSlotRefresh.Subtract(now).get_Ticks() / TimeSpan::TicksPerSecond;
    secondsToRefresh = static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
    Win80View* view = GetWin80View();
    const auto zero = [view] {
        if (view)
            view->SetCountdownText(Text(21392, String::New("00:00:00")));
    };
    if (freeRefreshes < kMaxFreeRefreshes)
    {
        if (secondsToRefresh > 0)
        {
            if (view)
                view->SetCountdownText(Text(21392, GameUtil::FormatTimeLeft(now, nextSlotRefresh)));
        }
        else if (secondsToRefresh == 0)
            QuerySlots();
        else
            zero();
    }
    else if (freeRefreshes > kMaxFreeRefreshes && secondsToRefresh == 0)
        QuerySlots();
    else
        zero();
}

void Win80Ctrl::OnSlotsReply(uint8_t result, double lastRefresh, uint8_t free, const std::vector<std::pair<bool, uint16_t>>& slots)
{
    switch (result)
    {
    case 0:
        slotGoodsIds.clear();
        slotSold.clear();
        lastSlotRefresh = lastRefresh;
        freeRefreshes = free;
        for (const auto& [sold, goodsId] : slots)
        {
            slotGoodsIds.push_back(goodsId);
            slotSold.push_back(sold);
        }
        Win18Ctrl::Instance()->OnShopSlotsReply();
        break;
    case 1:
        freeRefreshes = free;
        lastSlotRefresh = lastRefresh;
        if (UIManager::IsShown(kWindowId))
            UpdateRefreshButton();
        break;
    case 2: NoticeText(320587); break;
    case 3: GameUtil::ShowNotEnough(49); break;
    default: break;
    }
    if (UIManager::IsShown(kWindowWaiting))
        UIManager::Close(kWindowWaiting);
    slotsBusy = false;
}

// ---- Selling ----

bool Win80Ctrl::HasHighQualitySelection() const
{
    for (const ItemInfoRef& item : Win71Ctrl::Instance()->GetSellSelection())
        if (item && item->GetQuality() >= 3)
            return true;
    return false;
}

void Win80Ctrl::ConfirmSell()
{
    if (HasHighQualitySelection())
        GameUtil::ShowDialog3(Text(20453), Text(20457), String::Empty(), nullptr, String::Empty(),
                              [] { Win80Ctrl::Instance()->SellSelected(); }, 4);
    else
        SellSelected();
}

void Win80Ctrl::SellSelected()
{
    const size_t n = Win71Ctrl::Instance()->GetSellSelection().size();
    if (n == 0 || sellBusy)
        return;
    sellBusy = true;
    if (n > static_cast<size_t>(kMaxSellBatch))
        SendFirstSellBatch();
    else
        SendSellFromSelection();
}

void Win80Ctrl::SendSellList(const ItemInfoList& list)
{
    // The count is a byte: what does not fit waits for the next batch.
    const size_t n = std::min(list.size(), static_cast<size_t>(kMaxSellBatch));
    if (n < list.size())
        LogString("Only " + std::to_string(n) + " of " + std::to_string(list.size()) + " items fit one sell request.");
    PacketIO::WriteByte(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i)
    {
        const ItemInfo& item = list[i] ? *list[i] : ItemInfo{};
        PacketIO::WriteUInt16(item.GetSlotId());
        PacketIO::WriteUInt16(item.GetItemId());
        PacketIO::WriteByte(std::max<uint8_t>(item.GetChosenCount(), 1));
    }
    NetManager::SendRequest(3, 4, true);
    if (!NetManager::IsConnected())
    {
        ClearSellBatches();
        sellBusy = false;
    }
}

void Win80Ctrl::SendSellFromSelection() { SendSellList(Win71Ctrl::Instance()->GetSellSelection()); }

void Win80Ctrl::SplitSellBatches()
{
    const ItemInfoList& selection = Win71Ctrl::Instance()->GetSellSelection();
    sellBatch1 = ShopTake(selection, 0, kMaxSellBatch);
    sellBatch2 = ShopTake(selection, kMaxSellBatch, selection.size());
}

void Win80Ctrl::SendFirstSellBatch()
{
    SplitSellBatches();
    SendSellList(sellBatch1);
}

void Win80Ctrl::SendSecondSellBatch()
{
    // A second batch past the count byte is sent as further batches, one reply after another.
    ItemInfoList batch = ShopTake(sellBatch2, 0, kMaxSellBatch);
    ItemInfoList rest = ShopTake(sellBatch2, kMaxSellBatch, sellBatch2.size());
    SendSellList(batch);
    sellBatch2 = std::move(rest);
}

void Win80Ctrl::ClearSellBatches()
{
    sellBatch1.clear();
    sellBatch2.clear();
}

void Win80Ctrl::OnSellReply(uint8_t result)
{
    if (result != 1)
    {
        // A refused sale: the batches are dropped and the player can sell again.
        ClearSellBatches();
        sellBusy = false;
        return;
    }
    if (HasSecondSellBatch())
    {
        SendSecondSellBatch();
        if (!HasSecondSellBatch())
            ClearSellBatches();
        return;
    }
    Win80View* view = GetWin80View();
    if (view)
        view->AfterSell();
    Win71Ctrl::Instance()->ClearSellSelection();
    if (Win71View* bag = Win71View::Find())
        bag->ReloadPage();
    if (view)
    {
        view->RefreshPanel();
        view->RefreshSellPanel();
    }
    ClearSellBatches();
    sellBusy = false;
}

void Win80Ctrl::ShowAddedHint(const Ref<String>& name)
{
    hintShown = true;
    if (Win80View* view = GetWin80View())
        view->SetHintText(Text(36163, name));
    hintShownAt = LocalClock()();
}

void Win80Ctrl::ShowRemovedHint(const Ref<String>& name)
{
    hintShown = true;
    if (Win80View* view = GetWin80View())
        view->SetHintText(Text(36164, name));
    hintShownAt = LocalClock()();
}

void Win80Ctrl::TickHint()
{
    if (hintShown && LocalClock()().Subtract(hintShownAt).get_Ticks() >= TimeSpan::TicksPerSecond)
        ClearHint();
}

void Win80Ctrl::ClearHint()
{
    hintShown = false;
    if (Win80View* view = GetWin80View())
        view->SetHintText(String::Empty());
}

GAME_DEFINE_CLASS(Win80Ctrl) {}
[[maybe_unused]] static const bool gWin80CtrlReset = (ReplySink::AddSeamReset(&Win80Ctrl::Release),
                                                      AccountResets::Register("Win80Ctrl", [] { Win80Ctrl::Instance()->Reset(); }),
                                                      GetResourceHooks().OpenWin80 =
                                                          [](int32_t a, int32_t b, int32_t c, int32_t d) {
                                                              Win80Ctrl::Instance()->OpenWith(a, b, c, d);
                                                          },
                                                      Mod3Sub101Ctrl::GoodsSource() =
                                                          [](int32_t kind, int32_t category) {
                                                              return Win80Ctrl::Instance()->BuildGoodsList(kind, category, false);
                                                          },
                                                      true);
} // namespace Game
