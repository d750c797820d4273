#include "Runtime/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Math/Color.h"
#include "Runtime/Geometry/TriangleStrips.h"
#include "Runtime/Mesh/MeshSkinning.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

IMPLEMENT_OBJECT_CLASS(Mesh)

namespace
{
MeshDeviceVertexSupport gVertexSupport;

// Small reusable mesh ids (24 bits); 0 means none.
struct MeshIDPool
{
    std::vector<uint32_t> freeIDs;
    uint32_t next = 1;
    uint32_t Take()
    {
        if (!freeIDs.empty())
        {
            uint32_t id = freeIDs.back();
            freeIDs.pop_back();
            return id;
        }
        return next < (1u << 24) ? next++ : 0;
    }
    void Give(uint32_t id)
    {
        if (id != 0)
            freeIDs.push_back(id);
    }
};
MeshIDPool gMeshIDs;

const uint32_t kPositionBit = 1u << kShaderChannelVertex;

void LogMeshError(const char* message, const Mesh* mesh)
{
    LogMessage(message, 0, "", 0, kModeError, mesh != nullptr ? mesh->GetInstanceID() : 0);
}
} // namespace

void SetMeshDeviceVertexSupport(const MeshDeviceVertexSupport& support) { gVertexSupport = support; }
const MeshDeviceVertexSupport& GetMeshDeviceVertexSupport() { return gVertexSupport; }

MeshCompressionBits GetMeshCompressionBits(int level)
{
    static const MeshCompressionBits kBits[4] = {{-1, -1, -1, -1}, {20, 8, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};
    return level >= 0 && level <= 3 ? kBits[level] : kBits[0];
}

SharedMeshData::SharedMeshData() : m_SubMeshes(1) {}

SharedMeshData::SharedMeshData(const SharedMeshData& other)
    : ThreadSharedObject(),
      m_VertexData(other.m_VertexData, other.m_VertexData.GetChannelMask()),
      m_IndexBuffer(other.m_IndexBuffer),
      m_SubMeshes(other.m_SubMeshes),
      m_BindPose(other.m_BindPose),
      m_Skin(other.m_Skin),
      m_Skin2(other.m_Skin2),
      m_Skin1(other.m_Skin1)
{
}

Mesh::Mesh(int memLabel) : NamedObject(memLabel), m_Shared(ZORVO_NEW(SharedMeshData, kMemVertexData)()) {}

Mesh::~Mesh()
{
    m_CollisionCache.Release();
    if (m_Shared != nullptr)
        m_Shared->Release(kMemVertexData);
}

void Mesh::UnshareMeshData()
{
    if (m_Shared->RefCount() == 1)
        return;
    SharedMeshData* copy = ZORVO_NEW(SharedMeshData, kMemVertexData)(*m_Shared);
    m_Shared->Release(kMemVertexData);
    m_Shared = copy;
}

SharedMeshData* Mesh::AcquireSharedMeshData() const
{
    m_Shared->Retain();
    return m_Shared;
}

void Mesh::AddObjectUser(MeshUserNode& node, Object* object)
{
    if (node.IsLinked())
        RemoveObjectUser(node);
    node.object = object;
    node.mesh = this;
    node.previous = nullptr;
    node.next = m_ObjectUsers;
    if (m_ObjectUsers != nullptr)
        m_ObjectUsers->previous = &node;
    m_ObjectUsers = &node;
}

void Mesh::RemoveObjectUser(MeshUserNode& node)
{
    Mesh* mesh = node.mesh;
    if (mesh == nullptr)
        return;
    if (node.previous != nullptr)
        node.previous->next = node.next;
    else
        mesh->m_ObjectUsers = node.next;
    if (node.next != nullptr)
        node.next->previous = node.previous;
    node.previous = node.next = nullptr;
    node.mesh = nullptr;
}

void Mesh::AddIntermediateUser(MeshIntermediateUser& user)
{
    if (user.m_UsedMesh != nullptr)
        RemoveIntermediateUser(user);
    user.m_UsedMesh = this;
    user.m_PreviousMeshUser = nullptr;
    user.m_NextMeshUser = m_IntermediateUsers;
    if (m_IntermediateUsers != nullptr)
        m_IntermediateUsers->m_PreviousMeshUser = &user;
    m_IntermediateUsers = &user;
}

void Mesh::RemoveIntermediateUser(MeshIntermediateUser& user)
{
    Mesh* mesh = user.m_UsedMesh;
    if (mesh == nullptr)
        return;
    if (user.m_PreviousMeshUser != nullptr)
        user.m_PreviousMeshUser->m_NextMeshUser = user.m_NextMeshUser;
    else
        mesh->m_IntermediateUsers = user.m_NextMeshUser;
    if (user.m_NextMeshUser != nullptr)
        user.m_NextMeshUser->m_PreviousMeshUser = user.m_PreviousMeshUser;
    user.m_PreviousMeshUser = user.m_NextMeshUser = nullptr;
    user.m_UsedMesh = nullptr;
}

int Mesh::GetObjectUserCount() const
{
    int count = 0;
    for (MeshUserNode* n = m_ObjectUsers; n != nullptr; n = n->next)
        ++count;
    return count;
}

void Mesh::NotifyObjectUsers(const MessageDescriptor& message)
{
    // A receiver may unlink itself while it is told: the next link is read first.
    MessageData data = MessageData::Pointer(ClassID_Mesh, this);
    for (MeshUserNode* n = m_ObjectUsers; n != nullptr;)
    {
        MeshUserNode* next = n->next;
        if (Zorvo::Component* component = dynamic_cast<Zorvo::Component*>(n->object))
            Zorvo::SendMessageToComponent(*component, message, data);
        n = next;
    }
}

void Mesh::NotifyBoundsChanged()
{
    NotifyObjectUsers(kOnDidModifyMeshBounds);
    for (MeshIntermediateUser* u = m_IntermediateUsers; u != nullptr;)
    {
        MeshIntermediateUser* next = u->m_NextMeshUser;
        u->OnMeshBoundsChanged();
        u = next;
    }
}

const uint16_t* Mesh::GetSubMeshIndices(size_t subMesh) const
{
    const std::vector<uint8_t>& indices = m_Shared->m_IndexBuffer;
    const SubMesh& sm = m_Shared->m_SubMeshes[subMesh];
    // Sixteen-bit indices start on an even byte; an odd start is damage, not a range to read.
    if (indices.empty() || sm.firstByte >= indices.size() || (sm.firstByte & 1) != 0)
        return nullptr;
    return reinterpret_cast<const uint16_t*>(indices.data() + sm.firstByte);
}

uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t total = 0;
    for (const SubMesh& sm : m_Shared->m_SubMeshes)
    {
        uint32_t n = sm.indexCount;
        switch (sm.topology)
        {
            case kPrimitiveTriangles: total += n / 3; break;
            case kPrimitiveTriangleStrip: total += n >= 2 ? n - 2 : 0; break;
            case kPrimitiveQuads: total += (n / 4) * 2; break;
            case kPrimitiveLines: total += n / 2; break;
            case kPrimitiveLineStrip: total += n >= 1 ? n - 1 : 0; break;
            case kPrimitivePoints: total += n; break;
            default: break;
        }
    }
    return total;
}

