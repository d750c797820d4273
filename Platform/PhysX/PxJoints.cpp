// The kit's joints on Bullet constraints (see PxJoints.h for what they do).

#include "Platform/PhysX/PxJoints.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include "Platform/PhysX/PxInternal.h"

namespace physx
{
namespace
{
// Every live joint, oldest first: the order in which constraints enter worlds and breaks are found.
std::vector<PxJoint*>& Joints()
{
    static std::vector<PxJoint*> joints;
    return joints;
}

// Bullet's hinge turns about its frames' Z axes; the kit's revolute joints about X.
const btQuaternion& HingeAxisTurn()
{
    static const btQuaternion turn(btVector3(0, 1, 0), SIMD_HALF_PI);
    return turn;
}

// The largest y angle of a swing cone the rotation order can hold.
constexpr PxReal kMaxSwingY = 1.5608f;
// Limits beyond this are as good as none for the solver and keep its arithmetic finite.
constexpr PxReal kLargestLimit = 1e18f;

btScalar Clip(PxReal value) { return btScalar(std::clamp(value, -kLargestLimit, kLargestLimit)); }

bool IsFiniteNonNegative(PxReal v) { return PxIsFinite(v) && v >= 0; }

// The angles Bullet's six-axis constraint (order X, Y, Z) gives a relative rotation. They are the
// kit's twist, swing 1 and swing 2 negated: Bullet reads the rotation from frame 1 back to frame 0.
btVector3 BulletAnglesXYZ(const btQuaternion& q)
{
    const btMatrix3x3 m(q);
    const btScalar s = btClamped(m[2][0], btScalar(-1), btScalar(1));
    return btVector3(btAtan2(-m[2][1], m[2][2]), btAsin(s), btAtan2(-m[1][0], m[0][0]));
}

// The distance joint's row (see PxJoints.h): inactive inside the range widened by the tolerance,
// otherwise one unilateral row back to the range, soft with the spring.
class DistanceRow : public btTypedConstraint
{
public:
    DistanceRow(btRigidBody& a, btRigidBody& b) : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b) {}

    btTransform frameA, frameB;
    PxReal minDistance = 0, maxDistance = 0, tolerance = 0, stiffness = 0, damping = 0;
    PxDistanceJointFlags flags = 0;

    void getInfo1(btConstraintInfo1* info) override
    {
        Evaluate();
        info->m_numConstraintRows = mSide != 0 ? 1 : 0;
        info->nub = 6 - info->m_numConstraintRows;
    }

    void getInfo2(btConstraintInfo2* info) override
    {
        if (mSide == 0)
            return;
        // n points the way the row's (never negative) impulse moves body A: towards B when the
        // frames are too far apart, away from it when too close.
        const btVector3 n = mDirection * btScalar(mSide > 0 ? 1 : -1);
        const btVector3 rA = mPointA - m_rbA.getCenterOfMassPosition();
        const btVector3 rB = mPointB - m_rbB.getCenterOfMassPosition();
        const btVector3 angularA = rA.cross(n), angularB = rB.cross(n);
        for (int i = 0; i < 3; ++i)
        {
            info->m_J1linearAxis[i] = n[i];
            info->m_J2linearAxis[i] = -n[i];
            info->m_J1angularAxis[i] = angularA[i];
            info->m_J2angularAxis[i] = -angularB[i];
        }
        // The row's velocity: the rate at which the frames move back towards the range.
        const btScalar rowVelocity = n.dot(m_rbA.getLinearVelocity()) + angularA.dot(m_rbA.getAngularVelocity()) -
                                     n.dot(m_rbB.getLinearVelocity()) - angularB.dot(m_rbB.getAngularVelocity());
        const btScalar error = mSide > 0 ? btScalar(mDistance - maxDistance) : btScalar(minDistance - mDistance);
        info->m_lowerLimit[0] = 0;
        if (flags & PxDistanceJointFlag::eSPRING_ENABLED)
        {
            // An explicit spring: the impulse of the spring and damper forces over the step, handed
            // to the solver as the row's bound with a target it cannot reach.
            const btScalar dt = btScalar(1) / info->fps;
            const btScalar impulse = std::max(btScalar(0), (btScalar(stiffness) * error - btScalar(damping) * rowVelocity) * dt);
            const btScalar response = m_rbA.getInvMass() + m_rbB.getInvMass() +
                                      angularA.dot(m_rbA.getInvInertiaTensorWorld() * angularA) +
                                      angularB.dot(m_rbB.getInvInertiaTensorWorld() * angularB);
            info->m_constraintError[0] = rowVelocity + impulse * response;
            info->m_upperLimit[0] = impulse;
            return;
        }
        info->m_constraintError[0] = info->fps * info->erp * error;
        info->m_upperLimit[0] = SIMD_INFINITY;
    }

    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    void Evaluate()
    {
        mPointA = m_rbA.getCenterOfMassTransform() * frameA.getOrigin();
        mPointB = m_rbB.getCenterOfMassTransform() * frameB.getOrigin();
        const btVector3 d = mPointB - mPointA;
        mDistance = PxReal(d.length());
        mDirection = mDistance > 1e-6f ? d / btScalar(mDistance) : btVector3(1, 0, 0);
        mSide = 0;
        const bool spring = (flags & PxDistanceJointFlag::eSPRING_ENABLED) != 0;
        if (spring && double(stiffness) + damping <= 0)
            return;
        if ((flags & PxDistanceJointFlag::eMAX_DISTANCE_ENABLED) && mDistance > maxDistance + tolerance)
            mSide = 1;
        else if ((flags & PxDistanceJointFlag::eMIN_DISTANCE_ENABLED) && mDistance < minDistance - tolerance)
            mSide = -1;
    }

