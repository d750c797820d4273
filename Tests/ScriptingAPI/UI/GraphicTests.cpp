// The rebuild queue, graphics and their geometry, mesh effects, the graphic raycaster, masks and the
// stencil material cache on real canvases.
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "ScriptingAPI/UI/LayoutGroups.h"
#include "ScriptingAPI/UI/Raycasters.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/StencilMaterialCache.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/ScriptingAPI/UI/UIEventTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::String;
using UITest::MakeCanvas;
using UITest::MakeUIObject;

namespace UIGraphicTests
{
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// A rebuildable behaviour that records its stages; it can throw in one stage or run a hook there.
class StageRecorder : public MonoBehaviour, public IRebuildable
{
    ZORVO_CLASS(StageRecorder, MonoBehaviour)
    int throwAt = -1;
    bool transformFails = false;
    std::function<void(RebuildStage)> hook;
    std::string name;

    const std::string& Name() const { return name; }
    void Rebuild(RebuildStage stage) override
    {
        Log().push_back(Name() + ":" + std::to_string(int(stage)));
        if (hook)
            hook(stage);
        if (int(stage) == throwAt)
            System::ThrowInvalidOperationException("rebuild failed");
    }
    Ref<Transform> get_transform() override
    {
        if (transformFails)
            System::ThrowInvalidOperationException("no object");
        return Component::get_transform();
    }
    void OnLayoutDone() override { Log().push_back(Name() + ":layoutdone"); }
    void OnGraphicDone() override { Log().push_back(Name() + ":graphicdone"); }
    bool IsDestroyed() override { return !IsAliveForEquality(); }
};
ZORVO_DEFINE_CLASS_IN(StageRecorder, "UITests.dll", "UITests", "StageRecorder")
{
    b.Interface(IRebuildable::StaticClass());
}

// Copies the geometry it is given as the last mesh modifier of its object.
class GeometryProbe : public UIComponentBase, public IMeshModifier
{
    ZORVO_CLASS(GeometryProbe, UIComponentBase)
    std::vector<UIVertex> vertices;
    std::vector<int32_t> indices;
    int rebuilds = 0;
    void ModifyMesh(const Ref<Mesh>&) override {}
    void ModifyMesh(VertexHelper& helper) override
    {
        ++rebuilds;
        vertices.clear();
        indices.clear();
        Ref<System::List<UIVertex>> stream = System::List<UIVertex>::New();
        helper.CopyToTriangleStream(stream);
        UIVertex v{};
        for (int32_t i = 0; i < helper.get_vertexCount(); ++i)
        {
            helper.ReadVertex(v, i);
            vertices.push_back(v);
        }
        // Triangle corners as vertex positions give the index order back.
        for (int32_t i = 0; i < stream->get_Count(); ++i)
            for (size_t k = 0; k < vertices.size(); ++k)
                if (vertices[k].position == (*stream)[i].position && vertices[k].uv0 == (*stream)[i].uv0)
                {
                    indices.push_back(int32_t(k));
                    break;
                }
    }
};
ZORVO_DEFINE_CLASS_IN(GeometryProbe, "UITests.dll", "UITests", "GeometryProbe")
{
    b.Interface(IMeshModifier::StaticClass());
}

// A graphic with the base quad.
class PlainGraphic : public MaskAwareGraphic
{
    ZORVO_CLASS(PlainGraphic, MaskAwareGraphic)
    void Ctor()
    {
        MaskAwareGraphic::Ctor();
        m_LegacyMeshPath = false;
    }
};
ZORVO_DEFINE_CLASS_IN(PlainGraphic, "UITests.dll", "UITests", "PlainGraphic")
{
    ZORVO_CTOR()
}
} // namespace UIGraphicTests

using namespace UIGraphicTests;

namespace
{
std::string Joined() { return UIEventTest::Joined(Log()); }

struct Scene
{
    Ref<GameObject> canvas = MakeCanvas("Canvas");
    ~Scene() { UITest::DestroyNow(canvas); }
};
} // namespace

// ---- rebuild queue ----

TEST(UIRebuildQueue, AnElementWhoseTransformCannotBeReadIsDroppedAndTheRestRebuilt)
{
    Log().clear();
    Ref<GameObject> a = System::New<GameObject>(String::New("A"));
    Ref<GameObject> b = System::New<GameObject>(String::New("B"));
    Ref<StageRecorder> lost = a->AddComponent<StageRecorder>();
    Ref<StageRecorder> kept = b->AddComponent<StageRecorder>();
    lost->name = "L";
    kept->name = "K";
    lost->transformFails = true;
    CanvasRebuildQueue::QueueForLayout(lost);
    CanvasRebuildQueue::QueueForLayout(kept);
    LogCapture log;
    EXPECT_NO_THROW(Canvas::SendWillRenderCanvases());
    EXPECT_EQ(Joined(), "L:layoutdone K:0 K:1 K:2 K:layoutdone");
    EXPECT_EQ(log.Size(), 1u);
    EXPECT_EQ(CanvasRebuildQueue::get_instance().LayoutQueueCount(), 0);
    lost->transformFails = false;
    UITest::DestroyNow(a);
    UITest::DestroyNow(b);
}

