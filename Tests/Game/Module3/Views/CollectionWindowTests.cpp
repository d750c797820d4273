// Window 127 on a widget tree against the test game server: the catalogue grid (owned entries open
// the upgrade page, the others are locked), and the upgrade page's card picks (one per touch up to
// five, the slider box above, its maximum the cards still needed, a bound card counting double),
// the top level and the feed; the role list paged through the owned entries (the model spawned under
// the holder of its page, not again for the same look, the arrows stopping at both ends, the models
// released when the page or the window closes) and the level-up effects' timer; the slots page (slot states by level and bought flag, the slot
// choice and its price box, the set list's filters, progress and place buttons), the set details'
// member tints and the slot chooser.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Module3/Views/CollectionWindow.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Bag/BagWindowScene.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

namespace Game
{
namespace
{
using namespace BagTest;
using StoreTest::Rows;

class CollectionWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        Win127Ctrl::ResetForTests();
        Win127Ctrl::InstallHooks();
        Player()->SetExtraBagSlots(40);
        // Entry 1 (owned by flag 501) needs 10, 20, 30 and 40 points for its levels; entry 2 is not owned.
        ConfigTables::BuildWin127Table(Rows<Win127Row>("Win127Row", R"([
            {"id":1,"value1":1,"flagId":501,"roleId":11,"quality":3,"stages":[{"points":10,"count":1},{"points":20,"count":2},{"points":30,"count":3},{"points":40,"count":4}]},
            {"id":2,"value1":2,"flagId":502,"roleId":12,"stages":[{"points":10,"count":1},{},{},{}]}])"));
        // Cards of kind 154 worth 5 points: 601 free, 602 bound to entry 1 at 200 %.
        ConfigTables::FillItemRows(Rows<ItemRow>("ItemRow", R"([
            {"id":601,"kind":154,"quality":2,"nameTextId":9601,"mainAttrs":[{"attr":0,"value":0,"value2":5}]},
            {"id":602,"kind":154,"quality":2,"nameTextId":9602,"mainAttrs":[{"attr":0,"value":11,"value2":5},{"attr":1,"value":200,"value2":0}]}])"));
        UseTexts({20172, 9601, 9602});
        UseText(21482, "T21482(%112&0%, %112&1%, %112&2%)");
        Player()->SetFlag(501);
        Win127Ctrl::Instance()->InitFromTables();
        window = MakeWindow<CollectionWindow>("Wn127Collection");
        window->cataloguePage = Node("Catalogue", window->get_gameObject());
        window->upgradePage = Node("Upgrade", window->get_gameObject());
        window->confirmButton = MakeButton("Confirm", window->upgradePage);
        window->levelText = MakeText("Level", window->upgradePage);
        window->progressText = MakeText("Progress", window->upgradePage);
        Register(window);
        ui.shown.insert(CollectionWindow::kWindowId);
    }
    void TearDown() override
    {
        CoroutineMgr::StopAll();
        GameObjectPool::ResetAll();
        Tweening::Tweens::ResetForTests();
        Win127Ctrl::ResetForTests();
        PlayerData::Hooks() = PlayerHooks{};
        BagWindowTest::TearDown();
    }
    void Cards(uint16_t itemId, uint8_t n)
    {
        Player()->SetEquipRecord(1, MakeRecord({.itemId = itemId, .count = n}));
        bag->Reload();
    }
    uint8_t Selected() { return Win127Ctrl::Instance()->GetMaterialAt(0).selected; }

