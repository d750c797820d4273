#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/PhysX/PxVehicle.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Physics/WheelVehicles.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(Rigidbody)

namespace
{
constexpr float kMinimumMass = 1e-7f;
constexpr float kMaximumMass = 1e9f;
constexpr float kFloatEpsilon = 1.1920929e-7f;

Transform* BodyTransformOf(const Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

bool IsUnitQuaternion(const Quaternionf& q)
{
    return IsFinite(q) && std::fabs(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) - 1.0f) < 0.01f;
}

// The colliders whose shapes hang on an actor.
std::vector<Collider*> CollidersOf(physx::PxRigidActor& actor)
{
    std::vector<Collider*> colliders;
    const physx::PxU32 n = actor.getNbShapes();
    std::vector<physx::PxShape*> shapes(n);
    actor.getShapes(shapes.data(), n);
    for (physx::PxShape* shape : shapes)
        if (Collider* collider = static_cast<Collider*>(shape->userData))
            colliders.push_back(collider);
    return colliders;
}

void HandleBodyTransformChanged(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<Rigidbody&>(receiver).OnTransformChanged(uint32_t(data.GetInt()));
}

void HandleAnimatorMoveBuiltin(Zorvo::Component& receiver, int, MessageData& data)
{
    if (RootMotionData* motion = static_cast<RootMotionData*>(data.GetPointer()))
        static_cast<Rigidbody&>(receiver).OnAnimatorMoveBuiltin(*motion);
}
} // namespace

int ForceModeToKit(int mode)
{
    static const int kTable[] = {physx::PxForceMode::eIMPULSE, physx::PxForceMode::eVELOCITY_CHANGE, physx::PxForceMode::eFORCE,
                                 physx::PxForceMode::eFORCE, physx::PxForceMode::eACCELERATION};
    return mode >= 1 && mode <= 5 ? kTable[mode - 1] : physx::PxForceMode::eFORCE;
}

int ConvertForceMode(int mode, float mass, Vector3f& force)
{
    const int kit = ForceModeToKit(mode);
    if (kit == physx::PxForceMode::eACCELERATION)
    {
        force = force * mass;
        return physx::PxForceMode::eFORCE;
    }
    if (kit == physx::PxForceMode::eVELOCITY_CHANGE)
    {
        force = force * mass;
        return physx::PxForceMode::eIMPULSE;
    }
    return kit;
}

Rigidbody::Rigidbody(int memLabel) : Zorvo::Component(memLabel), m_DepthNode(this) {}

Rigidbody::~Rigidbody()
{
    ReplaceWheelResults(nullptr, 0);
    if (m_InterpolationInfo != nullptr)
    {
        delete m_InterpolationInfo;
        m_InterpolationInfo = nullptr;
    }
}

template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", 0x800);
    transfer.Transfer(m_Drag, "m_Drag", 0x800);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", 0x800);
    transfer.Transfer(m_UseGravity, "m_UseGravity", 0x800);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsOldVersion(1))
        {
            bool freezeRotation = false;
            transfer.Transfer(freezeRotation, "m_FreezeRotation");
            m_Constraints = freezeRotation ? kFreezeRotation : 0;
        }
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // A mass that is not a number fails every comparison: it becomes the smallest mass.
    m_Mass = m_Mass >= kMinimumMass ? m_Mass : kMinimumMass;
    if (!(m_Drag >= 0.0f) || !std::isfinite(m_Drag))
        m_Drag = 0.0f;
    if (!(m_AngularDrag >= 0.0f) || !std::isfinite(m_AngularDrag))
        m_AngularDrag = 0.05f;
    if (m_Interpolate > kExtrapolate)
        m_Interpolate = kInterpolateNone;
    if (m_CollisionDetection < 0 || m_CollisionDetection > 2)
        m_CollisionDetection = 0;
}

