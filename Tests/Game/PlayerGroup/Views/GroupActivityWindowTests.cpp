// Window 138 on a fixture tree found by its child names: the six modes' panels and requests, the
// own value's reward of mode 3, the ranking of mode 4 with and without entries, the uses by rank
// of mode 5 and the two-step claim of mode 6.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/PlayerGroup/Views/Win138View.h"
#include "Game/PlayerGroup/Win138Ctrl.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Module15/FeatureFixture.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameUi/ViewTestScene.h"

namespace Game
{
namespace
{
using namespace System;
using ZorvoEngine::UI::Text;

constexpr uint32_t kOwnId = 700;


GroupMember Member(uint32_t id, uint8_t rank, uint32_t value32, uint32_t value36)
{
    GroupMember m = NewRecord<GroupMember>();
    m.playerId = id;
    m.rank = rank;
    m.value32 = value32;
    m.value36 = value36;
    m.name = String::New("M" + std::to_string(id));
    return m;
}

class GroupActivityWindowTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Mod10Ctrl::Release();
        Win138Ctrl::Release();
        SetSpriteSource(&sprites);
        PlayerProfile profile = PlayerData::Instance()->GetProfile();
        profile.PlayerId = kOwnId;
        PlayerData::Instance()->SetProfile(profile);
        PlayerData::Instance()->SetGroupId(5);
        UseTexts({210174, 210291, 210296, 210293, 210314, 210449, 210476, 210477, 9001, 9002});
        UseText(210347, "reached {0}");
        UseText(210353, "{0} and {1}");
        UseText(210356, "left {0}");
        UseText(210354, "own {0}");
        UseText(210355, "all {0}");
        UseText(9100, "rank {0}");
        // Mode 3 (activity 32): lines of thresholds 10 and 20 with reward groups 41 and 42.
        RewardGroupOf(41, {{1, 5}});
        RewardGroupOf(42, {{1, 9}});
        FeatureListOf(60, {{10, 9001, 41, 0}, {20, 9002, 42, 0}, {0, 0, 0, 0}});
        FeatureRowOf(320, 32, 60, {});
        // Mode 4 (activity 34): ranking texts of ranking ids 1 and 2.
        FeatureListOf(61, {{1, 9100, 1, 0}, {2, 9100, 1, 0}});
        FeatureRowOf(340, 34, 61, {});
        // Mode 5 (activity 31): three uses and the limits by rank 0-3 in item 3.
        FeatureListOf(62, {{0, 0, 41, 0}, {0, 0, 42, 0}, {0, 0, 41, 0}, {4, 3, 2, 1}});
        FeatureRowOf(310, 31, 62, {});
        // Mode 6: task list 57 with one line.
        FeatureListOf(57, {{0, 9001, 41, 0}});
        canvas = UITest::MakeCanvas("ActivityCanvas");
        Ref<GameObject> root = ViewTree::Node("Wn138GroupActivity", canvas);
        for (const char* panel : {"Mode1Panel", "Mode5Panel", "CommonPanel"})
            ViewTree::Node(panel, root);
        for (const char* text : {"TitleText", "DescriptionText", "ClaimLabel", "NoteText", "InfoLabel1", "InfoLabel2", "InfoValue1",
                                 "InfoValue2", "ThresholdText", "GrantText", "RemainingText", "OwnValueText", "TotalText"})
            ViewTree::Part<Text>(text, root);
        ViewTree::Part<ZorvoEngine::UI::Image>("ClaimImage", root);
        for (int32_t i = 0; i < 3; ++i)
        {
            ViewTree::Part<ZorvoEngine::UI::Image>(("UseImage" + std::to_string(i)).c_str(), root);
            ViewTree::Part<Text>(("RewardText" + std::to_string(i)).c_str(), root);
            ViewTree::Part<Text>(("CounterText" + std::to_string(i)).c_str(), root);
        }
        Ref<RecyclingScrollList> list = ViewTest::MakeList(root, 300, 30, [](const Ref<GameObject>& line) {
            ViewTree::Part<Text>("LineText", line);
            ViewTree::Part<Text>("RewardText", line);
            line->AddComponent<Win138ActivityRowCell>();
        });
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(list->get_gameObject().Get()), String::New("ActivityContent"));
        view = root->AddComponent<Win138View>();
        view->Setup();
        ui.shown.insert(138);
        TakeSentPairs();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        SetSpriteSource(nullptr);
        Mod10Ctrl::Release();
        Win138Ctrl::Release();
        FeatureTest::TearDown();
    }
    void Open(int32_t mode)
    {
        WindowArgs args = Array<int32_t>::New(1);
        (*args)[0] = mode;
        view->OnShowWithParams(args);
    }
    std::string ClaimSprite() { return ViewTree::Utf8(view->claimImage->get_sprite()->get_name()); }
    std::string Line(int32_t row)
    {
        Ref<Win138ActivityRowCell> cell = ViewTest::CellShowing<Win138ActivityRowCell>(view->activityList, row);
        return cell ? ViewTree::Utf8(cell->firstText->get_text()) + "|" + ViewTree::Utf8(cell->secondText->get_text()) : "<none>";
    }

    GameUiTest::MadeSprites sprites{4, true};
    Ref<GameObject> canvas;
    Ref<Win138View> view;
};
} // namespace

