#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/LightProbes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/BuiltinTextures.h"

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
void SetLightingVectorAt(Quillon::GlobalShaderProperties& globals, int32_t index, const float value[4])
{
    if (index != -1 && (uint32_t(index) & kShaderPropBuiltinMask) == kShaderPropBuiltinVector)
    {
        float* slot = Quillon::GetBuiltinParamValues().vectors[uint32_t(index) & kShaderPropIndexMask];
        std::memcpy(slot, value, 4 * sizeof(float));
        return;
    }
    globals.sheet->SetVector(index, value);
}

void SetLightingVector(Quillon::GlobalShaderProperties& globals, const char* name, const float value[4])
{
    SetLightingVectorAt(globals, PropertyNameToIndex(name), value);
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
void SetLightingMatrix(Quillon::GlobalShaderProperties& globals, const char* name, const Matrix4x4f& value)
{
    const int32_t index = PropertyNameToIndex(name);
    if (index != -1 && (uint32_t(index) & kShaderPropBuiltinMask) == kShaderPropBuiltinMatrix)
    {
        std::memcpy(Quillon::GetBuiltinParamValues().matrices[uint32_t(index) & kShaderPropIndexMask], value.GetPtr(), 16 * sizeof(float));
        return;
    }
    globals.sheet->SetMatrix(index, value.GetPtr());
}

const float* GetLightingMatrix(const char* name)
{
    const int32_t index = PropertyNameToIndex(name);
    if (index != -1 && (uint32_t(index) & kShaderPropBuiltinMask) == kShaderPropBuiltinMatrix)
        return Quillon::GetBuiltinParamValues().matrices[uint32_t(index) & kShaderPropIndexMask];
    return nullptr;
}

void SetLightingVector4(Quillon::GlobalShaderProperties& globals, const char* name, float x, float y, float z, float w)
{
    const float v[4] = {x, y, z, w};
    SetLightingVector(globals, name, v);
}

const char* const kForwardLightKeywords[5] = {"SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE"};

// Exactly the keyword of the index on (none for -1). The light keywords are the engine's first
// five, so their indices never change.
void SetOnlyLightKeyword(Quillon::GlobalShaderProperties& globals, int on)
{
    static int keywords[5] = {-2, -2, -2, -2, -2};
    for (int i = 0; i < 5; ++i)
    {
        if (keywords[i] == -2)
            keywords[i] = ShaderKeywordMap::Create(kForwardLightKeywords[i]);
        const int keyword = keywords[i];
        if (keyword < 0)
            continue;
        if (i == on)
            globals.keywords.Enable(keyword);
        else
            globals.keywords.Disable(keyword);
    }
}

// name is a literal of this file: its index is looked up once (the lighting keywords are built-in
// keywords with fixed indices).
void SetGlobalKeyword(Quillon::GlobalShaderProperties& globals, const char* name, bool on)
{
    struct CachedKeyword
    {
        const char* name;
        int index;
    };
    static CachedKeyword cache[16];
    static int cached = 0;
    int keyword = -1;
    int i = 0;
    while (i < cached && cache[i].name != name)
        ++i;
    if (i < cached)
        keyword = cache[i].index;
    else
    {
        keyword = ShaderKeywordMap::Create(name);
        if (cached < 16)
            cache[cached++] = CachedKeyword{name, keyword};
    }
    if (keyword < 0)
        return;
    if (on)
        globals.keywords.Enable(keyword);
    else
        globals.keywords.Disable(keyword);
}

// Main-thread scratch of the per-object split.
struct ForwardSplitScratch
{
    dynamic_array<const ActiveLight*> entries{kMemRenderer};
    dynamic_array<float> weights{kMemRenderer};
    dynamic_array<const ActiveLight*> pixel{kMemRenderer};
    dynamic_array<const ActiveLight*> vertex{kMemRenderer};
};
ForwardSplitScratch& GetForwardSplitScratch()
{
    static ForwardSplitScratch* scratch = ZORVO_NEW(ForwardSplitScratch, kMemRenderer)();
    return *scratch;
}

float ForwardFade(const float* w, int at)
{
    return std::clamp((w[at] - w[at + 1]) / (w[at - 1] - w[at + 1] + 0.001f), 0.0f, 1.0f);
}
} // namespace

