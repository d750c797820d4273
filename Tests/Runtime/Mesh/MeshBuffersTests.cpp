// Vertex formats, declarations and uploads against a recording device.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Mesh/MeshBufferConversion.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Tests/Runtime/Mesh/MeshTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace MeshBuffersTesting
{
class RecordedDeclaration : public VertexDeclaration
{
public:
    VertexChannelsInfo channels;
};

class RecordedVertexBuffer : public VertexBuffer
{
public:
    std::vector<uint8_t> bytes;
    uint32_t keepPointer = 0;
};
class RecordedIndexBuffer : public IndexBuffer
{
public:
    std::vector<uint8_t> bytes;
    uint32_t keepPointer = 0;
};

// Keeps what reaches it so the tests can look at uploads and declarations.
class RecordingDevice : public NullGfxDevice
{
public:
    ~RecordingDevice() override
    {
        // The device's own buffers (the default streams) go back through this device's deletion
        // while it is still whole; the base class' destructor would reach its own.
        ReleaseDeviceResources();
        for (RecordedDeclaration* d : declarations)
            delete d;
    }
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override
    {
        RecordedDeclaration* d = new RecordedDeclaration();
        d->channels = channels;
        declarations.push_back(d);
        return d;
    }
    VertexBuffer* CreateVertexBuffer() override
    {
        ++vertexBuffersLive;
        return new RecordedVertexBuffer();
    }
    void UpdateVertexBuffer(VertexBuffer* vb, int usage, int, int size, const void* data, uint32_t flags) override
    {
        auto* r = static_cast<RecordedVertexBuffer*>(vb);
        r->bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        r->size = size;
        r->usageMode = usage;
        r->keepPointer = flags;
    }
    void DeleteVertexBuffer(VertexBuffer* vb) override
    {
        --vertexBuffersLive;
        delete vb;
    }
    IndexBuffer* CreateIndexBuffer() override
    {
        ++indexBuffersLive;
        return new RecordedIndexBuffer();
    }
    void UpdateIndexBuffer(IndexBuffer* ib, int usage, int, int size, const void* data, uint32_t flags) override
    {
        auto* r = static_cast<RecordedIndexBuffer*>(ib);
        r->bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        r->size = size;
        r->usageMode = usage;
        r->keepPointer = flags;
        ++indexUploads;
    }
    void DeleteIndexBuffer(IndexBuffer* ib) override
    {
        --indexBuffersLive;
        delete ib;
    }

    std::vector<RecordedDeclaration*> declarations;
    int vertexBuffersLive = 0;
    int indexBuffersLive = 0;
    int indexUploads = 0;
};

struct UploadMeshHolder
{
    Mesh* mesh = NewTestMesh();
    ~UploadMeshHolder() { DeleteTestMesh(mesh); }
    Mesh* operator->() { return mesh; }
};

ChannelInfo ChannelRecord(uint8_t stream, uint8_t offset, uint8_t format, uint8_t dimension)
{
    return ChannelInfo{stream, offset, format, dimension};
}

bool SameRecord(const ChannelInfo& a, const ChannelInfo& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

constexpr uint32_t ChannelBit(int channel) { return 1u << channel; }

void FillPositions(Mesh& mesh, uint32_t vertexCount)
{
    std::vector<Vector3f> v(vertexCount, Vector3f(0, 0, 0));
    for (uint32_t i = 0; i < vertexCount; ++i)
        v[i] = Vector3f(float(i), 0, 0);
    mesh.SetVertices(v.data(), vertexCount);
}

std::vector<uint16_t> RecordedIndices(const IndexBuffer* ib)
{
    const auto* r = static_cast<const RecordedIndexBuffer*>(ib);
    std::vector<uint16_t> out(r->bytes.size() / 2);
    std::memcpy(out.data(), r->bytes.data(), out.size() * 2);
    return out;
}
} // namespace MeshBuffersTesting
using namespace MeshBuffersTesting;

class MeshBuffersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        GetMeshVertexFormatManager().ClearDeclarationCaches();
    }
    void TearDown() override
    {
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        SetGfxDevice(m_Previous);
    }
    const VertexChannelsInfo& Declared(VertexDeclaration* d) { return static_cast<RecordedDeclaration*>(d)->channels; }

    RecordingDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(MeshBuffersTest, FormatsAreInternedByTheirExactRecords)
{
    MeshVertexFormatManager manager;
    ChannelInfo a[kShaderChannelCount] = {};
    a[kShaderChannelVertex] = ChannelRecord(0, 0, kChannelFormatFloat32, 3);
    a[kShaderChannelTexCoord0] = ChannelRecord(0, 12, kChannelFormatFloat32, 2);
    ChannelInfo b[kShaderChannelCount];
    std::memcpy(b, a, sizeof(a));
    MeshVertexFormat* first = manager.GetOrCreateFormat(a);
    EXPECT_EQ(first->GetId(), 1u);
    EXPECT_EQ(first->GetChannelMask(), ChannelBit(kShaderChannelVertex) | ChannelBit(kShaderChannelTexCoord0));
    EXPECT_EQ(manager.GetOrCreateFormat(b), first);
    b[kShaderChannelTexCoord0].offset = 16;
    MeshVertexFormat* other = manager.GetOrCreateFormat(b);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->GetId(), 2u);
    EXPECT_EQ(manager.GetFormatCount(), 2u);
    EXPECT_EQ(first->GetStreamCount(), 1);
    b[kShaderChannelTexCoord0].stream = 2;
    EXPECT_EQ(manager.GetOrCreateFormat(b)->GetStreamCount(), 3);

    // A single-stream layout for a mask is the same format as its records spelled out.
    MeshVertexFormat* forMask = manager.GetOrCreateFormatForMask(ChannelBit(kShaderChannelVertex) | ChannelBit(kShaderChannelTexCoord0));
    EXPECT_EQ(forMask, first);
}

