// The joint base (frames, connected anchor, the kit joint's life and shared settings), the clamp
// helpers, and the hinge, fixed and spring joints.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/PhysX/PxJoints.h"
#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/Math/MathConstants.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(Joint)
IMPLEMENT_OBJECT_CLASS(HingeJoint)
IMPLEMENT_OBJECT_CLASS(FixedJoint)
IMPLEMENT_OBJECT_CLASS(SpringJoint)

namespace
{
constexpr float kJointFloatMax = std::numeric_limits<float>::max();

Transform* TransformOfComponent(const Zorvo::Component* component)
{
    Zorvo::GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

// The rotation whose matrix has the columns x, y and x cross y (standard conversion, normalised).
physx::PxQuat RotationFromColumns(const Vector3f& x, const Vector3f& y)
{
    const Vector3f z = Cross(x, y);
    const float m[3][3] = {{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}};
    float q[4]; // x, y, z, w
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace >= 0.0f)
    {
        float s = std::sqrt(trace + 1.0f);
        q[3] = 0.5f * s;
        s = 0.5f / s;
        q[0] = (m[2][1] - m[1][2]) * s;
        q[1] = (m[0][2] - m[2][0]) * s;
        q[2] = (m[1][0] - m[0][1]) * s;
    }
    else
    {
        int i = 0;
        if (m[1][1] > m[0][0])
            i = 1;
        if (m[2][2] > m[i][i])
            i = 2;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        float s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
        q[i] = 0.5f * s;
        s = 0.5f / s;
        q[3] = (m[k][j] - m[j][k]) * s;
        q[j] = (m[j][i] + m[i][j]) * s;
        q[k] = (m[k][i] + m[i][k]) * s;
    }
    return physx::PxQuat(q[0], q[1], q[2], q[3]).getNormalized();
}

void WakeActor(physx::PxRigidActor* actor)
{
    if (actor == nullptr || actor->getScene() == nullptr)
        return;
    if (physx::PxRigidDynamic* dynamic = actor->is<physx::PxRigidDynamic>())
        if (!(dynamic->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC))
            dynamic->wakeUp();
}

physx::PxJointAngularLimitPair MakePair(float lower, float upper)
{
    physx::PxJointAngularLimitPair pair;
    pair.lower = lower;
    pair.upper = upper;
    return pair;
}
} // namespace

float LimitContactDistance(float converted, bool useConverted, float bounciness, float defaultValue)
{
    const float c = useConverted ? converted : defaultValue;
    if (bounciness > 0.0f)
        return 0.00001f;
    return std::max(c, 0.2f);
}

SoftJointLimit ClampTwistLimitPair(const SoftJointLimit& low, const SoftJointLimit& high, JointLimitSide side)
{
    const float lowLimit = Clamp(low.limit, -177.0f, 177.0f);
    const float highLimit = Clamp(high.limit, -177.0f, 177.0f);
    const SoftJointLimit& own = side == kLowLimitSide ? low : high;
    SoftJointLimit out;
    out.limit = side == kLowLimitSide ? std::min(lowLimit, highLimit) : std::max(lowLimit, highLimit);
    out.bounciness = Clamp(own.bounciness, 0.0f, 1.0f);
    out.contactDistance = Clamp(own.contactDistance, 0.0f, kJointClampMax);
    return out;
}

SoftJointLimit ClampSwingLimit(const SoftJointLimit& limit)
{
    SoftJointLimit out = limit;
    if (limit.limit != 0.0f)
        out.limit = limit.limit < 3.0f ? 3.0f : (limit.limit > 177.0f ? 177.0f : limit.limit);
    out.bounciness = Clamp(limit.bounciness, 0.0f, 1.0f);
    out.contactDistance = Clamp(limit.contactDistance, 0.0f, kJointClampMax);
    return out;
}

SoftJointLimit ClampLinearLimit(const SoftJointLimit& limit)
{
    SoftJointLimit out = limit;
    if (limit.limit != 0.0f)
        out.limit = Clamp(limit.limit, 0.001f, kJointClampMax);
    out.bounciness = Clamp(limit.bounciness, 0.0f, 1.0f);
    out.contactDistance = Clamp(limit.contactDistance, 0.0f, kJointClampMax);
    return out;
}

// ---- Joint -----------------------------------------------------------------------------------------

Joint::Joint(int memLabel)
    : Zorvo::Component(memLabel), m_BreakForce(std::numeric_limits<float>::infinity()),
      m_BreakTorque(std::numeric_limits<float>::infinity())
{
}

Joint::~Joint() {}

template<class TransferFunction>
void Joint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer);
    TransferTail(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Joint)

