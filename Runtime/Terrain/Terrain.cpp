#include "Runtime/Terrain/Terrain.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Terrain/DetailPatchRenderer.h"
#include "Runtime/Terrain/ITerrainManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/SplatMaterialSet.h"
#include "Runtime/Terrain/TerrainLodTree.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

IMPLEMENT_OBJECT_CLASS(Terrain)

namespace
{
// Objects the terrain makes for its own use: hidden, not saved, not unloaded.
constexpr int kTerrainOwnObjectHideFlags = 61;
// A camera's renderers that went unused for longer than this many frames are dropped.
constexpr int kCameraRendererExpiryFrames = 100;
constexpr uint32_t kLightmapFieldFlags = 0x800001;

int CurrentFrameCount()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}
} // namespace

Terrain::Terrain(int memLabel) : Behaviour(memLabel), m_CameraRenderers(kMemTerrain) {}

Terrain::~Terrain()
{
    ZORVO_DELETE(m_SplatMaterials, kMemTerrain);
    DiscardCameraRenderers();
}

void Terrain::GetShaderNames(int materialType, const char* names[3])
{
    if (materialType == 0)
    {
        names[0] = "Nature/Terrain/Standard";
        names[1] = "Hidden/TerrainEngine/Splatmap/Standard-AddPass";
        names[2] = "Diffuse";
    }
    else if (materialType == 2)
    {
        names[0] = "Nature/Terrain/Specular";
        names[1] = "Hidden/TerrainEngine/Splatmap/Specular-AddPass";
        names[2] = "Hidden/TerrainEngine/Splatmap/Specular-Base";
    }
    else
    {
        names[0] = "Nature/Terrain/Diffuse";
        names[1] = "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass";
        names[2] = "Diffuse";
    }
}

namespace
{
// A reference transferred through a copy: a read one goes through assign, which sets up what
// hangs on it, and a remap writes its new value back. Answers the value transferred.
template<class TransferFunction, class T, class Assign>
PPtr<T> TransferAssignedReference(TransferFunction& transfer, PPtr<T>& member, const char* name, Assign assign)
{
    PPtr<T> value = member;
    transfer.Transfer(value, name);
    bool present = TransferFunction::IsReading();
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        present = transfer.DidReadLastField();
    if (present)
        assign(value.GetInstanceID());
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (transfer.IsWriteBack())
            member = value;
    }
    return value;
}
} // namespace

