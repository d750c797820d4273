#include "Runtime/NavMesh/NavMesh.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshMemory.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kNavTileHashSize = 1024;

// A query bound in the tile's quantized space. Bounds of a usable tile stay within 16 bits; a
// header whose factor or bounds are far off (the blob passed the count checks) is clamped into
// that range rather than overflowing the conversion.
int NavQuantizeBound(float v)
{
    if (!(v >= 0.0f))
        return 0;
    return v > 65535.0f ? 65535 : int(v);
}

constexpr int kNavMaxTilesAtCell = 32;
constexpr int kNavMaxEdgeProfile = 16;
constexpr int kNavMaxConnectingPolys = 4;
constexpr int kNavQueryBatch = 32;
constexpr float kNavMaxTileCoordinate = 16777216.0f;

int NavTileHash(int x, int y, int mask)
{
    const uint32_t h = uint32_t(x) * 0x8DA6B343u + uint32_t(y) * 0xD8163841u;
    return int(h & uint32_t(mask));
}

int NavTileCoordinate(float value, float tileSize)
{
    const float q = std::fmax(std::fmin(value / tileSize, kNavMaxTileCoordinate), -kNavMaxTileCoordinate);
    return int(std::floor(q));
}

void NavNeighbourCell(int x, int y, int side, int& nx, int& ny)
{
    static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static const int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    nx = x + dx[side & 7];
    ny = y + dy[side & 7];
}

bool NavOverlapQuantBounds(const uint16_t* amin, const uint16_t* amax, const uint16_t* bmin, const uint16_t* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] ||
             amin[2] > bmax[2] || amax[2] < bmin[2]);
}

bool NavOverlapBounds(const float* amin, const float* amax, const float* bmin, const float* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] ||
             amin[2] > bmax[2] || amax[2] < bmin[2]);
}

// Closest point of a polygon's detail surface; false when it has no detail triangles.
bool NavClosestPointOnDetail(const dtMeshTile* tile, int polyIndex, const float* pos, float* closest)
{
    const NavPoly& poly = tile->polys[polyIndex];
    const NavPolyDetail& pd = tile->detailMeshes[polyIndex];
    float bestDist = FLT_MAX;
    bool found = false;
    for (int j = 0; j < pd.triCount; ++j)
    {
        const uint16_t* t = &tile->detailTris[(pd.triBase + j) * 4];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
        {
            if (t[k] < poly.vertCount)
                v[k] = &tile->verts[poly.verts[t[k]] * 3];
            else
                v[k] = &tile->detailVerts[(pd.vertBase + (t[k] - poly.vertCount)) * 3];
        }
        float pt[3];
        NavClosestPtPointTriangle(pt, pos, v[0], v[1], v[2]);
        const float d = NavVdistSqr(pos, pt);
        if (d < bestDist)
        {
            NavVcopy(closest, pt);
            bestDist = d;
            found = true;
        }
    }
    return found;
}

class NavMeshNearestQuery : public dtQueryCallback
{
public:
    explicit NavMeshNearestQuery(const float* center) : m_center(center) {}
    void process(const dtMeshTile* tile, const NavPoly** polys, const NavPolyRef* refs, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            float closest[3];
            if (!NavClosestPointOnDetail(tile, int(polys[i] - tile->polys), m_center, closest))
                continue;
            m_nearest.Offer(refs[i], m_center, closest);
        }
    }
    const float* m_center;
    NavNearestPoly m_nearest;
};
} // namespace

dtNavMesh::dtNavMesh()
    : m_hashSize(0), m_hashMask(0), m_hash(nullptr), m_nextFreeTile(-1), m_tileCapacity(0), m_tiles(nullptr),
      m_tileCount(0), m_nextFreeLink(-1), m_linkCapacity(0), m_links(nullptr), m_nextFreeOffMesh(-1),
      m_offMeshCapacity(0), m_offMeshConnections(nullptr), m_offMeshInUse(nullptr), m_firstOffMeshConnection(-1), m_timeStamp(1),
      m_tileMinX(INT_MAX), m_tileMinY(INT_MAX), m_tileMaxX(INT_MIN), m_tileMaxY(INT_MIN), m_maxTilePolys(0)
{
    std::memset(&m_params, 0, sizeof(m_params));
}

dtNavMesh::~dtNavMesh()
{
    for (int i = 0; i < m_tileCapacity; ++i)
    {
        dtMeshTile& tile = m_tiles[i];
        freeSearchLinks(&tile); // a free slot keeps them too
        if (tile.header == nullptr)
            continue;
        if (tile.flags & kNavTileFreeData)
            dtFree(tile.data);
        dtFree(tile.polyLinks);
    }
    dtFree(m_tiles);
    dtFree(m_links);
    dtFree(m_offMeshConnections);
    dtFree(m_offMeshInUse);
    dtFree(m_hash);
}

NavStatus dtNavMesh::init(const NavMeshParams& params)
{
    m_params = params;
    if (m_hash == nullptr)
    {
        m_hash = static_cast<int*>(dtAlloc(sizeof(int) * kNavTileHashSize));
        if (m_hash == nullptr)
            return kNavFailure | kNavOutOfMemory;
        m_hashSize = kNavTileHashSize;
        m_hashMask = kNavTileHashSize - 1;
        for (int i = 0; i < m_hashSize; ++i)
            m_hash[i] = -1;
    }
    return kNavSuccess;
}

void dtNavMesh::bumpTimeStamp()
{
    ++m_timeStamp;
    if (m_timeStamp == 0)
        m_timeStamp = 1;
}

// ---- pools --------------------------------------------------------------------------------

bool dtNavMesh::growTiles()
{
    const int newCapacity = m_tileCapacity == 0 ? 4 : m_tileCapacity * 2;
    if (newCapacity <= m_tileCapacity || newCapacity > (1 << kNavRefTileBits))
        return false;
    void* grown = dtRealloc(m_tiles, sizeof(dtMeshTile) * size_t(newCapacity));
    if (grown == nullptr)
        return false;
    m_tiles = static_cast<dtMeshTile*>(grown);
    for (int i = newCapacity - 1; i >= m_tileCapacity; --i)
    {
        std::memset(&m_tiles[i], 0, sizeof(dtMeshTile));
        m_tiles[i].salt = 1;
        m_tiles[i].next = m_nextFreeTile;
        m_nextFreeTile = i;
    }
    m_tileCapacity = newCapacity;
    return true;
}

bool dtNavMesh::growLinks()
{
    const int newCapacity = m_linkCapacity == 0 ? 4 : m_linkCapacity * 2;
    if (newCapacity <= m_linkCapacity)
        return false;
    void* grown = dtRealloc(m_links, sizeof(NavLink) * size_t(newCapacity));
    if (grown == nullptr)
        return false;
    m_links = static_cast<NavLink*>(grown);
    for (int i = newCapacity - 1; i >= m_linkCapacity; --i)
    {
        std::memset(&m_links[i], 0, sizeof(NavLink));
        m_links[i].next = m_nextFreeLink;
        m_nextFreeLink = i;
    }
    m_linkCapacity = newCapacity;
    return true;
}

