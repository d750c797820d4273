#include "Runtime/Physics2D/ConstantForce2D.h"

#include <cmath>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(PhysicsUpdateBehaviour2D)
IMPLEMENT_OBJECT_CLASS(ConstantForce2D)

template<class TransferFunction>
void PhysicsUpdateBehaviour2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsUpdateBehaviour2D)

void PhysicsUpdateBehaviour2D::AddToManager() { GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1); }
void PhysicsUpdateBehaviour2D::RemoveFromManager() { m_FixedUpdateNode.Unlink(); }

template<class TransferFunction>
void ConstantForce2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force", 0x200000);
    transfer.Transfer(m_RelativeForce, "m_RelativeForce", 0x200000);
    transfer.Transfer(m_Torque, "m_Torque");
}

IMPLEMENT_OBJECT_SERIALIZE(ConstantForce2D)

void ConstantForce2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Force = m_RelativeForce = Vector2f(0, 0);
    m_Torque = 0.0f;
}

void ConstantForce2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!Physics2DMath::IsFinite(m_Force))
        m_Force = Vector2f(0, 0);
    if (!Physics2DMath::IsFinite(m_RelativeForce))
        m_RelativeForce = Vector2f(0, 0);
    if (!std::isfinite(m_Torque))
        m_Torque = 0.0f;
}

void ConstantForce2D::SetForce(const Vector2f& force)
{
    if (Physics2DMath::IsFinite(force))
        m_Force = force;
}

void ConstantForce2D::SetRelativeForce(const Vector2f& force)
{
    if (Physics2DMath::IsFinite(force))
        m_RelativeForce = force;
}

void ConstantForce2D::SetTorque(float torque)
{
    if (std::isfinite(torque))
        m_Torque = torque;
}

void ConstantForce2D::FixedUpdate()
{
    Rigidbody2D* rigidbody = static_cast<Rigidbody2D*>(GetGameObject().GetComponentExactClassID(ClassID_Rigidbody2D));
    if (rigidbody == nullptr)
        return;
    rigidbody->AddForce(m_Force, kForceMode2DForce);
    rigidbody->AddRelativeForce(m_RelativeForce, kForceMode2DForce);
    rigidbody->AddTorque(m_Torque * Physics2DMath::kDegToRad, kForceMode2DForce);
}

void RegisterConstantForce2DClasses()
{
    SetClassImplementation(ClassID_PhysicsUpdateBehaviour2D, &PhysicsUpdateBehaviour2D::ProduceInstance,
                           int(sizeof(PhysicsUpdateBehaviour2D)));
    SetClassImplementation(ClassID_ConstantForce2D, &ConstantForce2D::ProduceInstance, int(sizeof(ConstantForce2D)));
}
