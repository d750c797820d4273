#include "Runtime/Graphics/ImmediateMode.h"

#include <cmath>
#include <cstring>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Utilities/Log.h"

ImmediateModeRecorder::ImmediateModeRecorder(GfxDevice& device) : m_Device(device)
{
    // Source channels to the GL ES input slots: vertex 0, colour 1, normal 2, texture coordinates 4-7.
    m_DefaultChannels.Bind(kShaderChannelVertex, 0);
    m_DefaultChannels.Bind(kShaderChannelColor, 1);
    m_DefaultChannels.Bind(kShaderChannelNormal, 2);
    for (int i = 0; i < 4; ++i)
        m_DefaultChannels.Bind(kShaderChannelTexCoord0 + i, 4 + i);
    static const uint8_t kOffsets[7] = {0, 12, 24, 40, 52, 64, 76};
    static const uint8_t kDims[7] = {3, 3, 4, 3, 3, 3, 3};
    for (int i = 0; i < 7; ++i)
    {
        m_Layout.channels[i].stream = 0;
        m_Layout.channels[i].offset = kOffsets[i];
        m_Layout.channels[i].format = kChannelFormatFloat;
        m_Layout.channels[i].dimension = kDims[i];
    }
    ResetCurrentVertex();
    m_Saved = m_Current;
}

ImmediateModeRecorder::~ImmediateModeRecorder() = default;

void ImmediateModeRecorder::ReleaseBuffers()
{
    if (m_Write != nullptr && m_VertexBuffer != nullptr)
        m_Device.EndVertexBufferWrite(m_VertexBuffer, 0);
    m_Write = nullptr;
    if (m_VertexBuffer != nullptr)
        m_Device.DeleteVertexBuffer(m_VertexBuffer);
    if (m_QuadIndexBuffer != nullptr)
        m_Device.DeleteIndexBuffer(m_QuadIndexBuffer);
    m_VertexBuffer = nullptr;
    m_QuadIndexBuffer = nullptr;
}

void ImmediateModeRecorder::ResetCurrentVertex()
{
    std::memset(&m_Current, 0, sizeof(m_Current));
    for (float& c : m_Current.color)
        c = 1.0f;
}

bool ImmediateModeRecorder::MapStorage()
{
    m_Write = m_VertexBuffer != nullptr
                  ? static_cast<ImmediateVertex*>(m_Device.BeginVertexBufferWrite(m_VertexBuffer, 0, 0))
                  : nullptr;
    return m_Write != nullptr;
}

void ImmediateModeRecorder::Begin(GfxPrimitiveType type, const Quillon::ChannelAssigns* channels)
{
    if (m_Write != nullptr)
        return;
    if (m_VertexBuffer == nullptr)
    {
        m_VertexBuffer = m_Device.CreateVertexBuffer();
        if (m_VertexBuffer != nullptr)
            m_Device.UpdateVertexBuffer(m_VertexBuffer, 1, 1, kBufferBytes, nullptr, 0);
    }
    m_Channels = channels != nullptr ? *channels : m_DefaultChannels;
    m_Type = type;
    m_Count = 0;
    MapStorage();
    ResetCurrentVertex();
}

void ImmediateModeRecorder::Append()
{
    m_Write[m_Count] = m_Current;
    ++m_Count;
    if (m_Count == kMaxVertices - 1 && m_Type == kPrimitiveTriangleStrip)
        m_Saved = m_Current;
    if (m_Count == kMaxVertices)
    {
        Draw();
        if (!MapStorage())
            return;
        if (m_Type == kPrimitiveTriangleStrip)
        {
            m_Write[0] = m_Saved;
            m_Write[1] = m_Current;
            m_Count = 2;
        }
    }
}

void ImmediateModeRecorder::Vertex(float x, float y, float z)
{
    if (m_Write == nullptr)
        return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    Append();
}

void ImmediateModeRecorder::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeRecorder::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeRecorder::TexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        TexCoord(unit, x, y, z);
}

