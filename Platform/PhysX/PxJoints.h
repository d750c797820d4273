#pragma once
// The kit's joints: revolute, six-axis (D6), fixed and distance joints between two rigid actors or an
// actor and the world, with their constraints, limits, drives and break settings.
//
// Where the kit is its own:
// - Every value set is stored as given and every getter answers it exactly. Non-finite values (poses,
//   limits, drives, targets, break values) are refused with an invalid-parameter report and change
//   nothing; so are drive poses whose rotation is not a unit quaternion.
// - A joint simulates while each of its actors is in the same scene (a null actor is the world). It is
//   one Bullet constraint in that scene's world, placed before each step from the two local frames:
//   revolute joints are hinge constraints turning about the frames' X axes; D6 joints are
//   six-degree-of-freedom spring constraints (rotation order X, Y, Z: the twist is the X angle, swing 1
//   the Y angle and swing 2 the Z angle of frame 1 relative to frame 0); fixed joints are fixed
//   constraints; distance joints are one row of the kit's own along the line between the two frame
//   origins.
// - Limits: a revolute joint's pair bounds its angle. A D6 joint's limited linear axes lie each within
//   [-value, value] of the linear limit (a box, not a sphere); the twist within the pair; swing 1 and
//   swing 2 within +-y angle and +-z angle of the cone (each axis on its own; the Y range of the
//   rotation order stops short of pi/2, so a y angle from 1.5608 on is taken as 1.5608). A limit with
//   stiffness above 0 is soft (a spring of that stiffness and damping); restitution bounces off D6
//   limits. Contact distances and bounce thresholds are stored only.
// - Drives: the revolute drive is a motor towards the drive velocity with at most the force limit;
//   with free spin it lets go for a step whenever the joint already turns faster than the drive in
//   the drive's direction. D6 drives are springs of the drive's stiffness and damping towards the
//   drive position (the X, Y and Z drives on the linear axes, the twist drive on the twist, the swing
//   drive on both swings; the slerp drive, when its stiffness or damping is above 0, on all three angles
//   in their place), plus, where the drive velocity is not
//   0 and the damping above 0, a motor towards that velocity limited by the force limit.
// - Distance joints act only outside their range: once the distance between the frame origins
//   exceeds the maximum (or falls below the minimum) by more than the tolerance, one row pulls (or
//   pushes) the bodies back to the range; with the spring flag that row is a spring of the joint's
//   stiffness and damping.
// - Breaking: after each step the force and torque that the constraint applied to actor 0 (torque
//   about the point of frame 0) are its constraint force; when the force's length exceeds the break
//   force or the torque's the break torque, the constraint is broken (flag eBROKEN), leaves the world
//   and is reported once through the simulation event callback's onConstraintBreak, with the joint as
//   the external reference.
// - Collision between the two actors is off unless eCOLLISION_ENABLED is set. Projection tolerances,
//   the projection flags, the minimum response threshold, visualisation and preprocessing flags are
//   stored and answered; the solver does not project.
// - Bodies joined by a simulating constraint wake each other: before a step an awake dynamic body
//   wakes the sleeping one it is joined to.
// - Releasing an actor breaks its joints without a report (the constraint leaves the world and the
//   actor slot becomes null); the joint object stays until it is released.

#include "Platform/PhysX/PxPhysicsAPI.h"

