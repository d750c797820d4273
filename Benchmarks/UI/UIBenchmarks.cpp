// The UI library's hot paths beside the plain loops that do the same work: a tap dispatched up a
// 10-deep hierarchy of receivers, a graphic raycast over 1,000 graphics, the rebuild of 2,000 dirty
// images (simple and sliced; against their vertices alone, and with their triangles and bounds)
// and a pass with nothing dirty, and a vertical group of 500 children.
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Canvas/UIVertex.h"
#include "ScriptingAPI/UI/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Layout.h"
#include "ScriptingAPI/UI/LayoutGroups.h"
#include "ScriptingAPI/UI/Raycasters.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;

namespace
{
// Live managed objects, seen by the receivers while an instrumented tap is dispatched (the timed
// taps count them only before and after, as the baseline's calls count nothing).
bool gNoteLiveObjects = false;
int64_t gHighestLiveObjects = 0;

void NoteLiveObjects()
{
    if (gNoteLiveObjects)
        gHighestLiveObjects = std::max(gHighestLiveObjects, System::RuntimeLiveObjectCount());
}
} // namespace

// Takes the three kinds of a tap and counts them.
class BenchTapReceiver final : public MonoBehaviour,
                               public IPointerDownReceiver,
                               public IPointerUpReceiver,
                               public IPointerClickReceiver
{
    ZORVO_CLASS(BenchTapReceiver, MonoBehaviour)
public:
    int64_t calls = 0;
    void OnPointerPressed(const Ref<PointerEventRecord>&) override
    {
        ++calls;
        NoteLiveObjects();
    }
    void OnPointerReleased(const Ref<PointerEventRecord>&) override
    {
        ++calls;
        NoteLiveObjects();
    }
    void OnPointerClicked(const Ref<PointerEventRecord>&) override
    {
        ++calls;
        NoteLiveObjects();
    }
};
ZORVO_DEFINE_CLASS_IN(BenchTapReceiver, "Assembly-CSharp.dll", "", "BenchTapReceiver") {}

