// The drop-down list box on the UI library's engine: a box with a header, a view box and three
// 20-unit entries; opening and closing (animated and not), the selection sync, auto-selection, the
// close rules (Escape, another box, the pointer outside) and entries cloned from the last one.
#include "ScriptingAPI/Bindings/KeyCode.h"
#include "Game/Utilities/ListBox.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Game::ListBox;
using Game::ListBoxItem;
using Game::ListBoxState;
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::Rect;

constexpr float kHeader = 30;
constexpr float kEntry = 20;

struct Box
{
    Ref<GameObject> root;
    Ref<ListBox> box;
    Ref<GameObject> viewObject;
    std::vector<Ref<ListBoxItem>> entries;
    int changed = 0;

    float Height() const { return UITest::RectOf(root)->get_sizeDelta().y; }
    float ContentHeight() const { return box->content->get_sizeDelta().y; }
};

class ListBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        canvas = UITest::MakeCanvas("Canvas");
        sibling = UITest::MakeUIObject("Sibling", canvas, Rect::Make(0, 0, 10, 10));
        UITest::MakeUIObject("Other", canvas, Rect::Make(0, 0, 10, 10));
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        UITest::Frames(1);
    }
    // A box with `count` entries of values 10, 20, ...; configure runs before it wakes.
    Box Make(const char* name, int count, const std::function<void(ListBox&)>& configure = nullptr)
    {
        Box b;
        b.root = UITest::MakeUIObject(name, canvas, Rect::Make(0, 0, 100, kHeader));
        b.root->SetActive(false);
        Ref<GameObject> headerObject = UITest::MakeUIObject("Header", b.root, Rect::Make(0, 0, 100, kHeader));
        Ref<Game::ListBoxHeader> header = headerObject->AddComponent<Game::ListBoxHeader>();
        header->button = headerObject->AddComponent<ZorvoEngine::UI::Button>();
        header->label = UITest::MakeUIObject("Label", headerObject, Rect::Make(0, 0, 80, kHeader))->AddComponent<ZorvoEngine::UI::Text>();
        header->arrow = UITest::MakeUIObject("Arrow", headerObject, Rect::Make(80, 0, 20, 20))->AddComponent<ZorvoEngine::UI::Image>();
        header->openAngle = 180;
        b.viewObject = UITest::MakeUIObject("View", b.root, Rect::Make(0, 0, 100, 0));
        Ref<ZorvoEngine::UI::ScrollRect> scroll = b.viewObject->AddComponent<ZorvoEngine::UI::ScrollRect>();
        Ref<GameObject> content = UITest::MakeUIObject("Content", b.viewObject, Rect::Make(0, 0, 100, 0));
        scroll->set_content(UITest::RectOf(content));
        b.box = b.root->AddComponent<ListBox>();
        b.box->header = header;
        b.box->viewBox = scroll;
        b.box->siblingRoot = sibling->get_transform();
        for (int i = 0; i < count; ++i)
        {
            Ref<GameObject> row = UITest::MakeUIObject(("Entry" + std::to_string(i)).c_str(), content, Rect::Make(0, 0, 100, kEntry));
            Ref<ListBoxItem> item = row->AddComponent<ListBoxItem>();
            item->owner = b.box;
            item->button = row->AddComponent<ZorvoEngine::UI::Button>();
            item->label = UITest::MakeUIObject("Label", row, Rect::Make(0, 0, 100, kEntry))->AddComponent<ZorvoEngine::UI::Text>();
            item->label->set_text(System::String::New("entry " + std::to_string(i)));
            item->value = (i + 1) * 10;
            item->clicked = System::New<ZorvoEngine::ZorvoEvent>();
            b.entries.push_back(item);
        }
        if (configure)
            configure(*b.box);
        b.root->SetActive(true);
        return b;
    }
    static void Count(Box& b)
    {
        int* changed = &b.changed;
        b.box->SelectionChanged->AddListener(ZorvoEngine::ZorvoAction::New([changed] { ++*changed; }));
    }
    static void NoAnimation(ListBox& box)
    {
        box.animateOpening = false;
        box.animateClosing = false;
    }
    static void Frames(int n, double dt = 0.05)
    {
        for (int i = 0; i < n; ++i)
            UITest::Frame({}, dt);
    }

    Ref<GameObject> canvas, sibling;
};