void Rigidbody::ResetToDefaults()
{
    Super::ResetToDefaults();
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        WakeUpActor();
        m_Actor->setActorFlag(physx::PxActorFlag::eDISABLE_GRAVITY, false);
        m_UseGravity = true;
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Drag = 0.0f;
        m_Constraints = 0;
        m_Mass = 1.0f;
        m_AngularDrag = 0.05f;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = m_AppliedCollisionDetection = 0;
        m_DetectCollisions = m_AppliedDetectCollisions = true;
    }
    m_Interpolate = kInterpolateNone;
}

// ---- Actor life cycle ------------------------------------------------------------------------------

void Rigidbody::Create(bool active)
{
    if (m_Actor != nullptr && m_InScene == active)
        return;
    physx::PxPhysics* physics = GetPxPhysics();
    physx::PxScene* scene = GetPxScene();
    if (physics == nullptr || scene == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const int iterations = manager != nullptr ? manager->GetSolverIterationCount() : 6;
    const float sleepThreshold = manager != nullptr ? manager->GetSleepThreshold() : 0.005f;
    physx::PxRigidDynamic* actor = physics->createRigidDynamic(physx::PxTransform());
    if (actor == nullptr)
        return;
    actor->setSolverIterationCounts(physx::PxU32(std::clamp(iterations, 1, 255)), 1);
    actor->setSleepThreshold(sleepThreshold);
    actor->userData = this;
    if (m_Actor != nullptr)
    {
        // Re-created: the new actor takes over the old one's state.
        const physx::PxTransform massFrame = m_Actor->getCMassLocalPose();
        const physx::PxVec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        const Vector3f velocity = FromPx(m_Actor->getLinearVelocity());
        const Vector3f angularVelocity = FromPx(m_Actor->getAngularVelocity());
        physx::PxU32 positionIterations, velocityIterations;
        m_Actor->getSolverIterationCounts(positionIterations, velocityIterations);
        const float savedSleepThreshold = m_Actor->getSleepThreshold();
        ReleaseActor(true);
        m_InScene = active;
        m_Actor = actor;
        if (!m_AutomaticMassProperties)
        {
            SetCenterOfMass(FromPx(massFrame.p));
            SetInertiaTensorRotation(FromPx(massFrame.q));
            SetInertiaTensor(FromPx(inertia));
        }
        SetVelocity(velocity);
        SetAngularVelocity(angularVelocity);
        m_Actor->setSolverIterationCounts(positionIterations, 1);
        m_Actor->setSleepThreshold(savedSleepThreshold);
        ApplyStoredSettings();
    }
    else
    {
        m_InScene = active;
        m_Actor = actor;
        m_Actor->setMassSpaceInertiaTensor(physx::PxVec3(1.0f));
        m_Actor->setMass(m_Mass);
        m_Actor->setLinearDamping(m_Drag);
        m_Actor->setAngularDamping(m_AngularDrag);
        m_Actor->setActorFlag(physx::PxActorFlag::eDISABLE_GRAVITY, !m_UseGravity);
        m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC, m_IsKinematic);
    }
    if (active)
    {
        scene->addActor(*m_Actor);
        if (Zorvo::GameObject* go = GetGameObjectPtr())
            ReceiveMessageMask(go->GetSupportedMessages());
    }
    UpdateInterpolationInfo();
}

void Rigidbody::ReplaceWheelResults(physx::PxWheelQueryResult* results, uint32_t count)
{
    delete[] m_WheelResults;
    m_WheelResults = results;
    m_WheelResultCount = count;
}

