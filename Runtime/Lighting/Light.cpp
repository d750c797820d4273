#include "Runtime/Lighting/Light.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/LightRenderServices.h"
#include "Runtime/Serialization/StoredLayerMask.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cmath>
#include <type_traits>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StoredColorRGBA.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(Light)

namespace
{
Light* gLightListFirst = nullptr;
Light* gLightListLast = nullptr;
int gLightListCount = 0;
LightRenderServices* gLightRenderServices = nullptr;


Transform* LightTransformOf(const Light& light)
{
    Zorvo::GameObject* go = light.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}
} // namespace

void SetLightRenderServices(LightRenderServices* services) { gLightRenderServices = services; }
LightRenderServices* GetLightRenderServices() { return gLightRenderServices; }

template<class TransferFunction>
void LightShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type", 0x800);
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Bias, "m_Bias");
    transfer.Transfer(m_NormalBias, "m_NormalBias");
}

Light::Light(int memLabel) : Behaviour(memLabel), m_Cookie(), m_ActuallyLightmapped(false), m_Flare()
{
    ResetToDefaults();
}

Light::~Light()
{
    ReleaseCommandBuffers();
}

void Light::CleanupBeforeDestroy()
{
    ReleaseCommandBuffers();
    Super::CleanupBeforeDestroy();
}

void Light::ReleaseCommandBuffers()
{
    for (std::vector<RenderingCommandBuffer*>& list : m_CommandBuffers)
    {
        if (gLightRenderServices != nullptr)
            for (RenderingCommandBuffer* buffer : list)
                gLightRenderServices->ReleaseCommandBuffer(buffer);
        list.clear();
    }
}

void Light::SetType(int type)
{
    m_Type = type;
    m_VertexCacheDirty = true;
    ComputeDerivedValues();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_VertexCacheDirty = true;
    ComputeDerivedValues();
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = intensity < 0.0f ? 0.0f : intensity > 8.0f ? 8.0f : intensity;
    m_VertexCacheDirty = true;
    ComputeDerivedValues();
}

void Light::ComputeDerivedValues()
{
    SetSpotAngle(m_SpotAngle);
    UpdateHalo();
    UpdateFlare();
}

namespace
{
bool LightIsActiveAndEnabled(const Light& light)
{
    Zorvo::GameObject* go = light.GetGameObjectPtr();
    return light.GetEnabled() && go != nullptr && go->IsActive();
}

uint32_t PackColor32(float r, float g, float b, float a)
{
    auto channel = [](float x) {
        x = x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
        return uint32_t(std::lround(x * 255.0f));
    };
    return channel(r) | (channel(g) << 8) | (channel(b) << 16) | (channel(a) << 24);
}

uint32_t LayerMaskOf(const Light& light)
{
    const Zorvo::GameObject* go = light.GetGameObjectPtr();
    return 1u << (uint32_t(go != nullptr ? go->GetLayer() : 0) & 31u);
}
} // namespace