TEST_F(MeshBuffersTest, DefaultStreamsForARangeCoverEveryVertexTheRangeReaches)
{
    MeshBuffers buffers;
    DrawBuffersRange range;
    range.baseVertex = 100;
    range.firstVertex = 20;
    range.vertexCount = 9;
    AddDefaultStreamsForRange(buffers, range, ChannelBit(kShaderChannelColor) | ChannelBit(kShaderChannelNormal), 0);
    ASSERT_EQ(buffers.streamCount, 2u);
    EXPECT_EQ(buffers.streams[0].buffer, m_Device.GetDefaultVertexStream(1, 1).buffer) << "normal's slot first";
    EXPECT_GE(buffers.streams[1].buffer->size, 129 * 8);
    // Channels the mesh has need no default stream.
    MeshBuffers none;
    AddDefaultStreams(none, 3, ChannelBit(kShaderChannelColor), ChannelBit(kShaderChannelColor));
    EXPECT_EQ(none.streamCount, 0u);
}

TEST_F(MeshBuffersTest, MissingTexCoordsReadTheNearestLowerSetPresent)
{
    ChannelInfo a[kShaderChannelCount] = {};
    a[kShaderChannelVertex] = ChannelRecord(0, 0, kChannelFormatFloat32, 3);
    a[kShaderChannelTexCoord0] = ChannelRecord(0, 12, kChannelFormatFloat32, 2);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetOrCreateFormat(a);
    for (uint32_t request : {ChannelBit(kShaderChannelVertex) | ChannelBit(kShaderChannelTexCoord0) | ChannelBit(kShaderChannelTexCoord1),
                             ChannelBit(kShaderChannelVertex) | ChannelBit(kShaderChannelTexCoord1)})
    {
        const VertexChannelsInfo& d = Declared(format->GetVertexDeclaration(request));
        EXPECT_TRUE(SameRecord(d.channels[kShaderChannelTexCoord1], a[kShaderChannelTexCoord0])) << request;
        EXPECT_TRUE(SameRecord(d.channels[kShaderChannelVertex], a[kShaderChannelVertex]));
        EXPECT_EQ(d.channels[kShaderChannelTexCoord2].dimension, 0);
    }
}

