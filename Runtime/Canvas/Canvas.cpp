#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Serialization/StoredBoolByte.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Canvas/CanvasGeometryBlock.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/Screenshot.h"
#include "Runtime/Lighting/LightingCallbacks.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace
{
CanvasManager* gCanvasManager = nullptr;
CanvasWillRenderHook gWillRenderHook = nullptr;

Canvas* CanvasOnGameObject(Zorvo::GameObject* go)
{
    return go != nullptr ? static_cast<Canvas*>(go->GetComponentExactClassID(ClassID_Canvas)) : nullptr;
}

// The nearest canvas on the transform's game object or above it.
Canvas* FindCanvasFrom(Transform* t)
{
    for (Transform* walk = t; walk != nullptr; walk = walk->GetParent())
        if (Canvas* canvas = CanvasOnGameObject(walk->GetGameObjectPtr()))
            return canvas;
    return nullptr;
}

bool IsActiveAndEnabled(const Canvas& canvas)
{
    return canvas.GetEnabled() && canvas.IsActive();
}
} // namespace

CanvasManager* GetCanvasManagerPtr()
{
    return gCanvasManager;
}

void SetCanvasWillRenderHook(CanvasWillRenderHook hook)
{
    gWillRenderHook = hook;
}

IMPLEMENT_OBJECT_CLASS(Canvas)

Canvas::Canvas(int memLabel)
    : Behaviour(memLabel)
    , m_RenderMode(kRenderModeWorldSpace)
    , m_ParentCanvas(nullptr)
    , m_NestedOrder(0.0f)
    , m_ScaleFactor(1.0f)
    , m_ReferencePixelsPerUnit(100.0f)
    , m_PixelPerfect(false)
    , m_OverridePixelPerfect(false)
    , m_ReceivesEvents(true)
    , m_PlaneDistance(100.0f)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
    , m_OverrideSorting(false)
    , m_HierarchyBoundsDirty(true)
    , m_NeedsRectUpdate(false)
    , m_SortingLayerValue(0)
{
    m_Data.m_Owner = this;
    m_Data.m_CompleteJobs = [](void* owner) { static_cast<Canvas*>(owner)->CompleteJobs(); };
}

Canvas::~Canvas()
{
    DestroyGeometryBlock();
    ReleaseBatches();
}

CanvasGeometryBlock* Canvas::GetGeometryBlock()
{
    if (m_GeometryBlock == nullptr && !m_GeometryBlockClosed)
        m_GeometryBlock = ZORVO_NEW(CanvasGeometryBlock, kMemRenderer)(*this);
    return m_GeometryBlock;
}

void Canvas::DestroyGeometryBlock()
{
    m_GeometryBlockClosed = true;
    if (m_GeometryBlock == nullptr)
        return;
    // Its renderers move to stores of their own first; a build in flight may still read it.
    CompleteJobs();
    CanvasGeometryBlock* block = m_GeometryBlock;
    m_GeometryBlock = nullptr;
    ZORVO_DELETE(block, kMemRenderer);
}

template<class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", 0x800);
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    TransferBoolByte(transfer, m_PixelPerfect, "m_PixelPerfect");
    TransferBoolByte(transfer, m_ReceivesEvents, "m_ReceivesEvents");
    TransferBoolByte(transfer, m_OverrideSorting, "m_OverrideSorting");
    TransferBoolByte(transfer, m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
}
IMPLEMENT_OBJECT_SERIALIZE(Canvas)

Transform* Canvas::GetTransform() const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

void Canvas::SendToHierarchy(const MessageDescriptor& message)
{
    if (Transform* t = GetTransform())
        t->SendMessageToHierarchy(message, MessageData::None());
}

// ---- Class and life cycle ----------------------------------------------------------------------

static void CanvasTransformChangedMessage(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<Canvas&>(receiver).OnTransformChanged(data.GetInt());
}

static void CanvasHierarchyChangedMessage(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<Canvas&>(receiver).OnCanvasHierarchyChanged();
}

static void CanvasFrameRectUpdate()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->UpdateCanvasRectTransforms();
}

static void CanvasFramePlaceCameraCanvases()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->PlaceCameraCanvases();
}

static void CanvasFrameWillRender()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->WillRenderCanvases();
}

static void CanvasFrameSubmitWorld()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->SubmitWorldCanvases();
}

static void CanvasFrameSubmitCamera()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->SubmitCameraCanvases();
}

// An explicit render of one camera: the canvases are placed and built, then handed to that camera.
static void CanvasExplicitCameraRender(Camera* camera)
{
    if (gCanvasManager == nullptr || camera == nullptr)
        return;
    gCanvasManager->PlaceCameraCanvases();
    gCanvasManager->WillRenderCanvases();
    gCanvasManager->SubmitCanvasesForCamera(*camera);
}

static void CanvasFrameDrawOverlays()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->DrawOverlayCanvases();
}

// Each frame a super-size screenshot renders: the camera canvases are placed, built and handed to their
// cameras before the cameras draw, and the world canvases to every camera (the frame's own hand-over is
// gone by the time the picture is taken); afterwards the world canvases' renderers of this render are
// dropped again, and the immediate-mode GUI layer and then the overlay canvases are drawn over the picture.
static size_t gCanvasScreenshotSceneMark = 0;

static void CanvasScreenshotBeforeRender()
{
    if (gCanvasManager == nullptr)
        return;
    gCanvasManager->PlaceCameraCanvases();
    gCanvasManager->WillRenderCanvases();
    RendererScene* scene = GetRendererScenePtr();
    gCanvasScreenshotSceneMark = scene != nullptr ? scene->GetIntermediateRenderers().size() : 0;
    gCanvasManager->SubmitWorldCanvases();
    gCanvasManager->SubmitCameraCanvases();
}

