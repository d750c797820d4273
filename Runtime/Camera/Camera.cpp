#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderLoopDeferred.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderingServices.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/StoredColorRGBA.h"
#include "Runtime/Serialization/StoredLayerMask.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(Camera)

namespace
{
// The culling mask as stored, read up from masks older than layers 16-31.
struct CameraBitField : StoredLayerMask
{
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        StoredLayerMask::Transfer(transfer);
        // Masks written before layers 16-31 existed: a set bit 5 meant "everything".
        if (transfer.IsOldVersion(1) && (m_Bits & (1u << 5)) != 0)
            m_Bits |= 0xFFFF0000u;
    }
};

Transform* CameraTransform(const Camera& camera)
{
    Zorvo::GameObject* go = camera.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

Matrix4x4f MakeProjection(bool ortho, float size, float fov, float aspect, float nearPlane, float farPlane)
{
    Matrix4x4f m;
    if (ortho)
        m.SetOrtho(-aspect * size, aspect * size, -size, size, nearPlane, farPlane);
    else
        m.SetPerspective(fov, aspect, nearPlane, farPlane);
    return m;
}

Vector3f ColumnXYZ(const Matrix4x4f& m, int column)
{
    return Vector3f(m.Get(0, column), m.Get(1, column), m.Get(2, column));
}

void OnCameraTransformChanged(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<Camera&>(receiver).MarkViewDirty();
}
} // namespace

Camera::Camera(int memLabel)
    : Behaviour(memLabel)
    , m_ViewMatrix(Matrix4x4f::kIdentity)
    , m_ProjMatrix(Matrix4x4f::kIdentity)
    , m_ViewProjMatrix(Matrix4x4f::kIdentity)
    , m_NonObliqueProjMatrix(Matrix4x4f::kIdentity)
    , m_RenderLoop(nullptr)
    , m_CommandBuffers(nullptr)
    , m_ShadowMapCache(nullptr)
    , m_TargetColorCount(1)
    , m_TargetDepthSurface(nullptr)
    , m_CurrentTarget(nullptr)
    , m_DepthTexture(nullptr)
    , m_DepthNormalsTexture(nullptr)
    , m_TargetDisplay(0)
    , m_TargetEye(3)
    , m_ClearFlags(kClearSkybox)
    , m_BackGroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f)
    , m_NormalizedViewPortRect(0, 0, 1, 1)
    , m_CullingMask(0xFFFFFFFFu)
    , m_EventMask(0xFFFFFFFFu)
    , m_Depth(0)
    , m_Velocity(0, 0, 0)
    , m_LastPosition(0, 0, 0)
    , m_OrthographicSize(5)
    , m_FieldOfView(60)
    , m_NearClip(0.3f)
    , m_FarClip(1000)
    , m_RenderingPath(kRenderPathUsePlayerSettings)
    , m_Aspect(1)
    , m_OpaqueSortMode(0)
    , m_TransparentSortMode(0)
    , m_DepthTextureMode(0)
    , m_ViewDirty(true), m_ProjDirty(true), m_ViewProjDirty(true), m_NonObliqueProjDirty(true)
    , m_ViewFromTransform(true), m_ProjFromParams(true), m_NonObliqueFromParams(true), m_AspectFromViewport(true)
    , m_Orthographic(false)
    , m_OcclusionCulling(true)
    , m_SphericalLayerCull(false)
    , m_HDR(false)
    , m_UsingHDR(false)
    , m_IsRendering(false)
    , m_IsCulling(false)
    , m_ClearStencilAfterLighting(false)
    , m_StereoSeparation(0.022f)
    , m_StereoConvergence(10)
    , m_StereoMirrorMode(false)
{
    std::fill(std::begin(m_TargetColorSurfaces), std::end(m_TargetColorSurfaces), nullptr);
    std::fill(std::begin(m_TargetBufferTextures), std::end(m_TargetBufferTextures), nullptr);
    std::fill(std::begin(m_LayerFarDistances), std::end(m_LayerFarDistances), 0.0f);
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        m_TargetColorSurfaces[0] = device->GetBackBufferColorSurface();
        m_TargetDepthSurface = device->GetBackBufferDepthSurface();
    }
    m_RenderLoop = CreateRenderLoopContext(this);
    m_CommandBuffers = new CameraCommandBuffers();
    m_ShadowMapCache = ShadowMapCache::Create();
}

