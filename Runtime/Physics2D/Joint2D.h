#pragma once
// The 2D joint components: each binds the body of its GameObject's Rigidbody2D to the body of a
// connected Rigidbody2D, or to the world's ground body when none is named, with one Box2D joint
// built from its fields and rebuilt as the component is enabled, loaded, edited and destroyed.

#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/DeclareSerialize.h"

class b2Body;
class b2Joint;
class b2PrismaticJoint;
class b2RevoluteJoint;
struct b2JointDef;
struct b2Vec2;
class Rigidbody2D;

class Joint2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Joint2D, Behaviour, ClassID_Joint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Joint2D(int memLabel) : Behaviour(memLabel) {}

    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    virtual void CreateJoint() = 0;
    // Destroys the Box2D joint; classes that keep a reference angle keep it unless told to discard.
    virtual void DestroyJoint(bool discardReferenceAngle);
    void RecreateJoint(bool discardReferenceAngle);

    b2Joint* GetJoint() const { return m_Joint; }
    int GetConnectedRigidbodyInstanceID() const { return m_ConnectedRigidBody.GetInstanceID(); }
    void SetConnectedRigidbodyInstanceID(int id);
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool enable);

    b2Body* GetOwnBody() const;
    b2Body* GetConnectedBody() const;

    static void InitializeClass();

protected:
    // The creation gate: an active GameObject and, when a rigidbody is named, an active one.
    bool PassesCreationGate() const;
    Rigidbody2D* GetConnectedRigidbody() const;
    void CreateJointFromDef(b2JointDef& def);
    // Rebuilds the Box2D joint after an edit, when there is one.
    void RecreateIfBuilt();
    // The creation gate and the two bodies to bind; false when the joint cannot be built now.
    bool GetBuildBodies(b2Body*& own, b2Body*& connected) const;

    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_EnableCollision = false;
    int m_LastConnectedRigidBody = 0;
    b2Joint* m_Joint = nullptr;
};

class AnchoredJoint2D : public Joint2D
{
    DECLARE_OBJECT_CLASS(AnchoredJoint2D, Joint2D, ClassID_AnchoredJoint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AnchoredJoint2D(int memLabel) : Joint2D(memLabel) {}

    void CheckConsistency() override;
    void ResetToDefaults() override;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    virtual void SetAnchor(const Vector2f& anchor);
    virtual void SetConnectedAnchor(const Vector2f& anchor);

protected:
    // The anchors scaled by the lossy scales of the two ends (the ground body's unscaled).
    Vector2f GetScaledAnchor() const;
    Vector2f GetScaledConnectedAnchor() const;
    // The scaled anchors as a Box2D definition's local anchors.
    void SetLocalAnchors(b2Vec2& ownAnchor, b2Vec2& connectedAnchor) const;

    Vector2f m_Anchor = Vector2f(0, 0);
    Vector2f m_ConnectedAnchor = Vector2f(0, 0);
};

struct JointMotor2D
{
    float m_MotorSpeed = 0.0f;
    float m_MaximumMotorForce = 10000.0f;
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(JointMotor2D)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

struct JointAngleLimits2D
{
    float m_LowerAngle = 0.0f;
    float m_UpperAngle = 359.0f;
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(JointAngleLimits2D)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(JointTranslationLimits2D)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

struct JointSuspension2D
{
    float m_DampingRatio = 0.7f;
    float m_Frequency = 2.0f;
    float m_Angle = 90.0f;
    DECLARE_SERIALIZE_NO_PPTR(JointSuspension2D)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class DistanceJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(DistanceJoint2D, AnchoredJoint2D, ClassID_DistanceJoint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit DistanceJoint2D(int memLabel) : AnchoredJoint2D(memLabel) {}
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreateJoint() override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }
    void SetMaxDistanceOnly(bool value);

private:
    float m_Distance = 1.0f;
    bool m_MaxDistanceOnly = false;
};

// What the hinge and the slider share: a motor and limits that each switch on, and the reference
// angle kept when the body joint is rebuilt for an edit. Limits is the kind of range; BoxJoint the
// body joint built.
template<class Limits, class BoxJoint>
class MotorizedJoint2D : public AnchoredJoint2D
{
public:
    explicit MotorizedJoint2D(int memLabel) : AnchoredJoint2D(memLabel) {}
    void DestroyJoint(bool discardReferenceAngle) override;

    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    const Limits& GetLimits() const { return m_Limits; }
    void SetLimits(const Limits& limits);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool value);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool value);

protected:
    // The reference angle for the body joint being built: the kept one, else the bodies' angle now.
    float ReferenceAngle(const b2Body* own, const b2Body* connected) const;

    JointMotor2D m_Motor;
    Limits m_Limits;
    bool m_UseMotor = false;
    bool m_UseLimits = false;
    bool m_ReferenceAngleKept = false;
    float m_KeptReferenceAngle = 0.0f;
};

extern template class MotorizedJoint2D<JointAngleLimits2D, b2RevoluteJoint>;
extern template class MotorizedJoint2D<JointTranslationLimits2D, b2PrismaticJoint>;

class HingeJoint2D : public MotorizedJoint2D<JointAngleLimits2D, b2RevoluteJoint>
{
    DECLARE_OBJECT_CLASS(HingeJoint2D, AnchoredJoint2D, ClassID_HingeJoint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit HingeJoint2D(int memLabel) : MotorizedJoint2D(memLabel) {}
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreateJoint() override;
};

class SliderJoint2D : public MotorizedJoint2D<JointTranslationLimits2D, b2PrismaticJoint>
{
    DECLARE_OBJECT_CLASS(SliderJoint2D, AnchoredJoint2D, ClassID_SliderJoint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SliderJoint2D(int memLabel) : MotorizedJoint2D(memLabel) {}
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreateJoint() override;

    float GetAngle() const { return m_Angle; }
    void SetAngle(float degrees);

private:
    float m_Angle = 0.0f;
};

class SpringJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(SpringJoint2D, AnchoredJoint2D, ClassID_SpringJoint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SpringJoint2D(int memLabel) : AnchoredJoint2D(memLabel) {}
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreateJoint() override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);

private:
    float m_Distance = 1.0f;
    float m_DampingRatio = 0.0f;
    float m_Frequency = 1.0f;
};

class WheelJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(WheelJoint2D, AnchoredJoint2D, ClassID_WheelJoint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit WheelJoint2D(int memLabel) : AnchoredJoint2D(memLabel) {}
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void CreateJoint() override;

    const JointSuspension2D& GetSuspension() const { return m_Suspension; }
    void SetSuspension(const JointSuspension2D& suspension);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    void SetUseMotor(bool value);

private:
    JointSuspension2D m_Suspension;
    JointMotor2D m_Motor;
    bool m_UseMotor = false;
};

void RegisterJoint2DClasses();
