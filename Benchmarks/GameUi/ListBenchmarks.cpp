// The recycling list scrolling through 10,000 rows (pool of six) beside one refresh of every item
// per frame, its jumps to a far and a near row, and opening a window of 200 objects beside
// instantiating it alone.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

#define BENCH_LIST_ROW_FIELDS(F) F(int32_t, shown, Public)
class BenchListRow final : public MonoBehaviour, public Game::IScrollListItem
{
    ZORVO_CLASS(BenchListRow, MonoBehaviour)
    ZORVO_DECLARE_FIELDS(BENCH_LIST_ROW_FIELDS)
public:
    void SetIndex(int32_t index) override { shown = index; }
};
GAME_DEFINE_CLASS(BenchListRow)
{
    ZORVO_FIELDS(BENCH_LIST_ROW_FIELDS)
}

class BenchWindow final : public Game::UIWindow
{
    ZORVO_CLASS(BenchWindow, Game::UIWindow)
public:
    Ref<System::String> GetWindowName() override { return System::String::New("Wn777Bench"); }
};
GAME_DEFINE_CLASS(BenchWindow) {}

namespace
{
struct ListScene
{
    Ref<GameObject> canvas;
    Ref<ScrollRect> scroll;
    Ref<Game::RecyclingScrollList> list;
    ListScene()
    {
        UITest::StartEngine();
        canvas = UITest::MakeCanvas("BenchCanvas");
        Ref<GameObject> view = DefaultControlFactory::BuildScrollView(DefaultControlSprites{});
        DefaultControlFactory::AttachTo(view, canvas);
        scroll = view->GetComponent<ScrollRect>();
        scroll->set_horizontal(false);
        Ref<GameObject> content = scroll->get_content()->get_gameObject();
        Ref<GameObject> row = UITest::MakeUIObject("Row", content, Rect::Make(0, 0, 300, 100));
        Ref<RectTransform> rect = UITest::RectOf(row);
        rect->set_anchorMin(Vector2{0, 1});
        rect->set_anchorMax(Vector2{0, 1});
        rect->set_pivot(Vector2{0, 1});
        rect->set_anchoredPosition(Vector2{0, 0});
        row->AddComponent<BenchListRow>();
        content->AddComponent<Game::RecyclingScrollListSource>();
        list = content->AddComponent<Game::RecyclingScrollList>();
        list->Setup();
        list->EnsureInitialized();
        list->SetCount(10000);
        list->RefreshItems();
    }
    ~ListScene() { UITest::DestroyNow(canvas); }
};

// One frame of scrolling: the content moves 37 units and the list recycles (with item updates).
void BM_ListScrollFrame(benchmark::State& state)
{
    ListScene scene;
    Ref<RectTransform> content = scene.scroll->get_content();
    float y = 0;
    for (auto _ : state)
    {
        y += 37.0f;
        if (y > 990000.0f)
        {
            y = 0;
            content->set_anchoredPosition(Vector2{0, y});
            scene.list->UpdateItems();
        }
        content->set_anchoredPosition(Vector2{0, y});
        scene.list->UpdateItems();
    }
}
BENCHMARK(BM_ListScrollFrame);

// The baseline: every pooled item re-reads its row once per frame.
void BM_ListRefreshFrame(benchmark::State& state)
{
    ListScene scene;
    for (auto _ : state)
        scene.list->RefreshItems();
}
BENCHMARK(BM_ListRefreshFrame);

// A jump to row 10,000 and back to the start, and the same to row 10.
void BM_ListJump(benchmark::State& state)
{
    ListScene scene;
    const int32_t row = static_cast<int32_t>(state.range(0));
    for (auto _ : state)
    {
        scene.list->ScrollToIndex(row);
        scene.list->ScrollToIndex(0);
    }
}
BENCHMARK(BM_ListJump)->Arg(10)->Arg(10000);

// A window prefab of 200 objects: half texts, half images.
Ref<GameObject> WindowPrefab(const Ref<GameObject>& canvas)
{
    Ref<GameObject> root = UITest::MakeUIObject("Wn777Bench", canvas, Rect::Make(0, 0, 400, 400));
    root->AddComponent<BenchWindow>();
    for (int i = 0; i < 199; ++i)
    {
        Ref<GameObject> child = UITest::MakeUIObject("Part", root, Rect::Make(float(i % 20) * 20, float(i / 20) * 20, 20, 20));
        if (i % 2)
            child->AddComponent<Text>()->set_text(System::String::New("Label"));
        else
            child->AddComponent<Image>();
    }
    // Active, as a prefab asset is: its clones start active, and setting up hides them.
    return root;
}

void BM_WindowInstantiate(benchmark::State& state)
{
    UITest::StartEngine();
    Ref<GameObject> canvas = UITest::MakeCanvas("BenchCanvas");
    Ref<GameObject> prefab = WindowPrefab(canvas);
    for (auto _ : state)
    {
        Ref<GameObject> copy = ZorvoEngine::Object::Instantiate(prefab);
        state.PauseTiming();
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(copy.Get()));
        state.ResumeTiming();
    }
    UITest::DestroyNow(canvas);
}
BENCHMARK(BM_WindowInstantiate)->Unit(benchmark::kMicrosecond);

void BM_WindowOpen(benchmark::State& state)
{
    UITest::StartEngine();
    Ref<GameObject> canvas = UITest::MakeCanvas("BenchCanvas");
    Ref<GameObject> prefab = WindowPrefab(canvas);
    for (auto _ : state)
    {
        Ref<GameObject> copy = ZorvoEngine::Object::Instantiate(prefab);
        Ref<BenchWindow> window = copy->GetComponent<BenchWindow>();
        window->Setup();
        window->Show(true);
        state.PauseTiming();
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(copy.Get()));
        state.ResumeTiming();
    }
    UITest::DestroyNow(canvas);
}
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMicrosecond);
} // namespace
ZORVO_BENCHMARK_MAIN()
