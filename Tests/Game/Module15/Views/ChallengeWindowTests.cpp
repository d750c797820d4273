// Window 130 on a fixture tree: the opening's requests, the slots' texts, the selection that waits
// for the play and moves the frame, the buttons that wait for it and the ones that do not, the
// refresh's 3-second cooldown, the cooldown line in whole minutes and the battle log panel.

#include "Game/Foundation/EngineNames.h"
#include "Game/Module15/Views/Win130View.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Module15/Views/Win130LogCell.h"
#include "Game/Module15/Win130Ctrl.h"
#include "Game/UI/Framework/UIControlLook.h"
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

class ChallengeWindowTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win130Ctrl::Release();
        UseText(21108, "power {0}");
        UseText(100080, "level {0}");
        UseText(21166, "{0} {1}");
        UseText(21342, "cooling");
        UseTexts({21339});
        UseText(20146, "{0}/{1}");
        UseText(21333, "attempts %112&0%");
        canvas = UITest::MakeCanvas("ChallengeCanvas");
    }
    void TearDown() override
    {
        EndCanvas(canvas);
        Win130Ctrl::Release();
        FeatureTest::TearDown();
    }
    static Win130Ctrl& ctrl() { return *Win130Ctrl::Instance(); }

    void Open(bool show = true)
    {
        Ref<GameObject> root = Node("Wn130Challenge", canvas);
        for (const char* name : {"CooldownText", "AttemptsText", "RankText", "PointsLevelText", "PointsText", "PowerText"})
            Part<Text>(name, root);
        Part<ZorvoEngine::UI::RawImage>("Picture", root);
        Part<ZorvoEngine::UI::RawImage>("Plate", root);
        Node("SelectionFrame", root);
        Ref<Button> refresh = Part<Button>("RefreshButton", root);
        refresh->get_gameObject()->AddComponent<ZorvoEngine::UI::Image>();
        challengeButton = Part<Button>("ChallengeButton", root);
        backButton = Part<Button>("BackButton", root);
        OpponentSlots(root, Win130View::kSlots, "SlotLevel");
        Ref<GameObject> panel = Node("BattleLogPanel", root);
        Node("EmptyLogLabel", panel);
        view = root->AddComponent<Win130View>();
        view->battleLogList = ViewTest::MakeList(panel, 300, 40, [](const Ref<GameObject>& row) {
            Ref<Win130LogCell> cell = row->AddComponent<Win130LogCell>();
            cell->changeText = Part<Text>("Change", row);
        });
        view->Setup();
        ASSERT_EQ(Win130Calls::Find(), static_cast<Win130Calls*>(view.Get()));
        ui.shown.insert(130);
        ui.windows[130] = Ref<Object>(view.Get());
        TakeSentPairs();
        if (show)
            view->Show(true);
    }
    const Win130Slot& Slot(int32_t i) const { return view->Slots()[static_cast<size_t>(i)]; }
    // The three slots played (the state the controller's play leaves).
    void Played()
    {
        ctrl().state = Win130Ctrl::kPlayed;
    }

    Ref<GameObject> canvas;
    Ref<Win130View> view;
    Ref<Button> challengeButton, backButton;
};
} // namespace

TEST_F(ChallengeWindowTest, OpeningAsksForTheLogTheRankAndTheCounters)
{
    Open();
    const Lines sent = TakeSentPairs();
    for (const char* pair : {"5,51", "15,101"})
        EXPECT_NE(std::find(sent.begin(), sent.end(), pair), sent.end()) << pair;
    EXPECT_EQ(Sent(15, 101), (Bytes{2, 18, 0}));
    EXPECT_FALSE(Shown(view->battleLogPanel));
    // The refresh button cools for 3 seconds from the opening.
    EXPECT_TRUE(view->IsRefreshCooling());
    // The slot texts the controller writes.
    view->SetSlotTexts(1, String::New("Lu"), 2800, 7);
    view->SetSlotTexts(3, String::New("none"), 1, 1);
    EXPECT_EQ(TextOf(Slot(1).nameText), "Lu");
    EXPECT_EQ(TextOf(Slot(1).powerText), "power 2800");
    EXPECT_EQ(TextOf(Slot(1).levelText), "level 7");
    EXPECT_EQ(TextOf(Slot(0).nameText), "");
    // The attempts line: those left of the allowed ones.
    ctrl().OnCounters(true, {{32, 1, 5}});
    EXPECT_EQ(TextOf(view->attemptsText), "attempts 4/5");
}

