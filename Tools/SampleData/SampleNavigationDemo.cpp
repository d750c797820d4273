#include "Tools/SampleData/SampleNavigationDemo.h"

#include <string>
#include <vector>

#include "Tools/NavMeshData/NavMeshDataRecord.h"
#include "Tools/NavMeshData/NavMeshMapBuilder.h"
#include "Tools/SampleData/NavigationRecords.h"
#include "Tools/SampleData/RenderRecords.h"

using namespace SceneRecords;

namespace
{
// Row r at z = r, column c at x = c. The wall on row 4 has a gap at column 2; the off-mesh link
// crosses it further right.
const std::vector<std::string> kYard = {
    "................",
    "................",
    "................",
    "................",
    "..##############",
    "................",
    "................",
    "................",
};

struct NavObject
{
    int64_t objectID = 0;
    int64_t transformID = 0;
    GameObjectRecord object;
    TransformRecord transform;
};

NavObject MakeObject(int64_t& localID, const char* name, Vector3Record position)
{
    NavObject o;
    o.objectID = localID++;
    o.transformID = localID++;
    o.object.name = name;
    o.object.components.push_back(ComponentEntry{ClassID_Transform, {0, o.transformID}});
    o.transform.gameObject.pathID = o.objectID;
    o.transform.position = position;
    return o;
}

void WriteObject(SerializedFileWriter& writer, NavObject& o)
{
    writer.AddObject(o.objectID, int16_t(ClassID_GameObject), o.object, ClassID_GameObject);
    writer.AddObject(o.transformID, int16_t(ClassID_Transform), o.transform, ClassID_Transform);
}

// A cube drawn with the given material, as a child of parent (its own scale, so the navigation
// components on the parent keep their sizes), or on its own when parent is null.
void WriteCube(SerializedFileWriter& writer, int64_t& localID, const char* name, NavObject* parent, Vector3Record position,
               Vector3Record scale, const NavigationDemoAssets& assets, StoredReference<ClassID_Material> material)
{
    NavObject cube = MakeObject(localID, name, position);
    const int64_t filterID = localID++;
    const int64_t rendererID = localID++;
    cube.object.components.push_back(ComponentEntry{ClassID_MeshFilter, {0, filterID}});
    cube.object.components.push_back(ComponentEntry{ClassID_MeshRenderer, {0, rendererID}});
    cube.transform.scale = scale;
    if (parent != nullptr)
    {
        cube.transform.father.pathID = parent->transformID;
        parent->transform.children.push_back(StoredReference<ClassID_Transform>{0, cube.transformID});
    }
    WriteObject(writer, cube);
    MeshFilterRecord filter;
    filter.gameObject.pathID = cube.objectID;
    filter.mesh = assets.cubeMesh;
    writer.AddObject(filterID, int16_t(ClassID_MeshFilter), filter, ClassID_MeshFilter);
    MeshRendererRecord renderer;
    renderer.gameObject.pathID = cube.objectID;
    renderer.castShadows = 0;
    renderer.receiveShadows = false;
    renderer.materials.push_back(material);
    writer.AddObject(rendererID, int16_t(ClassID_MeshRenderer), renderer, ClassID_MeshRenderer);
}
} // namespace

