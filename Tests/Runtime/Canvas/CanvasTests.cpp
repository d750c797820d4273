#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGeometryBlock.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasQuadWriting.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/RectTransform.h"
#include "Tests/Runtime/Canvas/CanvasTestNodes.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

using namespace UI;

namespace
{
::testing::Environment* const gCanvasTestEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterCanvasClasses,
                                   &RegisterMeshClass, &RegisterMaterialClass};
    },
    [] {
        SetScreenManager(new ScreenManagerHeadless(1136, 640));
    });

class CanvasTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Zorvo::GameObject* root : m_Roots)
            DestroyGameObjectHierarchy(*root);
        for (Object* object : m_Objects)
            DeleteObject(object);
    }

    Transform& Node(const char* name, Transform* parent) { return NewCanvasNode(name, parent, m_Roots); }
    static Canvas& AddCanvas(Transform& t) { return *static_cast<Canvas*>(AddComponent(t.GetGameObject(), ClassID_Canvas)); }
    static CanvasRenderer& AddRenderer(Transform& t)
    {
        return *static_cast<CanvasRenderer*>(AddComponent(t.GetGameObject(), ClassID_CanvasRenderer));
    }
    static CanvasGroup& AddGroup(Transform& t, float alpha)
    {
        CanvasGroup& group = *static_cast<CanvasGroup*>(AddComponent(t.GetGameObject(), ClassID_CanvasGroup));
        group.SetAlpha(alpha);
        return group;
    }
    static void Frame() { GetCanvasManagerPtr()->WillRenderCanvases(); }

    // A mesh of n sub-meshes, each one triangle over its own three vertices.
    Mesh& MakeMesh(int subMeshes)
    {
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        mesh->ResizeVerticesDefault(uint32_t(subMeshes * 3), 1u << kShaderChannelVertex);
        mesh->SetSubMeshCount(uint32_t(subMeshes), false);
        for (int s = 0; s < subMeshes; ++s)
        {
            const uint16_t indices[3] = {uint16_t(s * 3), uint16_t(s * 3 + 1), uint16_t(s * 3 + 2)};
            mesh->SetTrianglesU16(indices, 3, uint32_t(s), kPrimitiveTriangles);
        }
        return *mesh;
    }
    Material* NewMaterial()
    {
        Material* material = static_cast<Material*>(ProduceObject(ClassID_Material, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(material);
        return material;
    }
    static const UIRenderItem& ItemOf(CanvasRenderer& r)
    {
        return r.GetMainLink().data->m_RenderItems[size_t(r.GetMainLink().itemIndex)];
    }

    std::vector<Zorvo::GameObject*> m_Roots;
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(CanvasTest, FrameHooksAreInstalled)
{
    const PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    EXPECT_NE(hooks.canvasUpdateBatches, nullptr) << "the rect update";
    EXPECT_NE(hooks.canvasWillRender, nullptr);
    EXPECT_NE(hooks.canvasRenderOverlays, nullptr);
    EXPECT_NE(hooks.canvasUpdateRenderers, nullptr) << "the camera canvas placement";
    EXPECT_NE(hooks.canvasAfterUpdateManager, nullptr) << "the world submission";
    EXPECT_NE(hooks.canvasAfterJobSync, nullptr) << "the camera submission";
}

TEST_F(CanvasTest, NewCanvasDefaultsAndStoredForm)
{
    Canvas& canvas = AddCanvas(Node("root", nullptr));
    EXPECT_EQ(canvas.GetRenderMode(), kRenderModeWorldSpace);
    EXPECT_FLOAT_EQ(canvas.GetPlaneDistance(), 100.0f);
    EXPECT_FLOAT_EQ(canvas.GetScaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(canvas.GetReferencePixelsPerUnit(), 100.0f);
    EXPECT_TRUE(canvas.GetReceivesEvents());

    canvas.SetSortingOrder(int16_t(40000));
    canvas.SetPlaneDistance(55.0f);
    const dynamic_array<uint8_t> bytes = WriteFields(canvas);
    // Behaviour part: the game object reference (12 bytes) and the enabled byte aligned to 4.
    EXPECT_EQ(bytes.size(), 16u + 30u);
    Canvas& copy = *static_cast<Canvas*>(ProduceObject(ClassID_Canvas, 0, kMemBaseObject, kCreateObjectDefault));
    ReadFields(copy, bytes);
    // The read took the original's game object reference; the copy stays detached.
    copy.SetGameObjectInternal(nullptr);
    EXPECT_EQ(copy.GetSortingOrder(), -25536);
    EXPECT_FLOAT_EQ(copy.GetPlaneDistance(), 55.0f);
    DeleteObject(&copy);
}

TEST_F(CanvasTest, SetterRules)
{
    Transform& root = Node("root", nullptr);
    Canvas& canvas = AddCanvas(root);
    Canvas& nested = AddCanvas(Node("nested", &root));
    ASSERT_EQ(nested.GetParentCanvas(), &canvas);

    canvas.SetScaleFactor(0.0f);
    EXPECT_FLOAT_EQ(canvas.GetScaleFactor(), 0.0001f);
    canvas.SetScaleFactor(NAN);
    EXPECT_FLOAT_EQ(canvas.GetScaleFactor(), 0.0001f);
    canvas.SetScaleFactor(1.0f);
    canvas.SetReferencePixelsPerUnit(-5.0f);
    EXPECT_FLOAT_EQ(canvas.GetReferencePixelsPerUnit(), 0.0001f);
    canvas.SetReferencePixelsPerUnit(NAN);
    EXPECT_FLOAT_EQ(canvas.GetReferencePixelsPerUnit(), 0.0001f);
    canvas.SetPlaneDistance(NAN);
    EXPECT_FLOAT_EQ(canvas.GetPlaneDistance(), 100.0f) << "NaN is ignored";
    canvas.SetOverrideSorting(true);
    EXPECT_FALSE(canvas.GetOverrideSorting()) << "a root canvas is always sorted on its own";

    // A nested canvas reports and changes its root's mode and its sorting canvas's order.
    nested.SetRenderMode(kRenderModeScreenSpaceOverlay);
    EXPECT_EQ(canvas.GetRenderMode(), kRenderModeScreenSpaceOverlay);
    canvas.SetSortingOrder(7);
    nested.SetSortingOrder(3);
    EXPECT_EQ(nested.GetSortingOrder(), 7);

    // A camera canvas without a live camera counts as an overlay but keeps its stored mode.
    canvas.SetRenderMode(kRenderModeScreenSpaceCamera);
    EXPECT_EQ(canvas.GetRenderMode(), kRenderModeScreenSpaceOverlay);
    EXPECT_EQ(canvas.GetStoredRenderMode(), kRenderModeScreenSpaceCamera);
}

TEST_F(CanvasTest, OverlayCanvasesSortByOrder)
{
    Canvas& five = AddCanvas(Node("five", nullptr));
    five.SetRenderMode(kRenderModeScreenSpaceOverlay);
    five.SetSortingOrder(5);
    Canvas& minusThree = AddCanvas(Node("minus three", nullptr));
    minusThree.SetRenderMode(kRenderModeScreenSpaceOverlay);
    minusThree.SetSortingOrder(-3);
    CanvasManager& manager = *GetCanvasManagerPtr();
    EXPECT_LT(manager.GetCanvasIndex(&minusThree), manager.GetCanvasIndex(&five));
    five.GetGameObject().SetActive(false);
    EXPECT_EQ(manager.GetCanvasIndex(&five), int(manager.GetCanvases().size())) << "an inactive canvas";
}

TEST_F(CanvasTest, OverlayCanvasCoversTheScreen)
{
    Transform& root = Node("screen", nullptr);
    Canvas& canvas = AddCanvas(root);
    canvas.SetRenderMode(kRenderModeScreenSpaceOverlay);
    canvas.SetScaleFactor(2.0f);
    RectTransform& r = static_cast<RectTransform&>(root);
    EXPECT_EQ(r.GetSizeDelta(), Vector2f(568, 320));
    EXPECT_EQ(r.GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(r.GetAnchoredPosition(), Vector2f(568, 320));
    EXPECT_EQ(r.GetPivot(), Vector2f(0.5f, 0.5f));
}

TEST_F(CanvasTest, DepthsFollowTheHierarchyWithNestedCanvasesInline)
{
    Transform& root = Node("root", nullptr);
    AddCanvas(root);
    CanvasRenderer& a = AddRenderer(Node("a", &root));
    Transform& n = Node("n", &root);
    Canvas& nested = AddCanvas(n);
    CanvasRenderer& n1 = AddRenderer(Node("n1", &n));
    CanvasRenderer& n2 = AddRenderer(Node("n2", &n));
    CanvasRenderer& c = AddRenderer(Node("c", &root));
    EXPECT_EQ(a.GetAbsoluteDepth(), -1) << "not attached yet";
    Frame();
    EXPECT_EQ(a.GetAbsoluteDepth(), 0);
    EXPECT_EQ(n1.GetAbsoluteDepth(), 1);
    EXPECT_EQ(n2.GetAbsoluteDepth(), 2);
    EXPECT_EQ(c.GetAbsoluteDepth(), 3);
    EXPECT_FLOAT_EQ(nested.GetNestedOrder(), 0.0f);
    EXPECT_EQ(a.GetCanvas()->GetCanvasData().m_RenderItems.size(), 3u) << "a, the nested canvas, c";

    // An override-sorted nested canvas numbers its own tree from 0 and leaves no placeholder.
    nested.SetOverrideSorting(true);
    Frame();
    EXPECT_EQ(n1.GetAbsoluteDepth(), 0);
    EXPECT_EQ(c.GetAbsoluteDepth(), 1);
    EXPECT_EQ(a.GetCanvas()->GetCanvasData().m_RenderItems.size(), 2u);

    // A new sibling order renumbers.
    c.GetGameObject().GetTransform();
    static_cast<Transform*>(c.GetGameObject().GetTransform())->SetSiblingIndex(0);
    Frame();
    EXPECT_EQ(c.GetAbsoluteDepth(), 0);
    EXPECT_EQ(a.GetAbsoluteDepth(), 1);
}

// A nested canvas destroyed on its own (its game object stays) lets go of the renderers below it
// before it is deleted: they are drawn by the canvas above from then on, and a change to one of them
// reaches the canvas above, not the deleted one.
TEST_F(CanvasTest, RenderersBelowADestroyedNestedCanvasMoveToTheCanvasAbove)
{
    Transform& root = Node("root", nullptr);
    Canvas& top = AddCanvas(root);
    Transform& n = Node("n", &root);
    Canvas* nested = &AddCanvas(n);
    CanvasRenderer& inner = AddRenderer(Node("inner", &n));
    Frame();
    ASSERT_EQ(inner.GetCanvas(), nested);
    DestroyObjectChecked(nested);
    EXPECT_NE(inner.GetCanvas(), nested) << "the renderer still names the deleted canvas";
    const float red[4] = {1, 0, 0, 1};
    inner.SetColor(red);
    Frame();
    EXPECT_EQ(inner.GetCanvas(), &top);
    ASSERT_TRUE(inner.GetMainLink().IsAttached());
    EXPECT_EQ(inner.GetMainLink().data, &top.GetCanvasData());
}

// A renderer shown again draws into the nearest canvas above it as the hierarchy now is, whatever
// changed while it was hidden: a canvas added or destroyed above it, or a new parent under another
// canvas. Hidden and shown once before the change, it also has an earlier answer to hold on to; no
// frame links it to a canvas before it is shown, so the show itself finds the canvas.
TEST_F(CanvasTest, ARendererShownAgainFindsTheCanvasAboveAsItNowIs)
{
    enum Change
    {
        kNothing,
        kCanvasAddedAbove,
        kCanvasAboveDestroyed,
        kMovedUnderAnotherCanvas
    };
    struct Case
    {
        const char* name;
        Change change;
    };
    const Case cases[] = {
        {"nothing", kNothing},
        {"a canvas added on the parent", kCanvasAddedAbove},
        {"the parent's canvas destroyed", kCanvasAboveDestroyed},
        {"moved under another canvas", kMovedUnderAnotherCanvas},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform& root = Node("root", nullptr);
        Canvas& top = AddCanvas(root);
        Transform& other = Node("other", nullptr);
        Canvas& otherCanvas = AddCanvas(other);
        Transform& mid = Node("mid", &root);
        Canvas* midCanvas = c.change == kCanvasAboveDestroyed ? &AddCanvas(mid) : nullptr;
        Transform& leaf = Node("leaf", &mid);
        CanvasRenderer& renderer = AddRenderer(leaf);
        Zorvo::GameObject& go = leaf.GetGameObject();
        go.SetActive(false);
        go.SetActive(true);
        go.SetActive(false);
        Canvas* expected = &top;
        switch (c.change)
        {
        case kNothing:
            break;
        case kCanvasAddedAbove:
            expected = &AddCanvas(mid);
            break;
        case kCanvasAboveDestroyed:
            DestroyObjectChecked(midCanvas);
            break;
        case kMovedUnderAnotherCanvas:
            leaf.SetParent(&other, kTransformLocalPositionStays);
            expected = &otherCanvas;
            break;
        }
        go.SetActive(true);
        EXPECT_EQ(renderer.GetCanvas(), expected);
        Frame();
        EXPECT_EQ(renderer.GetCanvas(), expected);
        ASSERT_TRUE(renderer.GetMainLink().IsAttached());
        EXPECT_EQ(renderer.GetMainLink().data, &expected->GetCanvasData());
        TearDown();
        m_Roots.clear();
        m_Objects.clear();
    }
}

// A changed renderer waits in its canvas's dirty list once, however often it changes; moved to
// another canvas before the update it waits there instead; destroyed, it leaves the list. Listing and
// syncing a frame's changes ask for no memory once the lists have grown.
TEST_F(CanvasTest, ChangedRenderersWaitOnceInTheListOfTheCanvasTheyAreDrawnIn)
{
    CanvasManager& manager = *GetCanvasManagerPtr();
    Transform& rootA = Node("a", nullptr);
    Canvas& a = AddCanvas(rootA);
    Transform& rootB = Node("b", nullptr);
    Canvas& b = AddCanvas(rootB);
    Transform& moving = Node("moving", &rootA);
    CanvasRenderer& r = AddRenderer(moving);
    std::vector<CanvasRenderer*> others;
    for (int i = 0; i < 50; ++i)
        others.push_back(&AddRenderer(Node("other", &rootA)));
    Frame();
    ASSERT_FALSE(manager.HasDirtyRenderers(&a));

    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    r.SetColor(red);
    r.SetColor(green);
    EXPECT_EQ(r.GetDirtyListedCanvas(), &a);
    EXPECT_TRUE(manager.HasDirtyRenderers(&a));
    moving.SetParent(&rootB, kTransformLocalPositionStays);
    r.SetColor(red);
    EXPECT_EQ(r.GetDirtyListedCanvas(), &b);
    EXPECT_FALSE(manager.HasDirtyRenderers(&a)) << "the moved renderer still waits under its old canvas";
    Frame();
    ASSERT_EQ(r.GetMainLink().data, &b.GetCanvasData());
    EXPECT_FLOAT_EQ(ItemOf(r).color[1], 0.0f);
    EXPECT_EQ(r.GetDirtyWord(), 0);
    EXPECT_EQ(r.GetDirtyListedCanvas(), nullptr);

    // Destroyed while it waits: the update syncs the others and not it.
    others[7]->SetColor(red);
    others[8]->SetColor(red);
    DestroyObjectChecked(others[7]);
    others.erase(others.begin() + 7);
    Frame();
    EXPECT_FLOAT_EQ(ItemOf(*others[7]).color[1], 0.0f);
    EXPECT_FALSE(manager.HasDirtyRenderers(&a));

    for (int round = 0; round < 3; ++round)
    {
        const uint64_t before = GetThreadAllocationRequests();
        for (CanvasRenderer* other : others)
            other->SetColor(round % 2 == 0 ? green : red);
        manager.SyncDirtyRenderers(&a);
        const uint64_t asked = GetThreadAllocationRequests() - before;
        if (round > 0)
        {
            EXPECT_EQ(asked, 0u) << "round " << round;
        }
        EXPECT_FALSE(manager.HasDirtyRenderers(&a));
        EXPECT_FLOAT_EQ(ItemOf(*others[3]).color[1], round % 2 == 0 ? 1.0f : 0.0f);
    }
    Frame();
}

TEST_F(CanvasTest, PopInstructionAddsAnItemAfterTheChildren)
{
    Transform& root = Node("root", nullptr);
    Canvas& canvas = AddCanvas(root);
    Transform& mask = Node("mask", &root);
    CanvasRenderer& masker = AddRenderer(mask);
    masker.SetHasPopInstruction(true);
    CanvasRenderer& child = AddRenderer(Node("child", &mask));
    Frame();
    EXPECT_EQ(masker.GetMainLink().itemIndex, 0);
    EXPECT_EQ(child.GetMainLink().itemIndex, 1);
    EXPECT_EQ(masker.GetPopLink().itemIndex, 2);
    EXPECT_EQ(canvas.GetCanvasData().m_RenderItems.size(), 3u);
}

TEST_F(CanvasTest, RendererStateReachesItsItem)
{
    Transform& root = Node("root", nullptr);
    Canvas& canvas = AddCanvas(root);
    CanvasRenderer& r = AddRenderer(Node("r", &root));
    Frame();
    ASSERT_TRUE(r.GetMainLink().IsAttached());
    EXPECT_EQ(r.GetDirtyWord(), 0);

    const float white[4] = {1, 1, 1, 1};
    r.SetColor(white);
    EXPECT_EQ(r.GetDirtyWord(), 0x840) << "the same colour still marks";
    const float red[4] = {1, 0, 0, 0.5f};
    r.SetColor(red);
    Frame();
    EXPECT_FLOAT_EQ(ItemOf(r).color[3], 0.5f);

    // Seven sub-meshes and seven materials: five reach the item and the totals.
    Mesh& mesh = MakeMesh(7);
    r.SetMaterialCount(7);
    for (int i = 0; i < 7; ++i)
        r.SetMaterial(NewMaterial(), i);
    r.SetMesh(&mesh);
    Frame();
    EXPECT_EQ(ItemOf(r).subMeshCount, 5);
    EXPECT_NE(ItemOf(r).materials[4], 0);
    EXPECT_EQ(canvas.GetCanvasData().m_TotalIndexCount, 15);
    EXPECT_EQ(canvas.GetCanvasData().m_TotalVertexCount, 15);
    EXPECT_NE(ItemOf(r).geometry, nullptr);

    r.SetMaterialCount(1);
    Frame();
    EXPECT_EQ(ItemOf(r).subMeshCount, 1) << "as many sub-meshes as materials";

    r.SetCull(true);
    Frame();
    EXPECT_EQ(canvas.GetCanvasData().m_TotalIndexCount, 0);
    r.SetCull(false);
    r.SetHasPopInstruction(true);
    Frame();
    EXPECT_EQ(canvas.GetCanvasData().m_TotalIndexCount, 30) << "a pop instruction counts twice";

    r.Clear();
    EXPECT_TRUE(r.HasMoved());
    EXPECT_EQ(r.GetMaterialCount(), 0);
    Frame();
    EXPECT_FALSE(r.HasMoved());
    EXPECT_EQ(ItemOf(r).geometry, nullptr);
    EXPECT_EQ(ItemOf(r).subMeshCount, 0);
    EXPECT_EQ(canvas.GetCanvasData().m_TotalIndexCount, 0);
    EXPECT_FLOAT_EQ(ItemOf(r).color[1], 1.0f);
}

TEST_F(CanvasTest, MaterialIndexErrors)
{
    CanvasRenderer& r = AddRenderer(Node("alone", nullptr));
    LogCapture log;
    r.SetMaterialCount(1);
    Material* material = NewMaterial();
    r.SetMaterial(material, 1);
    r.SetMaterial(material, -1);
    EXPECT_EQ(log.Count("Failed setting material. Index is out of bounds."), 2);
    r.SetMaterial(material, 0);
    const uint16_t before = r.GetDirtyWord();
    r.SetMaterial(material, 0);
    EXPECT_EQ(r.GetDirtyWord(), before);
    r.SetMaterialCount(0);
    r.SetMaterial(material, 0);
    EXPECT_EQ(log.Count("Failed setting material. Index is out of bounds."), 3);
}

TEST_F(CanvasTest, GroupAlphaMultipliesDownTheTree)
{
    Transform& root = Node("root", nullptr);
    AddCanvas(root);
    Transform& outer = Node("outer", &root);
    Transform& inner = Node("inner", &outer);
    CanvasRenderer& r = AddRenderer(Node("r", &inner));
    AddGroup(outer, 0.5f);
    CanvasGroup& b = AddGroup(inner, 0.5f);
    Frame();
    EXPECT_FLOAT_EQ(ItemOf(r).groupAlpha, 0.25f);
    b.SetIgnoreParentGroups(true);
    b.SetAlpha(0.4f);
    Frame();
    EXPECT_FLOAT_EQ(ItemOf(r).groupAlpha, 0.4f);
    b.SetEnabled(false);
    Frame();
    EXPECT_FLOAT_EQ(ItemOf(r).groupAlpha, 0.5f) << "a disabled group neither counts nor stops the walk";

    b.SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(b.GetAlpha(), 1.0f);
    b.SetAlpha(-0.2f);
    EXPECT_FLOAT_EQ(b.GetAlpha(), 0.0f);
}

TEST_F(CanvasTest, PixelAdjustPointLandsOnWholePixels)
{
    Transform& root = Node("screen", nullptr);
    Canvas& canvas = AddCanvas(root);
    canvas.SetRenderMode(kRenderModeScreenSpaceOverlay);
    Transform& child = Node("child", &root);
    child.SetLocalPosition(Vector3f(10.3f, 20.6f, 0.0f));
    // Canvas space: the child's point lands at (10.5, 21.3); the screen rect starts at (-568, -320).
    const Vector2f snapped = canvas.PixelAdjustPoint(Vector2f(0.2f, 0.7f), &child);
    EXPECT_NEAR(snapped.x, 0.7f, 1e-4f);
    EXPECT_NEAR(snapped.y, 0.4f, 1e-4f);

    canvas.SetRenderMode(kRenderModeWorldSpace);
    EXPECT_EQ(canvas.PixelAdjustPoint(Vector2f(0.2f, 0.7f), &child), Vector2f(0.2f, 0.7f)) << "world space: unchanged";
}

TEST_F(CanvasTest, StoredFlagByteOtherThanOneReadsAsTrue)
{
    Canvas& canvas = AddCanvas(Node("flags", nullptr));
    dynamic_array<uint8_t> bytes = WriteFields(canvas);
    // After the Behaviour part (16 bytes), the mode (4), the camera reference (12) and the distance (4).
    ASSERT_EQ(bytes[36], 0);
    bytes[36] = 255;
    Canvas& copy = *static_cast<Canvas*>(ProduceObject(ClassID_Canvas, 0, kMemBaseObject, kCreateObjectDefault));
    ReadFields(copy, bytes);
    copy.SetGameObjectInternal(nullptr);
    EXPECT_TRUE(copy.GetPixelPerfect());
    DeleteObject(&copy);
}

// Geometry handed straight to a renderer reaches its item as the same streams through a mesh do, and
// the renderer writes its buffers again only once the canvas has let go of them.
TEST_F(CanvasTest, GeometryWrittenStraightInMatchesTheMeshPathAndReusesReleasedBuffers)
{
    Transform& root = Node("root", nullptr);
    Canvas& canvas = AddCanvas(root);
    CanvasRenderer& viaMesh = AddRenderer(Node("mesh", &root));
    CanvasRenderer& direct = AddRenderer(Node("direct", &root));

    const Vector3f positions[5] = {{1, 2, 0}, {1, 9, 0}, {7, 9, 0}, {7, 2, 0}, {40, 40, 5}};
    const Vector3f normals[5] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 1, 0}};
    const ColorRGBA32 colors[5] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 128), ColorRGBA32(0, 0, 255, 7),
                                   ColorRGBA32(1, 2, 3, 4), ColorRGBA32(9, 9, 9, 9)};
    const Vector2f uv0[5] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.5f, 0.5f}};
    const Vector2f uv1[5] = {{0.25f, 0}, {0, 0.25f}, {0, 0}, {0, 0}, {3, 3}};
    const Vector4f tangents[5] = {{1, 0, 0, -1}, {1, 0, 0, -1}, {1, 0, 0, -1}, {1, 0, 0, -1}, {0, 1, 0, 1}};
    // The fifth vertex is in no triangle: it widens the bounds but not the sub-mesh's range.
    const int32_t indices[6] = {1, 2, 3, 3, 0, 1};
    const uint16_t indices16[6] = {1, 2, 3, 3, 0, 1};

    Mesh& mesh = MakeMesh(1);
    mesh.SetVertices(positions, 5);
    mesh.SetColors32(colors, 5);
    mesh.SetUv(0, &uv0[0].x, 2, 5);
    mesh.SetUv(1, &uv1[0].x, 2, 5);
    mesh.SetNormals(normals, 5);
    mesh.SetTangents(tangents, 5);
    ASSERT_TRUE(mesh.SetTrianglesU16(indices16, 6, 0, kPrimitiveTriangles));
    mesh.RecalculateBounds();
    viaMesh.SetMesh(&mesh);

    CanvasGeometryInput input;
    input.vertexCount = 5;
    input.positions = positions;
    input.normals = normals;
    input.colors = colors;
    input.uv0 = uv0;
    input.uv1 = uv1;
    input.tangents = tangents;
    input.indices = indices;
    input.indexCount = 6;
    direct.SetGeometry(input);
    Frame();
    EXPECT_EQ(direct.GetDirtyWord(), 0);
    // The sub-mesh's vertex range is what counts: four each.
    EXPECT_EQ(canvas.GetCanvasData().m_TotalVertexCount, 8);
    EXPECT_EQ(canvas.GetCanvasData().m_TotalIndexCount, 12);

    const UIRenderItem& a = ItemOf(viaMesh);
    const UIRenderItem& b = ItemOf(direct);
    ASSERT_NE(b.geometry, nullptr);
    EXPECT_EQ(b.subMeshCount, a.subMeshCount);
    EXPECT_EQ(b.subMeshes[0].indexCount, 6u);
    EXPECT_EQ(b.subMeshes[0].firstVertex, a.subMeshes[0].firstVertex);
    EXPECT_EQ(b.subMeshes[0].vertexCount, a.subMeshes[0].vertexCount);
    EXPECT_EQ(b.localBounds.min, a.localBounds.min);
    EXPECT_EQ(b.localBounds.max, a.localBounds.max);
    EXPECT_EQ(b.geometry->m_IndexBuffer, a.geometry->m_IndexBuffer);
    const int channels[6] = {kShaderChannelVertex,    kShaderChannelNormal,    kShaderChannelColor,
                             kShaderChannelTexCoord0, kShaderChannelTexCoord1, kShaderChannelTangent};
    const size_t sizes[6] = {12, 12, 4, 8, 8, 16};
    for (int c = 0; c < 6; ++c)
    {
        const VertexData& va = a.geometry->m_VertexData;
        const VertexData& vb = b.geometry->m_VertexData;
        ASSERT_TRUE(vb.HasChannel(channels[c])) << c;
        EXPECT_EQ(vb.GetChannel(channels[c]).format, va.GetChannel(channels[c]).format) << c;
        EXPECT_EQ(vb.GetChannel(channels[c]).dimension, va.GetChannel(channels[c]).dimension) << c;
        for (uint32_t v = 0; v < 5; ++v)
        {
            uint32_t strideA = 0, strideB = 0;
            const uint8_t* pa = va.ChannelAt(channels[c], v, &strideA);
            const uint8_t* pb = vb.ChannelAt(channels[c], v, &strideB);
            EXPECT_EQ(std::memcmp(pa, pb, sizes[c]), 0) << "channel " << c << " vertex " << v;
        }
    }

    // The item holds the first block: the next write goes elsewhere and leaves it alone; once the
    // item takes the second, the first is written again.
    SharedMeshData* first = b.geometry;
    const Vector3f moved[5] = {{2, 2, 0}, {2, 9, 0}, {8, 9, 0}, {8, 2, 0}, {40, 40, 5}};
    input.positions = moved;
    direct.SetGeometry(input);
    EXPECT_EQ(ItemOf(direct).geometry, first);
    uint32_t stride = 0;
    EXPECT_EQ(reinterpret_cast<const Vector3f*>(first->m_VertexData.ChannelAt(kShaderChannelVertex, 0, &stride))->x, 1.0f);
    Frame();
    SharedMeshData* second = ItemOf(direct).geometry;
    EXPECT_NE(second, first);
    EXPECT_EQ(reinterpret_cast<const Vector3f*>(second->m_VertexData.ChannelAt(kShaderChannelVertex, 0, &stride))->x, 2.0f);
    input.positions = positions;
    direct.SetGeometry(input);
    Frame();
    EXPECT_EQ(ItemOf(direct).geometry, first);

    // No vertices: an empty sub-mesh and nothing counted.
    direct.SetGeometry(CanvasGeometryInput{});
    Frame();
    EXPECT_EQ(canvas.GetCanvasData().m_TotalVertexCount, 4);
    EXPECT_EQ(ItemOf(direct).subMeshes[0].indexCount, 0u);
}