TEST_F(ChallengeWindowTest, WhileTheSlotsPlayOnlyRefreshAndTheShopWorkAndTheRestIsDrawnOff)
{
    Open();
    for (int32_t i = 0; i < 32; ++i)
        Step(0.1);
    EXPECT_FALSE(view->IsRefreshCooling());
    // Drawn off while the opponents come in, the refresh left as it is; lit once they have come.
    const auto drawnOff = [&](bool off) {
        int32_t n = 0;
        for (const Ref<Button>& b : {Slot(0).button, Slot(1).button, Slot(2).button, challengeButton, backButton})
        {
            EXPECT_EQ(b->get_interactable(), !off) << "button " << n;
            EXPECT_EQ(Ui::LooksSwitchedOff(b), off) << "button " << n++;
        }
        EXPECT_TRUE(view->refreshButton->get_interactable());
    };
    drawnOff(false);
    ctrl().state = Win130Ctrl::kPlaying;
    Step(0.1);
    drawnOff(true);
    ctrl().baseAllowed = 5;
    TakeSentPairs();
    ui.events.clear();
    // A slot, the challenge, home, back and the two link buttons change nothing.
    Slot(1).button->get_clickEvent()->Invoke();
    EXPECT_EQ(ctrl().GetSelectedSlot(), 0);
    for (void (Win130View::*press)() : {&Win130View::OnChallenge, &Win130View::OnOpenWindow13, &Win130View::OnOpenWindow106,
                                        &Win130View::OnHome, &Win130View::OnBack})
        ((*view).*press)();
    EXPECT_TRUE(TakeSentPairs().empty());
    EXPECT_TRUE(ui.events.empty());
    // Refresh and the shop still work; a second refresh within 3 seconds sends nothing.
    view->OnRefresh();
    view->OnRefresh();
    EXPECT_EQ(TakeSentPairs(), Lines{"15,21"});
    EXPECT_EQ(Sent(15, 21), (Bytes{1}));
    ui.events.clear();
    view->OnOpenWindow80();
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].kind, RecordingGameUi::WindowEvent::kNavigate);
    EXPECT_EQ(ui.events[0].id, 80);
    EXPECT_EQ(ui.events[0].params, (std::vector<int32_t>{8, 24, 0}));
    // After the cooldown a refresh goes again.
    for (int32_t i = 0; i < 32; ++i)
        Step(0.1);
    TakeSentPairs();
    view->OnRefresh();
    EXPECT_EQ(TakeSentPairs(), Lines{"15,21"});
    Played();
    Step(0.1);
    drawnOff(false);
}

// A play of the slots in which a slot never finishes (its view gone while it played) leaves the
// window ready once the play's wait is over, never held off for good.
TEST_F(ChallengeWindowTest, APlayWhoseSlotNeverFinishesLeavesTheWindowReadyAfterItsWait)
{
    Open();
    UITest::DestroyNow(view->get_gameObject());
    ASSERT_EQ(Win130Calls::Find(), nullptr);
    ctrl().state = Win130Ctrl::kIdle;
    CoroutineMgr::Start(ctrl().PlayAllRoutine());
    Step(0.1);
    EXPECT_FALSE(ctrl().IsReady());
    for (int32_t i = 0; i < 400 && !ctrl().IsReady(); ++i)
        Step(0.1);
    EXPECT_TRUE(ctrl().IsReady());
}

TEST_F(ChallengeWindowTest, TheOpeningsRoutinesGiveBackEveryReferenceToTheViewTheyTook)
{
    Open(false);
    const int32_t held = view->GetRefCount();
    view->Show(true);
    // Past the refresh cooldown and the pictures' wait: twenty polls of half a second. On 0.1 s
    // frames a poll ends after five frames or, where the clock's rounding falls short of the half
    // second (it depends on how far the clock has run), after six: 12.2 s at the most.
    for (int32_t i = 0; i < 130; ++i)
        Step(0.1);
    EXPECT_FALSE(view->IsRefreshCooling());
    view->Show(false);
    Step(0.1);
    EXPECT_EQ(view->GetRefCount(), held);
}

