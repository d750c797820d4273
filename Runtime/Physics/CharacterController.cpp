// The character controller on the kit's capsule controllers, and the scene's controller manager.

#include "Runtime/Physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "Platform/Managed/Object.h"
#include "Platform/PhysX/PxCharacter.h"
#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(CharacterController)

namespace
{
physx::PxControllerManager* gControllerManager = nullptr;
ControllerHitToScriptFunction gHitToScript = nullptr;

Transform* ControllerTransform(const CharacterController& c)
{
    Zorvo::GameObject* go = c.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

Collider* ColliderOfFilterData(const physx::PxFilterData& data)
{
    return reinterpret_cast<Collider*>(uint64_t(data.word1) | (uint64_t(data.word3) << 32));
}

// Every move's query filter: the controller's own capsule, colliders the layers or the ignore list
// keep apart, and colliders on the controller's own game object or below it are not hit.
class ControllerContactFilter : public physx::PxQueryFilterCallback
{
public:
    const physx::PxShape* ignored = nullptr;
    Zorvo::GameObject* owner = nullptr;

    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& data, const physx::PxShape* shape,
                                          const physx::PxRigidActor*, physx::PxHitFlags&) override
    {
        if (shape == ignored)
            return physx::PxQueryHitType::eNONE;
        if (shape == nullptr)
            return physx::PxQueryHitType::eBLOCK;
        const physx::PxFilterData other = shape->getQueryFilterData();
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && (manager->GetIgnoreLayerCollision(int(data.word0 & 0xFF), int(other.word0 & 0xFF)) ||
                                   PhysicsManager::IsColliderPairIgnored(data, other)))
            return physx::PxQueryHitType::eNONE;
        Collider* collider = ColliderOfFilterData(other);
        Zorvo::GameObject* go = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
        for (Transform* t = go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr; t != nullptr; t = t->GetParent())
            if (t->GetGameObjectPtr() == owner)
                return physx::PxQueryHitType::eNONE;
        return physx::PxQueryHitType::eBLOCK;
    }
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData&, const physx::PxQueryHit&) override
    {
        return physx::PxQueryHitType::eBLOCK;
    }
};

// Whether two controllers meet: their layers must collide and their colliders not ignore each other.
class ControllerFilterCallback : public physx::PxControllerFilterCallback
{
public:
    bool filter(const physx::PxController& a, const physx::PxController& b) override
    {
        const CharacterController* ca = static_cast<const CharacterController*>(a.userData);
        const CharacterController* cb = static_cast<const CharacterController*>(b.userData);
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (ca == nullptr || cb == nullptr || manager == nullptr || ca->GetGameObjectPtr() == nullptr || cb->GetGameObjectPtr() == nullptr)
            return true;
        const uint32_t la = ca->GetGameObject().GetLayer(), lb = cb->GetGameObject().GetLayer();
        const std::vector<uint32_t>& matrix = manager->GetLayerCollisionMatrix();
        if (la < matrix.size() && (matrix[la] & (1u << (lb & 31))) == 0)
            return false;
        if (ca->GetShape() == nullptr || cb->GetShape() == nullptr)
            return true;
        const physx::PxFilterData da = ca->GetShape()->getQueryFilterData(), db = cb->GetShape()->getQueryFilterData();
        return !manager->GetIgnoreLayerCollision(int(da.word0 & 0xFF), int(db.word0 & 0xFF)) &&
               !PhysicsManager::IsColliderPairIgnored(da, db);
    }
};

// Collects the hits of the move under way for its messages.
class ControllerHitReport : public physx::PxUserControllerHitReport
{
public:
    std::vector<ControllerHitRecord> pending;

    void onShapeHit(const physx::PxControllerShapeHit& hit) override
    {
        Queue(hit, hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr);
    }
    void onControllerHit(const physx::PxControllersHit& hit) override
    {
        Queue(hit, hit.other != nullptr ? static_cast<Collider*>(static_cast<CharacterController*>(hit.other->userData)) : nullptr);
    }
    void onObstacleHit(const physx::PxControllerObstacleHit&) override {}

private:
    void Queue(const physx::PxControllerHit& hit, Collider* collider)
    {
        CharacterController* self = hit.controller != nullptr ? static_cast<CharacterController*>(hit.controller->userData) : nullptr;
        if (self == nullptr || self->GetGameObjectPtr() == nullptr || !self->GetGameObject().WillHandleMessage(kOnControllerColliderHit))
            return;
        ControllerHitRecord record;
        record.collider = collider;
        record.point = FromPx(physx::toVec3(hit.worldPos));
        record.normal = FromPx(hit.worldNormal);
        record.moveDirection = FromPx(hit.dir);
        record.moveLength = hit.length;
        pending.push_back(record);
    }
};