void AddLightToSH(const AABB& bounds, const Light& light, float sh[27], float weight)
{
    SphericalHarmonicsL2 probe;
    std::memcpy(probe.sh, sh, sizeof(probe.sh));
    const ColorRGBAf color = light.GetFinalColor();
    if (light.GetType() == kLightDirectional)
    {
        const Vector3f forward = light.GetWorldForward();
        probe.AddDirectionalLight(-forward, ColorRGBAf(color.r * weight, color.g * weight, color.b * weight, color.a * weight));
    }
    else
    {
        const Vector3f toLight = light.GetCachedPosition() - bounds.m_Center;
        const float distance = Magnitude(toLight);
        const Vector3f direction = distance > 1e-5f ? toLight / distance : Vector3f(0, 0, 0);
        const float range2 = light.GetRange() * light.GetRange();
        const float d2 = distance * distance;
        const float e2 = Dot(bounds.m_Extent, bounds.m_Extent);
        float a = 1.0f / (1.0f + 25.0f / range2 * std::max(d2, e2));
        if (e2 > range2)
            a *= range2 / e2;
        const float k = a * weight;
        probe.AddDirectionalLight(direction, ColorRGBAf(color.r * k, color.g * k, color.b * k, color.a * k));
    }
    std::memcpy(sh, probe.sh, sizeof(probe.sh));
}

void ComputeForwardLightsForObject(dynamic_array<ForwardLightsBlock>& blocks, dynamic_array<const ActiveLight*>& pool,
                                   const LightIndexWeight* lights, int count, const ActiveLights& active,
                                   const ForwardLightsSettings& settings)
{
    const uint32_t flags = settings.flags;
    const uint32_t layerBit = 1u << (uint32_t(settings.layer) & 31u);
    const bool noLightmaps = (settings.lightmapIndices & 0xFFFF) >= 0xFFFE && (settings.lightmapIndices >> 16) >= 0xFFFE;
    const bool useProbes = ((settings.lightProbeUsage == 1 && (flags & kForwardLightsProbesMode1) != 0) ||
                            (settings.lightProbeUsage == 2 && (flags & kForwardLightsProbesMode2) != 0)) &&
                           noLightmaps;

    ForwardSplitScratch& scratch = GetForwardSplitScratch();
    scratch.entries.resize_uninitialized(0);
    scratch.weights.resize_uninitialized(0);
    scratch.pixel.resize_uninitialized(0);
    scratch.vertex.resize_uninitialized(0);
    const bool dropOffScreen = (flags & kForwardLightsVertexLit) == 0 && settings.receivedOffScreenLights;
    for (int i = 0; i < count; ++i)
    {
        const ActiveLight* e = &active.lights[size_t(lights[i].index)];
        if (dropOffScreen && e->offScreen)
            continue;
        scratch.entries.push_back(e);
        scratch.weights.push_back(lights[i].weight);
    }

    ForwardLightsBlock& block = blocks.emplace_back();
    block.mainLight = nullptr;
    block.pixelLightCount = 0;
    block.vertexLightCount = 0;
    block.pixelFade = 1.0f;
    block.vertexFade = 1.0f;
    block.firstLight = uint32_t(pool.size());

    if ((flags & kForwardLightsVertexLit) != 0)
    {
        std::memset(block.sh, 0, sizeof(block.sh));
        const int n = std::min(count, 8);
        for (int i = 0; i < n; ++i)
            pool.push_back(&active.lights[size_t(lights[i].index)]);
        block.vertexLightCount = n;
        return;
    }

    const ActiveLight* main = nullptr;
    if (active.hasMainLight && !active.lights.empty())
    {
        const ActiveLight& first = active.lights[0];
        if ((first.cullingMask & layerBit) != 0 && !first.hasCookie && (!useProbes || first.bakeMode != 1))
            main = &first;
    }
    if (!useProbes && settings.ambientSH != nullptr)
        std::memcpy(block.sh, settings.ambientSH, sizeof(block.sh));
    else
        std::memset(block.sh, 0, sizeof(block.sh));

    const int listCount = int(scratch.entries.size());
    const float* w = scratch.weights.data();
    int cutoff = -1;
    const bool lightmapped = (flags & kForwardLightsLightmapped) != 0;
    const bool noAdditional = (flags & kForwardLightsNoAdditionalPixelLights) != 0;
    for (int j = 0; j < listCount; ++j)
    {
        const ActiveLight* e = scratch.entries[size_t(j)];
        const int mode = e->renderMode;
        const bool realtimeOnLightmapped = lightmapped && e->bakeMode == 0;
        if (!realtimeOnLightmapped && e == &active.lights[0] && main != nullptr)
            continue;
        if (main == nullptr && mode != 2 && e->type == kLightDirectional && !realtimeOnLightmapped && !e->hasCookie)
        {
            main = e;
            continue;
        }
        bool pixel;
        if (mode == 1)
            pixel = !noAdditional;
        else if (mode == 2)
            pixel = false;
        else
            pixel = int(scratch.pixel.size()) < settings.maxPixelLights && !noAdditional;
        if (pixel)
        {
            scratch.pixel.push_back(e);
            if (mode != 1 && int(scratch.pixel.size()) == settings.maxPixelLights)
                cutoff = j;
            continue;
        }
        if (lightmapped)
            continue;
        if (e->type == kLightDirectional)
            AddLightToSH(*settings.worldBounds, *e->light, block.sh, 1.0f);
        else if (scratch.vertex.size() < 4)
            scratch.vertex.push_back(e);
        else
            AddLightToSH(*settings.worldBounds, *e->light, block.sh, 1.0f);
    }

    int v = int(scratch.pixel.size()) + int(scratch.vertex.size()) - 1;
    if (cutoff >= 1 && cutoff < listCount - 1 && w[cutoff - 1] - w[cutoff + 1] < 1000.0f)
    {
        const float f = ForwardFade(w, cutoff);
        block.pixelFade = f;
        if (!lightmapped)
        {
            const ActiveLight* e = scratch.entries[size_t(cutoff)];
            if (e->type == kLightDirectional)
                AddLightToSH(*settings.worldBounds, *e->light, block.sh, 1.0f - f);
            else
            {
                scratch.vertex.insert(scratch.vertex.begin(), e);
                if (scratch.vertex.size() == 5)
                {
                    scratch.vertex.resize_uninitialized(4);
                    v -= 1;
                }
            }
        }
    }
    if (!scratch.vertex.empty())
    {
        block.vertexFade = 1.0f;
        if (v >= 1 && v < listCount - 1 && w[v - 1] - w[v + 1] < 1000.0f)
            block.vertexFade = ForwardFade(w, v);
    }

    block.mainLight = main;
    block.pixelLightCount = int(scratch.pixel.size());
    block.vertexLightCount = int(scratch.vertex.size());
    for (const ActiveLight* e : scratch.pixel)
        pool.push_back(e);
    for (const ActiveLight* e : scratch.vertex)
        pool.push_back(e);

    // Probe-lit objects take the probes' light in place of the ambient.
    if (useProbes && settings.renderer != nullptr)
    {
        SphericalHarmonicsL2 probe;
        const Vector3f centre = settings.worldBounds != nullptr ? settings.worldBounds->m_Center : Vector3f(0, 0, 0);
        if (GetRendererLightProbeCoefficients(*settings.renderer, centre, probe))
            for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
                block.sh[i] += probe.sh[i];
    }
}

