// The tree renderer's instance renderers: one legacy renderer per mesh tree, one renderer per
// distinct mesh renderer of a level-of-detail tree's prefab plus its billboard, their culling records,
// the renderer's own LOD group table, billboard batch groups and per-tree wind records.

#include <algorithm>
#include <cstring>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardBatchManager.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

namespace
{
BillboardRenderer* ResolveBillboardRenderer(const TreeDatabase::Prototype& p, BillboardAsset** asset)
{
    BillboardRenderer* renderer = dynamic_object_cast<BillboardRenderer>(static_cast<Object*>(PPtr<Object>(p.billboardRenderer)));
    BillboardAsset* resolved = renderer != nullptr ? static_cast<BillboardAsset*>(PPtr<BillboardAsset>(renderer->GetBillboardID())) : nullptr;
    if (asset != nullptr)
        *asset = resolved;
    return resolved != nullptr ? renderer : nullptr;
}

SceneNode MakeRecord(BaseRenderer* renderer, int layer, bool hidden)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = uint32_t(std::max(layer, 0));
    node.skip = hidden ? 1 : 0;
    return node;
}

AABB WorldBoxOf(BaseRenderer& renderer)
{
    AABB box;
    renderer.GetWorldAABB(box);
    return box;
}
} // namespace

AABB TerrainTreeRenderer::TreeLocalBox(const TreeInstance& tree) const
{
    const TreeDatabase::Prototype& p = m_Trees->GetPrototypes()[size_t(tree.index)];
    const Vector3f& c = p.bounds.m_Center;
    const Vector3f& e = p.bounds.m_Extent;
    const float ws = tree.widthScale, hs = tree.heightScale;
    return AABB(Vector3f(ws * c.x, hs * c.y, ws * c.z), Vector3f(std::fabs(ws * e.x), std::fabs(hs * e.y), std::fabs(ws * e.z)));
}

LegacyTreeInstanceRenderer* TerrainTreeRenderer::GetLegacyRenderer(size_t instanceIndex) const
{
    if (m_Trees == nullptr || instanceIndex >= m_InstanceRecordIndex.size() || m_InstanceRecordIndex[instanceIndex] < 0)
        return nullptr;
    const TreeInstance& tree = m_Trees->GetInstances()[instanceIndex];
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Trees->GetPrototypes();
    if (tree.index < 0 || size_t(tree.index) >= prototypes.size() || prototypes[size_t(tree.index)].kind != kTreePrototypeMesh)
        return nullptr;
    return static_cast<LegacyTreeInstanceRenderer*>(m_LegacyNodes[size_t(m_InstanceRecordIndex[instanceIndex])].renderer);
}

void TerrainTreeRenderer::CreateInstanceRenderers()
{
    if (m_Trees == nullptr)
        return;
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Trees->GetPrototypes();
    if (std::none_of(prototypes.begin(), prototypes.end(), [](const TreeDatabase::Prototype& p) { return p.kind != kTreePrototypeInvalid; }))
        return;
    BuildPrototypeLODData();
    BillboardBatchManager& batches = GetBillboardBatchManager();
    for (const TreeDatabase::Prototype& p : prototypes)
    {
        BillboardAsset* asset = nullptr;
        if (ResolveBillboardRenderer(p, &asset) == nullptr)
            continue;
        BillboardGroup group;
        group.assetId = asset->GetInstanceID();
        group.batchIndex = batches.AddBillboard(group.assetId);
        Material* material = batches.GetTreeMaterial(group.batchIndex);
        group.materialId = material != nullptr ? material->GetInstanceID() : 0;
        m_BillboardGroups.push_back(std::move(group));
    }
    const dynamic_array<TreeInstance>& instances = m_Trees->GetInstances();
    m_LODGroups.Reserve(int(std::min<size_t>(instances.size() + 1, 0x7FFFFFFF)));
    m_InstanceRecordIndex.assign(instances.size(), -1);
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const TreeInstance& tree = instances[i];
        if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
            continue;
        const TreeDatabase::Prototype& p = prototypes[size_t(tree.index)];
        if (p.kind == kTreePrototypeLOD && static_cast<LODGroup*>(PPtr<LODGroup>(p.lodGroup)) != nullptr)
            CreateLODTreeRenderers(i);
        else if (p.kind == kTreePrototypeMesh && m_PrototypeLOD[size_t(tree.index)].mesh != nullptr)
            CreateLegacyTreeRenderer(i);
    }
}

