// Window 125 on a fixture tree: the opening that waits for its pictures before its requests, the
// slots played from the opponents' reply, the selection that waits for the play and moves the frame
// and the plate, the buttons that wait for it, and the progress, bonus and refresh lines.

#include "Game/UI/Framework/UIControlLook.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module15/Views/Win125View.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Module15/Win125Ctrl.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Module15/FeatureFixture.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameUi/ViewTestScene.h"

#include <algorithm>

namespace Game
{
namespace
{
using namespace System;
using ZorvoEngine::UI::Text;
using namespace ViewTree;

class OpponentWindowTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win125Ctrl::Release();
        UseText(21108, "power {0}");
        UseText(20726, "points {0}");
        UseText(20733, "bonus {0}");
        UseText(20070, "Formation ");
        UseTexts({20729, 20554, 21171});
        canvas = UITest::MakeCanvas("OpponentCanvas");
    }
    void TearDown() override
    {
        EndCanvas(canvas);
        Win125Ctrl::Release();
        FeatureTest::TearDown();
    }
    static Win125Ctrl& ctrl() { return *Win125Ctrl::Instance(); }

    // The window with its widgets; the plate is the one picture it loads (the others are left out).
    void Open()
    {
        Ref<GameObject> root = Node("Wn125Opponents", canvas);
        for (const char* name : {"ProgressText", "FormationText", "AttemptsText", "BonusNumberText", "BonusText", "PointsText",
                                 "CountText", "PowerText", "FreeRefreshText", "RefreshPriceText"})
            Part<Text>(name, root);
        Part<ZorvoEngine::UI::Image>("ProgressBar", root);
        Node("ProgressMark", root);
        Node("SelectionFrame", root);
        Part<Button>("DeselectButton", root);
        Ref<GameObject> home = Node("PlateHome", root);
        Node("HomeFirst", home);
        Part<ZorvoEngine::UI::RawImage>("Plate", home);
        OpponentSlots(root, Win125View::kSlots, "SlotPoints");
        view = root->AddComponent<Win125View>();
        view->Setup();
        ASSERT_EQ(Win125Calls::Find(), static_cast<Win125Calls*>(view.Get()));
        ui.shown.insert(125);
        ui.windows[125] = Ref<Object>(view.Get());
        TakeSentPairs();
        view->Show(true);
    }
    void Seconds(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.1)
            Step(0.1);
    }
    const Win125Slot& Slot(int32_t i) const { return view->Slots()[static_cast<size_t>(i)]; }
    Transform* FrameParent() const { return view->selectionFrame->get_transform()->get_parent().Get(); }
    Transform* PlateParent() const { return view->plate->get_transform()->get_parent().Get(); }

    Ref<GameObject> canvas;
    Ref<Win125View> view;
};
} // namespace

TEST_F(OpponentWindowTest, OpeningWaitsForThePicturesThenAsksForTheRankTheOpponentsAndTheCounters)
{
    Open();
    EXPECT_EQ(TextOf(view->formationText), "Formation 0");
    // Nothing is asked for while the pictures load; the plate's is the one the fixture has.
    Seconds(5);
    EXPECT_TRUE(TakeSentPairs().empty());
    view->OnPictureLoaded();
    Seconds(1);
    const Lines sent = TakeSentPairs();
    for (const char* pair : {"15,101", "15,11", "4,106"})
        EXPECT_NE(std::find(sent.begin(), sent.end(), pair), sent.end()) << pair;
    EXPECT_EQ(Sent(15, 101), (Bytes{2, 4, 0}));
    EXPECT_EQ(Sent(15, 11), Bytes{});
    // The reply asked for while the slots are not played still leaves the buttons working.
    EXPECT_TRUE(ctrl().IsReady());
}