template<class TransferFunction>
void Terrain::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TransferAssignedReference(transfer, m_TerrainData, "m_TerrainData", [this](int id) { AssignTerrainData(id); });
    transfer.Transfer(m_TreeDistance, "m_TreeDistance");
    transfer.Transfer(m_TreeBillboardDistance, "m_TreeBillboardDistance");
    transfer.Transfer(m_TreeCrossFadeLength, "m_TreeCrossFadeLength");
    transfer.Transfer(m_TreeMaximumFullLODCount, "m_TreeMaximumFullLODCount");
    transfer.Transfer(m_DetailObjectDistance, "m_DetailObjectDistance");
    transfer.Transfer(m_DetailObjectDensity, "m_DetailObjectDensity");
    transfer.Transfer(m_HeightmapPixelError, "m_HeightmapPixelError");
    transfer.Transfer(m_SplatMapDistance, "m_SplatMapDistance");
    transfer.Transfer(m_HeightmapMaximumLOD, "m_HeightmapMaximumLOD");
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_DrawHeightmap, "m_DrawHeightmap");
    transfer.Transfer(m_DrawTreesAndFoliage, "m_DrawTreesAndFoliage");
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_MaterialType, "m_MaterialType");
    {
        // The packed colour keeps its stored byte order in either byte order of the file.
        ColorRGBA32 specular = m_LegacySpecular;
        transfer.Transfer(specular, "m_LegacySpecular", kHideInEditorMask);
        if constexpr (std::is_same_v<TransferFunction, SwappedReadTransfer>)
            specular = ColorRGBA32(specular.a, specular.b, specular.g, specular.r);
        m_LegacySpecular = specular;
    }
    transfer.Transfer(m_LegacyShininess, "m_LegacyShininess");
    {
        const PPtr<Material> material =
            TransferAssignedReference(transfer, m_MaterialTemplate, "m_MaterialTemplate", [this](int id) { AssignMaterialTemplate(id); });
        if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        {
            // The first layouts had no material type: a template meant a custom material.
            if (transfer.IsOldVersion(2))
                m_MaterialType = material.GetInstanceID() != 0 ? 3 : 1;
        }
    }
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kLightmapFieldFlags);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", kLightmapFieldFlags);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", kLightmapFieldFlags | kTransferAsArrayEntryNameFlag);
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", kLightmapFieldFlags | kTransferAsArrayEntryNameFlag);
    transfer.Transfer(m_BakeLightProbesForTrees, "m_BakeLightProbesForTrees");
    transfer.Align();
    transfer.Transfer(m_DynamicUVST, "m_DynamicUVST", kLightmapFieldFlags | kTransferAsArrayEntryNameFlag);
    transfer.Transfer(m_ChunkDynamicUVST, "m_ChunkDynamicUVST", kLightmapFieldFlags | kTransferAsArrayEntryNameFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(Terrain)

void Terrain::ResetSettings()
{
    m_HeightmapPixelError = 5.0f;
    m_HeightmapMaximumLOD = 0;
    m_SplatMapDistance = 1000.0f;
    m_TreeDistance = 5000.0f;
    m_TreeBillboardDistance = 50.0f;
    m_TreeCrossFadeLength = 5.0f;
    m_TreeMaximumFullLODCount = 50;
    m_DetailObjectDistance = 80.0f;
    m_DetailObjectDensity = 1.0f;
    m_CastShadows = true;
    m_DrawHeightmap = true;
    m_DrawTreesAndFoliage = true;
    m_CollectDetailPatches = true;
    m_ReflectionProbeUsage = 1;
    m_MaterialType = 0;
    m_LegacySpecular = ColorRGBA32(127, 127, 127, 255);
    m_LegacyShininess = 0.078125f;
    m_LightmapTilingOffset = Vector4f(1, 1, 0, 0);
    m_LightmapTilingOffsetDynamic = Vector4f(1, 1, 0, 0);
    m_DynamicUVST = Vector4f(1, 1, 0, 0);
    m_ChunkDynamicUVST = Vector4f(1, 1, 0, 0);
    m_LightmapIndex = 0xFFFF;
    m_LightmapIndexDynamic = 0xFFFF;
    m_BakeLightProbesForTrees = true;
    m_RenderFlags = kTerrainDrawAll;
    for (PPtr<Terrain>& neighbor : m_Neighbors)
        neighbor = PPtr<Terrain>();
    DeleteQuadMesh();
}

void Terrain::ResetToDefaults()
{
    Super::ResetToDefaults();
    // The asset and the material template are kept.
    ResetSettings();
}

void Terrain::CleanupBeforeDestroy()
{
    DeleteQuadMesh();
    Super::CleanupBeforeDestroy();
}

TerrainData* Terrain::GetTerrainData() const
{
    return m_TerrainData;
}

void Terrain::AddToManager()
{
    if (ITerrainManager* manager = GetITerrainManager())
        manager->RegisterTerrain(*this);
    m_Registered = true;
    if (m_SplatMaterials == nullptr)
        m_SplatMaterials = ZORVO_NEW(SplatMaterialSet, kMemTerrain)(
            m_TerrainData, m_MaterialType == 3 ? static_cast<Material*>(m_MaterialTemplate) : nullptr,
            GetTerrainShaderNames(m_MaterialType), m_LegacySpecular, m_LegacyShininess);
    if (TerrainData* data = m_TerrainData)
        data->InsertUser(GetGameObjectPtr());
}

Material* Terrain::GetBaseMapMaterial() const
{
    return m_SplatMaterials != nullptr ? m_SplatMaterials->GetBaseMaterial() : nullptr;
}

void Terrain::RemoveFromManager()
{
    if (ITerrainManager* manager = GetITerrainManager())
        manager->UnregisterTerrain(*this);
    m_Registered = false;
    if (TerrainData* data = m_TerrainData)
        data->EraseUser(GetGameObjectPtr());
    ZORVO_DELETE(m_SplatMaterials, kMemTerrain);
    m_SplatMaterials = nullptr;
    DiscardCameraRenderers();
}

void Terrain::AssignTerrainData(int instanceID)
{
    if (instanceID == m_TerrainData.GetInstanceID())
        return;
    if (m_Registered)
    {
        if (TerrainData* old = m_TerrainData)
            old->EraseUser(GetGameObjectPtr());
        if (TerrainData* data = PPtr<TerrainData>(instanceID))
            data->InsertUser(GetGameObjectPtr());
        if (m_SplatMaterials != nullptr)
            m_SplatMaterials->SetTerrainData(PPtr<TerrainData>(instanceID));
    }
    m_TerrainData.SetInstanceID(instanceID);
    DiscardCameraRenderers();
}

void Terrain::AssignMaterialTemplate(int instanceID)
{
    if (instanceID == m_MaterialTemplate.GetInstanceID())
        return;
    m_MaterialTemplate.SetInstanceID(instanceID);
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetTemplate(m_MaterialType == 3 ? static_cast<Material*>(m_MaterialTemplate) : nullptr,
                                      GetTerrainShaderNames(m_MaterialType));
}

void Terrain::AssignLightmapIndex(int value, int which)
{
    uint32_t packed = GetLightmapIndices();
    uint32_t stored = 0xFFFF;
    if (value == -1 || (value >= 0 && value < 65536))
        stored = value == -1 ? 0xFFFFu : uint32_t(value);
    else
        ErrorString(FormatString("Lightmap index must be less than %d", 65535));
    if (which == 0)
        packed = (packed & 0xFFFF0000u) | stored;
    else
        packed = (packed & 0x0000FFFFu) | (stored << 16);
    StoreLightmapIndices(packed);
}

void Terrain::StoreLightmapIndices(uint32_t packed)
{
    if (packed == GetLightmapIndices())
        return;
    m_LightmapIndex = uint16_t(packed & 0xFFFF);
    m_LightmapIndexDynamic = uint16_t(packed >> 16);
    for (TerrainCameraRenderers& record : m_CameraRenderers)
        PushLightmapToRecord(record);
}

void Terrain::PushLightmapToRecord(TerrainCameraRenderers& record)
{
    for (int which = 0; which < 2; ++which)
    {
        const uint16_t index = which == 0 ? m_LightmapIndex : m_LightmapIndexDynamic;
        const Vector4f scaleOffset = ComputeLightmapST(which);
        if (record.lodTree != nullptr)
        {
            record.lodTree->SetLightmapIndex(which, index);
            record.lodTree->SetLightmapScaleOffset(which, scaleOffset);
        }
        if (record.detailRenderer != nullptr)
            record.detailRenderer->SetLightmapScaleOffset(which, scaleOffset);
    }
    if (record.detailRenderer != nullptr)
        record.detailRenderer->SetLightmapIndices(GetLightmapIndices());
}

Vector4f Terrain::ComputeLightmapST(int which) const
{
    if (which == 0)
        return m_LightmapTilingOffset;
    const Vector4f& t = m_LightmapTilingOffsetDynamic;
    const Vector4f& d = m_DynamicUVST;
    return Vector4f(t.x * d.x, t.y * d.y, t.z + t.x * d.z, t.w + t.y * d.w);
}

void Terrain::PushLightmapST(int which)
{
    const Vector4f scaleOffset = ComputeLightmapST(which);
    for (TerrainCameraRenderers& record : m_CameraRenderers)
    {
        if (record.lodTree != nullptr)
            record.lodTree->SetLightmapScaleOffset(which, scaleOffset);
        if (record.detailRenderer != nullptr)
            record.detailRenderer->SetLightmapScaleOffset(which, scaleOffset);
    }
}

void Terrain::AssignLightmapTilingOffset(const Vector4f& value, int which)
{
    Vector4f& slot = which == 0 ? m_LightmapTilingOffset : m_LightmapTilingOffsetDynamic;
    if (slot.x == value.x && slot.y == value.y && slot.z == value.z && slot.w == value.w)
        return;
    slot = value;
    PushLightmapST(which);
}

TerrainCameraRenderers* Terrain::AcquireCameraRenderers(const Camera& camera, bool create)
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || (camera.GetCullingMask() & (1u << (go->GetLayer() & 31))) == 0)
        return nullptr;
    const int frame = CurrentFrameCount();
    for (TerrainCameraRenderers& record : m_CameraRenderers)
        if (record.camera == &camera)
        {
            record.lastUsedFrame = frame;
            return &record;
        }
    TerrainData* data = m_TerrainData;
    if (!create || data == nullptr)
        return nullptr;
    TerrainCameraRenderers record;
    record.camera = &camera;
    record.lodTree = ZORVO_NEW(TerrainLodTree, kMemTerrain)(*data, GetPosition());
    record.treeRenderer = ZORVO_NEW(TerrainTreeRenderer, kMemTerrain)(data->GetTreeDatabase(), GetPosition());
    record.detailRenderer = ZORVO_NEW(DetailPatchRenderer, kMemTerrain)(data->GetInstanceID(), GetPosition());
    PushLightmapToRecord(record);
    record.lastUsedFrame = frame;
    m_CameraRenderers.push_back(record);
    return &m_CameraRenderers.back();
}

