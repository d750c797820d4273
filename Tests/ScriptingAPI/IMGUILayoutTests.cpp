// Automatic layout of the immediate-mode GUI (item and group sizing, placement, the per-owner
// caches, scroll-view groups) and GUI skins.
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Player/ScreenManager.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Bindings/GUIContainers.h"
#include "ScriptingAPI/Bindings/GUILayoutUtility.h"
#include "ScriptingAPI/Bindings/GUISkinBindings.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace ZorvoEngine;
using System::Ref;

namespace
{
class IMGUILayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IMGUIModuleStartup();
        SetScreenManager(new ScreenManagerHeadless(640, 480));
        Event::Internal_MakeMasterEventCurrent();
    }
    void TearDown() override
    {
        GetGUIState().onGUIDepth = 0;
        ReleaseScreenManager();
        IMGUIModuleShutdown();
    }
    static void SetEventType(int64_t type) { GetGUIState().GetEvent().type = type; }

    // An item of a fixed range whose style has the given side margins.
    static Ref<GUILayoutItem> Item(float minW, float maxW, int32_t left = 0, int32_t right = 0, int32_t stretch = 0)
    {
        Ref<GUIStyle> style = System::New<GUIStyle>();
        style->get_margin()->set_left(left);
        style->get_margin()->set_right(right);
        Ref<GUILayoutItem> item = System::NewUninitialized<GUILayoutItem>();
        item->Ctor(minW, maxW, 10, 10, style.Get());
        item->stretchWidth = stretch;
        return item;
    }
    static Ref<GUILayoutItemGroup> Row()
    {
        Ref<GUILayoutItemGroup> g = System::New<GUILayoutItemGroup>();
        g->isVertical = false;
        return g;
    }
    static Ref<GUILayoutConstraints> Options(std::initializer_list<Ref<GUILayoutConstraint>> list)
    {
        Ref<GUILayoutConstraints> options = GUILayoutConstraints::New(int32_t(list.size()));
        int32_t i = 0;
        for (const Ref<GUILayoutConstraint>& c : list)
            (*options)[i++] = c;
        return options;
    }
};
} // namespace

TEST_F(IMGUILayoutTest, RowMarginsCollapseAndSpacesAddOnlyTheirSize)
{
    Ref<GUILayoutItemGroup> g = Row();
    g->spacing = 2;
    g->Add(Item(10, 10, 0, 4));
    g->Add(Item(10, 10, 6, 0));
    g->ComputeWidth();
    EXPECT_EQ(g->minWidth, 10 + 6 + 2 + 10.0f) << "margins 4 and 6 collapse to 6, plus the spacing";

    Ref<GUILayoutItemGroup> spaced = Row();
    spaced->spacing = 2;
    spaced->Add(Item(10, 10, 0, 4));
    Ref<GUILayoutItem> space = System::NewUninitialized<GUILayoutItem>();
    space->Ctor(5, 5, 0, 0, GUILayoutUtility::SpaceStyle().Get());
    spaced->Add(space);
    spaced->Add(Item(10, 10, 6, 0));
    spaced->ComputeWidth();
    EXPECT_EQ(spaced->minWidth, 10 + 5 + 6 + 2 + 10.0f);
    spaced->ArrangeHorizontally(0, spaced->minWidth + 2);
    EXPECT_EQ(space->rect.m_XMin, 12.0f) << "the space advances x by its width plus spacing";
    EXPECT_EQ(spaced->items[2]->rect.m_XMin, 12 + 5 + 2 + 6.0f);
}

TEST_F(IMGUILayoutTest, RowSharesRangeThenSurplusByStretchUnits)
{
    struct Case
    {
        float width;
        float x0, w0, x1, w1;
    };
    for (const Case& c : {Case{30, 0, 15, 15, 15}, Case{80, 0, 30, 30, 50}, Case{20, 0, 10, 10, 10}})
    {
        Ref<GUILayoutItemGroup> g = Row();
        g->Add(Item(10, 20, 0, 0, 1));
        g->Add(Item(10, 20, 0, 0, 3));
        g->ComputeWidth();
        g->ArrangeHorizontally(0, c.width);
        EXPECT_EQ(g->items[0]->rect.m_XMin, c.x0) << c.width;
        EXPECT_EQ(g->items[0]->rect.m_Width, c.w0) << c.width;
        EXPECT_EQ(g->items[1]->rect.m_XMin, c.x1) << c.width;
        EXPECT_EQ(g->items[1]->rect.m_Width, c.w1) << c.width;
    }
    // Positions are rounded half to even.
    for (const auto& [x, expected] : {std::pair{2.5f, 2.0f}, std::pair{3.5f, 4.0f}})
    {
        Ref<GUILayoutItemGroup> g = Row();
        g->Add(Item(10, 10));
        g->ComputeWidth();
        g->ArrangeHorizontally(x, 10);
        EXPECT_EQ(g->items[0]->rect.m_XMin, expected);
    }
}

