#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/MeshSkinning.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Runtime/Mesh/MeshTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
struct MeshHolder
{
    Mesh* mesh = NewTestMesh();
    ~MeshHolder() { DeleteTestMesh(mesh); }
    Mesh* operator->() { return mesh; }
    Mesh& operator*() { return *mesh; }
};

std::vector<Vector3f> Quad()
{
    return {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
}

void MakeQuad(Mesh& mesh)
{
    std::vector<Vector3f> v = Quad();
    mesh.SetVertices(v.data(), uint32_t(v.size()));
    const int32_t tris[] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh.SetTriangles(tris, 6, 0, kPrimitiveTriangles));
}
} // namespace

TEST(Mesh, NewMeshHasOneEmptySubMeshAndIsDirty)
{
    MeshHolder mesh;
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_EQ(mesh->GetStateBits() & 3, 3);
}

TEST(Mesh, EditingASharedSnapshotCopiesIt)
{
    MeshHolder mesh;
    MakeQuad(*mesh);
    SharedMeshData* held = mesh->AcquireSharedMeshData();
    Vector3f moved[4] = {Vector3f(5, 0, 0), Vector3f(6, 0, 0), Vector3f(6, 1, 0), Vector3f(5, 1, 0)};
    mesh->SetVertices(moved, 4);
    const Vector3f* old = reinterpret_cast<const Vector3f*>(held->m_VertexData.ChannelAt(kShaderChannelVertex, 0, nullptr));
    EXPECT_EQ(old[0].x, 0.0f);
    Vector3f now[4];
    mesh->ExtractPositions(now);
    EXPECT_EQ(now[0].x, 5.0f);
    EXPECT_EQ(held->m_IndexBuffer.size(), mesh->GetIndexBuffer().size());
    held->Release(kMemVertexData);
}

// Clearing a mesh whose data another holder shares leaves it as clearing a sole copy does, and
// leaves the holder's snapshot whole.
TEST(Mesh, ClearingSharedDataMatchesClearingASoleCopy)
{
    struct Case
    {
        bool keepLayout;
        bool skinned; // bone weights make the split stream layout
    };
    const Case cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "keepLayout " << c.keepLayout << " skinned " << c.skinned);
        auto fill = [&](Mesh& mesh) {
            MakeQuad(mesh);
            const ColorRGBA32 colours[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255),
                                            ColorRGBA32(0, 0, 255, 255), ColorRGBA32(9, 9, 9, 9)};
            mesh.SetColors32(colours, 4);
            const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
            mesh.SetUv(0, uv, 2, 4);
            Matrix4x4f poses[2];
            poses[0].SetIdentity();
            poses[1].SetIdentity();
            poses[1].m_Data[12] = 3.0f;
            mesh.SetBindposes(poses, 2);
            if (c.skinned)
            {
                BoneInfluence weights[4];
                for (BoneInfluence& w : weights)
                    w.weight[0] = 1.0f;
                ASSERT_TRUE(mesh.SetBoneWeights(weights, 4));
            }
        };
        MeshHolder sole, shared;
        fill(*sole);
        fill(*shared);
        const size_t indexBytes = shared->GetIndexBuffer().size();
        SharedMeshData* held = shared->AcquireSharedMeshData();
        sole->ClearStateBits(0xFF);
        shared->ClearStateBits(0xFF);
        sole->Clear(c.keepLayout);
        shared->Clear(c.keepLayout);

        EXPECT_EQ(shared->GetVertexCount(), 0u);
        EXPECT_EQ(shared->GetChannelMask(), sole->GetChannelMask());
        EXPECT_EQ(shared->GetChannelMask() != 0, c.keepLayout);
        ChannelFormat soleFormats[kShaderChannelCount], sharedFormats[kShaderChannelCount];
        sole->GetVertexData().GetChannelFormats(soleFormats);
        shared->GetVertexData().GetChannelFormats(sharedFormats);
        EXPECT_EQ(std::memcmp(soleFormats, sharedFormats, sizeof(soleFormats)), 0);
        uint32_t soleStreams[kMaxVertexStreams], sharedStreams[kMaxVertexStreams];
        sole->GetVertexData().GetStreamMasks(soleStreams);
        shared->GetVertexData().GetStreamMasks(sharedStreams);
        EXPECT_EQ(std::memcmp(soleStreams, sharedStreams, sizeof(soleStreams)), 0);
        EXPECT_EQ(shared->GetSubMeshCount(), 1u);
        EXPECT_TRUE(shared->GetIndexBuffer().empty());
        EXPECT_EQ(shared->GetBindposes().size(), 2u);
        EXPECT_EQ(std::memcmp(shared->GetBindposes().data(), sole->GetBindposes().data(), 2 * sizeof(Matrix4x4f)), 0);
        EXPECT_EQ(shared->GetStateBits(), sole->GetStateBits());

        // The holder's snapshot still has its quad, indices and weights.
        EXPECT_EQ(held->m_VertexData.GetVertexCount(), 4u);
        EXPECT_EQ(held->m_IndexBuffer.size(), indexBytes);
        EXPECT_EQ(held->m_Skin.size(), c.skinned ? 4u : 0u);
        const Vector3f* positions =
            reinterpret_cast<const Vector3f*>(held->m_VertexData.ChannelAt(kShaderChannelVertex, 0, nullptr));
        EXPECT_EQ(positions[2].x, 1.0f);
        held->Release(kMemVertexData);

        // Both fill again the same way.
        fill(*sole);
        fill(*shared);
        EXPECT_EQ(shared->GetVertexCount(), 4u);
        EXPECT_EQ(shared->GetIndexBuffer(), sole->GetIndexBuffer());
    }
}