    btVector3 mPointA, mPointB, mDirection;
    PxReal mDistance = 0;
    int mSide = 0;
};
} // namespace

struct PxJointCore
{
    PxJoint* owner = nullptr;
    btTypedConstraint* constraint = nullptr;
    PxSceneCore* scene = nullptr; // the scene whose world holds the constraint
    btRigidBody* bodies[2] = {nullptr, nullptr};
    btTransform massFrames[2];
    PxTransform massPoses[2]; // the actors' mass frames the Bullet frames were placed with
    btJointFeedback feedback;
    bool collisionDisabled = true;
    bool framesDirty = true;
    bool settingsDirty = true;
    PxReal lastDt = 0;
    PxVec3 force = PxVec3(0), torque = PxVec3(0);

    static btRigidBody* BodyOf(PxRigidActor* actor)
    {
        return actor != nullptr ? actor->core()->body : &KitFixedBody();
    }
    static btTransform MassFrameOf(PxRigidActor* actor)
    {
        return actor != nullptr ? actor->core()->MassFrame() : btTransform::getIdentity();
    }
    static PxTransform MassPoseOf(PxRigidActor* actor)
    {
        PxRigidBody* body = actor != nullptr && actor->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC ? static_cast<PxRigidBody*>(actor) : nullptr;
        return body != nullptr ? body->getCMassLocalPose() : PxTransform();
    }
    static bool SamePose(const PxTransform& a, const PxTransform& b)
    {
        return a.p.x == b.p.x && a.p.y == b.p.y && a.p.z == b.p.z && a.q.x == b.q.x && a.q.y == b.q.y && a.q.z == b.q.z && a.q.w == b.q.w;
    }
    // Frame i in Bullet's body frame (the mass frame), turned for the hinge where needed.
    btTransform BulletFrame(int i) const
    {
        btTransform frame = massFrames[i].inverse() * ToBt(owner->mLocalPoses[i]);
        if (owner->mType == PxJointConcreteType::eREVOLUTE)
            frame.setRotation(frame.getRotation() * HingeAxisTurn());
        return frame;
    }
    // The scene both actors are in (null for the world side); null when they are in none or differ.
    PxScene* CommonScene() const
    {
        PxScene* scene = nullptr;
        for (PxRigidActor* actor : owner->mActors)
        {
            if (actor == nullptr)
                continue;
            if (actor->getScene() == nullptr || (scene != nullptr && actor->getScene() != scene))
                return nullptr;
            scene = actor->getScene();
        }
        return scene;
    }

    void Remove()
    {
        if (constraint == nullptr)
            return;
        if (scene != nullptr)
            scene->world->removeConstraint(constraint);
        delete constraint;
        constraint = nullptr;
        scene = nullptr;
        force = torque = PxVec3(0);
    }

    void Build(PxSceneCore& sceneCore)
    {
        for (int i = 0; i < 2; ++i)
        {
            bodies[i] = BodyOf(owner->mActors[i]);
            massFrames[i] = MassFrameOf(owner->mActors[i]);
            massPoses[i] = MassPoseOf(owner->mActors[i]);
        }
        const btTransform fa = BulletFrame(0), fb = BulletFrame(1);
        switch (owner->mType)
        {
        case PxJointConcreteType::eREVOLUTE:
            constraint = new btHingeConstraint(*bodies[0], *bodies[1], fa, fb);
            break;
        case PxJointConcreteType::eD6:
            constraint = new btGeneric6DofSpring2Constraint(*bodies[0], *bodies[1], fa, fb, RO_XYZ);
            break;
        case PxJointConcreteType::eFIXED:
            constraint = new btFixedConstraint(*bodies[0], *bodies[1], fa, fb);
            break;
        default:
        {
            DistanceRow* row = new DistanceRow(*bodies[0], *bodies[1]);
            row->frameA = fa;
            row->frameB = fb;
            constraint = row;
            break;
        }
        }
        constraint->setJointFeedback(&feedback);
        constraint->enableFeedback(true);
        collisionDisabled = (owner->mFlags & PxConstraintFlag::eCOLLISION_ENABLED) == 0;
        sceneCore.world->addConstraint(constraint, collisionDisabled);
        scene = &sceneCore;
        if (collisionDisabled)
            for (PxRigidActor* actor : owner->mActors)
                if (actor != nullptr)
                    actor->core()->ResetPairs();
        framesDirty = false;
        settingsDirty = true;
    }

