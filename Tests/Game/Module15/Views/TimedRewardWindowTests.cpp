// Window 112 on a fixture tree: a ready card that is claimed turns over in two halves, the prize
// marks and the current prize's cell by the claimed and lucky cards, and the special reward's
// title, time, marks and claim button.

#include "Game/Foundation/EngineNames.h"
#include "Game/Module15/Views/Win112View.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module15/Win112Ctrl.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Module15/FeatureFixture.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace Game
{
namespace
{
using namespace System;
using ZorvoEngine::UI::Text;
using namespace ViewTree;

// An item cell: its button on the root, its icon, frame, name and count.
Ref<GameObject> CellNode(const char* name, const Ref<GameObject>& parent)
{
    Ref<GameObject> root = Part<Button>(name, parent)->get_gameObject();
    Part<ZorvoEngine::UI::Image>("Icon", root);
    Part<ZorvoEngine::UI::Image>("Frame", root);
    Part<Text>("Name", root);
    Part<Text>("Count", root);
    return root;
}

class TimedRewardWindowTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win112Ctrl::Release();
        MainWindow::Release();
        Tweening::Tweens::ResetForTests();
        UseTexts({220009, 20006, 220036});
        UseText(980067, "%112&0% min");
        UseTimedRewardFeature();
        canvas = UITest::MakeCanvas("TimedRewardCanvas");
    }
    void TearDown() override
    {
        CoroutineMgr::StopAll();
        Tweening::Tweens::ResetForTests();
        GameObjectPool::ResetAll();
        UITest::DestroyNow(canvas);
        Win112Ctrl::Release();
        MainWindow::Release();
        FeatureTest::TearDown();
    }
    static Win112Ctrl& ctrl() { return *Win112Ctrl::Instance(); }

    void Open()
    {
        Ref<GameObject> root = Node("Wn112TimedReward", canvas);
        for (int32_t i = 0; i < Win112View::kCards; ++i)
        {
            Ref<GameObject> card = Node(("Card" + std::to_string(i)).c_str(), root);
            for (const char* name : {"BackFace", "PlainFace", "LuckyFace", "CurrentMark0", "CurrentMark1", "CurrentMark2", "CurrentMark3"})
                Node(name, card);
            Part<Button>("ClaimButton", card);
            Part<Text>("DurationText", card);
            Part<Text>("CountdownText", card);
            Part<ZorvoEngine::UI::Image>("LuckyGlow", card);
            CellNode("RewardCell", card);
        }
        for (int32_t i = 0; i < Win112View::kPrizes; ++i)
        {
            CellNode(("PrizeCell" + std::to_string(i)).c_str(), root);
            Node(("PrizeDim" + std::to_string(i)).c_str(), root);
            Node(("PrizeSelect" + std::to_string(i)).c_str(), root);
        }
        CellNode("CurrentPrizeCell", root);
        Part<Button>("InfoButton", CellNode("SpecialCell", root));
        Ref<GameObject> special = Node("SpecialRoot", root);
        for (const char* name : {"PrizeName", "TitleHeadText", "TitleTailText", "PeriodText", "SpecialCountText", "ElapsedText", "Label0"})
            Part<Text>(name, root);
        Node("CountDoneMark", special);
        Node("TimeDoneMark", special);
        Ref<GameObject> plain = Node("PlainDisplay", special);
        for (const char* name : {"PlainFrame", "PlainIcon", "PlainExtra"})
            Part<ZorvoEngine::UI::Image>(name, plain);
        Part<Text>("PlainName", plain);
        Part<Text>("PlainCount", plain);
        Node("RoleDisplay", special);
        Ref<GameObject> claim = Part<Button>("SpecialClaimButton", special)->get_gameObject();
        claim->AddComponent<ZorvoEngine::UI::Image>();
        Part<Text>("ClaimLabel", claim);
        for (const char* name : {"ExtraPanel", "PreviewPanel", "RulesPanel"})
            Node(name, root);
        view = root->AddComponent<Win112View>();
        view->Setup();
        ASSERT_EQ(Win112Calls::Find(), static_cast<Win112Calls*>(view.Get()));
        ui.shown.insert(112);
        ui.windows[112] = Ref<Object>(view.Get());
        ctrl().Reload();
        view->Show(true);
    }
    // The tween kit's time, a frame at a time.
    static void Tweens(float seconds)
    {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
            Tweening::Tweens::Update(0.05f);
    }
    const Win112CardWidgets& Card(int32_t i) const { return view->Card(i); }

    Ref<GameObject> canvas;
    Ref<Win112View> view;
};
} // namespace

