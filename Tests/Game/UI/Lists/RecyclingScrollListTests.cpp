// The recycling list of 1,000 rows in a vertical scroll view (cells 100 high, a pool of six).
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Game/Foundation/GameClasses.h"
#include "Platform/Tween/Tween.h"
#include "Platform/Tween/TweenOps.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Game;
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

// The template's item: remembers the row it shows.
#define TEST_LIST_ROW_FIELDS(F) F(int32_t, shown, Public)
class ListRow final : public MonoBehaviour, public IScrollListItem
{
    ZORVO_CLASS(ListRow, MonoBehaviour)
    ZORVO_DECLARE_FIELDS(TEST_LIST_ROW_FIELDS)
public:
    void SetIndex(int32_t index) override { shown = index; }
};
GAME_DEFINE_CLASS(ListRow)
{
    ZORVO_FIELDS(TEST_LIST_ROW_FIELDS)
}

namespace
{
class ListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        system = System::New<GameObject>(System::String::New("ListEvents"));
        system->AddComponent<EventSystem>();
        system->AddComponent<TouchInputModule>();
        canvas = UITest::MakeCanvas("ListCanvas");
        canvas->AddComponent<GraphicRaycaster>();
        Ref<GameObject> view = DefaultControlFactory::BuildScrollView(DefaultControlSprites{});
        DefaultControlFactory::AttachTo(view, canvas);
        Ref<RectTransform> viewRect = UITest::RectOf(view);
        viewRect->set_anchorMin(Vector2{0, 0});
        viewRect->set_anchorMax(Vector2{0, 0});
        viewRect->set_pivot(Vector2{0, 0});
        viewRect->set_anchoredPosition(Vector2{100, 70});
        viewRect->set_sizeDelta(Vector2{300, 400});
        scroll = view->GetComponent<ScrollRect>();
        scroll->set_horizontal(false);
        scroll->set_vertical(true);
        scroll->set_horizontalScrollbar(nullptr);
        scroll->set_verticalScrollbar(nullptr);
        Ref<GameObject> contentObject = scroll->get_content()->get_gameObject();
        Ref<GameObject> row = UITest::MakeUIObject("Row", contentObject, Rect::Make(0, 0, 300, 100));
        Ref<RectTransform> rowRect = UITest::RectOf(row);
        if (PrefabLayout())
        {
            // As a prefab may lay it out: the content one cell high about the viewport's centre, the
            // template at the viewport's top, its offset kept; cells of 90, so that the list's end
            // lies between two cells' edges.
            Ref<RectTransform> contentRect = scroll->get_content();
            for (const Ref<RectTransform>& r : {contentRect, rowRect})
            {
                r->set_anchorMin(Vector2{0.5f, 0.5f});
                r->set_anchorMax(Vector2{0.5f, 0.5f});
                r->set_pivot(Vector2{0.5f, 0.5f});
                r->set_sizeDelta(Vector2{300, 90});
            }
            contentRect->set_anchoredPosition(Vector2{0, 0});
            rowRect->set_anchoredPosition(Vector2{0, 155 - TemplateDrop()});
        }
        else
        {
            rowRect->set_anchorMin(Vector2{0, 1});
            rowRect->set_anchorMax(Vector2{0, 1});
            rowRect->set_pivot(Vector2{0, 1});
            rowRect->set_anchoredPosition(Vector2{0, 0});
        }
        row->AddComponent<ListRow>()->shown = -100;
        source = contentObject->AddComponent<RecyclingScrollListSource>();
        list = contentObject->AddComponent<RecyclingScrollList>();
        list->keepTemplateOffset = PrefabLayout();
        list->snapEnabled = !PrefabLayout();
        list->Setup();
        list->EnsureInitialized();
    }
    virtual bool PrefabLayout() const { return false; }
    // With the prefab's layout: how far below the view's top the template stands.
    virtual float TemplateDrop() const { return 0; }
    // The source makes itself the only listener of item updates whenever the count is set; the
    // tests listen beside it afterwards.
    void SetCount(int32_t count)
    {
        list->SetCount(count);
        list->onItemUpdate->AddListener(System::Action<int32_t, GameObjectRef>::New(
            [this](int32_t index, GameObjectRef) { events.push_back(index); }));
    }
    void TearDown() override
    {
        Tweening::Tweens::Update(100.0f);
        UITest::DestroyNow(canvas);
        UITest::DestroyNow(system);
    }
    // Content position (0 at the start, negative towards the end).
    void ScrollTo(float position)
    {
        scroll->get_content()->set_anchoredPosition(Vector2{0, -position});
        list->UpdateItems();
    }
    std::vector<int32_t> Shown()
    {
        std::vector<int32_t> rows;
        for (int32_t s = 0; s < list->PoolCount(); ++s)
            rows.push_back(list->PoolItem(s)->get_gameObject()->GetComponent<ListRow>()->shown);
        return rows;
    }
    float ItemY(int32_t slot) { return list->PoolItem(slot)->get_anchoredPosition().y; }
    // The top and bottom on the screen of the shown item of a data row (NaN when none shows it),
    // and of the viewport.
    std::pair<float, float> ScreenSpan(const Ref<RectTransform>& rect)
    {
        Ref<System::Array<Vector3>> corners = System::Array<Vector3>::New(4);
        rect->GetWorldCornerPoints(corners.Get());
        return {(*corners)[1].y, (*corners)[0].y};
    }
    std::pair<float, float> RowSpan(int32_t row)
    {
        for (int32_t s = 0; s < list->PoolCount(); ++s)
            if (Ref<GameObject> item = list->PoolItem(s)->get_gameObject();
                item->get_activeSelf() && item->GetComponent<ListRow>()->shown == row)
                return ScreenSpan(list->PoolItem(s));
        return {NAN, NAN};
    }
    std::pair<float, float> ViewSpan() { return ScreenSpan(scroll->get_viewport()); }

    Ref<GameObject> system, canvas;
    Ref<ScrollRect> scroll;
    Ref<RecyclingScrollListSource> source;
    Ref<RecyclingScrollList> list;
    std::vector<int32_t> events;
};
} // namespace

