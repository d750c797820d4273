#include "Runtime/Core/CallbackArray.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshMemory.h"
#include "Runtime/NavMesh/NavMeshQuery.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/LoadedObjectQueue.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tools/NavMeshData/NavMeshMapBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The navigation module started for each case and shut down after it.
class NavMeshManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { NavMeshModuleStartup(); }
    void TearDown() override
    {
        for (NavMeshData* data : m_Assets)
            DestroyObjectChecked(data);
        NavMeshModuleShutdown();
    }

    NavMeshData* MakeData(const std::vector<std::string>& rows, NavMapSettings settings = NavMapSettings())
    {
        NavMeshData* data = static_cast<NavMeshData*>(ProduceObject(ClassID_NavMeshData, 0, kMemBaseObject, 0));
        data->SetNavMeshParams(NavMapParams(settings));
        for (const NavMapTile& tile : BuildNavMapTiles(rows, settings))
        {
            NavMeshTileData element;
            element.m_MeshData.assign(tile.data.begin(), tile.data.end());
            data->GetNavMeshTiles().push_back(std::move(element));
        }
        m_Assets.push_back(data);
        return data;
    }

    void Forget(NavMeshData* data) { m_Assets.erase(std::find(m_Assets.begin(), m_Assets.end(), data)); }

    NavMeshManager& Manager() { return *GetNavMeshManager(); }
    void SecondStep()
    {
        Manager().UpdateObstacles();
        Manager().UpdateCarving();
    }

    std::vector<NavMeshData*> m_Assets;
};

const std::vector<std::string> kField = {"................", "................"};
} // namespace

