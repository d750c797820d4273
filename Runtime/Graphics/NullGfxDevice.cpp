#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Graphics/RenderSurfaceHead.h"

#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
template<class Device, class Desc>
const Device* FindOrCreate(std::vector<Device*>& cache, const Desc& desc)
{
    for (Device* state : cache)
        if (SameStateBytes(state->sourceState, desc))
            return state;
    Device* state = ZORVO_NEW(Device, kMemGfxDevice)();
    state->sourceState = desc;
    cache.push_back(state);
    return state;
}

template<class Device>
void FreeAll(std::vector<Device*>& cache)
{
    for (Device* state : cache)
        ZORVO_DELETE(state, kMemGfxDevice);
    cache.clear();
}
}

NullGfxDevice::NullGfxDevice() : GfxDevice(RendererNull)
{
    m_World.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldView.SetIdentity();
    m_BackBufferColor = AllocRenderSurface(true);
    m_BackBufferColor->backBuffer = true;
    m_BackBufferDepth = AllocRenderSurface(false);
    m_BackBufferDepth->backBuffer = true;
}

NullGfxDevice::~NullGfxDevice()
{
    // The dynamic vertex buffer's buffers go back through this device while it is still whole.
    SyncAllGeometryJobs();
    if (m_DynamicVBO != nullptr)
        ZORVO_DELETE(m_DynamicVBO, kMemGfxDevice);
    m_DynamicVBO = nullptr;
    ReleaseDeviceResources();
    DeallocRenderSurface(m_BackBufferColor);
    DeallocRenderSurface(m_BackBufferDepth);
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    FreeAll(m_BlendStates);
    FreeAll(m_DepthStates);
    FreeAll(m_StencilStates);
    FreeAll(m_RasterStates);
}

const DeviceBlendState* NullGfxDevice::CreateBlendState(const GfxBlendState& s) { return FindOrCreate(m_BlendStates, s); }
const DeviceDepthState* NullGfxDevice::CreateDepthState(const GfxDepthState& s) { return FindOrCreate(m_DepthStates, s); }
const DeviceStencilState* NullGfxDevice::CreateStencilState(const GfxStencilState& s) { return FindOrCreate(m_StencilStates, s); }
const DeviceRasterState* NullGfxDevice::CreateRasterState(const GfxRasterState& s) { return FindOrCreate(m_RasterStates, s); }

void NullGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix) { m_World = matrix; }

void NullGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    BuiltinParamValues& b = m_BuiltinParamValues;
    b.matrices[BuiltinParamValues::kMatrixView] = matrix;
    m_World.SetIdentity();
    MultiplyMatrices4x4(b.matrices[BuiltinParamValues::kMatrixProj], matrix, b.matrices[BuiltinParamValues::kMatrixViewProj]);
}

void NullGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    BuiltinParamValues& b = m_BuiltinParamValues;
    m_Projection = matrix;
    b.matrices[BuiltinParamValues::kMatrixProj] = matrix;
    if (m_InvertProjectionMatrix)
    {
        b.matrices[BuiltinParamValues::kMatrixProj][5] = -matrix[5];
        b.matrices[BuiltinParamValues::kMatrixProj][13] = -matrix[13];
    }
    MultiplyMatrices4x4(b.matrices[BuiltinParamValues::kMatrixProj], b.matrices[BuiltinParamValues::kMatrixView],
                        b.matrices[BuiltinParamValues::kMatrixViewProj]);
}

const Matrix4x4f& NullGfxDevice::GetWorldViewMatrix() const
{
    MultiplyMatrices4x4(m_BuiltinParamValues.matrices[BuiltinParamValues::kMatrixView], m_World, m_WorldView);
    return m_WorldView;
}

const Matrix4x4f& NullGfxDevice::GetViewMatrix() const { return m_BuiltinParamValues.matrices[BuiltinParamValues::kMatrixView]; }
const Matrix4x4f& NullGfxDevice::GetDeviceProjectionMatrix() const { return m_BuiltinParamValues.matrices[BuiltinParamValues::kMatrixProj]; }

RenderSurfaceHandle NullGfxDevice::CreateRenderColorSurface(TextureID tex, int width, int height, int samples, int depth,
                                                            TextureDimension, RenderTextureFormat, uint32_t flags)
{
    RenderSurfaceBase* rs = AllocRenderSurface(true);
    SetRenderSurfaceHead(*rs, tex, width, height, samples, flags);
    rs->depth = depth;
    return rs;
}

RenderSurfaceHandle NullGfxDevice::CreateRenderDepthSurface(TextureID tex, int width, int height, int samples,
                                                            TextureDimension, int, uint32_t flags)
{
    RenderSurfaceBase* rs = AllocRenderSurface(false);
    SetRenderSurfaceHead(*rs, tex, width, height, samples, flags);
    return rs;
}

void NullGfxDevice::DestroyRenderSurface(RenderSurfaceHandle& rs)
{
    if (rs != nullptr && !rs->backBuffer)
        DeallocRenderSurface(rs);
    rs = nullptr;
}

RenderSurfaceBase* NullGfxDevice::AllocRenderSurface(bool colorSurface)
{
    RenderSurfaceBase* rs = ZORVO_NEW(RenderSurfaceBase, kMemGfxDevice)();
    rs->colorSurface = colorSurface;
    return rs;
}

void NullGfxDevice::AliasRenderSurface(RenderSurfaceBase* dst, const RenderSurfaceBase* src)
{
    if (dst != nullptr && src != nullptr)
        *dst = *src;
}

void NullGfxDevice::DeallocRenderSurface(RenderSurfaceBase* rs)
{
    if (rs != nullptr)
        ZORVO_DELETE(rs, kMemGfxDevice);
}

DynamicVBO* NullGfxDevice::CreateDynamicVBO()
{
    return ZORVO_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, 1);
}