bool dtNavMesh::growConnections()
{
    const int newCapacity = m_offMeshCapacity == 0 ? 4 : m_offMeshCapacity * 2;
    if (newCapacity <= m_offMeshCapacity || newCapacity > 0x10000)
        return false;
    void* grown = dtRealloc(m_offMeshConnections, sizeof(NavOffMeshConnection) * size_t(newCapacity));
    if (grown == nullptr)
        return false;
    m_offMeshConnections = static_cast<NavOffMeshConnection*>(grown);
    void* grownInUse = dtRealloc(m_offMeshInUse, size_t(newCapacity));
    if (grownInUse == nullptr)
        return false;
    m_offMeshInUse = static_cast<uint8_t*>(grownInUse);
    for (int i = newCapacity - 1; i >= m_offMeshCapacity; --i)
    {
        std::memset(&m_offMeshConnections[i], 0, sizeof(NavOffMeshConnection));
        m_offMeshConnections[i].salt = 1;
        m_offMeshConnections[i].firstLink = -1;
        m_offMeshConnections[i].next = m_nextFreeOffMesh;
        m_offMeshInUse[i] = 0;
        m_nextFreeOffMesh = i;
    }
    m_offMeshCapacity = newCapacity;
    return true;
}

int dtNavMesh::allocTileSlot()
{
    if (m_nextFreeTile == -1 && !growTiles())
        return -1;
    const int index = m_nextFreeTile;
    m_nextFreeTile = m_tiles[index].next;
    m_tiles[index].next = -1;
    return index;
}

int dtNavMesh::allocLink()
{
    if (m_nextFreeLink == -1 && !growLinks())
        return -1;
    const int index = m_nextFreeLink;
    m_nextFreeLink = m_links[index].next;
    m_links[index].next = -1;
    return index;
}

void dtNavMesh::freeLink(int index)
{
    m_links[index].next = m_nextFreeLink;
    m_nextFreeLink = index;
}

int dtNavMesh::allocConnection()
{
    if (m_nextFreeOffMesh == -1 && !growConnections())
        return -1;
    const int index = m_nextFreeOffMesh;
    m_nextFreeOffMesh = m_offMeshConnections[index].next;
    m_offMeshConnections[index].next = -1;
    m_offMeshInUse[index] = 1;
    return index;
}

// ---- references ---------------------------------------------------------------------------

dtMeshTile* dtNavMesh::tileForRef(NavPolyRef ref) const
{
    if (ref == 0)
        return nullptr;
    const uint32_t slot = NavRefTile(ref);
    if (slot >= uint32_t(m_tileCapacity))
        return nullptr;
    dtMeshTile* tile = &m_tiles[slot];
    if (tile->salt != NavRefSalt(ref) || tile->header == nullptr)
        return nullptr;
    return tile;
}

NavOffMeshConnection* dtNavMesh::connectionForRef(NavPolyRef ref) const
{
    if (ref == 0 || NavRefKind(ref) != kNavPolyKindOffMeshConnection)
        return nullptr;
    const uint32_t slot = NavRefIndex(ref);
    if (slot >= uint32_t(m_offMeshCapacity))
        return nullptr;
    NavOffMeshConnection* con = &m_offMeshConnections[slot];
    if (con->salt != NavRefSalt(ref) || !m_offMeshInUse[slot])
        return nullptr;
    return con;
}

NavPolyRef dtNavMesh::getTileRef(const dtMeshTile* tile) const
{
    if (tile == nullptr)
        return 0;
    const uint32_t slot = uint32_t(tile - m_tiles);
    return EncodeNavPolyRef(tile->salt, slot, 0, 0);
}

NavPolyRef dtNavMesh::getPolyRefBase(const dtMeshTile* tile) const { return getTileRef(tile); }

const dtMeshTile* dtNavMesh::getTileByRef(NavPolyRef ref) const
{
    if (ref == 0 || NavRefKind(ref) != kNavPolyKindGround)
        return nullptr;
    return tileForRef(ref);
}

NavStatus dtNavMesh::getTileAndPolyByRefGeneral(NavPolyRef ref, const dtMeshTile** tile, const NavPoly** poly) const
{
    if (ref == 0)
        return kNavFailure | kNavInvalidParam;
    if (NavRefKind(ref) == kNavPolyKindOffMeshConnection)
    {
        if (connectionForRef(ref) == nullptr)
            return kNavFailure | kNavInvalidParam;
        *tile = nullptr;
        *poly = nullptr;
        return kNavSuccess;
    }
    if (NavRefKind(ref) != kNavPolyKindGround)
        return kNavFailure | kNavInvalidParam;
    const dtMeshTile* t = tileForRef(ref);
    if (t == nullptr || int(NavRefIndex(ref)) >= t->header->polyCount)
        return kNavFailure | kNavInvalidParam;
    *tile = t;
    *poly = &t->polys[NavRefIndex(ref)];
    return kNavSuccess;
}

bool dtNavMesh::isValidPolyRef(NavPolyRef ref) const
{
    if (ref == 0)
        return false;
    if (NavRefKind(ref) == kNavPolyKindOffMeshConnection)
        return connectionForRef(ref) != nullptr;
    if (NavRefKind(ref) != kNavPolyKindGround)
        return false;
    const dtMeshTile* t = tileForRef(ref);
    return t != nullptr && int(NavRefIndex(ref)) < t->header->polyCount;
}

const NavLink* dtNavMesh::getFirstLink(NavPolyRef ref) const
{
    if (NavRefKind(ref) == kNavPolyKindOffMeshConnection)
    {
        const NavOffMeshConnection* con = connectionForRef(ref);
        return con ? getLink(con->firstLink) : nullptr;
    }
    const dtMeshTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)))
        return nullptr;
    return getLink(tile->polyLinks[NavRefIndex(ref)]);
}

uint32_t dtNavMesh::getPolyFlags(NavPolyRef ref) const
{
    uint32_t flags;
    uint8_t area;
    getPolyFlagsAndArea(ref, &flags, &area);
    return flags;
}

uint8_t dtNavMesh::getPolyArea(NavPolyRef ref) const
{
    uint32_t flags;
    uint8_t area;
    getPolyFlagsAndArea(ref, &flags, &area);
    return area;
}

void dtNavMesh::getPolyFlagsAndArea(NavPolyRef ref, uint32_t* flags, uint8_t* area) const
{
    *flags = 0;
    *area = 0;
    if (NavRefKind(ref) == kNavPolyKindOffMeshConnection)
    {
        if (const NavOffMeshConnection* con = connectionForRef(ref))
        {
            *flags = con->flags;
            *area = con->area;
        }
        return;
    }
    const dtMeshTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)))
        return;
    *flags = poly->flags;
    *area = poly->area;
}

const NavOffMeshConnection* dtNavMesh::getOffMeshConnection(NavPolyRef ref) const { return connectionForRef(ref); }

NavStatus dtNavMesh::getOffMeshConnectionEndPoints(NavPolyRef prevRef, NavPolyRef connectionRef, float* startPos,
                                                   float* endPos) const
{
    const NavOffMeshConnection* con = connectionForRef(connectionRef);
    if (con == nullptr)
        return kNavFailure | kNavInvalidParam;
    for (const NavLink* link = getLink(con->firstLink); link; link = getNextLink(link))
    {
        if (link->ref != prevRef)
            continue;
        const int first = link->edge == 0 ? 0 : 1;
        NavVcopy(startPos, con->endPoints[first].pos);
        NavVcopy(endPos, con->endPoints[1 - first].pos);
        return kNavSuccess;
    }
    return kNavFailure;
}

NavStatus dtNavMesh::getOffMeshConnectionUserID(NavPolyRef ref, uint32_t* userID) const
{
    const NavOffMeshConnection* con = connectionForRef(ref);
    if (con == nullptr)
        return kNavFailure | kNavInvalidParam;
    *userID = con->userID;
    return kNavSuccess;
}

