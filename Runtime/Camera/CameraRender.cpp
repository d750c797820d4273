// A camera's render: device set-up, the built-in camera shader values, clearing, the render loop and
// the clean-up after it.
#include <algorithm>
#include <cmath>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraScriptNotifications.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/ReplacementRendering.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/RenderingServices.h"
#include "Runtime/Lighting/LightingCallbacks.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/TargetClear.h"
#include "Runtime/Utilities/Log.h"

namespace
{
void SetGlobalKeyword(const char* name, bool enabled)
{
    const int index = ShaderKeywordMap::Create(name);
    if (index < 0)
        return;
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (enabled)
        globals.keywords.Enable(index);
    else
        globals.keywords.Disable(index);
}

ColorRGBAf LinearClearColor(const ColorRGBAf& c)
{
    if (::GetActiveColorSpace() != 1)
        return c;
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}
} // namespace

void Camera::SetCameraShaderValues()
{
    GfxDevice& device = GetGfxDevice();
    const Vector3f position = GetPosition();
    SetGlobalShaderVector("_WorldSpaceCameraPos", Vector4f(position.x, position.y, position.z, 0));
    Matrix4x4f flip(Matrix4x4f::kIdentity);
    flip.SetScale(Vector3f(1, 1, -1));
    Matrix4x4f worldToCamera;
    MultiplyMatrices4x4(flip, GetViewMatrix(), worldToCamera);
    Matrix4x4f cameraToWorld;
    Matrix4x4f::InvertAffine(worldToCamera, cameraToWorld);
    SetGlobalShaderMatrix("_WorldToCamera", worldToCamera);
    SetGlobalShaderMatrix("_CameraToWorld", cameraToWorld);
    UpdateCameraClipPlanes(device);
    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    SetGlobalShaderVector("_ProjectionParams", Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearPlane, farPlane,
                                                        farPlane != 0.0f ? 1.0f / farPlane : 1.0f));
    const Rectf pixels = ComputePixelRect();
    SetGlobalShaderVector("_ScreenParams", Vector4f(pixels.width, pixels.height, pixels.width != 0 ? 1.0f + 1.0f / pixels.width : 1.0f,
                                                    pixels.height != 0 ? 1.0f + 1.0f / pixels.height : 1.0f));
    const float x = nearPlane != 0.0f ? farPlane / nearPlane : farPlane;
    SetGlobalShaderVector("_ZBufferParams", Vector4f(1.0f - x, x, farPlane != 0 ? (1.0f - x) / farPlane : 0.0f, farPlane != 0 ? x / farPlane : 0.0f));
    const Matrix4x4f& projection = GetProjectionMatrix();
    const bool orthoProjection = projection.Get(3, 0) == 0 && projection.Get(3, 1) == 0 && projection.Get(3, 2) == 0 && projection.Get(3, 3) == 1;
    SetGlobalShaderVector("zorvo_OrthoParams", Vector4f(m_OrthographicSize * m_Aspect, m_OrthographicSize, 0, orthoProjection ? 1.0f : 0.0f));
    SetGlobalShaderMatrix("zorvo_CameraProjection", projection);
    Matrix4x4f inverse;
    Matrix4x4f::Invert(projection, inverse);
    SetGlobalShaderMatrix("zorvo_CameraInvProjection", inverse);
}

