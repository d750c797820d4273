#include "Runtime/Terrain/TreeInstanceRenderers.h"

#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderNodeRuns.h"
#include "Runtime/Renderers/BillboardBatchManager.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace
{
constexpr uint32_t kBillboardRunMaxVertices = 65535;
constexpr uint32_t kBillboardRunIndexLimit = 32000;

bool HasWindQuality(Material* material)
{
    static const int32_t windQuality = PropertyNameToIndex("_WindQuality");
    return material != nullptr && material->HasProperty(windQuality) && material->GetFloat(windQuality) != 0.0f;
}

void ApplyBlock(const MaterialPropertyBlock* block)
{
    if (block != nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            device->SetShaderPropertyBlock(*block);
}

void DrawTreeMesh(const MaterialPropertyBlock* block, Mesh* mesh, int subsetIndex, const Quillon::ChannelAssigns& channels)
{
    if (mesh == nullptr)
        return;
    ApplyBlock(block);
    DrawUtil::DrawMeshRaw(channels, *mesh, subsetIndex);
}

void LegacyDrawData(BaseRenderer& renderer, RendererDrawData& out)
{
    out.mesh = static_cast<IntermediateRenderer&>(renderer).GetMesh();
}

MaterialPropertyBlock* DefaultBillboardBlock()
{
    return const_cast<MaterialPropertyBlock*>(&GetBillboardBatchManager().GetCameraProperties());
}
} // namespace

// ---- Common part -------------------------------------------------------------------------------

TreeIntermediateRenderer::TreeIntermediateRenderer(int kind, TerrainTreeRenderer& owner, int instanceIndex)
    : m_Kind(kind), m_Owner(&owner), m_InstanceIndex(instanceIndex)
{
}

int TreeIntermediateRenderer::GetLayer() const
{
    const int layer = m_Owner->GetLayer();
    return layer < 0 ? 0 : layer & 31;
}

void TreeIntermediateRenderer::SetShadowFlags(bool on)
{
    SetCastShadows(on ? kShadowCastingOn : kShadowCastingOff);
    SetReceiveShadows(on);
}

// ---- Mesh trees ---------------------------------------------------------------------------------

LegacyTreeInstanceRenderer::LegacyTreeInstanceRenderer(TerrainTreeRenderer& owner, int instanceIndex, Mesh* mesh,
                                                       const std::vector<Material*>* materials, const Matrix4x4f& matrix,
                                                       const AABB& localBounds)
    : TreeIntermediateRenderer(kTreeInstanceLegacy, owner, instanceIndex), m_Materials(materials)
{
    Initialize(matrix, localBounds, 0, 0, kShadowCastingOn, true);
    SetMesh(mesh);
    // The tree renderer fills the embedded block with the tree's own values every pass.
    SetPropertyBlock(&GetEmbeddedPropertyBlock());
}

LegacyTreeInstanceRenderer::~LegacyTreeInstanceRenderer()
{
    Mesh::RemoveIntermediateUser(*this);
}

void LegacyTreeInstanceRenderer::SetMesh(Mesh* mesh)
{
    Mesh::RemoveIntermediateUser(*this);
    m_Mesh = mesh;
    if (mesh != nullptr)
        mesh->AddIntermediateUser(*this);
}

Material* LegacyTreeInstanceRenderer::GetMaterial(int index) const
{
    if (m_Materials == nullptr || index < 0 || size_t(index) >= m_Materials->size())
        return nullptr;
    return (*m_Materials)[size_t(index)];
}

void LegacyTreeInstanceRenderer::Render(int subsetIndex, const Quillon::ChannelAssigns& channels)
{
    DrawTreeMesh(m_PropertyBlock, m_Mesh, subsetIndex, channels);
}

void LegacyTreeInstanceRenderer::RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                                                bool allowDynamicBatching)
{
    DrawRenderNodeRun(items, count, channels, allowDynamicBatching, LegacyDrawData);
}