NavStatus dtNavMesh::setOffMeshConnectionCostModifier(NavPolyRef ref, float costModifier)
{
    NavOffMeshConnection* con = connectionForRef(ref);
    if (con == nullptr)
        return kNavFailure | kNavInvalidParam;
    con->costModifier = costModifier < 0.0f ? -1.0f : costModifier;
    bumpTimeStamp();
    return kNavSuccess;
}

NavStatus dtNavMesh::setOffMeshConnectionFlags(NavPolyRef ref, uint32_t flags)
{
    NavOffMeshConnection* con = connectionForRef(ref);
    if (con == nullptr)
        return kNavFailure | kNavInvalidParam;
    con->flags = flags;
    bumpTimeStamp();
    return kNavSuccess;
}

int dtNavMesh::getPolyVerticesAndNeighbours(NavPolyRef ref, float* verts, NavPolyRef* neighbours, int maxNeis) const
{
    if (NavRefKind(ref) != kNavPolyKindGround)
        return 0;
    const dtMeshTile* tile;
    const NavPoly* poly;
    if (NavStatusFailed(getTileAndPolyByRef(ref, &tile, &poly)))
        return 0;
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        NavVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    if (neighbours != nullptr)
    {
        for (int i = 0; i < nv * maxNeis; ++i)
            neighbours[i] = 0;
        int counts[kNavMeshVertsPerPoly] = {};
        for (const NavLink* link = getLink(tile->polyLinks[NavRefIndex(ref)]); link; link = getNextLink(link))
        {
            if (link->ref == 0 || IsOffMeshConnectionRef(link->ref) || link->edge >= nv)
                continue;
            if (counts[link->edge] < maxNeis)
                neighbours[link->edge * maxNeis + counts[link->edge]++] = link->ref;
        }
    }
    return nv;
}

// ---- tile grid ----------------------------------------------------------------------------

void dtNavMesh::calcTileLoc(const float* pos, int* tx, int* ty) const
{
    *tx = NavTileCoordinate(pos[0], m_params.tileSize);
    *ty = NavTileCoordinate(pos[2], m_params.tileSize);
}

NavPolyRef dtNavMesh::getTileRefAt(uint32_t surfaceID, int x, int y) const
{
    if (m_hash == nullptr)
        return 0;
    for (int i = m_hash[NavTileHash(x, y, m_hashMask)]; i != -1; i = m_tiles[i].next)
    {
        const dtMeshTile& tile = m_tiles[i];
        if (tile.header && tile.header->x == x && tile.header->y == y && tile.surfaceID == surfaceID)
            return getTileRef(&tile);
    }
    return 0;
}

int dtNavMesh::getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const
{
    if (m_hash == nullptr)
        return 0;
    int n = 0;
    for (int i = m_hash[NavTileHash(x, y, m_hashMask)]; i != -1 && n < maxTiles; i = m_tiles[i].next)
    {
        const dtMeshTile& tile = m_tiles[i];
        if (tile.header && tile.header->x == x && tile.header->y == y)
            tiles[n++] = &tile;
    }
    return n;
}

int dtNavMesh::getNeighbourTilesAt(int x, int y, int side, const dtMeshTile** tiles, int maxTiles) const
{
    int nx, ny;
    NavNeighbourCell(x, y, side, nx, ny);
    return getTilesAt(nx, ny, tiles, maxTiles);
}

// ---- linking ------------------------------------------------------------------------------

void dtNavMesh::connectIntLinks(int tileIndex)
{
    markSearchDirty(tileIndex);
    const NavMeshTileHeader* header = m_tiles[tileIndex].header;
    const NavPolyRef base = getPolyRefBase(&m_tiles[tileIndex]);
    for (int i = 0; i < header->polyCount; ++i)
    {
        const NavPoly& poly = m_tiles[tileIndex].polys[i];
        m_tiles[tileIndex].polyLinks[i] = -1;
        for (int j = poly.vertCount - 1; j >= 0; --j)
        {
            const int16_t code = int16_t(poly.neis[j]);
            if (code <= 0)
                continue;
            const int li = allocLink();
            if (li == -1)
                continue;
            NavLink& link = m_links[li];
            link.ref = base | NavPolyRef(code - 1);
            link.edge = uint8_t(j);
            link.side = kNavLinkInternal;
            link.bmin = link.bmax = 0;
            link.next = m_tiles[tileIndex].polyLinks[i];
            m_tiles[tileIndex].polyLinks[i] = li;
        }
    }
}

int dtNavMesh::buildEdgeProfile(const dtMeshTile* tile, const NavPoly* poly, int edge, float* points, int maxPoints) const
{
    constexpr int kMaxRaw = 64;
    float pts[kMaxRaw * 3];
    float ts[kMaxRaw];
    const float* a = &tile->verts[poly->verts[edge] * 3];
    const float* b = &tile->verts[poly->verts[(edge + 1) % poly->vertCount] * 3];
    const float len = NavVdist2D(a, b);
    const float k = len > 0.0f ? 1.0f / len : 0.0f;
    int n = 2;
    NavVcopy(&pts[0], a);
    ts[0] = 0.0f;
    NavVcopy(&pts[3], b);
    ts[1] = 1.0f;

    const int polyIndex = int(poly - tile->polys);
    const NavPolyDetail& pd = tile->detailMeshes[polyIndex];
    for (int i = 0; i < pd.vertCount; ++i)
    {
        const float* v = &tile->detailVerts[(pd.vertBase + i) * 3];
        float segT;
        if (!(NavDistancePtSegSqr2D(v, a, b, segT) < 0.0001f) || n >= kMaxRaw)
            continue;
        const float t = k * NavVdist2D(a, v);
        if (t < 0.0001f || t > 0.9999f)
            continue;
        int at = 0;
        while (at < n && ts[at] < t)
            ++at;
        for (int m = n; m > at; --m)
        {
            ts[m] = ts[m - 1];
            NavVcopy(&pts[m * 3], &pts[(m - 1) * 3]);
        }
        ts[at] = t;
        NavVcopy(&pts[at * 3], v);
        ++n;
    }

    while (n > maxPoints)
    {
        int best = 1;
        float bestDist = FLT_MAX;
        for (int i = 1; i < n - 1; ++i)
        {
            const float d = NavDistancePtSegSqr(&pts[i * 3], &pts[(i - 1) * 3], &pts[(i + 1) * 3]);
            if (d < bestDist)
            {
                bestDist = d;
                best = i;
            }
        }
        for (int m = best; m < n - 1; ++m)
        {
            ts[m] = ts[m + 1];
            NavVcopy(&pts[m * 3], &pts[(m + 1) * 3]);
        }
        --n;
    }
    std::memcpy(points, pts, sizeof(float) * 3 * size_t(n));
    return n;
}

namespace
{
// Projects a profile to (u, y) pairs in increasing u order.
void NavProjectProfile(const float* points, int n, int side, float* uy)
{
    const int axis = (side == 0 || side == 4) ? 2 : 0;
    const bool odd = (side & 1) != 0;
    for (int i = 0; i < n; ++i)
    {
        uy[i * 2 + 0] = odd ? 0.0f : points[i * 3 + axis];
        uy[i * 2 + 1] = odd ? 0.0f : points[i * 3 + 1];
    }
    if (!(uy[0] < uy[(n - 1) * 2]))
    {
        for (int i = 0, j = n - 1; i < j; ++i, --j)
        {
            std::swap(uy[i * 2], uy[j * 2]);
            std::swap(uy[i * 2 + 1], uy[j * 2 + 1]);
        }
    }
}

float NavSegmentHeightAt(const float* s0, const float* s1, float u)
{
    const float du = s1[0] - s0[0];
    if (du == 0.0f)
        return s0[1];
    return s0[1] + (s1[1] - s0[1]) * (u - s0[0]) / du;
}
} // namespace