    // Sets 1 (entry 1 alone, complete) and 2 (entries 1 and 2: entry 2 is missing), and a third
    // whose second member has no entry row; the slots page's three slots, the details' members.
    void UseSets(uint16_t level)
    {
        ConfigTables::BuildWin127DetailTable(Rows<Win127AttrRow>("Win127AttrRow", R"([
            {"id":1,"nameTextId":9701,"value3":9711,"value4":3,"values":[1,0,0,0,0]},
            {"id":2,"nameTextId":9702,"value3":9712,"values":[1,2,0,0,0]},
            {"id":3,"nameTextId":9703,"value3":9713,"values":[1,9,0,0,0]}])"));
        UseTexts({9701, 9702, 9703, 9711, 20001, 21148, 30912, 69943});
        UseText(21551, "T21551(%112&0%)");
        UseText(21552, "T21552(%112&0%)");
        UseText(69871, "T69871(%112&0%)");
        UseText(28031, "T28031(%112&0%)");
        UseText(21460, "T21460(%112&0%)");
        Player()->Roles = Array<RoleRecord>::New(1);
        Player()->SetMainRoleLevel(level);
        Win127Ctrl::ResetForTests();
        Win127Ctrl::InstallHooks();
        Win127Ctrl::Instance()->InitFromTables();
        window->slotsPage = Node("Slots", window->get_gameObject());
        window->detailsPage = Node("Details", window->get_gameObject());
        window->slotMarker = Node("SlotMarker", window->slotsPage);
        window->slotWidgets = Array<Win127SlotWidgets>::New(3);
        window->chooserSlots = Array<Win127SlotWidgets>::New(3);
        for (Ref<Array<Win127SlotWidgets>> slots : {window->slotWidgets, window->chooserSlots})
            for (int32_t i = 0; i < 3; ++i)
            {
                Win127SlotWidgets& slot = slots->Data()[i];
                slot.iconImage = Node("Icon", window->slotsPage)->AddComponent<ZorvoEngine::UI::Image>();
                slot.nameText = MakeText("Name", window->slotsPage);
                slot.infoText = MakeText("Info", window->slotsPage);
                slot.markers = Array<GameObjectRef>::From({Node("Marker", window->slotsPage)});
            }
        window->chooserPanel = Node("Chooser", window->detailsPage);
        window->chooserMarker = Node("ChooserMarker", window->chooserPanel);
        window->memberWidgets = Array<Win127MemberWidgets>::New(5);
        for (int32_t i = 0; i < 5; ++i)
        {
            Win127MemberWidgets& member = window->memberWidgets->Data()[i];
            member.root = Node("Member", window->detailsPage);
            member.iconImage = Node("Icon", member.root)->AddComponent<ZorvoEngine::UI::Image>();
            member.frameImage = Node("Frame", member.root)->AddComponent<ZorvoEngine::UI::Image>();
            member.nameText = MakeText("Name", member.root);
        }
    }
    const Win127SlotWidgets& Slot(int32_t i) { return window->slotWidgets->Data()[i]; }
    static bool Shown(const Win127SlotWidgets& slot) { return (*slot.markers)[0]->get_activeSelf(); }
    Ref<Win127SetCell> MakeSetCell()
    {
        Ref<Win127SetCell> cell = Node("SetCell", window->slotsPage)->AddComponent<Win127SetCell>();
        cell->root = cell->get_gameObject();
        cell->nameText = MakeText("Name", cell->root);
        cell->placeButton = MakeButton("Place", cell->root);
        cell->placeLabel = MakeText("PlaceLabel", cell->root);
        cell->detailsButton = MakeButton("Details", cell->root);
        return cell;
    }

