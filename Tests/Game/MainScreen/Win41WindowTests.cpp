// Window 41 headless: the tab its open mode and the map's flags choose, the world map's points with
// the pre-selected current map, a click's selection with its mirrored role panel, a locked point's
// refusal, the area map's room grid and unit icons kept in step with the scene's entry changes, and
// the main window borrowing the room grid; the map entry's slot check (3,21) against the test server.

#include "Game/Characters/ActorModel.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/MainScreen/Map/Win41Window.h"
#include "Game/MainScreen/Win41Ctrl.h"
#include "Game/MainScreen/Window/MainWindowView.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/PlayerMapMarker.h"
#include "Game/Scene/SceneObjectManager.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameBehaviour/ManagedArrays.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/UI/UIScene.h"

#include <algorithm>

namespace Game
{
namespace
{
namespace UI = ZorvoEngine::UI;
using GameTest::ArrayOf;

constexpr float kCell = 60;

Win41Row Point(uint16_t id, int32_t x, int32_t y, uint16_t low, uint16_t high, uint32_t name)
{
    Win41Row row = NewRecord<Win41Row>();
    row.id = id;
    row.value2 = 1;
    row.value3.first = x;
    row.value3.second = y;
    row.value4 = low;
    row.value5 = high;
    row.value10 = name;
    return row;
}

MapRow Map(uint16_t id, uint16_t settings, uint16_t point, std::vector<uint32_t> roles)
{
    MapRow row = NewRecord<MapRow>();
    row.id = id;
    row.settingsId = settings;
    row.value13 = point;
    for (size_t i = 0; i < roles.size() && i < 4; ++i)
        (*row.value9)[int32_t(i)] = roles[i];
    return row;
}

MapSettingsRow Rule(uint32_t id, uint16_t unlockFlag, uint32_t flags)
{
    MapSettingsRow row = NewRecord<MapSettingsRow>();
    row.id = id;
    row.value3 = unlockFlag;
    row.flags = flags;
    return row;
}

uint32_t Flags(std::initializer_list<int32_t> flags)
{
    uint32_t word = 0;
    for (int32_t flag : flags)
        word |= 1u << (flag - 1);
    return word;
}

class Win41WindowTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win41Ctrl::Release();
        Win12Ctrl::Release();
        PlayerMapMarker::Release();
        SceneUnitManager::Release();
        SceneObjectManager::Release();
        UseTexts({20671, 161518, 20670, 20667, 21331, 21475, 21726, 95101, 95102, 95103});
        UseText(21031, "{0}-{1}");
        ConfigTables::BuildWin41Table(ArrayOf<Win41Row>({Point(101, -300000, -120000, 1, 30, 95101),
                                                           Point(102, 120000, 150000, 20, 45, 95102),
                                                           Point(103, 300000, -120000, 40, 60, 95103)}));
        ConfigTables::BuildMapTable(ArrayOf<MapRow>({Map(101, 1, 101, {}), Map(102, 1, 0, {205, 310, 0, 0}), Map(103, 3, 0, {})}));
        SetRules(Flags({6, 7}));
        RoleRow a = NewRecord<RoleRow>();
        a.id = 205;
        a.grade = 2;
        RoleRow b = NewRecord<RoleRow>();
        b.id = 310;
        ConfigTables::BuildRoleTable(ArrayOf<RoleRow>({a, b}));
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::New(1));
        ConfigTables::BuildHomeSpawnTable(ArrayOf<IdBytesRow>({Room(101, 0, 1, 0), Room(102, 99, 2, 0), Room(203, 0, 3, 90)}));
        PlayerData::Instance()->SetCurrentMapId(101);
        EnterMap(2);