int dtNavMesh::findConnectingPolys(const float* profile, int profileCount, const dtMeshTile* tile, int side,
                                   NavPolyRef* refs, float* ranges, int maxPolys) const
{
    if (profileCount <= 1 || tile == nullptr)
        return 0;
    float puy[kNavMaxEdgeProfile * 2];
    NavProjectProfile(profile, profileCount, side, puy);
    const int planeAxis = (side == 0 || side == 4) ? 0 : 2;
    const float plane = profile[planeAxis];
    const float cs2 = m_params.cellSize * m_params.cellSize;
    const uint16_t code = uint16_t(kNavExternalLink | side);
    const NavPolyRef base = getPolyRefBase(tile);

    int found = 0;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const NavPoly* poly = &tile->polys[i];
        bool connected = false;
        for (int j = 0; j < poly->vertCount && !connected; ++j)
        {
            if (poly->neis[j] != code)
                continue;
            const float* va = &tile->verts[poly->verts[j] * 3];
            if (std::fabs(va[planeAxis] - plane) > 0.01f)
                continue;
            float q[kNavMaxEdgeProfile * 3];
            const int qn = buildEdgeProfile(tile, poly, j, q, kNavMaxEdgeProfile);
            float quy[kNavMaxEdgeProfile * 2];
            NavProjectProfile(q, qn, side, quy);
            for (int pi = 0; pi + 1 < profileCount && !connected; ++pi)
            {
                const float* p0 = &puy[pi * 2];
                const float* p1 = &puy[(pi + 1) * 2];
                for (int qi = 0; qi + 1 < qn; ++qi)
                {
                    const float* q0 = &quy[qi * 2];
                    const float* q1 = &quy[(qi + 1) * 2];
                    const float lo = std::fmax(p0[0], q0[0]) + 0.01f;
                    const float hi = std::fmin(p1[0], q1[0]) - 0.01f;
                    if (lo > hi)
                        continue;
                    const float gLo = NavSegmentHeightAt(q0, q1, lo) - NavSegmentHeightAt(p0, p1, lo);
                    const float gHi = NavSegmentHeightAt(q0, q1, hi) - NavSegmentHeightAt(p0, p1, hi);
                    if (gLo * gHi < 0.0f || gLo * gLo <= cs2 || gHi * gHi <= cs2)
                    {
                        connected = true;
                        break;
                    }
                }
            }
            if (connected && found < maxPolys)
            {
                refs[found] = base | NavPolyRef(i);
                ranges[found * 2 + 0] = std::fmax(puy[0], quy[0]);
                ranges[found * 2 + 1] = std::fmin(puy[(profileCount - 1) * 2], quy[(qn - 1) * 2]);
                ++found;
            }
        }
    }
    return found;
}

void dtNavMesh::connectExtLinks(int tileIndex, int targetIndex, int side)
{
    if (tileIndex < 0 || targetIndex < 0)
        return;
    const dtMeshTile* tile = &m_tiles[tileIndex];
    const dtMeshTile* target = &m_tiles[targetIndex];
    if (tile->header == nullptr || target->header == nullptr || tile->surfaceID != target->surfaceID)
        return;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const NavPoly* poly = &tile->polys[i];
        for (int j = 0; j < poly->vertCount; ++j)
        {
            if ((poly->neis[j] & kNavExternalLink) == 0)
                continue;
            const int dir = poly->neis[j] & 0xff;
            if (side != -1 && dir != side)
                continue;
            float profile[kNavMaxEdgeProfile * 3];
            const int np = buildEdgeProfile(tile, poly, j, profile, kNavMaxEdgeProfile);
            NavPolyRef refs[kNavMaxConnectingPolys];
            float ranges[kNavMaxConnectingPolys * 2];
            const int nnei = findConnectingPolys(profile, np, target, (dir + 4) & 7, refs, ranges, kNavMaxConnectingPolys);
            const float* va = &tile->verts[poly->verts[j] * 3];
            const float* vb = &tile->verts[poly->verts[(j + 1) % poly->vertCount] * 3];
            const int axis = (dir == 0 || dir == 4) ? 2 : 0;
            for (int k = 0; k < nnei; ++k)
            {
                const int li = allocLink();
                if (li == -1)
                    continue;
                NavLink& link = m_links[li];
                link.ref = refs[k];
                link.edge = uint8_t(j);
                link.side = uint8_t(dir);
                const float du = vb[axis] - va[axis];
                float t0 = 0.0f, t1 = 1.0f;
                if (du != 0.0f)
                {
                    t0 = (ranges[k * 2 + 0] - va[axis]) / du;
                    t1 = (ranges[k * 2 + 1] - va[axis]) / du;
                }
                // A zero-length portal edge, or one so long that its span overflows, links the whole edge.
                if (std::isnan(t0) || std::isnan(t1))
                {
                    t0 = 0.0f;
                    t1 = 1.0f;
                }
                t0 = NavClampf(t0, 0.0f, 1.0f);
                t1 = NavClampf(t1, 0.0f, 1.0f);
                link.bmin = uint8_t(std::fmin(t0, t1) * 255.0f);
                link.bmax = uint8_t(std::fmax(t0, t1) * 255.0f);
                link.next = m_tiles[tileIndex].polyLinks[i];
                m_tiles[tileIndex].polyLinks[i] = li;
                markSearchPolyDirty(tileIndex, uint32_t(i));
            }
        }
    }
}

void dtNavMesh::connectOffMeshConnection(int connectionIndex)
{
    const NavPolyRef conRef = EncodeNavPolyRef(m_offMeshConnections[connectionIndex].salt, 0,
                                               kNavPolyKindOffMeshConnection, uint32_t(connectionIndex));
    for (int end = 0; end < 2; ++end)
    {
        NavOffMeshConnection* con = &m_offMeshConnections[connectionIndex];
        if (con->endPoints[end].connected)
            continue;
        const float ext[3] = {m_params.walkableRadius, m_params.walkableClimb, m_params.walkableRadius};
        float nearest[3];
        const NavPolyRef ref = findNearestPoly(con->endPoints[end].pos, ext, nearest);
        if (ref == 0)
            continue;
        const float* p = con->endPoints[end].pos;
        if (NavVdist2DSqr(p, nearest) > m_params.walkableRadius * m_params.walkableRadius)
            continue;
        if (std::fabs(p[1] - nearest[1]) > m_params.walkableClimb)
            continue;

        const int fromCon = allocLink();
        if (fromCon == -1)
            continue;
        con = &m_offMeshConnections[connectionIndex];
        NavVcopy(con->endPoints[end].mapped, nearest);
        NavLink& link = m_links[fromCon];
        link.ref = ref;
        link.edge = uint8_t(end);
        link.side = kNavLinkInternal;
        link.bmin = link.bmax = 0;
        link.next = con->firstLink;
        con->firstLink = fromCon;

        if (end == 0 || (con->linkDirection & 1))
        {
            const int toCon = allocLink();
            if (toCon != -1)
            {
                dtMeshTile* tile = &m_tiles[NavRefTile(ref)];
                NavLink& back = m_links[toCon];
                back.ref = conRef;
                back.edge = uint8_t(end);
                back.side = kNavLinkInternal;
                back.bmin = back.bmax = 0;
                back.next = tile->polyLinks[NavRefIndex(ref)];
                tile->polyLinks[NavRefIndex(ref)] = toCon;
                markSearchPolyDirty(int(NavRefTile(ref)), NavRefIndex(ref));
            }
        }
        m_offMeshConnections[connectionIndex].endPoints[end].connected = 1;
    }
}