namespace physx
{
constexpr PxReal PxPi = 3.14159265358979323846f;

class PxJoint;
struct PxJointCore;

struct PxJointConcreteType
{
    enum Enum
    {
        eSPHERICAL = 256,
        eREVOLUTE,
        ePRISMATIC,
        eFIXED,
        eDISTANCE,
        eD6,
    };
};

struct PxJointActorIndex
{
    enum Enum
    {
        eACTOR0 = 0,
        eACTOR1 = 1,
    };
};

struct PxConstraintFlag
{
    enum Enum
    {
        eBROKEN = 1 << 0,
        ePROJECT_TO_ACTOR0 = 1 << 1,
        ePROJECT_TO_ACTOR1 = 1 << 2,
        ePROJECTION = ePROJECT_TO_ACTOR0 | ePROJECT_TO_ACTOR1,
        eCOLLISION_ENABLED = 1 << 3,
        eREPORTING = 1 << 4,
        eVISUALIZATION = 1 << 5,
        eDRIVE_LIMITS_ARE_FORCES = 1 << 6,
        eIMPROVED_SLERP = 1 << 7,
        eDISABLE_PREPROCESSING = 1 << 9,
    };
};
typedef PxU32 PxConstraintFlags;

class PxConstraint
{
public:
    // The force and torque the constraint applied to actor 0 in the last step (torque about frame 0's
    // point); zero before the first step and while the joint does not simulate.
    void getForce(PxVec3& linear, PxVec3& angular) const;
    void setMinResponseThreshold(PxReal threshold);
    PxReal getMinResponseThreshold() const;
    PxConstraintFlags getFlags() const;
    void setFlags(PxConstraintFlags flags);
    void setFlag(PxConstraintFlag::Enum flag, bool value);
    PxJoint* getJoint() const { return mJoint; }

private:
    friend class PxJoint;
    explicit PxConstraint(PxJoint& joint) : mJoint(&joint) {}
    PxJoint* mJoint;
};

// Limit records (angles in radians).
class PxJointLimitParameters
{
public:
    PxReal restitution = 0.0f;
    PxReal bounceThreshold = 0.0f;
    PxReal stiffness = 0.0f;
    PxReal damping = 0.0f;
    PxReal contactDistance = 0.0f;
    bool isValid() const;
};

class PxJointLinearLimit : public PxJointLimitParameters
{
public:
    PxJointLinearLimit() = default;
    PxJointLinearLimit(const PxTolerancesScale& scale, PxReal extent, PxReal contactDist = -1.0f);
    PxReal value = PX_MAX_F32;
    bool isValid() const;
};

class PxJointAngularLimitPair : public PxJointLimitParameters
{
public:
    PxJointAngularLimitPair() = default;
    PxJointAngularLimitPair(PxReal lowerLimit, PxReal upperLimit, PxReal contactDist = -1.0f);
    PxReal upper = 0.0f;
    PxReal lower = 0.0f;
    bool isValid() const;
};

class PxJointLimitCone : public PxJointLimitParameters
{
public:
    PxJointLimitCone() = default;
    PxJointLimitCone(PxReal yLimitAngle, PxReal zLimitAngle, PxReal contactDist = -1.0f);
    PxReal yAngle = 0.0f;
    PxReal zAngle = 0.0f;
    bool isValid() const;
};

class PxJoint : public PxUserAllocated
{
public:
    // Frees the joint and its constraint.
    void release();
    PxJointConcreteType::Enum getConcreteType() const { return mType; }
    template<class T>
    T* is()
    {
        return mType == T::kType ? static_cast<T*>(this) : nullptr;
    }

    // Null is the world; at most one of the two may be null, and a static actor cannot be joined to
    // the world or to another static actor.
    void setActors(PxRigidActor* actor0, PxRigidActor* actor1);
    void getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const;
    // The joint's frame in the actor's frame (in world space for the world).
    void setLocalPose(PxJointActorIndex::Enum actor, const PxTransform& localPose);
    PxTransform getLocalPose(PxJointActorIndex::Enum actor) const;
    // Frame 1 in frame 0, from the actors' current poses.
    PxTransform getRelativeTransform() const;

    void setBreakForce(PxReal force, PxReal torque);
    void getBreakForce(PxReal& force, PxReal& torque) const;
    void setConstraintFlags(PxConstraintFlags flags);
    void setConstraintFlag(PxConstraintFlag::Enum flag, bool value);
    PxConstraintFlags getConstraintFlags() const;
    PxConstraint* getConstraint() const { return mConstraint; }
    // The scene of the joint's actors (null when an actor is in no scene or they differ).
    PxScene* getScene() const;
    PxPhysics& getPhysics() const { return *mPhysics; }

    void* userData = nullptr;

    // Kit-internal.
    PxJointCore* core() const { return mCore; }

protected:
    PxJoint(PxJointConcreteType::Enum type, PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0,
            PxRigidActor* actor1, const PxTransform& frame1);
    virtual ~PxJoint();
    // Any setting the constraint reads changed: the constraint is brought up to date before the
    // next step.
    void markSettingsChanged();
    bool checkFinite(bool finite, const char* operation) const;

private:
    friend class PxConstraint;
    friend struct PxJointCore;
    PxJointConcreteType::Enum mType;
    PxPhysics* mPhysics;
    PxRigidActor* mActors[2];
    PxTransform mLocalPoses[2];
    PxReal mBreakForce = PX_MAX_F32;
    PxReal mBreakTorque = PX_MAX_F32;
    PxConstraintFlags mFlags = 0;
    PxReal mMinResponseThreshold = 0.0f;
    PxConstraint* mConstraint;
    PxJointCore* mCore;
};

struct PxRevoluteJointFlag
{
    enum Enum
    {
        eLIMIT_ENABLED = 1 << 0,
        eDRIVE_ENABLED = 1 << 1,
        eDRIVE_FREESPIN = 1 << 2,
    };
};
typedef PxU16 PxRevoluteJointFlags;

class PxRevoluteJoint : public PxJoint
{
public:
    static constexpr PxJointConcreteType::Enum kType = PxJointConcreteType::eREVOLUTE;

