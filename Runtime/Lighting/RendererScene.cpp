#include "Runtime/Lighting/RendererScene.h"

#include <algorithm>
#include <new>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/IUmbra.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/LightingCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/InitAndCleanup.h"
#include "Runtime/Utilities/Log.h"

namespace
{
RendererSceneOcclusionSource* gOcclusionSource = nullptr;

void OnRendererSceneCulled(const int32_t* staticVisible, int staticCount, const int32_t* dynamicVisible, int dynamicCount)
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->OnSceneCulled(staticVisible, staticCount, dynamicVisible, dynamicCount);
}
} // namespace

RendererScene::RendererScene() = default;

RendererScene::~RendererScene()
{
    ClearIntermediateRenderers();
    CleanupOcclusion();
}

SceneHandle RendererScene::AddRenderer(BaseRenderer* renderer)
{
    if (m_LockCount > 0)
        return kInvalidSceneHandle;
    AABB box;
    renderer->GetWorldAABB(box);
    return AddNode(renderer, uint32_t(renderer->GetLayer()), box);
}

SceneHandle RendererScene::AddNode(BaseRenderer* renderer, uint32_t layer, const AABB& box)
{
    const SceneHandle handle = SceneHandle(m_Nodes.size());
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_Nodes.push_back(node);
    m_Boxes.push_back(box);
    m_States.push_back(0);
    return handle;
}

BaseRenderer* RendererScene::RemoveRenderer(SceneHandle handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        LogMessage("Invalid SceneHandle", 0, __FILE__, __LINE__, kModeError, 0);
        return nullptr;
    }
    SceneNode& node = m_Nodes[handle];
    BaseRenderer* renderer = node.renderer;
    if (m_LockCount > 0)
    {
        // The node stays until the table is unlocked, but forgets its renderer now: the renderer may be
        // destroyed before the pending removals run, and nothing may reach it through the node meanwhile.
        m_PendingRemovals.push_back(handle);
        node.pendingRemoval = 1;
        node.renderer = nullptr;
        return renderer;
    }
    if (handle < m_StaticCount)
    {
        node.renderer = nullptr;
        node.boxDirty = 0;
        node.pendingRemoval = 0;
        m_States[handle] = 0;
        return renderer;
    }
    RemoveBySwap(handle);
    return renderer;
}

void RendererScene::RemoveBySwap(SceneHandle handle)
{
    const SceneHandle last = SceneHandle(m_Nodes.size()) - 1;
    if (handle != last)
    {
        m_Nodes[handle] = m_Nodes[last];
        m_Boxes[handle] = m_Boxes[last];
        m_States[handle] = m_States[last];
        if (m_Nodes[handle].boxDirty)
            m_DirtyBoxes.push_back(handle);
        if (m_Nodes[handle].renderer != nullptr)
            m_Nodes[handle].renderer->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Boxes.pop_back();
    m_States.pop_back();
}

void RendererScene::ProcessPendingRemovals()
{
    if (m_PendingRemovals.empty())
        return;
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    // Highest first, so that a removal never moves a node another pending removal still names.
    for (size_t i = m_PendingRemovals.size(); i-- > 0;)
    {
        const SceneHandle handle = m_PendingRemovals[i];
        if (i + 1 < m_PendingRemovals.size() && m_PendingRemovals[i + 1] == handle)
            continue; // removed twice while locked: once is enough
        RemoveRenderer(handle);
    }
    m_PendingRemovals.clear_dealloc();
}

void RendererScene::UpdateNode(SceneHandle handle, uint32_t layer, bool skip)
{
    if (handle < 0 || handle >= GetNodeCount())
        return;
    SceneNode& node = m_Nodes[handle];
    node.layer = layer;
    node.skip = skip ? 1 : 0;
    if (node.renderer != nullptr)
        node.renderer->GetWorldAABB(m_Boxes[handle]);
    node.boxDirty = 0;
}

void RendererScene::SetBoxDirty(SceneHandle handle)
{
    if (handle < 0 || handle >= GetNodeCount() || m_Nodes[handle].boxDirty)
        return;
    m_Nodes[handle].boxDirty = 1;
    m_DirtyBoxes.push_back(handle);
}

void RendererScene::UpdateDirtyBounds()
{
    for (SceneHandle handle : m_DirtyBoxes)
    {
        if (handle >= GetNodeCount() || !m_Nodes[handle].boxDirty)
            continue;
        if (m_Nodes[handle].renderer != nullptr)
            m_Nodes[handle].renderer->GetWorldAABB(m_Boxes[handle]);
        m_Nodes[handle].boxDirty = 0;
    }
    m_DirtyBoxes.clear();
}

void RendererScene::SetPreventAddRemove(bool prevent)
{
    m_LockCount += prevent ? 1 : -1;
}

void RendererScene::OnSceneCulled(const int32_t* staticVisible, int staticCount, const int32_t* dynamicVisible, int dynamicCount)
{
    const int nodeCount = GetNodeCount();
    for (int i = 0; i < staticCount; ++i)
        if (staticVisible[i] >= 0 && staticVisible[i] < nodeCount)
            m_States[staticVisible[i]] |= kNodeVisibleThisFrame;
    for (int i = 0; i < dynamicCount; ++i)
    {
        const int index = dynamicVisible[i] + m_StaticCount;
        if (dynamicVisible[i] >= 0 && index < nodeCount)
            m_States[index] |= kNodeVisibleThisFrame;
    }
    // Became-visible may run script code that enables or disables renderers: keep the table still.
    SetPreventAddRemove(true);
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        if (m_States[i] != kNodeVisibleThisFrame)
            continue;
        m_States[i] |= kNodeBecameVisibleSent;
        if (m_Nodes[i].renderer != nullptr)
            m_Nodes[i].renderer->RendererBecameVisible();
    }
    SetPreventAddRemove(false);
}