    void PlaceFrames()
    {
        bool changed = framesDirty;
        for (int i = 0; i < 2 && !changed; ++i)
            changed = !SamePose(MassPoseOf(owner->mActors[i]), massPoses[i]);
        if (!changed)
            return;
        for (int i = 0; i < 2; ++i)
        {
            massFrames[i] = MassFrameOf(owner->mActors[i]);
            massPoses[i] = MassPoseOf(owner->mActors[i]);
        }
        const btTransform fa = BulletFrame(0), fb = BulletFrame(1);
        switch (owner->mType)
        {
        case PxJointConcreteType::eREVOLUTE: static_cast<btHingeConstraint*>(constraint)->setFrames(fa, fb); break;
        case PxJointConcreteType::eD6:
        case PxJointConcreteType::eFIXED:
            static_cast<btGeneric6DofSpring2Constraint*>(constraint)->setFrames(fa, fb);
            break;
        default:
            static_cast<DistanceRow*>(constraint)->frameA = fa;
            static_cast<DistanceRow*>(constraint)->frameB = fb;
            break;
        }
        framesDirty = false;
    }

    void PushRevolute(PxReal dt)
    {
        PxRevoluteJoint& joint = *static_cast<PxRevoluteJoint*>(owner);
        btHingeConstraint& hinge = *static_cast<btHingeConstraint*>(constraint);
        if (settingsDirty)
        {
            // Bullet's hinge angle is the negated angle of the kit's joint.
            if (joint.mRevoluteFlags & PxRevoluteJointFlag::eLIMIT_ENABLED)
                hinge.setLimit(Clip(-joint.mLimit.upper), Clip(-joint.mLimit.lower));
            else
                hinge.setLimit(1, -1);
        }
        bool drive = (joint.mRevoluteFlags & PxRevoluteJointFlag::eDRIVE_ENABLED) != 0;
        if (drive && (joint.mRevoluteFlags & PxRevoluteJointFlag::eDRIVE_FREESPIN))
        {
            const PxReal v = joint.getVelocity(), target = joint.mDriveVelocity;
            if ((target >= 0 && v > target) || (target < 0 && v < target))
                drive = false;
        }
        const double impulse = std::min(double(joint.mDriveForceLimit) * dt, double(FLT_MAX));
        hinge.enableAngularMotor(drive, btScalar(-joint.mDriveVelocity), btScalar(impulse));
    }

    void PushD6()
    {
        if (!settingsDirty)
            return;
        PxD6Joint& joint = *static_cast<PxD6Joint*>(owner);
        btGeneric6DofSpring2Constraint& d6 = *static_cast<btGeneric6DofSpring2Constraint*>(constraint);
        btVector3 lower, upper;
        for (int axis = 0; axis < 3; ++axis)
        {
            const PxD6Motion::Enum motion = joint.mMotion[axis];
            const btScalar extent = Clip(joint.mLinearLimit.value);
            lower[axis] = motion == PxD6Motion::eLOCKED ? 0 : motion == PxD6Motion::eFREE ? 1 : -extent;
            upper[axis] = motion == PxD6Motion::eLOCKED ? 0 : motion == PxD6Motion::eFREE ? -1 : extent;
        }
        d6.setLinearLowerLimit(lower);
        d6.setLinearUpperLimit(upper);
        const btScalar swingY = btScalar(std::min(joint.mSwingLimit.yAngle, kMaxSwingY));
        const btScalar swingZ = btScalar(std::min(joint.mSwingLimit.zAngle, PxPi));
        const btScalar limitedLower[3] = {-btScalar(joint.mTwistLimit.upper), -swingY, -swingZ};
        const btScalar limitedUpper[3] = {-btScalar(joint.mTwistLimit.lower), swingY, swingZ};
        for (int axis = 0; axis < 3; ++axis)
        {
            const PxD6Motion::Enum motion = joint.mMotion[3 + axis];
            lower[axis] = motion == PxD6Motion::eLOCKED ? 0 : motion == PxD6Motion::eFREE ? 1 : limitedLower[axis];
            upper[axis] = motion == PxD6Motion::eLOCKED ? 0 : motion == PxD6Motion::eFREE ? -1 : limitedUpper[axis];
        }
        d6.setAngularLowerLimit(lower);
        d6.setAngularUpperLimit(upper);
        // Soft limits and bounces.
        const PxJointLimitParameters* limits[6] = {&joint.mLinearLimit, &joint.mLinearLimit, &joint.mLinearLimit,
                                                   &joint.mTwistLimit,  &joint.mSwingLimit,  &joint.mSwingLimit};
        for (int axis = 0; axis < 6; ++axis)
        {
            const PxJointLimitParameters& limit = *limits[axis];
            // A soft limit corrects its error at the rate of a spring of the limit's stiffness and
            // damping (the share hk / (hk + c) per step, at most the solver's 0.2).
            btScalar erp = btScalar(0.2);
            if (limit.stiffness > 0)
                erp = std::min(erp, btScalar(double(lastDt) * limit.stiffness / (double(lastDt) * limit.stiffness + limit.damping)));
            d6.setParam(BT_CONSTRAINT_STOP_ERP, erp, axis);
            d6.setBounce(axis, btScalar(limit.restitution));
        }
        // Drives: springs towards the drive position, motors towards the drive velocity.
        const PxD6JointDrive& slerp = joint.mDrives[PxD6Drive::eSLERP];
        const bool useSlerp = slerp.stiffness > 0 || slerp.damping > 0;
        const PxD6JointDrive* drives[6] = {&joint.mDrives[PxD6Drive::eX], &joint.mDrives[PxD6Drive::eY],
                                           &joint.mDrives[PxD6Drive::eZ],
                                           useSlerp ? &slerp : &joint.mDrives[PxD6Drive::eTWIST],
                                           useSlerp ? &slerp : &joint.mDrives[PxD6Drive::eSWING],
                                           useSlerp ? &slerp : &joint.mDrives[PxD6Drive::eSWING]};
        const btVector3 targetAngles = BulletAnglesXYZ(ToBt(joint.mDrivePosition.q));
        const PxVec3& p = joint.mDrivePosition.p;
        const btScalar targets[6] = {p.x, p.y, p.z, targetAngles.x(), targetAngles.y(), targetAngles.z()};
        const PxVec3& v = joint.mDriveLinearVelocity;
        const PxVec3& w = joint.mDriveAngularVelocity;
        const PxReal velocities[6] = {v.x, v.y, v.z, w.x, w.y, w.z};
        for (int axis = 0; axis < 6; ++axis)
        {
            const PxD6JointDrive& drive = *drives[axis];
            const bool spring = drive.stiffness > 0 || drive.damping > 0;
            d6.enableSpring(axis, spring);
            d6.setStiffness(axis, Clip(drive.stiffness));
            d6.setDamping(axis, Clip(drive.damping));
            d6.setEquilibriumPoint(axis, targets[axis]);
            const bool motor = velocities[axis] != 0 && drive.damping > 0;
            d6.enableMotor(axis, motor);
            d6.setTargetVelocity(axis, btScalar(velocities[axis]));
            d6.setMaxMotorForce(axis, Clip(drive.forceLimit));
        }
    }

