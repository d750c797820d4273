// The battle window on its widgets over a battle scene: showing and hiding, the information panel
// and the command panel's slide, the controls' rules, the action bar's two modes and its presses,
// the unit cards, the unit panel's colours and texts, and the floating texts and place markers.

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/StatusEffectTable.h"
#include "Game/Battle/Ui/BattlePopup.h"
#include "Game/Battle/Ui/BattleSlotMarker.h"
#include "Game/Battle/Ui/BattleUnitCard.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/AutoPlayCtrl.h"
#include "Game/MainScreen/BattleWindow/Win11View.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameSprites.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"
#include "Tests/Game/MainScreen/BattleWindowTestReset.h"
#include "Tests/Support/GameChat/RecordingChatWindows.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Game/MainScreen/MainScreenTestStart.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Game
{
namespace Win11Testing
{
using ZorvoEngine::Rect;
namespace UI = ZorvoEngine::UI;

std::string TextOf(const Ref<UI::Text>& text) { return text->get_text().Get() ? text->get_text()->ToUtf8() : std::string(); }
Color Rgb(int r, int g, int b) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// An action row: id, kind, name text, energy cost, glow byte, class byte and icon number.
struct ActionShape
{
    uint16_t id;
    uint8_t kind = 1;
    uint16_t cost = 0;
    uint8_t glow = 0;
};

void FillActionRows(std::initializer_list<ActionShape> shapes)
{
    Ref<System::Array<BattleActionRow>> rows = System::Array<BattleActionRow>::New(int32_t(shapes.size()));
    int32_t i = 0;
    for (const ActionShape& s : shapes)
    {
        BattleActionRow r = NewRecord<BattleActionRow>();
        r.id = s.id;
        r.kind = s.kind;
        r.nameTextId = uint32_t(30000 + s.id);
        r.requiredValue = s.cost;
        r.value7 = s.glow;
        r.value10 = 2;
        r.value18 = 7;
        r.value15 = 255;
        r.flagBits = 0xFF;
        r.value10 = 9; // any unit of the other side
        rows->Data()[i++] = r;
        ConfigTables::GetTextTable()->Add(int32_t(r.nameTextId), String::New("A" + std::to_string(s.id)));
    }
    ConfigTables::FillBattleActionRows(rows);
}

ActionChoice Entry(uint16_t id, uint16_t category = 1, uint8_t cooldown = 0)
{
    ActionChoice e = NewRecord<ActionChoice>();
    e.ActionId = id;
    e.Value2 = category;
    e.Level = 1;
    e.Cooldown = cooldown;
    return e;
}

class Win11ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartMainScreenTest();
        EffectManager::ResetForTests();
        BattleCalc::InitHandlerTable();
        StatusEffectTable::Init();
        BattleScene::Instance()->ResetForTests();
        BattleFlow::Instance()->ResetForTests();
        auto table = ConfigTables::TextTable::New();
        for (int32_t id : {21115, 21116, 21117, 21728, 21114, 100651, 21596, 21118, 21595, 20979, 100006, 20273, 100455, 21711, 21712,
                           21673, 21674, 21675, 21713, 21714, 20981, 20982})
            table->Add(id, String::New("T" + std::to_string(id)));
        table->Add(20555, String::New("x{0}"));
        table->Add(20980, String::New(" {0}%"));
        table->Add(20170, String::New("{0} {1}/{2}"));
        ConfigTables::SetTextTable(table);
        FillActionRows({{11}, {12}, {13}, {14}, {15}, {16}, {17}, {18}, {251}});
        Ref<System::Array<EffectDisplayRow>> displays = System::Array<EffectDisplayRow>::New(1);
        (*displays)[0] = NewRecord<EffectDisplayRow>();
        (*displays)[0].id = 1;
        (*displays)[0].iconNumber = 4;
        ConfigTables::BuildEffectDisplayTable(displays);

        canvas = UITest::MakeCanvas("BattleCanvas");
        root = UITest::MakeUIObject("Wn011Battle", canvas, Rect::Make(0, 0, 960, 540));
        w = root->AddComponent<Win11View>();
        w->TurnText = Text("Turn");
        w->SpeedText = Text("Speed");
        w->AutoOffControl = Ref<ZorvoEngine::Component>(Image("AutoOff").Get());
        w->AutoOnControl = Ref<ZorvoEngine::Component>(Image("AutoOn").Get());
        w->AutoIndicator = Ref<UI::Graphic>(Image("AutoIndicator").Get());
        w->CommandBar = Object("CommandBar");
        w->CommandPanel = Object("CommandPanel");
        w->SpareObject = Object("Spare");
        w->ItemShortcut = Object("ItemShortcut");
        w->Highlight = Object("Highlight")->get_transform();
        w->Banner.Root = Object("Banner");
        w->Banner.Backdrop = Object("BannerBack", w->Banner.Root);
        w->Banner.Hint = Ref<ZorvoEngine::Component>(Image("BannerHint", w->Banner.Root).Get());
        w->Banner.Text = Text("BannerText", w->Banner.Root);
        w->Banner.Countdown = Text("BannerCountdown", w->Banner.Root);
        w->Info.Root = Object("Info");
        w->Info.Title = Text("InfoTitle", w->Info.Root);
        w->Info.SideAName = Text("SideA", w->Info.Root);
        w->Info.SideBName = Text("SideB", w->Info.Root);
        w->Detail.Root = Object("Detail");
        w->Detail.Icon = Image("DetailIcon", w->Detail.Root);
        w->Detail.Tint = Ref<UI::Graphic>(Image("DetailTint", w->Detail.Root).Get());
        w->Detail.Name = Text("DetailName", w->Detail.Root);
        w->Detail.KindText = Text("DetailKind", w->Detail.Root);
        w->Detail.Description = Text("DetailDescription", w->Detail.Root);
        for (int32_t i = 0; i < Win11View::kSlotCount; ++i)
        {
            ActionSlot& slot = (*w->Slots)[i];
            slot.Root = Object("Slot" + std::to_string(i), w->CommandBar);
            slot.Icon = Image("Icon", slot.Root);
            slot.KindFrame = Image("Kind", slot.Root);
            slot.Label = Text("Label", slot.Root);
            slot.Button = UITest::MakeUIObject("Button", slot.Root, Rect::Make(0, 0, 178, 46))->AddComponent<UI::Button>();
        }
        Win11UnitPanel& panel = w->UnitPanel;
        panel.panelRoot = Object("UnitPanel");
        panel.captionLabel = Text("Caption", panel.panelRoot);
        panel.emptyHint = Text("Hint", panel.panelRoot);
        panel.unitIcon = Image("Portrait", panel.panelRoot);
        panel.tintGraphic = Ref<UI::Graphic>(Image("Tint", panel.panelRoot).Get());
        panel.ratioBar = Image("HpBar", panel.panelRoot);
        for (int32_t i = 0; i < Win11UnitPanel::kStateMarks; ++i)
        {
            Win11StateMark& mark = (*panel.stateMarks)[i];
            const Ref<GameObject> line = Object("Mark" + std::to_string(i), panel.panelRoot);
            mark.firstGraphic = Ref<UI::Graphic>(Image("First", line).Get());
            mark.secondGraphic = Ref<UI::Graphic>(Image("Second", line).Get());
            mark.markShadow = line->AddComponent<UI::Shadow>();
        }
        for (int32_t i = 0; i < Win11UnitPanel::kIconSlots; ++i)
        {
            Win11IconSlot& slot = (*panel.iconSlots)[i];
            slot.slotObject = Object("IconSlot" + std::to_string(i), panel.panelRoot);
            slot.slotIcon = Image("Icon", slot.slotObject);
            slot.slotNumberLabel = Text("Count", slot.slotObject);
        }
        // The three templates: a card, a floating text and a marker.
        const Ref<GameObject> cards = Object("Cards");
        const Ref<GameObject> cardRoot = Object("CardTemplate", cards);
        Ref<BattleUnitCard> card = cardRoot->AddComponent<BattleUnitCard>();
        card->button = UITest::MakeUIObject("Button", cardRoot, Rect::Make(0, 0, 50, 50))->AddComponent<UI::Button>();
        card->portrait = Image("Portrait", cardRoot);
        card->energyBar = Image("Energy", cardRoot);
        card->hpBar = Image("Hp", cardRoot);
        card->energyFullMark = Ref<ZorvoEngine::Component>(Image("Full", cardRoot).Get());
        card->energyFullEffect = Ref<ZorvoEngine::Behaviour>(Image("FullEffect", cardRoot).Get());
        card->actionIcon = Image("ActionIcon", cardRoot);
        card->actionBack = Ref<UI::Graphic>(Image("ActionBack", cardRoot).Get());
        card->actionName = Text("ActionName", cardRoot);
        card->actionNameGhost = Text("Ghost", cardRoot);
        w->CardTemplate = cardRoot;
        const Ref<GameObject> textRoot = Object("FloatTemplate");
        Ref<BattlePopup> popup = textRoot->AddComponent<BattlePopup>();
        popup->body = Object("Body", textRoot);
        popup->mainText = Text("Main", popup->body);
        popup->subText = Text("Sub", popup->body);
        popup->icon = Image("Icon", popup->body);
        w->FloatTextTemplate = textRoot;
        const Ref<GameObject> markers = Object("Markers");
        const Ref<GameObject> markerRoot = Object("MarkerTemplate", markers);
        markerRoot->AddComponent<BattleSlotMarker>()->image = Image("Image", markerRoot);
        w->MarkerTemplate = markerRoot;
        w->Setup();
        w->Show(true);
        ReplySink::Clear();
        ui.messages.clear();
        ui.events.clear();
    }
    void TearDown() override
    {
        Tweening::Tweens::ResetForTests();
        UITest::DestroyNow(canvas);
        ResetAfterBattleWindowTest();
    }

    Ref<GameObject> Object(const std::string& name, const Ref<GameObject>& parent = nullptr)
    {
        return UITest::MakeUIObject(name.c_str(), parent ? parent : root, Rect::Make(0, 0, 20, 20));
    }
    Ref<UI::Text> Text(const std::string& name, const Ref<GameObject>& parent = nullptr)
    {
        return Object(name, parent)->AddComponent<UI::Text>();
    }
    Ref<UI::Image> Image(const std::string& name, const Ref<GameObject>& parent = nullptr)
    {
        return Object(name, parent)->AddComponent<UI::Image>();
    }

    // A unit on a place with a model, its serial side x 9 + slot + 1.
    BattleUnit& Place(uint8_t side, uint8_t slot, uint16_t energy = 0)
    {
        BattleScene* scene = BattleScene::Instance().Get();
        BattleUnit& u = *scene->units[side][slot];
        u.data = BattleUnitRecord::Create();
        u.data.Side = side;
        u.data.Slot = slot;
        u.data.DisplayId = 1;
        u.data.Name = String::New("Unit" + std::to_string(slot));
        u.data.Attributes.Attributes.Stat9 = 1000;
        u.data.State.Hp = 1000;
        u.data.State.Energy = energy;
        u.serial = side * 9 + slot + 1;
        u.view->Setup(u.serial, u.data);
        u.view->SetModel(UITest::MakeUIObject("Model", root, Rect::Make(0, 0, 1, 1)));
        u.view->SetModelShown(true);
        return u;
    }
    std::vector<std::string> Messages() { return ui.TakeMessageTexts(); }
    bool Active(const Ref<GameObject>& object) const { return object->get_activeSelf(); }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<GameObject> root;
    Ref<Win11View> w;
};