Camera::~Camera()
{
    ClearIntermediateRenderers(0);
    DestroyRenderLoopContext(m_RenderLoop);
    delete m_CommandBuffers;
    ShadowMapCache::Clear(m_ShadowMapCache);
    ShadowMapCache::Destroy(m_ShadowMapCache);
}

void Camera::ResetToDefaults()
{
    m_ClearFlags = kClearSkybox;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_NearClip = 0.3f;
    m_FarClip = 1000;
    m_FieldOfView = 60;
    m_Orthographic = false;
    m_OrthographicSize = 5;
    m_Depth = 0;
    m_CullingMask = 0xFFFFFFFFu;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_TargetTexture = PPtr<RenderTexture>();
    m_TargetDisplay = 0;
    m_TargetEye = 3;
    m_HDR = false;
    m_OcclusionCulling = true;
    m_StereoConvergence = 10;
    m_StereoSeparation = 0.022f;
    m_StereoMirrorMode = false;
    m_Aspect = 1;
    m_OpaqueSortMode = 0;
    m_TransparentSortMode = 0;
    m_ViewDirty = m_ProjDirty = m_ViewProjDirty = m_NonObliqueProjDirty = true;
}

void Camera::CheckConsistency()
{
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 3);
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", 0x800);
    TransferColorRGBAf(transfer, m_BackGroundColor, "m_BackGroundColor", 0x800);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 0x800);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    CameraBitField mask{{m_CullingMask}};
    transfer.Transfer(mask, "m_CullingMask");
    m_CullingMask = mask.m_Bits;
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
}

IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::PostLoad(int mode)
{
    Behaviour::PostLoad(mode);
    CheckConsistency();
    if ((mode & 1) == 0 && IsAddedToManager())
    {
        GetCameraManager().RemoveCamera(*this);
        GetCameraManager().AddCamera(*this);
    }
    m_ViewDirty = m_ProjDirty = m_ViewProjDirty = true;
    if (m_AspectFromViewport)
        ResetAspect();
}

void Camera::CleanupBeforeDestroy()
{
    m_CommandBuffers->RemoveAll();
    ReleaseTemporaryResources();
    Behaviour::CleanupBeforeDestroy();
}

void Camera::AddToManager()
{
    GetCameraManager().AddCamera(*this);
    AddScriptImageFiltersOfGameObject(*this);
    if (m_AspectFromViewport)
        ResetAspect();
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0, 0, 0);
}

void Camera::RemoveFromManager()
{
    if (CameraManager* manager = GetCameraManagerPtr())
        manager->RemoveCamera(*this);
}

// ---- Values ----

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    MarkProjectionDirty();
    m_AspectFromViewport = false;
}

void Camera::ResetAspect()
{
    const Rectf r = ComputePixelRect();
    m_Aspect = r.height != 0.0f ? r.width / r.height : 1.0f;
    MarkProjectionDirty();
    m_AspectFromViewport = true;
}

void Camera::ResetAspectIfImplicit()
{
    if (m_AspectFromViewport)
        ResetAspect();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (IsAddedToManager())
    {
        RemoveFromManager();
        AddToManager();
    }
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_AspectFromViewport)
        ResetAspect();
}

void Camera::SetLayerCullDistances(const float distances[32])
{
    std::memcpy(m_LayerFarDistances, distances, sizeof(m_LayerFarDistances));
}