    // Five owned entries whose roles show display rows 1, 2, 3, 1 and 1, and the upgrade page's role
    // list: one page the width of its view, three pooled pages each with its model holder.
    void UseRoleList()
    {
        ConfigTables::BuildWin127Table(Rows<Win127Row>("Win127Row", R"([
            {"id":1,"value1":1,"flagId":501,"roleId":11,"stages":[{"points":10},{"points":20},{"points":30},{"points":40}]},
            {"id":2,"value1":2,"flagId":502,"roleId":12,"stages":[{"points":10},{},{},{}]},
            {"id":3,"value1":3,"flagId":503,"roleId":13,"stages":[{"points":10},{},{},{}]},
            {"id":4,"value1":4,"flagId":504,"roleId":14,"stages":[{"points":10},{},{},{}]},
            {"id":5,"value1":5,"flagId":505,"roleId":15,"stages":[{"points":10},{},{},{}]}])"));
        ConfigTables::FillRoleRows(Rows<RoleRow>("RoleRow", R"([
            {"id":11,"appearanceIds":[1,0,0]}, {"id":12,"appearanceIds":[2,0,0]}, {"id":13,"appearanceIds":[3,0,0]},
            {"id":14,"appearanceIds":[1,0,0]}, {"id":15,"appearanceIds":[1,0,0]}])"));
        ConfigTables::BuildEffectDisplayTable(Rows<EffectDisplayRow>("EffectDisplayRow", R"([{"id":1},{"id":2},{"id":3}])"));
        for (uint16_t flag = 502; flag <= 505; ++flag)
            Player()->SetFlag(flag);
        Win127Ctrl::ResetForTests();
        Win127Ctrl::InstallHooks();
        Win127Ctrl::Instance()->InitFromTables();

        using namespace ZorvoEngine;
        Ref<GameObject> view = UI::DefaultControlFactory::BuildScrollView(UI::DefaultControlSprites{});
        UI::DefaultControlFactory::AttachTo(view, window->upgradePage);
        UITest::RectOf(view)->set_sizeDelta(Vector2{200, 200});
        Ref<UI::ScrollRect> scroll = view->GetComponent<UI::ScrollRect>();
        scroll->set_horizontal(true);
        scroll->set_vertical(false);
        scroll->set_horizontalScrollbar(nullptr);
        scroll->set_verticalScrollbar(nullptr);
        Ref<GameObject> content = scroll->get_content()->get_gameObject();
        Ref<GameObject> page = Node("Page", content, 200);
        Ref<RectTransform> pageRect = UITest::RectOf(page);
        pageRect->set_sizeDelta(Vector2{200, 200});
        pageRect->set_anchorMin(Vector2{0, 1});
        pageRect->set_anchorMax(Vector2{0, 1});
        pageRect->set_pivot(Vector2{0, 1});
        page->AddComponent<Win127RoleCell>()->modelHolder = Node("ModelHolder", page);
        content->AddComponent<RecyclingScrollListSource>();
        window->roleList = content->AddComponent<RecyclingScrollList>();
        window->roleList->poolSize = 3;
        // As the window's set-up finds it: shown, every page too.
        window->get_gameObject()->SetActive(true);
        window->upgradePage->SetActive(true);
        window->roleList->EnsureInitialized();
        window->ShowPage(0);
        window->get_gameObject()->SetActive(false);
    }
    // Where the model's load was parked: the pool slot is busy with the first load from then on.
    Ref<ZorvoEngine::Transform> ParkedParent() { return GameObjectPool::GetPending(CollectionWindow::kModelSlot)->parent; }
    Ref<ZorvoEngine::Transform> Holder(int32_t slot) { return window->ModelHolder(slot)->get_transform(); }
    // An arrow, then the list's scroll event.
    void Step(void (CollectionWindow::*arrow)())
    {
        (window.Get()->*arrow)();
        window->OnRoleListMoved();
    }

    Ref<CollectionWindow> window;
};

