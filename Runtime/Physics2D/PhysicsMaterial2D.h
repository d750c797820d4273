#pragma once
// The surface of 2D colliders: friction and bounciness, copied into fixtures when they are made.

#include "Runtime/ObjectModel/NamedObject.h"

class PhysicsMaterial2D : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicsMaterial2D, NamedObject, ClassID_PhysicsMaterial2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PhysicsMaterial2D(int memLabel) : NamedObject(memLabel) {}

    void CheckConsistency() override;
    void ResetToDefaults() override;

    float GetFriction() const { return m_Friction; }
    float GetBounciness() const { return m_Bounciness; }
    void SetFriction(float value);
    void SetBounciness(float value);

private:
    float m_Friction = 0.4f;
    float m_Bounciness = 0.0f;
};

void RegisterPhysicsMaterial2DClass();
