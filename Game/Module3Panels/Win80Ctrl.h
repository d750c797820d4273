#pragma once
// The shop of window 80: which panel, shop kind and category are open, the goods list it builds from
// the goods table (series heads, time windows, lock and sold-out tests, tags, the main window's
// badge), the purchase of the selected goods (3,10), the refreshing slots of panel 6 (3,34) and the
// selling of bag items (3,4).

#include "Game/Foundation/Hook.h"
#include "Game/UI/Lists/ChosenRow.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Player/Inventory.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
class Win80View;

// A listed goods row with a time window and whether it was available when the list was built.
struct TimedGoods
{
    GoodsRow row;
    bool available = false;
};

class Win80Ctrl final : public Singleton<Win80Ctrl>
{
    ZORVO_CLASS(Win80Ctrl, Singleton<Win80Ctrl>)

public:
    static constexpr int32_t kWindowId = 80;
    // The open shop kind and category before a panel sets them ("none").
    static constexpr int32_t kNoCategory = 2147483647;
    static constexpr int32_t kSlotPanel = 6;
    static constexpr uint8_t kRefreshTokens = 84;
    static constexpr int32_t kMaxSellBatch = 255;

    std::array<ZorvoEngine::Color, 5> tagTextColors{};
    std::array<ZorvoEngine::Color, 5> tagBackColors{};
    std::vector<GoodsRow> goods;
    // Alias: ids, marks.
    std::vector<uint16_t> slotGoodsIds;
    // The goods of the slot the person asked to buy, by what they are: a slot list refilled while the
    // box asks buys the same goods where they now stand, or says they are gone.
    ChosenRow<uint16_t> chosenSlotGoods;
    static constexpr int32_t kGoodsGoneText = 99604;
    std::vector<bool> slotSold;
    // The open panel (1-4, 6-10 or 255). Aliases: currentSection, mode.
    int32_t panelId = 0;
    bool restoreScroll = false;
    bool presetTab = false;
    // Alias: waitingFlag.
    bool slotsBusy = false;
    // Alias: busyFlag.
    bool sellBusy = false;
    // OLE server date of the last slot refresh. Alias: timeValue.
    double lastSlotRefresh = 0;
    int32_t scrollIndex = -1;
    int32_t selectedIndex = 0;
    int32_t shopKind = kNoCategory;
    int32_t category = kNoCategory;
    // Alias: stateByte.
    uint8_t freeRefreshes = 0;
    ItemInfoList extraItems;
    ItemInfoList sellBatch1;
    ItemInfoList sellBatch2;
    std::vector<TimedGoods> timedGoods;
    std::vector<uint16_t> mapCategories;
    GoodsRow selectedRow{};
    System::DateTime nextSlotRefresh{};
    // The local time the last sell hint was shown at.
    System::DateTime hintShownAt{};
    float bonusRate = 0;
    int32_t currencyAmount = 0;
    int32_t secondsToRefresh = 0;
    bool hintShown = false;
    bool mapCategoriesBuilt = false;
    std::array<int32_t, 2> amounts2{};
    std::array<int32_t, 3> amounts3{};
    // The flag under which the panels read their sub-tab parameters once after a linked opening.
    bool jumpPending = false;

    // The local clock the sell hint is timed on (the device clock unless replaced), and the item
    // tip the goods show (installed by the item cells; none: the call is recorded).
    static std::function<System::DateTime()>& LocalClock();
    static Hook<void(uint16_t itemId)>& ItemTip();

    void Init() override;
    void Reset();
    Win80View* GetWin80View() const;
    const std::array<int32_t, 2>& FillAmounts2(int32_t a, int32_t b);
    const std::array<int32_t, 3>& FillAmounts3(int32_t a, int32_t b, int32_t c);
    // The open panel's category enumeration turns a tab position into its category byte.
    uint8_t TabToCategory(int32_t tab) const;
    void OpenWin78();
    int32_t GetExtraItemCount() const { return static_cast<int32_t>(extraItems.size()); }
    void SetExtraItems(const ItemInfoList& list) { extraItems = list; }
    bool TryGetExtraItem(int32_t index, ItemInfoRef& item) const;

