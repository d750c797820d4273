// Window 48 against the test server: the list of the mode, the selected activity's goals, attempts
// and rewards, the enter rules (attempt purchase, team leader), and the sweep (19,10) and claim
// (19,12) requests byte for byte.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/MainScreen/Activities/Win48Window.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/UI/UIScene.h"

namespace Game
{
namespace
{
using Tools::ByteWriter;
using Lines = std::vector<std::string>;
namespace UI = ZorvoEngine::UI;
using GameTest::ArrayOf;

ActivityRow ActivityEntry(int32_t id, uint8_t kind, uint8_t tab)
{
    ActivityRow row = NewRecord<ActivityRow>();
    row.id = id;
    row.kind = kind;
    row.index = tab;
    row.nameTextId = 700 + id;
    row.captionTextId = 800 + id;
    row.dailyLimit = 2;
    row.counterId = 1;
    row.minLevel = 0;
    row.clearedFlag = 31;
    row.doneFlag = 32;
    row.unlockFlag = 33;
    row.playerFlag = 90;
    row.rewardGroupId = 5;
    row.rewardGroupId2 = 6;
    return row;
}

class Win48WindowTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Mod19Sub1Ctrl::Release();
        Mod7Ctrl::Release();
        UseTexts({20623, 20639, 20616, 28115, 100108, 100109, 230196, 230339, 20647, 20643, 20628, 701, 702, 703, 801, 802, 803});
        UseText(20627, "left {0}");
        ConfigTables::BuildActivityTable(ArrayOf<ActivityRow>({ActivityEntry(1, 1, 0), ActivityEntry(2, 2, 1), ActivityEntry(3, 2, 2)}));
        RewardGroupRow rewards = NewRecord<RewardGroupRow>();
        rewards.id = 5;
        rewards.entries = System::Array<RewardEntry>::New(2);
        (*rewards.entries)[0].itemId = 15;
        (*rewards.entries)[0].amount = 300;
        (*rewards.entries)[1].itemId = 40;
        (*rewards.entries)[1].amount = 2;
        RewardGroupRow goal = NewRecord<RewardGroupRow>();
        goal.id = 6;
        goal.entries = System::Array<RewardEntry>::New(1);
        (*goal.entries)[0].itemId = 15;
        (*goal.entries)[0].amount = 301;
        ConfigTables::BuildRewardGroupTable(ArrayOf<RewardGroupRow>({rewards, goal}));
        ConfigTables::BuildItemTable(System::Array<ItemRow>::New(1));
        ConfigTables::BuildLevelTable(System::Array<LevelRow>::New(1));
        ConfigTables::BuildEffectTable(System::Array<EffectRow>::New(1));
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::New(1));
        ConfigTables::BuildRoleTable(System::Array<RoleRow>::New(1));
        canvas = UITest::MakeCanvas("ActivityCanvas");
        root = Object("Wn048", canvas);
        w = root->AddComponent<Win48Window>();
        w->titleText = Text("Title", root);
        w->nameText = Text("Name", root);
        w->descriptionText = Text("Description", root);
        w->attemptsText = Text("Attempts", root);
        w->levelText = Text("Level", root);
        w->claimedMark = Object("Claimed", root);
        w->tabBar = Object("Tabs", root);
        w->highlightAnchor = Object("Highlight", root)->get_transform();
        w->goalMarks = System::Array<Ref<UI::Image>>::New(3);
        w->goalTexts = System::Array<Ref<UI::Text>>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            (*w->goalMarks)[i] = Image("GoalMark", root);
            (*w->goalTexts)[i] = Text("Goal", root);
        }
        w->claimButton.image = Image("Claim", root);
        w->claimButton.text = Text("ClaimLabel", root);
        w->enterButton.image = Image("Enter", root);
        w->enterButton.text = Text("EnterLabel", root);
        w->Setup();
        root->SetActive(true);
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        Mod19Sub1Ctrl::Release();
        Mod7Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    Ref<ZorvoEngine::GameObject> Object(const char* name, const Ref<ZorvoEngine::GameObject>& parent)
    {
        return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 20, 20));
    }
    Ref<UI::Text> Text(const char* name, const Ref<ZorvoEngine::GameObject>& parent) { return Object(name, parent)->AddComponent<UI::Text>(); }
    Ref<UI::Image> Image(const char* name, const Ref<ZorvoEngine::GameObject>& parent) { return Object(name, parent)->AddComponent<UI::Image>(); }
    static std::string Said(const Ref<UI::Text>& text) { return text->get_text()->ToUtf8(); }
    void Show(int32_t mode)
    {
        Ref<System::Array<int32_t>> args = System::Array<int32_t>::New(1);
        (*args)[0] = mode;
        w->OnShowWithParams(args);
    }
    void SetGoals(bool done)
    {
        for (int32_t flag : {31, 32, 33})
            PlayerData::Instance()->SetFlagB(done ? 1 : 2, flag);
    }

    Ref<ZorvoEngine::GameObject> canvas;
    Ref<ZorvoEngine::GameObject> root;
    Ref<Win48Window> w;
};