TEST(UIRebuildQueue, StagesRunInOrderParentsFirstAndSurviveErrors)
{
    Log().clear();
    Ref<GameObject> parent = System::New<GameObject>(String::New("P"));
    Ref<GameObject> child = System::New<GameObject>(String::New("C"));
    child->get_transform()->SetParent(parent->get_transform(), false);
    Ref<StageRecorder> p = parent->AddComponent<StageRecorder>();
    Ref<StageRecorder> c = child->AddComponent<StageRecorder>();
    p->name = "P";
    c->name = "C";
    EXPECT_TRUE(CanvasRebuildQueue::TryQueueForLayout(c));
    EXPECT_FALSE(CanvasRebuildQueue::TryQueueForLayout(c));
    CanvasRebuildQueue::QueueForLayout(p);
    CanvasRebuildQueue::QueueForGraphic(c);
    c->throwAt = 1;
    // A graphic that asks to be queued from inside a graphic stage is refused once, with an error.
    bool refused = false;
    p->hook = [&](RebuildStage stage) {
        if (stage == RebuildStage::GraphicPrepare)
            refused = !CanvasRebuildQueue::TryQueueForGraphic(Ref<IRebuildable>(p));
    };
    CanvasRebuildQueue::QueueForGraphic(p);
    LogCapture log;
    Canvas::SendWillRenderCanvases();
    EXPECT_EQ(Joined(), "P:0 C:0 P:1 C:1 P:2 C:2 P:layoutdone C:layoutdone C:3 P:3 C:4 P:4 C:graphicdone P:graphicdone");
    EXPECT_TRUE(refused);
    EXPECT_EQ(log.Size(), 2u); // the rebuild's error and the refusal

    // A forced update from inside a rebuild is skipped with an error instead of running a pass inside the pass.
    Log().clear();
    log.Clear();
    c->throwAt = -1;
    p->hook = [](RebuildStage) { Canvas::UpdateCanvasesNow(); };
    CanvasRebuildQueue::QueueForLayout(p);
    Canvas::SendWillRenderCanvases();
    EXPECT_EQ(Joined(), "P:0 P:1 P:2 P:layoutdone");
    EXPECT_EQ(log.Size(), 3u);

    // Destroyed while queued: dropped, told once per queue, never rebuilt.
    Log().clear();
    p->hook = nullptr;
    CanvasRebuildQueue::QueueForLayout(c);
    CanvasRebuildQueue::QueueForGraphic(c);
    UITest::DestroyNow(child);
    Canvas::SendWillRenderCanvases();
    EXPECT_EQ(Joined(), "C:layoutdone C:graphicdone");

    // Taking an element out that was never queued still tells it both.
    Log().clear();
    CanvasRebuildQueue::Dequeue(Ref<IRebuildable>(p));
    EXPECT_EQ(Joined(), "P:layoutdone P:graphicdone");
    UITest::DestroyNow(parent);
    EXPECT_EQ(CanvasRebuildQueue::get_instance().LayoutQueueCount(), 0);
    EXPECT_EQ(CanvasRebuildQueue::get_instance().GraphicQueueCount(), 0);
}

// A bare element for the graphic queue's own list.
class SetElement : public System::Object, public IRebuildable
{
    ZORVO_CLASS(SetElement, System::Object)
    void Rebuild(RebuildStage) override {}
    Ref<Transform> get_transform() override { return nullptr; }
    void OnLayoutDone() override {}
    void OnGraphicDone() override {}
    bool IsDestroyed() override { return false; }
};
ZORVO_DEFINE_CLASS_IN(SetElement, "UITests.dll", "UITests", "SetElement")
{
    b.Interface(IRebuildable::StaticClass());
}

