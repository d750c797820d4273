#include "Runtime/NavMesh/NavMeshManager.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/NavMesh/NavMeshMemory.h"
#include "Runtime/NavMesh/NavMeshQuery.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
NavMeshManager* gNavMeshManager = nullptr;

void* NavManagerAlloc(size_t size)
{
    return AllocateWithLabel(size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}
void NavManagerFree(void* ptr)
{
    if (ptr)
        FreeWithLabel(ptr, kMemAI);
}
void* NavManagerAllocTemp(size_t size)
{
    return AllocateWithLabel(size, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}
void NavManagerFreeTemp(void* ptr)
{
    if (ptr)
        FreeWithLabel(ptr, kMemTempAlloc);
}
void* NavManagerRealloc(void* ptr, size_t size)
{
    return ReallocateWithLabel(ptr, size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

template<class T, class... Args>
T* NavManagerNew(Args&&... args)
{
    void* mem = dtAlloc(sizeof(T));
    return mem ? new (mem) T(static_cast<Args&&>(args)...) : nullptr;
}

template<class T>
void NavManagerDelete(T* p)
{
    if (p)
    {
        p->~T();
        dtFree(p);
    }
}

bool NavBakeSettingMatches(float a, float b) { return std::fabs(a - b) <= 1e-5f; }

void NavMeshDataWillBeDestroyed(NavMeshData& data)
{
    if (gNavMeshManager)
        gNavMeshManager->UnloadAsset(data);
}

const NavMeshTileHeader* NavTileHeaderOf(const NavMeshTileData& tile)
{
    if (tile.m_MeshData.size() < sizeof(NavMeshTileHeader))
        return nullptr;
    return reinterpret_cast<const NavMeshTileHeader*>(tile.m_MeshData.data());
}
} // namespace

NavMeshManager* GetNavMeshManager() { return gNavMeshManager; }

void NavMeshManagerFirstStep()
{
    if (gNavMeshManager)
        gNavMeshManager->Update();
}

void NavMeshManagerSecondStep()
{
    if (gNavMeshManager)
    {
        gNavMeshManager->UpdateObstacles();
        gNavMeshManager->UpdateCarving();
    }
}

void CreateNavMeshManager()
{
    if (gNavMeshManager == nullptr)
        gNavMeshManager = new NavMeshManager();
    GetPlayerLoopCallbacks().navMeshUpdateCrowd = &NavMeshManagerFirstStep;
    GetPlayerLoopCallbacks().navMeshUpdateCarving = &NavMeshManagerSecondStep;
}

void DestroyNavMeshManager()
{
    if (GetPlayerLoopCallbacks().navMeshUpdateCrowd == &NavMeshManagerFirstStep)
        GetPlayerLoopCallbacks().navMeshUpdateCrowd = nullptr;
    if (GetPlayerLoopCallbacks().navMeshUpdateCarving == &NavMeshManagerSecondStep)
        GetPlayerLoopCallbacks().navMeshUpdateCarving = nullptr;
    delete gNavMeshManager;
    gNavMeshManager = nullptr;
}

namespace
{
const char* const kNavAgentAndObstacleWarning =
    "NavMeshAgent and NavMeshObstacle components are active at the same time. This can lead to errorneous behavior.";

// The first component of the class (or derived) on the game object, when it is registered.
template<class T>
bool NavHasRegistered(Zorvo::GameObject* go, int classID)
{
    if (go == nullptr)
        return false;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Zorvo::Component& c = go->GetComponentAtIndex(i);
        if (c.IsDerivedFrom(classID))
            return static_cast<T&>(c).GetManagerIndex() != -1;
    }
    return false;
}
} // namespace

void NavMeshManager::RegisterAgent(NavMeshAgent& agent)
{
    agent.SetManagerIndex(int(m_Agents.size()));
    m_Agents.push_back(&agent);
    if (NavHasRegistered<NavMeshObstacle>(agent.GetGameObjectPtr(), ClassID_NavMeshObstacle))
        WarningStringObject(kNavAgentAndObstacleWarning, agent.GetGameObject().GetInstanceID());
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle)
{
    obstacle.SetManagerIndex(int(m_Obstacles.size()));
    m_Obstacles.push_back(ObstacleEntry{&obstacle, -1, -1});
    if (NavHasRegistered<NavMeshAgent>(obstacle.GetGameObjectPtr(), ClassID_NavMeshAgent))
        WarningStringObject(kNavAgentAndObstacleWarning, obstacle.GetGameObject().GetInstanceID());
}

void NavMeshManager::UnregisterObstacle(NavMeshObstacle& obstacle)
{
    const int index = obstacle.GetManagerIndex();
    if (index < 0 || index >= int(m_Obstacles.size()) || m_Obstacles[size_t(index)].obstacle != &obstacle)
        return;
    ObstacleEntry& entry = m_Obstacles[size_t(index)];
    if (entry.crowdHandle != -1 && m_Crowd)
        m_Crowd->RemoveObstacle(entry.crowdHandle);
    if (entry.carveSlot != -1 && m_Carving)
        m_Carving->RemoveObstacle(entry.carveSlot);
    m_Obstacles[size_t(index)] = m_Obstacles.back();
    m_Obstacles[size_t(index)].obstacle->SetManagerIndex(index);
    m_Obstacles.pop_back();
    obstacle.SetManagerIndex(-1);
}

void NavMeshManager::UpdateObstacles()
{
    FrameTimeSource* time = GetFrameTimeSource();
    const float dt = time ? time->GetDeltaTime() : 0.0f;
    for (ObstacleEntry& entry : m_Obstacles)
    {
        NavMeshObstacle& obstacle = *entry.obstacle;
        obstacle.UpdateState(dt);
        const bool carving = obstacle.m_Carve && !obstacle.IsMoving();
        if (m_Carving)
        {
            if (carving && entry.carveSlot == -1)
                entry.carveSlot = m_Carving->AddObstacle(obstacle);
            else if (!carving && entry.carveSlot != -1)
                m_Carving->RemoveObstacle(entry.carveSlot);
        }
        if (m_Crowd == nullptr)
            continue;
        if (carving)
        {
            if (entry.crowdHandle != -1)
                m_Crowd->RemoveObstacle(entry.crowdHandle);
            entry.crowdHandle = -1;
            continue;
        }
        if (entry.crowdHandle == -1)
            entry.crowdHandle = m_Crowd->AddObstacle();
        if (entry.crowdHandle == -1)
            continue;
        Vector3f c, x, y, z;
        obstacle.GetWorldCenterAndAxes(c, x, y, z);
        const Vector3f v = obstacle.GetVelocity();
        m_Crowd->SetObstaclePositionAndVelocity(entry.crowdHandle, &c.x, &v.x);
        const Vector3f e = obstacle.GetScaledExtents();
        if (obstacle.m_Shape != NavMeshObstacle::kCapsule)
            m_Crowd->SetObstacleBox(entry.crowdHandle, &e.x, &x.x, &y.x, &z.x);
        else
            m_Crowd->SetObstacleCapsule(entry.crowdHandle, &e.x, &x.x, &y.x, &z.x);
    }
}

void NavMeshManager::UpdateCarving()
{
    if (m_Carving)
    {
        m_Carving->PrepareCarving();
        m_Carving->ScheduleCarving();
    }
}

void NavMeshManager::UnregisterAgent(NavMeshAgent& agent)
{
    const int index = agent.GetManagerIndex();
    if (index < 0 || index >= int(m_Agents.size()) || m_Agents[size_t(index)] != &agent)
        return;
    m_Agents[size_t(index)] = m_Agents.back();
    m_Agents[size_t(index)]->SetManagerIndex(index);
    m_Agents.pop_back();
    agent.SetManagerIndex(-1);
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link)
{
    link.SetManagerIndex(int(m_Links.size()));
    m_Links.push_back(&link);
}

void NavMeshManager::UnregisterOffMeshLink(OffMeshLink& link)
{
    const int index = link.GetManagerIndex();
    if (index < 0 || index >= int(m_Links.size()) || m_Links[size_t(index)] != &link)
        return;
    m_Links[size_t(index)] = m_Links.back();
    m_Links[size_t(index)]->SetManagerIndex(index);
    m_Links.pop_back();
    link.SetManagerIndex(-1);
}

void NavMeshManager::DetachComponents()
{
    for (NavMeshAgent* agent : m_Agents)
        agent->RemoveAgent();
    for (OffMeshLink* link : m_Links)
        link->RemoveConnection();
}

namespace
{
struct NavWriteBackJobs
{
    NavMeshManager* manager;
    NavMeshAgent* const* agents;
    Transform** transforms;
    int* changes;
    int begins[16];
    int counts[16];
    float dt;
};

void NavWriteBackJob(void* userData, unsigned index)
{
    NavWriteBackJobs& jobs = *static_cast<NavWriteBackJobs*>(userData);
    for (int i = jobs.begins[index]; i < jobs.begins[index] + jobs.counts[index]; ++i)
        jobs.changes[i] = jobs.agents[i]->UpdateTransformFromCrowd(jobs.dt, jobs.transforms[i]);
}
} // namespace

void NavMeshManager::Update()
{
    if (m_Query == nullptr)
        return;
    // Tiles carved during the last frame replace their old versions before anything reads the mesh.
    if (m_Carving)
        m_Carving->ApplyCarveResults();
    // Agents crossing a link component's connection stay on it when the link rebuilds.
    std::vector<std::pair<int, uint32_t>> crossing;
    for (size_t i = 0; i < m_Agents.size(); ++i)
    {
        const NavPolyRef ref = m_Agents[i]->GetCurrentOffMeshLinkRef();
        uint32_t userID = 0;
        if (ref != 0 && NavStatusSucceeded(m_Mesh->getOffMeshConnectionUserID(ref, &userID)) && userID != 0)
            crossing.push_back({int(i), userID});
    }
    for (size_t i = 0; i < m_Links.size(); ++i)
        m_Links[i]->UpdateIfChanged();
    for (const auto& entry : crossing)
    {
        OffMeshLink* link = dynamic_object_cast<OffMeshLink>(FindObjectInRegistry(int(entry.second)));
        if (link != nullptr && link->GetConnectionRef() != 0 && size_t(entry.first) < m_Agents.size())
            m_Agents[size_t(entry.first)]->SetCurrentOffMeshLinkRef(link->GetConnectionRef());
    }
    FrameTimeSource* time = GetFrameTimeSource();
    UpdateCrowd(time ? time->GetDeltaTime() : 0.0f);
}

void NavMeshManager::UpdateCrowd(float dt)
{
    m_WriteBackJobs = 0;
    if (dt == 0.0f || m_Agents.empty() || m_Crowd == nullptr)
        return;
    m_Crowd->Update(dt);
    const int n = int(m_Agents.size());
    const int jobs = std::min(n / 10 + 1, 16);
    NavWriteBackJobs data{};
    m_AgentTransforms.assign(size_t(n), nullptr);
    m_AgentChanges.assign(size_t(n), 0);
    data.manager = this;
    data.agents = m_Agents.data();
    data.transforms = m_AgentTransforms.data();
    data.changes = m_AgentChanges.data();
    data.dt = dt;
    int begin = 0;
    for (int k = 0; k < jobs; ++k)
    {
        data.begins[k] = begin;
        data.counts[k] = (n - begin) / (jobs - k);
        begin += data.counts[k];
    }
    m_WriteBackJobs = jobs;
    if (JobQueueExists() && GetJobWorkerThreadCount() > 0)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &NavWriteBackJob, &data, jobs);
        CompleteJob(fence);
    }
    else
    {
        for (int k = 0; k < jobs; ++k)
            NavWriteBackJob(&data, unsigned(k));
    }
    // The agents do not hear their own movement: they would push it back into the crowd.
    MessageHandler* handlers = GetMessageHandlerTablesPtr();
    if (handlers && kOnTransformChanged.messageIndex >= 0)
        handlers->SetHandlerEnabled(ClassID_NavMeshAgent, kOnTransformChanged.messageIndex, false);
    for (int i = 0; i < n; ++i)
        if (m_AgentChanges[size_t(i)] != 0 && m_AgentTransforms[size_t(i)] != nullptr)
            m_AgentTransforms[size_t(i)]->MarkChanged(m_AgentChanges[size_t(i)]);
    if (handlers && kOnTransformChanged.messageIndex >= 0)
        handlers->SetHandlerEnabled(ClassID_NavMeshAgent, kOnTransformChanged.messageIndex, true);
}

