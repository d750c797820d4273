#include "Game/Module3Panels/Win80Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Log/GameLog.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/DateTime.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_SEAM(Win80Ctrl)

void Win80Ctrl::NoteItemAdded(const System::Ref<System::String>& name) { RecordCall("Win80Ctrl", "NoteItemAdded", name); }
void Win80Ctrl::NoteItemRemoved(const System::Ref<System::String>& name) { RecordCall("Win80Ctrl", "NoteItemRemoved", name); }

void Win80Ctrl::RefreshTexts() { RecordCall("Win80Ctrl", "RefreshTexts"); }
void Win80Ctrl::SendQueued() { RecordCall("Win80Ctrl", "SendQueued"); }
void Win80Ctrl::ClearQueues() { RecordCall("Win80Ctrl", "ClearQueues"); }
void Win80Ctrl::Reselect() { RecordCall("Win80Ctrl", "Reselect"); }
void Win80Ctrl::ShowLimitText() { RecordCall("Win80Ctrl", "ShowLimitText"); }

void Win80Ctrl::NavigateTo(const std::vector<int32_t>& params)
{
    constexpr int32_t kWindow = 80;
    UIManager::Navigate(kWindow, params);
}

namespace
{
// The goods row's fields under the shop's names (the table reader keeps the stored layout's).
int32_t ShopKind(const GoodsRow& r) { return r.value2; }
int32_t Category(const GoodsRow& r) { return r.value3; }
int32_t Series(const GoodsRow& r) { return r.value4; }
bool OnSale(const GoodsRow& r) { return r.value5 == 1; }
int32_t Tag(const GoodsRow& r) { return r.value12; }
int32_t LimitType(const GoodsRow& r) { return r.value16; }
uint16_t LimitId(const GoodsRow& r) { return r.value17; }
int32_t LimitCount(const GoodsRow& r) { return r.value18; }
int32_t TimeWindowKind(const GoodsRow& r) { return r.value20; }
int32_t LevelRequired(const GoodsRow& r) { return r.value22; }

enum TimeWindowKindValue : int32_t
{
    kAlways = 0,
    kDailyHours = 1,
    kMonthlyDays = 2,
    kDateRange = 3,
};

// The date, or false when it does not exist (the row's window is then treated as bad).
bool TryMakeDate(int32_t year, int32_t month, int32_t day, int32_t hour, System::DateTime& out)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || hour > 23)
        return false;
    if (day < 1 || day > System::DateTime::DaysInMonth(year, month))
        return false;
    out = System::DateTime::New(year, month, day, hour);
    return true;
}

bool IsBetween(System::DateTime start, System::DateTime now, System::DateTime end)
{
    return !(now < start) && !(end < now);
}

void LogBadWindow(const GoodsRow& row)
{
    GAME_LOG1(System::String::New(u"Goods {0}: bad time window"), static_cast<int32_t>(row.id));
}
} // namespace

bool Win80Ctrl::IsVisibleForLevel(const GoodsRow& row)
{
    return Tag(row) == 1 || PlayerData::Instance()->GetLevel() >= LevelRequired(row);
}

bool Win80Ctrl::IsConditionMet(const GoodsRow& row)
{
    switch (LimitType(row))
    {
    case 2:
        return PlayerData::Instance()->HasFlag(LimitId(row));
    case 3:
        // A count of 0 means no count check: such a row is never sold out by its purchases.
        return LimitCount(row) != 0 && PlayerData::Instance()->GetCounter(LimitId(row)).Value == LimitCount(row);
    default:
        return false;
    }
}