void TerrainTreeRenderer::BuildPrototypeLODData()
{
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Trees->GetPrototypes();
    m_PrototypeLOD.clear();
    m_PrototypeLOD.resize(prototypes.size());
    for (size_t i = 0; i < prototypes.size(); ++i)
    {
        const TreeDatabase::Prototype& p = prototypes[i];
        PrototypeLODData& d = m_PrototypeLOD[i];
        LODGroup* group = p.kind == kTreePrototypeLOD ? static_cast<LODGroup*>(PPtr<LODGroup>(p.lodGroup)) : nullptr;
        if (group == nullptr)
        {
            if (p.kind == kTreePrototypeMesh)
            {
                d.meshId = p.mesh;
                d.mesh = PPtr<Mesh>(p.mesh);
            }
            continue;
        }
        for (int lod = 0; lod < group->GetLODCount(); ++lod)
            for (const LODRenderer& entry : group->GetLOD(lod).renderers)
            {
                MeshRenderer* renderer = dynamic_object_cast<MeshRenderer>(static_cast<Renderer*>(entry.renderer));
                if (renderer == nullptr)
                    continue;
                const int id = renderer->GetInstanceID();
                auto found = std::find_if(d.renderers.begin(), d.renderers.end(), [id](const LODRendererEntry& e) { return e.rendererId == id; });
                if (found == d.renderers.end())
                {
                    LODRendererEntry added{id, Matrix4x4f(Matrix4x4f::kIdentity), 0u};
                    if (Transform* transform = static_cast<Transform*>(renderer->GetGameObject().GetComponentDerivedFrom(ClassID_Transform)))
                        added.localMatrix.SetTRS(transform->GetLocalPosition(), transform->GetLocalRotation(), transform->GetLocalScale());
                    d.renderers.push_back(added);
                    found = d.renderers.end() - 1;
                }
                found->lodMask |= 1u << (lod & 31);
            }
        for (int lod = 0; lod < group->GetLODCount() && d.windAssetId == 0; ++lod)
        {
            for (const LODRenderer& entry : group->GetLOD(lod).renderers)
            {
                Renderer* renderer = entry.renderer;
                if (renderer == nullptr)
                    continue;
                Tree* tree = static_cast<Tree*>(renderer->GetGameObject().GetComponentExactClassID(ClassID_Tree));
                if (tree == nullptr)
                    continue;
                // The first tree component of a level decides it: an asset ends the search, none moves on.
                d.windAssetId = tree->GetWindAssetID();
                break;
            }
        }
        d.windAsset = PPtr<SpeedTreeWindAsset>(d.windAssetId);
        d.isLOD = true;
    }
}

void TerrainTreeRenderer::BindLightProbe(TreeIntermediateRenderer& renderer)
{
    if (renderer.GetLightProbeUsage() == 0)
        return;
    const int i = renderer.GetInstanceIndex();
    if (m_LightProbeFirst < 0 || i >= m_LightProbeCount)
    {
        renderer.SetLightProbeUsage(1);
        renderer.GetProbeSlot() = -1;
    }
    else
    {
        renderer.SetLightProbeUsage(2);
        renderer.GetProbeSlot() = m_LightProbeFirst + i;
    }
}

void TerrainTreeRenderer::CreateLegacyTreeRenderer(size_t i)
{
    m_InstanceRecordIndex[i] = int32_t(m_LegacyNodes.size());
    const TreeInstance& tree = m_Trees->GetInstances()[i];
    const TreeDatabase::Prototype& p = m_Trees->GetPrototypes()[size_t(tree.index)];
    Matrix4x4f matrix;
    matrix.SetTranslate(TreeWorldPosition(tree.position, m_TerrainPosition, m_TerrainSize));
    LegacyTreeInstanceRenderer* renderer = m_Storage.Construct<LegacyTreeInstanceRenderer>(
        *this, int(i), m_PrototypeLOD[size_t(tree.index)].mesh, &p.treeMaterials, matrix, TreeLocalBox(tree));
    m_LegacyNodes.push_back(MakeRecord(renderer, m_Layer, tree.widthScale == 0.0f || tree.heightScale == 0.0f));
    m_LegacyBounds.push_back(WorldBoxOf(*renderer));
}