// ---- Level-of-detail trees ----------------------------------------------------------------------

LODTreeInstanceRenderer::LODTreeInstanceRenderer(TerrainTreeRenderer& owner, int instanceIndex, MeshRenderer& source,
                                                 const Matrix4x4f& matrix, int windIndex)
    : TreeIntermediateRenderer(kTreeInstanceLOD, owner, instanceIndex), m_Source(&source), m_WindIndex(windIndex)
{
    SetLightProbeUsage(source.GetLightProbeUsage());
    SetReflectionProbeUsage(source.GetReflectionProbeUsage());
    Mesh* mesh = source.GetCachedMesh();
    if (mesh == nullptr)
        mesh = PPtr<Mesh>(source.GetSharedMeshID());
    const AABB bounds = mesh != nullptr ? mesh->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    Initialize(matrix, bounds, 0, 0, source.GetCastShadows(), source.GetReceiveShadows());
    m_Mesh = mesh;
    if (mesh != nullptr)
        mesh->AddIntermediateUser(*this);
    m_NoWind = !(source.GetMaterialCount() > 0 && HasWindQuality(PPtr<Material>(source.GetMaterialID(0))));
}

LODTreeInstanceRenderer::~LODTreeInstanceRenderer()
{
    Mesh::RemoveIntermediateUser(*this);
}

int LODTreeInstanceRenderer::GetMaterialCount() const
{
    Renderer* source = m_Source;
    return source != nullptr ? source->GetMaterialCount() : 0;
}

Material* LODTreeInstanceRenderer::GetMaterial(int index) const
{
    Renderer* source = m_Source;
    if (source == nullptr || index < 0 || index >= source->GetMaterialCount())
        return nullptr;
    return PPtr<Material>(source->GetMaterialID(index));
}

void LODTreeInstanceRenderer::Render(int subsetIndex, const Quillon::ChannelAssigns& channels)
{
    DrawTreeMesh(m_PropertyBlock, m_Mesh, subsetIndex, channels);
}

void LODTreeInstanceRenderer::RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                                             bool allowDynamicBatching)
{
    DrawRenderNodeRun(items, count, channels, allowDynamicBatching, LegacyDrawData);
}

void LODTreeInstanceRenderer::RefreshWind()
{
    uint64_t packed = 0;
    MaterialPropertyBlock* block = GetTreeRenderer().GetWindPropertyBlock(m_NoWind ? -1 : m_WindIndex, false, packed);
    SetPropertyBlock(block);
    m_WindActive = (packed & 1) != 0;
}

// ---- Billboards ---------------------------------------------------------------------------------

BillboardTreeInstanceRenderer::BillboardTreeInstanceRenderer(TerrainTreeRenderer& owner, int instanceIndex, int windIndex,
                                                             int billboardIndex, bool useLightProbes)
    : TreeIntermediateRenderer(kTreeInstanceBillboard, owner, instanceIndex),
      m_BillboardIndex(billboardIndex),
      m_WindIndex(windIndex)
{
    const TreeDatabase& trees = *owner.GetDatabase();
    const TreeInstance& tree = trees.GetInstances()[size_t(instanceIndex)];
    const TreeDatabase::Prototype& prototype = trees.GetPrototypes()[size_t(tree.index)];
    m_Width = tree.widthScale * prototype.prefabScale.x;
    m_Height = tree.heightScale * prototype.prefabScale.y;
    m_Rotation = tree.rotation;
    SetLightProbeUsage(useLightProbes ? 1 : 0);
    SetPropertyBlock(DefaultBillboardBlock());
}

void BillboardTreeInstanceRenderer::SetBillboardMaterial(Material* material)
{
    m_MaterialID = material != nullptr ? material->GetInstanceID() : 0;
    m_NoWind = !HasWindQuality(material);
}

