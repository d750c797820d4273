#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/StoredColorRGBA.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

IMPLEMENT_OBJECT_CLASS(RenderSettings)

namespace
{
template<class TransferFunction>
void TransferSH(TransferFunction& transfer, SphericalHarmonicsL2& probe, const char* name)
{
    StoredSphericalHarmonicsL2 stored(probe);
    transfer.Transfer(stored, name);
    probe = stored;
}

bool IsLinear() { return ::GetActiveColorSpace() == 1; }

ColorRGBAf Linearise(const ColorRGBAf& c)
{
    if (!IsLinear())
        return c;
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

ColorRGBAf Scaled(const ColorRGBAf& c, float intensity)
{
    return ColorRGBAf(c.r * intensity, c.g * intensity, c.b * intensity, c.a * intensity);
}

// Fog and ambient names are built-in vectors: programs read them from the device's values.
void SetGlobalVector(const char* name, float x, float y, float z, float w)
{
    const float v[4] = {x, y, z, w};
    Quillon::SetGlobalVectorValue(PropertyNameToIndex(name), v);
}

void SetGlobalColor(const char* name, const ColorRGBAf& c) { SetGlobalVector(name, c.r, c.g, c.b, c.a); }

// The built-in soft spot cookie's instance ID, 0 when the resource table has none.
int BuiltinSoftCookieID()
{
    return GetBuiltinResourceManager().GetResourceInstanceID(ClassID_Texture2D, "Soft.psd");
}

SphericalHarmonicsL2 MakeZeroProbe()
{
    SphericalHarmonicsL2 probe;
    probe.Clear();
    return probe;
}
const SphericalHarmonicsL2 kZeroProbe = MakeZeroProbe();
} // namespace

RenderSettings::RenderSettings(int memLabel) : LevelGameManager(memLabel)
{
    ResetToDefaults();
    m_AmbientProbe.Clear();
    m_AmbientProbeInGamma.Clear();
    m_FinalAmbientProbe.Clear();
}

void RenderSettings::ResetToDefaults()
{
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
    m_FogMode = kFogExp2;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0;
    m_LinearFogEnd = 300;
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1);
    m_AmbientIntensity = 1;
    m_AmbientMode = kAmbientSkybox;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1;
    m_FlareFadeSpeed = 3;
    m_HaloTexture = PPtr<RenderSettingsTextureRef>();
    m_SpotCookie.SetInstanceID(BuiltinSoftCookieID());
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_ReflectionIntensity = 1;
    m_CustomReflection = PPtr<RenderSettingsCubemapRef>();
    UpdateAmbientProbe();
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = m_FogDensity < 0.0f ? 0.0f : m_FogDensity > 1.0f ? 1.0f : m_FogDensity;
    m_HaloStrength = m_HaloStrength < 0.0f ? 0.0f : m_HaloStrength > 1.0f ? 1.0f : m_HaloStrength;
    if (m_DefaultReflectionResolution <= 2)
        m_DefaultReflectionResolution = 2;
    if (m_LinearFogEnd < m_LinearFogStart)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = m_ReflectionBounces < 1 ? 1 : m_ReflectionBounces > 5 ? 5 : m_ReflectionBounces;
}

void RenderSettings::ConvertOldVersion(int version, const ColorRGBAf* oldAmbientLight)
{
    if (version <= 1)
    {
        if (oldAmbientLight != nullptr)
            m_AmbientSkyColor = *oldAmbientLight;
        m_AmbientEquatorColor = m_AmbientSkyColor;
        m_AmbientGroundColor = m_AmbientSkyColor;
        m_AmbientMode = kAmbientFlat;
    }
    if (version <= 2)
        m_AmbientProbeInGamma = m_AmbientProbe;
    if (version <= 4 && m_AmbientMode == kAmbientFlat)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    if (version <= 5)
    {
        if (m_AmbientMode != kAmbientTrilight && IsLinear())
            m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
        m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
    }
}

Light* RenderSettings::GetSun() const
{
    if (Light* sun = PPtr<Light>(m_Sun.GetInstanceID()))
        return sun;
    return FindMainDirectionalLight(false);
}