static void CanvasScreenshotAfterRender()
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ClearIntermediateRenderers(gCanvasScreenshotSceneMark);
    gCanvasScreenshotSceneMark = 0;
    RenderOverlays();
    if (gCanvasManager != nullptr)
        gCanvasManager->DrawOverlayCanvases();
}

void Canvas::InitializeClass()
{
    RegisterMessageHandler(ClassID_Canvas, kOnTransformChanged, &CanvasTransformChangedMessage, kMessageParamInt);
    RegisterMessageHandler(ClassID_Canvas, kOnCanvasHierarchyChanged, &CanvasHierarchyChangedMessage, kMessageParamNone);
    if (gCanvasManager == nullptr)
        gCanvasManager = ZORVO_NEW(CanvasManager, kMemRenderer)();
    // The frame hooks: the rect update at the start of the frame and after the late update, the
    // will-render step with the batch builds, the overlay drawing after the cameras.
    // The camera canvas placement follows the rect update; world and camera canvases are handed to the
    // cameras after the update manager, before the cameras render.
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.canvasUpdateBatches = &CanvasFrameRectUpdate;
    hooks.canvasUpdateRenderers = &CanvasFramePlaceCameraCanvases;
    hooks.canvasWillRender = &CanvasFrameWillRender;
    hooks.canvasAfterUpdateManager = &CanvasFrameSubmitWorld;
    hooks.canvasAfterJobSync = &CanvasFrameSubmitCamera;
    hooks.canvasRenderOverlays = &CanvasFrameDrawOverlays;
    ScreenshotRenderHooks& screenshotHooks = GetScreenshotRenderHooks();
    screenshotHooks.beforeRender = &CanvasScreenshotBeforeRender;
    screenshotHooks.afterRender = &CanvasScreenshotAfterRender;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks[kCallbackBeforeCanvasRender].Register(&CanvasExplicitCameraRender);
    // Buffers made before the graphics (re)initialisation are dropped and rebuilt.
    callbacks[kCallbackInitializedEngineGraphics].Register(&ReleaseAllCanvasBatches);
}

void Canvas::CleanupClass()
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    if (hooks.canvasUpdateBatches == &CanvasFrameRectUpdate)
        hooks.canvasUpdateBatches = nullptr;
    if (hooks.canvasWillRender == &CanvasFrameWillRender)
        hooks.canvasWillRender = nullptr;
    if (hooks.canvasRenderOverlays == &CanvasFrameDrawOverlays)
        hooks.canvasRenderOverlays = nullptr;
    if (hooks.canvasUpdateRenderers == &CanvasFramePlaceCameraCanvases)
        hooks.canvasUpdateRenderers = nullptr;
    if (hooks.canvasAfterUpdateManager == &CanvasFrameSubmitWorld)
        hooks.canvasAfterUpdateManager = nullptr;
    if (hooks.canvasAfterJobSync == &CanvasFrameSubmitCamera)
        hooks.canvasAfterJobSync = nullptr;
    ScreenshotRenderHooks& screenshotHooks = GetScreenshotRenderHooks();
    if (screenshotHooks.beforeRender == &CanvasScreenshotBeforeRender)
        screenshotHooks.beforeRender = nullptr;
    if (screenshotHooks.afterRender == &CanvasScreenshotAfterRender)
        screenshotHooks.afterRender = nullptr;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks[kCallbackBeforeCanvasRender].Unregister(&CanvasExplicitCameraRender);
    callbacks[kCallbackInitializedEngineGraphics].Unregister(&ReleaseAllCanvasBatches);
    if (gCanvasManager != nullptr)
        ZORVO_DELETE(gCanvasManager, kMemRenderer);
    gCanvasManager = nullptr;
}

void Canvas::PostLoad(int mode)
{
    Super::PostLoad(mode);
    SetDirtyFlags(kCanvasDirtyOrder | kCanvasDirtyBatches);
    if ((mode == 0 || mode == 4) && IsActiveAndEnabled(*this))
    {
        m_NeedsRectUpdate = true;
        SendToHierarchy(kOnRectTransformDimensionsChange);
    }
    if ((mode & (0x1 | 0x4 | 0x8)) != 0)
    {
        TagManager* tags = GetTagManagerPtr();
        m_SortingLayerValue = int16_t(tags != nullptr ? tags->GetSortingLayerValue(uint32_t(m_SortingLayerID)) : 0);
    }
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    if (!(m_ScaleFactor >= 0.001f))
        m_ScaleFactor = 0.001f;
    if (m_ParentCanvas != nullptr)
    {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_NestedCanvases;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        if (m_OverrideSorting && it != siblings.end())
        {
            siblings.erase(it);
            if (gCanvasManager != nullptr)
                gCanvasManager->AddCanvas(this);
        }
        else if (!m_OverrideSorting && it == siblings.end())
        {
            siblings.push_back(this);
            if (gCanvasManager != nullptr)
                gCanvasManager->RemoveCanvas(this);
        }
    }
    if (GetRenderMode() == kRenderModeScreenSpaceOverlay && gCanvasManager != nullptr)
        gCanvasManager->SortCanvases();
    SendToHierarchy(kOnCanvasHierarchyChanged);
    SetDirtyFlags(kCanvasDirtyOrder | kCanvasDirtyBatches);
}

void Canvas::AddToManager()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->AddCanvas(this);
    SendToHierarchy(kOnCanvasHierarchyChanged);
    UpdateRootTransform();
    SetDirtyFlags(kCanvasDirtyOrder | kCanvasDirtyBatches);
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetDirtyFlags(kCanvasDirtyOrder | kCanvasDirtyBatches);
}