void Camera::SetupRender(const CameraRenderMatrices& matrices, int flags)
{
    GfxDevice& device = GetGfxDevice();
    m_UsingHDR = ComputeHDR();
    SetGlobalKeyword("ZORVO_HDR_ON", m_UsingHDR);
    SetGlobalKeyword("ZORVO_COLORSPACE_GAMMA", ::GetActiveColorSpace() != 1);
    const bool intermediate = NeedsIntermediateTarget();
    ImageFilters& filters = m_RenderLoop->GetImageEffects();
    if (flags & kRenderFlagPrepareImageFilters)
        filters.Prepare(intermediate, m_UsingHDR, GetTargetAntiAliasing());
    m_CurrentTarget = nullptr;
    RenderTexture* effectTarget = nullptr;
    if (!GrabsBackBufferForEffects(intermediate))
        effectTarget = (flags & kRenderFlagSecondEffectTarget) ? filters.GetSecondTemporary() : filters.GetFirstTemporary();
    if (effectTarget != nullptr)
    {
        // A camera that draws over its target's contents starts from a copy of them.
        RenderTexture* target = GetTargetTexture();
        if (target != nullptr && (m_ClearFlags == kClearDepthOnly || m_ClearFlags == kClearNothing))
            ImageFilterBlitCopy(target, effectTarget);
        m_CurrentTarget = effectTarget;
    }
    else
        m_CurrentTarget = GetTargetTexture();
    if (flags & kRenderFlagSetRenderTarget)
    {
        // A target texture is created on first use; one that cannot be leaves the camera on its buffers.
        m_CurrentTarget = RenderTexture::PrepareForActivation(m_CurrentTarget);
        const bool backBuffer = ApplyTargetBuffers();
        if (m_TargetDisplay == 0)
            device.SetViewport(RoundRectToRectInt(backBuffer ? ComputePixelRect() : GetCurrentTargetRect()));
    }
    device.SetProjectionMatrix(matrices.projection);
    device.SetViewMatrix(matrices.view);
    SetCameraShaderValues();
}

namespace
{
// Multisampled back buffer whose samples cannot be rendered into textures.
bool CameraRenderMSAAOnlyOnScreen()
{
    int antiAliasing = 0;
    if (QualitySettings* quality = GetQualitySettingsPtr())
        antiAliasing = quality->GetCurrent().antiAliasing;
    if (!gGraphicsCaps.hasMultiSample || antiAliasing < 2)
        return false;
    GfxDevice* device = GetGfxDevicePtr();
    const int format = device != nullptr ? device->GetDefaultRTFormat() : 0;
    return format < 0 || format >= 22 || antiAliasing >= 32 || (gGraphicsCaps.renderTextureSampleMasks[0][format] & (1u << antiAliasing)) == 0;
}
} // namespace

bool Camera::NeedsIntermediateTarget() const
{
    if (m_RenderLoop == nullptr)
        return false;
    const int path = GetRenderingPath();
    const bool deferred = path == kRenderPathDeferredLighting || path == kRenderPathDeferredShading;
    // A deferred camera draws its base pass into temporaries of its own pixel size that share its
    // target's depth: on the window's buffers (whose depth cannot be attached beside textures) and
    // over part of a target texture it draws through a temporary of that size, then copies the result
    // into place. One covering its whole target texture without image effects draws straight into it:
    // going through a temporary would only add a copy.
    if (deferred && m_TargetDisplay == 0)
    {
        RenderTexture* texture = GetTargetTexture();
        if (texture == nullptr)
            return true;
        const RectInt rect = RoundRectToRectInt(ComputePixelRect());
        if (rect.x != 0 || rect.y != 0 || rect.width != texture->GetWidth() || rect.height != texture->GetHeight())
            return true;
    }
    if (m_RenderLoop->GetImageEffects().IsEmpty())
        return false;
    if (deferred)
        return true;
    if (CameraRenderMSAAOnlyOnScreen())
        return false;
    return m_RenderLoop->GetImageEffects().HasOpaqueFilters();
}

bool Camera::GrabsBackBufferForEffects(bool intermediate) const
{
    if (intermediate || GetTargetTexture() != nullptr)
        return false;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || m_TargetColorSurfaces[0] == nullptr || m_TargetColorSurfaces[0] != device->GetBackBufferColorSurface())
        return false;
    return CameraRenderMSAAOnlyOnScreen() || m_ClearFlags == kClearDepthOnly || m_ClearFlags == kClearNothing;
}

int Camera::GetTargetAntiAliasing() const
{
    RenderTexture* target = GetTargetTexture();
    const int path = GetRenderingPath();
    if (target != nullptr && gGraphicsCaps.hasMultiSample && path != kRenderPathDeferredLighting && path != kRenderPathDeferredShading)
        return std::max(1, target->GetAntiAliasing());
    return 1;
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    m_RenderLoop->GetImageEffects().Add(filter);
}

