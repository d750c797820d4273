#pragma once
// The canvas component: gathers the canvas renderers below it in hierarchy order, numbers their
// depths (nested canvases inline), keeps their render items up to date and drives its own rect
// transform when it covers the screen. CanvasManager keeps the canvases that are sorted on their own.

#include "Runtime/Canvas/CanvasBatchBuilder.h"
#include "Runtime/Canvas/CanvasData.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Threads/JobQueue.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class Transform;
class Material;
class Camera;
class MaterialPropertyBlock;

namespace UI
{
class CanvasRenderer;
class CanvasGeometryBlock;
class RectTransform;

enum RenderMode
{
    kRenderModeScreenSpaceOverlay = 0,
    kRenderModeScreenSpaceCamera = 1,
    kRenderModeWorldSpace = 2
};

class Canvas : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Canvas, Behaviour, ClassID_Canvas)
    ~Canvas() override;

    // A canvas destroyed on its own tells the renderers below that they are no longer drawn here while
    // it still has its game object (it has left it by CleanupBeforeDestroy).
    void WillDestroy() override;
    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void InitializeClass();
    static void CleanupClass();

    // Effective values (root, sorting and pixel-perfect canvases).
    int GetRenderMode() const;
    void SetRenderMode(int mode);
    int GetStoredRenderMode() const { return m_RenderMode; }
    Canvas* GetRootCanvas();
    const Canvas* GetRootCanvas() const;
    Canvas* GetSortingCanvas();
    const Canvas* GetSortingCanvas() const;
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    int GetSortingOrder() const;
    void SetSortingOrder(int16_t order);
    int GetSortingLayerID() const;
    void SetSortingLayerID(int id);
    void SetSortingLayerName(const std::string& name);
    int GetSortingLayerValue() const { return m_SortingLayerValue; }
    // The switch of the nearest canvas up the chain that overrides it, else the root's.
    bool GetPixelPerfect() const
    {
        const Canvas* c = this;
        while (c->m_ParentCanvas != nullptr && !c->m_OverridePixelPerfect)
            c = c->m_ParentCanvas;
        return c->m_PixelPerfect;
    }
    void SetPixelPerfect(bool value);
    float GetScaleFactor() const { return GetRootCanvas()->m_ScaleFactor; }
    void SetScaleFactor(float value);
    float GetReferencePixelsPerUnit() const { return GetRootCanvas()->m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value);
    int GetCameraInstanceID() const { return GetRootCanvas()->m_Camera.GetInstanceID(); }
    void SetCamera(int instanceID);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance);
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value);
    bool GetReceivesEvents() const { return m_ReceivesEvents; }
    bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }

    void UpdateCanvasRectTransform(bool placeCamera);
    // Puts a root camera canvas in front of its camera; the transform change mask (0 when nothing moved).
    int PlaceInFrontOfCamera();
    // The live camera of a root camera canvas, else null.
    Camera* GetLiveCamera() const;
    void UpdateParentCanvas();
    void UpdateRootTransform();
    void AddNestedCanvas(Canvas* child);
    void RemoveNestedCanvas(Canvas* child);
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    float GetNestedOrder() const { return m_NestedOrder; }
    float GetCanvasGroupAlpha() const;

    // Pixel snapping for the UI library's graphics: a point of transform t, and a rect transform's rect.
    Vector2f PixelAdjustPoint(Vector2f point, Transform* t) const;
    Rectf PixelAdjustRect(RectTransform* r) const;
    // The union of this canvas's batch bounds and its nested canvases' (cached until marked dirty).
    const MinMaxBounds& GetHierarchyBounds();

    void OnTransformChanged(int mask);
    void OnCanvasHierarchyChanged();

    // Renderer links and render order.
    CanvasData& GetCanvasData() { return m_Data; }
    void AddRenderer(CanvasRendererLink& link) { m_Data.AddLink(link); }
    void RemoveRenderer(CanvasRendererLink& link) { m_Data.RemoveLink(link); }
    void SetDirtyFlags(uint16_t flags) { m_Data.m_Flags |= flags; }
    void UpdateRenderOrder();
    void UpdateBatches(bool force);
    bool IsHierarchyBoundsDirty() const { return m_HierarchyBoundsDirty; }
    // The draw ranges, batches, vertices and indices of the last build (finished first).
    const CanvasBatchOutput& GetBatches() const;
    const dynamic_array<UIVertex>& GetBatchVertices() const;
    const dynamic_array<uint16_t>& GetBatchIndices() const;
    // Starts the build of the render items' batches with the canvas group alpha: on the job threads when
    // there are any, the vertices and indices written straight into the device buffers when there is a
    // device. CompleteJobs waits for it; every reader of the batches calls it first.
    void ScheduleBuild(float alpha);
    void CompleteJobs();
    bool IsBuildInFlight() const { return m_Build != nullptr; }
    // The store of its renderers' plain quads (made on first use; null once the canvas is being
    // destroyed), and the one it has now.
    CanvasGeometryBlock* GetGeometryBlock();
    CanvasGeometryBlock* FindGeometryBlock() const { return m_GeometryBlock; }

    // Drawing of overlay canvases straight through the graphics device.
    void DrawOverlay();
    Matrix4x4f GetOverlayMatrix() const;
    void DrawRange(const CanvasDrawRange& range);
    // Drops the device buffers (they are made again by the next build).
    void ReleaseDeviceBuffers();
    // Drops the batches with their buffers and property blocks; the next update rebuilds everything.
    void ReleaseBatches();
    // The UI material properties of a batch of the last build (texture, alpha-texture add, clipping).
    const MaterialPropertyBlock* GetBatchProperties(int batch) const;

    // Hands the draw ranges to the cameras: camera null is every camera; restricted submits even while
    // the camera is disabled. The counter numbers the submitted draws of one pass.
    void SubmitForCamera(Camera* camera, int16_t& counter, bool restricted);
    void SubmitRange(const CanvasDrawRange& range, const Matrix4x4f& matrix, int layer, Camera* camera, int16_t& counter);
    // The 32-bit sorting key of the sorting canvas's layer and order.
    uint32_t GetSortingKey() const;
    bool HasDeviceBuffers() const { return m_VertexBuffer != nullptr && m_IndexBuffer != nullptr; }
    void SetHierarchyBoundsDirtyUpwards();

