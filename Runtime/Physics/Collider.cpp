#include "Runtime/Physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelVehicles.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(Collider)

namespace
{
const char* const kCouldNotCreateActor = "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

Transform* ColliderTransformOf(const Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

bool IsDynamicNonKinematic(const physx::PxRigidActor* actor)
{
    return actor != nullptr && actor->getConcreteType() == physx::PxConcreteType::eRIGID_DYNAMIC &&
           !(static_cast<const physx::PxRigidBody*>(actor)->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC);
}

// The shape flags for the collider's trigger setting: triggers query and trigger; other shapes query
// and simulate, except meshes and height fields on a moving body, which cannot simulate there.
uint8_t AdjustedShapeFlags(uint8_t flags, bool trigger, physx::PxGeometryType::Enum type, const physx::PxRigidActor* actor)
{
    if (trigger)
        return uint8_t((flags & ~7) | 6);
    const bool meshLike = type == physx::PxGeometryType::eTRIANGLEMESH || type == physx::PxGeometryType::eHEIGHTFIELD;
    if (meshLike && IsDynamicNonKinematic(actor))
        flags = uint8_t(flags & ~physx::PxShapeFlag::eSIMULATION_SHAPE);
    else
        flags = uint8_t(flags | physx::PxShapeFlag::eSIMULATION_SHAPE);
    flags = uint8_t(flags | physx::PxShapeFlag::eSCENE_QUERY_SHAPE);
    return uint8_t(flags & ~physx::PxShapeFlag::eTRIGGER_SHAPE);
}

Rigidbody* ExactBodyOf(Zorvo::GameObject& go, const Rigidbody* ignore)
{
    Rigidbody* body = static_cast<Rigidbody*>(go.GetComponentExactClassID(ClassID_Rigidbody));
    if (body != nullptr && body != ignore && go.IsActiveInHierarchy())
        return body;
    return nullptr;
}

void HandleLayersChanged(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<Collider&>(receiver).OnLayersChanged();
}
void HandleForceRecreate(Zorvo::Component& receiver, int, MessageData&)
{
    static_cast<Collider&>(receiver).OnForceRecreateCollider();
}
void HandleTransformChanged(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<Collider&>(receiver).TransformChanged(uint32_t(data.GetInt()));
}
} // namespace

uint32_t ColliderReportBits(uint32_t supportedMessages)
{
    if (supportedMessages & 0x1)
        return 0x21C00;
    if (supportedMessages & 0x2)
        return 0x21400;
    return 0;
}

Collider::Collider(int memLabel) : Zorvo::Component(memLabel), m_IgnoredColliders(kMemPhysics)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

Collider::~Collider() {}

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (HasMaterialSupport())
        transfer.Transfer(m_Material, "m_Material", 0x800);
    if (HasTriggerSupport())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", 0x800);
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Collider)

PhysicMaterial* Collider::GetMaterial() const { return PPtr<PhysicMaterial>::Deref(m_Material.GetInstanceID()); }

physx::PxMaterial* Collider::GetPxMaterial() const
{
    PhysicMaterial* material = GetMaterial();
    return material != nullptr ? material->GetPxMaterial() : nullptr;
}

Rigidbody* Collider::GetRigidbody() const
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(m_Shape->getActor()->userData);
}

Rigidbody* Collider::FindNewAttachedRigidbody(const Rigidbody* ignore) const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    if (Rigidbody* body = ExactBodyOf(*go, ignore))
        return body;
    Transform* transform = static_cast<Transform*>(go->GetTransform());
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr; parent = parent->GetParent())
        if (Zorvo::GameObject* parentObject = parent->GetGameObjectPtr())
            if (Rigidbody* body = ExactBodyOf(*parentObject, ignore))
                return body;
    return nullptr;
}

