#pragma once
// The 3D joints: components that bind the body of their game object to a connected body (or to the
// world) through one physics-kit joint. Joint holds what they share (frames, connected anchor, break
// settings, the kit joint's life and the break report); the subclasses choose the kit joint and push
// their limits, springs, motors and drives.

#include <cstdint>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/DeclareSerialize.h"

class Rigidbody;
namespace physx
{
class PxJoint;
class PxRigidActor;
}

// The largest float below the float maximum: the bound of the joints' clamps.
constexpr float kJointClampMax = 3.4028233e38f;

// Degrees to the kit's radians, in single precision.
inline float JointRadians(float degrees) { return degrees / 360.0f * 2.0f * 3.1415927f; }

// The contact distance a joint passes for a limit: the stored distance (radians or distance) when
// above 0, otherwise the default; 0.00001 for a bouncy limit, otherwise at least 0.2.
float LimitContactDistance(float converted, bool useConverted, float bounciness, float defaultValue);

// ---- Value records ---------------------------------------------------------------------------------

struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;
    DECLARE_SERIALIZE_NO_PPTR(JointSpring)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
        transfer.Transfer(targetPosition, "targetPosition", 0x800);
    }
};

struct JointMotor
{
    float targetVelocity = 0.0f;
    float force = 0.0f;
    int32_t freeSpin = 0;
    DECLARE_SERIALIZE_NO_PPTR(JointMotor)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", 0x800);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", 0x100);
    }
};

struct JointLimits
{
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f;
    float bounceMinVelocity = 0.2f;
    float contactDistance = 0.0f;
    DECLARE_SERIALIZE_NO_PPTR(JointLimits)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min", 0x800);
        transfer.Transfer(max, "max", 0x800);
        transfer.Transfer(bounciness, "bounciness", 0x800);
        if constexpr (requires { transfer.DidReadLastField(); })
            if (!transfer.DidReadLastField())
            {
                // Older data kept a bounce per side.
                float minBounce = 0.0f, maxBounce = 0.0f;
                transfer.Transfer(minBounce, "minBounce");
                transfer.Transfer(maxBounce, "maxBounce");
                bounciness = minBounce > maxBounce ? minBounce : maxBounce;
            }
        transfer.Transfer(bounceMinVelocity, "bounceMinVelocity", 0x800);
        transfer.Transfer(contactDistance, "contactDistance", 0x800);
    }
};

struct SoftJointLimit
{
    float limit = 0.0f;
    float bounciness = 0.0f;
    float contactDistance = 0.0f;
    DECLARE_SERIALIZE_NO_PPTR(SoftJointLimit)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit", 0x800);
        transfer.Transfer(bounciness, "bounciness", 0x800);
        transfer.Transfer(contactDistance, "contactDistance", 0x800);
    }
};

struct SoftJointLimitSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    DECLARE_SERIALIZE_NO_PPTR(SoftJointLimitSpring)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
    }
};

// The soft limit as older data stored it (only read).
struct SoftJointLimit_Zorvo4
{
    float limit = 0.0f;
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;
    DECLARE_SERIALIZE_NO_PPTR(SoftJointLimit_Zorvo4)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
    }
};

struct JointDrive
{
    int32_t mode = 0; // bit 0: the spring is used; bit 1: the damper is used
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = 3.4028235e38f;
    DECLARE_SERIALIZE_NO_PPTR(JointDrive)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(mode, "mode", 0x800);
        transfer.Transfer(positionSpring, "positionSpring", 0x800);
        transfer.Transfer(positionDamper, "positionDamper", 0x800);
        transfer.Transfer(maximumForce, "maximumForce", 0x800);
        if constexpr (TransferFunction::IsReading())
            if (transfer.IsOldVersion(1) && mode == 1)
                maximumForce = 3.4028235e38f;
    }
};

// Clamp helpers shared by the character and configurable joints.
enum JointLimitSide
{
    kLowLimitSide = 0,
    kHighLimitSide = 1,
};
SoftJointLimit ClampTwistLimitPair(const SoftJointLimit& low, const SoftJointLimit& high, JointLimitSide side);
SoftJointLimit ClampSwingLimit(const SoftJointLimit& limit);
SoftJointLimit ClampLinearLimit(const SoftJointLimit& limit);

// ---- Joint -----------------------------------------------------------------------------------------

