// The character joint and the configurable joint: both on the kit's six-axis joint.

#include <algorithm>
#include <cmath>

#include "Platform/PhysX/PxJoints.h"
#include "Runtime/Math/MathConstants.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(CharacterJoint)
IMPLEMENT_OBJECT_CLASS(ConfigurableJoint)

namespace
{
constexpr float kJointHalfPi = 1.5707964f;

SoftJointLimitSpring ClampSpring(const SoftJointLimitSpring& spring)
{
    return SoftJointLimitSpring{Clamp(spring.spring, 0.0f, kJointClampMax), Clamp(spring.damper, 0.0f, kJointClampMax)};
}

Transform& JointTransformOf(Joint& joint) { return *static_cast<Transform*>(joint.GetGameObject().GetTransform()); }

// The pair of old limits as the current records: the larger spring and damper of the two, and each
// limit with its bounciness and no contact distance.
void ConvertOldPair(const SoftJointLimit_Zorvo4& a, const SoftJointLimit_Zorvo4& b, SoftJointLimitSpring& spring,
                    SoftJointLimit& outA, SoftJointLimit& outB)
{
    spring.spring = std::max(a.spring, b.spring);
    spring.damper = std::max(a.damper, b.damper);
    outA = SoftJointLimit{a.limit, a.bounciness, 0.0f};
    outB = SoftJointLimit{b.limit, b.bounciness, 0.0f};
}

physx::PxD6JointDrive ToDrive(const JointDrive& drive)
{
    return physx::PxD6JointDrive((drive.mode & 1) ? drive.positionSpring : 0.0f, (drive.mode & 2) ? drive.positionDamper : 0.0f,
                                 drive.maximumForce);
}

} // namespace

// ---- Character -------------------------------------------------------------------------------------

template<class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferHead(transfer);
    TransferAnchors(transfer, true);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis", 0x200000);
    bool old = false;
    if constexpr (TransferFunction::IsReading())
        old = transfer.IsOldVersion(1);
    if (old)
    {
        SoftJointLimit_Zorvo4 low, high, swing1, swing2;
        transfer.Transfer(low, "m_LowTwistLimit");
        transfer.Transfer(high, "m_HighTwistLimit");
        transfer.Transfer(swing1, "m_Swing1Limit");
        transfer.Transfer(swing2, "m_Swing2Limit");
        ConvertOldPair(low, high, m_TwistLimitSpring, m_LowTwistLimit, m_HighTwistLimit);
        ConvertOldPair(swing1, swing2, m_SwingLimitSpring, m_Swing1Limit, m_Swing2Limit);
    }
    else
    {
        transfer.Transfer(m_TwistLimitSpring, "m_TwistLimitSpring");
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_SwingLimitSpring, "m_SwingLimitSpring");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    }
    transfer.Transfer(m_EnableProjection, "m_EnableProjection");
    transfer.Align();
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    TransferTail(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

void CharacterJoint::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_TwistLimitSpring = SoftJointLimitSpring();
    m_LowTwistLimit = SoftJointLimit{-20.0f, 0.0f, 0.0f};
    m_HighTwistLimit = SoftJointLimit{70.0f, 0.0f, 0.0f};
    m_SwingLimitSpring = SoftJointLimitSpring();
    m_Swing1Limit = SoftJointLimit{40.0f, 0.0f, 0.0f};
    m_Swing2Limit = SoftJointLimit{40.0f, 0.0f, 0.0f};
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180.0f;
}

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowTwistLimit = ClampTwistLimitPair(m_LowTwistLimit, m_HighTwistLimit, kLowLimitSide);
    m_HighTwistLimit = ClampTwistLimitPair(m_LowTwistLimit, m_HighTwistLimit, kHighLimitSide);
    m_Swing1Limit = ClampSwingLimit(m_Swing1Limit);
    m_Swing2Limit = ClampSwingLimit(m_Swing2Limit);
    m_TwistLimitSpring = ClampSpring(m_TwistLimitSpring);
    m_SwingLimitSpring = ClampSpring(m_SwingLimitSpring);
    m_ProjectionDistance = Clamp(m_ProjectionDistance, 0.0f, kJointClampMax);
    m_ProjectionAngle = Clamp(m_ProjectionAngle, 0.0f, 180.0f);
}