TEST_F(OpponentWindowTest, TheOpponentsReplyPlaysTheSlotsAndTheSelectionWaitsForIt)
{
    Open();
    // The plate's picture is not in the store here: the opening gives up waiting for it.
    Seconds(13);
    // Three opponents, the second the player (an empty record); then the play runs.
    Deliver(15, 11,
            ByteWriter().U8(3)
                .U8(0).U16(30).U16(0).U8(1).U32(100).U32(0).Fixed("Zhou", 16)
                .U8(1).U16(0).U16(0).U8(0).U32(0).U32(0).Fixed("", 16)
                .U8(2).U16(10).U16(0).U8(2).U32(50).U32(0).Fixed("Sun", 16));
    EXPECT_FALSE(ctrl().IsReady());
    // While it plays, a slot takes no choice, and the slots and Clear are drawn switched off.
    view->Update();
    for (const Ref<Button>& b : {Slot(0).button, Slot(2).button, view->deselectButton})
    {
        EXPECT_FALSE(b->get_interactable());
        EXPECT_TRUE(Ui::LooksSwitchedOff(b));
    }
    Slot(2).button->get_clickEvent()->Invoke();
    EXPECT_EQ(ctrl().GetSelectedSlot(), Win125Ctrl::kNoSlot);
    Seconds(1);
    ASSERT_TRUE(ctrl().IsReady());
    for (const Ref<Button>& b : {Slot(0).button, Slot(2).button, view->deselectButton})
    {
        EXPECT_TRUE(b->get_interactable());
        EXPECT_FALSE(Ui::LooksSwitchedOff(b));
    }
    EXPECT_EQ(TextOf(Slot(0).nameText), "Zhou");
    EXPECT_EQ(TextOf(Slot(0).powerText), "power 100");
    EXPECT_EQ(TextOf(Slot(0).pointsText), "points " + std::to_string(ctrl().GetSlotPoints(0)));
    EXPECT_EQ(TextOf(Slot(1).nameText), "T21171");
    EXPECT_EQ(TextOf(Slot(2).nameText), "Sun");
    // After it, the frame goes under the chosen slot's button and the plate beside its model.
    Slot(2).button->get_clickEvent()->Invoke();
    EXPECT_EQ(ctrl().GetSelectedSlot(), 2);
    EXPECT_EQ(FrameParent(), Slot(2).button->get_transform().Get());
    EXPECT_EQ(PlateParent(), Slot(2).modelAnchor->get_parent().Get());
    const ZorvoEngine::Vector3 at = System::As<ZorvoEngine::RectTransform>(view->selectionFrame->get_transform())->get_anchoredPosition3D();
    EXPECT_FLOAT_EQ(at.y, 30);
    EXPECT_FLOAT_EQ(at.z, -100);
    // None chosen: the frame under the deselect button, the plate back home as its first child.
    view->deselectButton->get_clickEvent()->Invoke();
    EXPECT_EQ(ctrl().GetSelectedSlot(), Win125Ctrl::kNoSlot);
    EXPECT_EQ(FrameParent(), view->deselectButton->get_transform().Get());
    EXPECT_EQ(PlateParent(), view->plateHome.Get());
    EXPECT_EQ(view->plateHome->GetChild(0).Get(), view->plate->get_transform().Get());
    const ZorvoEngine::Vector3 plateAt = System::As<ZorvoEngine::RectTransform>(view->plate->get_transform())->get_anchoredPosition3D();
    EXPECT_FLOAT_EQ(plateAt.y, 1);
    EXPECT_FLOAT_EQ(plateAt.z, 1000);
}

TEST_F(OpponentWindowTest, WhileTheSlotsPlayOnlyTheShopWorks)
{
    Open();
    Seconds(13);
    ctrl().ResetFinished();
    ctrl().attemptsAllowed = 5;
    TakeSentPairs();
    ui.events.clear();
    for (void (Win125View::*press)() : {&Win125View::OnChallenge, &Win125View::OnBuyRefresh, &Win125View::OnOpenWindow13,
                                        &Win125View::OnOpenWindow106, &Win125View::OnHome, &Win125View::OnBack})
        ((*view).*press)();
    EXPECT_TRUE(TakeSentPairs().empty());
    EXPECT_TRUE(ui.events.empty());
    view->OnOpenWindow80();
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].id, 80);
    EXPECT_EQ(ui.events[0].params, (std::vector<int32_t>{8, 24, 0}));
    // Played: the links and the challenge go.
    ctrl().finishedSlots = 3;
    ui.events.clear();
    view->OnOpenWindow106();
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].params, (std::vector<int32_t>{1, 52}));
    view->OnChallenge();
    EXPECT_EQ(TakeSentPairs(), Lines{"15,12"});
}

TEST_F(OpponentWindowTest, TheProgressBonusAndRefreshLines)
{
    Open();
    struct Row
    {
        uint8_t progress, goal;
        const char* text;
        bool mark;
        float fill;
    };
    for (const Row& r : {Row{3, 3, "T20729", true, 1.0f}, Row{2, 3, "T20554", false, 2.0f / 3}, Row{5, 3, "T20729", true, 1.0f}})
    {
        ctrl().OnCounters(true, {{28, r.progress, r.goal}});
        EXPECT_EQ(TextOf(view->progressText), r.text) << int(r.progress);
        EXPECT_EQ(view->progressMark->get_activeSelf(), r.mark) << int(r.progress);
        EXPECT_FLOAT_EQ(view->progressBar->get_fillAmount(), r.fill) << int(r.progress);
    }
    ctrl().OnCounters(true, {{27, 12, 0}});
    EXPECT_EQ(TextOf(view->bonusNumberText), "12");
    EXPECT_EQ(TextOf(view->bonusText), "bonus 12");
    // The free line or the price line, the other hidden.
    view->SetRefreshText(String::New("free 3/5"), true);
    EXPECT_TRUE(Shown(view->freeRefreshText));
    EXPECT_FALSE(Shown(view->refreshPriceText));
    EXPECT_EQ(TextOf(view->freeRefreshText), "free 3/5");
    view->SetRefreshText(String::New("price 40"), false);
    EXPECT_FALSE(Shown(view->freeRefreshText));
    EXPECT_TRUE(Shown(view->refreshPriceText));
    EXPECT_EQ(TextOf(view->refreshPriceText), "price 40");
    // Hiding leaves the event hub: its own-rank events no longer reach the lines.
    view->Show(false);
    EXPECT_EQ(Win125Calls::Find(), static_cast<Win125Calls*>(view.Get()));
}
} // namespace Game