TEST(Mesh, VertexCountLimitsAndShrinking)
{
    MeshHolder mesh;
    LogCapture log;
    std::vector<Vector3f> many(65536, Vector3f(0, 0, 0));
    mesh->SetVertices(many.data(), 65536);
    EXPECT_TRUE(log.Contains("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    mesh->SetVertices(many.data(), 65535);
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);

    MeshHolder quad;
    MakeQuad(*quad);
    std::vector<Vector3f> three(3, Vector3f(0, 0, 0));
    quad->SetVertices(three.data(), 3);
    EXPECT_TRUE(log.Contains("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array."));
    EXPECT_EQ(quad->GetVertexCount(), 4u);
}

TEST(Mesh, ArraysOfTheWrongLengthAreRefusedByName)
{
    MeshHolder mesh;
    MakeQuad(*mesh);
    LogCapture log;
    Vector3f normals[3];
    mesh->SetNormals(normals, 3);
    float uv[6] = {};
    mesh->SetUv(2, uv, 2, 3);
    mesh->SetUv(1, uv, 2, 3);
    mesh->SetUv(0, uv, 0, 4);
    mesh->SetUv(0, uv, 5, 4);
    std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
    EXPECT_EQ(messages[1], "Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
    EXPECT_EQ(messages[2], "Mesh.uv2 is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
}

TEST(Mesh, SetIndicesChecksAndMovesLaterSubMeshes)
{
    MeshHolder mesh;
    std::vector<Vector3f> v = Quad();
    mesh->SetVertices(v.data(), 4);
    mesh->SetSubMeshCount(3, false);
    const int32_t tri[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetTriangles(tri, 3, 1, kPrimitiveTriangles));
    ASSERT_TRUE(mesh->SetTriangles(tri, 3, 2, kPrimitiveTriangles));
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 6u);
    const int32_t two[] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(two, 6, 0, kPrimitiveTriangles));
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 18u);

    LogCapture log;
    const int32_t four[] = {0, 1, 2, 3};
    EXPECT_FALSE(mesh->SetTriangles(four, 4, 0, kPrimitiveTriangles));
    EXPECT_TRUE(log.Contains("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."));
    EXPECT_TRUE(mesh->SetTriangles(four, 4, 0, kPrimitiveQuads));
    const int32_t bad[] = {0, 1, 9};
    EXPECT_FALSE(mesh->SetTriangles(bad, 3, 0, kPrimitiveTriangles));
    EXPECT_TRUE(log.Contains("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 4"));
    EXPECT_FALSE(mesh->SetTriangles(tri, 3, 3, kPrimitiveTriangles));
    EXPECT_TRUE(log.Contains("Failed setting triangles. Submesh index is out of bounds."));
    EXPECT_FALSE(mesh->SetTriangles(nullptr, 3, 0, kPrimitiveTriangles));
    EXPECT_TRUE(log.Contains("failed setting triangles. triangles is NULL"));

    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    // The quad (0 1 2 3) becomes two triangles, then the two single triangles follow.
    EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(mesh->GetPrimitiveCount(), 4u);
}

