#include "Runtime/Physics2D/Physics2DManager.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "Platform/Managed/Object.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ColliderShapes2D.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
struct Physics2DWorldHolder
{
    IPhysics2D* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    CollisionListener2D listener;
    ContactFilter2D filter;
};

Physics2DWorldHolder* gWorld = nullptr;
Physics2DManager* gManager = nullptr;
Collision2DToScriptFunction gCollisionToScript = nullptr;

void CreateWorldObjects(Physics2DWorldHolder& holder, const b2Vec2& gravity)
{
    holder.world = ZORVO_NEW(b2World, kMemPhysics2D)(gravity);
    holder.world->SetContactListener(&holder.listener);
    holder.world->SetContactFilter(&holder.filter);
    b2BodyDef def;
    holder.groundBody = holder.world->CreateBody(&def);
}

void DestroyWorldObjects(Physics2DWorldHolder& holder)
{
    if (holder.world == nullptr)
        return;
    holder.world->DestroyBody(holder.groundBody);
    ZORVO_DELETE(holder.world, kMemPhysics2D);
    holder.world = nullptr;
    holder.groundBody = nullptr;
}

void Physics2DFixedUpdateHook()
{
    if (gWorld != nullptr && gWorld->manager != nullptr)
        gWorld->manager->FixedUpdate();
}

void Physics2DInterpolateHook()
{
    if (gWorld != nullptr && gWorld->manager != nullptr)
        gWorld->manager->Interpolate();
}

// Box2D's mass reset of a dynamic body: the engine's rule when the body belongs to a rigidbody.
void ResetMassDataHook(b2Body* body)
{
    if (Rigidbody2D* rigidbody = body->GetUserData().rigidbody)
    {
        rigidbody->ResetMassData();
        return;
    }
    b2MassData mass;
    mass.mass = 0.0f;
    mass.center.SetZero();
    mass.I = 0.0f;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
    {
        if (f->GetDensity() == 0.0f)
            continue;
        b2MassData m;
        f->GetMassData(&m);
        mass.mass += m.mass;
        mass.center += m.mass * m.center;
        mass.I += m.I;
    }
    if (mass.mass > 0.0f)
        mass.center *= 1.0f / mass.mass;
    body->SetMassData(&mass);
}

void Physics2DModuleIdentity() {}

void RegisterPhysics2DCallbacks()
{
    RegisterModuleLifetime(&Physics2DModuleIdentity, &Physics2DModuleStartup, &Physics2DModuleShutdown);
}

Transform* TransformOf(Zorvo::Component& component)
{
    Zorvo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}
} // namespace

// ---- World ------------------------------------------------------------------------------------------

b2World* GetBox2DWorld() { return gWorld != nullptr ? gWorld->world : nullptr; }
b2Body* GetGroundBody() { return gWorld != nullptr ? gWorld->groundBody : nullptr; }
CollisionListener2D* GetCollisionListener2D() { return gWorld != nullptr ? &gWorld->listener : nullptr; }

void CreatePhysics2DWorld()
{
    if (gWorld != nullptr)
        return;
    gWorld = ZORVO_NEW(Physics2DWorldHolder, kMemPhysics2D)();
    gWorld->manager = GetPhysics2DManager();
    CreateWorldObjects(*gWorld, b2Vec2(0.0f, -9.81f));
    b2_resetMassDataHook = &ResetMassDataHook;
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.physics2DFixedUpdate = &Physics2DFixedUpdateHook;
    hooks.physics2DInterpolate = &Physics2DInterpolateHook;
}

void DestroyPhysics2DWorld()
{
    if (gWorld == nullptr)
        return;
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    if (hooks.physics2DFixedUpdate == &Physics2DFixedUpdateHook)
        hooks.physics2DFixedUpdate = nullptr;
    if (hooks.physics2DInterpolate == &Physics2DInterpolateHook)
        hooks.physics2DInterpolate = nullptr;
    DestroyWorldObjects(*gWorld);
    gWorld->manager = nullptr;
    gWorld->listener.Clear();
    if (b2_resetMassDataHook == &ResetMassDataHook)
        b2_resetMassDataHook = nullptr;
    ZORVO_DELETE(gWorld, kMemPhysics2D);
    gWorld = nullptr;
}