void RendererScene::NotifyBecameInvisible()
{
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        if (m_States[i] == kNodeVisibleLastFrame && m_Nodes[i].renderer != nullptr)
            m_Nodes[i].renderer->RendererBecameInvisible();
        // A became-invisible call may have removed nodes.
        if (i < GetNodeCount())
            m_States[i] = (m_States[i] & kNodeVisibleThisFrame) ? kNodeVisibleLastFrame : 0;
    }
}

void RendererScene::ClearIntermediateRenderers(size_t first)
{
    for (size_t i = first; i < m_IntermediateRenderers.size(); ++i)
        m_IntermediateRenderers[i]->DestroyIntermediate();
    if (first < m_IntermediateRenderers.size())
        m_IntermediateRenderers.resize_uninitialized(first);
}

void RendererScene::SetOcclusionDirty()
{
    CleanupOcclusion();
    m_OcclusionDirty = true;
}

void RendererScene::InitializeOcclusionIfDirty()
{
    if (!m_OcclusionDirty)
        return;
    m_OcclusionDirty = false;
    InitializeOcclusion();
}

void RendererScene::InitializeOcclusion()
{
    UpdateDirtyBounds();
    CleanupOcclusion();
    IUmbra* umbra = GetIUmbra();
    OcclusionData* data = gOcclusionSource != nullptr ? gOcclusionSource->GetSceneOcclusionData() : nullptr;
    if (umbra == nullptr || data == nullptr)
        return;
    m_OcclusionData = data;
    const int count = umbra->GetStaticObjectCount(data);
    for (int i = 0; i < count; ++i)
    {
        BaseRenderer* renderer = gOcclusionSource->GetSceneOcclusionRenderer(umbra->GetStaticObjectIndex(data, i));
        SceneHandle handle = renderer != nullptr ? renderer->GetSceneHandle() : kInvalidSceneHandle;
        // A renderer the data lists twice keeps its first node; the second object gets a placeholder.
        if (handle < 0 || handle >= GetNodeCount() || m_Nodes[handle].renderer != renderer || m_Nodes[handle].occlusionIndex != -1)
            handle = AddNode(nullptr, 0, AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
        m_Nodes[handle].occlusionIndex = i;
    }
    // Every node with an occlusion index moves to the slot of that index.
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        for (;;)
        {
            const int target = m_Nodes[i].occlusionIndex;
            if (target == -1 || target == i)
                break;
            std::swap(m_Nodes[i], m_Nodes[target]);
            std::swap(m_Boxes[i], m_Boxes[target]);
            std::swap(m_States[i], m_States[target]);
            if (m_Nodes[i].renderer != nullptr)
                m_Nodes[i].renderer->SetSceneHandle(i);
            if (m_Nodes[target].renderer != nullptr)
                m_Nodes[target].renderer->SetSceneHandle(target);
        }
    }
    // Outside a rebuild every node's occlusion index is -1: a static node's slot is its object number.
    for (int i = 0; i < count; ++i)
        m_Nodes[i].occlusionIndex = -1;
    m_StaticCount = count;
    m_PortalStates = umbra->CreatePortalStates();
}

void RendererScene::SetPortalState(int portal, bool open)
{
    if (IUmbra* umbra = GetIUmbra())
        umbra->SetPortalOpen(m_OcclusionData, m_PortalStates, portal, open);
}

void RendererScene::CleanupOcclusion()
{
    m_OcclusionData = nullptr;
    if (m_PortalStates != nullptr)
    {
        ZORVO_FREE(kOcclusionPortalStatesLabel, m_PortalStates);
        m_PortalStates = nullptr;
    }
    m_StaticCount = 0;
    for (SceneNode& node : m_Nodes)
        node.occlusionIndex = -1;
    for (int i = 0; i < GetNodeCount();)
    {
        if (m_Nodes[i].renderer == nullptr)
            RemoveBySwap(i); // re-examine the slot that received the moved node
        else
            ++i;
    }
}

// ---- The global scene ----

namespace
{
RendererScene* gRendererScene = nullptr;

void CreateRendererScene(void*)
{
    if (gRendererScene == nullptr)
    {
        gRendererScene = new (ZORVO_MALLOC_ALIGNED(kMemRenderer, sizeof(RendererScene), 16)) RendererScene();
        // Only the global scene hears the cameras' culling.
        GetGlobalCallbacks()[kCallbackSceneCulled].Register(&OnRendererSceneCulled);
    }
}

void DestroyRendererScene(void*)
{
    if (gRendererScene == nullptr)
        return;
    GetGlobalCallbacks()[kCallbackSceneCulled].Unregister(&OnRendererSceneCulled);
    gRendererScene->~RendererScene();
    ZORVO_FREE(kMemRenderer, gRendererScene);
    gRendererScene = nullptr;
}

const bool gRendererSceneRegistered = (RegisterInitAndCleanup(&CreateRendererScene, &DestroyRendererScene, 0, nullptr), true);
} // namespace

RendererScene& GetRendererScene()
{
    if (gRendererScene == nullptr)
        CreateRendererScene(nullptr);
    return *gRendererScene;
}

RendererScene* GetRendererScenePtr()
{
    return gRendererScene;
}

void SetRendererSceneOcclusionSource(RendererSceneOcclusionSource* source) { gOcclusionSource = source; }

RendererSceneOcclusionSource* GetRendererSceneOcclusionSource() { return gOcclusionSource; }