TEST_F(CollectionWindowTest, OwnedEntriesOpenTheUpgradePageAndTheOthersAreLocked)
{
    EXPECT_EQ(Win127View::Find(), static_cast<Win127View*>(window.Get()));
    window->Show(true);
    EXPECT_EQ(window->CurrentPage(), 0);
    EXPECT_TRUE(window->cataloguePage->get_activeSelf());
    Ref<System::Array<Win127EntryColumn>> columns = System::Array<Win127EntryColumn>::New(4);
    for (int32_t c = 0; c < 4; ++c)
    {
        columns->Data()[c].button = MakeButton("Column", window->cataloguePage);
        columns->Data()[c].lockMarker = Node("Lock", columns->Data()[c].button->get_gameObject());
        columns->Data()[c].levelText = MakeText("Level", columns->Data()[c].button->get_gameObject());
    }
    window->FillEntryRow(0, columns);
    EXPECT_FALSE(columns->Data()[0].lockMarker->get_activeSelf()) << "entry 1 is owned";
    EXPECT_EQ(TextOf(columns->Data()[0].levelText), "Lv.0");
    EXPECT_TRUE(columns->Data()[1].lockMarker->get_activeSelf());
    EXPECT_FALSE(columns->Data()[2].button->get_gameObject()->get_activeSelf()) << "past the two entries";
    columns->Data()[1].button->get_clickEvent()->Invoke();
    EXPECT_EQ(window->CurrentPage(), 0) << "a locked entry opens nothing";
    columns->Data()[0].button->get_clickEvent()->Invoke();
    EXPECT_EQ(window->CurrentPage(), 2);
    EXPECT_TRUE(window->upgradePage->get_activeSelf());
    EXPECT_FALSE(window->cataloguePage->get_activeSelf());
    EXPECT_EQ(window->ShownEntry(), 1);
    // Hiding the window brings it back on the catalogue.
    window->Show(false);
    EXPECT_EQ(window->CurrentPage(), 0);
}

TEST_F(CollectionWindowTest, CardsArePickedByTouchUpToFiveAndThroughTheSliderAbove)
{
    struct Case
    {
        const char* what;
        uint16_t itemId;
        uint8_t owned;
        bool slider;
        int32_t max;
    } cases[] = {
        {"five free cards: one a touch", 601, 5, false, 0},
        // Entry 1 needs 100 points to its top: 20 cards of 5, or 10 bound cards that count double.
        {"thirty free cards: the slider, up to the twenty needed", 601, 30, true, 20},
        {"thirty bound cards: they count double", 602, 30, true, 10},
        {"six free cards: the slider, up to the six owned", 601, 6, true, 6},
    };
    for (const Case& c : cases)
    {
        Cards(c.itemId, c.owned);
        ui.layoutDialogs.clear();
        window->OpenUpgradePage(1);
        window->AddMaterial(0);
        if (!c.slider)
        {
            EXPECT_TRUE(ui.layoutDialogs.empty()) << c.what;
            EXPECT_EQ(Selected(), 1) << c.what;
            EXPECT_EQ(TextOf(window->progressText), "5/10") << c.what;
            continue;
        }
        ASSERT_EQ(ui.layoutDialogs.size(), 1u) << c.what;
        EXPECT_EQ(ui.layoutDialogs.back().max, c.max) << c.what;
        EXPECT_EQ(ui.layoutDialogs.back().min, 1) << c.what;
        EXPECT_EQ(Selected(), 0) << c.what;
        ui.layoutDialogs.back().onConfirm(3);
        EXPECT_EQ(Selected(), 3) << c.what;
    }
    // Clearing the card empties its pick; a feed with nothing picked sends nothing.
    window->ClearMaterial(0);
    EXPECT_EQ(Selected(), 0);
    window->ConfirmFeed();
    EXPECT_EQ(CountSent(3, 70), 0);
    window->AddMaterial(0);
    ui.layoutDialogs.back().onConfirm(2);
    window->ConfirmFeed();
    EXPECT_FALSE(Sent(3, 70).empty());
}