void Collider::FinalizeCreate(const physx::PxGeometry& geometry, const Rigidbody* ignore)
{
    physx::PxPhysics* physics = GetPxPhysics();
    physx::PxScene* scene = GetPxScene();
    if (physics == nullptr || scene == nullptr)
        return;
    Rigidbody* body = FindNewAttachedRigidbody(ignore);
    if (body != nullptr)
    {
        body->Create(true);
        physx::PxRigidDynamic* actor = body->GetActor();
        if (actor == nullptr)
        {
            ErrorStringObject(kCouldNotCreateActor, GetInstanceID());
            return;
        }
        actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eENABLE_CCD, body->GetCollisionDetectionMode() == 1 ||
                                                                          body->GetCollisionDetectionMode() == 2);
        CreateShape(geometry, *actor, body->GetCollisionDetectionMode(), !body->GetDetectCollisions());
        if (m_Shape == nullptr)
            return;
        Matrix4x4f relative;
        if (Transform* bodyTransform = ColliderTransformOf(*body))
            if (CalculateRelativeShapeMatrix(*bodyTransform, relative))
                m_Shape->setLocalPose(PoseFromMatrix(relative));
        if (body->GetAutomaticMassProperties() && (m_Shape->getFlags() & physx::PxShapeFlag::eSIMULATION_SHAPE) &&
            !(actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC))
            physx::PxRigidBodyExt::setMassAndUpdateInertia(*actor, actor->getMass(), nullptr, false);
        return;
    }
    physx::PxRigidStatic* actor = physics->createRigidStatic(physx::PxTransform());
    if (actor == nullptr)
    {
        ErrorStringObject(kCouldNotCreateActor, GetInstanceID());
        return;
    }
    actor->userData = nullptr;
    CreateShape(geometry, *actor, 0, false);
    if (m_Shape == nullptr)
    {
        actor->release();
        return;
    }
    UpdateStaticActorPose();
    scene->addActor(*actor);
    if (Zorvo::GameObject* go = GetGameObjectPtr())
        ReceiveMessageMask(go->GetSupportedMessages());
}

void Collider::CreateShape(const physx::PxGeometry& geometry, physx::PxRigidActor& actor, int collisionDetection, bool suppress)
{
    physx::PxMaterial* material = GetPxMaterial();
    if (material == nullptr)
        material = GetDefaultPxMaterial();
    if (material == nullptr)
        return;
    physx::PxFoundation& foundation = GetPxPhysics()->getFoundation();
    foundation.setErrorLevel(0xFFFFFFFFu);
    physx::PxShape* shape = actor.createShape(geometry, &material, 1, physx::PxShapeFlag::eSIMULATION_SHAPE |
                                                                          physx::PxShapeFlag::eSCENE_QUERY_SHAPE |
                                                                          physx::PxShapeFlag::eVISUALIZATION);
    if (shape == nullptr)
        return;
    m_Shape = shape;
    shape->userData = this;
    const uint8_t flags = AdjustedShapeFlags(shape->getFlags(), m_IsTrigger, geometry.getType(), &actor);

    Zorvo::GameObject* go = GetGameObjectPtr();
    uint32_t mask = go != nullptr ? go->GetSupportedMessages() : 0;
    if (Rigidbody* body = static_cast<Rigidbody*>(actor.userData))
        if (Zorvo::GameObject* bodyObject = body->GetGameObjectPtr())
            mask |= bodyObject->GetSupportedMessages();
    const uint64_t address = reinterpret_cast<uint64_t>(this);
    const uint32_t layer = go != nullptr ? go->GetLayer() : 0;
    physx::PxFilterData simulation;
    simulation.word0 = layer | ColliderReportBits(mask);
    simulation.word1 = uint32_t(address);
    simulation.word2 = (collisionDetection == 1 ? 4u : collisionDetection == 2 ? 12u : 0u) |
                       (actor.getConcreteType() == physx::PxConcreteType::eRIGID_DYNAMIC ? 2u : 1u) | (suppress ? 0x10u : 0u);
    simulation.word3 = uint32_t(address >> 32);
    physx::PxFilterData query(simulation.word0, simulation.word1, 0, simulation.word3);
    shape->setSimulationFilterData(simulation);
    shape->setQueryFilterData(query);
    shape->setFlags(flags);
    shape->setRestOffset(0.0f);
    shape->setContactOffset(m_ContactOffset);
    SetSuppressCollisions(suppress);
}

