#include "Runtime/NavMesh/NavMeshTile.h"

#include <cstring>

namespace
{
void SwapNavBytes(unsigned char* p, int size)
{
    for (int i = 0, j = size - 1; i < j; ++i, --j)
    {
        const unsigned char t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}

uint32_t ReadNavWord(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint32_t ByteSwapNavWord(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}
} // namespace

size_t ComputeNavMeshTileDataSize(const NavMeshTileHeader& h)
{
    if (h.vertCount < 0 || h.polyCount < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
        h.detailTriCount < 0 || h.bvNodeCount < 0)
        return 0;
    return sizeof(NavMeshTileHeader) + 12 * size_t(h.vertCount) + sizeof(NavPoly) * size_t(h.polyCount) +
           sizeof(NavPolyDetail) * size_t(h.detailMeshCount) + 12 * size_t(h.detailVertCount) +
           kNavDetailTriSize * size_t(h.detailTriCount) + sizeof(NavBVNode) * size_t(h.bvNodeCount);
}

bool dtNavMeshHeaderSwapEndian(unsigned char* data)
{
    const uint32_t magic = ReadNavWord(data);
    const uint32_t version = ReadNavWord(data + 4);
    const bool native = magic == kNavMeshMagic && version == uint32_t(kNavMeshVersion);
    const bool foreign = magic == ByteSwapNavWord(kNavMeshMagic) && version == ByteSwapNavWord(uint32_t(kNavMeshVersion));
    if (!native && !foreign)
        return false;
    for (int word = 0; word < 18; ++word)
        SwapNavBytes(data + 4 * word, 4);
    return true;
}

bool dtNavMeshDataSwapEndian(unsigned char* data, int dataSize)
{
    if (data == nullptr || dataSize < int(sizeof(NavMeshTileHeader)))
        return false;
    NavMeshTileHeader header;
    std::memcpy(&header, data, sizeof(header));
    if (header.magic != kNavMeshMagic || header.version != kNavMeshVersion)
        return false;
    const size_t expected = ComputeNavMeshTileDataSize(header);
    if (expected == 0 || expected != size_t(dataSize))
        return false;

    unsigned char* p = data + sizeof(NavMeshTileHeader);
    for (int i = 0; i < header.vertCount * 3; ++i, p += 4)
        SwapNavBytes(p, 4);
    for (int i = 0; i < header.polyCount; ++i, p += sizeof(NavPoly))
    {
        for (int k = 0; k < 12; ++k)
            SwapNavBytes(p + 2 * k, 2);
        SwapNavBytes(p + 24, 4);
    }
    for (int i = 0; i < header.detailMeshCount; ++i, p += sizeof(NavPolyDetail))
    {
        SwapNavBytes(p, 4);
        SwapNavBytes(p + 4, 4);
        SwapNavBytes(p + 8, 2);
        SwapNavBytes(p + 10, 2);
    }
    for (int i = 0; i < header.detailVertCount * 3; ++i, p += 4)
        SwapNavBytes(p, 4);
    for (int i = 0; i < header.detailTriCount; ++i, p += kNavDetailTriSize)
        for (int k = 0; k < 4; ++k)
            SwapNavBytes(p + 2 * k, 2);
    for (int i = 0; i < header.bvNodeCount; ++i, p += sizeof(NavBVNode))
    {
        for (int k = 0; k < 6; ++k)
            SwapNavBytes(p + 2 * k, 2);
        SwapNavBytes(p + 12, 4);
    }
    return true;
}