void ComputeLightMatrix(const Light& light, const Matrix4x4f& worldToLight)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    int kind = 3;
    light.GetLightTexture(&kind, nullptr);
    Matrix4x4f m, t;
    switch (kind)
    {
    case 2:
    {
        const float s = light.GetCookieSize() != 0.0f ? 1.0f / light.GetCookieSize() : 0.0f;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(s, s, 0.0f));
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        Matrix4x4f ts;
        MultiplyMatrices4x4(t, scale, ts);
        MultiplyMatrices4x4(ts, worldToLight, m);
        break;
    }
    case 1:
    {
        const float s = 1.0f / light.GetRange();
        Matrix4x4f scale;
        scale.SetScale(Vector3f(s, s, s));
        MultiplyMatrices4x4(scale, worldToLight, m);
        break;
    }
    case 0:
    {
        const float s = 1.0f / light.GetRange();
        Matrix4x4f scale, p, ps;
        scale.SetScale(Vector3f(s, s, s));
        p.SetIdentity();
        p.Get(3, 0) = 0.0f;
        p.Get(3, 1) = 0.0f;
        p.Get(3, 2) = 2.0f / light.GetSpotCotangent();
        p.Get(3, 3) = 0.0f;
        MultiplyMatrices4x4(p, scale, ps);
        MultiplyMatrices4x4(ps, worldToLight, m);
        break;
    }
    default:
        return;
    }
    SetLightingMatrix(globals, "_LightMatrix0", m);
}

void SetLightKeyword(const Light& light)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    int keyword = 1;
    light.GetLightTexture(nullptr, &keyword);
    SetOnlyLightKeyword(globals, keyword);
}

