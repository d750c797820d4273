#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ParticleSystem/LegacyParticles.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(ParticleSystem)

namespace
{
float FixedDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

double CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

inline float NotNaN(float v, float fallback)
{
    return std::isnan(v) ? fallback : v;
}
} // namespace

void ParticleSystemSettings::CheckConsistency()
{
    lengthInSec = std::clamp(NotNaN(lengthInSec, 0.1f), 0.1f, 100000.0f);
    startDelay = std::max(NotNaN(startDelay, 0.0f), 0.0f);
    speed = std::max(NotNaN(speed, 0.0f), 0.0f);
}

PlaybackState::PlaybackState()
    : birthSubEmitters(kMemParticles), collisionSubEmitters(kMemParticles), deathSubEmitters(kMemParticles),
      subEmitterEmissionCopies(kMemParticles), forceFieldList(kMemParticles), collisionPlaneList(kMemParticles),
      subEmissionQueue(kMemParticles), emissionReplay(kMemDynamicArray)
{
    localToWorld.SetIdentity();
    worldToLocal.SetIdentity();
}

ParticleSystem::ParticleSystem(int memLabel) : Zorvo::Component(memLabel)
{
    m_Size = ZORVO_NEW(SizeModule, kMemParticles)();
    m_Rotation = ZORVO_NEW(RotationModule, kMemParticles)();
    m_Color = ZORVO_NEW(ColorModule, kMemParticles)();
    m_UV = ZORVO_NEW(UVModule, kMemParticles)();
    m_Velocity = ZORVO_NEW(VelocityModule, kMemParticles)();
    m_Force = ZORVO_NEW(ForceModule, kMemParticles)();
    m_ExternalForces = ZORVO_NEW(ExternalForcesModule, kMemParticles)();
    m_ClampVelocity = ZORVO_NEW(ClampVelocityModule, kMemParticles)();
    m_SizeBySpeed = ZORVO_NEW(SizeBySpeedModule, kMemParticles)();
    m_RotationBySpeed = ZORVO_NEW(RotationBySpeedModule, kMemParticles)();
    m_ColorBySpeed = ZORVO_NEW(ColorBySpeedModule, kMemParticles)();
    m_Collision = ZORVO_NEW(CollisionModule, kMemParticles)();
    m_Sub = ZORVO_NEW(SubModule, kMemParticles)();
}

ParticleSystem::~ParticleSystem()
{
    if (m_ManagerIndex >= 0)
        RemoveFromManager(*this);
    ReleaseSubEmitterRecords();
    ZORVO_DELETE(m_Size, kMemParticles);
    ZORVO_DELETE(m_Rotation, kMemParticles);
    ZORVO_DELETE(m_Color, kMemParticles);
    ZORVO_DELETE(m_UV, kMemParticles);
    ZORVO_DELETE(m_Velocity, kMemParticles);
    ZORVO_DELETE(m_Force, kMemParticles);
    ZORVO_DELETE(m_ExternalForces, kMemParticles);
    ZORVO_DELETE(m_ClampVelocity, kMemParticles);
    ZORVO_DELETE(m_SizeBySpeed, kMemParticles);
    ZORVO_DELETE(m_RotationBySpeed, kMemParticles);
    ZORVO_DELETE(m_ColorBySpeed, kMemParticles);
    ZORVO_DELETE(m_Collision, kMemParticles);
    ZORVO_DELETE(m_Sub, kMemParticles);
}

