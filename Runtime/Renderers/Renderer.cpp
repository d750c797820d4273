#include "Runtime/Renderers/Renderer.h"

#include "Runtime/Core/IParticleSystem.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Transform/Transform.h"

// ---- Update list ------------------------------------------------------------------------------

RendererUpdateList::RendererUpdateList()
{
    for (RendererListNode* head : {&m_Changed, &m_Pending, &m_Walking})
        head->previous = head->next = head;
}

void RendererUpdateList::InsertAfter(RendererListNode& head, RendererListNode& node)
{
    node.previous = &head;
    node.next = head.next;
    head.next->previous = &node;
    head.next = &node;
}

void RendererUpdateList::InsertBefore(RendererListNode& head, RendererListNode& node)
{
    node.next = &head;
    node.previous = head.previous;
    head.previous->next = &node;
    head.previous = &node;
}

void RendererUpdateList::Unlink(RendererListNode& node)
{
    if (!node.IsLinked())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = node.next = nullptr;
}

void RendererUpdateList::LinkChanged(RendererListNode& node)
{
    if (m_Changed.next == &node)
        return;
    Unlink(node);
    InsertAfter(m_Changed, node);
}

void RendererUpdateList::MoveAllToBack(RendererListNode& from, RendererListNode& to)
{
    if (from.next == &from)
        return;
    RendererListNode* first = from.next;
    RendererListNode* last = from.previous;
    first->previous = to.previous;
    to.previous->next = first;
    last->next = &to;
    to.previous = last;
    from.next = from.previous = &from;
}

void RendererUpdateList::Flush(bool takePending)
{
    if (takePending)
        MoveAllToBack(m_Pending, m_Changed);
    // The walk takes the nodes out of the changed list first: a renderer that links itself again
    // lands in the changed list and is not visited twice, and one that unlinks (or destroys) a
    // renderer still waiting here only takes that node out of the walk.
    MoveAllToBack(m_Changed, m_Walking);
    while (m_Walking.next != &m_Walking)
    {
        RendererListNode* node = m_Walking.next;
        Unlink(*node);
        node->owner->UpdateRenderer();
    }
    MoveAllToBack(m_Changed, m_Pending);
}

RendererUpdateList& GetRendererUpdateList()
{
    static RendererUpdateList list;
    return list;
}

void UpdateDirtyRenderers()
{
    // Particle jobs finish first: their systems hand their renderers new bounds.
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
    GetRendererUpdateList().Flush(true);
}

// ---- Renderer -----------------------------------------------------------------------------------

namespace
{
Transform* gStaticBatchFallbackTransform = nullptr;

constexpr int kHiddenRuntimeObjectFlags = 61;

void HandleTransformChanged(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<Renderer&>(receiver).OnTransformChanged();
}

void HandleLayersChanged(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<Renderer&>(receiver).OnLayersChanged();
}
} // namespace

IMPLEMENT_ABSTRACT_OBJECT_CLASS(Renderer)

Renderer::Renderer(int memLabel, RendererType kind)
    : Zorvo::Component(memLabel)
    , BaseRenderer(kind)
    , m_Materials(MemLabelIdentifier(memLabel))
    , m_SubsetIndices(MemLabelIdentifier(memLabel))
{
    m_UpdateNode.owner = this;
    m_ReflectionProbeUsage = 1;
    m_LightProbeUsage = 1;
}

Renderer::~Renderer()
{
    DestroyPropertyBlock();
}

void Renderer::InitializeClass()
{
    RegisterMessageHandler(ClassID_Renderer, kOnTransformChanged, &HandleTransformChanged, kMessageParamInt);
    RegisterMessageHandler(ClassID_Renderer, kOnLayersChanged, &HandleLayersChanged, kMessageParamNone);
}

void Renderer::CleanupClass()
{
    if (gStaticBatchFallbackTransform != nullptr)
    {
        Zorvo::GameObject* go = gStaticBatchFallbackTransform->GetGameObjectPtr();
        gStaticBatchFallbackTransform = nullptr;
        if (go != nullptr)
            DestroyGameObjectHierarchy(*go);
    }
}

Transform* Renderer::GetStaticBatchFallbackTransform()
{
    if (gStaticBatchFallbackTransform == nullptr)
    {
        Zorvo::GameObject* go =
            CreateGameObjectWithHideFlags("StaticBatchFallbackTransform", true, kHiddenRuntimeObjectFlags, "Transform", nullptr);
        if (go != nullptr)
            gStaticBatchFallbackTransform = static_cast<Transform*>(go->GetTransform());
    }
    return gStaticBatchFallbackTransform;
}

void Renderer::CleanupBeforeDestroy()
{
    RendererUpdateList::Unlink(m_UpdateNode);
    if (m_LODGroup != nullptr)
    {
        m_LODGroup->RemoveRenderer(*this);
        m_LODGroup = nullptr;
    }
    // Normally deactivation has taken the node out already; a node left behind would point at freed
    // memory.
    RemoveFromScene();
    Super::CleanupBeforeDestroy();
}

