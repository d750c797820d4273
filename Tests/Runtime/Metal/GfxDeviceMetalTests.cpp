#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Metal/Metal.h"
#include "Tests/Runtime/Metal/MetalCallCount.h"
#include "Runtime/Graphics/ClearQuadHook.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Metal/FinalBlitMTL.h"
#include "Runtime/Metal/GfxDeviceMetal.h"
#include "Runtime/Metal/GpuProgramMetal.h"
#include "Runtime/Metal/TextureEntryPoolMTL.h"
#include "Tests/Support/LogCapture.h"

namespace
{
mtl::Texture* MtlSurfaceTexture(RenderSurfaceHandle rs)
{
    return static_cast<RenderSurfaceMTL*>(rs)->texture.get();
}

struct MetalDeviceTest : ::testing::Test
{
    static constexpr int kWidth = 8;
    static constexpr int kHeight = 4;

    void SetUp() override
    {
        queue = metalDevice.NewCommandQueue();
        device = CreateGfxDeviceMetal(&metalDevice, queue, kWidth, kHeight);
        ASSERT_NE(device, nullptr);
        display.width = kWidth;
        display.height = kHeight;
        display.texture = metalDevice.NewTexture(
            mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatBGRA8Unorm, kWidth, kHeight, false));
        displayDepth.width = kWidth;
        displayDepth.height = kHeight;
        displayDepth.texture = metalDevice.NewTexture(
            mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatDepth32Float, kWidth, kHeight, false));
        device->StartFrameOnDisplay(display, displayDepth);
        device->BeginFrame();
        mtl::ClearRecordedCalls();
    }
    void TearDown() override { ZORVO_DELETE(device, kMemGfxDevice); }

    // The back buffer read through the device as RGBA words (0xAABBGGRR), bottom row first.
    std::vector<uint32_t> ReadBack(int x, int y, int w, int h)
    {
        std::vector<uint32_t> pixels(size_t(w * h), 0);
        ImageDescriptor image;
        image.format = 4;
        image.width = w;
        image.height = h;
        image.rowBytes = w * 4;
        image.data = reinterpret_cast<uint8_t*>(pixels.data());
        EXPECT_TRUE(device->ReadbackImage(image, x, y, w, h, 0, 0));
        return pixels;
    }

    mtl::Device metalDevice;
    std::shared_ptr<mtl::CommandQueue> queue;
    GfxDeviceMetal* device = nullptr;
    RenderSurfaceMTL display;
    RenderSurfaceMTL displayDepth;
};
}

TEST(GfxDeviceMetal, CreationLogsTheScreenAndNeedsADevice)
{
    LogCapture capture;
    EXPECT_EQ(CreateGfxDeviceMetal(nullptr, nullptr, 320, 480), nullptr);
    EXPECT_NE(capture.ConsoleText().find("Init: screen size 320x480\n"), std::string::npos);
    EXPECT_EQ(capture.ConsoleText().find("Initializing Metal device caps"), std::string::npos);
}

TEST_F(MetalDeviceTest, AClearAfterATargetChangeIsThePassLoadActionAndReadsBack)
{
    EXPECT_EQ(device->GetEncoderState(), 0);
    device->Clear(7, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    EXPECT_EQ(device->GetEncoderState(), 1);
    ASSERT_EQ(CountMetalCalls("CommandBuffer.NewRenderCommandEncoder(color0 load=2"), 1u) << "cleared by the load action";
    const std::vector<uint32_t> red = ReadBack(0, 0, kWidth, kHeight);
    for (uint32_t p : red)
        EXPECT_EQ(p, 0xFF0000FFu);
    EXPECT_EQ(device->GetEncoderState(), 0) << "after a read the next draw begins a new pass";

    // Targets change to a render texture and back: the clear of the texture stays in the texture.
    RenderSurfaceHandle rt = device->CreateRenderColorSurface(TextureID(40), 4, 2, 1, 1, kTexDim2D, 7, 0);
    RenderSurfaceSetup setup;
    setup.color[0] = rt;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    device->Clear(1, ColorRGBAf(0.0f, 1.0f, 0.0f, 0.5f), 1.0f, 0);
    std::vector<uint32_t> green = ReadBack(1, 0, 2, 2);
    for (uint32_t p : green)
        EXPECT_EQ(p, 0x8000FF00u);
    const std::shared_ptr<mtl::Texture>* registered = device->FindTexture(TextureID(40));
    ASSERT_NE(registered, nullptr) << "a render texture's texture is registered under its id";
    device->DestroyRenderSurface(rt);
    EXPECT_EQ(rt, nullptr);
    EXPECT_EQ(device->FindTexture(TextureID(40)), nullptr);
}

TEST_F(MetalDeviceTest, UploadedPixelsReadBackAndSamplersAreShared)
{
    const uint8_t pixels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    device->UploadTexture2D(TextureID(12), kTexDim2D, pixels, sizeof(pixels), 2, 2, 4, 1, 0, 0, 0);
    const std::shared_ptr<mtl::Texture>* texture = device->FindTexture(TextureID(12));
    ASSERT_NE(texture, nullptr);
    uint8_t back[16] = {};
    (*texture)->GetBytes(back, 8, 0, 0, 2, 2, 0, 0);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 16), std::vector<uint8_t>(pixels, pixels + 16));
    const uint8_t patch[4] = {99, 98, 97, 96};
    device->UploadTextureSubData2D(TextureID(12), patch, 4, 0, 1, 1, 1, 1, 4, 0);
    (*texture)->GetBytes(back, 8, 0, 0, 2, 2, 0, 0);
    EXPECT_EQ(back[12], 99);

    device->UploadTexture2D(TextureID(13), kTexDim2D, pixels, sizeof(pixels), 0, 2, 4, 1, 0, 0, 0);
    EXPECT_EQ(device->FindTexture(TextureID(13)), nullptr) << "width 0 does nothing";
    device->UploadTexture2D(TextureID(13), kTexDim2D, pixels, sizeof(pixels), 2, 2, 4, 1, 0, 0, 0);

    struct
    {
        int filter, wrap;
        size_t samplers;
    } cases[] = {{1, 0, 1}, {1, 0, 1}, {0, 2, 2}, {0, 3, 3}};
    GfxTextureParam binding;
    binding.textureUnit = 0;
    for (const auto& c : cases)
    {
        device->SetTextureParams(TextureID(12), kTexDim2D, c.filter, c.wrap, 1, 0, false, 0);
        device->SetTextureParams(TextureID(13), kTexDim2D, c.filter, c.wrap, 1, 0, false, 0);
        for (TextureID id : {TextureID(12), TextureID(13)})
        {
            binding.textureID = id;
            device->SetTextures(2, 1, &binding);
        }
        EXPECT_EQ(device->GetSamplerCount(), c.samplers) << "equal settings share one sampler state";
    }
    EXPECT_EQ(CountMetalCalls("Device.NewSamplerState(Sampler_flt0_wrap2)"), 1u);
    binding.textureID = TextureID(12);
    mtl::ClearRecordedCalls();
    device->SetTextures(3, 1, &binding);
    EXPECT_EQ(CountMetalCalls("RenderEncoder.SetFragmentTexture"), 0u) << "stage 3 binds nothing";
}