Texture2D* RenderSettings::GetDefaultSpotCookie() const
{
    return dynamic_object_cast<Texture2D>(static_cast<Object*>(PPtr<Texture>(m_SpotCookie.GetInstanceID())));
}

void RenderSettings::ApplyHaloTexture() const
{
    Texture* halo = PPtr<Texture>(m_HaloTexture.GetInstanceID());
    BuiltinTextures::SetGlobalTexture("_HaloFalloff", halo != nullptr ? halo : BuiltinTextures::GetHalo());
}

void RenderSettings::UpdateAllLights()
{
    std::vector<Object*> lights;
    FindObjectsOfType(ClassID_Light, lights, false);
    for (Object* object : lights)
    {
        Light* light = static_cast<Light*>(object);
        light->MarkVertexCacheDirty();
        light->UpdateHalo();
        light->UpdateFlare();
    }
}

template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Fog, "m_Fog", 0x800);
    transfer.Align();
    TransferColorRGBAf(transfer, m_FogColor, "m_FogColor", 0x800);
    transfer.Transfer(m_FogMode, "m_FogMode", 0x800);
    transfer.Transfer(m_FogDensity, "m_FogDensity", 0x800);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", 0x800);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", 0x800);
    TransferColorRGBAf(transfer, m_AmbientSkyColor, "m_AmbientSkyColor");
    TransferColorRGBAf(transfer, m_AmbientEquatorColor, "m_AmbientEquatorColor");
    TransferColorRGBAf(transfer, m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 0x800);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection", 0x800);
    TransferSH(transfer, m_AmbientProbe, "m_AmbientProbe");
    TransferSH(transfer, m_AmbientProbeInGamma, "m_AmbientProbeInGamma");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", 0x800);
    transfer.Transfer(m_Sun, "m_Sun");
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        if (transfer.IsOldVersion(5))
        {
            int version = 5;
            for (int v = 1; v <= 5; ++v)
                if (transfer.IsOldVersion(v))
                {
                    version = v;
                    break;
                }
            ColorRGBAf oldAmbient(0, 0, 0, 1);
            bool haveOld = false;
            if (version <= 1)
            {
                oldAmbient = m_AmbientSkyColor;
                TransferColorRGBAf(transfer, oldAmbient, "m_AmbientLight");
                haveOld = transfer.DidReadLastField();
            }
            ConvertOldVersion(version, haveOld ? &oldAmbient : nullptr);
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

void RenderSettings::PostLoad(int mode)
{
    LevelGameManager::PostLoad(mode);
    BuiltinTextures::SetGlobalTexture("_LightTextureB0", BuiltinTextures::GetAttenuation());
    if (static_cast<Texture*>(PPtr<Texture>(m_SpotCookie.GetInstanceID())) == nullptr)
        m_SpotCookie.SetInstanceID(BuiltinSoftCookieID());
    UpdateAmbientProbe();
    ApplyFog();
    ApplyHaloTexture();
    if ((mode & 1) == 0)
        UpdateAllLights();
    // The scene's default reflection: mode 0 the sky's generated cube, any other mode the custom one.
    const int reflection = m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection.GetInstanceID() : m_CustomReflection.GetInstanceID();
    GetReflectionProbes().SetDefaultReflection(reflection, m_ReflectionIntensity);
}

void RenderSettings::SetAmbientColors(const ColorRGBAf& sky, const ColorRGBAf& equator, const ColorRGBAf& ground)
{
    m_AmbientSkyColor = sky;
    m_AmbientEquatorColor = equator;
    m_AmbientGroundColor = ground;
}

void RenderSettings::UpdateAmbientProbe()
{
    SphericalHarmonicsL2& p = m_FinalAmbientProbe;
    const float intensity = m_AmbientIntensity;
    if (m_AmbientMode == kAmbientCustom || (m_AmbientMode == kAmbientSkybox && m_SkyboxMaterial.GetInstanceID() != 0))
    {
        p.Clear();
        const SphericalHarmonicsL2& source = IsLinear() ? m_AmbientProbe : m_AmbientProbeInGamma;
        p.AddWeighted(source, IsLinear() ? GammaToLinearSpace(intensity) : intensity);
        return;
    }
    ColorRGBAf sky = Linearise(Scaled(m_AmbientSkyColor, intensity));
    ColorRGBAf equator = Linearise(Scaled(m_AmbientEquatorColor, intensity));
    ColorRGBAf ground = Linearise(Scaled(m_AmbientGroundColor, intensity));
    if (m_AmbientMode == kAmbientSkybox || m_AmbientMode == kAmbientFlat)
        equator = ground = sky;
    p.Clear();
    p.AddAmbient(equator);
    p.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(sky.r - equator.r, sky.g - equator.g, sky.b - equator.b, 0));
    p.AddDirectionalLight(Vector3f(0, -1, 0), ColorRGBAf(ground.r - equator.r, ground.g - equator.g, ground.b - equator.b, 0));
}