void TerrainTreeRenderer::CreateLODTreeRenderers(size_t i)
{
    const TreeInstance& tree = m_Trees->GetInstances()[i];
    const TreeDatabase::Prototype& P = m_Trees->GetPrototypes()[size_t(tree.index)];
    const PrototypeLODData& D = m_PrototypeLOD[size_t(tree.index)];
    LODGroup* group = PPtr<LODGroup>(P.lodGroup);
    // Culling records carry the group index in 16 bits: trees past that many groups get no renderers.
    if (m_LODGroups.GetEntryCount() > 0xFFFF)
    {
        if (!m_ReportedGroupCap)
            WarningString("Too many level-of-detail trees on one terrain: trees past 65535 are not drawn.");
        m_ReportedGroupCap = true;
        return;
    }
    m_InstanceRecordIndex[i] = int32_t(m_LODNodes.size());
    const Vector3f p = TreeWorldPosition(tree.position, m_TerrainPosition, m_TerrainSize);
    const float ws = tree.widthScale, hs = tree.heightScale;
    const bool zeroScale = ws == 0.0f || hs == 0.0f;
    BillboardAsset* asset = nullptr;
    BillboardRenderer* billboard = ResolveBillboardRenderer(P, &asset);
    const bool hasBillboard = billboard != nullptr;

    int windIndex = -1;
    if (D.windAssetId != 0)
    {
        std::unique_ptr<WindRecord> record(new WindRecord());
        record->prototypeIndex = uint16_t(tree.index);
        const Vector3f& c = P.bounds.m_Center;
        const Vector3f& e = P.bounds.m_Extent;
        record->bounds = AABB(p + Vector3f(ws * c.x, hs * c.y, ws * c.z), Vector3f(ws * e.x, hs * e.y, ws * e.z));
        record->windAsset = D.windAsset;
        record->windInstance.Clear();
        const int meshLODs = group->GetLODCount() - (static_cast<Object*>(PPtr<Object>(P.billboardRenderer)) != nullptr ? 1 : 0);
        if (meshLODs > 0)
            SetupWindPropertyBlock(record->meshWindBlock, false);
        if (hasBillboard)
            SetupWindPropertyBlock(record->billboardWindBlock, true);
        windIndex = int(m_WindRecords.size());
        m_WindRecords.push_back(std::move(record));
    }

    const float size = group->GetSize() * std::max(ws * std::max(P.prefabScale.x, P.prefabScale.z), hs * P.prefabScale.y);
    const int groupIndex = m_LODGroups.AddGroup(nullptr, group->Describe(), p, size);
    const uint16_t tableId = uint16_t(m_LODGroups.GetManagerId());
    Matrix4x4f instanceMatrix;
    P.GetInstanceMatrix(instanceMatrix, p, tree);

    for (const LODRendererEntry& entry : D.renderers)
    {
        MeshRenderer* source = dynamic_object_cast<MeshRenderer>(static_cast<Object*>(PPtr<Object>(entry.rendererId)));
        if (source == nullptr)
            continue;
        Matrix4x4f matrix;
        MultiplyMatrices4x4(instanceMatrix, entry.localMatrix, matrix);
        LODTreeInstanceRenderer* renderer = m_Storage.Construct<LODTreeInstanceRenderer>(*this, int(i), *source, matrix, windIndex);
        BindLightProbe(*renderer);
        SceneNode node = MakeRecord(renderer, m_Layer, zeroScale);
        node.lodGroup = tableId;
        node.lodIndex = uint16_t(groupIndex);
        node.lodMask = entry.lodMask;
        m_LODNodes.push_back(node);
        m_LODBounds.push_back(WorldBoxOf(*renderer));
    }

    if (hasBillboard)
    {
        auto found = std::find_if(m_BillboardGroups.begin(), m_BillboardGroups.end(),
                                  [asset](const BillboardGroup& g) { return g.assetId == asset->GetInstanceID(); });
        if (found == m_BillboardGroups.end())
            return;
        BillboardTreeInstanceRenderer* renderer = m_Storage.Construct<BillboardTreeInstanceRenderer>(
            *this, int(i), windIndex, found->batchIndex, billboard->GetLightProbeUsage() != 0);
        Matrix4x4f matrix;
        matrix.SetTranslate(p);
        renderer->Initialize(matrix, TreeLocalBox(tree), 0, 0, kShadowCastingOff, false);
        renderer->SetBillboardMaterial(static_cast<Material*>(PPtr<Material>(found->materialId)));
        BindLightProbe(*renderer);
        found->recordIndices.push_back(m_LODNodes.size());
        SceneNode node = MakeRecord(renderer, m_Layer, found->materialId == 0 || zeroScale);
        node.lodGroup = tableId;
        node.lodIndex = uint16_t(groupIndex);
        node.lodMask = 1u << ((group->GetLODCount() - 1) & 31);
        m_LODNodes.push_back(node);
        m_LODBounds.push_back(WorldBoxOf(*renderer));
    }
}

