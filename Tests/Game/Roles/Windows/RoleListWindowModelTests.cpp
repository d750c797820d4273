// Window 16's modes without widgets: the lists they build, slot status and clicks, rows, tabs and
// the back and close buttons.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/RoleListWindowModel.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
class RoleListWindowModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ConfigTables::ResetRowsForTests();
        PlayerData::Release();
        RoleListFilter::Release();
        ReplySink::ResetSeams();
        ReplySink::Take();
        System::Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(3);
        const uint16_t ids[] = {1, 20, 21};
        for (int32_t i = 0; i < 3; ++i)
        {
            (*rows)[i] = NewRecord<RoleRow>();
            (*rows)[i].id = ids[i];
        }
        ConfigTables::FillRoleRows(rows);
        // Opening the role detail plays the role's voice: a display table with one unrelated row.
        EffectDisplayRow display{};
        display.id = 1;
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({display}));
        PlayerData::Instance()->SetRoleCapacity(10);
        // The lead and four generals: roles 2 and 5 are copies of one general; role 4 is busy (2).
        SetRole(0, 1, 0);
        SetRole(2, 20, 0);
        SetRole(3, 21, 0);
        SetRole(4, 21, 2);
        SetRole(5, 20, 0);
    }
    void TearDown() override
    {
        ReplySink::ResetSeams();
        ReplySink::Take();
        RoleListFilter::Release();
        PlayerData::Release();
        ConfigTables::ResetRowsForTests();
        ConfigTables::ResetForTests();
    }
    static void SetRole(uint8_t index, uint16_t roleId, uint8_t busy)
    {
        RoleRecord r = NewRecord<RoleRecord>();
        r.roleId = roleId;
        r.level = 10;
        r.flag = busy;
        PlayerData::Instance()->SetRole(index, r, false);
    }
    std::vector<uint8_t> Listed() const
    {
        std::vector<uint8_t> out;
        for (int32_t row = 0; row < model.RowCount(); ++row)
            for (int32_t column = 0; column < 2; ++column)
                if (uint8_t r = model.Slot(row, column).role; r != 255)
                    out.push_back(r);
        return out;
    }

    RecordingGameUi ui;
    RoleListWindowModel model;
};

TEST_F(RoleListWindowModelTest, FiveRolesMakeThreeRowsWithTheLastRightSlotHidden)
{
    ASSERT_TRUE(model.Open({1, 0}));
    EXPECT_EQ(model.RowCount(), 3);
    EXPECT_EQ(Listed().size(), 5u);
    EXPECT_EQ(model.Slot(2, 1).role, 255);
    EXPECT_FALSE(model.EmptyNoticeShown());
    model.Click(0, 0);
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kNavigate);
    EXPECT_EQ(ui.events.back().id, 15);
}

TEST_F(RoleListWindowModelTest, ModesBuildTheirListsAndClicksReachTheirHandlers)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> params;
        size_t listed;
        const char* call; // the recorded pick of the first pickable role other than the lead
    };
    RoleListFilter::Instance()->listPickCallback = [] { ReplySink::Record("Test", "Picked"); };
    for (const Case& c : {Case{"formation add", {2}, 5, "Win13Ctrl.AddToFormation"},
                          Case{"formation place", {3}, 5, "Win13Ctrl.PutInSelectedPlace"},
                          Case{"waiting caller, free roles only", {8, 0}, 3, "Test.Picked()"}})
    {
        SCOPED_TRACE(c.name);
        ReplySink::Take();
        ASSERT_TRUE(model.Open(c.params));
        EXPECT_EQ(Listed().size(), c.listed);
        int32_t position = 0;
        while (position < 10 && !(model.Slot(position / 2, position % 2).clickable &&
                                  model.Slot(position / 2, position % 2).role != 0))
            ++position;
        model.Click(position / 2, position % 2);
        const std::vector<std::string> lines = ReplySink::Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(c.call, 0), 0u) << lines.back();
    }
    EXPECT_FALSE(model.Open({9}));
    EXPECT_EQ(model.mode, 8);
}

TEST_F(RoleListWindowModelTest, FormationPicksShowMembershipAndLeaveBusyRolesUnclickable)
{
    ASSERT_TRUE(model.Open({2}));
    for (int32_t row = 0; row < model.RowCount(); ++row)
        for (int32_t column = 0; column < 2; ++column)
        {
            const RoleListSlot s = model.Slot(row, column);
            if (s.role == 4)
            {
                EXPECT_EQ(s.status, 2);
                EXPECT_FALSE(s.clickable);
            }
            else if (s.role != 255)
            {
                EXPECT_EQ(s.status, 0) << int(s.role); // in no formation
                EXPECT_TRUE(s.clickable);
            }
        }
}

TEST_F(RoleListWindowModelTest, MaterialPicksListCopiesAndRestoreTheMainListOnLeaving)
{
    ASSERT_TRUE(model.Open({4, 2, 1}));
    EXPECT_EQ(Listed(), (std::vector<uint8_t>{5}));
    model.OnBackClick();
    EXPECT_EQ(RoleListFilter::Instance()->GetCount(), 5);
    ASSERT_TRUE(model.Open({6, 2, 1}));
    model.OnCloseClick();
    EXPECT_EQ(RoleListFilter::Instance()->GetCount(), 4); // the lead left out
    EXPECT_EQ(ReplySink::LinesOf("Win13Ctrl"), (std::vector<std::string>{"Win13Ctrl.SendPendingChanges()"}));
}

TEST_F(RoleListWindowModelTest, ALockedCategoryPickKeepsItsTabsAndAPlainOpenScrollsToTheKeptRole)
{
    ASSERT_TRUE(model.Open({7, 0, 2, 255}));
    EXPECT_EQ(model.selectedTab, 2);
    EXPECT_TRUE(model.tabsLocked);
    for (bool enabled : model.tabsEnabled)
        EXPECT_FALSE(enabled);
    const int32_t count = RoleListFilter::Instance()->GetCount();
    model.OnTabClick(0);
    EXPECT_EQ(model.filterCode, 0);
    EXPECT_EQ(RoleListFilter::Instance()->GetCount(), count); // nothing rebuilt
    ASSERT_TRUE(model.Open({7, 0, 0, 255}));
    for (bool enabled : model.tabsEnabled)
        EXPECT_TRUE(enabled);

    RoleListFilter::Instance()->SetListReturnRole(5);
    model.OpenPlain();
    EXPECT_EQ(model.mode, 1);
    EXPECT_EQ(model.scrolledTo, RoleListFilter::Instance()->IndexOf(5) / 2);
}
} // namespace
} // namespace Game
