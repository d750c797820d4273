#pragma once
// The runtime navigation mesh: the tiles of every loaded navigation data instance in one tile
// grid, polygon links inside tiles, across tile borders and to off-mesh connections, and the
// spatial lookups over them. Tile blobs are read in place; links, connections and the tile hash
// live in pools that grow by doubling and are reused through free lists.

#include "Runtime/NavMesh/NavMeshTile.h"
#include "Runtime/NavMesh/NavMeshTypes.h"

struct NavMeshParams
{
    float tileSize;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float cellSize;
};

struct NavLink
{
    NavPolyRef ref;
    int next;
    uint8_t edge;
    uint8_t side;
    uint8_t bmin;
    uint8_t bmax;
};

struct NavOffMeshConnectionEnd
{
    float pos[3];
    float mapped[3];
    int tx;
    int ty;
    uint8_t connected;
};

struct NavOffMeshConnection
{
    NavOffMeshConnectionEnd endPoints[2];
    float radius;
    float costModifier;
    uint8_t linkDirection;
    uint32_t flags;
    uint8_t area;
    uint16_t linkType;
    uint32_t userID;
    int firstLink;
    uint32_t salt;
    int next;
};

// What addOffMeshConnection is given.
struct OffMeshConnectionParams
{
    float startPos[3];
    float endPos[3];
    float width;
    float costModifier;
    uint8_t linkDirection;
    uint32_t flags;
    uint16_t area;
    uint16_t linkType;
    uint32_t userID;
};

constexpr uint32_t kNavTileFreeData = 1;

// One entry of a polygon's search adjacency: a link as the path search reads it. The entries of a
// polygon follow its link chain in order (links to no polygon left out); each tile keeps those of
// its polygons in one array, rebuilt whenever a chain of the tile changes. An entry names its
// neighbour's reference and flags through two small tables of the tile.
struct NavSearchLink
{
    uint16_t index; // the neighbour's reference is tables.bases[base] | index
    uint8_t base;
    uint8_t flags;  // the neighbour polygon's flags are tables.flags[flags]
    uint8_t edge;   // edge and range of the portal link: the first link to the same neighbour
    uint8_t bmin;   // across one of the polygon's edges
    uint8_t bmax;
    uint8_t info;   // kNavSearch* bits
};
static_assert(sizeof(NavSearchLink) == 8, "search entries are 8 bytes");

constexpr int kNavSearchTableSize = 256;
struct NavSearchTables
{
    NavPolyRef bases[kNavSearchTableSize]; // references with index 0
    uint32_t flags[kNavSearchTableSize];
    int baseCount;
    int flagCount;
};
// A connection at either end, or a neighbour that did not resolve: the search asks the mesh.
constexpr uint8_t kNavSearchGeneral = 1;
constexpr uint8_t kNavSearchPortal = 2;    // edge, bmin and bmax give the portal (else there is none)
constexpr uint8_t kNavSearchWholeEdge = 4; // the portal is the whole edge
// The range is scaled as the portal lookup scales it (by 1/255) rather than divided by 255: the
// search met this neighbour through a link the portal lookup resolves.
constexpr uint8_t kNavSearchScaled = 8;

// What the path search reads of a polygon, 16 bytes to a polygon (four to a cache line) in an
// array of the tile built when the tile arrives: the search touches no polygon record.
struct NavSearchPoly
{
    uint16_t verts[kNavMeshVertsPerPoly];
    uint8_t vertCount;
    uint8_t area;
    uint16_t pad;
};
static_assert(sizeof(NavSearchPoly) == 16, "search polygons are 16 bytes");

struct dtMeshTile
{
    uint32_t surfaceID;
    uint32_t salt;
    NavMeshTileHeader* header;
    int* polyLinks;
    NavPoly* polys;
    float* verts;
    NavPolyDetail* detailMeshes;
    float* detailVerts;
    uint16_t* detailTris;
    NavBVNode* bvTree;
    unsigned char* data;
    int dataSize;
    uint32_t flags;
    int next;
    // Search adjacency: the searchCount[i] entries of polygon i start at searchLinks[searchFirst[i]],
    // with room up to searchFirst[i + 1]; searchFirst is null while it could not be built. A
    // polygon whose links changed is rebuilt in its room (searchPolyDirty), the tile when a
    // polygon outgrows it or every chain changed (searchDirty 2).
    uint32_t* searchFirst;
    uint16_t* searchCount;
    uint8_t* searchPolyDirty;
    NavSearchLink* searchLinks;
    NavSearchTables* searchTables;
    int searchCapacity;
    int searchPolyCapacity; // polygons the per-polygon arrays hold (they stay with a free slot)
    uint8_t searchDirty;
    // Null while it could not be built; stale once a new tile's polygons take the slot.
    NavSearchPoly* searchPolys;
    int searchPolysCapacity;
    uint8_t searchPolysStale;
};

