// Window 21 built as its layout has it: the strip of feature buttons, their lock state, hint dots
// and kind labels, the two opening modes and what a click opens.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/Roles/Windows/FeatureEntryView.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/LayoutGroups.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tests/Game/Roles/RoleTestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent)
{
    return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 100, 30));
}

class FeatureEntryViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        RoleTest::ResetRoleState();
        RoleTest::UseTexts({{68741, u"Level "}, {20826, u"Level up"}, {21500, u"Green"}, {21499, u"Purple"}, {21498, u"Gold"}});
        SetPlayerLevel(9);
        RoleRecord general = NewRecord<RoleRecord>();
        general.roleId = 20;
        general.level = 5;
        PlayerData::Instance()->SetRole(3, general, false);
        PlayerData::Instance()->SetRoleCapacity(10);
        Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*rows)[i] = NewRecord<RoleRow>();
            (*rows)[i].id = i == 0 ? 1 : 20;
        }
        ConfigTables::FillRoleRows(rows);
        canvas = UITest::MakeCanvas("FeatureCanvas");
        Ref<GameObject> root = Node("Wn021FeatureEntry", canvas);
        view = root->AddComponent<FeatureEntryView>();
        view->panel = Node("Panel", root);
        view->roleDetailExtra = Node("Extra", root);
        Ref<GameObject> strip = Node("Wn021FeatureEntryStrip", view->panel);
        Ref<ZorvoEngine::UI::GridLayoutGroup> grid = strip->AddComponent<ZorvoEngine::UI::GridLayoutGroup>();
        grid->set_cellSize(ZorvoEngine::Vector2{100, 120});
        grid->set_spacing(ZorvoEngine::Vector2{10, 0});
        Ref<GameObject> entry = Node("Entry", strip);
        Node("Button", entry)->AddComponent<ZorvoEngine::UI::Button>();
        for (const char* label : {"LockLabel", "NameLabel", "KindLabel"})
            Node(label, entry)->AddComponent<ZorvoEngine::UI::Text>();
        Node("Dot", entry);
        Node("Icon", entry)->AddComponent<ZorvoEngine::UI::Image>();
        // The strip is shown three buttons wide, with its arrows.
        strip->GetComponent<ZorvoEngine::RectTransform>()->set_sizeDelta(ZorvoEngine::Vector2{330, 120});
        previous = Node("ScrollPrevious", root)->AddComponent<ZorvoEngine::UI::Button>();
        next = Node("ScrollNext", root)->AddComponent<ZorvoEngine::UI::Button>();
        view->entryTemplate = entry;
        view->Setup();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        ConfigTables::SetTextTable(nullptr);
        RoleTest::ResetRoleState();
    }
    static void SetPlayerLevel(uint16_t level)
    {
        RoleRecord lead = NewRecord<RoleRecord>();
        lead.roleId = 1;
        lead.level = level;
        PlayerData::Instance()->SetRole(0, lead, false);
    }
    void Open(const std::vector<int32_t>& params)
    {
        Ref<System::Array<int32_t>> args = System::Array<int32_t>::New(static_cast<int32_t>(params.size()));
        for (size_t i = 0; i < params.size(); ++i)
            (*args)[static_cast<int32_t>(i)] = params[i];
        view->ShowWithParams(args);
    }
    static std::string Text(const Ref<ZorvoEngine::UI::Text>& t) { return t->get_text()->ToUtf8(); }
    bool ButtonShown(int i) { return view->Row(i).button->get_gameObject()->get_activeSelf(); }
    float StripX() { return view->content->get_localPosition().x; }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<FeatureEntryView> view;
    Ref<ZorvoEngine::UI::Button> previous, next;
};