void Camera::RemoveImageFilter(Zorvo::Component* object, ImageFilterCallback callback)
{
    m_RenderLoop->GetImageEffects().Remove(object, callback);
}

void Camera::ContinueInto(RenderTexture* texture)
{
    m_CurrentTarget = texture != nullptr && texture != GetTargetTexture() ? RenderTexture::PrepareForActivation(texture)
                                                                           : RenderTexture::PrepareForActivation(GetTargetTexture());
    const bool backBuffer = ApplyTargetBuffers();
    if (m_TargetDisplay == 0)
        GetGfxDevice().SetViewport(RoundRectToRectInt(backBuffer ? ComputePixelRect() : GetCurrentTargetRect()));
}

void Camera::RenderFlaresAndObjects()
{
    // Lens flares belong to another module, which draws them through a render-object callback.
    if (CameraManager* manager = GetCameraManagerPtr())
        manager->RunRenderObjectCallbacks(*this);
}

void Camera::SetupRenderWithCurrentMatrices(int flags)
{
    CameraRenderMatrices matrices;
    GetMatrixRecord(matrices);
    SetupRender(matrices, flags);
}

void Camera::ClearNoSkybox(bool colorOnly)
{
    uint32_t clear = 7;
    switch (m_ClearFlags)
    {
    case kClearSkybox:
    case kClearSolidColor: clear = 7; break;
    case kClearDepthOnly: clear = 6; break;
    case kClearNothing: clear = 0; break;
    default: clear = 7; break;
    }
    if (colorOnly)
        clear &= 1;
    if (clear == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const RectInt rect = RoundRectToRectInt(GetCurrentTargetRect());
    const int targetWidth = device.GetCurrentTargetWidth(), targetHeight = device.GetCurrentTargetHeight();
    const bool wholeTarget = rect.x == 0 && rect.y == 0 && rect.width >= targetWidth && rect.height >= targetHeight;
    // The device clear covers the whole target: a part of it is cleared through the scissor.
    if (!wholeTarget)
    {
        device.SetScissorRect(rect);
        device.Clear(clear, LinearClearColor(m_BackGroundColor), 1.0f, 0);
        device.DisableScissor();
    }
    else
        device.Clear(clear, LinearClearColor(m_BackGroundColor), 1.0f, 0);
}

void Camera::Clear()
{
    uint32_t clear = 7;
    if (m_ClearFlags == kClearSkybox)
        clear = GetCameraSkyboxMaterial(*this) != nullptr ? 6 : 7;
    else if (m_ClearFlags == kClearDepthOnly)
        clear = 6;
    else if (m_ClearFlags == kClearNothing)
        clear = 0;
    if (clear != 0)
        GetGfxDevice().Clear(clear, m_BackGroundColor, 1.0f, 0);
    RenderSkybox();
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kClearSkybox)
        return;
    Material* material = GetCameraSkyboxMaterial(*this);
    if (material == nullptr)
        return;
    m_CommandBuffers->Execute(kCameraEventBeforeSkybox, *m_RenderLoop);
    ::RenderSkybox(material, *this);
    m_CommandBuffers->Execute(kCameraEventAfterSkybox, *m_RenderLoop);
}

void Camera::RenderGUILayer()
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    GUILayer* layer = go != nullptr ? static_cast<GUILayer*>(go->GetComponentExactClassID(ClassID_GUILayer)) : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        layer->Render();
}

bool Camera::CanUseScreenSpaceShadows() const
{
    const Matrix4x4f& projection = GetProjectionMatrix();
    return AreShadowsEnabled(1) && projection.Get(0, 2) == 0.0f && projection.Get(1, 2) == 0.0f;
}

void Camera::ReleaseTemporaryResources()
{
    m_CommandBuffers->ReleaseAllTemporaries();
    if (!IsStereoEnabled())
        ShadowMapCache::Clear(m_ShadowMapCache);
    if (m_RenderLoop != nullptr)
    {
        m_RenderLoop->ReleaseBuiltinTargets();
        m_RenderLoop->GetImageEffects().ReleaseTemporaries();
    }
    ReleaseDepthTextures();
}

