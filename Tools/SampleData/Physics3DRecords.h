#pragma once
// The stored forms of the 3D physics components of the physics demo: hinge joints, character
// controllers, wheel colliders and cloth.

#include <vector>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Serialization/DeclareSerialize.h"
#include "Tools/SampleData/PhysicsRecords.h"
#include "Tools/SampleData/SceneRecords.h"

namespace SceneRecords
{
struct JointSpringRecord
{
    DECLARE_SERIALIZE_NO_PPTR(JointSpring)
    float spring = 0, damper = 0, targetPosition = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
        transfer.Transfer(targetPosition, "targetPosition", 0x800);
    }
};

struct JointMotorRecord
{
    DECLARE_SERIALIZE_NO_PPTR(JointMotor)
    float targetVelocity = 0, force = 0;
    int32_t freeSpin = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", 0x800);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", 0x100);
    }
};

struct JointLimitsRecord
{
    DECLARE_SERIALIZE_NO_PPTR(JointLimits)
    float min = 0, max = 0, bounciness = 0, bounceMinVelocity = 0.2f, contactDistance = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(min, "min", 0x800);
        transfer.Transfer(max, "max", 0x800);
        transfer.Transfer(bounciness, "bounciness", 0x800);
        transfer.Transfer(bounceMinVelocity, "bounceMinVelocity", 0x800);
        transfer.Transfer(contactDistance, "contactDistance", 0x800);
    }
};

// A hinge joint to the connected body (none: the world) around an axis through the anchor.
struct HingeJointRecord
{
    DECLARE_SERIALIZE(HingeJoint)
    StoredReference<ClassID_GameObject> gameObject;
    StoredReference<ClassID_Rigidbody> connectedBody;
    Vector3Record anchor{0, 0, 0};
    Vector3Record axis{1, 0, 0};
    bool autoConfigureConnectedAnchor = true;
    Vector3Record connectedAnchor{0, 0, 0};
    bool useSpring = false;
    JointSpringRecord spring;
    bool useMotor = false;
    JointMotorRecord motor;
    bool useLimits = false;
    JointLimitsRecord limits;
    float breakForce = 3.4028235e+38f;
    float breakTorque = 3.4028235e+38f;
    bool enableCollision = false;
    bool enablePreprocessing = true;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(connectedBody, "m_ConnectedBody", 0x800);
        transfer.Transfer(anchor, "m_Anchor", 0x200800);
        transfer.Transfer(axis, "m_Axis", 0x200800);
        transfer.Transfer(autoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", 0x800);
        transfer.Align();
        transfer.Transfer(connectedAnchor, "m_ConnectedAnchor", 0x200800);
        transfer.Transfer(useSpring, "m_UseSpring");
        transfer.Align();
        transfer.Transfer(spring, "m_Spring");
        transfer.Transfer(useMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(motor, "m_Motor");
        transfer.Transfer(useLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(limits, "m_Limits");
        transfer.Transfer(breakForce, "m_BreakForce");
        transfer.Transfer(breakTorque, "m_BreakTorque");
        transfer.Transfer(enableCollision, "m_EnableCollision");
        transfer.Transfer(enablePreprocessing, "m_EnablePreprocessing");
    }
};

struct CharacterControllerRecord : ColliderHeader
{
    DECLARE_SERIALIZE(CharacterController)
    float height = 2.0f;
    float radius = 0.5f;
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.0f;
    Vector3Record center{0, 0, 0};
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        TransferHeader(transfer);
        transfer.Transfer(height, "m_Height", 0x800);
        transfer.Transfer(radius, "m_Radius", 0x800);
        transfer.Transfer(slopeLimit, "m_SlopeLimit", 0x800);
        transfer.Transfer(stepOffset, "m_StepOffset", 0x800);
        transfer.Transfer(skinWidth, "m_SkinWidth", 0x800);
        transfer.Transfer(minMoveDistance, "m_MinMoveDistance");
        transfer.Transfer(center, "m_Center", 0x200000);
    }
};

struct WheelFrictionCurveRecord
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(WheelFrictionCurve)
    float extremumSlip = 0.4f, extremumValue = 1.0f, asymptoteSlip = 0.8f, asymptoteValue = 0.5f, stiffness = 1.0f;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(extremumSlip, "m_ExtremumSlip");
        transfer.Transfer(extremumValue, "m_ExtremumValue");
        transfer.Transfer(asymptoteSlip, "m_AsymptoteSlip");
        transfer.Transfer(asymptoteValue, "m_AsymptoteValue");
        transfer.Transfer(stiffness, "m_Stiffness");
    }
};

