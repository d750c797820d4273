#pragma once
// The immediate-mode recorder every device owns: begin a primitive, set the current attributes,
// emit vertices one by one, end (which draws). Built on the device's own buffer operations.

#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/GpuProgram.h"

class GfxDevice;

struct ImmediateVertex
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertex) == 88);

class ImmediateModeRecorder
{
public:
    enum
    {
        kMaxVertices = 768,
        kBufferBytes = kMaxVertices * 88,
        kQuadIndexCount = 1152,
    };

    explicit ImmediateModeRecorder(GfxDevice& device);
    ~ImmediateModeRecorder();

    void Begin(GfxPrimitiveType type, const Quillon::ChannelAssigns* channels);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float x, float y, float z);
    void TexCoord(int unit, float x, float y, float z);
    void End();
    void Shape(int shape, float x, float y, float z, float size);

    void ResetCurrentVertex();
    // Deletes the recorder's buffers through the device (before the device goes away).
    void ReleaseBuffers();

    bool IsBegun() const { return m_Write != nullptr; }
    GfxPrimitiveType GetPrimitiveType() const { return m_Type; }
    const Quillon::ChannelAssigns& GetBoundChannels() const { return m_Channels; }
    const Quillon::ChannelAssigns& GetDefaultChannels() const { return m_DefaultChannels; }
    int GetVertexCount() const { return m_Count; }
    const ImmediateVertex& GetCurrentVertex() const { return m_Current; }

private:
    bool MapStorage();
    void Draw();
    void Append();

    GfxDevice& m_Device;
    Quillon::ChannelAssigns m_Channels;
    Quillon::ChannelAssigns m_DefaultChannels;
    VertexChannelsInfo m_Layout;
    VertexBuffer* m_VertexBuffer = nullptr;
    IndexBuffer* m_QuadIndexBuffer = nullptr;
    ImmediateVertex* m_Write = nullptr;
    ImmediateVertex m_Current;
    ImmediateVertex m_Saved;
    GfxPrimitiveType m_Type = kPrimitiveTriangles;
    int m_Count = 0;
};