TEST_F(TimedRewardWindowTest, AReadyCardThatIsClaimedTurnsOverInTwoHalves)
{
    Open();
    // 100 seconds counted: the one-minute card is ready, the five-minute one counts as the current.
    ctrl().OnCardStatus(100, 0);
    EXPECT_TRUE(Shown(Card(0).backFace));
    EXPECT_TRUE(Shown(Card(0).claimButton->get_gameObject()));
    EXPECT_TRUE(Shown(Card(1).currentMarks[3]));
    EXPECT_FALSE(Shown(Card(2).currentMarks[0]));
    EXPECT_EQ(TextOf(Card(1).durationText), "5 min");
    EXPECT_EQ(TextOf(Card(1).countdownText), "3:20");
    // Its claim goes out with its index.
    TakeSentPairs();
    Card(0).claimButton->get_clickEvent()->Invoke();
    EXPECT_EQ(Sent(15, 4), (Bytes{20, 0, 0}));
    // Claimed lucky: the back shows until the card is edge-on, then the lucky face; it turns back.
    PlayerData::Instance()->SetFlag(81);
    ctrl().OnCardStatus(100, 0b1);
    EXPECT_TRUE(Shown(Card(0).backFace));
    EXPECT_FALSE(Shown(Card(0).luckyFace));
    Tweens(0.2f);
    EXPECT_FALSE(Shown(Card(0).luckyFace));
    EXPECT_GT(Card(0).root->get_transform()->get_localEulerAngles().y, 10);
    Tweens(0.15f);
    EXPECT_TRUE(Shown(Card(0).luckyFace));
    EXPECT_FALSE(Shown(Card(0).backFace));
    EXPECT_FALSE(Shown(Card(0).claimButton->get_gameObject()));
    EXPECT_TRUE(ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(Card(0).luckyBehaviour.Get())));
    Tweens(0.3f);
    EXPECT_NEAR(Card(0).root->get_transform()->get_localEulerAngles().y, 0, 0.5);
    // Shown again, the claimed card shows its face at once; a plain one likewise.
    PlayerData::Instance()->SetFlag(82);
    ctrl().OnCardStatus(400, 0b1);
    EXPECT_TRUE(Shown(Card(0).luckyFace));
    EXPECT_TRUE(ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(Card(0).luckyBehaviour.Get())))
        << "drawn from the state, the lucky face glows as the flip left it";
    EXPECT_TRUE(Shown(Card(1).plainFace));
    EXPECT_FALSE(Shown(Card(1).backFace));
}

TEST_F(TimedRewardWindowTest, ThePrizeMarksFollowTheLuckyCards)
{
    Open();
    ctrl().OnCardStatus(0, 0);
    // Nothing claimed: no mark, the current prize's cell without its amount, the waiting name.
    for (int32_t k = 0; k < Win112View::kPrizes; ++k)
    {
        EXPECT_FALSE(Shown(view->prizeDimMarks[static_cast<size_t>(k)])) << k;
        EXPECT_FALSE(Shown(view->prizeSelectMarks[static_cast<size_t>(k)])) << k;
    }
    EXPECT_FALSE(Shown(view->Cell(Win112View::kCurrentPrizeCell).countText->get_gameObject()));
    EXPECT_EQ(TextOf(view->prizeNameText), "T220009");
    EXPECT_EQ(TextOf(view->Cell(2).countText), "1");
    for (int32_t flag = 81; flag <= 85; ++flag)
        PlayerData::Instance()->SetFlag(flag);
    struct Row
    {
        uint8_t mask;
        int32_t marked;
    };
    // Three lucky cards: the third mark; none: the sixth.
    for (const Row& r : {Row{0b111, 2}, Row{0, 5}, Row{0b11111, 4}})
    {
        ctrl().OnCardStatus(0, r.mask);
        for (int32_t k = 0; k < Win112View::kPrizes; ++k)
        {
            EXPECT_EQ(Shown(view->prizeSelectMarks[static_cast<size_t>(k)]), k == r.marked) << int(r.mask) << " " << k;
            EXPECT_EQ(Shown(view->prizeDimMarks[static_cast<size_t>(k)]), k != r.marked) << int(r.mask) << " " << k;
        }
        EXPECT_TRUE(Shown(view->Cell(Win112View::kCurrentPrizeCell).countText->get_gameObject()));
    }
    EXPECT_EQ(TextOf(view->prizeNameText), GameText::GetText(505)->ToUtf8());
}

