// The shared cells: the button cell's parts, markers and lock, the battle action row's highlight,
// reward pages, map points, the forwarding cells and the callback objects.
#include "Game/Bag/Win84Ctrl.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/EventScripts/ButtonBinding.h"
#include "Game/MainScreen/Win41View.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Scene/EffectManager.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Cells/SharedCells.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "Tests/Support/GameBattle/RecordingBattleWindow.h"
#include "Tests/Game/UI/Cells/CellTestSupport.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <vector>

using namespace CellTest;

// A window that fills the records of its forwarding cells: it remembers what it was asked.
#define TEST_CELL_OWNER_FIELDS(F) F(int32_t, unused, Public)
class TestCellOwner final : public MonoBehaviour, public ICellRecordFiller, public IObjectResult
{
    ZORVO_CLASS(TestCellOwner, MonoBehaviour)
    ZORVO_DECLARE_FIELDS(TEST_CELL_OWNER_FIELDS)
public:
    void FillCell(int32_t index, ForwardingCell& cell) override
    {
        asked.push_back("cell " + std::to_string(index));
        cell.record.SetFirstText(System::String::New(std::to_string(index)));
    }
    void FillGridCell(int32_t index, GridForwardingCell& cell) override
    {
        asked.push_back("grid " + std::to_string(index) + " " + std::to_string(cell.items->GetLength()) + " " +
                        std::to_string(cell.parts->GetLength()));
    }
    void FillPairCell(int32_t index, int32_t slot, PairForwardingCell&) override
    {
        asked.push_back("pair " + std::to_string(index) + " " + std::to_string(slot));
    }
    GameObjectRef GetResult(const GameObjectRef& sender) override
    {
        asked.push_back("result " + U8(sender->get_name()));
        return get_gameObject();
    }
    std::vector<std::string> asked;
};
GAME_DEFINE_CLASS(TestCellOwner)
{
    ZORVO_FIELDS(TEST_CELL_OWNER_FIELDS)
}

namespace
{
class SharedCellTest : public CellFixture
{
protected:
    EffectTest::EffectSpawns spawns;
    void SetUp() override
    {
        CellFixture::SetUp();
        EffectManager::ResetForTests();
        HearTips();
    }
    void TearDown() override
    {
        EffectManager::ResetForTests();
        CellFixture::TearDown();
    }
    std::vector<std::string> Calls(const char* controller) { return ReplySink::LinesOf(controller); }
    // The item tips opened: the tip controller's item and the window's mode, as each opened.
    std::vector<std::string> Tips() const { return tips; }
    RecordingGameUi ui;
    std::vector<std::string> tips;
    void HearTips()
    {
        ui.onOpen = [this](int32_t id, const std::vector<int32_t>& params) {
            if (id == 84)
                tips.push_back(std::to_string(Win84Ctrl::Instance()->GetItem()->GetItemId()) + ", " + std::to_string(params.at(0)));
        };
    }
};

// An item part under the cell: label with the text, and its two markers.
Ref<GameObject> AddItemPart(SharedCellTest&, const Ref<GameObject>& cell, const char* name, const char* label)
{
    Ref<GameObject> part = UITest::MakeUIObject(name, cell, Rect::Make(0, 0, 10, 10));
    UITest::MakeUIObject("Label", part, Rect::Make(0, 0, 10, 10))->AddComponent<Text>()->set_text(S(label));
    UITest::MakeUIObject("MarkerOn", part, Rect::Make(0, 0, 10, 10));
    UITest::MakeUIObject("MarkerOff", part, Rect::Make(0, 0, 10, 10));
    return part;
}
} // namespace