    // The angle of frame 1 about frame 0's X axis, in (-pi, pi].
    PxReal getAngle() const;
    PxReal getVelocity() const;
    void setLimit(const PxJointAngularLimitPair& limit);
    PxJointAngularLimitPair getLimit() const { return mLimit; }
    void setDriveVelocity(PxReal velocity);
    PxReal getDriveVelocity() const { return mDriveVelocity; }
    void setDriveForceLimit(PxReal limit);
    PxReal getDriveForceLimit() const { return mDriveForceLimit; }
    void setDriveGearRatio(PxReal ratio);
    PxReal getDriveGearRatio() const { return mDriveGearRatio; }
    void setRevoluteJointFlags(PxRevoluteJointFlags flags);
    void setRevoluteJointFlag(PxRevoluteJointFlag::Enum flag, bool value);
    PxRevoluteJointFlags getRevoluteJointFlags() const { return mRevoluteFlags; }
    void setProjectionLinearTolerance(PxReal tolerance);
    PxReal getProjectionLinearTolerance() const { return mProjectionLinear; }
    void setProjectionAngularTolerance(PxReal tolerance);
    PxReal getProjectionAngularTolerance() const { return mProjectionAngular; }

private:
    friend PxRevoluteJoint* PxRevoluteJointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*,
                                                  const PxTransform&);
    friend struct PxJointCore;
    using PxJoint::PxJoint;
    PxJointAngularLimitPair mLimit{-PxPi / 2, PxPi / 2, 0.1f};
    PxReal mDriveVelocity = 0.0f;
    PxReal mDriveForceLimit = PX_MAX_F32;
    PxReal mDriveGearRatio = 1.0f;
    PxRevoluteJointFlags mRevoluteFlags = 0;
    PxReal mProjectionLinear = 1e10f;
    PxReal mProjectionAngular = PxPi;
};

struct PxD6Axis
{
    enum Enum
    {
        eX = 0,
        eY = 1,
        eZ = 2,
        eTWIST = 3,
        eSWING1 = 4,
        eSWING2 = 5,
        eCOUNT = 6,
    };
};

struct PxD6Motion
{
    enum Enum
    {
        eLOCKED = 0,
        eLIMITED = 1,
        eFREE = 2,
    };
};

struct PxD6Drive
{
    enum Enum
    {
        eX = 0,
        eY = 1,
        eZ = 2,
        eSWING = 3,
        eTWIST = 4,
        eSLERP = 5,
        eCOUNT = 6,
    };
};

struct PxD6JointDriveFlag
{
    enum Enum
    {
        eACCELERATION = 1,
    };
};
typedef PxU32 PxD6JointDriveFlags;

class PxD6JointDrive
{
public:
    PxD6JointDrive() = default;
    PxD6JointDrive(PxReal driveStiffness, PxReal driveDamping, PxReal driveForceLimit, bool isAcceleration = false)
        : stiffness(driveStiffness), damping(driveDamping), forceLimit(driveForceLimit),
          flags(isAcceleration ? PxD6JointDriveFlag::eACCELERATION : 0)
    {
    }
    PxReal stiffness = 0.0f;
    PxReal damping = 0.0f;
    PxReal forceLimit = PX_MAX_F32;
    PxD6JointDriveFlags flags = 0;
    bool isValid() const;
};

class PxD6Joint : public PxJoint
{
public:
    static constexpr PxJointConcreteType::Enum kType = PxJointConcreteType::eD6;

    // Motion values outside locked/limited/free are refused.
    void setMotion(PxD6Axis::Enum axis, PxD6Motion::Enum type);
    PxD6Motion::Enum getMotion(PxD6Axis::Enum axis) const;
    PxReal getTwist() const;
    PxReal getSwingYAngle() const;
    PxReal getSwingZAngle() const;

    void setLinearLimit(const PxJointLinearLimit& limit);
    PxJointLinearLimit getLinearLimit() const { return mLinearLimit; }
    void setTwistLimit(const PxJointAngularLimitPair& limit);
    PxJointAngularLimitPair getTwistLimit() const { return mTwistLimit; }
    void setSwingLimit(const PxJointLimitCone& limit);
    PxJointLimitCone getSwingLimit() const { return mSwingLimit; }

    void setDrive(PxD6Drive::Enum index, const PxD6JointDrive& drive);
    PxD6JointDrive getDrive(PxD6Drive::Enum index) const;
    void setDrivePosition(const PxTransform& pose);
    PxTransform getDrivePosition() const { return mDrivePosition; }
    void setDriveVelocity(const PxVec3& linear, const PxVec3& angular);
    void getDriveVelocity(PxVec3& linear, PxVec3& angular) const;