TEST_F(Win11ViewTest, SetUpMakesThePoolsAndRegistersTheWindowShowingDocksTheChatWindow)
{
    EXPECT_EQ(BattleWindow::Find(), static_cast<BattleWindow*>(w.Get()));
    ASSERT_NE(w->GetCardPool(), nullptr);
    ASSERT_NE(w->GetFloatTextPool(), nullptr);
    ASSERT_NE(w->GetMarkerPool(), nullptr);
    EXPECT_FALSE(Active(w->CardTemplate)) << "the templates stay hidden";
    EXPECT_FALSE(Active(w->SpareObject));
    EXPECT_FALSE(Active(w->Banner.Root));
    EXPECT_FALSE(BattleFlow::Instance()->IsAuto());

    // No chat window: showing opens windows 8 and 103 and docks nothing.
    w->Show(false);
    ui.events.clear();
    w->Show(true);
    ASSERT_GE(ui.events.size(), 2u);
    EXPECT_EQ(ui.events[0].id, 8);
    EXPECT_EQ(ui.events[1].id, 103);
    EXPECT_TRUE(ReplySink::LinesOf("ChatWindow", "PlaceBar").empty());
    EXPECT_FALSE(Active(w->UnitPanel.panelRoot));
    EXPECT_FALSE(Active(w->ItemShortcut)) << "without the configured item";
    EXPECT_EQ(TextOf(w->TurnText), "0");

    // A loaded chat window is docked with the window's sibling index; the suppress flag keeps 103 closed.
    w->Show(false);
    ui.events.clear();
    RecordingChatWindow chat;
    BattleScene::Instance()->chatSuppressFlag = 1;
    w->Show(true);
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].id, 8);
    const int32_t sibling = root->get_transform()->GetSiblingIndex();
    EXPECT_EQ(ReplySink::LinesOf("ChatWindow", "PlaceBar"),
              (std::vector<std::string>{"ChatWindow.PlaceBar(true, " + std::to_string(sibling) + ")"}));
    w->Show(false);
    EXPECT_EQ(ReplySink::LinesOf("ChatWindow", "PlaceBar").back(), "ChatWindow.PlaceBar(false, " + std::to_string(sibling) + ")");
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kClose);
    EXPECT_EQ(ui.events.back().id, 103);
}