class dtQueryCallback
{
public:
    virtual ~dtQueryCallback() = default;
    virtual void process(const dtMeshTile* tile, const NavPoly** polys, const NavPolyRef* refs, int count) = 0;
};

class dtNavMesh
{
public:
    dtNavMesh();
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    NavStatus init(const NavMeshParams& params);
    const NavMeshParams& getParams() const { return m_params; }

    NavStatus addTile(unsigned char* data, int dataSize, uint32_t flags, uint32_t surfaceID, NavPolyRef* result);
    NavStatus removeTile(NavPolyRef ref, unsigned char** data, int* dataSize);

    NavPolyRef addOffMeshConnection(const OffMeshConnectionParams& params);
    NavStatus removeOffMeshConnection(NavPolyRef ref);

    NavStatus queryPolygons(const float* center, const float* extents, dtQueryCallback* callback) const;
    NavPolyRef findNearestPoly(const float* center, const float* extents, float* nearestPt) const;

    void calcTileLoc(const float* pos, int* tx, int* ty) const;
    NavPolyRef getTileRefAt(uint32_t surfaceID, int x, int y) const;
    int getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const;
    int getNeighbourTilesAt(int x, int y, int side, const dtMeshTile** tiles, int maxTiles) const;
    const dtMeshTile* getTileByRef(NavPolyRef ref) const;
    NavPolyRef getTileRef(const dtMeshTile* tile) const;
    NavPolyRef getPolyRefBase(const dtMeshTile* tile) const;
    // Ground polygons are resolved here (the searches call this per link); connections and bad
    // references go through the out-of-line part.
    NavStatus getTileAndPolyByRef(NavPolyRef ref, const dtMeshTile** tile, const NavPoly** poly) const
    {
        const uint32_t slot = NavRefTile(ref);
        if (ref != 0 && NavRefKind(ref) == kNavPolyKindGround && slot < uint32_t(m_tileCapacity))
        {
            const dtMeshTile* t = &m_tiles[slot];
            if (t->salt == NavRefSalt(ref) && t->header != nullptr && int(NavRefIndex(ref)) < t->header->polyCount)
            {
                *tile = t;
                *poly = &t->polys[NavRefIndex(ref)];
                return kNavSuccess;
            }
        }
        return getTileAndPolyByRefGeneral(ref, tile, poly);
    }
    NavStatus getTileAndPolyByRefGeneral(NavPolyRef ref, const dtMeshTile** tile, const NavPoly** poly) const;
    void getTileAndPolyByRefUnsafe(NavPolyRef ref, const dtMeshTile** tile, const NavPoly** poly) const
    {
        const dtMeshTile* t = &m_tiles[NavRefTile(ref)];
        *tile = t;
        *poly = &t->polys[NavRefIndex(ref)];
    }
    bool isValidPolyRef(NavPolyRef ref) const;
    const NavLink* getFirstLink(NavPolyRef ref) const;
    const NavLink* getLink(int index) const { return index >= 0 && index < m_linkCapacity ? &m_links[index] : nullptr; }
    const NavLink* getNextLink(const NavLink* link) const { return getLink(link->next); }
    uint32_t getPolyFlags(NavPolyRef ref) const;
    uint8_t getPolyArea(NavPolyRef ref) const;
    void getPolyFlagsAndArea(NavPolyRef ref, uint32_t* flags, uint8_t* area) const;
    const NavOffMeshConnection* getOffMeshConnection(NavPolyRef ref) const;
    NavStatus getOffMeshConnectionEndPoints(NavPolyRef prevRef, NavPolyRef connectionRef, float* startPos, float* endPos) const;
    NavStatus getOffMeshConnectionUserID(NavPolyRef ref, uint32_t* userID) const;
    NavStatus setOffMeshConnectionCostModifier(NavPolyRef ref, float costModifier);
    NavStatus setOffMeshConnectionFlags(NavPolyRef ref, uint32_t flags);
    // Copies the polygon's vertices (vertCount × 3 floats); with neighbours, fills maxNeis slots per
    // edge with the polygons linked across it. Returns the vertex count, 0 for connections and bad references.
    int getPolyVerticesAndNeighbours(NavPolyRef ref, float* verts, NavPolyRef* neighbours, int maxNeis) const;
    // Writes up to maxEntries search entries of a polygon or connection from its links, adding
    // the references and flags they name to tables; returns how many it has (0 for a bad
    // reference), or -1 when a table is full.
    int buildSearchLinks(NavPolyRef ref, NavSearchLink* entries, int maxEntries, NavSearchTables* tables) const;