TEST_F(NavMeshManagerTest, SurfaceIDsCountUpAndRestartAfterTeardown)
{
    NavMeshData* a = MakeData(kField);
    NavMeshData* b = MakeData({"................"});
    LogCapture log;
    ASSERT_EQ(1, Manager().LoadData(*a));
    ASSERT_NE(nullptr, Manager().GetInternalNavMesh());
    EXPECT_EQ(2, Manager().GetInternalNavMesh()->getTileCount());
    EXPECT_EQ(2, Manager().LoadData(*b));
    EXPECT_EQ(4, Manager().GetInternalNavMesh()->getTileCount());
    std::set<int> ids;
    Manager().CollectLoadedData(ids);
    EXPECT_EQ(2u, ids.size());

    Manager().UnloadData(1);
    EXPECT_EQ(2, Manager().GetInternalNavMesh()->getTileCount());
    Manager().UnloadData(1); // twice: nothing
    Manager().UnloadData(77);
    Manager().UnloadData(2);
    EXPECT_EQ(nullptr, Manager().GetInternalNavMesh());
    EXPECT_EQ(1, Manager().LoadData(*b));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(NavMeshManagerTest, AdditionalDataNeedsTheSameBakeSettings)
{
    NavMeshData* a = MakeData(kField);
    NavMapSettings wider;
    wider.walkableRadius += 2e-5f;
    NavMeshData* b = MakeData(kField, wider);
    NavMapSettings finer;
    finer.cellSize = 0.5f;
    finer.tileCells = 16;
    NavMeshData* c = MakeData(kField, finer);
    ASSERT_EQ(1, Manager().LoadData(*a));
    {
        LogCapture log;
        EXPECT_EQ(0, Manager().LoadData(*b));
        EXPECT_TRUE(log.Contains("Loading additional NavMesh failed. NavMeshes must be baked using identical bake settings."));
    }
    EXPECT_EQ(2, Manager().LoadData(*c)); // cellSize is not compared (tileSize 8 either way)
}

TEST_F(NavMeshManagerTest, DataWithoutTilesAndRefusedTiles)
{
    NavMeshData* none = static_cast<NavMeshData*>(ProduceObject(ClassID_NavMeshData, 0, kMemBaseObject, 0));
    m_Assets.push_back(none);
    LogCapture log;
    EXPECT_EQ(0, Manager().LoadData(*none));
    EXPECT_EQ(nullptr, Manager().GetInternalNavMesh());
    EXPECT_TRUE(log.Messages().empty());

    // Elements that are all empty: the runtime is built and the data loads with no tiles.
    none->GetNavMeshTiles().resize(2);
    EXPECT_EQ(1, Manager().LoadData(*none));
    EXPECT_EQ(0, Manager().GetInternalNavMesh()->getTileCount());
    Manager().UnloadData(1);

    // A second tile at the cell of the first: refused, and the first goes with the failed load.
    NavMeshData* twice = MakeData(kField);
    NavMeshTileData copy;
    copy.m_MeshData = twice->GetNavMeshTiles()[0].m_MeshData;
    twice->GetNavMeshTiles().push_back(copy);
    EXPECT_EQ(0, Manager().LoadData(*twice));
    EXPECT_TRUE(log.Contains("Loading NavMesh tile #2 failed. Error code: 80000000"));
    EXPECT_EQ(nullptr, Manager().GetInternalNavMesh());

    NavMeshData* good = MakeData(kField);
    ASSERT_EQ(1, Manager().LoadData(*good));
    EXPECT_EQ(0, Manager().LoadData(*twice));
    EXPECT_EQ(2, Manager().GetInternalNavMesh()->getTileCount()); // only the good data's tiles remain
    EXPECT_EQ(1u, Manager().GetLoadedData().size());

    NavMeshData* wrong = MakeData(kField);
    wrong->GetNavMeshTiles()[1].m_MeshData[4] = 15; // version
    EXPECT_EQ(0, Manager().LoadData(*wrong));
    EXPECT_TRUE(log.Contains("Loading NavMesh failed - wrong format. Please rebake the NavMesh."));
    EXPECT_EQ(2, Manager().GetInternalNavMesh()->getTileCount());
}

TEST_F(NavMeshManagerTest, DestroyingAnAssetUnloadsEverySurfaceOfIt)
{
    NavMeshData* a = MakeData(kField);
    NavMeshData* b = MakeData({"................"});
    ASSERT_EQ(1, Manager().LoadData(*a));
    ASSERT_EQ(2, Manager().LoadData(*b));
    // The same asset again under a third id (its tiles sit beside the first under another surface).
    ASSERT_EQ(3, Manager().LoadData(*a));
    Forget(a);
    DestroyObjectChecked(a);
    ASSERT_NE(nullptr, Manager().GetInternalNavMesh());
    EXPECT_EQ(1u, Manager().GetLoadedData().size());
    EXPECT_EQ(2, Manager().GetInternalNavMesh()->getTileCount());
}

TEST_F(NavMeshManagerTest, AutomaticLinksHeightDataAndTileServices)
{
    NavMapSettings settings;
    NavMeshData* data = MakeData({"...#...."}, settings);
    AutoOffMeshLinkData link;
    link.m_Start = Vector3f(1.5f, 0, 0.5f);
    link.m_End = Vector3f(5.5f, 0, 0.5f);
    link.m_Radius = 0.4f;
    link.m_Area = 2;
    link.m_LinkDirection = 1;
    data->GetOffMeshLinks().push_back(link);
    AutoOffMeshLinkData refused = link;
    refused.m_Area = 40;
    data->GetOffMeshLinks().push_back(refused);
    HeightMeshData mesh;
    for (Vector3f v : {Vector3f(0, 0.3f, 0), Vector3f(0, 0.3f, 1), Vector3f(8, 0.3f, 1), Vector3f(8, 0.3f, 0)})
        mesh.m_Vertices.push_back(v);
    for (int i : {0, 1, 2, 0, 2, 3})
        mesh.m_Indices.push_back(i);
    mesh.m_Bounds = AABB(Vector3f(4, 0.3f, 0.5f), Vector3f(4, 0, 0.5f));
    data->GetHeightMeshes().push_back(mesh);

    const int id = Manager().LoadData(*data);
    ASSERT_EQ(1, id);
    const NavMeshDataRecord& record = Manager().GetLoadedData().at(id);
    ASSERT_EQ(1u, record.connections.size());
    const dtNavMesh& nav = *Manager().GetInternalNavMesh();
    const NavOffMeshConnection* con = nav.getOffMeshConnection(record.connections[0]);
    ASSERT_NE(nullptr, con);
    EXPECT_EQ(4u, con->flags);
    EXPECT_EQ(-1.0f, con->costModifier);

    Vector3f p(2, 0, 0.5f);
    EXPECT_TRUE(Manager().GetHeightMeshQuery()->GetHeight(p));
    EXPECT_FLOAT_EQ(0.3f, p.y);

    std::vector<NavMeshTileBounds> bounds;
    Manager().GetTileBounds(bounds);
    ASSERT_EQ(1u, bounds.size());
    EXPECT_EQ(id, bounds[0].surfaceID);
    EXPECT_EQ(8.0f, bounds[0].bmax[0]);
    const NavMeshTileData* baked = Manager().FindBakedTile(id, 0, 0);
    ASSERT_NE(nullptr, baked);
    EXPECT_EQ(nullptr, Manager().FindBakedTile(id, 1, 0));
    EXPECT_EQ(nullptr, Manager().FindBakedTile(9, 0, 0));

    // A carved tile replaces the baked one and is freed by the mesh; restoring gives the baked bytes.
    Manager().RemoveTileAt(id, 0, 0);
    EXPECT_EQ(0u, nav.getTileRefAt(id, 0, 0));
    unsigned char* carved = static_cast<unsigned char*>(dtAlloc(baked->m_MeshData.size()));
    std::memcpy(carved, baked->m_MeshData.data(), baked->m_MeshData.size());
    Manager().AddCarvedTile(carved, int(baked->m_MeshData.size()), id);
    const dtMeshTile* tile = nav.getTileByRef(nav.getTileRefAt(id, 0, 0));
    ASSERT_NE(nullptr, tile);
    EXPECT_EQ(carved, tile->data);
    // A refused carved tile (a tile already sits there) is freed, not leaked.
    unsigned char* extra = static_cast<unsigned char*>(dtAlloc(baked->m_MeshData.size()));
    std::memcpy(extra, baked->m_MeshData.data(), baked->m_MeshData.size());
    Manager().AddCarvedTile(extra, int(baked->m_MeshData.size()), id);
    Manager().RestoreBakedTile(id, 0, 0);
    tile = nav.getTileByRef(nav.getTileRefAt(id, 0, 0));
    ASSERT_NE(nullptr, tile);
    EXPECT_EQ(baked->m_MeshData.data(), tile->data);
    const NavPolyRef before = nav.getTileRefAt(id, 0, 0);
    Manager().RestoreBakedTile(id, 0, 0); // already the baked tile: nothing
    EXPECT_EQ(before, nav.getTileRefAt(id, 0, 0));

    Manager().UnloadData(id);
    EXPECT_EQ(nullptr, Manager().GetInternalNavMesh());
}

TEST_F(NavMeshManagerTest, OffMeshConnectionServices)
{
    NavMeshData* data = MakeData({"...#...."});
    EXPECT_EQ(0u, Manager().AddOffMeshConnection(Vector3f(1.5f, 0, 0.5f), Vector3f(5.5f, 0, 0.5f), 5, 0, 0));
    ASSERT_EQ(1, Manager().LoadData(*data));
    const NavPolyRef ref = Manager().AddOffMeshConnection(Vector3f(1.5f, 0, 0.5f), Vector3f(5.5f, 0, 0.5f), 5, 1, 3);
    ASSERT_NE(0u, ref);
    const dtNavMesh& nav = *Manager().GetInternalNavMesh();
    EXPECT_EQ(8u, nav.getPolyFlags(ref));
    EXPECT_EQ(0.5f, nav.getOffMeshConnection(ref)->radius);

    const uint32_t stamp = nav.getTimeStamp();
    Manager().SetOffMeshConnectionActive(ref, true); // already active: no change
    EXPECT_EQ(stamp, nav.getTimeStamp());
    Manager().SetOffMeshConnectionActive(ref, false);
    EXPECT_EQ(0u, nav.getPolyFlags(ref));
    Manager().SetOffMeshConnectionActive(ref, true);
    EXPECT_EQ(8u, nav.getPolyFlags(ref));
    Manager().SetOffMeshConnectionCostModifier(ref, -3);
    EXPECT_EQ(-1.0f, nav.getOffMeshConnection(ref)->costModifier);

    Vector3f s, e;
    float radius = 0;
    ASSERT_TRUE(Manager().GetOffMeshConnection(ref, s, e, radius));
    EXPECT_EQ(Vector3f(5.5f, 0, 0.5f), e);
    Manager().RemoveOffMeshConnection(ref);
    EXPECT_FALSE(Manager().GetOffMeshConnection(ref, s, e, radius));
}

TEST_F(NavMeshManagerTest, SceneSettingsLoadOncePerSceneAndMergeAdditionalScenes)
{
    NavMeshData* first = MakeData(kField);
    NavMeshData* second = MakeData({"................"});
    NavMeshSettings* settings = static_cast<NavMeshSettings*>(ProduceObject(ClassID_NavMeshSettings, 0, kMemBaseObject, 0));
    SetManagerInSlot(kNavMeshSettings, settings);
    settings->SetNavMeshData(PPtr<NavMeshData>(first));
    settings->LoadSceneData(10, settings->GetNavMeshData());
    settings->LoadSceneData(10, settings->GetNavMeshData());
    EXPECT_EQ(1u, Manager().GetLoadedData().size());
    EXPECT_TRUE(settings->HasContent());

    // An additional scene's settings are merged under its handle and destroyed.
    NavMeshSettings* extra = static_cast<NavMeshSettings*>(ProduceObject(ClassID_NavMeshSettings, 0, kMemBaseObject, 0));
    extra->SetNavMeshData(PPtr<NavMeshData>(second));
    LoadedObjectQueue queue;
    queue.Add(*extra);
    NavMeshSceneLoadedHook(11, &queue, 2); // other load modes are not merged
    EXPECT_EQ(1u, Manager().GetLoadedData().size());
    const int extraID = extra->GetInstanceID();
    GetGlobalCallbacks()[kCallbackSceneIntegrated].Invoke(11, &queue, 5);
    EXPECT_EQ(nullptr, FindObjectInRegistry(extraID));
    ASSERT_EQ(2u, settings->GetLoadedScenes().size());
    EXPECT_EQ(2, settings->GetLoadedScenes().at(11));

    GetGlobalCallbacks()[kCallbackSceneHandle].Invoke(11);
    EXPECT_EQ(1u, Manager().GetLoadedData().size());
    EXPECT_EQ(0u, settings->GetLoadedScenes().count(11));

    // Destroying the settings unloads what they loaded; the data stays as an asset.
    SetManagerInSlot(kNavMeshSettings, nullptr);
    DestroyObjectChecked(settings);
    EXPECT_EQ(nullptr, Manager().GetInternalNavMesh());
    EXPECT_EQ(0, NavMeshSettings::GetInstanceCount());
}

TEST_F(NavMeshManagerTest, SettingsWithoutDataTearDownTheRuntime)
{
    NavMeshData* data = MakeData(kField);
    ASSERT_EQ(1, Manager().LoadData(*data));
    NavMeshSettings* settings = static_cast<NavMeshSettings*>(ProduceObject(ClassID_NavMeshSettings, 0, kMemBaseObject, 0));
    NavMeshData* gone = MakeData(kField);
    settings->SetNavMeshData(PPtr<NavMeshData>(gone));
    Forget(gone);
    DestroyObjectChecked(gone);
    EXPECT_FALSE(settings->HasContent());
    settings->PostLoad(0);
    EXPECT_EQ(nullptr, Manager().GetInternalNavMesh());
    DestroyObjectChecked(settings);
}

namespace
{
struct NavMeshSettingsVersion1
{
    DECLARE_SERIALIZE(NavMeshSettings)
    PPtr<NavMeshObsolete> m_NavMesh;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_NavMesh, "m_NavMesh");
    }
};
} // namespace