void BillboardTreeInstanceRenderer::RefreshWind()
{
    uint64_t packed = 0;
    MaterialPropertyBlock* block = GetTreeRenderer().GetWindPropertyBlock(m_NoWind ? -1 : m_WindIndex, true, packed);
    SetPropertyBlock(block != nullptr ? block : DefaultBillboardBlock());
    const uint32_t phaseBits = uint32_t(packed >> 32);
    float phase;
    static_assert(sizeof(phase) == sizeof(phaseBits));
    __builtin_memcpy(&phase, &phaseBits, sizeof(phase));
    m_WindPhase = phase;
}

void BillboardTreeInstanceRenderer::Render(int, const Quillon::ChannelAssigns& channels)
{
    BillboardBatchManager& manager = GetBillboardBatchManager();
    manager.ApplyProperties(m_PropertyBlock);
    if (m_BillboardIndex < 0 || !(m_Width > 0.0f) || !(m_Height > 0.0f))
        return;
    manager.DrawSingle(channels, m_BillboardIndex, 0, m_Width, m_Height, m_Rotation, m_WindPhase);
}

void SplitBillboardRuns(const uint32_t* vertexCounts, const uint32_t* indexCounts, int count, bool allowCombining,
                        std::vector<int>& runEnds)
{
    uint64_t vertices = 0, indices = 0;
    int runStart = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!allowCombining)
        {
            runEnds.push_back(i + 1);
            continue;
        }
        const uint64_t v = vertices + vertexCounts[i], n = indices + indexCounts[i];
        if (i > runStart && (v > kBillboardRunMaxVertices || n > kBillboardRunIndexLimit))
        {
            runEnds.push_back(i);
            runStart = i;
            vertices = vertexCounts[i];
            indices = indexCounts[i];
            continue;
        }
        vertices = v;
        indices = n;
    }
    if (allowCombining && runStart < count)
        runEnds.push_back(count);
}

void BillboardTreeInstanceRenderer::RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                                                   bool allowDynamicBatching)
{
    if (count <= 0)
        return;
    BillboardBatchManager& manager = GetBillboardBatchManager();
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    auto rendererOf = [&](int i) { return static_cast<BillboardTreeInstanceRenderer*>(items[i].renderer); };
    manager.ApplyProperties(rendererOf(0)->m_PropertyBlock);

    dynamic_array<uint32_t> vertexCounts(kMemTempAlloc), indexCounts(kMemTempAlloc);
    vertexCounts.resize_uninitialized(size_t(count));
    indexCounts.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const BillboardShape shape = manager.GetEntryData(rendererOf(i)->m_BillboardIndex);
        vertexCounts[size_t(i)] = uint32_t(shape.vertexCount);
        indexCounts[size_t(i)] = uint32_t(shape.indexCount);
    }
    std::vector<int> runEnds;
    SplitBillboardRuns(vertexCounts.data(), indexCounts.data(), count, allowDynamicBatching, runEnds);

    int first = 0;
    for (int end : runEnds)
    {
        if (end - first == 1)
        {
            BillboardTreeInstanceRenderer* r = rendererOf(first);
            device->SetWorldMatrixAndType(items[first].worldMatrix, int(items[first].transformType & kTransformTypeMask));
            if (r->m_BillboardIndex >= 0 && r->m_Width > 0.0f && r->m_Height > 0.0f)
                manager.DrawSingle(channels, r->m_BillboardIndex, 0, r->m_Width, r->m_Height, r->m_Rotation, r->m_WindPhase);
        }
        else if (manager.BeginBatch(PPtr<Material>(rendererOf(first)->m_MaterialID), channels))
        {
            for (int i = first; i < end; ++i)
            {
                BillboardTreeInstanceRenderer* r = rendererOf(i);
                const Matrix4x4f& m = items[i].worldMatrix;
                manager.AddInstance(r->m_BillboardIndex, Vector3f(m.m_Data[12], m.m_Data[13], m.m_Data[14]), r->m_Width,
                                    r->m_Height, r->m_Rotation, r->m_WindPhase);
            }
            manager.EndBatch();
        }
        else
            manager.EndBatch();
        first = end;
    }
}
