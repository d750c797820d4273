// The physics manager's part of the player loop: the fixed step with its pose write-back, the
// interpolation between steps, and the reports of the kit turned into messages after each step.

#include <algorithm>

#include "Platform/Managed/Object.h"
#include "Platform/PhysX/PxJoints.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysXServices.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelVehicles.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

namespace
{
CompletionTask gDynamicsCompletion;

Transform* TransformOf(Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

Vector3f ToVector(const physx::PxVec3& v) { return Vector3f(v.x, v.y, v.z); }
Quaternionf ToQuaternion(const physx::PxQuat& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

// The component whose game object receives a collider's messages: its rigid body, else itself.
Zorvo::Component& Receiver(Collider& collider)
{
    Rigidbody* body = collider.GetRigidbody();
    return body != nullptr ? static_cast<Zorvo::Component&>(*body) : static_cast<Zorvo::Component&>(collider);
}

void SendToGameObject(Zorvo::Component& component, const MessageDescriptor& message, Collider& argument)
{
    component.SendMessage(message, MessageData::Pointer(ClassID_Collider, &argument));
}

void SendTriggerMessage(Collider& trigger, Collider& other, const MessageDescriptor& message)
{
    Zorvo::Component& bodyOfOther = Receiver(other);
    Zorvo::Component& bodyOfTrigger = Receiver(trigger);
    SendToGameObject(trigger, message, other);
    SendToGameObject(bodyOfOther, message, trigger);
    if (bodyOfOther.GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
        SendToGameObject(other, message, trigger);
    if (bodyOfTrigger.GetGameObjectPtr() != trigger.GetGameObjectPtr())
        SendToGameObject(bodyOfTrigger, message, other);
}

bool ReceiverHandlesTriggerStay(Collider& collider)
{
    Zorvo::GameObject* go = Receiver(collider).GetGameObjectPtr();
    return go != nullptr && (go->GetSupportedMessages() & 0x200) != 0;
}
} // namespace

void PhysicsManager::LogPendingErrors()
{
    m_PendingErrors.ForEach([](PendingColliderError& error) {
        Collider* collider = error.collider;
        std::string text = error.message != nullptr ? error.message : "";
        std::string context = FormatHierarchyPathForMessage(collider);
        if (MeshCollider* meshCollider = dynamic_object_cast<MeshCollider>(collider))
            if (Object* mesh = meshCollider->GetSharedMesh())
                context += ", Mesh asset path \"\" Mesh name \"" + std::string(mesh->GetName()) + "\"";
        text += " " + context;
        ErrorStringObject(text, collider != nullptr ? collider->GetInstanceID() : 0);
        error.node.Unlink();
    });
}

void PhysicsManager::FixedUpdate()
{
    LogPendingErrors();
    physx::PxScene* scene = GetPxScene();
    if (GetPxPhysics() == nullptr || scene == nullptr)
        return;
    m_InterpolatedBodies.ForEach([](RigidbodyInterpolationInfo& info) {
        info.skip = 0;
        physx::PxRigidDynamic* actor = info.body->GetActor();
        if (info.body->GetInterpolation() == kInterpolate && actor != nullptr)
        {
            const physx::PxTransform pose = actor->getGlobalPose();
            info.position = ToVector(pose.p);
            info.rotation = ToQuaternion(pose.q);
        }
    });
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    if (dt > 0.0f && std::isfinite(dt))
    {
        UpdateVehicles(dt);
        SimulateAndFetch(*scene, gDynamicsCompletion, dt);
        m_SimulatedTime += dt;
    }
    SetCollidersHandleTransformChanged(false);
    WriteBackPoses();
    SetCollidersHandleTransformChanged(true);
    ProcessReports();
}

void PhysicsManager::WriteBackPoses()
{
    for (PhysicsList<Rigidbody>& list : m_DepthLists)
        list.ForEach([](Rigidbody& body) {
            physx::PxRigidDynamic* actor = body.GetActor();
            if (actor == nullptr || !body.IsInScene() || actor->isSleeping())
                return;
            if (body.GetConstraints() != 0)
                body.ApplyConstraints();
            if (body.GetTransformDrivenFlags() & 1u)
                return;
            Transform* transform = TransformOf(body);
            if (transform == nullptr)
                return;
            const physx::PxTransform pose = actor->getGlobalPose();
            transform->SetPositionAndRotationAlias(ToVector(pose.p), ToQuaternion(pose.q));
            Zorvo::GameObject* go = body.GetGameObjectPtr();
            if (go != nullptr && (go->GetSupportedMessages() & 0x20) != 0)
            {
                Vector3f velocity = ToVector(actor->getLinearVelocity());
                body.SendMessage(kOnDidVelocityChange, MessageData::Pointer(kMessageParamVelocity, &velocity));
            }
        });
}

void PhysicsManager::ProcessReports()
{
    const bool disallowed = IsImmediateDestroyDisallowed();
    SetDisallowImmediateDestroy(true);
    DeliverTriggerEvents();
    DeliverTriggerStays();
    DeliverCollisions();
    DeliverBrokenJoints();
    SetDisallowImmediateDestroy(disallowed);
}

void PhysicsManager::DeliverTriggerEvents()
{
    std::vector<TriggerEvent> events;
    events.swap(m_TriggerEvents);
    for (const TriggerEvent& e : events)
    {
        physx::PxShape* triggerShape = e.trigger != nullptr ? e.trigger->GetShape() : nullptr;
        physx::PxShape* otherShape = e.other != nullptr ? e.other->GetShape() : nullptr;
        if (triggerShape == nullptr || otherShape == nullptr)
            continue;
        const ShapePair key(triggerShape, otherShape);
        const MessageDescriptor* message = &kOnTriggerEnter;
        if (e.status == physx::PxPairFlag::eNOTIFY_TOUCH_LOST)
        {
            m_TriggerStayPairs.erase(key);
            m_OtherTriggerPairs.erase(key);
            message = &kOnTriggerExit;
        }
        else
        {
            const TriggerPairState state{1, e.trigger, e.other};
            if (ReceiverHandlesTriggerStay(*e.trigger) || ReceiverHandlesTriggerStay(*e.other))
                m_TriggerStayPairs[key] = state;
            else
                m_OtherTriggerPairs[key] = state;
        }
        SendTriggerMessage(*e.trigger, *e.other, *message);
    }
}

void PhysicsManager::DeliverTriggerStays()
{
    // Handlers may add and remove pairs: walk a snapshot of the keys and find each entry again.
    std::vector<ShapePair> keys;
    keys.reserve(m_TriggerStayPairs.size());
    for (const auto& entry : m_TriggerStayPairs)
        keys.push_back(entry.first);
    for (const ShapePair& key : keys)
    {
        auto it = m_TriggerStayPairs.find(key);
        if (it == m_TriggerStayPairs.end())
            continue;
        it->second.touched = 0;
        Collider* trigger = it->second.trigger;
        Collider* other = it->second.other;
        if (trigger->GetShape() != key.first || other->GetShape() != key.second)
        {
            m_TriggerStayPairs.erase(it);
            continue;
        }
        SendTriggerMessage(*trigger, *other, kOnTriggerStay);
    }
}

void PhysicsManager::DeliverCollisions()
{
    std::vector<CollisionReport> reports;
    reports.swap(m_CollisionReports);
    static const struct
    {
        uint32_t bit;
        const MessageDescriptor* message;
    } kOrder[] = {{physx::PxPairFlag::eNOTIFY_TOUCH_FOUND, &kOnCollisionEnter},
                  {physx::PxPairFlag::eNOTIFY_TOUCH_LOST, &kOnCollisionExit},
                  {physx::PxPairFlag::eNOTIFY_TOUCH_PERSISTS, &kOnCollisionStay}};
    IPhysics* physics = GetIPhysics();
    for (CollisionReport& report : reports)
        for (const auto& step : kOrder)
        {
            if ((report.events & step.bit) == 0)
                continue;
            for (uint8_t side = 0; side < 2; ++side)
            {
                report.receiverSide = side;
                Zorvo::Component* target = report.bodies[side] != nullptr ? static_cast<Zorvo::Component*>(report.bodies[side])
                                                                          : static_cast<Zorvo::Component*>(report.colliders[side]);
                Zorvo::GameObject* go = target != nullptr ? target->GetGameObjectPtr() : nullptr;
                if (go == nullptr)
                    continue;
                MessageData data = MessageData::Pointer(kMessageParamCollision, &report);
                System::Ref<System::Object> collision;
                if (physics != nullptr && go->WillHandleMessage(*step.message))
                    collision = System::Ref<System::Object>::Adopt(physics->ConvertCollisionToScript(report));
                data.managedObject = collision.Get();
                go->SendMessage(*step.message, data);
            }
        }
}

void PhysicsManager::DeliverBrokenJoints()
{
    // Runs with immediate destruction disallowed (ProcessReports); each broken joint is destroyed at
    // once after its message, so that none survives the step in which it broke.
    std::vector<int> broken;
    broken.swap(m_BrokenJoints);
    for (int id : broken)
    {
        Joint* joint = dynamic_object_cast<Joint>(DerefInstanceID(id));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr && joint->GetGameObject().IsActiveInHierarchy())
        {
            Vector3f force, torque;
            joint->GetConstraintForce(force, torque);
            joint->GetGameObject().SendMessage(kOnJointBreak, MessageData::Float(Magnitude(force)));
        }
        // A script may have destroyed the joint meanwhile.
        joint = dynamic_object_cast<Joint>(DerefInstanceID(id));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            SetDisallowImmediateDestroy(false);
            DestroyObjectChecked(joint, true);
            SetDisallowImmediateDestroy(true);
        }
    }
}

void PhysicsManager::onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count)
{
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        const physx::PxTriggerPair& pair = pairs[i];
        if (pair.flags & (physx::PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER | physx::PxTriggerPairFlag::eREMOVED_SHAPE_OTHER))
        {
            const ShapePair key(pair.triggerShape, pair.otherShape);
            m_TriggerStayPairs.erase(key);
            m_OtherTriggerPairs.erase(key);
            continue;
        }
        m_TriggerEvents.push_back({uint32_t(pair.status), static_cast<Collider*>(pair.triggerShape->userData),
                                   static_cast<Collider*>(pair.otherShape->userData)});
    }
}