void Canvas::RemoveFromManager()
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (gCanvasManager != nullptr)
            gCanvasManager->RemoveCanvas(this);
    }
    else
    {
        m_ParentCanvas->RemoveNestedCanvas(this);
    }
    SendToHierarchy(kOnCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    CompleteJobs();
    m_Data.Destroy();
}

static void ForgetCanvasInHierarchy(Transform& t, const Canvas& canvas)
{
    if (Zorvo::GameObject* go = t.GetGameObjectPtr())
        if (CanvasRenderer* renderer = static_cast<CanvasRenderer*>(go->GetComponentExactClassID(ClassID_CanvasRenderer)))
            renderer->ForgetCanvas(&canvas);
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        ForgetCanvasInHierarchy(t.GetChild(i), canvas);
}

void Canvas::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    DestroyGeometryBlock();
    if (Transform* t = GetTransform())
        ForgetCanvasInHierarchy(*t, *this);
    if (gCanvasManager != nullptr)
    {
        gCanvasManager->RemoveCanvas(this);
        for (Canvas* canvas : gCanvasManager->GetCanvases())
            if (canvas != this)
                canvas->RemoveNestedCanvas(this);
    }
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->RemoveNestedCanvas(this);
    for (Canvas* nested : m_NestedCanvases)
        if (nested->m_ParentCanvas == this)
            nested->m_ParentCanvas = nullptr;
    m_NestedCanvases.clear();
    m_ParentCanvas = nullptr;
    m_Data.Clear();
    ReleaseBatches();
}

void Canvas::WillDestroy()
{
    Super::WillDestroy();
    // Only a canvas destroyed on its own: a game object destroyed whole takes the renderers below
    // with it, each still named by its canvas when it leaves the canvas's dirty set.
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || go->IsDestroying())
        return;
    if (Transform* t = GetTransform())
        ForgetCanvasInHierarchy(*t, *this);
}

// ---- Derived notions ----------------------------------------------------------------------------

Canvas* Canvas::GetRootCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr)
        c = c->m_ParentCanvas;
    return c;
}

const Canvas* Canvas::GetRootCanvas() const
{
    return const_cast<Canvas*>(this)->GetRootCanvas();
}

Canvas* Canvas::GetSortingCanvas()
{
    Canvas* c = this;
    while (c->m_ParentCanvas != nullptr && !c->m_OverrideSorting)
        c = c->m_ParentCanvas;
    return c;
}

const Canvas* Canvas::GetSortingCanvas() const
{
    return const_cast<Canvas*>(this)->GetSortingCanvas();
}

Camera* Canvas::GetLiveCamera() const
{
    const Canvas* root = GetRootCanvas();
    if (root->m_RenderMode != kRenderModeScreenSpaceCamera)
        return nullptr;
    Object* camera = FindObjectInRegistry(root->m_Camera.GetInstanceID());
    return camera != nullptr && camera->IsDerivedFrom(ClassID_Camera) ? static_cast<Camera*>(camera) : nullptr;
}

int Canvas::GetRenderMode() const
{
    const Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == kRenderModeScreenSpaceCamera && GetLiveCamera() == nullptr)
        return kRenderModeScreenSpaceOverlay;
    return root->m_RenderMode;
}

void Canvas::SetRenderMode(int mode)
{
    Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == mode)
        return;
    root->m_RenderMode = mode;
    if (mode == kRenderModeScreenSpaceOverlay)
    {
        TagManager* tags = GetTagManagerPtr();
        root->m_SortingLayerID = tags != nullptr ? int32_t(tags->GetSortingLayerUniqueIDFromName("Default")) : 0;
        root->m_SortingLayerValue = int16_t(tags != nullptr ? tags->GetSortingLayerValue(uint32_t(root->m_SortingLayerID)) : 0);
    }
    root->UpdateCanvasRectTransform(true);
}

int Canvas::GetSortingOrder() const
{
    return GetSortingCanvas()->m_SortingOrder;
}

void Canvas::SetSortingOrder(int16_t order)
{
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    m_SortingOrder = order;
    if (GetRenderMode() == kRenderModeScreenSpaceOverlay && gCanvasManager != nullptr)
        gCanvasManager->SortCanvases();
}

int Canvas::GetSortingLayerID() const
{
    return GetSortingCanvas()->m_SortingLayerID;
}

void Canvas::SetSortingLayerID(int id)
{
    if (GetRenderMode() == kRenderModeScreenSpaceOverlay)
        return;
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    TagManager* tags = GetTagManagerPtr();
    if (id != 0 && (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(uint32_t(id))))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    m_SortingLayerValue = int16_t(tags != nullptr ? tags->GetSortingLayerValue(uint32_t(id)) : 0);
}

void Canvas::SetSortingLayerName(const std::string& name)
{
    TagManager* tags = GetTagManagerPtr();
    SetSortingLayerID(name.empty() || tags == nullptr ? 0 : int(tags->GetSortingLayerUniqueIDFromName(name)));
}

void Canvas::SetPixelPerfect(bool value)
{
    if (m_PixelPerfect == value)
        return;
    m_PixelPerfect = value;
    SendToHierarchy(kOnRectTransformDimensionsChange);
}