TEST_F(GroupActivityWindowTest, EachModeShowsItsPanelAndAsksForWhatItShows)
{
    struct Row
    {
        int32_t mode;
        bool mode1, mode5, common;
        const char* title;
        std::string sent;
    };
    // The group's data (its info first) for every mode but 6, which asks its switch state.
    for (const Row& r : {Row{0, false, false, false, "", ""}, Row{7, false, false, false, "", ""},
                         Row{1, true, false, false, "T210174", "10,11"}, Row{3, false, false, true, "T210296", "10,11"},
                         Row{6, false, false, true, "T210449", "15,27"}})
    {
        view->titleText->set_text(String::Empty());
        Open(r.mode);
        EXPECT_EQ(ViewTree::Shown(view->mode1Panel), r.mode1) << r.mode;
        EXPECT_EQ(ViewTree::Shown(view->mode5Panel), r.mode5) << r.mode;
        EXPECT_EQ(ViewTree::Shown(view->commonPanel), r.common) << r.mode;
        EXPECT_EQ(ViewTree::Utf8(view->titleText->get_text()), r.title) << r.mode;
        std::vector<std::string> sent = TakeSentPairs();
        EXPECT_EQ(sent.empty() ? "" : sent.front(), r.sent) << r.mode;
        Win138Ctrl::Release();
        Mod10Ctrl::Release();
    }
    // In modes 1 and 5 the claim button does nothing.
    for (int32_t mode : {1, 5})
    {
        Open(mode);
        TakeSentPairs();
        view->OnClaimButton();
        EXPECT_EQ(CountSent(15, 4), 0) << mode;
    }
}

TEST_F(GroupActivityWindowTest, ModeThreeRewardsTheLastThresholdTheOwnValueReached)
{
    Open(3);
    struct Row
    {
        uint32_t own;
        uint32_t reward;
        const char* sprite;
    };
    for (const Row& r : {Row{5, 0, Win138View::kInactiveSprite}, Row{12, 5, Win138View::kActiveSprite}, Row{25, 9, Win138View::kActiveSprite}})
    {
        Mod10Ctrl::Instance()->OnMembers({Member(kOwnId, 1, 0, r.own), Member(8, 2, 0, 3)});
        view->OnMembersArrived();
        EXPECT_EQ(view->GetRewardValue(), r.reward) << r.own;
        EXPECT_EQ(ClaimSprite(), r.sprite) << r.own;
        EXPECT_EQ(view->GetLineCount(), 2);
        EXPECT_EQ(ViewTree::Utf8((*view->infoValues)[0]->get_text()), std::to_string(r.own));
    }
    EXPECT_EQ(Line(0), "T9001|");
    // Below the first threshold the claim does nothing; above it claims activity 32.
    Mod10Ctrl::Instance()->OnMembers({Member(kOwnId, 1, 0, 5)});
    view->OnMembersArrived();
    TakeSentPairs();
    view->OnClaimButton();
    EXPECT_EQ(CountSent(15, 4), 0);
    Mod10Ctrl::Instance()->OnMembers({Member(kOwnId, 1, 0, 12)});
    view->OnMembersArrived();
    view->OnClaimButton();
    EXPECT_EQ(Sent(15, 4), (Bytes{32, 0}));
}

