#pragma once
// What the realtime-GI manager hands the kit besides surfaces: the environment's cube texels, the
// solver settings block, the light falloff table every light carries, and which lights take part.

#include <cstdint>

struct GISettings;
struct ImageDescriptor;
class RenderSettings;

// Six faces of resolution x resolution texels of four floats (linear), faces +X, -X, +Y, -Y, +Z, -Z.
// Gradient ambient: equator on the side faces, sky up, ground down; flat ambient (and a skybox mode
// without a skybox material): the scaled sky colour everywhere. A skybox environment is rendered by the
// camera side (skyboxRenderer, may be null: then it fails). False without a buffer or settings.
using SkyboxEnvironmentRenderer = bool (*)(const RenderSettings& settings, int resolution, float* texels);
bool GenerateEnvironmentTexels(const RenderSettings* settings, int resolution, float* texels, SkyboxEnvironmentRenderer skyboxRenderer);
// Converts one read-back face (8-bit or float RGBA) into face `face` of the texels, scaled by the
// intensity (itself linearised); other image formats leave the face alone.
void ConvertEnvironmentFace(float* texels, float intensity, const ImageDescriptor& image, int face);

// The 40-byte settings block of a solve.
struct GISolveSettings
{
    uint32_t mode = 1;
    float indirectOutputScale = 1.0f;
    float bounceScale = 0.9f;
    float fixed0 = 0.75f;
    float temporalCoherenceThreshold = 1.0f;
    float setOnSend = 0.0625f;
    float positive = 1.0f;
    uint8_t clearedOnSend = 0;
    uint8_t fixed1 = 0;
    uint8_t fixed2[3] = {1, 1, 1};
    uint8_t fixed3 = 0;
    uint8_t pad[6] = {}; // the block is 40 bytes
};
static_assert(sizeof(GISolveSettings) == 40, "the solve settings block is 40 bytes");
// The block sent for the settings (defaults of 1 without settings).
GISolveSettings MakeGISolveSettings(const GISettings* settings);

// 7 without baked lightmaps; else 4 with realtime lightmaps, 0 without.
int GetRealtimeLightMask(const GISettings& settings);

// The falloff table: two 32-bit zeros, then 14 floats (13 attenuation samples and 1.0).
struct GILightFalloffTable
{
    uint32_t zero[2] = {0, 0};
    float values[14];
};
static_assert(sizeof(GILightFalloffTable) == 64, "the falloff table is 64 bytes");
void BuildLightFalloffTable(GILightFalloffTable& table);
// The engine's light attenuation at x = distance² (over range²).
float ComputeLightAttenuation(float x);
