#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/GeometryJobs.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Tests/Support/ChildCheck.h"
#include "Tests/Support/LogCapture.h"

TEST(GfxDeviceBase, InvertProjectionFlipsTheDeviceProjectionOnce)
{
    NullGfxDevice device;
    Matrix4x4f proj(Matrix4x4f::kIdentity);
    proj[13] = 0.5f;
    device.SetProjectionMatrix(proj);
    device.SetInvertProjectionMatrix(true);
    device.SetInvertProjectionMatrix(true);
    const BuiltinParamValues& b = device.GetBuiltinParamValues();
    EXPECT_EQ(b.matrices[BuiltinParamValues::kMatrixProj][5], -1.0f);
    EXPECT_EQ(b.matrices[BuiltinParamValues::kMatrixProj][13], -0.5f);
    EXPECT_EQ(b.vectors[BuiltinParamValues::kProjectionParams].x, -1.0f);
    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(b.matrices[BuiltinParamValues::kMatrixProj][5], 1.0f);
    EXPECT_EQ(b.vectors[BuiltinParamValues::kProjectionParams].x, 1.0f);

    // Light positions start at x = 1; everything else zero.
    EXPECT_EQ(BuiltinParamValues().vectors[8].x, 1.0f);
    EXPECT_EQ(BuiltinParamValues().vectors[16].x, 0.0f);
}

TEST(GfxDeviceBase, ViewAndProjectionBothRecomputeTheViewProjection)
{
    NullGfxDevice device;
    Matrix4x4f view(Matrix4x4f::kIdentity);
    view.SetPosition(Vector3f(0, 0, -5));
    Matrix4x4f proj(Matrix4x4f::kIdentity);
    proj[0] = 2.0f;
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(proj);
    const Matrix4x4f& vp = device.GetBuiltinParamValues().matrices[BuiltinParamValues::kMatrixViewProj];
    EXPECT_EQ(vp[0], 2.0f) << "the projection's change reaches the view-projection";
    EXPECT_EQ(vp[14], -5.0f);
}

TEST(GfxDeviceBase, LODFadeQuantisesToSixteenths)
{
    NullGfxDevice device;
    const struct
    {
        float fade, q;
    } cases[] = {{1.0f, 0.9375f}, {0.99f, 0.9375f}, {0.5f, 0.5f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        device.SetLODFade(c.fade);
        const Vector4f v = device.GetBuiltinParamValues().vectors[BuiltinParamValues::kLODFade];
        EXPECT_EQ(v.x, c.fade);
        EXPECT_EQ(v.y, c.q) << c.fade;
        EXPECT_EQ(v.z, 0.0f);
    }
}

TEST(GfxDeviceBase, DeviceProjectionMapsDepthToZeroOne)
{
    NullGfxDevice device;
    // An OpenGL-style perspective with near 1 and far 10.
    const float n = 1, f = 10;
    Matrix4x4f m;
    m.SetZero();
    m[0] = 1;
    m[5] = 1;
    m[10] = -(f + n) / (f - n);
    m[11] = -1;
    m[14] = -2 * f * n / (f - n);
    Matrix4x4f unchanged = m;
    device.CalculateDeviceProjectionMatrix(unchanged, true, false);
    EXPECT_EQ(unchanged[10], m[10]);
    device.CalculateDeviceProjectionMatrix(m, false, false);
    auto depth = [&](float z) {
        const float clipZ = m[2] * 0 + m[6] * 0 + m[10] * z + m[14];
        const float clipW = m[3] * 0 + m[7] * 0 + m[11] * z + m[15];
        return clipZ / clipW;
    };
    EXPECT_NEAR(depth(-n), 0.0f, 1e-6f);
    EXPECT_NEAR(depth(-f), 1.0f, 1e-6f);
}

TEST(GfxDeviceBase, FlipRectYMirrorsInsideTheTarget)
{
    const struct
    {
        RectInt in;
        int height;
        RectInt out;
    } cases[] = {
        {{0, 0, 10, 4}, 20, {0, 16, 10, 4}},
        {{0, 18, 10, 4}, 20, {0, 0, 10, 2}},  // hangs over the top: clipped
        {{0, 25, 10, 4}, 20, {0, 0, 10, 0}},  // wholly outside
    };
    for (const auto& c : cases)
    {
        RectInt r = c.in;
        FlipRectY(r, c.height);
        EXPECT_EQ(r, c.out) << c.in.y;
    }
}

TEST(GfxDeviceBase, BufferListsKeepEachBufferOnceInCreationOrder)
{
    NullGfxDevice device;
    VertexBuffer a, b;
    device.RegisterVertexBuffer(&a);
    device.RegisterVertexBuffer(&b);
    device.RegisterVertexBuffer(&a);
    EXPECT_EQ(device.CountVertexBuffers(), 2);
    device.UnregisterVertexBuffer(&a);
    device.UnregisterVertexBuffer(&a);
    EXPECT_EQ(device.CountVertexBuffers(), 1);
    EXPECT_FALSE(a.IsInList());
    device.UnregisterVertexBuffer(&b);
}

TEST(GfxDeviceBase, FirstTextureIdIsEleven)
{
    // Identifiers count per process: the first ones are only seen in a process of their own. The
    // child starts the program afresh: a forked one would inherit the counts of the cases this
    // process ran before (a repeated run).
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            NullGfxDevice device;
            CHILD_CHECK(device.CreateTextureID() == 11u);
            CHILD_CHECK(device.CreateTextureID() == 12u);
            CHILD_CHECK(device.CreateComputeBufferID() == 1u);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(GfxDeviceBase, StatisticsScreenBytesAndResets)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.screenBytes, 49152);
    stats.SetScreenParams(1024, 768, 4, 4, 4, 4);
    EXPECT_EQ(stats.screenBytes, 1024 * 768 * (4 + 4 * 8));
    stats.SetScreenParams(1024, 768, -1, -1, -1, 0);
    EXPECT_EQ(stats.screenBytes, 1024 * 768 * 12);

    NullGfxDevice device;
    device.AddDrawCallStats(10, 30, 2);
    device.AddBatchingStats(5, 15, 3);
    device.AddSetPassCallStats();
    device.GetFrameStats().renderTextureBytes = 100;
    device.SaveStats();
    device.ResetFrameStats();
    EXPECT_EQ(device.GetFrameStats().draws, 0);
    EXPECT_EQ(device.GetFrameStats().renderTextureBytes, 100);
    device.RestoreStats();
    EXPECT_EQ(device.GetFrameStats().draws, 1);
    EXPECT_EQ(device.GetFrameStats().objectsDrawn, 2);
    EXPECT_EQ(device.GetFrameStats().batchedDraws, 3);
    EXPECT_EQ(device.GetFrameStats().setPassCalls, 1);
}