void dtNavMesh::unconnectLink(NavPolyRef from, NavPolyRef to)
{
    int* head = nullptr;
    NavOffMeshConnection* con = nullptr;
    if (NavRefKind(from) == kNavPolyKindOffMeshConnection)
    {
        con = connectionForRef(from);
        if (con == nullptr)
            return;
        head = &con->firstLink;
    }
    else
    {
        dtMeshTile* tile = tileForRef(from);
        if (tile == nullptr || int(NavRefIndex(from)) >= tile->header->polyCount)
            return;
        head = &tile->polyLinks[NavRefIndex(from)];
        markSearchPolyDirty(int(tile - m_tiles), NavRefIndex(from));
    }
    int prev = -1;
    for (int k = *head; k != -1; prev = k, k = m_links[k].next)
    {
        if (m_links[k].ref != to)
            continue;
        if (prev == -1)
            *head = m_links[k].next;
        else
            m_links[prev].next = m_links[k].next;
        if (con != nullptr && m_links[k].edge < 2)
            con->endPoints[m_links[k].edge].connected = 0;
        freeLink(k);
        return;
    }
}

void dtNavMesh::removeConnectionLinksToTile(const dtMeshTile* tile)
{
    const uint32_t slot = uint32_t(tile - m_tiles);
    for (int c = m_firstOffMeshConnection; c != -1; c = m_offMeshConnections[c].next)
    {
        NavOffMeshConnection& con = m_offMeshConnections[c];
        const NavPolyRef conRef = EncodeNavPolyRef(con.salt, 0, kNavPolyKindOffMeshConnection, uint32_t(c));
        for (int end = 0; end < 2; ++end)
        {
            if (!con.endPoints[end].connected)
                continue;
            const bool endInCell = con.endPoints[end].tx == tile->header->x && con.endPoints[end].ty == tile->header->y;
            int prev = -1;
            for (int k = con.firstLink; k != -1;)
            {
                const int next = m_links[k].next;
                const bool intoTile = NavRefKind(m_links[k].ref) == kNavPolyKindGround && NavRefTile(m_links[k].ref) == slot &&
                                      NavRefSalt(m_links[k].ref) == tile->salt;
                if (m_links[k].edge == end && (endInCell || intoTile))
                {
                    unconnectLink(m_links[k].ref, conRef);
                    if (prev == -1)
                        con.firstLink = next;
                    else
                        m_links[prev].next = next;
                    freeLink(k);
                    con.endPoints[end].connected = 0;
                }
                else
                {
                    prev = k;
                }
                k = next;
            }
        }
    }
}

// ---- search adjacency ---------------------------------------------------------------------

namespace
{
// Entries of a tile mostly repeat the code before them: that one is tried first.
template <class T>
int NavSearchTableCode(T* table, int* count, T value, int& last)
{
    if (last >= 0 && last < *count && table[last] == value)
        return last;
    for (int i = 0; i < *count; ++i)
        if (table[i] == value)
            return last = i;
    if (*count == kNavSearchTableSize)
        return -1;
    table[*count] = value;
    return last = (*count)++;
}
} // namespace

int dtNavMesh::buildSearchLinks(NavPolyRef ref, NavSearchLink* entries, int maxEntries, NavSearchTables* tables) const
{
    const NavPoly* poly = nullptr;
    const NavLink* first = nullptr;
    if (NavRefKind(ref) == kNavPolyKindGround)
    {
        const dtMeshTile* tile = tileForRef(ref);
        if (tile == nullptr || int(NavRefIndex(ref)) >= tile->header->polyCount)
            return 0;
        poly = &tile->polys[NavRefIndex(ref)];
        first = getLink(tile->polyLinks[NavRefIndex(ref)]);
    }
    else
    {
        const NavOffMeshConnection* con = connectionForRef(ref);
        if (con == nullptr)
            return 0;
        first = getLink(con->firstLink);
    }
    int n = 0;
    int lastBase = -1, lastFlags = -1;
    for (const NavLink* link = first; link; link = getNextLink(link))
    {
        if (link->ref == 0)
            continue;
        if (n < maxEntries)
        {
            NavSearchLink& e = entries[n];
            const int base = NavSearchTableCode(tables->bases, &tables->baseCount, link->ref & ~NavPolyRef(0xffffu), lastBase);
            if (base < 0)
                return -1;
            e.index = uint16_t(NavRefIndex(link->ref));
            e.base = uint8_t(base);
            e.flags = 0;
            e.edge = e.bmin = e.bmax = 0;
            e.info = 0;
            const dtMeshTile* neiTile = nullptr;
            const NavPoly* neiPoly = nullptr;
            if (poly == nullptr || NavRefKind(link->ref) != kNavPolyKindGround ||
                NavStatusFailed(getTileAndPolyByRef(link->ref, &neiTile, &neiPoly)))
            {
                e.info = kNavSearchGeneral;
            }
            else
            {
                const int flags = NavSearchTableCode(tables->flags, &tables->flagCount, neiPoly->flags, lastFlags);
                if (flags < 0)
                    return -1;
                e.flags = uint8_t(flags);
                // The portal comes from the first link to the neighbour across an edge; the search
                // works it out from this link itself only when this is that link.
                bool earlier = false;
                const NavLink* other = first;
                for (; other != link; other = getNextLink(other))
                {
                    if (other->ref != link->ref)
                        continue;
                    earlier = true;
                    if (other->edge < poly->vertCount)
                        break;
                }
                if (earlier || link->edge >= poly->vertCount)
                    e.info |= kNavSearchScaled;
                for (; other; other = getNextLink(other))
                {
                    if (other->ref != link->ref || other->edge >= poly->vertCount)
                        continue;
                    e.info |= kNavSearchPortal;
                    e.edge = other->edge;
                    e.bmin = other->bmin;
                    e.bmax = other->bmax;
                    if (other->side == kNavLinkInternal || (other->bmin == 0 && other->bmax == 255))
                        e.info |= kNavSearchWholeEdge;
                    break;
                }
            }
        }
        ++n;
    }
    return n;
}

void dtNavMesh::markSearchDirty(int tileIndex)
{
    if (tileIndex >= 0 && tileIndex < m_tileCapacity)
    {
        m_tiles[tileIndex].searchDirty = 2;
        m_searchDirty = true;
    }
}

void dtNavMesh::markSearchPolyDirty(int tileIndex, uint32_t polyIndex)
{
    if (tileIndex < 0 || tileIndex >= m_tileCapacity)
        return;
    dtMeshTile& tile = m_tiles[tileIndex];
    if (tile.searchFirst == nullptr || tile.header == nullptr || int(polyIndex) >= tile.header->polyCount)
    {
        markSearchDirty(tileIndex);
        return;
    }
    if (tile.searchDirty == 2)
        return; // the whole tile is rebuilt (its arrays may still be sized for the slot's last tile)
    tile.searchPolyDirty[polyIndex] = 1;
    if (tile.searchDirty == 0)
        tile.searchDirty = 1;
    m_searchDirty = true;
}

// Rebuilds the marked polygons of a tile in their room; false when one does not fit or a table
// is full (the tile is then rebuilt whole).
bool dtNavMesh::updateSearchPolys(int tileIndex)
{
    dtMeshTile* tile = &m_tiles[tileIndex];
    const NavPolyRef base = getPolyRefBase(tile);
    bool fits = true;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        if (!tile->searchPolyDirty[i])
            continue;
        tile->searchPolyDirty[i] = 0;
        if (!fits)
            continue;
        const int room = int(tile->searchFirst[i + 1] - tile->searchFirst[i]);
        const int count = buildSearchLinks(base | NavPolyRef(i), &tile->searchLinks[tile->searchFirst[i]], room, tile->searchTables);
        if (count < 0 || count > room)
            fits = false;
        else
            tile->searchCount[i] = uint16_t(count);
    }
    tile->searchDirty = 0;
    return fits;
}

