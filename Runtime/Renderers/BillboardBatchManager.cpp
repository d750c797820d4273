#include "Runtime/Renderers/BillboardBatchManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Lighting/LightingCallbacks.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/InitAndCleanup.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr float kBillboardTwoPi = 6.2831855f;
const char* const kBillboardFaceCameraKeyword = "BILLBOARD_FACE_CAMERA_POS";
const char* const kBillboardImageNames[kBillboardMaxImages] = {
    "_ImageTexCoords0",  "_ImageTexCoords1",  "_ImageTexCoords2",  "_ImageTexCoords3",  "_ImageTexCoords4",
    "_ImageTexCoords5",  "_ImageTexCoords6",  "_ImageTexCoords7",  "_ImageTexCoords8",  "_ImageTexCoords9",
    "_ImageTexCoords10", "_ImageTexCoords11", "_ImageTexCoords12", "_ImageTexCoords13", "_ImageTexCoords14",
    "_ImageTexCoords15", "_ImageTexCoords16", "_ImageTexCoords17", "_ImageTexCoords18", "_ImageTexCoords19",
    "_ImageTexCoords20", "_ImageTexCoords21", "_ImageTexCoords22", "_ImageTexCoords23", "_ImageTexCoords24",
    "_ImageTexCoords25", "_ImageTexCoords26", "_ImageTexCoords27", "_ImageTexCoords28", "_ImageTexCoords29",
    "_ImageTexCoords30", "_ImageTexCoords31"};
const char* const kBillboardInfoNames[kBillboardBatchSlots] = {"_TreeInfo0", "_TreeInfo1", "_TreeInfo2", "_TreeInfo3"};
const char* const kBillboardSizeNames[kBillboardBatchSlots] = {"_TreeSize0", "_TreeSize1", "_TreeSize2", "_TreeSize3"};

struct BillboardPropertyNames
{
    int32_t tangent = -1, normal = -1, angle = -1;
    int32_t info[kBillboardBatchSlots] = {-1, -1, -1, -1};
    int32_t size[kBillboardBatchSlots] = {-1, -1, -1, -1};
    int32_t images[kBillboardMaxImages];
    bool ready = false;
};

BillboardPropertyNames& BillboardNames()
{
    static BillboardPropertyNames names;
    if (!names.ready)
    {
        FastPropertyName::Init(names.tangent, "_BillboardTangent");
        FastPropertyName::Init(names.normal, "_BillboardNormal");
        FastPropertyName::Init(names.angle, "_CameraXZAngle");
        for (int i = 0; i < kBillboardBatchSlots; ++i)
        {
            FastPropertyName::Init(names.info[i], kBillboardInfoNames[i]);
            FastPropertyName::Init(names.size[i], kBillboardSizeNames[i]);
        }
        for (int i = 0; i < kBillboardMaxImages; ++i)
        {
            names.images[i] = -1;
            FastPropertyName::Init(names.images[i], kBillboardImageNames[i]);
        }
        names.ready = true;
    }
    return names;
}

BillboardFaceCameraQuery gBillboardFaceCameraQuery = nullptr;
BillboardBatchManager* gBillboardManager = nullptr;

bool BillboardFacesCamera()
{
    return gBillboardFaceCameraQuery != nullptr && gBillboardFaceCameraQuery();
}

void BillboardManagerCameraHook(Camera* camera)
{
    if (gBillboardManager != nullptr && camera != nullptr)
        gBillboardManager->OnCameraRender(camera->GetCameraToWorldMatrix());
}

void BillboardManagerShutdownHook()
{
    if (gBillboardManager != nullptr)
        gBillboardManager->ReleaseUnusedEntries();
}

// Destroying every object at shut-down destroys the batch materials in the same passes as every
// other object that is not stored: the manager lets go of them first, so its own clean-up later
// does not destroy them a second time.
void BillboardManagerDestroyAllHook()
{
    if (gBillboardManager != nullptr)
        gBillboardManager->ReleaseBatchMaterials();
}

