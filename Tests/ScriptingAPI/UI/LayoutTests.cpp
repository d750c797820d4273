// The layout pass and queries, layout groups, fitters and the canvas scaler, as tables.
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/LayoutGroups.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using UITest::MakeCanvas;
using UITest::MakeUIObject;
using UITest::RectOf;

namespace
{
struct LayoutScene
{
    Ref<GameObject> canvas = MakeCanvas("Canvas");
    ~LayoutScene()
    {
        UITest::DestroyNow(canvas);
        UITest::SetScreenSize(960, 540);
    }
    // A child with a layout element of the given sizes.
    Ref<GameObject> Child(const Ref<GameObject>& parent, float min, float preferred, float flexible = -1)
    {
        Ref<GameObject> go = MakeUIObject("Child", parent, Rect::Make(0, 0, 10, 10));
        Ref<LayoutElement> element = go->AddComponent<LayoutElement>();
        element->set_minWidth(min);
        element->set_preferredWidth(preferred);
        element->set_flexibleWidth(flexible);
        element->set_minHeight(min);
        element->set_preferredHeight(preferred);
        return go;
    }
};


float WidthOf(const Ref<GameObject>& go)
{
    return RectOf(go)->get_rect().m_Width;
}

// The child's left edge in its parent's rect, from the parent's left edge.
float LeftOf(const Ref<GameObject>& go)
{
    Ref<RectTransform> rect = RectOf(go);
    Ref<RectTransform> parent = System::As<RectTransform>(rect->get_parent());
    const Vector3 corner = rect->TransformPoint(Vector3{rect->get_rect().m_XMin, 0, 0});
    return parent->InverseTransformPoint(corner).x - parent->get_rect().m_XMin;
}
} // namespace

