#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

namespace
{
// Draws a full-height strip of clip space from x0 to x1 with whatever program is bound.
class BatchBlockStripRenderer : public BaseRenderer
{
public:
    BatchBlockStripRenderer(float x0, float x1, bool batches) : BaseRenderer(kRendererMesh), m_X0(x0), m_X1(x1), m_Batches(batches) {}
    void UpdateTransformInfo() override {}
    void Render(int, const Quillon::ChannelAssigns& channels) override
    {
        GfxDevice& device = GetGfxDevice();
        device.ImmediateBegin(kPrimitiveQuads, &channels);
        device.ImmediateVertex(m_X0, -1, 0);
        device.ImmediateVertex(m_X1, -1, 0);
        device.ImmediateVertex(m_X1, 1, 0);
        device.ImmediateVertex(m_X0, 1, 0);
        device.ImmediateEnd();
    }
    bool CanBatch() const override { return m_Batches; }
    int GetMaterialCount() const override { return 0; }
    Material* GetMaterial(int) const override { return nullptr; }
    int GetLayer() const override { return 0; }

private:
    float m_X0, m_X1;
    bool m_Batches;
};

enum BatchBlockPath
{
    kBatchBlockAddUnbatched,
    kBatchBlockAddThenFlush,
    kBatchBlockRenderImmediate,
};

void BatchBlockDraw(BatchRenderer& batch, BaseRenderer& renderer, BatchBlockPath path, const Quillon::ChannelAssigns* channels)
{
    VisibleObject object{};
    object.worldMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
    switch (path)
    {
    case kBatchBlockAddUnbatched:
        batch.Add(&renderer, object, 0, nullptr, channels, false);
        break;
    case kBatchBlockAddThenFlush:
        batch.Add(&renderer, object, 0, nullptr, channels, true);
        EXPECT_EQ(batch.GetQueuedCount(), 1);
        batch.Flush();
        break;
    case kBatchBlockRenderImmediate:
        batch.RenderImmediate(&renderer, object, 0, channels);
        break;
    }
}
} // namespace

// A value put in the batcher's block reaches the next draw, whichever way it is drawn, and is gone
// for the draw after it: the program is bound again with green before the second strip, as the
// next pass would do, and the emptied block must not turn it red again.
TEST_F(GLESDeviceTest, BatchPropertyBlockReachesTheNextDrawOnly)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kSolidColorGLSL, output);
    ASSERT_NE(program, nullptr);
    const float red[4] = {1, 0, 0, 1};
    for (BatchBlockPath path : {kBatchBlockAddUnbatched, kBatchBlockAddThenFlush, kBatchBlockRenderImmediate})
    {
        SCOPED_TRACE(int(path));
        UseClipSpaceDrawing();
        BindProgram(program, *output.GetParams(), {{"_Color", {0, 1, 0, 1}}});
        BatchBlockStripRenderer left(-1, 0, true), right(0, 1, true);
        BatchRenderer batch;
        batch.GetPropertyBlock().AddVector(GetGpuPropertyID("_Color"), red);
        BatchBlockDraw(batch, left, path, output.GetChannelAssigns());
        EXPECT_EQ(batch.GetPropertyBlock().GetPropertyCount(), 0u);
        BindProgram(program, *output.GetParams(), {{"_Color", {0, 1, 0, 1}}});
        BatchBlockDraw(batch, right, path, output.GetChannelAssigns());
        EXPECT_EQ(Pixel(4, kHeight / 2), 0xFF0000FFu);
        EXPECT_EQ(Pixel(kWidth - 4, kHeight / 2), 0xFF00FF00u);
    }
    m_Device->DestroyGpuProgram(program);
}