void DestroyBillboardManager(void*)
{
    if (gBillboardManager == nullptr)
        return;
    ZORVO_DELETE(gBillboardManager, kMemRenderer);
    gBillboardManager = nullptr;
}
void* const gBillboardManagerEntry = RegisterStaticInitEntry(nullptr, nullptr, &DestroyBillboardManager, 1);

// The vertex format of billboard vertices: texture coordinate 1 carries four floats.
MeshVertexFormat* BillboardVertexFormat()
{
    static MeshVertexFormat* format = nullptr;
    if (format == nullptr)
    {
        ChannelFormat formats[kShaderChannelCount];
        for (int i = 0; i < kShaderChannelCount; ++i)
            formats[i] = kDefaultChannelFormats[i];
        formats[kShaderChannelTexCoord1] = ChannelFormat{kChannelFormatFloat32, 4};
        ChannelInfo channels[kShaderChannelCount];
        VertexLayout::BuildFromMask(kBillboardChannelMask, formats, channels);
        format = GetMeshVertexFormatManager().GetOrCreateFormat(channels);
    }
    return format;
}

// Writes a colour property into a material's saved values, so that it survives a rebuild of the
// material's built properties and takes part in its content hash.
void BillboardSetSavedColor(Material& material, int32_t name, const float value[4])
{
    material.GetSavedProperties().m_Colors[name] = {value[0], value[1], value[2], value[3]};
}

// Zeroes the per-billboard properties of a material and answers the CRC of what is left.
int32_t BillboardMaterialKey(Material* material)
{
    if (material == nullptr)
        return 0;
    BillboardPropertyNames& names = BillboardNames();
    const float zero[4] = {0, 0, 0, 0};
    for (int i = 0; i < kBillboardBatchSlots; ++i)
    {
        BillboardSetSavedColor(*material, names.info[i], zero);
        BillboardSetSavedColor(*material, names.size[i], zero);
    }
    for (int i = 0; i < kBillboardMaxImages; ++i)
        BillboardSetSavedColor(*material, names.images[i], zero);
    return int32_t(material->ComputeContentHash());
}
} // namespace

uint32_t ComputeBillboardHash(const BillboardShape& shape)
{
    uint32_t crc = Crc32Begin();
    crc = Crc32Update(crc, &shape.width, 4);
    crc = Crc32Update(crc, &shape.height, 4);
    crc = Crc32Update(crc, &shape.bottom, 4);
    if (shape.imageCount > 0)
    {
        crc = Crc32Update(crc, shape.imageTexCoords, size_t(shape.imageCount) * 16);
        crc = Crc32Update(crc, shape.rotated, size_t(shape.imageCount));
    }
    return Crc32Finish(crc);
}

void SetBillboardFaceCameraQuery(BillboardFaceCameraQuery query)
{
    gBillboardFaceCameraQuery = query;
}

BillboardBatchManager* GetBillboardBatchManagerPtr()
{
    return gBillboardManager;
}

BillboardBatchManager& GetBillboardBatchManager()
{
    (void)gBillboardManagerEntry;
    if (gBillboardManager == nullptr)
        gBillboardManager = ZORVO_NEW(BillboardBatchManager, kMemRenderer)();
    return *gBillboardManager;
}

BillboardBatchManager::BillboardBatchManager()
{
    GetGlobalCallbacks()[kCallbackBeforeCameraRender].Register(&BillboardManagerCameraHook);
    GetGlobalCallbacks()[kCallbackPlayerShutdown].Register(&BillboardManagerShutdownHook);
    GetGlobalCallbacks()[kCallbackDestroyAllLoadedObjects].Register(&BillboardManagerDestroyAllHook);
}

BillboardBatchManager::~BillboardBatchManager()
{
    GetGlobalCallbacks()[kCallbackBeforeCameraRender].Unregister(&BillboardManagerCameraHook);
    GetGlobalCallbacks()[kCallbackPlayerShutdown].Unregister(&BillboardManagerShutdownHook);
    GetGlobalCallbacks()[kCallbackDestroyAllLoadedObjects].Unregister(&BillboardManagerDestroyAllHook);
    ReleaseBatchMaterials();
    for (Entry& entry : m_Entries)
        WaitForEntry(entry);
}