void ResetPhysics2DWorldIfEmpty()
{
    if (gWorld == nullptr || gWorld->world == nullptr)
        return;
    b2World& world = *gWorld->world;
    if (world.GetBodyCount() > 1 || world.GetJointCount() != 0 || gWorld->groundBody->GetFixtureList() != nullptr ||
        gWorld->groundBody->GetJointList() != nullptr)
        return;
    DestroyWorldObjects(*gWorld);
    gWorld->listener.Clear();
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
    CreateWorldObjects(*gWorld, b2Vec2(gravity.x, gravity.y));
}

void InitializePhysics2DWorldClass()
{
    RegisterRenamedField("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    GetGlobalCallbacks()[kCallbackAfterSceneTeardown].Register(&ResetPhysics2DWorldIfEmpty);
    CreatePhysics2DWorld();
}

void CleanupPhysics2DWorldClass()
{
    GetGlobalCallbacks()[kCallbackAfterSceneTeardown].Unregister(&ResetPhysics2DWorldIfEmpty);
    DestroyPhysics2DWorld();
}

// ---- Manager ----------------------------------------------------------------------------------------

void SetCollision2DToScriptFunction(Collision2DToScriptFunction function) { gCollisionToScript = function; }

Physics2DManager::Physics2DManager()
{
    ClassRegistry::FindDerivedClasses(ClassID_Collider2D, m_ColliderClassIDs, true);
}

Physics2DManager::~Physics2DManager() {}

size_t Physics2DManager::PairHash::operator()(const Pair& p) const
{
    return std::hash<const void*>()(p.first) * 31u ^ std::hash<const void*>()(p.second);
}

Physics2DManager::Pair Physics2DManager::OrderedPair(const Collider2D* a, const Collider2D* b)
{
    return a->GetInstanceID() <= b->GetInstanceID() ? Pair(a, b) : Pair(b, a);
}

bool Physics2DManager::IsIgnoredCollisionPair(const Collider2D* a, const Collider2D* b) const
{
    if (a == b || a == nullptr || b == nullptr || m_IgnoredPairs.empty())
        return false;
    return m_IgnoredPairs.count(OrderedPair(a, b)) != 0;
}

void Physics2DManager::IgnoreCollisionPair(const Collider2D& a, const Collider2D& b, bool ignore)
{
    if (&a == &b)
        return;
    if (ignore)
        m_IgnoredPairs.insert(OrderedPair(&a, &b));
    else
        m_IgnoredPairs.erase(OrderedPair(&a, &b));
}

void Physics2DManager::RemoveIgnoredCollisionPairs(const Collider2D& collider)
{
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
        it = (it->first == &collider || it->second == &collider) ? m_IgnoredPairs.erase(it) : std::next(it);
}

void Physics2DManager::SetColliderContactsState(const Collider2D& collider, ContactState2D state)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->SetColliderContactsState(collider, state);
}

void Physics2DManager::RemoveColliderContacts(const Collider2D& collider)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->RemoveColliderContacts(collider);
}

void Physics2DManager::RemoveRigidbodyContacts(const Rigidbody2D& rigidbody)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->RemoveRigidbodyContacts(rigidbody);
}

void Physics2DManager::AddRigidbody(Rigidbody2D& rigidbody)
{
    Transform* transform = TransformOf(rigidbody);
    int depth = transform != nullptr ? transform->GetDepth() : 0;
    depth = std::clamp(depth, 0, kMaxDepth - 1);
    rigidbody.GetDepthNode().Unlink();
    m_DepthLists[depth].PushBack(rigidbody.GetDepthNode());
    m_ListsChanged = true;
}

void Physics2DManager::AddEffector(Effector2D& effector)
{
    effector.GetManagerNode().Unlink();
    m_Effectors.PushBack(effector.GetManagerNode());
}