TEST_F(CollectionWindowTest, AtTheTopLevelNoCardIsTakenAndTheFeedCannotBePressed)
{
    Win127Ctrl::SetEntryValue(1, 100);
    Cards(601, 3);
    window->OpenUpgradePage(1);
    EXPECT_FALSE(window->confirmButton->get_interactable());
    window->AddMaterial(0);
    EXPECT_EQ(Selected(), 0);
}
TEST_F(CollectionWindowTest, TheRoleListPagesThroughTheOwnedEntriesWithTheModelUnderItsPagesHolder)
{
    UseRoleList();
    ASSERT_EQ(Win127Ctrl::Instance()->OwnedCount(), 5);
    const Ref<ZorvoEngine::UI::Button> previous = MakeButton("PreviousRole", window->upgradePage);
    const Ref<ZorvoEngine::UI::Button> next = MakeButton("NextRole", window->upgradePage);
    window->OpenUpgradePage(3);
    EXPECT_EQ(window->ShownIndex(), 2);
    EXPECT_EQ(window->roleList->GetFirstVisibleIndex(), 2);
    for (int32_t slot = 0; slot < 3; ++slot)
        ASSERT_TRUE(window->ModelHolder(slot).Get()) << slot;
    GameObjectPool::Entry* entry = GameObjectPool::GetEntry(CollectionWindow::kModelSlot);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->loading);
    // The list's scroll event on the same page spawns nothing again.
    const int32_t running = CoroutineMgr::RunningCount();
    window->OnRoleListMoved();
    EXPECT_EQ(CoroutineMgr::RunningCount(), running);

    struct Case
    {
        const char* what;
        void (CollectionWindow::*arrow)();
        int32_t index;
        uint8_t entry;
        bool spawned;
        int32_t holder;
    } cases[] = {
        {"back to the second page, a new look", &CollectionWindow::PreviousRole, 1, 2, true, 1},
        {"the first page", &CollectionWindow::PreviousRole, 0, 1, true, 0},
        {"no page before the first", &CollectionWindow::PreviousRole, 0, 1, false, 0},
        {"on to the second", &CollectionWindow::NextRole, 1, 2, true, 1},
        {"the third", &CollectionWindow::NextRole, 2, 3, true, 2},
        {"the fourth page under the first holder", &CollectionWindow::NextRole, 3, 4, true, 0},
        {"the fifth looks as the fourth: its model stays", &CollectionWindow::NextRole, 4, 5, false, 0},
        {"no page past the last", &CollectionWindow::NextRole, 4, 5, false, 0},
    };
    for (const Case& c : cases)
    {
        GameObjectPool::GetPending(CollectionWindow::kModelSlot)->Clear();
        const int32_t before = CoroutineMgr::RunningCount();
        Step(c.arrow);
        EXPECT_EQ(window->ShownIndex(), c.index) << c.what;
        EXPECT_EQ(window->roleList->GetFirstVisibleIndex(), c.index) << c.what;
        EXPECT_EQ(window->ShownEntry(), c.entry) << c.what;
        EXPECT_EQ(CoroutineMgr::RunningCount() > before, c.spawned) << c.what;
        // The arrow with no page beyond takes no tap.
        EXPECT_EQ(previous->get_interactable(), c.index > 0) << c.what;
        EXPECT_EQ(next->get_interactable(), c.index < 4) << c.what;
        if (c.spawned)
            EXPECT_EQ(ParkedParent().Get(), Holder(c.holder).Get()) << c.what;
        else
            EXPECT_FALSE(ParkedParent().Get()) << c.what;
    }

    // A feed's reply shows the entry anew from the list's position, its model left standing.
    GameObjectPool::GetPending(CollectionWindow::kModelSlot)->Clear();
    const int32_t fed = CoroutineMgr::RunningCount();
    window->RefreshUpgradePage();
    EXPECT_EQ(window->ShownIndex(), 4);
    EXPECT_EQ(window->ShownEntry(), 5);
    EXPECT_EQ(CoroutineMgr::RunningCount(), fed);

    // Leaving the page returns the model; opening again spawns it anew even for the same look.
    window->LeaveUpgradePage();
    EXPECT_TRUE(GameObjectPool::GetEntry(CollectionWindow::kModelSlot)->hidden);
    EXPECT_FALSE(GameObjectPool::GetEntry(CollectionWindow::kModelSlot)->inUse);
    int32_t before = CoroutineMgr::RunningCount();
    window->OpenUpgradePage(5);
    EXPECT_GT(CoroutineMgr::RunningCount(), before);
    EXPECT_EQ(window->ShownIndex(), 4);
    // So does hiding the window on the upgrade page, which comes back on the catalogue.
    window->Show(true);
    window->OpenUpgradePage(4);
    window->Show(false);
    EXPECT_TRUE(GameObjectPool::GetEntry(CollectionWindow::kModelSlot)->hidden);
    EXPECT_EQ(window->CurrentPage(), 0);
    before = CoroutineMgr::RunningCount();
    window->Show(true);
    window->OpenUpgradePage(4);
    EXPECT_GT(CoroutineMgr::RunningCount(), before);
}

