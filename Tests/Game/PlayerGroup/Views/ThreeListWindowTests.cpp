// Window 114 on a fixture tree found by its child names: the grid's items down the two columns, the
// shown tabs packed from the left, the lock and badge marks of an item.

#include "Game/Badges/BadgeSources.h"
#include "Game/Data/ConfigTables.h"
#include "Game/LinkLists/ThreeListCtrl.h"
#include "Game/PlayerGroup/Views/ThreeListView.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using namespace System;
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::Text;


// A kind-2 row of a list: its entry id, name text, badge key and level requirement.
FeatureRow ListRow(uint16_t id, uint8_t list, uint16_t entryId, uint16_t badgeKind = 1, uint8_t level = 0)
{
    FeatureRow r = NewRecord<FeatureRow>();
    r.id = id;
    r.groupValue = entryId;
    r.value4 = ThreeListCtrl::kLinkKind;
    r.value5 = list;
    (*r.value6)[0] = badgeKind;
    r.baseLevel = level;
    (*r.values)[6] = 7000 + id;
    (*r.values)[7] = id;
    (*r.values)[8] = 8000 + id;
    return r;
}

class ThreeListWindowTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        ThreeListCtrl::Release();
        ThreeListCtrl::InstallHooks();
        canvas = UITest::MakeCanvas("ListCanvas");
        Ref<GameObject> root = ViewTree::Node("Wn114LinkLists", canvas);
        for (int32_t i = 0; i < ThreeListView::kTabCount; ++i)
        {
            Ref<GameObject> tab = ViewTree::Node(("Tab" + std::to_string(i)).c_str(), root);
            ViewTree::Node(("TabBadge" + std::to_string(i)).c_str(), tab);
            ViewTree::Node(("TabMarker" + std::to_string(i)).c_str(), tab)->AddComponent<ZorvoEngine::UI::Image>();
        }
        Ref<RecyclingScrollList> grid = ViewTest::MakeList(root, 300, 60, [](const Ref<GameObject>& line) {
            for (const char* slotName : ThreeListRowCell::kSlotNames)
            {
                Ref<GameObject> slot = ViewTree::Node(slotName, line);
                slot->AddComponent<ZorvoEngine::UI::Button>();
                ViewTree::Node("Picture", slot)->AddComponent<ZorvoEngine::UI::RawImage>();
                ViewTree::Node("Name", slot)->AddComponent<Text>();
                ViewTree::Node("Description", slot)->AddComponent<Text>();
                ViewTree::Node("Badge", slot);
                ViewTree::Node("Lock", slot);
            }
            line->AddComponent<ThreeListRowCell>();
        });
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(grid->get_gameObject().Get()), String::New("GridContent"));
        view = root->AddComponent<ThreeListView>();
        view->Setup();
        ui.shown.insert(114);
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        GetBadgeSources() = BadgeSources{};
        ThreeListCtrl::Release();
        ReplyExchangeTest::TearDown();
    }
    static void Rows(const std::vector<FeatureRow>& rows)
    {
        Ref<Array<FeatureRow>> a = Array<FeatureRow>::New(static_cast<int32_t>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            (*a)[static_cast<int32_t>(i)] = rows[i];
        ConfigTables::BuildLinkTable(a);
    }
    Ref<ThreeListRowCell> RowShowing(int32_t r) { return ViewTest::CellShowing<ThreeListRowCell>(view->grid, r); }
    std::vector<int32_t> ItemsOfRow(int32_t r)
    {
        std::vector<int32_t> items;
        Ref<ThreeListRowCell> cell = RowShowing(r);
        for (int32_t s = 0; cell && s < 2; ++s)
            items.push_back(ViewTree::Shown(cell->Slot(s).root) ? cell->Slot(s).item : -1);
        return items;
    }
    float TabX(int32_t i) { return (*view->tabs)[i]->get_transform()->get_localPosition().x; }

    Ref<GameObject> canvas;
    Ref<ThreeListView> view;
};
} // namespace

TEST_F(ThreeListWindowTest, TheGridFillsTheLeftColumnFirstThenTwoItemsARow)
{
    struct Case
    {
        int32_t items;
        std::vector<std::vector<int32_t>> rows;
    };
    UseTexts({7004, 8004});
    for (const Case& c : {Case{5, {{0, 3}, {1, 4}, {2, -1}}}, Case{8, {{0, 3}, {1, 4}, {2, 5}, {6, 7}}}})
    {
        std::vector<FeatureRow> rows;
        for (int32_t i = 0; i < c.items; ++i)
            rows.push_back(ListRow(static_cast<uint16_t>(i + 1), 1, static_cast<uint16_t>(10 + i)));
        Rows(rows);
        view->Show(true);
        view->SelectTab(0);
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(ItemsOfRow(static_cast<int32_t>(r)), c.rows[r]) << c.items << " items, row " << r;
        EXPECT_EQ(RowShowing(static_cast<int32_t>(c.rows.size())), nullptr) << c.items << " items";
        Ref<ThreeListRowCell> first = RowShowing(0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Slot(1).name->get_text()->ToUtf8(), "T7004");
        EXPECT_EQ(first->Slot(1).description->get_text()->ToUtf8(), "T8004");
    }
}