void CharacterJoint::ComputeWorldAxes(Vector3f& worldAnchor, Vector3f& worldAxis, Vector3f& worldNormal)
{
    Vector3f axis = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f(1, 0, 0) : m_Axis;
    Vector3f normal = m_SwingAxis;
    OrthoNormalize(&axis, &normal);
    Transform& transform = JointTransformOf(*this);
    worldAnchor = transform.TransformPoint(m_Anchor);
    worldAxis = transform.TransformDirection(axis);
    worldNormal = transform.TransformDirection(normal);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    UpdateJointFrames(1);
}

void CharacterJoint::CreatePhysXJoint()
{
    if (!CanCreatePhysXJoint())
    {
        ReleasePhysXJoint();
        return;
    }
    if (m_PxJoint == nullptr)
        m_PxJoint = physx::PxD6JointCreate(*GetPxPhysics(), OwnActor(), physx::PxTransform(), ConnectedActor(), physx::PxTransform());
    physx::PxD6Joint* d6 = m_PxJoint != nullptr ? m_PxJoint->is<physx::PxD6Joint>() : nullptr;
    if (d6 == nullptr)
        return;
    for (int axis = 0; axis < 6; ++axis)
        d6->setMotion(physx::PxD6Axis::Enum(axis), axis < 3 ? physx::PxD6Motion::eLOCKED : physx::PxD6Motion::eLIMITED);
    d6->setProjectionLinearTolerance(m_ProjectionDistance);
    d6->setProjectionAngularTolerance(JointRadians(m_ProjectionAngle));
    d6->setConstraintFlag(physx::PxConstraintFlag::ePROJECTION, m_EnableProjection);
    SetLowTwistLimit(m_LowTwistLimit);
    SetHighTwistLimit(m_HighTwistLimit);
    SetSwing1Limit(m_Swing1Limit);
    SetSwing2Limit(m_Swing2Limit);
    SetTwistLimitSpring(m_TwistLimitSpring);
    SetSwingLimitSpring(m_SwingLimitSpring);
    FinishJointSetup(0);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = ClampTwistLimitPair(limit, m_HighTwistLimit, kLowLimitSide);
    physx::PxD6Joint* d6 = m_PxJoint != nullptr ? m_PxJoint->is<physx::PxD6Joint>() : nullptr;
    if (d6 == nullptr)
        return;
    physx::PxJointAngularLimitPair pair = d6->getTwistLimit();
    pair.restitution = m_LowTwistLimit.bounciness;
    pair.lower = JointRadians(m_LowTwistLimit.limit);
    // A pair is never handed over upside down: a lower end above the upper one held by the kit
    // takes the high limit's end along.
    if (pair.lower > pair.upper)
        pair.upper = std::max(pair.lower, JointRadians(m_HighTwistLimit.limit));
    pair.contactDistance = LimitContactDistance(JointRadians(m_LowTwistLimit.contactDistance), m_LowTwistLimit.contactDistance > 0.0f,
                                                m_LowTwistLimit.bounciness, std::min(0.49f * (pair.upper - pair.lower), 0.1f));
    d6->setMotion(physx::PxD6Axis::eTWIST, physx::PxD6Motion::eLIMITED);
    d6->setTwistLimit(pair);
    if (pair.upper == pair.lower)
        d6->setMotion(physx::PxD6Axis::eTWIST, physx::PxD6Motion::eLOCKED);
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = ClampTwistLimitPair(m_LowTwistLimit, limit, kHighLimitSide);
    physx::PxD6Joint* d6 = m_PxJoint != nullptr ? m_PxJoint->is<physx::PxD6Joint>() : nullptr;
    if (d6 == nullptr)
        return;
    physx::PxJointAngularLimitPair pair = d6->getTwistLimit();
    pair.restitution = m_HighTwistLimit.bounciness;
    pair.upper = JointRadians(m_HighTwistLimit.limit);
    if (pair.upper < pair.lower)
        pair.lower = std::min(pair.upper, JointRadians(m_LowTwistLimit.limit));
    pair.contactDistance = LimitContactDistance(JointRadians(m_HighTwistLimit.contactDistance), m_HighTwistLimit.contactDistance > 0.0f,
                                                m_HighTwistLimit.bounciness, std::min(0.49f * (pair.upper - pair.lower), 0.1f));
    d6->setMotion(physx::PxD6Axis::eTWIST, physx::PxD6Motion::eLIMITED);
    d6->setTwistLimit(pair);
    if (pair.upper == pair.lower)
        d6->setMotion(physx::PxD6Axis::eTWIST, physx::PxD6Motion::eLOCKED);
}