TEST_F(CollectionWindowTest, AModelHolderIsKeptByItsIndexModThreeWhileItLives)
{
    const GameObjectRef a = Node("A", window->get_gameObject()), b = Node("B", window->get_gameObject());
    window->RegisterModelHolder(4, a);
    window->RegisterModelHolder(1, b);
    EXPECT_EQ(window->ModelHolder(1).Get(), a.Get()) << "the first one handed over stays";
    UITest::DestroyNow(a);
    window->RegisterModelHolder(7, b);
    EXPECT_EQ(window->ModelHolder(1).Get(), b.Get()) << "a destroyed holder is replaced";
    EXPECT_FALSE(window->ModelHolder(0).Get());
    EXPECT_FALSE(window->ModelHolder(2).Get());
}

TEST_F(CollectionWindowTest, TheLevelUpEffectsStopWhenTheirTimerEndsAndPlayAgainOnTheNextLevel)
{
    const auto seconds = [](float s) {
        for (float t = 0; t < s; t += 0.1f)
        {
            BehaviourTest::TheClock().delta = 0.1f;
            BehaviourTest::Frame(0.1);
        }
    };
    std::vector<Ref<EffectData>> spawned;
    EffectManager::ObserveSpawnsForTests([&spawned](const Ref<EffectData>& e) { spawned.push_back(e); });
    window->OpenUpgradePage(1);
    window->PlayLevelUpEffect();
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(spawned[0]->effectId, CollectionWindow::kLevelUpEffectA);
    EXPECT_EQ(spawned[1]->effectId, CollectionWindow::kLevelUpEffectB);
    EXPECT_EQ(spawned[0]->parent.Get(), window->upgradePage->get_transform().Get());
    seconds(1.0f);
    EXPECT_FALSE(spawned[0]->HasFlag(EffectData::kStopped));
    seconds(0.4f);
    EXPECT_TRUE(spawned[0]->HasFlag(EffectData::kStopped));
    EXPECT_TRUE(spawned[1]->HasFlag(EffectData::kStopped));
    // The next level plays the same two again, and a level during the effects starts the timer anew.
    window->PlayLevelUpEffect();
    EXPECT_EQ(spawned.size(), 2u);
    EXPECT_FALSE(spawned[0]->HasFlag(EffectData::kStopped));
    seconds(0.8f);
    window->PlayLevelUpEffect();
    seconds(0.8f);
    EXPECT_FALSE(spawned[1]->HasFlag(EffectData::kStopped));
    seconds(0.6f);
    EXPECT_TRUE(spawned[1]->HasFlag(EffectData::kStopped));
    EffectManager::ObserveSpawnsForTests(nullptr);
}