void BillboardBatchManager::ReleaseBatchMaterials()
{
    for (Batch& batch : m_Batches)
    {
        if (batch.rendererMaterial != nullptr)
            DestroyObjectChecked(batch.rendererMaterial, true);
        if (batch.treeMaterial != nullptr)
            DestroyObjectChecked(batch.treeMaterial, true);
        batch.rendererMaterial = nullptr;
        batch.treeMaterial = nullptr;
        batch.rendererDirty = batch.treeDirty = true;
    }
}

int BillboardBatchManager::TakeIndex(std::vector<int>& freeList, size_t size)
{
    if (freeList.empty())
        return int(size);
    const int index = freeList.back();
    freeList.pop_back();
    return index;
}

int BillboardBatchManager::GetEntryAsset(int entry) const
{
    return entry >= 0 && size_t(entry) < m_Entries.size() ? m_Entries[size_t(entry)].assetID : 0;
}
int BillboardBatchManager::GetEntryReferences(int entry) const
{
    return entry >= 0 && size_t(entry) < m_Entries.size() ? m_Entries[size_t(entry)].references : 0;
}
int BillboardBatchManager::GetEntryBatch(int entry) const
{
    return entry >= 0 && size_t(entry) < m_Entries.size() ? m_Entries[size_t(entry)].batch : -1;
}
uint32_t BillboardBatchManager::GetEntryHash(int entry) const
{
    return entry >= 0 && size_t(entry) < m_Entries.size() ? m_Entries[size_t(entry)].hash : 0;
}

int BillboardBatchManager::AddBillboard(int assetInstanceID)
{
    if (assetInstanceID == 0)
        return -1;
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].assetID == assetInstanceID)
        {
            ++m_Entries[i].references;
            return int(i);
        }
    const int index = TakeIndex(m_FreeEntries, m_Entries.size());
    if (size_t(index) == m_Entries.size())
        m_Entries.emplace_back();
    Entry& entry = m_Entries[size_t(index)];
    entry.assetID = assetInstanceID;
    entry.references = 1;
    CopyAssetData(entry, assetInstanceID, true);
    AssignBatch(index);
    return index;
}

void BillboardBatchManager::RemoveBillboard(int entry)
{
    if (entry >= 0 && size_t(entry) < m_Entries.size() && m_Entries[size_t(entry)].references > 0)
        --m_Entries[size_t(entry)].references;
}

void BillboardBatchManager::WaitForEntry(Entry& entry)
{
    if (entry.fence == 0)
        return;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->WaitOnCPUFence(entry.fence);
    entry.fence = 0;
}

void BillboardBatchManager::FreeEntryData(Entry& entry)
{
    entry.imageTexCoords.clear_dealloc();
    entry.rotated.clear_dealloc();
    entry.vertices.clear_dealloc();
    entry.indices.clear_dealloc();
    entry.width = entry.bottom = entry.height = 0;
    entry.material = 0;
}

void BillboardBatchManager::CopyAssetData(Entry& entry, int assetInstanceID, bool mayLoad)
{
    FreeEntryData(entry);
    Object* object = mayLoad ? DerefInstanceID(assetInstanceID) : FindObjectInRegistry(assetInstanceID);
    BillboardAsset* asset = dynamic_object_cast<BillboardAsset>(object);
    if (asset == nullptr)
        return;
    entry.width = asset->width;
    entry.bottom = asset->bottom;
    entry.height = asset->height;
    entry.imageTexCoords.assign(asset->imageTexCoords.begin(), asset->imageTexCoords.end());
    // One flag per picture: a short flag list reads as "not rotated".
    entry.rotated.assign(asset->rotated.begin(), asset->rotated.begin() + std::min(asset->rotated.size(), asset->imageTexCoords.size()));
    entry.rotated.resize(asset->imageTexCoords.size(), uint8_t(0));
    // Whole triangles over existing vertices only; an outline naming a vertex it does not have draws nothing.
    const size_t indexCount = asset->indices.size() / 3 * 3;
    bool indicesValid = true;
    for (size_t i = 0; i < indexCount; ++i)
        if (asset->indices[i] >= asset->vertices.size())
            indicesValid = false;
    if (!indicesValid || asset->vertices.size() > 0xFFFF)
        ErrorStringObject("Billboard asset has indices beyond its vertices; it is not drawn", assetInstanceID);
    else
    {
        entry.vertices.assign(asset->vertices.begin(), asset->vertices.end());
        entry.indices.assign(asset->indices.begin(), asset->indices.begin() + indexCount);
    }
    entry.material = asset->material.GetInstanceID();
}

