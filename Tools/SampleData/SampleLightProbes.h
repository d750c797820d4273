#pragma once
// The light probes of the sample's light-probe demo (Content/scenes/light-probes.json): a cube of
// eight probes, red on its left face and blue on its right, round the demo's two probe-lit spheres.

#include <string>

#include "Tools/LightProbeBake/LightProbeBaker.h"

// Bakes the probes' cells and gives each probe its light. False with a reason when the probes cannot
// be baked.
bool BakeSampleLightProbes(LightProbesFileRecord& probes, std::string* error);