private:
    void CollectRenderers(Transform& t, int& counter);
    static void AssignDepths(Canvas& canvas, int& counter);
    void FillNestedCanvasItem(Canvas& nested, UIRenderItem& item);
    void SendToHierarchy(const struct MessageDescriptor& message);
    Transform* GetTransform() const;

    int32_t m_RenderMode;
    PPtr<Object> m_Camera;
    Canvas* m_ParentCanvas;
    float m_NestedOrder;
    float m_ScaleFactor;
    float m_ReferencePixelsPerUnit;
    bool m_PixelPerfect;
    bool m_OverridePixelPerfect;
    bool m_ReceivesEvents;
    float m_PlaneDistance;
    int32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    bool m_OverrideSorting;
    bool m_HierarchyBoundsDirty;
    bool m_NeedsRectUpdate;
    int16_t m_SortingLayerValue;
    std::vector<Canvas*> m_NestedCanvases;
    CanvasData m_Data;
    CanvasBatchOutput m_Batches;
    MinMaxBounds m_HierarchyBounds;
    dynamic_array<UIVertex> m_BatchVertices{kMemRenderer};
    // Parentheses: braces would pick the element-list constructor for an integer element type.
    dynamic_array<uint16_t> m_BatchIndices = dynamic_array<uint16_t>(kMemRenderer);
    class VertexBuffer* m_VertexBuffer = nullptr;
    class IndexBuffer* m_IndexBuffer = nullptr;
    Matrix4x4f m_OverlayMatrix;
    std::vector<MaterialPropertyBlock*> m_BatchProperties;
    CanvasGeometryBlock* m_GeometryBlock = nullptr;
    bool m_GeometryBlockClosed = false;
    void DestroyGeometryBlock();
    struct CanvasBuild* m_Build = nullptr;      // the build in flight, else null
    struct CanvasBuild* m_BuildStore = nullptr; // kept between builds
    JobFence m_BatchFence;
    JobFence m_WriteFence;
    uint32_t m_GeometryJob = 0;
    int64_t m_VertexBufferBytes = 0;
    int64_t m_IndexBufferBytes = 0;
    void EnsureBuffers(int vertices, int indices);
    void FillBatchProperties();
};

class CanvasManager
{
public:
    CanvasManager() = default;
    ~CanvasManager();
    CanvasManager(const CanvasManager&) = delete;
    CanvasManager& operator=(const CanvasManager&) = delete;
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void SortCanvases();
    int GetCanvasIndex(const Canvas* canvas) const;
    void MarkAllOrderDirty();
    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderers(Canvas* canvas);
    bool HasDirtyRenderers(Canvas* canvas) const;
    void SyncDirtyRenderers(Canvas* canvas);
    const std::vector<Canvas*>& GetCanvases() const { return m_Canvases; }

    // Frame operations.
    void UpdateCanvasRectTransforms();
    void PlaceCameraCanvases();
    void WillRenderCanvases();
    // World canvases for every camera; camera canvases for their own cameras; for an explicit render of
    // one camera, the world canvases and the camera canvases of that camera.
    void SubmitWorldCanvases();
    void SubmitCameraCanvases();
    void SubmitCanvasesForCamera(Camera& camera);
    // Draws every overlay canvas in list order over the whole screen.
    void DrawOverlayCanvases();

private:
    // The renderers of one canvas whose changes wait for its next batch update, in the order they
    // were listed. A renderer is listed under one canvas at most (its listed canvas, at its list
    // index); one taken off leaves a null behind, so the others keep their places.
    struct DirtyList
    {
        Canvas* canvas = nullptr;
        std::vector<CanvasRenderer*> renderers;
        size_t live = 0;
    };
    DirtyList* FindDirtyList(const Canvas* canvas);
    const DirtyList* FindDirtyList(const Canvas* canvas) const;
    // Takes the renderer off the list it is on, if any.
    void Unlist(CanvasRenderer* renderer);

    std::vector<Canvas*> m_Canvases;
    // Kept, emptied, for their canvas while it lives: a warm frame asks for no memory.
    std::vector<DirtyList> m_DirtyLists;
    std::vector<CanvasRenderer*> m_SyncSpare;
};

// Null before the canvas class is initialised and after its clean-up.
CanvasManager* GetCanvasManagerPtr();

// The material UI elements draw with when they name none: made once from the shader "UI/Default"
// found through the script mapper, hidden, kept for the process's lifetime. Null without that shader.
Material* GetDefaultCanvasMaterial();

// The sorting key of a layer value and an order: layer first, then order, both signed.
uint32_t ComputeCanvasSortingKey(int layerValue, int order);

// Drops every loaded canvas's batches and device buffers and marks each for a full rebuild.
void ReleaseAllCanvasBatches();

// The scripting will-render event ("SendWillRenderCanvases"); installed by the scripting side.
typedef void (*CanvasWillRenderHook)();
void SetCanvasWillRenderHook(CanvasWillRenderHook hook);
} // namespace UI

// The canvas classes: CanvasRenderer, Canvas, CanvasGroup.
void RegisterCanvasClasses();
// Adds the canvas classes to the engine's module class registrations (once per process; before the
// engine starts).
void RegisterCanvasModule();