    void setProjectionLinearTolerance(PxReal tolerance);
    PxReal getProjectionLinearTolerance() const { return mProjectionLinear; }
    void setProjectionAngularTolerance(PxReal tolerance);
    PxReal getProjectionAngularTolerance() const { return mProjectionAngular; }

private:
    friend PxD6Joint* PxD6JointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*, const PxTransform&);
    friend struct PxJointCore;
    using PxJoint::PxJoint;
    PxD6Motion::Enum mMotion[PxD6Axis::eCOUNT] = {PxD6Motion::eLOCKED, PxD6Motion::eLOCKED, PxD6Motion::eLOCKED,
                                                   PxD6Motion::eLOCKED, PxD6Motion::eLOCKED, PxD6Motion::eLOCKED};
    PxJointLinearLimit mLinearLimit;
    PxJointAngularLimitPair mTwistLimit{-PxPi / 2, PxPi / 2, 0.1f};
    PxJointLimitCone mSwingLimit{PxPi / 2, PxPi / 2, 0.1f};
    PxD6JointDrive mDrives[PxD6Drive::eCOUNT];
    PxTransform mDrivePosition;
    PxVec3 mDriveLinearVelocity = PxVec3(0);
    PxVec3 mDriveAngularVelocity = PxVec3(0);
    PxReal mProjectionLinear = 1e10f;
    PxReal mProjectionAngular = PxPi;
};

class PxFixedJoint : public PxJoint
{
public:
    static constexpr PxJointConcreteType::Enum kType = PxJointConcreteType::eFIXED;
    void setProjectionLinearTolerance(PxReal tolerance);
    PxReal getProjectionLinearTolerance() const { return mProjectionLinear; }
    void setProjectionAngularTolerance(PxReal tolerance);
    PxReal getProjectionAngularTolerance() const { return mProjectionAngular; }

private:
    friend PxFixedJoint* PxFixedJointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*,
                                            const PxTransform&);
    using PxJoint::PxJoint;
    PxReal mProjectionLinear = 1e10f;
    PxReal mProjectionAngular = PxPi;
};

struct PxDistanceJointFlag
{
    enum Enum
    {
        eMAX_DISTANCE_ENABLED = 1 << 1,
        eMIN_DISTANCE_ENABLED = 1 << 2,
        eSPRING_ENABLED = 1 << 3,
    };
};
typedef PxU16 PxDistanceJointFlags;

class PxDistanceJoint : public PxJoint
{
public:
    static constexpr PxJointConcreteType::Enum kType = PxJointConcreteType::eDISTANCE;

    // The distance between the two frame origins from the actors' current poses.
    PxReal getDistance() const;
    // Negative distances are refused.
    void setMinDistance(PxReal distance);
    PxReal getMinDistance() const { return mMinDistance; }
    void setMaxDistance(PxReal distance);
    PxReal getMaxDistance() const { return mMaxDistance; }
    void setTolerance(PxReal tolerance);
    PxReal getTolerance() const { return mTolerance; }
    void setStiffness(PxReal stiffness);
    PxReal getStiffness() const { return mStiffness; }
    void setDamping(PxReal damping);
    PxReal getDamping() const { return mDamping; }
    void setDistanceJointFlags(PxDistanceJointFlags flags);
    void setDistanceJointFlag(PxDistanceJointFlag::Enum flag, bool value);
    PxDistanceJointFlags getDistanceJointFlags() const { return mDistanceFlags; }

private:
    friend PxDistanceJoint* PxDistanceJointCreate(PxPhysics&, PxRigidActor*, const PxTransform&, PxRigidActor*,
                                                  const PxTransform&);
    friend struct PxJointCore;
    using PxJoint::PxJoint;
    PxReal mMinDistance = 0.0f;
    PxReal mMaxDistance = 0.0f;
    PxReal mTolerance = 0.025f;
    PxReal mStiffness = 0.0f;
    PxReal mDamping = 0.0f;
    PxDistanceJointFlags mDistanceFlags = PxDistanceJointFlag::eMAX_DISTANCE_ENABLED;
};

// Each returns null (with an invalid-parameter report) when the actors cannot be joined (both null,
// the same actor twice, no dynamic actor among them) or a frame is not a valid transform.
PxRevoluteJoint* PxRevoluteJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                       PxRigidActor* actor1, const PxTransform& localFrame1);
PxD6Joint* PxD6JointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                           PxRigidActor* actor1, const PxTransform& localFrame1);
PxFixedJoint* PxFixedJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                 PxRigidActor* actor1, const PxTransform& localFrame1);
PxDistanceJoint* PxDistanceJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                       PxRigidActor* actor1, const PxTransform& localFrame1);

// Kit-internal: the scene's calls around a step and the actors' release.
void PxJointsBeforeStep(PxScene& scene, PxReal dt);
void PxJointsAfterStep(PxScene& scene);
void PxJointsActorRemovedFromScene(PxRigidActor& actor);
void PxJointsActorReleased(PxRigidActor& actor);
} // namespace physx
