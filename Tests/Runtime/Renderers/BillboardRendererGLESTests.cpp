// Billboard renderers on the GL ES device: a single billboard and a run of two billboards of one batch
// read back as pixels, the run in one draw with each billboard's slot reaching the shader.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/iOS/GLContext.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Graphics/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Threaded/GfxDeviceWorker.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardBatchManager.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"
#include "Tests/Support/GLES/GLESProgramTest.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

namespace BillboardGLESTesting
{
// The outline point scaled by the instance's scale, placed at the instance position; red, with the
// slot (the colour's alpha byte) in green.
const char* const kBillboardProgram =
    "!!GLES3"
    "#ifdef VERTEX\n"
    "#version 300 es\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "in highp vec4 in_POSITION0;\n"
    "in lowp vec4 in_COLOR0;\n"
    "in highp vec4 in_TEXCOORD0;\n"
    "in highp vec4 in_TEXCOORD1;\n"
    "out lowp vec4 v_color;\n"
    "void main() {\n"
    "  highp vec4 p = vec4(in_POSITION0.xyz + vec3(in_TEXCOORD0.xy * in_TEXCOORD1.xy, 0.0), 1.0);\n"
    "  gl_Position = glstate_matrix_mvp * p;\n"
    "  v_color = vec4(1.0, in_COLOR0.a * 64.0, 0.0, 1.0);\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "#version 300 es\n"
    "in lowp vec4 v_color;\n"
    "out mediump vec4 fragColor;\n"
    "void main() { fragColor = v_color; }\n"
    "#endif\n";
} // namespace BillboardGLESTesting
using namespace BillboardGLESTesting;

class BillboardRendererGLESTest : public GLESProgramTest
{
protected:
    void SetUp() override
    {
        StartRendererTestEngine();
        InitPropertyNameRegistry();
        GLESDeviceTest::SetUp();
        UseProgram(kBillboardProgram);
        UseClipSpaceDrawing();
        UpdateDirtyRenderers();
        m_Material = Material::CreateMaterialObject(4, kMemBaseObject);
        m_Assets.push_back(m_Material);
    }
    void TearDown() override
    {
        DestroyBillboardScene(m_Objects, m_Assets);
        GLESProgramTest::TearDown();
    }

    // An outline from (-half, 0) to (half, 2 * half).
    BillboardRenderer& MakeBillboard(float half)
    {
        BillboardAsset* asset =
            static_cast<BillboardAsset*>(ProduceObject(ClassID_BillboardAsset, 0, kMemBaseObject, kCreateObjectDefault));
        m_Assets.push_back(asset);
        asset->width = 2 * half;
        asset->height = 2 * half;
        asset->imageTexCoords.push_back(Vector4f(0, 0, 1, 1));
        asset->rotated.push_back(0);
        for (auto [x, y] : {std::pair{-half, 0.0f}, {half, 0.0f}, {half, 2 * half}, {-half, 2 * half}})
            asset->vertices.push_back(Vector2f(x, y));
        asset->indices = {0, 1, 2, 0, 2, 3};
        asset->material = PPtr<Material>(m_Material);
        Zorvo::GameObject& go = MakeRendererObject("Billboard", {ClassID_BillboardRenderer});
        m_Objects.push_back(&go);
        BillboardRenderer& renderer = GetComponentOf<BillboardRenderer>(go);
        renderer.SetBillboard(asset->GetInstanceID());
        UpdateDirtyRenderers();
        return renderer;
    }

    Material* m_Material = nullptr;
    std::vector<Zorvo::GameObject*> m_Objects;
    std::vector<Object*> m_Assets;
};

TEST_F(BillboardRendererGLESTest, SingleBillboardStandsOnItsOrigin)
{
    BillboardRenderer& renderer = MakeBillboard(0.5f);
    ASSERT_NE(renderer.GetMaterial(0), nullptr);
    renderer.Render(0, Channels());
    // Clip space x -0.5..0.5, y 0..1: the upper middle.
    EXPECT_EQ(Pixel(kWidth / 2, 3 * kHeight / 4), 0xFF0000FFu);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 4), 0xFF000000u) << "below its origin";
    EXPECT_EQ(Pixel(2, 3 * kHeight / 4), 0xFF000000u) << "left of it";

    // Without a batch material nothing is drawn.
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    renderer.SetBatchMaterial(nullptr);
    renderer.Render(0, Channels());
    EXPECT_EQ(Pixel(kWidth / 2, 3 * kHeight / 4), 0xFF000000u);
}

