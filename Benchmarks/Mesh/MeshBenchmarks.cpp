// CPU skinning of 65,535 vertices with four bones (position, normal, tangent) beside a plain
// matrix-times-position loop over the same vertices; reading a stored 65,535-vertex mesh, plain and
// compressed, beside a memcpy of its vertex data (into a long-lived buffer and into a newly allocated
// vertex block).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshSkinning.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
constexpr int kMeshBenchVertices = 65535;

struct SkinBench
{
    std::vector<float> source, output;
    std::vector<BoneInfluence> influences;
    SkinMeshInfo* info = nullptr;
    Matrix4x4f matrix;

    SkinBench() : source(size_t(kMeshBenchVertices) * 10), output(size_t(kMeshBenchVertices) * 10), influences(kMeshBenchVertices)
    {
        for (int i = 0; i < kMeshBenchVertices; ++i)
        {
            float* v = &source[size_t(i) * 10];
            v[0] = float(i % 256) * 0.01f, v[1] = float(i / 256) * 0.01f, v[2] = 0.5f;
            v[3] = 0, v[4] = 0, v[5] = 1;
            v[6] = 1, v[7] = 0, v[8] = 0, v[9] = 1;
            BoneInfluence& b = influences[size_t(i)];
            for (int k = 0; k < 4; ++k)
            {
                b.weight[k] = 0.25f;
                b.boneIndex[k] = (i + k) % 4;
            }
        }
        info = CreateSkinMeshInfo(4, 0);
        for (int k = 0; k < 4; ++k)
        {
            Matrix4x4f rotation;
            QuaternionToMatrix(EulerToQuaternion(Vector3f(0.1f * float(k), 0.2f, 0.0f)), rotation);
            info->boneMatrices[k] = rotation;
            info->boneMatrices[k].m_Data[12] = float(k);
        }
        info->bonesPerVertex = 4;
        info->influences = influences.data();
        info->sourceVertices = source.data();
        info->outputVertices = output.data();
        info->sourceStride = info->outputStride = 40;
        info->normalOffset = 12;
        info->tangentOffset = 24;
        info->hasNormals = info->hasTangents = 1;
        info->vertexCount = kMeshBenchVertices;
        matrix = info->boneMatrices[1];
    }
    ~SkinBench() { DestroySkinMeshInfo(info); }
};

SkinBench& GetSkinBench()
{
    static SkinBench bench;
    return bench;
}

void BM_SkinFourBonesPositionNormalTangent(benchmark::State& state)
{
    SkinBench& bench = GetSkinBench();
    for (auto _ : state)
    {
        DeformSkinnedMesh(*bench.info);
        benchmark::DoNotOptimize(bench.output.data());
    }
    state.SetItemsProcessed(state.iterations() * kMeshBenchVertices);
}
BENCHMARK(BM_SkinFourBonesPositionNormalTangent)->Unit(benchmark::kMicrosecond);

void BM_PlainMatrixTimesPosition(benchmark::State& state)
{
    SkinBench& bench = GetSkinBench();
    for (auto _ : state)
    {
        for (int i = 0; i < kMeshBenchVertices; ++i)
        {
            const float* v = &bench.source[size_t(i) * 10];
            const Vector3f p = bench.matrix.MultiplyPoint3(Vector3f(v[0], v[1], v[2]));
            float* o = &bench.output[size_t(i) * 10];
            o[0] = p.x, o[1] = p.y, o[2] = p.z;
        }
        benchmark::DoNotOptimize(bench.output.data());
    }
    state.SetItemsProcessed(state.iterations() * kMeshBenchVertices);
}
BENCHMARK(BM_PlainMatrixTimesPosition)->Unit(benchmark::kMicrosecond);

struct ReadBench
{
    dynamic_array<uint8_t> plain, compressed;
    size_t vertexBytes = 0;
    std::vector<uint8_t> copySource, copyTarget;