NavMeshManager::NavMeshManager()
{
    dtAllocSetCustom(&NavManagerAlloc, &NavManagerFree, &NavManagerAllocTemp, &NavManagerFreeTemp, &NavManagerRealloc);
    SetNavMeshDataCleanupHook(&NavMeshDataWillBeDestroyed);
}

NavMeshManager::~NavMeshManager()
{
    Cleanup();
    delete m_Carving;
    m_Carving = nullptr;
    NavManagerDelete(m_Crowd);
    m_Crowd = nullptr;
    SetNavMeshDataCleanupHook(nullptr);
    dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr);
}

void NavMeshManager::Cleanup()
{
    // Pending tile jobs read the loaded data: they finish before it goes.
    if (m_Carving)
        m_Carving->ApplyCarveResults();
    DetachComponents();
    NavManagerDelete(m_Query);
    NavManagerDelete(m_HeightQuery);
    NavManagerDelete(m_Mesh);
    m_Query = nullptr;
    m_HeightQuery = nullptr;
    m_Mesh = nullptr;
    m_NextSurfaceID = 0;
    m_Loaded.clear();
    m_PredictionTime = 2.0f;
    m_SearchBudget = 100;
}

bool NavMeshManager::SetUpCrowd(float maxAgentRadius)
{
    if (m_Crowd == nullptr)
    {
        m_Crowd = NavManagerNew<CrowdManager>();
        if (m_Crowd == nullptr || !m_Crowd->Init(4))
            return false;
        // Settings 1 to 4: copies of setting 0 with fewer or more samples.
        static const uint8_t kSamples[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int i = 0; i < 4; ++i)
        {
            ObstacleAvoidanceParams params = m_Crowd->GetAvoidanceParams(0);
            params.adaptiveDivs = kSamples[i][0];
            params.adaptiveRings = kSamples[i][1];
            params.adaptiveDepth = kSamples[i][2];
            m_Crowd->SetAvoidanceParams(i + 1, params);
        }
    }
    m_Crowd->SetPredictionTime(m_PredictionTime);
    m_Crowd->SetSearchBudget(m_SearchBudget);
    return m_Crowd->InitNavMesh(m_Mesh, m_HeightQuery, 4096, maxAgentRadius);
}

