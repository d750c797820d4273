#pragma once
// The geometry asset. Its geometry lives in a reference-counted block (SharedMeshData) that every
// writer makes private first, so that a job or an upload holding a reference keeps a stable
// snapshot while the main thread edits the mesh.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/MeshCollisionCache.h"
#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/MeshTypes.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/ObjectModel/NamedObject.h"

struct ColorRGBA32;
struct MessageDescriptor;
struct MeshBuffers;
class MeshVertexFormat;

class SharedMeshData : public ThreadSharedObject
{
public:
    SharedMeshData();
    SharedMeshData(const SharedMeshData& other);

    VertexData m_VertexData;
    std::vector<uint8_t> m_IndexBuffer;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<Matrix4x4f> m_BindPose;
    std::vector<BoneInfluence> m_Skin;
    std::vector<BoneInfluence2> m_Skin2;
    std::vector<int32_t> m_Skin1;
};

// A link of a component that uses a mesh; the mesh tells it about changes. Linking costs no allocation.
struct MeshUserNode
{
    Object* object = nullptr;
    MeshUserNode* previous = nullptr;
    MeshUserNode* next = nullptr;
    class Mesh* mesh = nullptr;
    bool IsLinked() const { return mesh != nullptr; }
};

// A one-frame renderer drawing a mesh: told when the mesh goes away or its bounds change.
class MeshIntermediateUser
{
public:
    virtual ~MeshIntermediateUser() = default;
    virtual void OnMeshDeleted() = 0;
    virtual void OnMeshBoundsChanged() = 0;

    MeshIntermediateUser* m_PreviousMeshUser = nullptr;
    MeshIntermediateUser* m_NextMeshUser = nullptr;
    class Mesh* m_UsedMesh = nullptr;
};

// What the mesh asks of the graphics device about vertex input. GL ES 3 reads half floats and
// normalised bytes; the device overrides this when it starts.
struct MeshDeviceVertexSupport
{
    bool halfFloat = true;
    bool signedBytes = true;
    bool colorOrderFlag = false; // the device's colour-order capability
};
void SetMeshDeviceVertexSupport(const MeshDeviceVertexSupport& support);
const MeshDeviceVertexSupport& GetMeshDeviceVertexSupport();