namespace
{
using UITest::MakeUIObject;
using UITest::RectOf;

constexpr int kDepth = 10;
constexpr int kReceiversPerLevel = 3;

struct DispatchScene
{
    Ref<GameObject> top;
    Ref<GameObject> leaf;
    Ref<GameObject> systemObject;
    Ref<PointerEventRecord> record;
    std::vector<Ref<BenchTapReceiver>> receivers;
    DispatchScene()
    {
        UITest::StartEngine();
        systemObject = System::New<GameObject>(System::String::New("BenchEventSystem"));
        Ref<EventSystem> eventSystem = systemObject->AddComponent<EventSystem>();
        record = System::New<PointerEventRecord>(eventSystem);
        Ref<GameObject> parent;
        for (int level = 0; level < kDepth; ++level)
        {
            Ref<GameObject> go = System::New<GameObject>(System::String::New("Level"));
            if (parent)
                go->get_transform()->SetParent(parent->get_transform(), false);
            else
                top = go;
            for (int r = 0; r < kReceiversPerLevel; ++r)
                receivers.push_back(go->AddComponent<BenchTapReceiver>());
            parent = go;
        }
        leaf = parent;
    }
    ~DispatchScene()
    {
        UITest::DestroyNow(top);
        UITest::DestroyNow(systemObject);
    }
};

// A tap's press, release and click, each sent to every object from the leaf up to the top (the
// event chain walked as the dispatch's own upward walk builds it): 90 receiver calls.
void SendTap(const Ref<GameObject>& leaf, const Ref<PointerEventRecord>& record)
{
    for (Ref<Transform> t = leaf->get_transform(); t; t = t->get_parent())
        ExecuteEvent(t->get_gameObject(), record, EventKinds::PointerDown());
    for (Ref<Transform> t = leaf->get_transform(); t; t = t->get_parent())
        ExecuteEvent(t->get_gameObject(), record, EventKinds::PointerUp());
    for (Ref<Transform> t = leaf->get_transform(); t; t = t->get_parent())
        ExecuteEvent(t->get_gameObject(), record, EventKinds::Click());
}

void BM_TapDispatch10Deep(benchmark::State& state)
{
    DispatchScene scene;
    // Warm: the handler lists and chains come from their pools from here on.
    SendTap(scene.leaf, scene.record);
    // One warm tap with every receiver call counting the live objects: an object alive during a
    // call or left after the tap was allocated by the dispatch.
    int64_t before = System::RuntimeLiveObjectCount();
    gHighestLiveObjects = before;
    gNoteLiveObjects = true;
    SendTap(scene.leaf, scene.record);
    gNoteLiveObjects = false;
    int64_t grew = (gHighestLiveObjects - before) + (System::RuntimeLiveObjectCount() - before);
    for (auto _ : state)
    {
        before = System::RuntimeLiveObjectCount();
        SendTap(scene.leaf, scene.record);
        grew += System::RuntimeLiveObjectCount() - before;
    }
    state.counters["objectsPerTap"] = double(grew) / double(state.iterations());
    state.counters["calls"] = double(scene.receivers[0]->calls);
}
BENCHMARK(BM_TapDispatch10Deep);

// The baseline: the same 90 virtual calls over a vector.
struct PlainReceiver
{
    virtual ~PlainReceiver() = default;
    virtual void Pressed(int pointer) = 0;
    virtual void Released(int pointer) = 0;
    virtual void Clicked(int pointer) = 0;
};
// Two receiver types, alternating, with out-of-line bodies: every call is an indirect call.
struct PlainTapReceiver : PlainReceiver
{
    int64_t calls = 0;
    __attribute__((noinline)) void Pressed(int) override { ++calls; }
    __attribute__((noinline)) void Released(int) override { ++calls; }
    __attribute__((noinline)) void Clicked(int) override { ++calls; }
};
struct OtherTapReceiver : PlainTapReceiver
{
    __attribute__((noinline)) void Pressed(int) override { calls += 1; }
    __attribute__((noinline)) void Released(int) override { calls += 1; }
    __attribute__((noinline)) void Clicked(int) override { calls += 1; }
};

void BM_TapVirtualCallsBaseline(benchmark::State& state)
{
    std::vector<std::unique_ptr<PlainTapReceiver>> owned;
    std::vector<PlainReceiver*> receivers;
    for (int i = 0; i < kDepth * kReceiversPerLevel; ++i)
    {
        if (i % 2 == 0)
            owned.push_back(std::make_unique<PlainTapReceiver>());
        else
            owned.push_back(std::make_unique<OtherTapReceiver>());
        receivers.push_back(owned.back().get());
    }
    // The receivers' types are hidden from the optimiser, so the calls stay virtual.
    benchmark::DoNotOptimize(receivers.data());
    benchmark::ClobberMemory();
    for (auto _ : state)
    {
        for (PlainReceiver* r : receivers)
            r->Pressed(0);
        for (PlainReceiver* r : receivers)
            r->Released(0);
        for (PlainReceiver* r : receivers)
            r->Clicked(0);
        benchmark::ClobberMemory();
    }
    state.counters["calls"] = double(owned[0]->calls);
}
BENCHMARK(BM_TapVirtualCallsBaseline);

// ---- raycast ----

constexpr int kGraphics = 1000;
constexpr int kPointers = 100;

// 1,000 graphics in a 40 x 25 grid of overlapping 30 x 28 rectangles over a 960 x 540 screen.
Rect GraphicRect(int i)
{
    return Rect::Make(float(i % 40) * 24.0f, float(i / 40) * 21.6f, 30.0f, 28.0f);
}

// 100 pointer positions spread over the screen (a fixed sequence).
std::vector<Vector2> PointerPositions()
{
    std::vector<Vector2> points;
    uint32_t seed = 12345;
    for (int i = 0; i < kPointers; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float x = float(seed >> 8) / float(1u << 24) * 960.0f;
        seed = seed * 1664525u + 1013904223u;
        const float y = float(seed >> 8) / float(1u << 24) * 540.0f;
        points.push_back(Vector2{x, y});
    }
    return points;
}

void BM_GraphicRaycast1000(benchmark::State& state)
{
    UITest::StartEngine();
    Ref<GameObject> canvas = UITest::MakeCanvas("BenchRaycastCanvas");
    Ref<GraphicRaycaster> raycaster = canvas->AddComponent<GraphicRaycaster>();
    for (int i = 0; i < kGraphics; ++i)
        MakeUIObject("G", canvas, GraphicRect(i))->AddComponent<Image>();
    // The canvas's build gives the graphics their depths.
    UITest::Frame();
    Ref<GameObject> systemObject = System::New<GameObject>(System::String::New("BenchEventSystem"));
    Ref<PointerEventRecord> pointer = System::New<PointerEventRecord>(systemObject->AddComponent<EventSystem>());
    Ref<RaycastRecordList> hits = RaycastRecordList::New();
    const std::vector<Vector2> points = PointerPositions();
    int64_t hitCount = 0;
    for (auto _ : state)
    {
        for (const Vector2& p : points)
        {
            pointer->position = p;
            hits->Clear();
            raycaster->Raycast(pointer, hits);
            hitCount += hits->get_Count();
        }
    }
    state.counters["hitsPerPointer"] = double(hitCount) / double(state.iterations() * kPointers);
    UITest::DestroyNow(systemObject);
    UITest::DestroyNow(canvas);
}
BENCHMARK(BM_GraphicRaycast1000)->Unit(benchmark::kMicrosecond);

// The baseline: every rectangle tested against every point, the hits' indices listed.
void BM_PointInRectBaseline(benchmark::State& state)
{
    struct PlainRect
    {
        float x, y, width, height;
    };
    std::vector<PlainRect> rects;
    for (int i = 0; i < kGraphics; ++i)
        rects.push_back(PlainRect{float(i % 40) * 24.0f, float(i / 40) * 21.6f, 30.0f, 28.0f});
    const std::vector<Vector2> points = PointerPositions();
    std::vector<int> hits;
    hits.reserve(kGraphics);
    int64_t hitCount = 0;
    for (auto _ : state)
    {
        for (const Vector2& p : points)
        {
            hits.clear();
            for (int i = 0; i < kGraphics; ++i)
            {
                const PlainRect& r = rects[size_t(i)];
                if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height)
                    hits.push_back(i);
            }
            hitCount += int64_t(hits.size());
            benchmark::DoNotOptimize(hits.data());
        }
    }
    state.counters["hitsPerPointer"] = double(hitCount) / double(state.iterations() * kPointers);
}
BENCHMARK(BM_PointInRectBaseline)->Unit(benchmark::kMicrosecond);