class Joint : public Zorvo::Component
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Joint, Zorvo::Component, ClassID_Joint)
    ~Joint() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(int mode) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool value);
    virtual void SetEnableCollision(bool value);
    virtual void ComputeWorldAxes(Vector3f& worldAnchor, Vector3f& worldAxis, Vector3f& worldNormal);
    virtual void CreatePhysXJoint() = 0;
    virtual void UpdateJointFrames(int flags);

    void ApplyJointFrames(int flags);
    // True when the frames were computed by it.
    bool FinishJointSetup(int ownActorIndex);
    void ReleasePhysXJoint();
    void SetEnablePreprocessing(bool value);
    Vector3f ResolveConnectedAnchor(bool autoConfigure);
    void GetConstraintForce(Vector3f& force, Vector3f& torque) const;

    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    // Stored; reaches the kit joint when it is next finished.
    void SetBreakForce(float force) { m_BreakForce = force; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    bool GetEnablePreprocessing() const { return m_EnablePreprocessing; }
    Rigidbody* GetConnectedBody() const;
    // Stored; the kit joint takes the body when it is next finished.
    void SetConnectedBody(Rigidbody* body);
    physx::PxJoint* GetPxJoint() const { return m_PxJoint; }

    // The game object's own body (exact class), null when it has none.
    Rigidbody* GetOwnBody() const;

protected:
    template<class TransferFunction>
    void TransferHead(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferAnchors(TransferFunction& transfer, bool withAxis);
    template<class TransferFunction>
    void TransferTail(TransferFunction& transfer);

    // The actors a new kit joint starts with: the own body's and the connected body's (null: none).
    physx::PxRigidActor* OwnActor() const;
    physx::PxRigidActor* ConnectedActor() const;
    // Wakes the actors the kit joint joins.
    void WakeJointActors();
    bool CanCreatePhysXJoint() const;

    physx::PxJoint* m_PxJoint = nullptr;
    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_Anchor = Vector3f(0, 0, 0);
    Vector3f m_ConnectedAnchor = Vector3f(0, 0, 0);
    Vector3f m_Axis = Vector3f(1, 0, 0);
    bool m_FramesDirty = true;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision = false;
    bool m_EnablePreprocessing = true;
    PPtr<Rigidbody> m_ConnectedBody;
};

// ---- Hinge -----------------------------------------------------------------------------------------

class HingeJoint : public Joint
{
    DECLARE_OBJECT_CLASS(HingeJoint, Joint, ClassID_HingeJoint)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit HingeJoint(int memLabel) : Joint(memLabel) {}
    void CheckConsistency() override;
    void CreatePhysXJoint() override;

    // Lower and upper angle of the kit joint (radians, signs turned).
    void ComputeLimitAngles(float& lower, float& upper) const;

    const JointLimits& GetLimits() const { return m_Limits; }
    void SetLimits(const JointLimits& limits) { m_Limits = limits; }
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetSpring(const JointSpring& spring) { m_Spring = spring; }
    const JointMotor& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor& motor) { m_Motor = motor; }
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool value) { m_UseLimits = value; }
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool value) { m_UseMotor = value; }
    bool GetUseSpring() const { return m_UseSpring; }
    void SetUseSpring(bool value) { m_UseSpring = value; }
    bool GetUsesD6() const { return m_UsesD6; }

private:
    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
    bool m_UsesD6 = false;
};

// ---- Fixed and spring ------------------------------------------------------------------------------

class FixedJoint : public Joint
{
    DECLARE_OBJECT_CLASS(FixedJoint, Joint, ClassID_FixedJoint)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit FixedJoint(int memLabel) : Joint(memLabel) {}
    void ResetToDefaults() override;
    void CreatePhysXJoint() override;
};

class SpringJoint : public Joint
{
    DECLARE_OBJECT_CLASS(SpringJoint, Joint, ClassID_SpringJoint)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SpringJoint(int memLabel) : Joint(memLabel) {}
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreatePhysXJoint() override;

    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float v) { m_MinDistance = v; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float v) { m_MaxDistance = v; }
    float GetSpring() const { return m_Spring; }
    void SetSpring(float v) { m_Spring = v; }
    float GetDamper() const { return m_Damper; }
    void SetDamper(float v) { m_Damper = v; }
    float GetTolerance() const { return m_Tolerance; }
    void SetTolerance(float v) { m_Tolerance = v; }

private:
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    float m_Spring = 10.0f;
    float m_Damper = 0.2f;
    float m_Tolerance = 0.025f;
};

// ---- Character -------------------------------------------------------------------------------------