    // ---- Catalogue ----
    // Alias: Reselect.
    void RefreshGoodsList();
    void Reselect() { RefreshGoodsList(); }
    // The goods of a shop kind and category: rows on sale for the player's level, the head of each
    // series of two or more rows (its first row whose limit flag is not set), tag-1 rows first,
    // then by level needed and series. Without trackTimeWindows rows outside their time window are
    // left out; with it timedGoods is rebuilt and the rows it marks unavailable are. Rows with a
    // negative price are never for sale (logged). Alias: QueryEntries.
    std::vector<GoodsRow> BuildGoodsList(int32_t shopKind, int32_t category, bool trackTimeWindows);
    GoodsRow GetSelectedGoods();
    static bool IsLocked(const GoodsRow& row);
    // Sold out: a one-time row whose limit flag is set, or a counted row bought limitCount times
    // or more (a count of 0 is no count check).
    static bool IsConditionMet(const GoodsRow& row);
    bool IsSelectedSoldOut();
    bool IsLastPurchase();
    // Tag-1 rows always; others from their level needed on.
    static bool IsVisibleForLevel(const GoodsRow& row);
    // Whether the server time lies in the row's window (both bounds included); a window of an
    // unknown kind, without both points or naming a date that does not exist is never open.
    static bool IsInTimeWindow(const GoodsRow& row);
    // The purchases made of a counted row (its counter's value).
    static int32_t GetPurchaseCount(const GoodsRow& row);
    // Alias: IsCostWaived.
    bool HasMapCategory(uint16_t id);
    bool IsCostWaived(uint16_t mapId) { return HasMapCategory(mapId); }
    // The badge flags of the main window (categories 22 and 26 of shop kind 0).
    std::array<bool, 2> GetBadgeFlags();
    // Shows the main window's badge object when a flag holds (returns it).
    bool UpdateBadge();
    bool HasBuyableGoods(int32_t shopKind, int32_t category);
    void TickTimedGoods();
    static System::Ref<System::String> GetTagText(uint8_t tag);
    ZorvoEngine::Color GetTagTextColor(uint8_t tag) const;
    ZorvoEngine::Color GetTagBackColor(uint8_t tag) const;
    static System::Ref<System::String> GetGoodsName(const ItemRow& itemRow, int32_t count);

    // ---- Purchase ----
    void TryBuySelected();
    // The goods list and selected index handed in by another list (the tier goods), then the buy.
    void TryBuyFrom(const std::vector<GoodsRow>& list, int32_t index);
    void ShowGoodsTip(int32_t index);
    int32_t UpdateCurrencyAmount(int32_t kind);
    int32_t GetSelectedPrice() const { return selectedRow.GetPrice(); }
    bool IsSingleUnitGoods(uint8_t itemKind) const;
    void ShowBuyOneDialog();
    void ShowBuyManyDialog();
    void ShowBagFullDialog();
    void OnBuyCountChanged(int32_t count);
    void OnBuyManyConfirmed(int32_t count);
    void SendBuyOne() { SendBuy(1); }
    void SendBuy(int32_t count);
    int32_t ComputeBonus(int64_t amount) const;
    void QueryBonusRate();
    void OnBonusRateReply(bool ok, uint32_t entry);
    float GetBonusRatePercent() const { return bonusRate * 0.1f; }
    float GetBonusRateFactor() const;
    void SetBonusRate(float value) { bonusRate = value; }
    // Alias: ShowLimitText.
    void ShowBuyLimitMessage();
    void ShowLimitText() { ShowBuyLimitMessage(); }
    // The (3,10) reply.
    void OnBuyReply(uint8_t result);

