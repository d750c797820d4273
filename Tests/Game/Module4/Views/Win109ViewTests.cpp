// Window 109 against the test server: the opening's (4,17) and the refresh it calls back, the points
// and their bar, the tier slots by state, the claim (4,19) and its reply, the reward preview and the
// purchase rules of a tier below its threshold, the task rows of the selected tab and the centred
// reward row.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub17Ctrl.h"
#include "Game/Module4/Views/Win109View.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/GameUi/Win109ViewScene.h"

namespace Game
{
namespace
{
using System::Array;
using Tools::ByteWriter;
namespace UI = ZorvoEngine::UI;
using Lines = std::vector<std::string>;

// A daily-kind row (type 1) done when its flag is set.
Mod4EntryRow Entry(uint16_t id, uint8_t type, uint8_t points, uint16_t doneFlag, uint32_t rewardKinds = 0x000201)
{
    Mod4EntryRow row = NewRecord<Mod4EntryRow>();
    row.id = id;
    row.value2 = type;
    row.value6 = points;
    row.value7 = 1;
    (*row.values)[0] = doneFlag;
    (*row.values)[3] = rewardKinds;
    row.value9 = doneFlag;
    row.value10 = 1;
    row.value13 = 700 + id;
    return row;
}

class Win109ViewTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Mod4Sub17Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        Win89Ctrl::Release();
        UseTexts({110072, 110073, 110077, 110078, 110079, 110080, 110090, 110092, 110096, 110027, 110028, 110040, 110093, 110094, 701, 702, 703, 704,
                  110100, 110101, 110102, 110103});
        UseText(110074, "{0} pts");
        UseText(110075, "+{0}");
        UseText(110076, "at {0}");
        UseText(110095, "needs {0}");
        UseText(21287, "price {0}");
        // Three daily rows (10, 5 and 7 points), one type-10 row; no type-20 rows.
        Ref<Array<Mod4EntryRow>> entries = Array<Mod4EntryRow>::New(4);
        (*entries)[0] = Entry(1, 1, 10, 3001);
        (*entries)[1] = Entry(2, 1, 5, 3002, 0);
        (*entries)[2] = Entry(3, 1, 7, 3003);
        (*entries)[3] = Entry(4, 10, 3, 3004);
        ConfigTables::BuildMod4Sub17Table(entries);
        // Boxes at 10, 20, 30 and 40 points, claimed through flags 2000-2003, each giving item 40.
        Ref<Array<RewardTierRow>> lists = Array<RewardTierRow>::New(1);
        (*lists)[0] = NewRecord<RewardTierRow>();
        (*lists)[0].id = Mod4Sub17Ctrl::kBoxRowList;
        for (int i = 0; i < 4; ++i)
        {
            (*(*lists)[0].tiers)[i].threshold = uint32_t(10 * (i + 1));
            (*(*lists)[0].tiers)[i].value4 = uint16_t(2000 + i);
            (*(*lists)[0].tiers)[i].rewardGroupId = 5;
        }
        ConfigTables::BuildValueListTable(lists);
        Ref<Array<RewardGroupRow>> groups = Array<RewardGroupRow>::New(1);
        (*groups)[0] = NewRecord<RewardGroupRow>();
        (*groups)[0].id = 5;
        (*(*groups)[0].entries)[0].itemId = 40;
        (*(*groups)[0].entries)[0].amount = 2;
        ConfigTables::BuildRewardGroupTable(groups);

        canvas = UITest::MakeCanvas("DailyCanvas");
        w = Win109Test::MakeView(canvas);
        LoadWindow(Win109View::kWindowId);
        ui.windows[Win109View::kWindowId] = Ref<System::Object>(w.Get());
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        Mod4Sub17Ctrl::Release();
        Mod3Sub30Ctrl::Release();
        Win89Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    static std::string Said(const Ref<UI::Text>& text) { return text && text->get_text() ? text->get_text()->ToUtf8() : "<null>"; }
    // The window opens: its (4,17) goes out and the server's empty answer brings the refresh.
    void Open()
    {
        w->OnShow(true);
        EXPECT_EQ(Sent(4, 17), Tools::Bytes{});
        Deliver(4, 17, ByteWriter().U8(0).Data());
    }
    static bool MarkerOn(const Win109Slot& slot) { return ZorvoEngine::BehaviourAPI::get_enabled(slot.Marker); }
    Ref<Win109TaskCell> Row(int32_t row) { return ViewTest::CellShowing<Win109TaskCell>(w->taskList, row); }
    static std::vector<int32_t> ShownMarks(const Ref<Win109TaskCell>& cell)
    {
        std::vector<int32_t> shown;
        for (int32_t i = 0; i < cell->stateMarks->GetLength(); ++i)
            if ((*cell->stateMarks)[i]->get_activeSelf())
                shown.push_back(i);
        return shown;
    }

