// The bag window on the headless engine with the real bag: its page layouts and panel flags, the
// bag page's grid, cells, count text, tabs and side tabs, its buttons and the kind table of use,
// the equipment action popup, the candidate, pick and select pages; and the detail panel's roles,
// attributes, piece count and layout.
#include "Game/Bag/Win71Ctrl.h"
#include "Game/BagWindows/Win71Pages.h"
#include "Game/BagWindows/Win71Window.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Module3/Win133Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "Tests/Game/Bag/BagWindowScene.h"

#include <gtest/gtest.h>

namespace BagTest
{
namespace
{
using WindowEvent = RecordingGameUi::WindowEvent;

class BagWindow71Test : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        FillRows({
            {kSword, 101, 2, 10, 1, 100, 200, 50, 0x10 | 0x40}, // flags 5 and 7
            {kSpear, 102, 3, 30, 1, 100, 200},
            {kArmour, 110, 1, 1, 2, 10, 20},
            {kRing, 114, 2, 1},
            {kShard, 116, 2, 0, 1, 1014, 0, 0, 0, 5},
            {kCard, 151, 1, 60, 0, 0, 0, 0, 0x10},
            {kPotion, 160, 1, 0, 0, 0, 0, 10, 0x10},
            {kTonic, 170, 1},
            {kCharm, 192, 1},
            {kPack, 196, 1},
        });
        UseTexts({20146, 21244, 20541, 31845, 20376, 210632, 21042, 20133, 20134, 20337, 20127, 20339, 20001, 31001});
        UseText(20146, "{0}/{1}");
        UseText(20376, "T20376(%112&0%)");
        Player()->SetExtraBagSlots(40);
        window = Make71();
    }
    void TearDown() override
    {
        Mod19Sub1Ctrl::Instance()->Reset();
        Win133Ctrl::Release();
        RoleListFilter::Release();
        BagWindowTest::TearDown();
    }