TEST_F(SharedCellTest, TheButtonCellFindsItsPartsAndShowsMarkersSelectionAndLock)
{
    Ref<GameObject> go = Child(canvas, "ButtonCell");
    AddItemPart(*this, go, "ItemPartA", "Sword");
    AddItemPart(*this, go, "ItemPartB", "");
    Ref<Text> title = Part<Text>(go, "Title");
    Ref<Text> value = Part<Text>(go, "Value");
    Ref<Image> switchPart = Part<Image>(go, "Switch");
    Ref<Button> button = go->AddComponent<Button>();
    Ref<SharedButtonCell> cell = go->AddComponent<SharedButtonCell>();

    cell->Setup();
    EXPECT_EQ(cell->titleText.Get(), title.Get());
    EXPECT_EQ(cell->GetValueText().Get(), value.Get());
    EXPECT_EQ(cell->selectable.Get(), static_cast<Selectable*>(button.Get()));
    EXPECT_EQ(U8(title->get_text()), "Title");
    EXPECT_FALSE(Shown(switchPart));
    EXPECT_FALSE(cell->IsSwitchActive());
    cell->SetSwitchVisible(true);
    EXPECT_TRUE(cell->IsSwitchActive());
    cell->SetValueText(S("12"));
    EXPECT_EQ(U8(value->get_text()), "12");

    // Markers: only the part with a text changes.
    Ref<GameObject> bOn = cell->secondPart.firstMarker, bOff = cell->secondPart.secondMarker;
    cell->SetMarkers(false);
    EXPECT_FALSE(Shown(cell->firstPart.firstMarker));
    EXPECT_TRUE(Shown(cell->firstPart.secondMarker));
    EXPECT_TRUE(Shown(bOn));
    EXPECT_TRUE(Shown(bOff));

    cell->SetSelected(true);
    EXPECT_FALSE(Shown(cell->secondPart.object));
    EXPECT_TRUE(Shown(title));
    cell->SetSelected(false);
    EXPECT_TRUE(Shown(cell->secondPart.object));
    EXPECT_FALSE(Shown(title));

    cell->SetLocked(true);
    EXPECT_FALSE(button->get_interactable());
    cell->SetLocked(false);
    EXPECT_TRUE(button->get_interactable());

    std::vector<std::pair<std::string, int32_t>> clicks;
    cell->OnClick(); // no handler yet
    cell->SetClickHandler(GameObjectEventHandler::New([&](GameObjectRef sender, int32_t tag) {
        clicks.emplace_back(U8(sender->get_name()), tag);
    }));
    cell->SetTag(7);
    cell->OnClick();
    EXPECT_EQ(clicks, (std::vector<std::pair<std::string, int32_t>>{{"ButtonCell", 7}}));
}

TEST_F(SharedCellTest, TheCurrentBattleActionRowWidensToTheEdgeAndPlaysItsEffectOnce)
{
    RecordingBattleWindow window; // the battle window is loaded
    Ref<GameObject> row = Child(canvas, "ActionRow");
    UITest::RectOf(row)->set_anchoredPosition(Vector2{-30, 0});
    Ref<BattleActionCell> cell = row->AddComponent<BattleActionCell>();
    cell->background = Part<Image>(row, "Back");
    cell->playsEffects = true;
    cell->Fill(2);
    EXPECT_FALSE(Shown(row));
    EXPECT_EQ(cell->actionIndex, 2);

    window.chosenSlot = 2;
    cell->UpdateHighlight();
    EXPECT_EQ(cell->background->get_rectTransform()->get_sizeDelta(), (Vector2{175, 50}));
    EXPECT_EQ(cell->PlayingEffectId(), 43);
    // Effect 43 of kind 0 (layer 5, not looping) under the row.
    ASSERT_EQ(spawns.keys, (std::vector<EffectTest::EffectSpawns::Key>{{0, 43}}));
    const Ref<Game::EffectData> first = spawns.records[0];
    EXPECT_EQ(first->layer, 5);
    EXPECT_FALSE(first->HasFlag(Game::EffectData::kLoop));
    EXPECT_EQ(first->parent.Get(), row->get_transform().Get());
    cell->UpdateHighlight(); // the same effect again: nothing new
    EXPECT_EQ(spawns.keys.size(), 1u);

    window.chosenSlot = 3;
    cell->UpdateHighlight();
    EXPECT_EQ(cell->background->get_rectTransform()->get_sizeDelta(), (Vector2{156, 50}));
    EXPECT_EQ(cell->PlayingEffectId(), 42);
    EXPECT_TRUE(first->IsFinished()) << "the earlier effect is stopped";
    cell->StopEffect();
    EXPECT_TRUE(spawns.records.back()->IsFinished());
    EXPECT_EQ(cell->PlayingEffectId(), 0);
    cell->UpdateHighlight(); // already collapsed: no effect
    EXPECT_EQ(cell->PlayingEffectId(), 0);
}

