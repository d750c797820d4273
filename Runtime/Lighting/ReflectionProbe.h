#pragma once
// The reflection probe component and the process-wide probe manager: the enabled probes, the scene's
// default reflection, and the texture and decode values each reflection source shows. Render paths
// read probes from here; realtime probes are captured through the camera side's services.

#include <cstdint>
#include <deque>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"

class RenderTexture;
class Texture;
struct ProbeRenderContext;

enum ReflectionProbeMode
{
    kReflectionProbeBaked = 0,
    kReflectionProbeRealtime = 1,
    kReflectionProbeCustom = 2,
};

class ReflectionProbe : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ReflectionProbe, Behaviour, ClassID_ReflectionProbe)
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The texture the probe shows by its mode: baked, custom, or (realtime) the black cube until a
    // render has finished. Null for an unknown mode, which is reported.
    Texture* GetTexture() const;
    Vector4f GetHDRDecodeValues() const;
    // Probe position plus the box offset (world axes); extents are half the absolute box size.
    Vector3f GetCenter() const;
    Vector3f GetExtents() const;
    AABB GetBounds() const { return AABB(GetCenter(), GetExtents()); }
    Vector3f GetPosition() const;

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    int GetImportance() const { return m_Importance; }
    void SetImportance(int importance) { m_Importance = importance; }
    const Vector3f& GetBoxSize() const { return m_BoxSize; }
    void SetBoxSize(const Vector3f& size) { m_BoxSize = size; }
    const Vector3f& GetBoxOffset() const { return m_BoxOffset; }
    void SetBoxOffset(const Vector3f& offset) { m_BoxOffset = offset; }
    float GetIntensityMultiplier() const { return m_IntensityMultiplier; }
    void SetIntensityMultiplier(float intensity) { m_IntensityMultiplier = intensity; }
    float GetBlendDistance() const { return m_BlendDistance; }
    void SetBlendDistance(float distance) { m_BlendDistance = distance; }
    bool GetBoxProjection() const { return m_BoxProjection; }
    void SetBoxProjection(bool on) { m_BoxProjection = on; }
    int GetResolution() const { return m_Resolution; }
    void SetResolution(int resolution) { m_Resolution = resolution; }
    float GetNearClip() const { return m_NearClip; }
    void SetNearClip(float nearClip) { m_NearClip = nearClip; }
    float GetFarClip() const { return m_FarClip; }
    void SetFarClip(float farClip) { m_FarClip = farClip; }
    void SetCustomTexture(Texture* texture);
    void SetBakedTexture(Texture* texture);

    // Index of the probe's record in the manager, -1 without one.
    int64_t GetRecordSlot() const { return m_RecordSlot; }
    void SetRecordSlot(int64_t slot) { m_RecordSlot = slot; }

    // After loading: a render for realtime probes not refreshed on request only, and the HDR check.
    void PostLoad(int mode) override;
    int GetRefreshMode() const { return m_RefreshMode; }
    void SetRefreshMode(int mode) { m_RefreshMode = mode; }
    int GetTimeSlicingMode() const { return m_TimeSlicingMode; }
    void SetTimeSlicingMode(int mode) { m_TimeSlicingMode = mode; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    float GetShadowDistance() const { return m_ShadowDistance; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    bool GetUseOcclusionCulling() const { return m_UseOcclusionCulling; }

    // Realtime rendering. A realtime registered probe gets one full render (all bounces) in the next
    // frame update.
    void RequestRender();
    // Queues one time-sliced refresh by the mode (0 all faces in one step, 1 a face per step, 2 in
    // full at once) unless one is pending; the frame count of the request in force.
    int ScheduleRender(int timeSlicingMode);
    bool IsRenderPending() const { return m_RenderPending; }
    void SetRenderPending(bool pending) { m_RenderPending = pending; }
    RenderTexture* GetRealtimeTexture() const { return m_RealtimeTexture; }
    bool IsRealtimeTextureReady() const { return m_RealtimeTextureReady; }
    // A new render texture of the probe's resolution and format (cube for a cube probe), owned by the
    // caller.
    RenderTexture* CreateRealtimeTexture(bool mipMaps) const;
    // Copies the finished capture into the realtime texture (made on first use) and marks it ready.
    void CommitRenderResult(RenderTexture& capture, bool mipMaps);
    // Destroys the realtime texture and gives a held render context back.
    void ReleaseRealtimeTexture();
    ProbeRenderContext* GetRenderContext() const { return m_RenderContext; }
    void SetRenderContext(ProbeRenderContext* context) { m_RenderContext = context; }

private:
    int m_Type;
    int m_Mode;
    int m_RefreshMode;
    int m_TimeSlicingMode;
    int m_Resolution;
    int m_UpdateFrequency;
    int m_Importance;
    Vector3f m_BoxSize;
    Vector3f m_BoxOffset;
    float m_NearClip;
    float m_FarClip;
    float m_ShadowDistance;
    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    uint32_t m_CullingMask;
    float m_IntensityMultiplier;
    float m_BlendDistance;
    bool m_HDR;
    bool m_BoxProjection;
    bool m_RenderDynamicObjects;
    bool m_UseOcclusionCulling;
    PPtr<Texture> m_CustomBakedTexture;
    PPtr<Texture> m_BakedTexture;
    int64_t m_RecordSlot = -1;
    bool m_Registered = false;
    bool m_RenderPending = false;
    bool m_RealtimeTextureReady = false;
    int m_RequestStamp = 0;
    RenderTexture* m_RealtimeTexture = nullptr;
    ProbeRenderContext* m_RenderContext = nullptr;
};

// A pair of scratch textures a realtime capture renders and convolves into, pooled by the settings
// that make them reusable.
struct ProbeRenderContext
{
    uint64_t key[2];
    bool free;
    RenderTexture* first;
    RenderTexture* second;
};

// One step of a realtime probe render: 0 the faces of the mask, 1 convolve mip 1, 2 convolve the
// other mips and commit, 3 everything (every bounce).
struct ReflectionProbeJob
{
    ReflectionProbe* probe;
    int faceMask;
    int kind;
};

// What realtime probe rendering asks of the camera side, which captures and filters the probe
// textures. Installed with the camera module; without it no job runs (the jobs wait).
class ReflectionProbeRenderServices
{
public:
    virtual ~ReflectionProbeRenderServices() = default;
    // The current quality level's "realtimeReflectionProbes".
    virtual bool RealtimeProbesEnabled() = 0;
    virtual int GetFrameCount() = 0;
    virtual void RenderCubeFaces(ReflectionProbe& probe, RenderTexture& target, int faceMask, bool occlusionCulling) = 0;
    virtual void RenderCard(ReflectionProbe& probe, RenderTexture& target, bool occlusionCulling) = 0;
    virtual void Convolve(RenderTexture& texture, RenderTexture& scratch, int option, int faceMask, int firstMip, int lastMip, bool finish) = 0;
    // Every face and mip level of source into target.
    virtual void CopyCubemap(RenderTexture& source, RenderTexture& target) = 0;
};
void SetReflectionProbeRenderServices(ReflectionProbeRenderServices* services);
ReflectionProbeRenderServices* GetReflectionProbeRenderServices();

// A renderer's reflection: two sources, each with its box, texture ID, decode values and probe
// position (w: the box-projection flag), and the weight of the first against the second. A cleared
// record has every value 0.
struct ReflectionProbeBlend
{
    struct Source
    {
        Vector3f center{};
        Vector3f extents{};
        int32_t textureID = 0;
        Vector4f hdr{};
        Vector4f position{};
    } probes[2];
    float blend = 0.0f;
};
static_assert(sizeof(ReflectionProbeBlend) == 31 * 4, "a blend record is 31 32-bit values");

// The per-frame record of a cube probe, beside its box in the manager.
struct ProbeCubeRecord
{
    int32_t textureID;
    Vector4f hdr;
    Vector3f position; // the transform's position, not the box centre
    float boxProjection; // 1 or 0
    int32_t importance;
};

// Selection scratch: a record and its shared volume with the renderer's box.
struct ProbeCandidate
{
    int64_t record;
    float weight;
    int32_t importance;
};

// The manager: enabled probes (appended on enable; a removal moves the last one into the gap), the
// default reflection with its intensity, and the per-frame records render paths select from.
class ReflectionProbes
{
public:
    void AddProbe(ReflectionProbe* probe);
    void RemoveProbe(ReflectionProbe* probe);
    const dynamic_array<ReflectionProbe*>& GetProbes() const { return m_Probes; }

    // Instance ID of a texture (0: none) and the multiplier of its decode values. The default blend
    // record follows at once.
    void SetDefaultReflection(int textureInstanceID, float intensity);
    int GetDefaultReflectionID() const { return m_DefaultReflection; }
    float GetDefaultIntensity() const { return m_DefaultIntensity; }
    // The default reflection when it resolves to a texture, else the built-in black cube (null when
    // that is missing too).
    Texture* GetDefaultTexture() const;
    Vector4f GetDefaultHDRDecodeValues() const;
    // Probe captures in progress: while above 0 the sky sees a black sun.
    void BeginCapture() { ++m_CaptureCount; }
    void EndCapture() { --m_CaptureCount; }
    int GetCaptureCount() const { return m_CaptureCount; }

    // Once per frame, at the end of the off-screen cameras: every-frame probes scheduled, the records
    // of this frame, then the render jobs (all immediate ones, one queued one). True when a render
    // finished.
    bool Update();
    void ScheduleEveryFrameProbes();
    bool ProcessRenderJobs();
    void RunRenderJob(const ReflectionProbeJob& job);
    // Kinds 0-2 queue (one runs per frame); a kind-3 job runs in full at the next update, once per
    // probe. Nothing for a probe that is not registered.
    void QueueJob(int kind, ReflectionProbe* probe, int faceMask);
    const dynamic_array<ReflectionProbeJob>& GetImmediateJobs() const { return m_ImmediateJobs; }
    const std::deque<ReflectionProbeJob>& GetQueuedJobs() const { return m_QueuedJobs; }
    void RenderFaces(ReflectionProbe& probe, int faceMask);
    void ConvolveFirstMip(ReflectionProbe& probe, int faceMask);
    void ConvolveRemainingMips(ReflectionProbe& probe);
    void FinishRender(ReflectionProbe& probe);
    ProbeRenderContext* AcquireRenderContext(const ReflectionProbe& probe);
    const dynamic_array<ProbeRenderContext*>& GetRenderContexts() const { return m_Contexts; }
    // Destroys the pooled contexts and their textures (before the graphics device goes away).
    void ReleaseRenderContexts();
    // Rebuilds the default blend record and one record per enabled cube probe, in list order.
    void UpdateProbeRecords();
    // Fills the probe's record at slot (nothing for -1) and gives the probe that slot.
    void UpdateProbeRecord(ReflectionProbe& probe, int64_t slot);
    // Replaces only the texture of a cube probe's record (the black cube for none).
    void SetRecordTexture(const ReflectionProbe& probe, const Texture* texture);
    void BuildDefaultBlendRecord();
    const ReflectionProbeBlend& GetDefaultBlendRecord() const { return m_DefaultBlend; }
    size_t GetRecordCount() const { return m_Records.size(); }
    const AABB& GetRecordBox(size_t i) const { return m_RecordBoxes[i]; }
    const ProbeCubeRecord& GetRecord(size_t i) const { return m_Records[i]; }

    // The two probes that matter most for a renderer's world box, with the default reflection
    // standing in for a missing second, and their blend factor. An anchor with a cube probe takes
    // that probe alone; an anchor on a terrain takes the terrain's box; any other anchor moves the
    // box's centre to its position. Usage: 1 blend probes, 2 blend probes and the default, 3 the
    // first probe alone.
    void SelectProbes(const AABB& bounds, int anchorInstanceID, int usage, ReflectionProbeBlend& out) const;
    // The same with the caller's default record (a render pass builds its own from the current
    // default reflection).
    void SelectProbes(const AABB& bounds, int anchorInstanceID, int usage, const ReflectionProbeBlend& defaults,
                      ReflectionProbeBlend& out) const;

    // Shared volume of two boxes (touching counts, at least 0.00001); -1 when they are apart.
    static float IntersectionVolume(const AABB& a, const AABB& b);
    static float ComputeBlendFactor(int firstImportance, const AABB& first, int secondImportance, const AABB& second, const AABB& bounds,
                                    int usage, float w0, float w1);

private:
    int m_CaptureCount = 0;
    dynamic_array<ReflectionProbe*> m_Probes{kMemRenderer};
    int m_DefaultReflection = 0;
    float m_DefaultIntensity = 1.0f;
    dynamic_array<ReflectionProbeJob> m_ImmediateJobs{kMemRenderer};
    std::deque<ReflectionProbeJob> m_QueuedJobs;
    dynamic_array<ProbeRenderContext*> m_Contexts{kMemRenderer};
    dynamic_array<AABB> m_RecordBoxes{kMemRenderer};
    dynamic_array<ProbeCubeRecord> m_Records{kMemRenderer};
    ReflectionProbeBlend m_DefaultBlend;
};

ReflectionProbes& GetReflectionProbes();

// Decode values of a texture's encoding scaled by an intensity; without a texture the plain defaults.
Vector4f GetTextureHDRDecodeValues(const Texture* texture, float intensity);

bool operator==(const ReflectionProbeBlend& a, const ReflectionProbeBlend& b);
inline bool operator!=(const ReflectionProbeBlend& a, const ReflectionProbeBlend& b) { return !(a == b); }

// Both sources the default reflection (infinite boxes), blend factor 0.
void GetDefaultReflectionProbeBlend(ReflectionProbeBlend& out);
// A renderer's record: the selection over this frame's records when its reflection-probe usage is
// above 0, else the given default record.
class BaseRenderer;
void GetRendererReflectionProbes(const BaseRenderer& renderer, const AABB& worldBounds, const ReflectionProbeBlend& defaults,
                                 ReflectionProbeBlend& out);
// The same selection as ReflectionProbes::SelectProbes (without an anchor) over the cube probes of a
// list rather than the frame's records. Without an overlapping probe the result is the default blend
// (given, or made here).
void ComputeObjectReflectionProbes(const dynamic_array<ReflectionProbe*>& probes, const AABB& bounds, ReflectionProbeBlend& out,
                                   const ReflectionProbeBlend* defaults = nullptr, int usage = 1);

void RegisterReflectionProbeClass();
