#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Serialization/StoredLayerMask.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/BaseRenderer.h"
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
#include "Runtime/Terrain/ITerrainManager.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Image/ImageOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/SpookyV2.h"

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
    ReleaseRealtimeTexture();
}

void ReflectionProbe::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (m_RefreshMode != 2)
        RequestRender();
    if (m_Mode == kReflectionProbeRealtime && m_HDR && IsGfxDeviceCreated())
    {
        const int format = GetGfxDevice().GetDefaultHDRRTFormat();
        if (format < 0 || format >= 32 || !gGraphicsCaps.supportsRenderTextureFormat[format])
        {
            LogMessage("HDR Render Texture not supported, disabling HDR on reflection probe.", 0, __FILE__, __LINE__, kModeWarning,
                       GetInstanceID());
            m_HDR = false;
        }
    }
}

void ReflectionProbe::RequestRender()
{
    if (m_Mode == kReflectionProbeRealtime && m_Registered)
        GetReflectionProbes().QueueJob(3, this, 63);
}

int ReflectionProbe::ScheduleRender(int timeSlicingMode)
{
    if (m_RenderPending)
        return m_RequestStamp;
    m_RenderPending = false;
    m_RenderContext = nullptr;
    ReflectionProbes& manager = GetReflectionProbes();
    if (timeSlicingMode == 2)
        RequestRender();
    else
    {
        if (timeSlicingMode == 1)
            for (int face = 0; face < 6; ++face)
                manager.QueueJob(0, this, 1 << face);
        else
            manager.QueueJob(0, this, 63);
        manager.QueueJob(1, this, 63);
        manager.QueueJob(2, this, 63);
        m_RenderPending = true;
    }
    ReflectionProbeRenderServices* services = GetReflectionProbeRenderServices();
    m_RequestStamp = services != nullptr ? services->GetFrameCount() : 0;
    return m_RequestStamp;
}