void Camera::ClearIntermediateRenderers(size_t first)
{
    for (size_t i = first; i < m_IntermediateRenderers.size(); ++i)
        m_IntermediateRenderers[i]->DestroyIntermediate();
    if (first < m_IntermediateRenderers.size())
        m_IntermediateRenderers.resize(first);
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = PPtr<Shader>(shader);
    m_ReplacementTag = tag;
}

// ---- Targets ----

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceHandle color = nullptr, depth = nullptr;
    if (texture == nullptr)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
        {
            color = device->GetBackBufferColorSurface();
            depth = device->GetBackBufferDepthSurface();
        }
    }
    RenderTexture* textures[1] = {texture};
    SetTargetBuffersImpl(texture, 1, &color, depth, textures);
}

void Camera::SetTargetBuffersImpl(RenderTexture* texture, int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                  RenderTexture* const* textures)
{
    count = std::clamp(count, 0, int(kMaxSupportedRenderTargets));
    const int id = texture != nullptr ? texture->GetInstanceID() : 0;
    if (id == m_TargetTexture.GetInstanceID())
    {
        if (texture != nullptr)
            return;
        bool same = count == m_TargetColorCount && depth == m_TargetDepthSurface;
        for (int i = 0; same && i < count; ++i)
            same = colors[i] == m_TargetColorSurfaces[i];
        if (same)
            return;
    }
    const bool wasOnScreen = m_TargetTexture.GetInstanceID() == 0 && m_TargetBufferTextures[0] == nullptr;
    m_TargetTexture = PPtr<RenderTexture>(texture);
    for (int i = 0; i < int(kMaxSupportedRenderTargets); ++i)
    {
        m_TargetColorSurfaces[i] = i < count ? colors[i] : nullptr;
        m_TargetBufferTextures[i] = i < count && textures != nullptr ? textures[i] : nullptr;
    }
    m_TargetColorCount = count;
    m_TargetDepthSurface = depth;
    if (m_AspectFromViewport)
        ResetAspect();
    CameraManager* manager = GetCameraManagerPtr();
    if (manager != nullptr && IsAddedToManager())
    {
        const bool wasCurrent = manager->GetCurrentCameraID() == GetInstanceID();
        manager->RemoveCamera(*this);
        manager->AddCamera(*this);
        if (wasCurrent && wasOnScreen && texture != nullptr)
            manager->SetCurrentCamera(this);
    }
}

bool Camera::ApplyTargetBuffers()
{
    if (m_CurrentTarget != nullptr)
    {
        // A render texture: its colour surface with its depth surface.
        RenderSurfaceHandle colors[1] = {m_CurrentTarget->GetColorSurface()};
        RenderTexture* textures[1] = {m_CurrentTarget};
        RenderTexture::SetActiveSurfaces(1, colors, m_CurrentTarget->GetDepthSurface(), textures, 0, -1, 0);
        return colors[0] != nullptr && colors[0]->backBuffer;
    }
    // The camera's own surfaces (the back buffer's when it has none) are activated like a render
    // texture, so the projection's flip and the active textures follow them: a screen camera after
    // one that drew into a texture draws the right way up.
    GfxDevice& device = GetGfxDevice();
    const int count = std::max(1, m_TargetColorCount);
    RenderSurfaceHandle colors[kMaxSupportedRenderTargets] = {};
    for (int i = 0; i < count; ++i)
        colors[i] = m_TargetColorSurfaces[i];
    if (colors[0] == nullptr)
        colors[0] = device.GetBackBufferColorSurface();
    RenderSurfaceHandle color = colors[0];
    if (color != nullptr)
        RenderTexture::SetActiveSurfaces(count, colors, m_TargetDepthSurface, m_TargetBufferTextures, 0, -1,
                                         kRTActivateKeepViewport);
    m_CurrentTarget = m_TargetBufferTextures[0];
    return color == nullptr || color->backBuffer;
}

// ---- Matrices ----

void Camera::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_ViewMatrix = matrix;
    m_ViewFromTransform = false;
    m_ViewDirty = false;
    m_ViewProjDirty = true;
}

