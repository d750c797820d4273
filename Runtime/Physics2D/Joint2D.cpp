#include "Runtime/Physics2D/Joint2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(Joint2D)
IMPLEMENT_ABSTRACT_OBJECT_CLASS(AnchoredJoint2D)
IMPLEMENT_OBJECT_CLASS(DistanceJoint2D)
IMPLEMENT_OBJECT_CLASS(HingeJoint2D)
IMPLEMENT_OBJECT_CLASS(SliderJoint2D)
IMPLEMENT_OBJECT_CLASS(SpringJoint2D)
IMPLEMENT_OBJECT_CLASS(WheelJoint2D)

namespace
{
using Physics2DMath::kDegToRad;

bool JointOwnerLive(const Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

float ClampJointValue(float v, float low, float high, float fallback)
{
    return std::isnan(v) ? fallback : std::clamp(v, low, high);
}

void ClampMotor(JointMotor2D& motor)
{
    motor.m_MotorSpeed = ClampJointValue(motor.m_MotorSpeed, -1e6f, 1e6f, 0.0f);
    motor.m_MaximumMotorForce = ClampJointValue(motor.m_MaximumMotorForce, 0.0f, 1e6f, 10000.0f);
}

Vector2f LossyScale2D(const Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    if (go == nullptr)
        return Vector2f(1, 1);
    const Vector3f s = static_cast<Transform*>(go->GetTransform())->GetLossyScale();
    return Vector2f(s.x, s.y);
}

// A joint rebuilt for an edit keeps the reference angle its bodies had; one rebuilt from scratch
// takes the bodies' angle at that time.
template<class BoxJoint>
void KeepReferenceAngle(b2Joint* joint, bool discard, bool& kept, float& angle)
{
    if (discard)
        kept = false;
    else if (joint != nullptr)
    {
        angle = static_cast<BoxJoint*>(joint)->GetReferenceAngle();
        kept = true;
    }
}
} // namespace

template<class TransferFunction>
void JointSuspension2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_Angle, "m_Angle");
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            Vector2f axis(std::nanf(""), 0);
            transfer.Transfer(axis, "m_LocalAxis");
            m_Angle = Physics2DMath::IsFinite(axis) ? std::atan2(axis.y, axis.x) * 0.5f / 3.1415927f * 360.0f : 90.0f;
        }
}

// ---- Joint2D --------------------------------------------------------------------------------------------

template<class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
}

IMPLEMENT_OBJECT_SERIALIZE(Joint2D)

void Joint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_LastConnectedRigidBody = 0;
    m_EnableCollision = false;
}

Rigidbody2D* Joint2D::GetConnectedRigidbody() const { return PPtr<Rigidbody2D>::Deref(m_ConnectedRigidBody.GetInstanceID()); }

b2Body* Joint2D::GetOwnBody() const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    Rigidbody2D* rigidbody = go != nullptr ? static_cast<Rigidbody2D*>(go->GetComponentExactClassID(ClassID_Rigidbody2D)) : nullptr;
    if (rigidbody == nullptr)
        return nullptr;
    rigidbody->CreateBody();
    return rigidbody->GetBody();
}

b2Body* Joint2D::GetConnectedBody() const
{
    if (Rigidbody2D* connected = GetConnectedRigidbody())
    {
        connected->CreateBody();
        return connected->GetBody();
    }
    return GetGroundBody();
}

bool Joint2D::PassesCreationGate() const
{
    if (!JointOwnerLive(*this))
        return false;
    if (Rigidbody2D* connected = GetConnectedRigidbody())
        return JointOwnerLive(*connected);
    return true;
}

void Joint2D::CreateJointFromDef(b2JointDef& def)
{
    if (!JointOwnerLive(*this))
        return;
    b2Body* bodyA = GetOwnBody();
    b2Body* bodyB = GetConnectedBody();
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    if (bodyA == bodyB)
    {
        LogMessage(FormatString("Cannot create 2D joint on '%s' as it connects to itself.\n", GetGameObject().GetName()).c_str(), 0, "",
                   0, kModeWarning, GetInstanceID());
        return;
    }
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.collideConnected = m_EnableCollision;
    def.userData.joint = this;
    m_Joint = bodyA->GetWorld()->CreateJoint(&def);
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);
}