void Collider::SetSuppressCollisions(bool suppress)
{
    if (m_Shape == nullptr)
        return;
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    data.word2 = suppress ? (data.word2 | 0x10u) : (data.word2 & ~0x10u);
    m_Shape->setSimulationFilterData(data);
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    physx::PxRigidActor* actor = m_Shape->getActor();
    physx::PxShape* shape = m_Shape;
    ForgetColliderInWheelHits(*this);
    m_Shape = nullptr;
    if (actor != nullptr && actor->userData != nullptr)
        actor->detachShape(*shape, true);
    else if (actor != nullptr)
        actor->release();
    else
        shape->release();
}

void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::EnsureShape()
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (m_Shape == nullptr && go != nullptr && go->IsActiveInHierarchy() && m_Enabled)
        Create(nullptr);
}

void Collider::RecreateIgnoring(const Rigidbody& body)
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy() && m_Enabled)
        Create(&body);
}

void Collider::PostLoad(int mode)
{
    Super::PostLoad(mode);
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy() || !m_Enabled)
    {
        Cleanup();
        return;
    }
    if (m_Shape != nullptr)
    {
        if (HasMaterialSupport())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    EnsureShape();
    UpdateRigidbodyMassDistribution();
}

void Collider::Deactivate(int mode)
{
    Cleanup();
    for (Collider* other : m_IgnoredColliders)
        if (other != this)
            other->RemoveIgnoredCollider(*this);
    m_IgnoredColliders.clear();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetTriggerPairsOfCollider(*this);
    Super::Deactivate(mode);
}

void Collider::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    Cleanup();
    EnsureShape();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!HasMaterialSupport())
        ErrorStringObject(FormatString("Setting the Material property is not supported for Colliders of type %s.", GetClassName()),
                          GetInstanceID());
    if (m_Material != material)
        m_Material = material;
    if (m_Shape == nullptr)
        return;
    physx::PxMaterial* px = GetPxMaterial();
    if (px == nullptr)
        px = GetDefaultPxMaterial();
    if (px != nullptr)
        m_Shape->setMaterials(&px, 1);
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    m_Shape->setFlags(AdjustedShapeFlags(m_Shape->getFlags(), trigger, m_Shape->getGeometryType(), m_Shape->getActor()));
    UpdateRigidbodyMassDistribution();
}

void Collider::UpdateRigidbodyMassDistribution()
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
        return;
    if (Rigidbody* body = static_cast<Rigidbody*>(m_Shape->getActor()->userData))
        body->UpdateMassDistribution();
}

void Collider::GetShapeWorldMatrix(const Transform& transform, Matrix4x4f& matrix) const
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    matrix.SetTR(position, rotation);
}

void Collider::GetShapeWorldMatrixWithCenter(const Transform& transform, const Vector3f& center, Matrix4x4f& matrix) const
{
    matrix.SetTR(transform.TransformPoint(center), transform.GetRotation());
}

bool Collider::CalculateRelativeShapeMatrix(const Transform& bodyTransform, Matrix4x4f& matrix) const
{
    Transform* own = ColliderTransformOf(*this);
    if (own == nullptr)
        return false;
    Matrix4x4f world;
    GetShapeWorldMatrix(*own, world);
    const Matrix4x4f inverse = bodyTransform.GetWorldToLocalMatrixNoScale();
    MultiplyMatrices4x4(inverse, world, matrix);
    bool finite = true;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if ((row < 3 || column == 3) && !std::isfinite(matrix.Get(row, column)))
                finite = false;
    if (finite)
        return true;
    ErrorStringObject(std::string("Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. ") +
                          FormatHierarchyPathForMessage(const_cast<Collider*>(this)),
                      GetInstanceID());
    return false;
}

void Collider::UpdateStaticActorPose()
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
        return;
    Transform* transform = ColliderTransformOf(*this);
    if (transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    m_Shape->getActor()->setGlobalPose(physx::PxTransform(ToPx(position), ToPx(rotation)), true);
}

void Collider::SetStaticActorPoseWithCenter(const Vector3f& center)
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
        return;
    Transform* transform = ColliderTransformOf(*this);
    if (transform == nullptr)
        return;
    m_Shape->getActor()->setGlobalPose(physx::PxTransform(ToPx(transform->TransformPoint(center)), ToPx(transform->GetRotation())), true);
}

void Collider::TransformChanged(uint32_t mask)
{
    if ((mask & 0x20) != 0 && m_Shape != nullptr && m_Shape->getActor() != nullptr &&
        static_cast<Rigidbody*>(m_Shape->getActor()->userData) != FindNewAttachedRigidbody(nullptr))
        ReCreate();
    TransformChangedShape(mask, 0x80000008u);
}