void dtNavMesh::freeSearchLinks(dtMeshTile* tile)
{
    dtFree(tile->searchFirst);
    dtFree(tile->searchCount);
    dtFree(tile->searchPolyDirty);
    dtFree(tile->searchLinks);
    dtFree(tile->searchTables);
    tile->searchFirst = nullptr;
    tile->searchCount = nullptr;
    tile->searchPolyDirty = nullptr;
    tile->searchLinks = nullptr;
    tile->searchTables = nullptr;
    tile->searchCapacity = 0;
    tile->searchPolyCapacity = 0;
    tile->searchDirty = 0;
    dtFree(tile->searchPolys);
    tile->searchPolys = nullptr;
    tile->searchPolysCapacity = 0;
}

void dtNavMesh::buildSearchPolys(dtMeshTile* tile)
{
    tile->searchPolysStale = 0;
    const int polyCount = tile->header->polyCount;
    if (tile->searchPolys == nullptr || polyCount > tile->searchPolysCapacity)
    {
        dtFree(tile->searchPolys);
        tile->searchPolysCapacity = polyCount > 0 ? polyCount : 1;
        tile->searchPolys = static_cast<NavSearchPoly*>(dtAlloc(sizeof(NavSearchPoly) * size_t(tile->searchPolysCapacity)));
        if (tile->searchPolys == nullptr)
        {
            // The search then reads the polygons themselves.
            tile->searchPolysCapacity = 0;
            return;
        }
    }
    for (int i = 0; i < polyCount; ++i)
    {
        const NavPoly& poly = tile->polys[i];
        NavSearchPoly& s = tile->searchPolys[i];
        std::memcpy(s.verts, poly.verts, sizeof(s.verts));
        s.vertCount = poly.vertCount;
        s.area = poly.area;
        s.pad = 0;
    }
}

void dtNavMesh::rebuildSearchLinks(int tileIndex)
{
    dtMeshTile* tile = &m_tiles[tileIndex];
    tile->searchDirty = 0;
    const int polyCount = tile->header->polyCount;
    int total = 0;
    for (int i = 0; i < polyCount; ++i)
        for (const NavLink* link = getLink(tile->polyLinks[i]); link; link = getNextLink(link))
            total += link->ref != 0;
    if (tile->searchFirst == nullptr || polyCount > tile->searchPolyCapacity)
    {
        dtFree(tile->searchFirst);
        dtFree(tile->searchCount);
        dtFree(tile->searchPolyDirty);
        const int polys = polyCount > 0 ? polyCount : 1;
        tile->searchFirst = static_cast<uint32_t*>(dtAlloc(sizeof(uint32_t) * size_t(polys + 1)));
        tile->searchCount = static_cast<uint16_t*>(dtAlloc(sizeof(uint16_t) * size_t(polys)));
        tile->searchPolyDirty = static_cast<uint8_t*>(dtAlloc(size_t(polys)));
        tile->searchPolyCapacity = polys;
    }
    if (tile->searchTables == nullptr)
        tile->searchTables = static_cast<NavSearchTables*>(dtAlloc(sizeof(NavSearchTables)));
    if (total > tile->searchCapacity || tile->searchLinks == nullptr)
    {
        dtFree(tile->searchLinks);
        const int capacity = total + total / 4 + 4;
        tile->searchLinks = static_cast<NavSearchLink*>(dtAlloc(sizeof(NavSearchLink) * size_t(capacity)));
        tile->searchCapacity = tile->searchLinks != nullptr ? capacity : 0;
    }
    if (tile->searchFirst == nullptr || tile->searchCount == nullptr || tile->searchPolyDirty == nullptr ||
        tile->searchLinks == nullptr || tile->searchTables == nullptr)
    {
        // Without memory for it the search reads the link chains of this tile.
        freeSearchLinks(tile);
        return;
    }
    tile->searchTables->baseCount = 0;
    tile->searchTables->flagCount = 0;
    const NavPolyRef base = getPolyRefBase(tile);
    int n = 0;
    for (int i = 0; i < polyCount; ++i)
    {
        tile->searchFirst[i] = uint32_t(n);
        const int count = buildSearchLinks(base | NavPolyRef(i), &tile->searchLinks[n], total - n, tile->searchTables);
        if (count < 0 || count > 0xffff)
        {
            // More neighbour tiles or polygon flags than the tables hold: the search reads the chains.
            freeSearchLinks(tile);
            return;
        }
        tile->searchCount[i] = uint16_t(count);
        tile->searchPolyDirty[i] = 0;
        n += count;
    }
    tile->searchFirst[polyCount] = uint32_t(n);
}

void dtNavMesh::flushSearchLinks()
{
    if (!m_searchDirty)
        return;
    m_searchDirty = false;
    for (int i = 0; i < m_tileCapacity; ++i)
    {
        if (m_tiles[i].searchDirty == 0 || m_tiles[i].header == nullptr)
            continue;
        if (m_tiles[i].searchDirty == 2 || m_tiles[i].searchFirst == nullptr || !updateSearchPolys(i))
            rebuildSearchLinks(i);
        if (m_tiles[i].searchPolysStale || m_tiles[i].searchPolys == nullptr)
            buildSearchPolys(&m_tiles[i]);
    }
}

// ---- tiles --------------------------------------------------------------------------------

bool dtNavMesh::validateTile(const NavMeshTileHeader* h, const unsigned char* data) const
{
    if (h->polyCount > 0xffff || h->detailMeshCount != h->polyCount)
        return false;
    const unsigned char* p = data + sizeof(NavMeshTileHeader) + 12 * size_t(h->vertCount);
    const NavPoly* polys = reinterpret_cast<const NavPoly*>(p);
    p += sizeof(NavPoly) * size_t(h->polyCount);
    const NavPolyDetail* details = reinterpret_cast<const NavPolyDetail*>(p);
    p += sizeof(NavPolyDetail) * size_t(h->detailMeshCount) + 12 * size_t(h->detailVertCount);
    const uint16_t* tris = reinterpret_cast<const uint16_t*>(p);
    p += kNavDetailTriSize * size_t(h->detailTriCount);
    const NavBVNode* nodes = reinterpret_cast<const NavBVNode*>(p);

    for (int i = 0; i < h->polyCount; ++i)
    {
        const NavPoly& poly = polys[i];
        if (poly.vertCount < 3 || poly.vertCount > kNavMeshVertsPerPoly || poly.area >= kNavAreaCount)
            return false;
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (poly.verts[j] >= h->vertCount)
                return false;
            const uint16_t code = poly.neis[j];
            if (code & kNavExternalLink)
            {
                if ((code & 0xff) > 7)
                    return false;
            }
            else if (code != 0 && int(code) > h->polyCount)
                return false;
        }
        const NavPolyDetail& pd = details[i];
        if (uint64_t(pd.vertBase) + pd.vertCount > uint64_t(h->detailVertCount) ||
            uint64_t(pd.triBase) + pd.triCount > uint64_t(h->detailTriCount))
            return false;
        for (int t = 0; t < pd.triCount; ++t)
        {
            const uint16_t* tri = &tris[(size_t(pd.triBase) + t) * 4];
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= poly.vertCount + pd.vertCount)
                    return false;
        }
    }
    for (int n = 0; n < h->bvNodeCount; ++n)
    {
        const int64_t i = nodes[n].i;
        if (i >= 0 ? i >= h->polyCount : (-i > int64_t(h->bvNodeCount) - n))
            return false;
    }
    for (int k = 0; k < 3; ++k)
        if (!(h->bmin[k] <= h->bmax[k]))
            return false;
    // Every vertex coordinate must be a number: links, heights and queries measure along them.
    const float* verts = reinterpret_cast<const float*>(data + sizeof(NavMeshTileHeader));
    for (size_t i = 0; i < 3 * size_t(h->vertCount); ++i)
        if (!std::isfinite(verts[i]))
            return false;
    const float* detailVerts = reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(details) +
                                                              sizeof(NavPolyDetail) * size_t(h->detailMeshCount));
    for (size_t i = 0; i < 3 * size_t(h->detailVertCount); ++i)
        if (!std::isfinite(detailVerts[i]))
            return false;
    return std::isfinite(h->bvQuantFactor) || h->bvNodeCount == 0;
}