// ---- rebuild ----

constexpr int kImages = 2000;

struct ImageScene
{
    Ref<GameObject> canvas;
    std::vector<Ref<Image>> images;
    explicit ImageScene(bool sliced)
    {
        UITest::StartEngine();
        canvas = UITest::MakeCanvas("BenchImageCanvas");
        Ref<Sprite> sprite = sliced ? UITest::MakeSprite(30, 30, Rect::Make(0, 0, 30, 30), Vector4{10, 10, 10, 10})
                                    : UITest::MakeSprite(30, 30, Rect::Make(0, 0, 30, 30));
        for (int i = 0; i < kImages; ++i)
        {
            Ref<Image> image = MakeUIObject("I", canvas, Rect::Make(float(i % 50) * 19.0f, float(i / 50) * 13.0f, 40, 30))
                                   ->AddComponent<Image>();
            image->set_sprite(sprite);
            image->set_type(sliced ? ImageType::Sliced : ImageType::Simple);
            images.push_back(image);
        }
        UITest::Frame();
    }
    ~ImageScene() { UITest::DestroyNow(canvas); }
};

// Every image marked dirty, then the rebuild pass (a frame's will-render work for them).
void BM_RebuildDirtyImages(benchmark::State& state)
{
    ImageScene scene(state.range(0) != 0);
    for (auto _ : state)
    {
        for (const Ref<Image>& image : scene.images)
            image->MarkVerticesDirty();
        CanvasRebuildQueue::RunRebuildPass();
    }
}
BENCHMARK(BM_RebuildDirtyImages)->Arg(0)->Arg(1)->ArgName("sliced")->Unit(benchmark::kMicrosecond);