ControllerFilterCallback gControllerFilter;
ControllerHitReport gHitReport;

// The contact filter of the move under way: moves run one at a time on the main thread, and each
// sets the filter up for its controller.
ControllerContactFilter& ContactFilterOf(const CharacterController&)
{
    static ControllerContactFilter filter;
    return filter;
}

void HandleAnimatorMove(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<CharacterController&>(receiver).OnAnimatorMoveBuiltin(*static_cast<RootMotionData*>(data.GetPointer()));
}

float DeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}
} // namespace

void SetControllerHitToScriptFunction(ControllerHitToScriptFunction function) { gHitToScript = function; }

physx::PxControllerManager* GetPxControllerManager() { return gControllerManager; }

void CreateControllerManager(physx::PxScene& scene)
{
    ReleaseControllerManager();
    gControllerManager = physx::PxCreateControllerManager(scene);
}

void ReleaseControllerManager()
{
    if (gControllerManager != nullptr)
        gControllerManager->release();
    gControllerManager = nullptr;
}

CharacterController::CharacterController(int memLabel) : Collider(memLabel) {}

CharacterController::~CharacterController() {}

template<class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", 0x800);
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", 0x800);
    transfer.Transfer(m_StepOffset, "m_StepOffset", 0x800);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", 0x800);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center", 0x200000);
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        if (transfer.IsOldVersion(1))
            m_SlopeLimit = std::min(m_SlopeLimit, 45.0f);
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

void CharacterController::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_MinMoveDistance = 0.001f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0, 0, 0);
}

void CharacterController::ResetFromContext()
{
    Super::ResetFromContext();
    AABB bounds;
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && CalculateLocalAABBFromRenderer(*go, bounds))
    {
        SetRadius(std::max(bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.z + bounds.m_Extent.z));
        SetHeight(2.0f * (bounds.m_Center.y + bounds.m_Extent.y));
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

void CharacterController::CleanupBeforeDestroy()
{
    Cleanup();
    Super::CleanupBeforeDestroy();
}

void CharacterController::PostLoad(int mode)
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy() && GetEnabled())
        CreateController();
    Super::PostLoad(mode);
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringObject("A Character Controller cannot be a trigger.", GetInstanceID());
    m_IsTrigger = false;
}

float CharacterController::GetScaledRadius() const
{
    const Transform* t = ControllerTransform(*this);
    const Vector3f s = t != nullptr ? t->GetLossyScale() : Vector3f(1, 1, 1);
    return std::max(m_Radius * std::max(std::fabs(s.x), std::fabs(s.z)), 0.00001f);
}

float CharacterController::GetScaledHeight() const
{
    const Transform* t = ControllerTransform(*this);
    const Vector3f s = t != nullptr ? t->GetLossyScale() : Vector3f(1, 1, 1);
    const float radius = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    return std::max(std::max(std::fabs(m_Height * s.y), 0.00001f) - 2.0f * radius, 0.00001f);
}

Vector3f CharacterController::WorldCenter() const
{
    const Transform* t = ControllerTransform(*this);
    return t != nullptr ? t->TransformPoint(m_Center) : m_Center;
}

AABB CharacterController::GetBounds() const
{
    if (m_Controller == nullptr)
        return Super::GetBounds();
    const float r = GetScaledRadius(), h = GetScaledHeight();
    return AABB(WorldCenter(), Vector3f(r, r + 0.5f * h, r));
}

void CharacterController::Create(const Rigidbody*) { CreateController(); }

bool CharacterController::ValidateSettings()
{
    bool found = false;
    if (m_SlopeLimit > 90.0f)
    {
        ErrorStringObject("Slope Limit must be smaller than 90 degrees.", GetInstanceID());
        found = true;
    }
    if (m_SlopeLimit < 0.0f)
    {
        WarningStringObject("Slope Limit should be positive or zero, clamping to zero.", GetInstanceID());
        m_SlopeLimit = 0.0f;
        found = true;
    }
    if (m_SkinWidth <= 0.0f)
    {
        ErrorStringObject("Skin Width must be positive.", GetInstanceID());
        found = true;
    }
    if (m_StepOffset <= 0.0f)
    {
        ErrorStringObject("Step Offset must be positive.", GetInstanceID());
        found = true;
    }
    const float height = GetScaledHeight(), radius = GetScaledRadius();
    if (m_StepOffset > height + radius * 2.0f)
    {
        char text[160];
        std::snprintf(text, sizeof(text), "Step Offset must be less or equal to %g + %g * 2", double(height), double(radius));
        ErrorStringObject(text, GetInstanceID());
        return true;
    }
    return found;
}