    void PushDistance()
    {
        if (!settingsDirty)
            return;
        PxDistanceJoint& joint = *static_cast<PxDistanceJoint*>(owner);
        DistanceRow& row = *static_cast<DistanceRow*>(constraint);
        row.minDistance = joint.mMinDistance;
        row.maxDistance = joint.mMaxDistance;
        row.tolerance = joint.mTolerance;
        row.stiffness = joint.mStiffness;
        row.damping = joint.mDamping;
        row.flags = joint.mDistanceFlags;
    }

    void BeforeStep(PxScene& stepScene, PxReal dt)
    {
        PxScene* common = (owner->mFlags & PxConstraintFlag::eBROKEN) ? nullptr : CommonScene();
        if (common != &stepScene)
        {
            if (scene == stepScene.core())
                Remove();
            return;
        }
        const bool wantDisabled = (owner->mFlags & PxConstraintFlag::eCOLLISION_ENABLED) == 0;
        if (constraint != nullptr &&
            (scene != stepScene.core() || bodies[0] != BodyOf(owner->mActors[0]) || bodies[1] != BodyOf(owner->mActors[1]) ||
             wantDisabled != collisionDisabled))
            Remove();
        if (constraint == nullptr)
            Build(*stepScene.core());
        if (dt != lastDt)
        {
            lastDt = dt;
            settingsDirty = true;
        }
        PlaceFrames();
        switch (owner->mType)
        {
        case PxJointConcreteType::eREVOLUTE: PushRevolute(dt); break;
        case PxJointConcreteType::eD6: PushD6(); break;
        case PxJointConcreteType::eDISTANCE: PushDistance(); break;
        default: break;
        }
        settingsDirty = false;
        feedback.m_appliedForceBodyA.setZero();
        feedback.m_appliedTorqueBodyA.setZero();
        feedback.m_appliedForceBodyB.setZero();
        feedback.m_appliedTorqueBodyB.setZero();
        // Joined bodies wake each other.
        PxRigidDynamic* dynamics[2] = {nullptr, nullptr};
        for (int i = 0; i < 2; ++i)
            if (owner->mActors[i] != nullptr)
                dynamics[i] = owner->mActors[i]->is<PxRigidDynamic>();
        if (dynamics[0] != nullptr && dynamics[1] != nullptr &&
            !(dynamics[0]->getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC) &&
            !(dynamics[1]->getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC))
        {
            const bool asleep0 = dynamics[0]->isSleeping(), asleep1 = dynamics[1]->isSleeping();
            if (asleep0 != asleep1)
                (asleep0 ? dynamics[0] : dynamics[1])->wakeUp();
        }
    }

    void ForgetActor(PxRigidActor& actor)
    {
        for (PxRigidActor*& slot : owner->mActors)
            if (slot == &actor)
                slot = nullptr;
    }

    // The force and torque the constraint applied in the last step (kept once it is gone).
    void ReadForce()
    {
        if (constraint == nullptr)
            return;
        const btVector3 f = feedback.m_appliedForceBodyA;
        const btVector3 point = bodies[0]->getCenterOfMassTransform() * BulletFrame(0).getOrigin();
        const btVector3 t = feedback.m_appliedTorqueBodyA - (point - bodies[0]->getCenterOfMassPosition()).cross(f);
        force = ToPx(f);
        torque = ToPx(t);
        if (!force.isFinite() || !torque.isFinite())
            force = torque = PxVec3(0);
    }

