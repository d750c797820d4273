#include "Runtime/Renderers/MeshRenderer.h"

#include <limits>

#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderNodeRuns.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

namespace
{
void HandleDidAddComponent(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<MeshFilter&>(receiver).AssignMeshToRenderer();
}

void HandleMeshModified(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<MeshRenderer&>(receiver).OnMeshModified();
}

void HandleMeshDeleted(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<MeshRenderer&>(receiver).OnMeshDeleted();
}

MeshEmitterMeshAccess gMeshEmitterAccess;

Zorvo::Component* FindMeshEmitter(Zorvo::GameObject& go)
{
    if (gMeshEmitterAccess.getMeshID == nullptr || gMeshEmitterAccess.setMeshID == nullptr)
        return nullptr;
    return go.GetComponentDerivedFrom(ClassID_MeshParticleEmitter);
}

MeshRenderer* FindExactMeshRenderer(Zorvo::GameObject& go)
{
    return static_cast<MeshRenderer*>(go.GetComponentExactClassID(ClassID_MeshRenderer));
}
} // namespace

// ---- Mesh filter --------------------------------------------------------------------------------

void SetMeshEmitterMeshAccess(const MeshEmitterMeshAccess& access)
{
    gMeshEmitterAccess = access;
}

IMPLEMENT_OBJECT_CLASS(MeshFilter)

void MeshFilter::InitializeClass()
{
    RegisterMessageHandler(ClassID_MeshFilter, kOnDidAddComponent, &HandleDidAddComponent, kMessageParamNone);
    RegisterRenamedField("MeshFilter", "m_LodMesh", "m_Mesh");
}

void MeshFilter::PostLoad(int mode)
{
    Super::PostLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMeshID(int instanceID)
{
    m_Mesh = PPtr<Mesh>(instanceID);
    if (GetGameObjectPtr() == nullptr)
        return;
    if (MeshRenderer* renderer = FindExactMeshRenderer(GetGameObject()))
        renderer->SetSharedMeshID(instanceID);
    if (Zorvo::Component* emitter = FindMeshEmitter(GetGameObject()))
        gMeshEmitterAccess.setMeshID(*emitter, instanceID);
}

void MeshFilter::AssignMeshToRenderer()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    MeshRenderer* renderer = FindExactMeshRenderer(GetGameObject());
    if (renderer != nullptr && renderer->GetSharedMeshID() != m_Mesh.GetInstanceID())
        renderer->SetSharedMeshID(m_Mesh.GetInstanceID());
    Zorvo::Component* emitter = FindMeshEmitter(GetGameObject());
    if (emitter != nullptr && gMeshEmitterAccess.getMeshID(*emitter) != m_Mesh.GetInstanceID())
        gMeshEmitterAccess.setMeshID(*emitter, m_Mesh.GetInstanceID());
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr || mesh->GetOwnerInstanceID() == GetInstanceID())
        return mesh;
    Mesh* copy = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    if (copy == nullptr)
        return mesh;
    CopySerializedObject(*mesh, *copy);
    copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
    copy->SetOwnerInstanceID(GetInstanceID());
    SetSharedMeshID(copy->GetInstanceID());
    return copy;
}

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", 0x800);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

// ---- Mesh renderer ------------------------------------------------------------------------------

IMPLEMENT_OBJECT_CLASS(MeshRenderer)

MeshRenderer::MeshRenderer(int memLabel) : Renderer(memLabel, kRendererMesh)
{
}

MeshRenderer::~MeshRenderer()
{
    Mesh::RemoveObjectUser(m_MeshNode);
}

void MeshRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID_MeshRenderer, kOnDidModifyMesh, &HandleMeshModified, kMessageParamNone);
    RegisterMessageHandler(ClassID_MeshRenderer, kOnDidModifyMeshBounds, &HandleMeshModified, kMessageParamNone);
    RegisterMessageHandler(ClassID_MeshRenderer, kOnDidModifyMeshDelete, &HandleMeshDeleted, kMessageParamNone);
}

void MeshRenderer::CleanupBeforeDestroy()
{
    Mesh::RemoveObjectUser(m_MeshNode);
    Super::CleanupBeforeDestroy();
}

void MeshRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::SetSharedMeshID(int instanceID)
{
    m_SharedMeshID = instanceID;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = PPtr<Mesh>(m_SharedMeshID);
    if (mesh == m_CachedMesh)
        return;
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_CachedMesh = mesh;
    BoundsChanged();
    Mesh::RemoveObjectUser(m_MeshNode);
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshNode, this);
}

void MeshRenderer::OnMeshModified()
{
    BoundsChanged();
}

void MeshRenderer::UpdateLocalAABB()
{
    AABB& box = m_TransformInfo.localAABB;
    if (m_CachedMesh == nullptr)
    {
        box = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    const size_t subMeshCount = m_CachedMesh->GetSubMeshCount();
    if (m_SubsetIndices.empty())
    {
        box = m_CachedMesh->GetBounds();
        return;
    }
    auto subMeshBox = [&](int materialIndex, AABB& out) {
        const size_t subMesh = size_t(GetSubsetIndex(materialIndex));
        if (subMesh >= subMeshCount)
            return false;
        out = m_CachedMesh->GetSubMesh(subMesh).localAABB;
        return true;
    };
    const int materials = GetMaterialCount();
    if (materials == 1)
    {
        if (!subMeshBox(0, box))
            box = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f minimum(inf, inf, inf);
    Vector3f maximum(-inf, -inf, -inf);
    bool any = false;
    for (int i = 0; i < materials; ++i)
    {
        AABB sub;
        if (!subMeshBox(i, sub))
            continue;
        any = true;
        const Vector3f lo = sub.m_Center - sub.m_Extent;
        const Vector3f hi = sub.m_Center + sub.m_Extent;
        minimum = Vector3f(std::min(minimum.x, lo.x), std::min(minimum.y, lo.y), std::min(minimum.z, lo.z));
        maximum = Vector3f(std::max(maximum.x, hi.x), std::max(maximum.y, hi.y), std::max(maximum.z, hi.z));
    }
    // No material (or none naming a sub-mesh): an empty box at the origin.
    if (!any)
        box = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    else
        box = AABB((maximum + minimum) * 0.5f, (maximum - minimum) * 0.5f);
}

void MeshRenderer::Render(int subsetIndex, const Quillon::ChannelAssigns& channels)
{
    if (m_CachedMesh == nullptr)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (m_PropertyBlock != nullptr)
        device->SetShaderPropertyBlock(*m_PropertyBlock);
    DrawUtil::DrawMeshRaw(channels, *m_CachedMesh, subsetIndex, GetAdditionalVertexStreams());
}

namespace
{
void MeshRendererRunDrawData(BaseRenderer& renderer, RendererDrawData& out)
{
    const MeshRenderer& r = static_cast<const MeshRenderer&>(static_cast<const Renderer&>(renderer));
    out.mesh = r.GetCachedMesh();
    out.staticBatchKey = r.GetStaticBatchIndex();
    out.additionalStreams = r.GetAdditionalVertexStreams();
}
} // namespace

void MeshRenderer::RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                                  bool allowDynamicBatching)
{
    DrawRenderNodeRun(items, count, channels, allowDynamicBatching, MeshRendererRunDrawData);
}

int MeshRenderer::GetStaticBatchIndex() const
{
    return m_CachedMesh != nullptr && !m_SubsetIndices.empty() ? m_CachedMesh->GetInstanceID() : 0;
}

uint32_t MeshRenderer::GetMeshSortKey() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshID() : 0;
}

template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", 1);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)
