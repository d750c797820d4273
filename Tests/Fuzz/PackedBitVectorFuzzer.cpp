// Reads any bytes as a stored packed vector or compressed rotation curve (the first byte picks
// which) and unpacks it every way its users do.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Mesh/PackedBitVector.h"
#include "Runtime/Mesh/RotationCurveCodec.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/MeshFuzzShared.h"
#include "Tests/Fuzz/QuietConsole.h"
#include "Tests/Fuzz/StoredObjectRead.h"

namespace
{
template<class T>
void ReadRecord(T& record, const uint8_t* data, size_t size)
{
    ReadFieldsFromBytes<ReadTransfer>(record, data, size);
}

// Output buffers are sized by what the record announces, within a bound that keeps a run fast.
constexpr uint32_t kMaxItems = 1u << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly();
    if (size < 2)
        return 0;
    const uint8_t kind = data[0] % kPackedFuzzKindCount;
    const uint8_t shape = data[1];
    data += 2;
    size -= 2;
    switch (kind)
    {
    case kPackedFuzzFloat:
    {
        PackedFloatVector v;
        ReadRecord(v, data, size);
        if (v.numItems > kMaxItems)
            return 0;
        const int perChunk = 1 + shape % 4;
        const int first = (shape >> 2) % 3;
        std::vector<float> out(size_t(v.numItems) + 4);
        (void)v.UnpackFloats(out.data(), perChunk, perChunk * 4, first, -1);
        (void)v.UnpackFloats(out.data(), 1, 4, first, int(v.numItems) - first);
        v.PackFloats(out.data(), 1, 4, int(v.numItems), shape % 33, (shape & 0x80) != 0);
        break;
    }
    case kPackedFuzzInt:
    {
        PackedIntVector v;
        ReadRecord(v, data, size);
        if (v.numItems > kMaxItems)
            return 0;
        std::vector<uint32_t> out32(v.numItems);
        std::vector<uint16_t> out16(v.numItems);
        (void)v.UnpackInts(out32.data());
        (void)v.UnpackInts(out16.data());
        v.PackInts(out32.data(), v.numItems);
        break;
    }
    case kPackedFuzzQuat:
    {
        PackedQuatVector v;
        ReadRecord(v, data, size);
        if (v.numItems > kMaxItems)
            return 0;
        std::vector<float> out(size_t(v.numItems) * 4);
        (void)v.UnpackQuats(out.data());
        v.PackQuats(out.data(), v.numItems);
        break;
    }
    default:
    {
        CompressedAnimationCurve compressed;
        ReadRecord(compressed, data, size);
        if (compressed.m_Values.numItems > kMaxItems || compressed.m_Slopes.numItems > kMaxItems * 8)
            return 0;
        AnimationCurveTpl<Quaternionf> curve;
        std::string path;
        if (DecompressRotationCurve(compressed, curve, path))
            CompressRotationCurve(curve, path, compressed);
        break;
    }
    }
    return 0;
}