void Rigidbody::ReleaseActor(bool recreateColliders)
{
    // The wheels leave the vehicle before its actor goes (the last one frees the vehicle).
    std::vector<WheelCollider*> wheels;
    if (m_Vehicle != nullptr)
        for (physx::PxU32 slot = 0; slot < m_Vehicle->getNbWheels(); ++slot)
            if (auto* wheel = static_cast<WheelCollider*>(m_Vehicle->mWheelsDynData.getUserData(slot)))
                wheels.push_back(wheel);
    for (WheelCollider* wheel : wheels)
        wheel->RemoveWheel();
    if (m_Actor != nullptr)
    {
        physx::PxRigidDynamic* actor = m_Actor;
        const std::vector<Collider*> colliders = CollidersOf(*actor);
        for (Collider* collider : colliders)
            collider->Cleanup();
        if (physx::PxScene* scene = actor->getScene())
            scene->removeActor(*actor, true);
        actor->release();
        m_Actor = nullptr;
        if (recreateColliders)
        {
            for (Collider* collider : colliders)
                collider->RecreateIgnoring(*this);
            for (WheelCollider* wheel : wheels)
                wheel->RecreateIfActive(this);
        }
        if (m_InterpolationInfo != nullptr)
        {
            m_InterpolationInfo->node.Unlink();
            delete m_InterpolationInfo;
            m_InterpolationInfo = nullptr;
        }
        m_AppliedCollisionDetection = m_CollisionDetection;
        m_AppliedDetectCollisions = m_DetectCollisions;
    }
    m_DepthNode.Unlink();
}

void Rigidbody::CleanupBeforeDestroy()
{
    ReleaseActor(false);
    Super::CleanupBeforeDestroy();
}

void Rigidbody::ApplyStoredSettings()
{
    SetIsKinematic(m_IsKinematic);
    SetMass(m_Mass);
    m_Actor->setLinearDamping(m_Drag);
    m_Actor->setAngularDamping(m_AngularDrag);
    SetUseGravity(m_UseGravity);
    SetCollisionDetectionMode(m_CollisionDetection);
    SetDetectCollisions(m_DetectCollisions);
    SetConstraints(m_Constraints);
}

void Rigidbody::PostLoad(int mode)
{
    Super::PostLoad(mode);
    Zorvo::GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActiveInHierarchy();
    Create(active);
    if (m_Actor != nullptr && (mode & 1) == 0)
    {
        ApplyStoredSettings();
    }
    UpdateInterpolationInfo();
    if (active)
        SetPoseFromTransform();
    if (!m_IsKinematic)
        ClearTransformDriven();
    if ((mode & kPostLoadActivated) != 0)
        if (Transform* transform = BodyTransformOf(*this))
            transform->SendMessageToHierarchy(kForceRecreateCollider, MessageData::None());
    UpdateDepthListEntry();
}

void Rigidbody::Deactivate(int mode)
{
    if (mode != 2)
        Create(false);
    m_DepthNode.Unlink();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfRigidbody(*this);
    Super::Deactivate(mode);
}

void Rigidbody::ReceiveMessageMask(uint32_t mask)
{
    Super::ReceiveMessageMask(mask);
    if (m_Actor == nullptr)
        return;
    if (mask & 0x200)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->PromoteTriggerPairsOfRigidbody(*this);
    physx::PxShape* shapes[8];
    for (physx::PxU32 start = 0; start < m_Actor->getNbShapes(); start += 8)
    {
        const physx::PxU32 n = m_Actor->getShapes(shapes, 8, start);
        for (physx::PxU32 i = 0; i < n; ++i)
        {
            physx::PxFilterData data = shapes[i]->getSimulationFilterData();
            data.word0 = ColliderReportBits(mask) | (data.word0 & 0xFF);
            shapes[i]->setSimulationFilterData(data);
        }
    }
}

void Rigidbody::UpdateInterpolationInfo()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate != kInterpolateNone && m_InScene && m_Actor != nullptr && manager != nullptr)
    {
        if (m_InterpolationInfo == nullptr)
        {
            m_InterpolationInfo = new RigidbodyInterpolationInfo();
            m_InterpolationInfo->body = this;
            manager->GetInterpolatedBodies().PushFront(m_InterpolationInfo->node);
        }
        return;
    }
    if (m_InterpolationInfo != nullptr)
    {
        m_InterpolationInfo->node.Unlink();
        delete m_InterpolationInfo;
        m_InterpolationInfo = nullptr;
    }
}

void Rigidbody::UpdateDepthListEntry()
{
    m_DepthNode.Unlink();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Transform* transform = BodyTransformOf(*this);
    if (m_InScene && m_Actor != nullptr && manager != nullptr && transform != nullptr)
        manager->SetRigidbodyDepth(transform->GetDepth(), m_DepthNode);
}