TEST_F(GroupActivityWindowTest, ModeFourAsksTheRankingsNamesAndShowsAPlaceholderWithoutEntries)
{
    Open(4);
    Win138Ctrl::Instance()->SetList({});
    view->RefreshMode();
    EXPECT_EQ(CountSent(1, 5), 0);
    EXPECT_EQ(ViewTree::Utf8((*view->infoValues)[1]->get_text()), "-");
    EXPECT_EQ(view->GetLineCount(), 0);
    Win138Entry a = NewRecord<Win138Entry>(), b = NewRecord<Win138Entry>();
    a.id = 1;
    a.value = 3;
    a.playerId = 41;
    b.id = 9;
    b.value = 1;
    b.playerId = 42;
    view->BuildRanking({a, b});
    EXPECT_EQ(Sent(1, 5), (Bytes{138, 2, 41, 0, 0, 0, 42, 0, 0, 0}));
    PlayerBrief first{}, second{};
    first.Name = String::New("Zhou");
    second.Name = String::New("Lu");
    view->OnRankingNames({first, second});
    EXPECT_EQ(view->GetLineCount(), 2);
    // An entry of a ranking the task list does not name has no text.
    EXPECT_EQ(Line(0), "rank 3|Zhou");
    EXPECT_EQ(Line(1), "|Lu");
}

TEST_F(GroupActivityWindowTest, ModeFiveCountsTheUsesLeftByRank)
{
    Open(5);
    EXPECT_EQ(ViewTree::Utf8((*view->rewardTexts)[1]->get_text()), "9 and 0");
    struct Row
    {
        uint8_t rank;
        uint32_t used;
        int32_t remaining;
        const char* sprite;
    };
    for (const Row& r : {Row{0, 1, 3, Win138View::kUseSprite}, Row{3, 0, 1, Win138View::kUseSprite}, Row{1, 5, 0, Win138View::kInactiveSprite},
                         Row{4, 0, 0, Win138View::kInactiveSprite}})
    {
        Mod10Ctrl::Instance()->OnMembers({Member(kOwnId, r.rank, 6, 0), Member(8, 2, 4, 0)});
        view->OnUsage(true, r.used << 8);
        EXPECT_EQ(view->GetRemaining(), r.remaining) << int(r.rank);
        EXPECT_EQ(ViewTree::Utf8((*view->useImages)[0]->get_sprite()->get_name()), r.sprite) << int(r.rank);
    }
    EXPECT_EQ(ViewTree::Utf8(view->ownValueText->get_text()), "own 6");
    EXPECT_EQ(ViewTree::Utf8(view->totalText->get_text()), "all 10");
    // No uses left: the use buttons do nothing.
    TakeSentPairs();
    view->OnUseButton(0);
    EXPECT_EQ(CountSent(3, 31), 0);
}

TEST_F(GroupActivityWindowTest, ModeSixClaimsInTwoStepsAndNotWhenClaimed)
{
    Open(6);
    EXPECT_EQ(CountSent(15, 27), 1);
    // A press while not claimed asks the state again; its answer sends the claim (15,5).
    view->OnClaimButton();
    EXPECT_TRUE(view->IsClaimPending());
    EXPECT_EQ(CountSent(15, 27), 2);
    view->SetClaimState(false);
    EXPECT_EQ(Sent(15, 5), (Bytes{38, 0}));
    EXPECT_FALSE(view->IsClaimPending());
    EXPECT_EQ(ViewTree::Utf8(view->claimLabel->get_text()), "T210476");
    view->SetClaimState(true);
    EXPECT_EQ(ViewTree::Utf8(view->claimLabel->get_text()), "T210477");
    EXPECT_EQ(ClaimSprite(), Win138View::kInactiveSprite);
    view->OnClaimButton();
    EXPECT_EQ(CountSent(15, 27), 2);
    EXPECT_EQ(CountSent(15, 5), 1);
}
} // namespace Game
