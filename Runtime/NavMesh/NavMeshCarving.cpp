#include "Runtime/NavMesh/NavMeshCarving.h"

#include "Runtime/NavMesh/NavMeshCarveTile.h"
#include "Runtime/NavMesh/NavMeshDataTypes.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshMemory.h"

#include <algorithm>
#include <cstring>

bool NavBoundsOverlap(const MinMaxAABB& a, const MinMaxAABB& b)
{
    return a.m_Min.x <= b.m_Max.x && a.m_Max.x >= b.m_Min.x && a.m_Min.y <= b.m_Max.y && a.m_Max.y >= b.m_Min.y &&
           a.m_Min.z <= b.m_Max.z && a.m_Max.z >= b.m_Min.z;
}

namespace
{
// The one batch in flight: the jobs read it, each writes only its own result.
struct NavCarveJobData
{
    const NavMeshManager* manager;
    const NavMeshCarving::TileJob* jobs;
    int jobCount;
    NavMeshCarving::TileResult* results;
};
NavCarveJobData gNavCarveJobData;

MinMaxAABB NavShapeBounds(const NavMeshObstacleShape& shape)
{
    return MinMaxAABB(Vector3f(shape.boundsMin[0], shape.boundsMin[1], shape.boundsMin[2]),
                      Vector3f(shape.boundsMax[0], shape.boundsMax[1], shape.boundsMax[2]));
}
} // namespace

NavMeshCarving::NavMeshCarving(NavMeshManager& manager) : m_Manager(manager), m_Slots(kMemAI), m_FreeSlots(kMemAI), m_DirtyBounds(kMemAI), m_Results(kMemAI) {}

NavMeshCarving::~NavMeshCarving()
{
    if (m_Scheduled)
        CompleteJob(m_Fence);
    for (TileResult& r : m_Results)
        dtFree(r.data);
}

int NavMeshCarving::AddObstacle(NavMeshObstacle& obstacle)
{
    int slot;
    if (!m_FreeSlots.empty())
    {
        slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    }
    else
    {
        slot = int(m_Slots.size());
        m_Slots.push_back(Slot{});
    }
    Slot& s = m_Slots[size_t(slot)];
    std::memset(&s.shape, 0, sizeof(s.shape));
    s.carvedBounds = MinMaxAABB();
    s.obstacle = &obstacle;
    s.seenVersion = -1;
    return slot;
}

void NavMeshCarving::RemoveObstacle(int& slot)
{
    if (slot < 0 || slot >= int(m_Slots.size()) || m_Slots[size_t(slot)].obstacle == nullptr)
    {
        slot = -1;
        return;
    }
    Slot& s = m_Slots[size_t(slot)];
    // A slot that never took a shape has carved nothing.
    if (s.seenVersion != -1)
        m_DirtyBounds.push_back(s.carvedBounds);
    s.obstacle = nullptr;
    m_FreeSlots.push_back(slot);
    slot = -1;
}

void NavMeshCarving::AddSurface(int surfaceID)
{
    m_NewSurfaces.insert(surfaceID);
}

void NavMeshCarving::PrepareCarving()
{
    if (!m_Jobs.empty())
        ApplyCarveResults();
    bool anyObstacle = false;
    for (const Slot& s : m_Slots)
        anyObstacle = anyObstacle || s.obstacle != nullptr;
    if (!anyObstacle && m_DirtyBounds.empty())
        return;
    std::vector<MinMaxAABB> changed;
    for (Slot& s : m_Slots)
    {
        if (s.obstacle == nullptr || s.obstacle->GetVersion() == s.seenVersion)
            continue;
        if (s.seenVersion != -1)
            m_DirtyBounds.push_back(s.carvedBounds);
        s.seenVersion = s.obstacle->GetVersion();
        s.obstacle->GetCarveShape(s.shape);
        s.carvedBounds = NavShapeBounds(s.shape);
        changed.push_back(s.carvedBounds);
    }
    if (changed.empty() && m_DirtyBounds.empty() && m_NewSurfaces.empty())
        return;

    const NavMeshParams& params = m_Manager.GetBakeSettings();
    const float h = params.walkableHeight;
    const float r = params.walkableRadius;
    std::vector<NavMeshTileBounds> tiles;
    m_Manager.GetTileBounds(tiles);
    std::vector<int> collected;
    for (const NavMeshTileBounds& tile : tiles)
    {
        MinMaxAABB reach(Vector3f(tile.bmin[0], tile.bmin[1], tile.bmin[2]), Vector3f(tile.bmax[0], tile.bmax[1], tile.bmax[2]));
        reach.m_Min.x -= 1.415f * r;
        reach.m_Min.z -= 1.415f * r;
        reach.m_Max.x += 1.415f * r;
        reach.m_Max.z += 1.415f * r;
        reach.m_Max.y += h;
        const bool isNew = m_NewSurfaces.count(tile.surfaceID) != 0;
        bool dirtyHit = false;
        if (!isNew)
        {
            for (const MinMaxAABB& b : m_DirtyBounds)
                dirtyHit = dirtyHit || NavBoundsOverlap(reach, b);
            bool changedHit = false;
            for (const MinMaxAABB& b : changed)
                changedHit = changedHit || NavBoundsOverlap(reach, b);
            if (!dirtyHit && !changedHit)
                continue;
        }
        collected.clear();
        for (size_t i = 0; i < m_Slots.size(); ++i)
            if (m_Slots[i].obstacle != nullptr && NavBoundsOverlap(m_Slots[i].carvedBounds, reach))
                collected.push_back(int(i));
        if (collected.empty() && !dirtyHit)
            continue;
        TileJob job{tile.x, tile.y, tile.surfaceID, dynamic_array<NavMeshObstacleShape>(kMemAI)};
        for (int i : collected)
            job.obstacles.push_back(m_Slots[size_t(i)].shape);
        m_Jobs.push_back(std::move(job));
    }
    m_Results.clear();
    m_Results.resize(m_Jobs.size(), TileResult{nullptr, 0, 0});
    m_NewSurfaces.clear();
    m_DirtyBounds.clear();
}