    Ref<Win71Window> Make71()
    {
        Ref<Win71Window> w = MakeBagWindow(canvas);
        Register(w);
        return w;
    }
    void Open(int32_t page) { window->ShowWithParams(Array<int32_t>::From({page})); }
    template<class P>
    P& Page()
    {
        P* page = dynamic_cast<P*>(window->CurrentPage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // The cells of the pooled row showing the data row (the four of it).
    Array<ItemCell>& RowCells(int32_t row)
    {
        Ref<ListCellForwarder> line = Game::ViewTest::CellShowing<ListCellForwarder>(window->cellList, row);
        EXPECT_TRUE(line);
        return *line->cells;
    }
    // n records of the sword from slot 1.
    void LoadSwords(int32_t n)
    {
        std::vector<std::pair<uint16_t, RecordShape>> records;
        for (int32_t i = 0; i < n; ++i)
            records.push_back({static_cast<uint16_t>(1 + i), {kSword}});
        Load(records);
    }
    std::vector<std::string> Messages() { return TakeMessages(); }

    Ref<Win71Window> window;
    struct Ctrl
    {
        Win71Ctrl* operator->() const { return Win71Ctrl::Instance(); }
    } ctrl;
};

TEST_F(BagWindow71Test, PagesPlaceTheListAndSwitchTheirPanelObjects)
{
    Load({{1, {kSword}}, {2, {kPotion, 3}}});
    const ZorvoEngine::Vector2 pageTwo{205, -25}, others{185, 0};
    struct Case
    {
        int32_t page;
        ZorvoEngine::Vector2 position, viewport;
        bool countShown, listShown, noDetail, flagA, combine1;
    };
    const Case cases[] = {
        {2, pageTwo, {395, 445}, false, true, true, false, false},
        {0, others, {395, 463}, true, true, false, true, true},
        {1, others, {395, 463}, false, true, false, true, false},
        {4, others, {395, 463}, false, true, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.page);
        if (c.page == 1)
            ctrl->SetPageItems({});
        Open(c.page);
        EXPECT_EQ(ctrl->page, c.page);
        EXPECT_EQ(window->listPanel->get_anchoredPosition().x, c.position.x);
        EXPECT_EQ(window->listPanel->get_anchoredPosition().y, c.position.y);
        EXPECT_EQ(window->listViewport->get_sizeDelta().x, c.viewport.x);
        EXPECT_EQ(window->listViewport->get_sizeDelta().y, c.viewport.y);
        EXPECT_EQ(window->thirdRect->get_anchoredPosition().x, -60.0f);
        EXPECT_EQ(Active(window->countText), c.countShown);
        EXPECT_EQ(Active(window->listPanel), c.listShown);
        EXPECT_EQ(Active(window->detailObject), !c.noDetail);
        EXPECT_EQ(Active(window->flagA), c.flagA);
        EXPECT_EQ(Active(window->combineMark1), c.combine1 && Page<Win71BagPage>().CombineHint());
        EXPECT_FALSE(Active(window->fragmentMark));
    }
}

TEST_F(BagWindow71Test, TheBagGridKeepsARowBeyondTheRecordsAndCountsAgainstTheCapacity)
{
    // Capacity 40: 37 records take 44 cells; 45 take ceil4(5) + 40 + 4; an empty bag 44.
    for (const auto& [records, cells] : std::vector<std::pair<int32_t, int32_t>>{{37, 44}, {45, 52}, {0, 44}})
    {
        SCOPED_TRACE(std::to_string(records) + " records");
        Player()->ResetAllEquipRecords();
        LoadSwords(records);
        Open(0);
        EXPECT_EQ(Page<Win71BagPage>().GetCellCount(), cells);
        EXPECT_EQ(window->LastGridCount(), cells);
        Page<Win71BagPage>().Close();
    }
    // A category tab of 10 records still shows 20 cells (five rows).
    Player()->ResetAllEquipRecords();
    LoadSwords(10);
    Open(0);
    int32_t tab = -1;
    for (int32_t t = 1; t < 7 && tab < 0; ++t)
        if (!bag->BuildBagList(t).empty())
            tab = t;
    ASSERT_GE(tab, 1);
    Page<Win71BagPage>().OnTabClicked(Node(("Tab" + std::to_string(tab)).c_str(), canvas));
    EXPECT_EQ(Page<Win71BagPage>().Category(), tab);
    EXPECT_EQ(Page<Win71BagPage>().GetCellCount(), 20);
}

TEST_F(BagWindow71Test, TheCountTextTurnsRedOnlyWhenTheBagHoldsMoreThanItsCapacity)
{
    Player()->SetExtraBagSlots(2);
    Load({{1, {kSword}}, {2, {kSpear}}});
    Open(0);
    EXPECT_EQ(TextOf(window->countText), "2/2");
    // The shown list keeps its count; the bag's three records exceed the capacity.
    Load({{1, {kSword}}, {2, {kSpear}}, {3, {kRing}}});
    window->UpdateCountText();
    EXPECT_EQ(TextOf(window->countText).rfind("<color=", 0), 0u);
    EXPECT_NE(TextOf(window->countText).find("2/2"), std::string::npos);
}

TEST_F(BagWindow71Test, TheLastRowEndsInTheExpansionCellAndOtherCellsSelectTheirIndex)
{
    Player()->SetExtraBagSlots(4);
    LoadSwords(3);
    Open(0);
    // Four capacity cells and one more row: the second row's cells expand the bag.
    ASSERT_EQ(Page<Win71BagPage>().GetCellCount(), 8);
    Messages();
    // The expansion cell asks the value cache; its answer (fully expanded) decides.
    ClickComponent(RowCells(1).Data()[2].button);
    EXPECT_TRUE(Messages().empty());
    Deliver(4, 106, ByteWriter().U8(1).U8(101).U8(4).U8(4));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"7:T21042"}));
    ClickComponent(RowCells(0).Data()[2].button);
    EXPECT_EQ(ctrl->selectedCell, 2);
    EXPECT_EQ(Page<Win71BagPage>().CurrentIndex(), 2);
    EXPECT_TRUE(Active(RowCells(0).Data()[2].selectMark));
    EXPECT_FALSE(Active(RowCells(0).Data()[0].selectMark));
    // The fourth cell of the first row is empty but inside the capacity: it selects nothing.
    ClickComponent(RowCells(0).Data()[3].button);
    EXPECT_EQ(ctrl->selectedCell, 3);
    EXPECT_FALSE(Page<Win71BagPage>().HasSelection());
    EXPECT_TRUE(Active(window->emptyPlaceholder));
}