BillboardShape BillboardBatchManager::GetEntryData(int entryIndex) const
{
    BillboardShape shape;
    if (entryIndex < 0 || size_t(entryIndex) >= m_Entries.size())
        return shape;
    const Entry& entry = m_Entries[size_t(entryIndex)];
    shape.width = entry.width;
    shape.bottom = entry.bottom;
    shape.height = entry.height;
    shape.imageTexCoords = entry.imageTexCoords.data();
    shape.rotated = entry.rotated.data();
    shape.imageCount = entry.imageTexCoords.size();
    shape.vertices = entry.vertices.data();
    shape.vertexCount = entry.vertices.size();
    shape.indices = entry.indices.data();
    shape.indexCount = entry.indices.size();
    shape.material = entry.material;
    return shape;
}

int BillboardBatchManager::SlotOf(const Batch& batch, int entryIndex) const
{
    for (int s = 0; s < kBillboardBatchSlots; ++s)
        if (batch.slots[s] == entryIndex)
            return s;
    return -1;
}

int BillboardBatchManager::ImagesOfBatchWithout(const Batch& batch, int entryIndex) const
{
    int images = 0;
    for (int s = 0; s < kBillboardBatchSlots; ++s)
        if (batch.slots[s] >= 0 && batch.slots[s] != entryIndex)
            images += int(m_Entries[size_t(batch.slots[s])].imageTexCoords.size());
    return images;
}

void BillboardBatchManager::AssignBatch(int entryIndex)
{
    Entry& entry = m_Entries[size_t(entryIndex)];
    Material* material = dynamic_object_cast<Material>(DerefInstanceID(entry.material));
    if (material == nullptr)
        return;
    const int images = int(entry.imageTexCoords.size());
    if (images == 0)
        return;
    if (images > kBillboardMaxImages)
    {
        ErrorStringObject(FormatString("Tree has too many billboard images (max %d).", kBillboardMaxImages), entry.assetID);
        return;
    }
    const int32_t key = BillboardMaterialKey(material);
    int batchIndex = -1;
    for (size_t b = 0; b < m_Batches.size() && batchIndex < 0; ++b)
    {
        const Batch& batch = m_Batches[b];
        bool used = false;
        for (int slot : batch.slots)
            used |= slot >= 0;
        if (!used || batch.key != key || SlotOf(batch, -1) < 0)
            continue;
        if (ImagesOfBatchWithout(batch, -1) + images <= kBillboardMaxImages)
            batchIndex = int(b);
    }
    if (batchIndex < 0)
    {
        batchIndex = TakeIndex(m_FreeBatches, m_Batches.size());
        if (size_t(batchIndex) == m_Batches.size())
            m_Batches.emplace_back();
        m_Batches[size_t(batchIndex)].key = key;
    }
    Batch& batch = m_Batches[size_t(batchIndex)];
    batch.rendererDirty = batch.treeDirty = true;
    batch.slots[SlotOf(batch, -1)] = entryIndex;
    entry.batch = batchIndex;
    entry.hash = ComputeBillboardHash(GetEntryData(entryIndex));
}