void Mesh::CleanupBeforeDestroy()
{
    NotifyObjectUsers(kOnDidModifyMeshDelete);
    while (m_ObjectUsers != nullptr)
        RemoveObjectUser(*m_ObjectUsers);
    while (m_IntermediateUsers != nullptr)
    {
        MeshIntermediateUser* user = m_IntermediateUsers;
        user->OnMeshDeleted();
        RemoveIntermediateUser(*user);
    }
    m_CollisionCache.Release();
    ReleaseDeviceBuffers();
    ReleaseSkinBuffers();
    m_StateBits |= kVertexDataChanged | kIndexDataChanged;
    if (m_Shared != nullptr)
    {
        m_Shared->Release(kMemVertexData);
        m_Shared = nullptr;
    }
    gMeshIDs.Give(m_MeshID);
    m_MeshID = 0;
    Super::CleanupBeforeDestroy();
}

void Mesh::PostLoad(int mode)
{
    Super::PostLoad(mode);
    LoadedFinish(!m_IsReadable);
    if (m_MeshID == 0)
        m_MeshID = gMeshIDs.Take();
}

void Mesh::PostLoadThreaded()
{
    Super::PostLoadThreaded();
    m_CollisionCache.Prebuild(*this, uint32_t(m_MeshUsageFlags));
}

void Mesh::LoadedFinish(bool makeNonReadable)
{
    if (makeNonReadable)
        m_IsReadable = false;
    ClearSkinCaches();
    ConvertUnsupportedChannels();
    if (!m_IsReadable && m_Shared->m_Skin.empty())
    {
        // The bytes are about to go: this is the geometry's one chance to reach the device.
        UploadToDevice();
        UnshareMeshData();
        if (!m_KeepVertices)
        {
            // Keep the layout and the vertex count; only the bytes go.
            VertexData& vd = m_Shared->m_VertexData;
            uint32_t streams[kMaxVertexStreams];
            ChannelFormat formats[kShaderChannelCount];
            vd.GetStreamMasks(streams);
            vd.GetChannelFormats(formats);
            VertexData layoutOnly;
            layoutOnly.Resize(vd.GetVertexCount(), vd.GetChannelMask(), 0, streams, formats);
            vd.Swap(layoutOnly);
            FreeVertexBlock(vd.GetDataPtr());
            vd.InitSingleChannelView(nullptr, 0, 0, ChannelFormat());
            vd.Swap(layoutOnly);
            // layoutOnly now holds the empty view; vd keeps the layout with no bytes.
        }
        if (!m_KeepIndices)
        {
            m_Shared->m_IndexBuffer.clear();
            m_Shared->m_IndexBuffer.shrink_to_fit();
        }
    }
}

void Mesh::ClearSkinCaches()
{
    m_CachedBonesBounds.clear();
    ReleaseSkinBuffers();
    m_Shared->m_Skin2.clear();
    m_Shared->m_Skin1.clear();
    m_MaxBoneIndex = -1;
}