TEST_F(BagWindow71Test, TheSelectedRecordFillsThePanelAndLosesItsNewMark)
{
    Load({{1, {kSword, 1, 0, 150}}});
    bag->MarkNew(1);
    Open(0);
    ItemDetailPanel& panel = window->detailPanel;
    EXPECT_EQ(TextOf(panel.nameText), "T31001");
    // Flag 5: use (text 20133); flag 7: button 2 shown with text 20337; no flag 4: no preview.
    EXPECT_TRUE(Active(panel.button1));
    EXPECT_EQ(TextOf(panel.button1Label), "T20133");
    EXPECT_TRUE(Active(panel.button2));
    EXPECT_EQ(TextOf(panel.button2Label), "T20337");
    EXPECT_FALSE(Active(panel.button3));
    EXPECT_FALSE(bag->GetBySlot(1)->IsNew());
    EXPECT_TRUE(Active(window->detailArea));
    // Selecting the shown index again changes nothing; an index outside the list clears it.
    window->ShowSelected(0);
    EXPECT_TRUE(Page<Win71BagPage>().HasSelection());
    window->ShowSelected(5);
    EXPECT_FALSE(Page<Win71BagPage>().HasSelection());
    EXPECT_EQ(Page<Win71BagPage>().CurrentIndex(), -1);
}

// The chosen item stays chosen by what it is when the bag changes under it: the item chosen in the
// second cell is still the one shown (and acted on) once the item before it is used up and it moves
// into the first cell; used up in its turn, it leaves nothing chosen, and its detail and buttons go,
// instead of showing the item that took its cell.
TEST_F(BagWindow71Test, TheChosenItemIsFollowedByWhatItIsAndAnItemUsedUpLeavesNothingChosen)
{
    Load({{1, {kTonic}}, {2, {kRing}}, {3, {kSword}}});
    Open(0);
    ui.shown.insert(71);
    auto at = [this](int32_t cell) {
        ItemInfoRef item;
        ctrl->TryGetPageItem(cell, item);
        return item;
    };
    // The server takes the item out of its slot, then answers the use.
    auto useUp = [this](const ItemInfoRef& item) {
        Deliver(3, 2, ByteWriter().U8(2).U16(item->GetSlotId()).U8(0));
        Deliver(3, 3, ByteWriter().U8(1));
    };
    const ItemInfoRef first = at(0), second = at(1), third = at(2);
    ASSERT_TRUE(first && second && third);
    ClickComponent(RowCells(0).Data()[1].button);
    ASSERT_EQ(ctrl->selectedCell, 1);
    const std::string chosenName = TextOf(window->detailPanel.nameText);
    useUp(first);
    ASSERT_EQ(at(0)->GetSlotId(), second->GetSlotId());
    EXPECT_EQ(ctrl->selectedCell, 0);
    EXPECT_EQ(TextOf(window->detailPanel.nameText), chosenName);
    EXPECT_TRUE(Active(window->detailArea));
    useUp(second);
    ASSERT_EQ(at(0)->GetSlotId(), third->GetSlotId());
    EXPECT_EQ(ctrl->selectedCell, -1);
    EXPECT_FALSE(Active(window->detailArea)) << "the detail shows the item that took the chosen one's cell";
    EXPECT_FALSE(Page<Win71BagPage>().HasSelection());
}