TEST(Mesh, SubMeshCountAndClear)
{
    MeshHolder mesh;
    MakeQuad(*mesh);
    mesh->SetSubMeshCount(0, false);
    EXPECT_EQ(mesh->GetSubMeshCount(), 0u);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    mesh->SetSubMeshCount(2, false);
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 0u);

    MakeQuad(*mesh);
    mesh->Clear(true);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_EQ(mesh->GetChannelMask(), 1u);
    MakeQuad(*mesh);
    mesh->Clear(false);
    EXPECT_EQ(mesh->GetChannelMask(), 0u);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
}

TEST(Mesh, BoundsAndNormals)
{
    MeshHolder mesh;
    MakeQuad(*mesh);
    EXPECT_EQ(mesh->GetBounds().m_Center.x, 0.5f);
    EXPECT_EQ(mesh->GetBounds().m_Extent.y, 0.5f);
    mesh->RecalculateNormals();
    Mesh::ChannelIterator<Vector3f> n = mesh->GetChannelBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat32, 3);
    ASSERT_TRUE(bool(n));
    EXPECT_FLOAT_EQ(n[0].z, 1.0f);
    EXPECT_FLOAT_EQ(n[3].z, 1.0f);
}

TEST(Mesh, SkinFormsAndBoneIndexValidation)
{
    MeshHolder mesh;
    MakeQuad(*mesh);
    std::vector<BoneInfluence> skin(4);
    for (BoneInfluence& b : skin)
    {
        b.weight[0] = 0.6f;
        b.weight[1] = 0.2f;
        b.weight[2] = 0.2f;
        b.boneIndex[1] = 1;
    }
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 4));
    // A skinned mesh is laid out in the split streams.
    EXPECT_EQ(mesh->GetVertexData().GetStream(0).channelMask & 1u, 1u);
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetSkin(2));
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.25f);
    EXPECT_EQ(mesh->GetSkin(3), nullptr);
    EXPECT_TRUE(mesh->ValidateBoneIndices(2));
    EXPECT_FALSE(mesh->ValidateBoneIndices(1));

    skin[2].boneIndex[0] = -1;
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 4));
    Matrix4x4f poses[2] = {Matrix4x4f(Matrix4x4f::kIdentity), Matrix4x4f(Matrix4x4f::kIdentity)};
    mesh->SetBindposes(poses, 2);
    LogCapture log;
    EXPECT_TRUE(mesh->GetCachedBonesBounds().empty());
    EXPECT_TRUE(log.Contains("Bone influences index is not within the number of bones."));

    LogCapture wrong;
    EXPECT_FALSE(mesh->SetBoneWeights(skin.data(), 3));
    EXPECT_TRUE(wrong.Contains("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
}

TEST(Mesh, CachedBoneBoundsInBindSpace)
{
    MeshHolder mesh;
    MakeQuad(*mesh);
    std::vector<BoneInfluence> skin(4);
    for (int i = 0; i < 4; ++i)
    {
        skin[size_t(i)].weight[0] = 1.0f;
        skin[size_t(i)].boneIndex[0] = i < 2 ? 0 : 1;
    }
    mesh->SetBoneWeights(skin.data(), 4);
    Matrix4x4f poses[2];
    poses[0].SetIdentity();
    poses[1].SetTranslate(Vector3f(10, 0, 0));
    mesh->SetBindposes(poses, 2);
    const std::vector<MinMaxAABB>& bounds = mesh->GetCachedBonesBounds();
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_EQ(bounds[0].m_Max.x, 1.0f);
    EXPECT_EQ(bounds[1].m_Min.x, 10.0f);
    EXPECT_EQ(bounds[1].m_Max.x, 11.0f);
}

TEST(Mesh, StreamedRoundTripUncompressedAndCompressed)
{
    for (uint8_t level : {uint8_t(0), uint8_t(2)})
    {
        MeshHolder mesh;
        MakeQuad(*mesh);
        Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0.6f, 0, -0.8f), Vector3f(0, 0, 1)};
        mesh->SetNormals(normals, 4);
        float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        mesh->SetUv(0, uv, 2, 4);
        ColorRGBA32 colors[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255), ColorRGBA32(10, 20, 30, 40)};
        mesh->SetColors32(colors, 4);
        std::vector<BoneInfluence> skin(4);
        skin[0].weight[0] = 1.0f;
        skin[1].weight[0] = 0.5f;
        skin[1].weight[1] = 0.5f;
        skin[1].boneIndex[1] = 1;
        skin[2].weight[0] = skin[2].weight[1] = skin[2].weight[2] = skin[2].weight[3] = 0.25f;
        skin[2].boneIndex[3] = 3;
        skin[3].weight[0] = 1.0f;
        mesh->SetBoneWeights(skin.data(), 4);
        mesh->SetMeshCompression(level);

        dynamic_array<uint8_t> bytes = WriteFields(*mesh);
        MeshHolder back;
        ReadFields(*back, bytes);
        ASSERT_EQ(back->GetVertexCount(), 4u) << int(level);
        EXPECT_EQ(back->GetIndexBuffer(), mesh->GetIndexBuffer());
        Vector3f p[4];
        back->ExtractPositions(p);
        EXPECT_NEAR(p[2].x, 1.0f, 1e-4);
        EXPECT_NEAR(p[2].y, 1.0f, 1e-4);
        Mesh::ChannelIterator<Vector3f> n = back->GetChannelBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat32, 3);
        ASSERT_TRUE(bool(n));
        EXPECT_NEAR(n[2].x, 0.6f, 0.01f);
        EXPECT_NEAR(n[2].z, -0.8f, 0.01f);
        ColorRGBA32 c[4];
        back->GetColors32(c);
        // Level 2 keeps colours in 6 bits: within half a step of 1/63.
        int tolerance = level == 0 ? 0 : 3;
        EXPECT_NEAR(c[3].r, 10, tolerance);
        EXPECT_NEAR(c[3].a, 40, tolerance);
        EXPECT_EQ(c[0], ColorRGBA32(255, 0, 0, 255)) << int(level);
        ASSERT_EQ(back->GetBoneWeights().size(), 4u);
        const BoneInfluence& four = back->GetBoneWeights()[2];
        if (level == 0)
            EXPECT_EQ(four.weight[3], 0.25f);
        else
        {
            // 7, 7, 7 stored; the fourth is the remainder 10 of 31.
            EXPECT_FLOAT_EQ(four.weight[0], 7.0f / 31.0f);
            EXPECT_FLOAT_EQ(four.weight[3], 10.0f / 31.0f);
            EXPECT_EQ(four.boneIndex[3], 3);
            EXPECT_FLOAT_EQ(back->GetBoneWeights()[1].weight[1], 16.0f / 31.0f);
        }
    }
}