TEST_F(NavMeshManagerTest, OldSettingsAskForARebake)
{
    NavMeshObsolete* old = static_cast<NavMeshObsolete*>(ProduceObject(ClassID_NavMeshObsolete, 0, kMemBaseObject, 0));
    for (bool withOld : {true, false})
    {
        NavMeshSettingsVersion1 stored;
        if (withOld)
            stored.m_NavMesh = PPtr<NavMeshObsolete>(old);
        NavMeshSettings* settings = static_cast<NavMeshSettings*>(ProduceObject(ClassID_NavMeshSettings, 0, kMemBaseObject, 0));
        LogCapture log;
        ReadFieldsTolerant(*settings, StoreFields(stored));
        EXPECT_EQ(withOld, log.Contains("NavMesh asset format has changed. Please rebake the NavMesh data."));
        EXPECT_EQ(0, settings->GetNavMeshData().GetInstanceID());
        DestroyObjectChecked(settings);
    }
    DestroyObjectChecked(old);

    NavMeshSettings* settings = static_cast<NavMeshSettings*>(ProduceObject(ClassID_NavMeshSettings, 0, kMemBaseObject, 0));
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    settings->VirtualTransferTypeTree(build);
    EXPECT_EQ(2, tree.Nodes()[0].m_Version);
    EXPECT_STREQ("PPtr<NavMeshData>", FindTypeTreeChildByPath(tree.Root(), "m_NavMeshData").Type());
    DestroyObjectChecked(settings);
}