TEST_F(Win11ViewTest, TheInformationPanelPausesTheFlowAndTheCommandPanelSlidesToTheBannerPlace)
{
    BattleScene* scene = BattleScene::Instance().Get();
    scene->titleText = String::New("Pass");
    scene->waveIndex = 2;
    scene->waveCount = 3;
    w->OnInfoClicked();
    EXPECT_TRUE(Active(w->Info.Root));
    EXPECT_EQ(TextOf(w->Info.Title), "Pass 2/3");
    EXPECT_EQ(TextOf(w->Info.SideAName), "T21713") << "the battle's row names no side";
    EXPECT_EQ(TextOf(w->Info.SideBName), "T21714");
    EXPECT_TRUE(BattleFlow::Instance()->IsPaused());
    // The sides are named by the name ids of the battle's row, each on its own, whoever the opponent is.
    scene->opponentName = String::New("Lu Bu");
    scene->waves = System::List<BattleWaveRow>::New();
    for (int32_t i = 0; i < 3; ++i)
        scene->waves->Add(NewRecord<BattleWaveRow>());
    struct Case
    {
        uint32_t sideA, sideB;
        const char* textA;
        const char* textB;
    } cases[] = {{21673, 21674, "T21673", "T21674"}, {21675, 0, "T21675", "T21714"}, {0, 21674, "T21713", "T21674"}};
    for (const Case& c : cases)
    {
        BattleWaveRow row = scene->waves->get_Item(1);
        row.value10 = c.sideA;
        row.value11 = c.sideB;
        scene->waves->set_Item(1, row);
        w->OnInfoClicked();
        EXPECT_EQ(TextOf(w->Info.SideAName), c.textA);
        EXPECT_EQ(TextOf(w->Info.SideBName), c.textB);
    }
    // Closing outside the command phase only hides the panel.
    w->OnInfoClosed();
    EXPECT_FALSE(Active(w->Info.Root));
    EXPECT_FALSE(BattleFlow::Instance()->IsPaused());

    // A second slide stops the first and starts from where the panel is.
    scene->bannerTo = Vector2{40, 145};
    const Ref<ZorvoEngine::RectTransform> panel = w->CommandPanel->GetComponent<ZorvoEngine::RectTransform>();
    panel->set_anchoredPosition(Vector2{1000, 145});
    w->SlideInCommandPanel();
    const Ref<Tweening::Sequence> first = w->GetCommandTween();
    Tweening::Tweens::Update(0.1f);
    const float midway = panel->get_anchoredPosition().x;
    EXPECT_LT(midway, 1000.0f);
    EXPECT_GT(midway, 40.0f);
    w->SlideInCommandPanel();
    EXPECT_NE(w->GetCommandTween().Get(), first.Get());
    EXPECT_FALSE(first->IsActive());
    Tweening::Tweens::Update(0.25f);
    EXPECT_FLOAT_EQ(panel->get_anchoredPosition().x, 40.0f);
    EXPECT_EQ(w->ChosenSlot, -1);
    Win11View::KillTween(nullptr);

    // The command bar parks off screen and comes back to (0, 0) whatever the prefab had.
    w->CommandBar->GetComponent<ZorvoEngine::RectTransform>()->set_anchoredPosition(Vector2{5, 7});
    w->HideCommandBar();
    EXPECT_FLOAT_EQ(w->CommandBar->GetComponent<ZorvoEngine::RectTransform>()->get_anchoredPosition().x, 10000.0f);
    w->ShowCommandBar();
    EXPECT_EQ(w->CommandBar->GetComponent<ZorvoEngine::RectTransform>()->get_anchoredPosition(), (Vector2{0, 0}));
}

