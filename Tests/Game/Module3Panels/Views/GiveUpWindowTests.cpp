// Window 18 on a widget tree against the test game server: the roles page's list and selection
// grid, the tab clicks, the ten-entry limit, the totals' order, the give-up request (asking first
// for a rare role) and the refresh after it.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Module3Panels/Views/GiveUpWindow.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/StateChanges.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Bag/BagWindowScene.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"

namespace Game
{
namespace
{
using Lines = std::vector<std::string>;
using namespace BagTest;

class GiveUpWindowTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        Win18Ctrl::Release();
        RoleListFilter::Release();
        ConfigTables::BuildRoleTable(StoreTest::Rows<RoleRow>("RoleRow", R"([{"id":10,"grade":3},{"id":11,"grade":1},
            {"id":12,"grade":2},{"id":13,"grade":4}])"));
        UseTexts({21383, 21505, 21506, 20182, 28046, 20488, 20127, 21068, 21446});
        // Level 1 gives back 70 experience (threshold 100 x 0.7).
        Ref<System::Array<LevelRow>> levels = System::Array<LevelRow>::New(2);
        levels->Data()[1].level = 1;
        levels->Data()[1].threshold2 = 100;
        ConfigTables::BuildLevelTable(levels);
        window = MakeWindow<GiveUpWindow>("Wn018GiveUp");
        GameObjectRef root = window->get_gameObject();
        window->tabGroups = System::Array<Win18TabGroup>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            Ref<ZorvoEngine::UI::Button> tab = MakeButton(Win18PagePanel::kTabNames[i], root);
            Win18TabGroup& group = window->tabGroups->Data()[i];
            group.background = Ref<ZorvoEngine::UI::Graphic>(tab->get_image().Get());
            group.label = MakeText("Label", tab->get_gameObject());
            group.selectedObject = Node("On", tab->get_gameObject());
            tabs.push_back(tab->get_gameObject());
        }
        window->headerText = MakeText("Header", root);
        window->totalTextA = MakeText("TotalA", root);
        window->totalTextB = MakeText("TotalB", root);
        window->emptyHintText = MakeText("EmptyHint", root);
        Register(window);
        ui.shown.insert(GiveUpWindow::kWindowId);
        // The player's own role and four others of grades 1, 1, 2, 4 (role ids 10-13).
        Roles({10, 11, 11, 12, 13});
    }
    void TearDown() override
    {
        Win18Ctrl::Release();
        RoleListFilter::Release();
        BagWindowTest::TearDown();
    }
    void Roles(const std::vector<uint16_t>& ids)
    {
        Ref<System::Array<RoleRecord>> roles = System::Array<RoleRecord>::New(static_cast<int32_t>(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i)
        {
            (*roles)[static_cast<int32_t>(i)].roleId = ids[i];
            (*roles)[static_cast<int32_t>(i)].level = 1;
        }
        Player()->Roles = roles;
        Player()->SetRoleCapacity(static_cast<uint16_t>(ids.size()));
    }
    void Open()
    {
        AnswerWith(3, 30, {{3, 30, Tools::Bytes{0}}});
        Ref<System::Array<int32_t>> args = System::Array<int32_t>::New(1);
        (*args)[0] = Win18Ctrl::kMode;
        window->ShowWithParams(args);
    }
    // A grid row's five slots, each with its button and icon.
    Ref<System::Array<Win18GridSlot>> GridRow()
    {
        Ref<System::Array<Win18GridSlot>> slots = System::Array<Win18GridSlot>::New(5);
        for (int32_t i = 0; i < 5; ++i)
        {
            slots->Data()[i].slotButton = MakeButton("Slot", window->get_gameObject());
            slots->Data()[i].iconImage = MakeImage("Icon", slots->Data()[i].slotButton->get_gameObject());
            slots->Data()[i].levelText = MakeText("Level", slots->Data()[i].slotButton->get_gameObject());
        }
        return slots;
    }
    static int Shown(const Ref<System::Array<Win18GridSlot>>& slots)
    {
        int n = 0;
        for (int32_t i = 0; i < slots->GetLength(); ++i)
            n += slots->Data()[i].iconImage->get_gameObject()->get_activeSelf() ? 1 : 0;
        return n;
    }
    Win18Ctrl& ctrl() { return *Win18Ctrl::Instance(); }

    Ref<GiveUpWindow> window;
    std::vector<GameObjectRef> tabs;
};