void ImmediateModeRecorder::TexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
        return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void ImmediateModeRecorder::Draw()
{
    if (m_Write == nullptr)
        return;
    const int count = m_Count;
    m_Device.EndVertexBufferWrite(m_VertexBuffer, count * 88);
    m_Write = nullptr;
    m_Count = 0;
    const int primitives = GetPrimitiveCount(count, m_Type);
    if (primitives <= 0)
        return;

    // Only the channels the bound program reads.
    VertexChannelsInfo layout = m_Layout;
    for (int i = 0; i < kShaderChannelCount; ++i)
        if ((m_Channels.GetSourceMap() & (1u << i)) == 0)
            layout.channels[i] = ChannelInfo();
    VertexDeclaration* decl = m_Device.GetVertexDeclaration(layout);

    VertexStreamSource stream;
    stream.buffer = m_VertexBuffer;
    stream.stride = 88;
    DrawBuffersRange range;
    range.topology = m_Type;
    range.vertexCount = count;
    IndexBuffer* ib = nullptr;
    if (m_Type == kPrimitiveQuads)
    {
        if (m_QuadIndexBuffer == nullptr)
        {
            m_QuadIndexBuffer = m_Device.CreateIndexBuffer();
            uint16_t indices[kQuadIndexCount];
            for (int q = 0; q < kQuadIndexCount / 6; ++q)
            {
                const uint16_t d = uint16_t(q * 4);
                uint16_t* o = indices + q * 6;
                o[0] = uint16_t(d + 1); o[1] = uint16_t(d + 2); o[2] = d;
                o[3] = uint16_t(d + 2); o[4] = uint16_t(d + 3); o[5] = d;
            }
            if (m_QuadIndexBuffer != nullptr)
                m_Device.UpdateIndexBuffer(m_QuadIndexBuffer, 0, 1, int(sizeof(indices)), indices, 0);
        }
        ib = m_QuadIndexBuffer;
        range.topology = kPrimitiveTriangles;
        range.indexCount = (count / 4) * 6;
    }
    m_Device.DrawBuffers(ib, &stream, 1, &range, 1, decl, m_Channels);
}

void ImmediateModeRecorder::End()
{
    if (m_Write == nullptr)
        return;
    Draw();
}

void ImmediateModeRecorder::Shape(int shape, float x, float y, float z, float size)
{
    if (shape == 0)
    {
        Begin(kPrimitiveQuads, nullptr);
        Normal(0, 0, 0);
        const float s = size;
        // Six faces, four corners each, wound the same way seen from outside.
        const float faces[6][4][3] = {
            {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
            {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
            {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},
            {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
            {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},
            {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
        };
        for (const auto& face : faces)
            for (const auto& c : face)
                Vertex(x + c[0] * s, y + c[1] * s, z + c[2] * s);
        End();
    }
    else if (shape == 1)
    {
        Begin(kPrimitiveTriangles, nullptr);
        Normal(0, 0, 0);
        // A regular icosahedron whose faces touch the sphere of radius size.
        const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
        float v[12][3] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                          {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
        const float r = 1.258408f * size;
        for (auto& p : v)
        {
            const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            for (float& c : p)
                c = c / len * r;
        }
        static const int kFaces[20][3] = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11},
                                          {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                          {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9},
                                          {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
        for (const auto& f : kFaces)
            for (int i : f)
                Vertex(x + v[i][0], y + v[i][1], z + v[i][2]);
        End();
    }
    else
        LogMessage("Unknown ImmediateShape", 0, __FILE__, __LINE__, kModeError, 0);
}

void GfxDevice::ImmediateShape(int shape, float x, float y, float z, float size) { if (m_Immediate) m_Immediate->Shape(shape, x, y, z, size); }
void GfxDevice::ImmediateVertex(float x, float y, float z) { if (m_Immediate) m_Immediate->Vertex(x, y, z); }
void GfxDevice::ImmediateNormal(float x, float y, float z) { if (m_Immediate) m_Immediate->Normal(x, y, z); }
void GfxDevice::ImmediateColor(float r, float g, float b, float a) { if (m_Immediate) m_Immediate->Color(r, g, b, a); }
void GfxDevice::ImmediateTexCoordAll(float x, float y, float z) { if (m_Immediate) m_Immediate->TexCoordAll(x, y, z); }
void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z) { if (m_Immediate) m_Immediate->TexCoord(unit, x, y, z); }
void GfxDevice::ImmediateBegin(GfxPrimitiveType type, const Quillon::ChannelAssigns* channels) { if (m_Immediate) m_Immediate->Begin(type, channels); }
void GfxDevice::ImmediateEnd() { if (m_Immediate) m_Immediate->End(); }