TEST_F(CollectionWindowTest, SlotsShowTheirLevelLockTheirPriceOrTheirSet)
{
    struct Case
    {
        const char* what;
        uint16_t level;
        bool bought;
        const char* info;
        bool markers;
    } cases[] = {
        {"level 19: the second slot waits for level 20", 19, false, "T21552(20)", true},
        {"level 20: its price until it is bought", 20, false, "T69871(0)", false},
        {"bought: empty", 20, true, "T21551(20)", false},
    };
    for (const Case& c : cases)
    {
        UseSets(c.level);
        if (c.bought)
            Player()->SetFlag(142);
        window->OpenSlotsPage();
        EXPECT_EQ(window->CurrentPage(), 1) << c.what;
        EXPECT_TRUE(window->slotsPage->get_activeSelf()) << c.what;
        EXPECT_EQ(TextOf(Slot(1).infoText), c.info) << c.what;
        EXPECT_EQ(Shown(Slot(1)), c.markers) << c.what;
        EXPECT_EQ(TextOf(Slot(2).infoText), "T21552(50)") << c.what;
        EXPECT_TRUE(Shown(Slot(2))) << c.what;
    }
    // A set placed in the first slot shows its name there; the slot's icon is the set's, at full size.
    const uint8_t sets[3] = {1, 0, 0};
    Win127Ctrl::Instance()->OnSlotsUpdated(0, sets);
    EXPECT_EQ(TextOf(Slot(0).nameText), "T9701");
    EXPECT_TRUE(Slot(0).iconImage->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Slot(0).iconImage->get_rectTransform()->get_sizeDelta().x, 72.0f);
    Player()->ClearFlag(142);
    window->FillSlots();
    EXPECT_EQ(Slot(1).iconImage->get_rectTransform()->get_sizeDelta().x, 36.0f);

    // The first slot only moves the marker; a slot behind the level does nothing; the second, not
    // bought, asks to buy it, and its button spends counter 140 with the slot number.
    window->SelectSlot(0);
    EXPECT_EQ(window->SelectedSlot(), 0);
    EXPECT_EQ(window->slotMarker->get_transform()->get_localPosition().y, 112.0f);
    EXPECT_TRUE(ui.dialogs.empty());
    window->SelectSlot(2);
    window->SelectSlot(3);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(window->SelectedSlot(), 0);
    window->SelectSlot(1);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "T69943");
    EXPECT_EQ(ui.dialogs[0].body, "T28031(0)\nT21460(" + std::to_string(Player()->GetCurrency1()) + ")");
    EXPECT_EQ(ui.dialogs[0].button, "T20001");
    EXPECT_EQ(window->SelectedSlot(), 0);
    ReplySink::Clear();
    ui.dialogs[0].onButton();
    EXPECT_EQ(ReplySink::LinesOf("Mod3Sub30Ctrl"), (std::vector<std::string>{"Mod3Sub30Ctrl.Use(140, [2], 0)"}));
    // A slot already bought is not bought again.
    Player()->SetFlag(142);
    ReplySink::Clear();
    window->UnlockSlot(1);
    window->UnlockSlot(0);
    EXPECT_TRUE(ReplySink::LinesOf("Mod3Sub30Ctrl").empty());
}