TEST_F(NavMeshManagerTest, TheRuntimeBuildBindsTheCrowd)
{
    NavMeshData* data = MakeData(kField);
    ASSERT_EQ(1, Manager().LoadData(*data));
    CrowdManager* crowd = Manager().GetCrowdManager();
    ASSERT_NE(nullptr, crowd);
    EXPECT_EQ(2.0f, crowd->GetPredictionTime());
    EXPECT_EQ(10.0f, crowd->GetQueryExtents()[0]); // 2 × 10 × walkableRadius (0.5)
    const uint8_t expected[5][3] = {{7, 3, 3}, {5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(expected[i][0], crowd->GetAvoidanceParams(i).adaptiveDivs) << i;
        EXPECT_EQ(expected[i][1], crowd->GetAvoidanceParams(i).adaptiveRings) << i;
        EXPECT_EQ(expected[i][2], crowd->GetAvoidanceParams(i).adaptiveDepth) << i;
    }
    CrowdAgentParams params{};
    params.radius = 0.3f;
    params.height = 2;
    params.maxSpeed = 1;
    params.maxAcceleration = 4;
    params.walkableMask = 0xffffffffu;
    const float pos[3] = {1.5f, 0, 0.5f};
    int agent = crowd->AddAgent(pos, params);
    EXPECT_GE(agent, 0);
    crowd->RemoveAgent(agent);
    // The crowd survives a teardown and is bound again by the next build.
    Manager().UnloadData(1);
    EXPECT_EQ(crowd, Manager().GetCrowdManager());
    ASSERT_EQ(1, Manager().LoadData(*data));
    EXPECT_EQ(crowd, Manager().GetCrowdManager());
}

namespace
{
struct NavAgentFrameTime : FrameTimeSource
{
    double GetFixedTime() override { return 0; }
    double GetFrameTime() override { return 0; }
    double GetActiveTime() override { return 0; }
    int GetFrameCount() override { return 0; }
    float GetDeltaTime() override { return dt; }
    float dt = 1.0f / 30.0f;
};
} // namespace

TEST_F(NavMeshManagerTest, AgentsJoinTheCrowdAndFollowItIntoTheirTransforms)
{
    LogCapture creation;
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Walker", "Transform", "NavMeshAgent", nullptr);
    ASSERT_NE(nullptr, go);
    EXPECT_TRUE(creation.Contains("Failed to create agent because there is no valid NavMesh"));
    Transform* t = static_cast<Transform*>(go->GetTransform());
    NavMeshAgent* agent = nullptr;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (go->GetComponentAtIndex(i).GetClassID() == ClassID_NavMeshAgent)
            agent = static_cast<NavMeshAgent*>(&go->GetComponentAtIndex(i));
    ASSERT_NE(nullptr, agent);
    t->SetPosition(Vector3f(1.5f, 1.0f, 0.5f));
    agent->SetBaseOffset(1.0f);

    // Registered but not in a crowd: no navigation yet.
    {
        LogCapture log;
        agent->CreateAgent();
        EXPECT_TRUE(log.Contains("Failed to create agent because there is no valid NavMesh"));
    }
    EXPECT_EQ(0, agent->GetManagerIndex());
    EXPECT_EQ(-1, agent->GetCrowdHandle());

    // Loading navigation data brings registered agents into the crowd.
    NavMeshData* data = MakeData(kField);
    ASSERT_EQ(1, Manager().LoadData(*data));
    ASSERT_NE(-1, agent->GetCrowdHandle());
    CrowdManager& crowd = *Manager().GetCrowdManager();
    EXPECT_FLOAT_EQ(0.0f, crowd.GetAgent(agent->GetCrowdHandle())->npos[1]); // the foot point
    const float target[3] = {12.5f, 0, 1.5f};
    ASSERT_TRUE(crowd.RequestMoveTarget(agent->GetCrowdHandle(), target));

    NavAgentFrameTime time;
    FrameTimeSource* previous = GetFrameTimeSource();
    SetFrameTimeSource(&time);
    time.dt = 0; // a paused frame writes nothing
    Manager().Update();
    EXPECT_EQ(1.5f, t->GetPosition().x);
    time.dt = 1.0f / 30.0f;
    for (int i = 0; i < 30; ++i)
        Manager().Update();
    EXPECT_EQ(1, Manager().GetLastWriteBackJobCount());
    const Vector3f p = t->GetPosition();
    EXPECT_GT(p.x, 2.5f);
    EXPECT_NEAR(1.0f, p.y, 1e-4f); // the transform stays base offset above the foot point
    EXPECT_GT(agent->GetCachedHeading(), 0.0f); // turning toward +x from a heading of 0
    SetFrameTimeSource(previous);

    // Moving the transform from outside moves the crowd agent.
    t->SetPosition(Vector3f(4.5f, 1.0f, 0.5f));
    EXPECT_FLOAT_EQ(4.5f, crowd.GetAgent(agent->GetCrowdHandle())->npos[0]);

    // A teardown takes the agent out of the crowd; it stays registered.
    Manager().UnloadData(1);
    EXPECT_EQ(-1, agent->GetCrowdHandle());
    EXPECT_EQ(0, agent->GetManagerIndex());
    DestroyObjectChecked(go);
    EXPECT_TRUE(Manager().GetAgents().empty());
}

TEST_F(NavMeshManagerTest, AgentSettingsAreCheckedAndTurnedIntoCrowdParameters)
{
    NavMeshAgent* agent = static_cast<NavMeshAgent*>(ProduceObject(ClassID_NavMeshAgent, 0, kMemBaseObject, 0));
    agent->m_AvoidancePriority = 150;
    agent->m_Speed = -3;
    agent->m_Radius = 0;
    agent->m_ObstacleAvoidanceType = 9;
    agent->CheckConsistency();
    EXPECT_EQ(99, agent->m_AvoidancePriority);
    EXPECT_EQ(0.0f, agent->m_Speed);
    EXPECT_EQ(1e-5f, agent->m_Radius);
    EXPECT_EQ(4, agent->m_ObstacleAvoidanceType);
    agent->m_ObstacleAvoidanceType = 0;
    CrowdAgentParams params{};
    agent->FillAgentParams(params);
    EXPECT_EQ(0, params.priority);
    EXPECT_EQ(kCrowdAutoTraverseOffMesh | kCrowdAutoBraking | kCrowdAutoRepath, params.updateFlags);
    EXPECT_EQ(0, params.obstacleAvoidanceType);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    agent->VirtualTransferTypeTree(build);
    EXPECT_STREQ("int", FindTypeTreeChildByPath(tree.Root(), "avoidancePriority").Type());
    EXPECT_STREQ("bool", FindTypeTreeChildByPath(tree.Root(), "m_AutoRepath").Type());
    EXPECT_STREQ("unsigned int", FindTypeTreeChildByPath(tree.Root(), "m_WalkableMask").Type());
    EXPECT_STREQ("int", FindTypeTreeChildByPath(tree.Root(), "m_ObstacleAvoidanceType").Type());
    DestroyObjectChecked(agent);
}

namespace
{
template<class T>
T* ComponentOf(Zorvo::GameObject& go, int classID)
{
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (go.GetComponentAtIndex(i).GetClassID() == classID)
            return static_cast<T*>(&go.GetComponentAtIndex(i));
    return nullptr;
}
} // namespace

TEST_F(NavMeshManagerTest, ObstaclesMoveBetweenCrowdAndStationaryStates)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Crate", "Transform", "NavMeshObstacle", nullptr);
    NavMeshObstacle* obstacle = ComponentOf<NavMeshObstacle>(*go, ClassID_NavMeshObstacle);
    ASSERT_NE(nullptr, obstacle);
    Transform* t = static_cast<Transform*>(go->GetTransform());
    obstacle->m_Carve = true;
    EXPECT_EQ(0, obstacle->GetManagerIndex());

    NavAgentFrameTime time;
    FrameTimeSource* previous = GetFrameTimeSource();
    SetFrameTimeSource(&time);
    time.dt = 0.1f;
    Manager().UpdateObstacles(); // the refresh snapshot
    EXPECT_FALSE(obstacle->IsMoving());
    const int version = obstacle->GetVersion();

    // Pushed once by 0.2 (threshold 0.1): moving at once, stationary again after more than 0.5 s.
    t->SetPosition(Vector3f(0.2f, 0, 0));
    Manager().UpdateObstacles();
    EXPECT_TRUE(obstacle->IsMoving());
    EXPECT_EQ(version + 1, obstacle->GetVersion());
    for (int i = 0; i < 5; ++i)
        Manager().UpdateObstacles();
    EXPECT_TRUE(obstacle->IsMoving());
    Manager().UpdateObstacles();
    EXPECT_FALSE(obstacle->IsMoving());
    EXPECT_EQ(version + 2, obstacle->GetVersion());

    // A slow drift while standing is measured against the snapshot: 0.005 per frame counts after 21.
    int frames = 0;
    while (!obstacle->IsMoving() && frames < 40)
    {
        t->SetPosition(t->GetPosition() + Vector3f(0.005f, 0, 0));
        Manager().UpdateObstacles();
        ++frames;
    }
    EXPECT_EQ(21, frames);
    SetFrameTimeSource(previous);
    DestroyObjectChecked(go);
    EXPECT_TRUE(Manager().GetObstacles().empty());
}

