// The recycling list of 1,000 rows in a vertical scroll view (cells 100 high, a pool of six).
#include "Game/UI/Lists/RecyclingScrollList.h"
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
ZORVO_DEFINE_CLASS_IN(ListRow, "Assembly-CSharp.dll", "", "ListRow")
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
        rowRect->set_anchorMin(Vector2{0, 1});
        rowRect->set_anchorMax(Vector2{0, 1});
        rowRect->set_pivot(Vector2{0, 1});
        rowRect->set_anchoredPosition(Vector2{0, 0});
        row->AddComponent<ListRow>()->shown = -100;
        source = contentObject->AddComponent<RecyclingScrollListSource>();
        list = contentObject->AddComponent<RecyclingScrollList>();
        list->snapEnabled = true;
        list->Setup();
        list->EnsureInitialized();
    }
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
