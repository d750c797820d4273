#include "Runtime/Geometry/VertexWelding.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

bool SameVertex(const Vector3f& a, const Vector3f& b, const WeldAttributes* attributeA, const WeldAttributes* attributeB)
{
    if (a.x != b.x || a.y != b.y || a.z != b.z)
        return false;
    if (attributeA == nullptr)
        return true;
    if (std::fabs(attributeA->values[0] - attributeB->values[0]) > 0.000001f)
        return false;
    return std::memcmp(&attributeA->values[4], &attributeB->values[4], 16) == 0;
}
}

bool WeldVertices(dynamic_array<Vector3f>& vertices, dynamic_array<WeldAttributes>* attributes, dynamic_array<uint16_t>& indices,
                  std::vector<int>* remapOut)
{
    size_t count = vertices.size();
    if (attributes != nullptr && attributes->size() != count)
    {
        if (remapOut != nullptr)
        {
            remapOut->resize(count);
            for (size_t i = 0; i < count; ++i)
                (*remapOut)[i] = int(i);
        }
        return false; // mismatched arrays: nothing is merged rather than reading past the attributes
    }
    size_t buckets = 1;
    while (buckets < count)
        buckets <<= 1;
    uint32_t mask = uint32_t(buckets - 1);
    std::vector<int> heads(buckets, -1);
    std::vector<int> next(count, -1);
    std::vector<int> remap(count, 0);
    size_t kept = 0;
    bool merged = false;
    for (size_t j = 0; j < count; ++j)
    {
        const Vector3f& v = vertices[j];
        uint32_t h = (FloatBits(v.x) + 11u * FloatBits(v.y) - 17u * FloatBits(v.z)) & 0x7FFFFFFFu;
        uint32_t bucket = (h ^ (h >> 12) ^ (h >> 22)) & mask;
        int match = -1;
        for (int k = heads[bucket]; k != -1; k = next[size_t(k)])
        {
            if (SameVertex(vertices[size_t(k)], v, attributes ? &(*attributes)[size_t(k)] : nullptr,
                           attributes ? &(*attributes)[j] : nullptr))
            {
                match = k;
                break;
            }
        }
        if (match != -1)
        {
            remap[j] = match;
            merged = true;
            continue;
        }
        vertices[kept] = vertices[j];
        if (attributes != nullptr)
            (*attributes)[kept] = (*attributes)[j];
        remap[j] = int(kept);
        next[kept] = heads[bucket];
        heads[bucket] = int(kept);
        ++kept;
    }
    if (remapOut != nullptr)
        *remapOut = remap;
    if (!merged)
        return false;
    vertices.resize_uninitialized(kept);
    if (attributes != nullptr)
        attributes->resize_uninitialized(kept);
    for (uint16_t& index : indices)
        if (index < count)
            index = uint16_t(remap[index]);
    return true;
}