void Collider::TransformChangedShape(uint32_t mask, uint32_t massMask)
{
    if (m_Shape == nullptr)
        return;
    if (mask & 0x8)
        ScaleChanged();
    if (m_Shape == nullptr)
        return;
    physx::PxRigidActor* actor = m_Shape->getActor();
    if (actor == nullptr)
        return;
    Rigidbody* body = static_cast<Rigidbody*>(actor->userData);
    if (body == nullptr)
    {
        UpdateStaticActorPose();
        return;
    }
    Transform* bodyTransform = ColliderTransformOf(*body);
    Matrix4x4f relative;
    if (bodyTransform != nullptr && CalculateRelativeShapeMatrix(*bodyTransform, relative))
    {
        m_Shape->setLocalPose(PoseFromMatrix(relative));
        if (IsDynamicNonKinematic(actor) && actor->getScene() != nullptr)
            static_cast<physx::PxRigidDynamic*>(actor)->wakeUp();
    }
    if ((mask & massMask) != 0 || body->GetGameObjectPtr() != GetGameObjectPtr())
        UpdateRigidbodyMassDistribution();
}

void Collider::ReceiveMessageMask(uint32_t mask)
{
    Super::ReceiveMessageMask(mask);
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr || m_Shape->getActor()->userData != nullptr)
        return;
    if (mask & 0x200)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->PromoteTriggerPairsOfCollider(*this);
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    data.word0 = ColliderReportBits(mask) | (data.word0 & 0xFF);
    m_Shape->setSimulationFilterData(data);
}

void Collider::OnLayersChanged()
{
    if (m_Shape == nullptr)
        return;
    Zorvo::GameObject* go = GetGameObjectPtr();
    const uint32_t layer = go != nullptr ? go->GetLayer() : 0;
    const uint64_t address = reinterpret_cast<uint64_t>(this);
    physx::PxFilterData simulation = m_Shape->getSimulationFilterData();
    physx::PxFilterData query = m_Shape->getQueryFilterData();
    simulation.word0 = (simulation.word0 & ~0xFFu) | layer;
    simulation.word1 = uint32_t(address);
    simulation.word3 = uint32_t(address >> 32);
    query.word0 = simulation.word0;
    query.word1 = simulation.word1;
    query.word3 = simulation.word3;
    m_Shape->setSimulationFilterData(simulation);
    m_Shape->setQueryFilterData(query);
}

void Collider::OnForceRecreateCollider()
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy() && m_Enabled)
        Create(nullptr);
}

AABB Collider::GetBounds() const
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
    {
        Transform* transform = ColliderTransformOf(*this);
        return AABB(transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
    const physx::PxTransform pose = m_Shape->getActor()->getGlobalPose() * m_Shape->getLocalPose();
    const physx::PxBounds3 box = physx::PxGeometryQuery::getWorldBounds(m_Shape->getGeometry().any(), pose, 1.0f);
    return AABB(FromPx((box.minimum + box.maximum) * 0.5f), FromPx((box.maximum - box.minimum) * 0.5f));
}

bool Collider::IsIgnoring(const Collider& other) const
{
    return std::binary_search(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), const_cast<Collider*>(&other));
}

void Collider::RemoveIgnoredCollider(const Collider& other)
{
    Collider* const* it = std::lower_bound(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), const_cast<Collider*>(&other));
    if (it != m_IgnoredColliders.end() && *it == &other)
        m_IgnoredColliders.erase(const_cast<Collider**>(it));
}

void Collider::InitializeClass()
{
    RegisterMessageHandler(ClassID_Collider, kOnLayersChanged, &HandleLayersChanged, kMessageParamNone);
    RegisterMessageHandler(ClassID_Collider, kForceRecreateCollider, &HandleForceRecreate, kMessageParamNone);
    RegisterMessageHandler(ClassID_Collider, kOnTransformChanged, &HandleTransformChanged, kMessageParamInt);
}

void RegisterColliderClass()
{
    SetClassImplementation(ClassID_Collider, &Collider::ProduceInstance, int(sizeof(Collider)), &Collider::InitializeClass);
}