TEST(Mesh, CompressedRecordLayoutOfALevelTwoMesh)
{
    MeshHolder mesh;
    std::vector<Vector3f> v(24);
    std::vector<Vector3f> normals(24, Vector3f(0, 0, 1));
    normals[3] = Vector3f(0.6f, 0, 0.8f);
    std::vector<float> uv(48);
    for (int i = 0; i < 24; ++i)
    {
        v[size_t(i)] = Vector3f(float(i), 0, 0);
        uv[size_t(i) * 2] = float(i) / 4.0f;
    }
    mesh->SetVertices(v.data(), 24);
    mesh->SetNormals(normals.data(), 24);
    mesh->SetUv(0, uv.data(), 2, 24);
    CompressedMesh compressed;
    compressed.Compress(*mesh, GetMeshCompressionBits(2));
    EXPECT_EQ(compressed.m_Vertices.numItems, 72u);
    EXPECT_EQ(compressed.m_Vertices.bitSize, 16);
    EXPECT_EQ(compressed.m_Normals.numItems, 48u);
    EXPECT_EQ(compressed.m_Normals.bitSize, 8);
    EXPECT_EQ(compressed.m_NormalSigns.numItems, 24u);
    EXPECT_EQ(compressed.m_UV.numItems, 48u);
    EXPECT_EQ(compressed.m_UV.bitSize, 10 + 3); // range 5.75 -> ceil(log2) = 3
    EXPECT_EQ(compressed.m_UVInfo, 0x5u);
    EXPECT_EQ(compressed.m_Tangents.numItems, 0u);
    EXPECT_EQ(compressed.m_FloatColors.numItems, 0u);
}