TEST_F(NavMeshManagerTest, MovingObstaclesBecomeCrowdObstaclesAndAgentsWarnBesideObstacles)
{
    NavMeshData* data = MakeData(kField);
    ASSERT_EQ(1, Manager().LoadData(*data));
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Cylinder", "Transform", "NavMeshObstacle", nullptr);
    NavMeshObstacle* obstacle = ComponentOf<NavMeshObstacle>(*go, ClassID_NavMeshObstacle);
    obstacle->m_Shape = NavMeshObstacle::kCapsule;
    static_cast<Transform*>(go->GetTransform())->SetPosition(Vector3f(4, 0, 1));
    Manager().UpdateObstacles();
    const int handle = Manager().GetObstacles()[0].crowdHandle;
    ASSERT_NE(-1, handle);
    const CrowdObstacle* o = Manager().GetCrowdManager()->GetObstacle(handle);
    EXPECT_EQ(kCrowdObstacleCapsule, o->shape);
    EXPECT_FLOAT_EQ(4.0f, o->pos[0]);
    EXPECT_FLOAT_EQ(0.5f, o->extents[0]);

    // A carving obstacle that stands still leaves the crowd.
    obstacle->m_Carve = true;
    Manager().UpdateObstacles();
    EXPECT_EQ(-1, Manager().GetObstacles()[0].crowdHandle);

    // An agent added beside a registered obstacle warns; the obstacle, added first, did not.
    LogCapture log;
    AddComponent(*go, ClassID_NavMeshAgent);
    EXPECT_TRUE(log.Contains("NavMeshAgent and NavMeshObstacle components are active at the same time. This can lead to errorneous behavior."));
    DestroyObjectChecked(go);
}