void BillboardBatchManager::RemoveFromBatch(int entryIndex)
{
    Entry& entry = m_Entries[size_t(entryIndex)];
    if (entry.batch >= 0)
    {
        Batch& batch = m_Batches[size_t(entry.batch)];
        const int slot = SlotOf(batch, entryIndex);
        if (slot >= 0)
            batch.slots[slot] = -1;
        bool others = false;
        for (int s : batch.slots)
            others |= s >= 0;
        if (others)
            batch.rendererDirty = batch.treeDirty = true;
        else
        {
            if (batch.rendererMaterial != nullptr)
                DestroyObjectChecked(batch.rendererMaterial, true);
            if (batch.treeMaterial != nullptr)
                DestroyObjectChecked(batch.treeMaterial, true);
            batch = Batch();
            m_FreeBatches.push_back(entry.batch);
        }
    }
    entry.hash = 0;
    entry.batch = -1;
}

void BillboardBatchManager::ReleaseUnusedEntries()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.assetID == 0 || entry.references > 0)
            continue;
        RemoveFromBatch(int(i));
        entry.assetID = 0;
        WaitForEntry(entry);
        FreeEntryData(entry);
        m_FreeEntries.push_back(int(i));
    }
}

void BillboardBatchManager::RefreshEntries()
{
    const bool face = BillboardFacesCamera();
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.assetID == 0)
            continue;
        if (entry.batch < 0)
        {
            AssignBatch(int(i));
            if (entry.batch < 0)
                continue;
        }
        BillboardAsset* asset = dynamic_object_cast<BillboardAsset>(FindObjectInRegistry(entry.assetID));
        if (asset == nullptr)
        {
            RemoveFromBatch(int(i));
            continue;
        }
        Batch* batch = &m_Batches[size_t(entry.batch)];
        const int32_t key = BillboardMaterialKey(asset->material);
        if (key != batch->key || face != m_FaceCamera)
        {
            bool shared = false;
            for (int slot : batch->slots)
                shared |= slot >= 0 && slot != int(i);
            if (shared)
            {
                RemoveFromBatch(int(i));
                AssignBatch(int(i));
                continue;
            }
            batch->key = key;
            batch->rendererDirty = batch->treeDirty = true;
        }
        const BillboardShape current = asset->GetShape();
        if (current.imageCount != entry.imageTexCoords.size() &&
            ImagesOfBatchWithout(*batch, int(i)) + int(current.imageCount) > kBillboardMaxImages)
        {
            RemoveFromBatch(int(i));
            WaitForEntry(entry);
            CopyAssetData(entry, entry.assetID, false);
            AssignBatch(int(i));
            continue;
        }
        const uint32_t hash = ComputeBillboardHash(current);
        if (hash != entry.hash)
        {
            batch->rendererDirty = batch->treeDirty = true;
            WaitForEntry(entry);
            const int32_t batchIndex = entry.batch;
            CopyAssetData(entry, entry.assetID, false);
            entry.batch = batchIndex;
            entry.hash = hash;
        }
    }
    m_FaceCamera = face;
}

Material* BillboardBatchManager::BuildBatchMaterial(Batch& batch, Material*& material, bool& dirty)
{
    if (!dirty)
        return material;
    dirty = false;
    if (material == nullptr)
    {
        material = Material::CreateMaterialObject(4, kMemBaseObject);
        if (material == nullptr)
            return nullptr;
        material->SetHideFlags(61);
        material->SetName("BillboardBatchManager Material");
    }
    int first = -1;
    for (int s = 0; s < kBillboardBatchSlots && first < 0; ++s)
        if (batch.slots[s] >= 0)
            first = batch.slots[s];
    Material* source = first >= 0 ? dynamic_object_cast<Material>(DerefInstanceID(m_Entries[size_t(first)].material)) : nullptr;
    if (source == nullptr)
    {
        material->SetShader(nullptr);
        return material;
    }
    material->GetSavedProperties() = source->GetSavedProperties();
    BillboardPropertyNames& names = BillboardNames();
    int counter = 0;
    for (int s = 0; s < kBillboardBatchSlots; ++s)
    {
        if (batch.slots[s] < 0)
            continue;
        const Entry& entry = m_Entries[size_t(batch.slots[s])];
        const float pictures = float(entry.imageTexCoords.size());
        const float info[4] = {pictures, pictures / kBillboardTwoPi, float(counter), 0};
        const float size[4] = {entry.width, entry.height, entry.bottom, 0};
        BillboardSetSavedColor(*material, names.info[s], info);
        BillboardSetSavedColor(*material, names.size[s], size);
        for (size_t i = 0; i < entry.imageTexCoords.size() && counter < kBillboardMaxImages; ++i, ++counter)
        {
            const Vector4f& r = entry.imageTexCoords[i];
            const bool turned = entry.rotated[i] != 0;
            const float rect[4] = {r.x, r.y, turned ? -r.z : r.z, turned ? -r.w : r.w};
            BillboardSetSavedColor(*material, names.images[counter], rect);
        }
    }
    material->SetShader(source->GetShader());
    material->SetShaderKeywordSet(source->GetShaderKeywordSet());
    if (BillboardFacesCamera())
        material->EnableKeyword(kBillboardFaceCameraKeyword);
    else
        material->DisableKeyword(kBillboardFaceCameraKeyword);
    material->ReleasePropertySheet();
    return material;
}