TEST_F(MetalDeviceTest, BuffersKeepCopiesAndRotateOncePerFrame)
{
    const uint8_t bytes[16] = {1};
    VertexBuffer* fixed = device->CreateVertexBuffer();
    device->UpdateVertexBuffer(fixed, 0, 0, 16, bytes, 0);
    mtl::Buffer* first = device->GetCurrentBuffer(fixed);
    device->UpdateVertexBuffer(fixed, 0, 0, 16, bytes, 0);
    EXPECT_NE(device->GetCurrentBuffer(fixed), first) << "a static buffer gets a new Metal buffer per update";

    VertexBuffer* dynamic = device->CreateVertexBuffer();
    device->UpdateVertexBuffer(dynamic, 1, 0, 16, bytes, 0);
    mtl::ClearRecordedCalls();
    device->UpdateVertexBuffer(dynamic, 1, 0, 16, bytes, 0);
    EXPECT_EQ(CountMetalCalls("Device.NewBuffer"), 0u) << "usage 1 of the same size keeps its three copies";
    void* a = device->BeginVertexBufferWrite(dynamic, 0, 16);
    void* b = device->BeginVertexBufferWrite(dynamic, 4, 4);
    EXPECT_EQ(static_cast<uint8_t*>(a) + 4, b) << "one copy per frame";
    device->StartFrameOnDisplay(display, displayDepth);
    void* c = device->BeginVertexBufferWrite(dynamic, 0, 16);
    EXPECT_NE(a, c) << "the next frame writes the next copy";
    EXPECT_EQ(device->GetFrameStats().vertexBufferUploads, 4 + 3) << "four updates with data, three mappings";
    device->DeleteVertexBuffer(fixed);
    device->DeleteVertexBuffer(dynamic);
}

TEST_F(MetalDeviceTest, DrawsBindStreamsOnlyWhenTheyChangeAndCount)
{
    VertexBuffer* vb = device->CreateVertexBuffer();
    const float positions[12] = {};
    device->UpdateVertexBuffer(vb, 0, 0, sizeof(positions), positions, 0);
    IndexBuffer* ib = device->CreateIndexBuffer();
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    device->UpdateIndexBuffer(ib, 0, 0, sizeof(indices), indices, 0);
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* decl = device->GetVertexDeclaration(layout);
    EXPECT_EQ(device->GetVertexDeclaration(layout), decl);
    Quillon::ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 12);
    channels.Bind(kShaderChannelColor, 13); // absent from the declaration: fed the default data
    VertexStreamSource stream{vb, 12};
    DrawBuffersRange ranges[3];
    ranges[0].indexCount = 6;
    ranges[1] = ranges[0];
    ranges[2] = ranges[0];
    ranges[2].baseVertex = 2;
    ranges[2].topology = kPrimitiveTriangleStrip;

    device->DrawBuffers(ib, &stream, 1, ranges, 3, nullptr, channels);
    EXPECT_EQ(device->GetFrameStats().drawCalls, 0) << "no declaration, no draw";
    device->DrawBuffers(ib, &stream, 1, ranges, 3, decl, channels);
    EXPECT_EQ(CountMetalCalls("RenderEncoder.SetVertexBuffer(offset=0 index=1)"), 1u) << "same base vertex: bound once";
    EXPECT_EQ(CountMetalCalls("RenderEncoder.SetVertexBuffer(offset=24 index=1)"), 1u) << "stride x base vertex";
    EXPECT_EQ(CountMetalCalls("RenderEncoder.SetVertexBuffer(offset=0 index=5)"), 3u);
    EXPECT_EQ(CountMetalCalls("RenderEncoder.DrawIndexedPrimitives"), 3u);
    EXPECT_EQ(device->GetFrameStats().drawCalls, 1);
    EXPECT_EQ(device->GetFrameStats().primitives, 2 + 2 + 4);
    EXPECT_EQ(device->GetPipelineCount(), 1u);
    device->DrawBuffers(ib, &stream, 1, ranges, 1, decl, channels);
    EXPECT_EQ(device->GetPipelineCount(), 1u) << "the same key finds its pipeline";
    EXPECT_EQ(CountMetalCalls("RenderEncoder.SetRenderPipelineState"), 1u);
    device->DeleteVertexBuffer(vb);
    device->DeleteIndexBuffer(ib);
}