void PhysicsManager::onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs, physx::PxU32 count)
{
    if ((header.flags & (physx::PxContactPairHeaderFlag::eREMOVED_ACTOR_0 | physx::PxContactPairHeaderFlag::eREMOVED_ACTOR_1)) || count == 0)
        return;
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        const physx::PxContactPair& pair = pairs[i];
        if (pair.flags & (physx::PxContactPairFlag::eREMOVED_SHAPE_0 | physx::PxContactPairFlag::eREMOVED_SHAPE_1))
            continue;
        CollisionReport& report = m_CollisionReports.emplace_back();
        report.events = pair.events;
        for (int side = 0; side < 2; ++side)
        {
            physx::PxRigidActor* actor = header.actors[side];
            report.bodies[side] = actor != nullptr ? static_cast<Rigidbody*>(actor->userData) : nullptr;
            report.colliders[side] = static_cast<Collider*>(pair.shapes[side]->userData);
        }
        physx::PxContactPairPoint points[CollisionReport::kMaxContacts];
        const physx::PxU32 n = pair.contactCount > 0 ? pair.extractContacts(points, CollisionReport::kMaxContacts) : 0;
        const bool impulses = (pair.flags & physx::PxContactPairFlag::eINTERNAL_HAS_IMPULSES) != 0;
        for (physx::PxU32 p = 0; p < n; ++p)
        {
            ContactReportPoint& point = report.contacts[report.contactCount++];
            point.colliders[0] = report.colliders[0];
            point.colliders[1] = report.colliders[1];
            point.point = ToVector(points[p].position);
            point.normal = ToVector(points[p].normal);
            if (impulses)
                report.impulse += ToVector(points[p].impulse);
        }
        Vector3f velocities[2];
        for (int side = 0; side < 2; ++side)
        {
            physx::PxRigidActor* actor = header.actors[side];
            physx::PxRigidDynamic* dynamic = actor != nullptr ? actor->is<physx::PxRigidDynamic>() : nullptr;
            velocities[side] = dynamic != nullptr ? ToVector(dynamic->getLinearVelocity()) : Vector3f(0, 0, 0);
        }
        report.relativeVelocity = velocities[0] - velocities[1];
    }
}