bool NavMeshManager::BuildRuntime(NavMeshData& data)
{
    Cleanup();
    if (data.GetNavMeshTiles().empty())
        return false;
    m_BakeSettings = data.GetNavMeshParams();
    const char* stage = nullptr;
    m_Mesh = NavManagerNew<dtNavMesh>();
    if (m_Mesh == nullptr)
        stage = "Out of memory";
    else if (NavStatusFailed(m_Mesh->init(m_BakeSettings)))
        stage = "Initialization";
    if (stage == nullptr)
    {
        m_Query = NavManagerNew<dtNavMeshQuery>();
        if (m_Query == nullptr || NavStatusFailed(m_Query->init(m_Mesh, 4096)))
            stage = "Query allocation";
    }
    if (stage == nullptr)
    {
        m_HeightQuery = NavManagerNew<HeightMeshQuery>();
        if (m_HeightQuery == nullptr)
            stage = "Height query allocation";
        else
            m_HeightQuery->SetParameters(m_BakeSettings.walkableClimb * 1.05f, m_BakeSettings.cellSize);
    }
    if (stage == nullptr && !SetUpCrowd(m_BakeSettings.walkableRadius * 10.0f))
        stage = "Crowd initialization";
    if (stage != nullptr)
    {
        ErrorStringObject(FormatString("Creating NavMesh failed: '%s'", stage), data.GetInstanceID());
        Cleanup();
        return false;
    }
    if (m_Carving == nullptr)
        m_Carving = new NavMeshCarving(*this);
    return true;
}