void Canvas::SetScaleFactor(float value)
{
    Canvas* root = GetRootCanvas();
    if (std::isnan(value))
        return;
    if (value < 0.0001f)
        value = 0.0001f;
    if (value == root->m_ScaleFactor)
        return;
    root->m_ScaleFactor = value;
    root->UpdateCanvasRectTransform(true);
    root->SendToHierarchy(kOnRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas* root = GetRootCanvas();
    if (!(value >= 0.0001f))
        value = std::isnan(value) ? root->m_ReferencePixelsPerUnit : 0.0001f;
    if (value == root->m_ReferencePixelsPerUnit)
        return;
    root->m_ReferencePixelsPerUnit = value;
    root->SendToHierarchy(kOnRectTransformDimensionsChange);
}

void Canvas::SetCamera(int instanceID)
{
    GetRootCanvas()->m_Camera = PPtr<Object>(instanceID);
}

void Canvas::SetPlaneDistance(float distance)
{
    // NaN would leave the camera canvases without an order.
    if (std::isnan(distance))
        return;
    m_PlaneDistance = distance;
    if (m_ParentCanvas == nullptr)
    {
        if (gCanvasManager != nullptr)
            gCanvasManager->SortCanvases();
        SetDirtyFlags(kCanvasDirtyOrder | kCanvasDirtyBatches);
    }
}

void Canvas::SetOverrideSorting(bool value)
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting == value)
        return;
    m_OverrideSorting = value;
    if (value)
    {
        m_ParentCanvas->RemoveNestedCanvas(this);
        if (gCanvasManager != nullptr)
            gCanvasManager->AddCanvas(this);
    }
    else
    {
        m_ParentCanvas->AddNestedCanvas(this);
        if (gCanvasManager != nullptr)
            gCanvasManager->RemoveCanvas(this);
    }
    SendToHierarchy(kOnCanvasHierarchyChanged);
    UpdateRootTransform();
}

// ---- Nesting ------------------------------------------------------------------------------------

void Canvas::SetHierarchyBoundsDirtyUpwards()
{
    for (Canvas* c = this; c != nullptr; c = c->m_ParentCanvas)
        c->m_HierarchyBoundsDirty = true;
}

void Canvas::UpdateParentCanvas()
{
    Transform* t = GetTransform();
    Canvas* found = nullptr;
    for (Transform* from = t != nullptr ? t->GetParent() : nullptr; from != nullptr;)
    {
        Canvas* candidate = FindCanvasFrom(from);
        if (candidate == nullptr)
            break;
        if (IsActiveAndEnabled(*candidate))
        {
            found = candidate;
            break;
        }
        Transform* candidateTransform = candidate->GetTransform();
        from = candidateTransform != nullptr ? candidateTransform->GetParent() : nullptr;
    }
    if (found == m_ParentCanvas)
        return;
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetHierarchyBoundsDirtyUpwards();
    if (found != nullptr)
        found->SetHierarchyBoundsDirtyUpwards();
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (gCanvasManager != nullptr)
            gCanvasManager->RemoveCanvas(this);
    }
    else
    {
        m_ParentCanvas->RemoveNestedCanvas(this);
    }
    if (found == nullptr || m_OverrideSorting)
    {
        // The manager inserts by the effective mode and order, which read the new parent chain.
        m_ParentCanvas = found;
        if (gCanvasManager != nullptr)
            gCanvasManager->AddCanvas(this);
    }
    else
    {
        found->AddNestedCanvas(this);
    }
    m_ParentCanvas = found;
    UpdateRootTransform();
}

void Canvas::UpdateRootTransform()
{
    Transform* rootTransform = GetRootCanvas()->GetTransform();
    m_Data.m_RootTransform = rootTransform != nullptr ? rootTransform->GetWorldToLocalMatrix() : Matrix4x4f(Matrix4x4f::kIdentity);
    if (m_ParentCanvas != nullptr)
        SetDirtyFlags(kCanvasDirtyOrder | kCanvasDirtyBatches);
}

void Canvas::AddNestedCanvas(Canvas* child)
{
    m_NestedCanvases.push_back(child);
    SetDirtyFlags(kCanvasDirtyOrder);
}

void Canvas::RemoveNestedCanvas(Canvas* child)
{
    auto it = std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), child);
    if (it != m_NestedCanvases.end())
    {
        m_NestedCanvases.erase(it);
        SetDirtyFlags(kCanvasDirtyOrder);
    }
    if (gCanvasManager != nullptr)
        gCanvasManager->RemoveDirtyRenderers(child);
}

float Canvas::GetCanvasGroupAlpha() const
{
    Transform* stop = m_ParentCanvas != nullptr ? m_ParentCanvas->GetTransform() : nullptr;
    const float base = m_ParentCanvas != nullptr ? m_ParentCanvas->GetCanvasGroupAlpha() : 1.0f;
    return GetGroupAlpha(GetTransform(), stop, base);
}

static void MarkRenderersCanvasMoved(Transform& t, const Canvas& canvas, bool top)
{
    Zorvo::GameObject* go = t.GetGameObjectPtr();
    if (go != nullptr && !top)
    {
        Canvas* other = CanvasOnGameObject(go);
        if (other != nullptr && other != &canvas)
            return;
    }
    if (go != nullptr)
        if (CanvasRenderer* renderer = static_cast<CanvasRenderer*>(go->GetComponentExactClassID(ClassID_CanvasRenderer)))
            renderer->MarkCanvasMoved();
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        MarkRenderersCanvasMoved(t.GetChild(i), canvas, false);
}

void Canvas::OnTransformChanged(int mask)
{
    if (!IsActiveAndEnabled(*this))
        return;
    if (mask & kTransformParentChanged)
        UpdateParentCanvas();
    if ((mask & kTransformSiblingOrderChanged) && m_ParentCanvas != nullptr)
        m_ParentCanvas->SetDirtyFlags(kCanvasDirtyOrder);
    if (Transform* t = GetTransform())
        MarkRenderersCanvasMoved(*t, *this, true);
    UpdateRootTransform();
}