class Mesh : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Mesh, NamedObject, ClassID_Mesh)

    enum StateBits : uint8_t
    {
        kVertexDataChanged = 1 << 0,
        kIndexDataChanged = 1 << 1,
        kDynamic = 1 << 2,
        kInternalBufferLabel = 1 << 3,
        kColorInDeviceOrder = 1 << 4,
    };
    // Options of SetIndices.
    enum IndexOptions : uint32_t
    {
        kIndicesU16 = 1,
        kIndicesMarkCollisionStale = 4,
        kIndicesReserveOnly = 8,
        kIndicesWholeRange = 0x10,
        kIndicesKeepBounds = 0x20,
    };
    static constexpr uint32_t kMaxVertexCount = 65535;

    ~Mesh() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void PostLoadThreaded() override;
    bool ClassQueryFlag() const override { return true; }

    // Shared data.
    void UnshareMeshData();
    SharedMeshData* AcquireSharedMeshData() const;
    const SharedMeshData& GetSharedData() const { return *m_Shared; }
    // Only after UnshareMeshData.
    SharedMeshData& GetSharedDataForWriting() { return *m_Shared; }
    const VertexData& GetVertexData() const { return m_Shared->m_VertexData; }
    VertexData& GetVertexDataForWriting() { return m_Shared->m_VertexData; }

    // Users.
    void AddObjectUser(MeshUserNode& node, Object* object);
    static void RemoveObjectUser(MeshUserNode& node);
    void AddIntermediateUser(MeshIntermediateUser& user);
    static void RemoveIntermediateUser(MeshIntermediateUser& user);
    void NotifyObjectUsers(const MessageDescriptor& message);
    int GetObjectUserCount() const;

    // Small accessors.
    bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    uint32_t GetVertexCount() const { return m_Shared->m_VertexData.GetVertexCount(); }
    uint32_t GetChannelMask() const { return m_Shared->m_VertexData.GetChannelMask(); }
    size_t GetSubMeshCount() const { return m_Shared->m_SubMeshes.size(); }
    const SubMesh& GetSubMesh(size_t index) const { return m_Shared->m_SubMeshes[index]; }
    const uint16_t* GetSubMeshIndices(size_t subMesh) const;
    const std::vector<uint8_t>& GetIndexBuffer() const { return m_Shared->m_IndexBuffer; }
    uint32_t GetPrimitiveCount() const;
    const AABB& GetBounds() const { return m_LocalAABB; }
    uint8_t GetStateBits() const { return m_StateBits; }
    void ClearStateBits(uint8_t bits) { m_StateBits = uint8_t(m_StateBits & ~bits); }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }
    uint32_t GetMeshID() const { return m_MeshID; }
    int GetOwnerInstanceID() const { return m_OwnerInstanceID; }
    void SetOwnerInstanceID(int id) { m_OwnerInstanceID = id; }
    BlendShapeData& GetBlendShapeData() { return m_Shapes; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    const std::vector<Matrix4x4f>& GetBindposes() const { return m_Shared->m_BindPose; }
    const std::vector<BoneInfluence>& GetBoneWeights() const { return m_Shared->m_Skin; }
    std::vector<uint32_t>& GetBoneNameHashes() { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    MeshCollisionCache& GetCollisionCache() { return m_CollisionCache; }
    // Mesh colliders of a mesh that cooks privately build their own scaled physics mesh each.
    bool GetPrivateCooking() const { return m_PrivateCooking; }
    void SetPrivateCooking(bool value) { m_PrivateCooking = value; }

    // A typed strided view of one channel; null when the channel is absent or does not match.
    template<class T>
    struct ChannelIterator
    {
        uint8_t* pointer = nullptr;
        uint32_t stride = 0;
        T& operator*() const { return *reinterpret_cast<T*>(pointer); }
        T& operator[](uint32_t i) const { return *reinterpret_cast<T*>(pointer + size_t(i) * stride); }
        explicit operator bool() const { return pointer != nullptr; }
    };
    template<class T>
    ChannelIterator<T> GetChannelBegin(int channel, uint8_t format, uint8_t minimumDimension) const
    {
        ChannelIterator<T> it;
        const ChannelInfo& info = m_Shared->m_VertexData.GetChannel(channel);
        if (info.format != format || info.dimension < minimumDimension)
            return it;
        it.pointer = m_Shared->m_VertexData.ChannelAt(channel, 0, &it.stride);
        if (it.pointer == nullptr)
            it.stride = 0;
        return it;
    }

    // Editing.
    void ResizeVertices(uint32_t count, uint32_t wantedChannels, uint32_t forcedChannels,
                        const ChannelFormat formats[kShaderChannelCount], const uint32_t streams[kMaxVertexStreams]);
    void ResizeVerticesDefault(uint32_t count, uint32_t wantedChannels);
    void ResizeVerticesWithFormats(uint32_t count, uint32_t wantedChannels, uint32_t forcedChannels,
                                   const ChannelFormat formats[kShaderChannelCount]);
    void GetStreamsLayout(uint32_t streams[kMaxVertexStreams]) const;
    void SetVertices(const Vector3f* positions, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const Vector4f* tangents, uint32_t count);
    void SetUv(int set, const float* values, int dimension, uint32_t count);
    void SetColors32(const ColorRGBA32* colors, uint32_t count);
    void SetColors(const float* rgba, uint32_t count);
    void ExtractPositions(Vector3f* out) const;
    void GetColors32(ColorRGBA32* out) const;
    void GetColors(float* rgba) const;
    void GetUv(int set, float* out, int dimension) const;
    void SetChannelFormat(int channel, uint8_t format, uint8_t dimension);
    void RemoveChannel(int channel);
    bool SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int32_t topology, uint32_t options);
    bool SetTriangles(const int32_t* indices, uint32_t count, uint32_t subMesh, int32_t topology);
    bool SetTrianglesU16(const uint16_t* indices, uint32_t count, uint32_t subMesh, int32_t topology);
    void SetSubMeshCount(uint32_t count, bool recomputeBounds);
    void GetTriangles(std::vector<uint32_t>& out) const;
    void GetTrianglesOfSubMesh(std::vector<uint32_t>& out, uint32_t subMesh) const;
    void GetIndices(std::vector<uint32_t>& out, uint32_t subMesh) const;
    SubMesh GetSubMeshForDraw(uint32_t subMesh, bool replaceStrips) const;
    void RecalculateBounds();
    void SetBounds(const AABB& bounds);
    void RecalculateNormals();
    void Clear(bool keepVertexLayout);
    bool SetBoneWeights(const BoneInfluence* influences, uint32_t count);
    void SetBindposes(const Matrix4x4f* poses, uint32_t count);
    const void* GetSkin(int bonesPerVertex);
    bool ValidateBoneIndices(int boneCount);
    const std::vector<MinMaxAABB>& GetCachedBonesBounds();
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    void MarkDynamic() { m_StateBits |= kDynamic; }
    // Buffers of a mesh the engine builds for its own use carry the internal label on every upload.
    void MarkInternalBuffers() { m_StateBits |= kInternalBufferLabel; }
    void ConvertUnsupportedChannels();
    void SyncColorOrder(bool convert);
    void RestoreColorOrder(bool convert);
    void SwapIndexBytes();
    void ClearSkinCaches();
    void SetChannelsDirty(uint32_t channels, bool indicesChanged);
    void LoadedFinish(bool makeNonReadable);

    // Bounds changed: the users hear of it.
    void NotifyBoundsChanged();

    // Device buffers. Edits only mark the mesh; the upload happens when a draw asks for its buffers.
    void UploadToDevice();
    // Fills the record for a shader reading wantedChannels; a second mesh's streams follow the mesh's
    // own. True when the record holds an index buffer or a stream.
    bool GetDrawBuffers(MeshBuffers& buffers, uint32_t wantedChannels, const Mesh* secondMesh = nullptr, bool append = false);
    // The skin in 1-, 2- or 4-bone form in a device buffer; null when there is none.
    VertexBuffer* GetSkinBuffer(int bonesPerVertex);
    void ReleaseDeviceBuffers();
    void ReleaseSkinBuffers();
    MeshVertexFormat* GetVertexFormat() const { return m_VertexFormat; }
    IndexBuffer* GetDeviceIndexBuffer() const { return m_DeviceIndexBuffer; }
    const VertexStreamSource& GetDeviceVertexStream(int stream) const { return m_DeviceVertexStreams[stream]; }

private:
    void TakeClearedSharedData(bool keepVertexLayout);
    void RecalculateSubMeshBounds(SubMesh& subMesh);
    void AppendTriangles(std::vector<uint32_t>& out, uint32_t subMesh) const;
    bool EnsureChannel(int channel, uint8_t format, uint8_t dimension);

    SharedMeshData* m_Shared;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint8_t m_StateBits = kVertexDataChanged | kIndexDataChanged;
    AABB m_LocalAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    BlendShapeData m_Shapes;
    std::vector<uint32_t> m_BoneNameHashes;
    std::vector<MinMaxAABB> m_CachedBonesBounds;
    uint32_t m_RootBoneNameHash = 0;
    int32_t m_MaxBoneIndex = -1;
    MeshCollisionCache m_CollisionCache;
    bool m_PrivateCooking = false;
    int32_t m_MeshUsageFlags = 0;
    uint32_t m_MeshID = 0;
    MeshUserNode* m_ObjectUsers = nullptr;
    MeshIntermediateUser* m_IntermediateUsers = nullptr;
    int m_OwnerInstanceID = 0;
    IndexBuffer* m_DeviceIndexBuffer = nullptr;
    VertexStreamSource m_DeviceVertexStreams[kMaxVertexStreams];
    MeshVertexFormat* m_VertexFormat = nullptr;
    VertexBuffer* m_DeviceSkinBuffers[3] = {}; // 4, 2 and 1 bones per vertex
};

// Compression levels 1-3: bits for positions, normals and tangents, texture coordinates, colours.
struct MeshCompressionBits
{
    int positions, normals, uvs, colors;
};
MeshCompressionBits GetMeshCompressionBits(int level);

void RegisterMeshClass();