void CharacterJoint::SetSwingLimit(const SoftJointLimit& limit, bool swing1)
{
    physx::PxD6Joint* d6 = m_PxJoint != nullptr ? m_PxJoint->is<physx::PxD6Joint>() : nullptr;
    if (d6 == nullptr)
        return;
    physx::PxJointLimitCone cone = d6->getSwingLimit();
    cone.restitution = limit.bounciness;
    const float angle = limit.limit == 0.0f ? kJointHalfPi : JointRadians(limit.limit);
    (swing1 ? cone.yAngle : cone.zAngle) = angle;
    cone.contactDistance = LimitContactDistance(JointRadians(limit.contactDistance), limit.contactDistance > 0.0f, limit.bounciness,
                                                std::min(0.49f * std::min(cone.yAngle, cone.zAngle), 0.1f));
    const physx::PxD6Axis::Enum axis = swing1 ? physx::PxD6Axis::eSWING1 : physx::PxD6Axis::eSWING2;
    d6->setMotion(axis, physx::PxD6Motion::eLIMITED);
    d6->setSwingLimit(cone);
    if (limit.limit == 0.0f)
        d6->setMotion(axis, physx::PxD6Motion::eLOCKED);
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = ClampSwingLimit(limit);
    SetSwingLimit(m_Swing1Limit, true);
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = ClampSwingLimit(limit);
    SetSwingLimit(m_Swing2Limit, false);
}

void CharacterJoint::SetTwistLimitSpring(const SoftJointLimitSpring& spring)
{
    m_TwistLimitSpring = ClampSpring(spring);
    physx::PxD6Joint* d6 = m_PxJoint != nullptr ? m_PxJoint->is<physx::PxD6Joint>() : nullptr;
    if (d6 == nullptr)
        return;
    physx::PxJointAngularLimitPair pair = d6->getTwistLimit();
    pair.stiffness = m_TwistLimitSpring.spring;
    pair.damping = m_TwistLimitSpring.damper;
    pair.contactDistance = LimitContactDistance(JointRadians(m_LowTwistLimit.contactDistance), m_LowTwistLimit.contactDistance > 0.0f,
                                                pair.restitution, std::min(0.49f * (pair.upper - pair.lower), 0.1f));
    d6->setTwistLimit(pair);
}

void CharacterJoint::SetSwingLimitSpring(const SoftJointLimitSpring& spring)
{
    m_SwingLimitSpring = ClampSpring(spring);
    physx::PxD6Joint* d6 = m_PxJoint != nullptr ? m_PxJoint->is<physx::PxD6Joint>() : nullptr;
    if (d6 == nullptr)
        return;
    physx::PxJointLimitCone cone = d6->getSwingLimit();
    cone.stiffness = m_SwingLimitSpring.spring;
    cone.damping = m_SwingLimitSpring.damper;
    d6->setSwingLimit(cone);
}

// ---- Configurable ----------------------------------------------------------------------------------

ConfigurableJoint::ConfigurableJoint(int memLabel) : Joint(memLabel) {}