void Light::UpdateHalo()
{
    LightRenderServices* services = gLightRenderServices;
    if (m_DrawHalo && LightIsActiveAndEnabled(*this) && services != nullptr)
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        const float s = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
        const float g = LinearToGammaSpace(s);
        if (m_HaloHandle == 0)
            m_HaloHandle = services->AddHalo();
        const float k = m_Intensity * g;
        services->UpdateHalo(m_HaloHandle, PackColor32(m_Color.r * k, m_Color.g * k, m_Color.b * k, m_Color.a * k), LayerMaskOf(*this),
                             this, GetWorldPosition(), s * m_Range);
    }
    else if (m_HaloHandle != 0)
    {
        if (services != nullptr)
            services->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

void Light::UpdateFlare()
{
    LightRenderServices* services = gLightRenderServices;
    if (m_Flare.GetInstanceID() != 0 && FindObjectInRegistry(m_Flare.GetInstanceID()) != nullptr && LightIsActiveAndEnabled(*this) &&
        services != nullptr)
    {
        const bool directional = m_Type == kLightDirectional;
        const Vector3f position = directional ? GetWorldForward() : GetWorldPosition();
        if (m_FlareHandle == -1)
            m_FlareHandle = services->AddFlare();
        const RenderSettings* settings = GetRenderSettingsPtr();
        const ColorRGBAf color(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a * m_Intensity);
        services->UpdateFlare(m_FlareHandle, m_Flare.GetInstanceID(), position, directional, color, LayerMaskOf(*this), 6u,
                              settings != nullptr ? settings->GetFlareStrength() : 1.0f,
                              settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f);
    }
    else if (m_FlareHandle != -1)
    {
        if (services != nullptr)
            services->DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::OnTransformChanged()
{
    if (m_Listed)
    {
        UpdateCachedTransform();
        ComputeDerivedValues();
    }
    m_VertexCacheDirty = true;
}

void Light::ResetToDefaults()
{
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Intensity = 1;
    m_Range = 10;
    m_CookieSize = 10;
    m_Shadows = LightShadowSettings{0, -1, 1.0f, 0.05f, 0.4f};
    m_DrawHalo = false;
    m_RenderMode = 0;
    m_CullingMask = 0xFFFFFFFFu;
    m_Lightmapping = 4;
    m_BounceIntensity = 1;
    SetSpotAngle(30);
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    const float half = angle * 0.5f * 3.14159265358979f / 180.0f;
    m_SpotCotangent = 1.0f / std::tan(half);
    m_SpotSecant = 1.0f / std::cos(half);
}

void Light::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if ((mode & 1) == 0 && m_Listed)
        UpdateCachedTransform();
    m_VertexCacheDirty = true;
    ComputeDerivedValues();
}

void Light::SetCookie(Texture* cookie)
{
    m_Cookie = PPtr<Texture>(cookie);
    m_VertexCacheDirty = true;
}

Texture* Light::GetCookie() const
{
    return m_Cookie;
}

float Light::GetMainLightWeight() const
{
    return GetBrightness() * (m_Shadows.m_Type != 0 ? 16.0f : 1.0f);
}

int Light::GetBakeMode() const
{
    if (m_Type == kLightArea)
        return 2;
    if (!m_ActuallyLightmapped)
        return 0;
    return m_Lightmapping == 1 ? 1 : 2;
}

void Light::UpdateCachedTransform()
{
    Transform* t = LightTransformOf(*this);
    const Vector3f position = t != nullptr ? t->GetPosition() : Vector3f(0, 0, 0);
    Matrix4x4f worldToLight;
    if (t != nullptr)
        worldToLight.SetTRInverse(position, t->GetRotation());
    else
        worldToLight.SetIdentity();
    if (!(position == m_CachedPosition) || !CompareApproximately(worldToLight, m_WorldToLight, 0.0f))
        m_VertexCacheDirty = true;
    m_CachedPosition = position;
    m_WorldToLight = worldToLight;
}

Matrix4x4f Light::GetLightToWorldMatrix() const
{
    Matrix4x4f out;
    Matrix4x4f::InvertAffine(m_WorldToLight, out);
    return out;
}

Texture* Light::GetLightTexture(int* kind, int* keyword) const
{
    Texture* cookie = GetCookie();
    Texture* texture = nullptr;
    int k = 3, w = 1;
    switch (m_Type)
    {
    case kLightPoint:
        texture = cookie != nullptr ? cookie : static_cast<Texture*>(BuiltinTextures::GetAttenuation());
        k = 1;
        w = cookie != nullptr ? 4 : 3;
        break;
    case kLightDirectional:
        texture = cookie;
        k = cookie != nullptr ? 2 : 3;
        w = cookie != nullptr ? 2 : 1;
        break;
    case kLightSpot:
        texture = cookie;
        if (texture == nullptr && GetEnabled() && GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive())
            texture = GetRenderSettingsSpotCookie();
        k = 0;
        w = 0;
        break;
    default:
        break;
    }
    if (kind != nullptr)
        *kind = k;
    if (keyword != nullptr)
        *keyword = w;
    return texture;
}

const Light::VertexLightCache& Light::GetVertexLightCache()
{
    if (!m_VertexCacheDirty)
        return m_VertexCache;
    m_VertexCacheDirty = false;
    const ColorRGBAf color = GetFinalColor();
    if (m_Type == kLightArea)
    {
        m_VertexCache.color = color;
        m_VertexCache.attenuation.x = m_Range;
        return m_VertexCache;
    }
    if (m_Type != kLightSpot && m_Type != kLightDirectional && m_Type != kLightPoint)
    {
        LogMessage("Unsupported light type", 0, __FILE__, __LINE__, kModeError, GetInstanceID());
        return m_VertexCache;
    }
    const Vector3f forward = GetWorldForward();
    if (m_Type == kLightDirectional)
        m_VertexCache.position = Vector4f(forward, 0.0f);
    else
        m_VertexCache.position = Vector4f(GetWorldPosition(), 1.0f);
    m_VertexCache.direction = Vector4f(forward, 0.0f);
    m_VertexCache.color = color;
    const float q = m_Type == kLightDirectional ? 0.0f : 25.0f / (m_Range * m_Range);
    m_VertexCache.attenuation = Vector4f(m_Range, q, m_Type == kLightSpot ? m_SpotAngle : -1.0f, float(m_Type));
    return m_VertexCache;
}

void Light::AddToManager()
{
    if (m_Listed)
        return;
    UpdateCachedTransform();
    m_Prev = gLightListLast;
    m_Next = nullptr;
    if (gLightListLast != nullptr)
        gLightListLast->m_Next = this;
    else
        gLightListFirst = this;
    gLightListLast = this;
    m_Listed = true;
    ++gLightListCount;
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManager()
{
    if (!m_Listed)
        return;
    (m_Prev != nullptr ? m_Prev->m_Next : gLightListFirst) = m_Next;
    (m_Next != nullptr ? m_Next->m_Prev : gLightListLast) = m_Prev;
    m_Prev = m_Next = nullptr;
    m_Listed = false;
    --gLightListCount;
    if (m_HaloHandle != 0)
    {
        if (gLightRenderServices != nullptr)
            gLightRenderServices->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        if (gLightRenderServices != nullptr)
            gLightRenderServices->DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

ColorRGBAf Light::GetFinalColor() const
{
    // Intensity scales each channel first; the colour-space conversion applies to the product.
    ColorRGBAf c(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a * m_Intensity);
    if (::GetActiveColorSpace() == 1)
    {
        c.r = GammaToLinearSpace(c.r);
        c.g = GammaToLinearSpace(c.g);
        c.b = GammaToLinearSpace(c.b);
    }
    return c;
}

float Light::GetBrightness() const
{
    return m_Intensity * (0.3f * m_Color.r + 0.59f * m_Color.g + 0.11f * m_Color.b);
}

Vector3f Light::GetWorldForward() const
{
    Transform* t = LightTransformOf(*this);
    return t != nullptr ? RotateVectorByQuat(t->GetRotation(), Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
}

Vector3f Light::GetWorldPosition() const
{
    Transform* t = LightTransformOf(*this);
    return t != nullptr ? t->GetPosition() : Vector3f(0, 0, 0);
}

bool Light::HasValidExtent() const
{
    if (m_Type == kLightPoint)
        return m_Range >= 1e-8f;
    if (m_Type == kLightSpot)
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    return true;
}

bool Light::IsRenderable(uint32_t cameraCullingMask) const
{
    if (m_Type == kLightArea || m_Intensity < 0.001f || (m_CullingMask & cameraCullingMask) == 0)
        return false;
    // A baked light still lights in real time only in mode 1.
    if (m_ActuallyLightmapped && m_Lightmapping != 1)
        return false;
    return HasValidExtent();
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    if (Texture* cookie = GetCookie())
    {
        const bool cube = cookie->GetClassID() == ClassID_Cubemap;
        if (m_Type == kLightPoint ? !cube : cube)
            m_Cookie = PPtr<Texture>();
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            LogMessage("Spotlight cookies must be square (width and height must be equal)", 0, __FILE__, __LINE__, kModeError,
                       GetInstanceID());
            m_Cookie = PPtr<Texture>();
        }
    }
    m_Type = m_Type < 0 ? 0 : m_Type > 3 ? 3 : m_Type;
    const int bits = m_Lightmapping & 7;
    if (bits == 0 || (m_Lightmapping & (m_Lightmapping - 1)) != 0 || (m_Lightmapping & ~7) != 0)
        m_Lightmapping = 4;
    if (m_Range < 0.0f)
        m_Range = 0.0f;
    m_SpotAngle = m_SpotAngle < 1.0f ? 1.0f : m_SpotAngle > 179.0f ? 179.0f : m_SpotAngle;
    if (m_CookieSize < 0.0f)
        m_CookieSize = 0.0f;
    m_Shadows.m_Bias = m_Shadows.m_Bias < 0.0f ? 0.0f : m_Shadows.m_Bias > 10.0f ? 10.0f : m_Shadows.m_Bias;
    m_Shadows.m_NormalBias = m_Shadows.m_NormalBias < 0.0f ? 0.0f : m_Shadows.m_NormalBias > 3.0f ? 3.0f : m_Shadows.m_NormalBias;
    SetSpotAngle(m_SpotAngle);
    m_VertexCacheDirty = true;
}

template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Type, "m_Type", 0x800);
    TransferColorRGBAf(transfer, m_Color, "m_Color", 0x800);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", 0x800);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", 0x800);
    bool cookieSizeFromAngle = false;
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        cookieSizeFromAngle = transfer.IsOldVersion(2);
    if (cookieSizeFromAngle)
        m_CookieSize = 2.0f * m_SpotAngle;
    else
        transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", 0x800);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped", 0x800001);
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    StoredLayerMask mask{m_CullingMask};
    transfer.Transfer(mask, "m_CullingMask");
    m_CullingMask = mask.m_Bits;
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
    transfer.Transfer(m_BounceIntensity, "m_BounceIntensity");
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        // Intensities of older data were half as strong, and stored as gamma values.
        if (transfer.IsOldVersion(5))
        {
            m_Intensity *= 2.0f;
            if (::GetActiveColorSpace() == 1)
                m_Intensity = LinearToGammaSpace(m_Intensity);
        }
    }
}
IMPLEMENT_OBJECT_SERIALIZE(Light)