TEST_F(GiveUpWindowTest, TheRolesPageListsTheOtherRolesAndTheTabsSwitchPages)
{
    EXPECT_EQ(Win18View::Find(), static_cast<Win18View*>(window.Get()));
    Open();
    ASSERT_NE(window->CurrentPanel(), nullptr);
    EXPECT_EQ(ctrl().page, 0);
    EXPECT_EQ(TextOf(window->headerText), "T21383");
    EXPECT_TRUE(window->tabGroups->Data()[0].selectedObject->get_activeSelf());
    EXPECT_FALSE(window->tabGroups->Data()[1].selectedObject->get_activeSelf());
    EXPECT_EQ(RoleListFilter::Instance()->GetCount(), 4) << "all but the player's own role";
    // Its list stays the page's while another feature builds the shared list with its own filter.
    RoleListFilter::Instance()->Build(0, 0, 0, 0);
    Win18ListCell& cell = *Node("Cell", window->get_gameObject())->AddComponent<Win18ListCell>();
    cell.contentRoot = Node("Content", cell.get_gameObject());
    window->CurrentPanel()->FillListCell(3, cell);
    EXPECT_TRUE(cell.contentRoot->get_activeSelf()) << "the fourth of the page's four roles";

    // The tab already shown does nothing: the selection stays.
    window->CurrentPanel()->SelectAt(0);
    window->OnTabClicked(tabs[0]);
    EXPECT_EQ(ctrl().GetSelectionCount(), 1);
    // The items tab clears the selection and shows its page; a name not among the tabs is page 0.
    window->OnTabClicked(tabs[1]);
    EXPECT_EQ(ctrl().page, 1);
    EXPECT_EQ(ctrl().GetSelectionCount(), 0);
    EXPECT_TRUE(window->tabGroups->Data()[1].selectedObject->get_activeSelf());
    window->OnTabClicked(window->headerText->get_gameObject());
    EXPECT_EQ(ctrl().page, 0);
    // The third tab asks for the shop's slots and keeps the page on screen, the items page here.
    window->OnTabClicked(tabs[1]);
    Win18PagePanel* items = window->CurrentPanel();
    window->OnTabClicked(tabs[2]);
    EXPECT_EQ(ctrl().page, 1);
    EXPECT_EQ(window->CurrentPanel(), items);
    EXPECT_TRUE(window->tabGroups->Data()[1].selectedObject->get_activeSelf());
    EXPECT_EQ(Sent(3, 34), (Tools::Bytes{0}));
    // Its reply leads into the shop; the way back from there shows the page the person left, not
    // the slots page, whose showing would lead into the shop once more.
    ctrl().opened = true;
    ctrl().OnShopSlotsReply();
    EXPECT_EQ(ctrl().page, 1);
    window->Show(false);
    window->MarkBroughtBack();
    window->ShowWithParams(System::Array<int32_t>::From({Win18Ctrl::kMode}));
    EXPECT_EQ(window->CurrentPanel(), items);
}

TEST_F(GiveUpWindowTest, TheSelectionStopsAtTenAndTheGridShowsItsRows)
{
    Roles({10, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11});
    Open();
    Win18PagePanel* panel = window->CurrentPanel();
    ASSERT_NE(panel, nullptr);
    panel->AutoSelect();
    EXPECT_EQ(ctrl().GetSelectionCount(), 10);
    TakeMessages();
    // With ten picked, Pick ten has nothing to add and says why.
    panel->AutoSelect();
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21505"}));
    EXPECT_EQ(ctrl().GetSelectionCount(), 10);
    panel->SelectAt(11);
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21505"}));
    EXPECT_EQ(ctrl().GetSelectionCount(), 10);
    // With ten picked a picked cell still goes.
    panel->SelectAt(3);
    EXPECT_EQ(ctrl().GetSelectionCount(), 9);

    // A picked role's level is the level line the other windows share (a composite format).
    UseText(20008, "Lv.{0}");
    Ref<System::Array<Win18GridSlot>> row = GridRow();
    panel->FillGridRow(1, row);
    EXPECT_EQ(Shown(row), 4) << "entries 5-8 of the nine";
    EXPECT_EQ(TextOf(row->Data()[0].levelText), "Lv.1");
    panel->FillGridRow(0, row);
    EXPECT_EQ(Shown(row), 5);
    // A slot's button removes its entry; an empty slot does nothing.
    row->Data()[0].slotButton->get_clickEvent()->Invoke();
    EXPECT_EQ(ctrl().GetSelectionCount(), 8);
    panel->RemoveAt(9);
    EXPECT_EQ(ctrl().GetSelectionCount(), 8);
}