void Mesh::SetChannelsDirty(uint32_t channels, bool indicesChanged)
{
    if (channels != 0)
        m_StateBits |= kVertexDataChanged;
    if (indicesChanged)
        m_StateBits |= kIndexDataChanged;
    if ((channels & kPositionBit) != 0 || indicesChanged)
    {
        m_CollisionCache.MarkDirty();
        m_CachedBonesBounds.clear();
    }
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::GetStreamsLayout(uint32_t streams[kMaxVertexStreams]) const
{
    if (!m_Shared->m_Skin.empty() || !m_Shapes.channels.empty())
    {
        std::copy(kSplitStreamLayout, kSplitStreamLayout + kMaxVertexStreams, streams);
        return;
    }
    m_Shared->m_VertexData.GetStreamMasks(streams);
    uint32_t others = streams[1] | streams[2] | streams[3];
    streams[0] = kAllShaderChannelsMask & ~others;
}

void Mesh::ResizeVertices(uint32_t count, uint32_t wanted, uint32_t forced, const ChannelFormat formats[kShaderChannelCount],
                          const uint32_t streams[kMaxVertexStreams])
{
    VertexData& vd = m_Shared->m_VertexData;
    uint32_t present = vd.GetChannelMask();
    uint32_t add = (wanted & ~present) | forced;
    uint32_t remove = present & ~wanted;
    if (count == vd.GetVertexCount() && add == 0 && remove == 0)
        return;
    UnshareMeshData();
    VertexData& data = m_Shared->m_VertexData;
    if ((add & (1u << kShaderChannelColor)) != 0 && formats[kShaderChannelColor].format != kChannelFormatUNorm8)
        RestoreColorOrder(true);
    data.Resize(count, add, remove, streams, formats);
    if (!m_Shared->m_Skin.empty())
        m_Shared->m_Skin.resize(count);
    m_StateBits |= kVertexDataChanged;
}

void Mesh::ResizeVerticesDefault(uint32_t count, uint32_t wanted)
{
    uint32_t streams[kMaxVertexStreams];
    GetStreamsLayout(streams);
    ResizeVertices(count, wanted, 0, kDefaultChannelFormats, streams);
}

void Mesh::ResizeVerticesWithFormats(uint32_t count, uint32_t wanted, uint32_t forced, const ChannelFormat formats[kShaderChannelCount])
{
    uint32_t streams[kMaxVertexStreams];
    GetStreamsLayout(streams);
    ResizeVertices(count, wanted, forced, formats, streams);
}

bool Mesh::EnsureChannel(int channel, uint8_t format, uint8_t dimension)
{
    const ChannelInfo& info = m_Shared->m_VertexData.GetChannel(channel);
    if (info.dimension == dimension && info.format == format)
        return false;
    ChannelFormat formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultChannelFormats, sizeof(formats));
    formats[channel] = ChannelFormat{format, dimension};
    uint32_t streams[kMaxVertexStreams];
    GetStreamsLayout(streams);
    uint32_t bit = 1u << channel;
    ResizeVertices(GetVertexCount(), GetChannelMask() | bit, bit, formats, streams);
    return true;
}

void Mesh::SetChannelFormat(int channel, uint8_t format, uint8_t dimension)
{
    EnsureChannel(channel, format, dimension);
}

void Mesh::RemoveChannel(int channel)
{
    uint32_t bit = 1u << channel;
    if ((GetChannelMask() & bit) == 0)
        return;
    uint32_t streams[kMaxVertexStreams];
    GetStreamsLayout(streams);
    ResizeVertices(GetVertexCount(), GetChannelMask() & ~bit, 0, kDefaultChannelFormats, streams);
}

void Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    if (count > kMaxVertexCount)
    {
        LogMeshError("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", this);
        return;
    }
    uint32_t oldCount = GetVertexCount();
    if (count < oldCount)
    {
        const std::vector<uint8_t>& bytes = m_Shared->m_IndexBuffer;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        {
            uint16_t index;
            std::memcpy(&index, &bytes[i], 2);
            if (index >= count)
            {
                LogMeshError("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.", this);
                return;
            }
        }
    }
    UnshareMeshData();
    if (count != oldCount)
    {
        uint32_t streams[kMaxVertexStreams];
        GetStreamsLayout(streams);
        ResizeVertices(count, GetChannelMask() | kPositionBit, 0, kDefaultChannelFormats, streams);
        uint32_t others = GetChannelMask() & ~kPositionBit;
        if (oldCount != 0 && count > oldCount && others != 0)
            m_Shared->m_VertexData.FillChannels(oldCount, count - oldCount, others);
    }
    EnsureChannel(kShaderChannelVertex, kChannelFormatFloat32, 3);
    ChannelIterator<Vector3f> it = GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat32, 3);
    uint32_t n = std::min(count, GetVertexCount());
    for (uint32_t i = 0; it && i < n; ++i)
        it[i] = positions[i];
    SetChannelsDirty(kPositionBit, false);
    if (count != oldCount)
        RecalculateBounds();
}

namespace
{
const char* ArrayName(int channel, int uvSet)
{
    switch (channel)
    {
        case kShaderChannelNormal: return "normals";
        case kShaderChannelTangent: return "tangents";
        case kShaderChannelColor: return "colors";
        default: return uvSet == 1 ? "uv2" : "uv";
    }
}

void LogOutOfBounds(const Mesh* mesh, const char* what)
{
    std::string text = Format("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", what);
    LogMeshError(text.c_str(), mesh);
}
} // namespace

void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    UnshareMeshData();
    if (normals == nullptr || count == 0)
        RemoveChannel(kShaderChannelNormal);
    else if (count != GetVertexCount())
    {
        LogOutOfBounds(this, ArrayName(kShaderChannelNormal, 0));
        return;
    }
    else
    {
        EnsureChannel(kShaderChannelNormal, kChannelFormatFloat32, 3);
        ChannelIterator<Vector3f> it = GetChannelBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat32, 3);
        for (uint32_t i = 0; it && i < count; ++i)
            it[i] = normals[i];
    }
    m_StateBits |= kVertexDataChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    UnshareMeshData();
    if (tangents == nullptr || count == 0)
        RemoveChannel(kShaderChannelTangent);
    else if (count != GetVertexCount())
    {
        LogOutOfBounds(this, ArrayName(kShaderChannelTangent, 0));
        return;
    }
    else
    {
        EnsureChannel(kShaderChannelTangent, kChannelFormatFloat32, 4);
        ChannelIterator<Vector4f> it = GetChannelBegin<Vector4f>(kShaderChannelTangent, kChannelFormatFloat32, 4);
        for (uint32_t i = 0; it && i < count; ++i)
            it[i] = tangents[i];
    }
    m_StateBits |= kVertexDataChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetUv(int set, const float* values, int dimension, uint32_t count)
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    UnshareMeshData();
    int channel = kShaderChannelTexCoord0 + set;
    if (values == nullptr || count == 0)
        RemoveChannel(channel);
    else if (count != GetVertexCount())
    {
        LogOutOfBounds(this, ArrayName(channel, set));
        return;
    }
    else
    {
        EnsureChannel(channel, kChannelFormatFloat32, uint8_t(dimension));
        uint32_t stride = 0;
        uint8_t* p = m_Shared->m_VertexData.ChannelAt(channel, 0, &stride);
        for (uint32_t i = 0; p != nullptr && i < count; ++i)
            std::memcpy(p + size_t(i) * stride, values + size_t(i) * dimension, size_t(dimension) * 4);
    }
    SetChannelsDirty(1u << channel, false);
}

void Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    UnshareMeshData();
    if (colors == nullptr || count == 0)
    {
        RemoveChannel(kShaderChannelColor);
        m_StateBits |= kVertexDataChanged;
        NotifyObjectUsers(kOnDidModifyMesh);
        m_StateBits &= uint8_t(~kColorInDeviceOrder);
        return;
    }
    if (count != GetVertexCount())
    {
        LogOutOfBounds(this, "colors");
        return;
    }
    EnsureChannel(kShaderChannelColor, kChannelFormatUNorm8, 4);
    if (gVertexSupport.colorOrderFlag)
        m_StateBits |= kColorInDeviceOrder;
    else
        m_StateBits &= uint8_t(~kColorInDeviceOrder);
    uint32_t stride = 0;
    uint8_t* p = m_Shared->m_VertexData.ChannelAt(kShaderChannelColor, 0, &stride);
    for (uint32_t i = 0; p != nullptr && i < count; ++i)
        std::memcpy(p + size_t(i) * stride, &colors[i], 4);
    m_StateBits |= kVertexDataChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetColors(const float* rgba, uint32_t count)
{
    UnshareMeshData();
    if (rgba == nullptr || count == 0)
    {
        SetColors32(nullptr, 0);
        return;
    }
    if (count != GetVertexCount())
    {
        LogOutOfBounds(this, "colors");
        return;
    }
    SetChannelFormat(kShaderChannelColor, kChannelFormatFloat32, 4);
    m_StateBits &= uint8_t(~kColorInDeviceOrder);
    uint32_t stride = 0;
    uint8_t* p = m_Shared->m_VertexData.ChannelAt(kShaderChannelColor, 0, &stride);
    for (uint32_t i = 0; p != nullptr && i < count; ++i)
        std::memcpy(p + size_t(i) * stride, rgba + size_t(i) * 4, 16);
    m_StateBits |= kVertexDataChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
}

namespace
{
void CopyChannelOut(const VertexData& vd, int channel, void* out, ChannelFormat format)
{
    VertexData view;
    view.InitSingleChannelView(out, vd.GetVertexCount(), channel, format);
    CopyVertexChannels(vd.GetVertexCount(), 1u << channel, vd, view);
}
} // namespace

void Mesh::ExtractPositions(Vector3f* out) const
{
    CopyChannelOut(m_Shared->m_VertexData, kShaderChannelVertex, out, {kChannelFormatFloat32, 3});
}

void Mesh::GetColors32(ColorRGBA32* out) const
{
    CopyChannelOut(m_Shared->m_VertexData, kShaderChannelColor, out, {kChannelFormatUNorm8, 4});
}

void Mesh::GetColors(float* rgba) const
{
    const VertexData& vd = m_Shared->m_VertexData;
    const ChannelInfo& info = vd.GetChannel(kShaderChannelColor);
    if (info.format == kChannelFormatUNorm8 && info.dimension != 0)
    {
        uint32_t stride = 0;
        const uint8_t* p = vd.ChannelAt(kShaderChannelColor, 0, &stride);
        for (uint32_t i = 0; p != nullptr && i < vd.GetVertexCount(); ++i)
            for (int k = 0; k < 4; ++k)
                rgba[i * 4 + k] = k < info.dimension ? float(p[size_t(i) * stride + k]) / 255.0f : 0.0f;
        return;
    }
    CopyChannelOut(vd, kShaderChannelColor, rgba, {kChannelFormatFloat32, 4});
}

void Mesh::GetUv(int set, float* out, int dimension) const
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    CopyChannelOut(m_Shared->m_VertexData, kShaderChannelTexCoord0 + set, out, {kChannelFormatFloat32, uint8_t(dimension)});
}

void Mesh::RecalculateSubMeshBounds(SubMesh& sm)
{
    if (sm.indexCount == 0)
    {
        sm.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    ChannelIterator<Vector3f> pos = GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat32, 3);
    const std::vector<uint8_t>& bytes = m_Shared->m_IndexBuffer;
    MinMaxAABB box;
    uint32_t vertexCount = GetVertexCount();
    for (uint32_t i = 0; pos && i < sm.indexCount; ++i)
    {
        size_t at = size_t(sm.firstByte) + size_t(i) * 2;
        if (at + 2 > bytes.size())
            break;
        uint16_t index;
        std::memcpy(&index, &bytes[at], 2);
        if (index < vertexCount)
            box.Encapsulate(pos[index]);
    }
    sm.localAABB = box.IsValid() ? MinMaxToAABB(box) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void Mesh::RecalculateBounds()
{
    ChannelIterator<Vector3f> pos = GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat32, 3);
    uint32_t n = GetVertexCount();
    MinMaxAABB box;
    for (uint32_t i = 0; pos && i < n; ++i)
        box.Encapsulate(pos[i]);
    for (const BlendShapeVertex& v : m_Shapes.vertices)
        if (pos && v.index < n)
            box.Encapsulate(pos[v.index] + v.vertex);
    m_LocalAABB = (n == 0 || !box.IsValid()) ? AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)) : MinMaxToAABB(box);
    for (SubMesh& sm : m_Shared->m_SubMeshes)
        RecalculateSubMeshBounds(sm);
    NotifyBoundsChanged();
}

void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
}

bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t subMeshIndex, int32_t topology, uint32_t options)
{
    UnshareMeshData();
    bool reserveOnly = (options & kIndicesReserveOnly) != 0;
    bool u16 = (options & kIndicesU16) != 0;
    if (indices == nullptr && count != 0 && !reserveOnly)
    {
        LogMeshError("failed setting triangles. triangles is NULL", this);
        return false;
    }
    std::vector<SubMesh>& subMeshes = m_Shared->m_SubMeshes;
    if (subMeshIndex >= subMeshes.size())
    {
        LogMeshError("Failed setting triangles. Submesh index is out of bounds.", this);
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        LogMeshError("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", this);
        return false;
    }
    uint32_t vertexCount = GetVertexCount();
    if (!reserveOnly)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t index = u16 ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
            if (index >= vertexCount)
            {
                std::string text = Format("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d, VertexCount: %d",
                                          int(count), int(vertexCount));
                LogMeshError(text.c_str(), this);
                return false;
            }
        }
    }

    std::vector<uint8_t>& bytes = m_Shared->m_IndexBuffer;
    SubMesh& sm = subMeshes[subMeshIndex];
    size_t begin = std::min<size_t>(sm.firstByte, bytes.size());
    size_t oldSize = std::min<size_t>(size_t(sm.indexCount) * 2, bytes.size() - begin);
    size_t newSize = size_t(count) * 2;
    if (newSize > oldSize)
        bytes.insert(bytes.begin() + std::ptrdiff_t(begin + oldSize), newSize - oldSize, uint8_t(0));
    else if (newSize < oldSize)
        bytes.erase(bytes.begin() + std::ptrdiff_t(begin + newSize), bytes.begin() + std::ptrdiff_t(begin + oldSize));
    sm.firstByte = uint32_t(begin);
    sm.indexCount = count;
    sm.topology = topology;
    for (size_t k = subMeshIndex + 1; k < subMeshes.size(); ++k)
        subMeshes[k].firstByte = subMeshes[k - 1].firstByte + 2 * subMeshes[k - 1].indexCount;

    if (!reserveOnly)
    {
        uint8_t* out = bytes.data() + begin;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint16_t value = u16 ? static_cast<const uint16_t*>(indices)[i] : uint16_t(static_cast<const uint32_t*>(indices)[i]);
            std::memcpy(out + size_t(i) * 2, &value, 2);
        }
    }

    if (options & kIndicesWholeRange)
    {
        SubMesh& first = subMeshes[0];
        first.firstVertex = 0;
        first.vertexCount = vertexCount;
        first.localAABB = m_LocalAABB;
    }
    else
    {
        uint32_t lowest = std::numeric_limits<uint32_t>::max(), highest = 0;
        for (uint32_t i = 0; i < count && !reserveOnly; ++i)
        {
            uint16_t index;
            std::memcpy(&index, bytes.data() + begin + size_t(i) * 2, 2);
            lowest = std::min<uint32_t>(lowest, index);
            highest = std::max<uint32_t>(highest, index);
        }
        if (count == 0 || reserveOnly)
            sm.firstVertex = sm.vertexCount = 0;
        else
        {
            sm.firstVertex = lowest;
            sm.vertexCount = highest - lowest + 1;
        }
        if (!(options & kIndicesKeepBounds))
        {
            RecalculateSubMeshBounds(sm);
            NotifyBoundsChanged();
        }
    }
    if (options & kIndicesMarkCollisionStale)
        m_CollisionCache.MarkDirty();
    SetChannelsDirty(0, true);
    return true;
}

bool Mesh::SetTriangles(const int32_t* indices, uint32_t count, uint32_t subMesh, int32_t topology)
{
    return SetIndices(indices, count, subMesh, topology, kIndicesMarkCollisionStale);
}

bool Mesh::SetTrianglesU16(const uint16_t* indices, uint32_t count, uint32_t subMesh, int32_t topology)
{
    return SetIndices(indices, count, subMesh, topology, kIndicesU16 | kIndicesMarkCollisionStale);
}

void Mesh::SetSubMeshCount(uint32_t count, bool recomputeBounds)
{
    UnshareMeshData();
    std::vector<SubMesh>& subMeshes = m_Shared->m_SubMeshes;
    std::vector<uint8_t>& bytes = m_Shared->m_IndexBuffer;
    if (count == 0)
    {
        bytes.clear();
        subMeshes.clear();
    }
    else if (count < subMeshes.size())
    {
        bytes.resize(std::min<size_t>(subMeshes[count].firstByte, bytes.size()));
        subMeshes.resize(count);
    }
    else if (count > subMeshes.size())
    {
        while (subMeshes.size() < count)
        {
            SubMesh sm;
            sm.firstByte = uint32_t(bytes.size());
            subMeshes.push_back(sm);
        }
        if (recomputeBounds)
            RecalculateBounds();
    }
}

void Mesh::AppendTriangles(std::vector<uint32_t>& out, uint32_t subMeshIndex) const
{
    const std::vector<SubMesh>& subMeshes = m_Shared->m_SubMeshes;
    if (subMeshIndex >= subMeshes.size())
    {
        LogMeshError("Failed getting triangles. Submesh index is out of bounds.", this);
        return;
    }
    const SubMesh& sm = subMeshes[subMeshIndex];
    const uint16_t* indices = GetSubMeshIndices(subMeshIndex);
    uint32_t available = indices != nullptr ? uint32_t((m_Shared->m_IndexBuffer.size() - sm.firstByte) / 2) : 0;
    uint32_t n = std::min(sm.indexCount, available);
    switch (sm.topology)
    {
        case kPrimitiveTriangles:
            for (uint32_t i = 0; i < n; ++i)
                out.push_back(indices[i]);
            break;
        case kPrimitiveTriangleStrip:
        {
            dynamic_array<uint32_t> list(kMemTempAlloc);
            StripToTriangleList32(indices, int(n), list);
            out.insert(out.end(), list.begin(), list.end());
            break;
        }
        case kPrimitiveQuads:
            for (uint32_t q = 0; q + 4 <= n; q += 4)
            {
                const uint16_t* p = indices + q;
                out.insert(out.end(), {p[0], p[1], p[2], p[0], p[2], p[3]});
            }
            break;
        default:
            LogMeshError("Failed getting triangles. Submesh topology is lines or points.", this);
            break;
    }
}