void Camera::ResetViewMatrix()
{
    m_ViewFromTransform = true;
    m_ViewDirty = true;
    m_ViewProjDirty = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjMatrix = matrix;
    m_ProjFromParams = false;
    m_ProjDirty = false;
    m_ViewProjDirty = true;
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f)
    {
        m_NonObliqueProjMatrix = matrix;
        m_NonObliqueFromParams = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ProjFromParams = true;
    m_NonObliqueFromParams = true;
    MarkProjectionDirty();
}

void Camera::SaveMatrixState(CameraMatrixState& state) const
{
    state.view = GetViewMatrix();
    state.projection = GetProjectionMatrix();
    state.nonObliqueProjection = m_NonObliqueProjMatrix;
    state.viewFromTransform = m_ViewFromTransform;
    state.projFromParams = m_ProjFromParams;
    state.nonObliqueFromParams = m_NonObliqueFromParams;
}

void Camera::RestoreMatrixState(const CameraMatrixState& state)
{
    m_ViewMatrix = state.view;
    m_ProjMatrix = state.projection;
    m_NonObliqueProjMatrix = state.nonObliqueProjection;
    m_ViewFromTransform = state.viewFromTransform;
    m_ProjFromParams = state.projFromParams;
    m_NonObliqueFromParams = state.nonObliqueFromParams;
    m_ViewDirty = m_ProjDirty = m_ViewProjDirty = m_NonObliqueProjDirty = true;
}

const Matrix4x4f& Camera::GetViewMatrix() const
{
    if (m_ViewDirty && m_ViewFromTransform)
    {
        Matrix4x4f worldToLocal(Matrix4x4f::kIdentity);
        if (Transform* transform = CameraTransform(*this))
            worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        Matrix4x4f flip(Matrix4x4f::kIdentity);
        flip.SetScale(Vector3f(1, 1, -1));
        MultiplyMatrices4x4(flip, worldToLocal, m_ViewMatrix);
        m_ViewDirty = false;
    }
    return m_ViewMatrix;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_ProjDirty && m_ProjFromParams)
    {
        m_ProjMatrix = MakeProjection(m_Orthographic, m_OrthographicSize, m_FieldOfView, m_Aspect, m_NearClip, m_FarClip);
        m_ProjDirty = false;
    }
    return m_ProjMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // The parts refresh themselves; the product is rebuilt when either changed.
    const Matrix4x4f& projection = GetProjectionMatrix();
    const Matrix4x4f& view = GetViewMatrix();
    if (m_ViewProjDirty)
    {
        MultiplyMatrices4x4(projection, view, m_ViewProjMatrix);
        m_ViewProjDirty = false;
    }
    return m_ViewProjMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f result;
    Matrix4x4f::Invert(GetViewMatrix(), result);
    return result;
}

namespace
{
// The distance to the near (side 1) or far (side -1) plane of a projection without skew terms; the
// fallback for any other.
float ProjectionPlaneDistance(const Matrix4x4f& m, float side, float fallback)
{
    if (m.Get(0, 1) != 0 || m.Get(0, 2) != 0 || m.Get(1, 0) != 0 || m.Get(1, 2) != 0 || m.Get(2, 0) != 0 || m.Get(2, 1) != 0)
        return fallback;
    const Vector4f r2 = m.GetRow(2), r3 = m.GetRow(3);
    const Vector3f n(r3.x + side * r2.x, r3.y + side * r2.y, r3.z + side * r2.z);
    return -side * (r3.w + side * r2.w) / Magnitude(n);
}
} // namespace

float Camera::GetProjectionNear() const
{
    return m_ProjFromParams ? m_NearClip : ProjectionPlaneDistance(GetProjectionMatrix(), 1.0f, m_NearClip);
}

float Camera::GetProjectionFar() const
{
    return m_ProjFromParams ? m_FarClip : ProjectionPlaneDistance(GetProjectionMatrix(), -1.0f, m_FarClip);
}