TEST_F(BagWindow71Test, UseChecksLevelsFromKind151AndOpensTheRoleDetailForEquipment)
{
    Load({{1, {kSpear}}, {2, {kCard}}});
    RoleRow row = NewRecord<RoleRow>();
    row.id = 100;
    ConfigTables::FillRoleRows(Array<RoleRow>::From({row}));
    RoleRecord role = NewRecord<RoleRecord>();
    role.roleId = 100;
    Player()->SetRole(0, role, false);
    Player()->SetMainRoleLevel(5);
    Open(0);
    Win71BagPage& page = Page<Win71BagPage>();
    Messages();
    // Equipment above the player's level is still used: the role detail of role 0 opens.
    page.UseSelected(bag->GetBySlot(1));
    EXPECT_EQ(ui.CountEvents(WindowEvent::kNavigate, 15), 1);
    page.UseSelected(bag->GetBySlot(2));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"7:T31845"}));
}

TEST_F(BagWindow71Test, KindsWithAnActionOfTheirOwnAreHandledAndOthersUsed)
{
    Load({{1, {kCard}}, {2, {kPotion}}, {3, {kTonic}}, {4, {kCharm}}, {5, {kPack}}, {6, {kRing}}});
    Open(0);
    Win71BagPage& page = Page<Win71BagPage>();
    Messages();
    EXPECT_TRUE(page.UseSpecialKind(bag->GetBySlot(1))); // 151: window 13 with [1, 0]
    EXPECT_TRUE(page.UseSpecialKind(bag->GetBySlot(2))); // 160: the busy message
    EXPECT_TRUE(page.UseSpecialKind(bag->GetBySlot(3))); // 170: handled, nothing
    EXPECT_TRUE(page.UseSpecialKind(bag->GetBySlot(4))); // 192: window 13 with [4, 3]
    EXPECT_TRUE(page.UseSpecialKind(bag->GetBySlot(5))); // 196: no module-10 record
    EXPECT_FALSE(page.UseSpecialKind(bag->GetBySlot(6))); // 114: a normal use
    std::vector<std::vector<int32_t>> opened;
    for (const WindowEvent& e : ui.events)
        if (e.kind == WindowEvent::kNavigate && e.id == 13)
            opened.push_back(e.params);
    EXPECT_EQ(opened, (std::vector<std::vector<int32_t>>{{1, 0}, {4, 3}}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"7:T20541", "7:T210632"}));
}

TEST_F(BagWindow71Test, CategoryTabsSwitchOnlyToAnotherCategoryWithRecords)
{
    Load({{1, {kSword}}, {2, {kPotion}}});
    Open(0);
    Win71BagPage& page = Page<Win71BagPage>();
    Messages();
    page.OnTabClicked(Node("Tab0", canvas)); // the current category
    EXPECT_TRUE(Messages().empty());
    int32_t category = -1;
    for (int32_t t = 1; t < 7 && category < 0; ++t)
        if (bag->BuildBagList(t).empty())
            category = t;
    ASSERT_GE(category, 0);
    page.OnTabClicked(Node(("Tab" + std::to_string(category)).c_str(), canvas));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"7:T21244"}));
    EXPECT_EQ(page.Category(), 0);
}

