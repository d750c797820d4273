#pragma once
// The byte layout of one navigation tile: a 72-byte header followed by vertices, polygons,
// detail meshes, detail vertices, detail triangles and bounding-volume nodes, with no padding.
// The runtime mesh reads the fields in place, so a block is held at least 4-byte aligned.

#include <cstddef>
#include <cstdint>

constexpr uint32_t kNavMeshMagic = 0x444E4156u; // 'D','N','A','V' from the most significant byte
constexpr int32_t kNavMeshVersion = 16;
constexpr int kNavMeshVertsPerPoly = 6;
constexpr uint16_t kNavExternalLink = 0x8000;
constexpr uint8_t kNavLinkInternal = 0xff;

struct NavMeshTileHeader
{
    uint32_t magic;
    int32_t version;
    int32_t x;
    int32_t y;
    uint32_t reserved;
    int32_t polyCount;
    int32_t vertCount;
    int32_t detailMeshCount;
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t bvNodeCount;
    float bmin[3];
    float bmax[3];
    float bvQuantFactor;
};

struct NavPoly
{
    uint16_t verts[kNavMeshVertsPerPoly];
    uint16_t neis[kNavMeshVertsPerPoly];
    uint32_t flags;
    uint8_t vertCount;
    uint8_t area;
    uint8_t pad[2];
};

struct NavPolyDetail
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};

struct NavBVNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t i;
};

static_assert(sizeof(NavMeshTileHeader) == 72, "tile header is 72 bytes");
static_assert(sizeof(NavPoly) == 32, "polygon record is 32 bytes");
static_assert(sizeof(NavPolyDetail) == 12, "detail mesh record is 12 bytes");
static_assert(sizeof(NavBVNode) == 16, "bounding-volume node is 16 bytes");

constexpr size_t kNavDetailTriSize = 8;

// Size of a blob with the header's counts; 0 when a count is negative.
size_t ComputeNavMeshTileDataSize(const NavMeshTileHeader& header);

// Reverses the 18 header words when the first two read magic and version in one byte order
// (native or foreign); otherwise changes nothing and returns false. Reads exactly 72 bytes.
bool dtNavMeshHeaderSwapEndian(unsigned char* data);
// Reverses the six arrays of a blob whose header is already native; false, changing nothing,
// when the header is not native or dataSize differs from the computed size.
bool dtNavMeshDataSwapEndian(unsigned char* data, int dataSize);
