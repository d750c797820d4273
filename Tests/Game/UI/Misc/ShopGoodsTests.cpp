// The shop's goods list as window 80's entry queries see it: the rows of a shop kind and category
// the player may see, one row per series, tag-1 rows first, time windows on the server clock, and
// the sold-out test of one-time and counted rows.
#include "Game/Data/ConfigTables.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Platform/Managed/DateTime.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Game;
using System::Array;
using System::Ref;

namespace
{
struct Goods
{
    uint16_t id;
    uint8_t shopKind = 26;
    uint16_t category = 0;
    uint8_t series = 0;
    uint8_t tag = 0;
    uint16_t levelRequired = 0;
    uint8_t limitType = 0;
    uint16_t limitId = 0;
    uint8_t limitCount = 0;
    uint8_t windowKind = 0;
    // Start and end: year, month, day, hour.
    int start[4] = {0, 0, 0, 0};
    int end[4] = {0, 0, 0, 0};
    uint8_t onSale = 1;
};

GoodsExtra Point(const int (&p)[4])
{
    GoodsExtra e{};
    e.refId = static_cast<uint16_t>(p[0]);
    e.value2 = static_cast<uint8_t>(p[1]);
    e.value3 = static_cast<uint8_t>(p[2]);
    e.value4 = static_cast<uint8_t>(p[3]);
    return e;
}

GoodsRow Row(const Goods& g)
{
    GoodsRow r{};
    r.id = g.id;
    r.value2 = g.shopKind;
    r.value3 = g.category;
    r.value4 = g.series;
    r.value5 = g.onSale;
    r.value12 = g.tag;
    r.value16 = g.limitType;
    r.value17 = g.limitId;
    r.value18 = g.limitCount;
    r.value20 = g.windowKind;
    r.value22 = g.levelRequired;
    r.extras = Array<GoodsExtra>::New(2);
    (*r.extras)[0] = Point(g.start);
    (*r.extras)[1] = Point(g.end);
    return r;
}

class ShopGoodsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigTables::ResetForTests();
        PlayerData::Release();
        Win80Ctrl::Release();
        PlayerData* player = PlayerData::Instance();
        player->Roles = Array<RoleRecord>::New(1);
        player->SetMainRoleLevel(10);
        ConfigTables::SetServerTime(System::DateTime::New(2026, 6, 15, 11, 0).ToOADate());
    }
    void TearDown() override
    {
        Win80Ctrl::Release();
        PlayerData::Release();
        ConfigTables::ResetForTests();
    }
    static void Fill(const std::vector<Goods>& goods)
    {
        Ref<Array<GoodsRow>> rows = Array<GoodsRow>::New(static_cast<int32_t>(goods.size()));
        for (size_t i = 0; i < goods.size(); ++i)
            (*rows)[static_cast<int32_t>(i)] = Row(goods[i]);
        ConfigTables::BuildGoodsTable(rows);
    }
    static std::vector<int> Ids(const std::vector<GoodsRow>& list)
    {
        std::vector<int> ids;
        for (const GoodsRow& row : list)
            ids.push_back(row.id);
        return ids;
    }
    static std::vector<int> Build(int32_t shopKind, int32_t category, bool track = false)
    {
        return Ids(Win80Ctrl::Instance()->BuildGoodsList(shopKind, category, track));
    }
    static void At(int hour, int minute = 0, int second = 0, int day = 15)
    {
        ConfigTables::SetServerTime(System::DateTime::New(2026, 6, day, hour, minute, second).ToOADate());
    }
};
} // namespace

TEST_F(ShopGoodsTest, TheListHoldsTheVisibleRowsOfItsShopWithTagOneFirstThenByLevelAndSeries)
{
    Fill({
        {.id = 1, .series = 4, .levelRequired = 5},
        {.id = 2, .series = 3, .levelRequired = 5},
        {.id = 3, .series = 9, .tag = 1, .levelRequired = 60}, // tag 1: shown below its level, first
        {.id = 4, .series = 1, .levelRequired = 11},             // above the player's level 10
        {.id = 5, .series = 2, .onSale = 0},
        {.id = 6, .shopKind = 27, .series = 5},
        {.id = 7, .category = 2, .series = 6},
        {.id = 8, .series = 7, .levelRequired = 1},
    });
    EXPECT_EQ(Build(26, 0), (std::vector<int>{3, 8, 2, 1}));
    EXPECT_EQ(Build(26, 2), (std::vector<int>{7}));
    EXPECT_EQ(Build(27, 0), (std::vector<int>{6}));

    // Without a category the list is of category 1, which the controller keeps.
    Fill({{.id = 9, .category = 1, .series = 1}});
    EXPECT_EQ(Build(26, Win80Ctrl::kNoCategory), (std::vector<int>{9}));
    EXPECT_EQ(Win80Ctrl::Instance()->category, 1);
}

TEST_F(ShopGoodsTest, ASeriesShowsItsFirstUnboughtRowAndASingleRowStaysWhenBought)
{
    Fill({
        {.id = 1, .series = 5, .limitType = 2, .limitId = 101},
        {.id = 2, .series = 5, .limitType = 2, .limitId = 102},
        {.id = 3, .series = 5, .limitType = 2, .limitId = 103},
        {.id = 4, .series = 6, .limitType = 2, .limitId = 104},
    });
    PlayerData* player = PlayerData::Instance();
    EXPECT_EQ(Build(26, 0), (std::vector<int>{1, 4}));
    player->SetFlag(101);
    EXPECT_EQ(Build(26, 0), (std::vector<int>{2, 4}));
    player->SetFlag(102);
    player->SetFlag(103);
    EXPECT_EQ(Build(26, 0), (std::vector<int>{4}));
    player->SetFlag(104);
    std::vector<GoodsRow> list = Win80Ctrl::Instance()->BuildGoodsList(26, 0, false);
    ASSERT_EQ(Ids(list), (std::vector<int>{4}));
    EXPECT_TRUE(Win80Ctrl::IsConditionMet(list[0])); // shown as sold out
}

