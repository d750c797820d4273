// The tab bar's looks: a strip of buttons in tab mode, tabs made non-interactable, toggles that
// keep one on, and greyed parts.
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

using namespace Game;
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

namespace
{
class TabBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        canvas = UITest::MakeCanvas("TabCanvas");
        bar = UITest::MakeUIObject("Bar", canvas, Rect::Make(0, 0, 400, 40));
    }
    void TearDown() override { UITest::DestroyNow(canvas); }
    // A tab: an image with a label under it.
    template<class T>
    Ref<T> Tab(int i)
    {
        Ref<GameObject> go = UITest::MakeUIObject(("Tab" + std::to_string(i)).c_str(), bar, Rect::Make(100.0f * i, 0, 90, 40));
        go->AddComponent<Image>();
        Ref<Text> label = UITest::MakeUIObject("Label", go, Rect::Make(0, 0, 90, 40))->AddComponent<Text>();
        label->set_color(Color{1, 0, 0, 1});
        return go->AddComponent<T>();
    }
    static bool Grey(const Ref<GameObject>& go)
    {
        return go->GetComponent<Image>()->get_color().r == TabBarWidget::GreyColor().r &&
               go->GetComponentInSelfOrChildren<Text>()->get_color().r == TabBarWidget::GreyColor().r;
    }
    static bool Active(const Ref<GameObject>& go)
    {
        return go->GetComponent<Image>()->get_color().r == TabBarWidget::ActiveImageColor().r &&
               go->GetComponentInSelfOrChildren<Text>()->get_color() == Color{1, 0, 0, 1};
    }
    Ref<GameObject> canvas, bar;
};
} // namespace

TEST_F(TabBarTest, TabModeShowsTheSelectedTabAndMovesTheMarker)
{
    std::vector<Ref<Button>> tabs;
    for (int i = 0; i < 3; ++i)
        tabs.push_back(Tab<Button>(i));
    Ref<GameObject> marker = UITest::MakeUIObject(TabBarWidget::kMarkerName, bar, Rect::Make(0, 40, 90, 4));
    marker->AddComponent<Image>();
    Ref<TabBarWidget> w = bar->AddComponent<TabBarWidget>();
    w->mode = 2;
    w->selectableStrip.tabMode = true;
    w->selectableStrip.tabs = System::Array<TabBarWidget::SelectableTab>::New(0);
    w->Init();
    ASSERT_EQ(w->selectableStrip.Count(), 3);
    w->Update(); // the start-up refresh
    w->Update(); // looks applied
    EXPECT_TRUE(Active(tabs[0]->get_gameObject()));
    EXPECT_TRUE(Grey(tabs[1]->get_gameObject()));

    w->SelectTab(2);
    w->Update();
    EXPECT_EQ(w->GetSelectedTab(), 2);
    EXPECT_TRUE(Grey(tabs[0]->get_gameObject()));
    EXPECT_TRUE(Grey(tabs[1]->get_gameObject()));
    EXPECT_TRUE(Active(tabs[2]->get_gameObject()));
    EXPECT_EQ(marker->get_transform()->get_localPosition().x, tabs[2]->get_transform()->get_localPosition().x);

    // The selected tab keeps its state; another one changes its button but not its look.
    w->SetTabState(2, false);
    EXPECT_TRUE(tabs[2]->get_interactable());
    w->SetTabState(0, false);
    w->Update();
    w->Update();
    EXPECT_FALSE(tabs[0]->get_interactable());
    EXPECT_TRUE(Grey(tabs[0]->get_gameObject()));
    w->SetTabLabel(1, System::String::New("Two"));
    EXPECT_EQ(tabs[1]->get_gameObject()->GetComponentInSelfOrChildren<Text>()->get_text()->ToUtf8(), "Two");
    w->SetTabLabel(9, System::String::New("None")); // outside: ignored
}

TEST_F(TabBarTest, WithoutTabModeATabTurnsGreyTheFrameAfterTheNext)
{
    std::vector<Ref<Button>> tabs = {Tab<Button>(0), Tab<Button>(1)};
    Ref<TabBarWidget> w = bar->AddComponent<TabBarWidget>();
    w->mode = 2;
    w->selectableStrip.tabs = System::Array<TabBarWidget::SelectableTab>::New(0);
    w->Init();
    for (int frame = 0; frame < 3; ++frame) // start-up refresh, the tabs' states, then their looks
        w->Update();
    EXPECT_TRUE(Active(tabs[1]->get_gameObject()));
    w->SetTabState(1, false);
    w->Update();
    EXPECT_FALSE(Grey(tabs[1]->get_gameObject()));
    w->Update();
    EXPECT_TRUE(Grey(tabs[1]->get_gameObject()));
}

TEST_F(TabBarTest, ToggleTabsKeepOneOnUnlessNoneIsAllowed)
{
    std::vector<Ref<Toggle>> toggles = {Tab<Toggle>(0), Tab<Toggle>(1), Tab<Toggle>(2)};
    Ref<TabBarWidget> w = bar->AddComponent<TabBarWidget>();
    w->mode = 3;
    w->toggleStrip.tabMode = true;
    w->toggleStrip.tabs = System::Array<TabBarWidget::ToggleTab>::New(0);
    for (int i = 0; i < 3; ++i)
    {
        TabBarWidget* raw = w.Get();
        toggles[i]->get_valueChanged()->AddListener(System::Action<bool>::New([raw, i](bool) { raw->OnToggleChanged(i); }));
    }
    w->Init();
    w->Update();
    EXPECT_TRUE(toggles[0]->get_checked());
    toggles[1]->set_checked(true);
    EXPECT_EQ(w->toggleStrip.GetCurrent(), 1);
    EXPECT_FALSE(toggles[0]->get_checked());
    toggles[1]->set_checked(false); // the current one comes back on
    EXPECT_TRUE(toggles[1]->get_checked());
    w->toggleStrip.allowNone = true;
    toggles[1]->set_checked(false);
    EXPECT_FALSE(toggles[1]->get_checked());
}

TEST_F(TabBarTest, PartsGreyTheirObjectsWhenSetInactive)
{
    Ref<Image> own = bar->AddComponent<Image>();
    Ref<TabBarWidget> w = bar->AddComponent<TabBarWidget>();
    w->mode = 1; // no parts and no count: the widget's own object
    w->Init();
    w->SetPartState(0, false);
    w->Update();
    EXPECT_EQ(own->get_color().r, TabBarWidget::GreyColor().r);
    w->SetAllPartsState(true);
    w->Update();
    EXPECT_EQ(own->get_color().r, TabBarWidget::ActiveImageColor().r);

    // Parts found by a name pattern.
    Ref<GameObject> first = UITest::MakeUIObject("Part0", bar, Rect::Make(0, 0, 10, 10));
    Ref<Image> part0 = first->AddComponent<Image>();
    UITest::MakeUIObject("Part1", bar, Rect::Make(0, 0, 10, 10))->AddComponent<Image>();
    Ref<TabBarWidget> named = UITest::MakeUIObject("Named", canvas, Rect::Make(0, 0, 1, 1))->AddComponent<TabBarWidget>();
    first->get_transform()->SetParent(named->get_transform(), false);
    named->mode = 1;
    named->partNamePattern = System::String::New("Part{0}");
    named->partCount = 1;
    named->Init();
    named->SetPartState(0, false);
    named->SetPartState(5, false); // outside: ignored
    named->Update();
    EXPECT_EQ(part0->get_color().r, TabBarWidget::GreyColor().r);
}
