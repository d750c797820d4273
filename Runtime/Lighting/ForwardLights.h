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

void BuildForwardLightBlock(ForwardLightBlock& block, bool lightmapped);

// zorvo_SHAr .. zorvo_SHC from 27 coefficients (null: all zero); written only when they change.
void SetObjectSphericalHarmonics(const float* sh);
// Forgets what was written so that the next set writes again, and writes zeros.
void ResetObjectSphericalHarmonics();
// The seven constants of a coefficient set: SHAr, SHAg, SHAb, SHBr, SHBg, SHBb, SHC.
void ComputeSHConstants(const float sh[27], float out[7][4]);