TEST_F(Win11ViewTest, SkipFollowsTheBattleKindThePrivilegeAndTheTurn)
{
    struct Case
    {
        int32_t kind;
        bool privilege;
        uint8_t turn;
        bool cleared; // the stage's clear record
        const char* message;
    };
    const Case cases[] = {
        {0, true, 5, true, "T21115"},  {1, false, 0, false, "T21114"}, {2, false, 1, false, "T21116"},
        {2, false, 2, false, "T21114"}, {2, true, 1, false, "T21114"}, {3, false, 5, true, "T21728"},
        {3, true, 5, false, "T21117"}, {4, false, 5, false, "T21728"}, {4, true, 1, false, "T21116"},
        {4, true, 2, false, "T21114"}, {5, false, 1, false, "T21728"}, {5, true, 1, false, "T21114"},
        {9, false, 0, false, "T21114"},
    };
    BattleScene* scene = BattleScene::Instance().Get();
    BattleFlow* flow = BattleFlow::Instance().Get();
    for (const Case& c : cases)
    {
        scene->battleKind = c.kind;
        scene->endReason = 0;
        Mod3Sub101Ctrl::Instance()->flagWord = c.privilege ? uint16_t(1u << 8) : 0;
        flow->round = c.turn;
        flow->state = 2;
        w->OnSkipClicked();
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << "kind " << c.kind << " turn " << int(c.turn);
        EXPECT_EQ(scene->endReason, std::string(c.message) == "T21114" ? 1 : 0) << "kind " << c.kind;
    }
    // A skip already asked for is ignored in phase 0 and checked again in any other.
    scene->battleKind = 1;
    flow->state = 0;
    w->OnSkipClicked();
    EXPECT_TRUE(Messages().empty());
    flow->state = 3;
    w->OnSkipClicked();
    EXPECT_EQ(Messages(), std::vector<std::string>{"T21114"});

    // Retreat: once, and not in phase 0, which says so.
    scene->endReason = 0;
    flow->state = 0;
    w->OnRetreatClicked();
    EXPECT_EQ(Messages(), std::vector<std::string>{"T100651"});
    EXPECT_EQ(scene->endReason, 0);
    flow->state = 2;
    w->OnRetreatClicked();
    EXPECT_EQ(scene->endReason, 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{"T21114"});
    w->OnRetreatClicked();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Win11ViewTest, SpeedCyclesThroughItsThreeLevelsUnlessTheBattleLocksIt)
{
    BattleFlow* flow = BattleFlow::Instance().Get();
    w->SetSpeed(1);
    EXPECT_FLOAT_EQ(flow->GetSpeed(), 0.8f);
    EXPECT_EQ(TextOf(w->SpeedText), "x1");
    const float expected[] = {0.66f, 0.5f, 0.8f};
    for (float interval : expected)
    {
        w->OnSpeedClicked();
        EXPECT_FLOAT_EQ(flow->GetSpeed(), interval);
    }
    EXPECT_EQ(TextOf(w->SpeedText), "x1");
    flow->SetSpeed(0.7f);
    w->OnSpeedClicked();
    EXPECT_FLOAT_EQ(flow->GetSpeed(), 0.8f) << "any other interval goes back to level 1";
    w->SetSpeed(4);
    EXPECT_FLOAT_EQ(flow->GetSpeed(), 0.8f) << "an unknown level does nothing";

    BattleScene::Instance()->switches.Switch5 = 2;
    w->OnSpeedClicked();
    EXPECT_EQ(Messages(), std::vector<std::string>{"T21596"});
    EXPECT_FLOAT_EQ(flow->GetSpeed(), 0.8f);
    w->SetSpeed(3);
    EXPECT_FLOAT_EQ(flow->GetSpeed(), 0.5f) << "the battle may still set it";
}