template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    m_Settings.Transfer(transfer);
    transfer.Transfer(m_Initial, "InitialModule");
    m_Initial.CheckConsistency();
    transfer.Transfer(m_Shape, "ShapeModule");
    m_Shape.CheckConsistency();
    transfer.Transfer(m_Emission, "EmissionModule");
    m_Emission.CheckConsistency();
    transfer.Transfer(*m_Size, "SizeModule");
    transfer.Transfer(*m_Rotation, "RotationModule");
    transfer.Transfer(*m_Color, "ColorModule");
    transfer.Transfer(*m_UV, "UVModule");
    m_UV->CheckConsistency();
    transfer.Transfer(*m_Velocity, "VelocityModule");
    transfer.Transfer(*m_Force, "ForceModule");
    transfer.Transfer(*m_ExternalForces, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocity, "ClampVelocityModule");
    m_ClampVelocity->CheckConsistency();
    transfer.Transfer(*m_SizeBySpeed, "SizeBySpeedModule");
    m_SizeBySpeed->CheckConsistency();
    transfer.Transfer(*m_RotationBySpeed, "RotationBySpeedModule");
    m_RotationBySpeed->CheckConsistency();
    transfer.Transfer(*m_ColorBySpeed, "ColorBySpeedModule");
    m_ColorBySpeed->CheckConsistency();
    transfer.Transfer(*m_Collision, "CollisionModule");
    m_Collision->CheckConsistency();
    transfer.Transfer(*m_Sub, "SubModule");
    if (transfer.IsReading())
    {
        m_State.supportsProcedural = CheckSupportsProcedural();
        m_State.proceduralInvalid = true;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

// ---- Life cycle ---------------------------------------------------------------------------------

namespace
{
void HandleMeshModified(Zorvo::Component& receiver, int, MessageData& data)
{
    ParticleSystem& system = static_cast<ParticleSystem&>(receiver);
    ShapeModule& shape = system.GetShapeModule();
    if (data.GetPointer() == nullptr || data.GetPointer() == shape.resolvedMesh)
        shape.BuildMeshCache();
}

void HandleMeshDeleted(Zorvo::Component& receiver, int, MessageData& data)
{
    ParticleSystem& system = static_cast<ParticleSystem&>(receiver);
    ShapeModule& shape = system.GetShapeModule();
    if (data.GetPointer() == nullptr || data.GetPointer() == shape.resolvedMesh)
        shape.OnMeshDeleted();
}
} // namespace

void ParticleSystem::InitializeClass()
{
    RegisterMessageHandler(ClassID_ParticleSystem, kOnDidModifyMeshDelete, &HandleMeshDeleted, kMessageParamNone);
    RegisterMessageHandler(ClassID_ParticleSystem, kOnDidModifyMesh, &HandleMeshModified, kMessageParamNone);
}

void ParticleSystem::CleanupBeforeDestroy()
{
    SyncJobs();
    m_Shape.ReleaseMesh();
    if (m_ManagerIndex >= 0)
        RemoveFromManager(*this);
    Super::CleanupBeforeDestroy();
}

void ParticleSystem::PostLoad(int mode)
{
    Super::PostLoad(mode);
    m_Initial.ResetSeed(m_Settings);
    m_Shape.AwakeFromLoad(*this, m_Settings);
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (mode != 0 && go != nullptr && go->IsActiveInHierarchy())
    {
        if (Transform* t = static_cast<Transform*>(go->GetTransform()))
        {
            m_State.localToWorld = t->GetLocalToWorldMatrixNoScale();
            Matrix4x4f::InvertAffine(m_State.localToWorld, m_State.worldToLocal);
        }
        m_State.maxSize = 0.0f;
        m_State.proceduralInvalid = false;
        if (IsPlayMode() && mode != 16 && m_Settings.playOnAwake)
            Play(true);
        if (m_Particles.GetCount() > 0 || m_State.playing)
            AddToManager(*this);
    }
}

void ParticleSystem::ResetFromContext()
{
    Super::ResetFromContext();
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || go->GetComponentDerivedFrom(ClassID_ParticleSystemRenderer) != nullptr)
        return;
    std::string error;
    Zorvo::Component* added = AddComponent(*go, ClassID_ParticleSystemRenderer, nullptr, &error);
    if (added == nullptr)
    {
        LogMessage(error.c_str(), 0, "", 0, 4, GetInstanceID());
        return;
    }
    ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(added);
    if (renderer->GetMaterialCount() == 0)
        renderer->SetMaterialCount(1);
    renderer->SetMaterialIDAt(0, 0);
}

void ParticleSystem::Deactivate(int mode)
{
    SyncJobs();
    Super::Deactivate(mode);
    m_State.needRestart = true;
    m_State.stopEmitting = true;
    Clear(false);
    if (m_ManagerIndex >= 0)
        RemoveFromManager(*this);
}

ParticleSystemRenderer* ParticleSystem::GetRenderer() const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<ParticleSystemRenderer*>(go->GetComponentDerivedFrom(ClassID_ParticleSystemRenderer)) : nullptr;
}

// ---- Playback -----------------------------------------------------------------------------------

void ParticleSystem::Play(bool autoPrewarm)
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    PlaybackState& s = m_State;
    if (s.isSubEmitter)
    {
        if (s.playing)
            return;
        s.playing = true;
        s.needRestart = true;
        AddToManager(*this);
        return;
    }
    s.stopEmitting = false;
    s.playing = true;
    s.firstUpdate = true;
    if (s.needRestart)
    {
        if (m_Settings.prewarm)
        {
            if (autoPrewarm)
                AutoPrewarm();
        }
        else
        {
            s.delayRemaining = m_Settings.startDelay;
        }
        s.time = 0.0f;
        s.playing = true;
        s.loopCount = 0;
        s.proceduralInvalid = false;
        s.stepAccumulator = 0.0f;
        s.emissionState[0] = s.emissionState[1] = 0.0f;
    }
    if (s.culled && IsProcedural())
        Cull();
    else
        AddToManager(*this);
}

