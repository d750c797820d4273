#pragma once
// The light-probe demo of the sample scene, in the lower left of the view: a cube of eight light
// probes, red on its left face and blue on its right, and two probe-lit spheres inside it, the left
// one nearer the red probes and the right one nearer the blue, with the scene's lightmap settings
// naming the probes.

#include <cstdint>
#include <string>

#include "Tools/SerializedFile/SerializedFileWriter.h"

// Adds the demo's objects (the light-probe asset, the lightmap settings, the spheres, their shader
// and material) to the scene file, taking local IDs from localID on. False with a reason when the
// probes cannot be baked.
bool WriteLightProbeDemo(SerializedFileWriter& writer, int64_t& localID, std::string* error);

// The realtime reflection-probe demo of the sample scene, in the upper right of the view: a green cube
// and, beside it, a mirror-like sphere ("Standard", black, fully smooth) inside the box of a realtime
// reflection probe that renders once when the scene starts. The probe sits close to the cube's face,
// so the cube fills much of what it captures and the sphere's side towards the cube shows it green.
void WriteReflectionProbeDemo(SerializedFileWriter& writer, int64_t& localID);
