#pragma once
// The single runtime owner of navigation: builds the runtime mesh, its query object and the height
// query from the first loaded navigation data, loads further data under new surface ids into the
// same mesh, unloads them again and tears the runtime down when the last one goes. Main thread only.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/NavMesh/NavMesh.h"

#include <map>
#include <set>
#include <vector>

class NavMeshData;
class dtNavMeshQuery;
class HeightMeshQuery;
class CrowdManager;
class NavMeshAgent;
class NavMeshCarving;
class NavMeshObstacle;
class OffMeshLink;
class Transform;
struct NavMeshTileData;

struct NavMeshDataRecord
{
    NavMeshData* data = nullptr;
    dynamic_array<uint64_t> tiles{kMemAI};           // header x in the low 32 bits, y in the high
    dynamic_array<NavPolyRef> connections{kMemAI};   // automatic links the mesh accepted
};

struct NavMeshTileBounds
{
    float bmin[3];
    float bmax[3];
    int x;
    int y;
    int surfaceID;
};

class NavMeshManager
{
public:
    NavMeshManager();
    ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // The new surface id, or 0 when nothing was loaded.
    int LoadData(NavMeshData& data);
    void UnloadData(int surfaceID);
    void UnloadAsset(NavMeshData& data);
    void CollectLoadedData(std::set<int>& instanceIDs) const;
    void Cleanup();

    // Tile services of carving.
    void GetTileBounds(std::vector<NavMeshTileBounds>& out) const;
    const NavMeshTileData* FindBakedTile(int surfaceID, int x, int y) const;
    void RemoveTileAt(int surfaceID, int x, int y);
    void RestoreBakedTile(int surfaceID, int x, int y);
    // The mesh takes ownership of a blob from dtAlloc; a refused blob is freed.
    void AddCarvedTile(unsigned char* blob, int size, int surfaceID);

    // Off-mesh connection services of the link components; nothing without a runtime.
    NavPolyRef AddOffMeshConnection(const Vector3f& start, const Vector3f& end, int userID, uint8_t bidirectional, int area);
    void RemoveOffMeshConnection(NavPolyRef ref);
    void SetOffMeshConnectionCostModifier(NavPolyRef ref, float cost);
    void SetOffMeshConnectionActive(NavPolyRef ref, bool active);
    bool GetOffMeshConnection(NavPolyRef ref, Vector3f& start, Vector3f& end, float& radius) const;

    // Agent registry (swap-removal; each agent keeps its index).
    void RegisterAgent(NavMeshAgent& agent);
    void UnregisterAgent(NavMeshAgent& agent);
    const std::vector<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    struct ObstacleEntry
    {
        NavMeshObstacle* obstacle;
        int carveSlot;
        int crowdHandle;
    };
    void RegisterObstacle(NavMeshObstacle& obstacle);
    void UnregisterObstacle(NavMeshObstacle& obstacle);
    const std::vector<ObstacleEntry>& GetObstacles() const { return m_Obstacles; }
    // The second frame step: obstacle states, their crowd obstacles and carving slots; then the
    // carving of the changed tiles is prepared and its tile jobs scheduled.
    void UpdateObstacles();
    void UpdateCarving();
    void RegisterOffMeshLink(OffMeshLink& link);
    void UnregisterOffMeshLink(OffMeshLink& link);
    const std::vector<OffMeshLink*>& GetOffMeshLinks() const { return m_Links; }
    // Every registered agent leaves the crowd and every link removes its connection; all stay registered.
    void DetachComponents();
    // The first frame step: the crowd update and the agents' write-back.
    void Update();
    void UpdateCrowd(float dt);
    int GetLastWriteBackJobCount() const { return m_WriteBackJobs; }

    dtNavMesh* GetInternalNavMesh() { return m_Mesh; }
    const dtNavMesh* GetInternalNavMesh() const { return m_Mesh; }
    dtNavMeshQuery* GetInternalNavMeshQuery() { return m_Query; }
    HeightMeshQuery* GetHeightMeshQuery() { return m_HeightQuery; }
    CrowdManager* GetCrowdManager() { return m_Crowd; }
    // Created with the first runtime; kept across teardowns until the manager goes.
    NavMeshCarving* GetCarving() { return m_Carving; }
    const NavMeshParams& GetBakeSettings() const { return m_BakeSettings; }
    const std::map<int, NavMeshDataRecord>& GetLoadedData() const { return m_Loaded; }

private:
    bool BuildRuntime(NavMeshData& data);
    int AddData(NavMeshData& data);
    void RemoveRecordTiles(int surfaceID, const NavMeshDataRecord& record);

    bool SetUpCrowd(float maxAgentRadius);

    std::vector<NavMeshAgent*> m_Agents;
    std::vector<ObstacleEntry> m_Obstacles;
    std::vector<OffMeshLink*> m_Links;
    std::vector<Transform*> m_AgentTransforms;
    std::vector<int> m_AgentChanges;
    int m_WriteBackJobs = 0;
    NavMeshParams m_BakeSettings{};
    float m_PredictionTime = 2.0f;
    int m_SearchBudget = 100;
    CrowdManager* m_Crowd = nullptr;
    NavMeshCarving* m_Carving = nullptr;
    dtNavMesh* m_Mesh = nullptr;
    dtNavMeshQuery* m_Query = nullptr;
    HeightMeshQuery* m_HeightQuery = nullptr;
    int m_NextSurfaceID = 0;
    std::map<int, NavMeshDataRecord> m_Loaded;
};

// The global instance: null before the module's start-up and after its shutdown.
NavMeshManager* GetNavMeshManager();
void CreateNavMeshManager();
void DestroyNavMeshManager();