void Terrain::DeleteRecord(TerrainCameraRenderers& record)
{
    ZORVO_DELETE(record.treeRenderer, kMemTerrain);
    record.treeRenderer = nullptr;
    ZORVO_DELETE(record.lodTree, kMemTerrain);
    record.lodTree = nullptr;
    ZORVO_DELETE(record.detailRenderer, kMemTerrain);
    record.detailRenderer = nullptr;
}

void Terrain::DiscardCameraRenderers()
{
    for (TerrainCameraRenderers& record : m_CameraRenderers)
        DeleteRecord(record);
    m_CameraRenderers.clear();
}

void Terrain::PurgeStaleCameraRenderers()
{
    const int frame = CurrentFrameCount();
    size_t kept = 0;
    for (size_t i = 0; i < m_CameraRenderers.size(); ++i)
    {
        TerrainCameraRenderers& record = m_CameraRenderers[i];
        if (record.camera == nullptr || frame - record.lastUsedFrame > kCameraRendererExpiryFrames)
        {
            DeleteRecord(record);
            continue;
        }
        m_CameraRenderers[kept++] = record;
    }
    m_CameraRenderers.resize_uninitialized(kept);
}

void Terrain::OnDataChanged(uint32_t flags)
{
    if (flags & kTerrainChangedDropDirtyDetails)
        for (TerrainCameraRenderers& record : m_CameraRenderers)
            if (record.detailRenderer != nullptr)
                record.detailRenderer->ReleaseDirtyPatches();
    if (flags & 8)
    {
        DiscardCameraRenderers();
        return;
    }
    m_PendingChanges |= flags;
}

