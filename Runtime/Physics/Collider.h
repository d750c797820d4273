#pragma once
// The base of every 3D collider. An enabled collider on a game object active in the hierarchy owns
// one physics shape: on the actor of the nearest active Rigidbody up its hierarchy, or on a static
// actor of its own in the physics scene. The concrete classes give the geometry; this class keeps
// the shape's flags, material, filter words and pose in step with the component.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/PPtr.h"

class Transform;
class Rigidbody;
class PhysicMaterial;
class Matrix4x4f;
namespace physx
{
class PxShape;
class PxGeometry;
class PxRigidActor;
class PxMaterial;
}

// Report bits of a shape's simulation word 0 from a game object's supported-message mask: contacts
// found, lost and with points (0x21400), and persisting as well (0x21C00).
uint32_t ColliderReportBits(uint32_t supportedMessages);

class Collider : public Zorvo::Component
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Collider, Zorvo::Component, ClassID_Collider)
    ~Collider() override;

    void PostLoad(int mode) override;
    void ReceiveMessageMask(uint32_t mask) override; // the game object's supported messages changed
    void Deactivate(int mode) override;

    virtual void SetEnabled(bool enabled);                          // 27
    virtual bool HasMaterialSupport() const { return true; }       // 28
    virtual bool HasTriggerSupport() const { return true; }        // 29
    virtual void SetIsTrigger(bool trigger);                        // 30
    virtual bool GetIsTrigger() const { return m_IsTrigger; }      // 31
    virtual Rigidbody* GetRigidbody() const;                        // 32
    virtual AABB GetBounds() const;                                 // 33
    virtual void Create(const Rigidbody* ignore) = 0;               // 34
    virtual void ScaleChanged() = 0;                                // 35
    virtual void Cleanup();                                         // 36
    virtual void ReCreate();                                        // 37
    virtual void EnsureShape();                                     // 38
    virtual void GetShapeWorldMatrix(const Transform& transform, Matrix4x4f& matrix) const; // 39
    virtual void TransformChanged(uint32_t mask);                   // 40
    virtual void UpdateStaticActorPose();                           // 41

    bool GetEnabled() const { return m_Enabled; }
    physx::PxShape* GetShape() const { return m_Shape; }
    int GetMaterialInstanceID() const { return m_Material.GetInstanceID(); }
    PhysicMaterial* GetMaterial() const;
    float GetContactOffset() const { return m_ContactOffset; }

    // Builds the shape for a geometry on the right actor (the concrete Create calls it last).
    void FinalizeCreate(const physx::PxGeometry& geometry, const Rigidbody* ignore);
    void CreateShape(const physx::PxGeometry& geometry, physx::PxRigidActor& actor, int collisionDetection, bool suppress);
    // The nearest active Rigidbody on this game object or up the hierarchy (exact class), skipping ignore.
    Rigidbody* FindNewAttachedRigidbody(const Rigidbody* ignore) const;
    void SetSuppressCollisions(bool suppress);
    void SetMaterial(PPtr<PhysicMaterial> material);
    physx::PxMaterial* GetPxMaterial() const;
    void UpdateRigidbodyMassDistribution();
    // The shape's pose relative to the body's Transform (no scale); false, with an error, when it is not finite.
    bool CalculateRelativeShapeMatrix(const Transform& bodyTransform, Matrix4x4f& matrix) const;
    void SetStaticActorPoseWithCenter(const Vector3f& center);
    void GetShapeWorldMatrixWithCenter(const Transform& transform, const Vector3f& center, Matrix4x4f& matrix) const;
    void RecreateIgnoring(const Rigidbody& body);
    // The colliders whose contacts with this one are suppressed (sorted by address).
    bool IsIgnoring(const Collider& other) const;
    void RemoveIgnoredCollider(const Collider& other);
    const dynamic_array<Collider*>& GetIgnoredColliders() const { return m_IgnoredColliders; }

    // Message handlers.
    void OnLayersChanged();
    void OnForceRecreateCollider();

    static void InitializeClass();

protected:
    // The Transform-change steps every concrete class runs after the base part; the static actor is
    // placed through UpdateStaticActorPose, the body's mass recomputed on the masks in massMask.
    void TransformChangedShape(uint32_t mask, uint32_t massMask);

    PPtr<PhysicMaterial> m_Material;
    physx::PxShape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    dynamic_array<Collider*> m_IgnoredColliders;
    float m_ContactOffset = 0.0f;
};

void RegisterColliderClass();