TEST_F(BillboardRendererGLESTest, RunOfOneBatchIsOneDrawWithEachSlot)
{
    BillboardRenderer& left = MakeBillboard(0.25f);
    BillboardRenderer& right = MakeBillboard(0.25f);
    ASSERT_EQ(left.GetMaterial(0), right.GetMaterial(0)) << "alike assets share a batch";
    const BatchItem items[2] = {RendererBatchItem(left, Vector3f(-0.5f, -0.25f, 0)), RendererBatchItem(right, Vector3f(0.5f, -0.25f, 0))};
    const int drawsBefore = m_Device->GetFrameStats().draws;
    left.RenderMultiple(items, 2, Channels(), true);
    EXPECT_EQ(m_Device->GetFrameStats().draws - drawsBefore, 1) << "one draw for both";
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), 0xFF0000FFu) << "slot 0";
    const uint32_t second = Pixel(3 * kWidth / 4, kHeight / 2);
    EXPECT_EQ(second & 0xFFu, 0xFFu);
    EXPECT_NEAR(int((second >> 8) & 0xFFu), 64, 2) << "slot 1 reaches the shader";
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF000000u) << "between them";

    // With batching off each billboard is a draw of its own, placed by its node's matrix.
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    left.RenderMultiple(items, 2, Channels(), false);
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(3 * kWidth / 4, kHeight / 2), 0xFF0000FFu) << "single draws put every billboard in slot 0";
}

namespace BillboardGLESTesting
{
// Two billboards of one batch drawn as one dynamic batch on a cleared target, read back whole.
std::vector<uint8_t> BillboardBatchFrame(GfxDevice& device, BillboardRenderer& left, const BatchItem* items,
                                         const Quillon::ChannelAssigns& channels, int width, int height)
{
    device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    left.RenderMultiple(items, 2, channels, true);
    bool read = false;
    std::vector<uint8_t> pixels = ReadWholeTarget(device, width, height, read);
    EXPECT_TRUE(read);
    return pixels;
}
} // namespace BillboardGLESTesting

TEST_F(BillboardRendererGLESTest, BatchThroughTheRenderThreadMatchesTheDirectBatch)
{
    BillboardRenderer& left = MakeBillboard(0.25f);
    BillboardRenderer& right = MakeBillboard(0.25f);
    const BatchItem items[2] = {RendererBatchItem(left, Vector3f(-0.5f, -0.25f, 0)), RendererBatchItem(right, Vector3f(0.5f, -0.25f, 0))};
    const std::vector<uint8_t> direct = BillboardBatchFrame(*m_Device, left, items, Channels(), kWidth, kHeight);

    // The shapes and instance words are recorded and replayed by the render thread's device.
    GfxDeviceClient* client = CreateClientGfxDeviceOver(m_Device, kGfxClientThreaded);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    SetGfxDevice(client);
    const std::vector<uint8_t> threaded = BillboardBatchFrame(*client, left, items, Channels(), kWidth, kHeight);
    client->FinishRendering();
    SetGfxDevice(nullptr);
    client->DestroyGpuProgram(m_Program);
    m_Program = nullptr;
    ZORVO_DELETE(client, kMemGfxDevice); // destroys the device it took over
    m_Device = nullptr;
    ios::GLContext::SetCurrent(m_Context.get());

    ASSERT_EQ(direct.size(), threaded.size());
    EXPECT_TRUE(direct == threaded) << "the same batch gives the same bytes";
    auto at = [&](int x, int y) { return PixelOfReadBack(direct, kWidth, x, y); };
    EXPECT_EQ(at(kWidth / 4, kHeight / 2), 0xFF0000FFu) << "slot 0 drawn";
    EXPECT_NEAR(int((at(3 * kWidth / 4, kHeight / 2) >> 8) & 0xFFu), 64, 2) << "slot 1 drawn";
}
