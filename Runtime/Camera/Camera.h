#pragma once
// The camera component: a viewpoint (its game object's transform), a projection, a rectangle of a
// render target, what to clear and which layers to draw. Culling and rendering are in
// CameraCulling.cpp and CameraRender.cpp; the camera manager orders the cameras of a frame.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"

class BaseRenderer;
class RenderTexture;
class Texture;
class Shader;
struct CullingOutput;
struct RenderLoopContext;
class CameraCommandBuffers;
class ShadowMapCache;
struct ImageFilter;
namespace Zorvo
{
class Component;
}
typedef void (*ImageFilterCallback)(Zorvo::Component* object, RenderTexture* source, RenderTexture* destination);

enum CameraClearFlags
{
    kClearSkybox = 1,
    kClearSolidColor = 2,
    kClearDepthOnly = 3,
    kClearNothing = 4,
};

// Bits of the depth textures a camera asks for.
enum DepthTextureMode
{
    kDepthTextureModeDepth = 1,
    kDepthTextureModeDepthNormals = 2,
};

enum RenderingPath
{
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathDeferredLighting = 2,
    kRenderPathDeferredShading = 3,
};

// Render flags of Camera::Render.
enum CameraRenderFlags
{
    kRenderFlagExplicitShaderReplace = 1 << 0, // render even when disabled
    kRenderFlagSetRenderTarget = 1 << 1,
    kRenderFlagPrepareImageFilters = 1 << 2,
    kRenderFlagKeepDeviceState = 1 << 3, // on-demand renders: the caller saves and restores the device
    kRenderFlagSecondEffectTarget = 1 << 4,
    kRenderFlagReplacement = 1 << 5, // no OnPreRender/OnPostRender, no GUI layer
    kRenderFlagKeepIntermediate = 1 << 6,
    kRenderFlagGIDebugView = 1 << 7, // draw the realtime-GI debug view over the finished image
};

// The realtime-GI module's debug view, drawn by a render whose flags ask for it (none until that
// module installs it).
using CameraGIDebugViewHook = void (*)();
void SetCameraGIDebugViewHook(CameraGIDebugViewHook hook);
CameraGIDebugViewHook GetCameraGIDebugViewHook();

struct CameraRenderMatrices
{
    Matrix4x4f view;
    Matrix4x4f projection;
    Vector3f position;
    float fieldOfView;
    float aspect;
};

struct CameraMatrixState
{
    Matrix4x4f view, projection, nonObliqueProjection;
    bool viewFromTransform, projFromParams, nonObliqueFromParams;
};