namespace
{
struct NavMeshObstacleVersion1
{
    DECLARE_SERIALIZE(NavMeshObstacle)
    float m_Radius = 0.75f;
    float m_Height = 3.0f;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Height, "m_Height");
    }
};
} // namespace

TEST_F(NavMeshManagerTest, OldObstacleLayoutsBecomeCapsules)
{
    NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(ProduceObject(ClassID_NavMeshObstacle, 0, kMemBaseObject, 0));
    NavMeshObstacleVersion1 old;
    ReadFieldsTolerant(*obstacle, StoreFields(old));
    EXPECT_EQ(NavMeshObstacle::kCapsule, obstacle->m_Shape);
    EXPECT_EQ(Vector3f(0.75f, 1.5f, 0.75f), obstacle->m_Extents);
    EXPECT_EQ(1.5f, obstacle->m_Center.y);
    EXPECT_FALSE(obstacle->m_CarveOnlyStationary);

    obstacle->m_Shape = 7;
    obstacle->m_Extents = Vector3f(0, -1, 2);
    obstacle->m_MoveThreshold = -1;
    obstacle->CheckConsistency();
    EXPECT_EQ(NavMeshObstacle::kCapsule, obstacle->m_Shape);
    EXPECT_EQ(Vector3f(1e-5f, 1e-5f, 2), obstacle->m_Extents);
    EXPECT_EQ(0.0f, obstacle->m_MoveThreshold);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    obstacle->VirtualTransferTypeTree(build);
    EXPECT_EQ(3, tree.Nodes()[0].m_Version);
    EXPECT_EQ(0x200000u, FindTypeTreeChildByPath(tree.Root(), "m_Extents").MetaFlags() & 0x200000u);
    DestroyObjectChecked(obstacle);
}

TEST_F(NavMeshManagerTest, OffMeshLinkComponentsHoldAConnectionBetweenTheirTransforms)
{
    NavMeshData* data = MakeData({"...#...."});
    ASSERT_EQ(1, Manager().LoadData(*data));
    Zorvo::GameObject* a = CreateGameObjectWithComponents("A", "Transform", nullptr);
    Zorvo::GameObject* b = CreateGameObjectWithComponents("B", "Transform", nullptr);
    Transform* ta = static_cast<Transform*>(a->GetTransform());
    Transform* tb = static_cast<Transform*>(b->GetTransform());
    ta->SetPosition(Vector3f(1.5f, 0, 0.5f));
    tb->SetPosition(Vector3f(5.5f, 0, 0.5f));
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Link", "Transform", "OffMeshLink", nullptr);
    OffMeshLink* link = ComponentOf<OffMeshLink>(*go, ClassID_OffMeshLink);
    ASSERT_NE(nullptr, link);
    link->m_Start = PPtr<Transform>(ta);
    link->m_End = PPtr<Transform>(tb);
    link->m_Activated = false;
    link->m_CostOverride = 2.5f;
    // Created before its transforms were set, the link has no connection until it is rebuilt.
    EXPECT_EQ(0u, link->GetConnectionRef());
    Manager().Update();
    EXPECT_EQ(0u, link->GetConnectionRef());
    link->Rebuild();
    const NavPolyRef first = link->GetConnectionRef();
    ASSERT_NE(0u, first);
    const dtNavMesh& mesh = *Manager().GetInternalNavMesh();
    EXPECT_EQ(0u, mesh.getPolyFlags(first)); // exists but no filter accepts it
    EXPECT_EQ(2.5f, mesh.getOffMeshConnection(first)->costModifier);
    uint32_t user = 0;
    mesh.getOffMeshConnectionUserID(first, &user);
    EXPECT_EQ(uint32_t(link->GetInstanceID()), user);

    // Without automatic updates moving an end does nothing; with them, beyond the radius rebuilds.
    ta->SetPosition(Vector3f(1.5f, 0, 1.1f));
    Manager().Update();
    EXPECT_EQ(first, link->GetConnectionRef());
    link->m_AutoUpdatePositions = true;
    ta->SetPosition(Vector3f(1.5f, 0, 0.9f)); // 0.4 from the cached start
    Manager().Update();
    EXPECT_EQ(first, link->GetConnectionRef());
    ta->SetPosition(Vector3f(1.5f, 0, 1.1f)); // 0.6
    Manager().Update();
    EXPECT_NE(first, link->GetConnectionRef());
    EXPECT_EQ(nullptr, mesh.getOffMeshConnection(first));

    // An agent crossing the link's connection is handed the new one when the link rebuilds.
    Zorvo::GameObject* walker = nullptr;
    {
        LogCapture quiet;
        walker = CreateGameObjectWithComponents("Walker", "Transform", nullptr);
        static_cast<Transform*>(walker->GetTransform())->SetPosition(Vector3f(0.5f, 0, 0.5f));
        AddComponent(*walker, ClassID_NavMeshAgent);
    }
    NavMeshAgent* agent = ComponentOf<NavMeshAgent>(*walker, ClassID_NavMeshAgent);
    ASSERT_NE(-1, agent->GetCrowdHandle());
    const NavPolyRef crossing = link->GetConnectionRef();
    agent->SetCurrentOffMeshLinkRef(crossing);
    ta->SetPosition(Vector3f(1.5f, 0, 0.4f));
    Manager().Update();
    EXPECT_NE(crossing, link->GetConnectionRef());
    EXPECT_EQ(link->GetConnectionRef(), agent->GetCurrentOffMeshLinkRef());
    DestroyObjectChecked(walker);

    // Area 1 makes no connection; a teardown removes the connection and keeps the link registered.
    link->m_AreaIndex = 1;
    link->Rebuild();
    EXPECT_EQ(0u, link->GetConnectionRef());
    link->m_AreaIndex = 0;
    link->Rebuild();
    EXPECT_NE(0u, link->GetConnectionRef());
    Manager().UnloadData(1);
    EXPECT_EQ(0u, link->GetConnectionRef());
    EXPECT_EQ(0, link->GetManagerIndex());
    DestroyObjectChecked(go);
    EXPECT_TRUE(Manager().GetOffMeshLinks().empty());
    DestroyObjectChecked(a);
    DestroyObjectChecked(b);
}