void SetLightColorAndTexture(const Light& light, float fade)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    const ColorRGBAf c = light.GetFinalColor();
    SetLightingVector4(globals, "_LightColor0", c.r * fade, c.g * fade, c.b * fade, c.a * fade);
    Texture* texture = light.GetLightTexture(nullptr, nullptr);
    if (texture != nullptr)
        BuiltinTextures::SetGlobalTexture("_LightTexture0", texture);
}

void SetupForwardBaseLights(const ForwardLightsBlock& block, const ActiveLight* const* pool)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    const int n = std::min(block.vertexLightCount, 4);
    const ActiveLight* const* vertex = pool + block.firstLight + size_t(block.pixelLightCount);
    float posX[4] = {0, 0, 0, 0}, posY[4] = {0, 0, 0, 0}, posZ[4] = {0, 0, 0, 0}, atten[4] = {1, 1, 1, 1};
    float colors[4][4] = {};
    for (int j = 0; j < n; ++j)
    {
        const Light& light = *vertex[j]->light;
        const Vector3f p = light.GetCachedPosition();
        posX[j] = p.x;
        posY[j] = p.y;
        posZ[j] = p.z;
        atten[j] = 25.0f / (light.GetRange() * light.GetRange());
        float k = 1.0f;
        if (j == 0 && block.pixelFade != 1.0f)
            k = 1.0f - block.pixelFade;
        else if (j == n - 1)
            k = block.vertexFade;
        const ColorRGBAf c = light.GetFinalColor();
        colors[j][0] = c.r * k;
        colors[j][1] = c.g * k;
        colors[j][2] = c.b * k;
        colors[j][3] = c.a * k;
    }
    if (n > 0)
    {
        SetLightingVector(globals, "zorvo_4LightPosX0", posX);
        SetLightingVector(globals, "zorvo_4LightPosY0", posY);
        SetLightingVector(globals, "zorvo_4LightPosZ0", posZ);
        SetLightingVector(globals, "zorvo_4LightAtten0", atten);
        static const char* const kColorNames[4] = {"zorvo_LightColor0", "zorvo_LightColor1", "zorvo_LightColor2", "zorvo_LightColor3"};
        for (int j = 0; j < 4; ++j)
            SetLightingVector(globals, kColorNames[j], colors[j]);
    }
    SetGlobalKeyword(globals, "VERTEXLIGHT_ON", n > 0);

    if (block.mainLight == nullptr)
    {
        SetLightingVector4(globals, "_LightColor0", 0, 0, 0, 0);
        return;
    }
    const Light& main = *block.mainLight->light;
    const Vector3f forward = main.GetWorldForward();
    SetLightingVector4(globals, "_WorldSpaceLightPos0", -forward.x, -forward.y, -forward.z, 0.0f);
    ComputeLightMatrix(main, main.GetWorldToLightMatrix());
    SetLightKeyword(main);
    SetLightColorAndTexture(main, 1.0f);
}

void SetupForwardAddLight(Light& light, float fade)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    if (light.GetType() == kLightDirectional)
    {
        const Vector3f forward = light.GetWorldForward();
        SetLightingVector4(globals, "_WorldSpaceLightPos0", -forward.x, -forward.y, -forward.z, 0.0f);
    }
    else
    {
        const Vector3f p = light.GetCachedPosition();
        SetLightingVector4(globals, "_WorldSpaceLightPos0", p.x, p.y, p.z, 1.0f);
    }
    ComputeLightMatrix(light, light.GetWorldToLightMatrix());
    SetLightKeyword(light);
    SetLightColorAndTexture(light, fade);
}

