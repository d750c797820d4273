#include "Runtime/Mesh/PackedBitVector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
class BitWriter
{
public:
    explicit BitWriter(uint8_t* bytes) : m_Bytes(bytes) {}
    void Write(uint32_t value, uint32_t bits)
    {
        uint32_t written = 0;
        while (written < bits)
        {
            uint32_t n = 8 - m_Bit < bits - written ? 8 - m_Bit : bits - written;
            m_Bytes[m_Byte] |= uint8_t((uint64_t(value) >> written) << m_Bit);
            written += n;
            m_Bit += n;
            if (m_Bit == 8)
            {
                m_Bit = 0;
                ++m_Byte;
            }
        }
    }

private:
    uint8_t* m_Bytes;
    size_t m_Byte = 0;
    uint32_t m_Bit = 0;
};

class BitReader
{
public:
    BitReader(const uint8_t* bytes, size_t byteCount, uint64_t startBit)
        : m_Bytes(bytes), m_Count(byteCount), m_Byte(size_t(startBit / 8)), m_Bit(uint32_t(startBit % 8))
    {
    }
    uint32_t Read(uint32_t bits)
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Eight bytes hold the up to 32 bits wanted plus the up to 7 already used of the first byte.
        if (m_Count >= 8 && m_Byte <= m_Count - 8)
        {
            uint64_t word;
            std::memcpy(&word, m_Bytes + m_Byte, 8);
            uint64_t value = word >> m_Bit;
            uint32_t end = m_Bit + bits;
            m_Byte += end / 8;
            m_Bit = end % 8;
            return bits >= 32 ? uint32_t(value) : uint32_t(value & ((uint64_t(1) << bits) - 1));
        }
#endif
        uint64_t value = 0;
        uint32_t read = 0;
        while (read < bits)
        {
            uint32_t n = 8 - m_Bit < bits - read ? 8 - m_Bit : bits - read;
            value |= uint64_t(m_Bytes[m_Byte] >> m_Bit) << read;
            read += n;
            m_Bit += n;
            if (m_Bit == 8)
            {
                m_Bit = 0;
                ++m_Byte;
            }
        }
        return bits >= 32 ? uint32_t(value) : uint32_t(value & ((uint64_t(1) << bits) - 1));
    }

private:
    const uint8_t* m_Bytes;
    size_t m_Count;
    size_t m_Byte;
    uint32_t m_Bit;
};