TEST_F(SharedCellTest, ARewardPageFillsItsCellsAndHidesThoseBeyondTheRewards)
{
    Ref<GameObject> page = Child(canvas, "1");
    Ref<RewardPageCell> cell = page->AddComponent<RewardPageCell>();
    cell->cells = System::Array<ItemCell>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        ItemCell& c = (*cell->cells)[i];
        c.root = Child(page, ("Reward" + std::to_string(i)).c_str());
        c.nameText = Part<Text>(c.root, "Name");
    }
    std::vector<Win89RewardEntry>& rewards = Win89Ctrl::Instance()->rewards;
    for (uint16_t id : {201, 202, 0, 203, 7})
        rewards.push_back(Win89RewardEntry{id, static_cast<uint8_t>(id == 7 ? 1 : 0), 20, 5, 2, S(std::to_string(id).c_str())});

    cell->FillPage(0);
    EXPECT_TRUE(Shown((*cell->cells)[0].root));
    EXPECT_FALSE(Shown((*cell->cells)[2].root)); // id 0
    cell->FillPage(1);
    EXPECT_EQ(U8((*cell->cells)[0].nameText->get_text()), "203");
    EXPECT_EQ(U8((*cell->cells)[1].nameText->get_text()), "7");
    EXPECT_FALSE(Shown((*cell->cells)[2].root)); // past the end

    cell->OnCellClick(0); // entry 3: an item's tip
    EXPECT_EQ(Tips(), (std::vector<std::string>{"203, 2"}));
    cell->OnCellClick(1); // entry 4: a role reward opens the role picker
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 17), 1);
    cell->OnCellClick(2); // beyond the rewards: nothing
    ObjectAPI::set_name(Ref<ZorvoEngine::Object>(page.Get()), S("page"));
    cell->OnCellClick(0); // no page number: nothing
    EXPECT_EQ(Tips().size(), 1u);
    RewardPageCell::Close();
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kClose, 84), 1);
}

// The map window's icons of its current layout, as a test gives them.
class TestMapView final : public Win41View
{
public:
    uint8_t sceneMode = 2;
    std::vector<MapUnitIcon> icons;
    std::vector<std::string> clicks;
    const MapUnitIcon* GetUnitIcon(int32_t i) const override
    {
        return sceneMode == 2 && i >= 0 && i < int32_t(icons.size()) ? &icons[size_t(i)] : nullptr;
    }
    void OnUnitRowClicked(uint8_t source, uint16_t id, float x, float y) override
    {
        clicks.push_back(std::to_string(source) + " " + std::to_string(id) + " " + std::to_string(int(x)) + " " + std::to_string(int(y)));
    }
};

TEST_F(SharedCellTest, AMapPointShowsItsUnitAndWalksToIt)
{
    TestMapView map;
    Win41View::Install(&map);
    map.icons.push_back(MapUnitIcon{});
    MapUnitIcon gate;
    gate.layout = 2;
    gate.id = 900;
    gate.r = 255, gate.g = 0, gate.b = 0, gate.a = 255;
    gate.iconName = S("icon_201");
    gate.displayName = S("Gate");
    gate.source = 2;
    gate.mapX = 12, gate.mapY = 34;
    map.icons.push_back(gate);
    Ref<GameObject> go = Child(canvas, "Point");
    Ref<MapPointCell> cell = go->AddComponent<MapPointCell>();
    cell->icon = Part<Image>(go, "Icon");
    cell->nameText = Part<Text>(go, "Name");

    map.sceneMode = 3; // neither layout: nothing filled
    cell->Fill(1);
    EXPECT_EQ(U8(cell->nameText->get_text()), "");
    map.sceneMode = 2;
    cell->Fill(5);
    EXPECT_EQ(U8(cell->nameText->get_text()), "");
    cell->Fill(1);
    EXPECT_EQ(U8(cell->nameText->get_text()), "Gate");
    EXPECT_EQ(U8(cell->icon->get_sprite()->get_name()), "icon_201");
    EXPECT_EQ(cell->icon->get_color(), (Color{1, 0, 0, 1}));
    cell->OnClick();
    EXPECT_EQ(map.clicks, (std::vector<std::string>{"2 900 12 34"}));
    Win41View::Install(nullptr);
    // Loaded without its class (the recording UI), the window's stand-in records the touch.
    ui.windows[41] = Ref<System::Object>(canvas.Get());
    cell->OnClick();
    EXPECT_EQ(Calls("Win41View"), (std::vector<std::string>{"Win41View.OnUnitRowClicked(2, 900, 12, 34)"}));
}