// ---- Mass ------------------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass)
{
    m_Mass = mass >= kMinimumMass ? std::min(mass, kMaximumMass) : kMinimumMass;
    if (m_Actor == nullptr)
        return;
    if (m_AutomaticMassProperties)
        UpdateMassDistribution();
    else
        m_Actor->setMass(m_Mass);
    UpdateVehicleMasses();
}

void Rigidbody::UpdateVehicleMasses()
{
    if (m_Vehicle != nullptr && m_Actor != nullptr)
        WheelCollider::UpdateSprungMasses(*m_Vehicle, GetMass());
}

float Rigidbody::GetMass() const { return m_Actor != nullptr ? m_Actor->getMass() : m_Mass; }

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    if (m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC)
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_AutomaticMassProperties)
        return;
    bool anySolid = false;
    physx::PxShape* shapes[8];
    for (physx::PxU32 start = 0; start < m_Actor->getNbShapes() && !anySolid; start += 8)
    {
        const physx::PxU32 n = m_Actor->getShapes(shapes, 8, start);
        for (physx::PxU32 i = 0; i < n; ++i)
            anySolid |= (shapes[i]->getFlags() & physx::PxShapeFlag::eTRIGGER_SHAPE) == 0;
    }
    if (anySolid)
        physx::PxRigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass, nullptr, false);
    else
    {
        m_Actor->setMass(m_Mass);
        physx::PxTransform frame = m_Actor->getCMassLocalPose();
        frame.p = physx::PxVec3(0);
        m_Actor->setCMassLocalPose(frame);
        m_Actor->setMassSpaceInertiaTensor(physx::PxVec3(1.0f));
    }
    if (m_Constraints != 0)
        ApplyConstraints();
    // Shapes came or went: the vehicle's tags are rewritten on them, its wheels carry the new mass.
    if (m_Vehicle != nullptr)
    {
        MarkVehicleDirty(m_VehicleIndex);
        UpdateVehicleMasses();
    }
}

bool Rigidbody::SetMassFrameParts(const Vector3f* center, const Quaternionf* rotation)
{
    m_AutomaticMassProperties = false;
    if (m_Actor == nullptr)
        return false;
    physx::PxTransform frame = m_Actor->getCMassLocalPose();
    if (center != nullptr)
        frame.p = ToPx(*center);
    if (rotation != nullptr)
        frame.q = ToPx(*rotation);
    m_Actor->setCMassLocalPose(frame);
    return true;
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (SetMassFrameParts(&center, nullptr))
        UpdateVehicleMasses();
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getCMassLocalPose().p) : Vector3f(0, 0, 0);
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation) { SetMassFrameParts(nullptr, &rotation); }

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_AutomaticMassProperties = false;
    if (tensor.x > kFloatEpsilon && tensor.y > kFloatEpsilon && tensor.z > kFloatEpsilon)
    {
        if (m_Actor != nullptr)
            m_Actor->setMassSpaceInertiaTensor(ToPx(tensor));
    }
    else
        ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getMassSpaceInertiaTensor()) : Vector3f(1, 1, 1);
}