void TerrainTreeRenderer::ReleaseInstanceRenderers()
{
    std::vector<int32_t>().swap(m_InstanceRecordIndex);
    for (SceneNode& node : m_LegacyNodes)
        if (node.renderer != nullptr)
            node.renderer->DestroyIntermediate();
    m_LegacyNodes.clear();
    m_LegacyBounds.clear();
    m_LODGroups.Clear();
    m_ReportedGroupCap = false;
    for (SceneNode& node : m_LODNodes)
        if (node.renderer != nullptr)
            node.renderer->DestroyIntermediate();
    m_LODNodes.clear();
    m_LODBounds.clear();
    if (BillboardBatchManager* batches = GetBillboardBatchManagerPtr())
        for (const BillboardGroup& group : m_BillboardGroups)
            batches->RemoveBillboard(group.batchIndex);
    m_BillboardGroups.clear();
    SpeedTreeWindManager* wind = GetSpeedTreeWindManager();
    for (std::unique_ptr<WindRecord>& record : m_WindRecords)
        if (wind != nullptr && record->localWind != nullptr)
            wind->ReleaseLocalWind(record->localWind);
    m_WindRecords.clear();
    m_PrototypeLOD.clear();
    m_Storage.Rewind();
}

void TerrainTreeRenderer::RefreshWindAssets()
{
    bool changed = false;
    for (PrototypeLODData& d : m_PrototypeLOD)
    {
        SpeedTreeWindAsset* asset = PPtr<SpeedTreeWindAsset>(d.windAssetId);
        changed = changed || asset != d.windAsset;
        d.windAsset = asset;
    }
    if (changed)
        for (std::unique_ptr<WindRecord>& record : m_WindRecords)
            record->windAsset = record->prototypeIndex < m_PrototypeLOD.size() ? m_PrototypeLOD[record->prototypeIndex].windAsset : nullptr;
}

void TerrainTreeRenderer::RefreshPrototypeMeshes()
{
    bool changed = false;
    for (PrototypeLODData& d : m_PrototypeLOD)
    {
        if (d.isLOD || d.meshId == 0)
            continue;
        Mesh* mesh = PPtr<Mesh>(d.meshId);
        changed = changed || mesh != d.mesh;
        d.mesh = mesh;
    }
    if (!changed)
        return;
    const dynamic_array<TreeInstance>& instances = m_Trees->GetInstances();
    for (SceneNode& node : m_LegacyNodes)
    {
        LegacyTreeInstanceRenderer* renderer = static_cast<LegacyTreeInstanceRenderer*>(node.renderer);
        const TreeInstance& tree = instances[size_t(renderer->GetInstanceIndex())];
        renderer->SetMesh(m_PrototypeLOD[size_t(tree.index)].mesh);
    }
}

void TerrainTreeRenderer::SyncFrameSettings(int layer)
{
    LODGroupManager& global = ::GetLODGroupManager();
    m_LODGroups.SetLODBias(global.GetLODBias());
    m_LODGroups.SetMaximumLODLevel(global.GetMaximumLODLevel());
    m_LODGroups.SetCrossFadeDuration(global.GetCrossFadeDuration());
    if (layer != m_Layer)
        for (SceneNode& node : m_LODNodes)
            node.layer = uint32_t(std::max(layer, 0));
    BillboardBatchManager& batches = GetBillboardBatchManager();
    const dynamic_array<TreeInstance>& instances = m_Trees->GetInstances();
    for (BillboardGroup& group : m_BillboardGroups)
    {
        Material* material = batches.GetTreeMaterial(group.batchIndex);
        const int id = material != nullptr ? material->GetInstanceID() : 0;
        if (id == group.materialId)
            continue;
        group.materialId = id;
        for (size_t record : group.recordIndices)
        {
            SceneNode& node = m_LODNodes[record];
            BillboardTreeInstanceRenderer* renderer = static_cast<BillboardTreeInstanceRenderer*>(node.renderer);
            renderer->SetBillboardMaterial(material);
            const TreeInstance& tree = instances[size_t(renderer->GetInstanceIndex())];
            node.skip = (material == nullptr || tree.widthScale == 0.0f || tree.heightScale == 0.0f) ? 1 : 0;
        }
    }
}