TEST(GfxDeviceCreation, NoRenderingApiLeavesNoDevice)
{
    EXPECT_FALSE(InitializeGfxDevice(0));
    EXPECT_FALSE(IsGfxDeviceCreated());
    EXPECT_NE(GetTextureIdMap(), nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), 0u);
    // without a device a linear project renders in gamma space
    ProjectColorSpaceQuery previous = GetProjectColorSpaceQuery();
    SetProjectColorSpaceQuery([] { return 1; });
    EXPECT_EQ(GetActiveColorSpace(), 0);
    SetProjectColorSpaceQuery(previous);
    DestroyTextureIdMap();
}

TEST(ShaderChannels, NamesMatchIgnoringCase)
{
    EXPECT_EQ(GetShaderChannelByName("Vertex"), 0);
    EXPECT_EQ(GetShaderChannelByName("texcoord"), 3);
    EXPECT_EQ(GetShaderChannelByName("TexCoord3"), 6);
    EXPECT_EQ(GetShaderChannelByName("TexCoord4"), -1);
    EXPECT_EQ(GetShaderChannelByName("tangent"), 7);
}

TEST(TextureIdMap, InsertReplaceEraseAndGrow)
{
    TextureIdMap map;
    EXPECT_EQ(map.BucketCount(), 32u);
    map.Insert(11, 100);
    map.Insert(11, 200);
    EXPECT_EQ(map.Find(11), 200);
    EXPECT_EQ(map.Size(), 1u);
    for (uint32_t id = 20; id < 60; ++id)
        map.Insert(id, intptr_t(id));
    EXPECT_GT(map.BucketCount(), 32u);
    EXPECT_EQ(map.Find(45), 45);
    for (uint32_t id = 20; id < 60; ++id)
        map.Erase(id);
    map.Erase(999);
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_EQ(map.Find(11), 200);
    EXPECT_EQ(map.Find(45), 0);
}

TEST(ChannelAssigns, BindSetsSlotsAndMasks)
{
    Quillon::ChannelAssigns c;
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.GetSourceForTarget(5), -1);
    c.Bind(kShaderChannelTexCoord0, 4);
    c.Bind(kShaderChannelTangent, -1);
    EXPECT_EQ(c.GetSourceForTarget(4), 3);
    EXPECT_EQ(c.GetTargetMap(), 1u << 4);
    EXPECT_EQ(c.GetSourceMap(), (1u << 3) | (1u << 7));
}