    Ref<GameObject> canvas;
    Ref<Win109View> w;
};

TEST_F(Win109ViewTest, OpeningShowsThePointsTheTierStatesAndHidesEmptyTabs)
{
    PlayerData::Instance()->SetFlag(3001);
    PlayerData::Instance()->SetFlag(3002);
    PlayerData::Instance()->SetFlag(2001);
    Open();
    // Points 15: the box at 10 is reached, the one at 20 claimed, the others below.
    EXPECT_EQ(w->GetPoints(), 15);
    EXPECT_EQ(Said(w->pointsText), "15 pts");
    EXPECT_FLOAT_EQ(w->pointsBar->get_fillAmount(), 0.15f);
    EXPECT_EQ(Said((*w->helpTexts)[2]), "T110080");
    const int32_t expected[4] = {Win109Slot::kReady, Win109Slot::kTaken, Win109Slot::kOpen, Win109Slot::kOpen};
    for (int32_t j = 0; j < 4; ++j)
    {
        EXPECT_EQ(Win109View::TierState(*w->GetPageTiers()[size_t(j)], w->GetPoints()), expected[j]) << j;
        EXPECT_EQ(MarkerOn((*w->tierSlots)[j]), expected[j] == Win109Slot::kReady) << j;
        EXPECT_EQ(Said((*w->tierSlots)[j].Caption), "at " + std::to_string(10 * (j + 1)));
    }
    // Tab 1 has its type-10 row, tab 2 nothing.
    EXPECT_TRUE((*w->tabBar->selectableStrip.tabs)[1].GetGameObject()->get_activeSelf());
    EXPECT_FALSE((*w->tabBar->selectableStrip.tabs)[2].GetGameObject()->get_activeSelf());

    // Points exactly at a threshold make that box claimable.
    PlayerData::Instance()->SetFlag(3003);
    PlayerData::Instance()->SetFlag(2000);
    w->Refresh();
    EXPECT_EQ(w->GetPoints(), 22);
    EXPECT_EQ(Win109View::TierState(*w->GetPageTiers()[0], 20), Win109Slot::kTaken);
    EXPECT_EQ(Win109View::TierState(*w->GetPageTiers()[1], 20), Win109Slot::kTaken);
    EXPECT_EQ(Win109View::TierState(*w->GetPageTiers()[2], 30), Win109Slot::kReady);
}

// Brought back (a task's Go went its way back) the window shows the tab it was left on once the
// daily answer is in; a tab the answer leaves empty, or an opening anew, shows the first.
TEST_F(Win109ViewTest, BroughtBackItShowsTheTabItWasLeftOn)
{
    struct Case
    {
        const char* what;
        int32_t leftOn;
        bool broughtBack;
        int32_t shown;
    };
    const Case cases[] = {{"brought back, left on the second tab", 1, true, 1},
                          {"brought back, left on a tab with no rows", 2, true, 0},
                          {"opened anew", 1, false, 0}};
    for (const Case& c : cases)
    {
        Open();
        w->ShowTab(c.leftOn);
        w->Show(false);
        if (c.broughtBack)
            w->MarkBroughtBack();
        w->Show(true);
        Deliver(4, 17, ByteWriter().U8(0).Data());
        EXPECT_EQ(w->GetTab(), c.shown) << c.what;
        EXPECT_EQ(w->tabBar->GetSelectedTab(), c.shown) << c.what;
        w->Show(false);
    }
}

TEST_F(Win109ViewTest, AReachedTierIsClaimedAndTheReplyRefreshesTheSlots)
{
    PlayerData::Instance()->SetFlag(3001);
    Open();
    w->OnTierClicked(0);
    EXPECT_EQ(Sent(4, 19), ByteWriter().U8(0).Data());
    EXPECT_EQ(Win89Ctrl::Instance()->items, (std::vector<std::pair<uint16_t, uint32_t>>{{40, 2}}));
    ASSERT_TRUE(Mod4Sub17Ctrl::Instance()->selectedTier);
    EXPECT_EQ(Mod4Sub17Ctrl::Instance()->selectedTier->GetIndex(), 0);
    EXPECT_TRUE(MarkerOn((*w->tierSlots)[0]));

    // The server's code 1 redraws the tiers: the box is claimed now.
    PlayerData::Instance()->SetFlag(2000);
    Deliver(4, 19, ByteWriter().U8(1).Data());
    EXPECT_FALSE(MarkerOn((*w->tierSlots)[0]));
    // Another code only logs.
    PlayerData::Instance()->ClearFlag(2000);
    Deliver(4, 19, ByteWriter().U8(2).Data());
    EXPECT_FALSE(MarkerOn((*w->tierSlots)[0]));
}

TEST_F(Win109ViewTest, ATierBelowItsThresholdIsPreviewedAndBoughtInOrderWithEnoughCurrency)
{
    Open();
    // The box's price comes with the priced actions' answer: action 172 (box 1) at 300 of currency 1.
    ByteWriter prices;
    prices.U8(2);
    for (uint8_t id : {uint8_t(171), uint8_t(172)})
        prices.U8(id).U16(0).U8(1).U32(id == 171 ? 200 : 300).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).F64(0).U32(0);
    Deliver(3, 30, prices.Data());
    EXPECT_EQ(Mod4Sub17Ctrl::Instance()->boxCounts[1], 300u);

