#pragma once
// Decides which tiles must be rebuilt because carving obstacles appeared, moved or went away,
// rebuilds them from their baked blobs on job workers and swaps the results into the runtime mesh
// at the start of the next navigation update. Carving never accumulates: every carved tile is
// built from its baked blob and the obstacles touching it now.

#include "Runtime/Math/AABB.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/Threads/JobQueue.h"

#include <set>
#include <vector>

class NavMeshManager;

class NavMeshCarving
{
public:
    struct Slot
    {
        NavMeshObstacleShape shape;
        MinMaxAABB carvedBounds;
        NavMeshObstacle* obstacle;
        int seenVersion;
    };
    struct TileJob
    {
        int x;
        int y;
        int surfaceID;
        dynamic_array<NavMeshObstacleShape> obstacles;
    };
    struct TileResult
    {
        void* data;
        int size;
        int status;
    };

    explicit NavMeshCarving(NavMeshManager& manager);
    ~NavMeshCarving();
    NavMeshCarving(const NavMeshCarving&) = delete;
    NavMeshCarving& operator=(const NavMeshCarving&) = delete;

    int AddObstacle(NavMeshObstacle& obstacle);
    void RemoveObstacle(int& slot);
    void AddSurface(int surfaceID);
    void PrepareCarving();
    void ScheduleCarving();
    static void CarveTileJob(void* userData, unsigned index);
    void ApplyCarveResults();

    const std::vector<TileJob>& GetJobs() const { return m_Jobs; }
    const dynamic_array<Slot>& GetSlots() const { return m_Slots; }
    const dynamic_array<MinMaxAABB>& GetDirtyBounds() const { return m_DirtyBounds; }

private:
    NavMeshManager& m_Manager;
    JobFence m_Fence;
    bool m_Scheduled = false;
    dynamic_array<Slot> m_Slots;
    dynamic_array<int> m_FreeSlots;
    dynamic_array<MinMaxAABB> m_DirtyBounds;
    std::set<int> m_NewSurfaces;
    std::vector<TileJob> m_Jobs;
    dynamic_array<TileResult> m_Results;
};

// Closed intervals on every axis.
bool NavBoundsOverlap(const MinMaxAABB& a, const MinMaxAABB& b);