TEST_F(MetalDeviceTest, StateObjectsAreUniqueAndDepthStencilStatesCached)
{
    GfxBlendState a, b;
    b.padding = 1;
    EXPECT_EQ(device->CreateBlendState(a), device->CreateBlendState(a));
    EXPECT_NE(device->CreateBlendState(a), device->CreateBlendState(b)) << "the last bytes count";
    GfxDepthState depth;
    device->SetDepthState(device->CreateDepthState(depth));
    VertexChannelsInfo layout;
    layout.channels[0] = {0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* decl = device->GetVertexDeclaration(layout);
    Quillon::ChannelAssigns channels;
    DrawBuffersRange range;
    range.vertexCount = 3;
    device->DrawBuffers(nullptr, nullptr, 0, &range, 1, decl, channels);
    device->DrawBuffers(nullptr, nullptr, 0, &range, 1, decl, channels);
    EXPECT_EQ(device->GetDepthStencilStateCount(), 1u);
    EXPECT_EQ(CountMetalCalls("RenderEncoder.SetDepthStencilState(DepthState_#0)"), 1u) << "applied only when dirty";
    EXPECT_EQ(CountMetalCalls("RenderEncoder.DrawPrimitives(3 0 3)"), 2u) << "the engine's triangles are Metal's triangles (3)";
}

TEST_F(MetalDeviceTest, ViewportsFlipOnTheBackBufferAndFramesHandOutTheirBuffer)
{
    device->SetViewport(RectInt{1, 0, 4, 1});
    EXPECT_EQ(device->GetViewport(), (RectInt{1, 0, 4, 1}));
    device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(CountMetalCalls("RenderEncoder.SetViewport(1 3 4 1)"), 1u) << "flipped within the back buffer's height";
    device->SetScissorRect(RectInt{0, 0, 2, 2});
    EXPECT_FALSE(device->IsScissorEnabled());

    device->PresentFrame();
    EXPECT_EQ(device->GetEncoderState(), 2);
    std::shared_ptr<mtl::CommandBuffer> buffer = device->TakeFrameCommandBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(device->TakeFrameCommandBuffer(), nullptr) << "taken once";
    const int frame = device->GetFrameCounter();
    buffer->Commit();
    EXPECT_EQ(device->GetLastCompletedFrame(), frame);
}

TEST_F(MetalDeviceTest, UploadsConvertFormatsFillFacesAndDropLevelsBelowTheBlockSize)
{
    struct
    {
        int dimension, format, mips, levels;
    } levelCases[] = {{kTexDimCube, 32, 9, 5}, {kTexDim2D, 32, 9, 9}, {kTexDim2D, 4, 9, 9}, {kTexDim2D, 45, 3, 1},
                      {kTexDim2D, 45, 5, 3}, {kTexDim2D, 4, 0, 1}};
    for (const auto& c : levelCases)
        EXPECT_EQ(GfxDeviceMetal::UploadLevelCount(c.dimension, c.format, c.mips), c.levels)
            << c.dimension << " " << c.format << " " << c.mips;

    // RGB24 travels as RGBA32 with opaque alpha.
    const uint8_t rgb[2 * 3] = {10, 20, 30, 40, 50, 60};
    device->UploadTexture2D(TextureID(70), kTexDim2D, rgb, sizeof(rgb), 2, 1, 3, 1, 0, 0, 0);
    const std::shared_ptr<mtl::Texture>* texture = device->FindTexture(TextureID(70));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ((*texture)->descriptor.pixelFormat, uint32_t(mtl::kPixelFormatRGBA8Unorm));
    uint8_t back[8] = {};
    (*texture)->GetBytes(back, 8, 0, 0, 2, 1, 0, 0);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 8), (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));

    // Six faces of a 1 x 1 cube, one after the other.
    uint8_t faces[6 * 4];
    for (int i = 0; i < 24; ++i)
        faces[i] = uint8_t(i);
    device->UploadTextureCube(TextureID(71), faces, sizeof(faces), 4, 1, 4, 1, 0, 0);
    texture = device->FindTexture(TextureID(71));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ((*texture)->descriptor.textureType, int(mtl::kTextureTypeCube));
    (*texture)->GetBytes(back, 4, 0, 0, 1, 1, 0, 3);
    EXPECT_EQ(back[0], 12);
}

TEST_F(MetalDeviceTest, GrabsCopyOnTheGPUOrConvertToHalfFloats)
{
    device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    RenderSurfaceHandle same = device->CreateRenderColorSurface(TextureID(80), 2, 2, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle half = device->CreateRenderColorSurface(TextureID(81), 2, 2, 1, 1, kTexDim2D, 2, 0);
    mtl::ClearRecordedCalls();
    device->GrabIntoRenderTexture(same, nullptr, 0, 0, 2, 2);
    EXPECT_EQ(CountMetalCalls("BlitEncoder.CopyFromTexture"), 1u) << "same format: a copy on the GPU";
    uint8_t bgra[4] = {};
    MtlSurfaceTexture(same)->GetBytes(bgra, 8, 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(std::vector<uint8_t>(bgra, bgra + 4), (std::vector<uint8_t>{0, 0, 255, 255}));

    device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0); // a new pass: the grab needs an open encoder
    mtl::ClearRecordedCalls();
    device->GrabIntoRenderTexture(half, nullptr, 0, 0, 2, 2);
    EXPECT_EQ(CountMetalCalls("BlitEncoder.CopyFromTexture"), 0u);
    uint16_t value[4] = {};
    MtlSurfaceTexture(half)->GetBytes(value, 16, 1, 1, 1, 1, 0, 0);
    EXPECT_EQ(value[0], 0x3C00) << "red 1.0 as a half float";
    EXPECT_EQ(value[1], 0);
    EXPECT_EQ(value[3], 0x3C00);
    device->DestroyRenderSurface(same);
    device->DestroyRenderSurface(half);
}

TEST_F(MetalDeviceTest, ShellTexturesAndTheVideoPlaceholder)
{
    RenderSurfaceMTL surface;
    auto texture = metalDevice.NewTexture(mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatBGRA8Unorm, 2, 2, false));
    const TextureID id = device->SetSurfaceTexture(surface, texture);
    EXPECT_NE(id, TextureID(0));
    EXPECT_EQ(surface.textureID, id);
    ASSERT_NE(device->FindTexture(id), nullptr);
    EXPECT_EQ(device->FindTexture(id)->get(), texture.get());

    device->RegisterVideoPlaceholder(TextureID(90));
    device->RegisterVideoPlaceholder(TextureID(91));
    ASSERT_NE(device->FindTexture(TextureID(90)), nullptr);
    EXPECT_EQ(device->FindTexture(TextureID(90))->get(), device->FindTexture(TextureID(91))->get()) << "one shared placeholder";
    EXPECT_EQ((*device->FindTexture(TextureID(90)))->descriptor.width, 4u);
    GfxTextureParam binding;
    binding.textureID = TextureID(90);
    device->SetTextures(2, 1, &binding);
    EXPECT_EQ(CountMetalCalls("Device.NewSamplerState(Sampler_flt1_wrap1)"), 1u);
}

