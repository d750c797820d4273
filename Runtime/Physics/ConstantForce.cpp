#include "Runtime/Physics/ConstantForce.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(ConstantForce)

ConstantForce::ConstantForce(int memLabel) : Behaviour(memLabel), m_FixedUpdateNode(this) {}

template<class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
}

IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

void ConstantForce::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0, 0, 0);
}

void ConstantForce::AddToManager() { GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1); }

void ConstantForce::RemoveFromManager() { m_FixedUpdateNode.Unlink(); }

void ConstantForce::FixedUpdate()
{
    Rigidbody* body = static_cast<Rigidbody*>(GetGameObject().GetComponentExactClassID(ClassID_Rigidbody));
    if (body == nullptr)
    {
        ErrorStringObject("ConstantForce requires a Rigidbody component, but non is present.", GetInstanceID());
        return;
    }
    body->AddForce(m_Force, kForceModeForce);
    body->AddRelativeForce(m_RelativeForce, kForceModeForce);
    body->AddTorque(m_Torque, kForceModeForce);
    body->AddRelativeTorque(m_RelativeTorque, kForceModeForce);
}

void RegisterConstantForceClass()
{
    SetClassImplementation(ClassID_ConstantForce, &ConstantForce::ProduceInstance, int(sizeof(ConstantForce)));
}