// The graphic queue's list against a plain vector through adds, removals in the middle, at the end
// and out of order (neighbours in its index move back over each gap) and clears: the same elements
// in the same order, each found exactly while it is in. Drawn from pools of sizes that keep the
// list short (searched in order), take it past that length and back, and make it long.
TEST(UIRebuildQueue, AnIdentityListKeepsItsElementsAndOrderThroughRemovals)
{
    for (const size_t poolSize : {size_t(7), size_t(12), size_t(300)})
    {
        std::vector<Ref<IRebuildable>> pool;
        for (size_t i = 0; i < poolSize; ++i)
            pool.push_back(Ref<IRebuildable>(System::New<SetElement>()));
        IdentityIndexedList<Ref<IRebuildable>> set;
        std::vector<Ref<IRebuildable>> model;
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (int step = 0; step < 6000; ++step)
        {
            const uint32_t roll = next() % 100;
            const Ref<IRebuildable>& item = pool[next() % pool.size()];
            const bool in = std::find(model.begin(), model.end(), item) != model.end();
            if (roll < 55)
            {
                ASSERT_EQ(set.Add(item), !in) << poolSize << " " << step;
                if (!in)
                    model.push_back(item);
            }
            else if (roll < 97)
            {
                ASSERT_EQ(set.Remove(item), in) << poolSize << " " << step;
                if (in)
                {
                    const auto at = std::find(model.begin(), model.end(), item);
                    *at = model.back();
                    model.pop_back();
                }
            }
            else if (roll < 99 && !model.empty())
            {
                const int32_t index = int32_t(next() % model.size());
                set.RemoveAt(index);
                model[size_t(index)] = model.back();
                model.pop_back();
            }
            else
            {
                set.Clear();
                model.clear();
            }
            ASSERT_EQ(set.Count(), int32_t(model.size())) << poolSize << " " << step;
            if (step % 50 == 0)
            {
                for (size_t k = 0; k < pool.size(); ++k)
                {
                    const auto at = std::find(model.begin(), model.end(), pool[k]);
                    ASSERT_EQ(set.IndexOf(pool[k]), at == model.end() ? -1 : int32_t(at - model.begin()))
                        << poolSize << " " << step;
                }
                for (size_t k = 0; k < model.size(); ++k)
                    ASSERT_EQ(set.At(int32_t(k)).GetObject(), model[k].GetObject()) << poolSize << " " << step;
            }
        }
    }
}

// ---- graphics and geometry ----

TEST(UIGraphic, TheBaseQuadAndDirtyMarking)
{
    Scene scene;
    Ref<GameObject> go = MakeUIObject("Quad", scene.canvas, Rect::Make(0, 0, 100, 50));
    Ref<PlainGraphic> graphic = go->AddComponent<PlainGraphic>();
    Ref<GeometryProbe> probe = go->AddComponent<GeometryProbe>();
    UITest::Frame();
    ASSERT_EQ(probe->vertices.size(), 4u);
    const Vector2 expectedPositions[] = {{0, 0}, {0, 50}, {100, 50}, {100, 0}};
    const Vector2 expectedUvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Vector2::FromVector3(probe->vertices[i].position), expectedPositions[i]) << i;
        EXPECT_EQ(probe->vertices[i].uv0, expectedUvs[i]) << i;
        EXPECT_EQ(probe->vertices[i].normal, (Vector3{0, 0, -1}));
        EXPECT_EQ(probe->vertices[i].color.a, 255);
    }
    EXPECT_EQ(probe->indices, (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));

    // The same colour queues nothing; a change of alpha alone does.
    const int before = probe->rebuilds;
    graphic->set_color(graphic->get_color());
    UITest::Frame();
    EXPECT_EQ(probe->rebuilds, before);
    graphic->set_color(Color::Make(1, 1, 1, 0.5f));
    UITest::Frame();
    EXPECT_EQ(probe->rebuilds, before + 1);
    EXPECT_EQ(probe->vertices[0].color.a, 127);
    // Equal by value is the same colour (a zero of the other sign, a NaN again); other bits that
    // are another value rebuild.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct ColourCase
    {
        const char* name;
        Color set;
        bool rebuilds;
    };
    const ColourCase colours[] = {{"red, no green", Color::Make(1, 0, 0, 1), true},
                                  {"negative zero green", Color::Make(1, -0.0f, 0, 1), false},
                                  {"NaN blue", Color::Make(1, 0, nan, 1), true},
                                  {"NaN blue again", Color::Make(1, 0, nan, 1), false},
                                  {"blue back", Color::Make(1, 0, 0, 1), true}};
    for (const ColourCase& c : colours)
    {
        const int was = probe->rebuilds;
        graphic->set_color(c.set);
        UITest::Frame();
        EXPECT_EQ(probe->rebuilds, was + (c.rebuilds ? 1 : 0)) << c.name;
    }

    // A disabled graphic marked dirty stays out of the queue.
    BehaviourAPI::set_enabled(graphic, false);
    graphic->MarkVerticesDirty();
    EXPECT_FALSE(graphic->VerticesDirty());
    EXPECT_EQ(CanvasRebuildQueue::get_instance().GraphicQueueCount(), 0);
    EXPECT_EQ(CanvasGraphicTable::GraphicsOf(scene.canvas->GetComponent<Canvas>()).Count(), 0);
    BehaviourAPI::set_enabled(graphic, true);
    EXPECT_EQ(CanvasGraphicTable::GraphicsOf(scene.canvas->GetComponent<Canvas>()).Count(), 1);
}

