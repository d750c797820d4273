#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/StoredLayerMask.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StoredColorRGBA.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Image/ImageOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(ReflectionProbe)

namespace
{
Vector4f ReflectionProbeToVector(const HDRDecodeValues& v)
{
    return Vector4f(v.x, v.y, v.z, v.w);
}
} // namespace

ReflectionProbe::ReflectionProbe(int memLabel) : Behaviour(memLabel), m_CustomBakedTexture(), m_BakedTexture()
{
    ResetToDefaults();
}

void ReflectionProbe::ResetToDefaults()
{
    m_Type = 0;
    m_Mode = kReflectionProbeBaked;
    m_RefreshMode = 0;
    m_TimeSlicingMode = 0;
    m_Resolution = 128;
    m_UpdateFrequency = 0;
    m_Importance = 1;
    m_BoxSize = Vector3f(10, 10, 10);
    m_BoxOffset = Vector3f(0, 0, 0);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_ShadowDistance = 100.0f;
    m_ClearFlags = 1;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
    m_CullingMask = 0xFFFFFFFFu;
    m_IntensityMultiplier = 1.0f;
    m_BlendDistance = 1.0f;
    m_HDR = true;
    m_BoxProjection = false;
    m_RenderDynamicObjects = false;
    m_UseOcclusionCulling = true;
}

void ReflectionProbe::CheckConsistency()
{
    Super::CheckConsistency();
    m_Resolution = m_Resolution > 2 ? m_Resolution : 2;
    if (m_UpdateFrequency <= 0)
        m_UpdateFrequency = 0;
    m_NearClip = m_NearClip > 0.01f ? m_NearClip : 0.01f;
    m_ShadowDistance = m_ShadowDistance > 0.0f ? m_ShadowDistance : 0.0f;
    if (!(m_NearClip + 0.00001f < m_FarClip))
        m_FarClip = m_NearClip + 0.00001f;
    if (m_IntensityMultiplier < 0.0f)
        m_IntensityMultiplier = 0.0f;
    if (m_BlendDistance < 0.0f)
        m_BlendDistance = 0.0f;
}

void ReflectionProbe::AddToManager()
{
    if (m_Registered)
        return;
    GetReflectionProbes().AddProbe(this);
    m_Registered = true;
}

void ReflectionProbe::RemoveFromManager()
{
    if (!m_Registered)
        return;
    GetReflectionProbes().RemoveProbe(this);
    m_Registered = false;
}

void ReflectionProbe::SetCustomTexture(Texture* texture)
{
    m_CustomBakedTexture = PPtr<Texture>(texture);
}

void ReflectionProbe::SetBakedTexture(Texture* texture)
{
    m_BakedTexture = PPtr<Texture>(texture);
}

Texture* ReflectionProbe::GetTexture() const
{
    switch (m_Mode)
    {
    case kReflectionProbeBaked:
        return m_BakedTexture;
    case kReflectionProbeCustom:
        return m_CustomBakedTexture;
    case kReflectionProbeRealtime:
        // Realtime probes are not rendered here: they show the black cube, as before a first render.
        return BuiltinTextures::GetBlackCube();
    default:
        LogMessage(("Unknown probe mode: " + std::to_string(m_Mode)).c_str(), 0, __FILE__, __LINE__, kModeError, GetInstanceID());
        return nullptr;
    }
}

Vector4f ReflectionProbe::GetHDRDecodeValues() const
{
    return GetTextureHDRDecodeValues(GetTexture(), m_IntensityMultiplier);
}

Vector3f ReflectionProbe::GetPosition() const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

Vector3f ReflectionProbe::GetCenter() const
{
    return GetPosition() + m_BoxOffset;
}

Vector3f ReflectionProbe::GetExtents() const
{
    return Vector3f(std::fabs(m_BoxSize.x), std::fabs(m_BoxSize.y), std::fabs(m_BoxSize.z)) * 0.5f;
}