        canvas = UITest::MakeCanvas("MapCanvas");
        root = Object("Wn041", canvas);
        w = root->AddComponent<Win41Window>();
        w->titleText = Text("Title", root);
        w->infoText = Text("Info", root);
        w->worldRoot = Object("WorldRoot", root);
        w->areaRoot = Object("AreaRoot", root);
        w->areaHeader1 = Object("Header1", w->areaRoot);
        w->areaHeader2 = Object("Header2", w->areaRoot);
        w->areaHeaderName1 = Text("HeaderName1", w->areaHeader1);
        w->areaHeaderName2 = Text("HeaderName2", w->areaHeader2);
        w->unitListHeader = Text("UnitsHeader", w->areaRoot);
        w->worldViewport = Rect(Object("WorldViewport", w->worldRoot, 900, 480));
        Ref<GameObject> picture = Object("WorldPicture", w->worldViewport->get_gameObject(), 900, 480);
        w->worldPicture = picture->AddComponent<UI::RawImage>();
        w->selectionMarker = Rect(Object("Marker", picture));
        w->pointButtonParent = Object("Buttons", picture)->get_transform();
        w->pointNameParent = Object("Names", picture)->get_transform();
        w->pointLabelParent = Object("Labels", picture)->get_transform();
        w->pointBadgeParent = Object("Badges", picture)->get_transform();
        Ref<GameObject> button = Object("ButtonTemplate", w->pointButtonParent->get_gameObject());
        button->AddComponent<UI::Image>();
        button->AddComponent<UI::Button>();
        w->pointButtonTemplate = button;
        w->pointNameTemplate = Object("NameTemplate", w->pointNameParent->get_gameObject());
        Object("Picture", w->pointNameTemplate)->AddComponent<UI::RawImage>();
        Text("Name", w->pointNameTemplate);
        Object("Lock", w->pointNameTemplate)->SetActive(false);
        w->pointLabelTemplate = Object("LabelTemplate", w->pointLabelParent->get_gameObject());
        w->pointLabelTemplate->AddComponent<UI::Text>();
        w->pointBadgeTemplate = Object("BadgeTemplate", w->pointBadgeParent->get_gameObject());
        w->panelA = Rect(Object("PanelA", w->worldRoot));
        w->panelB = Rect(Object("PanelB", w->worldRoot));
        w->panelB->set_anchorMin(Vector2{1, 0.5f});
        w->panelB->set_anchorMax(Vector2{1, 0.5f});
        w->panelB->set_anchoredPosition(Vector2{-170, 30});
        w->panelBList = Object("PanelBList", w->panelB->get_gameObject());
        w->panelBNoRoles = Text("PanelBNoRoles", w->panelB->get_gameObject());
        // The panel's travel button, captioned by the sixth static text.
        Ref<GameObject> travel = Object("PanelBTravel", w->panelB->get_gameObject());
        travelB = travel->AddComponent<UI::Button>();
        w->staticTexts = System::Array<Ref<UI::Text>>::New(8);
        for (int32_t i = 0; i < 8; ++i)
            (*w->staticTexts)[i] = Text("Static", i == 5 ? travel : root);
        w->panelBFrames = System::Array<Ref<UI::Image>>::New(5);
        w->panelBIcons = System::Array<Ref<UI::Image>>::New(5);
        w->panelBGrades = System::Array<Ref<UI::Image>>::New(5);
        for (int32_t i = 0; i < 5; ++i)
        {
            (*w->panelBFrames)[i] = Image("Frame", w->panelBList);
            (*w->panelBIcons)[i] = Image("Icon", (*w->panelBFrames)[i]->get_gameObject());
            (*w->panelBGrades)[i] = Image("Grade", (*w->panelBFrames)[i]->get_gameObject());
        }
        w->roomRoot = Object("RoomRoot", w->areaRoot);
        w->roomViewport = Rect(Object("RoomViewport", w->roomRoot, 400, 300));
        w->roomContent = Rect(Object("RoomContent", w->roomViewport->get_gameObject(), 300, 300));
        Ref<GameObject> cell = Object("RoomCell", w->roomContent->get_gameObject(), kCell, kCell);
        w->roomCellTemplate = cell->AddComponent<UI::RawImage>();
        w->roomPlayerMarker = Rect(Object("PlayerMarker", w->roomContent->get_gameObject()));
        w->roomIconTemplate = Image("IconTemplate", w->roomContent->get_gameObject());
        w->fieldContent = Rect(Object("FieldContent", w->areaRoot));
        Ref<GameObject> field = Object("FieldPicture", w->fieldContent->get_gameObject(), 400, 400);
        w->fieldPicture = field->AddComponent<UI::RawImage>();
        w->playerArrow = Rect(Object("Arrow", field));
        w->fieldIconTemplate = Image("FieldIcon", field);
        w->Setup();
        root->SetActive(true);
        ui.windows[41] = Ref<System::Object>(w.Get());
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        Win41Ctrl::Release();
        Win12Ctrl::Release();
        PlayerMapMarker::Release();
        SceneUnitManager::Release();
        SceneObjectManager::Instance()->ClearObjects();
        SceneObjectManager::Release();
        ReplyExchangeTest::TearDown();
    }
    static IdBytesRow Room(uint16_t code, uint8_t hidden, uint8_t picture, uint16_t rotation)
    {
        IdBytesRow row = NewRecord<IdBytesRow>();
        row.id = code;
        row.value2 = hidden;
        row.value4 = picture;
        row.value5 = rotation;
        return row;
    }
    static void SetRules(uint32_t sampleFlags)
    {
        ConfigTables::BuildMapDetailTable(ArrayOf<MapSettingsRow>({Rule(1, 0, sampleFlags), Rule(3, 3999, Flags({6, 7}))}));
    }
    // The current map's rows as a map entry takes them, in a field (1) or room (2) scene.
    static void EnterMap(uint8_t sceneMode)
    {
        HomeSceneManager* home = HomeSceneManager::Instance();
        const MapRow row = ConfigTables::GetMapRow(101);
        home->SetMapRows(row, ConfigTables::GetMapDetailRow(row.settingsId));
        home->sceneId = 101;
        home->sceneMode = sceneMode;
    }
    Ref<GameObject> Object(const char* name, const Ref<GameObject>& parent, float width = 20, float height = 20)
    {
        return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, width, height));
    }
    static Ref<RectTransform> Rect(const Ref<GameObject>& object) { return object->GetComponent<RectTransform>(); }
    Ref<UI::Button> travelB;
    Ref<UI::Text> Text(const char* name, const Ref<GameObject>& parent) { return Object(name, parent)->AddComponent<UI::Text>(); }
    Ref<UI::Image> Image(const char* name, const Ref<GameObject>& parent) { return Object(name, parent)->AddComponent<UI::Image>(); }
    static std::string Said(const Ref<UI::Text>& text) { return text->get_text()->ToUtf8(); }
    void Open(int32_t mode)
    {
        Win41Ctrl::Instance()->Open(mode);
        w->Show(true);
    }
    // A scene unit of a kind, named, at a ground place.
    static void AddUnit(uint16_t id, uint8_t kind, float x, float z)
    {
        Ref<SceneUnit> unit = System::New<SceneUnit>();
        unit->name = String::New("Unit" + std::to_string(id));
        unit->row.kind = kind;
        unit->position = Vector3{x, 0, z};
        SceneUnitManager::Instance()->units[id] = unit;
    }
    // The scene unit manager's entry change on channel 14 (its selection record).
    static void RaiseEntry(uint16_t id, bool shown)
    {
        UnitSelection selection;
        selection.setFlag = 1;
        selection.unitId = id;
        selection.shown = shown ? 1 : 0;
        EventHub::Instance()->DispatchUnitValue(selection.ToHubValue());
    }

    Ref<GameObject> canvas;
    Ref<GameObject> root;
    Ref<Win41Window> w;
};