TEST_F(BagWindow71Test, AGuideStepSelectsATabThroughTheWindowEvenOneWithNoRecords)
{
    Load({{1, {kSword}}, {2, {kPotion}}});
    Open(0);
    Win71BagPage& page = Page<Win71BagPage>();
    Messages();
    int32_t empty = -1;
    int32_t filled = -1;
    for (int32_t t = 1; t < 6; ++t)
    {
        int32_t& found = bag->BuildBagList(t).empty() ? empty : filled;
        if (found < 0)
            found = t;
    }
    ASSERT_GE(empty, 0);
    struct Case
    {
        int32_t tab;
        int32_t category; // the page's tab after the step
        size_t items;
    };
    std::vector<Case> cases = {{empty, empty, 0}, {0, 0, bag->BuildBagList(0).size()}, {6, 0, bag->BuildBagList(0).size()},
                               {255, 0, bag->BuildBagList(0).size()}};
    if (filled >= 0)
        cases.push_back({filled, filled, bag->BuildBagList(filled).size()});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tab);
        static_cast<Win71View&>(*window).SelectTab(static_cast<uint8_t>(c.tab));
        EXPECT_EQ(page.Category(), c.category);
        EXPECT_EQ(static_cast<size_t>(ctrl->GetPageItemCount()), c.items);
        if (c.items > 0)
        {
            EXPECT_EQ(ctrl->selectedCell, 0);
        }
    }
    // The guide's choice is no tap: it says nothing, even for a tab without records.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BagWindow71Test, SideTabsToggleAndFilterByTheirKind)
{
    Load({{1, {kSword}}, {2, {kArmour}}, {3, {kRing}}});
    Open(0);
    Messages();
    auto click = [&](int32_t i) { Click(window->sideTabs->Data()[i].button); };
    // The column starts stacked: a tap on it only spreads the tabs out, filtering nothing.
    const int32_t all = ctrl->GetPageItemCount();
    click(0);
    EXPECT_TRUE(window->SideTabsOpen());
    EXPECT_TRUE(Messages().empty()) << "no notice of an empty kind while all items show";
    EXPECT_EQ(ctrl->GetPageItemCount(), all);
    // Side tab 6: the weapon kinds; the list is the filter's, the selection its first record, and
    // the column stacks again.
    click(6);
    EXPECT_FALSE(window->SideTabsOpen());
    ASSERT_EQ(ctrl->GetPageItemCount(), 1);
    EXPECT_EQ(ctrl->selectedCell, 0);
    EXPECT_TRUE(Page<Win71BagPage>().HasSelection());
    // The chosen tab lies on top of the stacked column, which a tap only spreads out again: no
    // filter by whichever tab lies on top, no notice.
    EXPECT_EQ(window->sideTabs->Data()[6].button->get_transform()->GetSiblingIndex(),
              window->sideTabs->Data()[6].button->get_transform()->get_parent()->get_childCount() - 1);
    click(6);
    EXPECT_TRUE(window->SideTabsOpen());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ctrl->GetPageItemCount(), 1);
    // Side tab 2 (kind 113): nothing found, the list stays and the tabs stay spread out.
    click(2);
    EXPECT_TRUE(window->SideTabsOpen());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"7:T21244"}));
    EXPECT_EQ(ctrl->GetPageItemCount(), 1);
    // The eighth tab filters nothing (it stacks the column); an unknown object's name finds nothing.
    click(7);
    EXPECT_FALSE(window->SideTabsOpen());
    EXPECT_TRUE(Messages().empty());
    window->FilterByButton(Node("Unknown", canvas));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"7:T21244"}));
}

TEST_F(BagWindow71Test, EquipmentActionsAnswerTheLevelLimitsEvenWhenShownAvailable)
{
    Load({{1, {kSword}}});
    Open(0);
    // Window 133 takes the sword: one recipe has it as its source.
    Win91Row recipe = NewRecord<Win91Row>();
    recipe.id = 1;
    recipe.pairs->Data()[0].first = kSword;
    ConfigTables::BuildDualKeyTable(Array<Win91Row>::From({recipe}));
    Player()->SetFeatureSwitches(Array<uint8_t>::From({0, 0, 0, 0, 0, 0x60, 0, 0}));
    RoleRecord role = NewRecord<RoleRecord>();
    role.roleId = 100;
    Player()->SetRole(0, role, false);
    Player()->SetMainRoleLevel(30);
    window->ShowEquipActions(bag->GetBySlot(1));
    EXPECT_TRUE(Active(window->equipPopup));
    Messages();
    Click(window->actionSections->Data()[1].button);
    Click(window->actionSections->Data()[2].button);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"7:T20376(45)", "7:T20376(35)"}));
    window->HideEquipActions();
    EXPECT_FALSE(Active(window->equipPopup));
}