TEST_F(ThreeListWindowTest, EmptyListsHideTheirTabsAndTheOthersMoveLeft)
{
    Rows({ListRow(1, 1, 10), ListRow(2, 3, 11), ListRow(3, 3, 12)});
    ThreeListCtrl::Instance()->SetCurrentList(3);
    view->Show(true);
    EXPECT_TRUE(ViewTree::Shown((*view->tabs)[0]));
    EXPECT_FALSE(ViewTree::Shown((*view->tabs)[1]));
    EXPECT_FALSE(ViewTree::Shown((*view->tabBadges)[1]));
    EXPECT_TRUE(ViewTree::Shown((*view->tabs)[2]));
    EXPECT_FLOAT_EQ(TabX(0), -276.0f);
    EXPECT_FLOAT_EQ(TabX(2), -132.0f);
    // The selected tab's marker alone is on; the grid shows list 3.
    EXPECT_FALSE(ZorvoEngine::BehaviourAPI::get_enabled((*view->tabMarkers)[0]));
    EXPECT_TRUE(ZorvoEngine::BehaviourAPI::get_enabled((*view->tabMarkers)[2]));
    EXPECT_EQ(ItemsOfRow(0), (std::vector<int32_t>{0, -1}));
    EXPECT_EQ(ItemsOfRow(1), (std::vector<int32_t>{1, -1}));
}

TEST_F(ThreeListWindowTest, LockedItemsShowTheirLockAndUnlockedOnesTheirBadge)
{
    // The timed reward's notice reports a badge; item 1 needs level 30.
    GetBadgeSources().timedRewardNotice = [] { return true; };
    Rows({ListRow(1, 1, 10, 17000), ListRow(2, 1, 11, 17000, 30), ListRow(3, 1, 0, 17000)});
    view->Show(true);
    Ref<ThreeListRowCell> first = RowShowing(0), second = RowShowing(1), third = RowShowing(2);
    ASSERT_TRUE(first && second && third);
    EXPECT_TRUE(ViewTree::Shown(first->Slot(0).badgeMark));
    EXPECT_FALSE(ViewTree::Shown(first->Slot(0).lockMark));
    EXPECT_TRUE(ViewTree::Shown(second->Slot(0).lockMark));
    EXPECT_FALSE(ViewTree::Shown(second->Slot(0).badgeMark));
    // A row without an entry leaves its place empty; the locked row gives the tab no badge.
    EXPECT_FALSE(ViewTree::Shown(third->Slot(0).root));
    EXPECT_TRUE(ViewTree::Shown((*view->tabBadges)[0]));
    GetBadgeSources().timedRewardNotice = [] { return false; };
    view->SelectTab(0);
    EXPECT_FALSE(ViewTree::Shown((*view->tabBadges)[0]));
    EXPECT_FALSE(ViewTree::Shown(RowShowing(0)->Slot(0).badgeMark));
}
TEST_F(ThreeListWindowTest, BroughtBackTheGridStaysOnTheRowsItWasLeftOnOpenedAnewItStartsAtTheTop)
{
    // Sixteen items: eight rows of two, more than the view holds.
    std::vector<FeatureRow> rows;
    for (int32_t i = 0; i < 16; ++i)
        rows.push_back(ListRow(static_cast<uint16_t>(i + 1), 1, static_cast<uint16_t>(10 + i)));
    Rows(rows);
    for (const bool broughtBack : {true, false})
    {
        view->Show(true);
        ASSERT_EQ(view->grid->GetFirstVisibleIndex(), 0) << broughtBack;
        view->grid->ScrollToIndex(3);
        ASSERT_EQ(view->grid->GetFirstVisibleIndex(), 3) << broughtBack;
        // A window opened from a row goes its way back, or the window is closed and opened again.
        view->Show(false);
        if (broughtBack)
            view->MarkBroughtBack();
        view->Show(true);
        EXPECT_EQ(view->grid->GetFirstVisibleIndex(), broughtBack ? 3 : 0) << broughtBack;
        EXPECT_EQ(ItemsOfRow(3), (std::vector<int32_t>{6, 7})) << broughtBack;
        view->Show(false);
    }
}

} // namespace Game
