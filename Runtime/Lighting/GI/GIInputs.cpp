#include "Runtime/Lighting/GI/GIInputs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/SpookyV2.h"

namespace
{
// One link of a hash chain: the bytes hashed with the previous result as the seeds.
struct HashChain
{
    uint64_t h1 = 0, h2 = 0;
    HashChain() = default;
    HashChain(const Hash128& seed) : h1(seed.Word(0)), h2(seed.Word(1)) {}
    void Add(const void* data, size_t size) { SpookyHash::Hash128(data, size, &h1, &h2); }
    template<class T>
    void AddValue(const T& value)
    {
        Add(&value, sizeof(T));
    }
    Hash128 Result() const
    {
        Hash128 hash;
        std::memcpy(hash.bytes, &h1, 8);
        std::memcpy(hash.bytes + 8, &h2, 8);
        return hash;
    }
};

int32_t Quantise(float f)
{
    return int32_t(f * 1000.0f + 0.5f);
}

Hash128 QuantisedMatrixHash(const float m[16])
{
    int32_t q[16];
    for (int i = 0; i < 16; ++i)
        q[i] = Quantise(m[i]);
    HashChain chain;
    chain.Add(q, sizeof(q));
    return chain.Result();
}

ColorRGBAf ScaledAmbient(ColorRGBAf (*pick)(const RenderSettings&))
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return ColorRGBAf(0, 0, 0, 0);
    const ColorRGBAf c = pick(*settings);
    const float k = settings->GetAmbientIntensity();
    return ColorRGBAf(c.r * k, c.g * k, c.b * k, c.a * k);
}

int32_t LinearFlag()
{
    return ::GetActiveColorSpace() == 1 ? 1 : 0;
}
} // namespace

float GILinearColorChannel(float x) { return GammaToLinearSpace(x); }

size_t CollectRealtimeLights(dynamic_array<Light*>& out, int modeMask)
{
    size_t added = 0;
    for (Light* light = GetFirstListedLight(); light != nullptr; light = light->GetNextListed())
    {
        if (light->IsPersistent() || !light->GetEnabled())
            continue;
        Zorvo::GameObject* go = light->GetGameObjectPtr();
        if (go == nullptr || !go->IsActiveInHierarchy())
            continue;
        const int mode = light->GetEffectiveLightmapping();
        if ((mode & modeMask) != mode)
            continue;
        if (out.size() == out.capacity())
            out.reserve(std::max<size_t>(1, out.capacity() * 2));
        out.push_back(light);
        ++added;
    }
    return added;
}

Hash128 ComputeLightHash(const Light& light)
{
    HashChain chain;
    chain.AddValue(int32_t(light.GetType()));
    float m[16];
    std::memcpy(m, light.GetWorldToLightMatrix().GetPtr(), sizeof(m));
    if (light.GetType() == kLightDirectional)
    {
        m[12] = 0;
        m[13] = 0;
        m[14] = 0;
        m[15] = 1;
    }
    chain.AddValue(QuantisedMatrixHash(m));
    chain.AddValue(light.GetRange());
    chain.AddValue(light.GetSpotAngle());
    chain.AddValue(light.GetColor());
    chain.AddValue(light.GetIntensity());
    chain.AddValue(light.GetBounceIntensity());
    chain.AddValue(int32_t(light.GetShadowType()));
    const int32_t zero4 = 0;
    const int64_t zero8 = 0;
    chain.AddValue(zero4);
    chain.AddValue(zero4);
    chain.AddValue(zero8);
    return chain.Result();
}

bool ConvertLightToKit(const Light& light, Enlighten::InputLight& out, const float* falloffTable)
{
    switch (light.GetType())
    {
    case kLightSpot:
        out.type = Enlighten::kInputLightSpot;
        break;
    case kLightDirectional:
        out.type = Enlighten::kInputLightDirectional;
        break;
    case kLightPoint:
        out.type = Enlighten::kInputLightPoint;
        break;
    default:
        out.type = -1;
        return false;
    }
    const float bounce = light.GetBounceIntensity();
    if (bounce == 0.0f)
        return false;
    const Vector3f p = light.GetCachedPosition();
    out.position[0] = p.x;
    out.position[1] = p.y;
    out.position[2] = p.z;
    out.position[3] = 1.0f;
    const Vector3f d = light.GetType() == kLightPoint ? Vector3f(0, 0, 0) : light.GetWorldForward();
    out.direction[0] = d.x;
    out.direction[1] = d.y;
    out.direction[2] = d.z;
    out.direction[3] = 0.0f;
    const ColorRGBAf& c = light.GetColor();
    const float k = light.GetIntensity() * bounce;
    out.colour[0] = GILinearColorChannel(k * c.r);
    out.colour[1] = GILinearColorChannel(k * c.g);
    out.colour[2] = GILinearColorChannel(k * c.b);
    out.colour[3] = k * c.a;
    out.reserved = 0;
    out.range = light.GetRange();
    const bool spot = light.GetType() == kLightSpot;
    const float angle = light.GetSpotAngle() / 360.0f * 2.0f * float(M_PI);
    out.spotAngle = spot ? angle : 0.0f;
    out.spotInnerAngle = spot ? 2.0f * std::atan(0.71875f * std::tan(angle * 0.5f)) : 0.0f;
    out.falloffTable = falloffTable;
    return true;
}