void PhysicsManager::onConstraintBreak(physx::PxConstraintInfo* infos, physx::PxU32 count)
{
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        // The reference is the kit joint; its user data the joint component that owns it.
        const physx::PxJoint* pxJoint = static_cast<const physx::PxJoint*>(infos[i].externalReference);
        const Object* joint = pxJoint != nullptr ? static_cast<const Object*>(pxJoint->userData) : nullptr;
        if (joint != nullptr && FindObjectInRegistry(joint->GetInstanceID()) == joint)
            m_BrokenJoints.push_back(joint->GetInstanceID());
    }
}

// ---- Trigger pairs ---------------------------------------------------------------------------------

void PhysicsManager::PromoteTriggerPairsOfCollider(Collider& collider)
{
    for (const auto& entry : m_OtherTriggerPairs)
        if (entry.second.trigger == &collider || entry.second.other == &collider)
            m_TriggerStayPairs[entry.first] = TriggerPairState{1, entry.second.trigger, entry.second.other};
}

void PhysicsManager::PromoteTriggerPairsOfRigidbody(Rigidbody& body)
{
    for (const auto& entry : m_OtherTriggerPairs)
        if (entry.second.trigger->GetRigidbody() == &body || entry.second.other->GetRigidbody() == &body)
            m_TriggerStayPairs[entry.first] = TriggerPairState{1, entry.second.trigger, entry.second.other};
}