TEST(UIGraphic, ShadowAndOutlineCopiesAndPositionAsUV1)
{
    Scene scene;
    Ref<GameObject> go = MakeUIObject("Text", scene.canvas, Rect::Make(10, 20, 30, 40));
    Ref<PlainGraphic> graphic = go->AddComponent<PlainGraphic>();
    graphic->set_color(Color::Make(1, 1, 1, 128.0f / 255.0f));
    Ref<Shadow> shadow = go->AddComponent<Shadow>();
    Ref<GeometryProbe> probe = go->AddComponent<GeometryProbe>();
    UITest::Frame();
    // Six triangle corners: six shadow copies first, then the six originals.
    ASSERT_EQ(probe->vertices.size(), 12u);
    EXPECT_EQ(probe->vertices[0].color.a, 63); // 127 x 128 / 255, rounded down
    EXPECT_EQ(probe->vertices[0].position, (Vector3{1, -1, 0})); // the rect's own space: its corner is (0, 0)
    EXPECT_EQ(probe->vertices[6].position, (Vector3{0, 0, 0}));
    EXPECT_EQ(probe->vertices[6].color.a, 128);

    shadow->set_effectDistance(Vector2{1000, -1000});
    EXPECT_EQ(shadow->get_effectDistance(), (Vector2{600, -600}));
    BehaviourAPI::set_enabled(shadow, false);
    UITest::Frame();
    EXPECT_EQ(probe->vertices.size(), 4u); // inactive: the buffer is left as it was

    Ref<GameObject> outlined = MakeUIObject("Outlined", scene.canvas, Rect::Make(0, 0, 10, 10));
    outlined->AddComponent<PlainGraphic>();
    outlined->AddComponent<Outline>();
    outlined->AddComponent<PositionAsUV1>();
    Ref<GeometryProbe> outlineProbe = outlined->AddComponent<GeometryProbe>();
    UITest::Frame();
    ASSERT_EQ(outlineProbe->vertices.size(), 30u);
    EXPECT_EQ(outlineProbe->vertices[6].position, (Vector3{1, 1, 0}));   // (d.x, -d.y)
    EXPECT_EQ(outlineProbe->vertices[24].position, (Vector3{0, 0, 0}));  // the originals last
    for (const UIVertex& v : outlineProbe->vertices)
        EXPECT_EQ(v.uv1, Vector2::FromVector3(v.position));
}

TEST(UIVertexHelper, QuadsStreamsAndTheVertexLimit)
{
    VertexHelper helper;
    UIVertex quad[4]{};
    for (int i = 0; i < 4; ++i)
        quad[i].position = Vector3{float(i), 0, 0};
    helper.AppendQuad(quad);
    helper.AppendVertex(Vector3{9, 9, 0}, Color32::Make(1, 2, 3, 4), Vector2{0.5f, 0.5f});
    EXPECT_EQ(helper.get_vertexCount(), 5);
    EXPECT_EQ(helper.get_indexCount(), 6);
    UIVertex v{};
    helper.ReadVertex(v, 4);
    EXPECT_EQ(v.normal, (Vector3{0, 0, -1}));
    EXPECT_EQ(v.tangent, (Vector4{1, 0, 0, -1}));
    EXPECT_EQ(v.uv1, (Vector2{0, 0}));
    Ref<System::Array<UIVertex>> shortQuad = System::Array<UIVertex>::New(3);
    EXPECT_THROW(helper.AppendQuad(shortQuad), System::ManagedException);

    Ref<Mesh> mesh = System::New<Mesh>();
    helper.Clear();
    for (int i = 0; i < 65000; ++i)
        helper.AppendVertex(Vector3{float(i), 0, 0}, Color32{}, Vector2{});
    EXPECT_THROW(helper.WriteToMesh(mesh), System::ManagedException);
    EXPECT_EQ(mesh->get_vertexCount(), 0);
    helper.Clear();
    helper.AppendQuad(quad);
    helper.WriteToMesh(mesh);
    EXPECT_EQ(mesh->get_vertexCount(), 4);
}

// ---- raycaster ----