// Quads handed in (to the renderer's own store, or to its range of the canvas block) fold their
// bounds as the same vertices and triangles given as general geometry do, bit for bit: signed
// zeros and NaN keep the value the general fold keeps.
TEST_F(CanvasTest, QuadBoundsFoldAsTheGeneralGeometryDoes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ColorRGBA32 white(255, 255, 255, 255);
    struct Case
    {
        const char* name;
        std::vector<CanvasQuad> quads;
    };
    const Case cases[] = {
        {"plain", {{{1, 2}, {7, 9}, {0, 0}, {1, 1}, white}}},
        {"signed zeros", {{{-0.0f, 0.0f}, {0.0f, -0.0f}, {0, 0}, {1, 1}, white}, {{0.0f, -0.0f}, {-0.0f, 0.0f}, {0, 0}, {1, 1}, white}}},
        {"flipped and equal edges", {{{5, 5}, {-3, 5}, {0, 0}, {1, 1}, white}, {{-3, 8}, {-3, -1}, {0, 0}, {1, 1}, white}}},
        {"NaN corners", {{{nan, 1}, {4, nan}, {0, 0}, {1, 1}, white}, {{2, 3}, {nan, 6}, {0, 0}, {1, 1}, white}}},
        {"one quad, signed zeros", {{{0.0f, -0.0f}, {-0.0f, 0.0f}, {0.25f, 0}, {1, 0.5f}, ColorRGBA32(1, 2, 3, 4)}}},
        {"one quad, flipped", {{{7, 9}, {-2, -4}, {1, 1}, {0, 0}, white}}},
        {"one quad, NaN corner", {{{nan, 1}, {4, nan}, {0, 0}, {1, 1}, white}}},
    };
    auto sameBytes = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform& root = Node("root", nullptr);
        AddCanvas(root);
        CanvasRenderer& general = AddRenderer(Node("general", &root));
        CanvasRenderer& quads = AddRenderer(Node("quads", &root));
        CanvasRenderer& inBlock = AddRenderer(Node("block", &root));
        CanvasRenderer& written = AddRenderer(Node("inline", &root));
        Frame();

        std::vector<Vector3f> positions;
        std::vector<int32_t> indices;
        for (const CanvasQuad& q : c.quads)
        {
            const int32_t first = int32_t(positions.size());
            positions.insert(positions.end(), {Vector3f(q.min.x, q.min.y, 0), Vector3f(q.min.x, q.max.y, 0),
                                               Vector3f(q.max.x, q.max.y, 0), Vector3f(q.max.x, q.min.y, 0)});
            indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
        }
        CanvasGeometryInput input;
        input.vertexCount = uint32_t(positions.size());
        input.positions = positions.data();
        input.indices = indices.data();
        input.indexCount = uint32_t(indices.size());
        general.SetGeometry(input);
        const uint32_t count = uint32_t(c.quads.size());
        quads.SetQuads(c.quads.data(), count);
        ASSERT_TRUE(inBlock.SetQuadsInBlock(c.quads.data(), count));
        // Written again in place, through the block alone.
        ASSERT_TRUE(CanvasRenderer::SetQuadsInRange(*inBlock.GetGeometryBlock(), inBlock.GetGeometryBlockRange(), &inBlock,
                                                    c.quads.data(), count));
        std::vector<CanvasRenderer*> compared = {&quads, &inBlock};
        if (count == 1)
        {
            // A pass's inline write of one quad: the same vertices, bounds and change note.
            ASSERT_TRUE(written.SetQuadsInBlock(c.quads.data(), 1));
            CanvasGeometryBlock& block = *written.GetGeometryBlock();
            const int32_t range = written.GetGeometryBlockRange();
            std::memset(block.VerticesOf(range), 0xAB, 4 * CanvasGeometryBlock::kVertexBytes);
            QuadWriting::WriteOneRangeQuad(block, range, block.GetRange(range), c.quads[0]);
            EXPECT_EQ(std::memcmp(block.VerticesOf(range), inBlock.GetGeometryBlock()->VerticesOf(inBlock.GetGeometryBlockRange()),
                                  4 * CanvasGeometryBlock::kVertexBytes),
                      0);
            EXPECT_TRUE(block.GetRange(range).listed);
            EXPECT_NE(block.GetRange(range).changes & kDirtyMesh, 0);
            compared.push_back(&written);
        }
        for (CanvasRenderer* r : compared)
        {
            EXPECT_TRUE(sameBytes(r->GetLocalBounds(), general.GetLocalBounds())) << r->GetGameObject().GetName();
            EXPECT_TRUE(sameBytes(r->GetSubMeshes()[0].localAABB, general.GetSubMeshes()[0].localAABB))
                << r->GetGameObject().GetName();
        }
        DestroyGameObjectHierarchy(root.GetGameObject());
        m_Roots.pop_back();
    }
}

