#include "Tools/SampleData/SampleTerrain.h"

#include "Tools/SampleData/SceneRecords.h"

using namespace SceneRecords;

namespace
{
// A terrain on its data, with the legacy (unlit) splat material; the other settings keep their defaults.
struct TerrainRecord
{
    static const char* GetTypeString() { return "Terrain"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    bool enabled = true;
    StoredReference<ClassID_TerrainData> terrainData;
    float treeDistance = 5000.0f;
    // The nearer trees stand as meshes, those beyond 21 units as imposter billboards.
    float treeBillboardDistance = 21.0f;
    float treeCrossFadeLength = 2.0f;
    float detailObjectDistance = 40.0f;
    float heightmapPixelError = 5.0f;
    bool castShadows = false;
    int32_t materialType = 1;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(terrainData, "m_TerrainData");
        transfer.Transfer(treeDistance, "m_TreeDistance");
        transfer.Transfer(treeBillboardDistance, "m_TreeBillboardDistance");
        transfer.Transfer(treeCrossFadeLength, "m_TreeCrossFadeLength");
        transfer.Transfer(detailObjectDistance, "m_DetailObjectDistance");
        transfer.Transfer(heightmapPixelError, "m_HeightmapPixelError");
        transfer.Transfer(castShadows, "m_CastShadows");
        transfer.Align();
        transfer.Transfer(materialType, "m_MaterialType");
    }
};

// A directional wind zone (the engine's defaults otherwise): the trees bend in its wind.
struct SampleWindZoneRecord
{
    static const char* GetTypeString() { return "WindZone"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_GameObject> gameObject;
    bool enabled = true;
    int32_t mode = 0;
    float radius = 20.0f;
    float windMain = 1.0f;
    float windTurbulence = 1.0f;
    float windPulseMagnitude = 0.5f;
    float windPulseFrequency = 0.01f;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(mode, "m_Mode");
        transfer.Transfer(radius, "m_Radius");
        transfer.Transfer(windMain, "m_WindMain");
        transfer.Transfer(windTurbulence, "m_WindTurbulence");
        transfer.Transfer(windPulseMagnitude, "m_WindPulseMagnitude");
        transfer.Transfer(windPulseFrequency, "m_WindPulseFrequency");
    }
};
} // namespace

void WriteTerrainDemo(SerializedFileWriter& writer, int64_t& localID, int32_t dataFile, int64_t dataLocalID)
{
    const int64_t objectID = localID++;
    const int64_t transformID = localID++;
    const int64_t terrainID = localID++;
    GameObjectRecord object;
    object.name = "Terrain";
    object.components.push_back(ComponentEntry{});
    object.components.back().component.pathID = transformID;
    object.components.push_back(ComponentEntry{ClassID_Terrain, {0, terrainID}});
    TransformRecord transform;
    transform.gameObject.pathID = objectID;
    // The asset's corner: the hills run from x -14 to 2 and from z 14 to 30, below the eye.
    transform.position = Vector3Record{-14.0f, -3.2f, 14.0f};
    TerrainRecord terrain;
    terrain.gameObject.pathID = objectID;
    terrain.terrainData = StoredReference<ClassID_TerrainData>{dataFile, dataLocalID};
    writer.AddObject(objectID, int16_t(ClassID_GameObject), object, ClassID_GameObject);
    writer.AddObject(transformID, int16_t(ClassID_Transform), transform, ClassID_Transform);
    writer.AddObject(terrainID, int16_t(ClassID_Terrain), terrain, ClassID_Terrain);

    const int64_t windObjectID = localID++;
    const int64_t windTransformID = localID++;
    const int64_t windID = localID++;
    GameObjectRecord windObject;
    windObject.name = "Wind";
    windObject.components.push_back(ComponentEntry{});
    windObject.components.back().component.pathID = windTransformID;
    windObject.components.push_back(ComponentEntry{ClassID_WindZone, {0, windID}});
    TransformRecord windTransform;
    windTransform.gameObject.pathID = windObjectID;
    windTransform.position = Vector3Record{-6.0f, 0.0f, 22.0f};
    SampleWindZoneRecord wind;
    wind.gameObject.pathID = windObjectID;
    writer.AddObject(windObjectID, int16_t(ClassID_GameObject), windObject, ClassID_GameObject);
    writer.AddObject(windTransformID, int16_t(ClassID_Transform), windTransform, ClassID_Transform);
    writer.AddObject(windID, int16_t(ClassID_WindZone), wind, ClassID_WindZone);
}