bool Renderer::IsDueInScene() const
{
    return m_Enabled && m_Visible && GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy();
}

void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool due = IsDueInScene();
    if (due == IsInScene())
        return;
    if (!due)
    {
        RemoveFromScene();
        RendererUpdateList::Unlink(m_UpdateNode);
        InvokeEvent(1);
    }
    else if (!m_UpdateNode.IsLinked())
    {
        GetRendererUpdateList().LinkChanged(m_UpdateNode);
    }
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    SetVisible(m_Visible);
}

void Renderer::ScheduleUpdate(bool active)
{
    if (m_UpdateNode.IsLinked() == active)
        return;
    if (active)
        GetRendererUpdateList().LinkChanged(m_UpdateNode);
    else
        RendererUpdateList::Unlink(m_UpdateNode);
}

void Renderer::BoundsChanged()
{
    m_BoundsDirty = true;
    if (IsInScene())
        if (RendererScene* scene = GetRendererScenePtr())
            scene->SetBoxDirty(GetSceneHandle());
}

void Renderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if ((mode & 1) == 0)
        SetVisible(m_Visible);
    if ((mode & 0xD) != 0)
        if (TagManager* tags = GetTagManagerPtr())
            m_SortingLayerValue = uint16_t(tags->GetSortingLayerValue(uint32_t(m_SortingLayerID)));
    ScheduleUpdate(GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy());
    RecomputeSortingKey();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    SyncSubsetIndices();
}

void Renderer::ResetFromContext()
{
    Super::ResetFromContext();
    SetMaterialCount(1);
}

void Renderer::Deactivate(int mode)
{
    Super::Deactivate(mode);
    RemoveFromScene();
    RendererUpdateList::Unlink(m_UpdateNode);
}

void Renderer::UpdateRenderer()
{
    if (!IsDueInScene())
    {
        RemoveFromScene();
        return;
    }
    AddToScene();
    if (!IsInScene())
        return;
    RendererScene& scene = GetRendererScene();
    const int32_t handle = GetSceneHandle();
    scene.UpdateNode(handle, uint32_t(GetLayer()), false);
    SceneNode& node = scene.GetNodes()[handle];
    uint16_t groupIndex = 0;
    uint32_t lodMask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->GetRendererLODInfo(*this, groupIndex, lodMask);
    node.lodGroup = 0; // the global LOD manager
    node.lodIndex = groupIndex;
    node.lodMask = lodMask;
}

void Renderer::AddToScene()
{
    if (IsInScene())
        return;
    SetSceneHandle(GetRendererScene().AddRenderer(this));
    if (IsInScene())
        if (Zorvo::GameObject* go = GetGameObjectPtr())
            ReceiveMessageMask(go->GetSupportedMessages());
}

void Renderer::ReceiveMessageMask(uint32_t mask)
{
    Super::ReceiveMessageMask(mask);
    // Cameras send "OnWillRenderObject" to the game objects of the visible nodes that ask for it.
    if (IsInScene())
        if (RendererScene* scene = GetRendererScenePtr())
            scene->GetNodes()[GetSceneHandle()].willRender = (mask & kWillRenderObjectMessageBit) != 0 ? 1 : 0;
}

void Renderer::RemoveFromScene()
{
    if (!IsInScene())
        return;
    if (RendererScene* scene = GetRendererScenePtr())
        scene->RemoveRenderer(GetSceneHandle());
    SetSceneHandle(kInvalidSceneHandle);
    if (m_InView)
        RendererBecameInvisible();
}

int Renderer::GetLayer() const
{
    return GetGameObjectPtr() != nullptr ? int(GetGameObject().GetLayer()) : 0;
}

Material* Renderer::GetMaterial(int materialIndex) const
{
    return m_Materials[size_t(materialIndex)];
}

int Renderer::GetSubsetIndex(int materialIndex) const
{
    return m_SubsetIndices.empty() ? materialIndex : int(m_SubsetIndices[size_t(materialIndex)]);
}

void Renderer::RendererBecameVisible()
{
    m_InView = true;
    InvokeEvent(0);
    SendMessage(kOnBecameVisible, MessageData::None());
}

void Renderer::RendererBecameInvisible()
{
    m_InView = false;
    SendMessage(kOnBecameInvisible, MessageData::None());
    InvokeEvent(1);
}

uint32_t Renderer::GetCustomPropertiesHash() const
{
    return m_PropertyBlock != nullptr ? m_PropertyBlock->GetHash() : 0;
}

Transform* Renderer::GetTransformForRendering() const
{
    if (m_SubsetIndices.empty())
        return GetGameObjectPtr() != nullptr ? static_cast<Transform*>(GetGameObject().GetTransform()) : nullptr;
    if (Transform* root = m_StaticBatchRoot)
        return root;
    return GetStaticBatchFallbackTransform();
}