class Camera : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Camera, Behaviour, ClassID_Camera)
    ~Camera() override;

    void ResetToDefaults() override;
    void CheckConsistency() override;
    void PostLoad(int mode) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- Values ----
    void SetFov(float fov) { m_FieldOfView = fov; MarkProjectionDirty(); }
    float GetFov() const { return m_FieldOfView; }
    void SetNear(float value) { m_NearClip = value; MarkProjectionDirty(); }
    float GetNear() const { return m_NearClip; }
    void SetFar(float value) { m_FarClip = value; MarkProjectionDirty(); }
    float GetFar() const { return m_FarClip; }
    void SetOrthographicSize(float size) { m_OrthographicSize = size; MarkProjectionDirty(); }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographic(bool ortho) { m_Orthographic = ortho; MarkProjectionDirty(); }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetAspect(float aspect);
    float GetAspect() const { return m_Aspect; }
    void ResetAspect();
    void ResetAspectIfImplicit();
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetClearFlags(int flags) { m_ClearFlags = uint32_t(flags); }
    int GetClearFlags() const { return int(m_ClearFlags); }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetDepth(float depth);
    float GetDepth() const { return m_Depth; }
    void SetNormalizedViewportRect(const Rectf& rect);
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetRenderingPathValue(int path) { m_RenderingPath = path; }
    int GetRenderingPathValue() const { return m_RenderingPath; }
    void SetTargetDisplay(uint32_t display) { m_TargetDisplay = display; }
    uint32_t GetTargetDisplay() const { return m_TargetDisplay; }
    int GetTargetEye() const { return m_TargetEye; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetHDR() const { return m_HDR; }
    bool GetUsingHDR() const { return m_UsingHDR; }
    void SetOcclusionCulling(bool occlusion) { m_OcclusionCulling = occlusion; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetLayerCullDistances(const float distances[32]);
    const float* GetLayerCullDistances() const { return m_LayerFarDistances; }
    void SetLayerCullSpherical(bool spherical) { m_SphericalLayerCull = spherical; }
    bool GetLayerCullSpherical() const { return m_SphericalLayerCull; }
    void SetOpaqueSortMode(int mode) { m_OpaqueSortMode = mode; }
    int GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    void SetTransparentSortMode(int mode) { m_TransparentSortMode = mode; }
    int GetTransparentSortMode() const { return m_TransparentSortMode; }
    void SetDepthTextureMode(uint32_t mode) { m_DepthTextureMode = mode; }
    uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetReplacementShader(Shader* shader, const std::string& tag);
    bool GetClearStencilAfterLighting() const { return m_ClearStencilAfterLighting; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // ---- Targets ----
    void SetTargetTexture(RenderTexture* texture);
    RenderTexture* GetTargetTexture() const;
    int GetTargetTextureInstanceID() const { return m_TargetTexture.GetInstanceID(); }
    void SetTargetBuffersImpl(RenderTexture* texture, int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                              RenderTexture* const* textures);
    RenderTexture* GetCurrentTarget() const { return m_CurrentTarget; }
    RenderSurfaceHandle GetTargetColorSurface(int index) const { return m_TargetColorSurfaces[index]; }
    RenderSurfaceHandle GetTargetDepthSurface() const { return m_TargetDepthSurface; }
    // Activates the current target (or the target buffers); true when the first colour surface is the back buffer.
    bool ApplyTargetBuffers();

    // ---- Matrices ----
    void SetViewMatrix(const Matrix4x4f& matrix);
    void ResetViewMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    void SaveMatrixState(CameraMatrixState& state) const;
    void RestoreMatrixState(const CameraMatrixState& state);
    const Matrix4x4f& GetViewMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    Matrix4x4f GetProjectionWithNear(float nearPlane);
    Matrix4x4f GetProjectionWithNearFar(float nearPlane, float farPlane) const;
    // (min(far, quality shadow distance), far).
    void GetShadowDistance(float& shadowDistance, float& farDistance) const;
    Vector3f GetPosition() const;
    void GetMatrixRecord(CameraRenderMatrices& record) const;
    bool IsViewFromTransform() const { return m_ViewFromTransform; }
    void MarkViewDirty() { m_ViewDirty = true; m_ViewProjDirty = true; }

    // ---- Rectangles and conversions ----
    Rectf ComputePixelRect() const;
    RectInt GetScreenViewportRect() const;
    Rectf GetCurrentTargetRect() const;
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* ok = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& p) const;
    Vector3f ScreenToWorldPoint(const Vector3f& p, bool* ok = nullptr) const;
    void ScreenPointToRay(const Vector2f& p, Vector3f& origin, Vector3f& direction) const;
    Vector3f ScreenToViewportPoint(const Vector3f& p) const;
    Vector3f ViewportToWorldPoint(const Vector3f& p) const;
    Vector3f ViewportToScreenPoint(const Vector3f& p) const;
    // The camera-space point (x right, y up) at distance p.z on the view ray through viewport point
    // (p.x, p.y); z is p.z.
    Vector3f ViewportToCameraPoint(const Vector3f& p) const;
    float GetFarPlaneWidth() const;

    // ---- Decisions ----
    bool IsValidToRender() const;
    int GetRenderingPath() const;
    bool ComputeHDR() const;
    bool IsStereoEnabled() const { return false; }
    bool IsRendering() const { return m_IsRendering; }
    bool IsCulling() const { return m_IsCulling; }

    // ---- Culling (CameraCulling.cpp) ----
    void CullDefault(CullingOutput& output);
    void CullWithReplacement(Shader* replacement, const std::string& tagName, CullingOutput& output);
    void Cull(int flags, Shader* replacement, int replacementTag, CullingOutput& output);
    void CullLights(CullingOutput& output);
    void CalculateCullingParameters(CullingOutput& output);

    // ---- Rendering (CameraRender.cpp) ----
    void Render(CullingOutput& output, const CameraRenderMatrices* matrices, int flags);
    void RenderScene(CullingOutput& output, int flags);
    bool RenderOnDemand(int flags, Shader* replacement, const std::string& tagName);
    // Renders the faces of the mask into a readable cubemap or a cube render texture (CameraCubemapRender.cpp).
    bool RenderToCubemap(Texture* texture, int faceMask);
    void SetupRender(const CameraRenderMatrices& matrices, int flags);
    void SetupRenderWithCurrentMatrices(int flags);
    // Image effects: the camera renders into an effect temporary when it needs one (deferred path or
    // opaque effects), or starts its effects from a copy of the screen when it draws over it.
    bool NeedsIntermediateTarget() const;
    bool GrabsBackBufferForEffects(bool intermediate) const;
    int GetTargetAntiAliasing() const;
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(Zorvo::Component* object, ImageFilterCallback callback);
    // Makes the texture (null: the camera's own target) the current target and activates it.
    void ContinueInto(RenderTexture* texture);
    // Flares, then the render-object callbacks of the camera manager.
    void RenderFlaresAndObjects();
    void ClearNoSkybox(bool colorOnly);
    void Clear();
    void RenderSkybox();
    void ReleaseTemporaryResources();
    void RenderGUILayer();
    // Depth textures of the render: decides which ones the camera needs and renders them into
    // temporary render textures ("_CameraDepthTexture", "_CameraDepthNormalsTexture").
    void PrepareDepthTextures(const CullingOutput& output);
    void RenderDepthTexture(const CullingOutput& output);
    void RenderDepthNormalsTexture(const CullingOutput& output);
    void ReleaseDepthTextures();
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }

    // One-frame renderers drawn by this camera only; the camera destroys them after its render.
    void AddIntermediateRenderer(BaseRenderer* renderer) { m_IntermediateRenderers.push_back(renderer); }
    const std::vector<BaseRenderer*>& GetIntermediateRenderers() const { return m_IntermediateRenderers; }
    // Destroys the intermediate renderers from that index on.
    void ClearIntermediateRenderers(size_t first = 0);
    RenderLoopContext& GetRenderLoop() { return *m_RenderLoop; }
    // The shadow maps made during the current render, by light; emptied after each render.
    ShadowMapCache* GetShadowMapCache() const { return m_ShadowMapCache; }
    // Realtime shadows can be drawn: the device supports them, the quality level has them with a
    // distance above 0, and the projection is not oblique.
    bool CanUseScreenSpaceShadows() const;
    CameraCommandBuffers& GetCommandBuffers() { return *m_CommandBuffers; }

private:
    void MarkProjectionDirty()
    {
        m_ProjDirty = true;
        m_ViewProjDirty = true;
        m_NonObliqueProjDirty = true;
    }
    void SetCameraShaderValues();
    Vector2f GetTargetSize() const;

    mutable Matrix4x4f m_ViewMatrix;
    mutable Matrix4x4f m_ProjMatrix;
    mutable Matrix4x4f m_ViewProjMatrix;
    Matrix4x4f m_NonObliqueProjMatrix;
    RenderLoopContext* m_RenderLoop;
    CameraCommandBuffers* m_CommandBuffers;
    ShadowMapCache* m_ShadowMapCache;
    PPtr<RenderTexture> m_TargetTexture;
    RenderSurfaceHandle m_TargetColorSurfaces[kMaxSupportedRenderTargets];
    int m_TargetColorCount;
    RenderSurfaceHandle m_TargetDepthSurface;
    RenderTexture* m_TargetBufferTextures[kMaxSupportedRenderTargets];
    RenderTexture* m_CurrentTarget;
    RenderTexture* m_DepthTexture;
    RenderTexture* m_DepthNormalsTexture;
    uint32_t m_TargetDisplay;
    int m_TargetEye;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;
    std::vector<BaseRenderer*> m_IntermediateRenderers;

    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    uint32_t m_CullingMask;
    uint32_t m_EventMask;
    float m_Depth;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize;
    float m_FieldOfView;
    float m_NearClip;
    float m_FarClip;
    int m_RenderingPath;
    float m_LayerFarDistances[32];
    float m_Aspect;
    int m_OpaqueSortMode;
    int m_TransparentSortMode;
    uint32_t m_DepthTextureMode;
    mutable bool m_ViewDirty, m_ProjDirty, m_ViewProjDirty, m_NonObliqueProjDirty;
    bool m_ViewFromTransform, m_ProjFromParams, m_NonObliqueFromParams, m_AspectFromViewport;
    bool m_Orthographic;
    bool m_OcclusionCulling;
    bool m_SphericalLayerCull;
    bool m_HDR;
    bool m_UsingHDR;
    bool m_IsRendering;
    bool m_IsCulling;
    bool m_ClearStencilAfterLighting;
    float m_StereoSeparation;
    float m_StereoConvergence;
    bool m_StereoMirrorMode;
};

// Hands the class to the registry and registers its message handler and field rename.
void RegisterCameraClass();
void CameraStaticInit();