TEST_F(Win41WindowTest, TheOpenModeAndTheMapsFlagsChooseTheTabOrCloseTheWindow)
{
    struct Case
    {
        int32_t mode;
        uint32_t flags;
        const char* title; // null: the window goes back at once
    } cases[] = {
        {2, Flags({6, 7}), "T161518"}, {1, Flags({6, 7}), "T20671"}, {2, Flags({7}), nullptr},
        {1, Flags({6}), nullptr},      {0, Flags({6, 7}), nullptr},
    };
    for (const Case& c : cases)
    {
        SetRules(c.flags);
        EnterMap(2);
        ui.Clear();
        w->titleText->set_text(String::Empty());
        Open(c.mode);
        const bool back = std::any_of(ui.events.begin(), ui.events.end(),
                                      [](const auto& e) { return e.kind == RecordingGameUi::WindowEvent::kBack; });
        EXPECT_EQ(back, c.title == nullptr) << "mode " << c.mode << " flags " << c.flags;
        if (c.title)
        {
            EXPECT_EQ(Said(w->titleText), c.title);
            EXPECT_EQ(PlayerMapMarker::Instance()->GetMode(), c.mode);
        }
        w->Show(false);
    }
}

TEST_F(Win41WindowTest, TheWorldMapSelectsTheCurrentMapAndAClickOpensTheMirroredRolePanel)
{
    // The pass has an extra label, shown while window 12's notice is up; the world tab takes it down.
    Win41Row pass = Point(102, 120000, 150000, 20, 45, 95102);
    pass.value8 = 1;
    pass.value9 = 95103;
    pass.value7 = 1; // its destination; the current map's point has none
    ConfigTables::BuildWin41Table(ArrayOf<Win41Row>({Point(101, -300000, -120000, 1, 30, 95101), pass,
                                                          Point(103, 300000, -120000, 40, 60, 95103)}));
    Win12Ctrl::Instance()->noticeFlag = 1;
    Open(1);
    ASSERT_TRUE(w->PointItems()[1].label->get_activeSelf());
    EXPECT_EQ(Said(w->PointItems()[1].label->GetComponent<UI::Text>()), "T95103");
    EXPECT_EQ(w->PointItems()[1].label->GetComponent<RectTransform>()->get_anchoredPosition(), (Vector2{120, 150}));
    EXPECT_FALSE(w->PointItems()[0].label->get_activeSelf());
    EXPECT_EQ(Win12Ctrl::Instance()->GetNoticeFlag(), 0);
    ASSERT_EQ(w->PointItems().size(), 3u);
    EXPECT_TRUE(w->worldRoot->get_activeSelf());
    EXPECT_FALSE(w->areaRoot->get_activeSelf());
    Win41Ctrl* ctrl = Win41Ctrl::Instance();
    // The current map's point, without its details; the marker 20 above it.
    EXPECT_EQ(ctrl->GetSelectedIndex(), 0);
    EXPECT_TRUE(w->selectionMarker->get_gameObject()->get_activeSelf());
    EXPECT_EQ(w->selectionMarker->get_anchoredPosition(), (Vector2{-300, -100}));
    EXPECT_EQ(Said(w->infoText), "1-30");
    EXPECT_FALSE(w->panelB->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Said(w->PointItems()[1].NameText()), "T95102");
    EXPECT_EQ(w->PointItems()[1].button->get_gameObject()->GetComponent<RectTransform>()->get_anchoredPosition(), (Vector2{120, 150}));
    // The locked point is grey with its lock shown.
    EXPECT_TRUE(w->PointItems()[2].LockObject()->get_activeSelf());
    EXPECT_NEAR(w->PointItems()[2].NameText()->get_color().r, 153 / 255.0f, 1e-3f);

    w->PointItems()[1].button->get_clickEvent()->Invoke();
    EXPECT_EQ(ctrl->GetSelectedIndex(), 1);
    EXPECT_EQ(Said(w->infoText), "20-45");
    ASSERT_TRUE(w->panelB->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(travelB->get_interactable()) << "the pass has a destination to travel to";
    // The point lies right of the middle: the panel's place is mirrored to the left edge.
    EXPECT_EQ(w->panelB->get_anchorMin(), (Vector2{0, 0.5f}));
    EXPECT_EQ(w->panelB->get_anchoredPosition(), (Vector2{170, 30}));
    // Two roles of the map's four ids have rows; the zero ids and the fifth slot are hidden.
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ((*w->panelBFrames)[i]->get_gameObject()->get_activeSelf(), i < 2) << "slot " << i;
    EXPECT_TRUE(w->panelBList->get_activeSelf());
    EXPECT_FALSE(w->panelBNoRoles->get_gameObject()->get_activeSelf());
    // The marker bounces 30 up and back, endlessly.
    ASSERT_TRUE(w->MarkerTween().Get());
    Tweening::Tweens::Update(0.5f);
    EXPECT_NEAR(w->selectionMarker->get_anchoredPosition().y, 170 + 30, 1e-3f);
    Tweening::Tweens::Update(0.5f);
    EXPECT_NEAR(w->selectionMarker->get_anchoredPosition().y, 170, 1e-3f);

    // The locked point answers its text and the selection stays.
    TakeMessages();
    w->PointItems()[2].button->get_clickEvent()->Invoke();
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T21331"}));
    EXPECT_EQ(ctrl->GetSelectedIndex(), 1);

    // A selection kept from before comes back with its details at the next show; the world map
    // is rebuilt from the pools, the label gone with the notice.
    w->Show(false);
    Open(1);
    EXPECT_EQ(ctrl->GetSelectedIndex(), 1);
    EXPECT_FALSE(w->PointItems()[1].label->get_activeSelf());
    EXPECT_TRUE(w->panelB->get_gameObject()->get_activeSelf());
    EXPECT_EQ(w->PointItems().size(), 3u);
    // A point on the left half keeps the saved place.
    w->PointItems()[0].button->get_clickEvent()->Invoke();
    EXPECT_EQ(w->panelB->get_anchorMin(), (Vector2{1, 0.5f}));
    EXPECT_EQ(w->panelB->get_anchoredPosition(), (Vector2{-170, 30}));
    EXPECT_TRUE(w->panelBNoRoles->get_gameObject()->get_activeSelf()) << "the sample map's row names no roles";
    EXPECT_FALSE(travelB->get_interactable()) << "the map the player is on has nowhere to travel to";

    // Scene-state 5 while shown: back to the main window; the controller forgets its selection.
    ui.Clear();
    EventHub::Instance()->DispatchStateCode(5);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kBackTo, 2), 1);
    EXPECT_EQ(ctrl->GetSelectedPointId(), 0);
}

