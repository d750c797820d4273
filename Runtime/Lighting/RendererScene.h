#pragma once
// The one global table of active renderers that camera culling walks. Every active renderer owns a
// node addressed by its scene handle (the node's index); nodes, boxes and per-node visibility state
// are three parallel arrays. While a camera iterates the table (the add/remove lock is above 0) adds
// are refused and removals deferred. Main thread only for every change.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Memory/DynamicArray.h"

class BaseRenderer;
struct OcclusionData;
typedef int32_t SceneHandle;

// Where the occlusion hook-up finds the scene's baked occlusion data and the renderers it numbers
// (the occlusion module installs it; without it the scene has no static part).
class RendererSceneOcclusionSource
{
public:
    virtual ~RendererSceneOcclusionSource() = default;
    // The scene's loaded occlusion data; null when there is none.
    virtual OcclusionData* GetSceneOcclusionData() = 0;
    // The renderer at this index of the scene's baked object list; null when the index is out of
    // range or names no live renderer.
    virtual BaseRenderer* GetSceneOcclusionRenderer(int index) = 0;
};
void SetRendererSceneOcclusionSource(RendererSceneOcclusionSource* source);
RendererSceneOcclusionSource* GetRendererSceneOcclusionSource();

struct SceneNode
{
    BaseRenderer* renderer = nullptr; // null for a placeholder
    uint32_t layer = 0;
    int32_t occlusionIndex = -1;
    uint16_t lodGroup = 0;
    uint16_t lodIndex = 0;
    uint32_t lodMask = 0; // 0: not under level-of-detail control
    uint8_t skip = 0;     // culling skips the node
    uint8_t willRender = 0; // a component of the renderer's game object takes "OnWillRenderObject"
    uint8_t boxDirty = 0;
    uint8_t pendingRemoval = 0;
};

// Bits of a node's state byte.
enum SceneNodeStateBits : uint8_t
{
    kNodeVisibleThisFrame = 1,
    kNodeVisibleLastFrame = 2,
    kNodeBecameVisibleSent = 4,
};

class RendererScene
{
public:
    RendererScene();
    ~RendererScene();

    // -1 (nothing added) while the table is locked.
    SceneHandle AddRenderer(BaseRenderer* renderer);
    SceneHandle AddNode(BaseRenderer* renderer, uint32_t layer, const AABB& box);
    // The node's renderer before removal; null (with "Invalid SceneHandle") for a bad handle.
    BaseRenderer* RemoveRenderer(SceneHandle handle);
    void ProcessPendingRemovals();

    // Refreshes a node's box, layer and skip byte from its renderer now.
    void UpdateNode(SceneHandle handle, uint32_t layer, bool skip);
    // Defers the box refresh of a node to the next UpdateDirtyBounds.
    void SetBoxDirty(SceneHandle handle);
    void UpdateDirtyBounds();

    void SetPreventAddRemove(bool prevent);
    bool IsPreventAddRemove() const { return m_LockCount > 0; }

    // Called after each cull with the visible static and dynamic node indices.
    void OnSceneCulled(const int32_t* staticVisible, int staticCount, const int32_t* dynamicVisible, int dynamicCount);
    // Once per frame, early: sends became-invisible and moves this frame's visibility to last frame's.
    void NotifyBecameInvisible();

    // One-frame renderers of the whole scene, destroyed after the render step.
    void AddIntermediateRenderer(BaseRenderer* renderer) { m_IntermediateRenderers.push_back(renderer); }
    // Destroys the one-frame renderers from position first on (all of them by default).
    void ClearIntermediateRenderers(size_t first = 0);
    const dynamic_array<BaseRenderer*>& GetIntermediateRenderers() const { return m_IntermediateRenderers; }

    // The occlusion hook-up: the static renderers the scene's occlusion data knows are placed at
    // the front of the table in the data's order (a placeholder node for one that cannot be found),
    // and the portal states are made. Rebuilt before the next on-screen camera once marked dirty.
    void SetOcclusionDirty();
    void InitializeOcclusionIfDirty();
    void InitializeOcclusion();
    void CleanupOcclusion();
    // Opens or closes a portal of the occlusion data in use.
    void SetPortalState(int portal, bool open);
    OcclusionData* GetOcclusionData() const { return m_OcclusionData; }
    const uint32_t* GetPortalStates() const { return m_PortalStates; }

    int GetNodeCount() const { return int(m_Nodes.size()); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    SceneNode* GetNodes() { return m_Nodes.data(); }
    const AABB* GetBoxes() const { return m_Boxes.data(); }
    const uint8_t* GetStates() const { return m_States.data(); }
    int GetStaticNodeCount() const { return m_StaticCount; }
    int GetDynamicNodeCount() const { return GetNodeCount() - m_StaticCount; }
    const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + m_StaticCount; }
    const AABB* GetDynamicBoxes() const { return m_Boxes.data() + m_StaticCount; }
    int GetPendingRemovalCount() const { return int(m_PendingRemovals.size()); }

private:
    void RemoveBySwap(SceneHandle handle);

    dynamic_array<BaseRenderer*> m_IntermediateRenderers;
    dynamic_array<SceneHandle> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Boxes;
    dynamic_array<uint8_t> m_States;
    dynamic_array<SceneHandle> m_DirtyBoxes;
    int m_StaticCount = 0;
    uint32_t* m_PortalStates = nullptr;
    OcclusionData* m_OcclusionData = nullptr;
    bool m_OcclusionDirty = false;
    int32_t m_LockCount = 0;
};

// The scene; created at engine start-up (or on first use) and destroyed at shutdown.
RendererScene& GetRendererScene();
RendererScene* GetRendererScenePtr();