TEST_F(BagWindow71Test, TheBagPutAwayForAnUpgradeComesBackAtTheKindAndItemLeftAndItsBackStartsItAfresh)
{
    Load({{1, {kSword}}, {2, {kPotion}}, {3, {kSword}}});
    Open(0);
    Win71BagPage& page = Page<Win71BagPage>();
    int32_t category = -1;
    for (int32_t t = 1; t < 7 && category < 0; ++t)
        if (bag->BuildBagList(t).size() == 2)
            category = t;
    ASSERT_GE(category, 1);
    page.OnTabClicked(Node(("Tab" + std::to_string(category)).c_str(), canvas));
    ASSERT_EQ(page.Category(), category);
    Win71Ctrl::Instance()->selectedCell = 1;
    Win91Row recipe = NewRecord<Win91Row>();
    recipe.id = 1;
    recipe.pairs->Data()[0].first = kSword;
    ConfigTables::BuildDualKeyTable(Array<Win91Row>::From({recipe}));
    Player()->SetFeatureSwitches(Array<uint8_t>::From({0, 0, 0, 0, 0, 0x60, 0, 0}));
    Player()->SetMainRoleLevel(60);
    // The upgrade's Go puts the bag away for the enhancement: the bag keeps where the person was.
    window->OnEquipActionMode(0, bag->GetBySlot(3));
    EXPECT_EQ(page.Category(), category);
    EXPECT_EQ(Win71Ctrl::Instance()->selectedCell, 1);
    // The bag's own way back forgets it: the next bag opens at its first kind.
    page.Close();
    EXPECT_EQ(page.Category(), 0);
    EXPECT_EQ(Win71Ctrl::Instance()->selectedCell, -1);
}

class BagWindowRolesTest : public BagWindow71Test
{
protected:
    // Role 0 at the level, wearing nothing, and the candidates of its weapon position.
    void EquipRole(uint16_t level)
    {
        RoleRow row = NewRecord<RoleRow>();
        row.id = 100;
        row.value32 = 0xFFFF;
        ConfigTables::FillRoleRows(Array<RoleRow>::From({row}));
        RoleRecord role = NewRecord<RoleRecord>();
        role.roleId = 100;
        role.level = level;
        Player()->SetRole(0, role, false);
        RoleDetailRecord detail = NewRecord<RoleDetailRecord>();
        for (uint16_t& s : *detail.equipSlots)
            s = 0xFFFF;
        Player()->SetRoleDetail(0, detail);
    }
};

TEST_F(BagWindowRolesTest, ACandidateAboveTheRolesLevelIsShownButCannotBeStaged)
{
    Load({{1, {kSword}}, {2, {kSpear}}});
    EquipRole(20);
    ASSERT_TRUE(ctrl->SelectEquipSlot(0xFFFF, 0, 0));
    ASSERT_EQ(ctrl->GetPageItemCount(), 2);
    Open(1);
    Win71EquipPage& page = Page<Win71EquipPage>();
    ItemDetailPanel& panel = window->detailPanel;
    // The list is sorted by the bag; find the spear (level 30) and select it.
    int32_t spear = -1;
    for (int32_t i = 0; i < 2; ++i)
        if (ctrl->pageItems[static_cast<size_t>(i)]->GetItemId() == kSpear)
            spear = i;
    ASSERT_GE(spear, 0);
    page.ShowSelected(spear);
    EXPECT_FALSE(panel.button1->get_interactable());
    EXPECT_EQ(panel.button1Label->get_color().r, 153 / 255.0f);
    EXPECT_EQ(TextOf(panel.button1Label), "T20127");
    page.EquipSelected(ctrl->pageItems[static_cast<size_t>(spear)]);
    EXPECT_FALSE(ctrl->HasEquipChanges());
    page.ShowSelected(1 - spear);
    EXPECT_TRUE(panel.button1->get_interactable());
    page.Close();
    EXPECT_EQ(ctrl->selectedSlot, 0xFFFF);
    EXPECT_EQ(ui.CountEvents(WindowEvent::kClose, 71), 1);
    EXPECT_TRUE(panel.button1->get_interactable());
}

