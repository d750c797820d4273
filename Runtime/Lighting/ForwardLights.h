#pragma once
// The per-object light set of the forward path and the spherical-harmonics shader constants. With no
// lights in the scene an object is lit by the scene's ambient probe alone (none when lightmaps supply
// its ambient).

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/DynamicArray.h"

class Light;
class BaseRenderer;
struct ActiveLight;
struct ActiveLights;
struct AABB;
struct RectInt;
struct SphericalHarmonicsL2;

struct LightIndexWeight;

// One object's share of the frame's lights: the main directional light, additional per-pixel
// lights, up to four vertex lights and what is left folded into spherical harmonics, with fades at
// the two cut-offs. The light pointers live in a pool beside the blocks: the pixel lights from
// firstLight, then the vertex lights.
struct ForwardLightsBlock
{
    float sh[27];
    const ActiveLight* mainLight;
    int pixelLightCount;
    int vertexLightCount;
    float pixelFade;
    float vertexFade;
    uint32_t firstLight;
};

enum ForwardLightsSettingsFlags
{
    kForwardLightsLightmapped = 1,
    kForwardLightsVertexLit = 2,
    kForwardLightsNoAdditionalPixelLights = 4,
    kForwardLightsProbesMode1 = 8,
    kForwardLightsProbesMode2 = 16,
};

struct ForwardLightsSettings
{
    uint32_t flags;
    int maxPixelLights;
    const float* ambientSH; // 27 floats, or null for none
    int layer;
    int lightProbeUsage;
    uint32_t lightmapIndices;
    const AABB* worldBounds;
    // The object's light run had off-screen lights in it.
    bool receivedOffScreenLights;
    // The object's renderer, for its light-probe coefficients (none when null).
    BaseRenderer* renderer;
};

// Appends one block for an object with the light run (heaviest first) to blocks and its light
// pointers to pool.
void ComputeForwardLightsForObject(dynamic_array<ForwardLightsBlock>& blocks, dynamic_array<const ActiveLight*>& pool,
                                   const LightIndexWeight* lights, int count, const ActiveLights& active,
                                   const ForwardLightsSettings& settings);
// Adds a light to the coefficients as seen from a box (centre, extent), times weight.
void AddLightToSH(const AABB& bounds, const Light& light, float sh[27], float weight);

// Per-pass light set-up of the forward and vertex-lit loops.
void SetupForwardBaseLights(const ForwardLightsBlock& block, const ActiveLight* const* pool);
void SetupForwardAddLight(Light& light, float fade);
struct VertexLightInput
{
    Vector4f position;
    Vector4f direction;
    ColorRGBAf color;
    Vector4f attenuation; // range, quadratic term, spot angle (-1 not spot), type
};
void SetupVertexLights(int count, const VertexLightInput* lights);
void SetupVertexLightsFromActiveLights(int count, const ActiveLight* const* lights);
// Appends a vertex-lit light list to the buffer: a 32-bit count (at most 8), then that many pointers to
// the active lights of the first entries of the weighted list.
void WriteVertexLightList(dynamic_array<uint8_t>& buffer, const LightIndexWeight* lights, int count, const ActiveLights& active);

// "_LightMatrix0" for the light (left alone for a directional light without cookie).
void ComputeLightMatrix(const Light& light, const Matrix4x4f& worldToLight);
// Turns on the light's keyword, the other four off.
void SetLightKeyword(const Light& light);
// "_LightColor0" = final colour x fade; the light texture as "_LightTexture0" when there is one.
void SetLightColorAndTexture(const Light& light, float fade);
// Scissor around a light's screen rectangle (viewport units) inside the camera's pixel rectangle.
void SetLightScissorRect(const float rect[4], const float cameraPixelRect[4]);
void RestoreScissorRect(bool wasEnabled, const RectInt& saved);

// The object's lightmaps and lightmap keywords (static index 0xFFFE/0xFFFF and dynamic index 0xFFFF
// mean none); settings may be null (no lightmaps in the scene).
class LightmapSettings;
void SetupObjectLightmaps(const LightmapSettings* settings, uint32_t staticIndex, uint32_t dynamicIndex);
// "zorvo_Lightmap_HDR" and "zorvo_DynamicLightmap_HDR" into the global sheet.
void SetLightmapDecodeValues(const LightmapSettings* settings);

// zorvo_SHAr .. zorvo_SHC from 27 coefficients (null: all zero); written only when they change.
void SetObjectSphericalHarmonics(const float* sh);
// Forgets what was written so that the next set writes again, and writes zeros.
void ResetObjectSphericalHarmonics();
// The seven constants of a coefficient set: SHAr, SHAg, SHAb, SHBr, SHBg, SHBb, SHC.
void ComputeSHConstants(const float sh[27], float out[7][4]);
