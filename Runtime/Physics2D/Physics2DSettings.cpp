#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

IMPLEMENT_OBJECT_CLASS(Physics2DSettings)

namespace
{
// A NaN passes unchanged; other values are limited to the range.
float ClampKeepingNaN(float v, float low, float high)
{
    if (std::isnan(v))
        return v;
    return std::min(std::max(v, low), high);
}
} // namespace

Physics2DSettings::Physics2DSettings(int memLabel) : GlobalGameManager(memLabel)
{
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
}

template<class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Gravity, "m_Gravity", 0x200000);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsOldVersion(1))
        {
            transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
            transfer.Transfer(m_QueriesStartInColliders, "m_RaycastsStartInColliders");
        }
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    // A stored matrix of fewer than 32 entries is padded with entries that collide with every layer.
    if constexpr (TransferFunction::IsReading())
        if (m_LayerCollisionMatrix.size() < size_t(kLayerCount))
            m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
}

IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

void Physics2DSettings::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    ApplyTuningValues();
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_VelocityIterations < 2)
        m_VelocityIterations = 1;
    if (m_PositionIterations < 2)
        m_PositionIterations = 1;
    m_VelocityThreshold = ClampKeepingNaN(m_VelocityThreshold, 1e-4f, 1e6f);
    m_MaxLinearCorrection = ClampKeepingNaN(m_MaxLinearCorrection, 1e-4f, 1e6f);
    m_MaxAngularCorrection = ClampKeepingNaN(m_MaxAngularCorrection, 1e-4f, 1e6f);
    m_MaxTranslationSpeed = ClampKeepingNaN(m_MaxTranslationSpeed, 1e-4f, 1e6f);
    m_MaxRotationSpeed = ClampKeepingNaN(m_MaxRotationSpeed, 1e-4f, 1e6f);
    m_MinPenetrationForPenalty = ClampKeepingNaN(m_MinPenetrationForPenalty, 1e-4f, 1.0f);
    m_BaumgarteScale = ClampKeepingNaN(m_BaumgarteScale, 1e-4f, 1e6f);
    m_BaumgarteTimeOfImpactScale = ClampKeepingNaN(m_BaumgarteTimeOfImpactScale, 1e-4f, 1e6f);
    m_TimeToSleep = ClampKeepingNaN(m_TimeToSleep, 1e-4f, 1e6f);
    m_LinearSleepTolerance = ClampKeepingNaN(m_LinearSleepTolerance, 1e-4f, 1e6f);
    m_AngularSleepTolerance = ClampKeepingNaN(m_AngularSleepTolerance, 1e-4f, 1e6f);
}

void Physics2DSettings::PostLoad(int mode)
{
    Super::PostLoad(mode);
    ApplyGravity();
    ApplyTuningValues();
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    if (!Physics2DMath::IsFinite(gravity))
        return;
    m_Gravity = gravity;
    ApplyGravity();
}

void Physics2DSettings::ApplyGravity()
{
    b2World* world = GetBox2DWorld();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
            body->SetAwake(true);
}

void Physics2DSettings::ApplyTuningValues()
{
    using Physics2DMath::kDegToRad;
    b2_velocityThreshold = m_VelocityThreshold;
    b2_maxLinearCorrection = m_MaxLinearCorrection;
    b2_maxAngularCorrection = m_MaxAngularCorrection * kDegToRad;
    b2_maxTranslation = m_MaxTranslationSpeed;
    b2_maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    b2_maxRotation = m_MaxRotationSpeed * kDegToRad;
    b2_maxRotationSquared = b2_maxRotation * b2_maxRotation;
    b2_polygonRadius = m_MinPenetrationForPenalty;
    b2_baumgarte = m_BaumgarteScale;
    b2_toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    b2_timeToSleep = m_TimeToSleep;
    b2_linearSleepTolerance = m_LinearSleepTolerance;
    b2_angularSleepTolerance = m_AngularSleepTolerance * kDegToRad;
}

bool Physics2DSettings::GetIgnoreLayerCollision(int a, int b) const
{
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
    {
        ErrorString(FormatString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1));
        return false;
    }
    return (m_LayerCollisionMatrix[size_t(a)] & (1u << b)) == 0;
}

void Physics2DSettings::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
        return;
    if (ignore)
        m_LayerCollisionMatrix[size_t(a)] &= ~(1u << b);
    else
        m_LayerCollisionMatrix[size_t(a)] |= 1u << b;
}

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    return static_cast<Physics2DSettings*>(GetManagerPtrFromSlot(kPhysics2DSettings));
}

bool GetIgnoreLayerCollision2D(int a, int b)
{
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr && settings->GetIgnoreLayerCollision(a, b);
}

void RegisterPhysics2DSettingsClass()
{
    SetClassImplementation(ClassID_Physics2DSettings, &Physics2DSettings::ProduceInstance, int(sizeof(Physics2DSettings)),
                           &InitializePhysics2DWorldClass, nullptr, &CleanupPhysics2DWorldClass);
}