// ---- Depth textures ----

void Camera::PrepareDepthTextures(const CullingOutput& output)
{
    SetGlobalKeyword("SOFTPARTICLES_ON", false);
    const QualitySettings* quality = GetQualitySettingsPtr();
    const bool softParticles = !m_Orthographic && quality != nullptr && quality->GetCurrent().softParticles;
    const bool deferred = output.renderingPath == kRenderPathDeferredLighting || output.renderingPath == kRenderPathDeferredShading;
    uint32_t mode = m_DepthTextureMode;
    if (deferred && softParticles)
        SetGlobalKeyword("SOFTPARTICLES_ON", true);
    // A deferred path copies the depth its base pass left where the device can (OpenGL ES 3, desktop
    // core); elsewhere the camera renders a depth texture of its own. The base pass stands in for depth
    // and normals. A forward camera whose directional shadows are collected in screen space needs depth.
    if (deferred)
    {
        const GfxDeviceRenderer kind = GetGfxDevice().GetRenderer();
        if (kind == RendererOpenGLES3x || kind == RendererOpenGLCore)
            mode &= ~uint32_t(kDepthTextureModeDepth);
        else
            mode |= kDepthTextureModeDepth;
        mode &= ~uint32_t(kDepthTextureModeDepthNormals);
    }
    if (!deferred && output.replacementShader == nullptr && gGraphicsCaps.hasShadowCollectorPass && output.shadows != nullptr &&
        output.activeLights.hasDirectionalShadows && CanUseScreenSpaceShadows())
        mode |= kDepthTextureModeDepth;
    if (mode == 0 || !gGraphicsCaps.supportsRenderTextureFormat[kRTFormatDepth] || !IsValidToRender() || !RenderTexture::IsEnabled())
        return;
    if ((mode & kDepthTextureModeDepth) != 0 && softParticles)
        SetGlobalKeyword("SOFTPARTICLES_ON", true);
    bool rendered = false;
    if ((mode & kDepthTextureModeDepth) != 0)
    {
        RenderDepthTexture(output);
        rendered = true;
    }
    if ((mode & kDepthTextureModeDepthNormals) != 0)
    {
        RenderDepthNormalsTexture(output);
        rendered = true;
    }
    const GfxDeviceRenderer renderer = GetGfxDevice().GetRenderer();
    if (rendered && (renderer == RendererOpenGLES20 || renderer == RendererOpenGLES3x || renderer == RendererOpenGLCore))
        RenderTexture::SetActive(m_CurrentTarget);
}

namespace
{
// The camera's texture of this frame, screen-sized from the temporary pool (the last frame's given
// back), point-filtered and made the active target; false when the pool has none.
bool ActivateFrameTexture(TempRenderTexturePool& pool, RenderTexture*& texture, int depthBits, int format, const char* name)
{
    if (texture != nullptr)
        pool.Release(texture);
    texture = pool.Get(-1, -1, depthBits, format, 0, kRTReadWriteLinear, 1);
    if (texture == nullptr)
        return false;
    texture->SetName(name);
    texture->SetFilterMode(0);
    RenderTexture::SetActive(texture);
    return true;
}
} // namespace

void Camera::RenderDepthTexture(const CullingOutput& output)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return;
    if (!ActivateFrameTexture(*pool, m_DepthTexture, 2, kRTFormatDepth, "Camera DepthTexture"))
        return;
    GfxDevice& device = GetGfxDevice();
    device.Clear(7, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    SetupRenderWithCurrentMatrices(0);
    m_CommandBuffers->Execute(kCameraEventBeforeDepthTexture, *m_RenderLoop);
    // The depth goes in unbiased: shadow-caster passes draw it, with the bias of the last shadow map still set.
    SetGlobalShaderVector("zorvo_LightShadowBias", Vector4f(0, 0, 0, 0));
    RenderSceneDepthOnly(output, output.replacementShader, output.replacementTag);
    device.SetInvertWinding(false);
    SetGlobalRenderTexture(PropertyNameToIndex("_CameraDepthTexture"), m_DepthTexture);
    m_CommandBuffers->Execute(kCameraEventAfterDepthTexture, *m_RenderLoop);
}