TEST(GpuProgramParameters, BuiltinMatricesAndBufferSlots)
{
    GpuProgramParameters params;
    params.AddMatrixParam(GetGpuPropertyID("glstate_matrix_mvp"), 3, 0, 4, 4, -1, nullptr);
    EXPECT_TRUE(params.GetValueParams().empty());
    EXPECT_EQ(params.GetValueBufferSize(), 0);
    EXPECT_EQ(params.GetBuiltinMatrixBindings()[0].index, 3);

    GpuProgramParameters::PropertyUsage usage;
    params.AddVectorParam(GetGpuPropertyID("_B"), 1, 0, 4, -1, &usage);
    params.AddVectorParam(GetGpuPropertyID("_A"), 2, 0, 1, -1, &usage);
    params.AddMatrixParam(GetGpuPropertyID("_M"), 4, 0, 4, 4, -1, &usage);
    EXPECT_EQ(params.GetValueBufferSize(), 16 + 16 + 68);
    EXPECT_EQ(usage.bytes, 100);
    params.MakeReady();
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kStateReady);
    int cb = 7;
    const GpuProgramParameters::ValueParameter* a = params.FindValueParam(GetGpuPropertyID("_A"), &cb);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->index, 2);
    EXPECT_EQ(cb, -1);
    for (size_t i = 1; i < params.GetValueParams().size(); ++i)
        EXPECT_LT(params.GetValueParams()[i - 1].name, params.GetValueParams()[i].name);

    bool ends = false;
    EXPECT_TRUE(IsArrayParameterName("ab[0]", 5, 1, &ends));
    EXPECT_TRUE(ends);
    EXPECT_FALSE(IsArrayParameterName("abc", 3, 1, &ends));
    EXPECT_TRUE(IsArrayParameterName("abc", 3, 2, &ends));
    EXPECT_FALSE(ends);
}

TEST(ExtractIfdefBlock, NestedBlocksAndWholeNames)
{
    const std::string text = "shared\n#ifdef VERTEX\nv1\n#ifdef X\nx\n#endif\nv2\n#endif\nmid\n#ifdef VERTEXLIT\nlit\n#endif\nend";
    std::string rest;
    const std::string vertex = ExtractIfdefBlock("VERTEX", text, &rest);
    EXPECT_EQ(vertex, "\nv1\n#ifdef X\nx\n#endif\nv2\n");
    EXPECT_EQ(rest, "shared\nmid\n#ifdef VERTEXLIT\nlit\n#endif\nend");
    std::string none;
    EXPECT_EQ(ExtractIfdefBlock("FRAGMENT", text, &none), "");
    EXPECT_EQ(none, text);
    // An unterminated block contributes nothing.
    EXPECT_EQ(ExtractIfdefBlock("VERTEX", "#ifdef VERTEX\nopen", nullptr), "");
}

TEST(GeometryJobs, HandlesLayoutAndStaleWaits)
{
    std::vector<int64_t> offsets;
    uint32_t indices = 0;
    GeometryJobData jobs[2];
    jobs[0].vertexStride = 12;
    jobs[0].vertexCount = 3;
    jobs[1].vertexStride = 16;
    jobs[1].vertexCount = 3;
    jobs[1].indexCount = 6;
    EXPECT_EQ(LayoutDynamicGeometryJobs(jobs, 2, offsets, indices), 96);
    EXPECT_EQ(offsets[1], 48);
    EXPECT_EQ(indices, 6u);

    NullGfxDevice device;
    device.SyncAllGeometryJobs();
    static int ran = 0;
    ran = 0;
    GeometryJobOutput output;
    GeometryJobData job;
    job.handle = device.AllocateGeometryJobHandle();
    job.output = &output;
    device.ScheduleGeometryJobs([](GeometryJobOutput* out, void*) { ran += out->vertices == nullptr ? 1 : 100; }, &job, 1);
    device.WaitOnGeometryJob(job.handle);
    EXPECT_EQ(ran, 1) << "a job without buffers runs with null pointers";
    device.WaitOnGeometryJob(job.handle);
    EXPECT_EQ(ran, 1);
    const uint32_t next = device.AllocateGeometryJobHandle();
    EXPECT_EQ(next & 0xFFFFFFu, job.handle & 0xFFFFFFu) << "the slot is reused";
    EXPECT_NE(next, job.handle) << "with a new generation";
}