// Eight values of B bits fill exactly B bytes, so from a group boundary on, value j of a group sits
// at bit j x B of the group's first byte: each is one 8-byte load, shift and mask, with offsets known
// when compiled and no value depending on the one before.
template<uint32_t B, class T>
void ReadPackedGroups(const uint8_t* bytes, uint64_t groupCount, T* out)
{
    constexpr uint64_t mask = B >= 32 ? 0xFFFFFFFFull : (uint64_t(1) << B) - 1;
    for (uint64_t g = 0; g < groupCount; ++g, bytes += B, out += 8)
    {
#pragma GCC unroll 8
        for (uint32_t j = 0; j < 8; ++j)
        {
            uint64_t word;
            std::memcpy(&word, bytes + j * B / 8, 8);
            out[j] = T((word >> (j * B % 8)) & mask);
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZORVO_PACKED_WIDE_GROUPS 1
// The same groups read eight 32-bit values at a time where the processor has 256-bit integer
// lanes, for widths of 9 to 24 bits: values 0-3 of a group come from the 16 bytes at its start,
// values 4-7 from the 16 bytes at byte B / 2; each lane takes the four bytes its value starts in,
// shifted by the value's bit offset within the first, and masked.
// Byte i of the shuffle: lane i / 4 takes byte i % 4 of its value's first byte.
constexpr uint32_t PackedWideControlByte(uint32_t B, uint32_t i)
{
    const uint32_t j = i / 4;
    const uint32_t bit = j * B - (j >= 4 ? B / 2 * 8 : 0);
    return bit / 8 + i % 4 + (j >= 4 ? 16 : 0);
}

template<uint32_t B>
__attribute__((target("avx2"))) void ReadPackedGroupsWide(const uint8_t* bytes, uint64_t groupCount, uint32_t* out)
{
    static_assert(B >= 9 && B <= 24, "four bytes hold each value and its offset");
    typedef uint8_t ByteLanes __attribute__((vector_size(32)));
    typedef uint8_t HalfLanes __attribute__((vector_size(16)));
    typedef uint32_t WordLanes __attribute__((vector_size(32)));
    constexpr uint32_t half = B / 2 * 8; // bit at which the upper half's bytes start
    constexpr uint32_t C[32] = {
        PackedWideControlByte(B, 0), PackedWideControlByte(B, 1), PackedWideControlByte(B, 2), PackedWideControlByte(B, 3),
        PackedWideControlByte(B, 4), PackedWideControlByte(B, 5), PackedWideControlByte(B, 6), PackedWideControlByte(B, 7),
        PackedWideControlByte(B, 8), PackedWideControlByte(B, 9), PackedWideControlByte(B, 10), PackedWideControlByte(B, 11),
        PackedWideControlByte(B, 12), PackedWideControlByte(B, 13), PackedWideControlByte(B, 14), PackedWideControlByte(B, 15),
        PackedWideControlByte(B, 16), PackedWideControlByte(B, 17), PackedWideControlByte(B, 18), PackedWideControlByte(B, 19),
        PackedWideControlByte(B, 20), PackedWideControlByte(B, 21), PackedWideControlByte(B, 22), PackedWideControlByte(B, 23),
        PackedWideControlByte(B, 24), PackedWideControlByte(B, 25), PackedWideControlByte(B, 26), PackedWideControlByte(B, 27),
        PackedWideControlByte(B, 28), PackedWideControlByte(B, 29), PackedWideControlByte(B, 30), PackedWideControlByte(B, 31)};
    const ByteLanes control = {C[0], C[1], C[2], C[3], C[4], C[5], C[6], C[7], C[8], C[9], C[10], C[11], C[12], C[13], C[14], C[15],
                               C[16], C[17], C[18], C[19], C[20], C[21], C[22], C[23], C[24], C[25], C[26], C[27], C[28], C[29], C[30], C[31]};
    constexpr WordLanes shifts = {0 * B % 8, 1 * B % 8, 2 * B % 8, 3 * B % 8, (4 * B - half) % 8, (5 * B - half) % 8, (6 * B - half) % 8, (7 * B - half) % 8};
    constexpr uint32_t m = (1u << B) - 1u;
    const WordLanes mask = {m, m, m, m, m, m, m, m};
    for (uint64_t g = 0; g < groupCount; ++g, bytes += B, out += 8)
    {
        HalfLanes low, high;
        std::memcpy(&low, bytes, 16);
        std::memcpy(&high, bytes + B / 2, 16);
        const ByteLanes raw = __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                                      20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
        WordLanes words = (WordLanes)__builtin_shuffle(raw, control);
        words = (words >> shifts) & mask;
        std::memcpy(out, &words, 32);
    }
}

template<size_t... Widths>
constexpr auto MakeWidePackedGroupReaders(std::index_sequence<Widths...>)
{
    typedef void (*Reader)(const uint8_t*, uint64_t, uint32_t*);
    return std::array<Reader, sizeof...(Widths)>{{&ReadPackedGroupsWide<uint32_t(Widths + 9)>...}};
}

bool PackedWideGroupsAvailable()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif

template<class T, size_t... Widths>
constexpr auto MakePackedGroupReaders(std::index_sequence<Widths...>)
{
    typedef void (*Reader)(const uint8_t*, uint64_t, T*);
    return std::array<Reader, sizeof...(Widths)>{{&ReadPackedGroups<uint32_t(Widths + 1), T>...}};
}

// Reads count values of the given width (1 to 32) starting at item firstItem into out. Values
// before the first group boundary, and those whose 8-byte load would pass the end of the bytes, go
// through the byte reader. The caller checks that the bytes hold every value asked for.
template<class T>
void ReadPackedRun(const uint8_t* bytes, size_t byteCount, uint64_t firstItem, uint32_t count, uint32_t bits, T* out)
{
    uint32_t done = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint32_t head = uint32_t((8 - firstItem % 8) % 8);
    if (head > count)
        head = count;
    if (head != 0)
    {
        BitReader reader(bytes, byteCount, firstItem * bits);
        for (; done < head; ++done)
            out[done] = T(reader.Read(bits));
    }
    // A group starting at byte g loads up to byte g + (7 x bits) / 8 + 7 (the wide reader: up to
    // g + bits / 2 + 15).
    const size_t lastLoad = std::max(size_t(7 * bits / 8) + 8, size_t(bits / 2) + 16);
    const uint64_t group = (firstItem + done) / 8;
    uint64_t groups = (count - done) / 8;
    if (byteCount < lastLoad)
        groups = 0;
    else if (groups != 0 && (group + groups - 1) * bits > byteCount - lastLoad)
        groups = (byteCount - lastLoad) / bits >= group ? (byteCount - lastLoad) / bits - group + 1 : 0;
    if (groups != 0)
    {
        static constexpr auto kReaders = MakePackedGroupReaders<T>(std::make_index_sequence<32>());
#if defined(ZORVO_PACKED_WIDE_GROUPS)
        if constexpr (sizeof(T) == 4)
        {
            static constexpr auto kWideReaders = MakeWidePackedGroupReaders(std::make_index_sequence<16>());
            if (bits >= 9 && bits <= 24 && PackedWideGroupsAvailable())
                kWideReaders[bits - 9](bytes + group * bits, groups, reinterpret_cast<uint32_t*>(out + done));
            else
                kReaders[bits - 1](bytes + group * bits, groups, out + done);
        }
        else
#endif
            kReaders[bits - 1](bytes + group * bits, groups, out + done);
        done += uint32_t(groups * 8);
    }
#endif
    if (done < count)
    {
        BitReader reader(bytes, byteCount, (firstItem + done) * bits);
        for (; done < count; ++done)
            out[done] = T(reader.Read(bits));
    }
}

// Values are decoded in blocks of this many through a buffer on the stack.
constexpr uint32_t kPackedBlock = 512;

// value = float(scale x code + offset) in double precision, four codes at a time where the codes
// fit a signed 32-bit lane (each lane rounds as the single conversion does).
void ScalePackedCodes(const uint32_t* codes, uint32_t count, uint32_t bits, double scale, double offset, float* out)
{
    uint32_t i = 0;
    if (bits < 32)
    {
        typedef int32_t CodeLanes __attribute__((vector_size(16)));
        typedef double WideLanes __attribute__((vector_size(32)));
        typedef float ValueLanes __attribute__((vector_size(16)));
        for (; i + 4 <= count; i += 4)
        {
            CodeLanes q;
            std::memcpy(&q, codes + i, 16);
            WideLanes d = __builtin_convertvector(q, WideLanes);
            d = d * scale;
            d = d + offset;
            ValueLanes v = __builtin_convertvector(d, ValueLanes);
            std::memcpy(out + i, &v, 16);
        }
    }
    for (; i < count; ++i)
        out[i] = float(scale * double(codes[i]) + offset);
}

// The same conversion written straight into chunks of Items floats, stride bytes apart: four codes
// are converted at a time and each chunk's values stored from the lanes, with no intermediate
// buffer. Chunks of three convert four codes and keep three, so the codes must be readable one
// past the last chunk (the caller pads its block). Each lane rounds as the single conversion does;
// the wider build used where the processor has it runs the same double operations (no fused
// multiply-add), so both give the same bits.
// The thread sanitizer's run-time is not ready when the loader runs clone resolvers, so its
// builds take the plain copy.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define ZORVO_PACKED_SCALE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZORVO_PACKED_SCALE_CLONES
#endif
template<int Items>
ZORVO_PACKED_SCALE_CLONES void ScalePackedChunks(const uint32_t* codes, uint32_t chunks, double scale, double offset, uint8_t* out, size_t stride)
{
    typedef int32_t CodeLanes __attribute__((vector_size(16)));
    typedef double WideLanes __attribute__((vector_size(32)));
    typedef float ValueLanes __attribute__((vector_size(16)));
    const WideLanes scaleLanes = {scale, scale, scale, scale};
    const WideLanes offsetLanes = {offset, offset, offset, offset};
    auto convert = [&](const uint32_t* c) {
        CodeLanes q;
        std::memcpy(&q, c, 16);
        WideLanes d = __builtin_convertvector(q, WideLanes);
        d = d * scaleLanes;
        d = d + offsetLanes;
        return __builtin_convertvector(d, ValueLanes);
    };
    uint32_t k = 0;
    if (Items == 2)
    {
        for (; k + 2 <= chunks; k += 2)
        {
            ValueLanes v = convert(codes + k * 2);
            std::memcpy(out + k * stride, &v, 8);
            std::memcpy(out + (k + 1) * stride, reinterpret_cast<const float*>(&v) + 2, 8);
        }
    }
    for (; k < chunks; ++k)
    {
        if (Items == 4 || Items == 3)
        {
            ValueLanes v = convert(codes + k * Items);
            std::memcpy(out + k * stride, &v, size_t(Items) * 4);
        }
        else
        {
            for (int i = 0; i < Items; ++i)
            {
                float value = float(scale * double(codes[k * Items + uint32_t(i)]) + offset);
                std::memcpy(out + k * stride + size_t(i) * 4, &value, 4);
            }
        }
    }
}

uint32_t MaxForBits(uint32_t bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

template<class T>
void PackIntsImpl(PackedIntVector& vector, const T* values, uint32_t count)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = values[i] > largest ? uint32_t(values[i]) : largest;
    uint32_t bits = 0;
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    vector.numItems = count;
    vector.bitSize = uint8_t(bits);
    vector.data.assign(size_t(PackedByteCount(count, bits)), 0);
    if (bits == 0)
        return;
    BitWriter writer(vector.data.data());
    for (uint32_t i = 0; i < count; ++i)
        writer.Write(uint32_t(values[i]), bits);
}

template<class T>
bool UnpackIntsImpl(const PackedIntVector& vector, T* destination)
{
    uint32_t bits = vector.bitSize;
    if (bits > 32 || vector.data.size() < PackedByteCount(vector.numItems, bits))
        return false;
    if (bits == 0)
    {
        for (uint32_t i = 0; i < vector.numItems; ++i)
            destination[i] = 0;
        return true;
    }
    ReadPackedRun(vector.data.data(), vector.data.size(), 0, vector.numItems, bits, destination);
    return true;
}
} // namespace

uint64_t PackedByteCount(uint64_t count, uint32_t bits)
{
    return (count * bits + 7) / 8;
}

void PackedFloatVector::PackFloats(const float* source, int itemsPerChunk, int chunkStride, int chunkCount, int bits, bool adjustBitSize)
{
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (int c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(source) + size_t(c) * chunkStride);
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            float x = chunk[i];
            if (x < minimum)
                minimum = x;
            if (x > maximum)
                maximum = x;
        }
    }
    range = maximum - minimum;
    start = minimum;
    numItems = uint32_t(chunkCount) * uint32_t(itemsPerChunk);

    int b = bits;
    if (adjustBitSize && range > 0.0f)
    {
        // An infinite value makes the range infinite: every bit is taken, and the logarithm is
        // never converted to an integer.
        const float extra = std::ceil(std::log2(range));
        b = std::isfinite(extra) ? b + int(std::min(extra, 64.0f)) : 32;
    }
    // A range far below one drives the adjusted size below zero: nothing can be stored then.
    if (b < 0)
        b = 0;
    if (b > 32)
        b = 32;
    if (minimum == maximum)
        b = 0;
    bitSize = uint8_t(b);
    data.assign(size_t(PackedByteCount(numItems, uint32_t(b))), 0);
    if (b == 0)
        return;

    float scale = range > 0.0f ? 1.0f / range : 0.0f;
    float m = float(MaxForBits(uint32_t(b)));
    BitWriter writer(data.data());
    for (int c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(source) + size_t(c) * chunkStride);
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            float t = (chunk[i] - start) * scale;
            if (t < 0.0f)
                t = 0.0f;
            if (t > 1.0f)
                t = 1.0f;
            float product = m * t + 0.5f;
            uint32_t q;
            if (std::isnan(product))
                q = 0;
            else if (product >= 4294967296.0f)
                q = 0xFFFFFFFFu;
            else
                q = uint32_t(product);
            writer.Write(q, uint32_t(b));
        }
    }
}