TEST_F(BagWindowRolesTest, TheWornRecordIsLabelledAsWorn)
{
    Load({{1, {kSword, 1, 0, 0, 0, 0}}});
    EquipRole(50);
    ctrl->SelectEquipSlot(0xFFFF, 0, 0);
    ctrl->selectedSlot = 1;
    ctrl->SetPageItems({bag->GetBySlot(1)});
    Open(1);
    Page<Win71EquipPage>().ReloadList();
    ctrl->SetPageItems({bag->GetBySlot(1)});
    Page<Win71EquipPage>().SetCurrentIndex(-1);
    Page<Win71EquipPage>().ShowSelected(0);
    EXPECT_EQ(TextOf(window->detailPanel.button1Label), "T20339");
}

TEST_F(BagWindow71Test, ThePickPageStoresThePinnedRecordAtOnceAndHandsItBack)
{
    Load({{1, {kRing}}, {2, {kRing}}});
    ctrl->OpenWin133List(kRing, -1, 2);
    Open(4);
    EXPECT_EQ(ctrl->win133Slot, 2);
    EXPECT_TRUE(Active(window->detailPanel.button1));
    EXPECT_FALSE(Active(window->detailPanel.button2));
    EXPECT_EQ(TextOf(window->detailPanel.button1Label), "T20001");
    Click(window->detailPanel.button1);
    EXPECT_EQ(ui.CountEvents(WindowEvent::kClose, 71), 1);
    EXPECT_EQ(ctrl->selectedCell, -1);
}

TEST_F(BagWindow71Test, TheSelectPageSpansTheWholeBagAndTogglesARecord)
{
    Load({{1, {kSword}}, {2, {kSpear}}, {3, {kRing}}});
    Open(2);
    Win71SelectPage& page = Page<Win71SelectPage>();
    EXPECT_EQ(page.GetCellCount(), 3);
    const int32_t listed = ctrl->GetPageItemCount();
    ASSERT_GE(listed, 1);
    ItemCell& first = RowCells(0).Data()[0];
    ClickComponent(first.button);
    EXPECT_EQ(ctrl->GetSelection().size(), 1u);
    EXPECT_EQ(page.CurrentIndex(), 0);
    ClickComponent(RowCells(0).Data()[0].button);
    EXPECT_TRUE(ctrl->GetSelection().empty());
    EXPECT_EQ(page.CurrentIndex(), 0);
}

// ---- The detail panel -----------------------------------------------------------------------------

class DetailPanelTest : public BagWindowTest
{
protected:
    void SetUp() override
    {
        BagWindowTest::SetUp();
        panel = MakeDetailPanel(canvas);
        UseTexts({20500, 20338, 20556});
        UseText(20338, "{0}/{1}");
        UseText(20556, "Lv%112&0%");
    }
    // n roles whose bond record lists the item.
    void FeatureFor(uint16_t itemId, int32_t n)
    {
        TalentRow bond = NewRecord<TalentRow>();
        bond.id = 7;
        bond.value3 = 2;
        bond.value4->Data()[0] = itemId;
        ConfigTables::FillTalentRows(Array<TalentRow>::From({bond}));
        Ref<Array<RoleRow>> roles = Array<RoleRow>::New(n);
        for (int32_t i = 0; i < n; ++i)
        {
            RoleRow& row = roles->Data()[i];
            row = NewRecord<RoleRow>();
            row.id = static_cast<uint16_t>(200 + i);
            row.talentIds->Data()[0] = 7;
        }
        ConfigTables::FillRoleRows(roles);
    }
    ItemDetailPanel panel;
};