void Canvas::OnCanvasHierarchyChanged()
{
    if (gCanvasManager != nullptr)
        gCanvasManager->MarkAllOrderDirty();
    if (IsActiveAndEnabled(*this))
        UpdateParentCanvas();
}

// ---- The rect transform of a screen canvas ------------------------------------------------------

void Canvas::UpdateCanvasRectTransform(bool placeCamera)
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    RectTransform* r = go != nullptr ? dynamic_object_cast<RectTransform>(go->GetTransform()) : nullptr;
    if (r != nullptr && m_ParentCanvas == nullptr &&
        (m_RenderMode == kRenderModeScreenSpaceOverlay || m_RenderMode == kRenderModeScreenSpaceCamera))
    {
        r->SetAnchorMin(Vector2f(0.0f, 0.0f));
        r->SetAnchorMax(Vector2f(0.0f, 0.0f));
        r->SetPivot(Vector2f(0.5f, 0.5f));
        const float s = m_ScaleFactor;
        Camera* camera = GetLiveCamera();
        float w = 0.0f, h = 0.0f, k = s;
        if (camera != nullptr)
        {
            const Rectf pixels = camera->ComputePixelRect();
            w = pixels.width;
            h = pixels.height;
            float unitsPerPixel = 1.0f;
            if (h != 0.0f && !std::isnan(h))
            {
                const float extent = camera->GetOrthographic()
                                         ? 2.0f * camera->GetOrthographicSize()
                                         : 2.0f * m_PlaneDistance * std::tan(camera->GetFov() * 0.5f * float(M_PI) / 180.0f);
                unitsPerPixel = extent / h;
            }
            k = unitsPerPixel * s;
        }
        else
        {
            ScreenManager* screen = GetScreenManagerPtr();
            w = screen != nullptr ? float(screen->Width()) : 0.0f;
            h = screen != nullptr ? float(screen->Height()) : 0.0f;
        }
        const Vector2f size(w / s, h / s);
        if (!(r->GetSizeDelta() == size))
            r->SetSizeDelta(size);
        int mask = 0;
        const Vector3f scale(k, k, k);
        if (!(r->GetLocalScale() == scale))
        {
            r->SetLocalScale(scale);
            mask |= kTransformScaleChanged;
        }
        if (camera == nullptr)
        {
            const Vector2f centre(w / 2.0f, h / 2.0f);
            if (!(r->GetAnchoredPosition() == centre))
                r->SetAnchoredPosition(centre);
            if (!(r->GetLocalRotation() == Quaternionf::identity()))
            {
                r->SetLocalRotation(Quaternionf::identity());
                mask |= kTransformRotationChanged;
            }
        }
        else if (placeCamera)
        {
            mask |= PlaceInFrontOfCamera();
        }
        if (mask != 0)
            r->MarkChanged(mask);
    }
    for (Canvas* nested : m_NestedCanvases)
        nested->UpdateCanvasRectTransform(true);
}

int Canvas::PlaceInFrontOfCamera()
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kRenderModeScreenSpaceCamera)
        return 0;
    Camera* camera = GetLiveCamera();
    Transform* own = GetTransform();
    Zorvo::GameObject* cameraObject = camera != nullptr ? camera->GetGameObjectPtr() : nullptr;
    Transform* c = cameraObject != nullptr ? static_cast<Transform*>(cameraObject->GetTransform()) : nullptr;
    if (own == nullptr || c == nullptr)
        return 0;
    // A canvas above its own camera would move the camera with it.
    for (Transform* walk = c; walk != nullptr; walk = walk->GetParent())
        if (walk == own)
            return 0;
    const Quaternionf rotation = c->GetRotation();
    const Vector3f position = c->GetPosition() + RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, m_PlaneDistance));
    int mask = 0;
    if (!(own->GetPosition() == position))
    {
        own->SetPosition(position);
        mask |= kTransformPositionChanged;
    }
    if (!(own->GetRotation() == rotation))
    {
        own->SetRotation(rotation);
        mask |= kTransformRotationChanged;
    }
    return mask;
}

// ---- Render order -------------------------------------------------------------------------------

void Canvas::UpdateRenderOrder()
{
    if ((m_Data.m_Flags & kCanvasDirtyOrder) == 0)
        return;
    m_Data.Clear();
    for (Canvas* nested : m_NestedCanvases)
        nested->m_NestedOrder = -1.0f;
    int counter = 0;
    if (Transform* t = GetTransform())
        CollectRenderers(*t, counter);
    std::stable_sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->GetRenderMode() != kRenderModeScreenSpaceOverlay && a->m_SortingLayerValue != b->m_SortingLayerValue)
            return a->m_SortingLayerValue < b->m_SortingLayerValue;
        if (a->GetSortingOrder() != b->GetSortingOrder())
            return a->GetSortingOrder() < b->GetSortingOrder();
        const float oa = a->m_NestedOrder < 0.0f ? INFINITY : a->m_NestedOrder;
        const float ob = b->m_NestedOrder < 0.0f ? INFINITY : b->m_NestedOrder;
        return oa < ob;
    });
    int depth = 0;
    AssignDepths(*GetSortingCanvas(), depth);
    m_Data.m_Flags = uint16_t((m_Data.m_Flags & ~kCanvasDirtyOrder) | kCanvasDirtyBatches);
}