void Rigidbody::ApplyConstraints()
{
    if (m_Actor == nullptr)
        return;
    Transform* transform = BodyTransformOf(*this);
    if (transform == nullptr)
        return;
    const bool kinematic = (m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) != 0;
    const physx::PxTransform massFrame = m_Actor->getCMassLocalPose();
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const physx::PxTransform pose = m_Actor->getGlobalPose();
    physx::PxVec3 velocity = m_Actor->getLinearVelocity();
    const physx::PxVec3 held = ToPx(position) + ToPx(rotation).rotate(massFrame.p);
    physx::PxVec3 target = pose.p + pose.q.rotate(massFrame.p);
    for (unsigned axis = 0; axis < 3; ++axis)
        if (m_Constraints & (kFreezePositionX << axis))
        {
            target[axis] = held[axis];
            velocity[axis] = 0;
        }
    if (!kinematic)
        m_Actor->setLinearVelocity(velocity, false);
    const physx::PxQuat frame = pose.q * massFrame.q;
    if (m_Constraints & kFreezeRotation)
    {
        physx::PxVec3 local = frame.rotateInv(m_Actor->getAngularVelocity());
        physx::PxVec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        bool changed = false;
        for (unsigned axis = 0; axis < 3; ++axis)
            if ((m_Constraints & (kFreezeRotationX << axis)) && inertia[axis] > 0)
            {
                inertia[axis] = 0;
                local[axis] = 0;
                changed = true;
            }
        if (changed)
        {
            m_Actor->setMassSpaceInertiaTensor(inertia);
            if (!kinematic)
                m_Actor->setAngularVelocity(frame.rotate(local), true);
        }
    }
    const physx::PxQuat orientation = frame * massFrame.q.getConjugate();
    m_Actor->setGlobalPose(physx::PxTransform(target - orientation.rotate(massFrame.p), orientation), false);
}

// ---- Settings ---------------------------------------------------------------------------------------

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool value)
{
    if (m_Actor != nullptr)
    {
        if (value)
            WakeUpActor();
        m_Actor->setActorFlag(physx::PxActorFlag::eDISABLE_GRAVITY, !value);
    }
    m_UseGravity = value;
}

void Rigidbody::SetIsKinematic(bool value)
{
    m_IsKinematic = value;
    if (m_Actor == nullptr)
        return;
    const bool current = (m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) != 0;
    if (current == value)
        return;
    Transform* transform = BodyTransformOf(*this);
    if (value)
    {
        m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC, true);
        if (m_InScene && transform != nullptr)
            transform->SendMessageToHierarchy(kForceRecreateCollider, MessageData::None());
    }
    else
    {
        if (m_InScene && transform != nullptr)
            transform->SendMessageToHierarchy(kForceRecreateCollider, MessageData::None());
        m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC, false);
    }
    UpdateInterpolationInfo();
    SetConstraints(m_Constraints);
    UpdateMassDistribution();
    m_IsKinematic = (m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) != 0;
    ClearTransformDriven();
    if (!m_IsKinematic)
        WakeUpActor();
}

void Rigidbody::SetConstraints(int constraints)
{
    if (constraints == m_Constraints)
        return;
    // Lifting a freeze wakes the body.
    if ((m_Constraints & ~constraints) != 0)
        WakeUpActor();
    m_Constraints = constraints;
    UpdateMassDistribution();
}

template<class T>
void Rigidbody::ApplyColliderSetting(T& applied, T value)
{
    if (value == applied)
        return;
    applied = value;
    if (m_Actor != nullptr)
        for (Collider* collider : CollidersOf(*m_Actor))
            collider->ReCreate();
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    m_CollisionDetection = mode;
    ApplyColliderSetting(m_AppliedCollisionDetection, mode);
}

void Rigidbody::SetDetectCollisions(bool value)
{
    m_DetectCollisions = value;
    ApplyColliderSetting(m_AppliedDetectCollisions, value);
}

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = uint8_t(mode >= 0 && mode <= 2 ? mode : 0);
    UpdateInterpolationInfo();
}

// ---- Motion ------------------------------------------------------------------------------------------

namespace
{
// The velocity with the components the constraints freeze set to 0 (x, y, z frozen by the given flags).
Vector3f WithoutFrozenAxes(Vector3f velocity, int constraints, int freezeX, int freezeY, int freezeZ)
{
    if (constraints & freezeX)
        velocity.x = 0;
    if (constraints & freezeY)
        velocity.y = 0;
    if (constraints & freezeZ)
        velocity.z = 0;
    return velocity;
}
} // namespace

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    const Vector3f v = WithoutFrozenAxes(velocity, m_Constraints, kFreezePositionX, kFreezePositionY, kFreezePositionZ);
    m_Actor->setLinearVelocity(ToPx(v), true);
}