void Joint2D::DestroyJoint(bool)
{
    if (m_Joint == nullptr)
        return;
    if (b2World* world = GetBox2DWorld())
        if (!world->IsLocked())
            world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::RecreateJoint(bool discardReferenceAngle)
{
    DestroyJoint(discardReferenceAngle);
    if (JointOwnerLive(*this) && GetEnabled())
        CreateJoint();
}

void Joint2D::RecreateIfBuilt()
{
    if (m_Joint != nullptr)
        RecreateJoint(false);
}

bool Joint2D::GetBuildBodies(b2Body*& own, b2Body*& connected) const
{
    if (!PassesCreationGate())
        return false;
    own = GetOwnBody();
    connected = GetConnectedBody();
    return own != nullptr && connected != nullptr;
}

void Joint2D::SetConnectedRigidbodyInstanceID(int id)
{
    m_ConnectedRigidBody.SetInstanceID(id);
    const bool changed = id != m_LastConnectedRigidBody;
    m_LastConnectedRigidBody = id;
    if (IsAddedToManager())
        RecreateJoint(changed);
}

void Joint2D::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
    if (IsAddedToManager())
        RecreateJoint(false);
}

void Joint2D::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (mode != 0 && (mode & 4) == 0)
    {
        m_LastConnectedRigidBody = m_ConnectedRigidBody.GetInstanceID();
        return;
    }
    RecreateJoint(m_ConnectedRigidBody.GetInstanceID() != m_LastConnectedRigidBody);
    m_LastConnectedRigidBody = m_ConnectedRigidBody.GetInstanceID();
    if (mode != 0)
        return;
    if (Zorvo::GameObject* go = GetGameObjectPtr())
        if (Rigidbody2D* own = static_cast<Rigidbody2D*>(go->GetComponentExactClassID(ClassID_Rigidbody2D)))
            own->RefilterColliders();
    if (Rigidbody2D* connected = GetConnectedRigidbody())
        if (Zorvo::GameObject* go = connected->GetGameObjectPtr())
            if (Rigidbody2D* other = static_cast<Rigidbody2D*>(go->GetComponentExactClassID(ClassID_Rigidbody2D)))
                other->RefilterColliders();
}

void Joint2D::Deactivate(int mode)
{
    DestroyJoint(mode == 1 || mode == 2);
    Super::Deactivate(mode);
}

void Joint2D::AddToManager() { RecreateJoint(false); }
void Joint2D::RemoveFromManager() { DestroyJoint(false); }

void Joint2D::InitializeClass()
{
    // Renames are looked up under the class name of the object being read, so the concrete joints
    // carry the base's rename too.
    for (const char* type : {"Joint2D", "SpringJoint2D", "DistanceJoint2D", "HingeJoint2D", "SliderJoint2D", "WheelJoint2D"})
        RegisterRenamedField(type, "m_CollideConnected", "m_EnableCollision");
}

// ---- AnchoredJoint2D ------------------------------------------------------------------------------------

template<class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Anchor, "m_Anchor", 0x200000);
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x200000);
}

IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)

void AnchoredJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Anchor = m_ConnectedAnchor = Vector2f(0, 0);
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!Physics2DMath::IsFinite(m_Anchor))
        m_Anchor = Vector2f(0, 0);
    if (!Physics2DMath::IsFinite(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f(0, 0);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    if (!Physics2DMath::IsFinite(anchor))
        return;
    m_Anchor = anchor;
    RecreateIfBuilt();
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    if (!Physics2DMath::IsFinite(anchor))
        return;
    m_ConnectedAnchor = anchor;
    RecreateIfBuilt();
}

Vector2f AnchoredJoint2D::GetScaledAnchor() const
{
    const Vector2f s = LossyScale2D(*this);
    return Vector2f(m_Anchor.x * s.x, m_Anchor.y * s.y);
}

void AnchoredJoint2D::SetLocalAnchors(b2Vec2& ownAnchor, b2Vec2& connectedAnchor) const
{
    const Vector2f a = GetScaledAnchor(), b = GetScaledConnectedAnchor();
    ownAnchor.Set(a.x, a.y);
    connectedAnchor.Set(b.x, b.y);
}

Vector2f AnchoredJoint2D::GetScaledConnectedAnchor() const
{
    Rigidbody2D* connected = GetConnectedRigidbody();
    const Vector2f c = connected != nullptr ? LossyScale2D(*connected) : Vector2f(1, 1);
    return Vector2f(m_ConnectedAnchor.x * c.x, m_ConnectedAnchor.y * c.y);
}

// ---- DistanceJoint2D ------------------------------------------------------------------------------------

template<class TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)

void DistanceJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampJointValue(m_Distance, 0.005f, 1e6f, 1.0f);
}

void DistanceJoint2D::SetDistance(float distance)
{
    if (std::isnan(distance))
        return;
    m_Distance = std::clamp(distance, 0.005f, 1e6f);
    RecreateIfBuilt();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool value)
{
    m_MaxDistanceOnly = value;
    RecreateIfBuilt();
}

void DistanceJoint2D::CreateJoint()
{
    if (!PassesCreationGate())
        return;
    b2DistanceJointDef def;
    SetLocalAnchors(def.localAnchorA, def.localAnchorB);
    def.length = m_Distance;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    // Only a maximum: the bodies may come closer (the library keeps the minimum at its slop).
    def.minLength = m_MaxDistanceOnly ? 0.0f : m_Distance;
    def.maxLength = m_Distance;
    CreateJointFromDef(def);
}

// ---- MotorizedJoint2D ------------------------------------------------------------------------------------

template<class Limits, class BoxJoint>
void MotorizedJoint2D<Limits, BoxJoint>::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    ClampMotor(m_Motor);
    RecreateIfBuilt();
}

template<class Limits, class BoxJoint>
void MotorizedJoint2D<Limits, BoxJoint>::SetLimits(const Limits& limits)
{
    m_Limits = limits;
    CheckConsistency();
    RecreateIfBuilt();
}

template<class Limits, class BoxJoint>
void MotorizedJoint2D<Limits, BoxJoint>::SetUseMotor(bool value)
{
    m_UseMotor = value;
    RecreateIfBuilt();
}

template<class Limits, class BoxJoint>
void MotorizedJoint2D<Limits, BoxJoint>::SetUseLimits(bool value)
{
    m_UseLimits = value;
    RecreateIfBuilt();
}

template<class Limits, class BoxJoint>
void MotorizedJoint2D<Limits, BoxJoint>::DestroyJoint(bool discardReferenceAngle)
{
    KeepReferenceAngle<BoxJoint>(m_Joint, discardReferenceAngle, m_ReferenceAngleKept, m_KeptReferenceAngle);
    Joint2D::DestroyJoint(discardReferenceAngle);
}

template<class Limits, class BoxJoint>
float MotorizedJoint2D<Limits, BoxJoint>::ReferenceAngle(const b2Body* own, const b2Body* connected) const
{
    return m_ReferenceAngleKept ? m_KeptReferenceAngle : connected->GetAngle() - own->GetAngle();
}

template class MotorizedJoint2D<JointAngleLimits2D, b2RevoluteJoint>;
template class MotorizedJoint2D<JointTranslationLimits2D, b2PrismaticJoint>;

// ---- HingeJoint2D ---------------------------------------------------------------------------------------

template<class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_AngleLimits");
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)

void HingeJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Motor = JointMotor2D();
    m_Limits = JointAngleLimits2D();
    m_UseMotor = m_UseLimits = false;
}

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor(m_Motor);
    m_Limits.m_LowerAngle = ClampJointValue(m_Limits.m_LowerAngle, -1e6f, 1e6f, 0.0f);
    m_Limits.m_UpperAngle = ClampJointValue(m_Limits.m_UpperAngle, -1e6f, 1e6f, 359.0f);
}

void HingeJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (!GetBuildBodies(own, connected))
        return;
    b2RevoluteJointDef def;
    SetLocalAnchors(def.localAnchorA, def.localAnchorB);
    def.referenceAngle = ReferenceAngle(own, connected);
    def.enableLimit = m_UseLimits;
    def.lowerAngle = m_Limits.m_LowerAngle * kDegToRad;
    def.upperAngle = m_Limits.m_UpperAngle * kDegToRad;
    if (def.lowerAngle > def.upperAngle)
        std::swap(def.lowerAngle, def.upperAngle);
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_Motor.m_MotorSpeed * kDegToRad;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    CreateJointFromDef(def);
}

// ---- SliderJoint2D --------------------------------------------------------------------------------------

template<class TransferFunction>
void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_TranslationLimits");
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsVersionSmallerOrEqual(1))
            m_Angle -= 90.0f;
        if (transfer.IsVersionSmallerOrEqual(2))
            m_Motor.m_MotorSpeed *= kDegToRad;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)

void SliderJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Angle = 0.0f;
    m_Motor = JointMotor2D();
    m_Limits = JointTranslationLimits2D();
    m_UseMotor = m_UseLimits = false;
}

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor(m_Motor);
    JointTranslationLimits2D& l = m_Limits;
    l.m_LowerTranslation = ClampJointValue(l.m_LowerTranslation, -1e6f, 1e6f, 0.0f);
    l.m_UpperTranslation = ClampJointValue(l.m_UpperTranslation, -1e6f, 1e6f, 0.0f);
    if (l.m_UpperTranslation < l.m_LowerTranslation)
        l.m_UpperTranslation = l.m_LowerTranslation;
    m_Angle = ClampJointValue(m_Angle, -1e6f, 1e6f, 0.0f);
}

void SliderJoint2D::SetAngle(float degrees)
{
    if (std::isnan(degrees))
        return;
    m_Angle = std::clamp(degrees, -1e6f, 1e6f);
    RecreateIfBuilt();
}

void SliderJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (!GetBuildBodies(own, connected))
        return;
    b2PrismaticJointDef def;
    SetLocalAnchors(def.localAnchorA, def.localAnchorB);
    const float angle = m_Angle * kDegToRad;
    def.localAxisA.Set(std::cos(angle), std::sin(angle));
    def.referenceAngle = ReferenceAngle(own, connected);
    def.enableLimit = m_UseLimits;
    def.lowerTranslation = m_Limits.m_LowerTranslation;
    def.upperTranslation = m_Limits.m_UpperTranslation;
    if (def.lowerTranslation > def.upperTranslation)
        std::swap(def.lowerTranslation, def.upperTranslation);
    def.enableMotor = m_UseMotor;
    def.maxMotorForce = m_Motor.m_MaximumMotorForce;
    def.motorSpeed = m_Motor.m_MotorSpeed;
    CreateJointFromDef(def);
}

// ---- SpringJoint2D --------------------------------------------------------------------------------------

template<class TransferFunction>
void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)

void SpringJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampJointValue(m_Distance, 0.005f, 1e6f, 1.0f);
    m_Frequency = ClampJointValue(m_Frequency, 0.0f, 1e6f, 1.0f);
    m_DampingRatio = ClampJointValue(m_DampingRatio, 0.0f, 1.0f, 0.0f);
}

void SpringJoint2D::SetDistance(float distance)
{
    if (std::isnan(distance))
        return;
    m_Distance = distance;
    CheckConsistency();
    RecreateIfBuilt();
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    if (std::isnan(ratio))
        return;
    m_DampingRatio = ratio;
    CheckConsistency();
    RecreateIfBuilt();
}