TEST_F(DetailPanelTest, RolesAreCappedAtEightAndTheBlockGrowsBeyondFour)
{
    FillRows({{kSword, 101, 2, 10}});
    const ItemInfo item = ItemInfo::FromItemId(kSword, 1);
    struct Case
    {
        int32_t roles, shown;
        float height;
    };
    for (const Case c : {Case{9, 8, 190}, Case{4, 4, 150}, Case{0, 0, 150}})
    {
        SCOPED_TRACE(c.roles);
        // No roles: the bond lists another item.
        FeatureFor(c.roles > 0 ? kSword : kSpear, std::max(c.roles, 1));
        panel.Fill(item);
        EXPECT_EQ(panel.ShownRoles(), c.shown);
        EXPECT_EQ(Active(panel.roleBlockRoot), c.shown > 0);
        int32_t active = 0;
        for (int32_t i = 0; i < panel.roleSlots->GetLength(); ++i)
            active += Active((*panel.roleSlots)[i]) ? 1 : 0;
        if (c.shown > 0)
        {
            EXPECT_EQ(active, c.shown);
            EXPECT_EQ(panel.roleBlockRect->get_sizeDelta().y, c.height);
        }
    }
}

TEST_F(DetailPanelTest, AttributeLinesShowTheirTextsAndAnEmptyArrayLeavesTheBlockOut)
{
    FillRows({{kSword, 101, 2, 10}, {kSpear, 102, 2, 10}});
    ItemRow row = ConfigTables::GetItemRow(kSword);
    row.value14->Data()[0] = 20500;
    row.value14->Data()[2] = 20338;
    ConfigTables::FillItemRows(Array<ItemRow>::From({row, ConfigTables::GetItemRow(kSpear)}));
    panel.Fill(ItemInfo::FromItemId(kSword, 1));
    EXPECT_TRUE(Active(panel.attrRoot));
    EXPECT_TRUE(Active((*panel.attrLines)[0]));
    EXPECT_FALSE(Active((*panel.attrLines)[1]));
    EXPECT_TRUE(Active((*panel.attrLines)[2]));
    EXPECT_EQ(panel.attrRect->get_sizeDelta().y, 85 + 60.0f);
    const float withAttributes = panel.ContentHeight();
    panel.Fill(ItemInfo::FromItemId(kSpear, 1));
    EXPECT_FALSE(Active(panel.attrRoot));
    EXPECT_LT(panel.ContentHeight(), withAttributes);
    EXPECT_FLOAT_EQ(panel.ContentHeight(), 20 + panel.sections->Data()[0].rect->get_sizeDelta().y);
    // The attribute lines hear the link callback before their links.
    int calls = 0;
    panel.SetLinkCallback([&calls] { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST_F(DetailPanelTest, RequiredLevelZeroShowsNoLevelAndAShortFragmentShowsItsCountInTheShortageColour)
{
    FillRows({{kShard, 116, 2, 0, 2, 1014, 0, 0, 0, 5}, {kRing, 114, 2, 12}});
    Player()->SetMainRoleLevel(10);
    panel.SetRequiredLevel(12);
    EXPECT_EQ(TextOf(panel.requiredLevel), "Lv12");
    EXPECT_EQ(panel.requiredLevel->get_color().r, 187 / 255.0f);
    // The next item needs no level: the level of the one before is not shown with it.
    panel.SetRequiredLevel(0);
    EXPECT_EQ(TextOf(panel.requiredLevel), "");
    Load({{1, {kShard, 3}}});
    panel.SetPieceCount(*bag->GetBySlot(1));
    EXPECT_TRUE(Active(panel.pieceCount));
    EXPECT_EQ(TextOf(panel.pieceCount), "<color=#BB0000FF>3</color>/5");
    Load({{1, {kShard, 7}}});
    panel.SetPieceCount(*bag->GetBySlot(1));
    EXPECT_EQ(TextOf(panel.pieceCount), "7/5");
    panel.SetPieceCount(ItemInfo::FromItemId(kRing, 1));
    EXPECT_FALSE(Active(panel.pieceCount));
}
} // namespace
} // namespace BagTest
