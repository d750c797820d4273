#pragma once
// What feeds realtime GI from the scene: the lights that take part, a content hash per light and its
// conversion into the kit's input light, and content hashes of the environment and of materials.

#include <cstddef>
#include <cstdint>

#include "Platform/Enlighten/InputLight.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/Hash128.h"

class Light;
class Material;

// Enabled lights of active objects (not persistent) whose effective lightmapping mode lies in the
// mask, in the light list's order; the number added.
size_t CollectRealtimeLights(dynamic_array<Light*>& out, int modeMask);
Hash128 ComputeLightHash(const Light& light);
// The kit record of a spot, directional or point light with a bounce intensity; false otherwise
// (type -1 for other light types).
bool ConvertLightToKit(const Light& light, Enlighten::InputLight& out, const float* falloffTable);
// The current render settings' environment; zero when it feeds nothing.
Hash128 ComputeEnvironmentHash();
Hash128 ComputeMaterialHash(const Material* material);
ColorRGBAf GetScaledAmbientSkyColor();
ColorRGBAf GetScaledAmbientEquatorColor();
ColorRGBAf GetScaledAmbientGroundColor();
// sRGB to linear for one channel (values of 1 and above by the power 2.2).
float GILinearColorChannel(float x);
