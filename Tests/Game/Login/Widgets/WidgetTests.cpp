// The widgets built from code: the runtime list panel's rows and scrolling, the simple dropdown's
// options and the virtual item list's active window, fills and resizes.

#include "Game/Foundation/EngineNames.h"
#include "Game/Login/Widgets/RuntimeListPanel.h"
#include "Game/Login/Widgets/SimpleDropdown.h"
#include "Game/Login/Widgets/VirtualItemList.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace Game
{
namespace
{
using ZorvoEngine::Rect;

class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        canvas = UITest::MakeCanvas("WidgetCanvas");
    }
    void TearDown() override { UITest::DestroyNow(canvas); }
    Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent, float w = 100, float h = 20)
    {
        return UITest::MakeUIObject(name, parent, Rect::Make(0, 0, w, h));
    }
    Ref<GameObject> canvas;
};

// ---- The runtime list panel ----

class ListPanelTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        templates = Node("Templates", canvas);
        Ref<GameObject> row = Node("Row", templates);
        row->AddComponent<ZorvoEngine::UI::Image>();
        row->AddComponent<ZorvoEngine::UI::Button>();
        Node("Label", row)->AddComponent<ZorvoEngine::UI::Text>();
        panel = System::New<TaggedListPanel>(Node("Panel", canvas, 100, 150));
        panel->SetTemplateRoot(templates);
        panel->SetPanelSize(100, 150);
    }
    Vector2 RowAt(int32_t i) { return UITest::RectOf(panel->GetRowAt(i))->get_anchoredPosition(); }
    Vector2 ContentSize() { return UITest::RectOf(panel->GetContent())->get_sizeDelta(); }
    ZorvoEngine::Color RowColour(int32_t i) { return panel->GetRowAt(i)->GetComponent<ZorvoEngine::UI::Image>()->get_color(); }
    void Click(int32_t i) { panel->GetRowAt(i)->GetComponent<ZorvoEngine::UI::Button>()->get_clickEvent()->Invoke(); }

    Ref<GameObject> templates;
    Ref<TaggedListPanel> panel;
};

TEST_F(ListPanelTest, RowsStackDownwardAndTheContentGrowsWithThem)
{
    for (int i = 0; i < 3; ++i)
        panel->AddRow();
    EXPECT_EQ(RowAt(0), (Vector2{0, 0}));
    EXPECT_EQ(RowAt(1), (Vector2{0, -20}));
    EXPECT_EQ(RowAt(2), (Vector2{0, -40}));
    EXPECT_EQ(ContentSize(), (Vector2{100, 60}));
    EXPECT_EQ(panel->GetRowAt(2)->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>()->get_text()->ToUtf8(), "2");
    panel->RemoveLastRow();
    panel->SetRowSize(190, 50);
    EXPECT_EQ(RowAt(1), (Vector2{0, -50}));
    EXPECT_EQ(ContentSize(), (Vector2{190, 100}));
    panel->ClearRows();
    EXPECT_EQ(panel->GetRowCount(), 0);
    panel->RemoveLastRow(); // nothing left: nothing happens
    EXPECT_EQ(panel->GetRowCount(), 0);
}

TEST_F(ListPanelTest, ScrollingToARowStopsAtTheContentsEndAndAShortListStays)
{
    for (int i = 0; i < 10; ++i)
        panel->AddRow();
    panel->ScrollToRow(5); // content 200, panel 150
    EXPECT_FLOAT_EQ(panel->GetContent()->get_transform()->get_localPosition().y, 50.0f);
    panel->ClearRows();
    panel->GetContent()->get_transform()->set_localPosition(Vector3{0, 0, 0});
    for (int i = 0; i < 5; ++i)
        panel->RemoveLastRow();
    UITest::RectOf(panel->GetContent())->set_sizeDelta(Vector2{100, 100});
    panel->ScrollToRow(5);
    EXPECT_FLOAT_EQ(panel->GetContent()->get_transform()->get_localPosition().y, 0.0f);
}