void Joint::CleanupBeforeDestroy()
{
    ReleasePhysXJoint();
    Super::CleanupBeforeDestroy();
}

void Joint::PostLoad(int mode)
{
    Super::PostLoad(mode);
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy())
        CreatePhysXJoint();
    else
        ReleasePhysXJoint();
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    Rigidbody* own = GetOwnBody();
    if (own != nullptr && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Anchor = Vector3f(0, 0, 0);
    AABB bounds;
    if (Zorvo::GameObject* go = GetGameObjectPtr())
        if (CalculateLocalAABBFromRenderer(*go, bounds))
            m_Anchor = Vector3f(0, bounds.m_Center.y + bounds.m_Extent.y, 0);
    m_ConnectedAnchor = Vector3f(0, 0, 0);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1, 0, 0);
}

void Joint::Deactivate(int mode)
{
    ReleasePhysXJoint();
    Super::Deactivate(mode);
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    UpdateJointFrames(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    UpdateJointFrames(2);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    UpdateJointFrames(2);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    UpdateJointFrames(3);
}

void Joint::SetEnableCollision(bool value)
{
    m_EnableCollision = value;
    if (m_PxJoint != nullptr)
        m_PxJoint->setConstraintFlag(physx::PxConstraintFlag::eCOLLISION_ENABLED, value);
}

void Joint::UpdateJointFrames(int flags)
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy() && m_PxJoint != nullptr)
        ApplyJointFrames(flags);
}

Rigidbody* Joint::GetOwnBody() const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Rigidbody*>(go->GetComponentExactClassID(ClassID_Rigidbody)) : nullptr;
}

Rigidbody* Joint::GetConnectedBody() const { return m_ConnectedBody; }

void Joint::SetConnectedBody(Rigidbody* body) { m_ConnectedBody = PPtr<Rigidbody>(body); }

physx::PxRigidActor* Joint::OwnActor() const
{
    Rigidbody* body = GetOwnBody();
    return body != nullptr ? body->GetActor() : nullptr;
}

physx::PxRigidActor* Joint::ConnectedActor() const
{
    Rigidbody* body = m_ConnectedBody;
    return body != nullptr ? body->GetActor() : nullptr;
}

bool Joint::CanCreatePhysXJoint() const
{
    // A joint whose game object has no body (data that breaks the component rules) gets no kit joint.
    Rigidbody* body = GetOwnBody();
    if (body == nullptr || GetPxPhysics() == nullptr)
        return false;
    body->Create(true);
    return body->GetActor() != nullptr;
}

void Joint::WakeJointActors()
{
    if (m_PxJoint == nullptr)
        return;
    physx::PxRigidActor *a0, *a1;
    m_PxJoint->getActors(a0, a1);
    WakeActor(a0);
    WakeActor(a1);
}

void Joint::ComputeWorldAxes(Vector3f& worldAnchor, Vector3f& worldAxis, Vector3f& worldNormal)
{
    Vector3f axis = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f(1, 0, 0) : m_Axis;
    Vector3f normal = Cross(axis, m_Anchor);
    OrthoNormalize(&axis, &normal);
    Transform& transform = *TransformOfComponent(this);
    worldAnchor = transform.TransformPoint(m_Anchor);
    worldAxis = transform.TransformDirection(axis);
    worldNormal = transform.TransformDirection(normal);
}