// The two halves of the above apart: the marks alone (each image's first mark of a frame; the pass
// that clears them runs untimed), and the pass alone over images already marked.
void BM_MarkDirtyImages(benchmark::State& state)
{
    ImageScene scene(state.range(0) != 0);
    for (auto _ : state)
    {
        for (const Ref<Image>& image : scene.images)
            image->MarkVerticesDirty();
        state.PauseTiming();
        CanvasRebuildQueue::RunRebuildPass();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MarkDirtyImages)->Arg(0)->Arg(1)->ArgName("sliced")->Unit(benchmark::kMicrosecond);

void BM_RebuildPassMarkedImages(benchmark::State& state)
{
    ImageScene scene(state.range(0) != 0);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (const Ref<Image>& image : scene.images)
            image->MarkVerticesDirty();
        state.ResumeTiming();
        CanvasRebuildQueue::RunRebuildPass();
    }
}
BENCHMARK(BM_RebuildPassMarkedImages)->Arg(0)->Arg(1)->ArgName("sliced")->Unit(benchmark::kMicrosecond);

// A pass with nothing dirty over the same 2,000 images.
void BM_RebuildPassNothingDirty(benchmark::State& state)
{
    ImageScene scene(false);
    for (auto _ : state)
        CanvasRebuildQueue::RunRebuildPass();
}
BENCHMARK(BM_RebuildPassNothingDirty)->Unit(benchmark::kMicrosecond);