Matrix4x4f Renderer::GetRenderingWorldMatrix() const
{
    Transform* t = GetTransformForRendering();
    return t != nullptr ? t->GetLocalToWorldMatrix() : Matrix4x4f(Matrix4x4f::kIdentity);
}

void Renderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        if (Transform* t = GetTransformForRendering())
            m_TransformInfo.transformType = uint32_t(t->GetWorldMatrix(m_TransformInfo.worldMatrix));
        else
        {
            m_TransformInfo.worldMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
            m_TransformInfo.transformType = 0;
        }
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    TransformAABBByMatrix(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

void Renderer::OnTransformChanged()
{
    m_TransformDirty = true;
    BoundsChanged();
}

void Renderer::OnLayersChanged()
{
    if (!IsInScene())
        return;
    if (RendererScene* scene = GetRendererScenePtr())
        scene->GetNodes()[GetSceneHandle()].layer = uint32_t(GetLayer());
}

// ---- Materials ---------------------------------------------------------------------------------

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || size_t(count) == m_Materials.size())
        return;
    m_Materials.resize_initialized(size_t(count), PPtr<Material>());
    SyncSubsetIndices();
    BoundsChanged();
}

void Renderer::SyncSubsetIndices()
{
    if (!m_SubsetIndices.empty() && m_SubsetIndices.size() != m_Materials.size())
    {
        const size_t old = m_SubsetIndices.size();
        m_SubsetIndices.resize_uninitialized(m_Materials.size());
        for (size_t i = old; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    BoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear_dealloc();
    BoundsChanged();
}

void Renderer::SetSubsetIndex(int materialIndex, int subMeshIndex)
{
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize_uninitialized(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    if (materialIndex >= 0 && size_t(materialIndex) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(materialIndex)] = uint32_t(subMeshIndex);
    BoundsChanged();
}

void Renderer::SetStaticBatchRoot(Transform* root)
{
    m_StaticBatchRoot = PPtr<Transform>(root);
    m_TransformDirty = true;
    BoundsChanged();
}

Material* Renderer::GetMaterialInstance(int index, bool /*quiet*/)
{
    Material* instance = nullptr;
    if (index >= 0 && size_t(index) < m_Materials.size())
    {
        Material* material = m_Materials[size_t(index)];
        instance = Material::GetInstantiatedMaterial(material, GetInstanceID());
        if (instance == material)
            return instance;
    }
    else
    {
        instance = Material::GetInstantiatedMaterial(Material::GetDefault(), GetInstanceID());
    }
    SetMaterialCount(std::max(int(m_Materials.size()), index + 1));
    if (index >= 0)
        SetMaterialIDAt(instance != nullptr ? instance->GetInstanceID() : 0, index);
    return instance;
}

// ---- Property block ------------------------------------------------------------------------------

MaterialPropertyBlock& Renderer::GetOrCreatePropertyBlock()
{
    if (m_PropertyBlock == nullptr)
        m_PropertyBlock = ZORVO_NEW(MaterialPropertyBlock, MemLabelIdentifier(GetMemoryLabel()))();
    return *m_PropertyBlock;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    MaterialPropertyBlock& own = GetOrCreatePropertyBlock();
    own = block;
    own.ComputeHash();
}

void Renderer::DestroyPropertyBlock()
{
    ZORVO_DELETE(m_PropertyBlock, MemLabelIdentifier(GetMemoryLabel()));
    m_PropertyBlock = nullptr;
}

// ---- Sorting ----------------------------------------------------------------------------------

uint32_t Renderer::ComputeSortingKey(uint16_t layerValue, int16_t order)
{
    const uint32_t layer = (uint32_t(layerValue) << 16) ^ 0x80000000u;
    return layer | uint32_t(uint16_t(int32_t(order) + 0x8000));
}

void Renderer::RecomputeSortingKey()
{
    SetSortWord(ComputeSortingKey(m_SortingLayerValue, m_SortingOrder));
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    RecomputeSortingKey();
}

void Renderer::SetSortingLayerID(int32_t id)
{
    m_SortingLayerID = id;
    if (TagManager* tags = GetTagManagerPtr())
        m_SortingLayerValue = uint16_t(tags->GetSortingLayerValue(uint32_t(id)));
    RecomputeSortingKey();
}

// ---- Stored form ------------------------------------------------------------------------------

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Align();
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    bool receiveShadows = m_ReceiveShadows != 0;
    transfer.Transfer(receiveShadows, "m_ReceiveShadows");
    m_ReceiveShadows = receiveShadows ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", 0x800001);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 0x800001 | 0x200000);
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", 0x800001 | 0x200000);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
    // Stored as a bool, so the usage is 0 or 1 after any transfer.
    bool useLightProbes = m_LightProbeUsage == 1;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    m_LightProbeUsage = useLightProbes ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)