void SetupVertexLights(int count, const VertexLightInput* lights)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    count = std::clamp(count, 0, 8);
    // Built-in names: their indices are fixed, so they are looked up once.
    struct VertexLightNames
    {
        int32_t color[8], position[8], spot[8], atten[8], params;
    };
    static const VertexLightNames names = [] {
        VertexLightNames n;
        char text[32];
        for (int i = 0; i < 8; ++i)
        {
            std::snprintf(text, sizeof(text), "zorvo_LightColor%d", i);
            n.color[i] = PropertyNameToIndex(text);
            std::snprintf(text, sizeof(text), "zorvo_LightPosition%d", i);
            n.position[i] = PropertyNameToIndex(text);
            std::snprintf(text, sizeof(text), "zorvo_SpotDirection%d", i);
            n.spot[i] = PropertyNameToIndex(text);
            std::snprintf(text, sizeof(text), "zorvo_LightAtten%d", i);
            n.atten[i] = PropertyNameToIndex(text);
        }
        n.params = PropertyNameToIndex("zorvo_VertexLightParams");
        return n;
    }();
    const float* view = GetLightingMatrix("zorvo_MatrixV");
    Matrix4x4f v(Matrix4x4f::kIdentity);
    if (view != nullptr)
        v = Matrix4x4f(view);
    bool anySpot = false, anyLocal = false;
    for (int i = 0; i < 8; ++i)
    {
        float color[4] = {0, 0, 0, 0}, position[4] = {0, 0, 1, 0}, spot[4] = {0, 0, 1, 0}, atten[4] = {-1, 1, 0, 0};
        if (i < count)
        {
            const VertexLightInput& l = lights[i];
            color[0] = l.color.r;
            color[1] = l.color.g;
            color[2] = l.color.b;
            color[3] = l.color.a;
            const bool directional = l.position.w == 0.0f;
            if (directional)
            {
                const Vector3f d = v.MultiplyVector3(Vector3f(l.position.x, l.position.y, l.position.z));
                position[0] = -d.x;
                position[1] = -d.y;
                position[2] = -d.z;
                position[3] = 0.0f;
            }
            else
            {
                const Vector3f p = v.MultiplyPoint3(Vector3f(l.position.x, l.position.y, l.position.z));
                position[0] = p.x;
                position[1] = p.y;
                position[2] = p.z;
                position[3] = 1.0f;
                anyLocal = true;
            }
            const float range = l.attenuation.x;
            const float q = l.attenuation.y;
            const float s = l.attenuation.z;
            if (s > 0.0f)
            {
                anySpot = true;
                const Vector3f d = v.MultiplyVector3(Vector3f(l.direction.x, l.direction.y, l.direction.z));
                spot[0] = -d.x;
                spot[1] = -d.y;
                spot[2] = -d.z;
                spot[3] = 0.0f;
                const float theta = s * 3.14159265358979f / 180.0f;
                const float c4 = std::cos(theta / 4.0f), c2 = std::cos(theta / 2.0f);
                atten[0] = c4;
                atten[1] = c4 - c2 != 0.0f ? 1.0f / (c4 - c2) : 1.0f;
            }
            atten[2] = q;
            atten[3] = range * range;
        }
        SetLightingVectorAt(globals, names.color[i], color);
        SetLightingVectorAt(globals, names.position[i], position);
        if (i < count)
        {
            SetLightingVectorAt(globals, names.spot[i], spot);
            SetLightingVectorAt(globals, names.atten[i], atten);
        }
    }
    const float params[4] = {float(count), 0.0f, 1.0f, 0.0f};
    SetLightingVectorAt(globals, names.params, params);
    SetOnlyLightKeyword(globals, anySpot ? 0 : anyLocal ? 3 : -1);
}

void SetupVertexLightsFromActiveLights(int count, const ActiveLight* const* lights)
{
    count = std::clamp(count, 0, 8);
    VertexLightInput inputs[8];
    for (int i = 0; i < count; ++i)
    {
        const Light::VertexLightCache& cache = lights[i]->light->GetVertexLightCache();
        inputs[i].position = cache.position;
        inputs[i].direction = cache.direction;
        const float fade = lights[i]->fade;
        inputs[i].color = ColorRGBAf(cache.color.r * fade, cache.color.g * fade, cache.color.b * fade, 1.0f);
        inputs[i].attenuation = cache.attenuation;
    }
    SetupVertexLights(count, inputs);
}

void SetLightScissorRect(const float rect[4], const float cameraPixelRect[4])
{
    const float x0 = cameraPixelRect[0] + rect[0] * cameraPixelRect[2];
    const float y0 = cameraPixelRect[1] + rect[1] * cameraPixelRect[3];
    const float x1 = x0 + rect[2] * cameraPixelRect[2];
    const float y1 = y0 + rect[3] * cameraPixelRect[3];
    RectInt r;
    r.x = int(std::lround(x0));
    r.y = int(std::lround(y0));
    r.width = int(std::lround(x1)) - r.x;
    r.height = int(std::lround(y1)) - r.y;
    GetGfxDevice().SetScissorRect(r);
}

