#pragma once
// The per-scene environment: fog, ambient light, the skybox material, halo and flare strengths, the
// default reflection. It keeps the final ambient probe the render paths light probe-less renderers
// with, and writes fog and ambient values into the global shader state.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/PPtr.h"

// References to objects of other subsystems, stored with their class.
struct RenderSettingsMaterialRef { static constexpr int kClassID = ClassID_Material; };
struct RenderSettingsTextureRef { static constexpr int kClassID = ClassID_Texture2D; };
struct RenderSettingsCubemapRef { static constexpr int kClassID = ClassID_Cubemap; };
struct RenderSettingsLightRef { static constexpr int kClassID = ClassID_Light; };

enum FogMode
{
    kFogOff = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
};

enum AmbientMode
{
    kAmbientSkybox = 0,
    kAmbientTrilight = 1,
    kAmbientFlat = 3,
    kAmbientCustom = 4,
};

class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager, ClassID_RenderSettings)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit RenderSettings(int memLabel);

    void ResetToDefaults();
    void PostLoad(int mode) override;

    void UpdateAmbientProbe();
    const SphericalHarmonicsL2& GetAmbientProbe() const { return m_FinalAmbientProbe; }
    void SetupAmbient() const;
    void ApplyFog() const;
    void SetFogEnabled(bool fog);
    bool GetFogEnabled() const { return m_Fog; }
    float CalcFogFactor(float distance) const;
    ColorRGBAf GetAmbientSkyColor() const;

    void SetFogMode(int mode) { m_FogMode = mode; }
    void SetFogColor(const ColorRGBAf& c) { m_FogColor = c; }
    void SetFogDensity(float d) { m_FogDensity = d; }
    void SetLinearFog(float start, float end) { m_LinearFogStart = start; m_LinearFogEnd = end; }
    void SetAmbientMode(int mode) { m_AmbientMode = mode; }
    void SetAmbientColors(const ColorRGBAf& sky, const ColorRGBAf& equator, const ColorRGBAf& ground);
    void SetAmbientIntensity(float intensity) { m_AmbientIntensity = intensity; }
    SphericalHarmonicsL2& GetStoredAmbientProbe(bool gamma) { return gamma ? m_AmbientProbeInGamma : m_AmbientProbe; }
    int GetSkyboxMaterialInstanceID() const { return m_SkyboxMaterial.GetInstanceID(); }
    void SetSkyboxMaterialInstanceID(int id) { m_SkyboxMaterial.SetInstanceID(id); }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    int GetReflectionBounces() const { return m_ReflectionBounces; }
    int GetSpotCookieInstanceID() const { return m_SpotCookie.GetInstanceID(); }

private:
    bool m_Fog;
    ColorRGBAf m_FogColor;
    int m_FogMode;
    float m_FogDensity;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    float m_AmbientIntensity;
    int m_AmbientMode;
    PPtr<RenderSettingsMaterialRef> m_SkyboxMaterial;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    PPtr<RenderSettingsTextureRef> m_HaloTexture;
    PPtr<RenderSettingsTextureRef> m_SpotCookie;
    int m_DefaultReflectionMode;
    int m_DefaultReflectionResolution;
    int m_ReflectionBounces;
    float m_ReflectionIntensity;
    PPtr<RenderSettingsCubemapRef> m_CustomReflection;
    SphericalHarmonicsL2 m_AmbientProbe;
    SphericalHarmonicsL2 m_AmbientProbeInGamma;
    PPtr<RenderSettingsCubemapRef> m_GeneratedSkyboxReflection;
    PPtr<RenderSettingsLightRef> m_Sun;
    SphericalHarmonicsL2 m_FinalAmbientProbe;
};

// The manager of slot 22, or null.
RenderSettings* GetRenderSettingsPtr();
void RegisterRenderSettingsClass();
// The render paths: the ambient values of the scene's settings (nothing without settings).
void ApplyRenderSettingsAmbient();
// The settings' spot-light cookie, or null.
class Texture;
Texture* GetRenderSettingsSpotCookie();
// The scene's ambient probe; zero without settings.
const SphericalHarmonicsL2& GetRenderSettingsAmbientProbe();