Material* BillboardBatchManager::GetRendererMaterial(int entry)
{
    const int b = GetEntryBatch(entry);
    if (b < 0)
        return nullptr;
    Batch& batch = m_Batches[size_t(b)];
    return BuildBatchMaterial(batch, batch.rendererMaterial, batch.rendererDirty);
}

Material* BillboardBatchManager::GetTreeMaterial(int entry)
{
    const int b = GetEntryBatch(entry);
    if (b < 0)
        return nullptr;
    Batch& batch = m_Batches[size_t(b)];
    return BuildBatchMaterial(batch, batch.treeMaterial, batch.treeDirty);
}

void BillboardBatchManager::SetCameraProperties(const Matrix4x4f& cameraToWorld)
{
    m_CameraProperties.Clear();
    const Vector3f z = cameraToWorld.GetAxisZ();
    const Vector3f up(0, 1, 0);
    Vector3f t = Cross(z, up);
    if (SqrMagnitude(t) > 1e-6f)
        t = Normalize(t);
    else
        t = cameraToWorld.GetAxisX();
    const Vector3f n = Normalize(Cross(up, t));
    float angle = std::atan2(-t.x, t.z);
    if (angle < 0)
        angle += kBillboardTwoPi;
    BillboardPropertyNames& names = BillboardNames();
    const float tangent[4] = {t.x, t.y, t.z, 0};
    const float normal[4] = {n.x, n.y, n.z, 0};
    m_CameraProperties.SetVector(names.tangent, tangent);
    m_CameraProperties.SetVector(names.normal, normal);
    m_CameraProperties.SetFloat(names.angle, angle);
    m_CameraProperties.ComputeHash();
}

void BillboardBatchManager::OnCameraRender(const Matrix4x4f& cameraToWorld)
{
    ReleaseUnusedEntries();
    RefreshEntries();
    SetCameraProperties(cameraToWorld);
}

void BillboardBatchManager::ApplyProperties(const MaterialPropertyBlock* block)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    device->SetShaderPropertyBlock(m_CameraProperties);
    if (block != nullptr && block != &m_CameraProperties)
        device->SetShaderPropertyBlock(*block);
}

void BillboardBatchManager::DrawSingle(const Quillon::ChannelAssigns& channels, int entryIndex, int /*objectInstanceID*/,
                                       float scaleX, float scaleY, float angle, float fourth)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || entryIndex < 0 || size_t(entryIndex) >= m_Entries.size() || scaleX <= 0 || scaleY <= 0)
        return;
    const BillboardShape shape = GetEntryData(entryIndex);
    if (shape.vertexCount == 0 || shape.indexCount == 0)
        return;
    uint32_t words[kBillboardInstanceWords] = {};
    std::memcpy(&words[4], &scaleX, 4);
    std::memcpy(&words[5], &scaleY, 4);
    std::memcpy(&words[6], &angle, 4);
    std::memcpy(&words[7], &fourth, 4);
    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBOChunk chunk;
    if (!vbo.GetChunk(kBillboardVertexStride, uint32_t(shape.vertexCount), uint32_t(shape.indexCount), kPrimitiveTriangles, &chunk))
        return;
    WriteBillboardGeometry(&shape, 1, words, 1, static_cast<uint8_t*>(chunk.vertices), chunk.indices, 0);
    vbo.ReleaseChunk(chunk, uint32_t(shape.vertexCount), uint32_t(shape.indexCount));
    vbo.DrawChunk(chunk, channels, BillboardVertexFormat()->GetVertexDeclaration(channels.GetSourceMap()));
}

