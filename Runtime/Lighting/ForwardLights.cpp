#include "Runtime/Lighting/ForwardLights.h"

#include <cmath>
#include <cstring>

#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"

bool ForwardLightBlock::operator==(const ForwardLightBlock& o) const
{
    return mainLight == o.mainLight && pixelLightCount == o.pixelLightCount && vertexLightCount == o.vertexLightCount &&
           std::fabs(lastPixelLightFade - o.lastPixelLightFade) <= 1e-6f &&
           std::fabs(lastVertexLightFade - o.lastVertexLightFade) <= 1e-6f;
}

void BuildForwardLightBlock(ForwardLightBlock& block, bool lightmapped)
{
    if (lightmapped)
        std::memset(block.sh, 0, sizeof(block.sh));
    else
        std::memcpy(block.sh, GetRenderSettingsAmbientProbe().sh, sizeof(block.sh));
    block.mainLight = nullptr;
    block.pixelLightCount = 0;
    block.vertexLightCount = 0;
    block.lastPixelLightFade = 1.0f;
    block.lastVertexLightFade = 1.0f;
}

void ComputeSHConstants(const float sh[27], float out[7][4])
{
    // Per channel: constant, y, z, x, xy, yz, z^2 - 1/3, xz, x^2 - y^2.
    for (int ch = 0; ch < 3; ++ch)
    {
        const float* c = sh + ch * 9;
        out[ch][0] = c[3];
        out[ch][1] = c[1];
        out[ch][2] = c[2];
        out[ch][3] = c[0] - c[6] / 3.0f;
        out[3 + ch][0] = c[4];
        out[3 + ch][1] = c[5];
        out[3 + ch][2] = c[6];
        out[3 + ch][3] = c[7];
    }
    out[6][0] = sh[8];
    out[6][1] = sh[17];
    out[6][2] = sh[26];
    out[6][3] = 1.0f;
}

namespace
{
float gCurrentSH[27];
bool gCurrentValid = false;

void WriteSH(const float sh[27])
{
    static const char* const kNames[7] = {"zorvo_SHAr", "zorvo_SHAg", "zorvo_SHAb", "zorvo_SHBr", "zorvo_SHBg", "zorvo_SHBb", "zorvo_SHC"};
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    float constants[7][4];
    ComputeSHConstants(sh, constants);
    for (int i = 0; i < 7; ++i)
        globals.sheet->SetVector(PropertyNameToIndex(kNames[i]), constants[i]);
    std::memcpy(gCurrentSH, sh, sizeof(gCurrentSH));
    gCurrentValid = true;
}
} // namespace

void SetObjectSphericalHarmonics(const float* sh)
{
    static const float kZero[27] = {};
    const float* values = sh != nullptr ? sh : kZero;
    if (gCurrentValid && std::memcmp(values, gCurrentSH, sizeof(gCurrentSH)) == 0)
        return;
    WriteSH(values);
}

void ResetObjectSphericalHarmonics()
{
    static const float kZero[27] = {};
    WriteSH(kZero);
}
