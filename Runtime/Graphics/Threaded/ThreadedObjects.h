#pragma once
// The client-side stand-ins for device objects: the client hands them out at once and the render
// thread stores the real object into them when it plays the creation command. Every later command
// carries the stand-in; the render thread reads the real object from it.

#include <cstdint>

#include "Runtime/Graphics/GfxDevice.h"

// A render-state record of the client's caches: the descriptor and the real device's state object.
// The record's address is the state handle callers keep.
struct ClientBlendState : DeviceBlendState
{
    const DeviceBlendState* real = nullptr;
};
struct ClientDepthState : DeviceDepthState
{
    const DeviceDepthState* real = nullptr;
};
struct ClientStencilState : DeviceStencilState
{
    const DeviceStencilState* real = nullptr;
};
struct ClientRasterState : DeviceRasterState
{
    const DeviceRasterState* real = nullptr;
};

// The client's mirror of an index or vertex buffer: the bytes staged for a write under way, and the
// real device's buffer.
template<class Buffer>
class ThreadedBuffer : public Buffer
{
public:
    int32_t label = 0;
    uint8_t* staging = nullptr;
    int64_t stagingOffset = 0;
    int64_t stagingSize = 0;
    Buffer* real = nullptr;
};

class ThreadedIndexBuffer : public ThreadedBuffer<IndexBuffer>
{
};

class ThreadedVertexBuffer : public ThreadedBuffer<VertexBuffer>
{
};

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    VertexDeclaration* real = nullptr;
    uint8_t requested = 0;
};

class ThreadedGPUSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    int GetBoneCount() const override { return boneCount; }
    int32_t boneCount = 0;
    GPUSkinPoseBuffer* real = nullptr;
};

// The surface state word of a client surface: what happened to it since the last reset.
enum ClientSurfaceState : int32_t
{
    kClientSurfaceIdle = 0,
    kClientSurfaceCleared = 1,
    kClientSurfaceDrawn = 2,
    kClientSurfaceSwitchedAway = 3,
};

// A render surface as the client knows it: the shared head, then the real device's surface and the
// state word.
struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* real = nullptr;
    int32_t dimension = 2;
    int32_t depthFormat = 0;
    int32_t surfaceState = kClientSurfaceIdle;
};

// Compute handles the client hands out: cells that hold the real handles once they exist.
struct ClientComputeProgramCell
{
    ComputeProgramHandle real = nullptr;
};
struct ClientConstantBufferCell
{
    ConstantBufferHandle real = nullptr;
    int32_t size = 0;
};
// The most compute constant buffers one call handles.
constexpr int kClientMaxConstantBuffers = 16;