void Mesh::GetTriangles(std::vector<uint32_t>& out) const
{
    out.clear();
    for (uint32_t k = 0; k < m_Shared->m_SubMeshes.size(); ++k)
        AppendTriangles(out, k);
}

void Mesh::GetTrianglesOfSubMesh(std::vector<uint32_t>& out, uint32_t subMesh) const
{
    out.clear();
    AppendTriangles(out, subMesh);
}

void Mesh::GetIndices(std::vector<uint32_t>& out, uint32_t subMeshIndex) const
{
    out.clear();
    if (subMeshIndex >= m_Shared->m_SubMeshes.size())
    {
        LogMeshError("Failed getting indices. Submesh index is out of bounds.", this);
        return;
    }
    const SubMesh& sm = m_Shared->m_SubMeshes[subMeshIndex];
    const uint16_t* indices = GetSubMeshIndices(subMeshIndex);
    if (indices == nullptr)
        return;
    uint32_t available = uint32_t((m_Shared->m_IndexBuffer.size() - sm.firstByte) / 2);
    out.assign(indices, indices + std::min(sm.indexCount, available));
}

SubMesh Mesh::GetSubMeshForDraw(uint32_t subMeshIndex, bool replaceStrips) const
{
    const SubMesh& sm = m_Shared->m_SubMeshes[subMeshIndex];
    SubMesh result;
    result.topology = sm.topology;
    result.firstByte = sm.firstByte;
    result.indexCount = sm.indexCount;
    result.reserved0 = sm.reserved0;
    result.firstVertex = sm.firstVertex;
    result.vertexCount = sm.vertexCount;
    result.reserved1 = sm.reserved1;
    result.localAABB = sm.localAABB;
    if ((sm.topology == kPrimitiveTriangleStrip && replaceStrips) || (sm.topology == kPrimitiveQuads && !replaceStrips))
    {
        result.topology = kPrimitiveTriangles;
        result.firstByte = sm.convertedFirstByte;
        result.indexCount = sm.convertedIndexCount;
    }
    return result;
}

void Mesh::RecalculateNormals()
{
    UnshareMeshData();
    if (GetVertexCount() != 0)
    {
        EnsureChannel(kShaderChannelVertex, kChannelFormatFloat32, 3);
        EnsureChannel(kShaderChannelNormal, kChannelFormatFloat32, 3);
        std::vector<uint32_t> triangles;
        GetTriangles(triangles);
        uint32_t positionStride = 0, normalStride = 0;
        const VertexData& vd = m_Shared->m_VertexData;
        uint8_t* positions = vd.ChannelAt(kShaderChannelVertex, 0, &positionStride);
        uint8_t* normals = vd.ChannelAt(kShaderChannelNormal, 0, &normalStride);
        // Indices beyond the vertices cannot be summed: such triangles are left out.
        std::vector<uint32_t> valid;
        valid.reserve(triangles.size());
        for (size_t t = 0; t + 3 <= triangles.size(); t += 3)
            if (triangles[t] < vd.GetVertexCount() && triangles[t + 1] < vd.GetVertexCount() && triangles[t + 2] < vd.GetVertexCount())
                valid.insert(valid.end(), {triangles[t], triangles[t + 1], triangles[t + 2]});
        RecalculateNormalsFromTriangles(positions, positionStride, valid.data(), vd.GetVertexCount(), uint32_t(valid.size() / 3),
                                        normals, normalStride);
    }
    m_StateBits |= kVertexDataChanged;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::Clear(bool keepVertexLayout)
{
    uint32_t previousChannels = GetChannelMask();
    m_Shapes.Clear();
    if (m_Shared->RefCount() != 1 && GetVertexCount() != 0)
        TakeClearedSharedData(keepVertexLayout);
    else
        UnshareMeshData();
    m_Shared->m_SubMeshes.assign(1, SubMesh());
    m_Shared->m_IndexBuffer.clear();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
        {
            uint32_t streams[kMaxVertexStreams];
            GetStreamsLayout(streams);
            ChannelFormat formats[kShaderChannelCount];
            m_Shared->m_VertexData.GetChannelFormats(formats);
            ResizeVertices(0, GetChannelMask(), 0, formats, streams);
        }
        else
        {
            VertexData empty;
            m_Shared->m_VertexData.Swap(empty);
            m_StateBits |= kVertexDataChanged;
        }
    }
    m_Shared->m_Skin.clear();
    m_StateBits &= uint8_t(~kColorInDeviceOrder);
    ClearSkinCaches();
    SetChannelsDirty(previousChannels, true);
}

// Another holder (a canvas renderer's snapshot, a frame's draw) keeps the data: instead of copying
// every vertex, index and weight only to drop them, a fresh block takes what a clear keeps, the bind
// poses and, when asked, the vertex layout with no vertices (what Clear makes of a sole copy).
void Mesh::TakeClearedSharedData(bool keepVertexLayout)
{
    SharedMeshData* fresh = ZORVO_NEW(SharedMeshData, kMemVertexData)();
    fresh->m_BindPose = m_Shared->m_BindPose;
    if (keepVertexLayout)
    {
        uint32_t streams[kMaxVertexStreams];
        GetStreamsLayout(streams);
        ChannelFormat formats[kShaderChannelCount];
        m_Shared->m_VertexData.GetChannelFormats(formats);
        fresh->m_VertexData.Resize(0, m_Shared->m_VertexData.GetChannelMask(), 0, streams, formats);
    }
    m_Shared->Release(kMemVertexData);
    m_Shared = fresh;
    m_StateBits |= kVertexDataChanged;
}

