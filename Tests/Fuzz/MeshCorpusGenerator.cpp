// Writes seeds for the mesh harnesses: stored meshes of every compression level, byte order and the
// in-memory form (into the first folder), and stored packed vectors and a compressed rotation curve
// (into the second).
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/RotationCurveCodec.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Tests/Fuzz/MeshFuzzShared.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
template<class T>
std::vector<uint8_t> Store(uint8_t first, uint8_t second, bool withSecond, T& record, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes = WriteFields(record, flags, kMemTempAlloc);
    std::vector<uint8_t> out{first};
    if (withSecond)
        out.push_back(second);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A small grid with normals, uv, colours, skin, a blend shape and three sub-meshes of different kinds.
void FillMesh(Mesh& mesh)
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<float> uv;
    std::vector<ColorRGBA32> colors;
    std::vector<BoneInfluence> skin;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            positions.emplace_back(float(x), float(y), float(x * y) * 0.1f);
            normals.emplace_back(0.0f, 0.0f, 1.0f);
            uv.push_back(float(x) / 3.0f);
            uv.push_back(float(y) / 3.0f);
            colors.emplace_back(uint8_t(x * 60), uint8_t(y * 60), 128, 255);
            BoneInfluence b;
            b.weight[0] = 0.75f;
            b.weight[1] = 0.25f;
            b.boneIndex[0] = x % 2;
            b.boneIndex[1] = 1 - x % 2;
            skin.push_back(b);
        }
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetNormals(normals.data(), uint32_t(normals.size()));
    mesh.SetUv(0, uv.data(), 2, uint32_t(positions.size()));
    mesh.SetColors32(colors.data(), uint32_t(colors.size()));
    mesh.SetSubMeshCount(3, false);
    const int32_t triangles[] = {0, 1, 5, 0, 5, 4, 1, 2, 6};
    const int32_t quads[] = {4, 5, 9, 8};
    const int32_t strip[] = {8, 12, 9, 13, 10, 14};
    mesh.SetTriangles(triangles, 9, 0, kPrimitiveTriangles);
    mesh.SetTriangles(quads, 4, 1, kPrimitiveQuads);
    mesh.SetTriangles(strip, 6, 2, kPrimitiveTriangleStrip);
    mesh.SetBoneWeights(skin.data(), uint32_t(skin.size()));
    Matrix4x4f poses[2] = {Matrix4x4f(Matrix4x4f::kIdentity), Matrix4x4f(Matrix4x4f::kIdentity)};
    mesh.SetBindposes(poses, 2);
    BlendShapeData& shapes = mesh.GetBlendShapeData();
    BlendShapeVertex moved;
    moved.vertex = Vector3f(0, 0, 1);
    moved.index = 5;
    shapes.vertices.push_back(moved);
    MeshBlendShape frame;
    frame.vertexCount = 1;
    shapes.shapes.push_back(frame);
    MeshBlendShapeChannel channel;
    channel.name = "lift";
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s MESH_CORPUS_DIR PACKED_CORPUS_DIR\n", argv[0]);
        return 2;
    }
    EngineStartup startup;
    startup.registerClasses = {&RegisterMeshClass};
    startup.lastStage = kEngineStartClasses;
    StartEngine(startup);

    const std::string meshDir = argv[1];
    const std::string packedDir = argv[2];
    bool ok = true;
    int n = 0;
    for (uint8_t level = 0; level <= 3; ++level)
    {
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        FillMesh(*mesh);
        mesh->SetMeshCompression(level);
        ok &= WriteFile(meshDir + "/mesh-" + std::to_string(n++), Store(kMeshFuzzRead, 0, false, *mesh));
        if (level == 0)
            ok &= WriteFile(meshDir + "/mesh-" + std::to_string(n++),
                            Store(kMeshFuzzReadMemory, 0, false, *mesh, kDontReadObjectsFromDiskBeforeWriting));
        mesh->CleanupBeforeDestroy();
        DeleteObject(mesh);
    }

    const float floats[] = {0.0f, 0.5f, 1.0f, -2.0f, 3.25f, 7.0f};
    PackedFloatVector pf;
    pf.PackFloats(floats, 2, 8, 3, 8, true);
    const uint32_t ints[] = {1, 2, 3, 65536, 0, 9};
    PackedIntVector pi;
    pi.PackInts(ints, 6);
    const float quats[] = {0, 0, 0, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0, -0.70710677f, 0, 0.70710677f};
    PackedQuatVector pq;
    pq.PackQuats(quats, 3);
    AnimationCurveTpl<Quaternionf> curve;
    for (int i = 0; i < 3; ++i)
    {
        KeyframeTpl<Quaternionf> key(float(i) * 0.5f, Quaternionf(0, 0, 0, 1));
        key.inSlope = Quaternionf(0.1f * float(i), 0, 0, 0);
        key.outSlope = Quaternionf(0, 0.2f, 0, 0);
        curve.GetKeys().push_back(key);
    }
    CompressedAnimationCurve compressed;
    CompressRotationCurve(curve, "Root/Arm", compressed);
    ok &= WriteFile(packedDir + "/float", Store(kPackedFuzzFloat, 0x05, true, pf));
    ok &= WriteFile(packedDir + "/int", Store(kPackedFuzzInt, 0, true, pi));
    ok &= WriteFile(packedDir + "/quat", Store(kPackedFuzzQuat, 0, true, pq));
    ok &= WriteFile(packedDir + "/curve", Store(kPackedFuzzRotationCurve, 0, true, compressed));
    return ok ? 0 : 1;
}