Matrix4x4f Camera::GetProjectionWithNear(float nearPlane)
{
    if (m_NonObliqueFromParams)
    {
        if (m_NonObliqueProjDirty)
        {
            m_NonObliqueProjMatrix = MakeProjection(m_Orthographic, m_OrthographicSize, m_FieldOfView, m_Aspect, m_NearClip, m_FarClip);
            m_NonObliqueProjDirty = false;
        }
        return MakeProjection(m_Orthographic, m_OrthographicSize, m_FieldOfView, m_Aspect, nearPlane, m_FarClip);
    }
    const Matrix4x4f& p = m_NonObliqueProjMatrix;
    const float near0 = m_NearClip;
    const float s = nearPlane / near0;
    const float cx = 2.0f * near0 / p.Get(0, 0), cy = 2.0f * near0 / p.Get(1, 1);
    const float dx = p.Get(0, 2) + 1.0f, dy = p.Get(1, 2) + 1.0f;
    Matrix4x4f m;
    m.SetFrustum(s * cx * (dx / 2 - 1), s * cx * dx / 2, s * cy * (dy / 2 - 1), s * cy * dy / 2, nearPlane, m_FarClip);
    return m;
}

Matrix4x4f Camera::GetProjectionWithNearFar(float nearPlane, float farPlane) const
{
    return MakeProjection(m_Orthographic, m_OrthographicSize, m_FieldOfView, m_Aspect, nearPlane, farPlane);
}

void Camera::GetShadowDistance(float& shadowDistance, float& farDistance) const
{
    float quality = m_FarClip;
    if (QualitySettings* settings = GetQualitySettingsPtr())
        quality = settings->GetShadowDistance();
    shadowDistance = std::min(m_FarClip, quality);
    farDistance = m_FarClip;
}