TEST_F(IMGUILayoutTest, StyleLessColumnMovesChildMarginsOut)
{
    Ref<GUILayoutItemGroup> g = System::New<GUILayoutItemGroup>();
    g->Add(Item(10, 10, 3, 2, 1));
    g->Add(Item(10, 10, 5, 8, 1));
    g->ComputeWidth();
    EXPECT_EQ(g->ownMargin->get_left(), 3);
    EXPECT_EQ(g->ownMargin->get_right(), 2);
    g->ArrangeHorizontally(10, 100);
    EXPECT_EQ(g->items[0]->rect.m_XMin, 10.0f);
    EXPECT_EQ(g->items[0]->rect.m_Width, 100.0f);
    EXPECT_EQ(g->items[1]->rect.m_XMin, 12.0f);
    EXPECT_EQ(g->items[1]->rect.m_Width, 92.0f);

    // A height constraint keeps the side margins inside as padding instead.
    Ref<GUILayoutItemGroup> constrained = System::New<GUILayoutItemGroup>();
    constrained->ApplyConstraints(Options({GUILayout::Height(40)}).Get());
    constrained->Add(Item(10, 10, 3, 2, 1));
    constrained->ComputeWidth();
    EXPECT_EQ(constrained->ownMargin->get_left(), 0);
    EXPECT_EQ(constrained->minWidth, 15.0f);

    // An empty group takes its padding, even with a fixed width in its style.
    Ref<GUIStyle> padded = System::New<GUIStyle>();
    padded->get_padding()->set_left(4);
    padded->get_padding()->set_right(5);
    Ref<GUILayoutItemGroup> empty = System::New<GUILayoutItemGroup>();
    empty->set_style(padded.Get());
    empty->ComputeWidth();
    EXPECT_EQ(empty->minWidth, 9.0f);
    EXPECT_EQ(empty->maxWidth, 9.0f);
}

TEST_F(IMGUILayoutTest, ConstraintsAdjustTheRange)
{
    Ref<GUILayoutItem> item = Item(50, 80, 0, 0, 1);
    item->ApplyConstraints(Options({GUILayout::MaxWidth(30)}).Get());
    EXPECT_EQ(item->minWidth, 30.0f);
    EXPECT_EQ(item->maxWidth, 30.0f);
    EXPECT_EQ(item->stretchWidth, 0);
    item->ApplyConstraints(Options({GUILayout::MinWidth(60)}).Get());
    EXPECT_EQ(item->maxWidth, 60.0f);

    Ref<GUILayoutItem> unset = Item(0, 0);
    unset->ApplyConstraints(Options({GUILayout::MinHeight(0)}).Get());
    unset->minWidth = 20;
    unset->ApplyConstraints(Options({GUILayout::ExpandWidth(true)}).Get());
    EXPECT_EQ(unset->maxWidth, 0.0f) << "a maximum of 0 stays unset";
    EXPECT_EQ(unset->stretchWidth, 1);

    // A value of the wrong type raises the invalid-cast error after the earlier ones applied.
    Ref<GUILayoutItem> wrong = Item(0, 0);
    Ref<GUILayoutConstraint> bad = System::New<GUILayoutConstraint>(int32_t(GUILayoutConstraint::FixedWidth), System::Box(int32_t(5)));
    EXPECT_THROW(wrong->ApplyConstraints(Options({GUILayout::Height(7), bad}).Get()), System::ManagedException);
    EXPECT_EQ(wrong->minHeight, 7.0f);
}