NavStatus dtNavMesh::addTile(unsigned char* data, int dataSize, uint32_t flags, uint32_t surfaceID, NavPolyRef* result)
{
    if (data == nullptr || dataSize < int(sizeof(NavMeshTileHeader)) || m_hash == nullptr)
        return kNavFailure | kNavInvalidParam;
    NavMeshTileHeader* header = reinterpret_cast<NavMeshTileHeader*>(data);
    if (header->magic != kNavMeshMagic)
        return kNavFailure | kNavWrongMagic;
    if (header->version != kNavMeshVersion)
        return kNavFailure | kNavWrongVersion;
    if (getTileRefAt(surfaceID, header->x, header->y) != 0)
        return kNavFailure;
    const size_t size = ComputeNavMeshTileDataSize(*header);
    if (size == 0 || size != size_t(dataSize))
        return kNavFailure;
    if (!validateTile(header, data))
        return kNavFailure | kNavInvalidParam;

    int* polyLinks = static_cast<int*>(dtAlloc(sizeof(int) * size_t(header->polyCount > 0 ? header->polyCount : 1)));
    if (polyLinks == nullptr)
        return kNavFailure | kNavOutOfMemory;
    const int slot = allocTileSlot();
    if (slot == -1)
    {
        dtFree(polyLinks);
        return kNavFailure | kNavOutOfMemory;
    }

    dtMeshTile* tile = &m_tiles[slot];
    const int bucket = NavTileHash(header->x, header->y, m_hashMask);
    tile->next = m_hash[bucket];
    m_hash[bucket] = slot;

    unsigned char* p = data + sizeof(NavMeshTileHeader);
    tile->surfaceID = surfaceID;
    tile->header = header;
    tile->verts = reinterpret_cast<float*>(p);
    p += 12 * size_t(header->vertCount);
    tile->polys = reinterpret_cast<NavPoly*>(p);
    p += sizeof(NavPoly) * size_t(header->polyCount);
    tile->detailMeshes = reinterpret_cast<NavPolyDetail*>(p);
    p += sizeof(NavPolyDetail) * size_t(header->detailMeshCount);
    tile->detailVerts = reinterpret_cast<float*>(p);
    p += 12 * size_t(header->detailVertCount);
    tile->detailTris = reinterpret_cast<uint16_t*>(p);
    p += kNavDetailTriSize * size_t(header->detailTriCount);
    tile->bvTree = header->bvNodeCount > 0 ? reinterpret_cast<NavBVNode*>(p) : nullptr;
    tile->data = data;
    tile->dataSize = dataSize;
    tile->flags = flags;
    tile->polyLinks = polyLinks;
    // The slot's search polygons, if it kept any, are the last tile's.
    tile->searchPolysStale = 1;

    connectIntLinks(slot);

    const dtMeshTile* others[kNavMaxTilesAtCell];
    int n = getTilesAt(header->x, header->y, others, kNavMaxTilesAtCell);
    for (int i = 0; i < n; ++i)
    {
        const int other = int(others[i] - m_tiles);
        if (other == slot)
            continue;
        connectExtLinks(slot, other, -1);
        connectExtLinks(other, slot, -1);
    }
    for (int side = 0; side < 8; ++side)
    {
        n = getNeighbourTilesAt(header->x, header->y, side, others, kNavMaxTilesAtCell);
        for (int i = 0; i < n; ++i)
        {
            const int other = int(others[i] - m_tiles);
            connectExtLinks(slot, other, side);
            connectExtLinks(other, slot, (side + 4) & 7);
        }
    }
    for (int c = m_firstOffMeshConnection; c != -1; c = m_offMeshConnections[c].next)
    {
        const NavOffMeshConnection& con = m_offMeshConnections[c];
        bool touches = false;
        for (int end = 0; end < 2; ++end)
            if (!con.endPoints[end].connected && con.endPoints[end].tx == header->x && con.endPoints[end].ty == header->y)
                touches = true;
        if (touches)
            connectOffMeshConnection(c);
    }

    flushSearchLinks();
    if (result)
        *result = getTileRef(&m_tiles[slot]);
    ++m_tileCount;
    if (header->polyCount > m_maxTilePolys)
        m_maxTilePolys = header->polyCount;
    m_tileMinX = header->x < m_tileMinX ? header->x : m_tileMinX;
    m_tileMinY = header->y < m_tileMinY ? header->y : m_tileMinY;
    m_tileMaxX = header->x > m_tileMaxX ? header->x : m_tileMaxX;
    m_tileMaxY = header->y > m_tileMaxY ? header->y : m_tileMaxY;
    return kNavSuccess;
}

NavStatus dtNavMesh::removeTile(NavPolyRef ref, unsigned char** data, int* dataSize)
{
    if (ref == 0 || NavRefKind(ref) != kNavPolyKindGround)
        return kNavFailure | kNavInvalidParam;
    dtMeshTile* tile = tileForRef(ref);
    if (tile == nullptr)
        return kNavFailure | kNavInvalidParam;
    const int slot = int(tile - m_tiles);

    const int bucket = NavTileHash(tile->header->x, tile->header->y, m_hashMask);
    int prev = -1;
    for (int i = m_hash[bucket]; i != -1; prev = i, i = m_tiles[i].next)
    {
        if (i != slot)
            continue;
        if (prev == -1)
            m_hash[bucket] = m_tiles[i].next;
        else
            m_tiles[prev].next = m_tiles[i].next;
        break;
    }

    const NavPolyRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        for (int k = tile->polyLinks[i]; k != -1;)
        {
            const int next = m_links[k].next;
            unconnectLink(m_links[k].ref, base | NavPolyRef(i));
            freeLink(k);
            k = next;
        }
        tile->polyLinks[i] = -1;
    }
    removeConnectionLinksToTile(tile);

    if (tile->flags & kNavTileFreeData)
    {
        dtFree(tile->data);
        if (data)
            *data = nullptr;
        if (dataSize)
            *dataSize = 0;
    }
    else
    {
        if (data)
            *data = tile->data;
        if (dataSize)
            *dataSize = tile->dataSize;
    }
    dtFree(tile->polyLinks);
    // The slot keeps its adjacency buffers for the next tile it holds (carving puts a tile back
    // at once); they are read again only after that tile rebuilds them.
    dtMeshTile buffers = *tile;
    const uint32_t salt = (tile->salt + 1) & 0xffffu;
    std::memset(tile, 0, sizeof(dtMeshTile));
    tile->searchFirst = buffers.searchFirst;
    tile->searchCount = buffers.searchCount;
    tile->searchPolyDirty = buffers.searchPolyDirty;
    tile->searchLinks = buffers.searchLinks;
    tile->searchTables = buffers.searchTables;
    tile->searchCapacity = buffers.searchCapacity;
    tile->searchPolyCapacity = buffers.searchPolyCapacity;
    tile->searchPolys = buffers.searchPolys;
    tile->searchPolysCapacity = buffers.searchPolysCapacity;
    tile->salt = salt == 0 ? 1 : salt;
    tile->next = m_nextFreeTile;
    m_nextFreeTile = slot;
    --m_tileCount;
    flushSearchLinks();
    return kNavSuccess;
}