TEST(UIGraphicRaycaster, OverlayHitsAreDeepestFirstAndFiltersCount)
{
    Scene scene;
    Ref<GraphicRaycaster> raycaster = scene.canvas->AddComponent<GraphicRaycaster>();
    Ref<GameObject> back = MakeUIObject("Back", scene.canvas, Rect::Make(0, 0, 200, 200));
    back->AddComponent<PlainGraphic>();
    Ref<GameObject> front = MakeUIObject("Front", scene.canvas, Rect::Make(50, 50, 50, 50));
    Ref<PlainGraphic> frontGraphic = front->AddComponent<PlainGraphic>();
    Ref<GameObject> hidden = MakeUIObject("Hidden", scene.canvas, Rect::Make(0, 0, 200, 200));
    hidden->AddComponent<PlainGraphic>()->set_receivesRaycasts(false);
    // The canvas's build gives the graphics their depths.
    UITest::Frame();

    Ref<GameObject> system = System::New<GameObject>(String::New("ES"));
    Ref<EventSystem> eventSystem = system->AddComponent<EventSystem>();
    Ref<PointerEventRecord> pointer = System::New<PointerEventRecord>(eventSystem);
    Ref<RaycastRecordList> hits = RaycastRecordList::New();
    struct Case
    {
        Vector2 at;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{60, 60}, {"Front", "Back"}},
        {{10, 10}, {"Back"}},
        {{-1, 10}, {}},
        {{300, 300}, {}},
    };
    for (const Case& c : cases)
    {
        pointer->position = c.at;
        hits->Clear();
        raycaster->Raycast(pointer, hits);
        std::vector<std::string> names;
        for (int32_t i = 0; i < hits->get_Count(); ++i)
        {
            names.push_back((*hits)[i].gameObject->get_name()->ToUtf8());
            EXPECT_EQ((*hits)[i].index, float(i));
            EXPECT_EQ((*hits)[i].distance, 0.0f);
        }
        EXPECT_EQ(names, c.names) << c.at.x << "," << c.at.y;
    }

    // Turned away from the viewer: skipped while reversed graphics are ignored.
    // Turned about its left edge (its pivot), the front now covers x 0..50.
    front->get_transform()->set_localRotation(Quaternion::FromEulerDegrees(0, 180, 0));
    pointer->position = Vector2{40, 60};
    hits->Clear();
    raycaster->Raycast(pointer, hits);
    EXPECT_EQ(hits->get_Count(), 1);
    raycaster->set_ignoreReversedGraphics(false);
    hits->Clear();
    raycaster->Raycast(pointer, hits);
    EXPECT_EQ(hits->get_Count(), 2);
    UITest::DestroyNow(system);
}

// Each raycast sees the graphics as they are now: moved, resized, moved with a parent, added,
// removed, or moved while disabled and enabled again after earlier raycasts, with no frame between.
TEST(UIGraphicRaycaster, OverlayHitsFollowChangesMadeBetweenRaycasts)
{
    Scene scene;
    Ref<GraphicRaycaster> raycaster = scene.canvas->AddComponent<GraphicRaycaster>();
    Ref<GameObject> group = MakeUIObject("Group", scene.canvas, Rect::Make(0, 0, 400, 400));
    Ref<GameObject> mover = MakeUIObject("Mover", group, Rect::Make(0, 0, 100, 100));
    Ref<PlainGraphic> moverGraphic = mover->AddComponent<PlainGraphic>();
    Ref<GameObject> late = MakeUIObject("Late", scene.canvas, Rect::Make(300, 0, 50, 50));
    UITest::Frame();

    Ref<GameObject> system = System::New<GameObject>(String::New("ES"));
    Ref<PointerEventRecord> pointer = System::New<PointerEventRecord>(system->AddComponent<EventSystem>());
    Ref<RaycastRecordList> hits = RaycastRecordList::New();
    auto namesAt = [&](float x, float y) {
        pointer->position = Vector2{x, y};
        hits->Clear();
        raycaster->Raycast(pointer, hits);
        std::string names;
        for (int32_t i = 0; i < hits->get_Count(); ++i)
            names += (names.empty() ? "" : " ") + (*hits)[i].gameObject->get_name()->ToUtf8();
        return names;
    };
    struct Step
    {
        const char* what;
        std::function<void()> change;
        Vector2 at;
        const char* names;
    };
    const Step steps[] = {
        {"as made", [] {}, {50, 50}, "Mover"},
        {"moved", [&] { UITest::RectOf(mover)->set_anchoredPosition(Vector2{150, 150}); }, {50, 50}, ""},
        {"at its new place", [] {}, {200, 200}, "Mover"},
        {"grown", [&] { UITest::RectOf(mover)->set_sizeDelta(Vector2{200, 100}); }, {320, 200}, "Mover"},
        {"with its parent", [&] { UITest::RectOf(group)->set_anchoredPosition(Vector2{-100, 0}); }, {320, 200}, ""},
        {"with its parent, inside", [] {}, {220, 200}, "Mover"},
        {"scaled", [&] { group->get_transform()->set_localScale(Vector3{0.5f, 0.5f, 1}); }, {220, 200}, ""},
        {"scaled, inside", [] {}, {60, 80}, "Mover"},
        {"a graphic added", [&] { late->AddComponent<PlainGraphic>(); UITest::Frame(); }, {320, 20}, "Late"},
        {"disabled", [&] { moverGraphic->set_enabled(false); }, {60, 80}, ""},
        {"moved while disabled", [&] { UITest::RectOf(mover)->set_anchoredPosition(Vector2{200, 0}); }, {60, 80}, ""},
        {"enabled again", [&] { moverGraphic->set_enabled(true); UITest::Frame(); }, {60, 20}, "Mover"},
        {"destroyed", [&] { UITest::DestroyNow(late); }, {320, 20}, ""},
    };
    for (const Step& step : steps)
    {
        step.change();
        EXPECT_EQ(namesAt(step.at.x, step.at.y), step.names) << step.what;
    }
    UITest::DestroyNow(system);
}