TEST_F(MetalDeviceTest, BeginFrameTakesTheDisplaySurfacesOncePerFrame)
{
    int calls = 0;
    device->SetDisplayFrameCallback([&](RenderSurfaceMTL& color, RenderSurfaceMTL& depth) {
        ++calls;
        color = display;
        color.width = 16;
        depth = displayDepth;
    });
    device->BeginFrame();
    EXPECT_EQ(calls, 0) << "this frame was begun already";
    device->StartFrameOnDisplay(display, displayDepth);
    device->BeginFrame();
    device->BeginFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(device->GetBackBufferColorSurface()->width, 16);
    EXPECT_TRUE(device->GetBackBufferColorSurface()->backBuffer);
}

TEST_F(MetalDeviceTest, PresentHandsTheFrameStatisticsToTheShell)
{
    int presents = 0;
    GfxDeviceStats seen;
    device->SetFramePresentedCallback([&](const GfxDeviceStats& stats) {
        ++presents;
        seen = stats;
    });
    VertexBuffer* vb = device->CreateVertexBuffer();
    const float positions[12] = {};
    device->UpdateVertexBuffer(vb, 0, 0, sizeof(positions), positions, 0);
    device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device->PresentFrame();
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(seen.vertexBufferUploads, 1);
    EXPECT_EQ(seen.vertexBufferUploadBytes, int(sizeof(positions)));
    EXPECT_EQ(device->GetEncoderState(), 2) << "the open pass was ended first";
    device->SetFramePresentedCallback(nullptr);
    device->DeleteVertexBuffer(vb);
}

TEST_F(MetalDeviceTest, ARefusedPipelineIsLoggedOnceAndItsDrawsSkipped)
{
    VertexBuffer* vb = device->CreateVertexBuffer();
    const uint16_t halves[8] = {};
    device->UpdateVertexBuffer(vb, 0, 0, sizeof(halves), halves, 0);
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat16, 1}; // no Metal format for one half
    VertexDeclaration* decl = device->GetVertexDeclaration(layout);
    Quillon::ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 12);
    VertexStreamSource stream{vb, 2};
    DrawBuffersRange range;
    range.vertexCount = 3;
    LogCapture capture;
    for (int i = 0; i < 2; ++i)
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, decl, channels);
    const std::string text = capture.ConsoleText();
    const std::string expected = "Metal: Error creating pipeline state: Vertex attribute 0 has an invalid format.\n"
                                 "The vertex descriptor is invalid.\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(text.find(expected), text.rfind(expected)) << "logged once";
    EXPECT_EQ(CountMetalCalls("Device.NewRenderPipelineState(refused)"), 1u) << "the null result is cached, never retried";
    EXPECT_EQ(CountMetalCalls("RenderEncoder.SetRenderPipelineState"), 0u);
    EXPECT_EQ(CountMetalCalls("RenderEncoder.DrawPrimitives"), 0u);
    EXPECT_EQ(device->GetFrameStats().drawCalls, 0);
    device->DeleteVertexBuffer(vb);
}

namespace
{
class MtlStubProgram : public GpuProgram
{
public:
    const uint8_t* ApplyGpuProgram(const GpuProgramParameters&, const uint8_t* valueBuffer) override { return valueBuffer; }
};

int MtlBuiltinOfName(int name)
{
    return name == 900 ? 0 : name == 902 ? 2 : -1;
}

template<class T>
T MtlAt(const uint8_t* area, int offset)
{
    T value;
    std::memcpy(&value, area + offset, sizeof(T));
    return value;
}
}