TEST_F(FeatureEntryViewTest, ALevelNinePlayerSeesTheFirstTwoFeaturesOpenAndTheRestWithTheirLevels)
{
    Open({1, 0});
    ASSERT_EQ(view->RowCount(), 7);
    EXPECT_FALSE(view->entryTemplate->get_activeSelf());
    EXPECT_EQ(Text(view->Row(0).nameLabel), "Level up");
    EXPECT_EQ(Text(view->Row(0).kindLabel), "Purple"); // kind 1
    EXPECT_EQ(view->Row(0).kindLabel->get_color(), (ZorvoEngine::Color{209 / 255.0f, 120 / 255.0f, 246 / 255.0f, 1}));
    EXPECT_EQ(Text(view->Row(1).kindLabel), "Green");   // kind 0
    const char* locked[] = {"", "", "Level 10", "Level 17", "Level 19", "Level 22", "Level 26"};
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(ButtonShown(i), i < 2);
        EXPECT_EQ(Text(view->Row(i).lockLabel), locked[i]);
    }
    EXPECT_EQ(view->Row(0).button->get_gameObject()->get_name()->ToUtf8(), "20826");
    EXPECT_EQ(view->Row(1).button->get_gameObject()->get_name()->ToUtf8(), "20244");
    // The strip is sized for seven cells and starts from its first button.
    EXPECT_EQ(view->content->get_sizeDelta(), (ZorvoEngine::Vector2{770, 500}));
    EXPECT_EQ(StripX(), -525.0f);
}

// The arrows move the strip a button at a time between its start and the place where its last
// button stands at the right edge of the width it is shown in, never past either end; an arrow
// toward an end the strip stands at takes no taps.
TEST_F(FeatureEntryViewTest, TheArrowsMoveTheStripBetweenItsEndsAndTakeNoTapsAtThem)
{
    Open({1, 0});
    EXPECT_FALSE(previous->get_interactable());
    EXPECT_TRUE(next->get_interactable());
    // Seven buttons of 100 and 10 between them are 760 wide, 430 more than the 330 shown: the
    // fifth step of 102 stops at 430.
    int32_t steps = 0;
    while (next->get_interactable() && steps < 20)
    {
        view->ScrollNext();
        ++steps;
    }
    EXPECT_EQ(steps, 5);
    EXPECT_TRUE(previous->get_interactable());
    view->ScrollNext(); // at the end: nothing moves
    EXPECT_FALSE(next->get_interactable());
    for (int32_t i = 0; i < 5; ++i)
        view->ScrollPrevious();
    EXPECT_FALSE(previous->get_interactable());
    EXPECT_TRUE(next->get_interactable());
    // Opened again, the strip starts from its first button.
    view->ScrollNext();
    Open({1, 0});
    EXPECT_EQ(StripX(), -525.0f);
    EXPECT_FALSE(previous->get_interactable());
}

TEST_F(FeatureEntryViewTest, TheOpeningModeDecidesThePanelTheExtraElementAndTheForceFlag)
{
    struct Case
    {
        std::vector<int32_t> params;
        bool extra;
        float panelX;
        int32_t forced;
    };
    for (const Case& c : {Case{{1, 0}, false, -298, 1}, Case{{3, 2}, true, -218, 0}, Case{{1}, false, -298, 1}})
    {
        SCOPED_TRACE(c.params.size() > 1 ? c.params[1] : -1);
        ui.events.clear();
        Open(c.params);
        EXPECT_EQ(view->roleDetailExtra->get_activeSelf(), c.extra);
        EXPECT_EQ(view->panel->get_transform()->get_localPosition().x, c.panelX);
        view->Row(0).button->get_clickEvent()->Invoke(); // level up
        ASSERT_FALSE(ui.events.empty());
        EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kNavigate);
        EXPECT_EQ(ui.events.back().id, 22);
        EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{0, c.forced}));
    }
}

TEST_F(FeatureEntryViewTest, ALevelReachedBetweenOpeningsUnlocksItsButtonWithItsHintAndOneListener)
{
    Open({1, 0});
    EXPECT_FALSE(ButtonShown(2));
    EXPECT_FALSE(view->Row(2).dot->get_activeSelf());
    view->content->set_localPosition(ZorvoEngine::Vector3{-900, 0, 0}); // scrolled away
    SetPlayerLevel(10);
    Win33Ctrl::Instance()->SetHint(Win33Ctrl::kOptions, true);
    Open({1, 0});
    EXPECT_EQ(StripX(), -525.0f);
    EXPECT_TRUE(ButtonShown(2));
    EXPECT_EQ(Text(view->Row(2).lockLabel), "");
    EXPECT_TRUE(view->Row(2).dot->get_activeSelf());
    EXPECT_EQ(view->Row(2).button->get_gameObject()->get_name()->ToUtf8(), "21452");
    Open({1, 0}); // a second opening replaces the listener
    ui.events.clear();
    view->Row(2).button->get_clickEvent()->Invoke();
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].id, 131);
}
} // namespace
} // namespace Game