TEST_F(ListPanelTest, ClicksSelectOnlyWithACallbackAndTaggedRowsKeepTheirNames)
{
    panel->AddRow();
    panel->AddRow();
    Click(1); // no rowClicked: nothing changes
    EXPECT_EQ(panel->GetSelectedIndex(), -1);
    EXPECT_EQ(RowColour(1), (ZorvoEngine::Color{1, 1, 1, 1}));
    int clicked = 0;
    panel->rowClicked = [&clicked](const Ref<ZorvoEngine::UI::Button>&) { ++clicked; };
    Click(1);
    EXPECT_EQ(panel->GetSelectedIndex(), 1);
    EXPECT_EQ(RowColour(1), (ZorvoEngine::Color{0, 1, 0, 1}));
    EXPECT_EQ(RowColour(0), (ZorvoEngine::Color{1, 1, 1, 1}));
    EXPECT_EQ(clicked, 1);

    // Tagged rows: a click reports the row's name as its index, even after a removal above it.
    panel->ClearRows();
    std::vector<std::pair<std::string, int32_t>> seen;
    panel->SetTag(7);
    panel->rowClickedWithTag = [&seen](const Ref<GameObject>& row, int32_t tag) { seen.push_back({row->get_name()->ToUtf8(), tag}); };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(panel->AddRowFrom(String::New("Row")).Get());
    EXPECT_FALSE(panel->AddRowFrom(String::New("")).Get());
    panel->RemoveRowAt(0);
    EXPECT_EQ(RowAt(0), (Vector2{0, 0}));
    EXPECT_EQ(ContentSize(), (Vector2{100, 40}));
    Click(1);
    EXPECT_EQ(panel->GetSelectedIndex(), 2);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int32_t>>{{"2", 7}}));
    EXPECT_FALSE(panel->GetRowAt(2).Get());
}

// ---- The simple dropdown ----

class DropdownTest : public WidgetTest
{
protected:
    Ref<SimpleDropdown> Make(const std::vector<int32_t>& values, bool panelActive = true)
    {
        Ref<GameObject> root = Node("Dropdown", canvas);
        Ref<SimpleDropdown> dropdown = root->AddComponent<SimpleDropdown>();
        dropdown->optionPanel = Node("Options", root);
        for (int32_t v : values)
        {
            Ref<GameObject> go = Node(("Option" + std::to_string(v)).c_str(), dropdown->optionPanel, 100, 30);
            Ref<SimpleDropdownOption> option = go->AddComponent<SimpleDropdownOption>();
            option->optionValue = v;
            option->button = go->AddComponent<ZorvoEngine::UI::Button>();
            option->label = Node("Label", go)->AddComponent<ZorvoEngine::UI::Text>();
            option->label->set_text(String::New("value " + std::to_string(v)));
        }
        dropdown->optionPanel->SetActive(panelActive);
        UITest::Frame(); // Awake and Start
        return dropdown;
    }
    static void Click(const Ref<SimpleDropdownOption>& option) { option->button->get_clickEvent()->Invoke(); }
};

TEST_F(DropdownTest, OptionsAreSortedByValueAndTheFirstIsShown)
{
    Ref<SimpleDropdown> dropdown = Make({3, 1, 2});
    UITest::Frame(); // the shown clone starts
    ASSERT_EQ(dropdown->GetOptions()->get_Count(), 3);
    EXPECT_EQ((*dropdown->GetOptions())[0]->optionValue, 1);
    EXPECT_EQ((*dropdown->GetOptions())[2]->optionValue, 3);
    EXPECT_EQ(dropdown->GetValue(), 1);
    ASSERT_TRUE(dropdown->GetShownOption().Get());
    EXPECT_EQ(dropdown->GetShownOption()->label->get_text()->ToUtf8(), "value 1");
    EXPECT_FALSE(dropdown->optionPanel->get_activeSelf());

    Click(dropdown->GetShownOption()); // opens
    EXPECT_TRUE(dropdown->IsOpen());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ((*dropdown->GetOptions())[i]->get_transform()->get_localPosition().y, -30.0f * (i + 1));
    Click((*dropdown->GetOptions())[1]);
    EXPECT_EQ(dropdown->GetValue(), 2);
    EXPECT_EQ(dropdown->GetShownOption()->label->get_text()->ToUtf8(), "value 2");
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_FALSE(dropdown->optionPanel->get_activeSelf());
    Click(dropdown->GetShownOption());
    Click(dropdown->GetShownOption());
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->GetValue(), 2);
}

TEST_F(DropdownTest, AnInactiveOptionPanelGivesNoOptionsAndNoClone)
{
    Ref<SimpleDropdown> dropdown = Make({1, 2}, false);
    EXPECT_EQ(dropdown->GetOptions()->get_Count(), 0);
    EXPECT_FALSE(dropdown->GetShownOption().Get());
    EXPECT_EQ(dropdown->GetValue(), -1);
}

