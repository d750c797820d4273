// Runs of render nodes drawn through the GL ES device: static batch groups, dynamic batches and
// single draws, read back as pixels and counted in the device statistics.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/RenderNodeRuns.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/GLES/GLESProgramTest.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

namespace
{
constexpr uint32_t kRunRed = 0xFF0000FFu;
constexpr uint32_t kRunGreen = 0xFF00FF00u;
constexpr uint32_t kRunBlack = 0xFF000000u;

::testing::Environment* const gRunEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterMeshClass};
        startup.lastStage = kEngineStartClasses;
    });

Mesh* RunNewMesh()
{
    return static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
}

void RunDeleteMesh(Mesh* mesh)
{
    mesh->CleanupBeforeDestroy();
    DeleteObject(mesh);
}

// A renderer that draws its mesh itself when drawn alone and counts those draws.
class RunTestRenderer : public BaseRenderer
{
public:
    explicit RunTestRenderer(Mesh* mesh, int staticKey = 0) : BaseRenderer(kRendererMesh), m_Mesh(mesh), m_Key(staticKey) {}
    void UpdateTransformInfo() override {}
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override
    {
        ++m_Renders;
        DrawUtil::DrawMeshRaw(channels, *m_Mesh, subsetIndex);
    }
    int GetMaterialCount() const override { return 0; }
    Material* GetMaterial(int) const override { return nullptr; }
    int GetLayer() const override { return 0; }

    Mesh* m_Mesh;
    int m_Key;
    int m_Renders = 0;
};

void RunTestQuery(BaseRenderer& renderer, RendererDrawData& out)
{
    RunTestRenderer& r = static_cast<RunTestRenderer&>(renderer);
    out.mesh = r.m_Mesh;
    out.staticBatchKey = r.m_Key;
}

// A square of clip space around the origin, 0.25 wide, in one colour; sub-mesh s holds square s.
void RunFillSquares(Mesh& mesh, const std::vector<Vector3f>& centres, const ColorRGBA32& color)
{
    std::vector<Vector3f> positions;
    for (const Vector3f& c : centres)
        positions.insert(positions.end(), {Vector3f(c.x - 0.125f, c.y - 0.125f, 0), Vector3f(c.x + 0.125f, c.y - 0.125f, 0),
                                           Vector3f(c.x + 0.125f, c.y + 0.125f, 0), Vector3f(c.x - 0.125f, c.y + 0.125f, 0)});
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    const std::vector<ColorRGBA32> colors(positions.size(), color);
    mesh.SetColors32(colors.data(), uint32_t(colors.size()));
    mesh.SetSubMeshCount(uint32_t(centres.size()), false);
    for (uint32_t s = 0; s < centres.size(); ++s)
    {
        const int32_t b = int32_t(s * 4);
        const int32_t tris[] = {b, b + 1, b + 2, b, b + 2, b + 3};
        ASSERT_TRUE(mesh.SetTriangles(tris, 6, s, kPrimitiveTriangles));
    }
}

Matrix4x4f RunTranslation(float x, float y)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.m_Data[12] = x;
    m.m_Data[13] = y;
    return m;
}

class RenderNodeRunsTest : public GLESProgramTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        UseProgram(kVertexColorGLSL);
        UseClipSpaceDrawing();
    }
    // The pixel under the centre of a square at clip-space (x, y).
    uint32_t At(float x, float y) { return Pixel(int((x + 1) * 0.5f * kWidth), int((y + 1) * 0.5f * kHeight)); }
};
} // namespace

TEST(RenderNodeRunRules, SizeTestAndTheWidenedChannelBlock)
{
    // Mask bits: vertex 0, normal 1, colour 2, texture coordinates 3-6, tangent 7.
    EXPECT_EQ(WidenBatchChannelMask(0x1u), 0x1u);
    EXPECT_EQ(WidenBatchChannelMask(0x1u | 0x4u | 0x20u), 0x1u | 0x4u | 0x8u | 0x10u | 0x20u);
    EXPECT_EQ(WidenBatchChannelMask(0x83u | 0x40u), 0x83u | 0x40u) << "one texture channel is its own range";

    Mesh* mesh = RunNewMesh();
    std::vector<Vector3f> positions(301, Vector3f(0, 0, 0));
    mesh->SetVertices(positions.data(), 301);
    const struct
    {
        uint32_t mask, vertices;
        bool expected;
    } cases[] = {
        {0x7u, 300, true},   // 900 attributes
        {0xFu, 300, false},  // 1200 attributes
        {0x1u, 301, false},  // too many vertices whatever the channels
        {0x1u, 10, true},
    };
    EXPECT_FALSE(CanDynamicBatchMesh(*mesh, 0x1u, 10)) << "no index data";
    const int32_t tris[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetTriangles(tris, 3, 0, kPrimitiveTriangles));
    for (const auto& c : cases)
        EXPECT_EQ(CanDynamicBatchMesh(*mesh, c.mask, c.vertices), c.expected) << c.mask << " " << c.vertices;
    RunDeleteMesh(mesh);
}