TEST_F(MetalDeviceTest, ConstantsGoIntoRingBlocksThatCarryForward)
{
    // A vertex stage with one 200-byte constant buffer: a float vector, a half vector, a 16-bit
    // integer vector, a vector placed past the buffer's end, and two built-in matrices.
    GpuProgramParameters params;
    GpuProgramParameters::s_BuiltinInstanceMatrixOfName = &MtlBuiltinOfName;
    const int cb = params.AddConstantBuffer(1, 200);
    params.AddVectorParam(10, 0, 0, 4, cb, nullptr);
    params.AddVectorParam(11, 16, 3, 4, cb, nullptr);
    params.AddVectorParam(12, 24, 4, 4, cb, nullptr);
    params.AddVectorParam(13, 196, 0, 4, cb, nullptr);
    params.AddMatrixParam(900, 64, 0, 4, 4, cb, nullptr);
    params.AddMatrixParam(902, 128, 0, 4, 4, cb, nullptr);
    GpuProgramParameters::s_BuiltinInstanceMatrixOfName = nullptr;
    MtlStubProgram program;
    GpuProgram* programs[kShaderStageCount] = {nullptr, &program};
    const GpuProgramParameters* stageParams[kShaderStageCount] = {nullptr, &params};
    const uint8_t* buffers[kShaderStageCount] = {};
    device->SetShadersThreadable(programs, stageParams, buffers);
    const ConstantRingMTL& ring = device->GetConstantRing();
    EXPECT_EQ(ring.stageOffsets[1], 0);
    EXPECT_EQ(ring.blockSize, 256) << "blocks are multiples of 64 bytes";

    MaterialPropertyBlock block;
    const float color[4] = {1, 2, 3, 4};
    const float halves[4] = {1, -2, 0.5f, 65504};
    const float shorts[4] = {1.9f, -2.9f, 3, 4};
    const float outside[4] = {9, 9, 9, 9};
    block.AddVector(10, color);
    block.AddVector(11, halves);
    block.AddVector(12, shorts);
    block.AddVector(13, outside);
    device->SetShaderPropertyBlock(block);
    const uint8_t* area = device->ConstantRingStageAddress(1);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(MtlAt<float>(area, 12), 4.0f);
    const uint16_t expectedHalves[4] = {0x3C00, 0xC000, 0x3800, 0x7BFF};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(MtlAt<uint16_t>(area, 16 + 2 * i), expectedHalves[i]) << i;
    const int16_t expectedShorts[4] = {1, -2, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(MtlAt<int16_t>(area, 24 + 2 * i), expectedShorts[i]) << "truncated toward zero " << i;
    EXPECT_EQ(MtlAt<float>(area, 196), 0.0f) << "a value reaching past the stage's area is not written";

    Matrix4x4f world(Matrix4x4f::kIdentity);
    world.SetPosition(Vector3f(5, 6, 7));
    device->SetWorldMatrix(world);
    mtl::ClearRecordedCalls();
    device->BeforeDrawCall();
    EXPECT_EQ(MtlAt<float>(area, 128 + 48), 5.0f) << "object-to-world";
    EXPECT_EQ(MtlAt<float>(area, 64 + 52), 6.0f) << "MVP with identity view and projection";
    EXPECT_EQ(CountMetalCalls("RenderEncoder.SetVertexBuffer(offset=0 index=0)"), 1u);
    EXPECT_EQ(ring.blockOffset, 256) << "the next draw starts from a copy of this block";
    EXPECT_EQ(MtlAt<float>(device->ConstantRingStageAddress(1), 12), 4.0f);

    // Draws fill the buffer; the block that does not fit moves to the next buffer with its values.
    const int firstIndex = ring.index;
    for (int i = 0; i < ConstantRingMTL::kBufferSize / 256; ++i)
        device->BeforeDrawCall();
    EXPECT_EQ(ring.index, (firstIndex + 1) % 4);
    EXPECT_LT(ring.blockOffset, ConstantRingMTL::kBufferSize);
    EXPECT_EQ(MtlAt<float>(device->ConstantRingStageAddress(1), 12), 4.0f);
    EXPECT_EQ(MtlAt<float>(device->ConstantRingStageAddress(1), 128 + 48), 5.0f);
}

TEST(TextureEntryPoolMTL, PagesOfFourKilobytesReuseFreedEntries)
{
    TextureEntryPoolMTL pool;
    const int perPage = TextureEntryPoolMTL::EntriesPerPage();
    EXPECT_GE(perPage, 100);
    EXPECT_LE(perPage, 255) << "free indices fit a byte";
    std::vector<TextureEntryMTL*> entries;
    for (int i = 0; i < perPage; ++i)
        entries.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetPageCount(), 1);
    EXPECT_EQ(entries[1], entries[0] + 1) << "a fresh page hands out its entries in order";
    TextureEntryMTL* spill = pool.Allocate();
    EXPECT_EQ(pool.GetPageCount(), 2);

    // Allocation keeps to the page used last while it has room, then finds the freed entry on the
    // first page; it comes back value-initialised.
    entries[7]->samplerKey[4] = 2;
    pool.Free(entries[7]);
    std::vector<TextureEntryMTL*> second{spill};
    for (int i = 1; i < perPage; ++i)
        second.push_back(pool.Allocate());
    EXPECT_EQ(second.back(), spill + (perPage - 1)) << "the second page filled up first";
    TextureEntryMTL* again = pool.Allocate();
    EXPECT_EQ(again, entries[7]);
    EXPECT_EQ(again->samplerKey[4], 0);
    EXPECT_FALSE(again->texture);
    EXPECT_EQ(pool.GetPageCount(), 2);

    TextureEntryMTL outside;
    pool.Free(&outside); // not from the pool: ignored
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetLiveCount(), 2 * perPage);
    for (TextureEntryMTL* e : entries)
        pool.Free(e);
    for (TextureEntryMTL* e : second)
        pool.Free(e);
    EXPECT_EQ(pool.GetLiveCount(), 0);
    EXPECT_EQ(pool.GetPageCount(), 2) << "pages stay until the pool goes";
}