int NavMeshManager::LoadData(NavMeshData& data)
{
    // Tile jobs still running read the loaded data and the mesh: their results go in first.
    if (m_Carving)
        m_Carving->ApplyCarveResults();
    if (m_Mesh == nullptr)
    {
        if (!BuildRuntime(data))
            return 0;
    }
    else
    {
        const NavMeshParams& p = data.GetNavMeshParams();
        if (!NavBakeSettingMatches(p.tileSize, m_BakeSettings.tileSize) ||
            !NavBakeSettingMatches(p.walkableHeight, m_BakeSettings.walkableHeight) ||
            !NavBakeSettingMatches(p.walkableRadius, m_BakeSettings.walkableRadius) ||
            !NavBakeSettingMatches(p.walkableClimb, m_BakeSettings.walkableClimb))
        {
            ErrorStringObject("Loading additional NavMesh failed. NavMeshes must be baked using identical bake settings.",
                              data.GetInstanceID());
            return 0;
        }
    }
    const int surfaceID = AddData(data);
    if (surfaceID == 0)
    {
        if (m_Loaded.empty())
            Cleanup();
        return 0;
    }
    if (m_Carving)
        m_Carving->AddSurface(surfaceID);
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->CreateAgentIfMissing();
    return surfaceID;
}

int NavMeshManager::AddData(NavMeshData& data)
{
    const int surfaceID = m_NextSurfaceID == 0 ? 1 : m_NextSurfaceID;
    m_NextSurfaceID = surfaceID + 1;

    NavMeshDataRecord record;
    record.data = &data;
    std::vector<NavMeshTileData>& tiles = data.GetNavMeshTiles();
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        dynamic_array<uint8_t>& blob = tiles[i].m_MeshData;
        if (blob.size() == 0)
            continue;
        const NavStatus status = m_Mesh->addTile(blob.data(), int(blob.size()), 0, uint32_t(surfaceID), nullptr);
        if (NavStatusFailed(status))
        {
            if (status & (kNavWrongMagic | kNavWrongVersion))
                ErrorStringObject("Loading NavMesh failed - wrong format. Please rebake the NavMesh.", data.GetInstanceID());
            else if (status & kNavOutOfMemory)
                ErrorStringObject("Loading NavMesh failed - out of memory.", data.GetInstanceID());
            else
                ErrorStringObject(FormatString("Loading NavMesh tile #%i failed. Error code: %x", int(i), status),
                                  data.GetInstanceID());
            // The tiles already added point into the asset: they go with the failed load.
            RemoveRecordTiles(surfaceID, record);
            return 0;
        }
        const NavMeshTileHeader* header = reinterpret_cast<const NavMeshTileHeader*>(blob.data());
        record.tiles.push_back(uint64_t(uint32_t(header->x)) | (uint64_t(uint32_t(header->y)) << 32));
    }

    m_HeightQuery->Add(surfaceID, &data.GetHeightMeshes(), &data.GetHeightmaps());

    for (const AutoOffMeshLinkData& link : data.GetOffMeshLinks())
    {
        OffMeshConnectionParams params{};
        std::memcpy(params.startPos, &link.m_Start, sizeof(params.startPos));
        std::memcpy(params.endPos, &link.m_End, sizeof(params.endPos));
        params.width = link.m_Radius;
        params.costModifier = -1.0f;
        params.linkDirection = link.m_LinkDirection;
        // An area outside the cost table makes no connection (the mesh refuses it).
        params.flags = link.m_Area < kNavAreaCount ? (1u << link.m_Area) : 0u;
        params.area = link.m_Area;
        params.linkType = link.m_LinkType;
        params.userID = 0;
        const NavPolyRef ref = m_Mesh->addOffMeshConnection(params);
        if (ref != 0)
            record.connections.push_back(ref);
    }
    m_Loaded[surfaceID] = std::move(record);
    return surfaceID;
}