bool Mesh::SetBoneWeights(const BoneInfluence* influences, uint32_t count)
{
    UnshareMeshData();
    ClearSkinCaches();
    if (count == 0)
        m_Shared->m_Skin.clear();
    else if (count != GetVertexCount())
    {
        LogMeshError("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", this);
        return false;
    }
    else
    {
        m_Shared->m_Skin.assign(influences, influences + count);
        NotifyObjectUsers(kOnDidModifyMesh);
    }
    ConvertUnsupportedChannels();
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* poses, uint32_t count)
{
    UnshareMeshData();
    m_Shared->m_BindPose.assign(poses, poses + count);
}

const void* Mesh::GetSkin(int bonesPerVertex)
{
    std::vector<BoneInfluence>& skin = m_Shared->m_Skin;
    if (skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
        case 4:
            return skin.data();
        case 2:
            if (m_Shared->m_Skin2.empty())
            {
                m_Shared->m_Skin2.resize(skin.size());
                for (size_t i = 0; i < skin.size(); ++i)
                {
                    float sum = skin[i].weight[0] + skin[i].weight[1];
                    BoneInfluence2& out = m_Shared->m_Skin2[i];
                    // A pair that sums to nothing has no direction to keep: the first bone takes all.
                    if (sum == 0.0f)
                    {
                        out.weight[0] = 1.0f;
                        out.weight[1] = 0.0f;
                    }
                    else
                    {
                        out.weight[0] = skin[i].weight[0] / sum;
                        out.weight[1] = skin[i].weight[1] / sum;
                    }
                    out.boneIndex[0] = skin[i].boneIndex[0];
                    out.boneIndex[1] = skin[i].boneIndex[1];
                }
            }
            return m_Shared->m_Skin2.data();
        case 1:
            if (m_Shared->m_Skin1.empty())
            {
                m_Shared->m_Skin1.resize(skin.size());
                for (size_t i = 0; i < skin.size(); ++i)
                    m_Shared->m_Skin1[i] = skin[i].boneIndex[0];
            }
            return m_Shared->m_Skin1.data();
        default:
            return nullptr;
    }
}

bool Mesh::ValidateBoneIndices(int boneCount)
{
    if (m_MaxBoneIndex == -2)
        return false;
    if (m_MaxBoneIndex == -1)
    {
        m_MaxBoneIndex = -2;
        int32_t largest = 0;
        for (const BoneInfluence& influence : m_Shared->m_Skin)
            for (int k = 0; k < 4; ++k)
            {
                if (influence.boneIndex[k] < 0)
                    return false;
                largest = std::max(largest, influence.boneIndex[k]);
            }
        m_MaxBoneIndex = largest;
    }
    return m_MaxBoneIndex < boneCount;
}

const std::vector<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    const std::vector<Matrix4x4f>& poses = m_Shared->m_BindPose;
    if (!m_CachedBonesBounds.empty() && m_CachedBonesBounds.size() == poses.size())
        return m_CachedBonesBounds;
    if (!ValidateBoneIndices(int(poses.size())))
    {
        LogMeshError("Bone influences index is not within the number of bones.", this);
        m_CachedBonesBounds.clear();
        return m_CachedBonesBounds;
    }
    m_CachedBonesBounds.assign(poses.size(), MinMaxAABB());
    ChannelIterator<Vector3f> pos = GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat32, 3);
    const std::vector<BoneInfluence>& skin = m_Shared->m_Skin;
    uint32_t n = std::min<uint32_t>(GetVertexCount(), uint32_t(skin.size()));
    if (!pos)
        return m_CachedBonesBounds;
    if (m_Shapes.vertices.empty())
    {
        for (uint32_t v = 0; v < n; ++v)
            for (int k = 0; k < 4; ++k)
                if (skin[v].weight[k] > 0.0f)
                {
                    int bone = skin[v].boneIndex[k];
                    m_CachedBonesBounds[size_t(bone)].Encapsulate(poses[size_t(bone)].MultiplyPoint3(pos[v]));
                }
        return m_CachedBonesBounds;
    }
    std::vector<Vector3f> minimum(n), maximum(n);
    for (uint32_t v = 0; v < n; ++v)
        minimum[v] = maximum[v] = pos[v];
    for (const BlendShapeVertex& bv : m_Shapes.vertices)
        if (bv.index < n)
        {
            Vector3f moved = pos[bv.index] + bv.vertex;
            minimum[bv.index] = Min(minimum[bv.index], moved);
            maximum[bv.index] = Max(maximum[bv.index], moved);
        }
    for (uint32_t v = 0; v < n; ++v)
        for (int k = 0; k < 4; ++k)
            if (skin[v].weight[k] > 0.0f)
            {
                int bone = skin[v].boneIndex[k];
                m_CachedBonesBounds[size_t(bone)].Encapsulate(poses[size_t(bone)].MultiplyPoint3(minimum[v]));
                m_CachedBonesBounds[size_t(bone)].Encapsulate(poses[size_t(bone)].MultiplyPoint3(maximum[v]));
            }
    return m_CachedBonesBounds;
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    UnshareMeshData();
    const VertexData& src = source.m_Shared->m_VertexData;
    uint32_t streams[kMaxVertexStreams];
    ChannelFormat formats[kShaderChannelCount];
    src.GetStreamMasks(streams);
    src.GetChannelFormats(formats);
    {
        VertexData fresh;
        fresh.Resize(src.GetVertexCount(), src.GetChannelMask(), 0, streams, formats);
        m_Shared->m_VertexData.Swap(fresh);
    }
    VertexData& dst = m_Shared->m_VertexData;
    uint32_t n = src.GetVertexCount();
    uint32_t copyMask = src.GetChannelMask() & ~((1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent));
    CopyVertexChannels(n, copyMask, src, dst);

    ChannelIterator<Vector3f> sp = source.GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat32, 3);
    ChannelIterator<Vector3f> dp = GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat32, 3);
    for (uint32_t i = 0; sp && dp && i < n; ++i)
        dp[i] = matrix.MultiplyPoint3(sp[i]);
    auto normalise = [](Vector3f v) {
        float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return length > 1e-5f ? Vector3f(v.x / length, v.y / length, v.z / length) : Vector3f(0, 0, 0);
    };
    ChannelIterator<Vector3f> sn = source.GetChannelBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat32, 3);
    ChannelIterator<Vector3f> dn = GetChannelBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat32, 3);
    if (sn && dn)
    {
        Matrix4x4f inverse;
        Matrix4x4f::Invert(matrix, inverse);
        inverse.Transpose();
        for (uint32_t i = 0; i < n; ++i)
            dn[i] = normalise(inverse.MultiplyVector3(sn[i]));
    }
    ChannelIterator<Vector4f> st = source.GetChannelBegin<Vector4f>(kShaderChannelTangent, kChannelFormatFloat32, 4);
    ChannelIterator<Vector4f> dt = GetChannelBegin<Vector4f>(kShaderChannelTangent, kChannelFormatFloat32, 4);
    for (uint32_t i = 0; st && dt && i < n; ++i)
    {
        Vector3f t = normalise(matrix.MultiplyVector3(Vector3f(st[i].x, st[i].y, st[i].z)));
        dt[i] = Vector4f(t.x, t.y, t.z, st[i].w);
    }
    if (source.m_Shared != m_Shared)
    {
        m_Shared->m_IndexBuffer = source.m_Shared->m_IndexBuffer;
        m_Shared->m_SubMeshes = source.m_Shared->m_SubMeshes;
        m_Shared->m_Skin = source.m_Shared->m_Skin;
    }
    m_StateBits = uint8_t((m_StateBits & ~kColorInDeviceOrder) | (source.m_StateBits & kColorInDeviceOrder));
    m_LocalAABB = source.m_LocalAABB;
    m_CollisionCache.MarkDirty();
    SetChannelsDirty(src.GetChannelMask(), true);
    ClearSkinCaches();
}