bool BillboardBatchManager::BeginBatch(Material* material, const Quillon::ChannelAssigns& channels)
{
    m_CurrentBatch = -1;
    m_CurrentChannels = nullptr;
    m_Instances.clear();
    m_VertexTotal = m_IndexTotal = 0;
    if (material == nullptr)
        return false;
    for (size_t b = 0; b < m_Batches.size(); ++b)
        if (m_Batches[b].rendererMaterial == material || m_Batches[b].treeMaterial == material)
        {
            m_CurrentBatch = int32_t(b);
            m_CurrentChannels = &channels;
            return true;
        }
    return false;
}

bool BillboardBatchManager::AddInstance(int entryIndex, const Vector3f& position, float scaleX, float scaleY, float angle,
                                        float fourth)
{
    if (entryIndex < 0 || size_t(entryIndex) >= m_Entries.size() || scaleX <= 0 || scaleY <= 0 || m_CurrentBatch < 0 ||
        m_Entries[size_t(entryIndex)].batch != m_CurrentBatch)
        return false;
    const Entry& entry = m_Entries[size_t(entryIndex)];
    const int slot = SlotOf(m_Batches[size_t(m_CurrentBatch)], entryIndex);
    uint32_t words[kBillboardInstanceWords];
    const float floats[3] = {position.x, position.y, position.z};
    std::memcpy(words, floats, 12);
    words[3] = uint32_t(slot) << 24;
    std::memcpy(&words[4], &scaleX, 4);
    std::memcpy(&words[5], &scaleY, 4);
    std::memcpy(&words[6], &angle, 4);
    std::memcpy(&words[7], &fourth, 4);
    m_Instances.insert(m_Instances.end(), words, words + kBillboardInstanceWords);
    m_VertexTotal += entry.vertices.size();
    m_IndexTotal += entry.indices.size();
    return true;
}

void BillboardBatchManager::EndBatch()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && m_CurrentBatch >= 0 && m_CurrentChannels != nullptr && !m_Instances.empty() &&
        m_VertexTotal > 0 && m_IndexTotal > 0)
    {
        const uint32_t fence = device->GetNextCPUFence();
        BillboardShape shapes[kBillboardBatchSlots];
        const Batch& batch = m_Batches[size_t(m_CurrentBatch)];
        for (int s = 0; s < kBillboardBatchSlots; ++s)
            if (batch.slots[s] >= 0)
            {
                shapes[s] = GetEntryData(batch.slots[s]);
                m_Entries[size_t(batch.slots[s])].fence = fence;
            }
        VertexDeclaration* declaration = BillboardVertexFormat()->GetVertexDeclaration(m_CurrentChannels->GetSourceMap());
        device->BeginDynamicBatching(*m_CurrentChannels, kBillboardChannelMask, kBillboardVertexStride, declaration,
                                     int(m_VertexTotal), int(m_IndexTotal), kPrimitiveTriangles);
        device->DynamicBatchBillboards(shapes, kBillboardBatchSlots, m_Instances.data(), m_Instances.size(), m_VertexTotal,
                                       m_IndexTotal);
        device->EndDynamicBatching(0);
        device->InsertCPUFence();
    }
    m_CurrentBatch = -1;
    m_CurrentChannels = nullptr;
    m_Instances.clear();
    m_VertexTotal = m_IndexTotal = 0;
}