// ---- The virtual item list ----

class VirtualListTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        Ref<GameObject> content = Node("Content", canvas, 100, 0);
        itemTemplate = Node("Item", content, 100, 40);
        list = content->AddComponent<VirtualItemList>();
        list->Setup(40, itemTemplate, [this](int32_t i, const Ref<GameObject>&) { ++fills[i]; }, false, 5);
    }
    std::vector<int32_t> Active()
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < list->GetItems()->GetLength(); ++i)
            if ((*list->GetItems())[i]->get_activeSelf())
                out.push_back(i);
        return out;
    }
    static std::vector<int32_t> Range(int32_t from, int32_t to)
    {
        std::vector<int32_t> out;
        for (int32_t i = from; i <= to; ++i)
            out.push_back(i);
        return out;
    }

    Ref<GameObject> itemTemplate;
    Ref<VirtualItemList> list;
    std::map<int32_t, int> fills;
};

TEST_F(VirtualListTest, OnlyTheItemsAroundThePositionAreActiveAndEachIsFilledOnce)
{
    list->SetCount(100);
    EXPECT_EQ(list->GetItems()->GetLength(), 100);
    EXPECT_FALSE(itemTemplate->get_activeSelf());
    list->JumpTo(0);
    EXPECT_EQ(Active(), Range(0, 7));
    for (int32_t i = 0; i <= 7; ++i)
        EXPECT_EQ(fills[i], 1);
    // The content moves up one spacing: the next frame moves the index and shows item 8.
    Vector3 p = list->get_transform()->get_localPosition();
    p.y += 40;
    list->get_transform()->set_localPosition(p);
    list->Update();
    EXPECT_EQ(list->GetCurrentIndex(), 1);
    EXPECT_EQ(Active(), Range(0, 8));
    EXPECT_EQ(fills[8], 1);
    EXPECT_EQ(fills[0], 1);
    list->JumpTo(10);
    EXPECT_EQ(Active(), Range(6, 17));
    list->JumpTo(101); // past the end: ignored
    EXPECT_EQ(list->GetCurrentIndex(), 10);
    // A fast scroll is followed one step per frame.
    list->JumpTo(0);
    p = list->get_transform()->get_localPosition();
    p.y += 40 * 3;
    list->get_transform()->set_localPosition(p);
    for (int32_t expected : {1, 2, 3, 3})
    {
        list->Update();
        EXPECT_EQ(list->GetCurrentIndex(), expected);
    }
    fills.clear();
    list->RefreshAround(0);
    EXPECT_EQ(fills.size(), 6u);
}

TEST_F(VirtualListTest, ResizingHidesTheCutItemsAndGrowingBringsThemBackBeforeCloningMore)
{
    list->SetCount(20);
    list->JumpTo(14);
    list->Resize(15);
    EXPECT_EQ(list->GetItems()->GetLength(), 20) << "the arrays never shrink";
    for (int32_t i = 15; i < 20; ++i)
        EXPECT_FALSE((*list->GetItems())[i]->get_activeSelf());
    Ref<GameObject> kept = (*list->GetItems())[17];
    list->Resize(25);
    EXPECT_EQ((*list->GetItems())[17].Get(), kept.Get()) << "a hidden item is reused";
    EXPECT_EQ((*list->GetItems())[24]->get_name()->ToUtf8(), "25");
    EXPECT_FLOAT_EQ((*list->GetItems())[24]->get_transform()->get_localPosition().y,
                    (*list->GetItems())[0]->get_transform()->get_localPosition().y - 24 * 40.0f);
    EXPECT_EQ(list->Resize(-1).Get(), nullptr);
    EXPECT_EQ(list->GetItemCount(), 25);
    EXPECT_FALSE(itemTemplate->get_activeSelf());
}

TEST_F(VirtualListTest, ResizingAListWithoutItemsBuildsIt)
{
    list->Resize(3);
    ASSERT_EQ(list->GetItems()->GetLength(), 3);
    EXPECT_EQ((*list->GetItems())[2]->get_name()->ToUtf8(), "3");
    list->SetCount(-4);
    EXPECT_EQ(list->GetItemCount(), 3);
}
} // namespace
} // namespace Game