void RestoreScissorRect(bool wasEnabled, const RectInt& saved)
{
    if (wasEnabled)
        GetGfxDevice().SetScissorRect(saved);
    else
        GetGfxDevice().DisableScissor();
}

namespace
{
void BindLightmapTexture(const char* name, int32_t textureID)
{
    int index = -1;
    if (!IsGfxDeviceCreated() || !BuiltinShaderParamNames::FindTexture(name, index) || index < 0 ||
        index >= BuiltinParamValues::kTexEnvCount)
        return;
    BuiltinTexEnv& env = GetGfxDevice().GetBuiltinParamValues().texEnvs[index];
    env.textureID = TextureID(textureID);
    env.dimension = kTexDim2D;
}
} // namespace

void SetupObjectLightmaps(const LightmapSettings* settings, uint32_t staticIndex, uint32_t dynamicIndex)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    const int mode = settings != nullptr ? settings->GetLightmapsMode() : 1;
    const bool noStatic = staticIndex >= 0xFFFE;
    const bool noDynamic = dynamicIndex == 0xFFFF;
    const int directional = noStatic && noDynamic ? 0 : mode == 2 ? 2 : mode == 1 ? 1 : 0;
    SetGlobalKeyword(globals, "DIRLIGHTMAP_OFF", directional == 0);
    SetGlobalKeyword(globals, "DIRLIGHTMAP_COMBINED", directional == 1);
    SetGlobalKeyword(globals, "DIRLIGHTMAP_SEPARATE", directional == 2);

    SetGlobalKeyword(globals, "LIGHTMAP_OFF", noStatic);
    SetGlobalKeyword(globals, "LIGHTMAP_ON", !noStatic);
    if (!noStatic)
    {
        int32_t ids[2] = {0, 0};
        if (settings == nullptr || !settings->GetLightmapTextureIDs(int(staticIndex), ids))
            ids[0] = ids[1] = 0;
        BindLightmapTexture("zorvo_Lightmap", ids[0]);
        BindLightmapTexture("zorvo_LightmapInd", ids[1]);
    }

    SetGlobalKeyword(globals, "DYNAMICLIGHTMAP_OFF", noDynamic);
    SetGlobalKeyword(globals, "DYNAMICLIGHTMAP_ON", !noDynamic);
    if (noDynamic)
        return;
    int32_t ids[3] = {0, 0, 0};
    if (settings == nullptr || !settings->GetRealtimeLightmapTextureIDs(int(dynamicIndex), ids))
        ids[0] = ids[1] = ids[2] = 0;
    BindLightmapTexture("zorvo_DynamicLightmap", ids[0]);
    if (mode != 0)
        BindLightmapTexture("zorvo_DynamicDirectionality", ids[1]);
    if (mode == 2)
        BindLightmapTexture("zorvo_DynamicNormal", ids[2]);
}

void SetLightmapDecodeValues(const LightmapSettings* settings)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    float values[4];
    if (settings != nullptr)
        settings->GetLightmapDecodeValues(values);
    else
        Quillon::GetHDRDecodeValues(0, 0, values);
    globals.sheet->SetVector(PropertyNameToIndex("zorvo_Lightmap_HDR"), values);
    if (settings != nullptr)
        settings->GetRealtimeLightmapDecodeValues(values);
    else
    {
        values[0] = 5.0f;
        values[1] = ::GetActiveColorSpace() != 1 ? 0.45454547f : 1.0f;
        values[2] = values[3] = 0.0f;
    }
    globals.sheet->SetVector(PropertyNameToIndex("zorvo_DynamicLightmap_HDR"), values);
}

void WriteVertexLightList(dynamic_array<uint8_t>& buffer, const LightIndexWeight* lights, int count, const ActiveLights& active)
{
    int32_t n = std::clamp(count, 0, 8);
    // Entries whose index is outside the frame's lights end the list.
    for (int32_t i = 0; i < n; ++i)
        if (lights[i].index < 0 || size_t(lights[i].index) >= active.lights.size())
        {
            n = i;
            break;
        }
    const size_t start = buffer.size();
    buffer.resize_uninitialized(start + sizeof(int32_t) + size_t(n) * sizeof(const ActiveLight*));
    std::memcpy(buffer.data() + start, &n, sizeof(n));
    for (int32_t i = 0; i < n; ++i)
    {
        const ActiveLight* light = &active.lights[size_t(lights[i].index)];
        std::memcpy(buffer.data() + start + sizeof(int32_t) + size_t(i) * sizeof(light), &light, sizeof(light));
    }
}
