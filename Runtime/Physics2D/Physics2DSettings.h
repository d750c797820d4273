#pragma once
// The project's 2D physics settings (global manager slot 16): gravity, the default material, the
// solver's iteration counts, the 2D world's tuning values, the query and callback switches and the
// layer collision matrix.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector2.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/PPtr.h"

class PhysicsMaterial2D;

class Physics2DSettings : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Physics2DSettings, GlobalGameManager, ClassID_Physics2DSettings)

    static constexpr int kLayerCount = 32;

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    // The world's gravity := m_Gravity; a non-zero gravity wakes every dynamic body whose gravity
    // scale is not 0.
    void ApplyGravity();
    // The eleven tuning values into the 2D world's run-time variables (degrees to radians; maximum
    // translation and rotation also squared).
    void ApplyTuningValues();

    const Vector2f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector2f& gravity);
    int GetDefaultMaterialInstanceID() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetDefaultMaterialInstanceID(int id) { m_DefaultMaterial.SetInstanceID(id); }
    int GetVelocityIterations() const { return m_VelocityIterations; }
    int GetPositionIterations() const { return m_PositionIterations; }
    void SetVelocityIterations(int n) { m_VelocityIterations = n < 1 ? 1 : n; }
    void SetPositionIterations(int n) { m_PositionIterations = n < 1 ? 1 : n; }
    float GetMinPenetrationForPenalty() const { return m_MinPenetrationForPenalty; }
    float GetMaxRotationSpeed() const { return m_MaxRotationSpeed; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool value) { m_QueriesHitTriggers = value; }
    bool GetQueriesStartInColliders() const { return m_QueriesStartInColliders; }
    void SetQueriesStartInColliders(bool value) { m_QueriesStartInColliders = value; }
    bool GetChangeStopsCallbacks() const { return m_ChangeStopsCallbacks; }
    void SetChangeStopsCallbacks(bool value) { m_ChangeStopsCallbacks = value; }
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

    // True when layer a's entry lacks bit b; layers outside 0..31 log an error and answer false.
    bool GetIgnoreLayerCollision(int a, int b) const;
    void IgnoreLayerCollision(int a, int b, bool ignore);

private:
    Vector2f m_Gravity;
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int m_VelocityIterations;
    int m_PositionIterations;
    float m_VelocityThreshold;
    float m_MaxLinearCorrection;
    float m_MaxAngularCorrection;
    float m_MaxTranslationSpeed;
    float m_MaxRotationSpeed;
    float m_MinPenetrationForPenalty;
    float m_BaumgarteScale;
    float m_BaumgarteTimeOfImpactScale;
    float m_TimeToSleep;
    float m_LinearSleepTolerance;
    float m_AngularSleepTolerance;
    bool m_QueriesHitTriggers;
    bool m_QueriesStartInColliders;
    bool m_ChangeStopsCallbacks;
    std::vector<uint32_t> m_LayerCollisionMatrix;
};

Physics2DSettings* GetPhysics2DSettingsPtr();
bool GetIgnoreLayerCollision2D(int a, int b);

void RegisterPhysics2DSettingsClass();
