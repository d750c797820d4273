// Window 15's frame on its widgets: the role strip and the current role, the arrows, the three tab
// pages, the model request into the pool's slot and the navigation buttons.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/RoleDetailView.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/RoleDetailWindowView.h"
#include "Game/Roles/Windows/RoleSlotCell.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/StateChanges.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tests/Game/Roles/RoleTestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Array;
using System::Ref;
using ZorvoEngine::GameObject;
using System::String;
using ZorvoEngine::UI::Text;

class RoleDetailStripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        RoleTest::ResetRoleState();
        RoleDetailView::Release();
        Mod4Sub23Ctrl::Release();
        ReplySink::ResetSeams();
        GameObjectPool::ResetAll();
        Ref<Array<RoleRow>> rows = Array<RoleRow>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            (*rows)[i] = NewRecord<RoleRow>();
            (*rows)[i].id = static_cast<uint16_t>(1 + i * 10);
            (*rows)[i].grade = static_cast<uint8_t>(i);
            (*rows)[i].type = 4;
        }
        // Voices read the display table (row 0: no sound).
        ConfigTables::BuildEffectDisplayTable(Array<EffectDisplayRow>::From({EffectDisplayRow{}}));
        ConfigTables::FillRoleRows(rows);
        RoleOptionRow option = NewRecord<RoleOptionRow>();
        option.id = 1;
        option.roleType = 4;
        ConfigTables::FillRoleOptionRows(Array<RoleOptionRow>::From({option}));
        RoleTest::ListThreeRoles();

        using ViewTest::Node;
        canvas = UITest::MakeCanvas("DetailStripCanvas");
        Ref<GameObject> root = Node("Wn015RoleDetail", canvas);
        view = root->AddComponent<RoleDetailWindowView>();
        ui.windows[15] = Ref<System::Object>(view.Get());
        view->nameText = Node("Name", root)->AddComponent<Text>();
        view->levelText = Node("Level", root)->AddComponent<Text>();
        view->attributePanel = Node("Attributes", root);
        view->actionPanel = Node("Actions", root);
        view->bonusPanel = Node("Bonuses", root);
        view->bonusAreaShown = Node("BonusShown", root);
        view->bonusAreaHidden = Node("BonusHidden", root);
        view->bonusBadge = Node("BonusBadge", root);
        view->modelRoot = Node("ModelRoot", root);
        view->roleHintDot = Node("HintDot", root);
        view->floatAnchor = Node("FloatAnchor", root);
        view->floatAnchor->get_transform()->set_localPosition(ZorvoEngine::Vector3{5, 70, 0});
        view->modelRoot->get_transform()->set_localPosition(ZorvoEngine::Vector3{3, -40, 0});
        Ref<GameObject> bar = Node("Tabs", root);
        for (const char* name : RoleDetailWindowView::kTabNames)
        {
            Ref<GameObject> tab = Node(name, bar);
            tab->AddComponent<ZorvoEngine::UI::Image>();
            tab->AddComponent<ZorvoEngine::UI::Button>();
            tabs.push_back(tab);
        }
        view->tabBar = bar->AddComponent<TabBarWidget>();
        view->tabBar->mode = 2;
        view->tabBar->selectableStrip.tabMode = true;
        view->tabBar->selectableStrip.tabs = Array<TabBarWidget::SelectableTab>::New(0);
        view->tabBar->Init();
        view->roleStrip = ViewTest::MakeList(root, 100, 100, [](const Ref<GameObject>& line) {
            line->AddComponent<RoleStripCell>()->modelParent = ViewTest::Node("ModelParent", line);
        });
        view->Setup();
    }
    void TearDown() override
    {
        CoroutineMgr::StopAll();
        GameObjectPool::ResetAll();
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        ReplySink::ResetSeams();
        ConfigTables::FillRoleOptionRows(nullptr);
        Mod4Sub23Ctrl::Release();
        RoleDetailView::Release();
        RoleTest::ResetRoleState();
        ConfigTables::ResetForTests();
    }
    static void SetRole(uint8_t index, uint16_t roleId, uint16_t level) { RoleTest::SetStepOneRole(index, roleId, level); }
    static std::string TextOf(const Ref<Text>& t) { return t->get_text() ? t->get_text()->ToUtf8() : ""; }
    uint8_t RoleAt(int32_t position) { return RoleListFilter::Instance()->GetRoleIndexAt(static_cast<uint8_t>(position)); }
    // Scrolls the strip as the arrows do and lets the window follow it.
    void Step(void (RoleDetailWindowView::*arrow)())
    {
        (view.Get()->*arrow)();
        view->SyncCurrentRole();
    }
    std::vector<bool> Pages() const
    {
        return {view->attributePanel->get_activeSelf(), view->actionPanel->get_activeSelf(), view->bonusPanel->get_activeSelf()};
    }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<RoleDetailWindowView> view;
    std::vector<Ref<GameObject>> tabs;
};