void PhysicsManager::ForgetTriggerPairsOfCollider(Collider& collider)
{
    // Stay entries go as well: a forgotten collider may be destroyed before the next stay pass.
    for (std::map<ShapePair, TriggerPairState>* map : {&m_OtherTriggerPairs, &m_TriggerStayPairs})
        for (auto it = map->begin(); it != map->end();)
            it = (it->second.trigger == &collider || it->second.other == &collider) ? map->erase(it) : std::next(it);
}

void PhysicsManager::ForgetTriggerPairsOfRigidbody(Rigidbody& body)
{
    for (auto it = m_OtherTriggerPairs.begin(); it != m_OtherTriggerPairs.end();)
    {
        const bool involved = it->second.trigger->GetRigidbody() == &body || it->second.other->GetRigidbody() == &body;
        it = involved ? m_OtherTriggerPairs.erase(it) : std::next(it);
    }
}

void PhysicsManager::ClearTriggerPairs()
{
    m_TriggerStayPairs.clear();
    m_OtherTriggerPairs.clear();
}

// ---- Interpolation ---------------------------------------------------------------------------------

void PhysicsManager::Interpolate()
{
    if (!m_InterpolationAvailable || m_InterpolatedBodies.IsEmpty())
        return;
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    MessageHandler* handler = GetMessageHandlerTablesPtr();
    SetCollidersHandleTransformChanged(false);
    if (handler != nullptr && kOnTransformChanged.messageIndex >= 0)
        handler->SetHandlerEnabled(ClassID_Rigidbody, kOnTransformChanged.messageIndex, false);
    const float fixedDelta = time->GetFixedDeltaTime();
    float d = float(time->GetDynamicTimeState().currentTime) - float(time->GetFixedTimeState().currentTime);
    float t = 1.0f;
    // Without a fixed step length there is nothing to interpolate: the last simulated pose shows.
    if (fixedDelta > 0.0f)
        t = std::clamp(d / fixedDelta, 0.0f, 1.0f);
    else
        d = 0.0f;
    m_InterpolatedBodies.ForEach([&](RigidbodyInterpolationInfo& info) {
        physx::PxRigidDynamic* actor = info.body->GetActor();
        if (info.skip != 0 || actor == nullptr || !info.body->IsInScene() || actor->isSleeping())
            return;
        Transform* transform = TransformOf(*info.body);
        if (transform == nullptr)
            return;
        const physx::PxTransform pose = actor->getGlobalPose();
        Vector3f position = ToVector(pose.p);
        Quaternionf rotation = ToQuaternion(pose.q);
        if (info.body->GetInterpolation() == kExtrapolate)
        {
            position = position + ToVector(actor->getLinearVelocity()) * d;
            const Vector3f w = ToVector(actor->getAngularVelocity());
            const float s = Magnitude(w);
            if (s > 0.00001f)
            {
                const float half = d * s * 0.5f;
                const Vector3f axis = w * (std::sin(half) / s);
                Quaternionf delta(axis.x, axis.y, axis.z, std::cos(half));
                const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z + delta.w * delta.w);
                delta = length < 0.00001f ? Quaternionf(0, 0, 0, 1)
                                          : Quaternionf(delta.x / length, delta.y / length, delta.z / length, delta.w / length);
                rotation = delta * rotation;
            }
        }
        else if (info.body->GetInterpolation() == kInterpolate)
        {
            position = position * t + info.position * (1.0f - t);
            rotation = QuaternionSlerp(info.rotation, rotation, t);
        }
        transform->SetPositionAndRotationAlias(position, rotation);
    });
    SetCollidersHandleTransformChanged(true);
    if (handler != nullptr && kOnTransformChanged.messageIndex >= 0)
        handler->SetHandlerEnabled(ClassID_Rigidbody, kOnTransformChanged.messageIndex, true);
}