void NavMeshCarving::ScheduleCarving()
{
    if (m_Jobs.empty())
        return;
    gNavCarveJobData = NavCarveJobData{&m_Manager, m_Jobs.data(), int(m_Jobs.size()), m_Results.data()};
    if (!JobQueueExists())
    {
        // Without job workers the tiles are built here; they still show at the next apply.
        for (size_t i = 0; i < m_Jobs.size(); ++i)
            CarveTileJob(&gNavCarveJobData, unsigned(i));
        return;
    }
    ScheduleJobForEach(m_Fence, &NavMeshCarving::CarveTileJob, &gNavCarveJobData, int(m_Jobs.size()));
    m_Scheduled = true;
}

void NavMeshCarving::CarveTileJob(void* userData, unsigned index)
{
    NavCarveJobData& batch = *static_cast<NavCarveJobData*>(userData);
    if (int(index) >= batch.jobCount)
        return;
    const TileJob& job = batch.jobs[index];
    TileResult& result = batch.results[index];
    result = TileResult{nullptr, 0, kNavCarveBadTile};
    const NavMeshTileData* baked = batch.manager->FindBakedTile(job.surfaceID, job.x, job.y);
    if (baked == nullptr)
        return;
    std::vector<NavMeshObstacleShape> shapes(job.obstacles.begin(), job.obstacles.end());
    std::stable_sort(shapes.begin(), shapes.end(), [](const NavMeshObstacleShape& a, const NavMeshObstacleShape& b) {
        if (a.center[0] != b.center[0])
            return a.center[0] < b.center[0];
        if (a.center[2] != b.center[2])
            return a.center[2] < b.center[2];
        if (a.center[1] != b.center[1])
            return a.center[1] < b.center[1];
        const float la = a.extents[0] * a.extents[0] + a.extents[1] * a.extents[1] + a.extents[2] * a.extents[2];
        const float lb = b.extents[0] * b.extents[0] + b.extents[1] * b.extents[1] + b.extents[2] * b.extents[2];
        return la > lb;
    });
    const NavMeshParams& params = batch.manager->GetBakeSettings();
    result.status = CarveTile(result.data, result.size, baked->m_MeshData.data(), int(baked->m_MeshData.size()), int(shapes.size()),
                              shapes.data(), params.walkableHeight, params.walkableRadius, params.tileSize);
}

void NavMeshCarving::ApplyCarveResults()
{
    if (m_Scheduled)
    {
        CompleteJob(m_Fence);
        m_Scheduled = false;
    }
    for (size_t i = 0; i < m_Jobs.size() && i < m_Results.size(); ++i)
    {
        const TileJob& job = m_Jobs[i];
        TileResult& result = m_Results[i];
        if (result.status == kNavCarveNothing)
            m_Manager.RestoreBakedTile(job.surfaceID, job.x, job.y);
        else
        {
            m_Manager.RemoveTileAt(job.surfaceID, job.x, job.y);
            if (result.status == kNavCarveBuilt && result.data != nullptr && result.size > 0)
                m_Manager.AddCarvedTile(static_cast<unsigned char*>(result.data), result.size, job.surfaceID);
            else
                dtFree(result.data);
        }
        result.data = nullptr;
    }
    m_Jobs.clear();
    m_Results.clear();
}