void SpringJoint2D::SetFrequency(float frequency)
{
    if (std::isnan(frequency))
        return;
    m_Frequency = frequency;
    CheckConsistency();
    RecreateIfBuilt();
}

void SpringJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (!GetBuildBodies(own, connected))
        return;
    b2DistanceJointDef def;
    SetLocalAnchors(def.localAnchorA, def.localAnchorB);
    def.length = m_Distance;
    if (m_Frequency > 0.0f)
        b2LinearStiffness(def.stiffness, def.damping, m_Frequency, m_DampingRatio, own, connected);
    else
        def.minLength = def.maxLength = m_Distance; // no spring: a rigid rod
    CreateJointFromDef(def);
}

// ---- WheelJoint2D ---------------------------------------------------------------------------------------

template<class TransferFunction>
void WheelJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Suspension, "m_Suspension");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
}

IMPLEMENT_OBJECT_SERIALIZE(WheelJoint2D)

void WheelJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Suspension = JointSuspension2D();
    m_Motor = JointMotor2D();
    m_UseMotor = false;
}

void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor(m_Motor);
    m_Suspension.m_DampingRatio = ClampJointValue(m_Suspension.m_DampingRatio, 0.0f, 1.0f, 0.7f);
    m_Suspension.m_Frequency = ClampJointValue(m_Suspension.m_Frequency, 0.0f, 1e6f, 2.0f);
    m_Suspension.m_Angle = ClampJointValue(m_Suspension.m_Angle, -1e6f, 1e6f, 90.0f);
}

void WheelJoint2D::SetSuspension(const JointSuspension2D& suspension)
{
    m_Suspension = suspension;
    CheckConsistency();
    RecreateIfBuilt();
}

void WheelJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    ClampMotor(m_Motor);
    RecreateIfBuilt();
}

void WheelJoint2D::SetUseMotor(bool value)
{
    m_UseMotor = value;
    RecreateIfBuilt();
}

void WheelJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (GetConnectedRigidbody() == nullptr || !GetBuildBodies(own, connected))
        return;
    b2WheelJointDef def;
    SetLocalAnchors(def.localAnchorA, def.localAnchorB);
    const float angle = m_Suspension.m_Angle / 360.0f * 2.0f * 3.1415927f;
    def.localAxisA.Set(std::cos(angle), std::sin(angle));
    def.enableMotor = m_UseMotor;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    def.motorSpeed = m_Motor.m_MotorSpeed * kDegToRad;
    b2LinearStiffness(def.stiffness, def.damping, m_Suspension.m_Frequency, m_Suspension.m_DampingRatio, own, connected);
    CreateJointFromDef(def);
}

void RegisterJoint2DClasses()
{
    SetClassImplementation(ClassID_Joint2D, &Joint2D::ProduceInstance, int(sizeof(Joint2D)), &Joint2D::InitializeClass);
    SetClassImplementation(ClassID_AnchoredJoint2D, &AnchoredJoint2D::ProduceInstance, int(sizeof(AnchoredJoint2D)));
    SetClassImplementation(ClassID_SpringJoint2D, &SpringJoint2D::ProduceInstance, int(sizeof(SpringJoint2D)));
    SetClassImplementation(ClassID_DistanceJoint2D, &DistanceJoint2D::ProduceInstance, int(sizeof(DistanceJoint2D)));
    SetClassImplementation(ClassID_HingeJoint2D, &HingeJoint2D::ProduceInstance, int(sizeof(HingeJoint2D)));
    SetClassImplementation(ClassID_SliderJoint2D, &SliderJoint2D::ProduceInstance, int(sizeof(SliderJoint2D)));
    SetClassImplementation(ClassID_WheelJoint2D, &WheelJoint2D::ProduceInstance, int(sizeof(WheelJoint2D)));
}