TEST_F(Win41WindowTest, TheTabButtonRefusesATabTheMapDoesNotAllow)
{
    SetRules(Flags({6}));
    EnterMap(2);
    Open(2);
    TakeMessages();
    w->SwitchTab();
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T21475"}));
    EXPECT_EQ(PlayerMapMarker::Instance()->GetMode(), 2);
    SetRules(Flags({7}));
    EnterMap(2);
    PlayerMapMarker::Instance()->SetMode(1);
    w->SwitchTab();
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T21726"}));
    SetRules(Flags({6, 7}));
    EnterMap(2);
    w->SwitchTab();
    EXPECT_EQ(Said(w->titleText), "T161518");
    w->SwitchTab();
    EXPECT_EQ(Said(w->titleText), "T20671");
}

TEST_F(Win41WindowTest, TheRoomGridPlacesTheRoomsAndKeepsTheUnitIconsInStep)
{
    AddUnit(7, 12, 22.5f, 22.5f); // icon 2
    AddUnit(8, 1, 67.5f, 22.5f);  // icon 1
    AddUnit(9, 10, 0, 0);         // kind 10 has no map icon
    TakeCalls();
    Open(2);
    // The pictures of the two rooms drawn (a cell shows once its picture is in).
    std::vector<std::string> pictures;
    for (const std::string& call : TakeCalls())
        if (call.find("LoadToImage(\"Map/room_") != std::string::npos)
            pictures.push_back(call);
    EXPECT_EQ(pictures, (std::vector<std::string>{"TextureLoader.LoadToImage(\"Map/room_1\", true)",
                                                  "TextureLoader.LoadToImage(\"Map/room_3\", true)"}));
    EXPECT_TRUE(w->roomRoot->get_activeSelf());
    // Records in table order: 101 at (S, S), 102 hidden (its cell stays empty), 203 at (2S, 3S)
    // turned by -90; the other cells are hidden.
    EXPECT_EQ(w->RoomCellImage(0)->get_gameObject()->GetComponent<RectTransform>()->get_anchoredPosition(), (Vector2{kCell, kCell}));
    EXPECT_FALSE(w->IsRoomCellShown(1));
    EXPECT_EQ(w->RoomCellImage(2)->get_gameObject()->GetComponent<RectTransform>()->get_anchoredPosition(),
              (Vector2{2 * kCell, 3 * kCell}));
    EXPECT_NEAR(w->RoomCellImage(2)->get_transform()->get_localEulerAngles().z, 270, 1e-3f);
    EXPECT_FALSE(w->IsRoomCellShown(3));
    EXPECT_EQ(w->roomContent->get_sizeDelta(), (Vector2{3 * kCell, 4 * kCell}));
    // Two icons, by sort key (the unit's kind); the smallest is drawn on top.
    ASSERT_EQ(w->UnitIconCount(), 2);
    EXPECT_EQ(w->GetUnitIcon(0)->GetId(), 8);
    EXPECT_EQ(w->GetUnitIcon(1)->GetId(), 7);
    EXPECT_EQ(w->GetUnitIcon(2), nullptr);
    EXPECT_EQ(w->GetUnitIcon(1)->GetMapPosition(), (Vector3{kCell, kCell, 0}));
    EXPECT_GT(w->UnitIconImage(2, 0)->get_transform()->GetSiblingIndex(), w->UnitIconImage(2, 1)->get_transform()->GetSiblingIndex());
    EXPECT_EQ(w->UnitIconImage(2, 0)->get_gameObject()->get_name()->ToUtf8(), "Unit8");

    // A unit hidden (state 4) loses its icon; an id without an icon and visible gets one only with
    // an icon of its own.
    SceneUnitManager::Instance()->units[7]->state = SceneUnit::kHidden;
    RaiseEntry(7, false);
    ASSERT_EQ(w->UnitIconCount(), 1);
    EXPECT_EQ(w->GetUnitIcon(0)->GetId(), 8);
    RaiseEntry(9, true);
    EXPECT_EQ(w->UnitIconCount(), 1) << "kind 10 has no icon";
    AddUnit(11, 3, 45, 45);
    RaiseEntry(11, false);
    EXPECT_EQ(w->UnitIconCount(), 1) << "not visible: nothing added";
    RaiseEntry(11, true);
    ASSERT_EQ(w->UnitIconCount(), 2);
    EXPECT_EQ(w->GetUnitIcon(1)->GetId(), 11);
    EXPECT_EQ(w->GetUnitIcon(1)->GetIconName()->ToUtf8(), "map_icon_4");
    // Outside both layouts the list answers nothing.
    w->sceneMode = 3;
    EXPECT_EQ(w->GetUnitIcon(0), nullptr);
}