TEST(Mesh, DamagedCompressedRecordsChangeNothing)
{
    struct Case
    {
        const char* what;
        void (*damage)(CompressedMesh&);
    } cases[] = {
        {"vertex count not a multiple of 3", [](CompressedMesh& c) { c.m_Vertices.numItems = 10; }},
        {"normal signs one too many", [](CompressedMesh& c) { c.m_NormalSigns.numItems += 1; }},
        {"bytes shorter than announced", [](CompressedMesh& c) { c.m_Triangles.data.resize(1); }},
        {"texture coordinates missing", [](CompressedMesh& c) { c.m_UVInfo = 0x6; }},
        {"bone indices missing", [](CompressedMesh& c) { c.m_BoneIndices = PackedIntVector(); }},
        // Zero-bit vectors cost no bytes whatever count they announce.
        {"zero-bit weights beyond the vertices", [](CompressedMesh& c) {
             c.m_Weights.bitSize = 0;
             c.m_Weights.data.clear();
             c.m_Weights.numItems = 0x7FFFFFFF;
         }},
        {"zero-bit index list beyond one triangle", [](CompressedMesh& c) {
             c.m_Triangles.bitSize = 0;
             c.m_Triangles.data.clear();
             c.m_Triangles.numItems = 1u << 29;
         }},
        {"zero-bit bone indices beyond the vertices", [](CompressedMesh& c) {
             c.m_BoneIndices.bitSize = 0;
             c.m_BoneIndices.data.clear();
             c.m_BoneIndices.numItems = 0x7FFFFFFF;
         }},
    };
    for (const Case& c : cases)
    {
        MeshHolder source;
        MakeQuad(*source);
        Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
        source->SetNormals(normals, 4);
        float uv[8] = {};
        source->SetUv(0, uv, 2, 4);
        std::vector<BoneInfluence> skin(4);
        for (BoneInfluence& b : skin)
            b.weight[0] = 1.0f;
        source->SetBoneWeights(skin.data(), 4);
        CompressedMesh compressed;
        compressed.Compress(*source, GetMeshCompressionBits(1));
        c.damage(compressed);
        MeshHolder target;
        MakeQuad(*target);
        LogCapture log;
        compressed.Decompress(*target);
        EXPECT_TRUE(log.Contains("Corrupt compressed mesh")) << c.what;
        EXPECT_EQ(target->GetChannelMask(), 1u) << c.what;
        EXPECT_EQ(target->GetIndexBuffer().size(), 12u) << c.what;
    }
}