TEST_F(ListBoxTest, AFreshBoxClosesItselfAndOpensAndClosesOverItsTransitions)
{
    Box b = Make("Box", 3);
    Frames(3);
    EXPECT_EQ(b.box->state, ListBoxState::Closed);
    EXPECT_FALSE(b.viewObject->get_activeSelf());
    EXPECT_EQ(sibling->get_transform()->GetSiblingIndex(), 0);
    EXPECT_EQ(ListBox::Current(), nullptr);
    EXPECT_FLOAT_EQ(b.box->contentHeight, 60);
    EXPECT_FLOAT_EQ(b.box->viewHeight, 60);

    // Default speed 6: 600 units a second, 30 a frame of 0.05 s; 60 units take two frames.
    b.box->header->button->Press();
    EXPECT_EQ(b.box->state, ListBoxState::Opening);
    Frames(1);
    EXPECT_TRUE(b.viewObject->get_activeSelf());
    EXPECT_EQ(ListBox::Current(), b.box.Get());
    EXPECT_EQ(sibling->get_transform()->GetSiblingIndex(), sibling->get_transform()->get_parent()->get_childCount() - 1);
    EXPECT_FLOAT_EQ(b.Height(), kHeader + 30);
    EXPECT_FLOAT_EQ(UITest::RectOf(b.root)->get_anchoredPosition().y, -(kHeader + 30));
    Frames(1);
    EXPECT_EQ(b.box->state, ListBoxState::Open);
    EXPECT_FLOAT_EQ(b.Height(), kHeader + 60);
    EXPECT_FLOAT_EQ(b.ContentHeight(), 60);

    b.box->header->button->Press();
    Frames(2);
    EXPECT_EQ(b.box->state, ListBoxState::Closed);
    EXPECT_FLOAT_EQ(b.Height(), kHeader);
    EXPECT_FLOAT_EQ(b.ContentHeight(), 0);
    EXPECT_FALSE(b.viewObject->get_activeSelf());
    EXPECT_EQ(ListBox::Current(), nullptr);
}

TEST_F(ListBoxTest, WithoutAnimationsATransitionEndsInOneUpdateAndSpeedZeroNeverEnds)
{
    Box quick = Make("Quick", 3, &NoAnimation);
    Frames(1);
    EXPECT_EQ(quick.box->state, ListBoxState::Closed);
    quick.box->Open();
    Frames(1);
    EXPECT_EQ(quick.box->state, ListBoxState::Open);
    EXPECT_FLOAT_EQ(quick.Height(), kHeader + 60);
    quick.box->Close();
    Frames(1);
    EXPECT_EQ(quick.box->state, ListBoxState::Closed);

    Box stuck = Make("Stuck", 3, [](ListBox& box) { box.transitionSpeed = 0; });
    Frames(1);
    stuck.box->Open();
    Frames(20);
    EXPECT_EQ(stuck.box->state, ListBoxState::Opening);
}

TEST_F(ListBoxTest, VisibleEntriesSetTheOpenHeight)
{
    struct Case
    {
        int32_t visible;
        float view;
    };
    for (const Case& c : {Case{10, 60}, Case{2, 40}, Case{0, 0}})
    {
        SCOPED_TRACE(c.visible);
        Box b = Make("Box", 3, &NoAnimation);
        b.box->SetMaxVisibleItems(c.visible);
        EXPECT_FLOAT_EQ(b.box->viewHeight, c.view);
        EXPECT_FLOAT_EQ(b.box->contentHeight, 60);
        b.box->Open();
        Frames(1);
        EXPECT_FLOAT_EQ(b.Height(), kHeader + c.view);
        UITest::DestroyNow(b.root);
    }
}