TEST_F(IMGUILayoutTest, ScrollGroupAsksLittleAndScrollsWideContent)
{
    auto make = [](std::initializer_list<Ref<GUILayoutConstraint>> options) {
        Ref<GUILayoutScrollGroup> g = System::New<GUILayoutScrollGroup>();
        Ref<GUIStyle> bar = System::New<GUIStyle>();
        bar->set_fixedHeight(15);
        g->horizontalScrollbar = bar;
        g->verticalScrollbar = bar;
        g->ApplyConstraints(Options(options).Get());
        g->Add(Item(400, 400));
        return g;
    };
    Ref<GUILayoutScrollGroup> plain = make({});
    plain->ComputeWidth();
    EXPECT_EQ(plain->minWidth, 32.0f);
    Ref<GUILayoutScrollGroup> min = make({GUILayout::MinWidth(100)});
    min->ComputeWidth();
    EXPECT_EQ(min->minWidth, 100.0f);
    Ref<GUILayoutScrollGroup> capped = make({GUILayout::MaxWidth(250)});
    capped->ComputeWidth();
    EXPECT_EQ(capped->maxWidth, 250.0f);
    EXPECT_EQ(capped->stretchWidth, 0);

    plain->ArrangeHorizontally(0, 300);
    EXPECT_TRUE(plain->needsHorizontalScrollbar);
    EXPECT_EQ(plain->clientWidth, 400.0f);
    EXPECT_EQ(plain->items[0]->rect.m_Width, 400.0f);
    EXPECT_EQ(plain->rect.m_Width, 300.0f);
    plain->ComputeHeight();
    EXPECT_EQ(plain->calcMinHeight, 10.0f);
    EXPECT_EQ(plain->minHeight, 25.0f) << "the horizontal bar's height is added";
}

TEST_F(IMGUILayoutTest, TallContentIsReLaidBesideAVerticalScrollbar)
{
    Ref<GUILayoutScrollGroup> g = System::New<GUILayoutScrollGroup>();
    Ref<GUIStyle> bar = System::New<GUIStyle>();
    bar->get_margin()->set_left(16); // the bar's room: its fixed width (0 here) and its left margin
    g->horizontalScrollbar = bar;
    g->verticalScrollbar = bar;
    Ref<GUILayoutItem> tall = Item(50, 50, 0, 0, 1);
    tall->minHeight = tall->maxHeight = 400;
    g->Add(tall);
    g->ComputeWidth();
    g->ArrangeHorizontally(0, 100);
    EXPECT_EQ(tall->rect.m_Width, 100.0f);
    g->ComputeHeight();
    g->ArrangeVertically(0, 100);
    EXPECT_EQ(tall->rect.m_Width, 84.0f) << "the width left beside the scrollbar and its margin";
    EXPECT_EQ(g->rect.m_Width, 100.0f) << "the group keeps its full width";
    EXPECT_EQ(g->clientHeight, 400.0f);
    EXPECT_EQ(g->rect.m_Height, 100.0f);
}

TEST_F(IMGUILayoutTest, WrapItemKeepsAFixedHeight)
{
    Ref<GUIStyle> style = System::New<GUIStyle>();
    style->set_wordWrap(true);
    Ref<GUILayoutWrapItem> item = System::NewUninitialized<GUILayoutWrapItem>();
    item->Ctor(style.Get(), GUIContent::Temp(System::String::New(u"some words")).Get(),
               Options({GUILayout::Height(30), GUILayout::Width(40)}).Get());
    item->ComputeWidth();
    EXPECT_EQ(item->minWidth, 40.0f);
    item->ArrangeHorizontally(0, 10);
    item->ComputeHeight();
    EXPECT_EQ(item->minHeight, 30.0f);
    EXPECT_EQ(item->maxHeight, 30.0f);
}

// One owner's pass: dummy rectangles in the layout event, the placed ones afterwards, and the
// mismatch error when a later event asks for more.
TEST_F(IMGUILayoutTest, OwnerPassRecordsThenAnswers)
{
    SetEventType(kEventLayout);
    GUILayoutUtility::BeginLayout(41);
    EXPECT_EQ(GUILayoutUtility::ReserveRect(50, 20, nullptr), GUILayoutItem::DummyRect());
    EXPECT_EQ(GUILayoutUtility::ReserveRect(60, 30, Options({GUILayout::ExpandWidth(false)}).Get()), GUILayoutItem::DummyRect());
    EXPECT_EQ(GUILayoutUtility::LastRect(), GUILayoutItem::DummyRect());
    GUILayoutUtility::RunLayout();
    EXPECT_EQ(GUILayoutUtility::Current().topLevel->rect.m_Width, 60.0f) << "the root takes its own maximum, not the screen";

    // A window cache selected in between does not disturb the owner's.
    GUILayoutUtility::SelectCache(41, true);
    SetEventType(kEventRepaint);
    GUILayoutUtility::BeginLayout(41);
    EXPECT_EQ(GUILayoutUtility::ReserveRect(50, 20, nullptr), Rect::Make(0, 0, 60, 20));
    EXPECT_EQ(GUILayoutUtility::ReserveRect(60, 30, nullptr), Rect::Make(0, 20, 60, 30));
    EXPECT_EQ(GUILayoutUtility::LastRect(), Rect::Make(0, 20, 60, 30));
    EXPECT_THROW(GUILayoutUtility::ReserveRect(10, 10, nullptr), System::ManagedException);

    // The whole screen in points.
    SetEventType(kEventLayout);
    GUILayoutUtility::BeginLayout(41);
    GUILayoutUtility::ReserveRect(50, 20, nullptr);
    GUILayoutUtility::RunLayoutWholeScreen();
    EXPECT_EQ(GUILayoutUtility::Current().topLevel->rect, Rect::Make(0, 0, 640, 480));

    // A used event records groups but answers the dummy for controls.
    SetEventType(kEventUsed);
    GUILayoutUtility::BeginLayout(41);
    EXPECT_EQ(GUILayoutUtility::ReserveRect(50, 20, nullptr), GUILayoutItem::DummyRect());
    GUILayoutUtility::OpenGroup(GUIStyle::get_none().Get(), nullptr, GUILayoutItemGroup::StaticClass());
    GUILayoutUtility::CloseGroup();
    EXPECT_THROW(GUILayoutUtility::CloseGroup(), System::ManagedException) << "closing the root empties the stack";
    EXPECT_THROW(GUILayoutUtility::CreateGroup(GUILayoutItem::StaticClass()), System::ManagedException);
}