TEST_F(RoleDetailStripTest, TheStripsFirstRoleIsShownAndTheArrowsStopAtBothEnds)
{
    Ref<ZorvoEngine::UI::Button> previous = ViewTest::Node("PreviousRole", view->CachedGameObject())->AddComponent<ZorvoEngine::UI::Button>();
    Ref<ZorvoEngine::UI::Button> next = ViewTest::Node("NextRole", view->CachedGameObject())->AddComponent<ZorvoEngine::UI::Button>();
    // The arrows lit where they lead to a role.
    const auto lit = [&] { return std::vector<bool>{previous->get_interactable(), next->get_interactable()}; };
    RoleListFilter::Instance()->SetSelectedRole(RoleAt(1));
    view->Show(true);
    EXPECT_EQ(lit(), (std::vector<bool>{true, true}));
    EXPECT_EQ(view->Model().currentRole, RoleAt(1));
    EXPECT_EQ(view->LastFirstIndex(), 1);
    EXPECT_EQ(TextOf(view->nameText), GameUtil::GetRoleName(PlayerData::Instance()->GetRole(RoleAt(1)).roleId)->ToUtf8());
    EXPECT_EQ(view->CurrentTab(), 0);
    EXPECT_EQ(Pages(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(view->modelRoot->get_transform()->get_localPosition(), (ZorvoEngine::Vector3{3, -40, 0}));
    EXPECT_EQ(view->Model().floatAnchor, (ZorvoEngine::Vector3{5, 70, 0})); // stat changes rise from the anchor
    EXPECT_FALSE(view->roleHintDot->get_activeSelf()); // nothing to advance without tables

    Step(&RoleDetailWindowView::NextRole);
    EXPECT_EQ(view->Model().currentRole, RoleAt(2));
    EXPECT_EQ(lit(), (std::vector<bool>{true, false}));
    Step(&RoleDetailWindowView::NextRole); // the last role: no wrap-around
    EXPECT_EQ(view->Model().currentRole, RoleAt(2));
    EXPECT_EQ(view->roleStrip->GetFirstVisibleIndex(), 2);
    Step(&RoleDetailWindowView::PreviousRole);
    Step(&RoleDetailWindowView::PreviousRole);
    EXPECT_EQ(view->Model().currentRole, RoleAt(0));
    EXPECT_EQ(lit(), (std::vector<bool>{false, true}));
    Step(&RoleDetailWindowView::PreviousRole); // the first role
    EXPECT_EQ(view->roleStrip->GetFirstVisibleIndex(), 0);
    EXPECT_EQ(view->Model().currentRole, RoleAt(0));

    // An unmoved strip reloads nothing: a changed record shows only after the strip moves.
    RoleRecord r = PlayerData::Instance()->GetRole(RoleAt(0));
    r.level = 33;
    PlayerData::Instance()->SetRole(RoleAt(0), r, false);
    const std::string shown = TextOf(view->levelText);
    view->SyncCurrentRole();
    EXPECT_EQ(TextOf(view->levelText), shown);
    Step(&RoleDetailWindowView::NextRole);
    Step(&RoleDetailWindowView::PreviousRole);
    EXPECT_EQ(TextOf(view->levelText), "33");
}

// Shown again after a window opened from it (the growth, the skills), the strip stays where it was
// left while it shows the role chosen, and moves to the role chosen in that window when it changed
// there ("Previous role" tapped in the window above).
TEST_F(RoleDetailStripTest, BroughtBackTheStripStaysOnItsRoleOrMovesToTheOneChosenAbove)
{
    RoleListFilter::Instance()->SetSelectedRole(RoleAt(1));
    view->Show(true);
    Step(&RoleDetailWindowView::NextRole);
    ASSERT_EQ(view->Model().currentRole, RoleAt(2));
    const auto along = [&] { return view->roleStrip->GetScrollRect()->get_content()->get_anchoredPosition(); };
    const ZorvoEngine::Vector2 left = along();
    struct Case
    {
        const char* what;
        int32_t chosenAbove;
        int32_t shown;
    };
    for (const Case& c : {Case{"nothing chosen above: where it was left", 2, 2}, Case{"the first role chosen above", 0, 0},
                          Case{"back to the role it showed", 2, 2}})
    {
        view->Show(false);
        RoleListFilter::Instance()->SetSelectedRole(RoleAt(c.chosenAbove));
        view->Show(true);
        EXPECT_EQ(view->roleStrip->GetFirstVisibleIndex(), c.shown) << c.what;
        EXPECT_EQ(view->Model().currentRole, RoleAt(c.shown)) << c.what;
        EXPECT_TRUE(view->roleStrip->IsInView(c.shown)) << c.what;
        EXPECT_EQ(view->roleStrip->ChosenIndex(), c.shown) << c.what;
        if (c.shown == 2)
        {
            EXPECT_EQ(along(), left) << c.what;
        }
    }
}

// The level over the tabs is the role's shown on every tab (the bonus tab's `>` once kept the one
// shown before), and follows a change of the state while the window shows.
TEST_F(RoleDetailStripTest, TheLevelOnEveryTabIsTheShownRolesAndFollowsTheState)
{
    const auto level = [&](int32_t position) { return std::to_string(PlayerData::Instance()->GetRole(RoleAt(position)).level); };
    RoleListFilter::Instance()->SetSelectedRole(RoleAt(0));
    view->Show(true);
    EXPECT_EQ(TextOf(view->levelText), level(0));
    ASSERT_NE(level(0), level(1));
    for (uint8_t tab : {2, 1})
    {
        view->SetTab(tab);
        Step(&RoleDetailWindowView::NextRole);
        EXPECT_EQ(TextOf(view->levelText), level(1)) << "tab " << int(tab);
        Step(&RoleDetailWindowView::PreviousRole);
        EXPECT_EQ(TextOf(view->levelText), level(0)) << "tab " << int(tab);
    }
    // An answer raises the role shown: the window, shown, draws it with the frame's redraw.
    RoleRecord r = PlayerData::Instance()->GetRole(RoleAt(0));
    r.level = 41;
    PlayerData::Instance()->SetRole(RoleAt(0), r, false);
    ASSERT_NE(TextOf(view->levelText), "41");
    EXPECT_FALSE(view->IsStale());
    StateChanges::Note();
    ASSERT_TRUE(view->IsStale());
    view->Redraw();
    EXPECT_EQ(TextOf(view->levelText), "41");
    EXPECT_FALSE(view->IsStale());
}

TEST_F(RoleDetailStripTest, ThePlayersOwnRoleLoadsItsActionOptionsWhenItBecomesCurrent)
{
    RoleListFilter::Instance()->SetSelectedRole(2);
    Mod4Sub23Ctrl::Instance()->selectedRole = 9;
    view->Show(true);
    EXPECT_EQ(Mod4Sub23Ctrl::Instance()->selectedRole, 9); // another role: untouched
    view->ShowWithParams(Array<int32_t>::From({0, 0}));
    EXPECT_EQ(view->Model().currentRole, 0);
    EXPECT_EQ(Mod4Sub23Ctrl::Instance()->selectedRole, 0);
}

TEST_F(RoleDetailStripTest, TabsShowTheirPageOnlyByButtonNameOrParameter)
{
    // Opened with tab 2: the bonus page, its area and the marker on the tab.
    view->ShowWithParams(Array<int32_t>::From({2, 3}));
    EXPECT_EQ(view->Model().currentRole, 3);
    EXPECT_EQ(view->CurrentTab(), 2);
    EXPECT_EQ(Pages(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(view->bonusAreaShown->get_activeSelf());
    EXPECT_FALSE(view->bonusAreaHidden->get_activeSelf());
    EXPECT_EQ(view->tabBar->GetSelectedTab(), 2);
    EXPECT_FALSE(view->bonusBadge->get_activeSelf()); // no unseen bonus

    struct Case
    {
        Ref<GameObject> button;
        uint8_t tab;
        std::vector<bool> pages;
    };
    for (const Case& c : {Case{tabs[1], 1, {false, true, false}}, Case{ViewTest::Node("Other", canvas), 0, {true, false, false}},
                          Case{nullptr, 0, {true, false, false}}, Case{tabs[2], 2, {false, false, true}}})
    {
        view->OnTabClick(c.button);
        EXPECT_EQ(view->CurrentTab(), c.tab);
        EXPECT_EQ(Pages(), c.pages);
    }
    view->Hold().holdState = RoleActionHold::kHolding; // an action button is held
    view->OnTabClick(tabs[0]);
    EXPECT_EQ(view->CurrentTab(), 2);
    view->Hold().holdState = RoleActionHold::kIdle;
    view->SetTab(7); // no page of its own: the pages stay
    EXPECT_EQ(Pages(), (std::vector<bool>{false, false, true}));

    // A role without a record, or too few parameters, change nothing.
    view->ShowWithParams(Array<int32_t>::From({0, 9}));
    view->ShowWithParams(Array<int32_t>::From({0}));
    EXPECT_EQ(view->Model().currentRole, 3);
    EXPECT_EQ(view->CurrentTab(), 7);
}

// Brought back (a window opened from it went its way back) it shows the tab and the role it was
// left on, with or without the parameters it opened with; opened anew, the first tab or the one its
// parameters name.
TEST_F(RoleDetailStripTest, BroughtBackItShowsTheTabAndRoleItWasLeftOn)
{
    struct Case
    {
        const char* what;
        WindowArgs args;
    };
    const Case cases[] = {{"opened plain", WindowArgs{}}, {"opened with the first tab and role 2", Array<int32_t>::From({0, 2})}};
    for (const Case& c : cases)
    {
        RoleListFilter::Instance()->SetSelectedRole(RoleAt(0));
        view->ShowWithParams(c.args);
        view->OnTabClick(tabs[1]);
        Step(&RoleDetailWindowView::NextRole);
        const uint8_t leftOn = view->Model().currentRole;
        view->Show(false);
        view->MarkBroughtBack();
        view->ShowWithParams(c.args);
        EXPECT_EQ(view->CurrentTab(), 1) << c.what;
        EXPECT_EQ(Pages(), (std::vector<bool>{false, true, false})) << c.what;
        EXPECT_EQ(view->tabBar->GetSelectedTab(), 1) << c.what;
        EXPECT_EQ(view->Model().currentRole, leftOn) << c.what;

        view->Show(false);
        view->ShowWithParams(c.args);
        EXPECT_EQ(view->CurrentTab(), 0) << c.what << ", opened anew";
        EXPECT_EQ(Pages(), (std::vector<bool>{true, false, false})) << c.what << ", opened anew";
        if (c.args.Get())
        {
            EXPECT_EQ(view->Model().currentRole, 2) << c.what << ", opened anew";
        }
        view->Show(false);
    }
}

TEST_F(RoleDetailStripTest, TheCurrentRolesModelLoadsUnderTheParentOfItsStripPosition)
{
    Ref<GameObject> parents[3] = {ViewTest::Node("P0", canvas), ViewTest::Node("P1", canvas), ViewTest::Node("P2", canvas)};
    for (int32_t p = 0; p < 3; ++p)
        view->RegisterModelParent(p + 3, Ref<System::Object>(parents[p].Get()));
    // A live parent stays; a destroyed one is replaced.
    view->RegisterModelParent(4, Ref<System::Object>(canvas.Get()));
    EXPECT_EQ(RoleDetailView::Instance()->slotObjects.slots[1].Get(), parents[1].Get());
    UITest::DestroyNow(parents[2]);
    parents[2] = ViewTest::Node("P2again", canvas);
    view->RegisterModelParent(2, Ref<System::Object>(parents[2].Get()));
    EXPECT_EQ(RoleDetailView::Instance()->slotObjects.slots[2].Get(), parents[2].Get());
    RoleListFilter::Instance()->SetSelectedRole(RoleAt(1));
    view->Show(true);
    GameObjectPool::Entry* entry = GameObjectPool::GetEntry(RoleDetailWindowView::kModelSlot);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->loading);
    ASSERT_TRUE(entry->holder);
    EXPECT_FALSE(entry->holder->get_activeSelf()); // hidden until the model has loaded

    // Hiding the window returns the pooled models.
    view->Show(false);
    EXPECT_TRUE(GameObjectPool::GetEntry(RoleDetailWindowView::kModelSlot)->hidden);
}

TEST_F(RoleDetailStripTest, WithoutAStripParentNoModelIsRequested)
{
    RoleListFilter::Instance()->SetSelectedRole(RoleAt(1));
    const int32_t running = CoroutineMgr::RunningCount();
    view->Show(true);
    EXPECT_EQ(CoroutineMgr::RunningCount(), running);
}

TEST_F(RoleDetailStripTest, TheButtonsNavigateAndRememberTheCurrentRole)
{
    RoleListFilter::Instance()->SetSelectedRole(RoleAt(2));
    view->Show(true);
    view->OpenFeatureEntries();
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kNavigate);
    EXPECT_EQ(ui.events.back().id, 21);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{RoleAt(2), 2}));
    view->Back();
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kBack);
    EXPECT_EQ(RoleListFilter::Instance()->GetListReturnRole(), RoleAt(2));
    view->Close();
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kBackTo);
    EXPECT_EQ(ui.events.back().id, 2);
    EXPECT_EQ(ReplySink::LinesOf("Win13Ctrl", "SaveFormations").size(), 1u);
}

