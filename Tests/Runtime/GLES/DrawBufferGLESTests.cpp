#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GLES/DrawBufferGLES.h"
#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Math/Color.h"
#include "Tests/Support/GLES/GLESTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr uint32_t kDrawBufferRed = 0xFF0000FFu;
constexpr uint32_t kDrawBufferGreen = 0xFF00FF00u;
constexpr uint32_t kDrawBufferBlack = 0xFF000000u;

// Four corners of a quad from x0 to x1, full height.
std::vector<float> DrawBufferQuad(float x0, float x1)
{
    return {x0, -1, 0, x1, -1, 0, x1, 1, 0, x0, 1, 0};
}

class DrawBufferGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        if (m_Device == nullptr)
            return;
        m_Program = MakeProgram(kSolidColorGLSL, m_Output);
        ASSERT_NE(m_Program, nullptr);
        UseUnculledView(Matrix4x4f(Matrix4x4f::kIdentity));
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex].dimension = 3;
        m_Decl = m_Device->GetVertexDeclaration(layout);
    }
    void TearDown() override
    {
        if (m_Program != nullptr)
            m_Device->DestroyGpuProgram(m_Program);
        GLESDeviceTest::TearDown();
    }

    // Clears to black and draws the six indices over the vertex buffer in the given colour.
    void DrawQuad(VertexBuffer* vb, IndexBuffer* ib, const std::vector<float>& color, bool clear = true)
    {
        if (clear)
            m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        BindProgram(m_Program, *m_Output.GetParams(), {{"_Color", color}});
        DrawIndices(vb, ib, m_Decl, *m_Output.GetChannelAssigns());
    }
    // Draws the six indices as triangles over four vertices of the buffer (one stream of positions)
    // from the base vertex given.
    void DrawIndices(VertexBuffer* vb, IndexBuffer* ib, VertexDeclaration* decl, const Quillon::ChannelAssigns& channels, int baseVertex = 0)
    {
        VertexStreamSource stream;
        stream.buffer = vb;
        stream.stride = 12;
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangles;
        range.indexCount = 6;
        range.vertexCount = 4;
        range.baseVertex = baseVertex;
        m_Device->DrawBuffers(ib, &stream, 1, &range, 1, decl, channels);
    }

    IndexBuffer* MakeIndices()
    {
        IndexBuffer* ib = m_Device->CreateIndexBuffer();
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        m_Device->UpdateIndexBuffer(ib, 0, 0, sizeof(indices), indices, 0);
        return ib;
    }

    GpuProgram* m_Program = nullptr;
    CreateGpuProgramOutput m_Output;
    VertexDeclaration* m_Decl = nullptr;
};
}

TEST_F(DrawBufferGLESTest, MappedWritesNeverTouchStorageTheGpuMayStillRead)
{
    ASSERT_TRUE(gGraphicsCaps.gles.hasMapBufferRange);
    IndexBuffer* ib = MakeIndices();
    VertexBuffer* vb = m_Device->CreateVertexBuffer();
    const std::vector<float> left = DrawBufferQuad(-1, 0);
    m_Device->UpdateVertexBuffer(vb, 1, 0, int(left.size() * 4), left.data(), 0);
    auto* gles = static_cast<VertexBufferGLES*>(vb);
    ASSERT_NE(gles->GetDataBuffer(), nullptr);
    EXPECT_EQ(gles->GetDataBuffer()->GetUsage(), kBufferUsageDynamicVertex);
    EXPECT_EQ(static_cast<IndexBufferGLES*>(ib)->GetDataBuffer()->GetUsage(), kBufferUsageStaticIndex);

    DrawQuad(vb, ib, {1, 0, 0, 1});
    EXPECT_EQ(Pixel(4, 4), kDrawBufferRed);
    EXPECT_EQ(Pixel(kWidth - 4, 4), kDrawBufferBlack);
    DataBufferGLES* drawn = gles->GetDataBuffer();
    EXPECT_TRUE(drawn->IsInFlight()) << "the draw marked its vertices used";

    // Rewriting after the draw maps another buffer; the drawn one waits on the in-flight list.
    const size_t inFlight = GetBufferPool().GetInFlightCount();
    const std::vector<float> right = DrawBufferQuad(0, 1);
    void* write = m_Device->BeginVertexBufferWrite(vb, 0, 0);
    ASSERT_NE(write, nullptr);
    std::memcpy(write, right.data(), right.size() * 4);
    m_Device->EndVertexBufferWrite(vb, int(right.size() * 4));
    EXPECT_NE(gles->GetDataBuffer(), drawn);
    EXPECT_EQ(GetBufferPool().GetInFlightCount(), inFlight + 1);
    DrawQuad(vb, ib, {0, 1, 0, 1});
    EXPECT_EQ(Pixel(4, 4), kDrawBufferBlack);
    EXPECT_EQ(Pixel(kWidth - 4, 4), kDrawBufferGreen);

    // Four frames later the old storage is free, and the buffer keeps drawing its own.
    for (int frame = 0; frame < 4; ++frame)
    {
        m_Device->BeginFrame();
        m_Device->EndFrame();
    }
    EXPECT_TRUE(GetBufferPool().IsFree(drawn));
    DrawQuad(vb, ib, {0, 1, 0, 1});
    EXPECT_EQ(Pixel(kWidth - 4, 4), kDrawBufferGreen);

    // A write of the later half only keeps the bytes before it.
    for (int frame = 0; frame < 4; ++frame)
    {
        m_Device->BeginFrame();
        m_Device->EndFrame();
    }
    DataBufferGLES* kept = gles->GetDataBuffer();
    float* tail = static_cast<float*>(m_Device->BeginVertexBufferWrite(vb, 24, 24));
    ASSERT_NE(tail, nullptr);
    const std::vector<float> wide = DrawBufferQuad(-1, 1);
    std::memcpy(tail, &wide[6], 24);
    m_Device->EndVertexBufferWrite(vb, 24);
    EXPECT_EQ(gles->GetDataBuffer(), kept) << "an idle buffer is written in place";
    DrawQuad(vb, ib, {1, 0, 0, 1});
    // Corners 0 and 1 still span x 0..1 at the bottom; corners 2 and 3 now span the full width on top.
    EXPECT_EQ(Pixel(kWidth - 4, kHeight - 2), kDrawBufferRed);
    EXPECT_EQ(Pixel(4, 1), kDrawBufferBlack);

    m_Device->DeleteVertexBuffer(vb);
    m_Device->DeleteIndexBuffer(ib);
}