// ---- off-mesh connections -----------------------------------------------------------------

NavPolyRef dtNavMesh::addOffMeshConnection(const OffMeshConnectionParams& params)
{
    if (m_tileCount == 0)
        return 0;
    // An area outside the cost table makes no connection.
    if ((params.area & 0xff) >= kNavAreaCount)
        return 0;
    const int slot = allocConnection();
    if (slot == -1)
        return 0;
    NavOffMeshConnection& con = m_offMeshConnections[slot];
    const uint32_t salt = con.salt;
    std::memset(&con, 0, sizeof(con));
    con.salt = salt;
    con.next = m_firstOffMeshConnection;
    m_firstOffMeshConnection = slot;
    NavVcopy(con.endPoints[0].pos, params.startPos);
    NavVcopy(con.endPoints[1].pos, params.endPos);
    con.radius = params.width;
    con.costModifier = params.costModifier;
    con.linkDirection = params.linkDirection;
    con.flags = params.flags;
    con.area = uint8_t(params.area & 0xff);
    con.linkType = params.linkType;
    con.userID = params.userID;
    con.firstLink = -1;
    for (int end = 0; end < 2; ++end)
        calcTileLoc(con.endPoints[end].pos, &con.endPoints[end].tx, &con.endPoints[end].ty);
    connectOffMeshConnection(slot);
    flushSearchLinks();
    bumpTimeStamp();
    return EncodeNavPolyRef(salt, 0, kNavPolyKindOffMeshConnection, uint32_t(slot));
}

NavStatus dtNavMesh::removeOffMeshConnection(NavPolyRef ref)
{
    NavOffMeshConnection* con = connectionForRef(ref);
    if (con == nullptr)
        return kNavFailure | kNavInvalidParam;
    const int slot = int(NavRefIndex(ref));
    for (int k = con->firstLink; k != -1;)
    {
        const int next = m_links[k].next;
        unconnectLink(m_links[k].ref, ref);
        freeLink(k);
        k = next;
    }
    con->firstLink = -1;
    int prev = -1;
    for (int i = m_firstOffMeshConnection; i != -1; prev = i, i = m_offMeshConnections[i].next)
    {
        if (i != slot)
            continue;
        if (prev == -1)
            m_firstOffMeshConnection = m_offMeshConnections[i].next;
        else
            m_offMeshConnections[prev].next = m_offMeshConnections[i].next;
        break;
    }
    uint32_t salt = (con->salt + 1) & 0xffffu;
    con->salt = salt == 0 ? 1 : salt;
    con->endPoints[0].connected = con->endPoints[1].connected = 0;
    con->next = m_nextFreeOffMesh;
    m_offMeshInUse[slot] = 0;
    m_nextFreeOffMesh = slot;
    flushSearchLinks();
    bumpTimeStamp();
    return kNavSuccess;
}

// ---- spatial queries ----------------------------------------------------------------------

NavStatus dtNavMesh::queryPolygons(const float* center, const float* extents, dtQueryCallback* callback) const
{
    if (m_hash == nullptr || m_tileCount == 0 || callback == nullptr)
        return kNavSuccess;
    float bmin[3], bmax[3];
    NavVsub(bmin, center, extents);
    NavVadd(bmax, center, extents);
    int minX = NavTileCoordinate(bmin[0], m_params.tileSize);
    int minY = NavTileCoordinate(bmin[2], m_params.tileSize);
    int maxX = NavTileCoordinate(bmax[0], m_params.tileSize);
    int maxY = NavTileCoordinate(bmax[2], m_params.tileSize);
    minX = minX > m_tileMinX ? minX : m_tileMinX;
    minY = minY > m_tileMinY ? minY : m_tileMinY;
    maxX = maxX < m_tileMaxX ? maxX : m_tileMaxX;
    maxY = maxY < m_tileMaxY ? maxY : m_tileMaxY;

    const NavPoly* batchPolys[kNavQueryBatch];
    NavPolyRef batchRefs[kNavQueryBatch];
    const dtMeshTile* tiles[kNavMaxTilesAtCell];
    for (int y = minY; y <= maxY; ++y)
    {
        for (int x = minX; x <= maxX; ++x)
        {
            const int nt = getTilesAt(x, y, tiles, kNavMaxTilesAtCell);
            for (int ti = 0; ti < nt; ++ti)
            {
                const dtMeshTile* tile = tiles[ti];
                const NavPolyRef base = getPolyRefBase(tile);
                int n = 0;
                auto yield = [&](int polyIndex) {
                    batchPolys[n] = &tile->polys[polyIndex];
                    batchRefs[n] = base | NavPolyRef(polyIndex);
                    if (++n == kNavQueryBatch)
                    {
                        callback->process(tile, batchPolys, batchRefs, n);
                        n = 0;
                    }
                };
                const NavMeshTileHeader* h = tile->header;
                if (tile->bvTree != nullptr)
                {
                    const float factor = h->bvQuantFactor;
                    uint16_t qmin[3], qmax[3];
                    for (int k = 0; k < 3; ++k)
                    {
                        const float lo = NavClampf(bmin[k], h->bmin[k], h->bmax[k]) - h->bmin[k];
                        const float hi = NavClampf(bmax[k], h->bmin[k], h->bmax[k]) - h->bmin[k];
                        qmin[k] = uint16_t(NavQuantizeBound(factor * lo) & 0xfffe);
                        qmax[k] = uint16_t(NavQuantizeBound(factor * hi + 1) | 1);
                    }
                    const NavBVNode* node = tile->bvTree;
                    const NavBVNode* end = tile->bvTree + h->bvNodeCount;
                    while (node < end)
                    {
                        const bool overlap = NavOverlapQuantBounds(qmin, qmax, node->bmin, node->bmax);
                        const bool leaf = node->i >= 0;
                        if (leaf && overlap)
                            yield(node->i);
                        if (overlap || leaf)
                            ++node;
                        else
                            node += -node->i;
                    }
                }
                else
                {
                    for (int i = 0; i < h->polyCount; ++i)
                    {
                        const NavPoly& poly = tile->polys[i];
                        float pmin[3], pmax[3];
                        NavVcopy(pmin, &tile->verts[poly.verts[0] * 3]);
                        NavVcopy(pmax, pmin);
                        for (int j = 1; j < poly.vertCount; ++j)
                        {
                            NavVmin(pmin, &tile->verts[poly.verts[j] * 3]);
                            NavVmax(pmax, &tile->verts[poly.verts[j] * 3]);
                        }
                        if (NavOverlapBounds(bmin, bmax, pmin, pmax))
                            yield(i);
                    }
                }
                if (n > 0)
                    callback->process(tile, batchPolys, batchRefs, n);
            }
        }
    }
    return kNavSuccess;
}

NavPolyRef dtNavMesh::findNearestPoly(const float* center, const float* extents, float* nearestPt) const
{
    NavMeshNearestQuery query(center);
    queryPolygons(center, extents, &query);
    if (nearestPt)
        NavVcopy(nearestPt, query.m_nearest.point);
    return query.m_nearest.ref;
}
