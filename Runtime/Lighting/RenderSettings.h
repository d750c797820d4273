#pragma once
// The per-scene environment: fog, ambient light, the skybox material, halo and flare strengths, the
// default reflection. It keeps the final ambient probe the render paths light probe-less renderers
// with, and writes fog and ambient values into the global shader state.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/PPtr.h"

class Light;
class Texture2D;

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
    DECLARE_SERIALIZED_OBJECT_CLASS(RenderSettings, LevelGameManager, ClassID_RenderSettings)

    void ResetToDefaults() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    // Upgrades data of an older version (tolerant reads only); the colour stored as "m_AmbientLight" by
    // version 1, when there was one.
    void ConvertOldVersion(int version, const ColorRGBAf* oldAmbientLight);
    // m_Sun, or the main directional light when it is empty.
    Light* GetSun() const;
    Texture2D* GetDefaultSpotCookie() const;
    // "_HaloFalloff": the halo texture, else the built-in halo.
    void ApplyHaloTexture() const;
    // Every light refreshes its light texture, halo and flare.
    static void UpdateAllLights();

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
    void SetSpotCookieInstanceID(int id) { m_SpotCookie.SetInstanceID(id); }
    void SetHaloStrength(float strength) { m_HaloStrength = strength; }
    void SetFlareStrength(float strength) { m_FlareStrength = strength; }
    void SetFlareFadeSpeed(float speed) { m_FlareFadeSpeed = speed; }
    void SetHaloTextureInstanceID(int id) { m_HaloTexture.SetInstanceID(id); }
    void SetSunInstanceID(int id) { m_Sun.SetInstanceID(id); }
    int GetDefaultReflectionMode() const { return m_DefaultReflectionMode; }
    void SetDefaultReflectionMode(int mode) { m_DefaultReflectionMode = mode; }
    int GetDefaultReflectionResolution() const { return m_DefaultReflectionResolution; }
    void SetDefaultReflectionResolution(int resolution) { m_DefaultReflectionResolution = resolution; }
    void SetReflectionBounces(int bounces) { m_ReflectionBounces = bounces; }
    float GetReflectionIntensity() const { return m_ReflectionIntensity; }
    void SetReflectionIntensity(float intensity) { m_ReflectionIntensity = intensity; }
    void SetCustomReflectionInstanceID(int id) { m_CustomReflection.SetInstanceID(id); }
    void SetGeneratedSkyboxReflectionInstanceID(int id) { m_GeneratedSkyboxReflection.SetInstanceID(id); }
    float GetFogDensity() const { return m_FogDensity; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    float GetAmbientIntensity() const { return m_AmbientIntensity; }
    int GetAmbientMode() const { return m_AmbientMode; }
    const ColorRGBAf& GetAmbientSkyColorRaw() const { return m_AmbientSkyColor; }
    const ColorRGBAf& GetAmbientEquatorColor() const { return m_AmbientEquatorColor; }
    const ColorRGBAf& GetAmbientGroundColor() const { return m_AmbientGroundColor; }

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
