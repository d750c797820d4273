#pragma once
// The character controller: a collider whose shape is the capsule of a physics-kit controller. It
// moves by displacements (Move) or speeds with gravity (SimpleMove), slides along what it meets,
// climbs steps and refuses steep slopes, writes the result to its Transform and tells the game
// object about every collider it touched ("OnControllerColliderHit").

#include <cstdint>
#include <vector>

#include "Runtime/Physics/Collider.h"

struct RootMotionData;
namespace physx
{
class PxController;
class PxControllerManager;
class PxScene;
}
namespace System
{
class Object;
}

class CharacterController;

// A hit waiting for its message.
struct ControllerHitRecord
{
    Collider* collider = nullptr; // for a hit controller, that CharacterController
    Vector3f point = Vector3f(0, 0, 0);
    Vector3f normal = Vector3f(0, 0, 0);
    Vector3f moveDirection = Vector3f(0, 0, 0);
    float moveLength = 0.0f;
};

// Makes the script object ("ControllerColliderHit") a hit message carries; null when none can be
// made, and the hit is then dropped. Installed by the scripting layer.
typedef System::Object* (*ControllerHitToScriptFunction)(CharacterController& controller, const ControllerHitRecord& hit);
void SetControllerHitToScriptFunction(ControllerHitToScriptFunction function);

class CharacterController : public Collider
{
    DECLARE_SERIALIZED_OBJECT_CLASS(CharacterController, Collider, ClassID_CharacterController)
    ~CharacterController() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    void ResetFromContext() override;
    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() const override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(uint32_t mask) override;

    // Moves by the displacement; the collision flags (1 sides, 2 above, 4 below).
    int Move(const Vector3f& motion);
    // Moves with the speed (its height ignored) and gravity; true when it ends on the ground.
    bool SimpleMove(const Vector3f& speed);
    bool IsGrounded() const { return (m_CollisionFlags & 4) != 0; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int GetCollisionFlags() const { return m_CollisionFlags; }
    float GetFallSpeed() const { return m_FallSpeed; }

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset) { m_StepOffset = offset; }
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width) { m_SkinWidth = width; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool value);

    // The capsule's radius and the distance between its cap centres, from the Transform's scale.
    float GetScaledRadius() const;
    float GetScaledHeight() const;
    physx::PxController* GetController() const { return m_Controller; }

    void OnAnimatorMoveBuiltin(RootMotionData& motion);
    static void InitializeClass();

private:
    void CreateController();
    // Logs what is wrong with the settings; true when one of the specific problems was found.
    bool ValidateSettings();
    Vector3f WorldCenter() const;

    physx::PxController* m_Controller = nullptr;
    float m_MinMoveDistance = 0.001f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center = Vector3f(0, 0, 0);
    bool m_DetectCollisions = true;
    float m_FallSpeed = 0.0f;
    Vector3f m_Velocity = Vector3f(0, 0, 0);
    float m_GroundedSpeed[3] = {0, 0, 0};
    uint8_t m_CollisionFlags = 0;
    double m_LastMoveTime = 0.0;
    bool m_WritingTransform = false;
};

// The controller manager of the physics scene (made with the scene, released before it).
physx::PxControllerManager* GetPxControllerManager();
void CreateControllerManager(physx::PxScene& scene);
void ReleaseControllerManager();

void RegisterCharacterControllerClass();