TEST_F(DrawBufferGLESTest, WritesWithoutMappingGoThroughTheStagingCopy)
{
    const GraphicsCapsGLES saved = gGraphicsCaps.gles;
    gGraphicsCaps.gles.hasMapBufferRange = false;
    IndexBuffer* ib = MakeIndices();
    const std::vector<float> left = DrawBufferQuad(-1, 0);
    const std::vector<float> right = DrawBufferQuad(0, 1);
    const struct
    {
        int mode;
        bool stagingKept;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        VertexBuffer* vb = m_Device->CreateVertexBuffer();
        auto* gles = static_cast<VertexBufferGLES*>(vb);
        m_Device->UpdateVertexBuffer(vb, c.mode, 0, int(left.size() * 4), left.data(), 0);
        // Size 0 from an offset: the staging copy spans the whole buffer and the pointer sits at the offset.
        uint8_t* at = static_cast<uint8_t*>(m_Device->BeginVertexBufferWrite(vb, 12, 0));
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(gles->GetStagingSize(), left.size() * 4);
        std::memcpy(at, &right[3], 36);
        m_Device->EndVertexBufferWrite(vb, 36);
        EXPECT_EQ(gles->GetStagingSize() != 0, c.stagingKept);
        // Corner 0 stayed at x -1 and corners 1-3 moved right: the bottom edge spans the whole width,
        // the top-left corner is left out.
        DrawQuad(vb, ib, {0, 1, 0, 1});
        EXPECT_EQ(Pixel(kWidth - 4, 1), kDrawBufferGreen);
        EXPECT_EQ(Pixel(4, 1), kDrawBufferGreen);
        EXPECT_EQ(Pixel(4, kHeight - 2), kDrawBufferBlack);
        m_Device->DeleteVertexBuffer(vb);
    }
    gGraphicsCaps.gles = saved;
    m_Device->DeleteIndexBuffer(ib);
}

