// The activity's reward box page: which four boxes window 109 shows for the points of the complete
// entries and the boxes already claimed.

#include "Game/Data/ConfigTables.h"
#include "Game/Module4/Mod4Sub17Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

#include <algorithm>

namespace Game
{
class ActivityBoxTest : public ReplyExchangeTest
{
protected:
    // n boxes of 100 points each, box i claimed through flag 2000 + i.
    static void FillBoxes(int n)
    {
        System::Ref<System::Array<RewardTierRow>> lists = System::Array<RewardTierRow>::New(1);
        RewardTierRow& list = (*lists)[0];
        list = NewRecord<RewardTierRow>();
        list.id = Mod4Sub17Ctrl::kBoxRowList;
        for (int i = 0; i < n; ++i)
        {
            (*list.tiers)[i].threshold = uint32_t(100 * (i + 1));
            (*list.tiers)[i].value4 = uint16_t(2000 + i);
        }
        ConfigTables::BuildValueListTable(lists);
        // No daily rows (one row of another category): the points come from the day's extra entries.
        System::Ref<System::Array<Mod4EntryRow>> entries = System::Array<Mod4EntryRow>::New(1);
        (*entries)[0] = NewRecord<Mod4EntryRow>();
        (*entries)[0].id = 999;
        (*entries)[0].value2 = 99;
        ConfigTables::BuildMod4Sub17Table(entries);
    }
    // Complete entries worth the points (done flags 3000 and up, at most 200 points each).
    static void GivePoints(int points)
    {
        Mod4Sub17Ctrl* ctrl = Mod4Sub17Ctrl::Instance();
        ctrl->extraEntries.clear();
        for (int id = 1; points > 0; ++id)
        {
            Mod4EntryRow row = NewRecord<Mod4EntryRow>();
            row.id = uint16_t(id);
            row.value6 = uint8_t(std::min(points, 200));
            row.value9 = uint16_t(3000 + id);
            PlayerData::Instance()->SetFlag(3000 + id);
            ctrl->extraEntries.emplace_back(row);
            points -= row.value6;
        }
    }
};

TEST_F(ActivityBoxTest, ThePageFollowsThePointsBackToTheFirstUnclaimedBox)
{
    struct Case
    {
        int boxes;
        int points;
        int claimed; // boxes 0 .. claimed-1
        int page;
        std::vector<int> shown; // indexes, -1 absent
    } cases[] = {
        {12, 0, 0, 0, {0, 1, 2, 3}},
        {12, 99, 0, 0, {0, 1, 2, 3}},
        {12, 199, 4, 0, {0, 1, 2, 3}},
        {12, 200, 4, 1, {4, 5, 6, 7}},
        {12, 200, 3, 0, {0, 1, 2, 3}},
        {12, 250, 4, 1, {4, 5, 6, 7}},
        {12, 399, 8, 2, {8, 9, 10, 11}},
        {12, 399, 5, 1, {4, 5, 6, 7}},
        {6, 500, 4, 1, {4, 5, -1, -1}},
    };
    for (const Case& c : cases)
    {
        PlayerData::Instance()->ClearFlags();
        FillBoxes(c.boxes);
        for (int i = 0; i < c.claimed; ++i)
            PlayerData::Instance()->SetFlag(2000 + i);
        GivePoints(c.points);
        ASSERT_EQ(Mod4Sub17Ctrl::Instance()->SumPoints(), c.points);
        const auto page = Mod4Sub17Ctrl::Instance()->GetBoxPage();
        std::vector<int> shown;
        for (const auto& box : page)
            shown.push_back(box ? box->GetIndex() : -1);
        EXPECT_EQ(Mod4Sub17Ctrl::Instance()->boxPage, c.page) << c.points << " points, " << c.claimed << " claimed";
        EXPECT_EQ(shown, c.shown) << c.points << " points, " << c.claimed << " claimed";
    }
}

// A (4,106) can arrive before the tables load, making the controller then: it reads its entry rows
// once the entry table is there instead of failing on the missing table and keeping none.
TEST_F(ActivityBoxTest, TheEntryRowsAreReadOnceTheTablesLoad)
{
    ConfigTables::ResetTablesForTests();
    Mod4Sub17Ctrl::Release();
    Mod4Sub17Ctrl* ctrl = Mod4Sub17Ctrl::Instance();
    EXPECT_TRUE(ctrl->BuildEntryList().empty());
    System::Ref<System::Array<Mod4EntryRow>> entries = System::Array<Mod4EntryRow>::New(2);
    for (int i = 0; i < 2; ++i)
    {
        (*entries)[i] = NewRecord<Mod4EntryRow>();
        (*entries)[i].id = uint16_t(501 + i);
        (*entries)[i].value2 = uint8_t(i == 0 ? 1 : 10);
    }
    ConfigTables::BuildMod4Sub17Table(entries);
    ASSERT_EQ(ctrl->BuildEntryList().size(), 1u);
    EXPECT_EQ(ctrl->BuildEntryList()[0].GetId(), 501);
    ASSERT_EQ(ctrl->BuildType10List().size(), 1u);
    Mod4Sub17Ctrl::Release();
}
} // namespace Game