class CharacterJoint : public Joint
{
    DECLARE_OBJECT_CLASS(CharacterJoint, Joint, ClassID_CharacterJoint)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit CharacterJoint(int memLabel) : Joint(memLabel) {}
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ComputeWorldAxes(Vector3f& worldAnchor, Vector3f& worldAxis, Vector3f& worldNormal) override;
    void CreatePhysXJoint() override;
    virtual void SetSwingAxis(const Vector3f& axis);

    void SetLowTwistLimit(const SoftJointLimit& limit);
    void SetHighTwistLimit(const SoftJointLimit& limit);
    void SetSwing1Limit(const SoftJointLimit& limit);
    void SetSwing2Limit(const SoftJointLimit& limit);
    void SetTwistLimitSpring(const SoftJointLimitSpring& spring);
    void SetSwingLimitSpring(const SoftJointLimitSpring& spring);

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    const SoftJointLimitSpring& GetTwistLimitSpring() const { return m_TwistLimitSpring; }
    const SoftJointLimitSpring& GetSwingLimitSpring() const { return m_SwingLimitSpring; }
    bool GetEnableProjection() const { return m_EnableProjection; }
    void SetEnableProjection(bool value) { m_EnableProjection = value; }
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    void SetProjectionDistance(float value) { m_ProjectionDistance = value; }
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    void SetProjectionAngle(float value) { m_ProjectionAngle = value; }

private:
    void SetSwingLimit(const SoftJointLimit& limit, bool swing1);

    Vector3f m_SwingAxis = Vector3f(0, 1, 0);
    SoftJointLimitSpring m_TwistLimitSpring;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimitSpring m_SwingLimitSpring;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
    bool m_EnableProjection = false;
    float m_ProjectionDistance = 0.0f;
    float m_ProjectionAngle = 0.0f;
};

// ---- Configurable ----------------------------------------------------------------------------------

class ConfigurableJoint : public Joint
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ConfigurableJoint, Joint, ClassID_ConfigurableJoint)
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ComputeWorldAxes(Vector3f& worldAnchor, Vector3f& worldAxis, Vector3f& worldNormal) override;
    void CreatePhysXJoint() override;
    virtual void SetSecondaryAxis(const Vector3f& axis);

    void ApplyD6Configuration();
    void FinishWithSwap();

    // Motions: 0 locked, 1 limited, 2 free; X, Y, Z, then angular X, Y, Z.
    int GetMotion(int axis) const { return m_Motions[axis]; }
    void SetMotion(int axis, int motion) { m_Motions[axis] = motion; }
    SoftJointLimitSpring m_LinearLimitSpring;
    SoftJointLimit m_LinearLimit;
    SoftJointLimitSpring m_AngularXLimitSpring;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimitSpring m_AngularYZLimitSpring;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    // X, Y, Z, angular YZ, angular X, slerp: the kit's drive indexes 0 to 5.
    JointDrive m_Drives[6];
    int32_t m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1f;
    float m_ProjectionAngle = 180.0f;
    int32_t m_RotationDriveMode = 0;
    bool m_ConfiguredInWorldSpace = false;
    bool m_SwapBodies = false;
    Vector3f m_TargetPosition = Vector3f(0, 0, 0);
    Quaternionf m_TargetRotation = Quaternionf(0, 0, 0, 1);
    Vector3f m_TargetVelocity = Vector3f(0, 0, 0);
    Vector3f m_TargetAngularVelocity = Vector3f(0, 0, 0);
    Vector3f m_SecondaryAxis = Vector3f(0, 1, 0);

    enum
    {
        kXDrive = 0,
        kYDrive = 1,
        kZDrive = 2,
        kAngularYZDrive = 3,
        kAngularXDrive = 4,
        kSlerpDrive = 5,
    };

private:
    int32_t m_Motions[6] = {2, 2, 2, 2, 2, 2};
};

void RegisterJointClasses();

// ---- Field blocks shared by the joints' stored forms -----------------------------------------------

template<class TransferFunction>
void Joint::TransferHead(TransferFunction& transfer)
{
    Zorvo::Component::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 0x800);
}

template<class TransferFunction>
void Joint::TransferAnchors(TransferFunction& transfer, bool withAxis)
{
    transfer.Transfer(m_Anchor, "m_Anchor", 0x200800);
    if (withAxis)
        transfer.Transfer(m_Axis, "m_Axis", 0x200800);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", 0x800);
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x200800);
}

template<class TransferFunction>
void Joint::TransferTail(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
}