    // Below tier 7: the rewards only.
    w->OnTierClicked(1);
    EXPECT_EQ(CountSent(4, 19), 0);
    Win89Ctrl* preview = Win89Ctrl::Instance();
    EXPECT_EQ(preview->title->ToUtf8(), "T110028");
    EXPECT_EQ(preview->text->ToUtf8(), "needs 20");
    EXPECT_EQ(preview->extraText->ToUtf8(), "T110096");
    EXPECT_FALSE(preview->confirmCallback);

    // Tier 7: the price and the purchase; box 0 before it is not claimed.
    PlayerData::Instance()->SetTier(7);
    w->OnTierClicked(1);
    EXPECT_EQ(preview->extraText->ToUtf8(), "price 300");
    ASSERT_TRUE(preview->confirmCallback);
    preview->OnConfirm();
    EXPECT_EQ(TakeMessages(), (Lines{"7:T110092"}));
    EXPECT_TRUE(ui.dialogs.empty());

    // The first box of the page needs no earlier one: the confirmation, then the shortage prompt.
    // The confirmation is the cost question: the price, a buy button and one that declines.
    PlayerData::Instance()->SetCurrency1(199);
    w->OnTierClicked(0);
    preview->OnConfirm();
    EXPECT_TRUE(ui.dialogs.empty());
    ASSERT_EQ(ui.checkDialogs.size(), 1u);
    const CheckDialog asked = ui.checkDialogs[0];
    EXPECT_EQ(asked.title->ToUtf8(), "T110027");
    EXPECT_EQ(asked.text->ToUtf8(), "T110040");
    EXPECT_EQ(asked.amount->ToUtf8(), "200");
    EXPECT_EQ(asked.label1->ToUtf8(), "T110094");
    EXPECT_EQ(asked.label2->ToUtf8(), "T110093");
    ASSERT_TRUE(asked.onButton1);
    asked.onButton1();
    EXPECT_EQ(CountSent(3, 31), 0) << "declined";
    asked.onButton2(false);
    EXPECT_FALSE(Mod4Sub17Ctrl::Instance()->skipConfirm) << "unticked";
    EXPECT_EQ(CountSent(3, 31), 0);