TEST_F(Win11ViewTest, AutoFollowsTheBattlesAutoModeAndBlinksItsIndicator)
{
    BattleScene* scene = BattleScene::Instance().Get();
    BattleFlow* flow = BattleFlow::Instance().Get();
    scene->localBattle = true;
    scene->switches.Switch6 = 0;
    w->OnAutoClicked();
    EXPECT_EQ(Messages(), std::vector<std::string>{"T21595"});
    EXPECT_FALSE(flow->IsAuto());

    scene->switches.Switch6 = 1;
    w->OnAutoClicked();
    EXPECT_TRUE(flow->IsAuto());
    EXPECT_FALSE(Active(w->AutoOffControl->get_gameObject()));
    EXPECT_TRUE(Active(w->AutoOnControl->get_gameObject()));
    EXPECT_TRUE(Active(w->Banner.Root)) << "the auto banner of a local battle";
    EXPECT_EQ(TextOf(w->Banner.Text), "T20979");
    ASSERT_TRUE(w->GetAutoBlinkTween());
    EXPECT_FLOAT_EQ(w->AutoIndicator->get_color().a, 0.0f);
    Tweening::Tweens::Update(0.75f);
    EXPECT_GE(w->AutoIndicator->get_color().a, 1.0f) << "the way back fades towards 255";
    EXPECT_EQ(AutoPlayCtrl::Instance()->GetStateIndex(), -1);

    // Switching off tells the auto-play (it waits for the battle's end); a forced auto mode refuses.
    w->OnAutoClicked();
    EXPECT_FALSE(flow->IsAuto());
    EXPECT_EQ(AutoPlayCtrl::Instance()->GetStateIndex(), 8);
    EXPECT_FALSE(w->GetAutoBlinkTween()->IsActive());
    EXPECT_TRUE(Active(w->AutoOffControl->get_gameObject()));
    EXPECT_FALSE(Active(w->Banner.Root));
    flow->SetAuto(true);
    scene->switches.Switch6 = 2;
    w->OnAutoClicked();
    EXPECT_EQ(Messages(), std::vector<std::string>{"T21118"});
    EXPECT_TRUE(flow->IsAuto());

    // A battle whose commands go to the server leaves the banner alone.
    scene->localBattle = false;
    w->HideBadge();
    w->SetAutoDisplay(true);
    EXPECT_FALSE(Active(w->Banner.Root));
}

class Win11ActionBarTest : public Win11ViewTest
{
protected:
    BattleUnit& Commanded(uint16_t energy)
    {
        Place(1, 4); // a target on the other side
        BattleUnit& u = Place(0, 1, energy);
        u.data.State.Normal = Entry(11);
        u.data.State.FullEnergy = Entry(12);
        u.data.State.SecondBasic = Entry(13);
        u.data.State.Fourth = Entry(14);
        u.data.State.Skills = System::Array<ActionChoice>::New(10);
        (*u.data.State.Skills)[0] = Entry(15, 6); // never offered
        (*u.data.State.Skills)[1] = Entry(16);
        (*u.data.State.Skills)[2] = Entry(17, 1, 2);
        (*u.data.State.Skills)[3] = Entry(16);
        return u;
    }
    std::string Bar()
    {
        std::string out;
        for (int32_t i = 0; i < Win11View::kSlotCount; ++i)
        {
            const ActionSlot& s = (*w->Slots)[i];
            out += i ? " " : "";
            out += Active(s.Root) ? TextOf(s.Label) + (Active(s.KindFrame->get_gameObject()) ? ":" + std::to_string(s.State) : "") : "-";
        }
        return out;
    }
};

TEST_F(Win11ActionBarTest, TheFullModeOffersTheEnergyActionThenTheListAndTheToggleTakesTheFirstFreeSlot)
{
    BattleUnit& u = Commanded(10000);
    w->RefreshActionBar(u, true);
    EXPECT_EQ(Bar(), "A12:1 A16:1 A17:2 T21711 - -");
    EXPECT_FALSE(w->Busy);
    // Only what can be used (or says why not) takes taps; the toggle always does.
    const auto taps = [&] {
        std::string out;
        for (int32_t i = 0; i < 4; ++i)
            out += (*w->Slots)[i].Button->get_interactable() ? "1" : "0";
        return out;
    };
    EXPECT_EQ(taps(), "1101");

    // Below full energy the energy action shows unusable; the list keeps its own states.
    u.data.State.Energy = 9999;
    w->RefreshActionBar(u, true);
    EXPECT_EQ(Bar(), "A12:0 A16:1 A17:2 T21711 - -");
    // Without an energy action and below full energy every listed action shows unusable.
    u.data.State.FullEnergy = Entry(0);
    w->RefreshActionBar(u, true);
    EXPECT_EQ(Bar(), "A16:0 A17:0 T21711 - - -");

    // The toggle turns to the basic mode; without flags 844 and 806 its first two are locked.
    (*w->Slots)[2].Button->Press();
    EXPECT_EQ(Bar(), "A11:3 A13:3 A14:1 T21712 - -");
    EXPECT_EQ(taps(), "1111") << "a locked action says why it is locked";
    PlayerData::Instance()->SetFlag(844);
    PlayerData::Instance()->SetFlag(806);
    (*w->Slots)[3].Button->Press();
    (*w->Slots)[2].Button->Press();
    EXPECT_EQ(Bar(), "A11:1 A13:1 A14:1 T21712 - -");
    // Without basic action 2 the toggle takes its hidden slot instead of covering basic action 3.
    u.data.State.SecondBasic = Entry(0);
    w->RefreshActionBar(u, false);
    EXPECT_EQ(Bar(), "A11:1 T21712 A14:1 - - -");
    // A silenced unit keeps its two basic actions.
    u.counters[7] = 1;
    w->RefreshActionBar(u, false);
    EXPECT_EQ(Bar(), "A11:1 T21712 A14:0 - - -");

    // Six actions leave no room for the toggle and the bar is not busy.
    u.counters[7] = 0;
    u.data.State.FullEnergy = Entry(12);
    u.data.State.Energy = 10000;
    for (int32_t k = 0; k < 6; ++k)
        (*u.data.State.Skills)[k] = Entry(uint16_t(13 + k));
    w->Busy = true;
    w->RefreshActionBar(u, true);
    EXPECT_EQ(Bar(), "A12:1 A13:1 A14:1 A15:1 A16:1 A17:1");
    EXPECT_FALSE(w->Busy);
}