TEST_F(IMGUILayoutTest, ContentRequestsNeedAGUIPass)
{
    SetEventType(kEventLayout);
    GUILayoutUtility::BeginLayout(42);
    EXPECT_THROW(GUILayoutUtility::ReserveRect(GUIContent::get_none().Get(), GUIStyle::get_none().Get()),
                 System::ManagedException);
    GetGUIState().onGUIDepth = 1;
    Ref<GUIStyle> wrapping = System::New<GUIStyle>();
    wrapping->set_wordWrap(true);
    GUILayoutUtility::ReserveRect(GUIContent::get_none().Get(), wrapping.Get());
    ASSERT_EQ(GUILayoutUtility::Current().topLevel->items.size(), 1u);
    EXPECT_EQ(GUILayoutUtility::Current().topLevel->items[0]->GetClass(), GUILayoutWrapItem::StaticClass());
}

TEST_F(IMGUILayoutTest, FreeAreaKeepsTheRangeItWasGiven)
{
    for (float size : {0.0f, 120.0f})
    {
        Ref<GUILayoutItemGroup> area = System::New<GUILayoutItemGroup>();
        area->minWidth = area->maxWidth = size;
        area->minHeight = area->maxHeight = size;
        area->Add(Item(300, 300));
        GUILayoutUtility::ArrangeTopGroup(area.Get());
        EXPECT_EQ(area->rect.m_Width, size);
        EXPECT_EQ(area->rect.m_Height, size);
    }
}

// ---- Skins ----

TEST_F(IMGUILayoutTest, SkinTableIgnoresCaseAndLetsCustomStylesWin)
{
    Ref<GUISkin> skin = ScriptableObject::CreateInstance<GUISkin>();
    ASSERT_NE(skin.Get(), nullptr);
    skin->Refresh();
    EXPECT_EQ(skin->StyleTableSize(), 20);
    ASSERT_NE(skin->get_customStyles().Get(), nullptr);
    EXPECT_EQ(skin->get_customStyles()->GetLength(), 1);
    EXPECT_EQ(skin->get_button()->get_name()->ToUtf8(), "button");
    EXPECT_EQ(skin->LookUpStyle(System::String::New(u"BUTTON").Get()).Get(), skin->get_button().Get());

    Ref<GUIStyle> loud = System::New<GUIStyle>();
    loud->set_name(System::String::New(u"Button").Get());
    Ref<GUIStyle> first = System::New<GUIStyle>();
    first->set_name(System::String::New(u"extra").Get());
    Ref<GUIStyle> second = System::New<GUIStyle>();
    second->set_name(System::String::New(u"EXTRA").Get());
    Ref<System::Array<Ref<GUIStyle>>> custom = System::Array<Ref<GUIStyle>>::New(4);
    (*custom)[0] = loud;
    (*custom)[2] = first;
    (*custom)[3] = second;
    skin->set_customStyles(custom);
    EXPECT_EQ(skin->LookUpStyle(System::String::New(u"button").Get()).Get(), loud.Get());
    EXPECT_NE(skin->get_button().Get(), loud.Get()) << "the slot keeps its own style";
    EXPECT_EQ(skin->LookUpStyle(System::String::New(u"Extra").Get()).Get(), second.Get());

    LogCapture log;
    Ref<GUIStyle> missing = skin->StyleByName(System::String::New(u"nothing").Get());
    EXPECT_EQ(missing.Get(), GUISkin::get_errorStyle().Get());
    EXPECT_TRUE(missing->get_stretchHeight());
    EXPECT_TRUE(log.ContainsSubstring("No style named 'nothing'"));
}

