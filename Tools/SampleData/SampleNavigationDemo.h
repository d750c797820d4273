#pragma once
// The navigation demo of the sample scene, below the main view: a yard baked into two navigation
// tiles with a wall across it that a gap and an off-mesh link cross, four agents, a carving box
// obstacle and the behaviour that gives the agents targets, moves the obstacle and logs what happens.
// A camera of its own looks down on the yard and draws it into a small rectangle of the screen: the
// agents as small cubes, the wall and the obstacle as boxes.

#include <cstdint>

#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

struct NavigationDemoAssets
{
    SceneRecords::StoredReference<ClassID_MonoScript> driverScript;
    int32_t driverScriptTypeKey = 0; // the script behaviour's type key (negative, of its own)
    SceneRecords::StoredReference<ClassID_Mesh> cubeMesh;
    SceneRecords::StoredReference<ClassID_Material> agentMaterial;
    SceneRecords::StoredReference<ClassID_Material> wallMaterial;
    SceneRecords::StoredReference<ClassID_Material> obstacleMaterial;
    // Where the yard's camera draws, as a part of the screen (x, y from the lower left corner).
    float viewX = 0, viewY = 0, viewWidth = 0.25f, viewHeight = 1.0f / 6.0f;
};

// Where the demo lies: the yard's cells span x 0..16 and z 0..8 at this height.
inline constexpr float kNavigationDemoHeight = -40.0f;

// Adds the demo's objects (with the navigation data and the scene's navigation settings) to the
// scene file, taking local IDs from localID on.
void WriteNavigationDemo(SerializedFileWriter& writer, int64_t& localID, const NavigationDemoAssets& assets);