// ---- the canvas and the clip mask a graphic finds ----

// A graphic finds its canvas and its rect mask again whenever what they depend on changed: its
// parent links, a component added or removed on the way, a rect mask enabled or disabled. Turning
// objects on and off alone changes neither answer.
TEST(UIGraphic, CanvasAndClipMaskFollowParentsComponentsAndMaskEnabling)
{
    Scene first;
    Ref<GameObject> second = MakeCanvas("Second");
    Ref<GameObject> clip = MakeUIObject("Clip", first.canvas, Rect::Make(0, 0, 100, 100));
    Ref<Rect2DMask> mask = clip->AddComponent<Rect2DMask>();
    Ref<GameObject> slot = MakeUIObject("Slot", clip, Rect::Make(0, 0, 50, 20));
    Ref<RawImage> image = MakeUIObject("Image", slot, Rect::Make(0, 0, 50, 20))->AddComponent<RawImage>();
    const Ref<Canvas> firstCanvas = first.canvas->GetComponent<Canvas>();
    const Ref<Canvas> secondCanvas = second->GetComponent<Canvas>();
    // Listed in the canvas's graphic table alone; in neither while hidden.
    auto listedIn = [&](const Ref<Canvas>& canvas) {
        return CanvasGraphicTable::GraphicsOf(canvas).Contains(Ref<Graphic>(image));
    };
    auto expect = [&](const Ref<Canvas>& canvas, const Ref<Rect2DMask>& clipParent, const char* step) {
        EXPECT_EQ(image->get_canvas().Get(), canvas.Get()) << step;
        EXPECT_EQ(image->ClipParent().Get(), clipParent.Get()) << step;
        EXPECT_TRUE(listedIn(canvas)) << step;
        EXPECT_FALSE(listedIn(canvas.Get() == firstCanvas.Get() ? secondCanvas : firstCanvas)) << step;
    };
    expect(firstCanvas, mask, "made");
    slot->SetActive(false);
    EXPECT_FALSE(listedIn(firstCanvas) || listedIn(secondCanvas));
    slot->SetActive(true);
    expect(firstCanvas, mask, "shown again");

    // Moved while hidden: shown again under the other canvas, outside the mask.
    slot->SetActive(false);
    slot->get_transform()->SetParent(second->get_transform(), false);
    EXPECT_FALSE(listedIn(firstCanvas) || listedIn(secondCanvas));
    slot->SetActive(true);
    expect(secondCanvas, nullptr, "moved to the second canvas");
    slot->get_transform()->SetParent(clip->get_transform(), false);
    expect(firstCanvas, mask, "moved back");

    // The mask switched off and on, each time with the graphic shown again.
    BehaviourAPI::set_enabled(mask, false);
    slot->SetActive(false);
    slot->SetActive(true);
    expect(firstCanvas, nullptr, "mask disabled");
    BehaviourAPI::set_enabled(mask, true);
    expect(firstCanvas, mask, "mask enabled");

    // A nearer mask and a nearer canvas added on the way.
    Ref<Rect2DMask> nearer = slot->AddComponent<Rect2DMask>();
    slot->SetActive(false);
    slot->SetActive(true);
    expect(firstCanvas, nearer, "nearer mask");
    Ref<Canvas> nested = slot->AddComponent<Canvas>();
    slot->SetActive(false);
    slot->SetActive(true);
    EXPECT_EQ(image->get_canvas().Get(), nested.Get());
    UITest::DestroyNow(second);
}