// An object's reflection sources are queued in the block as well as written to the built-in values,
// after the queued draws went out with the values they were queued under.
TEST_F(GLESDeviceTest, BatchReflectionProbesFillTheBlockAfterTheQueuedDraws)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kSolidColorGLSL, output);
    ASSERT_NE(program, nullptr);
    UseClipSpaceDrawing();
    BindProgram(program, *output.GetParams(), {{"_Color", {0, 1, 0, 1}}});
    BatchBlockStripRenderer left(-1, 0, true);
    BatchRenderer batch;
    VisibleObject object{};
    object.worldMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
    batch.Add(&left, object, 0, nullptr, output.GetChannelAssigns(), true);

    ReflectionProbeBlend blend{};
    blend.probes[0].center = Vector3f(1, 2, 3);
    blend.probes[0].extents = Vector3f(1, 1, 1);
    blend.probes[0].textureID = 7;
    blend.probes[1].position = Vector4f(4, 5, 6, 1);
    blend.blend = 0.25f;
    ApplyReflectionProbesToBatch(batch, blend);
    EXPECT_EQ(batch.GetQueuedCount(), 0);
    EXPECT_EQ(Pixel(4, kHeight / 2), 0xFF00FF00u);

    const MaterialPropertyBlock& block = batch.GetPropertyBlock();
    const int32_t boxMin = PropertyNameToIndex("zorvo_SpecCube0_BoxMin");
    const int32_t position1 = PropertyNameToIndex("zorvo_SpecCube1_ProbePosition");
    ASSERT_NE(boxMin, -1);
    ASSERT_NE(position1, -1);
    const float* lo = block.GetVector(boxMin);
    ASSERT_NE(lo, nullptr);
    EXPECT_EQ(Vector4f(lo[0], lo[1], lo[2], lo[3]), Vector4f(0, 1, 2, 0.25f));
    const float* p1 = block.GetVector(position1);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(Vector4f(p1[0], p1[1], p1[2], p1[3]), Vector4f(4, 5, 6, 1));
    // Two textures and eight vectors.
    EXPECT_EQ(block.GetPropertyCount(), 10u);
    batch.FlushPropertyBlock();
    EXPECT_EQ(batch.GetPropertyBlock().GetPropertyCount(), 0u);
    m_Device->DestroyGpuProgram(program);
}

// A batch is initialised afresh for each pass: the values, caller data and dynamic-batching switch the
// last pass left are gone, and it draws through the current device. A pass's reflection sources start
// from an empty blend that is already in the block.
TEST_F(GLESDeviceTest, BatchInitStartsEmptyOnTheCurrentDeviceAndProbesStartFromAnEmptyBlend)
{
    BatchRenderer batch;
    EXPECT_EQ(&batch.GetDevice(), static_cast<GfxDevice*>(m_Device));
    EXPECT_EQ(batch.GetCallerData(), nullptr);
    EXPECT_TRUE(batch.IsDynamicBatchingAllowed());
    batch.SetDynamicBatching(false);
    const float value[4] = {1, 2, 3, 4};
    batch.GetPropertyBlock().AddVector(PropertyNameToIndex("_Color"), value);

    int callerData = 0;
    ReflectionProbeBlend blend{};
    blend.probes[0].textureID = 7;
    blend.blend = 0.5f;
    InitBatchReflectionProbes(blend, batch, &callerData);
    EXPECT_EQ(batch.GetQueuedCount(), 0);
    EXPECT_EQ(batch.GetCallerData(), &callerData);
    EXPECT_TRUE(batch.IsDynamicBatchingAllowed());
    EXPECT_EQ(blend.probes[0].textureID, 0);
    EXPECT_EQ(blend.blend, 0.0f);
    const MaterialPropertyBlock& block = batch.GetPropertyBlock();
    EXPECT_EQ(block.GetPropertyCount(), 10u) << "only the empty blend's two textures and eight vectors";
    const float* lo = block.GetVector(PropertyNameToIndex("zorvo_SpecCube0_BoxMin"));
    ASSERT_NE(lo, nullptr);
    EXPECT_EQ(Vector4f(lo[0], lo[1], lo[2], lo[3]), Vector4f(0, 0, 0, 0));
}