    // True when the last step's constraint force breaks the joint. Unbreakable joints are not
    // looked at: their force is read when asked for.
    bool AfterStep()
    {
        if (constraint == nullptr || (owner->mBreakForce >= PX_MAX_F32 && owner->mBreakTorque >= PX_MAX_F32))
            return false;
        ReadForce();
        return force.magnitude() > owner->mBreakForce || torque.magnitude() > owner->mBreakTorque;
    }
};

// ---- Limit records ---------------------------------------------------------------------------------

bool PxJointLimitParameters::isValid() const
{
    return IsFiniteNonNegative(restitution) && restitution <= 1 && IsFiniteNonNegative(bounceThreshold) &&
           IsFiniteNonNegative(stiffness) && IsFiniteNonNegative(damping) && IsFiniteNonNegative(contactDistance);
}

PxJointLinearLimit::PxJointLinearLimit(const PxTolerancesScale& scale, PxReal extent, PxReal contactDist) : value(extent)
{
    contactDistance = contactDist == -1.0f ? 0.01f * scale.length : contactDist;
}

bool PxJointLinearLimit::isValid() const { return PxJointLimitParameters::isValid() && PxIsFinite(value) && value > 0; }

PxJointAngularLimitPair::PxJointAngularLimitPair(PxReal lowerLimit, PxReal upperLimit, PxReal contactDist)
    : upper(upperLimit), lower(lowerLimit)
{
    contactDistance = contactDist == -1.0f ? std::min(0.1f, 0.49f * (upperLimit - lowerLimit)) : contactDist;
}

bool PxJointAngularLimitPair::isValid() const
{
    return PxJointLimitParameters::isValid() && PxIsFinite(upper) && PxIsFinite(lower) && upper >= lower;
}

PxJointLimitCone::PxJointLimitCone(PxReal yLimitAngle, PxReal zLimitAngle, PxReal contactDist)
    : yAngle(yLimitAngle), zAngle(zLimitAngle)
{
    contactDistance = contactDist == -1.0f ? std::min(0.1f, 0.49f * std::min(yLimitAngle, zLimitAngle)) : contactDist;
}

bool PxJointLimitCone::isValid() const
{
    return PxJointLimitParameters::isValid() && PxIsFinite(yAngle) && yAngle > 0 && yAngle < PxPi &&
           PxIsFinite(zAngle) && zAngle > 0 && zAngle < PxPi;
}

bool PxD6JointDrive::isValid() const
{
    return IsFiniteNonNegative(stiffness) && IsFiniteNonNegative(damping) && PxIsFinite(forceLimit) && forceLimit >= 0;
}

// ---- Constraint ------------------------------------------------------------------------------------

void PxConstraint::getForce(PxVec3& linear, PxVec3& angular) const
{
    mJoint->mCore->ReadForce();
    linear = mJoint->mCore->force;
    angular = mJoint->mCore->torque;
}

void PxConstraint::setMinResponseThreshold(PxReal threshold)
{
    if (!PxIsFinite(threshold) || threshold < 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxConstraint::setMinResponseThreshold: threshold must be a non-negative number");
    mJoint->mMinResponseThreshold = threshold;
}

PxReal PxConstraint::getMinResponseThreshold() const { return mJoint->mMinResponseThreshold; }
PxConstraintFlags PxConstraint::getFlags() const { return mJoint->mFlags; }
void PxConstraint::setFlags(PxConstraintFlags flags) { mJoint->setConstraintFlags(flags); }
void PxConstraint::setFlag(PxConstraintFlag::Enum flag, bool value) { mJoint->setConstraintFlag(flag, value); }

// ---- Joint -----------------------------------------------------------------------------------------

PxJoint::PxJoint(PxJointConcreteType::Enum type, PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0,
                 PxRigidActor* actor1, const PxTransform& frame1)
    : mType(type), mPhysics(&physics), mActors{actor0, actor1}, mLocalPoses{frame0, frame1},
      mConstraint(new PxConstraint(*this)), mCore(new PxJointCore())
{
    mCore->owner = this;
    Joints().push_back(this);
}

PxJoint::~PxJoint()
{
    mCore->Remove();
    std::vector<PxJoint*>& joints = Joints();
    joints.erase(std::find(joints.begin(), joints.end(), this));
    delete mCore;
    delete mConstraint;
}

void PxJoint::release()
{
    for (PxRigidActor* actor : mActors)
        if (actor != nullptr && !CheckNotSimulating(actor->getScene(), "PxJoint::release"))
            return;
    delete this;
}

bool PxJoint::checkFinite(bool finite, const char* operation) const
{
    if (!finite)
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "%s: invalid parameter", operation);
    return finite;
}

void PxJoint::markSettingsChanged() { mCore->settingsDirty = true; }

namespace
{
bool CheckJoinable(PxRigidActor* actor0, PxRigidActor* actor1, const char* operation)
{
    const bool dynamic0 = actor0 != nullptr && actor0->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC;
    const bool dynamic1 = actor1 != nullptr && actor1->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC;
    if (actor0 == actor1 || (!dynamic0 && !dynamic1))
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "%s: actors must be different and at least one must be dynamic", operation);
        return false;
    }
    return true;
}