TEST_F(SharedCellTest, ForwardingCellsHandTheirIndexToTheirOwners)
{
    Ref<TestCellOwner> owner = Child(canvas, "Owner")->AddComponent<TestCellOwner>();
    Ref<GameObject> row = Child(canvas, "Row");
    Ref<ForwardingCell> single = row->AddComponent<ForwardingCell>();
    single->record.firstText = Part<Text>(row, "First");
    Ref<GridForwardingCell> grid = row->AddComponent<GridForwardingCell>();
    Ref<PairForwardingCell> pair = row->AddComponent<PairForwardingCell>();

    single->SetIndex(4); // no owner yet
    pair->SetIndex(4);   // window 16 not open
    EXPECT_TRUE(owner->asked.empty());

    single->owner = owner;
    grid->owner = owner;
    ui.windows[16] = owner;
    single->SetIndex(4);
    grid->SetIndex(5);
    pair->SetIndex(6);
    EXPECT_EQ(owner->asked, (std::vector<std::string>{"cell 4", "grid 5 16 4", "pair 6 0", "pair 6 1"}));
    EXPECT_EQ(U8(single->record.firstText->get_text()), "4");
}

TEST_F(SharedCellTest, PartRecordsShowTextsAndTheirBadge)
{
    CellPartRecord record{};
    record.object = Child(canvas, "Part");
    record.secondText = Part<Text>(record.object, "Second");
    record.badge = Part<Image>(record.object, "Badge");
    UISpriteLoader::AddSprite([] {
        Ref<Sprite> s = UITest::MakeSprite(4, 4, Rect::Make(0, 0, 4, 4));
        ObjectAPI::set_name(Ref<ZorvoEngine::Object>(s.Get()), S("badge_cell_new"));
        return s;
    }());
    record.SetFirstText(S("skipped")); // no first text: nothing
    record.SetSecondText(S("two"));
    EXPECT_EQ(U8(record.secondText->get_text()), "two");
    record.SetBadge(true);
    EXPECT_TRUE(Shown(record.badge));
    EXPECT_EQ(SpriteOf(record.badge), "badge_cell_new");
    record.SetBadge(false);
    EXPECT_FALSE(Shown(record.badge));
    record.SetVisible(false);
    EXPECT_FALSE(Shown(record.object));

    Ref<CellPartHolder2> holder = Child(canvas, "Holder")->AddComponent<CellPartHolder2>();
    EXPECT_EQ(holder->record.objects->GetLength(), 3);
    EXPECT_EQ(holder->record.texts->GetLength(), 3);
}

TEST_F(SharedCellTest, CallbackObjectsForwardShowTipsAndRelay)
{
    Ref<GameObject> target = Child(canvas, "Target");
    CellCallbacks::ShowHide(target)->Invoke(false);
    EXPECT_FALSE(Shown(target));
    CellCallbacks::ShowHide(target)->Invoke(true);
    EXPECT_TRUE(Shown(target));

    int forwarded = 0;
    CellCallbacks::Forward(ActionHandler::New([&] { ++forwarded; }))->Invoke();
    CellCallbacks::Forward(nullptr)->Invoke();
    EXPECT_EQ(forwarded, 1);

    Ref<CallbackCell> callbacks = Child(canvas, "Callbacks")->AddComponent<CallbackCell>();
    callbacks->second = ActionHandler::New([&] { forwarded += 10; });
    callbacks->OnFirst();
    callbacks->OnSecond();
    EXPECT_EQ(forwarded, 11);

    CellCallbacks::FeatureRelay(5, false)->Invoke();
    CellCallbacks::FeatureRelay(6, true)->Invoke();
    EXPECT_EQ(Calls("Mod15Relay"), (std::vector<std::string>{"Mod15Relay.Send(6)"}));

    inventory->intAnswer = 3; // three in the bag
    CellCallbacks::ItemTip(201)->Invoke();
    CellCallbacks::ItemTip(999)->Invoke(); // unknown: nothing
    auto bagItem = std::make_shared<ItemInfo>();
    bagItem->itemId = 202;
    inventory->itemAnswer = bagItem;
    CellCallbacks::BagItemTip(9)->Invoke();
    EXPECT_EQ(Tips(), (std::vector<std::string>{"201, 0", "202, 0"}));

    Ref<TestCellOwner> owner = Child(canvas, "ResultOwner")->AddComponent<TestCellOwner>();
    Ref<ObjectIdRelay> relay = System::New<ObjectIdRelay>();
    std::vector<std::string> relayed;
    relay->callback = ObjectIdFlagCallback::New([&](GameObjectRef result, uint16_t id, bool flag) {
        relayed.push_back(U8(result->get_name()) + " " + std::to_string(id) + " " + (flag ? "on" : "off"));
    });
    relay->target = owner;
    relay->id = 300;
    relay->flag = true;
    relay->AsHandler()->Invoke(target);
    EXPECT_EQ(owner->asked, (std::vector<std::string>{"result Target"}));
    EXPECT_EQ(relayed, (std::vector<std::string>{"ResultOwner 300 on"}));
}