TEST_F(IMGUILayoutTest, SkinSettingsAndActivation)
{
    Ref<GUISkin> skin = ScriptableObject::CreateInstance<GUISkin>();
    Ref<GUISettings> settings = skin->get_settings();
    EXPECT_TRUE(settings->get_doubleClickSelectsWord());
    EXPECT_EQ(settings->get_cursorFlashSpeed(), 2.0f) << "negative: the platform's value";
    settings->m_CursorFlashSpeed = 0;
    EXPECT_EQ(settings->get_cursorFlashSpeed(), 0.0f);

    int changed = 0;
    Ref<System::Action<>> callback = System::Action<>::New([&changed] { ++changed; });
    GUISkin::AddSkinChanged(callback);
    GUI::ApplySkin(skin.Get());
    EXPECT_EQ(GUI::s_Skin.Get(), skin.Get());
    EXPECT_EQ(GUISkin::get_activeSkin().Get(), skin.Get());
    GUI::ApplySkin(nullptr);
    EXPECT_EQ(changed, 2);
    GUISkin::RemoveSkinChanged(callback);
    Ref<GUISkin> fallback = GUI::s_Skin;
    ASSERT_NE(fallback.Get(), nullptr) << "null selects the default skin";
    EXPECT_NE(fallback.Get(), skin.Get());
    EXPECT_EQ(GUIUtility::GetDefaultSkin().Get(), fallback.Get()) << "made once and kept";
}

TEST_F(IMGUILayoutTest, SegmentStylesFallBackToTheMiddleAndTheBase)
{
    Ref<GUISkin> skin = ScriptableObject::CreateInstance<GUISkin>();
    GUI::ApplySkin(skin.Get());
    Ref<GUIStyle> base, first, mid, last;
    GUI::FindSegmentStyles(base, first, mid, last, GUI::kSegmentFirst, GUI::kSegmentMid, GUI::kSegmentLast);
    EXPECT_EQ(base.Get(), skin->get_button().Get()) << "no style: the skin's button";
    EXPECT_EQ(first.Get(), base.Get());
    EXPECT_EQ(mid.Get(), base.Get());
    EXPECT_EQ(last.Get(), base.Get());

    Ref<GUIStyle> middle = System::New<GUIStyle>();
    middle->set_name(System::String::Concat(skin->get_button()->get_name(), System::String::New(GUI::kSegmentMid)).Get());
    Ref<GUIStyle> right = System::New<GUIStyle>();
    right->set_name(System::String::Concat(skin->get_button()->get_name(), System::String::New(GUI::kSegmentLast)).Get());
    Ref<System::Array<Ref<GUIStyle>>> custom = System::Array<Ref<GUIStyle>>::New(2);
    (*custom)[0] = middle;
    (*custom)[1] = right;
    skin->set_customStyles(custom);
    GUI::FindSegmentStyles(base, first, mid, last, GUI::kSegmentFirst, GUI::kSegmentMid, GUI::kSegmentLast);
    EXPECT_EQ(mid.Get(), middle.Get());
    EXPECT_EQ(first.Get(), middle.Get()) << "a missing first segment takes the middle one";
    EXPECT_EQ(last.Get(), right.Get());

    // A style named in code is the active skin's style of that name.
    EXPECT_EQ(GUIStyle::FromName(System::String::New(u"LABEL").Get()).Get(), skin->get_label().Get());
    LogCapture log;
    EXPECT_EQ(GUIStyle::FromName(System::String::New(u"nope").Get()).Get(), GUISkin::get_errorStyle().Get());
}

TEST_F(IMGUILayoutTest, PassFramesSelectTheSkinAndTheOwnersLayout)
{
    SetEventType(kEventRepaint);
    GUIUtility::BeginGUI(0, 77, 1);
    ASSERT_NE(GUI::s_Skin.Get(), nullptr) << "every pass starts with the default skin";
    Ref<GUILayoutItemGroup> ownerRoot = GUILayoutUtility::Current().topLevel;
    Ref<GUIContent> scratch = GUIContent::Temp(System::String::New(u"x"));
    GUILayoutUtility::SelectCache(3, true);
    EXPECT_NE(GUILayoutUtility::Current().topLevel.Get(), ownerRoot.Get());
    GUIUtility::EndGUI(1);
    EXPECT_EQ(GUILayoutUtility::Current().topLevel.Get(), ownerRoot.Get()) << "the owner's cache again, without a layout";
    EXPECT_EQ(scratch->get_text().Get(), nullptr) << "the scratch contents are cleared";
}