bool PackedFloatVector::UnpackFloats(float* destination, int itemsPerChunk, int chunkStride, int firstItem, int chunkCount) const
{
    if (itemsPerChunk <= 0 || firstItem < 0 || bitSize > 32)
        return false;
    if (chunkCount == -1)
        chunkCount = int(numItems / uint32_t(itemsPerChunk));
    if (chunkCount < 0)
        return false;
    uint64_t wanted = uint64_t(firstItem) + uint64_t(chunkCount) * uint64_t(itemsPerChunk);
    if (wanted > numItems || data.size() < PackedByteCount(numItems, bitSize))
        return false;
    uint32_t b = bitSize;
    const float startValue = start;
    if (b == 0)
    {
        for (int c = 0; c < chunkCount; ++c)
        {
            float* chunk = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(destination) + size_t(c) * chunkStride);
            for (int i = 0; i < itemsPerChunk; ++i)
                chunk[i] = startValue;
        }
        return true;
    }
    const double scale = double(range) / double(MaxForBits(b));
    const double offset = double(startValue);
    // Codes are read a block at a time and then turned into floats chunk by chunk; a block ends on
    // a chunk boundary. The spare code past the block is the lane chunks of three convert and drop.
    uint32_t block[kPackedBlock + 1];
    float values[kPackedBlock];
    const uint32_t chunksPerBlock = uint32_t(itemsPerChunk) <= kPackedBlock ? kPackedBlock / uint32_t(itemsPerChunk) : 0;
    uint8_t* out = reinterpret_cast<uint8_t*>(destination);
    uint64_t item = uint64_t(firstItem);
    int c = 0;
    if (chunksPerBlock != 0)
    {
        // The lanes hold codes as signed 32-bit values, so the direct forms serve widths below 32.
        const bool direct = b < 32 && itemsPerChunk >= 2 && itemsPerChunk <= 4;
        while (c < chunkCount)
        {
            uint32_t chunks = uint32_t(chunkCount - c) < chunksPerBlock ? uint32_t(chunkCount - c) : chunksPerBlock;
            uint32_t n = chunks * uint32_t(itemsPerChunk);
            ReadPackedRun(data.data(), data.size(), item, n, b, block);
            uint8_t* first = out + size_t(c) * chunkStride;
            if (direct)
            {
                block[n] = 0;
                switch (itemsPerChunk)
                {
                    case 2: ScalePackedChunks<2>(block, chunks, scale, offset, first, size_t(chunkStride)); break;
                    case 3: ScalePackedChunks<3>(block, chunks, scale, offset, first, size_t(chunkStride)); break;
                    default: ScalePackedChunks<4>(block, chunks, scale, offset, first, size_t(chunkStride)); break;
                }
            }
            else if (size_t(chunkStride) == size_t(itemsPerChunk) * 4)
            {
                // Chunks back to back: the values go straight to their place.
                ScalePackedCodes(block, n, b, scale, offset, reinterpret_cast<float*>(first));
            }
            else
            {
                ScalePackedCodes(block, n, b, scale, offset, values);
                for (uint32_t k = 0; k < chunks; ++k)
                    std::memcpy(first + size_t(k) * chunkStride, values + size_t(k) * itemsPerChunk, size_t(itemsPerChunk) * 4);
            }
            c += int(chunks);
            item += n;
        }
        return true;
    }
    BitReader reader(data.data(), data.size(), item * b);
    for (; c < chunkCount; ++c)
    {
        float* chunk = reinterpret_cast<float*>(out + size_t(c) * chunkStride);
        for (int i = 0; i < itemsPerChunk; ++i)
            chunk[i] = float(scale * double(reader.Read(b)) + offset);
    }
    return true;
}