TEST_F(SharedCellTest, APackTipPreviewsItsRewardGroup)
{
    AddItems({{250, 194, 3, 0, 0, 0, 0, 60}, {251, 194, 3, 0}});
    Ref<System::Array<RewardGroupRow>> groups = System::Array<RewardGroupRow>::New(1);
    (*groups)[0].id = 60;
    (*groups)[0].entries = System::Array<RewardEntry>::New(2);
    (*(*groups)[0].entries)[0].itemId = 201;
    (*(*groups)[0].entries)[0].amount = 5;
    (*(*groups)[0].entries)[1].itemId = 202;
    (*(*groups)[0].entries)[1].amount = 1;
    ConfigTables::BuildRewardGroupTable(groups);
    ConfigTables::GetTextTable()->set_Item(28042, S("Pack"));

    GameUtil::ShowItemTip(250);
    GameUtil::ShowItemTip(251); // names no group: nothing
    const Win89Ctrl* preview = Win89Ctrl::Instance();
    EXPECT_EQ(preview->items, (std::vector<std::pair<uint16_t, uint32_t>>{{201, 5}, {202, 1}}));
    EXPECT_EQ(U8(preview->title), "Pack");
    EXPECT_EQ(preview->rewards.size(), 2u);
    EXPECT_TRUE(Tips().empty());
}

TEST_F(SharedCellTest, OwnedRecordsBecomeItemRecordsAndTheirTips)
{
    ItemRecord record{};
    ItemInfo item;
    EXPECT_FALSE(GameUtil::TryCreateRecordItemInfo(record, item)); // item id 0
    record.itemId = 999;
    EXPECT_FALSE(GameUtil::TryCreateRecordItemInfo(record, item));
    record.itemId = 202;
    record.quantity = 1;
    record.markFlag = 1;
    record.holder = 3;
    record.bonus = 4;
    record.bonusIndex = 2;
    ASSERT_TRUE(GameUtil::TryCreateSlotItemInfo(record, 17, item));
    EXPECT_EQ(item.GetSlotId(), 17);
    EXPECT_TRUE(item.IsRecordFlagged());
    EXPECT_TRUE(item.IsAssigned());
    EXPECT_EQ(item.GetUpgradeLevel(), 4);
    EXPECT_EQ(item.GetBonusGrade(), 2);
    record.holder = 254; // nobody
    ASSERT_TRUE(GameUtil::TryCreateRecordItemInfo(record, item));
    EXPECT_EQ(item.GetSlotId(), 0);
    EXPECT_FALSE(item.IsAssigned());

    Color colour;
    EXPECT_TRUE(GameUtil::TryGetQualityFrameColor(item, colour)); // a set item
    EXPECT_EQ(colour, UIPalette::GetQualityTint(QualityGrade::Grade5));
    ASSERT_TRUE(GameUtil::TryCreateItemInfo(201, item));
    EXPECT_FALSE(GameUtil::TryGetQualityFrameColor(item, colour));
    EXPECT_EQ(colour, UIPalette::GetQualityTint(QualityGrade::None));

    GameUtil::ShowRecordTip(record);
    record.itemId = 203;
    GameUtil::ShowRecordTip(record);
    record.itemId = 0;
    GameUtil::ShowRecordTip(record);
    EXPECT_EQ(Tips(), (std::vector<std::string>{"202, 0", "203, 2"}));
}