void WriteNavigationDemo(SerializedFileWriter& writer, int64_t& localID, const NavigationDemoAssets& assets)
{
    constexpr float kY = kNavigationDemoHeight;

    NavMapSettings settings;
    settings.tileCells = 8;
    settings.height = [](float, float) { return kY; };
    NavMeshDataFileRecord data;
    data.name = "SampleYard";
    data.params = NavMapParams(settings);
    for (const NavMapTile& tile : BuildNavMapTiles(kYard, settings))
        data.tiles.push_back(tile.data);
    const int64_t dataID = localID++;
    writer.AddObject(dataID, int16_t(ClassID_NavMeshData), data, ClassID_NavMeshData);

    NavMeshSettingsRecord navSettings;
    navSettings.navMeshData = StoredReference<ClassID_NavMeshData>{0, dataID};
    writer.AddObject(localID++, int16_t(ClassID_NavMeshSettings), navSettings, ClassID_NavMeshSettings);

    // Four quick agents below the wall: the behaviour sends the first two across it and, once the
    // box has carved its hole, the other two along the yard past it.
    const char* const kAgents[] = {"NavAgent0", "NavAgent1", "NavAgent2", "NavAgent3"};
    const Vector3Record kAgentPlaces[] = {{1.5f, kY, 1.5f}, {11.5f, kY, 1.5f}, {3.5f, kY, 1.5f}, {3.5f, kY, 3.5f}};
    for (int i = 0; i < 4; ++i)
    {
        NavObject agent = MakeObject(localID, kAgents[i], kAgentPlaces[i]);
        const int64_t agentID = localID++;
        agent.object.components.push_back(ComponentEntry{ClassID_NavMeshAgent, {0, agentID}});
        // The body: a small cube standing on the agent's place (the agent's transform is at its feet).
        WriteCube(writer, localID, "NavAgentBody", &agent, Vector3Record{0, 0.35f, 0}, Vector3Record{0.7f, 0.7f, 0.7f}, assets,
                  assets.agentMaterial);
        WriteObject(writer, agent);
        NavMeshAgentRecord record;
        record.gameObject.pathID = agent.objectID;
        record.speed = 6.0f;
        record.acceleration = 20.0f;
        writer.AddObject(agentID, int16_t(ClassID_NavMeshAgent), record, ClassID_NavMeshAgent);
    }

    // The off-mesh link over the wall at x = 12.5, between two empty objects marking its ends.
    NavObject linkStart = MakeObject(localID, "NavLinkStart", Vector3Record{12.5f, kY, 3.5f});
    NavObject linkEnd = MakeObject(localID, "NavLinkEnd", Vector3Record{12.5f, kY, 5.5f});
    NavObject link = MakeObject(localID, "NavLink", Vector3Record{12.5f, kY, 4.5f});
    const int64_t linkID = localID++;
    link.object.components.push_back(ComponentEntry{ClassID_OffMeshLink, {0, linkID}});
    WriteObject(writer, linkStart);
    WriteObject(writer, linkEnd);
    WriteObject(writer, link);
    OffMeshLinkRecord linkRecord;
    linkRecord.gameObject.pathID = link.objectID;
    linkRecord.start = StoredReference<ClassID_Transform>{0, linkStart.transformID};
    linkRecord.end = StoredReference<ClassID_Transform>{0, linkEnd.transformID};
    writer.AddObject(linkID, int16_t(ClassID_OffMeshLink), linkRecord, ClassID_OffMeshLink);

    // A 2 x 2 box that carves once it has stood still; the behaviour slides it along the yard.
    NavObject obstacle = MakeObject(localID, "NavObstacle", Vector3Record{14.0f, kY, 2.0f});
    const int64_t obstacleID = localID++;
    obstacle.object.components.push_back(ComponentEntry{ClassID_NavMeshObstacle, {0, obstacleID}});
    WriteCube(writer, localID, "NavObstacleBody", &obstacle, Vector3Record{0, 0, 0}, Vector3Record{2, 2, 2}, assets,
              assets.obstacleMaterial);
    WriteObject(writer, obstacle);

    // The wall on row 4 (columns 2-15), drawn only: the navigation data already leaves it out.
    WriteCube(writer, localID, "NavWall", nullptr, Vector3Record{9.0f, kY + 0.5f, 4.5f}, Vector3Record{14, 1, 1}, assets,
              assets.wallMaterial);

    // The yard's camera, above it looking straight down (screen up is +z), drawn after the main one
    // into its own rectangle: 16 x 8 m with a little margin.
    NavObject eye = MakeObject(localID, "NavYardCamera", Vector3Record{8.0f, kY + 10.0f, 4.0f});
    eye.transform.rotation = QuaternionRecord{0.7071068f, 0, 0, 0.7071068f};
    const int64_t cameraID = localID++;
    eye.object.components.push_back(ComponentEntry{ClassID_Camera, {0, cameraID}});
    WriteObject(writer, eye);
    CameraRecord camera;
    camera.gameObject.pathID = eye.objectID;
    camera.background = ColorRecord{0.22f, 0.27f, 0.22f, 1.0f};
    camera.viewport = RectRecord{assets.viewX, assets.viewY, assets.viewWidth, assets.viewHeight};
    camera.nearClip = 1.0f;
    camera.farClip = 20.0f;
    camera.orthographic = true;
    camera.orthographicSize = 4.5f;
    camera.depth = 1.0f;
    writer.AddObject(cameraID, int16_t(ClassID_Camera), camera, ClassID_Camera);
    NavMeshObstacleRecord obstacleRecord;
    obstacleRecord.gameObject.pathID = obstacle.objectID;
    obstacleRecord.extents = Vector3Record{1.0f, 1.0f, 1.0f};
    writer.AddObject(obstacleID, int16_t(ClassID_NavMeshObstacle), obstacleRecord, ClassID_NavMeshObstacle);

    NavObject driver = MakeObject(localID, "NavigationDemo", Vector3Record{8.0f, kY + 5.0f, 4.0f});
    const int64_t behaviourID = localID++;
    driver.object.components.push_back(ComponentEntry{ClassID_MonoBehaviour, {0, behaviourID}});
    WriteObject(writer, driver);
    ScriptBehaviourRecord behaviour;
    behaviour.gameObject.pathID = driver.objectID;
    behaviour.script = assets.driverScript;
    writer.AddObject(behaviourID, int16_t(ClassID_MonoBehaviour), behaviour, assets.driverScriptTypeKey);
}