void PackedIntVector::PackInts(const uint16_t* values, uint32_t count) { PackIntsImpl(*this, values, count); }
void PackedIntVector::PackInts(const uint32_t* values, uint32_t count) { PackIntsImpl(*this, values, count); }
bool PackedIntVector::UnpackInts(uint16_t* destination) const { return UnpackIntsImpl(*this, destination); }
bool PackedIntVector::UnpackInts(uint32_t* destination) const { return UnpackIntsImpl(*this, destination); }

void PackedQuatVector::PackQuats(const float* quaternions, uint32_t count)
{
    numItems = count;
    data.assign(size_t(count) * 4, 0);
    BitWriter writer(data.data());
    for (uint32_t q = 0; q < count; ++q)
    {
        const float* v = quaternions + size_t(q) * 4;
        int largest = 0;
        bool negative = v[0] < 0.0f;
        float magnitude = std::fabs(v[0]);
        for (int j = 1; j < 4; ++j)
        {
            if (std::fabs(v[j]) > magnitude)
            {
                magnitude = std::fabs(v[j]);
                largest = j;
                negative = v[j] < 0.0f;
            }
        }
        writer.Write(uint32_t(largest + (negative ? 4 : 0)), 3);
        for (int j = 0; j < 4; ++j)
        {
            if (j == largest)
                continue;
            uint32_t bits = j == (largest + 1) % 4 ? 9 : 10;
            float t = (v[j] + 1.0f) * 0.5f;
            // A NaN component (one decoded from a damaged record) packs as the lowest code, as the
            // float kind packs NaN.
            if (!(t >= 0.0f))
                t = 0.0f;
            if (t > 1.0f)
                t = 1.0f;
            writer.Write(uint32_t(float(MaxForBits(bits)) * t), bits);
        }
    }
}

