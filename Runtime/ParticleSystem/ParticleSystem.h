#pragma once
// The particle system component: its settings, sixteen modules, two particle buffers and playback
// state. Every playing system is listed with the update manager; once per frame BeginUpdateAll
// prepares each on the main thread and runs its update as a job, and EndUpdateAll (or any
// SyncJobs) completes the jobs and finishes every system on the main thread.
#include <cstddef>
#include <cstdint>

#include "Runtime/ObjectModel/Component.h"
#include "Runtime/Core/IParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

class ParticleSystemRenderer;

// The colours, sizes and sheet frames of one draw (frames only when a texture sheet is used).
struct ParticleRenderData
{
    ColorRGBA32* colors = nullptr;
    float* sizes = nullptr;
    float* sheetFrames = nullptr;
    size_t count = 0;
};

class ParticleSystem : public Zorvo::Component
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ParticleSystem, Zorvo::Component, ClassID_ParticleSystem)
    ~ParticleSystem() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetFromContext() override;
    void Deactivate(int mode) override;

    // Playback.
    void Play(bool autoPrewarm = true);
    void Stop();
    void Clear(bool finish = true);
    void Simulate(float t, bool restart);
    float GetStartDelay() const { return m_Settings.startDelay; }
    void SetLoop(bool loop) { m_Settings.looping = loop; }
    void SetPlaybackSpeed(float speed) { m_Settings.speed = speed; }
    float GetStartLifetime() const { return m_Initial.startLifetime.scalar; }
    size_t GetParticleCount() const { return m_Particles.GetCount(); }
    bool IsPlaying() const { return m_State.playing; }
    bool IsStopped() const { return !m_State.playing && m_State.needRestart; }
    bool IsPaused() const { return !m_State.playing && !m_State.needRestart; }

    // Culling of procedural systems, told by the renderer.
    void BecameVisible();
    void BecameInvisible();
    bool IsProcedural() const;
    bool CheckSupportsProcedural() const;

    // The frame (Runtime/ParticleSystem/ParticleUpdate.cpp).
    static void BeginUpdateAll();
    static void EndUpdateAll();
    static void SyncJobs();
    static int GetListedSystemCount();
    static ParticleSystem* GetListedSystem(int index);
    static void AddToManager(ParticleSystem& system);
    static void RemoveFromManager(ParticleSystem& system);
    bool IsListed() const { return m_ManagerIndex >= 0; }

    // One system's update body and its synchronous form.
    void Update(ParticleBuffer& buffer, bool fixedSteps, bool procedural, int64_t collisionBudget, float dt);
    void UpdateImmediate(bool fixedSteps, bool procedural, int64_t collisionBudget, float dt);
    void PreUpdate(bool fixedSteps, float dt);
    void FinishUpdate();
    void UpdateBounds();
    void UpdateStep(size_t from, float dt);
    void KillParticle(size_t i);
    void Emit(int total, int continuous, float time, float dt, float stepsAfter);
    void StartParticles(const float record[2], const Vector3f& emitterVelocity, const Matrix4x4f& matrix, size_t first,
                        float dt, float time, float stepsAfter, int continuous, ParticleBuffer& buffer);
    size_t AddNewParticles(ParticleBuffer& buffer, size_t count);
    void MergeStagingBuffer();
    // Render-time colours, sizes and frames of [from, to) from this system's own modules.
    void GetRenderValues(const ParticleBuffer& buffer, ParticleRenderData& out, size_t from, size_t to) const;

    // Sub-emitters (Runtime/ParticleSystem/SubEmitters.cpp).
    int PrepareSubEmitters();
    void SizeSubEmissionQueue(bool fixedSteps, float dt);
    void EmitSubEmitter(int kind, int index, size_t particle, float toTime, float dt, float duration,
                        float emissionState[2] = nullptr);
    void ProcessSubEmissionQueue();
    void EmitFromRequest(const SubEmissionRequest& request, ParticleBuffer& target);
    void StartAsSubEmitter();
    void GetParticleWorldState(size_t i, Vector3f& position, Vector3f& velocity) const;
    void ReleaseSubEmitterRecords();

    // Procedural mode (Runtime/ParticleSystem/ProceduralMode.cpp).
    void RecordEmission(int total, int continuous, float time, float dt);
    void AgeEntries(float dt);
    void ReplayProcedural();

    // Access.
    ParticleSystemSettings& GetSettings() { return m_Settings; }
    const ParticleSystemSettings& GetSettings() const { return m_Settings; }
    PlaybackState& GetState() { return m_State; }
    const PlaybackState& GetState() const { return m_State; }
    ParticleBuffer& GetParticles() { return m_Particles; }
    const ParticleBuffer& GetParticles() const { return m_Particles; }
    ParticleBuffer& GetStagingParticles() { return m_Staging; }
    InitialModule& GetInitialModule() { return m_Initial; }
    const InitialModule& GetInitialModule() const { return m_Initial; }
    ShapeModule& GetShapeModule() { return m_Shape; }
    const ShapeModule& GetShapeModule() const { return m_Shape; }
    EmissionModule& GetEmissionModule() { return m_Emission; }
    const EmissionModule& GetEmissionModule() const { return m_Emission; }
    SizeModule& GetSizeModule() const { return *m_Size; }
    RotationModule& GetRotationModule() const { return *m_Rotation; }
    ColorModule& GetColorModule() const { return *m_Color; }
    UVModule& GetUVModule() const { return *m_UV; }
    VelocityModule& GetVelocityModule() const { return *m_Velocity; }
    ForceModule& GetForceModule() const { return *m_Force; }
    ExternalForcesModule& GetExternalForcesModule() const { return *m_ExternalForces; }
    ClampVelocityModule& GetClampVelocityModule() const { return *m_ClampVelocity; }
    SizeBySpeedModule& GetSizeBySpeedModule() const { return *m_SizeBySpeed; }
    RotationBySpeedModule& GetRotationBySpeedModule() const { return *m_RotationBySpeed; }
    ColorBySpeedModule& GetColorBySpeedModule() const { return *m_ColorBySpeed; }
    CollisionModule& GetCollisionModule() const { return *m_Collision; }
    SubModule& GetSubModule() const { return *m_Sub; }
    ParticleSystemRenderer* GetRenderer() const;

    // The frame's collision bookkeeping (the update manager's).
    int32_t lastCollisionQuality = 0;
    int32_t collisionSkipReload = 0;
    int32_t collisionSkipCounter = 0;
    int32_t frameCollisionBudget = 0;
    float updateDeltaTime = 1.0f;
    int32_t m_ManagerIndex = -1;
    // What the update reads of the renderer, copied on the main thread before the job runs.
    int32_t rendererModeSnapshot = 0;
    float rendererVelocityScaleSnapshot = 0.0f;
    float rendererLengthScaleSnapshot = 0.0f;
    bool hasRendererSnapshot = false;

    void ApplyStartDelay(float& delay, float& t) const;
    bool ComputePrewarmStartTime(float x, float& window);

private:
    void AdvanceParticles(size_t from, float dt);
    void StepSimulation(bool procedural, float step);
    void AdvanceTime(float e);
    float ComputeStepSize(bool fixedSteps, float c) const;
    void Cull();
    void AutoPrewarm();
    void TakeRendererSnapshot();
    float LongestSubEmitterLifetime(float lifetime, ParticleSystem** chain, int depth) const;

    ParticleBuffer m_Particles;
    ParticleBuffer m_Staging;
    ParticleSystemSettings m_Settings;
    PlaybackState m_State;
    InitialModule m_Initial;
    ShapeModule m_Shape;
    EmissionModule m_Emission;
    SizeModule* m_Size;
    RotationModule* m_Rotation;
    ColorModule* m_Color;
    UVModule* m_UV;
    VelocityModule* m_Velocity;
    ForceModule* m_Force;
    ExternalForcesModule* m_ExternalForces;
    ClampVelocityModule* m_ClampVelocity;
    SizeBySpeedModule* m_SizeBySpeed;
    RotationBySpeedModule* m_RotationBySpeed;
    ColorBySpeedModule* m_ColorBySpeed;
    CollisionModule* m_Collision;
    SubModule* m_Sub;
};

void RegisterParticleSystemClasses();