void NavMeshManager::RemoveRecordTiles(int surfaceID, const NavMeshDataRecord& record)
{
    for (uint64_t tile : record.tiles)
    {
        const int x = int(uint32_t(tile & 0xffffffffu));
        const int y = int(uint32_t(tile >> 32));
        const NavPolyRef ref = m_Mesh->getTileRefAt(uint32_t(surfaceID), x, y);
        if (ref != 0)
            m_Mesh->removeTile(ref, nullptr, nullptr);
    }
}

void NavMeshManager::UnloadData(int surfaceID)
{
    auto it = m_Loaded.find(surfaceID);
    if (it == m_Loaded.end() || m_Mesh == nullptr)
        return;
    if (m_Carving)
        m_Carving->ApplyCarveResults();
    if (m_HeightQuery)
        m_HeightQuery->Remove(surfaceID);
    RemoveRecordTiles(surfaceID, it->second);
    for (NavPolyRef ref : it->second.connections)
        m_Mesh->removeOffMeshConnection(ref);
    m_Loaded.erase(it);
    if (m_Loaded.empty())
        Cleanup();
}

void NavMeshManager::UnloadAsset(NavMeshData& data)
{
    std::vector<int> ids;
    for (const auto& entry : m_Loaded)
        if (entry.second.data == &data)
            ids.push_back(entry.first);
    for (int id : ids)
        UnloadData(id);
}

void NavMeshManager::CollectLoadedData(std::set<int>& instanceIDs) const
{
    for (const auto& entry : m_Loaded)
        instanceIDs.insert(entry.second.data->GetInstanceID());
}

void NavMeshManager::GetTileBounds(std::vector<NavMeshTileBounds>& out) const
{
    out.clear();
    for (const auto& entry : m_Loaded)
    {
        for (const NavMeshTileData& tile : entry.second.data->GetNavMeshTiles())
        {
            const NavMeshTileHeader* header = NavTileHeaderOf(tile);
            if (header == nullptr)
                continue;
            NavMeshTileBounds bounds;
            std::memcpy(bounds.bmin, header->bmin, sizeof(bounds.bmin));
            std::memcpy(bounds.bmax, header->bmax, sizeof(bounds.bmax));
            bounds.x = header->x;
            bounds.y = header->y;
            bounds.surfaceID = entry.first;
            out.push_back(bounds);
        }
    }
}