struct WheelColliderRecord
{
    DECLARE_SERIALIZE(WheelCollider)
    StoredReference<ClassID_GameObject> gameObject;
    Vector3Record center{0, 0, 0};
    float radius = 0.5f;
    JointSpringRecord suspensionSpring{35000, 4500, 0.5f};
    float suspensionDistance = 0.3f;
    float forceAppPointDistance = 0.0f;
    float mass = 20.0f;
    float wheelDampingRate = 0.25f;
    WheelFrictionCurveRecord forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurveRecord sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    bool enabled = true;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(center, "m_Center", 0x200000);
        transfer.Transfer(radius, "m_Radius", 0x800);
        transfer.Transfer(suspensionSpring, "m_SuspensionSpring", 0x800);
        transfer.Transfer(suspensionDistance, "m_SuspensionDistance", 0x800);
        transfer.Transfer(forceAppPointDistance, "m_ForceAppPointDistance", 0x800);
        transfer.Transfer(mass, "m_Mass", 0x800);
        transfer.Transfer(wheelDampingRate, "m_WheelDampingRate", 0x800);
        transfer.Transfer(forwardFriction, "m_ForwardFriction");
        transfer.Transfer(sidewaysFriction, "m_SidewaysFriction");
        transfer.Transfer(enabled, "m_Enabled", 0x101);
        transfer.Align();
    }
};

struct ClothCoefficientRecord
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(ClothConstrainCoefficients)
    float maxDistance = 3.4028235e+38f;
    float collisionSphereDistance = 3.4028235e+38f;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
};

struct SphereColliderPairRecord
{
    DECLARE_SERIALIZE(pair)
    StoredReference<ClassID_SphereCollider> first;
    StoredReference<ClassID_SphereCollider> second;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct ClothRecord
{
    DECLARE_SERIALIZE(Cloth)
    StoredReference<ClassID_GameObject> gameObject;
    uint8_t enabled = 1;
    float stretchingStiffness = 1.0f;
    float bendingStiffness = 0.0f;
    bool useTethers = true;
    bool useGravity = true;
    float damping = 0.0f;
    Vector3Record externalAcceleration{0, 0, 0};
    Vector3Record randomAcceleration{0, 0, 0};
    float worldVelocityScale = 0.5f;
    float worldAccelerationScale = 1.0f;
    float friction = 0.5f;
    float collisionMassScale = 0.0f;
    bool useContinuousCollision = true;
    bool useVirtualParticles = true;
    uint32_t solverFrequency = 120;
    float sleepThreshold = 0.1f;
    std::vector<ClothCoefficientRecord> coefficients;
    std::vector<StoredReference<ClassID_CapsuleCollider>> capsuleColliders;
    std::vector<SphereColliderPairRecord> sphereColliders;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled", 0x101);
        transfer.Align();
        transfer.Transfer(stretchingStiffness, "m_StretchingStiffness");
        transfer.Transfer(bendingStiffness, "m_BendingStiffness");
        transfer.Transfer(useTethers, "m_UseTethers");
        transfer.Transfer(useGravity, "m_UseGravity");
        transfer.Align();
        transfer.Transfer(damping, "m_Damping");
        transfer.Transfer(externalAcceleration, "m_ExternalAcceleration");
        transfer.Transfer(randomAcceleration, "m_RandomAcceleration");
        transfer.Transfer(worldVelocityScale, "m_WorldVelocityScale");
        transfer.Transfer(worldAccelerationScale, "m_WorldAccelerationScale");
        transfer.Transfer(friction, "m_Friction");
        transfer.Transfer(collisionMassScale, "m_CollisionMassScale");
        transfer.Transfer(useContinuousCollision, "m_UseContinuousCollision");
        transfer.Transfer(useVirtualParticles, "m_UseVirtualParticles");
        transfer.Align();
        transfer.Transfer(solverFrequency, "m_SolverFrequency");
        transfer.Transfer(sleepThreshold, "m_SleepThreshold");
        transfer.Transfer(coefficients, "m_Coefficients", 1);
        transfer.Align();
        transfer.Transfer(capsuleColliders, "m_CapsuleColliders");
        transfer.Transfer(sphereColliders, "m_SphereColliders");
    }
};
} // namespace SceneRecords