TEST_F(DrawBufferGLESTest, ModesMapToUsagesAndBadRangesAreRefused)
{
    const struct
    {
        int mode;
        int32_t vertexUsage;
        int32_t indexUsage;
    } cases[] = {
        {0, kBufferUsageStaticVertex, kBufferUsageStaticIndex},
        {1, kBufferUsageDynamicVertex, kBufferUsageDynamicIndex},
        {2, kBufferUsageDynamicVertex, kBufferUsageDynamicIndex},
        {3, kBufferUsageGPUWrittenVertex, kBufferUsageDynamicIndex},
        {7, kBufferUsageDynamicVertex, kBufferUsageDynamicIndex},
    };
    VertexBuffer* vb = m_Device->CreateVertexBuffer();
    IndexBuffer* ib = m_Device->CreateIndexBuffer();
    auto* vgles = static_cast<VertexBufferGLES*>(vb);
    auto* igles = static_cast<IndexBufferGLES*>(ib);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        m_Device->UpdateVertexBuffer(vb, c.mode, 0, 48, nullptr, 0);
        m_Device->UpdateIndexBuffer(ib, c.mode, 0, 12, nullptr, 0);
        EXPECT_EQ(vgles->GetUsage(), c.vertexUsage);
        EXPECT_EQ(vgles->GetDataBuffer()->GetUsage(), c.vertexUsage);
        EXPECT_EQ(igles->GetDataBuffer()->GetUsage(), c.indexUsage);
        EXPECT_TRUE(vgles->GetDataBuffer()->HasStorage());
        EXPECT_NE(vgles->GetName(), 0u);
    }
    // Ranges outside the buffer give nothing to write into, and ending them does nothing.
    const int ranges[][2] = {{-1, 4}, {40, 16}, {48, 0}, {0, -4}};
    for (const auto& r : ranges)
    {
        EXPECT_EQ(m_Device->BeginVertexBufferWrite(vb, r[0], r[1]), nullptr) << r[0] << "," << r[1];
        m_Device->EndVertexBufferWrite(vb, 8);
    }
    m_Device->DeleteVertexBuffer(vb);
    m_Device->DeleteIndexBuffer(ib);
}

namespace
{
const char* const kDrawBufferVertexColorGLSL =
    "!!GLES3"
    "#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\nin lowp vec4 in_COLOR0;\nout lowp vec4 col;\n"
    "void main() { gl_Position = in_POSITION0; col = in_COLOR0; }\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nin lowp vec4 col;\nout lowp vec4 c;\nvoid main() { c = col; }\n#endif\n";
}

TEST_F(DrawBufferGLESTest, BaseVertexOffsetsThePointersWhenDrawsCannotTakeIt)
{
    IndexBuffer* ib = MakeIndices();
    VertexBuffer* vb = m_Device->CreateVertexBuffer();
    std::vector<float> both = DrawBufferQuad(-1, 0);
    const std::vector<float> right = DrawBufferQuad(0, 1);
    both.insert(both.end(), right.begin(), right.end());
    m_Device->UpdateVertexBuffer(vb, 0, 0, int(both.size() * 4), both.data(), 0);
    const GraphicsCapsGLES saved = gGraphicsCaps.gles;
    for (bool drawBaseVertex : {true, false})
    {
        SCOPED_TRACE(drawBaseVertex);
        gGraphicsCaps.gles.hasDrawBaseVertex = drawBaseVertex;
        m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        BindProgram(m_Program, *m_Output.GetParams(), {{"_Color", {0, 1, 0, 1}}});
        DrawIndices(vb, ib, m_Decl, *m_Output.GetChannelAssigns(), 4);
        EXPECT_EQ(Pixel(4, 4), kDrawBufferBlack);
        EXPECT_EQ(Pixel(kWidth - 4, 4), kDrawBufferGreen);
    }
    gGraphicsCaps.gles = saved;
    m_Device->DeleteVertexBuffer(vb);
    m_Device->DeleteIndexBuffer(ib);
}

TEST_F(DrawBufferGLESTest, ChannelsTheMeshLacksReadTheDefaultStream)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = MakeProgram(kDrawBufferVertexColorGLSL, output);
    ASSERT_NE(program, nullptr);
    IndexBuffer* ib = MakeIndices();
    VertexBuffer* vb = m_Device->CreateVertexBuffer();
    const std::vector<float> quad = DrawBufferQuad(-1, 1);
    m_Device->UpdateVertexBuffer(vb, 0, 0, int(quad.size() * 4), quad.data(), 0);
    // Colour lives in stream 1, one past the only stream given: the default (white) stream.
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex].dimension = 3;
    layout.channels[kShaderChannelColor].stream = 1;
    layout.channels[kShaderChannelColor].format = kChannelFormatColor;
    layout.channels[kShaderChannelColor].dimension = 4;
    VertexDeclaration* decl = m_Device->GetVertexDeclaration(layout);
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    BindProgram(program, *output.GetParams(), {});
    DrawIndices(vb, ib, decl, *output.GetChannelAssigns());
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFFFFFFFFu);

    // With fewer attribute locations than a bound slot needs, that slot is left out with a warning.
    const GraphicsCapsGLES saved = gGraphicsCaps.gles;
    gGraphicsCaps.gles.maxVertexAttribs = 8;
    Quillon::ChannelAssigns wide = *output.GetChannelAssigns();
    wide.Bind(kShaderChannelVertex, 11);
    LogCapture capture;
    DrawIndices(vb, ib, decl, wide);
    EXPECT_NE(capture.ConsoleText().find("Warning: Exceeds maximum vertex attributes.\n"), std::string::npos);
    gGraphicsCaps.gles = saved;
    m_Device->DestroyGpuProgram(program);
    m_Device->DeleteVertexBuffer(vb);
    m_Device->DeleteIndexBuffer(ib);
}