void Canvas::CollectRenderers(Transform& t, int& counter)
{
    Zorvo::GameObject* go = t.GetGameObjectPtr();
    CanvasRenderer* renderer =
        go != nullptr ? static_cast<CanvasRenderer*>(go->GetComponentExactClassID(ClassID_CanvasRenderer)) : nullptr;
    Canvas* owner = nullptr;
    if (renderer != nullptr)
    {
        owner = FindCanvasFrom(&t);
        if (owner == this)
        {
            renderer->SetParentCanvas(this, false);
        }
        else if (owner != nullptr)
        {
            Canvas* n = owner;
            while (n->m_ParentCanvas != nullptr && n->m_ParentCanvas != this)
                n = n->m_ParentCanvas;
            if (n->m_NestedOrder == -1.0f &&
                std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), n) != m_NestedCanvases.end())
            {
                UIRenderItem item;
                FillNestedCanvasItem(*n, item);
                item.index = int32_t(m_Data.m_RenderItems.size());
                m_Data.m_RenderItems.push_back(item);
                n->m_NestedOrder = float(counter);
                counter += 1;
            }
        }
    }
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        CollectRenderers(t.GetChild(i), counter);
    if (renderer != nullptr && owner == this && renderer->GetHasPopInstruction())
        renderer->SetParentCanvas(this, true);
}

void Canvas::FillNestedCanvasItem(Canvas& nested, UIRenderItem& item)
{
    item.isCanvas = 1;
    Transform* t = nested.GetTransform();
    Matrix4x4f matrix = m_Data.m_RootTransform;
    if (t != nullptr)
        matrix *= t->GetLocalToWorldMatrix();
    item.matrix = matrix;
    RectTransform* r = t != nullptr ? dynamic_object_cast<RectTransform>(t) : nullptr;
    if (r != nullptr)
    {
        const RectTransform::Rect& rect = r->GetRect();
        item.localBounds.min = Vector3f(std::min(rect.x, rect.x + rect.width), std::min(rect.y, rect.y + rect.height), 0.0f);
        item.localBounds.max = Vector3f(std::max(rect.x, rect.x + rect.width), std::max(rect.y, rect.y + rect.height), 0.0f);
    }
    item.UpdateCanvasBounds();
}

void Canvas::AssignDepths(Canvas& canvas, int& counter)
{
    size_t p = 0, i = 0;
    const size_t nestedCount = canvas.m_NestedCanvases.size();
    for (CanvasRendererLink* link : canvas.m_Data.m_Renderers)
    {
        if (link == nullptr)
        {
            ++p;
            continue;
        }
        while (p < size_t(std::max(link->itemIndex, 0)) && i < nestedCount)
        {
            AssignDepths(*canvas.m_NestedCanvases[i], counter);
            ++i;
            ++p;
        }
        link->depth = counter++;
        ++p;
    }
    for (; i < nestedCount; ++i)
        AssignDepths(*canvas.m_NestedCanvases[i], counter);
}

void Canvas::UpdateBatches(bool force)
{
    // Quads written through the block since the last update: their renderers take the changes.
    if (m_GeometryBlock != nullptr && m_GeometryBlock->HasChangedRanges())
        m_GeometryBlock->HandOverChanges();
    bool forceNested = false;
    if (force || m_NeedsRectUpdate)
    {
        UpdateCanvasRectTransform(true);
        m_NeedsRectUpdate = false;
        forceNested = true;
    }
    if ((m_Data.m_Flags & kCanvasDirtyOrder) != 0 || (gCanvasManager != nullptr && gCanvasManager->HasDirtyRenderers(this)))
    {
        // The build in flight reads the render items the order rebuild and the renderers change.
        CompleteJobs();
        UpdateRenderOrder();
    }
    const float alpha = GetCanvasGroupAlpha();
    if (gCanvasManager != nullptr)
        gCanvasManager->SyncDirtyRenderers(this);
    if ((m_Data.m_Flags & kCanvasDirtyBatches) != 0)
    {
        CompleteJobs();
        ScheduleBuild(alpha);
        m_Data.m_Flags = uint16_t(m_Data.m_Flags & ~kCanvasDirtyBatches);
        SetHierarchyBoundsDirtyUpwards();
    }
    const std::vector<Canvas*> nested = m_NestedCanvases;
    for (Canvas* child : nested)
        child->UpdateBatches(forceNested);
}

// ---- Canvas manager -----------------------------------------------------------------------------

void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (std::find(m_Canvases.begin(), m_Canvases.end(), canvas) != m_Canvases.end())
        return;
    if (canvas->GetRenderMode() != kRenderModeScreenSpaceOverlay)
    {
        m_Canvases.push_back(canvas);
        return;
    }
    const int order = canvas->GetSortingOrder();
    auto it = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                           [order](const Canvas* other) { return other->GetSortingOrder() > order; });
    m_Canvases.insert(it, canvas);
}

CanvasManager::~CanvasManager()
{
    for (const DirtyList& list : m_DirtyLists)
        for (CanvasRenderer* renderer : list.renderers)
            if (renderer != nullptr)
                renderer->SetDirtyListed(nullptr, 0);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    auto it = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    if (it != m_Canvases.end())
        m_Canvases.erase(it);
    RemoveDirtyRenderers(canvas);
}

void CanvasManager::SortCanvases()
{
    for (int mode = kRenderModeScreenSpaceOverlay; mode <= kRenderModeScreenSpaceCamera; ++mode)
    {
        std::vector<size_t> slots;
        std::vector<Canvas*> members;
        for (size_t i = 0; i < m_Canvases.size(); ++i)
        {
            if (m_Canvases[i]->GetRenderMode() == mode)
            {
                slots.push_back(i);
                members.push_back(m_Canvases[i]);
            }
        }
        if (mode == kRenderModeScreenSpaceOverlay)
            std::stable_sort(members.begin(), members.end(),
                             [](const Canvas* a, const Canvas* b) { return a->GetSortingOrder() < b->GetSortingOrder(); });
        else
        {
            // A stored NaN distance sorts as the nearest, so the order stays well-defined.
            auto distance = [](const Canvas* c) {
                const float d = c->GetPlaneDistance();
                return std::isnan(d) ? -INFINITY : d;
            };
            std::stable_sort(members.begin(), members.end(),
                             [&distance](const Canvas* a, const Canvas* b) { return distance(a) > distance(b); });
        }
        for (size_t k = 0; k < slots.size(); ++k)
            m_Canvases[slots[k]] = members[k];
    }
}