template<class TransferFunction>
void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
    transfer.Transfer(m_TimeSlicingMode, "m_TimeSlicingMode");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_UpdateFrequency, "m_UpdateFrequency");
    transfer.Transfer(m_Importance, "m_Importance");
    transfer.Transfer(m_BoxSize, "m_BoxSize");
    transfer.Transfer(m_BoxOffset, "m_BoxOffset");
    transfer.Transfer(m_NearClip, "m_NearClip");
    transfer.Transfer(m_FarClip, "m_FarClip");
    transfer.Transfer(m_ShadowDistance, "m_ShadowDistance");
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    TransferColorRGBAf(transfer, m_BackGroundColor, "m_BackGroundColor", 0);
    StoredLayerMask mask{m_CullingMask};
    transfer.Transfer(mask, "m_CullingMask");
    m_CullingMask = mask.m_Bits;
    transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
    transfer.Transfer(m_BlendDistance, "m_BlendDistance");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_BoxProjection, "m_BoxProjection");
    transfer.Transfer(m_RenderDynamicObjects, "m_RenderDynamicObjects");
    transfer.Transfer(m_UseOcclusionCulling, "m_UseOcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
    transfer.Transfer(m_BakedTexture, "m_BakedTexture");
    // Version 1 stored the intensity in linear space.
    if (transfer.IsOldVersion(1))
        m_IntensityMultiplier = LinearToGammaSpace(m_IntensityMultiplier);
}
IMPLEMENT_OBJECT_SERIALIZE(ReflectionProbe)

template void ReflectionProbe::Transfer<ReadTransfer>(ReadTransfer&);
template void ReflectionProbe::Transfer<SwappedReadTransfer>(SwappedReadTransfer&);
template void ReflectionProbe::Transfer<WriteTransfer>(WriteTransfer&);
template void ReflectionProbe::Transfer<TolerantReadTransfer>(TolerantReadTransfer&);
template void ReflectionProbe::Transfer<TypeTreeBuildTransfer>(TypeTreeBuildTransfer&);
template void ReflectionProbe::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer&);

// ---- The manager ----

void ReflectionProbes::AddProbe(ReflectionProbe* probe)
{
    m_Probes.push_back(probe);
}

void ReflectionProbes::RemoveProbe(ReflectionProbe* probe)
{
    probe->SetRecordSlot(-1);
    for (size_t i = 0; i < m_Probes.size(); ++i)
        if (m_Probes[i] == probe)
        {
            m_Probes[i] = m_Probes.back();
            m_Probes.pop_back();
            return;
        }
}

void ReflectionProbes::SetDefaultReflection(int textureInstanceID, float intensity)
{
    m_DefaultReflection = textureInstanceID;
    m_DefaultIntensity = intensity;
}

Texture* ReflectionProbes::GetDefaultTexture() const
{
    Texture* texture = m_DefaultReflection != 0 ? dynamic_object_cast<Texture>(FindObjectInRegistry(m_DefaultReflection)) : nullptr;
    return texture != nullptr ? texture : static_cast<Texture*>(BuiltinTextures::GetBlackCube());
}

Vector4f ReflectionProbes::GetDefaultHDRDecodeValues() const
{
    return GetTextureHDRDecodeValues(GetDefaultTexture(), m_DefaultIntensity);
}

ReflectionProbes& GetReflectionProbes()
{
    static ReflectionProbes probes;
    return probes;
}

Vector4f GetTextureHDRDecodeValues(const Texture* texture, float intensity)
{
    if (texture == nullptr)
        return ReflectionProbeToVector(GetHDRDecodeValues(0, false));
    const bool linear = ::GetActiveColorSpace() == 1 && texture->GetStoredColorSpace() != 0;
    return ReflectionProbeToVector(GetHDRDecodeValuesScaled(texture->GetUsageMode(), linear, intensity));
}

// ---- Per-object selection ----

namespace
{
struct ReflectionProbeCandidate
{
    const ReflectionProbe* probe;
    AABB box;
    float weight;
    int importance;
};

// Volume shared by two boxes (touching counts, at least 0.00001); -1 when they are apart.
float ReflectionProbeIntersectionVolume(const AABB& a, const AABB& b)
{
    const Vector3f aMin = a.GetMin(), aMax = a.GetMax(), bMin = b.GetMin(), bMax = b.GetMax();
    float volume = 1.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (aMin[i] > bMax[i] || aMax[i] < bMin[i])
            return -1.0f;
        volume *= std::min(aMax[i], bMax[i]) - std::max(aMin[i], bMin[i]);
    }
    return std::max(volume, 0.00001f);
}

bool ReflectionProbeBoxInside(const AABB& inner, const AABB& outer)
{
    const Vector3f iMin = inner.GetMin(), iMax = inner.GetMax(), oMin = outer.GetMin(), oMax = outer.GetMax();
    for (int i = 0; i < 3; ++i)
        if (iMin[i] < oMin[i] || iMax[i] > oMax[i])
            return false;
    return true;
}

void ReflectionProbeFillSource(ReflectionProbeBlend::Source& out, const AABB& box, const Texture* texture, const Vector4f& hdr,
                               const Vector3f& position, bool boxProjection)
{
    out.center = box.m_Center;
    out.extents = box.m_Extent;
    const Texture* shown = texture != nullptr ? texture : static_cast<const Texture*>(BuiltinTextures::GetBlackCube());
    out.textureID = shown != nullptr ? int32_t(shown->GetTextureID()) : 0;
    out.hdr = hdr;
    out.position = Vector4f(position.x, position.y, position.z, boxProjection ? 1.0f : 0.0f);
}
} // namespace