TEST_F(GiveUpWindowTest, PickTenWithEveryRolePickedSaysSo)
{
    Open();
    Win18PagePanel* panel = window->CurrentPanel();
    ASSERT_NE(panel, nullptr);
    panel->AutoSelect();
    EXPECT_EQ(ctrl().GetSelectionCount(), 4);
    TakeMessages();
    panel->AutoSelect();
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21506"}));
    EXPECT_EQ(ctrl().GetSelectionCount(), 4);
}

TEST_F(GiveUpWindowTest, PicksMadeAfterAnotherFeatureBuiltTheSharedListAreGivenUp)
{
    Open();
    Win18PagePanel* panel = window->CurrentPanel();
    ASSERT_NE(panel, nullptr);
    // The role card opened from the page's Info and closed again built the shared list its way.
    int sent = 0;
    for (const bool ten : {false, true})
    {
        SCOPED_TRACE(ten);
        RoleListFilter::Instance()->Build(0, 0, 0, 0);
        if (ten)
            panel->AutoSelect();
        else
            panel->SelectAt(0);
        panel->Confirm();
        if (!ui.dialogs.empty() && ui.dialogs.back().onButton)
            ui.dialogs.back().onButton();
        EXPECT_EQ(CountSent(4, 2), ++sent) << "the picks are sent, not dropped as changed";
        window->RefreshCurrentPage();
        ui.dialogs.clear();
    }
}

TEST_F(GiveUpWindowTest, ARareRoleAsksFirstAndTheTotalsGoSecondFirst)
{
    Open();
    Win18PagePanel* panel = window->CurrentPanel();
    ASSERT_NE(panel, nullptr);
    // Positions 0-2 hold the grade-1 and grade-2 roles: sent at once.
    panel->SelectAt(0);
    EXPECT_EQ(TextOf(window->totalTextB), "70") << "the first sum, the experience, in the second text";
    panel->Confirm();
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(Sent(4, 2).size(), 2u);
    // With the grade-4 role among the picks the box asks first; its right button sends.
    panel->AutoSelect();
    panel->Confirm();
    // Another feature builds the shared role list with its own filter meanwhile.
    RoleListFilter::Instance()->Build(0, 0, 0, 0);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs.back().title, "T20182");
    ASSERT_TRUE(ui.dialogs.back().onButton);
    ui.dialogs.back().onButton();
    EXPECT_EQ(Sent(4, 2, 2).size(), 5u) << "the count and four role indices";

    // The success refreshes the page: the selection goes.
    window->RefreshCurrentPage();
    EXPECT_EQ(ctrl().GetSelectionCount(), 0);
    EXPECT_EQ(TextOf(window->totalTextA), "0");
    EXPECT_FALSE(window->emptyHintText->get_enabled()) << "roles are left";
    // The roles gone, the page refreshed says there is none to give up.
    Roles({10});
    window->RefreshCurrentPage();
    EXPECT_TRUE(window->emptyHintText->get_enabled());
    EXPECT_EQ(TextOf(window->emptyHintText), "T21446");
}

// The purses the page shows follow the state while it shows: a give-up's gains (or any reply) that
// fill them are drawn at once, with the picks kept, not only when the window is opened again.
TEST_F(GiveUpWindowTest, ThePursesShownFollowTheStateAndThePicksStay)
{
    window->currencyGroups = System::Array<Win18CurrencyGroup>::New(2);
    for (int32_t i = 0; i < 2; ++i)
        window->currencyGroups->Data()[i].amount = MakeText("Currency", window->get_gameObject());
    Player()->SetCurrency4(0);
    Player()->SetAmount19(0);
    Open();
    ASSERT_NE(window->CurrentPanel(), nullptr);
    EXPECT_EQ(TextOf(window->currencyGroups->Data()[0].amount), "0");
    window->CurrentPanel()->SelectAt(0);
    Player()->SetCurrency4(4);
    Player()->SetAmount19(30);
    StateChanges::Note();
    ASSERT_TRUE(window->IsStale());
    window->Redraw();
    EXPECT_EQ(TextOf(window->currencyGroups->Data()[0].amount), "4") << "the generals' experience";
    EXPECT_EQ(TextOf(window->currencyGroups->Data()[1].amount), "30") << "the soul stones";
    EXPECT_EQ(ctrl().GetSelectionCount(), 1);
    EXPECT_EQ(TextOf(window->totalTextB), "70");
}