Vector3f Rigidbody::GetVelocity() const { return m_Actor != nullptr ? FromPx(m_Actor->getLinearVelocity()) : Vector3f(0, 0, 0); }

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    const Vector3f w = WithoutFrozenAxes(velocity, m_Constraints, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ);
    m_Actor->setAngularVelocity(ToPx(w), true);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getAngularVelocity()) : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::GetPosition() const { return m_Actor != nullptr ? FromPx(m_Actor->getGlobalPose().p) : Vector3f(0, 0, 0); }

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? FromPx(m_Actor->getGlobalPose().q) : Quaternionf(0, 0, 0, 1);
}

bool Rigidbody::IsSleeping() const { return m_Actor == nullptr || !m_InScene || m_Actor->isSleeping(); }

void Rigidbody::WakeUpActor()
{
    if (m_Actor != nullptr && !(m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) && m_Actor->getScene() != nullptr)
        m_Actor->wakeUp();
}

bool Rigidbody::CheckUnitRotation(const Quaternionf& rotation) const
{
    if (IsUnitQuaternion(rotation))
        return true;
    ErrorStringObject("Rotation quaternions must be unit length.", GetInstanceID());
    return false;
}

void Rigidbody::SetPoseParts(const Vector3f* position, const Quaternionf* rotation)
{
    if (m_Actor == nullptr)
        return;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    if (position != nullptr)
        pose.p = ToPx(*position);
    if (rotation != nullptr)
        pose.q = ToPx(*rotation);
    if (m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC)
    {
        MoveKinematicParts(position, rotation);
        ClearTransformDriven();
    }
    else if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->skip = 1;
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::SetPosition(const Vector3f& position) { SetPoseParts(&position, nullptr); }

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (CheckUnitRotation(rotation))
        SetPoseParts(nullptr, &rotation);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (!CheckUnitRotation(rotation) || m_Actor == nullptr)
        return;
    if (m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC)
    {
        MoveRotationKinematic(rotation);
        ClearTransformDriven();
        return;
    }
    m_Actor->setGlobalPose(physx::PxTransform(m_Actor->getGlobalPose().p, ToPx(rotation)), true);
}

void Rigidbody::MoveKinematicParts(const Vector3f* position, const Quaternionf* rotation)
{
    if (m_Actor == nullptr || !m_InScene)
        return;
    physx::PxTransform target;
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    if (position != nullptr)
        target.p = ToPx(*position);
    if (rotation != nullptr)
        target.q = ToPx(*rotation);
    m_Actor->setKinematicTarget(target);
}

void Rigidbody::MovePositionKinematic(const Vector3f& position) { MoveKinematicParts(&position, nullptr); }

void Rigidbody::MoveRotationKinematic(const Quaternionf& rotation) { MoveKinematicParts(nullptr, &rotation); }

