// The step overview's totals, pages, list positions and reached marks.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Roles/StepOverview.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
StepRow Step(uint8_t id, std::initializer_list<AttrValue> bonuses)
{
    StepRow s = NewRecord<StepRow>();
    s.id = id;
    GameTest::FillFront(s.bonuses, bonuses);
    return s;
}

class StepOverviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        ConfigTables::ResetRowsForTests();
        System::Ref<System::Array<StepRow>> rows = System::Array<StepRow>::New(4);
        (*rows)[0] = Step(1, {{1, 100}}); // the chain's first step gives nothing listed
        (*rows)[1] = Step(2, {{1, 10}, {37, 15}});
        (*rows)[2] = Step(3, {{1, 5}, {0, 99}});
        (*rows)[3] = Step(4, {{2, 7}});
        ConfigTables::FillStepRows(rows);
    }
    void TearDown() override { ConfigTables::ResetRowsForTests(); }
};

TEST_F(StepOverviewTest, TotalsSumTheBonusesFromTheRolesStepDownToTheStart)
{
    EXPECT_EQ(StepOverview::StartStep(1, true), 128);
    EXPECT_EQ(StepOverview::StartStep(1, false), 29);
    EXPECT_EQ(StepOverview::StartStep(0, true), 101);
    EXPECT_EQ(StepOverview::StartStep(0, false), 2);

    const auto none = StepOverview::Totals(1, 2);
    EXPECT_TRUE(none.empty());
    for (uint8_t stat : StepOverview::kTotalStats)
        EXPECT_EQ(StepOverview::TotalText(stat, none), "+0");

    const auto totals = StepOverview::Totals(3, 2);
    EXPECT_EQ(totals, (std::map<uint8_t, int32_t>{{1, 15}, {37, 15}}));
    EXPECT_EQ(StepOverview::TotalText(1, totals), "+15");
    EXPECT_EQ(StepOverview::TotalText(37, totals), "+1.5%");
    EXPECT_EQ(StepOverview::TotalText(2, totals), "+0");
    EXPECT_EQ(StepOverview::BonusValueText(37, 15), "1.5%");
    EXPECT_EQ(StepOverview::BonusValueText(4, 65535), "65535");
}

TEST(StepOverviewPagesTest, TabsPagesPositionsAndMarks)
{
    struct TierCase
    {
        uint8_t tier;
        int32_t tab;
    };
    for (TierCase c : {TierCase{0, 1}, TierCase{3, 1}, TierCase{4, 2}, TierCase{6, 2}, TierCase{7, 3}, TierCase{9, 3},
                       TierCase{10, -1}})
        EXPECT_EQ(StepOverview::InitialTab(c.tier), c.tab) << int(c.tier);

    struct PageCase
    {
        int32_t tab;
        uint8_t listStart;
        int32_t lines;
        int32_t firstPosition; // a role at step 10 of a chain starting at 2
    };
    for (PageCase c : {PageCase{1, 2, 6, 4}, PageCase{2, 8, 9, 2}, PageCase{3, 17, 12, 9}})
    {
        SCOPED_TRACE(c.tab);
        const StepOverviewPage p = StepOverview::Page(c.tab, 2);
        EXPECT_EQ(p.listStart, c.listStart);
        EXPECT_EQ(p.lines, c.lines);
        EXPECT_EQ(StepOverview::ScrollPosition(c.tab, 10, 2, true), c.firstPosition);
        EXPECT_EQ(StepOverview::ScrollPosition(c.tab, 10, 2, false), 0);
        EXPECT_EQ(StepOverview::ScrollPosition(c.tab, 1, 2, true), 0);
    }

    // Lines of tab 1 at step 10 (lines show steps 2, 3, ...; index i shows step i + 2).
    EXPECT_FALSE(StepOverview::NotReached(7, 10, 2, 9));
    EXPECT_FALSE(StepOverview::NotReached(8, 10, 2, 10));
    EXPECT_TRUE(StepOverview::NotReached(9, 10, 2, 11));
    EXPECT_TRUE(StepOverview::NotReached(0, 1, 2, 2)); // step 1 lies before the start
}
} // namespace
} // namespace Game
