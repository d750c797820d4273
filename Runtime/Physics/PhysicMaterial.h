#pragma once
// The surface of 3D colliders: friction, bounciness and how two surfaces combine them. Each material
// owns one physics-kit material that it keeps in step with its values.

#include "Runtime/ObjectModel/NamedObject.h"

namespace physx
{
class PxMaterial;
}

class PhysicMaterial : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(PhysicMaterial, NamedObject, ClassID_PhysicMaterial)

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetToDefaults() override;

    // Pushes the values to the target (its own kit material when null); nothing when neither exists.
    void ApplyToPxMaterial(physx::PxMaterial* target = nullptr) const;
    void ApplyToDefaultPxMaterial() const;
    void ReleasePxMaterial();
    physx::PxMaterial* GetPxMaterial() const { return m_PxMaterial; }

    float GetDynamicFriction() const { return m_DynamicFriction; }
    float GetStaticFriction() const { return m_StaticFriction; }
    float GetBounciness() const { return m_Bounciness; }
    int GetFrictionCombine() const { return m_FrictionCombine; }
    int GetBounceCombine() const { return m_BounceCombine; }
    void SetDynamicFriction(float value) { m_DynamicFriction = value; }
    void SetStaticFriction(float value) { m_StaticFriction = value; }
    void SetBounciness(float value) { m_Bounciness = value; }
    void SetFrictionCombine(int value) { m_FrictionCombine = value; }
    void SetBounceCombine(int value) { m_BounceCombine = value; }

    static void InitializeClass();

private:
    int m_FrictionCombine = 0;
    int m_BounceCombine = 0;
    float m_DynamicFriction = 0.6f;
    float m_StaticFriction = 0.6f;
    float m_Bounciness = 0.0f;
    physx::PxMaterial* m_PxMaterial = nullptr;
};

void RegisterPhysicMaterialClass();