void CharacterController::CreateController()
{
    physx::PxCapsuleControllerDesc desc;
    const Vector3f centre = WorldCenter();
    desc.position = physx::PxExtendedVec3(centre.x, centre.y, centre.z);
    desc.upDirection = physx::PxVec3(0, 1, 0);
    const float slope = std::cos(m_SlopeLimit * 2.0f * 3.1415927f / 360.0f);
    desc.slopeLimit = slope < 0.0f ? 0.0f : slope;
    desc.invisibleWallHeight = 0.0f;
    desc.maxJumpHeight = 0.0f;
    desc.contactOffset = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.density = 10.0f;
    desc.scaleCoeff = 0.8f;
    desc.volumeGrowth = 1.5f;
    desc.reportCallback = &gHitReport;
    desc.nonWalkableMode = physx::PxControllerNonWalkableMode::ePREVENT_CLIMBING;
    desc.registerDeletionListener = true;
    desc.material = GetDefaultPxMaterial();
    desc.userData = this;
    desc.radius = GetScaledRadius();
    desc.height = GetScaledHeight();
    desc.climbingMode = physx::PxCapsuleClimbingMode::eCONSTRAINED;

    if (m_Controller != nullptr)
        m_Controller->release();
    m_Controller = nullptr;
    m_Shape = nullptr;
    physx::PxControllerManager* manager = GetPxControllerManager();
    const bool valid = m_SkinWidth > 0.0f && m_StepOffset >= 0.0f && desc.material != nullptr && desc.radius > 0.0f &&
                       desc.height > 0.0f && m_StepOffset <= 2.0f * desc.radius + desc.height && std::isfinite(desc.slopeLimit);
    if (!valid || manager == nullptr)
    {
        if (!ValidateSettings() && manager != nullptr)
            ErrorStringObject("Uncaught error", GetInstanceID());
        return;
    }
    m_Controller = manager->createController(desc);
    if (m_Controller == nullptr)
        return;
    physx::PxShape* shape = nullptr;
    m_Controller->getActor()->getShapes(&shape, 1);
    m_Shape = shape;
    shape->userData = this;
    // Filter words as every collider's, then the layer and identity.
    Zorvo::GameObject* go = GetGameObjectPtr();
    const uint64_t address = reinterpret_cast<uint64_t>(static_cast<Collider*>(this));
    physx::PxFilterData simulation;
    simulation.word0 = go != nullptr ? go->GetLayer() : 0;
    simulation.word1 = uint32_t(address);
    simulation.word2 = 2u;
    simulation.word3 = uint32_t(address >> 32);
    shape->setSimulationFilterData(simulation);
    shape->setQueryFilterData(physx::PxFilterData(simulation.word0, simulation.word1, 0, simulation.word3));
    OnLayersChanged();
    SetSuppressCollisions(!m_DetectCollisions);
    ContactFilterOf(*this).ignored = shape;
}

void CharacterController::ScaleChanged()
{
    if (m_Controller == nullptr)
        return;
    physx::PxCapsuleController* capsule = static_cast<physx::PxCapsuleController*>(m_Controller);
    capsule->setRadius(GetScaledRadius());
    capsule->setHeight(GetScaledHeight());
}

void CharacterController::Cleanup()
{
    if (m_Controller != nullptr)
        m_Controller->release();
    m_Controller = nullptr;
    m_Shape = nullptr;
}

void CharacterController::TransformChanged(uint32_t mask)
{
    if (m_Controller == nullptr || m_WritingTransform)
        return;
    if (mask & kTransformScaleChanged)
        ScaleChanged();
    if (mask & kTransformPositionChanged)
    {
        const Vector3f centre = WorldCenter();
        m_Controller->setPosition(physx::PxExtendedVec3(centre.x, centre.y, centre.z));
        m_FallSpeed = 0.0f;
    }
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ScaleChanged();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ScaleChanged();
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Controller != nullptr)
        CreateController();
}

void CharacterController::SetDetectCollisions(bool value)
{
    m_DetectCollisions = value;
    SetSuppressCollisions(!value);
}

int CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == nullptr)
        return 0;
    // A motion that is not finite moves nothing.
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z))
        return 0;
    const physx::PxExtendedVec3 before = m_Controller->getPosition();
    m_Controller->invalidateCache();
    ControllerContactFilter& contactFilter = ContactFilterOf(*this);
    contactFilter.ignored = m_Shape;
    contactFilter.owner = GetGameObjectPtr();
    const physx::PxFilterData queryData = m_Shape != nullptr ? m_Shape->getQueryFilterData() : physx::PxFilterData();
    physx::PxControllerFilters filters(&queryData, &contactFilter, &gControllerFilter);
    filters.mFilterFlags = physx::PxQueryFlag::eSTATIC | physx::PxQueryFlag::eDYNAMIC | physx::PxQueryFlag::ePREFILTER;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const double now = manager != nullptr ? manager->GetSimulatedTime() : 0.0;
    const float elapsed = m_LastMoveTime != 0.0 ? float(now - m_LastMoveTime) : 0.0f;
    m_LastMoveTime = now;
    const int flags = m_Controller->move(ToPx(motion), m_MinMoveDistance, elapsed, filters);

    // Messages, with the hits moved out so that moves made by the handlers collect their own.
    const bool disallowed = IsImmediateDestroyDisallowed();
    SetDisallowImmediateDestroy(true);
    std::vector<ControllerHitRecord> hits;
    hits.swap(gHitReport.pending);
    for (const ControllerHitRecord& hit : hits)
    {
        System::Object* script = gHitToScript != nullptr ? gHitToScript(*this, hit) : nullptr;
        if (script == nullptr)
            continue; // a hit without its script object cannot be delivered
        System::Ref<System::Object> held = System::Ref<System::Object>::Adopt(script);
        MessageData data = MessageData::Pointer(kMessageParamManagedObject, script);
        data.managedObject = script;
        if (GetGameObjectPtr() != nullptr)
            GetGameObject().SendMessage(kOnControllerColliderHit, data);
        if (m_Controller == nullptr)
        {
            SetDisallowImmediateDestroy(disallowed);
            return flags;
        }
    }
    SetDisallowImmediateDestroy(disallowed);
    m_CollisionFlags = uint8_t(flags);
    if ((flags & 4) && m_FallSpeed < 0.0f)
        m_FallSpeed = 0.0f;
    const physx::PxExtendedVec3 after = m_Controller->getPosition();
    const float dt = DeltaTime();
    const Vector3f moved(float(after.x - before.x), float(after.y - before.y), float(after.z - before.z));
    m_Velocity = dt > 0.0f ? moved * (1.0f / dt) : Vector3f(0, 0, 0);
    if (Transform* t = ControllerTransform(*this))
    {
        const Vector3f offset = t->TransformPoint(m_Center) - t->GetPosition();
        m_WritingTransform = true;
        t->SetPosition(Vector3f(float(after.x), float(after.y), float(after.z)) - offset);
        m_WritingTransform = false;
    }
    return flags;
}

bool CharacterController::SimpleMove(const Vector3f& speed)
{
    const float dt = DeltaTime();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const float gravity = manager != nullptr ? manager->GetGravity().y : -9.81f;
    m_FallSpeed += dt * gravity;
    if (m_CollisionFlags & 4)
    {
        m_GroundedSpeed[0] = speed.x;
        m_GroundedSpeed[2] = speed.z;
    }
    Move(Vector3f(m_GroundedSpeed[0] * dt, m_FallSpeed * dt, m_GroundedSpeed[2] * dt));
    return (m_CollisionFlags & 4) != 0;
}

void CharacterController::OnAnimatorMoveBuiltin(RootMotionData& motion)
{
    if (!GetEnabled())
        return;
    const float dt = DeltaTime();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    m_FallSpeed += dt * (manager != nullptr ? manager->GetGravity().y : -9.81f);
    const float w = std::clamp(motion.gravityWeight, 0.0f, 1.0f);
    Vector3f delta = motion.deltaPosition;
    delta.y = delta.y * (1.0f - w) + dt * m_FallSpeed * w;
    Move(delta);
    if (Transform* t = ControllerTransform(*this))
        t->SetRotation(motion.targetRotation);
    motion.didApply = true;
}

void CharacterController::InitializeClass()
{
    RegisterMessageHandler(ClassID_CharacterController, kOnAnimatorMoveBuiltin, &HandleAnimatorMove, kMessageParamRootMotion);
}

void RegisterCharacterControllerClass()
{
    SetClassImplementation(ClassID_CharacterController, &CharacterController::ProduceInstance, int(sizeof(CharacterController)),
                           &CharacterController::InitializeClass);
}