TEST(UILayout, HorizontalGroupSharesSpaceByMinPreferredAndFlexible)
{
    struct Case
    {
        float width;
        bool expand;
        int32_t alignment;
        float firstLeft, firstWidth, secondLeft;
    };
    const Case cases[] = {
        {60, false, 0, 0, 30, 30},   {100, false, 0, 0, 50, 50}, {200, false, 0, 0, 50, 50},
        {200, false, 1, 50, 50, 100}, {200, true, 0, 0, 100, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        LayoutScene scene;
        Ref<GameObject> group = MakeUIObject("Group", scene.canvas, Rect::Make(0, 0, c.width, 40));
        Ref<HorizontalLayoutGroup> layout = group->AddComponent<HorizontalLayoutGroup>();
        layout->set_expandChildWidth(c.expand);
        layout->set_childAlignment(c.alignment);
        Ref<GameObject> first = scene.Child(group, 10, 50);
        Ref<GameObject> second = scene.Child(group, 10, 50);
        UITest::Frame();
        EXPECT_NEAR(LeftOf(first), c.firstLeft, 1e-3f);
        EXPECT_NEAR(WidthOf(first), c.firstWidth, 1e-3f);
        EXPECT_NEAR(LeftOf(second), c.secondLeft, 1e-3f);
        EXPECT_EQ(layout->get_minWidth(), 20.0f);
        EXPECT_EQ(layout->get_preferredWidth(), 100.0f);
    }
}

TEST(UILayout, QueriesAndMarking)
{
    LayoutScene scene;
    Ref<GameObject> go = MakeUIObject("Element", scene.canvas, Rect::Make(0, 0, 10, 10));
    Ref<LayoutElement> high = go->AddComponent<LayoutElement>();
    high->set_preferredWidth(30);
    high->set_minWidth(40);
    // The preferred answer is never below the min answer.
    EXPECT_EQ(LayoutQuery::GetPreferredWidth(RectOf(go)), 40.0f);
    BehaviourAPI::set_enabled(high, false);
    EXPECT_EQ(LayoutQuery::GetMinWidth(RectOf(go)), 0.0f);

    // A lone rect without a controller asks for no rebuild.
    UITest::Frame();
    LayoutPass::RequestLayout(RectOf(go));
    EXPECT_EQ(CanvasRebuildQueue::get_instance().LayoutQueueCount(), 0);
    // Under three nested groups one rebuilder, for the outermost, whatever is marked.
    Ref<GameObject> outer = MakeUIObject("Outer", scene.canvas, Rect::Make(0, 0, 100, 100));
    outer->AddComponent<VerticalLayoutGroup>();
    Ref<GameObject> middle = MakeUIObject("Middle", outer, Rect::Make(0, 0, 100, 100));
    middle->AddComponent<VerticalLayoutGroup>();
    Ref<GameObject> inner = MakeUIObject("Inner", middle, Rect::Make(0, 0, 100, 100));
    inner->AddComponent<VerticalLayoutGroup>();
    Ref<GameObject> leaf = MakeUIObject("Leaf", inner, Rect::Make(0, 0, 10, 10));
    UITest::Frame();
    LayoutPass::RequestLayout(RectOf(leaf));
    LayoutPass::RequestLayout(RectOf(inner));
    EXPECT_EQ(CanvasRebuildQueue::get_instance().LayoutQueueCount(), 1);
    UITest::Frame();
}

// A rect whose request found nothing to do asks again when a driver joins it or its parent, when it
// moves under a group, or when a driver it had all along is enabled.
TEST(UILayout, AQuietRequestIsAskedAgainOnceADriverOrGroupCanReachIt)
{
    LayoutScene scene;
    auto queued = [] { return CanvasRebuildQueue::get_instance().LayoutQueueCount(); };
    Ref<GameObject> lone = MakeUIObject("Lone", scene.canvas, Rect::Make(0, 0, 10, 10));
    Ref<GameObject> plain = MakeUIObject("Plain", scene.canvas, Rect::Make(0, 0, 50, 50));
    Ref<GameObject> child = MakeUIObject("Child", plain, Rect::Make(0, 0, 10, 10));
    Ref<GameObject> moving = MakeUIObject("Moving", scene.canvas, Rect::Make(0, 0, 10, 10));
    Ref<GameObject> group = MakeUIObject("Group", scene.canvas, Rect::Make(0, 0, 50, 50));
    group->AddComponent<VerticalLayoutGroup>();
    Ref<GameObject> sleeper = MakeUIObject("Sleeper", scene.canvas, Rect::Make(0, 0, 10, 10));
    Ref<VerticalLayoutGroup> sleeping = sleeper->AddComponent<VerticalLayoutGroup>();
    BehaviourAPI::set_enabled(sleeping, false);
    UITest::Frame();
    for (const Ref<GameObject>& go : {lone, child, moving, sleeper})
        for (int twice = 0; twice < 2; ++twice)
        {
            LayoutPass::RequestLayout(RectOf(go));
            EXPECT_EQ(queued(), 0) << go->get_name()->ToUtf8();
        }

    struct Case
    {
        const char* what;
        std::function<void()> change;
        Ref<GameObject> asked;
    };
    const Case cases[] = {
        {"a driver on the rect", [&] { lone->AddComponent<HorizontalLayoutGroup>(); }, lone},
        {"a group on the parent", [&] { plain->AddComponent<HorizontalLayoutGroup>(); }, child},
        {"a move under a group", [&] { RectOf(moving)->SetParent(RectOf(group), false); }, moving},
        {"its driver enabled", [&] { BehaviourAPI::set_enabled(sleeping, true); }, sleeper},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UITest::Frame();
        c.change();
        UITest::Frame();
        LayoutPass::RequestLayout(RectOf(c.asked));
        EXPECT_EQ(queued(), 1);
    }
    UITest::Frame();
}

TEST(UILayout, GridFillsFromTheFirstCorner)
{
    LayoutScene scene;
    Ref<GameObject> group = MakeUIObject("Grid", scene.canvas, Rect::Make(0, 0, 250, 350));
    Ref<GridLayoutGroup> grid = group->AddComponent<GridLayoutGroup>();
    grid->set_firstCorner(3);
    std::vector<Ref<GameObject>> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(MakeUIObject("Cell", group, Rect::Make(0, 0, 10, 10)));
    UITest::Frame();
    // 2 columns, 3 rows: the first child lower right, the fifth upper right.
    EXPECT_NEAR(LeftOf(cells[0]), 100, 1e-3f);
    EXPECT_NEAR(LeftOf(cells[4]), 100, 1e-3f);
    EXPECT_GT(RectOf(cells[4])->get_anchoredPosition().y, RectOf(cells[0])->get_anchoredPosition().y);
    grid->set_fixedCount(-3);
    EXPECT_EQ(grid->get_fixedCount(), 1);
    // Cells and spacing that take no room lay out without dividing by zero.
    grid->set_cellSize(Vector2{0, 0});
    UITest::Frame();
    EXPECT_TRUE(std::isfinite(RectOf(cells[1])->get_anchoredPosition().x));
}

TEST(UILayout, CanvasScalerAndAspectFitter)
{
    LayoutScene scene;
    UITest::SetScreenSize(1600, 900);
    Ref<CanvasScaler> scaler = scene.canvas->AddComponent<CanvasScaler>();
    Ref<Canvas> canvas = scene.canvas->GetComponent<Canvas>();
    scaler->set_scaleMode(1);
    struct Case
    {
        int32_t match;
        float blend, scale;
    };
    for (const Case& c : {Case{0, 0, 2}, Case{0, 1, 1.5f}, Case{0, 0.5f, 1.7320508f}, Case{1, 0, 1.5f}, Case{2, 0, 2}})
    {
        scaler->set_matchMode(c.match);
        scaler->set_widthHeightBlend(c.blend);
        scaler->Handle();
        EXPECT_NEAR(canvas->get_scaleFactor(), c.scale, 1e-4f) << c.match << " " << c.blend;
    }
    // A zero reference keeps the last scale.
    scaler->set_referenceResolution(Vector2{0, 600});
    scaler->Handle();
    EXPECT_NEAR(canvas->get_scaleFactor(), 2.0f, 1e-4f);
    scaler->set_referenceResolution(Vector2{800, 600});
    scaler->set_scaleMode(2);
    scaler->Handle();
    // No dpi reported here: the fallback 96 in points.
    EXPECT_NEAR(canvas->get_scaleFactor(), 96.0f / 72.0f, 1e-4f);
    EXPECT_NEAR(canvas->get_referencePixelsPerUnit(), 75.0f, 1e-4f);
    BehaviourAPI::set_enabled(scaler, false);
    EXPECT_EQ(canvas->get_scaleFactor(), 1.0f);

    Ref<GameObject> parent = MakeUIObject("Parent", scene.canvas, Rect::Make(0, 0, 400, 200));
    Ref<GameObject> fitted = MakeUIObject("Fitted", parent, Rect::Make(0, 0, 10, 10));
    Ref<AspectRatioFitter> fitter = fitted->AddComponent<AspectRatioFitter>();
    fitter->set_aspectMode(3);
    EXPECT_EQ(RectOf(fitted)->get_sizeDelta(), (Vector2{-200, 0}));
    fitter->set_aspectMode(4);
    EXPECT_EQ(RectOf(fitted)->get_sizeDelta(), (Vector2{0, 200}));
    fitter->set_aspectRatio(0);
    EXPECT_EQ(RectOf(fitted)->get_sizeDelta(), (Vector2{0, 200}));
}

// The group and the layout pass remember each parent's children and their layout components
// between passes: whatever changes between two passes is seen by the second.
TEST(UILayout, GroupsFollowChildChangesBetweenPasses)
{
    LayoutScene scene;
    Ref<GameObject> group = MakeUIObject("Group", scene.canvas, Rect::Make(0, 0, 300, 40));
    Ref<HorizontalLayoutGroup> layout = group->AddComponent<HorizontalLayoutGroup>();
    layout->set_expandChildWidth(false);
    layout->set_spacing(2);
    std::vector<Ref<GameObject>> children;
    for (float width : {10.0f, 20.0f, 30.0f})
        children.push_back(scene.Child(group, width, width));
    auto lefts = [&] {
        LayoutPass::RunLayoutNow(RectOf(group));
        std::vector<float> out;
        for (const Ref<GameObject>& child : children)
            out.push_back(child->get_activeInHierarchy() ? LeftOf(child) : -1.0f);
        return out;
    };
    auto near = [](const std::vector<float>& actual, const std::vector<float>& expected) {
        if (actual.size() != expected.size())
            return ::testing::AssertionFailure() << actual.size() << " children";
        for (size_t i = 0; i < actual.size(); ++i)
            if (std::fabs(actual[i] - expected[i]) > 1e-3f)
                return ::testing::AssertionFailure() << "child " << i << " at " << actual[i] << ", expected " << expected[i];
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(near(lefts(), {0, 12, 34}));
    EXPECT_TRUE(near(lefts(), {0, 12, 34}));

    // A new size, a value the pass reads afresh.
    children[0]->GetComponent<LayoutElement>()->set_preferredWidth(15);
    EXPECT_TRUE(near(lefts(), {0, 17, 39}));
    // Another order of siblings.
    children[2]->get_transform()->SetSiblingIndex(0);
    EXPECT_TRUE(near(lefts(), {32, 49, 0}));
    children[2]->get_transform()->SetSiblingIndex(2);
    // A child deactivated, then back.
    children[1]->SetActive(false);
    EXPECT_TRUE(near(lefts(), {0, -1, 17}));
    children[1]->SetActive(true);
    // A layout element disabled: the child has no size, and then is excluded.
    BehaviourAPI::set_enabled(children[1]->GetComponent<LayoutElement>(), false);
    EXPECT_TRUE(near(lefts(), {0, 17, 19}));
    BehaviourAPI::set_enabled(children[1]->GetComponent<LayoutElement>(), true);
    // Excluded, it keeps the place of the last pass that laid it out.
    children[1]->GetComponent<LayoutElement>()->set_excludedFromLayout(true);
    EXPECT_TRUE(near(lefts(), {0, 17, 17}));
    children[1]->GetComponent<LayoutElement>()->set_excludedFromLayout(false);
    // A second size source on a child: the larger preferred width at the same priority counts.
    Ref<LayoutElement> extra = children[0]->AddComponent<LayoutElement>();
    extra->set_preferredWidth(40);
    EXPECT_TRUE(near(lefts(), {0, 42, 64}));
    ObjectAPI::DestroyImmediate(extra);
    EXPECT_TRUE(near(lefts(), {0, 17, 39}));
    // A child added, one destroyed.
    children.push_back(scene.Child(group, 5, 5));
    EXPECT_TRUE(near(lefts(), {0, 17, 39, 71}));
    UITest::DestroyNow(children[1]);
    children.erase(children.begin() + 1);
    EXPECT_TRUE(near(lefts(), {0, 17, 49}));
    // A child moved under another parent.
    children[1]->get_transform()->SetParent(scene.canvas->get_transform(), false);
    std::vector<float> moved = lefts();
    EXPECT_NEAR(moved[0], 0, 1e-3f);
    EXPECT_NEAR(moved[2], 17, 1e-3f);
}

namespace
{
// A layout element of a derived class: its preferred width and input calculation are its own, and
// it counts the dimension changes its rect hears.
class ReportingElement : public LayoutElement
{
    ZORVO_CLASS(ReportingElement, LayoutElement)
public:
    float reportedWidth = 25;
    int inputs = 0;
    int dimensionChanges = 0;
    float get_preferredWidth() override { return reportedWidth; }
    void CalculateHorizontalInput() override { ++inputs; }
    void OnRectTransformDimensionsChange() override { ++dimensionChanges; }
};
} // namespace
ZORVO_DEFINE_CLASS_IN(ReportingElement, "UITests.dll", "UITests", "ReportingElement") {}

// Plain layout elements are read as their fields; elements of derived classes are still asked, and
// a placement made outside a pass asks the children again instead of reusing the last pass's sizes.
// Each placement updates a child's rect once.
TEST(UILayout, DerivedElementsAndLatePlacementsAskTheChildren)
{
    LayoutScene scene;
    Ref<GameObject> group = MakeUIObject("Group", scene.canvas, Rect::Make(0, 0, 300, 40));
    Ref<HorizontalLayoutGroup> layout = group->AddComponent<HorizontalLayoutGroup>();
    layout->set_expandChildWidth(false);
    layout->set_spacing(2);
    Ref<GameObject> plain = scene.Child(group, 10, 10);
    Ref<GameObject> derived = MakeUIObject("Derived", group, Rect::Make(0, 0, 10, 10));
    Ref<ReportingElement> element = derived->AddComponent<ReportingElement>();
    for (auto set : {&LayoutElement::set_minWidth, &LayoutElement::set_minHeight, &LayoutElement::set_preferredHeight,
                     &LayoutElement::set_flexibleWidth, &LayoutElement::set_flexibleHeight})
        (element.Get()->*set)(-1);
    Ref<GameObject> last = scene.Child(group, 30, 30);

    element->dimensionChanges = 0;
    LayoutPass::RunLayoutNow(RectOf(group));
    EXPECT_EQ(element->inputs, 1);
    EXPECT_NEAR(LeftOf(derived), 12, 1e-3f);
    EXPECT_NEAR(WidthOf(derived), 25, 1e-3f);
    EXPECT_NEAR(LeftOf(last), 39, 1e-3f);
    // Anchors, size and position change on both axes: one rect update each.
    EXPECT_EQ(element->dimensionChanges, 2);

    LayoutPass::RunLayoutNow(RectOf(group));
    EXPECT_EQ(element->inputs, 2);
    EXPECT_EQ(element->dimensionChanges, 2);

    // A new width, and a placement without new totals: the child is asked again.
    element->reportedWidth = 40;
    layout->SetHorizontalLayout();
    EXPECT_NEAR(WidthOf(derived), 40, 1e-3f);
    EXPECT_NEAR(LeftOf(last), 54, 1e-3f);
    EXPECT_EQ(element->dimensionChanges, 3);
    LayoutPass::RunLayoutNow(RectOf(group));
    EXPECT_NEAR(WidthOf(derived), 40, 1e-3f);
    EXPECT_NEAR(WidthOf(plain), 10, 1e-3f);
}

// A group of plain children (layout elements of that very class, no children of their own) keeps
// what it took of them between passes: every kind of change that can alter their layout is seen
// by the next pass.
TEST(UILayout, GroupsKeepPlainChildrenUntilTheyChange)
{
    LayoutScene scene;
    Ref<GameObject> group = MakeUIObject("Group", scene.canvas, Rect::Make(0, 0, 300, 200));
    Ref<VerticalLayoutGroup> layout = group->AddComponent<VerticalLayoutGroup>();
    layout->set_expandChildWidth(false);
    layout->set_expandChildHeight(false);
    layout->set_spacing(2);
    std::vector<Ref<GameObject>> children;
    auto add = [&](float height) {
        Ref<GameObject> go = MakeUIObject("Child", group, Rect::Make(0, 0, 10, 10));
        Ref<LayoutElement> element = go->AddComponent<LayoutElement>();
        element->set_minHeight(5);
        element->set_preferredHeight(height);
        element->set_preferredWidth(50);
        children.push_back(go);
    };
    for (float height : {10.0f, 20.0f, 30.0f})
        add(height);
    auto element = [&](size_t i) { return children[i]->GetComponent<LayoutElement>(); };
    // Per child: the distance of its top edge from the group's, its height and its width (-1 for an
    // inactive child, which is not laid out).
    struct Placed
    {
        float top, height, width;
    };
    auto pass = [&] {
        LayoutPass::RunLayoutNow(RectOf(group));
        std::vector<Placed> out;
        for (const Ref<GameObject>& child : children)
        {
            if (!child->get_activeInHierarchy())
            {
                out.push_back(Placed{-1, -1, -1});
                continue;
            }
            Ref<RectTransform> rect = RectOf(child);
            const Vector3 corner = rect->TransformPoint(Vector3{0, rect->get_rect().m_YMin + rect->get_rect().m_Height, 0});
            const Rect parent = RectOf(group)->get_rect();
            const float top = parent.m_YMin + parent.m_Height - RectOf(group)->InverseTransformPoint(corner).y;
            out.push_back(Placed{top, rect->get_rect().m_Height, rect->get_rect().m_Width});
        }
        return out;
    };
    // Expected: per child {top, height, width}; a top of -2 is not looked at (an excluded child keeps
    // whatever place it had).
    auto laidOut = [&](std::initializer_list<Placed> expected) {
        const std::vector<Placed> actual = pass();
        if (actual.size() != expected.size())
            return ::testing::AssertionFailure() << actual.size() << " children";
        size_t i = 0;
        for (const Placed& e : expected)
        {
            const Placed& a = actual[i];
            if (e.top != -2 && (std::fabs(a.top - e.top) > 1e-3f || std::fabs(a.height - e.height) > 1e-3f ||
                                std::fabs(a.width - e.width) > 1e-3f))
                return ::testing::AssertionFailure() << "child " << i << " at " << a.top << " (" << a.height << " x "
                                                     << a.width << "), expected " << e.top << " (" << e.height
                                                     << " x " << e.width << ")";
            ++i;
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(laidOut({{0, 10, 50}, {12, 20, 50}, {34, 30, 50}}));
    EXPECT_TRUE(laidOut({{0, 10, 50}, {12, 20, 50}, {34, 30, 50}}));

    // Each value of an element, on both axes.
    element(0)->set_preferredHeight(15);
    EXPECT_TRUE(laidOut({{0, 15, 50}, {17, 20, 50}, {39, 30, 50}}));
    element(1)->set_minHeight(25);
    EXPECT_TRUE(laidOut({{0, 15, 50}, {17, 25, 50}, {44, 30, 50}}));
    element(2)->set_flexibleHeight(1);
    EXPECT_TRUE(laidOut({{0, 15, 50}, {17, 25, 50}, {44, 156, 50}}));
    element(2)->set_flexibleHeight(-1);
    element(0)->set_preferredWidth(80);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {17, 25, 50}, {44, 30, 50}}));
    element(1)->set_minWidth(60);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {17, 25, 60}, {44, 30, 50}}));
    element(2)->set_flexibleWidth(1);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {17, 25, 60}, {44, 30, 300}}));
    element(2)->set_flexibleWidth(-1);
    // Excluded, and back.
    element(1)->set_excludedFromLayout(true);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {-2, 0, 0}, {17, 30, 50}}));
    element(1)->set_excludedFromLayout(false);
    // The element disabled: the child has no size.
    BehaviourAPI::set_enabled(element(1), false);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {17, 0, 0}, {19, 30, 50}}));
    BehaviourAPI::set_enabled(element(1), true);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {17, 25, 60}, {44, 30, 50}}));
    // A child deactivated, and back.
    children[1]->SetActive(false);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {-1, -1, -1}, {17, 30, 50}}));
    children[1]->SetActive(true);
    // Another order of siblings.
    children[2]->get_transform()->SetSiblingIndex(0);
    EXPECT_TRUE(laidOut({{32, 15, 80}, {49, 25, 60}, {0, 30, 50}}));
    children[2]->get_transform()->SetSiblingIndex(2);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {17, 25, 60}, {44, 30, 50}}));

    // A child of a child, moved there: its size sources are now calculated in every pass.
    Ref<GameObject> grandchild = MakeUIObject("Grandchild", scene.canvas, Rect::Make(0, 0, 10, 10));
    Ref<ReportingElement> reporting = grandchild->AddComponent<ReportingElement>();
    pass();
    grandchild->get_transform()->SetParent(children[0]->get_transform(), false);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {17, 25, 60}, {44, 30, 50}}));
    EXPECT_EQ(reporting->inputs, 1);
    pass();
    EXPECT_EQ(reporting->inputs, 2);
    UITest::DestroyNow(grandchild);
    // A child without a layout element first, then deactivated: only its activity changes.
    Ref<GameObject> bare = MakeUIObject("Bare", group, Rect::Make(0, 0, 10, 10));
    bare->get_transform()->SetSiblingIndex(0);
    EXPECT_TRUE(laidOut({{2, 15, 80}, {19, 25, 60}, {46, 30, 50}}));
    bare->SetActive(false);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {17, 25, 60}, {44, 30, 50}}));
    UITest::DestroyNow(bare);

    // The element replaced by one of a derived class, asked for its own width.
    ObjectAPI::DestroyImmediate(element(1));
    Ref<ReportingElement> derived = children[1]->AddComponent<ReportingElement>();
    derived->set_preferredHeight(25);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {17, 25, 25}, {44, 30, 50}}));
    derived->reportedWidth = 35;
    EXPECT_TRUE(laidOut({{0, 15, 80}, {17, 25, 35}, {44, 30, 50}}));
    // A child added, one destroyed.
    add(5);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {17, 25, 35}, {44, 30, 50}, {76, 5, 50}}));
    UITest::DestroyNow(children[1]);
    children.erase(children.begin() + 1);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {17, 30, 50}, {49, 5, 50}}));
    // The list the group laid out, changed by a caller, is taken again.
    layout->get_laidOutChildren()->Clear();
    layout->set_spacing(4);
    EXPECT_TRUE(laidOut({{0, 15, 80}, {19, 30, 50}, {53, 5, 50}}));
}
