// The frame of the particle systems: the update list, the update jobs, time stepping, emission,
// sub-emitter dispatch and the procedural rebuild.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Physics/IRaycast.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Transform/Transform.h"

namespace
{
struct ParticleUpdateManager
{
    dynamic_array<ParticleSystem*> systems{kMemParticles};
    JobFence collisionFence;
    JobFence otherFence;
    bool jobsInFlight = false;
    float frameDeltaTime = 0.0f;
};

ParticleUpdateManager* gManager = nullptr;

ParticleUpdateManager& Manager()
{
    if (gManager == nullptr)
        gManager = ZORVO_NEW(ParticleUpdateManager, kMemParticles)();
    return *gManager;
}

float FrameDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float FixedDelta()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

bool IsActiveSystem(ParticleSystem& s)
{
    Zorvo::GameObject* go = s.GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

void UpdateJob(void* data)
{
    ParticleSystem& s = *static_cast<ParticleSystem*>(data);
    s.Update(s.GetParticles(), false, false, s.frameCollisionBudget, s.updateDeltaTime);
}

// Bursts in stored order: the largest sum over a run starting at a burst within one lifetime.
int LargestBurstRun(const EmissionModule& e, float lifetime)
{
    int best = 0;
    const int n = e.GetBurstCount();
    for (int i = 0; i < n; ++i)
    {
        int sum = 0;
        for (int j = i; j < n && e.burstTimes[j] <= e.burstTimes[i] + lifetime; ++j)
            sum += e.burstCounts[j];
        best = std::max(best, sum);
    }
    return best;
}

// Float to count: clamped in float first, NaN as 0.
size_t ClampedCount(float v, float limit)
{
    if (!(v > 0.0f))
        return 0;
    return size_t(std::min(v, limit));
}

void DistributeCollisionBudget(ParticleUpdateManager& m)
{
    int wanting = 0;
    for (ParticleSystem* s : m.systems)
    {
        const CollisionModule& c = s->GetCollisionModule();
        const int q = c.quality;
        if (q != s->lastCollisionQuality)
        {
            s->collisionSkipReload = s->collisionSkipCounter = (q == 2 ? 4 : 0);
            s->lastCollisionQuality = q;
        }
        s->frameCollisionBudget = 0;
        const bool wants = IsActiveSystem(*s) && c.enabled && c.type == 1 && s->collisionSkipCounter == 0;
        if (wants && q <= 0)
            s->frameCollisionBudget = int32_t(std::min<size_t>(s->GetParticleCount(), 0x7FFFFFFF));
        else if (wants)
            ++wanting;
    }
    if (wanting >= 1)
    {
        QualitySettings* quality = GetQualitySettingsPtr();
        int64_t total = quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 4;
        const int64_t share = std::max<int64_t>(0, total / wanting);
        auto isWanting = [](ParticleSystem& s) {
            const CollisionModule& c = s.GetCollisionModule();
            return IsActiveSystem(s) && c.enabled && c.type == 1 && s.collisionSkipCounter == 0 && c.quality >= 1;
        };
        for (ParticleSystem* s : m.systems)
            if (isWanting(*s))
            {
                const int64_t given = std::min<int64_t>(share, int64_t(s->GetParticleCount()));
                s->frameCollisionBudget = int32_t(given);
                total = std::max<int64_t>(0, total - given);
            }
        for (ParticleSystem* s : m.systems)
            if (isWanting(*s))
            {
                const int64_t more = std::min<int64_t>(int64_t(s->GetParticleCount()) - s->frameCollisionBudget, total);
                s->frameCollisionBudget += int32_t(more);
                total -= more;
            }
    }
    for (ParticleSystem* s : m.systems)
        s->collisionSkipCounter = s->collisionSkipCounter != 0 ? s->collisionSkipCounter - 1 : s->collisionSkipReload;
}
} // namespace

void ParticleSystem::CleanupClass()
{
    if (gManager != nullptr)
    {
        CompleteJob(gManager->collisionFence);
        CompleteJob(gManager->otherFence);
        for (ParticleSystem* s : gManager->systems)
            s->m_ManagerIndex = -1;
        ZORVO_DELETE(gManager, kMemParticles);
        gManager = nullptr;
    }
}

// ---- The update list ------------------------------------------------------------------------------

void ParticleSystem::AddToManager(ParticleSystem& s)
{
    if (s.m_ManagerIndex >= 0)
        return;
    ParticleUpdateManager& m = Manager();
    s.m_ManagerIndex = int32_t(m.systems.size());
    m.systems.push_back(&s);
    const float L = s.m_Initial.startLifetime.FindMinMax().second;
    const float R = s.m_Emission.rate.FindMinMax().second;
    const float estimate = std::floor(std::max(0.0f, L) * std::max(0.0f, R)) + float(LargestBurstRun(s.m_Emission, L));
    const size_t reserve = std::min<size_t>(size_t(std::max(0, s.m_Initial.maxNumParticles)), ClampedCount(estimate, 50000.0f));
    s.m_Particles.Reserve(reserve);
}

void ParticleSystem::RemoveFromManager(ParticleSystem& s)
{
    if (s.m_ManagerIndex < 0 || gManager == nullptr)
    {
        s.m_ManagerIndex = -1;
        return;
    }
    dynamic_array<ParticleSystem*>& list = gManager->systems;
    const size_t index = size_t(s.m_ManagerIndex);
    ParticleSystem* last = list.back();
    list[index] = last;
    last->m_ManagerIndex = int32_t(index);
    list.pop_back();
    s.m_ManagerIndex = -1;
}

int ParticleSystem::GetListedSystemCount()
{
    return gManager != nullptr ? int(gManager->systems.size()) : 0;
}

ParticleSystem* ParticleSystem::GetListedSystem(int index)
{
    return gManager->systems[size_t(index)];
}

// ---- The frame ------------------------------------------------------------------------------------

void ParticleSystem::BeginUpdateAll()
{
    const float dt = FrameDeltaTime();
    if (dt < 1e-4f)
        return;
    ParticleUpdateManager& m = Manager();
    SyncJobs();
    m.frameDeltaTime = dt;
    for (size_t i = 0; i < m.systems.size();)
    {
        ParticleSystem& s = *m.systems[i];
        if (IsActiveSystem(s))
        {
            s.m_State.deferSubEmission = true;
            s.PreUpdate(false, dt);
            ++i;
        }
        else
        {
            RemoveFromManager(s);
        }
    }
    m.jobsInFlight = true;
    DistributeCollisionBudget(m);

    dynamic_array<ParticleSystem*> collision(kMemTempAlloc), other(kMemTempAlloc);
    for (ParticleSystem* s : m.systems)
    {
        s->updateDeltaTime = dt;
        (s->m_Collision->enabled ? collision : other).push_back(s);
    }
    auto largestFirst = [](ParticleSystem* a, ParticleSystem* b) { return a->GetParticleCount() > b->GetParticleCount(); };
    std::stable_sort(collision.begin(), collision.end(), largestFirst);
    std::stable_sort(other.begin(), other.end(), largestFirst);
    if (!JobQueueExists())
    {
        for (ParticleSystem* s : collision)
            UpdateJob(s);
        for (ParticleSystem* s : other)
            UpdateJob(s);
        return;
    }
    dynamic_array<JobFuncAndData> jobs(kMemTempAlloc);
    for (ParticleSystem* s : collision)
        jobs.push_back(JobFuncAndData{&UpdateJob, s});
    if (!jobs.empty())
        ScheduleJobGroupNoDepend(m.collisionFence, jobs.data(), int(jobs.size()));
    jobs.clear();
    for (ParticleSystem* s : other)
        jobs.push_back(JobFuncAndData{&UpdateJob, s});
    if (!jobs.empty())
        ScheduleJobGroupNoDepend(m.otherFence, jobs.data(), int(jobs.size()));
    CompleteJob(m.collisionFence);
}

void ParticleSystem::SyncJobs()
{
    if (gManager == nullptr || !gManager->jobsInFlight)
        return;
    ParticleUpdateManager& m = *gManager;
    CompleteJob(m.collisionFence);
    CompleteJob(m.otherFence);
    m.jobsInFlight = false;
    if (m.frameDeltaTime >= 1e-4f)
        for (size_t i = 0; i < m.systems.size(); ++i)
            m.systems[i]->FinishUpdate();
}

void ParticleSystem::EndUpdateAll()
{
    SyncJobs();
    if (gManager == nullptr)
        return;
    ParticleUpdateManager& m = *gManager;
    // Messages may destroy systems: each one is looked up again by instance ID.
    dynamic_array<int> ids(kMemTempAlloc);
    for (ParticleSystem* s : m.systems)
        if (IsActiveSystem(*s) && s->m_Collision->collisionMessages)
            ids.push_back(s->GetInstanceID());
    for (int id : ids)
        if (ParticleSystem* s = dynamic_cast<ParticleSystem*>(FindObjectInRegistry(id)))
        {
            s->m_Particles.collisionEvents.Flip();
            s->m_Particles.collisionEvents.SendMessages(id);
        }
    for (size_t i = 0; i < m.systems.size();)
    {
        ParticleSystem& s = *m.systems[i];
        if (s.m_Particles.GetCount() == 0 && s.m_State.playing && s.m_State.stopEmitting)
        {
            s.m_State.playing = false;
            RemoveFromManager(s);
        }
        else
        {
            ++i;
        }
    }
}

// ---- One system's update ----------------------------------------------------------------------------

void ParticleSystem::TakeRendererSnapshot()
{
    ParticleSystemRenderer* renderer = GetRenderer();
    hasRendererSnapshot = renderer != nullptr;
    rendererModeSnapshot = renderer != nullptr ? renderer->GetRenderMode() : 0;
    rendererVelocityScaleSnapshot = renderer != nullptr ? renderer->GetVelocityScale() : 0.0f;
    rendererLengthScaleSnapshot = renderer != nullptr ? renderer->GetLengthScale() : 0.0f;
}

void ParticleSystem::PreUpdate(bool fixedSteps, float dt)
{
    PlaybackState& s = m_State;
    Vector3f previous = s.localToWorld.GetPosition();
    if (Transform* t = static_cast<Transform*>(GetGameObject().GetTransform()))
    {
        s.localToWorld = t->GetLocalToWorldMatrixNoScale();
        Matrix4x4f::InvertAffine(s.localToWorld, s.worldToLocal);
        s.emitterScale = t->GetLossyScale();
    }
    if (s.firstUpdate)
    {
        previous = s.localToWorld.GetPosition();
        s.delayRemaining = m_Settings.startDelay;
        s.firstUpdate = false;
    }
    if (dt > 1e-4f && s.playing)
        s.emitterVelocity = m_Settings.moveWithTransform ? Vector3f(0, 0, 0) : (s.localToWorld.GetPosition() - previous) / dt;
    MergeStagingBuffer();
    TakeRendererSnapshot();
    s.gravity = m_Initial.SampleWorldGravity();
    if (rendererModeSnapshot == kParticleRenderMesh && hasRendererSnapshot)
        GetRenderer()->PrepareRotationAxes(*this, true);
    if (m_Rotation->enabled || m_RotationBySpeed->enabled)
    {
        if (!m_Particles.usesRotationSpeed)
            m_Particles.EnableRotationSpeed();
        if (!m_Staging.usesRotationSpeed)
            m_Staging.EnableRotationSpeed();
    }
    if (m_Sub->enabled)
    {
        const int n = m_Sub->GetSubEmitterCount(0);
        if (n > 0)
        {
            m_Particles.SetEmitAccumulatorCount(n);
            m_Staging.SetEmitAccumulatorCount(n);
        }
    }
    const int records = PrepareSubEmitters();
    if (s.deferSubEmission && records > 0)
        SizeSubEmissionQueue(fixedSteps, dt);
    if (m_Collision->enabled)
        m_Collision->PreUpdate(m_Settings, s);
    if (m_ExternalForces->enabled)
        m_ExternalForces->PreUpdate(s);
}

float ParticleSystem::ComputeStepSize(bool fixedSteps, float c) const
{
    if (fixedSteps)
        return FixedDelta();
    if (c <= 0.03f)
        return c;
    return c / std::ceil(c / 0.03f);
}

void ParticleSystem::Update(ParticleBuffer& buffer, bool fixedSteps, bool procedural, int64_t budget, float dt)
{
    (void)buffer;
    PlaybackState& s = m_State;
    s.collisionBudget = budget;
    const float c = std::max(0.0f, m_Settings.speed) * dt;
    const float step = ComputeStepSize(fixedSteps, c);
    if (!(step >= 1e-5f) || !std::isfinite(c))
        return;
    if (s.playing)
    {
        s.stepAccumulator += c;
        // No endless stepping: time owed beyond what can still matter is dropped (whole cycles for a
        // looping system, so its phase stays the same).
        const float lifetime = std::max(0.0f, m_Initial.startLifetime.FindMinMax().second);
        const float cap = m_Settings.lengthInSec + lifetime + step;
        if (s.stepAccumulator > cap)
        {
            if (m_Settings.looping)
            {
                const float drop = std::floor((s.stepAccumulator - cap) / m_Settings.lengthInSec) + 1.0f;
                s.stepAccumulator = std::max(0.0f, s.stepAccumulator - drop * m_Settings.lengthInSec);
                if (s.stepAccumulator > cap || !std::isfinite(s.stepAccumulator))
                    s.stepAccumulator = std::fmod(s.stepAccumulator, m_Settings.lengthInSec) + lifetime;
            }
            else
            {
                s.stepAccumulator = cap;
            }
        }
        if (m_Emission.m_Type == 1 && !s.stopEmitting && m_Emission.enabled)
        {
            const float t0 = s.time;
            const float t1 = m_Settings.looping ? std::fmod(s.stepAccumulator + t0, m_Settings.lengthInSec)
                                                : std::min(m_Settings.lengthInSec, s.stepAccumulator + t0);
            const std::pair<int, int> count = m_Emission.ComputeCount(s.emissionState, s.emitterVelocity, t0, t1, c, m_Settings.lengthInSec);
            Emit(count.first, count.second, t1, c, 0.0f);
        }
        StepSimulation(procedural, step);
        if (procedural)
            ReplayProcedural();
    }
    UpdateBounds();
}

void ParticleSystem::UpdateImmediate(bool fixedSteps, bool procedural, int64_t budget, float dt)
{
    m_State.deferSubEmission = false;
    PreUpdate(fixedSteps, dt);
    Update(m_Particles, fixedSteps, procedural, budget, dt);
    FinishUpdate();
}

void ParticleSystem::AdvanceTime(float e)
{
    PlaybackState& s = m_State;
    s.time += e;
    for (SubEmissionRequest& r : s.subEmissionQueue)
        r.delay += e;
    if (!m_Settings.looping)
    {
        s.time = std::min(s.time, m_Settings.lengthInSec);
    }
    else if (s.time > m_Settings.lengthInSec)
    {
        s.time -= m_Settings.lengthInSec;
        s.loopCount += 1;
    }
}

void ParticleSystem::StepSimulation(bool procedural, float x)
{
    PlaybackState& s = m_State;
    ApplyStartDelay(s.delayRemaining, s.stepAccumulator);
    float e = x;
    while (s.stepAccumulator >= e)
    {
        if (s.stepAccumulator > 1000.0f)
            e = std::min(m_Settings.lengthInSec, 10.0f);
        else if (s.stepAccumulator > 100.0f)
            e = std::min(m_Settings.lengthInSec, 1.0f);
        else
            e = x;
        const float t0 = s.time;
        AdvanceTime(e);
        if (!m_Settings.looping && s.time >= m_Settings.lengthInSec)
        {
            s.needRestart = true;
            s.stopEmitting = true;
        }
        if (procedural)
            AgeEntries(e);
        else
            UpdateStep(0, e);
        if (m_Emission.m_Type == 0 && !s.stopEmitting)
        {
            std::pair<int, int> count(0, 0);
            if (m_Emission.enabled)
                count = m_Emission.ComputeCount(s.emissionState, s.emitterVelocity, t0, s.time, e, m_Settings.lengthInSec);
            if (procedural)
                RecordEmission(count.first, count.second, s.time, e);
            else
                Emit(count.first, count.second, s.time, e, std::max(0.0f, s.stepAccumulator / e - 1.0f));
        }
        const float before = s.stepAccumulator;
        s.stepAccumulator -= e;
        MergeStagingBuffer();
        // A step too small to change the owed time would never end the loop.
        if (!(s.stepAccumulator < before))
        {
            s.stepAccumulator = 0.0f;
            break;
        }
        if (s.stepAccumulator >= x && !procedural && m_ExternalForces->enabled)
            UpdateBounds();
    }
}

void ParticleSystem::UpdateStep(size_t from, float dt)
{
    ParticleBuffer& b = m_Particles;
    const size_t to = b.GetCount();
    m_Initial.Update(m_Settings, m_State, b, from, to, dt);
    if (m_Rotation->enabled)
        m_Rotation->Update(b, from, to);
    if (m_Velocity->enabled)
        m_Velocity->Update(m_Settings, m_State, b, from, to);
    if (m_Force->enabled)
        m_Force->Update(m_Settings, m_State, b, from, to, dt);
    if (m_ExternalForces->enabled)
        m_ExternalForces->Update(m_Settings, m_State, b, from, to, dt);
    if (m_ClampVelocity->enabled)
        m_ClampVelocity->Update(m_Settings, m_State, b, from, to, dt);
    if (m_RotationBySpeed->enabled)
        m_RotationBySpeed->Update(b, from, to);
    AdvanceParticles(from, dt);
    if (m_Sub->enabled)
        m_Sub->Update(*this, from, m_Particles.GetCount(), dt);
    if (m_Collision->enabled)
        m_Collision->Update(*this, from, dt);
}

void ParticleSystem::AdvanceParticles(size_t from, float dt)
{
    ParticleBuffer& b = m_Particles;
    size_t i = from;
    while (i < b.GetCount())
    {
        b.agePercent[i] += dt * 100.0f * b.inverseLifetime[i];
        if (b.agePercent[i] > 100.0f)
        {
            KillParticle(i);
            b.Resize(b.GetCount() - 1);
        }
        else
        {
            ++i;
        }
    }
    const size_t n = b.GetCount();
    for (size_t k = from; k < n; ++k)
        b.position[k] += (b.velocity[k] + b.moduleVelocity[k]) * dt;
    if (b.usesRotationSpeed)
        for (size_t k = from; k < n; ++k)
            b.rotation[k] += b.rotationSpeed[k] * dt;
}

void ParticleSystem::KillParticle(size_t i)
{
    for (size_t j = 0; j < m_State.deathSubEmitters.size(); ++j)
        EmitSubEmitter(2, int(j), i, 1e-4f, 1e-4f, 1.0f);
    m_Particles.KillParticle(i, m_Particles.GetCount());
}

size_t ParticleSystem::AddNewParticles(ParticleBuffer& buffer, size_t count)
{
    return buffer.AddParticles(count, size_t(std::max(0, m_Initial.maxNumParticles)));
}

void ParticleSystem::Emit(int total, int continuous, float time, float dt, float stepsAfter)
{
    if (total <= 0)
        return;
    const size_t first = AddNewParticles(m_Particles, size_t(total));
    Matrix4x4f matrix;
    if (m_Settings.moveWithTransform)
        matrix.SetIdentity();
    else
        matrix = m_State.localToWorld;
    StartParticles(m_State.emissionState, m_State.emitterVelocity, matrix, first, dt, time, stepsAfter, continuous, m_Particles);
}

void ParticleSystem::StartParticles(const float record[2], const Vector3f& emitterVelocity, const Matrix4x4f& matrix,
                                    size_t first, float dt, float time, float stepsAfter, int continuous, ParticleBuffer& b)
{
    if (first >= b.GetCount())
        return;
    m_Initial.Start(m_Settings, b, matrix, first, time);
    if (m_Shape.enabled)
        m_Shape.Start(m_State, b, matrix, first);
    const float normTime = time / m_Settings.lengthInSec;
    for (size_t i = first; i < b.GetCount(); ++i)
    {
        const float speed = m_Initial.startSpeed.Evaluate(normTime, SeededRandom01(b.randomSeed[i] + ParticleRandom::kStartSpeed));
        b.velocity[i] = b.velocity[i] * speed + emitterVelocity * m_Initial.inheritVelocity;
    }
    const bool main = &b == &m_Particles;
    size_t j = first;
    while (j < b.GetCount())
    {
        const size_t k = j - first;
        const float u = size_t(continuous) > k ? std::clamp((float(k) + record[1]) * record[0], 0.0f, 1.0f) : 0.0f;
        const float t = u * dt;
        {
            m_Initial.Update(m_Settings, m_State, b, j, j + 1, t);
            if (m_Rotation->enabled)
                m_Rotation->Update(b, j, j + 1);
            if (m_Velocity->enabled)
                m_Velocity->Update(m_Settings, m_State, b, j, j + 1);
            if (m_Force->enabled)
                m_Force->Update(m_Settings, m_State, b, j, j + 1, t);
            if (m_ExternalForces->enabled)
                m_ExternalForces->Update(m_Settings, m_State, b, j, j + 1, t);
            if (m_ClampVelocity->enabled)
                m_ClampVelocity->Update(m_Settings, m_State, b, j, j + 1, t);
            if (m_RotationBySpeed->enabled)
                m_RotationBySpeed->Update(b, j, j + 1);
        }
        b.position[j] -= emitterVelocity * ((u + stepsAfter) * dt);
        b.agePercent[j] += t * 100.0f * b.inverseLifetime[j];
        if (b.agePercent[j] > 100.0f)
        {
            if (main)
                KillParticle(j);
            else
                b.KillParticle(j, b.GetCount());
            b.Resize(b.GetCount() - 1);
            continue;
        }
        b.position[j] += (b.velocity[j] + b.moduleVelocity[j]) * t;
        if (b.usesRotationSpeed)
            b.rotation[j] += t * b.rotationSpeed[j];
        if (main && m_Sub->enabled)
            m_Sub->Update(*this, j, j + 1, t);
        ++j;
    }
}

void ParticleSystem::MergeStagingBuffer()
{
    const size_t n = m_Staging.GetCount();
    if (n == 0)
        return;
    const size_t at = m_Particles.GetCount();
    m_Particles.Resize(at + n);
    m_Particles.CopyFrom(m_Staging, at, m_Particles.usesRotationAxis, m_Particles.numEmitAccumulators > 0);
    m_Staging.Resize(0);
}

void ParticleSystem::FinishUpdate()
{
    if (!m_State.subEmissionQueue.empty())
        ProcessSubEmissionQueue();
    ReleaseSubEmitterRecords();
    CollisionModule::FinishUpdate(m_State);
    ExternalForcesModule::FinishUpdate(m_State);
    MergeStagingBuffer();
    if (ParticleSystemRenderer* renderer = GetRenderer())
    {
        ParticleBounds box;
        renderer->ComputeRendererBounds(*this, box, true);
        renderer->SetLocalBounds(AABB((box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f));
    }
}

void ParticleSystem::UpdateBounds()
{
    PlaybackState& s = m_State;
    const ParticleBuffer& b = m_Particles;
    if (b.GetCount() == 0)
    {
        s.bounds = ParticleBounds();
        return;
    }
    ParticleBounds box;
    if (IsProcedural())
    {
        const float L = m_Initial.startLifetime.FindMinMax().second;
        const std::pair<float, float> speed = m_Initial.startSpeed.FindMinMax();
        box.min = box.max = Vector3f(0, 0, 0);
        box.Encapsulate(Vector3f(0, 0, L * speed.first));
        box.Encapsulate(Vector3f(0, 0, L * speed.second));
        if (m_Shape.enabled)
            m_Shape.GetBounds(box, s.emitterScale, L * speed.first, L * speed.second);
        const Vector3f g = m_Initial.GetGravity(m_Settings, s);
        for (int a = 0; a < 3; ++a)
        {
            const float d = 0.5f * L * L * g[a];
            if (d > 0.0f)
                box.max[a] += d;
            else
                box.min[a] += d;
        }
        if (m_Velocity->enabled)
        {
            ParticleBounds extra;
            m_Velocity->CalculateProceduralBounds(extra, s, L);
            box.min += extra.min;
            box.max += extra.max;
        }
        if (m_Force->enabled)
        {
            ParticleBounds extra;
            m_Force->CalculateProceduralBounds(extra, s, L);
            box.min += extra.min;
            box.max += extra.max;
        }
    }
    else
    {
        box.min = box.max = b.position[0];
        for (size_t i = 1; i < b.GetCount(); ++i)
            box.Encapsulate(b.position[i]);
        if (hasRendererSnapshot && rendererModeSnapshot == kParticleRenderStretched)
        {
            for (size_t i = 0; i < b.GetCount(); ++i)
            {
                const Vector3f w = b.velocity[i] + b.moduleVelocity[i];
                const float m2 = SqrMagnitude(w);
                if (m2 > 1e-5f)
                    box.Encapsulate(b.position[i] - b.velocity[i] * (rendererVelocityScaleSnapshot +
                                                                      rendererLengthScaleSnapshot * b.size[i] / std::sqrt(m2)));
            }
        }
    }
    float sizeFactor = m_Initial.startSize.FindMinMax().second;
    if (m_Size->enabled)
        sizeFactor *= m_Size->curve.FindMinMax().second;
    if (m_SizeBySpeed->enabled)
        sizeFactor *= m_SizeBySpeed->curve.FindMinMax().second;
    const float margin = std::max(s.maxSize, 0.71f * sizeFactor);
    box.min -= Vector3f(margin, margin, margin);
    box.max += Vector3f(margin, margin, margin);
    // Stored sizes, speeds or curves out of all proportion (or not numbers at all) must not give the
    // renderer a box that culling and sorting cannot use: the box stays finite and ordered.
    for (int a = 0; a < 3; ++a)
    {
        constexpr float kLimit = 1e18f;
        const float lo = std::isnan(box.min[a]) ? 0.0f : std::clamp(box.min[a], -kLimit, kLimit);
        const float hi = std::isnan(box.max[a]) ? 0.0f : std::clamp(box.max[a], -kLimit, kLimit);
        box.min[a] = std::min(lo, hi);
        box.max[a] = std::max(lo, hi);
    }
    s.bounds = box;
}

// ---- Sub-emitters ---------------------------------------------------------------------------------

ParticleSystem* SubModule::ResolveSubEmitter(const PPtr<ParticleSystem>& reference)
{
    if (reference.GetInstanceID() == 0)
        return nullptr;
    return reference;
}

int SubModule::GetSubEmitters(int kind, ParticleSystem* out[2]) const
{
    int n = 0;
    for (int k = 0; k < 2; ++k)
        if (ParticleSystem* s = ResolveSubEmitter(subEmitters[kind * 2 + k]))
            out[n++] = s;
    return n;
}

int SubModule::GetSubEmitterCount(int kind) const
{
    ParticleSystem* out[2];
    return GetSubEmitters(kind, out);
}

void SubModule::Update(ParticleSystem& system, size_t from, size_t to, float dt) const
{
    PlaybackState& state = system.GetState();
    ParticleBuffer& b = system.GetParticles();
    for (size_t i = 0; i < state.birthSubEmitters.size() && i < 2; ++i)
    {
        const SubEmitterRecord& record = state.birthSubEmitters[i];
        for (size_t j = from; j < to && j < b.GetCount(); ++j)
        {
            const float age = b.agePercent[j] * 0.01f / b.inverseLifetime[j];
            const float c = age - record.startDelay;
            if (!(c >= 0.0f && c < record.duration))
                continue;
            float emissionState[2] = {0.0f, int(i) < b.numEmitAccumulators ? b.emitAccumulator[i][j] : 0.0f};
            system.EmitSubEmitter(0, int(i), j, c, dt, record.duration, emissionState);
            if (int(i) < b.numEmitAccumulators)
                b.emitAccumulator[i][j] = emissionState[1];
        }
    }
}

void ParticleSystem::ReleaseSubEmitterRecords()
{
    PlaybackState& s = m_State;
    for (EmissionModule* copy : s.subEmitterEmissionCopies)
        ZORVO_DELETE(copy, kMemParticles);
    s.subEmitterEmissionCopies.clear_dealloc();
    s.birthSubEmitters.clear_dealloc();
    s.collisionSubEmitters.clear_dealloc();
    s.deathSubEmitters.clear_dealloc();
    s.subEmissionQueue.clear_dealloc();
    s.subEmissionCapacity = 0;
}

int ParticleSystem::PrepareSubEmitters()
{
    ReleaseSubEmitterRecords();
    if (!m_Sub->enabled)
        return 0;
    PlaybackState& s = m_State;
    dynamic_array<SubEmitterRecord>* lists[3] = {&s.birthSubEmitters, &s.collisionSubEmitters, &s.deathSubEmitters};
    int total = 0;
    for (int kind = 0; kind < 3; ++kind)
    {
        ParticleSystem* systems[2];
        const int n = m_Sub->GetSubEmitters(kind, systems);
        for (int k = 0; k < n; ++k)
        {
            ParticleSystem* sub = systems[k];
            EmissionModule* copy = ZORVO_NEW(EmissionModule, kMemParticles)(sub->m_Emission);
            s.subEmitterEmissionCopies.push_back(copy);
            SubEmitterRecord record;
            record.emission = copy;
            record.startLifetime = sub->m_Initial.startLifetime.scalar;
            record.startDelay = sub->m_Settings.startDelay;
            record.duration = sub->m_Settings.looping ? std::numeric_limits<float>::max() : sub->m_Settings.lengthInSec;
            record.system = sub;
            lists[kind]->push_back(record);
            sub->m_State.stopEmitting = true;
            sub->m_State.proceduralInvalid = true;
            sub->m_State.isSubEmitter = true;
            ++total;
        }
    }
    return total;
}

void ParticleSystem::SizeSubEmissionQueue(bool fixedSteps, float dt)
{
    PlaybackState& s = m_State;
    const size_t records = s.birthSubEmitters.size() + s.collisionSubEmitters.size() + s.deathSubEmitters.size();
    const float n = float(m_Particles.GetCount());
    const float c = std::max(0.0f, m_Settings.speed) * dt;
    const float step = ComputeStepSize(fixedSteps, c);
    float E;
    if (!(step > 0.0f) || step > dt)
    {
        E = 5.0f + n;
    }
    else
    {
        float scratch[2] = {s.emissionState[0], s.emissionState[1]};
        float births = 0.0f;
        float t = s.time;
        E = 5.0f;
        const int steps = int(std::min(std::ceil(c / step), 64.0f));
        for (int i = 0; i < steps; ++i)
        {
            const float t1 = m_Settings.looping ? std::fmod(t + step, m_Settings.lengthInSec) : std::min(t + step, m_Settings.lengthInSec);
            if (m_Emission.enabled)
                births += float(m_Emission.ComputeCount(scratch, s.emitterVelocity, t, t1, step, m_Settings.lengthInSec).first);
            E += n + births;
            t = t1;
        }
        E += n + births;
    }
    s.subEmissionCapacity = std::min<size_t>(1024, size_t(std::min(E * float(records), 1024.0f)));
    s.subEmissionQueue.clear();
    s.subEmissionQueue.reserve(s.subEmissionCapacity);
}

void ParticleSystem::GetParticleWorldState(size_t i, Vector3f& position, Vector3f& velocity) const
{
    position = m_Particles.position[i];
    velocity = m_Particles.velocity[i] + m_Particles.moduleVelocity[i];
    if (m_Settings.moveWithTransform)
    {
        position = m_State.localToWorld.MultiplyPoint3(position);
        velocity = m_State.localToWorld.MultiplyVector3(velocity);
    }
}

void ParticleSystem::EmitSubEmitter(int kind, int index, size_t particle, float toTime, float dt, float duration, float emissionState[2])
{
    PlaybackState& s = m_State;
    const dynamic_array<SubEmitterRecord>& list = kind == 0 ? s.birthSubEmitters : (kind == 1 ? s.collisionSubEmitters : s.deathSubEmitters);
    if (size_t(index) >= list.size())
        return;
    const SubEmitterRecord& record = list[size_t(index)];
    Vector3f position, velocity;
    GetParticleWorldState(particle, position, velocity);
    float zero[2] = {0.0f, 0.0f};
    float* state = emissionState != nullptr ? emissionState : zero;
    const std::pair<int, int> count =
        record.emission->enabled ? record.emission->ComputeCount(state, velocity, std::max(0.0f, toTime - dt), toTime, dt, duration)
                                 : std::pair<int, int>(0, 0);
    if (count.first == 0)
        return;
    SubEmissionRequest request;
    request.emissionState[0] = state[0];
    request.emissionState[1] = state[1];
    request.position = position;
    request.velocity = velocity;
    request.kind = kind;
    request.index = index;
    request.count = count.first;
    request.continuous = count.second;
    request.dt = dt;
    request.time = toTime;
    request.delay = 0.0f;
    if (!s.deferSubEmission)
        record.system->EmitFromRequest(request, record.system->m_Staging);
    else if (s.subEmissionQueue.size() < s.subEmissionCapacity)
        s.subEmissionQueue.push_back(request);
}

void ParticleSystem::ProcessSubEmissionQueue()
{
    ParticleSystem* resolved[3][2];
    int counts[3];
    for (int kind = 0; kind < 3; ++kind)
        counts[kind] = m_Sub->GetSubEmitters(kind, resolved[kind]);
    // Requests are taken out first: an emission may start systems and reach this one again.
    // The queue is refilled by the next update, which may run on a worker.
    const dynamic_array<SubEmissionRequest> queue = m_State.subEmissionQueue.take_contents();
    const int selfID = GetInstanceID();
    for (const SubEmissionRequest& r : queue)
    {
        if (r.kind < 0 || r.kind > 2 || r.index < 0 || r.index >= counts[r.kind])
            continue;
        ParticleSystem* sub = resolved[r.kind][r.index];
        if (FindObjectInRegistry(selfID) == nullptr)
            break;
        sub->EmitFromRequest(r, sub->m_Particles);
    }
}

void ParticleSystem::EmitFromRequest(const SubEmissionRequest& request, ParticleBuffer& target)
{
    if (request.count <= 0)
        return;
    const float len = Magnitude(request.velocity);
    const Vector3f direction = len > 1e-5f ? request.velocity / len : Vector3f(0, 0, 0);
    const Vector3f up(0, std::fabs(direction.z), 1.0f - std::fabs(direction.z));
    Quaternionf rotation(0, 0, 0, 1);
    if (!LookRotationToQuaternion(direction, up, &rotation))
        rotation = Quaternionf(0, 0, 0, 1);
    Matrix4x4f matrix;
    matrix.SetTR(request.position, rotation);
    Vector3f velocity = request.velocity;
    if (m_Settings.moveWithTransform)
    {
        Matrix4x4f local;
        MultiplyMatrices4x4(m_State.worldToLocal, matrix, local);
        matrix = local;
        velocity = m_State.worldToLocal.MultiplyVector3(velocity);
    }
    float time = request.time;
    if (m_Settings.looping)
        time = std::fmod(time, m_Settings.lengthInSec);
    const size_t first = AddNewParticles(target, size_t(request.count));
    StartParticles(request.emissionState, velocity, matrix, first, request.dt, time, 0.0f, request.continuous, target);
    if (first == 0)
        StartAsSubEmitter();
    const float f = FixedDelta();
    if (f > 1e-4f && &target == &m_Particles)
    {
        float delay = request.delay;
        int guard = 0;
        while (delay >= f && guard++ < 1024)
        {
            UpdateStep(first, f);
            delay -= f;
        }
    }
}

void ParticleSystem::StartAsSubEmitter()
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    m_State.playing = true;
    m_State.stopEmitting = true;
    AddToManager(*this);
}

// ---- Procedural mode -------------------------------------------------------------------------------

void ParticleSystem::RecordEmission(int total, int continuous, float time, float dt)
{
    int64_t sum = 0;
    for (const EmissionReplayEntry& e : m_State.emissionReplay)
        sum += e.count;
    const int64_t m = std::max(0, m_Initial.maxNumParticles);
    const int64_t capped = std::min<int64_t>(m, sum + std::max(0, total));
    if (capped <= sum)
        return;
    EmissionReplayEntry entry;
    entry.time = time;
    entry.age = 0.0f;
    entry.interpolationStart = m_State.emissionState[1];
    entry.interpolationStep = m_State.emissionState[0] * dt;
    entry.count = int32_t(capped - sum);
    entry.continuous = continuous;
    entry.reserved = 0;
    m_State.emissionReplay.push_back(entry);
}

void ParticleSystem::AgeEntries(float dt)
{
    for (EmissionReplayEntry& e : m_State.emissionReplay)
        e.age += dt;
}

void ParticleSystem::ReplayProcedural()
{
    ParticleBuffer& b = m_Particles;
    b.Resize(0);
    Matrix4x4f matrix;
    if (m_Settings.moveWithTransform)
        matrix.SetIdentity();
    else
        matrix = m_State.localToWorld;
    dynamic_array<EmissionReplayEntry>& list = m_State.emissionReplay;
    for (size_t j = 0; j < list.size();)
    {
        const EmissionReplayEntry e = list[j];
        const size_t a0 = b.GetCount();
        m_Initial.StartProcedural(m_Settings, m_State, b, e);
        if (m_Shape.enabled)
            m_Shape.Start(m_State, b, matrix, a0);
        const Vector3f g = m_Initial.GetGravity(m_Settings, m_State);
        const float normTime = e.time / m_Settings.lengthInSec;
        for (size_t i = a0; i < b.GetCount(); ++i)
        {
            const size_t k = i - a0;
            const float speed = m_Initial.startSpeed.Evaluate(normTime, SeededRandom01(b.randomSeed[i] + ParticleRandom::kStartSpeed));
            const Vector3f v = b.velocity[i] * speed;
            const float age = size_t(e.continuous) > k ? e.age + (float(k) + e.interpolationStart) * e.interpolationStep : e.age;
            b.position[i] += v * age + g * (0.5f * age * age);
            b.velocity[i] = v + g * age;
        }
        if (a0 == b.GetCount())
        {
            list[j] = list.back();
            list.pop_back();
        }
        else
        {
            ++j;
        }
    }
    if (m_Rotation->enabled)
        m_Rotation->UpdateProcedural(b);
    if (m_Velocity->enabled)
        m_Velocity->UpdateProcedural(m_Settings, m_State, b);
    if (m_Force->enabled)
        m_Force->UpdateProcedural(m_Settings, m_State, b);
}