bool CheckCreation(const char* operation, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1,
                   const PxTransform& frame1)
{
    if (!CheckJoinable(actor0, actor1, operation))
        return false;
    if (!frame0.isValid() || !frame1.isValid())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "%s: local frame is not a valid transform", operation);
        return false;
    }
    return true;
}
} // namespace

void PxJoint::setActors(PxRigidActor* actor0, PxRigidActor* actor1)
{
    if (!CheckJoinable(actor0, actor1, "PxJoint::setActors"))
        return;
    mActors[0] = actor0;
    mActors[1] = actor1;
    mCore->framesDirty = true;
}

void PxJoint::getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const
{
    actor0 = mActors[0];
    actor1 = mActors[1];
}

void PxJoint::setLocalPose(PxJointActorIndex::Enum actor, const PxTransform& localPose)
{
    if (!checkFinite(localPose.isValid() && (actor == 0 || actor == 1), "PxJoint::setLocalPose"))
        return;
    mLocalPoses[actor] = localPose;
    mCore->framesDirty = true;
}

PxTransform PxJoint::getLocalPose(PxJointActorIndex::Enum actor) const { return mLocalPoses[actor == 1 ? 1 : 0]; }

PxTransform PxJoint::getRelativeTransform() const
{
    PxTransform world[2];
    for (int i = 0; i < 2; ++i)
        world[i] = mActors[i] != nullptr ? mActors[i]->getGlobalPose() * mLocalPoses[i] : mLocalPoses[i];
    return world[0].transformInv(world[1]);
}

void PxJoint::setBreakForce(PxReal force, PxReal torque)
{
    if (!checkFinite(PxIsFinite(force) && PxIsFinite(torque), "PxJoint::setBreakForce"))
        return;
    mBreakForce = force;
    mBreakTorque = torque;
}

void PxJoint::getBreakForce(PxReal& force, PxReal& torque) const
{
    force = mBreakForce;
    torque = mBreakTorque;
}

void PxJoint::setConstraintFlags(PxConstraintFlags flags) { mFlags = flags; }

void PxJoint::setConstraintFlag(PxConstraintFlag::Enum flag, bool value)
{
    mFlags = value ? (mFlags | PxConstraintFlags(flag)) : (mFlags & ~PxConstraintFlags(flag));
}

PxConstraintFlags PxJoint::getConstraintFlags() const { return mFlags; }

PxScene* PxJoint::getScene() const { return mCore->CommonScene(); }

// ---- Revolute --------------------------------------------------------------------------------------

PxRevoluteJoint* PxRevoluteJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                       PxRigidActor* actor1, const PxTransform& localFrame1)
{
    if (!CheckCreation("PxRevoluteJointCreate", actor0, localFrame0, actor1, localFrame1))
        return nullptr;
    return new PxRevoluteJoint(PxRevoluteJoint::kType, physics, actor0, localFrame0, actor1, localFrame1);
}

PxReal PxRevoluteJoint::getAngle() const
{
    const PxQuat q = getRelativeTransform().q;
    PxReal angle = 2.0f * std::atan2(q.x, q.w);
    if (angle > PxPi)
        angle -= 2.0f * PxPi;
    else if (angle <= -PxPi)
        angle += 2.0f * PxPi;
    return angle;
}

PxReal PxRevoluteJoint::getVelocity() const
{
    PxVec3 w[2] = {PxVec3(0), PxVec3(0)};
    PxRigidActor* actors[2];
    getActors(actors[0], actors[1]);
    for (int i = 0; i < 2; ++i)
        if (actors[i] != nullptr && actors[i]->is<PxRigidDynamic>() != nullptr)
            w[i] = actors[i]->is<PxRigidDynamic>()->getAngularVelocity();
    const PxTransform frame0 = actors[0] != nullptr ? actors[0]->getGlobalPose() * getLocalPose(PxJointActorIndex::eACTOR0)
                                                    : getLocalPose(PxJointActorIndex::eACTOR0);
    return (w[1] - w[0]).dot(frame0.q.rotate(PxVec3(1, 0, 0)));
}

void PxRevoluteJoint::setLimit(const PxJointAngularLimitPair& limit)
{
    if (!checkFinite(limit.isValid(), "PxRevoluteJoint::setLimit"))
        return;
    mLimit = limit;
    markSettingsChanged();
}

void PxRevoluteJoint::setDriveVelocity(PxReal velocity)
{
    if (!checkFinite(PxIsFinite(velocity), "PxRevoluteJoint::setDriveVelocity"))
        return;
    mDriveVelocity = velocity;
    markSettingsChanged();
}

void PxRevoluteJoint::setDriveForceLimit(PxReal limit)
{
    if (!checkFinite(PxIsFinite(limit) && limit >= 0, "PxRevoluteJoint::setDriveForceLimit"))
        return;
    mDriveForceLimit = limit;
    markSettingsChanged();
}

