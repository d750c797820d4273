#pragma once
// The per-object light set of the forward path and the spherical-harmonics shader constants. With no
// lights in the scene an object is lit by the scene's ambient probe alone (none when lightmaps supply
// its ambient).

#include <cstdint>

class Light;

struct ForwardLightBlock
{
    float sh[27];
    const Light* mainLight;
    int pixelLightCount;
    int vertexLightCount;
    float lastPixelLightFade;
    float lastVertexLightFade;

    bool operator==(const ForwardLightBlock& o) const;
};

// mainLight: the camera's main directional light (FindMainDirectionalLight); it lights the object
// when its culling mask holds the object's layer and it has no cookie, else the brightest other
// directional light that does.
void BuildForwardLightBlock(ForwardLightBlock& block, bool lightmapped, const Light* mainLight = nullptr, int layer = 0);

// The forward base pass's light constants: "_WorldSpaceLightPos0" (the direction towards the main
// light, w = 0) and "_LightColor0" (its final colour); zero colour without a main light. Written
// only when the light changes.
void SetForwardBaseLight(const Light* mainLight);
// Forgets what was written so that the next set writes again.
void ResetForwardBaseLight();

// zorvo_SHAr .. zorvo_SHC from 27 coefficients (null: all zero); written only when they change.
void SetObjectSphericalHarmonics(const float* sh);
// Forgets what was written so that the next set writes again, and writes zeros.
void ResetObjectSphericalHarmonics();
// The seven constants of a coefficient set: SHAr, SHAg, SHAb, SHBr, SHBg, SHBb, SHC.
void ComputeSHConstants(const float sh[27], float out[7][4]);