TEST_F(Win48WindowTest, TheModesListTheirKindAndTheDetailShowsTheSelection)
{
    EXPECT_EQ(Win48View::Find(), w.Get());
    Show(1);
    EXPECT_EQ(Said(w->titleText), "T20639");
    EXPECT_EQ(w->activityIds->Count(), 2) << "tab 0: every kind-2 activity";
    EXPECT_EQ(w->row.id, 2);
    EXPECT_EQ(Said(w->nameText), "T702");
    EXPECT_EQ(Said(w->attemptsText), "left 2");
    EXPECT_TRUE(w->tabBar->get_activeSelf());
    w->SelectTab(2);
    EXPECT_EQ(w->row.id, 3);
    w->OnRowClicked(0);
    EXPECT_EQ(w->row.id, 3);

    // A role reward keeps its tip slot empty (65535) and the goal's role is the tip's role.
    EXPECT_EQ(w->tipItemIds[1], 65535);
    EXPECT_EQ(w->tipItemIds[2], 40);
    EXPECT_EQ(w->tipItemIds[0], 65535);
    EXPECT_EQ(w->tipRoleId, 301);

    Show(0);
    EXPECT_EQ(Said(w->titleText), "T20623");
    EXPECT_EQ(w->row.id, 1);
    EXPECT_FALSE(w->tabBar->get_activeSelf());

    // An empty tab: nothing selected, an empty detail.
    w->mode = 1;
    w->SelectTab(3);
    EXPECT_EQ(w->row.id, 0);
    EXPECT_EQ(Said(w->nameText), "");
}

TEST_F(Win48WindowTest, EnterBuysAttemptsWhenUsedUpAndTeamsNeedTheirFirstMember)
{
    Show(1);
    PlayerData::Instance()->SetStepByte(0, 0x02);
    w->OnEnter();
    EXPECT_EQ(Sent(19, 8), ByteWriter().U32(2).Data()) << "the attempt purchase asks its price";
    EXPECT_EQ(CountSent(19, 1), 0);

    PlayerData::Instance()->SetStepByte(0, 0x00);
    Show(0);
    w->OnEnter();
    w->OnRowClicked(0);
    Mod7Ctrl::Instance()->State = 1;
    w->OnEnter();
    EXPECT_EQ(TakeMessages(), (Lines{"7:T100108", "7:T100109"}));
    EXPECT_EQ(CountSent(19, 1), 0);

    Show(1);
    w->OnEnter();
    EXPECT_EQ(Sent(19, 1), ByteWriter().U32(2).Data());
}

TEST_F(Win48WindowTest, SweepAndClaimSendTheActivityIdOnlyWhenTheirRulesHold)
{
    Show(1);
    w->OnSweep();
    EXPECT_EQ(TakeMessages(), Lines{"7:T230196"});
    w->OnClaim();
    EXPECT_EQ(TakeMessages(), Lines{"7:T230339"}) << "goals missing: the goal reward is shown";
    EXPECT_EQ(CountSent(19, 12), 0);

    SetGoals(true);
    w->Refresh();
    w->OnSweep();
    EXPECT_EQ(Sent(19, 10), ByteWriter().U32(2).Data());
    w->OnClaim();
    EXPECT_EQ(Sent(19, 12), ByteWriter().U32(2).Data());

    // Claimed: claim sends nothing and the mark shows.
    PlayerData::Instance()->SetFlag(90);
    w->Refresh();
    EXPECT_TRUE(w->claimedMark->get_activeSelf());
    w->OnClaim();
    EXPECT_EQ(CountSent(19, 12), 1);
}
} // namespace
} // namespace Game
