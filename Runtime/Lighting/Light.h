#pragma once
// The light component: its stored description, the values the renderer reads every frame, and the
// global list of enabled lights that camera culling walks.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/DeclareSerialize.h"

class Texture;
class RenderingCommandBuffer;

// The points of a light's shadow rendering where its command buffers run.
enum LightEvent
{
    kLightEventBeforeShadowMap = 0,       // after the shadow map is cleared, before its casters
    kLightEventAfterShadowMap = 1,        // after the shadow map is drawn
    kLightEventBeforeScreenspaceMask = 2, // before the screen-space shadow mask
    kLightEventAfterScreenspaceMask = 3,  // after it
    kLightEventCount = 4,
};

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

struct LightShadowSettings
{
    int m_Type;
    int m_Resolution;
    float m_Strength;
    float m_Bias;
    float m_NormalBias;
    DECLARE_SERIALIZE_TYPE("ShadowSettings", false, false)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct LightFlareRef { static constexpr int kClassID = ClassID_Flare; };

class Light : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Light, Behaviour, ClassID_Light)
    ~Light() override;
    void ResetToDefaults() override;
    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    int GetType() const { return m_Type; }
    // Type, colour and intensity (clamped to 0..8) recompute the derived values.
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    void SetRange(float range)
    {
        m_Range = range;
        m_VertexCacheDirty = true;
    }
    float GetSpotCotangent() const { return m_SpotCotangent; }
    float GetSpotSecant() const { return m_SpotSecant; }
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size) { m_CookieSize = size; }
    int GetLightmapping() const { return m_Lightmapping; }
    void SetLightmapping(int mode) { m_Lightmapping = mode; }
    bool IsActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool baked) { m_ActuallyLightmapped = baked; }
    void SetCookie(Texture* cookie);
    Texture* GetCookie() const;
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    int GetShadowType() const { return m_Shadows.m_Type; }
    const LightShadowSettings& GetShadowSettings() const { return m_Shadows; }
    void SetShadowBias(float bias) { m_Shadows.m_Bias = bias; }
    void SetShadowNormalBias(float bias) { m_Shadows.m_NormalBias = bias; }
    void SetShadowResolution(int resolution) { m_Shadows.m_Resolution = resolution; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool halo) { m_DrawHalo = halo; ComputeDerivedValues(); }
    int GetFlareInstanceID() const { return m_Flare.GetInstanceID(); }
    void SetFlareInstanceID(int flare) { m_Flare.SetInstanceID(flare); ComputeDerivedValues(); }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    // Final colour and spot values, then the halo and flare entries.
    void ComputeDerivedValues();
    void UpdateHalo();
    void UpdateFlare();
    // The moved light refreshes its cached transform and derived values when listed.
    void OnTransformChanged();
    bool IsListed() const { return m_Listed; }
    // The reference-counted command buffers run at a light event (added and run by the camera side).
    std::vector<RenderingCommandBuffer*>& GetCommandBuffers(int event) { return m_CommandBuffers[event]; }
    void ReleaseCommandBuffers();
    void SetShadowType(int type) { m_Shadows.m_Type = type; }
    float GetShadowStrength() const { return m_Shadows.m_Strength; }
    void SetShadowStrength(float strength) { m_Shadows.m_Strength = strength; }
    float GetBounceIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float intensity) { m_BounceIntensity = intensity; }
    bool HasCookie() const { return m_Cookie.GetInstanceID() != 0; }

    // Colour times intensity, in linear space when the player renders in linear space.
    ColorRGBAf GetFinalColor() const;
    // Intensity times the colour's luminance weights (0.3, 0.59, 0.11).
    float GetBrightness() const;
    // Local +Z turned by the world rotation.
    Vector3f GetWorldForward() const;
    Vector3f GetWorldPosition() const;
    // 2 for area lights, else m_Lightmapping.
    int GetEffectiveLightmapping() const { return m_Type == kLightArea ? 2 : m_Lightmapping; }
    // Point lights need a range, spot lights a range and an angle.
    bool HasValidExtent() const;
    // Lights of type area never light in real time; the others need a layer in common with the mask,
    // some intensity and a valid extent.
    bool IsRenderable(uint32_t cameraCullingMask) const;

    Light* GetNextListed() const { return m_Next; }

    // Brightness times 16 when the light casts shadows: the measure of the main-light choice.
    float GetMainLightWeight() const;
    // Bake mode of the frame's light records: 2 for area lights; for baked lights 1 in mixed mode
    // (m_Lightmapping 1), else 2; 0 for real-time lights.
    int GetBakeMode() const;

    // World position and world-to-light matrix (position and rotation, scale ignored), refreshed
    // on the main thread by UpdateCachedTransform; read by culling jobs.
    void UpdateCachedTransform();
    const Vector3f& GetCachedPosition() const { return m_CachedPosition; }
    const Matrix4x4f& GetWorldToLightMatrix() const { return m_WorldToLight; }
    // Light-to-world (the inverse of the cached matrix).
    Matrix4x4f GetLightToWorldMatrix() const;

    // The texture shaders sample as "_LightTexture0" and its kind: 0 spot, 1 point, 2
    // directional with cookie, 3 none; the light keyword index: 0 "SPOT", 1 "DIRECTIONAL",
    // 2 "DIRECTIONAL_COOKIE", 3 "POINT", 4 "POINT_COOKIE". Types outside 0..2 answer kind 3 and
    // keyword 1.
    Texture* GetLightTexture(int* kind, int* keyword) const;

    // Per-vertex lighting values, rebuilt when a setter or a move marked them stale.
    struct VertexLightCache
    {
        Vector4f position;
        Vector4f direction;
        ColorRGBAf color;
        Vector4f attenuation;
    };
    const VertexLightCache& GetVertexLightCache();
    void MarkVertexCacheDirty() { m_VertexCacheDirty = true; }

private:
    friend Light* GetFirstListedLight();
    int m_Type;
    ColorRGBAf m_Color;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    LightShadowSettings m_Shadows;
    PPtr<Texture> m_Cookie;
    bool m_DrawHalo;
    bool m_ActuallyLightmapped;
    PPtr<LightFlareRef> m_Flare;
    int m_RenderMode;
    uint32_t m_CullingMask;
    int m_Lightmapping;
    float m_BounceIntensity;

    float m_SpotCotangent;
    float m_SpotSecant;
    Vector3f m_CachedPosition = Vector3f(0, 0, 0);
    Matrix4x4f m_WorldToLight = Matrix4x4f(Matrix4x4f::kIdentity);
    VertexLightCache m_VertexCache = {};
    bool m_VertexCacheDirty = true;
    int m_HaloHandle = 0;
    int m_FlareHandle = -1;
    std::vector<RenderingCommandBuffer*> m_CommandBuffers[kLightEventCount];
    Light* m_Prev = nullptr;
    Light* m_Next = nullptr;
    bool m_Listed = false;
};

// The enabled lights of active game objects, in the order they were enabled.
Light* GetFirstListedLight();
int GetListedLightCount();
// The listed lights of a type whose culling mask holds the layer, in list order.
void GetListedLightsOfType(int type, int layer, dynamic_array<Light*>& out);

// The listed directional light FindBrightestLight picks (with the flag, among those renderable for all
// layers); null when there is none.
Light* FindMainDirectionalLight(bool onlyRenderable);

void RegisterLightClass();