void PxRevoluteJoint::setDriveGearRatio(PxReal ratio)
{
    if (!checkFinite(PxIsFinite(ratio) && ratio > 0, "PxRevoluteJoint::setDriveGearRatio"))
        return;
    mDriveGearRatio = ratio;
}

void PxRevoluteJoint::setRevoluteJointFlags(PxRevoluteJointFlags flags)
{
    mRevoluteFlags = flags;
    markSettingsChanged();
}

void PxRevoluteJoint::setRevoluteJointFlag(PxRevoluteJointFlag::Enum flag, bool value)
{
    setRevoluteJointFlags(value ? PxRevoluteJointFlags(mRevoluteFlags | flag) : PxRevoluteJointFlags(mRevoluteFlags & ~flag));
}

void PxRevoluteJoint::setProjectionLinearTolerance(PxReal tolerance)
{
    if (checkFinite(IsFiniteNonNegative(tolerance), "PxRevoluteJoint::setProjectionLinearTolerance"))
        mProjectionLinear = tolerance;
}

void PxRevoluteJoint::setProjectionAngularTolerance(PxReal tolerance)
{
    if (checkFinite(IsFiniteNonNegative(tolerance) && tolerance <= PxPi, "PxRevoluteJoint::setProjectionAngularTolerance"))
        mProjectionAngular = tolerance;
}

// ---- D6 --------------------------------------------------------------------------------------------

PxD6Joint* PxD6JointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                           PxRigidActor* actor1, const PxTransform& localFrame1)
{
    if (!CheckCreation("PxD6JointCreate", actor0, localFrame0, actor1, localFrame1))
        return nullptr;
    return new PxD6Joint(PxD6Joint::kType, physics, actor0, localFrame0, actor1, localFrame1);
}

void PxD6Joint::setMotion(PxD6Axis::Enum axis, PxD6Motion::Enum type)
{
    if (!checkFinite(int(axis) >= 0 && axis < PxD6Axis::eCOUNT && int(type) >= 0 && type <= PxD6Motion::eFREE,
                     "PxD6Joint::setMotion"))
        return;
    mMotion[axis] = type;
    markSettingsChanged();
}

PxD6Motion::Enum PxD6Joint::getMotion(PxD6Axis::Enum axis) const { return mMotion[axis]; }

PxReal PxD6Joint::getTwist() const { return -BulletAnglesXYZ(ToBt(getRelativeTransform().q)).x(); }
PxReal PxD6Joint::getSwingYAngle() const { return -BulletAnglesXYZ(ToBt(getRelativeTransform().q)).y(); }
PxReal PxD6Joint::getSwingZAngle() const { return -BulletAnglesXYZ(ToBt(getRelativeTransform().q)).z(); }

void PxD6Joint::setLinearLimit(const PxJointLinearLimit& limit)
{
    if (!checkFinite(limit.isValid(), "PxD6Joint::setLinearLimit"))
        return;
    mLinearLimit = limit;
    markSettingsChanged();
}

void PxD6Joint::setTwistLimit(const PxJointAngularLimitPair& limit)
{
    if (!checkFinite(limit.isValid(), "PxD6Joint::setTwistLimit"))
        return;
    mTwistLimit = limit;
    markSettingsChanged();
}

void PxD6Joint::setSwingLimit(const PxJointLimitCone& limit)
{
    if (!checkFinite(limit.isValid(), "PxD6Joint::setSwingLimit"))
        return;
    mSwingLimit = limit;
    markSettingsChanged();
}

void PxD6Joint::setDrive(PxD6Drive::Enum index, const PxD6JointDrive& drive)
{
    if (!checkFinite(int(index) >= 0 && index < PxD6Drive::eCOUNT && drive.isValid(), "PxD6Joint::setDrive"))
        return;
    mDrives[index] = drive;
    markSettingsChanged();
}

PxD6JointDrive PxD6Joint::getDrive(PxD6Drive::Enum index) const { return mDrives[index]; }

void PxD6Joint::setDrivePosition(const PxTransform& pose)
{
    if (!checkFinite(pose.isValid(), "PxD6Joint::setDrivePosition"))
        return;
    mDrivePosition = pose;
    markSettingsChanged();
}

void PxD6Joint::setDriveVelocity(const PxVec3& linear, const PxVec3& angular)
{
    if (!checkFinite(linear.isFinite() && angular.isFinite(), "PxD6Joint::setDriveVelocity"))
        return;
    mDriveLinearVelocity = linear;
    mDriveAngularVelocity = angular;
    markSettingsChanged();
}

void PxD6Joint::getDriveVelocity(PxVec3& linear, PxVec3& angular) const
{
    linear = mDriveLinearVelocity;
    angular = mDriveAngularVelocity;
}

void PxD6Joint::setProjectionLinearTolerance(PxReal tolerance)
{
    if (checkFinite(IsFiniteNonNegative(tolerance), "PxD6Joint::setProjectionLinearTolerance"))
        mProjectionLinear = tolerance;
}

void PxD6Joint::setProjectionAngularTolerance(PxReal tolerance)
{
    if (checkFinite(IsFiniteNonNegative(tolerance) && tolerance <= PxPi, "PxD6Joint::setProjectionAngularTolerance"))
        mProjectionAngular = tolerance;
}

// ---- Fixed -----------------------------------------------------------------------------------------