// Tab 1: each action slot by its state, the currency, and a hold that adds levels until release.
TEST_F(RoleDetailStripTest, TheActionPageShowsEachSlotsStateAndAHoldAddsLevelsUntilTheRelease)
{
    using ViewTest::Node;
    auto texts = ConfigTables::TextTable::New();
    for (auto [id, text] : std::initializer_list<std::pair<int32_t, const char16_t*>>{
             {21453, u"Max"}, {21455, u"-"}, {69982, u"Star {0}"}, {210134, u"Up"}, {21474, u"Done"},
             {69899, u"Special"}, {69900, u"Plain"}, {69902, u"Group 2"}})
        texts->Add(id, String::New(text));
    ConfigTables::SetTextTable(texts);
    Ref<Array<BattleActionRow>> actions = Array<BattleActionRow>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        (*actions)[i] = NewRecord<BattleActionRow>();
        (*actions)[i].id = static_cast<uint16_t>(501 + i);
        (*actions)[i].value10 = 2; // the action group
    }
    (*actions)[2].kind = 2; // slot 2: marked
    (*actions)[3].kind = 3;
    ConfigTables::FillBattleActionRows(actions);
    PlayerProfile profile = PlayerData::Instance()->GetProfile();
    profile.Currency3 = 100000;
    PlayerData::Instance()->SetProfile(profile);
    RoleRecord r = PlayerData::Instance()->GetRole(3);
    r.rank = 4; // slot 3 opens at star 5
    const RoleSkill skills[] = {{501, 10}, {502, 30}, {503, 300}, {504, 2}};
    for (int32_t i = 0; i < 4; ++i)
        r.skills->Data()[i] = skills[i];
    PlayerData::Instance()->SetRole(3, r, false);

    Ref<GameObject> root = view->get_gameObject();
    view->currencyText = Node("Currency", root)->AddComponent<Text>();
    view->stripScroll = view->roleStrip->get_transform()->get_parent()->get_parent()->get_gameObject()->GetComponent<ZorvoEngine::UI::ScrollRect>();
    view->actionSlots = Array<ActionSlotWidgets>::New(5);
    for (int32_t i = 0; i < 5; ++i)
    {
        ActionSlotWidgets& w = (*view->actionSlots)[i];
        Ref<GameObject> slot = Node("Slot", root);
        w.icon = Node("Icon", slot)->AddComponent<ZorvoEngine::UI::Image>();
        w.icon->get_gameObject()->AddComponent<ZorvoEngine::UI::Button>();
        Ref<GameObject> button = Node(RoleDetailWindowView::kActionButtonNames[static_cast<size_t>(i)], slot);
        button->AddComponent<ZorvoEngine::UI::Image>();
        w.upgradeButton = button->AddComponent<ZorvoEngine::UI::Button>();
        w.buttonText = Node("Caption", button)->AddComponent<Text>();
        w.costText = Node("Cost", slot)->AddComponent<Text>();
        w.levelText = Node("Level", slot)->AddComponent<Text>();
        w.lockMark = Node("Lock", slot);
        w.upgradeHint = Node("Hint", slot);
        w.kindText = Node("Kind", slot)->AddComponent<Text>();
        w.kind2Mark = Node("Kind2", slot);
    }
    view->actionBadge = Node("ActionBadge", root);
    view->actionBadge->SetActive(false);
    view->ShowWithParams(Array<int32_t>::From({1, 3}));
    ASSERT_EQ(view->CurrentTab(), 1);
    struct Case
    {
        const char* what;
        std::string cost, level;
        bool locked, interactable;
    };
    const Case cases[] = {
        {"can upgrade", "1000", "10", false, true},
        {"at the role's level: grey but pressable", "3000", "30", false, true},
        {"highest level", "-", "Max", false, false},
        {"locked below star 5", "Star 5", "", true, true},
    };
    const Array<ActionSlotWidgets>& slots = *view->actionSlots;
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(TextOf(slots[i].costText), cases[i].cost);
        EXPECT_EQ(slots[i].lockMark->get_activeSelf(), cases[i].locked);
        EXPECT_EQ(slots[i].upgradeButton->get_gameObject()->get_activeSelf(), !cases[i].locked);
        if (cases[i].locked)
            continue;
        EXPECT_EQ(TextOf(slots[i].levelText), cases[i].level);
        EXPECT_EQ(slots[i].upgradeButton->get_interactable(), cases[i].interactable);
    }
    // Slot 4 holds no action: no upgrade button or level, and an icon that takes no taps.
    const auto iconTappable = [&](int32_t i) { return slots[i].icon->get_gameObject()->GetComponent<ZorvoEngine::UI::Button>()->get_interactable(); };
    EXPECT_FALSE(slots[4].upgradeButton->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(slots[4].levelText->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(iconTappable(4));
    EXPECT_TRUE(iconTappable(0));
    EXPECT_TRUE(iconTappable(3)); // a locked slot's action is still described
    EXPECT_EQ(TextOf(view->currencyText), "100000");
    EXPECT_TRUE(view->actionBadge->get_activeSelf()); // slot 0 can take a level
    // Kind parts: another role's slot 1 is plain; slots 2-4 by kind and group, kind 2 marked.
    EXPECT_EQ(TextOf(slots[1].kindText), "Plain");
    EXPECT_EQ(TextOf(slots[2].kindText), "Group 2");
    EXPECT_TRUE(slots[2].kind2Mark->get_activeSelf());
    EXPECT_EQ(TextOf(slots[3].kindText), "Special");
    EXPECT_FALSE(slots[3].kind2Mark->get_activeSelf());

    // A press adds one level at once; held 0.3 s adds one more; the release sends them.
    view->OnActionPress(slots[0].upgradeButton->get_gameObject());
    EXPECT_EQ(view->Hold().pendingLevels, 1);
    EXPECT_EQ(TextOf(slots[0].levelText), "11");
    EXPECT_EQ(TextOf(view->currencyText), "99000"); // less the pending cost
    EXPECT_FALSE(ZorvoEngine::BehaviourAPI::get_enabled(view->stripScroll));
    view->StepHold(0.3f, true, false);
    EXPECT_EQ(view->Hold().pendingLevels, 2);
    EXPECT_EQ(TextOf(slots[0].levelText), "12");
    view->StepHold(0.05f, false, true);
    EXPECT_EQ(view->Hold().holdState, RoleActionHold::kReleased);
    EXPECT_TRUE(ZorvoEngine::BehaviourAPI::get_enabled(view->stripScroll));
    // The (4,22) reply's hook resets the hold of the shown window only.
    RoleListFilter::RefreshWin15View();
    EXPECT_EQ(view->Hold().holdState, RoleActionHold::kReleased) << "not shown";
    ui.shown.insert(RoleDetailWindowView::kWindowId);
    RoleListFilter::RefreshWin15View();
    ui.shown.erase(RoleDetailWindowView::kWindowId);
    EXPECT_EQ(view->Hold().holdState, RoleActionHold::kResetAsked);
    view->StepHold(0.05f, false, false);
    EXPECT_EQ(view->Hold().pendingLevels, 0);

    // The info button opens window 39 for the slot's action; a slot past the actions does nothing.
    ui.events.clear();
    view->OpenActionInfo(1);
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.back().id, 39);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{0, 502, 30}));
    ui.events.clear();
    view->OpenActionInfo(7);
    EXPECT_TRUE(ui.events.empty());

    // The quick upgrade raises the three open actions (all at 10) together as far as 5000 carries
    // them; once confirmed the slots show the planned levels and the rest of the money is kept.
    RoleRecord low = PlayerData::Instance()->GetRole(3);
    low.skills->Data()[1].skillLevel = 10;
    low.skills->Data()[2].skillLevel = 10;
    PlayerData::Instance()->SetRole(3, low, false);
    profile.Currency3 = 5000;
    PlayerData::Instance()->SetProfile(profile);
    view->SetTab(1);
    ui.dialogs.clear();
    view->PlanQuickUpgrade();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    ui.dialogs[0].onButton();
    // Pass 1 costs 3 x 1000, pass 2 3 x 1100: the second does not fit; one level each.
    EXPECT_EQ(TextOf(slots[0].levelText), "11");
    EXPECT_EQ(TextOf(slots[2].levelText), "11");
    EXPECT_EQ(PlayerData::Instance()->GetCurrency3(), 2000u);
    EXPECT_TRUE(view->Quick().quickPlan.empty());
    ConfigTables::SetTextTable(nullptr);
}
} // namespace
} // namespace Game
