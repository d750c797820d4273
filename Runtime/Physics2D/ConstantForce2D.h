#pragma once
// 2D physics behaviours that act once in every fixed step before the 2D step, and the constant force
// that pushes its GameObject's Rigidbody2D with a world force, a force in the body's frame and a
// torque.

#include "Runtime/Math/Vector2.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"

class PhysicsUpdateBehaviour2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(PhysicsUpdateBehaviour2D, Behaviour, ClassID_PhysicsUpdateBehaviour2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PhysicsUpdateBehaviour2D(int memLabel) : Behaviour(memLabel), m_FixedUpdateNode(this) {}

    void AddToManager() override;
    void RemoveFromManager() override;

private:
    BehaviourListNode m_FixedUpdateNode;
};

class ConstantForce2D : public PhysicsUpdateBehaviour2D
{
    DECLARE_OBJECT_CLASS(ConstantForce2D, PhysicsUpdateBehaviour2D, ClassID_ConstantForce2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit ConstantForce2D(int memLabel) : PhysicsUpdateBehaviour2D(memLabel) {}

    void CheckConsistency() override;
    void ResetToDefaults() override;
    void FixedUpdate() override;

    const Vector2f& GetForce() const { return m_Force; }
    void SetForce(const Vector2f& force);
    const Vector2f& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const Vector2f& force);
    float GetTorque() const { return m_Torque; }
    void SetTorque(float torque);

private:
    Vector2f m_Force = Vector2f(0, 0);
    Vector2f m_RelativeForce = Vector2f(0, 0);
    float m_Torque = 0.0f;
};

void RegisterConstantForce2DClasses();