void Camera::RenderDepthNormalsTexture(const CullingOutput& output)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (shader == nullptr || !shader->IsSupported() || pool == nullptr)
        return;
    if (!ActivateFrameTexture(*pool, m_DepthNormalsTexture, 1, kRTFormatARGB32, "Camera DepthNormalsTexture"))
        return;
    ClearActiveTarget(7, ColorRGBAf(0.5f, 0.5f, 1, 1), 0, 1.0f, nullptr);
    SetupRenderWithCurrentMatrices(0);
    m_CommandBuffers->Execute(kCameraEventBeforeDepthNormalsTexture, *m_RenderLoop);
    RenderSceneWithReplacement(output, shader, "RenderType");
    GetGfxDevice().SetInvertWinding(false);
    SetGlobalRenderTexture(PropertyNameToIndex("_CameraDepthNormalsTexture"), m_DepthNormalsTexture);
    m_CommandBuffers->Execute(kCameraEventAfterDepthNormalsTexture, *m_RenderLoop);
}

void Camera::ReleaseDepthTextures()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    for (RenderTexture** texture : {&m_DepthTexture, &m_DepthNormalsTexture})
    {
        if (*texture != nullptr && pool != nullptr)
            pool->Release(*texture);
        *texture = nullptr;
    }
}

void Camera::RenderScene(CullingOutput& output, int flags)
{
    if (!IsValidToRender())
        return;
    RunRenderLoop(*m_RenderLoop, output.renderingPath, output);
    if ((flags & kRenderFlagReplacement) == 0)
    {
        SendMessage(kOnPostRender, MessageData::None());
        NotifyCameraScripts(*this, kCameraScriptPostRender);
    }
    GetGfxDevice().SetInvertWinding(false);
}

namespace
{
CameraGIDebugViewHook g_GIDebugViewHook = nullptr;
}

void SetCameraGIDebugViewHook(CameraGIDebugViewHook hook)
{
    g_GIDebugViewHook = hook;
}

CameraGIDebugViewHook GetCameraGIDebugViewHook()
{
    return g_GIDebugViewHook;
}