TEST_F(RenderNodeRunsTest, SmallMeshesMergeIntoOneDrawUnlessMirroredOrNotAllowed)
{
    Mesh* mesh = RunNewMesh();
    RunFillSquares(*mesh, {Vector3f(0, 0, 0)}, ColorRGBA32(0, 255, 0, 255));
    std::vector<RunTestRenderer> renderers(3, RunTestRenderer(mesh));
    const float xs[] = {-0.5f, 0.0f, 0.5f};
    const struct
    {
        bool dynamic;
        uint32_t middleTransform;
        int draws, renders;
    } cases[] = {
        {true, 0, 1, 0},                          // one dynamic batch
        {false, 0, 3, 3},                         // batching not allowed: one by one
        {true, kOddNegativeScaleTransform, 3, 3}, // the mirrored node splits the run into single nodes
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.draws);
        std::vector<BatchItem> run;
        for (int i = 0; i < 3; ++i)
        {
            renderers[size_t(i)].m_Renders = 0;
            run.push_back(BatchItem{RunTranslation(xs[i], 0), &renderers[size_t(i)], 0, i == 1 ? c.middleTransform : 0u});
        }
        m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        const int drawsBefore = m_Device->GetFrameStats().drawCalls;
        DrawRenderNodeRun(run.data(), 3, Channels(), c.dynamic, RunTestQuery);
        EXPECT_EQ(m_Device->GetFrameStats().drawCalls - drawsBefore, c.draws);
        int renders = 0;
        for (const RunTestRenderer& r : renderers)
            renders += r.m_Renders;
        EXPECT_EQ(renders, c.renders);
        for (float x : xs)
            EXPECT_EQ(At(x, 0), kRunGreen) << x;
        EXPECT_EQ(At(-0.25f, 0), kRunBlack) << "between the squares";
    }
    m_Device->SetInvertWinding(false);
    RunDeleteMesh(mesh);
}

TEST_F(RenderNodeRunsTest, NodesOfOneStaticBatchGoOutAsOneDrawOfSeveralRanges)
{
    // A static batch: one mesh whose sub-meshes are already placed; the renderers share its key.
    Mesh* batch = RunNewMesh();
    RunFillSquares(*batch, {Vector3f(-0.5f, 0.5f, 0), Vector3f(0.5f, -0.5f, 0)}, ColorRGBA32(255, 0, 0, 255));
    Mesh* single = RunNewMesh();
    RunFillSquares(*single, {Vector3f(0, 0, 0)}, ColorRGBA32(0, 255, 0, 255));
    RunTestRenderer first(batch, batch->GetInstanceID()), second(batch, batch->GetInstanceID()), other(single);
    const Matrix4x4f identity = RunTranslation(0, 0);
    const BatchItem run[] = {BatchItem{identity, &first, 0, 0}, BatchItem{identity, &second, 1, 0},
                             BatchItem{identity, &other, 0, 0}};
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const GfxDeviceStats before = m_Device->GetFrameStats();
    DrawRenderNodeRun(run, 3, Channels(), true, RunTestQuery);
    const GfxDeviceStats& after = m_Device->GetFrameStats();
    EXPECT_EQ(after.batches - before.batches, 1);
    EXPECT_EQ(after.batchedDraws - before.batchedDraws, 2) << "two ranges";
    EXPECT_EQ(after.batchedPrimitives - before.batchedPrimitives, 4);
    EXPECT_EQ(first.m_Renders + second.m_Renders, 0);
    EXPECT_EQ(other.m_Renders, 1) << "the last node is alone: drawn by its renderer";
    EXPECT_EQ(At(-0.5f, 0.5f), kRunRed);
    EXPECT_EQ(At(0.5f, -0.5f), kRunRed);
    EXPECT_EQ(At(0, 0), kRunGreen);
    EXPECT_EQ(At(0.5f, 0.5f), kRunBlack);
    RunDeleteMesh(batch);
    RunDeleteMesh(single);
}