Light* GetFirstListedLight() { return gLightListFirst; }
int GetListedLightCount() { return gLightListCount; }

void GetListedLightsOfType(int type, int layer, dynamic_array<Light*>& out)
{
    out.clear();
    const uint32_t layerBit = 1u << (uint32_t(layer) & 31u);
    for (Light* l = gLightListFirst; l != nullptr; l = l->GetNextListed())
        if (l->GetType() == type && (l->GetCullingMask() & layerBit) != 0)
            out.push_back(l);
}

Light* FindMainDirectionalLight(bool onlyRenderable)
{
    dynamic_array<Light*> directional(kMemTempAlloc);
    for (Light* l = gLightListFirst; l != nullptr; l = l->GetNextListed())
        if (l->GetType() == kLightDirectional && (!onlyRenderable || l->IsRenderable(0xFFFFFFFFu)))
            directional.push_back(l);
    const int index = FindBrightestLight(directional.data(), directional.size());
    return index >= 0 ? directional[size_t(index)] : nullptr;
}

namespace
{
void LightTransformChanged(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<Light&>(receiver).OnTransformChanged();
}

// Message handlers are registered once the messages have their indices (the class init hook).
void LightClassInit()
{
    RegisterMessageHandler(ClassID_Light, kOnTransformChanged, &LightTransformChanged, 0);
}
} // namespace

void RegisterLightClass()
{
    SetClassImplementation(ClassID_Light, &Light::ProduceInstance, int(sizeof(Light)), &LightClassInit);
    RegisterRenamedField("Light", "m_IndirectIntensity", "m_BounceIntensity");
}