void Physics2DManager::RemoveEffector(Effector2D& effector) { effector.GetManagerNode().Unlink(); }

void Physics2DManager::RemoveRigidbody(Rigidbody2D& rigidbody)
{
    rigidbody.GetDepthNode().Unlink();
    rigidbody.GetInterpolationNode().Unlink();
    m_ListsChanged = true;
}

void Physics2DManager::SetTransformMessagesEnabled(bool enabled)
{
    MessageHandler* handler = GetMessageHandlerTablesPtr();
    if (handler != nullptr && kOnTransformChanged.messageIndex >= 0)
        for (int classID : m_ColliderClassIDs)
            handler->SetHandlerEnabled(classID, kOnTransformChanged.messageIndex, enabled);
    m_TransformMessagesEnabled = enabled;
}

System::Object* Physics2DManager::CreateScriptCollision2D(ContactRecord2D& record)
{
    return gCollisionToScript != nullptr ? gCollisionToScript(record) : nullptr;
}

void Physics2DManager::FixedUpdate()
{
    b2World* world = GetBox2DWorld();
    TimeManager* time = GetTimeManagerPtr();
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (world == nullptr || time == nullptr)
        return;
    const float dt = time->GetFixedDeltaTime();

    m_Effectors.ForEach([dt](Effector2D& effector) {
        if (!effector.GetContacts().empty())
            effector.FixedStep(dt);
    });
    m_InterpolationList.ForEach([](Rigidbody2D& rigidbody) {
        if (!rigidbody.IsBodyActive())
            return;
        if (rigidbody.GetInterpolation() != 0)
            rigidbody.PrimeInterpolation();
        else
            rigidbody.ResetInterpolation(false);
    });

    const int velocityIterations = settings != nullptr ? settings->GetVelocityIterations() : 8;
    const int positionIterations = settings != nullptr ? settings->GetPositionIterations() : 3;
    if (std::isfinite(dt) && dt > 0.0f)
        world->Step(dt, velocityIterations, positionIterations);

    SetTransformMessagesEnabled(false);
    const bool listsChanged = m_ListsChanged;
    if (listsChanged)
        m_InterpolationList.Clear();
    for (PhysicsList<Rigidbody2D>& list : m_DepthLists)
        list.ForEach([&](Rigidbody2D& rigidbody) {
            if (!rigidbody.IsBodyActive())
                return;
            rigidbody.ApplyHeldAngularVelocity();
            if (listsChanged && rigidbody.GetInterpolation() != 0)
                m_InterpolationList.PushBack(rigidbody.GetInterpolationNode());
            if (!rigidbody.IsSleeping())
                WritePose(rigidbody);
        });
    m_ListsChanged = false;
    SetTransformMessagesEnabled(true);

    const bool disallowed = IsImmediateDestroyDisallowed();
    SetDisallowImmediateDestroy(true);
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->ReportCollisions();
    SetDisallowImmediateDestroy(disallowed);
}

void Physics2DManager::WritePose(Rigidbody2D& rigidbody)
{
    b2Body* body = rigidbody.GetBody();
    b2Vec2 p = body->GetPosition();
    float angle = body->GetAngle();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle))
    {
        rigidbody.ResetBodyPose();
        p = body->GetPosition();
        angle = body->GetAngle();
    }
    Transform* transform = TransformOf(rigidbody);
    if (transform == nullptr)
        return;
    Vector3f position;
    Quaternionf q;
    transform->GetPositionAndRotation(position, q);
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    const float theta = 2.0f * std::atan2(q.z, q.w);
    const Quaternionf rotation = Physics2DMath::RotationZ(angle - theta) * q;
    const Vector3f newPosition(p.x, p.y, position.z);
    rigidbody.SetWriting(true);
    transform->SetPositionAndRotation(newPosition, rotation);
    rigidbody.StoreWrittenPose(newPosition, rotation);
    rigidbody.StorePhysicsPose(newPosition, rotation);
    rigidbody.SetWriting(false);
}