PxFixedJoint* PxFixedJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                 PxRigidActor* actor1, const PxTransform& localFrame1)
{
    if (!CheckCreation("PxFixedJointCreate", actor0, localFrame0, actor1, localFrame1))
        return nullptr;
    return new PxFixedJoint(PxFixedJoint::kType, physics, actor0, localFrame0, actor1, localFrame1);
}

void PxFixedJoint::setProjectionLinearTolerance(PxReal tolerance)
{
    if (checkFinite(IsFiniteNonNegative(tolerance), "PxFixedJoint::setProjectionLinearTolerance"))
        mProjectionLinear = tolerance;
}

void PxFixedJoint::setProjectionAngularTolerance(PxReal tolerance)
{
    if (checkFinite(IsFiniteNonNegative(tolerance) && tolerance <= PxPi, "PxFixedJoint::setProjectionAngularTolerance"))
        mProjectionAngular = tolerance;
}

// ---- Distance --------------------------------------------------------------------------------------

PxDistanceJoint* PxDistanceJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                       PxRigidActor* actor1, const PxTransform& localFrame1)
{
    if (!CheckCreation("PxDistanceJointCreate", actor0, localFrame0, actor1, localFrame1))
        return nullptr;
    return new PxDistanceJoint(PxDistanceJoint::kType, physics, actor0, localFrame0, actor1, localFrame1);
}

PxReal PxDistanceJoint::getDistance() const { return getRelativeTransform().p.magnitude(); }

void PxDistanceJoint::setMinDistance(PxReal distance)
{
    if (!checkFinite(IsFiniteNonNegative(distance), "PxDistanceJoint::setMinDistance"))
        return;
    mMinDistance = distance;
    markSettingsChanged();
}

void PxDistanceJoint::setMaxDistance(PxReal distance)
{
    if (!checkFinite(IsFiniteNonNegative(distance), "PxDistanceJoint::setMaxDistance"))
        return;
    mMaxDistance = distance;
    markSettingsChanged();
}

void PxDistanceJoint::setTolerance(PxReal tolerance)
{
    if (!checkFinite(IsFiniteNonNegative(tolerance), "PxDistanceJoint::setTolerance"))
        return;
    mTolerance = tolerance;
    markSettingsChanged();
}

void PxDistanceJoint::setStiffness(PxReal stiffness)
{
    if (!checkFinite(IsFiniteNonNegative(stiffness), "PxDistanceJoint::setStiffness"))
        return;
    mStiffness = stiffness;
    markSettingsChanged();
}

void PxDistanceJoint::setDamping(PxReal damping)
{
    if (!checkFinite(IsFiniteNonNegative(damping), "PxDistanceJoint::setDamping"))
        return;
    mDamping = damping;
    markSettingsChanged();
}

void PxDistanceJoint::setDistanceJointFlags(PxDistanceJointFlags flags)
{
    mDistanceFlags = flags;
    markSettingsChanged();
}

void PxDistanceJoint::setDistanceJointFlag(PxDistanceJointFlag::Enum flag, bool value)
{
    setDistanceJointFlags(value ? PxDistanceJointFlags(mDistanceFlags | flag) : PxDistanceJointFlags(mDistanceFlags & ~flag));
}

// ---- The scene's calls -------------------------------------------------------------------------------

void PxJointsBeforeStep(PxScene& scene, PxReal dt)
{
    for (PxJoint* joint : Joints())
        joint->core()->BeforeStep(scene, dt);
}

void PxJointsAfterStep(PxScene& scene)
{
    std::vector<PxConstraintInfo> broken;
    for (PxJoint* joint : Joints())
    {
        PxJointCore* core = joint->core();
        if (core->scene != scene.core() || !core->AfterStep())
            continue;
        joint->setConstraintFlag(PxConstraintFlag::eBROKEN, true);
        const PxVec3 force = core->force, torque = core->torque;
        core->Remove();
        // The force that broke it stays readable.
        core->force = force;
        core->torque = torque;
        PxConstraintInfo info;
        info.constraint = joint->getConstraint();
        info.externalReference = joint;
        info.type = PxU32(joint->getConcreteType());
        broken.push_back(info);
    }
    PxSimulationEventCallback* callback = scene.getSimulationEventCallback();
    if (!broken.empty() && callback != nullptr)
        callback->onConstraintBreak(broken.data(), PxU32(broken.size()));
}

void PxJointsActorRemovedFromScene(PxRigidActor& actor)
{
    for (PxJoint* joint : Joints())
    {
        PxRigidActor *a0, *a1;
        joint->getActors(a0, a1);
        if (a0 == &actor || a1 == &actor)
            joint->core()->Remove();
    }
}

void PxJointsActorReleased(PxRigidActor& actor)
{
    for (PxJoint* joint : Joints())
    {
        PxJointCore* core = joint->core();
        PxRigidActor *a0, *a1;
        joint->getActors(a0, a1);
        if (a0 != &actor && a1 != &actor)
            continue;
        core->Remove();
        joint->setConstraintFlag(PxConstraintFlag::eBROKEN, true);
        core->ForgetActor(actor);
    }
}
} // namespace physx