// Scene objects with a map icon join the units' icons where they stand, after every unit (their sort
// key is 255); an object without an icon or destroyed is not listed. On a field map they come only
// with the units' list.
TEST_F(Win41WindowTest, SceneObjectsWithAMapIconAreListedAfterTheUnits)
{
    SceneObjectManager* objects = SceneObjectManager::Instance();
    const auto place = [&](uint16_t id, float x, float z, const char* icon) {
        Ref<GameObject> object = System::New<GameObject>(String::New("Object" + std::to_string(id)));
        object->get_transform()->set_position(Vector3{x, 0, z});
        SceneObjectManager::MapMark mark;
        if (icon)
            mark.iconName = String::New(icon);
        mark.displayName = String::New("Gate");
        mark.g = 128;
        objects->Register(id, object, mark);
        return object;
    };
    place(30, 45, 0, "map_icon_9");
    place(31, 0, 0, nullptr);
    const Ref<GameObject> gone = place(32, 0, 0, "map_icon_9");
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(gone.Get()));
    ASSERT_TRUE(objects->GetMapEntries());
    EXPECT_EQ(objects->GetMapEntries()->size(), 1u);

    // Room grid: even without units, the object shows at its ground place.
    Open(2);
    ASSERT_EQ(w->UnitIconCount(), 1);
    EXPECT_EQ(w->GetUnitIcon(0)->GetId(), 30);
    EXPECT_EQ(w->GetUnitIcon(0)->GetSource(), 2);
    EXPECT_EQ(w->GetUnitIcon(0)->GetSortKey(), 255);
    EXPECT_EQ(w->GetUnitIcon(0)->GetName()->ToUtf8(), "Gate");
    EXPECT_EQ(w->GetUnitIcon(0)->GetMapPosition(), (Vector3{kCell * 1.5f, kCell * 0.5f, 0}));
    EXPECT_FLOAT_EQ(w->UnitIconImage(2, 0)->get_color().g, 128 / 255.0f);
    w->Show(false);
    AddUnit(7, 12, 22.5f, 22.5f);
    Open(2);
    ASSERT_EQ(w->UnitIconCount(), 2);
    EXPECT_EQ(w->GetUnitIcon(0)->GetId(), 7);
    EXPECT_EQ(w->GetUnitIcon(1)->GetId(), 30);

    // Field map: with the units' list the object comes too; without it, neither.
    w->Show(false);
    EnterMap(1);
    Open(2);
    ASSERT_EQ(w->UnitIconCount(), 2);
    EXPECT_EQ(w->GetUnitIcon(1)->GetSource(), 2);
    w->Show(false);
    SceneUnitManager::Instance()->units.clear();
    Open(2);
    EXPECT_EQ(w->UnitIconCount(), 0);

    // Leaving the map forgets the objects and their marks.
    objects->ClearObjects();
    EXPECT_FALSE(objects->GetMapEntries());
}