namespace
{
// The component of every 9-bit and 10-bit code: u / ((2^bits - 1) x 0.5) - 1 in double precision,
// rounded to single (codes 0-511 of the 9-bit form first, then 0-1023 of the 10-bit form).
const float* QuatComponentTable()
{
    static const std::array<float, 512 + 1024> table = [] {
        std::array<float, 512 + 1024> t{};
        for (uint32_t u = 0; u < 512; ++u)
            t[u] = float(double(u) / (double(MaxForBits(9)) * 0.5) - 1.0);
        for (uint32_t u = 0; u < 1024; ++u)
            t[512 + u] = float(double(u) / (double(MaxForBits(10)) * 0.5) - 1.0);
        return t;
    }();
    return table.data();
}
} // namespace

bool PackedQuatVector::UnpackQuats(float* destination) const
{
    if (data.size() < size_t(numItems) * 4)
        return false;
    // Every quaternion is one 32-bit code, its fields from the lowest bit up: the header's 3 bits,
    // then the components other than the largest in index order, 9 bits for the one after the
    // largest and 10 for the others. Per largest component: where each field goes, where it starts
    // and where its width's values begin in the table.
    struct Layout
    {
        uint8_t index[3];
        uint8_t shift[3];
        uint32_t mask[3];
        uint32_t tableStart[3];
    };
    static const std::array<Layout, 4> kLayouts = [] {
        std::array<Layout, 4> layouts{};
        for (int largest = 0; largest < 4; ++largest)
        {
            Layout& layout = layouts[size_t(largest)];
            uint32_t shift = 3;
            int k = 0;
            for (int j = 0; j < 4; ++j)
            {
                if (j == largest)
                    continue;
                const bool nine = j == (largest + 1) % 4;
                layout.index[k] = uint8_t(j);
                layout.shift[k] = uint8_t(shift);
                layout.mask[k] = nine ? 0x1FFu : 0x3FFu;
                layout.tableStart[k] = nine ? 0u : 512u;
                shift += nine ? 9 : 10;
                ++k;
            }
        }
        return layouts;
    }();
    const float* table = QuatComponentTable();
    const uint8_t* bytes = data.data();
    for (uint32_t q = 0; q < numItems; ++q, bytes += 4)
    {
        const uint32_t word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
        const uint32_t largest = word & 3u;
        const Layout& layout = kLayouts[largest];
        const float a = table[layout.tableStart[0] + ((word >> layout.shift[0]) & layout.mask[0])];
        const float b = table[layout.tableStart[1] + ((word >> layout.shift[1]) & layout.mask[1])];
        const float c = table[layout.tableStart[2] + ((word >> layout.shift[2]) & layout.mask[2])];
        float* out = destination + size_t(q) * 4;
        out[layout.index[0]] = a;
        out[layout.index[1]] = b;
        out[layout.index[2]] = c;
        // Summed in index order as the components are read; header bit 2 negates the largest.
        const float sum = a * a + b * b + c * c;
        const float magnitude = std::sqrt(1.0f - sum);
        out[largest] = (word & 4u) != 0 ? -magnitude : magnitude;
    }
    return true;
}