bool Win80Ctrl::IsInTimeWindow(const GoodsRow& row)
{
    const int32_t kind = TimeWindowKind(row);
    const bool known = kind >= kAlways && kind <= kDateRange;
    if (!known || !row.extras || row.extras->GetLength() < 2)
    {
        LogBadWindow(row);
        return false;
    }
    if (kind == kAlways)
        return true;
    const GoodsExtra& s = (*row.extras)[0];
    const GoodsExtra& e = (*row.extras)[1];
    const System::DateTime now = ConfigTables::GetServerTime();
    System::DateTime start{};
    System::DateTime end{};
    bool valid = false;
    switch (kind)
    {
    case kDailyHours:
        valid = TryMakeDate(now.get_Year(), now.get_Month(), now.get_Day(), s.value4, start) &&
                TryMakeDate(now.get_Year(), now.get_Month(), now.get_Day(), e.value4, end);
        break;
    case kMonthlyDays:
        valid = TryMakeDate(now.get_Year(), now.get_Month(), s.value3, 0, start) &&
                TryMakeDate(now.get_Year(), now.get_Month(), e.value3, 0, end);
        break;
    default:
        valid = TryMakeDate(s.refId, s.value2, s.value3, s.value4, start) && TryMakeDate(e.refId, e.value2, e.value3, e.value4, end);
        break;
    }
    if (!valid)
    {
        LogBadWindow(row);
        return false;
    }
    return IsBetween(start, now, end);
}

System::Ref<System::List<GoodsRow>> Win80Ctrl::BuildGoodsList(int32_t shopKind, int32_t wantedCategory, bool trackTimeWindows)
{
    if (wantedCategory == kNoCategory)
    {
        GAME_LOG1(System::String::New(u"Goods list: no category, using 1"));
        category = 1;
        wantedCategory = 1;
    }
    std::vector<GoodsRow> kept;
    System::Ref<System::List<GoodsRow>> all = ConfigTables::ListGoodsRows();
    for (int32_t i = 0; i < all->Count(); ++i)
    {
        const GoodsRow& row = (*all)[i];
        if (!OnSale(row) || ShopKind(row) != shopKind || Category(row) != wantedCategory || !IsVisibleForLevel(row))
            continue;
        if (!trackTimeWindows && !IsInTimeWindow(row))
            continue;
        kept.push_back(row);
    }

    if (trackTimeWindows)
    {
        timedGoods.clear();
        std::vector<GoodsRow> open;
        for (const GoodsRow& row : kept)
        {
            bool available = true;
            if (TimeWindowKind(row) != kAlways)
            {
                available = IsInTimeWindow(row);
                timedGoods.push_back({row, available});
            }
            if (available)
                open.push_back(row);
        }
        kept = std::move(open);
    }

    // A series of two or more rows is sold one row after another: only its first row whose
    // limit flag is not yet set is listed.
    std::vector<GoodsRow> rest = kept;
    std::vector<std::vector<GoodsRow>> series;
    while (!rest.empty())
    {
        const int32_t key = Series(rest.front());
        std::vector<GoodsRow> members;
        std::vector<GoodsRow> others;
        for (const GoodsRow& row : rest)
            (Series(row) == key ? members : others).push_back(row);
        rest = std::move(others);
        if (members.size() >= 2)
        {
            std::erase_if(kept, [key](const GoodsRow& row) { return Series(row) == key; });
            series.push_back(std::move(members));
        }
    }
    PlayerData* player = PlayerData::Instance();
    for (const std::vector<GoodsRow>& members : series)
    {
        auto head = std::find_if(members.begin(), members.end(), [player](const GoodsRow& row) { return !player->HasFlag(LimitId(row)); });
        if (head != members.end())
            kept.push_back(*head);
    }

    std::stable_sort(kept.begin(), kept.end(), [](const GoodsRow& a, const GoodsRow& b) {
        const bool aFirst = Tag(a) == 1;
        const bool bFirst = Tag(b) == 1;
        if (aFirst != bFirst)
            return aFirst;
        if (LevelRequired(a) != LevelRequired(b))
            return LevelRequired(a) < LevelRequired(b);
        return Series(a) < Series(b);
    });

    System::Ref<System::List<GoodsRow>> list = System::List<GoodsRow>::New(static_cast<int32_t>(kept.size()));
    for (const GoodsRow& row : kept)
        list->Add(row);
    return list;
}

bool Win80Ctrl::IsSeriesSoldOut(int32_t shopKind, int32_t wantedCategory, int32_t code)
{
    System::Ref<System::List<GoodsRow>> goods = BuildGoodsList(shopKind, wantedCategory, false);
    for (int32_t i = 0; i < goods->Count(); ++i)
        if (Series((*goods)[i]) == code)
            return IsConditionMet((*goods)[i]);
    return false;
}
} // namespace Game