bool operator==(const ReflectionProbeBlend& a, const ReflectionProbeBlend& b)
{
    for (int k = 0; k < 2; ++k)
    {
        const ReflectionProbeBlend::Source &x = a.probes[k], &y = b.probes[k];
        if (x.textureID != y.textureID || x.center != y.center || x.extents != y.extents || !(x.hdr == y.hdr) || !(x.position == y.position))
            return false;
    }
    return a.blend == b.blend;
}

void GetDefaultReflectionProbeBlend(ReflectionProbeBlend& out)
{
    const float inf = std::numeric_limits<float>::infinity();
    ReflectionProbes& manager = GetReflectionProbes();
    ReflectionProbeFillSource(out.probes[0], AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf)), manager.GetDefaultTexture(),
                              manager.GetDefaultHDRDecodeValues(), Vector3f(0, 0, 0), false);
    out.probes[1] = out.probes[0];
    out.blend = 0.0f;
}

void ComputeObjectReflectionProbes(const dynamic_array<ReflectionProbe*>& probes, const AABB& bounds, ReflectionProbeBlend& out,
                                   const ReflectionProbeBlend* defaults, int usage)
{
    if (defaults != nullptr)
        out = *defaults;
    else
        GetDefaultReflectionProbeBlend(out);

    // The two best cube probes by importance, then shared volume, then nearness of the box centre.
    ReflectionProbeCandidate best[2] = {};
    int count = 0;
    auto better = [&bounds](const ReflectionProbeCandidate& a, const ReflectionProbeCandidate& b) {
        if (a.importance != b.importance)
            return a.importance > b.importance;
        const float d = a.weight - b.weight;
        if (d * d > 0.00001f)
            return a.weight > b.weight;
        return SqrMagnitude(a.box.m_Center - bounds.m_Center) < SqrMagnitude(b.box.m_Center - bounds.m_Center);
    };
    for (const ReflectionProbe* probe : probes)
    {
        if (probe == nullptr || probe->GetType() != 0)
            continue;
        const AABB box = probe->GetBounds();
        const float weight = ReflectionProbeIntersectionVolume(bounds, box);
        if (weight <= 0.0f)
            continue;
        const ReflectionProbeCandidate c{probe, box, weight, probe->GetImportance()};
        if (count == 0 || better(c, best[0]))
        {
            best[1] = best[0];
            best[0] = c;
        }
        else if (count == 1 || better(c, best[1]))
            best[1] = c;
        count = std::min(count + 1, 2);
    }
    if (count == 0)
        return;
    for (int k = 0; k < count; ++k)
    {
        const ReflectionProbe& probe = *best[k].probe;
        ReflectionProbeFillSource(out.probes[k], best[k].box, probe.GetTexture(), probe.GetHDRDecodeValues(), probe.GetPosition(),
                                  probe.GetBoxProjection());
    }

    // Blend factor: the first probe's share of the object's volume.
    const Vector3f& e = bounds.m_Extent;
    const float volume = std::max(8.0f * e.x * e.y * e.z, 0.00001f);
    const float w0 = best[0].weight;
    if (usage == 3)
        out.blend = 1.0f;
    else if (count == 1)
        out.blend = usage == 2 ? std::clamp(w0 / volume, 0.0f, 1.0f) : 1.0f;
    else if (best[0].importance > best[1].importance)
        out.blend = w0 / volume;
    else if (ReflectionProbeBoxInside(best[0].box, best[1].box))
        out.blend = w0 / volume;
    else if (ReflectionProbeBoxInside(best[1].box, best[0].box))
        out.blend = 1.0f - best[1].weight / volume;
    else
        out.blend = w0 / (w0 + best[1].weight);

    // Box-projected sources grow to contain the object.
    for (int k = 0; k < count; ++k)
        if (out.probes[k].position.w > 0.0f)
        {
            const Vector3f lo = Min(out.probes[k].center - out.probes[k].extents, bounds.GetMin());
            const Vector3f hi = Max(out.probes[k].center + out.probes[k].extents, bounds.GetMax());
            out.probes[k].center = (lo + hi) * 0.5f;
            out.probes[k].extents = (hi - lo) * 0.5f;
        }
}

void RegisterReflectionProbeClass()
{
    SetClassImplementation(ClassID_ReflectionProbe, &ReflectionProbe::ProduceInstance, int(sizeof(ReflectionProbe)));
}