int CanvasManager::GetCanvasIndex(const Canvas* canvas) const
{
    auto it = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    return int(it - m_Canvases.begin());
}

void CanvasManager::MarkAllOrderDirty()
{
    for (Canvas* canvas : m_Canvases)
        canvas->SetDirtyFlags(kCanvasDirtyOrder);
}

CanvasManager::DirtyList* CanvasManager::FindDirtyList(const Canvas* canvas)
{
    for (DirtyList& list : m_DirtyLists)
        if (list.canvas == canvas)
            return &list;
    return nullptr;
}

const CanvasManager::DirtyList* CanvasManager::FindDirtyList(const Canvas* canvas) const
{
    return const_cast<CanvasManager*>(this)->FindDirtyList(canvas);
}

void CanvasManager::Unlist(CanvasRenderer* renderer)
{
    Canvas* listed = renderer->GetDirtyListedCanvas();
    if (listed == nullptr)
        return;
    const uint32_t at = renderer->GetDirtyListIndex();
    renderer->SetDirtyListed(nullptr, 0);
    DirtyList* list = FindDirtyList(listed);
    if (list == nullptr || at >= list->renderers.size() || list->renderers[at] != renderer)
        return;
    list->renderers[at] = nullptr;
    --list->live;
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    Zorvo::GameObject* go = canvas->GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    if (renderer->GetDirtyListedCanvas() == canvas)
        return;
    // Listed under the canvas it was drawn in before: its changes wait for the one it is in now.
    Unlist(renderer);
    DirtyList* list = FindDirtyList(canvas);
    if (list == nullptr)
    {
        m_DirtyLists.emplace_back();
        list = &m_DirtyLists.back();
        list->canvas = canvas;
    }
    // A list that is never synced (its canvas is off) keeps only its live renderers.
    if (list->renderers.size() >= 64 && list->renderers.size() > 2 * list->live)
    {
        size_t kept = 0;
        for (CanvasRenderer* listedRenderer : list->renderers)
            if (listedRenderer != nullptr)
            {
                listedRenderer->SetDirtyListed(canvas, uint32_t(kept));
                list->renderers[kept++] = listedRenderer;
            }
        list->renderers.resize(kept);
    }
    renderer->SetDirtyListed(canvas, uint32_t(list->renderers.size()));
    list->renderers.push_back(renderer);
    ++list->live;
}

void CanvasManager::RemoveDirtyRenderer(Canvas*, CanvasRenderer* renderer)
{
    Unlist(renderer);
}

void CanvasManager::RemoveDirtyRenderers(Canvas* canvas)
{
    for (size_t i = 0; i < m_DirtyLists.size(); ++i)
    {
        DirtyList& list = m_DirtyLists[i];
        if (list.canvas != canvas)
            continue;
        for (CanvasRenderer* renderer : list.renderers)
            if (renderer != nullptr)
                renderer->SetDirtyListed(nullptr, 0);
        m_DirtyLists.erase(m_DirtyLists.begin() + std::ptrdiff_t(i));
        return;
    }
}

bool CanvasManager::HasDirtyRenderers(Canvas* canvas) const
{
    const DirtyList* list = FindDirtyList(canvas);
    return list != nullptr && list->live != 0;
}

void CanvasManager::SyncDirtyRenderers(Canvas* canvas)
{
    DirtyList* list = FindDirtyList(canvas);
    if (list == nullptr || list->live == 0)
    {
        if (list != nullptr)
            list->renderers.clear();
        return;
    }
    // Renderers changed while these sync are listed afresh, for the next update.
    std::vector<CanvasRenderer*> renderers;
    renderers.swap(m_SyncSpare);
    renderers.swap(list->renderers);
    list->live = 0;
    for (CanvasRenderer* renderer : renderers)
        if (renderer != nullptr)
            renderer->SetDirtyListed(nullptr, 0);
    for (CanvasRenderer* renderer : renderers)
        if (renderer != nullptr)
            renderer->SyncDirtyState();
    renderers.clear();
    if (m_SyncSpare.capacity() < renderers.capacity())
        m_SyncSpare.swap(renderers);
}

void CanvasManager::UpdateCanvasRectTransforms()
{
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        canvas->UpdateCanvasRectTransform(false);
}

void CanvasManager::PlaceCameraCanvases()
{
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
    {
        if (canvas->GetRenderMode() != kRenderModeScreenSpaceCamera)
            continue;
        const int mask = canvas->PlaceInFrontOfCamera();
        Zorvo::GameObject* go = canvas->GetGameObjectPtr();
        if (mask != 0 && go != nullptr)
            static_cast<Transform*>(go->GetTransform())->MarkChanged(mask);
    }
}

void CanvasManager::WillRenderCanvases()
{
    if (gWillRenderHook != nullptr)
        gWillRenderHook();
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        canvas->UpdateBatches(false);
}
} // namespace UI