    // Enough currency: the priced action is used; its success closes the preview and redraws.
    PlayerData::Instance()->SetCurrency1(200);
    w->OnTierClicked(0);
    preview->OnConfirm();
    ui.checkDialogs.back().onButton2(false);
    EXPECT_EQ(Sent(3, 31), ByteWriter().U8(171).U16(0).Data());
    PlayerData::Instance()->SetFlag(2000);
    Deliver(3, 31, ByteWriter().U8(1).U8(171).U16(0).U8(1).U32(200).Data());
    EXPECT_EQ(Win109View::TierState(*w->GetPageTiers()[0], w->GetPoints()), Win109Slot::kTaken);
    EXPECT_FALSE(MarkerOn((*w->tierSlots)[0]));
}

TEST_F(Win109ViewTest, TheRowsShowTheSelectedTabsTasksWithTheirRewardsAndMarks)
{
    PlayerData::Instance()->SetFlag(3003);
    Open();
    // Open tasks first (2 before 1 by id, descending), the done task 3 last.
    Ref<Win109TaskCell> first = Row(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetTask()->GetId(), 2);
    EXPECT_EQ(Said(first->nameText), "T702");
    EXPECT_EQ(Said(first->pointsLabel), "+5");
    EXPECT_EQ(Said(first->progressText), "0/1");
    EXPECT_EQ(Said(first->timeText), "T110090");
    EXPECT_EQ(ShownMarks(first), (std::vector<int32_t>{0})) << "jump type 1: the go mark";
    // Reward kinds all 0: the first place alone, in the third colour.
    EXPECT_TRUE((*first->rewardParts)[0].slot->get_activeSelf());
    EXPECT_FALSE((*first->rewardParts)[1].slot->get_activeSelf());
    EXPECT_EQ(Said((*first->rewardParts)[0].label), "T110100");
    EXPECT_EQ((*first->rewardParts)[0].label->get_color(), Win109TaskCell::KindColour(7));
    Ref<Win109TaskCell> second = Row(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(Said((*second->rewardParts)[0].label), "T110101");
    EXPECT_EQ(Said((*second->rewardParts)[1].label), "T110102");
    EXPECT_FALSE((*second->rewardParts)[2].slot->get_activeSelf());
    // The two shown places centred half a place (20 wide, 4 apart) each side; the single one at 0.
    EXPECT_FLOAT_EQ((*second->rewardParts)[0].slot->get_transform()->get_localPosition().x, -12);
    EXPECT_FLOAT_EQ((*second->rewardParts)[1].slot->get_transform()->get_localPosition().x, 12);
    EXPECT_FLOAT_EQ((*first->rewardParts)[0].slot->get_transform()->get_localPosition().x, 0);
    EXPECT_EQ((*second->rewardParts)[0].label->get_color(), Win109TaskCell::KindColour(1));
    EXPECT_EQ((*second->rewardParts)[1].label->get_color(), Win109TaskCell::KindColour(2));
    EXPECT_EQ(ShownMarks(Row(2)), (std::vector<int32_t>{1})) << "done";
    // A packed window: start hour, start minute, end hour, end minute from the lowest byte.
    first->ShowTimeWindow(0x1E0A0908);
    EXPECT_EQ(Said(first->timeText), "08:09-10:30");

    // Tab 1 lists its type-10 row in the cells.
    w->OnTabClicked(1);
    EXPECT_EQ(w->GetTab(), 1);
    ASSERT_TRUE(Row(0));
    EXPECT_EQ(Row(0)->GetTask()->GetId(), 4);
    EXPECT_FALSE(Row(1));
}

TEST(CentredRowLayoutTest, ActiveObjectsAreCentredAHalfPlaceApartForAnEvenCount)
{
    struct Case
    {
        int32_t n;
        std::vector<float> offsets;
    };
    for (const Case& c : {Case{1, {0}}, Case{2, {-0.5f, 0.5f}}, Case{3, {-1, 0, 1}}, Case{4, {-1.5f, -0.5f, 0.5f, 1.5f}}})
        for (int32_t j = 0; j < c.n; ++j)
            EXPECT_FLOAT_EQ(CentredRowLayout::Offset(j, c.n), c.offsets[size_t(j)]) << c.n << " " << j;
}
} // namespace
} // namespace Game