// Normals and tangents of a mesh longer than one decoding run, pointing every way (quantised x, y
// outside the unit circle included), decode to exactly what the one-vertex rule gives from the
// stored vectors, whichever vertex of a run of four they fall on.
TEST(Mesh, CompressedNormalsAndTangentsDecodeByTheOneVertexRule)
{
    const int count = 1500;
    MeshHolder mesh;
    std::vector<Vector3f> positions(count), normals(count);
    std::vector<Vector4f> tangents(count);
    for (int i = 0; i < count; ++i)
    {
        const float a = float(i) * 0.7331f, b = float(i % 97) * 0.0331f - 1.6f;
        positions[size_t(i)] = Vector3f(float(i), 0, 0);
        normals[size_t(i)] = Vector3f(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b));
        tangents[size_t(i)] = Vector4f(std::cos(b), std::sin(b) * std::sin(a), -std::sin(b) * std::cos(a), i % 3 == 0 ? -1.0f : 1.0f);
    }
    mesh->SetVertices(positions.data(), count);
    mesh->SetNormals(normals.data(), count);
    mesh->SetTangents(tangents.data(), count);
    CompressedMesh compressed;
    compressed.Compress(*mesh, GetMeshCompressionBits(3));
    MeshHolder back;
    compressed.Decompress(*back);
    ASSERT_EQ(back->GetVertexCount(), uint32_t(count));

    auto expected = [](const PackedFloatVector& xy, const PackedIntVector& signs, int signStep, int v, float out[4]) {
        float pair[2];
        ASSERT_TRUE(xy.UnpackFloats(pair, 2, 8, v * 2, 1));
        std::vector<uint32_t> s(signs.numItems);
        ASSERT_TRUE(signs.UnpackInts(s.data()));
        float x = pair[0], y = pair[1], z;
        float zz = (1.0f - x * x) - y * y;
        if (zz >= 0.0f)
            z = std::sqrt(zz);
        else
        {
            z = 0.0f;
            float length = std::sqrt(x * x + y * y);
            x /= length;
            y /= length;
        }
        out[0] = x;
        out[1] = y;
        out[2] = s[size_t(v * signStep)] == 0 ? -z : z;
        out[3] = signStep == 2 ? (s[size_t(v * 2 + 1)] != 0 ? 1.0f : -1.0f) : 0.0f;
    };
    Mesh::ChannelIterator<Vector3f> n = back->GetChannelBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat32, 3);
    Mesh::ChannelIterator<Vector4f> t = back->GetChannelBegin<Vector4f>(kShaderChannelTangent, kChannelFormatFloat32, 4);
    ASSERT_TRUE(bool(n));
    ASSERT_TRUE(bool(t));
    int outside = 0;
    for (int v = 0; v < count; ++v)
    {
        float want[4];
        expected(compressed.m_Normals, compressed.m_NormalSigns, 1, v, want);
        ASSERT_EQ(std::memcmp(&n[v], want, 12), 0) << v;
        expected(compressed.m_Tangents, compressed.m_TangentSigns, 2, v, want);
        ASSERT_EQ(std::memcmp(&t[v], want, 16), 0) << v;
        outside += want[2] == 0.0f ? 1 : 0;
    }
    EXPECT_GT(outside, 0); // some x, y were rescaled
}

TEST(Mesh, CompressionLevelAboveThreeIsWrittenUncompressed)
{
    MeshHolder mesh;
    MakeQuad(*mesh);
    mesh->SetMeshCompression(7);
    dynamic_array<uint8_t> bytes = WriteFields(*mesh);
    MeshHolder back;
    ReadFields(*back, bytes);
    EXPECT_EQ(back->GetMeshCompression(), 0);
    EXPECT_EQ(back->GetVertexCount(), 4u);
}

TEST(Mesh, BindPosesAreStoredRowByRow)
{
    MeshHolder mesh;
    Matrix4x4f pose;
    pose.SetTranslate(Vector3f(7, 8, 9));
    mesh->SetBindposes(&pose, 1);
    dynamic_array<uint8_t> bytes = WriteFields(*mesh);
    // name (4), sub-meshes (4 + 44), blend shapes (4 x 4), bind pose count, then the matrix.
    size_t at = 4 + 4 + 44 + 16 + 4;
    ASSERT_GT(bytes.size(), at + 64);
    float e[16];
    std::memcpy(e, bytes.data() + at, 64);
    EXPECT_EQ(e[3], 7.0f);
    EXPECT_EQ(e[7], 8.0f);
    EXPECT_EQ(e[11], 9.0f);
}