// The baselines: the same quads (one per image, or the nine of a sliced image) written into a plain
// array, positions and texture coordinates from the rectangle and the border; the geometry
// baseline also writes what the renderer keeps beside the vertices (each image's 16-bit
// triangles, its bounds and a changed mark), as the rebuild does.
template<bool withGeometry>
void FillImagesBaseline(benchmark::State& state)
{
    const bool sliced = state.range(0) != 0;
    const int quadsPerImage = sliced ? 9 : 1;
    std::vector<::UIVertex> vertices(size_t(kImages * quadsPerImage * 4));
    std::vector<uint16_t> indices(size_t(kImages * quadsPerImage * 6));
    struct Bounds
    {
        float min[2], max[2];
    };
    std::vector<Bounds> bounds(static_cast<size_t>(kImages));
    std::vector<uint8_t> changed(static_cast<size_t>(kImages));
    const ColorRGBA32 white(255, 255, 255, 255);
    for (auto _ : state)
    {
        ::UIVertex* out = vertices.data();
        uint16_t* triangles = indices.data();
        for (int i = 0; i < kImages; ++i)
        {
            const float x0 = float(i % 50) * 19.0f, y0 = float(i / 50) * 13.0f;
            // Column and row edges: the whole rectangle, or its 10-pixel border cut out.
            float xs[4] = {x0, x0 + 10.0f, x0 + 30.0f, x0 + 40.0f};
            float ys[4] = {y0, y0 + 10.0f, y0 + 20.0f, y0 + 30.0f};
            float us[4] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
            const int cells = sliced ? 3 : 1;
            if (!sliced)
            {
                xs[1] = xs[3];
                ys[1] = ys[3];
                us[1] = 1.0f;
            }
            Bounds b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
            uint16_t first = 0;
            for (int row = 0; row < cells; ++row)
                for (int column = 0; column < cells; ++column)
                {
                    const float qx[4] = {xs[column], xs[column], xs[column + 1], xs[column + 1]};
                    const float qy[4] = {ys[row], ys[row + 1], ys[row + 1], ys[row]};
                    const float qu[4] = {us[column], us[column], us[column + 1], us[column + 1]};
                    const float qv[4] = {us[row], us[row + 1], us[row + 1], us[row]};
                    for (int k = 0; k < 4; ++k)
                    {
                        ::UIVertex& v = *out++;
                        v.position = Vector3f(qx[k], qy[k], 0.0f);
                        v.normal = Vector3f(0.0f, 0.0f, -1.0f);
                        v.color = white;
                        v.uv0 = Vector2f(qu[k], qv[k]);
                        v.uv1 = Vector2f(0.0f, 0.0f);
                        v.tangent = Vector4f(1.0f, 0.0f, 0.0f, -1.0f);
                        if constexpr (withGeometry)
                        {
                            b.min[0] = std::min(b.min[0], qx[k]);
                            b.min[1] = std::min(b.min[1], qy[k]);
                            b.max[0] = std::max(b.max[0], qx[k]);
                            b.max[1] = std::max(b.max[1], qy[k]);
                        }
                    }
                    if constexpr (withGeometry)
                    {
                        const uint16_t quad[6] = {first, uint16_t(first + 1), uint16_t(first + 2),
                                                  uint16_t(first + 2), uint16_t(first + 3), first};
                        std::copy(quad, quad + 6, triangles);
                        triangles += 6;
                        first = uint16_t(first + 4);
                    }
                }
            if constexpr (withGeometry)
            {
                bounds[size_t(i)] = b;
                changed[size_t(i)] = 1;
            }
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::DoNotOptimize(bounds.data());
        benchmark::DoNotOptimize(changed.data());
        benchmark::ClobberMemory();
    }
}

void BM_FillVerticesBaseline(benchmark::State& state)
{
    FillImagesBaseline<false>(state);
}
BENCHMARK(BM_FillVerticesBaseline)->Arg(0)->Arg(1)->ArgName("sliced")->Unit(benchmark::kMicrosecond);

void BM_FillGeometryBaseline(benchmark::State& state)
{
    FillImagesBaseline<true>(state);
}
BENCHMARK(BM_FillGeometryBaseline)->Arg(0)->Arg(1)->ArgName("sliced")->Unit(benchmark::kMicrosecond);

// ---- layout ----

constexpr int kChildren = 500;

// A vertical group of 500 children, each asking min 10 / preferred 20 / flexible 1 in height and
// min 50 / preferred 100 in width, laid out in a 300 x 12,000 rectangle with spacing 2.
struct VerticalGroupScene
{
    Ref<GameObject> canvas;
    Ref<RectTransform> rect;
    Ref<LayoutElement> middle; // the element of the middle child

    VerticalGroupScene()
    {
        UITest::StartEngine();
        canvas = UITest::MakeCanvas("BenchLayoutCanvas");
        Ref<GameObject> group = MakeUIObject("Group", canvas, Rect::Make(0, 0, 300, 12000));
        Ref<VerticalLayoutGroup> vertical = group->AddComponent<VerticalLayoutGroup>();
        vertical->set_spacing(2.0f);
        vertical->set_expandChildHeight(false);
        for (int i = 0; i < kChildren; ++i)
        {
            Ref<LayoutElement> element = MakeUIObject("C", group, Rect::Make(0, 0, 10, 10))->AddComponent<LayoutElement>();
            element->set_minHeight(10);
            element->set_preferredHeight(20);
            element->set_flexibleHeight(1);
            element->set_minWidth(50);
            element->set_preferredWidth(100);
            if (i == kChildren / 2)
                middle = element;
        }
        UITest::Frame();
        rect = RectOf(group);
    }
    void Finish(benchmark::State& state)
    {
        state.counters["lastChildY"] = double(rect->GetChild(kChildren - 1)->get_localPosition().y);
        UITest::DestroyNow(canvas);
    }
};

void BM_VerticalGroup500(benchmark::State& state)
{
    VerticalGroupScene scene;
    for (auto _ : state)
        LayoutPass::RunLayoutNow(scene.rect);
    scene.Finish(state);
}
BENCHMARK(BM_VerticalGroup500)->Unit(benchmark::kMicrosecond);

// The same group when one child's preferred height changes before every pass: the group takes its
// children and their sizes again (not a target; what a pass costs when the kept sizes do not hold).
void BM_VerticalGroup500OneChange(benchmark::State& state)
{
    VerticalGroupScene scene;
    float height = 20.0f;
    for (auto _ : state)
    {
        height = height == 20.0f ? 21.0f : 20.0f;
        scene.middle->set_preferredHeight(height);
        LayoutPass::RunLayoutNow(scene.rect);
    }
    scene.Finish(state);
}
BENCHMARK(BM_VerticalGroup500OneChange)->Unit(benchmark::kMicrosecond);

// The baseline: the group's arithmetic in plain loops over arrays: each axis's sizes gathered and
// summed, then every child's size and position along and across set.
void BM_VerticalArithmeticBaseline(benchmark::State& state)
{
    struct Sizes
    {
        float min, preferred, flexible;
    };
    std::vector<Sizes> width(kChildren, Sizes{50, 100, 0}), height(kChildren, Sizes{10, 20, 1});
    std::vector<float> x(kChildren), w(kChildren), y(kChildren), h(kChildren);
    const float spacing = 2.0f, available[2] = {300.0f, 12000.0f};
    for (auto _ : state)
    {
        for (int axis = 0; axis < 2; ++axis)
        {
            const std::vector<Sizes>& sizes = axis == 0 ? width : height;
            const bool along = axis == 1;
            float totalMin = 0, totalPreferred = 0, totalFlexible = 0;
            for (const Sizes& s : sizes)
            {
                const float preferred = std::max(s.min, s.preferred);
                if (along)
                {
                    totalMin += s.min + spacing;
                    totalPreferred += preferred + spacing;
                    totalFlexible += s.flexible;
                }
                else
                {
                    totalMin = std::max(totalMin, s.min);
                    totalPreferred = std::max(totalPreferred, preferred);
                    totalFlexible = std::max(totalFlexible, s.flexible);
                }
            }
            if (along)
            {
                totalMin -= spacing;
                totalPreferred -= spacing;
            }
            std::vector<float>& position = along ? y : x;
            std::vector<float>& size = along ? h : w;
            const float space = available[axis];
            const float minMaxLerp = totalMin == totalPreferred ? 1.0f : std::clamp((space - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
            const float itemFlexibleMultiplier = space > totalPreferred && totalFlexible > 0 ? (space - totalPreferred) / totalFlexible : 0.0f;
            float pos = 0;
            for (int i = 0; i < kChildren; ++i)
            {
                const Sizes& s = sizes[size_t(i)];
                const float preferred = std::max(s.min, s.preferred);
                if (along)
                {
                    float childSize = s.min + (preferred - s.min) * minMaxLerp + s.flexible * itemFlexibleMultiplier;
                    size[size_t(i)] = childSize;
                    position[size_t(i)] = pos;
                    pos += childSize + spacing;
                }
                else
                {
                    const float childSize = std::clamp(space, s.min, s.flexible > 0 ? space : preferred);
                    size[size_t(i)] = childSize;
                    position[size_t(i)] = 0;
                }
            }
        }
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VerticalArithmeticBaseline)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