TEST_F(ListBoxTest, AClickSelectsInTheNextUpdateAndSelectingAgainFiresNothing)
{
    Box b = Make("Box", 3, &NoAnimation);
    Count(b);
    Frames(1);
    b.box->Open();
    Frames(1);
    int clicked = 0;
    b.entries[1]->clicked->AddListener(ZorvoEngine::ZorvoAction::New([&clicked] { ++clicked; }));
    b.entries[1]->button->Press();
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(b.box->selected.Get(), b.entries[1].Get());
    EXPECT_EQ(b.changed, 0); // the header and the event follow in the next update
    Frames(1);
    EXPECT_EQ(b.changed, 1);
    EXPECT_EQ(b.box->header->label->get_text()->ToUtf8(), "entry 1");
    EXPECT_TRUE(b.entries[0]->button->get_interactable());
    EXPECT_FALSE(b.entries[1]->button->get_interactable());
    EXPECT_EQ(b.box->state, ListBoxState::Open); // selecting does not close

    b.entries[1]->button->Press();
    Frames(1);
    EXPECT_EQ(b.changed, 1);

    // The select operations.
    EXPECT_TRUE(b.box->SelectByValue(30));
    EXPECT_EQ(b.box->selected.Get(), b.entries[2].Get());
    EXPECT_FALSE(b.box->SelectByValue(99));
    EXPECT_TRUE(b.box->SelectByText(System::String::New("entry 0")));
    EXPECT_EQ(b.box->selected.Get(), b.entries[0].Get());
    EXPECT_FALSE(b.box->SelectByTextAndValue(System::String::New("entry 0"), 20));
    EXPECT_TRUE(b.box->SelectByTextAndValue(System::String::New("entry 1"), 20));
    int32_t index = -1;
    EXPECT_TRUE(b.box->TryGetIndexOfValue(30, index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(b.box->TryGetIndexOfValue(5, index));
    b.box->SelectIndex(2);
    EXPECT_EQ(b.box->selected.Get(), b.entries[2].Get());
    EXPECT_THROW(b.box->SelectIndex(3), System::ManagedException);
    EXPECT_EQ(b.box->selected.Get(), b.entries[2].Get());
}

TEST_F(ListBoxTest, AutoSelectTakesTheLastEntryAndCanSwallowItsEvent)
{
    for (bool capture : {false, true})
    {
        SCOPED_TRACE(capture);
        Box b = Make("Box", 3, [capture](ListBox& box) {
            box.autoSelect = true;
            box.captureAutoSelectEvent = capture;
        });
        Count(b);
        Frames(1);
        EXPECT_EQ(b.box->selected.Get(), b.entries[2].Get());
        EXPECT_EQ(b.box->header->label->get_text()->ToUtf8(), "entry 2");
        EXPECT_EQ(b.changed, capture ? 0 : 1);
        UITest::DestroyNow(b.root);
    }
}

TEST_F(ListBoxTest, EscapeAnotherBoxAndThePointerOutsideCloseAnOpenBox)
{
    Box a = Make("A", 3, &NoAnimation);
    Box b = Make("B", 3, &NoAnimation);
    Frames(1);
    a.box->Open();
    Frames(1);
    ASSERT_EQ(a.box->state, ListBoxState::Open);
    // Escape closes only the current box.
    UITest::Key(int(ZorvoEngine::KeyCode::Escape), true);
    Frames(1);
    UITest::Key(int(ZorvoEngine::KeyCode::Escape), false);
    EXPECT_NE(a.box->state, ListBoxState::Open);
    Frames(1);
    EXPECT_EQ(a.box->state, ListBoxState::Closed);

    // B opening makes A start closing in B's opening frame or the next.
    a.box->Open();
    Frames(1);
    b.box->Open();
    Frames(2);
    EXPECT_EQ(b.box->state, ListBoxState::Open);
    EXPECT_TRUE(a.box->state == ListBoxState::Closing || a.box->state == ListBoxState::Closed);
    Frames(1);
    EXPECT_EQ(a.box->state, ListBoxState::Closed);
    EXPECT_EQ(ListBox::Current(), b.box.Get());

    // The pointer outside: only after it left.
    b.box->CloseIfPointerOutside();
    EXPECT_EQ(b.box->state, ListBoxState::Open);
    b.box->MarkPointerOutside();
    b.box->CloseIfPointerOutside();
    EXPECT_EQ(b.box->state, ListBoxState::Closing);
    b.box->MarkPointerInside();
    Frames(1);
    EXPECT_EQ(b.box->state, ListBoxState::Closed);
}

TEST_F(ListBoxTest, AddedEntriesAreCopiesOfTheLastPlacedLower)
{
    Box b = Make("Box", 2, &NoAnimation);
    Frames(1);
    const float lastY = UITest::RectOf(b.entries[1]->get_gameObject())->get_anchoredPosition().y;
    b.box->AddItem(System::String::New("third"));
    b.box->AddItem(System::String::New("fourth"), 7);
    ASSERT_EQ(b.box->items->get_Count(), 4);
    const Ref<ListBoxItem> third = (*b.box->items)[2];
    const Ref<ListBoxItem> fourth = (*b.box->items)[3];
    EXPECT_EQ(third->value, -1);
    EXPECT_EQ(fourth->value, 7);
    EXPECT_EQ(third->label->get_text()->ToUtf8(), "third");
    EXPECT_EQ(fourth->get_gameObject()->get_name()->ToUtf8(), "fourth");
    EXPECT_EQ(third->get_transform()->get_parent().Get(), b.entries[1]->get_transform()->get_parent().Get());
    EXPECT_FLOAT_EQ(UITest::RectOf(third->get_gameObject())->get_anchoredPosition().y, lastY - ListBox::kItemStep);
    EXPECT_FLOAT_EQ(UITest::RectOf(fourth->get_gameObject())->get_anchoredPosition().y, lastY - 2 * ListBox::kItemStep);
    EXPECT_FLOAT_EQ(b.box->contentHeight, 80);
    // In the open box a click on a copy selects the copy.
    b.box->Open();
    Frames(1);
    fourth->button->Press();
    EXPECT_EQ(b.box->selected.Get(), fourth.Get());

    Box empty = Make("Empty", 0, &NoAnimation);
    LogCapture log;
    empty.box->AddItem(System::String::New("x"));
    EXPECT_EQ(empty.box->items->get_Count(), 0);
    EXPECT_TRUE(log.ContainsSubstring("AddItem"));
}
} // namespace
