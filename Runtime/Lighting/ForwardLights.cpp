#include "Runtime/Lighting/ForwardLights.h"

#include <cmath>
#include <cstring>

#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"

bool ForwardLightBlock::operator==(const ForwardLightBlock& o) const
{
    return mainLight == o.mainLight && pixelLightCount == o.pixelLightCount && vertexLightCount == o.vertexLightCount &&
           std::fabs(lastPixelLightFade - o.lastPixelLightFade) <= 1e-6f &&
           std::fabs(lastVertexLightFade - o.lastVertexLightFade) <= 1e-6f;
}

void BuildForwardLightBlock(ForwardLightBlock& block, bool lightmapped, const Light* mainLight, int layer)
{
    if (lightmapped)
        std::memset(block.sh, 0, sizeof(block.sh));
    else
        std::memcpy(block.sh, GetRenderSettingsAmbientProbe().sh, sizeof(block.sh));
    const uint32_t layerBit = 1u << (layer & 31);
    if (mainLight != nullptr && ((mainLight->GetCullingMask() & layerBit) == 0 || mainLight->HasCookie()))
    {
        // The camera's main light passes this object by: the brightest other directional light
        // that lights its layer and has no cookie takes its place.
        const Light* best = nullptr;
        for (const Light* l = GetFirstListedLight(); l != nullptr; l = l->GetNextListed())
            if (l != mainLight && l->GetType() == kLightDirectional && l->GetRenderMode() != 2 && !l->HasCookie() &&
                l->IsRenderable(layerBit) && (best == nullptr || l->GetBrightness() > best->GetBrightness()))
                best = l;
        mainLight = best;
    }
    block.mainLight = mainLight;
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
// Built-in names are read by programs from the built-in values, the rest from the global sheet.
void SetLightingVector(Quillon::GlobalShaderProperties& globals, const char* name, const float value[4])
{
    const int32_t index = PropertyNameToIndex(name);
    if (index != -1 && (uint32_t(index) & kShaderPropBuiltinMask) == kShaderPropBuiltinVector)
    {
        float* slot = Quillon::GetBuiltinParamValues().vectors[uint32_t(index) & kShaderPropIndexMask];
        std::memcpy(slot, value, 4 * sizeof(float));
        return;
    }
    globals.sheet->SetVector(index, value);
}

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
        SetLightingVector(globals, kNames[i], constants[i]);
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

namespace
{
const Light* gForwardBaseLight = nullptr;
bool gForwardBaseLightValid = false;
} // namespace

void SetForwardBaseLight(const Light* mainLight)
{
    if (gForwardBaseLightValid && gForwardBaseLight == mainLight)
        return;
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    float direction[4] = {0, 0, 0, 0};
    float color[4] = {0, 0, 0, 0};
    if (mainLight != nullptr)
    {
        const Vector3f forward = mainLight->GetWorldForward();
        direction[0] = -forward.x;
        direction[1] = -forward.y;
        direction[2] = -forward.z;
        const ColorRGBAf c = mainLight->GetFinalColor();
        color[0] = c.r;
        color[1] = c.g;
        color[2] = c.b;
        color[3] = c.a;
        SetLightingVector(globals, "_WorldSpaceLightPos0", direction);
    }
    SetLightingVector(globals, "_LightColor0", color);
    gForwardBaseLight = mainLight;
    gForwardBaseLightValid = true;
}

void ResetForwardBaseLight()
{
    gForwardBaseLightValid = false;
}