TEST_F(Win11ActionBarTest, APressHandsTheActionToTheBattleMarksTheCardAndShowsItsDetails)
{
    BattleUnit& u = Commanded(10000);
    PlayerData::Instance()->SetFlag(1996);
    w->AddUnitCard(u);
    w->BeginUnitCommand(u);
    EXPECT_EQ(w->ChosenSlot, -1);
    EXPECT_EQ(w->Highlight->get_parent().Get(), w->GetUnitCard(u.serial)->CachedTransform().Get());
    EXPECT_TRUE(Active(w->Highlight->get_gameObject()));

    (*w->Slots)[1].Button->Press();
    EXPECT_TRUE(w->Busy);
    EXPECT_EQ(BattleScene::Instance()->selection.actionId, 16);
    EXPECT_EQ(TextOf(w->Banner.Text), "T21675");
    EXPECT_EQ((*w->Slots)[1].Icon->get_color(), Rgb(255, 255, 255));
    EXPECT_EQ((*w->Slots)[0].Icon->get_color(), Rgb(153, 153, 153));
    EXPECT_TRUE(Active(w->Detail.Root));
    EXPECT_EQ(TextOf(w->Detail.Name), "A16");
    EXPECT_EQ(TextOf(w->GetUnitCard(u.serial)->actionName), "A16");
    // Pressing again while busy does nothing.
    BattleScene::Instance()->selection = CommandSelection{};
    (*w->Slots)[0].Button->Press();
    EXPECT_EQ(BattleScene::Instance()->selection.actionId, 0);
    // The press grows the slot and shrinks it back.
    Tweening::Tweens::Update(0.15f);
    EXPECT_EQ((*w->Slots)[1].Button->get_gameObject()->GetComponent<ZorvoEngine::RectTransform>()->get_sizeDelta(), w->SlotPressedSize);
    Tweening::Tweens::Update(0.15f);
    Tweening::Tweens::Update(0.01f);
    EXPECT_EQ((*w->Slots)[1].Button->get_gameObject()->GetComponent<ZorvoEngine::RectTransform>()->get_sizeDelta(), w->SlotRestSize);

    // A locked slot only says so; the selection shows white on a rebuild.
    w->Busy = false;
    PlayerData::Instance()->ClearFlag(844);
    w->RefreshActionBar(u, false);
    (*w->Slots)[0].Button->Press();
    EXPECT_EQ(Messages(), std::vector<std::string>{"T100455"});
    EXPECT_FALSE(w->Busy);
    BattleScene::Instance()->selection = CommandSelection{14, 1};
    w->RefreshActionBar(u, false);
    EXPECT_EQ((*w->Slots)[2].Icon->get_color(), Rgb(255, 255, 255));
    w->HideActionDetail();
    EXPECT_FALSE(Active(w->Detail.Root));
}

// A card is drawn as tappable only while a tap on it would pick its unit's command: not before the
// first turn, not on auto, not on another unit's turn, not without a usable command.
TEST_F(Win11ActionBarTest, ACardTakesTapsOnlyWhileATapWouldPickItsUnitsCommand)
{
    BattleUnit& u = Commanded(10000);
    w->AddUnitCard(u);
    const Ref<BattleUnitCard> card = w->GetUnitCard(u.serial);
    ASSERT_TRUE(card);
    const auto tappable = [&] {
        w->RefreshCardTaps();
        return card->button->get_interactable();
    };
    BattleFlow* flow = BattleFlow::Instance().Get();
    BattleScene* scene = BattleScene::Instance().Get();
    w->ShowAllCards();
    EXPECT_FALSE(tappable()) << "turn 0: the cards are shown, none is armed";

    flow->state = BattleFlow::Choosing;
    scene->turnOrder[0] = int32_t(u.serial);
    scene->turnCursor = 1;
    w->BeginUnitCommand(u);
    EXPECT_TRUE(tappable()) << "its turn, with usable commands";

    flow->SetAuto(true);
    EXPECT_FALSE(tappable()) << "on auto";
    flow->SetAuto(false);
    flow->state = 2;
    EXPECT_FALSE(tappable()) << "the round playing";
    flow->state = BattleFlow::Choosing;
    scene->turnOrder[0] = int32_t(u.serial) + 1;
    EXPECT_FALSE(tappable()) << "another unit's turn";
    scene->turnOrder[0] = int32_t(u.serial);
    for (int32_t i = 0; i < Win11View::kSlotCount; ++i)
        (*w->Slots)[i].State = 0;
    EXPECT_FALSE(tappable()) << "no usable command";
    (*w->Slots)[1].State = 1;
    EXPECT_TRUE(tappable());

    // Once a tap has picked (the card disarmed), it takes no more.
    card->clickArmed = false;
    EXPECT_FALSE(tappable());
}