TEST_F(MetalDeviceTest, TextureIdsKeepTheirEntriesUntilDeleted)
{
    TextureEntryPoolMTL& pool = TextureEntryPoolMTL::Get();
    const int live = pool.GetLiveCount();
    const uint8_t pixel[4] = {1, 2, 3, 4};
    device->UploadTexture2D(TextureID(501), kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    device->UploadTexture2D(TextureID(502), kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    EXPECT_EQ(pool.GetLiveCount(), live + 2);
    device->SetTextureParams(TextureID(501), kTexDim2D, 1, 1, 1, 0.0f, false, 0);
    device->DeleteTexture(TextureID(501));
    EXPECT_EQ(device->FindTexture(TextureID(501)), nullptr);
    EXPECT_NE(device->FindTexture(TextureID(502)), nullptr);
    EXPECT_EQ(pool.GetLiveCount(), live + 1);
    device->DeleteTexture(TextureID(501)); // twice: nothing
    EXPECT_EQ(pool.GetLiveCount(), live + 1);
}

TEST_F(MetalDeviceTest, ABoundProgramWritesItsValuesConvertedAndBindsItsTextures)
{
    GpuProgramParameters params;
    const int cb = params.AddConstantBuffer(1, 128);
    params.AddVectorParam(10, 0, 0, 4, cb, nullptr);
    params.AddVectorParam(11, 16, 2, 3, cb, nullptr);
    params.AddMatrixParam(12, 32, 4, 4, 4, cb, nullptr);
    params.AddVectorParam(13, 120, 0, 4, cb, nullptr); // would reach past the 128-byte area
    params.AddTextureParam(14, 3, 3, 2, nullptr);
    const uint8_t pixel[4] = {9, 9, 9, 9};
    device->UploadTexture2D(TextureID(77), kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0);

    // The value buffer as the shader side lays it out.
    std::vector<uint8_t> values;
    auto put = [&](const void* data, size_t size) {
        const uint8_t* b = static_cast<const uint8_t*>(data);
        values.insert(values.end(), b, b + size);
    };
    const float color[4] = {1.5f, -2.5f, 3, 4};
    const float flags[4] = {0, 2, -1, 7};
    const int32_t sixteen = 16;
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i) + 0.75f;
    const float past[4] = {5, 5, 5, 5};
    const int32_t texture[3] = {3, 3, 77};
    put(color, 16);
    put(flags, 16);
    put(&sixteen, 4);
    put(matrix, 64);
    put(past, 16);
    put(texture, 12);

    GpuProgramMetal program(1);
    device->SetGpuProgramName(&program, "Vertex");
    EXPECT_EQ(program.label, "Vertex");
    GpuProgram* programs[kShaderStageCount] = {nullptr, &program};
    const GpuProgramParameters* stageParams[kShaderStageCount] = {nullptr, &params};
    const uint8_t* buffers[kShaderStageCount] = {nullptr, values.data()};
    mtl::ClearRecordedCalls();
    device->SetShadersThreadable(programs, stageParams, buffers);

    const uint8_t* area = device->ConstantRingStageAddress(1);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(MtlAt<float>(area, 4), -2.5f);
    EXPECT_EQ(area[16], 0);
    EXPECT_EQ(area[17], 1);
    EXPECT_EQ(area[18], 1) << "a bool vector is one byte per column";
    EXPECT_EQ(area[19], 0) << "three columns only";
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(MtlAt<uint16_t>(area, 32 + 2 * i), uint16_t(i)) << "a matrix of 16-bit integers, truncated " << i;
    EXPECT_EQ(MtlAt<float>(area, 120), 0.0f) << "a value that would leave the area is not written";
    EXPECT_EQ(CountMetalCalls("RenderEncoder.SetVertexTexture(3)"), 1u);
}

TEST_F(MetalDeviceTest, RingBuffersTheGPUMayStillReadAreReplacedNotReused)
{
    // Creation took buffer 0 in frame 0 and the first frame start buffer 1 in frame 1; nothing has
    // completed yet.
    const ConstantRingMTL& ring = device->GetConstantRing();
    ASSERT_EQ(ring.index, 1);
    const mtl::Buffer* first[4] = {ring.buffers[0].get(), ring.buffers[1].get(), nullptr, nullptr};
    device->StartFrameOnDisplay(display, displayDepth); // frame 2: buffer 2
    device->StartFrameOnDisplay(display, displayDepth); // frame 3: buffer 3
    device->StartFrameOnDisplay(display, displayDepth); // frame 4: buffer 0, last used in frame 0
    EXPECT_EQ(ring.index, 0);
    EXPECT_EQ(ring.buffers[0].get(), first[0]) << "frame 0 counts as done";
    device->StartFrameOnDisplay(display, displayDepth); // frame 5: buffer 1, used in frame 1
    EXPECT_NE(ring.buffers[1].get(), first[1]) << "frame 1 has not completed: a new buffer";
    EXPECT_EQ(ring.buffers[1]->Length(), size_t(ConstantRingMTL::kBufferSize));
    EXPECT_EQ(ring.buffers[1]->label, "ConstBuffer_5");

    // Once the frame's command buffer completes, its buffers are written again.
    std::shared_ptr<mtl::CommandBuffer> buffer = device->TakeFrameCommandBuffer();
    ASSERT_TRUE(buffer);
    buffer->Commit();
    EXPECT_EQ(device->GetLastCompletedFrame(), 5);
    const mtl::Buffer* second = ring.buffers[2].get();
    device->StartFrameOnDisplay(display, displayDepth); // frame 6: buffer 2, used in frame 2
    EXPECT_EQ(ring.buffers[2].get(), second);
}

TEST(GfxDeviceMetal, CapabilitiesStartFromTheDefaultsAndGoWithTheDevice)
{
    mtl::Device metalDevice;
    auto queue = metalDevice.NewCommandQueue();
    const GraphicsCaps defaults;

    // What an earlier device left behind is not carried into the Metal device's record.
    ResetGraphicsCaps();
    gGraphicsCaps.hasInstancing = true;
    gGraphicsCaps.programKinds = "gles3 ";
    GfxDeviceMetal* device = CreateGfxDeviceMetal(&metalDevice, queue, 8, 4);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(gGraphicsCaps.usesOpenGLTextureCoords);
    EXPECT_EQ(gGraphicsCaps.fixedVersionString, "Metal");
    EXPECT_TRUE(gGraphicsCaps.hasMultiSample && gGraphicsCaps.hasDepthTexture && gGraphicsCaps.hasNativeShadowMaps);
    EXPECT_EQ(gGraphicsCaps.hasInstancing, defaults.hasInstancing);
    EXPECT_EQ(gGraphicsCaps.programKinds, defaults.programKinds);
    EXPECT_EQ(gGraphicsCaps.driverVersionString, "Metal");
    EXPECT_EQ(gGraphicsCaps.driverLibraryString, "Metal");
    EXPECT_TRUE(gGraphicsCaps.gles.hasMipMaxLevel && gGraphicsCaps.gles.hasStencil &&
                gGraphicsCaps.gles.hasStencilInDepthTexture && gGraphicsCaps.usesLoadStoreActions);
    EXPECT_TRUE(gGraphicsCaps.hasAutoMipMapGeneration);
    EXPECT_EQ(gGraphicsCaps.maxAnisoLevel, 16);
    EXPECT_TRUE(gGraphicsCaps.hasAnisoFilter && gGraphicsCaps.hasTwoSidedStencil && gGraphicsCaps.hasVertexHalfFloat);
    EXPECT_TRUE(gGraphicsCaps.hasBlendMinMax && gGraphicsCaps.hasMipMaxLevel && gGraphicsCaps.hasDepthStencilTexture);
    EXPECT_FALSE(gGraphicsCaps.hasTimerQuery);
    EXPECT_EQ(gGraphicsCaps.maxTexImageUnits, 16);
    EXPECT_EQ(gGraphicsCaps.videoMemoryMB, EstimateVideoMemoryMB());
    EXPECT_GT(gGraphicsCaps.videoMemoryMB, 0.0f);
    EXPECT_FALSE(gGraphicsCaps.hasMipLevelBias || gGraphicsCaps.hasTransformFeedback);
    // Sampled formats: the record's defaults (0-21) except the 16-bit alpha-luminance format, the listed ranges
    // (also the numbers above the engine's own formats that the Metal format table names), nothing else.
    {
        bool expected[kGraphicsCapsTextureFormatCount] = {};
        const int ranges[][2] = {{0, 8}, {10, 21}, {30, 33}, {41, 47}, {62, 68}, {70, 70}, {73, 81}};
        for (const auto& range : ranges)
            for (int format = range[0]; format <= range[1]; ++format)
                expected[format] = true;
        for (int format = 0; format < kGraphicsCapsTextureFormatCount; ++format)
            EXPECT_EQ(gGraphicsCaps.supportsTextureFormat[format], expected[format]) << "format " << format;
    }

    // Destroyed, it leaves the defaults for the next device of the process.
    ZORVO_DELETE(device, kMemGfxDevice);
    EXPECT_TRUE(gGraphicsCaps.usesOpenGLTextureCoords);
    EXPECT_EQ(gGraphicsCaps.fixedVersionString, defaults.fixedVersionString);
    EXPECT_EQ(gGraphicsCaps.maxTextureSize, defaults.maxTextureSize);
    EXPECT_EQ(gGraphicsCaps.has3DTextures, defaults.has3DTextures);
    for (int format : {14, 63, 81})
        EXPECT_EQ(gGraphicsCaps.supportsTextureFormat[format], defaults.supportsTextureFormat[format]);
    EXPECT_EQ(gGraphicsCaps.gles.hasStencil, defaults.gles.hasStencil);

    // A record another device filled since is that device's, and stays.
    device = CreateGfxDeviceMetal(&metalDevice, queue, 8, 4);
    ASSERT_NE(device, nullptr);
    ResetGraphicsCaps();
    gGraphicsCaps.driverVersionString = "OpenGL ES 3.0";
    gGraphicsCaps.maxTextureSize = 8192;
    ZORVO_DELETE(device, kMemGfxDevice);
    EXPECT_EQ(gGraphicsCaps.driverVersionString, "OpenGL ES 3.0");
    EXPECT_EQ(gGraphicsCaps.maxTextureSize, 8192);
    ResetGraphicsCaps();
}

namespace
{
const char* const kMtlVertexSource = "#include <metal_stdlib>\n"
                                     "using namespace metal;\n"
                                     "vertex float4 xlatMtlMain(const device float4* p [[buffer(0)]], uint i [[vertex_id]]) { return p[i]; }\n";
const char* const kMtlFragmentSource = "fragment half4 xlatMtlMain() { return half4(1.0h); }\n";
}

TEST_F(MetalDeviceTest, ProgramsCompileALibraryOfTheirOwnAndFindTheirEntryFunction)
{
    const std::string listing = std::string(kMtlFragmentSource);
    const struct
    {
        std::string text;
        int stage;
        bool supported;
        std::string log; // the console text, in full
    } cases[] = {
        {std::string("metal_vs") + kMtlVertexSource, 1, true, ""},
        {std::string("metal_fs") + kMtlFragmentSource, 2, true, ""},
        // The tag is never compiled (this one would be an error); anything but "metal_vs" is a fragment program.
        {std::string("#error x") + kMtlFragmentSource, 2, true, ""},
        // Warnings: the program works; description, reason and the listing are logged.
        {std::string("metal_fs#warning slow\n\n") + kMtlFragmentSource, 2, true,
         "Compilation succeeded with: \n\nprogram_source: warning: slow\n\n\n#warning slow\n" + listing},
        {std::string("metal_fs") + "fragment half4 xlatMtlMain( { return half4(1.0h); }\n", 2, false,
         "Compilation failed\nprogram_source:1: error: expected ')'\n\n"
         "fragment half4 xlatMtlMain( { return half4(1.0h); }\n"},
        {std::string("metal_vs") + "vertex float4 other() { return float4(0.0); }\n", 1, false,
         "Metal: Failed to get shader entry point 'xlatMtlMain'\n"},
    };
    for (const auto& c : cases)
    {
        LogCapture capture;
        mtl::ClearRecordedCalls();
        GpuProgramMetal* program = GpuProgramMetal::Create(metalDevice, c.text);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->GetStage(), c.stage) << c.text;
        EXPECT_EQ(program->IsSupported(), c.supported) << c.text;
        EXPECT_EQ(program->GetEntryFunction() != nullptr, c.supported) << c.text;
        EXPECT_EQ(program->m_ProgramKind, GpuProgramMetal::kProgramKindMetal);
        EXPECT_EQ(capture.ConsoleText(), c.log) << c.text;
        EXPECT_EQ(CountMetalCalls("Device.NewLibraryWithSource("), 1u);
        EXPECT_EQ(CountMetalCalls("Library.NewFunctionWithName(xlatMtlMain"), c.log.rfind("Compilation failed", 0) == 0 ? 0u : 1u);
        device->DestroyGpuProgram(program);
    }
}