// A renderer told of a move marks what its next sync must redo: a canvas's move it was warned of once
// leaves its batch as it is unless the canvas snaps to pixels, and a new order among siblings leaves
// the whole order to be rebuilt instead.
TEST_F(CanvasTest, TransformChangesMarkWhatTheRendererMustRedo)
{
    enum Move
    {
        kOwn,
        kParent,
        kParentOrder,
        kOwnOrder
    };
    struct Case
    {
        const char* name;
        Move move;
        bool pixelPerfect;
        bool canvasMoved;
        uint16_t dirty;
    };
    constexpr uint16_t kMoved = kDirtyRebatch | kDirtyCanvasBounds | kDirtyTransform | kDirtyClipping;
    const Case cases[] = {
        {"own move", kOwn, false, false, kMoved},
        {"parent's move", kParent, false, false, kMoved},
        {"parent's move after the canvas's", kParent, false, true, kMoved & ~kDirtyRebatch},
        {"own move after the canvas's", kOwn, false, true, kMoved},
        {"own move, pixel perfect", kOwn, true, false, kMoved},
        {"parent's move, pixel perfect", kParent, true, false, kMoved},
        {"parent's move after the canvas's, pixel perfect", kParent, true, true, kMoved},
        {"parent's new order", kParentOrder, false, false, 0},
        {"own new order", kOwnOrder, false, false, 0},
        {"parent's new order, pixel perfect", kParentOrder, true, false, 0},
        {"parent's new order after the canvas's", kParentOrder, false, true, kMoved & ~kDirtyRebatch},
        {"own new order after the canvas's", kOwnOrder, false, true, 0},
    };
    for (const Case& c : cases)
    {
        Transform& root = Node("root", nullptr);
        Canvas& canvas = AddCanvas(root);
        canvas.SetRenderMode(kRenderModeScreenSpaceOverlay);
        canvas.SetPixelPerfect(c.pixelPerfect);
        Transform& parent = Node("parent", &root);
        Node("sibling", &root);
        Transform& leaf = Node("leaf", &parent);
        Node("leaf's sibling", &parent);
        CanvasRenderer& r = AddRenderer(leaf);
        Frame();
        ASSERT_EQ(r.GetDirtyWord(), 0) << c.name;
        if (c.canvasMoved)
            r.MarkCanvasMoved();
        if (c.move == kParentOrder || c.move == kOwnOrder)
            (c.move == kOwnOrder ? leaf : parent).SetSiblingIndex(1);
        else
            (c.move == kOwn ? leaf : parent).SetLocalPosition(Vector3f(3, 4, 0));
        EXPECT_EQ(r.GetDirtyWord(), c.dirty) << c.name;
        // The warning holds for one telling.
        Frame();
        parent.SetLocalPosition(Vector3f(5, 6, 0));
        EXPECT_EQ(r.GetDirtyWord(), kMoved) << c.name << ", then the parent's move";
        Frame();
        DestroyGameObjectHierarchy(root.GetGameObject());
        m_Roots.clear();
    }
}