void Rigidbody::SetPoseFromTransform()
{
    Transform* transform = BodyTransformOf(*this);
    if (m_Actor == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const physx::PxTransform pose(ToPx(position), ToPx(rotation));
    if (m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC)
    {
        if (m_InScene)
            m_Actor->setKinematicTarget(pose);
        m_TransformDriven |= 1u;
    }
    m_Actor->setGlobalPose(pose, true);
}

bool Rigidbody::CanPush(const Vector3f& amount) const
{
    return m_Actor != nullptr && m_InScene && !(amount.x == 0 && amount.y == 0 && amount.z == 0) &&
           !(m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC);
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (!CanPush(force))
        return;
    Vector3f converted = force;
    const int kitMode = ConvertForceMode(mode, m_Mass, converted);
    m_Actor->addForce(ToPx(converted), physx::PxForceMode::Enum(kitMode), true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (!CanPush(force))
        return;
    Vector3f converted = force;
    const int kitMode = ConvertForceMode(mode, m_Mass, converted);
    physx::PxRigidBodyExt::addLocalForceAtLocalPos(*m_Actor, ToPx(converted), m_Actor->getCMassLocalPose().p,
                                                   physx::PxForceMode::Enum(kitMode), true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (!CanPush(torque))
        return;
    m_Actor->addTorque(ToPx(torque), physx::PxForceMode::Enum(ForceModeToKit(mode)), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor == nullptr)
        return;
    AddTorque(FromPx(m_Actor->getGlobalPose().q.rotate(ToPx(torque))), mode);
}

// ---- Messages ----------------------------------------------------------------------------------------

void Rigidbody::SetActorPose(const Vector3f& position, const Quaternionf& rotation)
{
    m_Actor->setGlobalPose(physx::PxTransform(ToPx(position), ToPx(rotation)), true);
}

void Rigidbody::OnTransformChanged(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    const bool kinematic = (m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) != 0;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && !manager->GetColliderTransformInterest() && !kinematic &&
        (m_Actor->getScene() == nullptr || !m_Actor->isSleeping()))
        return;
    Transform* transform = BodyTransformOf(*this);
    if (transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const physx::PxTransform current = m_Actor->getGlobalPose();
    enum { kNone, kFull, kRotation, kPosition } change = kNone;
    if ((mask & 3) == 3 || (mask & 0x8) != 0)
        change = kFull;
    else if (mask & 0x2)
        change = kRotation;
    else if (mask & 0x1)
        change = kPosition;
    if (change == kNone)
        return;
    physx::PxTransform pose(ToPx(position), ToPx(rotation));
    if (change == kRotation)
        pose.p = current.p;
    else if (change == kPosition)
        pose.q = current.q;
    if (!kinematic)
    {
        m_Actor->setGlobalPose(pose, true);
        if (m_InterpolationInfo != nullptr)
            m_InterpolationInfo->skip = 1;
        return;
    }
    if ((mask & 0x10) == 0)
        m_Actor->setGlobalPose(pose, true);
    if (change == kFull)
    {
        if (m_InScene)
            m_Actor->setKinematicTarget(pose);
    }
    else if (change == kRotation)
        MoveRotationKinematic(FromPx(pose.q));
    else
        MovePositionKinematic(FromPx(pose.p));
    m_TransformDriven |= 1u;
}

void Rigidbody::OnAnimatorMoveBuiltin(RootMotionData& motion)
{
    if (m_Actor == nullptr || motion.didApply)
        return;
    const physx::PxTransform pose = m_Actor->getGlobalPose();
    if (m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC)
    {
        SetPosition(FromPx(pose.p) + motion.deltaPosition);
        SetRotation(motion.targetRotation);
    }
    else
    {
        TimeManager* time = GetTimeManagerPtr();
        const float inverseDelta = time != nullptr ? time->GetActiveTime().inverseDeltaTime : 50.0f;
        const physx::PxVec3 v = m_Actor->getLinearVelocity();
        const physx::PxVec3 u = ToPx(motion.deltaPosition) * inverseDelta;
        const physx::PxVec3 lv = pose.q.rotateInv(v);
        const physx::PxVec3 lu = pose.q.rotateInv(u);
        const float g = motion.gravityWeight;
        const physx::PxVec3 local(lu.x, g * lv.y + (1.0f - g) * lu.y, lu.z);
        if (!(m_Actor->getActorFlags() & physx::PxActorFlag::eDISABLE_GRAVITY))
        {
            PhysicsManager* manager = GetPhysicsManagerPtr();
            const Vector3f gravity = manager != nullptr ? manager->GetGravity() : Vector3f(0, -9.81f, 0);
            AddForce(gravity * -(1.0f - g), kForceModeForce);
        }
        SetVelocity(FromPx(pose.q.rotate(local)));
        MoveRotation(motion.targetRotation);
    }
    motion.didApply = true;
}

void Rigidbody::InitializeClass()
{
    RegisterMessageHandler(ClassID_Rigidbody, kOnTransformChanged, &HandleBodyTransformChanged, kMessageParamInt);
    RegisterMessageHandler(ClassID_Rigidbody, kOnAnimatorMoveBuiltin, &HandleAnimatorMoveBuiltin, kMessageParamRootMotion);
}

void RegisterRigidbodyClass()
{
    SetClassImplementation(ClassID_Rigidbody, &Rigidbody::ProduceInstance, int(sizeof(Rigidbody)), &Rigidbody::InitializeClass);
}