void Mesh::ConvertUnsupportedChannels()
{
    const VertexData& vd = m_Shared->m_VertexData;
    ChannelFormat formats[kShaderChannelCount];
    vd.GetChannelFormats(formats);
    uint32_t converted = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (formats[c].dimension == 0)
            continue;
        bool change = (formats[c].format == kChannelFormatFloat16 && !gVertexSupport.halfFloat) ||
                      (formats[c].format == kChannelFormatSNorm8 && !gVertexSupport.signedBytes);
        if (change)
        {
            formats[c].format = kChannelFormatFloat32;
            converted |= 1u << c;
        }
        if (c == kShaderChannelNormal && formats[c].format == kChannelFormatFloat32 && formats[c].dimension != 3)
        {
            formats[c].dimension = 3;
            converted |= 1u << c;
        }
    }
    uint32_t streams[kMaxVertexStreams];
    GetStreamsLayout(streams);
    uint32_t current[kMaxVertexStreams];
    vd.GetStreamMasks(current);
    bool layoutDiffers = false;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        layoutDiffers |= (streams[s] & vd.GetChannelMask()) != current[s];
    if ((converted != 0 || layoutDiffers) && vd.GetVertexCount() != 0)
    {
        UnshareMeshData();
        m_Shared->m_VertexData.Resize(GetVertexCount(), converted, 0, streams, formats);
        m_StateBits |= kVertexDataChanged;
    }
    SyncColorOrder(true);
}

void Mesh::SyncColorOrder(bool convert)
{
    const ChannelInfo& color = m_Shared->m_VertexData.GetChannel(kShaderChannelColor);
    if (color.dimension == 0 || color.format != kChannelFormatUNorm8)
    {
        m_StateBits &= uint8_t(~kColorInDeviceOrder);
        return;
    }
    // Device and stored colour order are the same bytes on this platform: only the flag follows.
    (void)convert;
    if (gVertexSupport.colorOrderFlag)
        m_StateBits |= kColorInDeviceOrder;
    else
        m_StateBits &= uint8_t(~kColorInDeviceOrder);
}

void Mesh::RestoreColorOrder(bool convert)
{
    (void)convert;
    m_StateBits &= uint8_t(~kColorInDeviceOrder);
}

void Mesh::SwapIndexBytes()
{
    std::vector<uint8_t>& bytes = m_Shared->m_IndexBuffer;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

const std::string& BlendShapeData::GetChannelName(int index) const
{
    static const std::string kEmpty;
    return index >= 0 && size_t(index) < channels.size() ? channels[size_t(index)].name : kEmpty;
}

int BlendShapeData::GetChannelIndexByName(const std::string& name) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].name == name)
            return int(i);
    return -1;
}

int BlendShapeData::GetChannelIndexByHash(uint32_t hash) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].nameHash == hash)
            return int(i);
    return -1;
}

void BlendShapeData::Clear()
{
    vertices.clear();
    vertices.shrink_to_fit();
    shapes.clear();
    shapes.shrink_to_fit();
    channels.clear();
    channels.shrink_to_fit();
    fullWeights.clear();
    fullWeights.shrink_to_fit();
}

void RegisterMeshClass()
{
    SetClassImplementation(ClassID_Mesh, &Mesh::ProduceInstance, int(sizeof(Mesh)));
}
