#pragma once
// The pose byte format's records without the managed runtime, for the model data's pose asset and
// for tools that write pose assets: a record is the name (7-bit length prefix, UTF-8), position,
// rotation, scale and the modified flag; a list is its count and its records.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace Game
{
namespace PoseBytes
{
// Position (3), rotation (4) and scale (3).
using PoseValues = float[10];

inline void PutCount(std::vector<uint8_t>& out, int32_t count)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &count, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

inline void PutRecord(std::vector<uint8_t>& out, std::string_view name, const PoseValues& values, int32_t modified)
{
    uint32_t length = static_cast<uint32_t>(name.size());
    do
    {
        uint8_t b = length & 0x7F;
        length >>= 7;
        if (length != 0)
            b |= 0x80;
        out.push_back(b);
    } while (length != 0);
    out.insert(out.end(), name.begin(), name.end());
    const uint8_t* v = reinterpret_cast<const uint8_t*>(values);
    out.insert(out.end(), v, v + sizeof(PoseValues));
    PutCount(out, modified);
}
} // namespace PoseBytes
} // namespace Game