void RenderSettings::ApplyFog() const
{
    const int mode = m_Fog ? m_FogMode : kFogOff;
    float start = 10000, end = 20000, density = 0;
    float params[4] = {0, 0, 0, 0};
    if (mode != kFogOff)
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
        params[0] = density * 1.2011224f;
        params[1] = density * 1.442695f;
        if (mode == kFogLinear)
        {
            const float r = std::fabs(end - start) > 0.0001f ? 1.0f / (end - start) : 0.0f;
            params[2] = -r;
            params[3] = end * r;
        }
    }
    SetGlobalVector("zorvo_FogStart", start, start, start, start);
    SetGlobalVector("zorvo_FogEnd", end, end, end, end);
    SetGlobalVector("zorvo_FogDensity", density, density, density, density);
    SetGlobalVector("zorvo_FogParams", params[0], params[1], params[2], params[3]);
    SetGlobalColor("zorvo_FogColor", Linearise(m_FogColor));

    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    static const char* const kFogKeywords[3] = {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"};
    for (int i = 0; i < 3; ++i)
    {
        const int keyword = ShaderKeywordMap::Create(kFogKeywords[i]);
        if (keyword < 0)
            continue;
        if (mode == i + 1)
            globals.keywords.Enable(keyword);
        else
            globals.keywords.Disable(keyword);
    }
}

void RenderSettings::SetFogEnabled(bool fog)
{
    m_Fog = fog;
    ApplyFog();
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    const float x = m_FogDensity * distance;
    return 1.0f - std::exp(-(x * x));
}

ColorRGBAf RenderSettings::GetAmbientSkyColor() const
{
    return Scaled(m_AmbientSkyColor, m_AmbientIntensity);
}

void RenderSettings::SetupAmbient() const
{
    const float i = m_AmbientIntensity;
    auto value = [&](const ColorRGBAf& c) {
        ColorRGBAf l = Linearise(Scaled(c, i));
        l.a = c.a * i;
        return l;
    };
    const ColorRGBAf sky = value(m_AmbientSkyColor);
    SetGlobalVector("glstate_lightmodel_ambient", sky.r * 0.5f, sky.g * 0.5f, sky.b * 0.5f, sky.a * 0.5f);
    SetGlobalColor("zorvo_AmbientSky", sky);
    SetGlobalColor("zorvo_AmbientEquator", value(m_AmbientEquatorColor));
    SetGlobalColor("zorvo_AmbientGround", value(m_AmbientGroundColor));
}

RenderSettings* GetRenderSettingsPtr()
{
    return dynamic_object_cast<RenderSettings>(GetManagerPtrFromSlot(kRenderSettings));
}

void RegisterRenderSettingsClass()
{
    SetClassImplementation(ClassID_RenderSettings, &RenderSettings::ProduceInstance, int(sizeof(RenderSettings)));
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterRenamedField("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
}

void ApplyRenderSettingsAmbient()
{
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
}

const SphericalHarmonicsL2& GetRenderSettingsAmbientProbe()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetAmbientProbe() : kZeroProbe;
}

Texture* GetRenderSettingsSpotCookie()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetDefaultSpotCookie() : nullptr;
}