Vector3f Camera::GetPosition() const
{
    Transform* transform = CameraTransform(*this);
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

void Camera::GetMatrixRecord(CameraRenderMatrices& record) const
{
    record.view = GetViewMatrix();
    record.projection = GetProjectionMatrix();
    record.position = GetPosition();
    record.fieldOfView = m_FieldOfView;
    record.aspect = m_Aspect;
}

// ---- Rectangles and conversions ----

Vector2f Camera::GetTargetSize() const
{
    if (RenderTexture* texture = GetTargetTexture())
        return Vector2f(float(texture->GetWidth()), float(texture->GetHeight()));
    if (m_TargetColorSurfaces[0] != nullptr && m_TargetColorSurfaces[0]->width > 0)
        return Vector2f(float(m_TargetColorSurfaces[0]->width), float(m_TargetColorSurfaces[0]->height));
    // No display other than the first is ever reported here: every display uses the screen size.
    if (ScreenManager* screen = GetScreenManagerPtr())
        return Vector2f(float(screen->Width()), float(screen->Height()));
    return Vector2f(0, 0);
}

Rectf Camera::ComputePixelRect() const
{
    const Vector2f size = GetTargetSize();
    const Rectf& v = m_NormalizedViewPortRect;
    float x0 = v.x * size.x, y0 = v.y * size.y;
    float x1 = x0 + v.width * size.x, y1 = y0 + v.height * size.y;
    x0 = std::clamp(x0, 0.0f, size.x);
    y0 = std::clamp(y0, 0.0f, size.y);
    x1 = std::clamp(x1, 0.0f, size.x);
    y1 = std::clamp(y1, 0.0f, size.y);
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

RectInt Camera::GetScreenViewportRect() const
{
    return RoundRectToRectInt(ComputePixelRect());
}

Rectf Camera::GetCurrentTargetRect() const
{
    if (m_CurrentTarget == nullptr || m_CurrentTarget->GetInstanceID() == m_TargetTexture.GetInstanceID())
        return ComputePixelRect();
    return Rectf(0, 0, float(m_CurrentTarget->GetWidth()), float(m_CurrentTarget->GetHeight()));
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* ok) const
{
    const RectInt r = GetScreenViewportRect();
    const Matrix4x4f& m = GetWorldToClipMatrix();
    const float clipX = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float clipY = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
    {
        if (ok != nullptr)
            *ok = false;
        return Vector3f(0, 0, 0);
    }
    if (ok != nullptr)
        *ok = true;
    const Matrix4x4f c = GetCameraToWorldMatrix();
    const float x = float(r.x) + (clipX / w + 1.0f) * float(r.width) * 0.5f;
    const float y = float(r.y) + (clipY / w + 1.0f) * float(r.height) * 0.5f;
    const float z = -Dot(p - c.GetPosition(), ColumnXYZ(c, 2));
    return Vector3f(x, y, z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p) const
{
    const Vector3f s = WorldToScreenPoint(p);
    const Rectf f = ComputePixelRect();
    // An empty viewport has no viewport coordinates.
    if (f.width == 0.0f || f.height == 0.0f)
        return Vector3f(0, 0, s.z);
    return Vector3f((s.x - f.x) / f.width, (s.y - f.y) / f.height, s.z);
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& p, bool* ok) const
{
    if (ok != nullptr)
        *ok = false;
    const RectInt r = GetScreenViewportRect();
    // A zero viewport has no screen space to convert from.
    if (r.width == 0 || r.height == 0)
        return Vector3f(0, 0, 0);
    Matrix4x4f inverse;
    Matrix4x4f::Invert(GetWorldToClipMatrix(), inverse);
    const float nx = (p.x - float(r.x)) * 2.0f / float(r.width) - 1.0f;
    const float ny = (p.y - float(r.y)) * 2.0f / float(r.height) - 1.0f;
    const Vector4f clip(nx, ny, 0.95f, 1.0f);
    float q[4];
    for (int row = 0; row < 4; ++row)
        q[row] = inverse.Get(row, 0) * clip.x + inverse.Get(row, 1) * clip.y + inverse.Get(row, 2) * clip.z + inverse.Get(row, 3) * clip.w;
    if (std::fabs(q[3]) <= 1e-7f)
        return Vector3f(0, 0, 0);
    const Vector3f world(q[0] / q[3], q[1] / q[3], q[2] / q[3]);
    const Matrix4x4f c = GetCameraToWorldMatrix();
    const Vector3f position = c.GetPosition();
    const Vector3f axis = ColumnXYZ(c, 2);
    const float d = -Dot(world - position, axis);
    if (std::fabs(d) < 1e-6f)
        return Vector3f(0, 0, 0);
    if (ok != nullptr)
        *ok = true;
    if (inverse.Get(3, 0) == 0 && inverse.Get(3, 1) == 0 && inverse.Get(3, 2) == 0 && inverse.Get(3, 3) == 1)
        return world + axis * (d - p.z);
    return position + (world - position) * (p.z / d);
}

void Camera::ScreenPointToRay(const Vector2f& p, Vector3f& origin, Vector3f& direction) const
{
    bool okA = false, okB = false;
    const Vector3f a = ScreenToWorldPoint(Vector3f(p.x, p.y, m_NearClip), &okA);
    if (m_Orthographic)
    {
        if (okA)
        {
            origin = a;
            direction = -Normalize(ColumnXYZ(GetCameraToWorldMatrix(), 2));
            return;
        }
    }
    else
    {
        const Vector3f b = ScreenToWorldPoint(Vector3f(p.x, p.y, m_NearClip + 1000.0f), &okB);
        if (okA && okB)
        {
            origin = a;
            direction = Normalize(b - a);
            return;
        }
    }
    origin = GetPosition();
    direction = Vector3f(0, 0, 1);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& p) const
{
    const Rectf f = ComputePixelRect();
    if (f.width == 0.0f || f.height == 0.0f)
        return Vector3f(0, 0, p.z);
    return Vector3f((p.x - f.x) / f.width, (p.y - f.y) / f.height, p.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& p) const
{
    const Rectf f = ComputePixelRect();
    return Vector3f(f.x + p.x * f.width, f.y + p.y * f.height, p.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& p) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(p));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& p) const
{
    // The camera-space point at distance z on the view ray through (u, v): the ray runs from its
    // point on the near plane to its point on the far plane (parallel rays when orthographic).
    Matrix4x4f j;
    Matrix4x4f::Invert(GetProjectionMatrix(), j);
    Vector3f ends[2];
    for (int e = 0; e < 2; ++e)
    {
        const float v[4] = {2 * p.x - 1, 2 * p.y - 1, e == 0 ? -1.0f : 1.0f, 1};
        float out[4];
        for (int row = 0; row < 4; ++row)
            out[row] = j.Get(row, 0) * v[0] + j.Get(row, 1) * v[1] + j.Get(row, 2) * v[2] + j.Get(row, 3) * v[3];
        if (std::fabs(out[3]) <= 1e-7f)
            return Vector3f(0, 0, p.z);
        ends[e] = Vector3f(out[0], out[1], out[2]) / out[3];
    }
    // Camera space looks along -z; distances are positive.
    const float nearDepth = -ends[0].z, farDepth = -ends[1].z;
    if (std::fabs(farDepth - nearDepth) <= 1e-7f)
        return Vector3f(ends[0].x, ends[0].y, p.z);
    const float t = (p.z - nearDepth) / (farDepth - nearDepth);
    const Vector3f point = ends[0] + (ends[1] - ends[0]) * t;
    return Vector3f(point.x, point.y, p.z);
}

float Camera::GetFarPlaneWidth() const
{
    const Rectf f = ComputePixelRect();
    const Vector3f a = ScreenToWorldPoint(Vector3f(f.x, f.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(f.x + f.width, f.y, m_FarClip));
    return Magnitude(b - a);
}

// ---- Decisions ----

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 1e-5f || v.height <= 1e-5f || v.x >= 1 || v.x + v.width <= 0 || v.y >= 1 || v.y + v.height <= 0)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f;
    return m_NearClip > 0 && std::fabs(m_FieldOfView) >= 1e-6f;
}

int Camera::GetRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
        path = GetPlayerSettingsPtr() != nullptr ? GetPlayerSettingsPtr()->GetMobileRenderingPath() : kRenderPathForward;
    if (path == kRenderPathDeferredLighting || path == kRenderPathDeferredShading)
    {
        const Matrix4x4f& projection = GetProjectionMatrix();
        // Deferred shading needs the device's multiple targets and a deferred shader in the graphics
        // settings; deferred lighting needs render textures.
        const bool supported = path == kRenderPathDeferredShading ? IsDeferredShadingAvailable() : IsLegacyDeferredAvailable();
        if (!supported || m_Orthographic || projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f)
            path = kRenderPathForward;
    }
    return path;
}

bool Camera::ComputeHDR() const
{
    if (!m_HDR)
        return false;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    const int format = device->GetDefaultHDRRTFormat();
    if (format < 0 || format >= 32 || !gGraphicsCaps.supportsRenderTextureFormat[format])
        return false;
    const int path = GetRenderingPath();
    int antiAliasing = 0;
    if (QualitySettings* quality = GetQualitySettingsPtr())
        antiAliasing = quality->GetCurrent().antiAliasing;
    return antiAliasing == 0 || path == kRenderPathDeferredLighting || path == kRenderPathDeferredShading;
}

// ---- Registration ----

void RegisterCameraClass()
{
    SetClassImplementation(ClassID_Camera, &Camera::ProduceInstance, int(sizeof(Camera)));
}

void CameraStaticInit()
{
    RegisterMessageHandler(ClassID_Camera, kOnTransformChanged, &OnCameraTransformChanged, 0);
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
}