TEST_F(ShopGoodsTest, SoldOutFollowsTheLimitKind)
{
    PlayerData* player = PlayerData::Instance();
    player->SetFlag(7);
    player->AddCounter(40, 2);
    struct Case
    {
        Goods goods;
        bool soldOut;
    } cases[] = {
        {{.id = 1, .limitType = 2, .limitId = 7}, true},
        {{.id = 2, .limitType = 2, .limitId = 8}, false},
        {{.id = 3, .limitType = 3, .limitId = 40, .limitCount = 3}, false}, // two of three bought
        {{.id = 4, .limitType = 3, .limitId = 40, .limitCount = 2}, true},
        {{.id = 5, .limitType = 3, .limitId = 41, .limitCount = 1}, false}, // no counter: none bought
        {{.id = 6, .limitType = 3, .limitId = 41, .limitCount = 0}, false}, // no count check
        {{.id = 7, .limitType = 3, .limitId = 40, .limitCount = 0}, false},
        {{.id = 8, .limitType = 0, .limitId = 7}, false},
        {{.id = 9, .limitType = 9, .limitId = 7}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win80Ctrl::IsConditionMet(Row(c.goods)), c.soldOut) << c.goods.id;
    player->SetCounterValue(40, 3, false);
    EXPECT_TRUE(Win80Ctrl::IsConditionMet(Row(cases[2].goods))) << "sold out at exactly three purchases";
}

TEST_F(ShopGoodsTest, TimeWindowsRunFromTheirStartToTheirEndAndBadWindowsAreNeverOpen)
{
    const Goods daily{.id = 1, .series = 2, .windowKind = 1, .start = {0, 0, 0, 10}, .end = {0, 0, 0, 12}};
    const Goods monthly{.id = 2, .series = 3, .windowKind = 2, .start = {0, 0, 10, 0}, .end = {0, 0, 20, 0}};
    const Goods range{.id = 3, .windowKind = 3, .start = {2026, 6, 1, 8}, .end = {2026, 6, 15, 12}};
    const Goods badDay{.id = 4, .windowKind = 2, .start = {0, 0, 10, 0}, .end = {0, 0, 31, 0}}; // June has 30 days
    const Goods badKind{.id = 5, .series = 4, .windowKind = 7};
    struct Case
    {
        int day, hour, minute, second;
        bool daily, monthly, range;
    } cases[] = {
        {15, 9, 59, 59, false, true, true},
        {15, 10, 0, 0, true, true, true},
        {15, 11, 59, 59, true, true, true},
        {15, 12, 0, 1, false, true, false},
        {19, 23, 59, 59, false, true, false},
        {20, 0, 0, 1, false, false, false},
        {1, 8, 0, 0, false, false, true},
    };
    for (const Case& c : cases)
    {
        At(c.hour, c.minute, c.second, c.day);
        EXPECT_EQ(Win80Ctrl::IsInTimeWindow(Row(daily)), c.daily) << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
        EXPECT_EQ(Win80Ctrl::IsInTimeWindow(Row(monthly)), c.monthly) << c.day << " " << c.hour;
        EXPECT_EQ(Win80Ctrl::IsInTimeWindow(Row(range)), c.range) << c.day << " " << c.hour;
        EXPECT_FALSE(Win80Ctrl::IsInTimeWindow(Row(badDay)));
        EXPECT_FALSE(Win80Ctrl::IsInTimeWindow(Row(badKind)));
    }
    GoodsRow noPoints = Row({.id = 6});
    noPoints.extras = nullptr;
    EXPECT_FALSE(Win80Ctrl::IsInTimeWindow(noPoints));

    // Rows outside their window are left out; tracking keeps every windowed row's state.
    Fill({daily, monthly, badKind, {.id = 8, .series = 1}});
    At(13);
    EXPECT_EQ(Build(26, 0), (std::vector<int>{8, 2}));
    EXPECT_EQ(Build(26, 0, true), (std::vector<int>{8, 2}));
    const std::vector<TimedGoods>& timed = Win80Ctrl::Instance()->timedGoods;
    ASSERT_EQ(timed.size(), 3u);
    EXPECT_FALSE(timed[0].available);
    EXPECT_TRUE(timed[1].available);
    EXPECT_FALSE(timed[2].available);
}

TEST_F(ShopGoodsTest, EntryQueriesReadTheShopKindAndCategoryInOppositeOrders)
{
    enum class Sub : int32_t
    {
        TierShop = 26,
    };
    Fill({
        {.id = 1, .shopKind = 26, .category = 0, .series = 1},
        {.id = 2, .shopKind = 0, .category = 26, .series = 3, .limitType = 2, .limitId = 50},
        {.id = 3, .shopKind = 0, .category = 26, .series = 4, .limitType = 2, .limitId = 51},
    });
    PlayerData::Instance()->SetFlag(50);
    Win80Ctrl* shop = Win80Ctrl::Instance();
    EXPECT_EQ(Ids(shop->GetEntries(Sub::TierShop, 0)), (std::vector<int>{1}));
    EXPECT_TRUE(shop->IsEntryConditionMet(Sub::TierShop, 3, 0));
    EXPECT_FALSE(shop->IsEntryConditionMet(Sub::TierShop, 4, 0));
    EXPECT_FALSE(shop->IsEntryConditionMet(Sub::TierShop, 9, 0)) << "no row of that series";
}
