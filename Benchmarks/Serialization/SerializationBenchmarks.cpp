// Read throughput of the transfer framework: array-heavy objects (vertex and byte arrays taking the
// bulk path) and a data file of 100,000 small field-heavy objects.
#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace
{
struct Vertex
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(Vector3f)
    float x = 0, y = 0, z = 0;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(x, "x");
        t.Transfer(y, "y");
        t.Transfer(z, "z");
    }
};

struct MeshLike
{
    DECLARE_SERIALIZE(Mesh)
    std::string m_Name;
    dynamic_array<Vertex> m_Vertices{kMemTempAlloc};
    dynamic_array<Vertex> m_Normals{kMemTempAlloc};
    dynamic_array<uint16_t> m_Indices{kMemTempAlloc};
    std::vector<uint8_t> m_Data;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(m_Name, "m_Name");
        t.Transfer(m_Vertices, "m_Vertices");
        t.Transfer(m_Normals, "m_Normals");
        t.Transfer(m_Indices, "m_Indices", kAlignBytesFlag);
        t.Transfer(m_Data, "m_Data", kAlignBytesFlag);
    }
};

struct SmallRef
{
    DECLARE_SERIALIZE(PPtr<Object>)
    int32_t id = 0;
    template<class TF>
    void Transfer(TF& t) { t.TransferPPtr(id); }
};

struct SmallObject
{
    DECLARE_SERIALIZE(SmallObject)
    std::string m_Name;
    int32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    bool m_IsActive = true;
    float m_Speed = 0;
    Vertex m_Position;
    Vertex m_Scale;
    SmallRef m_Parent;
    SmallRef m_Material;
    int32_t m_Count = 0;
    std::vector<int32_t> m_Children;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(m_Name, "m_Name");
        t.Transfer(m_Layer, "m_Layer");
        t.Transfer(m_Tag, "m_Tag");
        t.Transfer(m_IsActive, "m_IsActive", kAlignBytesFlag);
        t.Transfer(m_Speed, "m_Speed");
        t.Transfer(m_Position, "m_Position");
        t.Transfer(m_Scale, "m_Scale");
        t.Transfer(m_Parent, "m_Parent");
        t.Transfer(m_Material, "m_Material");
        t.Transfer(m_Count, "m_Count");
        t.Transfer(m_Children, "m_Children");
    }
};

const dynamic_array<uint8_t>& MeshBytes()
{
    static dynamic_array<uint8_t> bytes = [] {
        MeshLike mesh;
        mesh.m_Name = "Terrain chunk";
        mesh.m_Vertices.resize(1 << 20);
        mesh.m_Normals.resize(1 << 20);
        for (size_t i = 0; i < mesh.m_Vertices.size(); ++i)
            mesh.m_Vertices[i] = Vertex{float(i), float(i) * 0.5f, 1.f};
        mesh.m_Indices.resize(3 << 20);
        mesh.m_Data.assign(16 << 20, 0x5A);
        dynamic_array<uint8_t> out = WriteThrough(0, kMemDefault, [&](WriteTransfer& write) { write.Transfer(mesh, "Base"); });
        return out;
    }();
    return bytes;
}