void Physics2DManager::Interpolate()
{
    if (m_InterpolationList.IsEmpty())
        return;
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    SetTransformMessagesEnabled(false);
    MessageHandler* handler = GetMessageHandlerTablesPtr();
    const bool messageKnown = handler != nullptr && kOnTransformChanged.messageIndex >= 0;
    if (messageKnown)
        handler->SetHandlerEnabled(ClassID_Rigidbody2D, kOnTransformChanged.messageIndex, false);

    const float fixedDelta = time->GetFixedDeltaTime();
    float elapsed = float(time->GetDynamicTimeState().currentTime) - float(time->GetFixedTimeState().currentTime);
    float t = 1.0f;
    // Without a fixed step length the last physics pose shows.
    if (fixedDelta > 0.0f && std::isfinite(fixedDelta))
    {
        const float ratio = elapsed / fixedDelta;
        t = ratio < 0.0f ? 0.0f : std::min(ratio, 1.0f);
    }
    else
        elapsed = 0.0f;

    m_InterpolationList.ForEach([&](Rigidbody2D& rigidbody) {
        if (!rigidbody.IsBodyActive() || !rigidbody.IsPrimed() || rigidbody.IsSleeping())
            return;
        const int mode = rigidbody.GetInterpolation();
        if (mode != 1 && mode != 2)
            return;
        Transform* transform = TransformOf(rigidbody);
        if (transform == nullptr)
            return;
        Vector3f position;
        Quaternionf rotation;
        if (mode == 2)
        {
            const Vector2f v = rigidbody.GetVelocity();
            position = rigidbody.GetPhysicsPosition() + Vector3f(v.x, v.y, 0.0f) * elapsed;
            const float omega = rigidbody.GetAngularVelocity();
            rotation = rigidbody.GetPhysicsRotation();
            if (std::fabs(omega) > 1e-5f)
                rotation = Normalize(Physics2DMath::RotationZ(elapsed * omega * Physics2DMath::kDegToRad)) * rotation;
        }
        else
        {
            position = rigidbody.GetPhysicsPosition() * t + rigidbody.GetPreviousPosition() * (1.0f - t);
            rotation = QuaternionSlerp(rigidbody.GetPreviousRotation(), rigidbody.GetPhysicsRotation(), t);
        }
        position.z = transform->GetPosition().z;
        rigidbody.SetWriting(true);
        transform->SetPositionAndRotation(position, rotation);
        rigidbody.StoreWrittenPose(position, rotation);
        rigidbody.SetWriting(false);
    });

    if (messageKnown)
        handler->SetHandlerEnabled(ClassID_Rigidbody2D, kOnTransformChanged.messageIndex, true);
    SetTransformMessagesEnabled(true);
}

Physics2DManager* GetPhysics2DManagerPtr() { return gManager; }

// ---- Module -----------------------------------------------------------------------------------------

void RegisterPhysics2DClasses()
{
    RegisterPhysics2DSettingsClass();
    RegisterRigidbody2DClass();
    RegisterPhysicsMaterial2DClass();
    RegisterCollider2DClass();
    RegisterColliderShape2DClasses();
    RegisterJoint2DClasses();
    RegisterConstantForce2DClasses();
    RegisterEffector2DClasses();
}

void RegisterPhysics2DModule()
{
    static bool registered = false;
    AddModuleStepsOnce(registered, &RegisterPhysics2DClasses, &RegisterPhysics2DCallbacks);
}

void Physics2DModuleStartup()
{
    if (gManager != nullptr)
        return;
    gManager = ZORVO_NEW(Physics2DManager, kMemPhysics2D)();
    SetPhysics2DManager(gManager);
    if (gWorld != nullptr)
        gWorld->manager = gManager;
}

void Physics2DModuleShutdown()
{
    if (gManager == nullptr)
        return;
    if (GetPhysics2DManager() == gManager)
        SetPhysics2DManager(nullptr);
    if (gWorld != nullptr && gWorld->manager == gManager)
        gWorld->manager = nullptr;
    ZORVO_DELETE(gManager, kMemPhysics2D);
    gManager = nullptr;
}