void ParticleSystem::AutoPrewarm()
{
    if (m_Settings.prewarm && m_Settings.looping)
        Simulate(0.0f, true);
}

void ParticleSystem::Stop()
{
    m_State.needRestart = true;
    m_State.stopEmitting = true;
}

void ParticleSystem::Clear(bool finish)
{
    m_Particles.Resize(0);
    m_Staging.Resize(0);
    m_State.emissionReplay.clear();
    if (m_State.stopEmitting)
    {
        m_State.playing = false;
        if (m_ManagerIndex >= 0)
            RemoveFromManager(*this);
    }
    if (finish)
    {
        UpdateBounds();
        FinishUpdate();
    }
}

void ParticleSystem::ApplyStartDelay(float& delay, float& t) const
{
    if (delay > 0.0f)
    {
        delay -= t;
        t = delay > 0.0f ? 0.0f : -delay;
        delay = std::max(delay, 0.0f);
    }
}

float ParticleSystem::LongestSubEmitterLifetime(float lifetime, ParticleSystem** chain, int depth) const
{
    float best = lifetime;
    if (!m_Sub->enabled || depth >= 16)
        return best;
    chain[depth] = const_cast<ParticleSystem*>(this);
    for (int k = 0; k < 6; ++k)
    {
        ParticleSystem* sub = SubModule::ResolveSubEmitter(m_Sub->subEmitters[k]);
        if (sub == nullptr || sub == this)
            continue;
        bool onChain = false;
        for (int d = 0; d <= depth; ++d)
            onChain = onChain || chain[d] == sub;
        if (onChain)
            continue;
        const float total = sub->m_Initial.startLifetime.FindMinMax().second + lifetime;
        best = std::max(best, sub->LongestSubEmitterLifetime(total, chain, depth + 1));
    }
    return best;
}

bool ParticleSystem::ComputePrewarmStartTime(float x, float& window)
{
    const float step = FixedDeltaTime();
    float L = m_Initial.startLifetime.FindMinMax().second;
    const float D = m_Settings.lengthInSec;
    if (!m_Settings.looping && L + D < x)
        return false;
    if (m_Sub->enabled)
    {
        ParticleSystem* chain[16];
        L = std::max(L, LongestSubEmitterLifetime(L, chain, 0));
    }
    const float rem = std::fmod(x, step);
    float skip = x - L - rem;
    window = rem + L;
    if (!m_Settings.prewarm)
    {
        skip = std::max(skip, 0.0f);
        window = std::min(window, x);
    }
    float phase = skip;
    if (phase < 0.0f)
        phase += D * std::ceil(-phase / D);
    if (phase < 0.0f)
        phase += D;
    m_State.time = std::fmod(phase, D);
    const float total = std::fabs(skip) + phase;
    if (!(total + step > total && phase + step > phase))
    {
        ErrorStringObject("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.",
                          GetInstanceID());
        return false;
    }
    float m = 0.0f;
    if (total > phase + 1e-4f && m_Emission.enabled)
    {
        float scratch[2] = {0.0f, 0.0f};
        float p = phase;
        // Bounded: at most one step per fixed delta of the skipped span (the span itself is bounded
        // by the precision test above).
        for (;;)
        {
            m_Emission.ComputeCount(scratch, Vector3f(0, 0, 0), std::fmod(p, D), std::fmod(p + step, D), step, D);
            if (!(p + step + 1e-4f < total))
                break;
            const float next = p + step;
            if (!(next > p))
                break;
            p = next;
        }
        m = scratch[1];
    }
    m_State.emissionState[1] = (skip >= 0.0f ? m : 1.0f - m) + 1e-4f;
    return true;
}

void ParticleSystem::Simulate(float t, bool restart)
{
    bool procedural = false;
    if (restart)
    {
        m_Initial.ResetSeed(m_Settings);
        m_Shape.ResetSeed(m_Settings);
        m_State.needRestart = true;
        m_State.stopEmitting = true;
        Clear(true);
        Play(false);
        ApplyStartDelay(m_State.delayRemaining, t);
        float window = 0.0f;
        if (!ComputePrewarmStartTime(t, window))
        {
            m_State.needRestart = true;
            m_State.stopEmitting = true;
            Clear(true);
            return;
        }
        t = window;
        procedural = IsProcedural();
    }
    else
    {
        m_State.playing = true;
    }
    UpdateImmediate(true, procedural, 0, t);
    m_State.playing = false;
    m_State.needRestart = false;
    if (m_ManagerIndex >= 0)
        RemoveFromManager(*this);
}