    ReadBench()
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterMeshClass};
        startup.lastStage = kEngineStartClasses;
        StartEngine(startup);
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        std::vector<Vector3f> positions(kMeshBenchVertices), normals(kMeshBenchVertices, Vector3f(0, 0, 1));
        std::vector<Vector4f> tangents(kMeshBenchVertices, Vector4f(1, 0, 0, 1));
        std::vector<float> uv(size_t(kMeshBenchVertices) * 2);
        for (int i = 0; i < kMeshBenchVertices; ++i)
        {
            positions[size_t(i)] = Vector3f(float(i % 256), float(i / 256), 0);
            uv[size_t(i) * 2] = float(i % 256) / 255.0f;
            uv[size_t(i) * 2 + 1] = float(i / 256) / 255.0f;
        }
        mesh->SetVertices(positions.data(), kMeshBenchVertices);
        mesh->SetNormals(normals.data(), kMeshBenchVertices);
        mesh->SetTangents(tangents.data(), kMeshBenchVertices);
        mesh->SetUv(0, uv.data(), 2, kMeshBenchVertices);
        std::vector<int32_t> triangles;
        for (int y = 0; y + 1 < 255; ++y)
            for (int x = 0; x + 1 < 256; ++x)
            {
                const int a = y * 256 + x;
                triangles.insert(triangles.end(), {a, a + 1, a + 257, a, a + 257, a + 256});
            }
        mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
        vertexBytes = mesh->GetVertexData().GetDataSize();
        plain = WriteFields(*mesh);
        mesh->SetMeshCompression(1);
        compressed = WriteFields(*mesh);
        copySource.assign(vertexBytes, 1);
        copyTarget.assign(vertexBytes, 0);
        DeleteObject(mesh);
    }
};

ReadBench& GetReadBench()
{
    static ReadBench bench;
    return bench;
}

void ReadMeshBench(benchmark::State& state, const dynamic_array<uint8_t>& bytes)
{
    for (auto _ : state)
    {
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        ReadFields(*mesh, bytes);
        benchmark::DoNotOptimize(mesh->GetVertexCount());
        state.PauseTiming();
        DeleteObject(mesh);
        state.ResumeTiming();
    }
}

void BM_ReadUncompressedMesh(benchmark::State& state)
{
    ReadMeshBench(state, GetReadBench().plain);
}
BENCHMARK(BM_ReadUncompressedMesh)->Unit(benchmark::kMicrosecond);

void BM_ReadCompressedMesh(benchmark::State& state)
{
    ReadMeshBench(state, GetReadBench().compressed);
}
BENCHMARK(BM_ReadCompressedMesh)->Unit(benchmark::kMicrosecond);

void BM_MemcpyVertexData(benchmark::State& state)
{
    ReadBench& bench = GetReadBench();
    for (auto _ : state)
    {
        std::memcpy(bench.copyTarget.data(), bench.copySource.data(), bench.vertexBytes);
        benchmark::DoNotOptimize(bench.copyTarget.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bench.vertexBytes));
}
BENCHMARK(BM_MemcpyVertexData)->Unit(benchmark::kMicrosecond);

// The same copy into a vertex block allocated as a read allocates its block (freed outside the
// timing, as the read benchmarks delete their mesh outside it): a fresh block's first writes pay
// for its pages, which the copy into the long-lived target above does not.
void BM_MemcpyVertexDataIntoNewBlock(benchmark::State& state)
{
    ReadBench& bench = GetReadBench();
    for (auto _ : state)
    {
        void* block = AllocateVertexBlockForRead(bench.vertexBytes);
        std::memcpy(block, bench.copySource.data(), bench.vertexBytes);
        benchmark::DoNotOptimize(block);
        state.PauseTiming();
        FreeVertexBlock(block);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bench.vertexBytes));
}
BENCHMARK(BM_MemcpyVertexDataIntoNewBlock)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
