#pragma once
// The renderer component: what every drawable scene object shares (materials, the sub-mesh remap of
// static batching, lightmap and shadow settings, sorting, the cached matrix and boxes, a property
// block) and its membership in the renderer scene. Changed renderers wait in the update list and
// refresh their scene node once per flush.
#include <cstdint>

#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/PPtr.h"

class LODGroup;
class Renderer;
class Transform;

// A link of the update list: intrusive, so linking costs no allocation.
struct RendererListNode
{
    RendererListNode* previous = nullptr;
    RendererListNode* next = nullptr;
    Renderer* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
};

class RendererUpdateList
{
public:
    RendererUpdateList();
    RendererUpdateList(const RendererUpdateList&) = delete;
    RendererUpdateList& operator=(const RendererUpdateList&) = delete;

    // Puts the node at the front of the changed list (a node already first stays; one linked
    // elsewhere moves).
    void LinkChanged(RendererListNode& node);
    static void Unlink(RendererListNode& node);
    // Refreshes every changed renderer once; with takePending the renderers left over from earlier
    // walks come first. A renderer may link itself (or others) again meanwhile, and may unlink or
    // destroy renderers still waiting in this walk.
    void Flush(bool takePending);
    bool IsChangedEmpty() const { return m_Changed.next == &m_Changed; }
    bool IsPendingEmpty() const { return m_Pending.next == &m_Pending; }

private:
    static void InsertAfter(RendererListNode& head, RendererListNode& node);
    static void InsertBefore(RendererListNode& head, RendererListNode& node);
    static void MoveAllToBack(RendererListNode& from, RendererListNode& to);

    RendererListNode m_Changed;
    RendererListNode m_Pending;
    RendererListNode m_Walking;
};

RendererUpdateList& GetRendererUpdateList();
// The frame's renderer refresh: the player loop, cameras and level loading call it.
void UpdateDirtyRenderers();

class Renderer : public Zorvo::Component, public BaseRenderer
{
    DECLARE_OBJECT_CLASS(Renderer, Zorvo::Component, ClassID_Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    Renderer(int memLabel, RendererType kind);
    ~Renderer() override;

    static void InitializeClass();
    static void CleanupClass();

    // Object and component slots.
    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetFromContext() override;
    void Deactivate(int mode) override;
    void ReceiveMessageMask(uint32_t mask) override;

    // Renderer interface.
    int GetLayer() const override;
    void UpdateTransformInfo() override;
    virtual void UpdateLocalAABB() {}
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    Material* GetMaterial(int materialIndex) const override;
    int GetSubsetIndex(int materialIndex) const override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    uint32_t GetCustomPropertiesHash() const override;

    // Scene membership.
    void SetVisible(bool visible);
    bool GetVisible() const { return m_Visible; }
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    // In view of a camera (between became-visible and became-invisible).
    bool IsVisibleInScene() const { return m_InView; }
    void ScheduleUpdate(bool active);
    void BoundsChanged();
    virtual void UpdateRenderer();
    virtual void AddToScene();
    virtual void RemoveFromScene();
    bool IsDueInScene() const;
    bool IsLinked() const { return m_UpdateNode.IsLinked(); }

    // Materials.
    int GetMaterialID(int index) const { return m_Materials[size_t(index)].GetInstanceID(); }
    void SetMaterialCount(int count);
    void SetMaterialIDAt(int instanceID, int index) { m_Materials[size_t(index)] = PPtr<Material>(instanceID); }
    Material* GetMaterialInstance(int index, bool quiet);
    void SyncSubsetIndices();
    void ClearSubsetIndices();
    void SetSubsetIndex(int materialIndex, int subMeshIndex);
    const dynamic_array<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    void SetStaticBatchRoot(Transform* root);

    // Property block.
    MaterialPropertyBlock& GetOrCreatePropertyBlock();
    using BaseRenderer::SetPropertyBlock;
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void DestroyPropertyBlock();

    // Sorting: one unsigned comparison orders by layer value, then by order.
    static uint32_t ComputeSortingKey(uint16_t layerValue, int16_t order);
    void SetSortingOrder(int16_t order);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingLayerID(int32_t id);
    int32_t GetSortingLayerID() const { return m_SortingLayerID; }
    uint16_t GetSortingLayerValue() const { return m_SortingLayerValue; }

    // Placement.
    Transform* GetTransformForRendering() const;
    Matrix4x4f GetRenderingWorldMatrix() const;

    // LOD group membership (the group sets and clears it).
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

    // Message handlers.
    void OnTransformChanged();
    void OnLayersChanged();

    // The hidden transform statically batched renderers without a batch root are placed with.
    static Transform* GetStaticBatchFallbackTransform();

protected:
    void RecomputeSortingKey();

    dynamic_array<PPtr<Material>> m_Materials;
    dynamic_array<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup = nullptr;
    RendererListNode m_UpdateNode;
    bool m_Enabled = true;
    bool m_Visible = true;
    bool m_InView = false;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    uint16_t m_SortingLayerValue = 0;
};

void RegisterRendererClasses();