namespace
{
struct OffMeshLinkVersion2
{
    DECLARE_SERIALIZE(OffMeshLink)
    uint32_t m_NavMeshLayer = 5;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_NavMeshLayer, "m_NavMeshLayer");
    }
};
} // namespace

TEST_F(NavMeshManagerTest, OldLinksReadTheirAreaFromTheLayerField)
{
    OffMeshLink* link = static_cast<OffMeshLink*>(ProduceObject(ClassID_OffMeshLink, 0, kMemBaseObject, 0));
    OffMeshLinkVersion2 old;
    ReadFieldsTolerant(*link, StoreFields(old));
    EXPECT_EQ(5u, link->m_AreaIndex);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    link->VirtualTransferTypeTree(build);
    EXPECT_EQ(3, tree.Nodes()[0].m_Version);
    EXPECT_STREQ("PPtr<Transform>", FindTypeTreeChildByPath(tree.Root(), "m_Start").Type());
    EXPECT_STREQ("unsigned int", FindTypeTreeChildByPath(tree.Root(), "m_AreaIndex").Type());
    DestroyObjectChecked(link);
}

namespace
{
const std::vector<std::string> kTwoTiles(8, std::string(16, '.'));

NavMeshObstacle* AddCarvingBox(Zorvo::GameObject*& go, const Vector3f& position)
{
    go = CreateGameObjectWithComponents("Crate", "Transform", "NavMeshObstacle", nullptr);
    NavMeshObstacle* obstacle = ComponentOf<NavMeshObstacle>(*go, ClassID_NavMeshObstacle);
    obstacle->m_Carve = true;
    static_cast<Transform*>(go->GetTransform())->SetPosition(position);
    return obstacle;
}

// Whether the mesh holds the stored blob of the data's tile at (x, 0) for the surface.
bool HoldsBakedTile(NavMeshManager& manager, NavMeshData& data, int surfaceID, int x)
{
    const dtMeshTile* tile = manager.GetInternalNavMesh()->getTileByRef(manager.GetInternalNavMesh()->getTileRefAt(uint32_t(surfaceID), x, 0));
    return tile != nullptr && tile->data == data.GetNavMeshTiles()[size_t(x)].m_MeshData.data();
}

// Corners of the straight path between two points on the loaded mesh (0 without a path).
int StraightPathPoints(NavMeshManager& manager, const float* a, const float* b)
{
    dtNavMeshQuery& query = *manager.GetInternalNavMeshQuery();
    dtQueryFilter filter;
    const float ext[3] = {0.5f, 2, 0.5f};
    NavPolyRef s = 0, e = 0;
    float sp[3], ep[3];
    query.findNearestPoly(a, ext, &filter, &s, sp);
    query.findNearestPoly(b, ext, &filter, &e, ep);
    NavStatus status = query.initSlicedFindPath(s, e, sp, ep, &filter);
    while (NavStatusInProgress(status))
        status = query.updateSlicedFindPath(1000, nullptr);
    int count = 0;
    query.finalizeSlicedFindPath(&count);
    std::vector<NavPolyRef> path(size_t(count > 0 ? count : 1));
    if (NavStatusFailed(query.getSlicedPath(path.data(), &count, int(path.size()))) || count == 0)
        return 0;
    float points[32 * 3];
    int n = 0;
    query.findStraightPath(sp, ep, path.data(), count, points, nullptr, nullptr, &n, 32);
    return n;
}

std::vector<int> JobTiles(NavMeshManager& manager)
{
    std::vector<int> tiles;
    for (const NavMeshCarving::TileJob& job : manager.GetCarving()->GetJobs())
        tiles.push_back(job.surfaceID * 100 + job.x * 10 + int(job.obstacles.size()));
    return tiles;
}
} // namespace