void RegisterCanvasClasses()
{
    SetClassImplementation(ClassID_CanvasRenderer, &UI::CanvasRenderer::ProduceInstance, int(sizeof(UI::CanvasRenderer)),
                           &UI::CanvasRenderer::InitializeClass);
    SetClassImplementation(ClassID_Canvas, &UI::Canvas::ProduceInstance, int(sizeof(UI::Canvas)),
                           &UI::Canvas::InitializeClass, nullptr, &UI::Canvas::CleanupClass);
    SetClassImplementation(ClassID_CanvasGroup, &UI::CanvasGroup::ProduceInstance, int(sizeof(UI::CanvasGroup)),
                           &UI::CanvasGroup::InitializeClass);
}

void RegisterCanvasModule()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    AddModuleClassRegistration(&RegisterCanvasClasses);
}

namespace UI
{
// ---- Pixel snapping -----------------------------------------------------------------------------

static Vector3f ComputePixelSnapOffset(Transform* t, Transform* canvasTransform, float scale)
{
    float sumX = 0.0f, sumY = 0.0f;
    if (t != nullptr)
    {
        for (Transform* a = t->GetParent(); a != nullptr && a != canvasTransform; a = a->GetParent())
        {
            const float x = a->GetLocalPosition().x * scale;
            const float y = a->GetLocalPosition().y * scale;
            sumX += std::floor(x + 0.4999f) - x;
            sumY += std::floor(y + 0.4999f) - y;
        }
    }
    return Vector3f(sumX / scale, sumY / scale, 0.0f);
}

static Vector3f CanvasSnapPoint(const Matrix4x4f& m, const Matrix4x4f& inverse, Vector3f p, float rx, float ry, float s)
{
    Vector3f q;
    m.PerspectiveMultiplyPoint3(p, q);
    const Vector3f snapped((rx + std::floor(s * q.x - rx + 0.5f)) / s, (ry + std::floor(s * q.y - ry + 0.5f)) / s, q.z);
    Vector3f back;
    inverse.PerspectiveMultiplyPoint3(snapped, back);
    return back;
}

Vector2f Canvas::PixelAdjustPoint(Vector2f point, Transform* t) const
{
    const float s = GetRootCanvas()->m_ScaleFactor;
    Zorvo::GameObject* go = GetGameObjectPtr();
    RectTransform* r = go != nullptr ? dynamic_object_cast<RectTransform>(go->GetTransform()) : nullptr;
    if (t == nullptr || GetRenderMode() == kRenderModeWorldSpace || s == 0.0f || r == nullptr)
        return point;
    Matrix4x4f m = r->GetWorldToLocalMatrix();
    m *= t->GetLocalToWorldMatrix();
    Matrix4x4f inverse;
    Matrix4x4f::Invert(m, inverse);
    const Vector3f off = ComputePixelSnapOffset(t, r, s);
    const RectTransform::Rect& rect = r->GetRect();
    const Vector3f back = CanvasSnapPoint(m, inverse, Vector3f(point.x + off.x, point.y + off.y, off.z), rect.x, rect.y, s);
    return Vector2f(back.x, back.y);
}

Rectf Canvas::PixelAdjustRect(RectTransform* target) const
{
    if (target == nullptr)
        return Rectf();
    const RectTransform::Rect& source = target->GetRect();
    const Rectf rect(source.x, source.y, source.width, source.height);
    const float s = GetRootCanvas()->m_ScaleFactor;
    Zorvo::GameObject* go = GetGameObjectPtr();
    RectTransform* r = go != nullptr ? dynamic_object_cast<RectTransform>(go->GetTransform()) : nullptr;
    if (GetRenderMode() == kRenderModeWorldSpace || s == 0.0f || r == nullptr)
        return rect;
    Matrix4x4f m = r->GetWorldToLocalMatrix();
    m *= target->GetLocalToWorldMatrix();
    Matrix4x4f inverse;
    Matrix4x4f::Invert(m, inverse);
    const Vector3f off = ComputePixelSnapOffset(target, r, s);
    const RectTransform::Rect& canvasRect = r->GetRect();
    auto snap = [&](float x, float y) {
        return CanvasSnapPoint(m, inverse, Vector3f(x + off.x, y + off.y, off.z), canvasRect.x, canvasRect.y, s);
    };
    const Vector3f left = snap(rect.x, rect.y + rect.height / 2.0f);
    const Vector3f bottom = snap(rect.x + rect.width / 2.0f, rect.y);
    const Vector3f right = snap(rect.x + rect.width, rect.y + rect.height / 2.0f);
    const Vector3f top = snap(rect.x + rect.width / 2.0f, rect.y + rect.height);
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}

const MinMaxBounds& Canvas::GetHierarchyBounds()
{
    if (!m_HierarchyBoundsDirty)
        return m_HierarchyBounds;
    MinMaxBounds bounds = m_Batches.bounds;
    for (Canvas* nested : m_NestedCanvases)
    {
        const MinMaxBounds& n = nested->GetHierarchyBounds();
        bounds.min = Vector3f(std::min(bounds.min.x, n.min.x), std::min(bounds.min.y, n.min.y), std::min(bounds.min.z, n.min.z));
        bounds.max = Vector3f(std::max(bounds.max.x, n.max.x), std::max(bounds.max.y, n.max.y), std::max(bounds.max.z, n.max.z));
    }
    m_HierarchyBounds = bounds;
    m_HierarchyBoundsDirty = false;
    return m_HierarchyBounds;
}

Material* GetDefaultCanvasMaterial()
{
    static int instanceID = 0;
    if (Material* material = dynamic_object_cast<Material>(FindObjectInRegistry(instanceID)))
        return material;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("UI/Default") : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateFromShader(shader, 61);
    if (material == nullptr)
        return nullptr;
    material->SetName("Default UI Material");
    instanceID = material->GetInstanceID();
    return material;
}
} // namespace UI