TEST_F(MetalDeviceTest, PipelinesAreMadeWithTheStagesEntryFunctionsAndTheFragmentLabel)
{
    // Programs made the way the shader system makes them, with the Metal device as the real device.
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(device);
    CreateGpuProgramOutput vertexOutput, fragmentOutput;
    GpuProgram* vertex = device->CreateGpuProgram(std::string("metal_vs") + kMtlVertexSource, vertexOutput);
    GpuProgram* fragment = device->CreateGpuProgram(std::string("metal_fs") + kMtlFragmentSource, fragmentOutput);
    SetGfxDevice(previous);
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(fragment, nullptr);
    ASSERT_EQ(vertex->m_ProgramKind, GpuProgramMetal::kProgramKindMetal);
    EXPECT_EQ(static_cast<GpuProgramMetal*>(vertex)->GetStage(), 1);
    EXPECT_EQ(static_cast<GpuProgramMetal*>(fragment)->GetStage(), 2);
    device->SetGpuProgramName(fragment, "Unlit/Color");

    GpuProgramParameters params;
    GpuProgram* programs[kShaderStageCount] = {nullptr, vertex, fragment};
    const GpuProgramParameters* stageParams[kShaderStageCount] = {nullptr, &params, &params};
    const uint8_t* buffers[kShaderStageCount] = {};
    device->SetShadersThreadable(programs, stageParams, buffers);
    VertexBuffer* vb = device->CreateVertexBuffer();
    const float positions[9] = {};
    device->UpdateVertexBuffer(vb, 0, 0, sizeof(positions), positions, 0);
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    Quillon::ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 12);
    VertexStreamSource stream{vb, 12};
    DrawBuffersRange range;
    range.vertexCount = 3;
    mtl::ClearRecordedCalls();
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), channels);
    EXPECT_EQ(CountMetalCalls("Device.NewRenderPipelineState(color0=80 blend=0 vertex=xlatMtlMain fragment=xlatMtlMain "
                         "label=Unlit/Color)"),
              1u);
    EXPECT_EQ(CountMetalCalls("RenderEncoder.DrawPrimitives"), 1u);
    device->DestroyGpuProgram(vertex);
    device->DestroyGpuProgram(fragment);
    device->DeleteVertexBuffer(vb);
}