TEST_F(MeshBuffersTest, DefaultStreamsFollowTheWalkOrderInDeclarationAndRecord)
{
    UploadMeshHolder mesh;
    FillPositions(*mesh.mesh, 3);
    const int32_t tris[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetTriangles(tris, 3, 0, kPrimitiveTriangles));
    const uint32_t wanted = ChannelBit(kShaderChannelVertex) | ChannelBit(kShaderChannelColor) | ChannelBit(kShaderChannelNormal) |
                            ChannelBit(kShaderChannelTangent);
    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetDrawBuffers(buffers, wanted));
    const VertexChannelsInfo& d = Declared(buffers.vertexDecl);
    EXPECT_TRUE(SameRecord(d.channels[kShaderChannelNormal], ChannelRecord(1, 0, kChannelFormatUNorm8, 4)));
    EXPECT_TRUE(SameRecord(d.channels[kShaderChannelTangent], ChannelRecord(1, 4, kChannelFormatUNorm8, 4)));
    EXPECT_TRUE(SameRecord(d.channels[kShaderChannelColor], ChannelRecord(2, 0, kChannelFormatUNorm8, 4)));
    ASSERT_EQ(buffers.streamCount, 3u);
    EXPECT_EQ(buffers.streams[0].buffer, mesh->GetDeviceVertexStream(0).buffer);
    EXPECT_EQ(buffers.streams[1].buffer, m_Device.GetDefaultVertexStream(1, 3).buffer);
    EXPECT_EQ(buffers.streams[2].buffer, m_Device.GetDefaultVertexStream(0, 3).buffer);
    EXPECT_EQ(buffers.streams[1].stride, 8);

    const size_t made = m_Device.declarations.size();
    MeshVertexFormat* format = mesh->GetVertexFormat();
    EXPECT_EQ(format->GetVertexDeclaration(wanted), buffers.vertexDecl);
    EXPECT_EQ(m_Device.declarations.size(), made);

    // With nothing defaultable, requests differing only in channels the layout cannot feed share an entry.
    const uint32_t defaultable = GetDefaultableVertexChannels();
    SetDefaultableVertexChannels(0);
    VertexDeclaration* plain = format->GetVertexDeclaration(ChannelBit(kShaderChannelVertex));
    EXPECT_EQ(format->GetVertexDeclaration(ChannelBit(kShaderChannelVertex) | ChannelBit(kShaderChannelColor)), plain);
    EXPECT_EQ(Declared(plain).channels[kShaderChannelColor].dimension, 0);
    SetDefaultableVertexChannels(defaultable);
}

TEST_F(MeshBuffersTest, SecondFormatStreamsComeBeforeDefaultsAndAreCachedApart)
{
    ChannelInfo own[kShaderChannelCount] = {};
    own[kShaderChannelVertex] = ChannelRecord(0, 0, kChannelFormatFloat32, 3);
    ChannelInfo extra[kShaderChannelCount] = {};
    extra[kShaderChannelTexCoord0] = ChannelRecord(0, 0, kChannelFormatFloat32, 2);
    extra[kShaderChannelTexCoord1] = ChannelRecord(1, 0, kChannelFormatFloat32, 2);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetOrCreateFormat(own);
    MeshVertexFormat* second = GetMeshVertexFormatManager().GetOrCreateFormat(extra);
    const uint32_t wanted = ChannelBit(kShaderChannelVertex) | ChannelBit(kShaderChannelColor) | ChannelBit(kShaderChannelTexCoord1);
    VertexDeclaration* with = format->GetVertexDeclaration(wanted, second);
    const VertexChannelsInfo& d = Declared(with);
    EXPECT_TRUE(SameRecord(d.channels[kShaderChannelTexCoord1], ChannelRecord(2, 0, kChannelFormatFloat32, 2)));
    EXPECT_EQ(d.channels[kShaderChannelColor].stream, 3) << "first format's one stream + the second's two";
    VertexDeclaration* without = format->GetVertexDeclaration(wanted);
    EXPECT_NE(with, without);
    EXPECT_EQ(Declared(without).channels[kShaderChannelColor].stream, 1);
    EXPECT_EQ(format->GetCachedDeclarationCount(), 2u);
}