TEST(Mesh, IndicesOfTheOtherByteOrderAreSwapped)
{
    MeshHolder mesh;
    MakeQuad(*mesh);
    const uint16_t indices[] = {0x0100, 0x0200, 0x0300};
    // Stored big-endian 00 01 00 02 00 03 reads as these little-endian values before the swap.
    mesh->SetVertices(std::vector<Vector3f>(0x0301).data(), 0x0301);
    ASSERT_TRUE(mesh->SetTrianglesU16(indices, 3, 0, kPrimitiveTriangles));
    mesh->SwapIndexBytes();
    std::vector<uint32_t> back;
    mesh->GetIndices(back, 0);
    EXPECT_EQ(back, (std::vector<uint32_t>{1, 2, 3}));
}

TEST(Mesh, CompressedColoursThatDecodeToNaNBecomeZero)
{
    MeshHolder source;
    MakeQuad(*source);
    const ColorRGBA32 colors[4] = {ColorRGBA32(10, 20, 30, 40), ColorRGBA32(50, 60, 70, 80), ColorRGBA32(1, 2, 3, 4),
                                   ColorRGBA32(5, 6, 7, 8)};
    source->SetColors32(colors, 4);
    CompressedMesh compressed;
    compressed.Compress(*source, GetMeshCompressionBits(1));
    ASSERT_NE(compressed.m_FloatColors.numItems, 0u);
    compressed.m_FloatColors.range = std::nanf("");
    MeshHolder target;
    compressed.Decompress(*target);
    ColorRGBA32 back[4];
    target->GetColors32(back);
    EXPECT_EQ(back[1], ColorRGBA32(0, 0, 0, 0));
}

