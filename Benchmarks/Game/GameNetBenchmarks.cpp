// Frame cutting, record decoding, LZ4 pack extraction and inflate, each beside the plain loop it
// is measured against.

#include "Game/Foundation/Lz4Stream.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"

#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

namespace Game
{
#define BENCH_RECORD_FIELDS(F)                                                                   \
    F(int32_t, Id, Public)                                                                       \
    F(uint16_t, A, Public)                                                                       \
    F(uint16_t, B, Public)                                                                       \
    F(uint16_t, C, Public)                                                                       \
    F(uint8_t, D, Public)                                                                        \
    F(uint8_t, E, Public)                                                                        \
    F(uint8_t, G, Public)                                                                        \
    F(uint8_t, H, Public)                                                                        \
    F(uint32_t, I, Public)                                                                       \
    F(uint32_t, J, Public)                                                                       \
    F(uint32_t, K, Public)                                                                       \
    F(uint32_t, L, Public)                                                                       \
    F(System::Ref<System::Array<uint16_t>>, Values, Public | FixedSize(8))                       \
    F(double, When, Public)

struct BenchRecord
{
    GAME_RECORD(BenchRecord, BENCH_RECORD_FIELDS)
};
GAME_DEFINE_RECORD(BenchRecord, "Benchmarks", "BenchRecord", BENCH_RECORD_FIELDS)
static_assert(BenchRecord::PackedSize() == 54);

namespace
{
std::vector<uint8_t> Frames(size_t frameSize, size_t total)
{
    std::vector<uint8_t> out;
    while (out.size() + frameSize <= total)
    {
        const size_t n = frameSize;
        out.insert(out.end(), {0xED, 0xB3, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), 40, 1});
        out.resize(out.size() + n - 6, 0x5A);
    }
    return out;
}

void CutFramesBench(benchmark::State& state)
{
    static bool ready = [] {
        NetManager::CreateQueue();
        return true;
    }();
    (void)ready;
    const std::vector<uint8_t> stream = Frames(static_cast<size_t>(state.range(0)), 256 * 1024);
    NetMessageQueue& q = *NetManager::Queue();
    PacketBuffer& acc = *NetManager::Accumulation();
    for (auto _ : state)
    {
        std::memcpy(acc.Data->Data(), stream.data(), stream.size());
        acc.Pos = 0;
        acc.Length = static_cast<int32_t>(stream.size());
        while (acc.Length > 0)
        {
            CutFrames(q, acc, &NetManager::ParseFrame, nullptr);
            q.readIndex = q.writeIndex; // dispatched
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(CutFramesBench)->Arg(16)->Arg(1024);

// The reference: copy each payload into a preallocated slot.
void CopyPayloadsBench(benchmark::State& state)
{
    const size_t frame = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> stream = Frames(frame, 256 * 1024);
    std::vector<std::vector<uint8_t>> slots(1024, std::vector<uint8_t>(frame));
    std::vector<uint8_t> acc(stream.size());
    for (auto _ : state)
    {
        std::memcpy(acc.data(), stream.data(), stream.size());
        size_t slot = 0;
        for (size_t at = 0; at + 6 <= acc.size();)
        {
            const size_t n = acc[at + 2] | (acc[at + 3] << 8);
            std::memcpy(slots[slot].data(), acc.data() + at + 6, n - 6);
            slot = (slot + 1) & 1023;
            at += n;
        }
        benchmark::DoNotOptimize(slots[0].data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(CopyPayloadsBench)->Arg(16)->Arg(1024);

PacketBuffer RecordBytes(int count)
{
    std::mt19937 g(7);
    PacketBuffer b{};
    b.Data = System::Array<uint8_t>::New(54 * count);
    for (uint8_t& x : *b.Data)
        x = static_cast<uint8_t>(g());
    b.Length = 54 * count;
    return b;
}

void DecodeRecordsBench(benchmark::State& state)
{
    const PacketBuffer src = RecordBytes(1000);
    std::vector<BenchRecord> out(1000);
    for (auto _ : state)
    {
        PacketBuffer b = src;
        for (BenchRecord& r : out)
            PacketIO::ReadRecord(b, r);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(DecodeRecordsBench);

struct PlainRecord
{
    int32_t id;
    uint16_t a, b, c;
    uint8_t d, e, g, h;
    uint32_t i, j, k, l;
    System::Ref<System::Array<uint16_t>> values;
    double when;
};

// The reference: a hand-written reader with the same allocation (the array) per record.
void DecodeRecordsByHandBench(benchmark::State& state)
{
    const PacketBuffer src = RecordBytes(1000);
    std::vector<PlainRecord> out(1000);
    for (auto _ : state)
    {
        const uint8_t* p = src.Data->Data();
        for (PlainRecord& r : out)
        {
            if (src.Length - (p - src.Data->Data()) < 54)
                break;
            std::memcpy(&r.id, p, 4);
            std::memcpy(&r.a, p + 4, 2);
            std::memcpy(&r.b, p + 6, 2);
            std::memcpy(&r.c, p + 8, 2);
            r.d = p[10];
            r.e = p[11];
            r.g = p[12];
            r.h = p[13];
            std::memcpy(&r.i, p + 14, 4);
            std::memcpy(&r.j, p + 18, 4);
            std::memcpy(&r.k, p + 22, 4);
            std::memcpy(&r.l, p + 26, 4);
            r.values = System::Array<uint16_t>::New(8);
            std::memcpy(r.values->Data(), p + 30, 16);
            std::memcpy(&r.when, p + 46, 8);
            p += 54;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(DecodeRecordsByHandBench);

std::vector<uint8_t> Content(size_t n)
{
    std::vector<uint8_t> v(n);
    std::mt19937 g(3);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>((i / 5) % 64 + (g() % 4));
    return v;
}

void Lz4StreamDecodeBench(benchmark::State& state)
{
    const std::vector<uint8_t> plain = Content(8 << 20);
    // The fast encoder makes the same blocks as the reference below.
    std::vector<uint8_t> stream;
    Lz4Stream::Compress(plain.data(), plain.size(), false, stream);
    std::vector<uint8_t> out;
    out.reserve(plain.size());
    for (auto _ : state)
    {
        out.clear();
        Lz4Stream::Decompress(stream.data(), stream.size(), out, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(Lz4StreamDecodeBench);

// The reference: LZ4_decompress_safe over the same blocks into one buffer.
void Lz4BlocksBench(benchmark::State& state)
{
    const std::vector<uint8_t> plain = Content(8 << 20);
    const int block = 1 << 20;
    std::vector<std::vector<char>> blocks;
    for (size_t at = 0; at < plain.size(); at += block)
    {
        std::vector<char> c(static_cast<size_t>(LZ4_compressBound(block)));
        const int n = LZ4_compress_default(reinterpret_cast<const char*>(plain.data() + at), c.data(), block,
                                           static_cast<int>(c.size()));
        c.resize(static_cast<size_t>(n));
        blocks.push_back(std::move(c));
    }
    std::vector<char> out(plain.size());
    for (auto _ : state)
    {
        size_t at = 0;
        for (const auto& c : blocks)
            at += static_cast<size_t>(LZ4_decompress_safe(c.data(), out.data() + at, static_cast<int>(c.size()), block));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(Lz4BlocksBench);

void InflateBench(benchmark::State& state)
{
    const std::vector<uint8_t> plain = Content(1 << 20);
    auto src = System::Array<uint8_t>::New(static_cast<int32_t>(plain.size()));
    std::memcpy(src->Data(), plain.data(), plain.size());
    auto z = PacketIO::Deflate(src, 0, src->GetLength());
    for (auto _ : state)
        benchmark::DoNotOptimize(PacketIO::Inflate(z, 0, z->GetLength()).Get());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(InflateBench);

void UncompressBench(benchmark::State& state)
{
    const std::vector<uint8_t> plain = Content(1 << 20);
    std::vector<uint8_t> z(compressBound(plain.size()));
    uLongf zn = z.size();
    compress2(z.data(), &zn, plain.data(), plain.size(), 9);
    std::vector<uint8_t> out(plain.size());
    for (auto _ : state)
    {
        uLongf n = out.size();
        uncompress(out.data(), &n, z.data(), zn);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(UncompressBench);
} // namespace
} // namespace Game

ZORVO_BENCHMARK_MAIN()