Vector3f Joint::ResolveConnectedAnchor(bool autoConfigure)
{
    Rigidbody* connected = m_ConnectedBody;
    Transform* t1 = TransformOfComponent(connected);
    if (autoConfigure)
    {
        const Vector3f w = TransformOfComponent(this)->TransformPoint(m_Anchor);
        if (t1 != nullptr)
        {
            m_ConnectedAnchor = t1->InverseTransformPoint(w);
            return t1->TransformPoint(m_ConnectedAnchor);
        }
        m_ConnectedAnchor = w;
        return w;
    }
    return t1 != nullptr ? t1->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

void Joint::ApplyJointFrames(int flags)
{
    if (m_PxJoint == nullptr)
        return;
    Vector3f a, x, y;
    ComputeWorldAxes(a, x, y);
    const Vector3f c = ResolveConnectedAnchor(m_AutoConfigureConnectedAnchor);
    Transform& t0 = *TransformOfComponent(this);
    Rigidbody* connected = m_ConnectedBody;
    Transform* t1 = TransformOfComponent(connected);

    physx::PxTransform frame0 = m_PxJoint->getLocalPose(physx::PxJointActorIndex::eACTOR0);
    if (flags & 2)
        frame0.p = ToPx(t0.InverseTransformDirection(a - t0.GetPosition()));
    if (flags & 1)
        frame0.q = RotationFromColumns(t0.InverseTransformDirection(x), t0.InverseTransformDirection(y));
    m_PxJoint->setLocalPose(physx::PxJointActorIndex::eACTOR0, frame0);

    physx::PxTransform frame1 = m_PxJoint->getLocalPose(physx::PxJointActorIndex::eACTOR1);
    if (t1 != nullptr)
    {
        if (flags & 2)
            frame1.p = ToPx(t1->InverseTransformDirection(c - t1->GetPosition()));
        if (flags & 1)
            frame1.q = RotationFromColumns(t1->InverseTransformDirection(x), t1->InverseTransformDirection(y));
    }
    else
    {
        if (flags & 2)
            frame1.p = ToPx(c);
        if (flags & 1)
            frame1.q = RotationFromColumns(x, y);
    }
    m_PxJoint->setLocalPose(physx::PxJointActorIndex::eACTOR1, frame1);
}

void Joint::SetEnablePreprocessing(bool value)
{
    m_EnablePreprocessing = value;
    if (m_PxJoint == nullptr)
        return;
    m_PxJoint->setConstraintFlag(physx::PxConstraintFlag::eDISABLE_PREPROCESSING, !value);
    m_PxJoint->getConstraint()->setMinResponseThreshold(value ? 0.0f : 0.00000001f);
}

bool Joint::FinishJointSetup(int ownActorIndex)
{
    if (m_PxJoint == nullptr)
        return false;
    m_PxJoint->setBreakForce(std::isinf(m_BreakForce) && m_BreakForce > 0 ? kJointFloatMax : m_BreakForce,
                             std::isinf(m_BreakTorque) && m_BreakTorque > 0 ? kJointFloatMax : m_BreakTorque);
    m_PxJoint->userData = this;
    SetEnablePreprocessing(m_EnablePreprocessing);
    m_PxJoint->setConstraintFlag(physx::PxConstraintFlag::eCOLLISION_ENABLED, m_EnableCollision);
    m_PxJoint->setConstraintFlag(physx::PxConstraintFlag::eVISUALIZATION, false);

    physx::PxRigidActor* slots[2];
    m_PxJoint->getActors(slots[0], slots[1]);
    bool changed = false;
    physx::PxRigidActor* own = nullptr;
    if (Rigidbody* body = GetOwnBody())
    {
        body->Create(true);
        body->SetPoseFromTransform();
        own = body->GetActor();
    }
    changed |= slots[ownActorIndex] != own;
    slots[ownActorIndex] = own;
    physx::PxRigidActor* other = nullptr;
    Rigidbody* connected = m_ConnectedBody;
    if (connected != nullptr && connected->GetGameObjectPtr() != nullptr && connected->GetGameObject().IsActiveInHierarchy())
    {
        connected->Create(true);
        connected->SetPoseFromTransform();
        other = connected->GetActor();
    }
    changed |= slots[1 - ownActorIndex] != other;
    slots[1 - ownActorIndex] = other;
    bool computed = false;
    if (changed)
    {
        m_PxJoint->setActors(slots[0], slots[1]);
        ApplyJointFrames(3);
        computed = true;
    }
    if (m_FramesDirty)
    {
        ApplyJointFrames(3);
        m_FramesDirty = false;
        computed = true;
    }
    return computed;
}

void Joint::ReleasePhysXJoint()
{
    if (m_PxJoint == nullptr)
        return;
    m_PxJoint->release();
    m_PxJoint = nullptr;
    m_FramesDirty = true;
    if (Rigidbody* connected = m_ConnectedBody)
        connected->WakeUpActor();
    if (Rigidbody* own = GetOwnBody())
        own->WakeUpActor();
}

void Joint::GetConstraintForce(Vector3f& force, Vector3f& torque) const
{
    physx::PxVec3 linear(0), angular(0);
    if (m_PxJoint != nullptr)
        m_PxJoint->getConstraint()->getForce(linear, angular);
    force = FromPx(linear);
    torque = FromPx(angular);
}

// ---- Hinge -----------------------------------------------------------------------------------------

template<class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    TransferHead(transfer);
    TransferAnchors(transfer, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTail(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

void HingeJoint::ComputeLimitAngles(float& lower, float& upper) const
{
    lower = JointRadians(-Clamp(m_Limits.max, -177.0f, 177.0f));
    upper = JointRadians(-Clamp(m_Limits.min, -177.0f, 177.0f));
}

void HingeJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor.targetVelocity = Clamp(m_Motor.targetVelocity, -kJointClampMax, kJointClampMax);
    m_Motor.force = Clamp(m_Motor.force, 0.0f, kJointClampMax);
    m_Limits.min = Clamp(m_Limits.min, -kJointClampMax, kJointClampMax);
    m_Limits.max = Clamp(m_Limits.max, -kJointClampMax, kJointClampMax);
    if (m_Limits.max < m_Limits.min)
        std::swap(m_Limits.min, m_Limits.max);
    m_Limits.bounciness = Clamp(m_Limits.bounciness, 0.0f, kJointClampMax);
    m_Limits.bounceMinVelocity = Clamp(m_Limits.bounceMinVelocity, 0.0f, kJointClampMax);
    m_Limits.contactDistance = Clamp(m_Limits.contactDistance, 0.0f, kJointClampMax);
    m_Spring.spring = Clamp(m_Spring.spring, 0.0f, kJointClampMax);
    m_Spring.damper = Clamp(m_Spring.damper, 0.0f, kJointClampMax);
    m_Spring.targetPosition = Clamp(m_Spring.targetPosition, -180.0f, 180.0f);
}

void HingeJoint::CreatePhysXJoint()
{
    if (!CanCreatePhysXJoint())
    {
        ReleasePhysXJoint();
        return;
    }
    m_UsesD6 = m_UseSpring && !m_UseMotor;
    // Saved frames.
    physx::PxTransform frame0, frame1;
    if (m_PxJoint != nullptr)
    {
        frame0 = m_PxJoint->getLocalPose(physx::PxJointActorIndex::eACTOR0);
        frame1 = m_PxJoint->getLocalPose(physx::PxJointActorIndex::eACTOR1);
        m_PxJoint->release();
        m_PxJoint = nullptr;
    }
    physx::PxPhysics& physics = *GetPxPhysics();
    float lower, upper;
    ComputeLimitAngles(lower, upper);
    physx::PxD6Joint* d6 = nullptr;
    physx::PxRevoluteJoint* revolute = nullptr;
    if (m_UsesD6)
    {
        d6 = physx::PxD6JointCreate(physics, OwnActor(), physx::PxTransform(), ConnectedActor(), physx::PxTransform());
        m_PxJoint = d6;
        if (d6 != nullptr)
            for (int axis = 0; axis < 6; ++axis)
                d6->setMotion(physx::PxD6Axis::Enum(axis), axis != physx::PxD6Axis::eTWIST ? physx::PxD6Motion::eLOCKED
                                                           : m_UseLimits                    ? physx::PxD6Motion::eLIMITED
                                                                                            : physx::PxD6Motion::eFREE);
    }
    else
    {
        revolute = physx::PxRevoluteJointCreate(physics, OwnActor(), physx::PxTransform(), ConnectedActor(), physx::PxTransform());
        m_PxJoint = revolute;
    }
    if (m_PxJoint == nullptr)
        return;
    WakeJointActors();

    // Limits in use.
    if (d6 != nullptr)
        d6->setMotion(physx::PxD6Axis::eTWIST, !m_UseLimits ? physx::PxD6Motion::eFREE
                                               : lower != upper ? physx::PxD6Motion::eLIMITED
                                                                : physx::PxD6Motion::eLOCKED);
    else
        revolute->setRevoluteJointFlag(physx::PxRevoluteJointFlag::eLIMIT_ENABLED, m_UseLimits);
    WakeJointActors();
    if (m_UseLimits)
    {
        physx::PxJointAngularLimitPair pair = MakePair(lower, upper);
        pair.restitution = m_Limits.bounciness;
        pair.bounceThreshold = m_Limits.bounceMinVelocity;
        const float range = upper - lower;
        pair.contactDistance = LimitContactDistance(Clamp(JointRadians(m_Limits.contactDistance), 0.0f, range),
                                                    m_Limits.contactDistance > 0.0f, m_Limits.bounciness,
                                                    std::min(0.49f * range, 0.1f));
        if (d6 != nullptr)
        {
            d6->setMotion(physx::PxD6Axis::eTWIST, lower != upper ? physx::PxD6Motion::eLIMITED : physx::PxD6Motion::eLOCKED);
            d6->setTwistLimit(pair);
        }
        else
            revolute->setLimit(pair);
        WakeJointActors();
    }
    if (m_UsesD6)
    {
        d6->setDrive(physx::PxD6Drive::eTWIST, physx::PxD6JointDrive(m_Spring.spring, m_Spring.damper, kJointFloatMax));
        const float h = -0.5f * JointRadians(m_Spring.targetPosition);
        d6->setDrivePosition(physx::PxTransform(physx::PxVec3(0), physx::PxQuat(std::sin(h), 0, 0, std::cos(h))));
        WakeJointActors();
    }
    if (m_UseMotor && revolute != nullptr)
    {
        revolute->setRevoluteJointFlag(physx::PxRevoluteJointFlag::eDRIVE_ENABLED, true);
        WakeJointActors();
    }
    if (revolute != nullptr)
    {
        revolute->setDriveVelocity(-JointRadians(m_Motor.targetVelocity));
        revolute->setDriveForceLimit(m_Motor.force);
        revolute->setRevoluteJointFlag(physx::PxRevoluteJointFlag::eDRIVE_FREESPIN, m_Motor.freeSpin != 0);
        WakeJointActors();
    }
    m_PxJoint->setLocalPose(physx::PxJointActorIndex::eACTOR0, frame0);
    m_PxJoint->setLocalPose(physx::PxJointActorIndex::eACTOR1, frame1);
    WakeJointActors();
    FinishJointSetup(0);
}

// ---- Fixed -----------------------------------------------------------------------------------------

template<class TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    TransferHead(transfer);
    TransferTail(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

void FixedJoint::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Anchor = Vector3f(0, 0, 0);
}

void FixedJoint::CreatePhysXJoint()
{
    if (!CanCreatePhysXJoint())
    {
        ReleasePhysXJoint();
        return;
    }
    if (m_PxJoint == nullptr)
        m_PxJoint = physx::PxFixedJointCreate(*GetPxPhysics(), OwnActor(), physx::PxTransform(), ConnectedActor(),
                                              physx::PxTransform());
    FinishJointSetup(0);
}

// ---- Spring ----------------------------------------------------------------------------------------

template<class TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferHead(transfer);
    TransferAnchors(transfer, false);
    transfer.Transfer(m_Spring, "m_Spring", 0x800);
    transfer.Transfer(m_Damper, "m_Damper", 0x800);
    transfer.Transfer(m_MinDistance, "m_MinDistance", 0x800);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", 0x800);
    transfer.Transfer(m_Tolerance, "m_Tolerance", 0x800);
    TransferTail(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

void SpringJoint::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.0f;
    m_Spring = 10.0f;
    m_Damper = 0.2f;
    m_Tolerance = 0.025f;
}

void SpringJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_Spring = Clamp(m_Spring, 0.0f, kJointClampMax);
    m_Damper = Clamp(m_Damper, 0.0f, kJointClampMax);
    m_MinDistance = Clamp(m_MinDistance, 0.0f, kJointClampMax);
    m_MaxDistance = Clamp(m_MaxDistance, 0.0f, kJointClampMax);
    m_Tolerance = Clamp(m_Tolerance, 1e-20f, kJointClampMax);
}

void SpringJoint::CreatePhysXJoint()
{
    if (!CanCreatePhysXJoint())
    {
        ReleasePhysXJoint();
        return;
    }
    if (m_PxJoint == nullptr)
        m_PxJoint = physx::PxDistanceJointCreate(*GetPxPhysics(), OwnActor(), physx::PxTransform(), ConnectedActor(),
                                                 physx::PxTransform());
    physx::PxDistanceJoint* joint = m_PxJoint != nullptr ? m_PxJoint->is<physx::PxDistanceJoint>() : nullptr;
    if (joint == nullptr)
        return;
    joint->setStiffness(m_Spring);
    joint->setDamping(m_Damper);
    joint->setTolerance(m_Tolerance);
    if (joint->getMinDistance() < m_MaxDistance)
    {
        joint->setMinDistance(m_MinDistance);
        joint->setMaxDistance(m_MaxDistance);
    }
    else
    {
        joint->setMinDistance(m_MaxDistance);
        joint->setMaxDistance(m_MinDistance);
    }
    joint->setDistanceJointFlags(physx::PxDistanceJointFlags(joint->getDistanceJointFlags() | 0xE));
    FinishJointSetup(0);
}

void RegisterCharacterAndConfigurableJointClasses();

void RegisterJointClasses()
{
    SetClassImplementation(ClassID_Joint, &Joint::ProduceInstance, int(sizeof(Joint)));
    SetClassImplementation(ClassID_HingeJoint, &HingeJoint::ProduceInstance, int(sizeof(HingeJoint)));
    SetClassImplementation(ClassID_FixedJoint, &FixedJoint::ProduceInstance, int(sizeof(FixedJoint)));
    SetClassImplementation(ClassID_SpringJoint, &SpringJoint::ProduceInstance, int(sizeof(SpringJoint)));
    RegisterCharacterAndConfigurableJointClasses();
}