TEST_F(Win11ViewTest, CardsArePlacedInARowSelectedOneAtATimeAndGivenBackToThePool)
{
    for (uint8_t slot = 0; slot < 7; ++slot)
        w->AddUnitCard(Place(0, slot));
    ASSERT_EQ(w->Cards().size(), 7u);
    const Vector3 sixth = w->GetUnitCard(6)->CachedTransform()->get_localPosition();
    EXPECT_EQ(sixth, (Vector3{610, -70, 0}));
    EXPECT_EQ(w->GetUnitCard(7)->CachedTransform()->GetSiblingIndex(), 7);
    w->AddUnitCard(*BattleScene::Instance()->units[0][0]);
    EXPECT_EQ(w->Cards().size(), 7u) << "each unit once";

    w->SelectCard(-1);
    for (const auto& [id, card] : w->Cards())
        EXPECT_FALSE(card->CachedGameObject()->get_activeSelf());
    w->SelectCard(3);
    EXPECT_TRUE(w->GetUnitCard(3)->CachedGameObject()->get_activeSelf());
    EXPECT_FALSE(w->GetUnitCard(2)->CachedGameObject()->get_activeSelf());
    w->ShowAllCards();
    EXPECT_TRUE(w->GetUnitCard(2)->CachedGameObject()->get_activeSelf());

    // Unknown ids change nothing.
    w->SetCardHp(99, 0.5f);
    w->SetCardEnergy(99, 0.5f);
    w->DisableCard(99);
    w->ShowCardAction(99, 11, true);
    w->PlayCardEnergyBurst(99);
    w->SetCardHp(1, 0.25f);
    Tweening::Tweens::Update(10.0f);
    EXPECT_FLOAT_EQ(w->GetUnitCard(1)->hpBar->get_fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(w->GetUnitCard(2)->hpBar->get_fillAmount(), 1.0f);

    // Planned actions: the round's plan, else what the battle would choose for present units.
    Place(1, 0);
    w->ShowCardAction(7, 13, false);
    BattleScene::Instance()->units[0][6]->data.State.Hp = 0;
    CommandList plan = System::List<BattleCommand>::New();
    BattleCommand command{};
    command.side = 0;
    command.slot = 1;
    command.actionId = 12;
    plan->Add(command);
    BattleScene::Instance()->roundCommands->set_Item(uint8_t(BattleFlow::Instance()->GetTurn()), plan);
    for (uint8_t slot = 0; slot < 6; ++slot)
        BattleScene::Instance()->units[0][slot]->data.State.Normal = BattleScene::Instance()->units[0][slot]->data.State.SecondBasic = Entry(11);
    w->ShowPlannedActions(false);
    EXPECT_EQ(TextOf(w->GetUnitCard(2)->actionName), "A12");
    EXPECT_EQ(TextOf(w->GetUnitCard(1)->actionName), "A11");
    EXPECT_EQ(TextOf(w->GetUnitCard(7)->actionName), "A13") << "an absent unit keeps its label";
    w->ClearCardActions();
    EXPECT_EQ(TextOf(w->GetUnitCard(2)->actionName), "");

    const Ref<BattleUnitCard> second = w->GetUnitCard(2);
    w->RemoveCard(second);
    EXPECT_EQ(w->Cards().size(), 6u);
    EXPECT_FALSE(second->CachedGameObject()->get_activeSelf());
    w->RemoveCard(second);
    EXPECT_EQ(w->Cards().size(), 6u);
    w->ClearCards();
    EXPECT_TRUE(w->Cards().empty());
    EXPECT_EQ(w->GetCardPool()->Count(), Win11View::kCardPoolSize);
}

TEST_F(Win11ViewTest, TheUnitPanelShowsTheUnitsSideHealthAndStatuses)
{
    BattleUnit& enemy = Place(1, 2);
    EXPECT_FALSE(w->ShowUnitPanel(77));
    EXPECT_FALSE(Active(w->UnitPanel.panelRoot));
    enemy.statusSlots[1].def.id = 5;
    enemy.statusSlots[2].def.id = 6;
    enemy.statusSlots[2].def.value13 = 1; // harmful
    enemy.statusSlots[6].def.id = 8;
    enemy.statusSlots[6].def.iconNumber = 3;
    enemy.statusSlots[6].roundsLeft = 2;
    enemy.statusSlots[7].def.id = 9; // no icon
    ASSERT_TRUE(w->ShowUnitPanel(enemy.serial));
    EXPECT_EQ(w->SelectedUnit, enemy.serial);
    EXPECT_TRUE(Active(w->UnitPanel.panelRoot));
    EXPECT_EQ(w->UnitPanel.tintGraphic->get_color(), Rgb(255, 0, 0));
    EXPECT_EQ(TextOf(w->UnitPanel.captionLabel), "Unit2 100%");
    const Win11StateMark* marks = w->UnitPanel.stateMarks->Data();
    EXPECT_EQ(marks[0].firstGraphic->get_color(), Rgb(25, 190, 64));
    EXPECT_EQ(marks[1].secondGraphic->get_color(), Rgb(255, 202, 223));
    EXPECT_EQ(marks[1].markShadow->get_effectColor(), Rgb(127, 21, 17));
    EXPECT_EQ(marks[2].firstGraphic->get_color(), Rgb(99, 99, 99));
    const Win11IconSlot* icons = w->UnitPanel.iconSlots->Data();
    EXPECT_TRUE(Active(icons[0].slotObject));
    EXPECT_EQ(icons[0].slotIconNumber, 3);
    EXPECT_EQ(TextOf(icons[0].slotNumberLabel), "2");
    EXPECT_FALSE(Active(icons[1].slotObject));
    EXPECT_EQ(TextOf(w->UnitPanel.emptyHint), "");
    enemy.statusSlots[6].def.id = 0;
    w->RefreshUnitPanelIfShown();
    EXPECT_EQ(TextOf(w->UnitPanel.emptyHint), "T20981");

    // The bar's colour and the percentage at the edges.
    struct Case
    {
        float fraction;
        Color colour;
        const char* caption;
    };
    const Case cases[] = {{0.5f, Rgb(156, 255, 88), "Unit2 50%"},
                          {0.3f, Rgb(255, 255, 0), "Unit2 30%"},
                          {0.299f, Rgb(255, 0, 0), "Unit2 29%"},
                          {1.004f, Rgb(156, 255, 88), "Unit2 100%"}};
    for (const Case& c : cases)
    {
        w->AnimateUnitHp(enemy.serial, enemy.data.Name, c.fraction);
        Tweening::Tweens::Update(10.0f);
        EXPECT_EQ(w->UnitPanel.ratioBar->get_color(), c.colour) << c.fraction;
        EXPECT_EQ(TextOf(w->UnitPanel.captionLabel), c.caption) << c.fraction;
    }
    // Another unit's change leaves the bar.
    w->AnimateUnitHp(1, String::New("Other"), 0.1f);
    Tweening::Tweens::Update(10.0f);
    EXPECT_FLOAT_EQ(w->UnitPanel.ratioBar->get_fillAmount(), 1.0f);

    w->HideUnitPanel();
    EXPECT_EQ(w->SelectedUnit, 0);
    EXPECT_FALSE(Active(w->UnitPanel.panelRoot));
    Place(0, 0);
    ASSERT_TRUE(w->ShowUnitPanel(1));
    EXPECT_EQ(w->UnitPanel.tintGraphic->get_color(), Rgb(89, 217, 139));
}

TEST_F(Win11ViewTest, FloatingTextsComeOneEveryIntervalAndMarkersSitOnTheUnitsPlaces)
{
    BattleUnit& u = Place(1, 3);
    EXPECT_FALSE(w->PlayFloatTexts(u.view, {})->MoveNext()) << "no entries: done at once";
    EXPECT_TRUE(w->FloatTexts().empty());

    Ref<System::IEnumerator> routine = w->PlayFloatTexts(
        u.view, {BattleWindow::MakeFloatTextEntry(0, nullptr, String::New("120")), BattleWindow::MakeFloatTextEntry(1, nullptr, String::New("5"))});
    ASSERT_TRUE(routine->MoveNext());
    ASSERT_EQ(w->FloatTexts().size(), 1u);
    EXPECT_TRUE(w->FloatTexts()[0]->CachedGameObject()->get_activeSelf());
    // The unit's model goes: the next entry still takes a text, but it is not shown.
    u.view->SetModel(nullptr);
    ASSERT_TRUE(routine->MoveNext());
    ASSERT_EQ(w->FloatTexts().size(), 2u);
    EXPECT_FALSE(routine->MoveNext());

    // An unlisted text is not released twice.
    const Ref<BattlePopup> first = w->FloatTexts()[0];
    w->RemoveFloatText(first);
    const int32_t inactive = w->GetFloatTextPool()->Count();
    w->RemoveFloatText(first);
    EXPECT_EQ(w->GetFloatTextPool()->Count(), inactive);
    EXPECT_EQ(w->FloatTexts().size(), 1u);

    // More texts than the pool prepared.
    for (int32_t i = 0; i < Win11View::kFloatTextPoolSize + 2; ++i)
        w->ShowBattleText(String::New("T"));
    EXPECT_EQ(w->FloatTexts().size(), size_t(Win11View::kFloatTextPoolSize + 3));
    w->ShowBattleTextById(20982);
    EXPECT_EQ(TextOf(w->FloatTexts().back()->mainText), "T20982");

    w->AddPlaceMarker(u.view);
    w->AddPlaceMarker(u.view);
    ASSERT_EQ(w->PlaceMarkers().size(), 2u);
    // A destroyed element is skipped by the tracking and stays listed.
    UITest::DestroyNow(w->PlaceMarkers()[0]->CachedGameObject());
    w->TrackOverlays();
    EXPECT_EQ(w->PlaceMarkers().size(), 2u);
    w->PlaceMarkers()[1]->Hide();
    EXPECT_EQ(w->PlaceMarkers().size(), 1u) << "a marker that ends gives itself back";

    w->ClearFloatTexts();
    w->ClearPlaceMarkers();
    EXPECT_TRUE(w->FloatTexts().empty());
    EXPECT_TRUE(w->PlaceMarkers().empty());
    EXPECT_EQ(w->GetFloatTextPool()->Count(), Win11View::kFloatTextPoolSize) << "the pool keeps what it prepared";
}

TEST(Win11UnitPanel, StartsWithFiveMarksAndSixEmptyIconSlots)
{
    const Win11UnitPanel panel = Win11UnitPanel::Create();
    EXPECT_EQ(panel.panelRoot.Get(), nullptr);
    ASSERT_EQ(panel.stateMarks->GetLength(), 5);
    ASSERT_EQ(panel.iconSlots->GetLength(), 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ((*panel.iconSlots)[i].slotIconNumber, 0);
        EXPECT_EQ((*panel.iconSlots)[i].slotObject.Get(), nullptr);
    }
}
} // namespace Win11Testing
} // namespace Game
