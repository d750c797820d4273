#include "Runtime/Camera/CameraUtil.h"

#include <cmath>
#include <cstring>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderingServices.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"

namespace
{
// The OpenGL ES devices sample texel centres at pixel centres: no device of this platform asks for
// the half-texel shift.
constexpr bool kDeviceNeedsHalfTexelOffset = false;

bool RenderTextureIsActive(const GfxDevice& device)
{
    RenderSurfaceHandle color = device.GetActiveRenderColorSurface(0);
    return color != nullptr && !color->backBuffer;
}
} // namespace

void SetViewportFromRect(const Rectf& rect)
{
    GetGfxDevice().SetViewport(RoundRectToRectInt(rect));
}

Matrix4x4f MakePixelOrtho(const Rectf& rect)
{
    Matrix4x4f m;
    m.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    return m;
}

Vector2f GetHalfTexelOffset()
{
    if (!kDeviceNeedsHalfTexelOffset)
        return Vector2f(0, 0);
    return RenderTextureIsActive(GetGfxDevice()) ? Vector2f(0.5f, 0.5f) : Vector2f(0.5f, -0.5f);
}

void ApplyHalfTexelOffset(bool flip, Matrix4x4f& m)
{
    Vector2f offset = GetHalfTexelOffset();
    if (flip)
        offset.y = -offset.y;
    m.Get(0, 3) -= offset.x * m.Get(0, 0);
    m.Get(1, 3) -= offset.y * m.Get(1, 1);
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewMatrix, bool flip)
{
    Matrix4x4f m = MakePixelOrtho(rect);
    ApplyHalfTexelOffset(flip, m);
    device.SetProjectionMatrix(m);
    if (setViewMatrix)
        device.SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
}

void LoadFullScreenOrthoMatrix(int flags, GfxDevice& device, float nearPlane, float farPlane)
{
    float dx = 0.0f, dy = 0.0f;
    if (kDeviceNeedsHalfTexelOffset && (flags & 1) == 0)
    {
        const RectInt viewport = device.GetViewport();
        dx = viewport.width != 0 ? 0.5f / float(viewport.width) : 0.0f;
        dy = viewport.height != 0 ? 0.5f / float(viewport.height) : 0.0f;
        if (!RenderTextureIsActive(device))
            dy = -dy;
    }
    Matrix4x4f m;
    m.SetOrtho(dx, dx + 1.0f, dy, dy + 1.0f, nearPlane, farPlane);
    device.SetProjectionMatrix(m);
    device.SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
}

void ExtractFrustumPlanes(const Matrix4x4f& m, CullingPlane planes[kPlaneFrustumCount])
{
    const Vector4f r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    auto add = [](const Vector4f& a, const Vector4f& b, float sign) {
        return Vector4f(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w);
    };
    const Vector4f sums[kPlaneFrustumCount] = {add(r3, r0, 1), add(r3, r0, -1), add(r3, r1, 1),
                                               add(r3, r1, -1), add(r3, r2, 1), add(r3, r2, -1)};
    for (int i = 0; i < kPlaneFrustumCount; ++i)
    {
        const Vector4f& p = sums[i];
        float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        float inv = length > 0.0f ? 1.0f / length : 0.0f;
        planes[i] = CullingPlane{p.x * inv, p.y * inv, p.z * inv, p.w * inv};
    }
}

void SetGlobalShaderVector(const char* name, const Vector4f& value)
{
    const float v[4] = {value.x, value.y, value.z, value.w};
    Quillon::SetGlobalVectorValue(PropertyNameToIndex(name), v);
}

void SetGlobalRenderTexture(int nameID, RenderTexture* texture)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    Quillon::ShaderTextureInfo info;
    if (texture != nullptr)
    {
        info.textureID = int32_t(texture->GetTextureID());
        info.width = texture->GetWidth();
        info.height = texture->GetHeight();
        info.texelWidth = info.width > 0 ? 1.0f / float(info.width) : 1.0f;
        info.texelHeight = info.height > 0 ? 1.0f / float(info.height) : 1.0f;
    }
    globals.sheet->SetTexture(nameID, &info);
}

void SetBuiltinShaderTexture(const char* name, int32_t textureID, int dimension)
{
    const int32_t nameID = PropertyNameToIndex(name);
    if (nameID == -1 || (uint32_t(nameID) & kShaderPropBuiltinMask) != kShaderPropBuiltinTexture)
        return;
    const uint32_t index = uint32_t(nameID) & kShaderPropIndexMask;
    if (index < uint32_t(Quillon::BuiltinParamValues::kTextureCount))
    {
        Quillon::TexEnv& env = Quillon::GetBuiltinParamValues().textures[index];
        env.textureID = env.effectiveTextureID = textureID;
        env.dimension = dimension;
    }
    if (IsGfxDeviceCreated() && index < uint32_t(BuiltinParamValues::kTexEnvCount))
    {
        BuiltinTexEnv& env = GetGfxDevice().GetBuiltinParamValues().texEnvs[index];
        env.textureID = TextureID(textureID);
        env.dimension = dimension;
    }
}

void SetGlobalShaderMatrix(const char* name, const Matrix4x4f& value)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    const int32_t index = PropertyNameToIndex(name);
    if (index != -1 && (uint32_t(index) & kShaderPropBuiltinMask) == kShaderPropBuiltinMatrix)
        std::memcpy(Quillon::GetBuiltinParamValues().matrices[uint32_t(index) & kShaderPropIndexMask], value.GetPtr(), 16 * sizeof(float));
    globals.sheet->SetMatrix(index, value.GetPtr());
}

void UpdateCameraClipPlanes(GfxDevice& device)
{
    static const char* const kNames[kPlaneFrustumCount] = {
        "zorvo_CameraWorldClipPlanes0", "zorvo_CameraWorldClipPlanes1", "zorvo_CameraWorldClipPlanes2",
        "zorvo_CameraWorldClipPlanes3", "zorvo_CameraWorldClipPlanes4", "zorvo_CameraWorldClipPlanes5"};
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(device.GetDeviceProjectionMatrix(), device.GetViewMatrix(), viewProjection);
    CullingPlane planes[kPlaneFrustumCount];
    ExtractFrustumPlanes(viewProjection, planes);
    for (int i = 0; i < kPlaneFrustumCount; ++i)
        SetGlobalShaderVector(kNames[i], Vector4f(planes[i].x, planes[i].y, planes[i].z, planes[i].d));
}

DeviceMatricesGuard::DeviceMatricesGuard(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_World(device.GetWorldMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceMatricesGuard::~DeviceMatricesGuard()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    UpdateCameraClipPlanes(m_Device);
}

DeviceViewProjectionGuard::DeviceViewProjectionGuard(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjectionGuard::~DeviceViewProjectionGuard()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    UpdateCameraClipPlanes(m_Device);
}
