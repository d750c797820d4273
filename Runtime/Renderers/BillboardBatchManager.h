#pragma once
// Draws billboards: keeps a reference-counted copy of every asset in use, groups assets whose
// materials are alike into batches of up to four with one generated material each, sets the camera's
// billboard properties before each camera renders, and draws billboards alone or in dynamic batches.
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/BillboardShape.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

class Material;
class Matrix4x4f;
struct Vector3f;
namespace Quillon
{
struct ChannelAssigns;
}

// Batches hold up to four assets and 32 pictures in all (the shader's rectangle slots).
constexpr int kBillboardBatchSlots = 4;
constexpr int kBillboardMaxImages = 32;

class BillboardBatchManager
{
public:
    BillboardBatchManager();
    ~BillboardBatchManager();

    // Entry of an asset (shared by every user of it), -1 for instance ID 0.
    int AddBillboard(int assetInstanceID);
    // Drops a reference; entries nobody uses are released by the next camera hook or at shutdown.
    void RemoveBillboard(int entry);
    Material* GetRendererMaterial(int entry);
    Material* GetTreeMaterial(int entry);
    // The entry's copy of its asset's geometry.
    BillboardShape GetEntryData(int entry) const;

    void ApplyProperties(const MaterialPropertyBlock* block);
    void DrawSingle(const Quillon::ChannelAssigns& channels, int entry, int objectInstanceID, float scaleX, float scaleY,
                    float angle, float fourth);
    bool BeginBatch(Material* material, const Quillon::ChannelAssigns& channels);
    bool AddInstance(int entry, const Vector3f& position, float scaleX, float scaleY, float angle, float fourth);
    void EndBatch();

    // The camera hook's three steps, in order, for a camera with that camera-to-world matrix.
    void OnCameraRender(const Matrix4x4f& cameraToWorld);
    void ReleaseUnusedEntries();
    // Destroys the batches' materials; each is made again when its batch is next drawn.
    void ReleaseBatchMaterials();
    void RefreshEntries();
    void SetCameraProperties(const Matrix4x4f& cameraToWorld);

    // State, for the renderers and tests.
    int GetEntryCount() const { return int(m_Entries.size()); }
    int GetEntryAsset(int entry) const;
    int GetEntryReferences(int entry) const;
    int GetEntryBatch(int entry) const;
    uint32_t GetEntryHash(int entry) const;
    int GetBatchCount() const { return int(m_Batches.size()); }
    int GetBatchKey(int batch) const { return m_Batches[size_t(batch)].key; }
    const MaterialPropertyBlock& GetCameraProperties() const { return m_CameraProperties; }

private:
    struct Entry
    {
        int32_t assetID = 0;
        int32_t references = 0;
        float width = 0, bottom = 0, height = 0;
        dynamic_array<Vector4f> imageTexCoords;
        dynamic_array<uint8_t> rotated;
        dynamic_array<Vector2f> vertices;
        dynamic_array<uint16_t> indices;
        int32_t material = 0;
        uint32_t fence = 0;
        uint32_t hash = 0;
        int32_t batch = -1;
    };
    struct Batch
    {
        int32_t key = 0;
        Material* rendererMaterial = nullptr;
        bool rendererDirty = true;
        Material* treeMaterial = nullptr;
        bool treeDirty = true;
        int32_t slots[kBillboardBatchSlots] = {-1, -1, -1, -1};
    };

    static int TakeIndex(std::vector<int>& freeList, size_t size);
    void CopyAssetData(Entry& entry, int assetInstanceID, bool mayLoad);
    void FreeEntryData(Entry& entry);
    void AssignBatch(int entryIndex);
    void RemoveFromBatch(int entryIndex);
    int ImagesOfBatchWithout(const Batch& batch, int entryIndex) const;
    int SlotOf(const Batch& batch, int entryIndex) const;
    Material* BuildBatchMaterial(Batch& batch, Material*& material, bool& dirty);
    void WaitForEntry(Entry& entry);

    std::vector<int> m_FreeEntries;
    std::vector<Entry> m_Entries;
    std::vector<int> m_FreeBatches;
    std::vector<Batch> m_Batches;
    MaterialPropertyBlock m_CameraProperties;
    bool m_FaceCamera = false;
    int32_t m_CurrentBatch = -1;
    const Quillon::ChannelAssigns* m_CurrentChannels = nullptr;
    std::vector<uint32_t> m_Instances;
    uint64_t m_VertexTotal = 0;
    uint64_t m_IndexTotal = 0;
};

// The one manager (made on first use, destroyed by the engine's static clean-up).
BillboardBatchManager& GetBillboardBatchManager();
BillboardBatchManager* GetBillboardBatchManagerPtr();
// Content hash of a billboard: width, height, bottom, the picture rectangles and their rotated flags.
uint32_t ComputeBillboardHash(const BillboardShape& shape);
// The quality level's "billboards face the camera position" (start-up installs it). Null: false.
typedef bool (*BillboardFaceCameraQuery)();
void SetBillboardFaceCameraQuery(BillboardFaceCameraQuery query);