void PhysicsManager::RestorePoses()
{
    m_InterpolatedBodies.ForEach([](RigidbodyInterpolationInfo& info) {
        physx::PxRigidDynamic* actor = info.body->GetActor();
        if (actor == nullptr || !info.body->IsInScene() || actor->isSleeping())
            return;
        if (Transform* transform = TransformOf(*info.body))
        {
            const physx::PxTransform pose = actor->getGlobalPose();
            transform->SetPositionAndRotationSilent(ToVector(pose.p), ToQuaternion(pose.q));
        }
    });
}

// ---- Cloth -----------------------------------------------------------------------------------------

namespace
{
CompletionTask gClothCompletion;
}

void PhysicsManager::UpdateClothScene()
{
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    m_AverageFrameTime = m_AverageFrameTime == 0.0f ? dt : 0.99f * m_AverageFrameTime + 0.01f * dt;
    physx::PxScene* scene = GetClothScenePtr();
    if (scene == nullptr)
        return;
    m_ClothWork.clear();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, &m_ClothWork);
    if (scene->getNbActors(physx::PxActorTypeSelectionFlag::eCLOTH) > 0)
        SimulateClothScene();
    else
        ReleaseClothScene();
}

void PhysicsManager::SimulateClothScene()
{
    physx::PxScene* scene = GetClothScenePtr();
    if (scene == nullptr)
        return;
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (dt > 0.0f)
        SimulateAndFetch(*scene, gClothCompletion, dt);
    else
        scene->fetchResults(true);
    for (Cloth* cloth : GetClothsOfScene(*scene))
        cloth->WriteBackVertices();
}

void PhysicsManager::FinishClothUpdate()
{
    SkinnedMeshRenderer::UploadClothResults(m_ClothWork);
    m_ClothWork.clear();
}