template<class TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferHead(transfer);
    TransferAnchors(transfer, true);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis", 0x200000);
    static const char* const kMotionNames[6] = {"m_XMotion", "m_YMotion", "m_ZMotion",
                                                "m_AngularXMotion", "m_AngularYMotion", "m_AngularZMotion"};
    for (int axis = 0; axis < 6; ++axis)
        transfer.Transfer(m_Motions[axis], kMotionNames[axis]);
    bool old = false;
    if constexpr (TransferFunction::IsReading())
        old = transfer.IsOldVersion(1);
    if (old)
    {
        SoftJointLimit_Zorvo4 linear, low, high, y, z;
        transfer.Transfer(linear, "m_LinearLimit");
        transfer.Transfer(low, "m_LowAngularXLimit");
        transfer.Transfer(high, "m_HighAngularXLimit");
        transfer.Transfer(y, "m_AngularYLimit");
        transfer.Transfer(z, "m_AngularZLimit");
        m_LinearLimitSpring = SoftJointLimitSpring{linear.spring, linear.damper};
        m_LinearLimit = SoftJointLimit{linear.limit, linear.bounciness, 0.0f};
        ConvertOldPair(low, high, m_AngularXLimitSpring, m_LowAngularXLimit, m_HighAngularXLimit);
        ConvertOldPair(y, z, m_AngularYZLimitSpring, m_AngularYLimit, m_AngularZLimit);
    }
    else
    {
        transfer.Transfer(m_LinearLimitSpring, "m_LinearLimitSpring");
        transfer.Transfer(m_LinearLimit, "m_LinearLimit");
        transfer.Transfer(m_AngularXLimitSpring, "m_AngularXLimitSpring");
        transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
        transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
        transfer.Transfer(m_AngularYZLimitSpring, "m_AngularYZLimitSpring");
        transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
        transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    }
    transfer.Transfer(m_TargetPosition, "m_TargetPosition", 0x200000);
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity", 0x200000);
    transfer.Transfer(m_Drives[kXDrive], "m_XDrive");
    transfer.Transfer(m_Drives[kYDrive], "m_YDrive");
    transfer.Transfer(m_Drives[kZDrive], "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation");
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity", 0x200000);
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_Drives[kAngularXDrive], "m_AngularXDrive");
    transfer.Transfer(m_Drives[kAngularYZDrive], "m_AngularYZDrive");
    transfer.Transfer(m_Drives[kSlerpDrive], "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    transfer.Align();
    TransferTail(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

void ConfigurableJoint::ResetToDefaults()
{
    Super::ResetToDefaults();
    for (int32_t& motion : m_Motions)
        motion = 2;
    m_LinearLimitSpring = m_AngularXLimitSpring = m_AngularYZLimitSpring = SoftJointLimitSpring();
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    for (JointDrive& drive : m_Drives)
        drive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f(0, 0, 0);
    m_TargetRotation = Quaternionf(0, 0, 0, 1);
    m_SecondaryAxis = Vector3f(0, 1, 0);
}

void ConfigurableJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_LinearLimit = ClampLinearLimit(m_LinearLimit);
    m_LowAngularXLimit = ClampTwistLimitPair(m_LowAngularXLimit, m_HighAngularXLimit, kLowLimitSide);
    m_HighAngularXLimit = ClampTwistLimitPair(m_LowAngularXLimit, m_HighAngularXLimit, kHighLimitSide);
    m_AngularYLimit = ClampSwingLimit(m_AngularYLimit);
    m_AngularZLimit = ClampSwingLimit(m_AngularZLimit);
    m_LinearLimitSpring = ClampSpring(m_LinearLimitSpring);
    m_AngularXLimitSpring = ClampSpring(m_AngularXLimitSpring);
    m_AngularYZLimitSpring = ClampSpring(m_AngularYZLimitSpring);
    for (JointDrive& drive : m_Drives)
    {
        drive.positionSpring = Clamp(drive.positionSpring, 0.0f, kJointClampMax);
        drive.positionDamper = Clamp(drive.positionDamper, 0.0f, kJointClampMax);
        drive.maximumForce = Clamp(drive.maximumForce, 0.0f, kJointClampMax);
    }
    m_ProjectionDistance = Clamp(m_ProjectionDistance, 0.0f, kJointClampMax);
    m_ProjectionAngle = Clamp(m_ProjectionAngle, 0.0f, 180.0f);
    for (float* v : {&m_TargetPosition.x, &m_TargetPosition.y, &m_TargetPosition.z, &m_TargetVelocity.x, &m_TargetVelocity.y,
                     &m_TargetVelocity.z, &m_TargetAngularVelocity.x, &m_TargetAngularVelocity.y, &m_TargetAngularVelocity.z})
        *v = Clamp(*v, -kJointClampMax, kJointClampMax);
    const Quaternionf& q = m_TargetRotation;
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        m_TargetRotation = Quaternionf(0, 0, 0, 1);
}

void ConfigurableJoint::ComputeWorldAxes(Vector3f& worldAnchor, Vector3f& worldAxis, Vector3f& worldNormal)
{
    Vector3f axis = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f(1, 0, 0) : m_Axis;
    Vector3f normal = m_SecondaryAxis;
    OrthoNormalize(&axis, &normal);
    Transform& transform = JointTransformOf(*this);
    worldAnchor = transform.TransformPoint(m_Anchor);
    if (m_ConfiguredInWorldSpace)
    {
        worldAxis = axis;
        worldNormal = normal;
        return;
    }
    worldAxis = transform.TransformDirection(axis);
    worldNormal = transform.TransformDirection(normal);
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    UpdateJointFrames(1);
}

void ConfigurableJoint::CreatePhysXJoint()
{
    if (!CanCreatePhysXJoint())
    {
        ReleasePhysXJoint();
        return;
    }
    if (m_PxJoint == nullptr)
        m_PxJoint = physx::PxD6JointCreate(*GetPxPhysics(), OwnActor(), physx::PxTransform(), ConnectedActor(), physx::PxTransform());
    if (m_PxJoint == nullptr || m_PxJoint->is<physx::PxD6Joint>() == nullptr)
        return;
    ApplyD6Configuration();
    FinishWithSwap();
}

void ConfigurableJoint::ApplyD6Configuration()
{
    physx::PxD6Joint& d6 = *m_PxJoint->is<physx::PxD6Joint>();
    using physx::PxD6Axis;
    using physx::PxD6Motion;
    const PxD6Axis::Enum order[6] = {PxD6Axis::eX, PxD6Axis::eY, PxD6Axis::eZ, PxD6Axis::eSWING1, PxD6Axis::eSWING2, PxD6Axis::eTWIST};
    const int motionOf[6] = {m_Motions[0], m_Motions[1], m_Motions[2], m_Motions[4], m_Motions[5], m_Motions[3]};
    for (int i = 0; i < 6; ++i)
        d6.setMotion(order[i], PxD6Motion::Enum(motionOf[i]));

    // Linear limit.
    if (m_LinearLimit.limit != 0.0f)
    {
        physx::PxJointLinearLimit limit;
        limit.restitution = m_LinearLimit.bounciness;
        limit.bounceThreshold = 0.0f;
        limit.stiffness = m_LinearLimitSpring.spring;
        limit.damping = m_LinearLimitSpring.damper;
        limit.value = m_LinearLimit.limit;
        limit.contactDistance = LimitContactDistance(m_LinearLimit.contactDistance, m_LinearLimit.contactDistance > 0.0f,
                                                     m_LinearLimit.bounciness, 0.01f);
        d6.setLinearLimit(limit);
    }
    else
        for (int axis = 0; axis < 3; ++axis)
            if (m_Motions[axis] == 1)
                d6.setMotion(PxD6Axis::Enum(axis), PxD6Motion::eLOCKED);

    // Swing cone.
    physx::PxJointLimitCone cone;
    cone.yAngle = m_AngularYLimit.limit == 0.0f ? kJointHalfPi : JointRadians(m_AngularYLimit.limit);
    cone.zAngle = m_AngularZLimit.limit == 0.0f ? kJointHalfPi : JointRadians(m_AngularZLimit.limit);
    cone.restitution = m_AngularYLimit.bounciness;
    cone.bounceThreshold = 0.5f;
    cone.stiffness = m_AngularYZLimitSpring.spring;
    cone.damping = m_AngularYZLimitSpring.damper;
    cone.contactDistance = LimitContactDistance(JointRadians(m_AngularYLimit.contactDistance), m_AngularYLimit.contactDistance > 0.0f,
                                                m_AngularYLimit.bounciness, std::min(0.49f * std::min(cone.yAngle, cone.zAngle), 0.1f));
    d6.setSwingLimit(cone);
    if (m_AngularYLimit.limit == 0.0f && m_Motions[4] == 1)
        d6.setMotion(PxD6Axis::eSWING1, PxD6Motion::eLOCKED);
    if (m_AngularZLimit.limit == 0.0f && m_Motions[5] == 1)
        d6.setMotion(PxD6Axis::eSWING2, PxD6Motion::eLOCKED);

    // Twist pair (angles not negated).
    physx::PxJointAngularLimitPair pair;
    pair.lower = JointRadians(m_LowAngularXLimit.limit);
    pair.upper = JointRadians(m_HighAngularXLimit.limit);
    pair.restitution = m_LowAngularXLimit.bounciness;
    pair.bounceThreshold = 0.5f;
    pair.stiffness = m_AngularXLimitSpring.spring;
    pair.damping = m_AngularXLimitSpring.damper;
    const float range = pair.upper - pair.lower;
    pair.contactDistance = LimitContactDistance(Clamp(JointRadians(m_LowAngularXLimit.contactDistance), 0.0f, range),
                                                m_LowAngularXLimit.contactDistance > 0.0f, m_LowAngularXLimit.bounciness,
                                                std::min(0.49f * range, 0.1f));
    d6.setTwistLimit(pair);
    if (m_LowAngularXLimit.limit == m_HighAngularXLimit.limit && m_Motions[3] == 1)
        d6.setMotion(PxD6Axis::eTWIST, PxD6Motion::eLOCKED);

    // Drives.
    using physx::PxD6Drive;
    d6.setDrive(PxD6Drive::eX, ToDrive(m_Drives[kXDrive]));
    d6.setDrive(PxD6Drive::eY, ToDrive(m_Drives[kYDrive]));
    d6.setDrive(PxD6Drive::eZ, ToDrive(m_Drives[kZDrive]));
    if (m_RotationDriveMode != 0)
        d6.setDrive(PxD6Drive::eSLERP, ToDrive(m_Drives[kSlerpDrive]));
    else
    {
        d6.setDrive(PxD6Drive::eTWIST, ToDrive(m_Drives[kAngularXDrive]));
        d6.setDrive(PxD6Drive::eSWING, ToDrive(m_Drives[kAngularYZDrive]));
    }
    // The target rotation reaches the kit as a unit rotation: one of zero length is the identity.
    physx::PxQuat rotation = ToPx(m_TargetRotation);
    const float length = rotation.magnitude();
    rotation = length > 0.0f && std::isfinite(length) ? physx::PxQuat(rotation.x / length, rotation.y / length, rotation.z / length,
                                                                      rotation.w / length)
                                                      : physx::PxQuat(0, 0, 0, 1);
    d6.setDrivePosition(physx::PxTransform(ToPx(m_TargetPosition), rotation));
    d6.setDriveVelocity(ToPx(m_TargetVelocity), ToPx(m_TargetAngularVelocity));
    d6.setProjectionLinearTolerance(m_ProjectionDistance);
    d6.setProjectionAngularTolerance(JointRadians(m_ProjectionAngle));
    d6.setConstraintFlag(physx::PxConstraintFlag::ePROJECTION, m_ProjectionMode == 1);
}

void ConfigurableJoint::FinishWithSwap()
{
    const bool computed = FinishJointSetup(m_SwapBodies ? 1 : 0);
    // The frames were computed for the own body in slot 0: with swapped bodies each goes to the
    // body it belongs to. Frames kept from an earlier finish were exchanged then already.
    if (!m_SwapBodies || !computed || m_PxJoint == nullptr)
        return;
    const physx::PxTransform frame0 = m_PxJoint->getLocalPose(physx::PxJointActorIndex::eACTOR0);
    const physx::PxTransform frame1 = m_PxJoint->getLocalPose(physx::PxJointActorIndex::eACTOR1);
    m_PxJoint->setLocalPose(physx::PxJointActorIndex::eACTOR0, frame1);
    m_PxJoint->setLocalPose(physx::PxJointActorIndex::eACTOR1, frame0);
}

void RegisterCharacterAndConfigurableJointClasses()
{
    SetClassImplementation(ClassID_CharacterJoint, &CharacterJoint::ProduceInstance, int(sizeof(CharacterJoint)));
    SetClassImplementation(ClassID_ConfigurableJoint, &ConfigurableJoint::ProduceInstance, int(sizeof(ConfigurableJoint)));
}