// While the player drags on the window the room grid's marker keeps its place; it follows the
// character again once the drag ends (or the window hides).
TEST_F(Win41WindowTest, TheRoomMarkerStaysPutWhileTheWindowIsDragged)
{
    Open(2);
    // The player's actor stands at the ground's origin: the first room's lower corner quarter.
    const Vector2 standing{kCell / 2, kCell / 2};
    EXPECT_EQ(w->roomPlayerMarker->get_anchoredPosition(), standing);
    w->roomPlayerMarker->set_anchoredPosition(Vector2{0, 0});
    w->OnDragStarted(nullptr);
    w->UpdatePlayerMarker();
    EXPECT_EQ(w->roomPlayerMarker->get_anchoredPosition(), (Vector2{0, 0}));
    w->OnDragEnded(nullptr);
    w->UpdatePlayerMarker();
    EXPECT_EQ(w->roomPlayerMarker->get_anchoredPosition(), standing);
    w->OnDragStarted(nullptr);
    w->Show(false);
    EXPECT_FALSE(w->dragging);
}

TEST_F(Win41WindowTest, TheFieldMapScalesGroundPlacesByThePicturesWidth)
{
    AddUnit(7, 12, 10, 20);
    AddUnit(8, 1, 30, 5);
    PlayerMapMarker::Instance()->position = Vector2{15, 25};
    EnterMap(1);
    Open(2);
    // A 400-wide picture: two map units a ground unit; icons by sort key, the arrow over them.
    EXPECT_FLOAT_EQ(w->fieldScale, 2.0f);
    EXPECT_TRUE(w->fieldContent->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(w->roomRoot->get_activeSelf());
    ASSERT_EQ(w->UnitIconCount(), 2);
    EXPECT_EQ(w->GetUnitIcon(0)->GetMapPosition(), (Vector3{60, 10, 0}));
    EXPECT_EQ(w->GetUnitIcon(1)->GetMapPosition(), (Vector3{20, 40, 0}));
    EXPECT_EQ(w->playerArrow->get_anchoredPosition(), (Vector2{30, 50}));
    EXPECT_GT(w->playerArrow->GetSiblingIndex(), w->UnitIconImage(1, 1)->get_transform()->GetSiblingIndex());
    EXPECT_EQ(Said(w->unitListHeader), "T20670");
}

TEST_F(Win41WindowTest, WithoutAPointForTheCurrentMapNothingIsSelected)
{
    ConfigTables::BuildMapTable(ArrayOf<MapRow>({Map(101, 1, 999, {})}));
    Open(1);
    EXPECT_EQ(w->PointItems().size(), 3u);
    EXPECT_EQ(Win41Ctrl::Instance()->GetSelectedIndex(), -1);
    EXPECT_FALSE(w->selectionMarker->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(w->MarkerTween().Get());
}

TEST_F(Win41WindowTest, TheMainWindowsShowBorrowsTheRoomGridAndAsksForTheTimedSlots)
{
    Ref<GameObject> mainRoot = Object("Wn002", canvas);
    Ref<MainWindowView> main = mainRoot->AddComponent<MainWindowView>();
    main->mapAnchor = Object("MapAnchor", mainRoot)->get_transform();
    main->shopBadge = Object("ShopBadge", mainRoot);
    main->Setup();
    Ref<ZorvoEngine::Transform> home = w->roomViewport->get_parent();
    EnterMap(2);
    // While the introduction runs (flag 1996 not set) the show keeps its hands off the map.
    main->Show(true);
    EXPECT_FALSE(main->AreMapPanelsEmbedded());
    EXPECT_EQ(w->roomViewport->get_parent().Get(), home.Get());
    main->Show(false);
    PlayerData::Instance()->SetFlag(1996);
    CountSent(4, 52);
    main->Show(true);
    // The formation's timed slots are asked for at every show, slot 1 then slot 2; the shop's badge
    // follows its goods (none here).
    EXPECT_EQ(SentPayload(4, 52, 3), (Tools::Bytes{1, 2}));
    EXPECT_EQ(SentPayload(4, 52, 4), (Tools::Bytes{2, 2}));
    EXPECT_FALSE(main->shopBadge->get_activeSelf());
    EXPECT_TRUE(main->AreMapPanelsEmbedded());
    EXPECT_EQ(w->roomViewport->get_parent().Get(), main->mapAnchor.Get());
    EXPECT_EQ(w->roomViewport->get_localPosition(), (Vector3{-318, -236, 0}));
    EXPECT_EQ(w->roomViewport->get_localScale(), (Vector3{0.6f, 0.6f, 0.6f}));
    EXPECT_EQ(w->fieldContent->get_parent().Get(), main->mapAnchor.Get());
    EXPECT_FALSE(w->fieldContent->get_gameObject()->get_activeSelf()) << "a room scene shows the room grid only";
    EXPECT_FLOAT_EQ(PlayerMapMarker::Instance()->GetScale(), 0.6f);
    // The area map is built for the borrowed panel.
    EXPECT_EQ(w->RoomCellImage(0)->get_gameObject()->GetComponent<RectTransform>()->get_anchoredPosition(), (Vector2{kCell, kCell}));

    main->Show(false);
    EXPECT_FALSE(main->AreMapPanelsEmbedded());
    EXPECT_EQ(w->roomViewport->get_parent().Get(), home.Get());
    EXPECT_EQ(w->roomViewport->get_localPosition(), (Vector3{30, 32, 0}));
    EXPECT_EQ(w->roomViewport->get_localScale(), (Vector3{1, 1, 1}));
    EXPECT_FLOAT_EQ(PlayerMapMarker::Instance()->GetScale(), 1.0f);
    UITest::DestroyNow(mainRoot);
}

TEST_F(Win41WindowTest, TheMapEntriesAskForTheSlotsOnceThenOpenTheirTab)
{
    Ref<GameObject> mainRoot = Object("Wn002", canvas);
    Ref<MainWindowView> main = mainRoot->AddComponent<MainWindowView>();
    AnswerWith(3, 21, {{3, 21, {1, 0}}});
    main->OnWorldMapEntry();
    AwaitAnswers();
    EXPECT_EQ(Sent(3, 21), (Tools::Bytes{1}));
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 41), 1);
    EXPECT_EQ(Win41Ctrl::Instance()->GetOpenMode(), 1);
    // The slots are known now: the area map opens at once.
    main->OnMapEntry();
    EXPECT_EQ(CountSent(3, 21), 1);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 41), 2);
    EXPECT_EQ(Win41Ctrl::Instance()->GetOpenMode(), 2);
    UITest::DestroyNow(mainRoot);
}
} // namespace
} // namespace Game
