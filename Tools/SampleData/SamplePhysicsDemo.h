#pragma once
// The 3D physics demo of the sample scene: left of the view (out of the picture) a door on a hinge that
// a box pushes open, a character walking up steps and down a ramp, a cart on four wheel colliders
// rolling down a slope; in view, lower right, a cloth flag pinned along one edge; and the behaviour
// that drives them and logs their places.

#include <cstdint>

#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

struct Physics3DDemoAssets
{
    SceneRecords::StoredReference<ClassID_Material> flagMaterial;
    SceneRecords::StoredReference<ClassID_MonoScript> traceScript;
    int32_t traceScriptTypeKey = 0; // the script behaviour's type key (negative, of its own)
};

// Adds the demo's objects to the scene file, taking local IDs from localID on.
void WritePhysics3DDemo(SerializedFileWriter& writer, int64_t& localID, const Physics3DDemoAssets& assets);