TEST_F(TimedRewardWindowTest, TheSpecialRewardsTitleTimeMarksAndClaimButton)
{
    UseText(600, "Hours");
    UseText(601, "Valor");
    UseText(602, "Valor of the pass");
    // The special reward: group 40, period text 600, title 601, count 4, 10 minutes, flag 95.
    FeatureRowOf(70, 9, 0, {40, 600, 601, 4, 10, 0, 95, 2});
    Open();
    ctrl().OnEntryLoaded(true, Entry(70, 4, 0, DateTime::New(2026, 3, 10), DateTime::New(2026, 3, 20)));
    ASSERT_TRUE(Shown(view->specialRoot));
    // A title of five characters leaves the tail empty.
    EXPECT_EQ(TextOf(view->titleHeadText), "Valor");
    EXPECT_EQ(TextOf(view->titleTailText), "");
    ctrl().OnSpecialStatus(3725, 2);
    EXPECT_EQ(TextOf(view->specialCountText), "2");
    EXPECT_EQ((std::vector<int32_t>{view->elapsedHours, view->elapsedMinutes, view->elapsedSeconds}), (std::vector<int32_t>{0, 10, 0}));
    EXPECT_FALSE(Shown(view->countDoneMark));
    EXPECT_TRUE(Shown(view->timeDoneMark));
    // Claimable: the claim text, the button on; its press claims the special reward.
    EXPECT_EQ(ctrl().specialState, 1);
    EXPECT_TRUE(Shown(view->claimButton));
    EXPECT_EQ(TextOf(view->claimButtonText), "T20006");
    TakeSentPairs();
    view->claimButton->GetComponent<Button>()->get_clickEvent()->Invoke();
    EXPECT_EQ(TakeSentPairs(), Lines{"15,4"});
    // Claimed: the claimed text in its colour, the button off.
    PlayerData::Instance()->SetFlag(95);
    ctrl().OnEntryLoaded(true, Entry(70, 4, 0, DateTime::New(2026, 3, 10), DateTime::New(2026, 3, 20)));
    EXPECT_EQ(ctrl().specialState, 2);
    EXPECT_EQ(TextOf(view->claimButtonText), "T220036");
    EXPECT_FALSE(ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(view->claimButton->GetComponent<Button>().Get())));
    // A longer title splits after five characters; an hour, two minutes and five seconds.
    FeatureRowOf(71, 10, 0, {40, 600, 602, 4, 120, 0, 96, 2});
    ctrl().OnEntryLoaded(true, Entry(71, 4, 0, DateTime::New(2026, 3, 10), DateTime::New(2026, 3, 20)));
    ctrl().OnSpecialStatus(3725, 4);
    EXPECT_EQ(TextOf(view->titleHeadText), "Valor");
    EXPECT_EQ(TextOf(view->titleTailText), " of the pass");
    EXPECT_EQ((std::vector<int32_t>{view->elapsedHours, view->elapsedMinutes, view->elapsedSeconds}), (std::vector<int32_t>{1, 2, 5}));
    EXPECT_EQ(TextOf(view->elapsedText), "01:02:05");
    EXPECT_TRUE(Shown(view->countDoneMark));
    // The panels: the overlay opens, closing the panels hides it and the preview.
    view->OnOpenOverlay();
    EXPECT_TRUE(Shown(view->extraPanel));
    view->OnOpenPreview();
    EXPECT_TRUE(Shown(view->previewPanel));
    view->OnClosePanels();
    EXPECT_FALSE(Shown(view->extraPanel));
    EXPECT_FALSE(Shown(view->previewPanel));
}
TEST_F(TimedRewardWindowTest, OnlyTheLabelsTheLayoutHasAskForTheirTexts)
{
    // The layout has the first label alone: its text is shown, and the texts of the labels it lacks
    // are not asked for (the sample's text table has none of them).
    UseText(221901, "Timed reward");
    LogCapture log;
    Open();
    EXPECT_EQ(TextOf(view->labels[0]), "Timed reward");
    for (int32_t id = 221902; id <= 221911; ++id)
        EXPECT_FALSE(log.ContainsSubstring("GameText.GetText: no text " + std::to_string(id) + " ")) << id;
}
} // namespace Game
