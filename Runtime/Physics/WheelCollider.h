#pragma once
// The wheel collider: one wheel with a spring-damper suspension and tire friction. It has no shape of
// its own; every wheel collider that finds the same Rigidbody is one wheel slot of the kit vehicle
// that body carries (at most 20). The module steps the vehicles before each simulation.

#include <cstdint>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Serialization/DeclareSerialize.h"

namespace physx
{
class PxVehicleNoDrive;
}

struct WheelFrictionCurve
{
    float m_ExtremumSlip = 0.4f;
    float m_ExtremumValue = 1.0f;
    float m_AsymptoteSlip = 0.8f;
    float m_AsymptoteValue = 0.5f;
    float m_Stiffness = 1.0f;
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(WheelFrictionCurve)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ExtremumSlip, "m_ExtremumSlip");
        transfer.Transfer(m_ExtremumValue, "m_ExtremumValue");
        transfer.Transfer(m_AsymptoteSlip, "m_AsymptoteSlip");
        transfer.Transfer(m_AsymptoteValue, "m_AsymptoteValue");
        transfer.Transfer(m_Stiffness, "m_Stiffness");
    }
    bool operator==(const WheelFrictionCurve&) const = default;
};

// The curve's friction coefficient at a slip (its magnitude).
float EvaluateWheelFrictionCurve(const WheelFrictionCurve& curve, float slip);

// The tire force function every vehicle uses; its shader data is a wheel's forward curve, the
// sideways curve follows it.
void WheelTireForceShader(const void* shaderData, float tireFriction, float longSlip, float latSlip, float camber,
                          float wheelOmega, float wheelRadius, float recipWheelRadius, float restTireLoad,
                          float normalisedTireLoad, float tireLoad, float gravity, float recipGravity, float& wheelTorque,
                          float& tireLongForceMag, float& tireLatForceMag, float& tireAlignMoment);

class WheelCollider : public Collider
{
    DECLARE_SERIALIZED_OBJECT_CLASS(WheelCollider, Collider, ClassID_WheelCollider)
    ~WheelCollider() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    void ResetFromContext() override;
    void Deactivate(int mode) override;
    bool HasMaterialSupport() const override { return false; }
    bool HasTriggerSupport() const override { return false; }
    Rigidbody* GetRigidbody() const override { return m_AttachedRigidbody; }
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override {}
    void Cleanup() override { RemoveWheel(); }
    void EnsureShape() override { EnsureWheel(); }
    void TransformChanged(uint32_t mask) override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionSpring(const JointSpring& spring);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionDistance(float distance);
    float GetForceAppPointDistance() const { return m_ForceAppPointDistance; }
    void SetForceAppPointDistance(float distance);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetWheelDampingRate() const { return m_WheelDampingRate; }
    void SetWheelDampingRate(float rate);
    const WheelFrictionCurve& GetForwardFriction() const { return m_Friction[0]; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_Friction[1]; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    int GetWheelIndex() const { return m_WheelIndex; }
    float GetWorldRadius() const;
    float GetWorldSuspensionDistance() const;
    float GetWorldForceAppPointDistance() const;

    void RemoveWheel();
    int EnsureWheel();
    void RecreateIfActive(const Rigidbody* ignore);
    Rigidbody* FindRigidbody(const Rigidbody* ignore) const;
    void OnLayersChanged();
    // Pose of every slot in use, then the sprung masses for the total mass.
    static void UpdateSprungMasses(physx::PxVehicleNoDrive& vehicle, float totalMass);

    static void InitializeClass();

private:
    void AttachToRigidbody(const Rigidbody* ignore);
    void AddWheelToVehicle(Rigidbody& body);
    void SetupWheel(Rigidbody& body, physx::PxVehicleNoDrive& vehicle, uint32_t slot);
    void UpdateWheelPose();
    void UpdateForcePoints();
    bool HasLiveWheel() const;
    void WakeBody();
    bool ActiveAndEnabled();

    Vector3f m_Center = Vector3f(0, 0, 0);
    float m_Radius = 0.5f;
    JointSpring m_SuspensionSpring;
    float m_SuspensionDistance = 0.3f;
    float m_ForceAppPointDistance = 0.0f;
    float m_Mass = 20.0f;
    float m_WheelDampingRate = 0.25f;
    // Forward, then sideways: the tire force function reads both from the first.
    WheelFrictionCurve m_Friction[2];
    Rigidbody* m_AttachedRigidbody = nullptr;
    int m_WheelIndex = -1;
};

void RegisterWheelColliderClass();