TEST_F(MeshBuffersTest, DefaultsPastTheFourStreamSlotsAreDroppedWithOneWarning)
{
    ChannelInfo own[kShaderChannelCount] = {};
    own[kShaderChannelVertex] = ChannelRecord(0, 0, kChannelFormatFloat32, 3);
    own[kShaderChannelTexCoord0] = ChannelRecord(3, 0, kChannelFormatFloat32, 2);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetOrCreateFormat(own);
    LogCapture log;
    const VertexChannelsInfo& d =
        Declared(format->GetVertexDeclaration(ChannelBit(kShaderChannelVertex) | ChannelBit(kShaderChannelColor) | ChannelBit(kShaderChannelNormal)));
    EXPECT_EQ(d.channels[kShaderChannelColor].dimension, 0);
    EXPECT_EQ(d.channels[kShaderChannelNormal].dimension, 0);

    MeshBuffers full;
    full.streamCount = 4;
    AddDefaultStreams(full, 3, ChannelBit(kShaderChannelColor), 0);
    EXPECT_EQ(full.streamCount, 4u);
    EXPECT_LE(log.Count("A draw needs more than four vertex streams; the channels beyond them are not drawn"), 1);
}

TEST_F(MeshBuffersTest, StripsAndQuadsConvertAfterTheStoredIndices)
{
    struct Case
    {
        int32_t topology;
        std::vector<uint16_t> indices;
        std::vector<uint16_t> converted;
    };
    const Case cases[] = {
        {kPrimitiveTriangleStrip, {0, 1, 2, 2, 3}, {0, 1, 2}},
        {kPrimitiveTriangleStrip, {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {kPrimitiveTriangleStrip, {0, 1}, {}},
        {kPrimitiveQuads, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        {kPrimitiveTriangles, {0, 1, 2}, {}},
    };
    for (const Case& c : cases)
    {
        TempIndexArray indices(c.indices.begin(), c.indices.end());
        std::vector<SubMesh> subMeshes(1);
        subMeshes[0].topology = c.topology;
        subMeshes[0].indexCount = uint32_t(c.indices.size());
        EXPECT_EQ(AppendConvertedTriangles(indices, subMeshes), c.converted.size());
        const std::vector<uint16_t> tail(indices.begin() + c.indices.size(), indices.end());
        EXPECT_EQ(tail, c.converted);
        if (!c.converted.empty())
        {
            EXPECT_EQ(subMeshes[0].convertedFirstByte, c.indices.size() * 2);
        }
    }
    // A range reaching past the stored indices converts only what is there.
    TempIndexArray indices = {0, 1, 2, 3};
    std::vector<SubMesh> subMeshes(1);
    subMeshes[0].topology = kPrimitiveQuads;
    subMeshes[0].indexCount = 400;
    EXPECT_EQ(AppendConvertedTriangles(indices, subMeshes), 6u);
}

TEST_F(MeshBuffersTest, UploadSendsIndexBytesDirectlyUntilAQuadSubMeshNeedsConverting)
{
    UploadMeshHolder mesh;
    FillPositions(*mesh.mesh, 8);
    const int32_t tris[] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(tris, 6, 0, kPrimitiveTriangles));
    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetDrawBuffers(buffers, ChannelBit(kShaderChannelVertex)));
    EXPECT_EQ(mesh->GetStateBits() & (Mesh::kVertexDataChanged | Mesh::kIndexDataChanged), 0);
    auto* ib = static_cast<RecordedIndexBuffer*>(buffers.indexBuffer);
    ASSERT_NE(ib, nullptr);
    EXPECT_EQ(ib->bytes, mesh->GetIndexBuffer());
    EXPECT_EQ(ib->keepPointer, 1u);
    auto* vb = static_cast<RecordedVertexBuffer*>(buffers.streams[0].buffer);
    EXPECT_EQ(vb->bytes.size(), 8u * 12u);
    EXPECT_EQ(buffers.streams[0].stride, 12);

    // Nothing changed: no second upload.
    const int uploads = m_Device.indexUploads;
    mesh->GetDrawBuffers(buffers, ChannelBit(kShaderChannelVertex));
    EXPECT_EQ(m_Device.indexUploads, uploads);

    mesh->SetSubMeshCount(2, false);
    const int32_t quads[] = {0, 1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(mesh->SetTriangles(quads, 8, 1, kPrimitiveQuads));
    ASSERT_TRUE(mesh->GetDrawBuffers(buffers, ChannelBit(kShaderChannelVertex)));
    ib = static_cast<RecordedIndexBuffer*>(buffers.indexBuffer);
    EXPECT_EQ(ib->bytes.size(), (6u + 8u + 12u) * 2u);
    EXPECT_EQ(ib->keepPointer, 0u);
    const SubMesh drawn = mesh->GetSubMeshForDraw(1, false);
    EXPECT_EQ(drawn.topology, kPrimitiveTriangles);
    EXPECT_EQ(drawn.firstByte, 28u);
    EXPECT_EQ(drawn.indexCount, 12u);
    const std::vector<uint16_t> all = RecordedIndices(ib);
    EXPECT_EQ(std::vector<uint16_t>(all.begin() + 14, all.end()),
              (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

TEST_F(MeshBuffersTest, ClearingTheMeshDeletesItsBuffersAndEmptiesTheRecord)
{
    {
        UploadMeshHolder mesh;
        FillPositions(*mesh.mesh, 3);
        const int32_t tris[] = {0, 1, 2};
        ASSERT_TRUE(mesh->SetTriangles(tris, 3, 0, kPrimitiveTriangles));
        MeshBuffers buffers;
        ASSERT_TRUE(mesh->GetDrawBuffers(buffers, ChannelBit(kShaderChannelVertex)));
        EXPECT_EQ(m_Device.indexBuffersLive, 1);
        mesh->Clear(false);
        EXPECT_FALSE(mesh->GetDrawBuffers(buffers, ChannelBit(kShaderChannelVertex)));
        EXPECT_EQ(buffers.indexBuffer, nullptr);
        EXPECT_EQ(buffers.streamCount, 0u);
        EXPECT_EQ(buffers.vertexDecl, nullptr);
        EXPECT_EQ(mesh->GetDeviceIndexBuffer(), nullptr);
        EXPECT_EQ(mesh->GetDeviceVertexStream(0).buffer, nullptr);
        EXPECT_EQ(m_Device.indexBuffersLive, 0);
        // Uploaded again, then destroyed: cleanup gives every buffer back.
        FillPositions(*mesh.mesh, 3);
        ASSERT_TRUE(mesh->SetTriangles(tris, 3, 0, kPrimitiveTriangles));
        ASSERT_TRUE(mesh->GetDrawBuffers(buffers, ChannelBit(kShaderChannelVertex)));
    }
    EXPECT_EQ(m_Device.indexBuffersLive, 0);
}

TEST_F(MeshBuffersTest, NonReadableMeshEditedAfterLoadDoesNotUpload)
{
    UploadMeshHolder mesh;
    FillPositions(*mesh.mesh, 3);
    const int32_t tris[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetTriangles(tris, 3, 0, kPrimitiveTriangles));
    mesh->LoadedFinish(true);
    EXPECT_NE(mesh->GetDeviceIndexBuffer(), nullptr) << "the load-finish uploads before the bytes go";
    const int uploads = m_Device.indexUploads;
    const int32_t other[] = {2, 1, 0};
    mesh->SetTriangles(other, 3, 0, kPrimitiveTriangles);
    MeshBuffers buffers;
    mesh->GetDrawBuffers(buffers, ChannelBit(kShaderChannelVertex));
    EXPECT_EQ(m_Device.indexUploads, uploads);
}

TEST_F(MeshBuffersTest, SkinBuffersAreKeptPerFormUntilTheNextUpload)
{
    UploadMeshHolder mesh;
    FillPositions(*mesh.mesh, 3);
    const int32_t tris[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetTriangles(tris, 3, 0, kPrimitiveTriangles));
    EXPECT_EQ(mesh->GetSkinBuffer(2), nullptr) << "no skin";
    std::vector<BoneInfluence> skin(3);
    for (BoneInfluence& b : skin)
    {
        b.weight[0] = 0.75f;
        b.weight[1] = 0.25f;
        b.boneIndex[1] = 1;
    }
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 3));
    VertexBuffer* two = mesh->GetSkinBuffer(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(static_cast<RecordedVertexBuffer*>(two)->bytes.size(), 3u * 16u);
    EXPECT_EQ(mesh->GetSkinBuffer(2), two);
    EXPECT_EQ(static_cast<RecordedVertexBuffer*>(mesh->GetSkinBuffer(4))->bytes.size(), 3u * 32u);
    EXPECT_EQ(mesh->GetSkinBuffer(3), nullptr);
    const int live = m_Device.vertexBuffersLive;
    FillPositions(*mesh.mesh, 3);
    VertexBuffer* again = mesh->GetSkinBuffer(2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(m_Device.vertexBuffersLive, live - 1) << "both old skin buffers went, one new one came";
}
