#pragma once
// A moving body of the 2D world: one Box2D body made from the serialized settings and the
// Transform's pose. It follows Transform changes made by other code, applies forces, turns by
// rotation moves, takes root motion and freezes position axes with joints to the ground body.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/Physics/PhysicsList.h"

class b2Body;
class b2Joint;
class Collider2D;
namespace Zorvo
{
class GameObject;
}

// The record "OnAnimatorMoveBuiltin" carries (laid out as the animator fills it).
struct RootMotionRecord2D
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight;
    bool didApply;
};

enum RigidbodyConstraints2D
{
    kFreezePositionX2D = 1,
    kFreezePositionY2D = 2,
    kFreezeRotation2D = 4,
};

enum ForceMode2D
{
    kForceMode2DForce = 0,
    kForceMode2DImpulse = 1,
};

class Rigidbody2D : public Zorvo::Component
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Rigidbody2D, Zorvo::Component, ClassID_Rigidbody2D)
    ~Rigidbody2D() override;

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(int mode) override;

    void CreateBody();
    void DestroyBody(int mode);
    b2Body* GetBody() const { return m_Body; }

    // ---- Settings (each applied to the body at once) ----
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetLinearDrag() const { return m_LinearDrag; }
    void SetLinearDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);
    int GetSleepingMode() const { return m_SleepingMode; }
    void SetSleepingMode(int mode);
    int GetCollisionDetection() const { return m_CollisionDetection; }
    void SetCollisionDetection(int mode);
    int GetConstraints() const { return m_Constraints; }
    void SetConstraints(int constraints);

    // ---- Motion ----
    Vector2f GetPosition() const;
    float GetRotation() const; // degrees
    void SetPosition(const Vector2f& position);
    void SetRotation(float degrees);
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    float GetAngularVelocity() const; // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    void AddForce(const Vector2f& force, int mode);
    void AddRelativeForce(const Vector2f& force, int mode);
    void AddTorque(float torque, int mode);
    void MoveRotation(float radians);
    bool IsSleeping() const;
    bool IsBodyActive() const;
    void WakeUp();

    // ---- Colliders, joints and mass ----
    int GetAttachedColliders(std::vector<Collider2D*>& colliders) const;
    void RefilterColliders();
    void RecreateCollidersInChildren();
    void RecreateJoints();
    void UpdateConstraintJoints(bool onlyDestroy);
    // The engine's mass rule for the body (installed as the 2D world's mass-reset hook).
    void ResetMassData();
    void ResetBodyPose();

    // ---- Interpolation, used by the 2D manager ----
    void ResetInterpolation(bool copyPoses);
    void PrimeInterpolation();
    void ApplyHeldAngularVelocity();
    PhysicsListNode<Rigidbody2D>& GetDepthNode() { return m_DepthNode; }
    PhysicsListNode<Rigidbody2D>& GetInterpolationNode() { return m_InterpolationNode; }
    bool IsPrimed() const { return m_Primed; }
    bool IsWriting() const { return m_Writing; }
    void SetWriting(bool writing) { m_Writing = writing; }
    void StorePhysicsPose(const Vector3f& position, const Quaternionf& rotation);
    void StoreWrittenPose(const Vector3f& position, const Quaternionf& rotation);
    const Vector3f& GetPreviousPosition() const { return m_PreviousPosition; }
    const Quaternionf& GetPreviousRotation() const { return m_PreviousRotation; }
    const Vector3f& GetPhysicsPosition() const { return m_PhysicsPosition; }
    const Quaternionf& GetPhysicsRotation() const { return m_PhysicsRotation; }

    // Message handlers.
    void OnTransformChanged(uint32_t mask);
    void OnAnimatorMoveBuiltin(RootMotionRecord2D& motion);

    static void InitializeClass();

private:
    void ApplySettings();

    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 0;
    uint8_t m_SleepingMode = 1;
    uint8_t m_CollisionDetection = 0;
    int m_Constraints = 0;

    b2Body* m_Body = nullptr;
    b2Joint* m_FreezeX = nullptr;
    b2Joint* m_FreezeY = nullptr;
    PhysicsListNode<Rigidbody2D> m_DepthNode;
    PhysicsListNode<Rigidbody2D> m_InterpolationNode;
    Vector3f m_PreviousPosition = Vector3f(0, 0, 0);
    Quaternionf m_PreviousRotation = Quaternionf(0, 0, 0, 1);
    Vector3f m_WrittenPosition = Vector3f(0, 0, 0);
    Quaternionf m_WrittenRotation = Quaternionf(0, 0, 0, 1);
    Vector3f m_PhysicsPosition = Vector3f(0, 0, 0);
    Quaternionf m_PhysicsRotation = Quaternionf(0, 0, 0, 1);
    float m_HeldAngularVelocity = 0.0f;
    bool m_Writing = false;
    bool m_Primed = false;
    bool m_RotationMove = false;
};

// The GameObject's own Rigidbody2D (exact class), else the nearest parent's, skipping ignore and
// rigidbodies on inactive GameObjects.
Rigidbody2D* FindAttachedRigidbody(Zorvo::GameObject& go, const Rigidbody2D* ignore);

void RegisterRigidbody2DClass();