TEST_F(CollectionWindowTest, SetCellsShowTheirProgressAndOnlyCompleteFreeSetsArePlaced)
{
    UseSets(1);
    window->OpenSlotsPage();
    EXPECT_EQ(Win127Ctrl::Instance()->FilteredSetCount(), 3);
    Ref<Win127SetCell> cell = MakeSetCell();
    window->FillSet(1, *cell);
    EXPECT_EQ(TextOf(cell->nameText), "T9702 (1/2)") << "entry 2 is missing";
    EXPECT_FALSE(cell->placeButton->get_interactable());
    EXPECT_EQ(TextOf(cell->placeLabel), "T30912");
    window->FillSet(0, *cell);
    EXPECT_EQ(TextOf(cell->nameText), "T9701 (1/1)");
    EXPECT_TRUE(cell->placeButton->get_interactable());
    cell->placeButton->get_clickEvent()->Invoke();
    EXPECT_EQ(Sent(3, 70), (Tools::Bytes{3, 1, 1})) << "set 1 into the selected first slot";
    window->FillSet(3, *cell);
    EXPECT_FALSE(cell->root->get_activeSelf()) << "past the list";

    // Once placed, its button says so and cannot be pressed; placing it again sends nothing.
    const uint8_t sets[3] = {1, 0, 0};
    Win127Ctrl::Instance()->OnSlotsUpdated(1, sets);
    window->FillSet(0, *cell);
    EXPECT_TRUE(cell->root->get_activeSelf());
    EXPECT_EQ(TextOf(cell->placeLabel), "T21148");
    EXPECT_FALSE(cell->placeButton->get_interactable());
    window->PlaceSet(1);
    window->PlaceSet(2);
    window->PlaceSet(0);
    EXPECT_EQ(CountSent(3, 70), 1);

    // The filters: the complete sets, then the others.
    window->SelectSetFilter(1);
    ASSERT_EQ(Win127Ctrl::Instance()->FilteredSetCount(), 1);
    EXPECT_EQ(Win127Ctrl::Instance()->GetFilteredSetAt(0), 1);
    window->SelectSetFilter(2);
    EXPECT_EQ(Win127Ctrl::Instance()->FilteredSetCount(), 2);
    // Leaving for the catalogue and coming back starts on all sets.
    window->LeaveSlotsPage();
    EXPECT_EQ(window->CurrentPage(), 0);
    window->OpenSlotsPage();
    EXPECT_EQ(Win127Ctrl::Instance()->FilteredSetCount(), 3);
}

TEST_F(CollectionWindowTest, SetDetailsTintTheMissingMembersAndTheChooserPlacesOnlyAChosenSlot)
{
    UseSets(1);
    window->OpenSetDetails(2);
    EXPECT_EQ(window->CurrentPage(), 3);
    EXPECT_TRUE(window->slotsPage->get_activeSelf());
    EXPECT_TRUE(window->detailsPage->get_activeSelf());
    const auto member = [&](int32_t i) -> const Win127MemberWidgets& { return window->memberWidgets->Data()[i]; };
    const ZorvoEngine::Color normal = UIPalette::Entry(1), missing = UIPalette::Entry(47);
    EXPECT_TRUE(member(0).root->get_activeSelf());
    EXPECT_TRUE(member(1).root->get_activeSelf());
    EXPECT_FALSE(member(2).root->get_activeSelf());
    EXPECT_EQ(member(0).iconImage->get_color(), normal) << "entry 1 is owned";
    EXPECT_EQ(member(1).iconImage->get_color(), missing);
    EXPECT_EQ(member(1).frameImage->get_color(), missing);
    window->OpenSetDetails(3);
    EXPECT_FALSE(member(1).root->get_activeSelf()) << "a member without an entry row";
    window->OpenSetDetails(1);
    EXPECT_EQ(member(0).iconImage->get_color(), normal);

    // The chooser for the set shown: nothing is sent before a slot is chosen, nor for a slot behind
    // the player's level.
    window->OpenChooser();
    EXPECT_TRUE(window->chooserPanel->get_activeSelf());
    EXPECT_FALSE(window->chooserMarker->get_activeSelf());
    window->ConfirmChooser();
    window->ChooseSlot(1);
    window->ConfirmChooser();
    EXPECT_EQ(CountSent(3, 70), 0);
    window->ChooseSlot(0);
    EXPECT_TRUE(window->chooserMarker->get_activeSelf());
    EXPECT_EQ(window->chooserMarker->get_transform()->get_localPosition().y, 120.0f);
    window->ConfirmChooser();
    EXPECT_EQ(Sent(3, 70), (Tools::Bytes{3, 1, 1}));
    window->CloseSetDetails();
    EXPECT_EQ(window->CurrentPage(), 1);
    EXPECT_FALSE(window->detailsPage->get_activeSelf());
    EXPECT_FALSE(window->chooserPanel->get_activeSelf());
}
} // namespace
} // namespace Game