// A general standing in the formation cannot be given up: the page says so before its request,
// which the server would turn down whole.
TEST_F(GiveUpWindowTest, AGeneralInTheFormationIsToldBeforeTheRequest)
{
    UseTexts({68715});
    Open();
    Win18PagePanel* panel = window->CurrentPanel();
    ASSERT_NE(panel, nullptr);
    panel->SelectAt(0);
    const uint8_t picked = RoleListFilter::Instance()->GetRoleIndexAt(0);
    // It stands in the second formation, not the one chosen.
    Ref<System::Array<FormationSlot>> slots = System::Array<FormationSlot>::New(PlayerData::kFormationSlots);
    for (FormationSlot& slot : *slots)
        slot.RoleIndex = 255;
    (*slots)[0].RoleIndex = picked;
    Player()->SetFormation(1, -1, slots);
    const int before = CountSent(4, 2);
    panel->Confirm();
    EXPECT_EQ(CountSent(4, 2), before) << "nothing sent";
    EXPECT_EQ(ui.TakeMessageTexts(), std::vector<std::string>{"T68715"});
    EXPECT_TRUE(ui.dialogs.empty());
    // Out of the formation it goes.
    (*slots)[0].RoleIndex = 255;
    Player()->SetFormation(1, -1, slots);
    panel->Confirm();
    EXPECT_EQ(CountSent(4, 2), before + 1);
}

// A general standing in a formation (any of them) is listed as one that cannot be picked: his cell
// is drawn refusing, a tap says why and picks nothing, and picking ten passes him by; out of the
// formation he is picked as any other.
TEST_F(GiveUpWindowTest, AGeneralInAFormationIsListedAsNotPickableAndHisTapSaysWhy)
{
    UseTexts({68715, Win18PagePanel::kAllPickedText});
    Open();
    Win18PagePanel* panel = window->CurrentPanel();
    ASSERT_NE(panel, nullptr);
    const uint8_t standing = RoleListFilter::Instance()->GetRoleIndexAt(1);
    Ref<System::Array<FormationSlot>> slots = System::Array<FormationSlot>::New(PlayerData::kFormationSlots);
    for (FormationSlot& slot : *slots)
        slot.RoleIndex = 255;
    (*slots)[0].RoleIndex = standing;
    Player()->SetFormation(1, -1, slots);
    Win18ListCell& cell = *Node("Cell", window->get_gameObject())->AddComponent<Win18ListCell>();
    cell.contentRoot = Node("Content", cell.get_gameObject());
    cell.selectButton = MakeButton("Select", cell.get_gameObject());
    const auto drawnRefusing = [&](int32_t position) {
        panel->FillListCell(position, cell);
        return Game::Ui::LooksSwitchedOff(cell.selectButton);
    };
    EXPECT_TRUE(drawnRefusing(1)) << "the general in the second formation";
    EXPECT_TRUE(cell.selectButton->get_interactable()) << "his tap still says why";
    EXPECT_FALSE(drawnRefusing(0)) << "a free general; the cell drawn again is lit again";
    panel->FillListCell(1, cell);
    cell.selectButton->get_clickEvent()->Invoke();
    EXPECT_FALSE(ctrl().IsSelected(1));
    EXPECT_EQ(ui.TakeMessageTexts(), std::vector<std::string>{"T68715"});
    panel->AutoSelect();
    EXPECT_EQ(ctrl().GetSelectionCount(), 3) << "the other three";
    EXPECT_FALSE(ctrl().IsSelected(1));
    ui.TakeMessageTexts();
    panel->AutoSelect();
    EXPECT_EQ(ctrl().GetSelectionCount(), 3);
    EXPECT_EQ(ui.TakeMessageTexts(), std::vector<std::string>{"T68715"}) << "the one left is refused, not picked already";
    ctrl().ClearSelection();
    // Out of the formation he is a general like the others.
    (*slots)[0].RoleIndex = 255;
    Player()->SetFormation(1, -1, slots);
    EXPECT_FALSE(drawnRefusing(1));
    panel->SelectAt(1);
    EXPECT_TRUE(ctrl().IsSelected(1));
    EXPECT_TRUE(ui.TakeMessageTexts().empty());
    panel->AutoSelect();
    EXPECT_EQ(ctrl().GetSelectionCount(), 4);
    ui.TakeMessageTexts();
    panel->AutoSelect();
    EXPECT_EQ(ui.TakeMessageTexts(), std::vector<std::string>{"T21506"}) << "every one of them picked";
    // Every one of them standing in a formation: picking ten picks none and says why.
    ctrl().ClearSelection();
    for (int32_t i = 0; i < 4; ++i)
        (*slots)[i].RoleIndex = RoleListFilter::Instance()->GetRoleIndexAt(i);
    Player()->SetFormation(1, -1, slots);
    panel->AutoSelect();
    EXPECT_EQ(ctrl().GetSelectionCount(), 0);
    EXPECT_EQ(ui.TakeMessageTexts(), std::vector<std::string>{"T68715"});
}
} // namespace
} // namespace Game