namespace
{
struct RecordedQuadClear
{
    uint32_t flags;
    float red;
    float depth;
};
std::vector<RecordedQuadClear> gQuadClears;
}

TEST_F(MetalDeviceTest, ClearsInsideAPassAreDrawnAsTheClearQuad)
{
    const ClearQuadHook saved = GetClearQuadHook();
    SetClearQuadHook([](uint32_t flags, const ColorRGBAf& color, float depth, int) {
        gQuadClears.push_back({flags, color.r, depth});
    });
    gQuadClears.clear();
    // Right after the targets were set the clear is the new pass's load action.
    device->Clear(7, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_TRUE(gQuadClears.empty());
    EXPECT_EQ(device->GetEncoderState(), 1);
    // In the open pass, and after it ended, the quad clears with the flags' pass.
    device->Clear(1 | 8, ColorRGBAf(0.5f, 0, 0, 1), 0.25f, 0);
    device->PresentFrame();
    EXPECT_EQ(device->GetEncoderState(), 2);
    device->Clear(2, ColorRGBAf(0, 0, 0, 0), 0.75f, 0);
    ASSERT_EQ(gQuadClears.size(), 2u);
    EXPECT_EQ(gQuadClears[0].flags, 1u) << "flags & 7";
    EXPECT_EQ(gQuadClears[0].red, 0.5f);
    EXPECT_EQ(gQuadClears[0].depth, 0.25f);
    EXPECT_EQ(gQuadClears[1].flags, 2u);
    SetClearQuadHook(saved);
}

TEST_F(MetalDeviceTest, TheFinalBlitDrawsTheImageIntoTheDrawableAndKeepsItsPipelinePerFormat)
{
    const uint8_t pixel[4] = {1, 2, 3, 4};
    device->UploadTexture2D(TextureID(501), kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    RenderSurfaceMTL drawable;
    drawable.width = kWidth;
    drawable.height = kHeight;
    drawable.texture = metalDevice.NewTexture(mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatBGRA8Unorm, kWidth, kHeight, false));
    FinalBlitMTL blit;
    device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0); // the engine's pass is open
    mtl::ClearRecordedCalls();
    ASSERT_TRUE(PrepareFinalBlitMTL(blit, *device, drawable));
    DrawFinalBlitMTL(blit, *device, TextureID(501));
    const std::vector<std::string> expected = {
        "Device.NewLibraryWithSource(2 functions)",
        "Library.NewFunctionWithName(vprog)",
        "Library.NewFunctionWithName(fshader)",
        "Device.NewBuffer(64, bytes)",
        "Device.NewBuffer(12, bytes)",
        "Device.NewRenderPipelineState(color0=80 blend=0 vertex=vprog fragment=fshader label=Final Blit)",
    };
    const std::vector<std::string>& calls = mtl::RecordedCalls();
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + std::ptrdiff_t(expected.size())), expected);
    const std::vector<std::string> draw(calls.begin() + std::ptrdiff_t(expected.size()), calls.end());
    const std::vector<std::string> drawExpected = {
        "RenderEncoder.EndEncoding()", // the engine's open pass
        "CommandBuffer.NewRenderCommandEncoder(color0 load=0 store=1 level=0 slice=0; )",
        "RenderEncoder.SetRenderPipelineState()",
        "RenderEncoder.SetCullMode(0)",
        "RenderEncoder.SetVertexBuffer(offset=0 index=0)",
        "RenderEncoder.SetFragmentTexture(0)",
        "RenderEncoder.DrawIndexedPrimitives(3 6 offset=0)",
        "RenderEncoder.EndEncoding()",
    };
    EXPECT_EQ(draw, drawExpected);

    // The same pixel format again: the pipeline serves again; another format: a new one.
    mtl::ClearRecordedCalls();
    EXPECT_TRUE(PrepareFinalBlitMTL(blit, *device, drawable));
    EXPECT_EQ(CountMetalCalls("Device.NewRenderPipelineState"), 0u);
    EXPECT_EQ(CountMetalCalls("Device.NewLibraryWithSource"), 0u) << "library and buffers are made once";
    RenderSurfaceMTL wide = drawable;
    wide.texture = metalDevice.NewTexture(mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatRGBA16Float, kWidth, kHeight, false));
    EXPECT_TRUE(PrepareFinalBlitMTL(blit, *device, wide));
    EXPECT_EQ(CountMetalCalls("Device.NewRenderPipelineState(color0=115"), 1u);
    device->DeleteTexture(TextureID(501));
}