void Terrain::ApplyPendingChanges()
{
    if (m_TerrainData.GetInstanceID() == 0 || GetTerrainData() == nullptr)
        DiscardCameraRenderers();
    for (TerrainCameraRenderers& record : m_CameraRenderers)
    {
        if (m_PendingChanges & 4)
            record.lodTree->RefreshErrors();
        if ((m_PendingChanges & 3) && record.treeRenderer != nullptr)
            record.treeRenderer->InvalidateTrees();
        if ((m_PendingChanges & 1) && record.detailRenderer != nullptr)
            record.detailRenderer->ReleaseAllPatches();
        if (m_PendingChanges & 1)
            record.lodTree->Rebuild();
    }
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->UpdateMaterials();
    m_PendingChanges = 0;
}

Vector3f Terrain::GetPosition() const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? static_cast<Transform*>(go->GetComponentDerivedFrom(ClassID_Transform)) : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

AABB Terrain::ComputeWorldBounds() const
{
    const Vector3f position = GetPosition();
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return AABB(position, Vector3f(0, 0, 0));
    AABB bounds = data->GetHeightmap().GetBounds();
    bounds.m_Center = bounds.m_Center + position;
    return bounds;
}

Mesh* Terrain::GetQuadMesh()
{
    if (m_QuadMesh != nullptr)
        return m_QuadMesh;
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->ResetToDefaults();
    mesh->PostLoad(4);
    mesh->SetHideFlags(kTerrainOwnObjectHideFlags);
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)};
    const float uvs[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetUv(0, uvs, 2, 4);
    mesh->SetIndices(indices, 6, 0, 0, Mesh::kIndicesU16);
    m_QuadMesh = mesh;
    return mesh;
}

void Terrain::DeleteQuadMesh()
{
    if (m_QuadMesh == nullptr)
        return;
    DestroyObjectChecked(m_QuadMesh);
    m_QuadMesh = nullptr;
}

void Terrain::SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom)
{
    m_Neighbors[0] = PPtr<Terrain>(left);
    m_Neighbors[1] = PPtr<Terrain>(right);
    m_Neighbors[2] = PPtr<Terrain>(bottom);
    m_Neighbors[3] = PPtr<Terrain>(top);
}

Terrain* Terrain::GetNeighbor(int side) const
{
    return side >= 0 && side < 4 ? static_cast<Terrain*>(m_Neighbors[side]) : nullptr;
}