// Shown again, a text or image is marked and queued once for the rebuild, with or without a clip
// mask above it; a material listener hears both of its enabling's material marks.
TEST(UIGraphic, AGraphicShownAgainIsQueuedOnceAndItsMaterialListenerHearsEachMark)
{
    Scene s;
    Ref<GameObject> clip = MakeUIObject("Clip", s.canvas, Rect::Make(0, 0, 100, 100));
    clip->AddComponent<Rect2DMask>();
    struct Case
    {
        const char* name;
        bool image;
        bool masked;
    };
    const Case cases[] = {{"text", false, false}, {"image", true, false}, {"masked text", false, true}, {"masked image", true, true}};
    CanvasRebuildQueue& queue = CanvasRebuildQueue::get_instance();
    for (const Case& c : cases)
    {
        Ref<GameObject> slot = MakeUIObject(c.name, c.masked ? clip : s.canvas, Rect::Make(0, 0, 50, 20));
        Ref<GameObject> part = MakeUIObject("Part", slot, Rect::Make(0, 0, 50, 20));
        Ref<MaskAwareGraphic> graphic;
        if (c.image)
            graphic = part->AddComponent<Image>();
        else
            graphic = part->AddComponent<Text>();
        slot->SetActive(false);
        const int32_t hidden = queue.GraphicQueueCount();
        for (int round = 0; round < 2; ++round)
        {
            slot->SetActive(true);
            EXPECT_TRUE(graphic->MaterialDirty()) << c.name;
            EXPECT_EQ(queue.GraphicQueueCount(), hidden + 1) << c.name;
            EXPECT_EQ(graphic->ClipParent().Get() != nullptr, c.masked) << c.name;
            slot->SetActive(false);
            EXPECT_EQ(queue.GraphicQueueCount(), hidden) << c.name;
        }
        int heard = 0;
        Ref<ZorvoAction> listener = ZorvoAction::New([&heard] { ++heard; });
        graphic->AddMaterialDirtyListener(listener);
        slot->SetActive(true);
        EXPECT_EQ(heard, 2) << c.name;
        EXPECT_EQ(queue.GraphicQueueCount(), hidden + 1) << c.name;
        graphic->RemoveMaterialDirtyListener(listener);
        UITest::DestroyNow(slot);
    }
}

// Hidden, a graphic leaves its renderer cleared (no materials, white), whether or not it had asked
// for the renderer before; moved or reordered while hidden, it finds its clip mask again when shown.
TEST(UIGraphic, AHiddenGraphicClearsItsRendererAndFindsItsMaskWhenShownAfterAMove)
{
    Scene s;
    Ref<GameObject> clip = MakeUIObject("Clip", s.canvas, Rect::Make(0, 0, 100, 100));
    Ref<Rect2DMask> mask = clip->AddComponent<Rect2DMask>();
    Ref<GameObject> outside = MakeUIObject("Outside", s.canvas, Rect::Make(0, 0, 100, 100));
    for (const bool asked : {true, false})
    {
        Ref<GameObject> slot = MakeUIObject("Slot", clip, Rect::Make(0, 0, 50, 20));
        MakeUIObject("Before", clip, Rect::Make(0, 0, 50, 20));
        Ref<Text> text = MakeUIObject("Label", slot, Rect::Make(0, 0, 50, 20))->AddComponent<Text>();
        Ref<CanvasRenderer> renderer = text->get_gameObject()->GetComponent<CanvasRenderer>();
        ASSERT_TRUE(renderer);
        if (asked)
        {
            EXPECT_EQ(text->get_canvasRenderer().Get(), renderer.Get());
        }
        renderer->set_materialCount(2);
        renderer->SetColor(Color::Make(0.5f, 0.25f, 0.0f, 0.5f));
        slot->SetActive(false);
        EXPECT_EQ(renderer->get_materialCount(), 0) << asked;
        const Color c = renderer->GetColor();
        EXPECT_TRUE(c.r == 1.0f && c.g == 1.0f && c.b == 1.0f && c.a == 1.0f) << asked;

        // Reordered while hidden, then shown: still under the mask.
        slot->get_transform()->SetSiblingIndex(1);
        slot->SetActive(true);
        EXPECT_EQ(text->ClipParent().Get(), mask.Get()) << asked;
        // Moved out while hidden, and back while shown.
        slot->SetActive(false);
        slot->get_transform()->SetParent(outside->get_transform(), false);
        slot->SetActive(true);
        EXPECT_EQ(text->ClipParent().Get(), nullptr) << asked;
        slot->get_transform()->SetParent(clip->get_transform(), false);
        EXPECT_EQ(text->ClipParent().Get(), mask.Get()) << asked;
        UITest::DestroyNow(slot);
    }
    UITest::DestroyNow(outside);
}