ColorRGBAf GetScaledAmbientSkyColor()
{
    return ScaledAmbient([](const RenderSettings& s) { return s.GetAmbientSkyColorRaw(); });
}

ColorRGBAf GetScaledAmbientEquatorColor()
{
    return ScaledAmbient([](const RenderSettings& s) { return s.GetAmbientEquatorColor(); });
}

ColorRGBAf GetScaledAmbientGroundColor()
{
    return ScaledAmbient([](const RenderSettings& s) { return s.GetAmbientGroundColor(); });
}

Hash128 ComputeMaterialHash(const Material* material)
{
    if (material == nullptr)
        return Hash128();
    Material& m = const_cast<Material&>(*material);
    const ZorvoPropertySheet& saved = m.GetSavedProperties();
    dynamic_array<Hash128> entries(kMemTempAlloc);
    auto entry = [&entries](int32_t name, const void* value, size_t size) {
        HashChain chain;
        const char* text = FastPropertyName::GetName(name);
        chain.Add(text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0);
        chain.Add(value, size);
        entries.push_back(chain.Result());
    };
    for (const auto& [name, env] : saved.m_TexEnvs)
    {
        float values[4] = {env.m_Scale[0], env.m_Scale[1], env.m_Offset[0], env.m_Offset[1]};
        entry(name, values, sizeof(values));
    }
    for (const auto& [name, value] : saved.m_Floats)
        entry(name, &value, sizeof(value));
    for (const auto& [name, value] : saved.m_Colors)
        entry(name, value.data(), 16);
    std::sort(entries.begin(), entries.end());
    HashChain chain;
    chain.Add(entries.data(), entries.size() * sizeof(Hash128));
    chain.AddValue(uint32_t(m.GetLightmapFlags()));
    const std::string& keywords = m.GetShaderKeywords();
    chain.Add(keywords.data(), keywords.size());
    return chain.Result();
}

Hash128 ComputeEnvironmentHash()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr || settings->GetAmbientIntensity() <= 0.0f)
        return Hash128();
    const float intensity = settings->GetAmbientIntensity();
    Material* skybox = settings->GetAmbientMode() == 0 ? PPtr<Material>(settings->GetSkyboxMaterialInstanceID()) : PPtr<Material>();
    if (skybox != nullptr)
    {
        Vector3f d(0, 0, -1);
        if (Light* sun = settings->GetSun())
            if (Zorvo::GameObject* go = sun->GetGameObjectPtr())
                if (Transform* t = static_cast<Transform*>(go->GetTransform()))
                    d = t->TransformDirection(Vector3f(0, 0, -1));
        const Hash128 m = ComputeMaterialHash(skybox);
        const int32_t q[3] = {Quantise(d.x), Quantise(d.y), Quantise(d.z)};
        HashChain direction;
        direction.Add(q, sizeof(q));
        const Hash128 s = direction.Result();
        HashChain h(m);
        h.AddValue(s);
        h.AddValue(LinearFlag());
        HashChain result(h.Result());
        result.AddValue(intensity);
        return result.Result();
    }
    if (settings->GetAmbientMode() == 1)
    {
        HashChain chain;
        chain.AddValue(GetScaledAmbientSkyColor());
        chain.AddValue(GetScaledAmbientEquatorColor());
        chain.AddValue(GetScaledAmbientGroundColor());
        chain.AddValue(LinearFlag());
        return chain.Result();
    }
    const ColorRGBAf c = GetScaledAmbientSkyColor();
    if (c.r == 0.0f && c.g == 0.0f && c.b == 0.0f)
        return Hash128();
    HashChain chain;
    chain.AddValue(c);
    return chain.Result();
}