void TerrainTreeRenderer::SetLightProbeRange(int first, int count)
{
    if (first == m_LightProbeFirst && count == m_LightProbeCount)
        return;
    m_LightProbeFirst = first;
    m_LightProbeCount = count;
    for (dynamic_array<SceneNode>* list : {&m_LegacyNodes, &m_LODNodes})
        for (SceneNode& node : *list)
            BindLightProbe(*static_cast<TreeIntermediateRenderer*>(node.renderer));
}

void TerrainTreeRenderer::CollectCullingNodes(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds)
{
    const size_t grow = m_FullTrees.size() + m_LODNodes.size();
    nodes.reserve(nodes.size() + grow);
    bounds.reserve(bounds.size() + grow);
    for (uint32_t k : m_FullTrees)
    {
        if (k >= m_InstanceRecordIndex.size() || m_InstanceRecordIndex[k] < 0)
            continue;
        const size_t record = size_t(m_InstanceRecordIndex[k]);
        if (record >= m_LegacyNodes.size())
            continue;
        nodes.push_back(m_LegacyNodes[record]);
        bounds.push_back(m_LegacyBounds[record]);
    }
    for (size_t i = 0; i < m_LODNodes.size(); ++i)
    {
        nodes.push_back(m_LODNodes[i]);
        bounds.push_back(m_LODBounds[i]);
    }
    for (std::unique_ptr<WindRecord>& record : m_WindRecords)
        record->flags = 0;
}

MaterialPropertyBlock* TerrainTreeRenderer::GetWindPropertyBlock(int windIndex, bool billboard, uint64_t& packed)
{
    packed = 0;
    if (windIndex < 0 || size_t(windIndex) >= m_WindRecords.size())
        return nullptr;
    WindRecord& record = *m_WindRecords[size_t(windIndex)];
    if (record.windAsset == nullptr)
        return nullptr;
    if ((record.flags & 1) == 0)
    {
        SpeedTreeWindManager* manager = GetSpeedTreeWindManager();
        SpeedTreeWind* wind = manager != nullptr
                                  ? manager->GetWindForInstance(record.windInstance, record.localWind, record.bounds, record.windAsset)
                                  : nullptr;
        record.flags = uint16_t((record.flags & ~2u) | (wind != nullptr ? 2u : 0u) | 1u);
        if (record.meshWindBlock.GetPropertyCount() > 0)
            ApplyWindToPropertyBlock(record.meshWindBlock, true, false, wind, record.windInstance);
        if (record.billboardWindBlock.GetPropertyCount() > 0)
            ApplyWindToPropertyBlock(record.billboardWindBlock, true, true, wind, record.windInstance);
    }
    uint32_t phaseBits;
    std::memcpy(&phaseBits, &record.windInstance.phases[0], 4);
    packed = (uint64_t(phaseBits) << 32) | ((record.flags >> 1) & 1u);
    return billboard ? &record.billboardWindBlock : &record.meshWindBlock;
}

void TerrainTreeRenderer::PrepareVisibleTreeWind(const int32_t* visibleIndices, int count, const SceneNode* treeNodes,
                                                 uint8_t* processed)
{
    for (int i = 0; i < count; ++i)
    {
        const int32_t index = visibleIndices[i];
        if (processed[index] != 0)
            continue;
        TreeIntermediateRenderer* renderer = static_cast<TreeIntermediateRenderer*>(treeNodes[index].renderer);
        if (renderer != nullptr)
        {
            if (renderer->GetKind() == kTreeInstanceBillboard)
                static_cast<BillboardTreeInstanceRenderer*>(renderer)->RefreshWind();
            else if (renderer->GetKind() == kTreeInstanceLOD)
                static_cast<LODTreeInstanceRenderer*>(renderer)->RefreshWind();
        }
        processed[index] = 1;
    }
}