    // A hint only: starts loading a ground polygon's record when its tile slot is in use.
    void prefetchPoly(NavPolyRef ref) const
    {
        const uint32_t slot = NavRefTile(ref);
        if (NavRefKind(ref) == kNavPolyKindGround && slot < uint32_t(m_tileCapacity) && m_tiles[slot].polys != nullptr)
            __builtin_prefetch(&m_tiles[slot].polys[NavRefIndex(ref)]);
    }
    int getMaxTiles() const { return m_tileCapacity; }
    const dtMeshTile* getTile(int index) const { return index >= 0 && index < m_tileCapacity ? &m_tiles[index] : nullptr; }
    int getTileCount() const { return m_tileCount; }
    // The most polygons any tile added so far has had (it does not shrink when tiles go).
    int getMaxTilePolys() const { return m_maxTilePolys; }
    uint32_t getTimeStamp() const { return m_timeStamp; }
    int getFirstOffMeshConnection() const { return m_firstOffMeshConnection; }
    int getOffMeshConnectionCapacity() const { return m_offMeshCapacity; }
    const NavOffMeshConnection* getOffMeshConnectionAt(int index) const
    {
        return index >= 0 && index < m_offMeshCapacity ? &m_offMeshConnections[index] : nullptr;
    }
    void getTileBounds(int* minX, int* minY, int* maxX, int* maxY) const
    {
        *minX = m_tileMinX; *minY = m_tileMinY; *maxX = m_tileMaxX; *maxY = m_tileMaxY;
    }

private:
    dtMeshTile* tileForRef(NavPolyRef ref) const;
    NavOffMeshConnection* connectionForRef(NavPolyRef ref) const;
    int allocTileSlot();
    int allocLink();
    void freeLink(int index);
    int allocConnection();
    bool growTiles();
    bool growLinks();
    bool growConnections();
    void bumpTimeStamp();

    void markSearchDirty(int tileIndex);
    void markSearchPolyDirty(int tileIndex, uint32_t polyIndex);
    bool updateSearchPolys(int tileIndex);
    void rebuildSearchLinks(int tileIndex);
    void flushSearchLinks();
    void freeSearchLinks(dtMeshTile* tile);
    void buildSearchPolys(dtMeshTile* tile);

    void connectIntLinks(int tileIndex);
    void connectExtLinks(int tileIndex, int targetIndex, int side);
    int findConnectingPolys(const float* profile, int profileCount, const dtMeshTile* tile, int side,
                            NavPolyRef* refs, float* ranges, int maxPolys) const;
    int buildEdgeProfile(const dtMeshTile* tile, const NavPoly* poly, int edge, float* points, int maxPoints) const;
    void connectOffMeshConnection(int connectionIndex);
    void unconnectLink(NavPolyRef from, NavPolyRef to);
    void removeConnectionLinksToTile(const dtMeshTile* tile);
    bool validateTile(const NavMeshTileHeader* header, const unsigned char* data) const;

    int m_hashSize;
    int m_hashMask;
    int* m_hash;
    int m_nextFreeTile;
    int m_tileCapacity;
    dtMeshTile* m_tiles;
    int m_tileCount;
    int m_nextFreeLink;
    int m_linkCapacity;
    NavLink* m_links;
    int m_nextFreeOffMesh;
    int m_offMeshCapacity;
    NavOffMeshConnection* m_offMeshConnections;
    uint8_t* m_offMeshInUse;
    int m_firstOffMeshConnection;
    uint32_t m_timeStamp;
    int m_tileMinX, m_tileMinY, m_tileMaxX, m_tileMaxY;
    int m_maxTilePolys;
    bool m_searchDirty = false;
    NavMeshParams m_params;
};