// A graphic marked again is queued exactly once however the queue changed since its last mark:
// others taken out, a graphic of its own removed and added back, the queue emptied by a pass.
TEST(UIRebuildQueue, AGraphicMarkedAgainIsQueuedOnceAfterRemovalsAndPasses)
{
    Scene s;
    CanvasRebuildQueue& queue = CanvasRebuildQueue::get_instance();
    Ref<GameObject> first = MakeUIObject("First", s.canvas, Rect::Make(0, 0, 50, 20));
    Ref<GameObject> second = MakeUIObject("Second", s.canvas, Rect::Make(0, 0, 50, 20));
    Ref<Text> a = first->AddComponent<Text>();
    Ref<Text> b = second->AddComponent<Text>();
    CanvasRebuildQueue::RunRebuildPass();
    ASSERT_EQ(queue.GraphicQueueCount(), 0);
    a->SetAllDirty();
    a->SetAllDirty();
    EXPECT_EQ(queue.GraphicQueueCount(), 1);
    b->SetAllDirty();
    EXPECT_EQ(queue.GraphicQueueCount(), 2);
    // The other one taken out: the first is still in, once.
    second->SetActive(false);
    EXPECT_EQ(queue.GraphicQueueCount(), 1);
    a->set_color(Color::Make(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(queue.GraphicQueueCount(), 1);
    // Its own removal, then a mark: in again.
    first->SetActive(false);
    EXPECT_EQ(queue.GraphicQueueCount(), 0);
    first->SetActive(true);
    a->SetAllDirty();
    EXPECT_EQ(queue.GraphicQueueCount(), 1);
    // A pass empties the queue: the next mark queues it again.
    CanvasRebuildQueue::RunRebuildPass();
    EXPECT_EQ(queue.GraphicQueueCount(), 0);
    EXPECT_FALSE(a->MaterialDirty());
    a->SetAllDirty();
    EXPECT_EQ(queue.GraphicQueueCount(), 1);
    EXPECT_TRUE(a->MaterialDirty());
    CanvasRebuildQueue::RunRebuildPass();
    UITest::DestroyNow(first);
    UITest::DestroyNow(second);
}

// A graphic's layout request that needed nothing is made again once what it depends on changed: a
// layout group added above it, or the graphic moved under one.
TEST(UIGraphic, ALayoutRequestFoundQuietIsMadeAgainAfterAGroupAppearsOrAMove)
{
    Scene s;
    CanvasRebuildQueue& queue = CanvasRebuildQueue::get_instance();
    Ref<GameObject> plain = MakeUIObject("Plain", s.canvas, Rect::Make(0, 0, 100, 100));
    Ref<GameObject> grouped = MakeUIObject("Grouped", s.canvas, Rect::Make(0, 0, 100, 100));
    grouped->AddComponent<VerticalLayoutGroup>();
    Ref<GameObject> label = MakeUIObject("Label", plain, Rect::Make(0, 0, 50, 20));
    Ref<Text> text = label->AddComponent<Text>();
    CanvasRebuildQueue::RunRebuildPass();
    for (int round = 0; round < 2; ++round)
    {
        text->MarkLayoutDirty();
        EXPECT_EQ(queue.LayoutQueueCount(), 0) << round;
    }
    // Moved under the group: the request queues the group's layout.
    label->get_transform()->SetParent(grouped->get_transform(), false);
    CanvasRebuildQueue::RunRebuildPass();
    text->MarkLayoutDirty();
    EXPECT_EQ(queue.LayoutQueueCount(), 1);
    CanvasRebuildQueue::RunRebuildPass();
    // Back under the plain parent, quiet again; then a group added there.
    label->get_transform()->SetParent(plain->get_transform(), false);
    CanvasRebuildQueue::RunRebuildPass();
    text->MarkLayoutDirty();
    EXPECT_EQ(queue.LayoutQueueCount(), 0);
    plain->AddComponent<HorizontalLayoutGroup>();
    CanvasRebuildQueue::RunRebuildPass();
    text->MarkLayoutDirty();
    EXPECT_EQ(queue.LayoutQueueCount(), 1);
    CanvasRebuildQueue::RunRebuildPass();
    UITest::DestroyNow(plain);
    UITest::DestroyNow(grouped);
}