TEST_F(ChallengeWindowTest, SelectingASlotMovesTheFrameUnderItsButton)
{
    Open();
    Played();
    Slot(2).button->get_clickEvent()->Invoke();
    EXPECT_EQ(ctrl().GetSelectedSlot(), 2);
    const Ref<ZorvoEngine::Transform> frame = view->selectionFrame->get_transform();
    EXPECT_EQ(frame->get_parent().Get(), Slot(2).button->get_transform().Get());
    EXPECT_EQ(view->plate->get_transform()->get_parent().Get(), Slot(2).modelAnchor->get_parent().Get());
    const ZorvoEngine::Vector3 at = System::As<ZorvoEngine::RectTransform>(frame)->get_anchoredPosition3D();
    EXPECT_FLOAT_EQ(at.y, 30);
    EXPECT_FLOAT_EQ(at.z, -100);
    Slot(0).button->get_clickEvent()->Invoke();
    EXPECT_EQ(frame->get_parent().Get(), Slot(0).button->get_transform().Get());
    // The challenge goes with the selected slot.
    ctrl().baseAllowed = 5;
    TakeSentPairs();
    view->OnChallenge();
    EXPECT_EQ(Sent(15, 22), (Bytes{0}));
}

TEST_F(ChallengeWindowTest, TheCooldownLineShowsWholeMinutesThenReady)
{
    Open();
    struct Row
    {
        int32_t h, m, s;
        const char* line;
    };
    for (const Row& r : {Row{1, 2, 5, "cooling 62:05"}, Row{0, 0, 59, "cooling 00:59"}, Row{0, 10, 0, "cooling 10:00"}})
    {
        ctrl().cooldownEnd = System::DateTime::New(2026, 3, 15, 12 + r.h, r.m, r.s).ToOADate();
        view->UpdateCooldownText();
        EXPECT_EQ(TextOf(view->cooldownText), r.line);
        EXPECT_TRUE(ctrl().cooldownActive);
    }
    // Within the same second the line is not built again.
    const Ref<String> shown = view->cooldownText->get_text();
    view->UpdateCooldownText();
    EXPECT_EQ(view->cooldownText->get_text().Get(), shown.Get());
    Clock(2026, 3, 15, 12, 0, 1);
    view->UpdateCooldownText();
    EXPECT_EQ(TextOf(view->cooldownText), "cooling 09:59");
    Clock(2026, 3, 15, 12, 0, 0);
    // Run out (or none): the ready text, and the challenge no longer asks to clear it.
    ctrl().cooldownEnd = System::DateTime::New(2026, 3, 15, 11, 0, 0).ToOADate();
    view->UpdateCooldownText();
    EXPECT_EQ(TextOf(view->cooldownText), "T21339");
    EXPECT_FALSE(ctrl().cooldownActive);
    ctrl().cooldownEnd = 0;
    view->UpdateCooldownText();
    EXPECT_EQ(TextOf(view->cooldownText), "T21339");
}

TEST_F(ChallengeWindowTest, TheBattleLogPanelShowsItsRowsOrTheEmptyLabel)
{
    Open();
    view->ShowBattleLog();
    EXPECT_TRUE(Shown(view->battleLogPanel));
    EXPECT_TRUE(view->emptyLogLabel->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(ViewTest::CellShowing<Win130LogCell>(view->battleLogList, 0));
    Win130BattleRecord record;
    record.battleId = 5;
    record.sides[0] = {1, 12, String::New("A")};
    record.sides[1] = {2, -12, String::New("B")};
    ctrl().AddBattleRecord(record);
    view->ShowBattleLog();
    EXPECT_FALSE(view->emptyLogLabel->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(ViewTest::CellShowing<Win130LogCell>(view->battleLogList, 0));
    EXPECT_FALSE(ViewTest::CellShowing<Win130LogCell>(view->battleLogList, 1));
    view->HideBattleLog();
    EXPECT_FALSE(Shown(view->battleLogPanel));
}

TEST_F(ChallengeWindowTest, AGradePastTheRolesModelListShowsItsDefaultDisplay)
{
    ConfigTables::BuildEffectDisplayTable(Array<EffectDisplayRow>::From({EffectDisplayRow{}}));
    // One model listed (display parameter 9 names it; body kind 3), then an empty entry.
    RoleRow row = NewRecord<RoleRow>();
    row.id = 5;
    row.value4 = 3;
    row.value14 = 9;
    row.appearanceIds = Array<uint16_t>::From({7, 0});
    struct Case
    {
        uint8_t grade;
        uint16_t modelId;
    };
    for (const Case& c : {Case{1, 9}, Case{2, 20001}, Case{3, 20001}})
    {
        const Ref<EffectDisplayInfo> info = Win130View::SlotDisplay(row, c.grade);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->ModelId, c.modelId) << int(c.grade);
    }
    EXPECT_EQ(Win130View::SlotDisplay(row, 3)->BodyKind, 3);
}
} // namespace Game
