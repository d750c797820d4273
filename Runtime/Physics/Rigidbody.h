#pragma once
// A simulated body: one dynamic actor of the physics kit that carries the shapes of the colliders on
// its game object and on descendants without a nearer body. It keeps the serialized body settings,
// follows Transform changes made by other code, takes root motion, adds forces and emulates frozen
// axes on top of the kit.

#include <cstdint>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/RootMotionData.h"
#include "Runtime/Physics/PhysicsList.h"

struct RigidbodyInterpolationInfo;
namespace physx
{
class PxRigidDynamic;
class PxRigidActor;
class PxVehicleNoDrive;
struct PxWheelQueryResult;
}

// Frozen axes (m_Constraints).
enum RigidbodyConstraints
{
    kFreezePositionX = 0x2,
    kFreezePositionY = 0x4,
    kFreezePositionZ = 0x8,
    kFreezeRotationX = 0x10,
    kFreezeRotationY = 0x20,
    kFreezeRotationZ = 0x40,
    kFreezePosition = 0xE,
    kFreezeRotation = 0x70,
};

enum RigidbodyInterpolation
{
    kInterpolateNone = 0,
    kInterpolate = 1,
    kExtrapolate = 2,
};

// The engine's force modes.
enum ForceMode
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
    kForceModeVelocityChange = 2,
    kForceModeAcceleration = 5,
};


class Rigidbody : public Zorvo::Component
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Rigidbody, Zorvo::Component, ClassID_Rigidbody)
    ~Rigidbody() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ReceiveMessageMask(uint32_t mask) override;
    void Deactivate(int mode) override;

    // ---- Actor ----
    void Create(bool active);
    void ReleaseActor(bool recreateColliders);
    physx::PxRigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }
    // The body's position in the module's vehicle list, -1 when it carries no vehicle.
    int GetVehicleIndex() const { return m_VehicleIndex; }
    void SetVehicleIndex(int index) { m_VehicleIndex = index; }
    // The kit vehicle the body's wheel colliders form (owned), and its wheel results, one per slot.
    physx::PxVehicleNoDrive* GetVehicle() const { return m_Vehicle; }
    void SetVehicle(physx::PxVehicleNoDrive* vehicle) { m_Vehicle = vehicle; }
    physx::PxWheelQueryResult* GetWheelResults() const { return m_WheelResults; }
    uint32_t GetWheelResultCount() const { return m_WheelResultCount; }
    // Frees the old results and keeps these (allocated with new[]).
    void ReplaceWheelResults(physx::PxWheelQueryResult* results, uint32_t count);
    // The vehicle's sprung masses from the body's mass and centre of mass (after either changed).
    void UpdateVehicleMasses();

    // ---- Settings ----
    float GetMassSetting() const { return m_Mass; }
    void SetMass(float mass);
    float GetMass() const;
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool value);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool value);
    int GetConstraints() const { return m_Constraints; }
    void SetConstraints(int constraints);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool value);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);
    bool GetAutomaticMassProperties() const { return m_AutomaticMassProperties; }

    void UpdateMassDistribution();
    void ApplyConstraints();
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetCenterOfMass() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    void SetInertiaTensor(const Vector3f& tensor);
    Vector3f GetInertiaTensor() const;

    // ---- Motion ----
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MoveRotation(const Quaternionf& rotation);
    void MovePositionKinematic(const Vector3f& position);
    void MoveRotationKinematic(const Quaternionf& rotation);
    void SetPoseFromTransform();
    bool IsSleeping() const;
    void WakeUpActor();

    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);

    // ---- Bookkeeping with the physics manager ----
    void UpdateInterpolationInfo();
    RigidbodyInterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo; }
    void UpdateDepthListEntry();
    PhysicsListNode<Rigidbody>& GetDepthNode() { return m_DepthNode; }
    uint32_t GetTransformDrivenFlags() const { return m_TransformDriven; }
    void ClearTransformDriven() { m_TransformDriven &= ~1u; }

    // Message handlers.
    void OnTransformChanged(uint32_t mask);
    void OnAnimatorMoveBuiltin(RootMotionData& motion);

    static void InitializeClass();

private:
    void SetActorPose(const Vector3f& position, const Quaternionf& rotation);
    // The parts given (position, rotation or both) replace those of the pose or kinematic target.
    void SetPoseParts(const Vector3f* position, const Quaternionf* rotation);
    void MoveKinematicParts(const Vector3f* position, const Quaternionf* rotation);
    // Sets the parts given of the centre-of-mass frame, which stops mass properties being automatic;
    // false without an actor.
    bool SetMassFrameParts(const Vector3f* center, const Quaternionf* rotation);
    // Hands the stored settings to the actor (there must be one).
    void ApplyStoredSettings();
    // A setting the colliders are made with: they are made again when its applied value changes.
    template<class T>
    void ApplyColliderSetting(T& applied, T value);
    // Whether a force or torque of this amount acts: a non-zero one on a dynamic body in the scene.
    bool CanPush(const Vector3f& amount) const;
    // False, with an error, for a rotation that is not unit length.
    bool CheckUnitRotation(const Quaternionf& rotation) const;

    PhysicsListNode<Rigidbody> m_DepthNode;
    physx::PxRigidDynamic* m_Actor = nullptr;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InScene = false;
    bool m_AutomaticMassProperties = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int m_Constraints = 0;
    int m_CollisionDetection = 0;
    int m_AppliedCollisionDetection = 0;
    int m_VehicleIndex = -1;
    physx::PxVehicleNoDrive* m_Vehicle = nullptr;
    physx::PxWheelQueryResult* m_WheelResults = nullptr;
    uint32_t m_WheelResultCount = 0;
    bool m_DetectCollisions = true;
    bool m_AppliedDetectCollisions = true;
    uint8_t m_Interpolate = 0;
    uint32_t m_TransformDriven = 0;
    RigidbodyInterpolationInfo* m_InterpolationInfo = nullptr;
};

// The engine's force mode as the kit's (after the table, acceleration and velocity change become force
// and impulse with the vector scaled by the mass).
int ConvertForceMode(int mode, float mass, Vector3f& force);
// Modes 1..5 through the table (1, 2, 0, 0, 3); others are force.
int ForceModeToKit(int mode);

void RegisterRigidbodyClass();