const NavMeshTileData* NavMeshManager::FindBakedTile(int surfaceID, int x, int y) const
{
    auto it = m_Loaded.find(surfaceID);
    if (it == m_Loaded.end())
        return nullptr;
    for (const NavMeshTileData& tile : it->second.data->GetNavMeshTiles())
    {
        const NavMeshTileHeader* header = NavTileHeaderOf(tile);
        if (header && header->x == x && header->y == y)
            return &tile;
    }
    return nullptr;
}

void NavMeshManager::RemoveTileAt(int surfaceID, int x, int y)
{
    if (m_Mesh == nullptr)
        return;
    const NavPolyRef ref = m_Mesh->getTileRefAt(uint32_t(surfaceID), x, y);
    if (ref != 0)
        m_Mesh->removeTile(ref, nullptr, nullptr);
}

void NavMeshManager::RestoreBakedTile(int surfaceID, int x, int y)
{
    if (m_Mesh == nullptr)
        return;
    const NavMeshTileData* baked = FindBakedTile(surfaceID, x, y);
    if (baked == nullptr || baked->m_MeshData.size() == 0)
        return;
    const NavPolyRef current = m_Mesh->getTileRefAt(uint32_t(surfaceID), x, y);
    if (current != 0)
    {
        const dtMeshTile* tile = m_Mesh->getTileByRef(current);
        if (tile && tile->data == baked->m_MeshData.data())
            return;
        m_Mesh->removeTile(current, nullptr, nullptr);
    }
    unsigned char* blob = const_cast<unsigned char*>(baked->m_MeshData.data());
    m_Mesh->addTile(blob, int(baked->m_MeshData.size()), 0, uint32_t(surfaceID), nullptr);
}

void NavMeshManager::AddCarvedTile(unsigned char* blob, int size, int surfaceID)
{
    if (m_Mesh == nullptr || NavStatusFailed(m_Mesh->addTile(blob, size, kNavTileFreeData, uint32_t(surfaceID), nullptr)))
        dtFree(blob);
}

NavPolyRef NavMeshManager::AddOffMeshConnection(const Vector3f& start, const Vector3f& end, int userID,
                                                uint8_t bidirectional, int area)
{
    if (m_Mesh == nullptr || area < 0 || area >= kNavAreaCount)
        return 0;
    OffMeshConnectionParams params{};
    std::memcpy(params.startPos, &start, sizeof(params.startPos));
    std::memcpy(params.endPos, &end, sizeof(params.endPos));
    params.width = m_Mesh->getParams().walkableRadius;
    params.costModifier = -1.0f;
    params.linkDirection = bidirectional;
    params.flags = 1u << area;
    params.area = uint16_t(area);
    params.linkType = 0;
    params.userID = uint32_t(userID);
    return m_Mesh->addOffMeshConnection(params);
}

void NavMeshManager::RemoveOffMeshConnection(NavPolyRef ref)
{
    if (m_Mesh)
        m_Mesh->removeOffMeshConnection(ref);
}

void NavMeshManager::SetOffMeshConnectionCostModifier(NavPolyRef ref, float cost)
{
    if (m_Mesh)
        m_Mesh->setOffMeshConnectionCostModifier(ref, cost);
}

void NavMeshManager::SetOffMeshConnectionActive(NavPolyRef ref, bool active)
{
    if (m_Mesh == nullptr)
        return;
    uint32_t flags;
    uint8_t area;
    m_Mesh->getPolyFlagsAndArea(ref, &flags, &area);
    if (active && flags == 0 && area < kNavAreaCount)
        m_Mesh->setOffMeshConnectionFlags(ref, 1u << area);
    else if (!active && flags != 0)
        m_Mesh->setOffMeshConnectionFlags(ref, 0);
}

bool NavMeshManager::GetOffMeshConnection(NavPolyRef ref, Vector3f& start, Vector3f& end, float& radius) const
{
    if (m_Mesh == nullptr)
        return false;
    const NavOffMeshConnection* con = m_Mesh->getOffMeshConnection(ref);
    if (con == nullptr)
        return false;
    start = Vector3f(con->endPoints[0].pos);
    end = Vector3f(con->endPoints[1].pos);
    radius = con->radius;
    return true;
}