    // ---- Refreshing slots of panel 6 ----
    void TryBuySlot(int32_t slot);
    void ShowSlotTip(int32_t slot);
    int32_t GetSlotPrice() const;
    void SendBuySlot();
    void QuerySlots();
    void SendFreeRefresh();
    void OnRefreshClicked();
    // Alias: RefreshTexts.
    void UpdateRefreshButton();
    void RefreshTexts() { UpdateRefreshButton(); }
    void QueryRefreshTokens();
    void TickRefreshCountdown();
    void OnRefreshTokensAnswered(bool ok, const System::Ref<System::Array<uint8_t>>& ids);
    void OnRefreshTokenUsed(bool ok);
    // The (3,34) reply after the handler read it; the slot lists of result 0 are passed.
    void OnSlotsReply(uint8_t result, double lastRefresh, uint8_t free, const std::vector<std::pair<bool, uint16_t>>& slots);

    // ---- Selling ----
    void ConfirmSell();
    void SellSelected();
    bool HasHighQualitySelection() const;
    // Aliases: HasQueued, SendQueued, ClearQueues.
    bool HasSecondSellBatch() const { return !sellBatch2.empty(); }
    bool HasQueued() const { return HasSecondSellBatch(); }
    void SendSellFromSelection();
    void SplitSellBatches();
    void SendFirstSellBatch();
    void SendSecondSellBatch();
    void SendQueued() { SendSecondSellBatch(); }
    void ClearSellBatches();
    void ClearQueues() { ClearSellBatches(); }
    // Aliases of the hints: NoteItemAdded, NoteItemRemoved.
    void ShowAddedHint(const System::Ref<System::String>& name);
    void ShowRemovedHint(const System::Ref<System::String>& name);
    void NoteItemAdded(const System::Ref<System::String>& name) { ShowAddedHint(name); }
    void NoteItemRemoved(const System::Ref<System::String>& name) { ShowRemovedHint(name); }
    void TickHint();
    void ClearHint();
    // The (3,4) reply.
    void OnSellReply(uint8_t result);

    // ---- Openings ----
    // The goods of shop kind sub and category group.
    template<class T>
    std::vector<GoodsRow> GetEntries(T sub, int32_t group)
    {
        return BuildGoodsList(Number(sub), group, false);
    }
    // Alias: QueryEntries.
    std::vector<GoodsRow> QueryEntries(int32_t first, int32_t second, bool flag) { return BuildGoodsList(first, second, flag); }
    // Whether the first goods row of series code in shop kind group, category sub, is sold out
    // (false when there is none).
    template<class T>
    bool IsEntryConditionMet(T sub, int32_t code, int32_t group)
    {
        return IsSeriesSoldOut(group, Number(sub), code);
    }
    // Window 80 opened through the navigation history with [section, sub, extra]; enumeration
    // values are taken as their numbers.
    template<class T>
    void OpenSection(int32_t section, T sub, int32_t extra)
    {
        NavigateTo({section, Number(sub), extra});
    }
    // With the jump flag set: [section, b, extra, 1, a, b].
    template<class TA, class TB>
    void OpenSectionLinked(int32_t section, TA a, TB b, int32_t extra)
    {
        jumpPending = true;
        NavigateTo({section, Number(b), extra, 1, Number(a), Number(b)});
    }
    // With the jump flag set: [section, a, extra, 1, 0, a].
    template<class T>
    void OpenSectionLinked(int32_t section, T a, int32_t extra)
    {
        jumpPending = true;
        NavigateTo({section, Number(a), extra, 1, 0, Number(a)});
    }

    // The open of the not-enough prompt of resource kind 42: as OpenSectionLinked (a, b, c, d).
    void OpenWith(int32_t a, int32_t b, int32_t c, int32_t d) { OpenSectionLinked(a, b, c, d); }

private:
    template<class T>
    static int32_t Number(T value)
    {
        return static_cast<int32_t>(value);
    }
    void NavigateTo(const std::vector<int32_t>& params);
    bool IsSeriesSoldOut(int32_t shopKind, int32_t category, int32_t code);
    void SendSellList(const ItemInfoList& list);
};
} // namespace Game
