#pragma once
// Pushes the rigid body of its game object every fixed step with a world force and torque and a
// force and torque in the body's own frame.

#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"

class ConstantForce : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ConstantForce, Behaviour, ClassID_ConstantForce)

    void ResetToDefaults() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    const Vector3f& GetForce() const { return m_Force; }
    void SetForce(const Vector3f& v) { m_Force = v; }
    const Vector3f& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const Vector3f& v) { m_RelativeForce = v; }
    const Vector3f& GetTorque() const { return m_Torque; }
    void SetTorque(const Vector3f& v) { m_Torque = v; }
    const Vector3f& GetRelativeTorque() const { return m_RelativeTorque; }
    void SetRelativeTorque(const Vector3f& v) { m_RelativeTorque = v; }

private:
    Vector3f m_Force = Vector3f(0, 0, 0);
    Vector3f m_RelativeForce = Vector3f(0, 0, 0);
    Vector3f m_Torque = Vector3f(0, 0, 0);
    Vector3f m_RelativeTorque = Vector3f(0, 0, 0);
    BehaviourListNode m_FixedUpdateNode;
};

void RegisterConstantForceClass();
