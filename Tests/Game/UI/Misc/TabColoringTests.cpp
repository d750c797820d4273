// The tab strip colouring, and the window-80 openers that hand their sections and sub-tabs to the
// navigation history.
#include "Game/Foundation/ReplySink.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/UI/Misc/TabColoring.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

using namespace Game;
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

namespace
{
enum class TestSubTab : int32_t
{
    First = 0,
    Third = 2,
    Big = 0x103,
};

class TabColoringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        canvas = UITest::MakeCanvas("TabCanvas");
    }
    void TearDown() override { UITest::DestroyNow(canvas); }
    Ref<GameObject> Child(const char* name) { return UITest::MakeUIObject(name, canvas, Rect::Make(0, 0, 10, 10)); }
    Ref<GameObject> canvas;
};
} // namespace

TEST_F(TabColoringTest, OnlyTheSelectedButtonTabIsLit)
{
    std::vector<TabColoring::ButtonTab> tabs;
    for (int i = 0; i < 3; ++i)
    {
        Ref<GameObject> go = Child("Tab");
        Ref<Image> image = go->AddComponent<Image>();
        Ref<Button> button = go->AddComponent<Button>();
        button->set_targetGraphic(image);
        tabs.push_back({button, Child("Label")->AddComponent<Text>()});
    }
    TabColoring::SelectButtonTab(tabs, 1);
    TabColoring::SelectButtonTab(tabs, TabColoring::IndexOf(TestSubTab::Third));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(tabs[i].button->get_image()->get_color(), i == 2 ? TabColoring::SelectedFirst() : TabColoring::Unselected()) << i;
        EXPECT_EQ(tabs[i].label->get_color(), i == 2 ? TabColoring::SelectedSecond() : TabColoring::Unselected()) << i;
    }
    EXPECT_EQ(TabColoring::ByteIndexOf(TestSubTab::Big), 3);
    EXPECT_THROW(TabColoring::SelectButtonTab(tabs, 3), System::ManagedException);
    EXPECT_EQ(tabs[2].label->get_color(), TabColoring::Unselected()); // greyed before the error
}

TEST_F(TabColoringTest, MarkerTabsShowTheMarkerOfTheSelectedTabOnly)
{
    std::vector<TabColoring::MarkerTab> tabs;
    for (int i = 0; i < 2; ++i)
        tabs.push_back({Child("Back")->AddComponent<Image>(), Child("Marker"), Child("Label")->AddComponent<Text>()});
    tabs[1].label = nullptr; // a missing part is skipped
    TabColoring::SelectMarkerTab(tabs, 1);
    EXPECT_FALSE(tabs[0].marker->get_activeSelf());
    EXPECT_TRUE(tabs[1].marker->get_activeSelf());
    EXPECT_EQ(tabs[1].background->get_color(), TabColoring::SelectedFirst());
    EXPECT_EQ(tabs[0].background->get_color(), TabColoring::Unselected());
}

TEST(Win80Openers, SectionsAndSubTabsBecomeTheWindowsParameters)
{
    ReplySink::ResetSeams();
    RecordingGameUi ui;
    Win80Ctrl* ctrl = Win80Ctrl::Instance();
    ctrl->OpenSection(3, TestSubTab::Third, 7);
    EXPECT_FALSE(ctrl->jumpPending);
    ctrl->OpenSectionLinked(4, TestSubTab::Third, 5, 9);
    EXPECT_TRUE(ctrl->jumpPending);
    ctrl->OpenSectionLinked(6, TestSubTab::Third, 1);
    ASSERT_EQ(ui.events.size(), 3u);
    for (const auto& e : ui.events)
    {
        EXPECT_EQ(e.kind, RecordingGameUi::WindowEvent::kNavigate);
        EXPECT_EQ(e.id, 80);
    }
    EXPECT_EQ(ui.events[0].params, (std::vector<int32_t>{3, 2, 7}));
    EXPECT_EQ(ui.events[1].params, (std::vector<int32_t>{4, 5, 9, 1, 2, 5}));
    EXPECT_EQ(ui.events[2].params, (std::vector<int32_t>{6, 2, 1, 1, 0, 2}));
    ReplySink::ResetSeams();
}