// ---- Culling --------------------------------------------------------------------------------------

bool ParticleSystem::IsProcedural() const
{
    if (ParticleSystemRenderer* renderer = GetRenderer())
        if (renderer->GetRenderMode() == kParticleRenderStretched)
            return false;
    return m_State.supportsProcedural && !m_State.proceduralInvalid;
}

bool ParticleSystem::CheckSupportsProcedural() const
{
    if (!m_Settings.moveWithTransform)
        return false;
    if (m_Initial.startLifetime.minMaxState != kMMCScalar && m_Initial.startLifetime.minMaxState != kMMCCurve)
        return false;
    if (m_Emission.m_Type != 0)
        return false;
    if (m_ExternalForces->enabled || m_ClampVelocity->enabled || m_RotationBySpeed->enabled || m_Collision->enabled || m_Sub->enabled)
        return false;
    if (m_Rotation->enabled && !m_Rotation->curve.IsSegmentedRepresentable())
        return false;
    if (m_Velocity->enabled &&
        !(m_Velocity->x.IsSegmentedRepresentable() && m_Velocity->y.IsSegmentedRepresentable() && m_Velocity->z.IsSegmentedRepresentable()))
        return false;
    if (m_Force->enabled && (m_Force->randomizePerFrame || !(m_Force->x.IsSegmentedRepresentable() &&
                                                              m_Force->y.IsSegmentedRepresentable() && m_Force->z.IsSegmentedRepresentable())))
        return false;
    return true;
}

void ParticleSystem::Cull()
{
    if (!IsPlayMode())
        return;
    m_State.culled = true;
    Clear(false);
    m_State.cullTime = CurrentTime();
    if (m_ManagerIndex >= 0)
        RemoveFromManager(*this);
}

void ParticleSystem::BecameInvisible()
{
    ParticleSystemRenderer* renderer = GetRenderer();
    if (renderer != nullptr && renderer->GetSceneHandle() != kInvalidSceneHandle && !m_State.culled && IsProcedural())
        Cull();
}

void ParticleSystem::BecameVisible()
{
    if (!m_State.culled)
        return;
    m_State.culled = false;
    if (m_State.stopEmitting || !m_State.playing || !IsPlayMode())
        return;
    const float elapsed = float(CurrentTime() - m_State.cullTime);
    if (!m_Settings.looping && elapsed + m_State.time > m_Settings.lengthInSec + m_Initial.startLifetime.scalar)
    {
        m_State.needRestart = true;
        m_State.stopEmitting = true;
        Clear(true);
        return;
    }
    Simulate(elapsed + float(m_State.loopCount) * m_Settings.lengthInSec + m_State.time, true);
    Play(true);
}

// ---- Render values --------------------------------------------------------------------------------

void ParticleSystem::GetRenderValues(const ParticleBuffer& buffer, ParticleRenderData& out, size_t from, size_t to) const
{
    for (size_t i = from; i < to; ++i)
    {
        out.colors[i] = buffer.color[i];
        out.sizes[i] = buffer.size[i];
    }
    if (m_Color->enabled)
        m_Color->Apply(buffer, out.colors, from, to);
    if (m_ColorBySpeed->enabled)
        m_ColorBySpeed->Apply(buffer, out.colors, from, to);
    if (m_Size->enabled)
        m_Size->ApplyRenderSizes(buffer, out.sizes, from, to);
    if (m_SizeBySpeed->enabled)
        m_SizeBySpeed->ApplyRenderSizes(buffer, out.sizes, from, to);
    if (out.sheetFrames != nullptr)
    {
        if (m_UV->enabled)
            m_UV->ComputeSheetFrames(buffer, out.sheetFrames, from, to);
        else
            std::fill(out.sheetFrames + from, out.sheetFrames + to, 0.0f);
    }
}

void RegisterParticleSystemClasses()
{
    SetClassImplementation(ClassID_ParticleSystem, &ParticleSystem::ProduceInstance, int(sizeof(ParticleSystem)),
                           &ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass);
    RegisterParticleSystemRendererClass();
    RegisterLegacyParticleClasses();
}