RenderTexture* ReflectionProbe::CreateRealtimeTexture(bool mipMaps) const
{
    RenderTexture* texture = static_cast<RenderTexture*>(ProduceObject(ClassID_RenderTexture, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    texture->SetHideFlags(61);
    Zorvo::GameObject* go = GetGameObjectPtr();
    texture->SetName(go != nullptr ? go->GetName() : "");
    texture->SetWidth(m_Resolution);
    texture->SetHeight(m_Resolution);
    texture->SetColorFormat(m_HDR ? kRTFormatDefaultHDR : 7);
    texture->SetDepthFormat(0);
    texture->SetDimension(m_Type == 0 ? 4 : 2);
    texture->SetSRGBReadWrite(::GetActiveColorSpace() == 1 && !m_HDR);
    texture->SetMipMap(mipMaps);
    texture->SetAutoGenerateMips(false);
    texture->Create();
    texture->PostLoad(kPostLoadCreated);
    return texture;
}

void ReflectionProbe::CommitRenderResult(RenderTexture& capture, bool mipMaps)
{
    if (m_RealtimeTexture == nullptr)
        m_RealtimeTexture = CreateRealtimeTexture(mipMaps);
    if (m_RealtimeTexture != nullptr)
        if (ReflectionProbeRenderServices* services = GetReflectionProbeRenderServices())
            services->CopyCubemap(capture, *m_RealtimeTexture);
    m_RealtimeTextureReady = m_RealtimeTexture != nullptr;
    m_RenderPending = false;
}

void ReflectionProbe::ReleaseRealtimeTexture()
{
    if (m_RealtimeTexture != nullptr)
        DeleteObject(m_RealtimeTexture);
    m_RealtimeTexture = nullptr;
    m_RealtimeTextureReady = false;
    if (m_RenderContext != nullptr)
        m_RenderContext->free = true;
    m_RenderContext = nullptr;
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
        // The black cube until a render has finished.
        if (m_RealtimeTexture != nullptr && m_RealtimeTextureReady)
            return m_RealtimeTexture;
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

// ---- The manager ----

void ReflectionProbes::AddProbe(ReflectionProbe* probe)
{
    m_Probes.push_back(probe);
}

namespace
{
ReflectionProbeRenderServices* gProbeRenderServices = nullptr;

// Capture textures have mip levels (to convolve) only where the shaders can read them.
bool ProbeTexturesHaveMips()
{
    return gGraphicsCaps.shaderLevel > 20;
}

int ProbeReflectionBounces()
{
    // Without render settings a requested render still finishes: one bounce.
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetReflectionBounces() : 1;
}
} // namespace

void SetReflectionProbeRenderServices(ReflectionProbeRenderServices* services)
{
    gProbeRenderServices = services;
}

ReflectionProbeRenderServices* GetReflectionProbeRenderServices()
{
    return gProbeRenderServices;
}

void ReflectionProbes::QueueJob(int kind, ReflectionProbe* probe, int faceMask)
{
    if (std::find(m_Probes.begin(), m_Probes.end(), probe) == m_Probes.end())
        return;
    if (kind != 3)
    {
        m_QueuedJobs.push_back(ReflectionProbeJob{probe, faceMask, kind});
        return;
    }
    for (const ReflectionProbeJob& job : m_ImmediateJobs)
        if (job.kind == 3 && job.probe == probe)
            return;
    probe->SetRenderPending(true);
    m_ImmediateJobs.push_back(ReflectionProbeJob{probe, faceMask, kind});
}

void ReflectionProbes::ScheduleEveryFrameProbes()
{
    // Scheduling never changes the list, but iterate over a copy all the same.
    const dynamic_array<ReflectionProbe*> probes(m_Probes);
    for (ReflectionProbe* probe : probes)
        if (probe->GetRefreshMode() == 1 && probe->GetMode() == kReflectionProbeRealtime)
            probe->ScheduleRender(probe->GetTimeSlicingMode());
}

bool ReflectionProbes::ProcessRenderJobs()
{
    ReflectionProbeRenderServices* services = gProbeRenderServices;
    if (services == nullptr || !services->RealtimeProbesEnabled())
        return false;
    bool finished = false;
    // A job may queue others (a render request from a capture): run from copies.
    const dynamic_array<ReflectionProbeJob> immediate(m_ImmediateJobs);
    m_ImmediateJobs.clear_dealloc();
    for (const ReflectionProbeJob& job : immediate)
    {
        RunRenderJob(job);
    }
    if (!m_QueuedJobs.empty())
    {
        const ReflectionProbeJob job = m_QueuedJobs.front();
        m_QueuedJobs.pop_front();
        RunRenderJob(job);
        finished = finished || job.kind == 2;
    }
    return finished;
}

void ReflectionProbes::RunRenderJob(const ReflectionProbeJob& job)
{
    // A probe removed while its job ran no longer counts.
    if (std::find(m_Probes.begin(), m_Probes.end(), job.probe) == m_Probes.end())
        return;
    ReflectionProbe& probe = *job.probe;
    switch (job.kind)
    {
    case 0:
        RenderFaces(probe, job.faceMask);
        break;
    case 1:
        ConvolveFirstMip(probe, 63);
        break;
    case 2:
        ConvolveRemainingMips(probe);
        FinishRender(probe);
        break;
    case 3:
        for (int bounce = 0; bounce < ProbeReflectionBounces(); ++bounce)
        {
            RenderFaces(probe, 63);
            ConvolveFirstMip(probe, 63);
            ConvolveRemainingMips(probe);
            FinishRender(probe);
        }
        // With no bounce to render the request is over all the same.
        probe.SetRenderPending(false);
        break;
    default:
        break;
    }
}

void ReflectionProbes::RenderFaces(ReflectionProbe& probe, int faceMask)
{
    const bool oneBounce = ProbeReflectionBounces() == 1;
    if (oneBounce)
        for (ReflectionProbe* other : m_Probes)
            if (other->GetRecordSlot() >= 0)
                SetRecordTexture(*other, nullptr);
    if (probe.GetRenderContext() == nullptr)
        probe.SetRenderContext(AcquireRenderContext(probe));
    ProbeRenderContext* context = probe.GetRenderContext();
    if (context != nullptr && context->first != nullptr && gProbeRenderServices != nullptr)
    {
        if (probe.GetType() == 0)
            gProbeRenderServices->RenderCubeFaces(probe, *context->first, faceMask, probe.GetUseOcclusionCulling());
        else if (probe.GetType() == 1)
            gProbeRenderServices->RenderCard(probe, *context->first, probe.GetUseOcclusionCulling());
    }
    if (oneBounce)
        UpdateProbeRecords();
}

namespace
{
void ConvolveProbeContext(ProbeRenderContext* context, int faceMask, int firstMip, int lastMip, bool finish)
{
    if (context == nullptr || context->first == nullptr || context->second == nullptr || gProbeRenderServices == nullptr)
        return;
    // Without mip levels the probe keeps its capture as it is.
    if (!context->first->GetMipMap())
        return;
    gProbeRenderServices->Convolve(*context->first, *context->second, 1, faceMask, firstMip, lastMip, finish);
}
} // namespace

void ReflectionProbes::ConvolveFirstMip(ReflectionProbe& probe, int faceMask)
{
    if (probe.GetRenderContext() == nullptr)
        probe.SetRenderContext(AcquireRenderContext(probe));
    ConvolveProbeContext(probe.GetRenderContext(), faceMask, 1, 1, false);
}

void ReflectionProbes::ConvolveRemainingMips(ReflectionProbe& probe)
{
    if (probe.GetRenderContext() == nullptr)
        probe.SetRenderContext(AcquireRenderContext(probe));
    ConvolveProbeContext(probe.GetRenderContext(), 63, 2, -1, true);
}

void ReflectionProbes::FinishRender(ReflectionProbe& probe)
{
    if (probe.GetRenderContext() == nullptr)
        probe.SetRenderContext(AcquireRenderContext(probe));
    ProbeRenderContext* context = probe.GetRenderContext();
    if (context != nullptr && context->first != nullptr)
        probe.CommitRenderResult(*context->first, ProbeTexturesHaveMips());
    else
        probe.SetRenderPending(false);
    UpdateProbeRecord(probe, probe.GetRecordSlot());
    if (context != nullptr)
        context->free = true;
    probe.SetRenderContext(nullptr);
}

ProbeRenderContext* ReflectionProbes::AcquireRenderContext(const ReflectionProbe& probe)
{
    // The key: what makes two captures' textures interchangeable.
    uint64_t h1 = 0, h2 = 0;
    auto chain = [&h1, &h2](const void* data, size_t size) { SpookyHash::Hash128(data, size, &h1, &h2); };
    const uint64_t deviceContext = 0;
    const int32_t type = probe.GetType(), resolution = probe.GetResolution(), colorSpace = ::GetActiveColorSpace();
    const uint8_t hdr = probe.GetHDR() ? 1 : 0, sRGB = colorSpace == 1 && !probe.GetHDR() ? 1 : 0;
    chain(&deviceContext, sizeof(deviceContext));
    chain(&type, sizeof(type));
    chain(&resolution, sizeof(resolution));
    chain(&hdr, sizeof(hdr));
    chain(&colorSpace, sizeof(colorSpace));
    chain(&sRGB, sizeof(sRGB));
    for (ProbeRenderContext* context : m_Contexts)
        if (context->free && context->key[0] == h1 && context->key[1] == h2)
        {
            context->free = false;
            return context;
        }
    ProbeRenderContext* context = new ProbeRenderContext{{h1, h2}, false, nullptr, nullptr};
    context->first = probe.CreateRealtimeTexture(ProbeTexturesHaveMips());
    context->second = probe.CreateRealtimeTexture(ProbeTexturesHaveMips());
    m_Contexts.push_back(context);
    return context;
}

void ReflectionProbes::ReleaseRenderContexts()
{
    for (ReflectionProbe* probe : m_Probes)
        probe->SetRenderContext(nullptr);
    for (ProbeRenderContext* context : m_Contexts)
    {
        if (context->first != nullptr)
            DeleteObject(context->first);
        if (context->second != nullptr)
            DeleteObject(context->second);
        delete context;
    }
    m_Contexts.clear_dealloc();
}

void ReflectionProbes::RemoveProbe(ReflectionProbe* probe)
{
    probe->SetRecordSlot(-1);
    // Its jobs go (the others keep their order), and with them its pending render: enabled again,
    // an every-frame probe is scheduled afresh.
    probe->SetRenderPending(false);
    auto ofProbe = [probe](const ReflectionProbeJob& job) { return job.probe == probe; };
    m_ImmediateJobs.erase(std::remove_if(m_ImmediateJobs.begin(), m_ImmediateJobs.end(), ofProbe), m_ImmediateJobs.end());
    m_QueuedJobs.erase(std::remove_if(m_QueuedJobs.begin(), m_QueuedJobs.end(), ofProbe), m_QueuedJobs.end());
    for (size_t i = 0; i < m_Probes.size(); ++i)
        if (m_Probes[i] == probe)
        {
            m_Probes[i] = m_Probes.back();
            m_Probes.pop_back();
            // A probe that goes away (and its texture with it) leaves no record behind for the rest
            // of the frame.
            UpdateProbeRecords();
            return;
        }
}

void ReflectionProbes::SetDefaultReflection(int textureInstanceID, float intensity)
{
    m_DefaultReflection = textureInstanceID;
    m_DefaultIntensity = intensity;
    UpdateProbeRecords();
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

// ---- Records and per-renderer selection ----

namespace
{
int32_t ReflectionProbeTextureID(const Texture* texture)
{
    const int32_t id = texture != nullptr ? int32_t(texture->GetTextureID()) : 0;
    if (id != 0)
        return id;
    const Texture* black = BuiltinTextures::GetBlackCube();
    return black != nullptr ? int32_t(black->GetTextureID()) : 0;
}

void ReflectionProbeFillSource(ReflectionProbeBlend::Source& out, const AABB& box, const ProbeCubeRecord& record)
{
    out.center = box.m_Center;
    out.extents = box.m_Extent;
    out.textureID = record.textureID;
    out.hdr = record.hdr;
    out.position = Vector4f(record.position.x, record.position.y, record.position.z, record.boxProjection);
}

ProbeCubeRecord MakeProbeCubeRecord(const ReflectionProbe& probe)
{
    const Texture* texture = probe.GetTexture();
    return ProbeCubeRecord{ReflectionProbeTextureID(texture), GetTextureHDRDecodeValues(texture, probe.GetIntensityMultiplier()),
                           probe.GetPosition(), probe.GetBoxProjection() ? 1.0f : 0.0f, probe.GetImportance()};
}

bool ReflectionProbeBoxInside(const AABB& inner, const AABB& outer)
{
    const Vector3f iMin = inner.GetMin(), iMax = inner.GetMax(), oMin = outer.GetMin(), oMax = outer.GetMax();
    for (int i = 0; i < 3; ++i)
        if (iMin[i] < oMin[i] || iMax[i] > oMax[i])
            return false;
    return true;
}

// The selection over parallel arrays of boxes and records. A preset candidate (an anchor's own probe)
// stands alone and forces usage 3.
void SelectFromRecords(const AABB* boxes, const ProbeCubeRecord* records, size_t count, const AABB& bounds, const ProbeCandidate* preset,
                       int usage, const ReflectionProbeBlend& defaults, ReflectionProbeBlend& out)
{
    if (count == 0)
    {
        out = defaults;
        return;
    }
    // Main-thread scratch, kept between calls so a frame's selections allocate once.
    static thread_local dynamic_array<ProbeCandidate> candidates{kMemRenderer};
    candidates.resize_uninitialized(0);
    if (preset != nullptr)
    {
        candidates.push_back(*preset);
        usage = 3;
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
        {
            const float w = ReflectionProbes::IntersectionVolume(bounds, boxes[i]);
            if (w > 0.0f)
                candidates.push_back(ProbeCandidate{int64_t(i), w, records[i].importance});
        }
        const Vector3f centre = bounds.m_Center;
        std::sort(candidates.begin(), candidates.end(), [&](const ProbeCandidate& a, const ProbeCandidate& b) {
            if (a.importance != b.importance)
                return a.importance > b.importance;
            const float d = a.weight - b.weight;
            if (d * d > 0.00001f)
                return a.weight > b.weight;
            return SqrMagnitude(boxes[a.record].m_Center - centre) < SqrMagnitude(boxes[b.record].m_Center - centre);
        });
        if (candidates.empty())
        {
            out = defaults;
            return;
        }
    }
    const size_t chosen = std::min<size_t>(candidates.size(), 2);
    for (size_t k = 0; k < 2; ++k)
    {
        if (k < chosen)
            ReflectionProbeFillSource(out.probes[k], boxes[candidates[k].record], records[candidates[k].record]);
        else
            out.probes[k] = defaults.probes[k];
    }
    if (usage == 3)
        out.blend = 1.0f;
    else
    {
        const ProbeCandidate& c0 = candidates[0];
        const bool two = chosen == 2;
        const AABB& second = two ? boxes[candidates[1].record] : boxes[c0.record];
        out.blend = ReflectionProbes::ComputeBlendFactor(c0.importance, boxes[c0.record], two ? candidates[1].importance : -1, second, bounds,
                                                         usage, c0.weight, two ? candidates[1].weight : 0.0f);
    }
    // Box-projected sources grow to contain the renderer.
    for (size_t k = 0; k < 2; ++k)
    {
        ReflectionProbeBlend::Source& source = out.probes[k];
        if (!(source.position.w > 0.0f))
            continue;
        const Vector3f lo = Min(source.center - source.extents, bounds.GetMin());
        const Vector3f hi = Max(source.center + source.extents, bounds.GetMax());
        source.center = (lo + hi) * 0.5f;
        source.extents = (hi - lo) * 0.5f;
    }
}
} // namespace

float ReflectionProbes::IntersectionVolume(const AABB& a, const AABB& b)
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

float ReflectionProbes::ComputeBlendFactor(int firstImportance, const AABB& first, int secondImportance, const AABB& second, const AABB& bounds,
                                           int usage, float w0, float w1)
{
    const Vector3f& e = bounds.m_Extent;
    const float volume = std::max(8.0f * e.x * e.y * e.z, 0.00001f);
    if (w1 > 0.0f)
    {
        if (firstImportance > secondImportance)
            return w0 / volume;
        if (firstImportance == secondImportance)
        {
            if (ReflectionProbeBoxInside(first, second))
                return w0 / volume;
            if (ReflectionProbeBoxInside(second, first))
                return 1.0f - w1 / volume;
        }
        return w0 / (w0 + w1);
    }
    return usage == 2 ? std::clamp(w0 / volume, 0.0f, 1.0f) : 1.0f;
}

bool ReflectionProbes::Update()
{
    ScheduleEveryFrameProbes();
    UpdateProbeRecords();
    return ProcessRenderJobs();
}

void ReflectionProbes::BuildDefaultBlendRecord()
{
    GetDefaultReflectionProbeBlend(m_DefaultBlend);
}

void ReflectionProbes::UpdateProbeRecords()
{
    m_RecordBoxes.reserve(m_Probes.size());
    m_Records.reserve(m_Probes.size());
    m_RecordBoxes.resize_uninitialized(0);
    m_Records.resize_uninitialized(0);
    BuildDefaultBlendRecord();
    for (ReflectionProbe* probe : m_Probes)
    {
        if (probe->GetType() != 0)
        {
            probe->SetRecordSlot(-1);
            continue;
        }
        const int64_t slot = int64_t(m_Records.size());
        m_RecordBoxes.push_back(AABB());
        m_Records.push_back(ProbeCubeRecord{});
        UpdateProbeRecord(*probe, slot);
    }
}

void ReflectionProbes::UpdateProbeRecord(ReflectionProbe& probe, int64_t slot)
{
    if (slot == -1)
        return;
    probe.SetRecordSlot(slot);
    if (probe.GetType() != 0 || slot < 0 || size_t(slot) >= m_Records.size())
        return;
    m_RecordBoxes[size_t(slot)] = probe.GetBounds();
    m_Records[size_t(slot)] = MakeProbeCubeRecord(probe);
}

void ReflectionProbes::SetRecordTexture(const ReflectionProbe& probe, const Texture* texture)
{
    const int64_t slot = probe.GetRecordSlot();
    if (probe.GetType() != 0 || slot < 0 || size_t(slot) >= m_Records.size())
        return;
    ProbeCubeRecord& record = m_Records[size_t(slot)];
    record.textureID = ReflectionProbeTextureID(texture);
    record.hdr = GetTextureHDRDecodeValues(texture, probe.GetIntensityMultiplier());
}

void ReflectionProbes::SelectProbes(const AABB& bounds, int anchorInstanceID, int usage, ReflectionProbeBlend& out) const
{
    SelectProbes(bounds, anchorInstanceID, usage, m_DefaultBlend, out);
}

void ReflectionProbes::SelectProbes(const AABB& bounds, int anchorInstanceID, int usage, const ReflectionProbeBlend& defaults,
                                    ReflectionProbeBlend& out) const
{
    if (m_Records.empty())
    {
        out = defaults;
        return;
    }
    AABB box = bounds;
    ProbeCandidate preset{};
    bool havePreset = false;
    if (Transform* anchor = anchorInstanceID != 0 ? PPtr<Transform>(anchorInstanceID) : PPtr<Transform>())
    {
        Zorvo::GameObject* go = anchor->GetGameObjectPtr();
        const ReflectionProbe* own =
            go != nullptr ? static_cast<const ReflectionProbe*>(go->GetComponentExactClassID(ClassID_ReflectionProbe)) : nullptr;
        Zorvo::Component* terrain = go != nullptr ? go->GetComponentExactClassID(ClassID_Terrain) : nullptr;
        if (own != nullptr && own->GetType() == 0 && own->GetRecordSlot() >= 0 && size_t(own->GetRecordSlot()) < m_Records.size())
        {
            preset = ProbeCandidate{own->GetRecordSlot(), 1.0f, m_Records[size_t(own->GetRecordSlot())].importance};
            havePreset = true;
        }
        else if (terrain != nullptr && GetITerrainManager() != nullptr)
            // The terrain component derives from Behaviour alone, so its address is the component's;
            // the lighting layer sees the terrain only through the module's interface.
            box = GetITerrainManager()->GetTerrainWorldAABB(*reinterpret_cast<const Terrain*>(terrain));
        else
            box.m_Center = anchor->GetPosition();
    }
    SelectFromRecords(m_RecordBoxes.data(), m_Records.data(), m_Records.size(), box, havePreset ? &preset : nullptr, usage, defaults, out);
}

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
    const ProbeCubeRecord record{ReflectionProbeTextureID(manager.GetDefaultTexture()), manager.GetDefaultHDRDecodeValues(), Vector3f(0, 0, 0),
                                 0.0f, 0};
    ReflectionProbeFillSource(out.probes[0], AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf)), record);
    out.probes[1] = out.probes[0];
    out.blend = 0.0f;
}

void GetRendererReflectionProbes(const BaseRenderer& renderer, const AABB& worldBounds, const ReflectionProbeBlend& defaults,
                                 ReflectionProbeBlend& out)
{
    const int usage = renderer.GetReflectionProbeUsage();
    if (usage > 0)
        GetReflectionProbes().SelectProbes(worldBounds, renderer.GetProbeAnchor().GetInstanceID(), usage, defaults, out);
    else
        out = defaults;
}

void ComputeObjectReflectionProbes(const dynamic_array<ReflectionProbe*>& probes, const AABB& bounds, ReflectionProbeBlend& out,
                                   const ReflectionProbeBlend* defaults, int usage)
{
    ReflectionProbeBlend made;
    if (defaults == nullptr)
        GetDefaultReflectionProbeBlend(made);
    dynamic_array<AABB> boxes{kMemTempAlloc};
    dynamic_array<ProbeCubeRecord> records{kMemTempAlloc};
    for (const ReflectionProbe* probe : probes)
        if (probe != nullptr && probe->GetType() == 0)
        {
            boxes.push_back(probe->GetBounds());
            records.push_back(MakeProbeCubeRecord(*probe));
        }
    SelectFromRecords(boxes.data(), records.data(), records.size(), bounds, nullptr, usage, defaults != nullptr ? *defaults : made, out);
}

void RegisterReflectionProbeClass()
{
    SetClassImplementation(ClassID_ReflectionProbe, &ReflectionProbe::ProduceInstance, int(sizeof(ReflectionProbe)));
}