TEST(Mesh, StoredVertexCountBeyondWhatAMeshHoldsIsCorrupt)
{
    MeshHolder mesh;
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(positions, 3);
    mesh->RemoveChannel(kShaderChannelVertex);
    ASSERT_EQ(mesh->GetVertexCount(), 3u);
    dynamic_array<uint8_t> bytes = WriteFields(*mesh);
    // The vertex data starts with its channel mask (0), its vertex count and eight channel records.
    const uint8_t pattern[12] = {0, 0, 0, 0, 3, 0, 0, 0, 8, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(at, bytes.end());
    const uint32_t huge = 70000;
    std::memcpy(&*at + 4, &huge, 4);
    MeshHolder back;
    LogCapture log;
    ReadFields(*back, bytes);
    EXPECT_TRUE(log.Contains("Corrupt vertex data: more vertices than a mesh can hold"));
    EXPECT_EQ(back->GetVertexCount(), 0u);
}

TEST(Mesh, TolerantReadMatchesStreamedRead)
{
    MeshHolder mesh;
    MakeQuad(*mesh);
    float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh->SetUv(1, uv, 2, 4);
    StoredFields stored;
    TypeTreeBuildTransfer build(stored.tree, 0);
    mesh->VirtualTransferTypeTree(build);
    stored.bytes = WriteFields(*mesh);
    MeshHolder back;
    ReadFieldsTolerant(*back, stored);
    EXPECT_EQ(back->GetVertexCount(), 4u);
    EXPECT_EQ(back->GetChannelMask(), mesh->GetChannelMask());
    EXPECT_EQ(back->GetIndexBuffer(), mesh->GetIndexBuffer());
    EXPECT_EQ(back->GetSubMesh(0).indexCount, 6u);
}

TEST(Mesh, CleanupTellsUsersOnceAndEmptiesTheLists)
{
    struct Intermediate : MeshIntermediateUser
    {
        int deleted = 0;
        void OnMeshDeleted() override { ++deleted; }
        void OnMeshBoundsChanged() override {}
    } user;
    Mesh* mesh = NewTestMesh();
    MeshUserNode node;
    mesh->AddObjectUser(node, nullptr);
    mesh->AddIntermediateUser(user);
    EXPECT_EQ(mesh->GetObjectUserCount(), 1);
    mesh->PostLoad(0);
    EXPECT_NE(mesh->GetMeshID(), 0u);
    mesh->CleanupBeforeDestroy();
    EXPECT_EQ(user.deleted, 1);
    EXPECT_FALSE(node.IsLinked());
    EXPECT_EQ(user.m_UsedMesh, nullptr);
    EXPECT_EQ(mesh->GetMeshID(), 0u);
    DeleteObject(mesh);
}

TEST(MeshSkinning, BlendShapeFramesInterpolate)
{
    struct Case
    {
        float weight;
        float expected;
    } cases[] = {{75, 1.5f}, {25, 0.5f}, {100, 2.0f}, {150, 2.0f}};
    BlendShapeData data;
    data.vertices = {BlendShapeVertex{Vector3f(1, 0, 0), {}, {}, 0}, BlendShapeVertex{Vector3f(2, 0, 0), {}, {}, 0}};
    data.shapes = {MeshBlendShape{0, 1, false, false}, MeshBlendShape{1, 1, false, false}};
    data.channels = {MeshBlendShapeChannel{"smile", 1, 0, 2}};
    data.fullWeights = {50, 100};
    for (const Case& c : cases)
    {
        SkinMeshInfo* info = CreateSkinMeshInfo(0, 1);
        float source[3] = {0, 0, 0}, output[3] = {9, 9, 9};
        info->sourceVertices = source;
        info->outputVertices = output;
        info->sourceStride = info->outputStride = 12;
        info->vertexCount = 1;
        info->blendShapeData = &data;
        info->blendShapeWeights[0] = c.weight;
        DeformSkinnedMesh(*info);
        EXPECT_FLOAT_EQ(output[0], c.expected) << c.weight;
        DestroySkinMeshInfo(info);
    }
}

TEST(MeshSkinning, TwoBonesBlendAndTangentWSurvives)
{
    SkinMeshInfo* info = CreateSkinMeshInfo(2, 0);
    info->boneMatrices[0].SetTranslate(Vector3f(4, 0, 0));
    info->boneMatrices[1].SetTranslate(Vector3f(0, 8, 0));
    BoneInfluence2 influence{{0.25f, 0.75f}, {0, 1}};
    // position, normal, tangent packed: 40 bytes.
    float source[10] = {1, 1, 1, 0, 0, 1, 1, 0, 0, -1};
    float output[10] = {};
    info->bonesPerVertex = 2;
    info->influences = &influence;
    info->sourceVertices = source;
    info->outputVertices = output;
    info->sourceStride = info->outputStride = 40;
    info->normalOffset = 12;
    info->tangentOffset = 24;
    info->hasNormals = info->hasTangents = 1;
    info->vertexCount = 1;
    DeformSkinnedMesh(*info);
    EXPECT_FLOAT_EQ(output[0], 2.0f);
    EXPECT_FLOAT_EQ(output[1], 7.0f);
    EXPECT_FLOAT_EQ(output[5], 1.0f);
    EXPECT_FLOAT_EQ(output[9], -1.0f);
    DestroySkinMeshInfo(info);
}

TEST(MeshSkinning, NoBonesNoShapesCopiesAndRotatesWithoutTranslating)
{
    SkinMeshInfo* info = CreateSkinMeshInfo(0, 0);
    info->boneMatrices[0].SetScale(Vector3f(2, 2, 2));
    info->boneMatrices[0].SetPosition(Vector3f(100, 0, 0));
    float source[3] = {1, 2, 3}, output[3] = {};
    info->sourceVertices = source;
    info->outputVertices = output;
    info->sourceStride = info->outputStride = 12;
    info->vertexCount = 1;
    DeformSkinnedMesh(*info);
    EXPECT_EQ(output[0], 2.0f);
    EXPECT_EQ(output[2], 6.0f);
    DestroySkinMeshInfo(info);
}
