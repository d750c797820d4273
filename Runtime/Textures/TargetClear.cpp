#include "Runtime/Textures/TargetClear.h"

#include <algorithm>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The device matrices are put back when the clear quad is done.
struct ClearMatricesGuard
{
    explicit ClearMatricesGuard(GfxDevice& device)
        : device(device), world(device.GetWorldMatrix()), view(device.GetViewMatrix()), projection(device.GetProjectionMatrix())
    {
    }
    ~ClearMatricesGuard()
    {
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
    }
    GfxDevice& device;
    Matrix4x4f world, view, projection;
};
}

// The built-in clear shader with its eight passes (one per combination of the clear flags).
bool ClearShaderUsable()
{
    Shader* shader = Shader::GetClearShader();
    Quillon::RuntimeShader* form = shader != nullptr ? shader->GetParsedForm() : nullptr;
    return form != nullptr && !form->subShaders.empty() && form->GetActiveSubShader().GetPassCount() == 8;
}

void ClearActiveTarget(uint32_t clearFlags, const ColorRGBAf& color, int stencil, float depth,
                       const Quillon::PropertySheet* sheet)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    const RectInt viewport = device.GetViewport();
    const bool whole = viewport.x == 0 && viewport.y == 0 && viewport.width == device.GetCurrentTargetWidth() &&
                       viewport.height == device.GetCurrentTargetHeight();
    const bool viewportLimited = gGraphicsCaps.viewportLimitedClear;
    if (viewportLimited || whole)
    {
        device.Clear(clearFlags, color, depth, stencil);
        return;
    }
    if (ClearShaderUsable())
    {
        ClearWithQuad(clearFlags, color, depth, sheet);
        return;
    }
    // Without the clear shader the device's clear is kept to the viewport by the scissor rectangle.
    const bool scissored = device.IsScissorEnabled();
    const RectInt scissor = device.GetScissorRect();
    device.SetScissorRect(viewport);
    device.Clear(clearFlags, color, depth, stencil);
    if (scissored)
        device.SetScissorRect(scissor);
    else
        device.DisableScissor();
}

void ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color, float, const Quillon::PropertySheet* sheet)
{
    if (!IsGfxDeviceCreated() || !ClearShaderUsable())
        return;
    Quillon::RuntimeShader* form = Shader::GetClearShader()->GetParsedForm();
    Quillon::SubShader& sub = form->GetActiveSubShader();
    GfxDevice& device = GetGfxDevice();
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    sub.passes[clearFlags & 7]->ApplyPass(0, sheet, globals, form);
    const Quillon::ChannelAssigns* channels = GetGfxShaderChannelAssigns();
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    {
        ClearMatricesGuard guard(device);
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(ortho);
        device.SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
        device.SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
        device.ImmediateBegin(kPrimitiveQuads, channels);
        device.ImmediateColor(color.r, color.g, color.b, color.a);
        device.ImmediateVertex(0.0f, 0.0f, -100.0f);
        device.ImmediateVertex(0.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 0.0f, -100.0f);
        device.ImmediateEnd();
    }
    device.SetWireframe(wireframe);
}

void DrawFullScreenQuad(GfxDevice& device, const Quillon::ChannelAssigns* channels, bool flip, float uExtent, float vExtent)
{
    const float vb = flip ? vExtent : 0.0f;
    const float vt = flip ? 0.0f : vExtent;
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.ImmediateTexCoord(0, 0.0f, vb, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoord(0, 0.0f, vt, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoord(0, uExtent, vt, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoord(0, uExtent, vb, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateEnd();
}

void BindRenderTargets(GfxDevice& device, int colorCount, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                       int mipLevel, int cubeFace, int)
{
    RenderSurfaceSetup setup;
    setup.colorCount = std::clamp(colorCount, 0, int(kMaxSupportedRenderTargets));
    for (int i = 0; i < setup.colorCount; ++i)
    {
        RenderSurfaceHandle surface = colors != nullptr ? colors[i] : nullptr;
        setup.color[i] = surface;
        if (surface != nullptr)
        {
            setup.colorLoadAction[i] = surface->loadAction;
            setup.colorStoreAction[i] = surface->storeAction;
            surface->loadAction = surface->storeAction = 0;
        }
    }
    setup.depth = depth;
    if (depth != nullptr)
    {
        setup.depthLoadAction = depth->loadAction;
        setup.depthStoreAction = depth->storeAction;
        depth->loadAction = depth->storeAction = 0;
    }
    setup.mipLevel = mipLevel;
    setup.cubeFace = cubeFace;
    device.SetRenderTargets(setup);
}
