#pragma once
// Local navigation state of a crowd agent: its path corridor (the polygons from the one under the
// agent to the one of its target, with its position and target on the mesh) and its local
// boundary (the nearest wall segments around it). Plain records; every operation takes the query
// object and filter of the calling thread.

#include "Runtime/NavMesh/NavMeshQuery.h"

constexpr uint8_t kCorridorUsable = 1;
constexpr uint8_t kCorridorPartial = 2;

class PathCorridor
{
public:
    PathCorridor() = default;
    ~PathCorridor();
    PathCorridor(const PathCorridor&) = delete;
    PathCorridor& operator=(const PathCorridor&) = delete;

    bool init(const dtNavMesh* mesh, int growthStep);
    void reset(NavPolyRef ref, const float* pos);
    void resetToInvalid();
    // False when the path cannot grow to hold the new one; the old path is then kept and unusable.
    bool setCorridor(const float* target, const dtNavMeshQuery* query, const NavPolyRef* path, int length, bool partial);
    NavStatus findCorners(float* cornerVerts, uint8_t* cornerFlags, NavPolyRef* cornerPolys, int* cornerCount,
                          int maxCorners, const dtNavMeshQuery* query) const;
    void optimizePathVisibility(const float* next, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    bool optimizePathTopology(dtNavMeshQuery* query, const dtQueryFilter* filter);
    bool moveOverOffmeshConnection(NavPolyRef connection, const dtNavMeshQuery* query, float* startPos, float* endPos);
    void movePosition(const float* newPos, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    bool reuseForTarget(NavPolyRef targetRef, const float* targetPos);
    bool isStale() const;
    void setStamp(bool invalidate);
    void setUsable(bool usable)
    {
        m_flags = usable ? uint8_t(m_flags | kCorridorUsable) : uint8_t(m_flags & ~kCorridorUsable);
    }
    void snapToTarget();

    const float* getPos() const { return m_pos; }
    const float* getTarget() const { return m_target; }
    NavPolyRef getFirstPoly() const { return m_npath ? m_path[0] : 0; }
    NavPolyRef getLastPoly() const { return m_npath ? m_path[m_npath - 1] : 0; }
    const NavPolyRef* getPath() const { return m_path; }
    int getPathCount() const { return m_npath; }
    int getCapacity() const { return m_maxPath; }
    bool isUsable() const { return (m_flags & kCorridorUsable) != 0; }
    bool isPartial() const { return (m_flags & kCorridorPartial) != 0; }
    uint32_t getStamp() const { return m_stamp; }

private:
    bool ensureCapacity(int length);

    float m_pos[3] = {0, 0, 0};
    float m_target[3] = {0, 0, 0};
    const dtNavMesh* m_mesh = nullptr;
    NavPolyRef* m_path = nullptr;
    int m_npath = 0;
    int m_maxPath = 0;
    int m_growth = 0;
    uint8_t m_flags = 0;
    uint32_t m_stamp = 0;
};

// Merges the visited polygons of a surface move into the front of a path; the new length.
int MergeCorridorStartMoved(NavPolyRef* path, int npath, int maxPath, const NavPolyRef* visited, int nvisited);
// Replaces the front of a path by a shortcut; the new length.
int MergeCorridorStartShortcut(NavPolyRef* path, int npath, int maxPath, const NavPolyRef* visited, int nvisited);

class LocalBoundary
{
public:
    static constexpr int kMaxSegments = 8;

    LocalBoundary() { reset(); }
    void reset();
    void update(NavPolyRef ref, const float* pos, float collisionQueryRange, const dtNavMeshQuery* query,
                const dtQueryFilter* filter);

    const float* getCenter() const { return m_center; }
    int getSegmentCount() const { return m_nsegs; }
    const float* getSegment(int i) const { return m_segs[i].s; }
    float getSegmentDistance(int i) const { return m_segs[i].d; }

private:
    struct Segment
    {
        float s[6];
        float d;
    };
    void addSegment(float dist, const float* seg);

    float m_center[3];
    Segment m_segs[kMaxSegments];
    int m_nsegs;
};