TEST_F(NavMeshManagerTest, CarvingObstaclesCutTheirTilesOneFrameLaterAndRestoreThemWhenGone)
{
    NavMeshData* data = MakeData(kTwoTiles);
    ASSERT_EQ(1, Manager().LoadData(*data));
    ASSERT_NE(nullptr, Manager().GetCarving());
    Zorvo::GameObject* first = nullptr;
    Zorvo::GameObject* second = nullptr;
    AddCarvingBox(first, Vector3f(4, 0, 4));
    SecondStep();
    EXPECT_NE(-1, Manager().GetObstacles()[0].carveSlot);
    EXPECT_EQ(std::vector<int>({101}), JobTiles(Manager())); // only the tile it stands in
    EXPECT_TRUE(HoldsBakedTile(Manager(), *data, 1, 0));      // nothing shows before the next update
    Manager().Update();
    EXPECT_FALSE(HoldsBakedTile(Manager(), *data, 1, 0));
    EXPECT_TRUE(HoldsBakedTile(Manager(), *data, 1, 1));
    const float centre[3] = {4, 0, 4}, ext[3] = {0.2f, 1, 0.2f};
    dtQueryFilter filter;
    NavPolyRef ref = 0;
    float pt[3];
    Manager().GetInternalNavMeshQuery()->findNearestPoly(centre, ext, &filter, &ref, pt);
    EXPECT_EQ(0u, ref);
    const float west[3] = {1, 0, 4.5f}, east[3] = {7, 0, 4.5f};
    EXPECT_GT(StraightPathPoints(Manager(), west, east), 2); // round the box

    // Standing still costs nothing; a second obstacle in the same tile makes one job with both.
    SecondStep();
    EXPECT_TRUE(Manager().GetCarving()->GetJobs().empty());
    AddCarvingBox(second, Vector3f(2, 0, 2));
    SecondStep();
    EXPECT_EQ(std::vector<int>({102}), JobTiles(Manager()));
    Manager().Update();

    // Removed one by one: the first leaves the second's carving; the last gives the baked blob back.
    DestroyObjectChecked(first);
    SecondStep();
    EXPECT_EQ(std::vector<int>({101}), JobTiles(Manager()));
    Manager().Update();
    EXPECT_FALSE(HoldsBakedTile(Manager(), *data, 1, 0));
    DestroyObjectChecked(second);
    SecondStep();
    EXPECT_EQ(std::vector<int>({100}), JobTiles(Manager()));
    Manager().Update();
    EXPECT_TRUE(HoldsBakedTile(Manager(), *data, 1, 0));
    EXPECT_EQ(2, StraightPathPoints(Manager(), west, east)); // straight again
    SecondStep();
    EXPECT_TRUE(Manager().GetCarving()->GetJobs().empty());
}

TEST_F(NavMeshManagerTest, CarvingReachesAcrossTileBordersNewSurfacesAndMovingObstacles)
{
    NavMeshData* data = MakeData(kTwoTiles);
    ASSERT_EQ(1, Manager().LoadData(*data));
    Zorvo::GameObject* go = nullptr;
    NavMeshObstacle* obstacle = AddCarvingBox(go, Vector3f(8, 0, 4));
    NavAgentFrameTime time;
    FrameTimeSource* previous = GetFrameTimeSource();
    SetFrameTimeSource(&time);
    time.dt = 0.1f;
    SecondStep();
    EXPECT_EQ(std::vector<int>({101, 111}), JobTiles(Manager()));
    Manager().Update();
    EXPECT_FALSE(HoldsBakedTile(Manager(), *data, 1, 0));
    EXPECT_FALSE(HoldsBakedTile(Manager(), *data, 1, 1));

    // A newly loaded surface is carved for the obstacles already there, only where they reach.
    NavMeshData* more = MakeData(std::vector<std::string>(8, std::string(24, '.')));
    ASSERT_EQ(2, Manager().LoadData(*more));
    SecondStep();
    EXPECT_EQ(std::vector<int>({201, 211}), JobTiles(Manager())); // not its third tile
    Manager().Update();
    EXPECT_FALSE(HoldsBakedTile(Manager(), *more, 2, 1));
    EXPECT_TRUE(HoldsBakedTile(Manager(), *more, 2, 2));

    // Pushed away it starts moving: the slot goes, the tiles it carved come back, it joins the crowd.
    static_cast<Transform*>(go->GetTransform())->SetPosition(Vector3f(8, 0, 6));
    SecondStep();
    EXPECT_TRUE(obstacle->IsMoving());
    EXPECT_EQ(-1, Manager().GetObstacles()[0].carveSlot);
    EXPECT_NE(-1, Manager().GetObstacles()[0].crowdHandle);
    EXPECT_EQ(std::vector<int>({100, 110, 200, 210}), JobTiles(Manager()));
    Manager().Update();
    EXPECT_TRUE(HoldsBakedTile(Manager(), *data, 1, 0));
    EXPECT_TRUE(HoldsBakedTile(Manager(), *more, 2, 1));

    // Standing again it carves at its new place; results still pending when a surface unloads are
    // applied first and the other surface keeps its carving.
    int frames = 0;
    while (obstacle->IsMoving() && frames < 20)
    {
        SecondStep();
        ++frames;
    }
    EXPECT_FALSE(obstacle->IsMoving());
    EXPECT_EQ(-1, Manager().GetObstacles()[0].crowdHandle);
    EXPECT_EQ(std::vector<int>({101, 111, 201, 211}), JobTiles(Manager()));
    Manager().UnloadData(2);
    EXPECT_TRUE(Manager().GetCarving()->GetJobs().empty());
    EXPECT_FALSE(HoldsBakedTile(Manager(), *data, 1, 1));
    SetFrameTimeSource(previous);
    DestroyObjectChecked(go);
}