void Camera::Render(CullingOutput& output, const CameraRenderMatrices* matrices, int flags)
{
    if (!IsValidToRender() || !output.valid)
        return;
    if (m_IsRendering)
    {
        LogMessage("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you wish to do this.",
                   0, __FILE__, __LINE__, kModeWarning, GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    m_IsRendering = true;
    const Vector3f position = GetPosition();
    float delta = 0.0f;
    if (TimeManager* time = GetTimeManagerPtr())
        delta = time->GetDeltaTime();
    const float inverseDelta = delta > 1e-5f ? 1.0f / delta : 1.0f;
    m_Velocity = (position - m_LastPosition) * inverseDelta;
    m_LastPosition = position;

    if (CameraManager* manager = GetCameraManagerPtr())
        manager->SetCurrentCamera(this);
    GetGlobalCallbacks()[kCallbackBeforeCameraRender].Invoke(this);
    if ((flags & kRenderFlagReplacement) == 0)
    {
        SendMessage(kOnPreRender, MessageData::None());
        NotifyCameraScripts(*this, kCameraScriptPreRender);
    }

    CameraRenderMatrices own;
    if (matrices == nullptr)
    {
        GetMatrixRecord(own);
        matrices = &own;
    }
    PrepareDepthTextures(output);
    SetupRender(*matrices, flags | kRenderFlagPrepareImageFilters);
    RenderScene(output, flags);
    if ((flags & kRenderFlagExplicitShaderReplace) != 0 || GetEnabled())
    {
        if (output.replacementShader == nullptr)
            RenderFlaresAndObjects();
        if ((flags & kRenderFlagGIDebugView) != 0)
            if (CameraGIDebugViewHook hook = GetCameraGIDebugViewHook())
                hook();
        RunImageEffectsStep(*m_RenderLoop, GetTargetTexture(), false);
    }
    m_CurrentTarget = GetTargetTexture();
    m_IsRendering = false;
    if ((flags & kRenderFlagExplicitShaderReplace) != 0 || GetEnabled())
    {
        if ((flags & kRenderFlagReplacement) == 0)
            RenderGUILayer();
        m_CommandBuffers->Execute(kCameraEventAfterEverything, *m_RenderLoop);
    }
    output.WaitForJobs();
    if ((flags & kRenderFlagKeepIntermediate) == 0)
        ClearIntermediateRenderers(0);
    ReleaseTemporaryResources();
}

namespace
{
// What an on-demand render changes on the device and puts back afterwards.
struct SavedDeviceRenderState
{
    RectInt viewport;
    RenderTexture* activeTexture = nullptr;
    bool sRGBWrite = false;
    int cameraID = 0;
    Matrix4x4f view, world, projection;
};

void SaveDeviceRenderState(SavedDeviceRenderState& state)
{
    GfxDevice& device = GetGfxDevice();
    state.viewport = device.GetViewport();
    state.activeTexture = RenderTexture::GetActive();
    state.sRGBWrite = device.GetSRGBWrite();
    CameraManager* manager = GetCameraManagerPtr();
    state.cameraID = manager != nullptr ? manager->GetCurrentCameraID() : 0;
    state.view = device.GetViewMatrix();
    state.world = device.GetWorldMatrix();
    state.projection = device.GetProjectionMatrix();
}

void RestoreDeviceRenderState(const SavedDeviceRenderState& state)
{
    GfxDevice& device = GetGfxDevice();
    // The camera that was current (when it still exists) is current again, with its shader values.
    if (CameraManager* manager = GetCameraManagerPtr())
    {
        Camera* camera = dynamic_object_cast<Camera>(FindObjectInRegistry(state.cameraID));
        manager->SetCurrentCamera(camera);
        if (camera != nullptr)
            camera->SetupRenderWithCurrentMatrices(0);
    }
    RenderTexture::SetActive(state.activeTexture);
    device.SetSRGBWrite(state.sRGBWrite);
    device.SetViewport(state.viewport);
    device.SetProjectionMatrix(state.projection);
    device.SetViewMatrix(state.view);
    device.SetWorldMatrix(state.world);
    UpdateCameraClipPlanes(device);
}
} // namespace

bool Camera::RenderOnDemand(int flags, Shader* replacement, const std::string& tagName)
{
    if (GetGfxDevicePtr() == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    // Renderers enabled since the frame's renderer update (a script that shows objects and renders
    // at once) join the scene before the cull.
    if (RendererBoundsAccess* renderers = GetRendererBoundsAccess())
        renderers->ApplyPendingRendererChanges();
    if (RendererScene* scene = GetRendererScenePtr())
        scene->UpdateDirtyBounds();
    const bool keepState = (flags & kRenderFlagKeepDeviceState) != 0;
    SavedDeviceRenderState saved;
    if (!keepState)
        SaveDeviceRenderState(saved);
    if (CameraManager* manager = GetCameraManagerPtr())
        manager->SetCurrentCamera(this);
    if (m_AspectFromViewport)
        ResetAspect();
    // Canvases hand this camera their batches before it culls.
    GetGlobalCallbacks()[kCallbackBeforeCanvasRender].Invoke(this);
    CullingOutput output;
    CullWithReplacement(replacement, tagName, output);
    const bool begun = !device.IsInsideFrame();
    if (begun)
        device.BeginFrame();
    Render(output, nullptr, flags | kRenderFlagExplicitShaderReplace | (replacement != nullptr ? kRenderFlagReplacement : 0));
    if (!keepState)
        RestoreDeviceRenderState(saved);
    output.WaitForJobs();
    if (begun)
        device.EndFrame();
    return output.valid;
}