// The stored mesh read again and again with the read transfer Read.
template<class Read>
void ReadMeshes(benchmark::State& state, const dynamic_array<uint8_t>& bytes)
{
    MeshLike mesh;
    for (auto _ : state)
    {
        MemoryCacheReader source(bytes);
        Read read;
        read.GetCache().Init(&source, 0, bytes.size());
        read.Transfer(mesh, "Base");
        read.GetCache().End();
        benchmark::DoNotOptimize(mesh.m_Data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void ArrayHeavyRead(benchmark::State& state) { ReadMeshes<ReadTransfer>(state, MeshBytes()); }
BENCHMARK(ArrayHeavyRead)->Unit(benchmark::kMillisecond);

// The same object written in the other byte order.
const dynamic_array<uint8_t>& SwappedMeshBytes()
{
    static dynamic_array<uint8_t> bytes = [] {
        MeshLike mesh;
        {
            const dynamic_array<uint8_t>& native = MeshBytes();
            MemoryCacheReader source(native);
            ReadTransfer read;
            read.GetCache().Init(&source, 0, native.size());
            read.Transfer(mesh, "Base");
            read.GetCache().End();
        }
        FixtureWriteTransfer<true> write;
        write.Transfer(mesh, "Base");
        dynamic_array<uint8_t> out(kMemDefault);
        out.assign(write.Bytes().begin(), write.Bytes().end());
        return out;
    }();
    return bytes;
}

// What copying the same number of bytes costs on this machine.
void MemcpyBaseline(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = MeshBytes();
    std::vector<uint8_t> target(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(MemcpyBaseline)->Unit(benchmark::kMillisecond);

void ArrayHeavyReadSwapped(benchmark::State& state) { ReadMeshes<SwappedReadTransfer>(state, SwappedMeshBytes()); }
BENCHMARK(ArrayHeavyReadSwapped)->Unit(benchmark::kMillisecond);

struct SmallFile
{
    std::vector<uint8_t> bytes;
    SerializedDataFile* file = nullptr;
};

SmallFile& FieldHeavyFile()
{
    static SmallFile small = [] {
        SmallFile f;
        SerializedFileWriter writer(15, false);
        for (int i = 0; i < 100000; ++i)
        {
            SmallObject object;
            object.m_Name = "Object " + std::to_string(i);
            object.m_Layer = i % 32;
            object.m_Speed = float(i);
            object.m_Count = i;
            object.m_Children = {i, i + 1};
            writer.AddObject(i + 1, 1, object, 1);
        }
        f.bytes = writer.Finish();
        f.file = ZORVO_NEW(SerializedDataFile, kMemSerialization)();
        if (f.file->InitializeRead(ZORVO_NEW(MemoryCacheReader, kMemFile)(f.bytes.data(), f.bytes.size()), nullptr, 0) != 0 ||
            f.file->GetObjects().size() != 100000)
            std::abort();
        return f;
    }();
    return small;
}

// Every object of the field-heavy file read again and again, each by readOne(file, entry, object).
template<class ReadOne>
void ReadEveryObject(benchmark::State& state, ReadOne readOne)
{
    SmallFile& f = FieldHeavyFile();
    size_t objectBytes = 0;
    for (const ObjectTableEntry& entry : f.file->GetObjects())
        objectBytes += entry.byteSize;
    for (auto _ : state)
    {
        for (const ObjectTableEntry& entry : f.file->GetObjects())
        {
            SmallObject object;
            readOne(*f.file, entry, object);
            benchmark::DoNotOptimize(object.m_Count);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.file->GetObjects().size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(objectBytes));
}

template<class Reader>
void FieldHeavy(benchmark::State& state)
{
    ReadEveryObject(state, [](SerializedDataFile& file, const ObjectTableEntry& entry, SmallObject& object) {
        Reader read(0);
        read.GetCache().Init(file.GetCacheReader(), entry.byteStart, entry.byteSize);
        read.Transfer(object, "Base");
        read.GetCache().End();
    });
}
BENCHMARK_TEMPLATE(FieldHeavy, ReadTransfer)->Unit(benchmark::kMillisecond);

void FieldHeavyTolerant(benchmark::State& state)
{
    RegisterBuiltinConverters();
    const TypeTree& tree = *FieldHeavyFile().file->GetTypeTable().at(1).tree;
    ReadEveryObject(state, [&tree](SerializedDataFile& file, const ObjectTableEntry& entry, SmallObject& object) {
        TolerantReadTransfer read;
        read.SetupRead(tree.Root(), entry.byteStart, entry.byteSize, 0, kMemTempAlloc);
        read.GetCache().Init(file.GetCacheReader(), entry.byteStart, entry.byteSize);
        read.Transfer(object, "Base");
        read.GetCache().End();
    });
}
BENCHMARK(FieldHeavyTolerant)->Unit(benchmark::kMillisecond);

void ParseFileWith100000Objects(benchmark::State& state)
{
    SmallFile& f = FieldHeavyFile();
    for (auto _ : state)
    {
        SerializedDataFile* file = ZORVO_NEW(SerializedDataFile, kMemSerialization)();
        if (file->InitializeRead(ZORVO_NEW(MemoryCacheReader, kMemFile)(f.bytes.data(), f.bytes.size()), nullptr, 0) != 0)
            std::abort();
        benchmark::DoNotOptimize(file->GetObjects().size());
        file->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}
BENCHMARK(ParseFileWith100000Objects)->Unit(benchmark::kMillisecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