TEST_F(ListTest, APoolOfSixShowsAThousandRowsAndRecyclesAsTheContentMoves)
{
    ASSERT_EQ(list->PoolCount(), 6);
    EXPECT_EQ(list->GetCellSize(), 100.0f);
    for (int32_t s = 0; s < 6; ++s)
    {
        EXPECT_EQ(ItemY(s), -100.0f * float(s));
        EXPECT_EQ(list->PoolItem(s)->get_gameObject()->get_name()->ToUtf8(), std::to_string(s));
    }
    SetCount(1000);
    EXPECT_EQ(scroll->get_content()->get_sizeDelta().y, 100000.0f);
    EXPECT_TRUE(events.empty()); // nothing until the items are refreshed
    list->RefreshItems();
    EXPECT_EQ(Shown(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

    // The first item moves to the end once the view has passed the end of the second.
    events.clear();
    ScrollTo(-200);
    EXPECT_TRUE(events.empty());
    ScrollTo(-250);
    EXPECT_EQ(events, std::vector<int32_t>{6});
    EXPECT_EQ(list->GetFirstIndex(), 1);
    EXPECT_EQ(list->GetRecycleMark(), -100.0f);
    EXPECT_EQ(ItemY(5), -600.0f);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

    // Pulled past the start: the last item comes to the front with row -1, which is hidden.
    ScrollTo(10);
    EXPECT_EQ(list->GetFirstIndex(), -1);
    EXPECT_FALSE(list->PoolItem(0)->get_gameObject()->get_activeSelf());
    EXPECT_EQ(scroll->get_movementType(), source->edgeMovementType);
    ScrollTo(-150);
    EXPECT_EQ(list->GetFirstIndex(), 0);
    EXPECT_TRUE(list->PoolItem(5)->get_gameObject()->get_activeSelf());
}

TEST_F(ListTest, JumpsMoveItemsSilentlyAndSeatTheWholePoolAtOnce)
{
    SetCount(1000);
    list->RefreshItems();
    events.clear();
    list->ScrollToIndex(500);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(list->GetFirstIndex(), 498);
    for (int32_t s = 0; s < 6; ++s)
        EXPECT_EQ(ItemY(s), -100.0f * float(498 + s)) << s;
    list->RefreshItems();
    EXPECT_EQ(Shown(), (std::vector<int32_t>{498, 499, 500, 501, 502, 503}));
    // A short step from there recycles one item at a time again, with events.
    events.clear();
    ScrollTo(-50100);
    EXPECT_EQ(events, std::vector<int32_t>{504});
    list->ScrollToStart();
    EXPECT_EQ(list->GetFirstIndex(), 0);
    EXPECT_EQ(ItemY(0), 0.0f);

    struct Case
    {
        int32_t perRow, item, row;
    };
    list->SetCount(20);
    for (Case c : {Case{1, 5, 4}, Case{1, 0, 0}, Case{1, 30, 19}, Case{0, 7, 0}})
    {
        list->ScrollToItem(c.perRow, c.item);
        EXPECT_EQ(scroll->get_content()->get_anchoredPosition().y, 100.0f * float(c.row)) << c.item;
    }
    struct Grid
    {
        int32_t perRow, items, rows;
    };
    for (Grid g : {Grid{5, 12, 3}, Grid{5, 10, 2}, Grid{5, 0, 0}, Grid{0, 3, 1}})
    {
        list->SetGridCount(g.perRow, g.items);
        EXPECT_EQ(source->count, g.rows) << g.items;
    }
    list->SetGridCount(-1, 3);
    list->SetCount(-5);
    EXPECT_EQ(source->count, 1);
}

// A window brought back brings its chosen row into view: the list stays where it was left while the
// row stands in the view, and moves the least that shows it whole when it does not.
TEST_F(ListTest, TheChosenRowComesIntoViewAndAListShowingItStaysPut)
{
    SetCount(20);
    list->RefreshItems();
    EXPECT_EQ(list->ChosenIndex(), -1);
    ScrollTo(-500);
    EXPECT_EQ(list->RowsInView(), (std::pair<int32_t, int32_t>{5, 8}));
    struct Case
    {
        const char* what;
        int32_t chosen;
        float position;
        std::pair<int32_t, int32_t> rows;
    };
    const Case cases[] = {
        {"in view: left where it stands", 6, 500, {5, 8}},
        {"the last row in view: left too", 8, 500, {5, 8}},
        {"before the view: at its leading edge", 2, 200, {2, 5}},
        {"past the view: at its far edge", 15, 1200, {12, 15}},
        {"the last row of the list", 19, 1600, {16, 19}},
    };
    for (const Case& c : cases)
    {
        ScrollTo(-500);
        list->BringIntoView(c.chosen);
        EXPECT_EQ(scroll->get_content()->get_anchoredPosition().y, c.position) << c.what;
        EXPECT_EQ(list->RowsInView(), c.rows) << c.what;
        EXPECT_TRUE(list->IsInView(c.chosen)) << c.what;
        EXPECT_EQ(list->ChosenIndex(), c.chosen) << c.what;
    }
    // Half a row in view is not in view.
    ScrollTo(-550);
    EXPECT_FALSE(list->IsInView(5));
    EXPECT_TRUE(list->IsInView(6));
    EXPECT_EQ(list->RowsInView(), (std::pair<int32_t, int32_t>{5, 9}));
}

TEST_F(ListTest, FirstVisibleRowsTweenDurationsAndSnaps)
{
    list->SetCount(1000);
    struct Case
    {
        float position;
        int32_t first;
    };
    for (Case c : {Case{-250, 2}, Case{-260, 3}, Case{0, 0}, Case{-49, 0}})
    {
        scroll->get_content()->set_anchoredPosition(Vector2{0, -c.position});
        EXPECT_EQ(list->GetFirstVisibleIndex(), c.first) << c.position;
    }
    scroll->get_content()->set_anchoredPosition(Vector2{0, 0});
    struct Tween
    {
        float fromCells;
        int32_t toIndex;
        float seconds;
    };
    for (Tween t : {Tween{0, 12, 1.2f}, Tween{12.7f, 0, 1.2f}, Tween{0.9f, 0, 0.0f}})
    {
        scroll->get_content()->set_anchoredPosition(Vector2{0, t.fromCells * 100.0f});
        Ref<Tweening::Tweener> tween = list->TweenToIndex(t.toIndex);
        EXPECT_NEAR(tween->Duration(), t.seconds, 1e-5f) << t.fromCells;
        Tweening::Tweens::Update(2.0f);
        EXPECT_EQ(scroll->get_content()->get_anchoredPosition().y, 100.0f * float(t.toIndex));
    }

    // At rest after a drag the content snaps to the nearer cell boundary.
    struct Snap
    {
        float position, end, seconds;
    };
    for (Snap s : {Snap{-230, -200, 0.3f}, Snap{-270, -300, 0.3f}, Snap{-1000, -1000, 0.0f}})
    {
        list->OnDragStarted();
        scroll->get_content()->set_anchoredPosition(Vector2{0, -s.position});
        list->OnDragEnded();
        list->CheckSnap(); // the first check records the position
        list->CheckSnap(); // the second finds the content at rest
        Tweening::Tweens::Update(s.seconds * 0.5f);
        if (s.seconds > 0)
        {
            EXPECT_NE(list->GetContentPosition(), s.end);
        }
        Tweening::Tweens::Update(s.seconds * 0.5f + 0.001f);
        EXPECT_NEAR(list->GetContentPosition(), s.end, 1e-3f) << s.position;
    }
}

TEST_F(ListTest, ADraggedListComesToRestOnAWholeRow)
{
    list->SetCount(1000);
    list->RefreshItems();
    UITest::Frames(2);
    // A finger drags the list up by 230 pixels, then lets go; inertia and the snap follow.
    UITest::Drag(Vector2{250, 300}, Vector2{250, 530}, 10);
    for (int i = 0; i < 240; ++i)
    {
        UITest::Frame();
        Tweening::Tweens::Update(1.0f / 60.0f);
    }
    const float position = list->GetContentPosition();
    EXPECT_LT(position, -100.0f);
    EXPECT_NEAR(std::fmod(position, 100.0f), 0.0f, 0.01f) << position;
    // The rows shown follow the content: the first pooled item's row is two rows before the view.
    const int32_t first = list->GetFirstVisibleIndex();
    EXPECT_EQ(Shown().front(), list->GetFirstIndex());
    EXPECT_LE(list->GetFirstIndex(), first);
    EXPECT_GE(list->GetFirstIndex(), first - 2);
}

namespace
{
class PrefabListTest : public ListTest
{
protected:
    bool PrefabLayout() const override { return true; }
    // A finger's drag of so many frames of dt each, then frames until everything has come to rest.
    void DragAndSettle(float fromY, float toY, double dt)
    {
        const int steps = 8;
        UITest::Frame({{0, 250, fromY, 0}}, dt);
        for (int i = 1; i <= steps; ++i)
            UITest::Frame({{0, 250, fromY + (toY - fromY) * float(i) / float(steps), 1}}, dt);
        UITest::Frame({{0, 250, toY, 3}}, dt);
        for (double t = 0; t < 4.0; t += dt)
            UITest::Frame({}, dt);
    }
};
} // namespace

// Whatever anchors the prefab gave the content and its rows, a list dragged past either end comes
// back to it and rests there, its first row's top on the view's top or its last row's bottom on the
// view's bottom: every row can be brought into the view, and the rows recycled while the content
// springs back do not stop the spring halfway. At 60 and at 15 frames a second; with fewer rows
// than the view holds, and with more rows than the pool has.
TEST_F(PrefabListTest, ADraggedListRestsAtItsEndWithItsRowsInTheView)
{
    struct Case
    {
        int32_t count;
        double dt;
    };
    for (Case c : {Case{3, 1.0 / 60.0}, Case{12, 1.0 / 60.0}, Case{12, 1.0 / 15.0}, Case{40, 1.0 / 60.0}, Case{40, 1.0 / 15.0}})
    {
        SCOPED_TRACE(::testing::Message() << c.count << " rows, frames of " << c.dt << " s");
        list->SetCount(c.count);
        list->ScrollToStart();
        list->RefreshItems();
        for (int i = 0; i < 10; ++i)
            UITest::Frame({}, c.dt);
        const auto [viewTop, viewBottom] = ViewSpan();
        EXPECT_NEAR(RowSpan(0).first, viewTop, 0.5f);

        // Up past the end: the last row ends on the view's bottom (all rows above the view's top
        // when fewer than the view holds).
        if (c.count > 4)
        {
            list->ScrollToIndex(c.count - 5);
            list->RefreshItems();
        }
        DragAndSettle(100, 700, c.dt);
        if (c.count > 4)
        {
            EXPECT_NEAR(RowSpan(c.count - 1).second, viewBottom, 0.5f);
            EXPECT_NEAR(list->GetContentPosition(), 400.0f - 90.0f * float(c.count), 0.5f);
        }
        else
            EXPECT_NEAR(RowSpan(0).first, viewTop, 0.5f);

        // Down past the start: the first row's top on the view's top again.
        list->ScrollToIndex(2);
        list->RefreshItems();
        DragAndSettle(450, 150, c.dt);
        DragAndSettle(450, 150, c.dt);
        EXPECT_NEAR(RowSpan(0).first, viewTop, 0.5f);
        EXPECT_NEAR(list->GetContentPosition(), 0.0f, 0.5f);
    }
}

TEST_F(ListTest, AnimatedInsertAndRemoveSpreadAndCollapseRowsAfterTheClickedOne)
{
    list->SetCount(10);
    list->RefreshItems();
    bool killed = false;
    Ref<Tweening::TweenCallback> onKill = Tweening::TweenCallback::New([&killed] { killed = true; });
    list->AnimateInsert(list->PoolItem(1)->get_gameObject(), 2, onKill);
    EXPECT_TRUE(list->IsAnimating());
    EXPECT_EQ(source->count, 12);
    EXPECT_EQ(list->PoolCount(), 8);
    // A second request while one runs, or for an object that is not an item, changes nothing.
    list->AnimateInsert(list->PoolItem(0)->get_gameObject(), 1, nullptr);
    list->AnimateRemove(canvas, 1, nullptr);
    EXPECT_EQ(source->count, 12);
    Tweening::Tweens::Update(0.25f);
    Tweening::Tweens::Update(0.3f);
    EXPECT_FALSE(list->IsAnimating());
    EXPECT_TRUE(killed);
    EXPECT_EQ(list->PoolCount(), 6);
    for (int32_t s = 0; s < 6; ++s)
        EXPECT_EQ(ItemY(s), -100.0f * float(s)) << s;

    list->AnimateRemove(list->PoolItem(1)->get_gameObject(), 2, nullptr);
    EXPECT_EQ(source->count, 10);
    Tweening::Tweens::Update(0.6f);
    EXPECT_FALSE(list->IsAnimating());
    EXPECT_EQ(list->PoolCount(), 6);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

    // A list whose animation is killed before its end still finishes it.
    list->AnimateInsert(list->PoolItem(4)->get_gameObject(), 3, nullptr);
    EXPECT_EQ(list->PoolCount(), 7); // only one more item fits before the pool's end
    Tweening::Tweens::KillAll(false);
    EXPECT_FALSE(list->IsAnimating());
    EXPECT_EQ(list->PoolCount(), 6);
}

// A row's name is the data row it shows, so that a row is found by its place in the data. A list
// pulled a little past its start (its first slot before the data) keeps that after a group of rows
// spreads out below a tapped one, and after they collapse again.
TEST_F(ListTest, RowsSpreadOrCollapsedByAnAnimationAreNamedAfterTheDataRowTheyShow)
{
    list->SetCount(4);
    list->RefreshItems();
    ScrollTo(2.0f);
    // The first slot went before the data.
    ASSERT_FALSE(list->PoolItem(0)->get_gameObject()->get_activeSelf());
    ASSERT_EQ(Shown()[1], 0);
    const auto namesMatch = [this](const char* after) {
        for (int32_t s = 0; s < list->PoolCount(); ++s)
        {
            if (Ref<GameObject> item = list->PoolItem(s)->get_gameObject(); item->get_activeSelf())
            {
                EXPECT_EQ(item->get_name()->ToUtf8(), std::to_string(item->GetComponent<ListRow>()->shown)) << after << ", slot " << s;
            }
        }
    };
    namesMatch("at rest");
    list->AnimateInsert(list->PoolItem(2)->get_gameObject(), 2, nullptr);
    Tweening::Tweens::Update(0.6f);
    ASSERT_FALSE(list->IsAnimating());
    namesMatch("after the insert");
    list->AnimateRemove(list->PoolItem(2)->get_gameObject(), 2, nullptr);
    Tweening::Tweens::Update(0.6f);
    ASSERT_FALSE(list->IsAnimating());
    namesMatch("after the removal");
}

TEST_F(ListTest, AListWithoutAUsableCellSizeStaysPut)
{
    ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(canvas.Get()));
    canvas = UITest::MakeCanvas("ListCanvas2");
    Ref<GameObject> view = DefaultControlFactory::BuildScrollView(DefaultControlSprites{});
    DefaultControlFactory::AttachTo(view, canvas);
    Ref<GameObject> content = view->GetComponent<ScrollRect>()->get_content()->get_gameObject();
    Ref<GameObject> row = UITest::MakeUIObject("Row", content, Rect::Make(0, 0, 0, 0)); // zero high
    row->AddComponent<ListRow>();
    content->AddComponent<RecyclingScrollListSource>();
    Ref<RecyclingScrollList> flat = content->AddComponent<RecyclingScrollList>();
    flat->Setup();
    flat->EnsureInitialized();
    UITest::RectOf(content)->set_anchoredPosition(Vector2{0, 5000});
    flat->UpdateItems(); // would never end with a cell of 0
    EXPECT_EQ(flat->GetFirstIndex(), 0);
}

// A window's init hook asks for the pool right after loading, before the list's own Start: the
// list binds first, and its Start then keeps the pool it built.
TEST_F(ListTest, AListAskedForItsPoolBeforeItStartsBindsFirstAndKeepsThatPool)
{
    Ref<GameObject> view = DefaultControlFactory::BuildScrollView(DefaultControlSprites{});
    DefaultControlFactory::AttachTo(view, canvas);
    Ref<ScrollRect> early = view->GetComponent<ScrollRect>();
    early->set_horizontal(true);
    Ref<GameObject> content = early->get_content()->get_gameObject();
    UITest::MakeUIObject("Row", content, Rect::Make(0, 0, 80, 100))->AddComponent<ListRow>();
    content->AddComponent<RecyclingScrollListSource>();
    Ref<RecyclingScrollList> unbound = content->AddComponent<RecyclingScrollList>();
    unbound->EnsureInitialized();
    ASSERT_EQ(unbound->PoolCount(), 6);
    EXPECT_EQ(unbound->GetScrollRect().Get(), early.Get());
    EXPECT_TRUE(unbound->IsHorizontal());
    EXPECT_EQ(unbound->GetCellSize(), 80.0f);
    const Ref<RectTransform> first = unbound->PoolItem(0);
    UITest::Frames(2); // Start runs
    unbound->EnsureInitialized();
    EXPECT_EQ(unbound->PoolCount(), 6);
    EXPECT_EQ(unbound->PoolItem(0).Get(), first.Get());
    unbound->SetCount(3);
    unbound->RefreshItems();
    EXPECT_EQ(first->get_gameObject()->GetComponent<ListRow>()->shown, 0);
    EXPECT_FALSE(unbound->PoolItem(3)->get_gameObject()->get_activeSelf());
}

// A window that fills its list as it shows, with no init hook of its own that asks for the pool
// first: the list's count and refresh bind and build the pool, so the rows shown are the window's
// and the template row stays hidden. A list without its scroll rect takes no count and throws nothing.
TEST_F(ListTest, AListFilledBeforeItStartsBuildsItsPoolFirst)
{
    Ref<GameObject> view = DefaultControlFactory::BuildScrollView(DefaultControlSprites{});
    DefaultControlFactory::AttachTo(view, canvas);
    Ref<GameObject> content = view->GetComponent<ScrollRect>()->get_content()->get_gameObject();
    Ref<GameObject> templateRow = UITest::MakeUIObject("Row", content, Rect::Make(0, 0, 300, 100));
    templateRow->AddComponent<ListRow>()->shown = -100;
    content->AddComponent<RecyclingScrollListSource>();
    Ref<RecyclingScrollList> fresh = content->AddComponent<RecyclingScrollList>();
    fresh->SetCount(2);
    fresh->RefreshItems();
    ASSERT_EQ(fresh->PoolCount(), 6);
    EXPECT_FALSE(templateRow->get_activeSelf());
    EXPECT_EQ(fresh->PoolItem(1)->get_gameObject()->GetComponent<ListRow>()->shown, 1);
    EXPECT_FALSE(fresh->PoolItem(2)->get_gameObject()->get_activeSelf());

    Ref<GameObject> bare = UITest::MakeUIObject("Bare", canvas, Rect::Make(0, 0, 300, 300));
    UITest::MakeUIObject("Row", bare, Rect::Make(0, 0, 300, 100))->AddComponent<ListRow>();
    bare->AddComponent<RecyclingScrollListSource>();
    Ref<RecyclingScrollList> lone = bare->AddComponent<RecyclingScrollList>();
    EXPECT_NO_THROW(lone->SetCount(2));
    EXPECT_NO_THROW(lone->RefreshItems());
    EXPECT_EQ(lone->PoolCount(), 0);
}

namespace
{
class InsetPrefabListTest : public PrefabListTest
{
protected:
    float TemplateDrop() const override { return 60; }
};
} // namespace

// A prefab whose first row stands inside the view, below its top: the rows rest where the prefab
// put them, however few, and a list dragged past its end still brings its last row onto the view's
// bottom and comes back to the first row's own place.
TEST_F(InsetPrefabListTest, ARowStandingInsideTheViewRestsWhereThePrefabPutIt)
{
    for (int32_t count : {1, 40})
    {
        SCOPED_TRACE(count);
        list->SetCount(count);
        list->ScrollToStart();
        list->RefreshItems();
        for (int i = 0; i < 10; ++i)
            UITest::Frame({}, 1.0 / 60.0);
        const auto [viewTop, viewBottom] = ViewSpan();
        EXPECT_NEAR(RowSpan(0).first, viewTop - 60, 0.5f);
        if (count > 4)
        {
            list->ScrollToIndex(count - 5);
            list->RefreshItems();
            DragAndSettle(100, 700, 1.0 / 60.0);
            EXPECT_NEAR(RowSpan(count - 1).second, viewBottom, 0.5f);
            list->ScrollToIndex(2);
            list->RefreshItems();
        }
        DragAndSettle(450, 150, 1.0 / 60.0);
        DragAndSettle(450, 150, 1.0 / 60.0);
        EXPECT_NEAR(RowSpan(0).first, viewTop - 60, 0.5f);
    }
}
