// Window 17 without widgets: the two sources, the card's actions and levels, the action
// information it opens and its close button.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/RoleCardModel.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
class RoleCardModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ConfigTables::ResetRowsForTests();
        RoleListFilter::Release();
        System::Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(1);
        RoleRow& row = (*rows)[0];
        row = NewRecord<RoleRow>();
        row.id = 30;
        row.grade = 2;
        row.value21->Data()[0] = 801;
        row.value21->Data()[1] = 802;
        row.value22->Data()[2] = 811;
        row.value24->Data()[2] = 812;
        row.value26->Data()[2] = 813;
        ConfigTables::FillRoleRows(rows);
    }
    void TearDown() override
    {
        RoleListFilter::Release();
        ConfigTables::ResetRowsForTests();
    }
    const RecordingGameUi::WindowEvent& Last() const { return ui.events.back(); }

    RecordingGameUi ui;
    RoleCardModel card;
};

TEST_F(RoleCardModelTest, ADefinitionShowsANewRoleAndARecordShowsItself)
{
    RoleListFilter* filter = RoleListFilter::Instance();
    filter->pickerContext = 30;
    card.detail.power = 500; // left from an earlier card
    card.Open({0});
    EXPECT_EQ(card.ShownRoleId(), 30);
    EXPECT_EQ(card.ShownLevel(), 1);
    EXPECT_EQ(card.ShownStar(), 3); // grade 2
    EXPECT_FALSE(card.ItemsTabShown());
    EXPECT_EQ(card.detail.power, 0);
    EXPECT_EQ(card.GetCardAction(0), 811);
    EXPECT_EQ(card.GetCardAction(2), 813);
    EXPECT_EQ(card.GetCardActionLevel(1), 1);

    RoleRecord r = NewRecord<RoleRecord>();
    r.roleId = 30;
    r.level = 44;
    r.rank = 5;
    const RoleSkill actions[] = {{801, 1}, {802, 1}, {821, 7}, {822, 8}, {823, 9}};
    for (int32_t i = 0; i < 5; ++i)
        r.skills->Data()[i] = actions[i];
    RoleDetailRecord d = NewRecord<RoleDetailRecord>();
    d.power = 1234;
    filter->OpenPickerForRecord(r, d, nullptr, 0);
    card.Open({1, 0});
    EXPECT_EQ(card.ShownLevel(), 44);
    EXPECT_EQ(card.ShownStar(), 5);
    EXPECT_TRUE(card.ItemsTabShown());
    EXPECT_EQ(card.detail.power, 1234);
    struct Case
    {
        int32_t button;
        std::vector<int32_t> params; // of window 39
    };
    for (Case c : {Case{0, {0, 801, 1}}, Case{1, {0, 802, 1}}, Case{2, {0, 821, 7}}, Case{4, {0, 823, 9}},
                   Case{-1, {0, 0, 0}}})
    {
        card.OnActionClick(c.button);
        EXPECT_EQ(Last().id, 39);
        EXPECT_EQ(Last().params, c.params) << c.button;
    }
}

TEST_F(RoleCardModelTest, TheCloseButtonGoesBackWithHistoryOrClosesAndCallsBackOnce)
{
    RoleListFilter* filter = RoleListFilter::Instance();
    int calls = 0;
    filter->pickerCallback = [&] { ++calls; };
    filter->pickerMode = 1;
    filter->pickerFlag = 1;
    EXPECT_EQ(card.CloseButtonText(), 69874);
    card.OnCloseClick();
    EXPECT_EQ(Last().kind, RecordingGameUi::WindowEvent::kBack);
    EXPECT_EQ(calls, 0);
    filter->pickerMode = 0;
    filter->pickerFlag = 0;
    EXPECT_EQ(card.CloseButtonText(), 20225);
    card.OnCloseClick();
    EXPECT_EQ(Last().kind, RecordingGameUi::WindowEvent::kClose);
    EXPECT_EQ(Last().id, 17);
    EXPECT_EQ(calls, 1);
    card.OnTabClick(2);
    EXPECT_EQ(card.currentTab, 2);
    card.OnTabClick(-1);
    EXPECT_EQ(card.currentTab, 2);
}
} // namespace
} // namespace Game
