// Scenes: membership of actors, the step task, the filter shader, sleep, and the contact and trigger
// reports built after each step.

#include "Platform/PhysX/PxInternal.h"
#include "Platform/PhysX/PxJoints.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <numeric>
#include <thread>

namespace physx
{
namespace
{
PxShape* ShapeOf(const btCollisionShape* shape)
{
    return shape != nullptr ? static_cast<PxShape*>(shape->getUserPointer()) : nullptr;
}

bool IsFinite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

bool MotionIsFinite(const btRigidBody& body)
{
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    return IsFinite(body.getWorldTransform().getOrigin()) && IsFinite(basis[0]) && IsFinite(basis[1]) && IsFinite(basis[2]) &&
           IsFinite(body.getLinearVelocity()) && IsFinite(body.getAngularVelocity());
}

PxFilterObjectAttributes AttributesOf(const PxShape& shape)
{
    const PxRigidActor* actor = shape.getActor();
    PxFilterObjectAttributes attributes = PxFilterObjectType::eRIGID_STATIC;
    if (actor->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC)
    {
        attributes = PxFilterObjectType::eRIGID_DYNAMIC;
        if (static_cast<const PxRigidBody*>(actor)->getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC)
            attributes |= PxFilterObjectFlag::eKINEMATIC;
    }
    if (shape.getFlags() & PxShapeFlag::eTRIGGER_SHAPE)
        attributes |= PxFilterObjectFlag::eTRIGGER;
    return attributes;
}

bool IsMovingDynamic(const PxRigidActor* actor)
{
    return actor->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC &&
           !(static_cast<const PxRigidBody*>(actor)->getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC);
}

// The wrapper of the compound child a contact came from (the object's own wrapper when its shape is
// no compound).
const btCollisionObjectWrapper* ChildWrapper(const btCollisionObjectWrapper* wrapper)
{
    const btCollisionShape* top = wrapper->getCollisionObject()->getCollisionShape();
    while (wrapper->m_parent != nullptr && wrapper->m_parent->getCollisionShape() != top)
        wrapper = wrapper->m_parent;
    return wrapper;
}

PxReal Combine(PxReal a, PxReal b, PxCombineMode::Enum mode)
{
    switch (mode)
    {
    case PxCombineMode::eMIN: return std::min(a, b);
    case PxCombineMode::eMULTIPLY: return a * b;
    case PxCombineMode::eMAX: return std::max(a, b);
    default: return 0.5f * (a + b);
    }
}

// Called by Bullet for every contact point it adds: the point learns which compound children it
// belongs to, and takes its friction and restitution from the two shapes' materials.
bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                  const btCollisionObjectWrapper* wrapper1, int, int)
{
    const btCollisionObjectWrapper* child0 = ChildWrapper(wrapper0);
    const btCollisionObjectWrapper* child1 = ChildWrapper(wrapper1);
    point.m_index0 = child0->m_parent != nullptr ? child0->m_index : -1;
    point.m_index1 = child1->m_parent != nullptr ? child1->m_index : -1;
    PxShape* s0 = ShapeOf(child0->getCollisionShape());
    PxShape* s1 = ShapeOf(child1->getCollisionShape());
    if (s0 != nullptr && s1 != nullptr && s0->getNbMaterials() > 0 && s1->getNbMaterials() > 0)
    {
        PxMaterial* m0 = nullptr;
        PxMaterial* m1 = nullptr;
        if (s0->getMaterials(&m0, 1) == 1 && s1->getMaterials(&m1, 1) == 1 && m0 != nullptr && m1 != nullptr)
        {
            point.m_combinedFriction = Combine(m0->getDynamicFriction(), m1->getDynamicFriction(),
                                               std::max(m0->getFrictionCombineMode(), m1->getFrictionCombineMode()));
            point.m_combinedRestitution = Combine(m0->getRestitution(), m1->getRestitution(),
                                                  std::max(m0->getRestitutionCombineMode(), m1->getRestitutionCombineMode()));
        }
    }
    return true;
}

// Bullet asks this for every pair of compound children whose bounds touch.
bool ChildPairFilter(const btCollisionShape* shape0, const btCollisionShape* shape1)
{
    PxShape* s0 = ShapeOf(shape0);
    PxShape* s1 = ShapeOf(shape1);
    if (s0 == nullptr || s1 == nullptr || s0->getActor() == nullptr || s0->getActor()->getScene() == nullptr)
        return true;
    const FilterEntry entry = s0->getActor()->getScene()->core()->Filter(*s0, *s1);
    return (entry.filterFlags & (PxFilterFlag::eKILL | PxFilterFlag::eSUPPRESS)) == 0 &&
           (entry.pairFlags & PxPairFlag::eSOLVE_CONTACT) != 0;
}

void InstallBulletCallbacks()
{
    gContactAddedCallback = &ContactAdded;
    gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
    gCompoundChildShapePairCallback = &ChildPairFilter;
}

// Pairs of bodies whose shapes are their own (no compound) meet the filter shader here; compounds
// filter their children in the callbacks above.
class KitDispatcher final : public btCollisionDispatcher
{
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override
    {
        if (!btCollisionDispatcher::needsCollision(body0, body1))
            return false;
        const btCollisionShape* shape0 = body0->getCollisionShape();
        const btCollisionShape* shape1 = body1->getCollisionShape();
        if (shape0->isCompound() || shape1->isCompound())
            return true;
        return ChildPairFilter(shape0, shape1);
    }
};

// The simulation shape of a contact point's side: the body's own shape, or the compound child the
// point came from.
PxShape* ContactShape(const PxActorCore& actor, int childIndex)
{
    if (actor.directShape != nullptr)
        return actor.directShape;
    if (childIndex < 0 || childIndex >= actor.compound->getNumChildShapes())
        return nullptr;
    return ShapeOf(actor.compound->getChildShape(childIndex));
}

// Trigger overlaps: the simulation shapes of other actors whose geometry touches the trigger.
struct TriggerOverlapCollector : btCollisionWorld::ContactResultCallback
{
    PxShape* trigger = nullptr;
    std::vector<PxShape*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PxShape* other = static_cast<const PxShape*>(object->getUserPointer());
        if (other == nullptr || other->getActor() == trigger->getActor())
            return false;
        if (!(other->getFlags() & PxShapeFlag::eSIMULATION_SHAPE))
            return false;
        // Pairs between static and kinematic actors are not looked at.
        return IsMovingDynamic(trigger->getActor()) || IsMovingDynamic(other->getActor());
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                             const btCollisionObjectWrapper* wrapper1, int, int) override
    {
        if (point.getDistance() > 0)
            return 0;
        const btCollisionObject* object = wrapper0->getCollisionObject();
        if (static_cast<PxShape*>(object->getUserPointer()) == trigger)
            object = wrapper1->getCollisionObject();
        PxShape* other = static_cast<PxShape*>(object->getUserPointer());
        if (other != nullptr && (found.empty() || found.back() != other))
            found.push_back(other);
        return 0;
    }
};
// The report of a touching pair's contact ending.
PendingContact TouchLostReport(const TouchingPair& pair)
{
    PendingContact report;
    report.header.actors[0] = pair.actors[0];
    report.header.actors[1] = pair.actors[1];
    report.pair.shapes[0] = pair.shapes[0];
    report.pair.shapes[1] = pair.shapes[1];
    report.pair.events = PxPairFlag::eNOTIFY_TOUCH_LOST;
    return report;
}

// The report of a trigger pair's touch starting or ending.
PxTriggerPair TriggerReport(const TriggerState& state, PxPairFlag::Enum status)
{
    PxTriggerPair report;
    report.triggerShape = state.trigger;
    report.triggerActor = state.triggerActor;
    report.otherShape = state.other;
    report.otherActor = state.otherActor;
    report.status = status;
    return report;
}
} // namespace

// ---- Scene descriptor ------------------------------------------------------------------------------

PxSceneDesc::PxSceneDesc(const PxTolerancesScale& scale)
    : gravity(0, 0, 0), meshContactMargin(0.01f * scale.length), contactCorrelationDistance(0.025f * scale.length),
      bounceThresholdVelocity(0.2f * scale.speed), frictionOffsetThreshold(0.04f * scale.length)
{
}

bool PxSceneDesc::isValid() const
{
    return filterShader != nullptr && gravity.isFinite() && bounceThresholdVelocity > 0 &&
           wakeCounterResetValue > 0 && PxIsFinite(wakeCounterResetValue) && meshContactMargin >= 0 &&
           contactCorrelationDistance >= 0 && frictionOffsetThreshold >= 0 && solverBatchSize > 0 &&
           maxNbContactDataBlocks >= nbContactDataBlocks && contactReportStreamBufferSize > 0;
}

// ---- Step task -------------------------------------------------------------------------------------

class PxSceneCore::StepTask final : public PxLightCpuTask
{
public:
    explicit StepTask(PxSceneCore& core) : m_Core(core) {}
    void run() override { m_Core.RunStep(); }
    // The step counts as finished once the task is released: the next simulate resets its
    // continuation, which the release still reads.
    void release() override
    {
        PxLightCpuTask::release();
        m_Core.stepState.store(2, std::memory_order_release);
    }
    const char* getName() const override { return "PxScene.step"; }

private:
    PxSceneCore& m_Core;
};

// ---- Scene core ------------------------------------------------------------------------------------

PxSceneCore::PxSceneCore(PxScene& scene) : owner(&scene)
{
    InstallBulletCallbacks();
    configuration = new btDefaultCollisionConfiguration();
    dispatcher = new KitDispatcher(configuration);
    broadphase = new btDbvtBroadphase();
    solver = new btSequentialImpulseConstraintSolver();
    world = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration);
    world->setForceUpdateAllAabbs(false);
    world->setGravity(ToBt(scene.getDesc().gravity));
    world->getSolverInfo().m_restitutionVelocityThreshold = scene.getDesc().bounceThresholdVelocity;
    queryDispatcher = new btCollisionDispatcher(configuration);
    queryBroadphase = new btDbvtBroadphase();
    queryWorld = new btCollisionWorld(queryDispatcher, queryBroadphase, configuration);
    queryWorld->setForceUpdateAllAabbs(false);
    stepTask = new StepTask(*this);
}

PxSceneCore::~PxSceneCore()
{
    delete stepTask;
    delete queryWorld;
    delete queryBroadphase;
    delete queryDispatcher;
    delete world;
    delete solver;
    delete broadphase;
    delete dispatcher;
    delete configuration;
}

FilterEntry& PairFilterTable::FindOrAdd(const PairKey& key)
{
    if ((mOccupied + 1) * 4 > mSlots.size() * 3)
        Rehash(mCount * 2 + 1 > mSlots.size() / 2 ? std::max<size_t>(64, mSlots.size() * 2) : mSlots.size());
    const size_t mask = mSlots.size() - 1;
    size_t i = PairKeyHash()(key) & mask;
    Slot* reuse = nullptr;
    for (;; i = (i + 1) & mask)
    {
        Slot& slot = mSlots[i];
        if (slot.state == 1 && slot.key == key)
            return slot.entry;
        if (slot.state == 2 && reuse == nullptr)
            reuse = &slot;
        if (slot.state == 0)
        {
            if (reuse == nullptr)
            {
                reuse = &slot;
                ++mOccupied;
            }
            break;
        }
    }
    reuse->key = key;
    reuse->entry = FilterEntry();
    reuse->state = 1;
    ++mCount;
    return reuse->entry;
}

void PairFilterTable::EraseShape(PxU64 id)
{
    for (Slot& slot : mSlots)
        if (slot.state == 1 && (slot.key.a == id || slot.key.b == id))
        {
            slot.state = 2;
            --mCount;
        }
}

void PairFilterTable::Rehash(size_t capacity)
{
    std::vector<Slot> old;
    old.swap(mSlots);
    mSlots.resize(capacity);
    mCount = 0;
    mOccupied = 0;
    for (const Slot& slot : old)
        if (slot.state == 1)
            FindOrAdd(slot.key) = slot.entry;
}

FilterEntry PxSceneCore::Filter(PxShape& a, PxShape& b)
{
    PxShape* s0 = &a;
    PxShape* s1 = &b;
    if (s1->core()->id < s0->core()->id)
        std::swap(s0, s1);
    const PairKey key{s0->core()->id, s1->core()->id};
    FilterEntry& entry = filterCache.FindOrAdd(key);
    const PxU32 v0 = s0->core()->filterVersion + 1, v1 = s1->core()->filterVersion + 1;
    if (entry.version0 != v0 || entry.version1 != v1)
    {
        entry.version0 = v0;
        entry.version1 = v1;
        PxPairFlags pairFlags = 0;
        const PxSceneDesc& desc = owner->getDesc();
        entry.filterFlags = desc.filterShader(AttributesOf(*s0), s0->getSimulationFilterData(), AttributesOf(*s1),
                                              s1->getSimulationFilterData(), pairFlags, desc.filterShaderData,
                                              desc.filterShaderDataSize);
        entry.pairFlags = pairFlags;
        filterCalls.fetch_add(1, std::memory_order_relaxed);
    }
    return entry;
}

void PxSceneCore::AddShapeToQueryWorld(PxShape& shape)
{
    PxShapeCore* core = shape.core();
    if (core->queryObject != nullptr || core->geometry.shape == nullptr)
        return;
    core->queryObject = new btCollisionObject();
    core->queryObject->setCollisionShape(core->geometry.shape);
    core->queryObject->setUserPointer(&shape);
    core->queryObject->setWorldTransform(core->GeometryPoseInWorld());
    queryWorld->addCollisionObject(core->queryObject);
}

void PxSceneCore::RemoveShapeFromQueryWorld(PxShape& shape)
{
    PxShapeCore* core = shape.core();
    if (core->queryObject == nullptr)
        return;
    queryWorld->removeCollisionObject(core->queryObject);
    delete core->queryObject;
    core->queryObject = nullptr;
}

void PxSceneCore::FlushQueryObjects()
{
    for (PxActorCore* core : staleQueryActors)
    {
        core->queryStale = false;
        core->UpdateQueryObjects();
    }
    staleQueryActors.clear();
}

void PxSceneCore::ForgetStaleQueryActor(PxActorCore& core)
{
    if (!core.queryStale)
        return;
    core.queryStale = false;
    staleQueryActors.erase(std::find(staleQueryActors.begin(), staleQueryActors.end(), &core));
}

void PxSceneCore::RefreshQueryObject(btCollisionObject& object)
{
    if (object.getBroadphaseHandle() != nullptr)
        queryWorld->updateSingleAabb(&object);
}

void PxSceneCore::ForgetShape(PxShape& shape, bool wakeTouching)
{
    const PxU64 id = shape.core()->id;
    for (auto it = touching.begin(); it != touching.end();)
    {
        if (it->first.a != id && it->first.b != id)
        {
            ++it;
            continue;
        }
        const TouchingPair pair = it->second;
        const int side = pair.shapes[0] == &shape ? 0 : 1;
        if (pair.pairFlags & PxPairFlag::eNOTIFY_TOUCH_LOST)
        {
            PendingContact report = TouchLostReport(pair);
            report.pair.flags = side == 0 ? PxContactPairFlag::eREMOVED_SHAPE_0 : PxContactPairFlag::eREMOVED_SHAPE_1;
            pendingContacts.push_back(std::move(report));
        }
        PxRigidActor* other = pair.actors[1 - side];
        if (wakeTouching && other != nullptr && IsMovingDynamic(other) && other->getScene() == owner)
            static_cast<PxRigidDynamic*>(other)->wakeUp();
        it = touching.erase(it);
    }
    for (auto it = triggers.begin(); it != triggers.end();)
    {
        if (it->first.a != id && it->first.b != id)
        {
            ++it;
            continue;
        }
        PxTriggerPair report = TriggerReport(it->second, PxPairFlag::eNOTIFY_TOUCH_LOST);
        report.flags = it->second.trigger == &shape ? PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER
                                                    : PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
        pendingTriggers.push_back(report);
        it = triggers.erase(it);
    }
    filterCache.EraseShape(id);
}

void PxSceneCore::ApplyForcesAndDamping(PxReal dt)
{
    for (PxActor* actor : actors)
    {
        if (actor->getConcreteType() != PxConcreteType::eRIGID_DYNAMIC)
            continue;
        PxRigidDynamic* dynamic = static_cast<PxRigidDynamic*>(actor);
        PxActorCore* core = dynamic->core();
        btRigidBody* body = core->body;
        if (core->IsKinematic())
        {
            if (core->hasTarget)
            {
                // Bullet derives the kinematic velocity from the move between the two transforms.
                body->setInterpolationWorldTransform(body->getWorldTransform());
                body->setWorldTransform(ToBt(core->target) * core->MassFrame());
                core->hasTarget = false;
                core->wakeCounter = owner->getDesc().wakeCounterResetValue;
            }
            continue;
        }
        if (core->sleeping)
            continue;
        const PxReal invMass = dynamic->getInvMass();
        btVector3 v = body->getLinearVelocity();
        v += ToBt((core->force * invMass + core->acceleration) * dt + core->impulse * invMass + core->velocityChange);
        btVector3 w = body->getAngularVelocity();
        const btVector3 angularImpulse = ToBt(core->torque * dt + core->angularImpulse);
        w += body->getInvInertiaTensorWorld() * angularImpulse;
        w += ToBt(core->angularAcceleration * dt + core->angularVelocityChange);
        v *= 1.0f / (1.0f + dt * dynamic->getLinearDamping());
        w *= 1.0f / (1.0f + dt * dynamic->getAngularDamping());
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
        core->force = core->impulse = core->velocityChange = core->acceleration = PxVec3(0);
        core->torque = core->angularImpulse = core->angularVelocityChange = core->angularAcceleration = PxVec3(0);
    }
}

void PxSceneCore::RunStep()
{
    const PxReal dt = stepDt;
    int iterations = 0;
    for (PxActor* actor : actors)
        if (actor->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC && !actor->core()->sleeping)
        {
            PxU32 position, velocity;
            static_cast<PxRigidDynamic*>(actor)->getSolverIterationCounts(position, velocity);
            iterations = std::max(iterations, int(position));
        }
    world->getSolverInfo().m_numIterations = iterations > 0 ? iterations : 4;
    ApplyForcesAndDamping(dt);
    world->stepSimulation(dt, 0, dt);
    overflowedBodies = 0;
    for (PxActor* actor : actors)
    {
        if (actor->getConcreteType() != PxConcreteType::eRIGID_DYNAMIC)
            continue;
        PxRigidDynamic* dynamic = static_cast<PxRigidDynamic*>(actor);
        PxActorCore* core = dynamic->core();
        if (core->body->getActivationState() == ISLAND_SLEEPING && core->sleeping)
            continue;
        btVector3 w = core->body->getAngularVelocity();
        const btScalar limit = dynamic->getMaxAngularVelocity();
        if (w.length2() > limit * limit)
            core->body->setAngularVelocity(w * (limit / w.length()));
        if (core->IsKinematic())
            core->body->setInterpolationWorldTransform(core->body->getWorldTransform());
        if (!MotionIsFinite(*core->body) || !core->PullPoseIfFinite())
        {
            // Finite inputs can still overflow (a gravity or a mass frame near the float limit):
            // the body stays where the last step left it, at rest, rather than handing out
            // infinite poses.
            core->body->setLinearVelocity(btVector3(0, 0, 0));
            core->body->setAngularVelocity(btVector3(0, 0, 0));
            core->PushPose(true);
            ++overflowedBodies;
        }
        if (!core->queryStale)
        {
            core->queryStale = true;
            staleQueryActors.push_back(core);
        }
    }
    UpdateSleep(dt);
    CollectContacts();
    CollectTriggers();
    if (!cloths.empty())
        PxClothStepAll(*this, dt);
}

void PxSceneCore::UpdateSleep(PxReal dt)
{
    const PxReal reset = owner->getDesc().wakeCounterResetValue;
    std::vector<PxActorCore*>& dynamics = awakeDynamics;
    dynamics.clear();
    for (PxActor* actor : actors)
    {
        if (actor->getConcreteType() != PxConcreteType::eRIGID_DYNAMIC)
            continue;
        PxActorCore* core = actor->core();
        PxRigidDynamic* dynamic = static_cast<PxRigidDynamic*>(actor);
        btRigidBody* body = core->body;
        if (core->sleeping)
        {
            // Bullet wakes sleeping bodies that an awake body touches.
            if (body->getActivationState() != ISLAND_SLEEPING)
            {
                core->sleeping = false;
                core->wakeCounter = reset;
                body->forceActivationState(DISABLE_DEACTIVATION);
            }
            else
                continue;
        }
        if (core->IsKinematic())
        {
            core->wakeCounter = std::max(0.0f, core->wakeCounter - dt);
            if (core->wakeCounter == 0)
            {
                core->sleeping = true;
                body->forceActivationState(ISLAND_SLEEPING);
            }
            continue;
        }
        // Mass-normalised kinetic energy.
        const PxVec3 v = ToPx(body->getLinearVelocity());
        const PxQuat frame = dynamic->getGlobalPose().q * dynamic->getCMassLocalPose().q;
        const PxVec3 w = frame.rotateInv(ToPx(body->getAngularVelocity()));
        const PxVec3 inertia = dynamic->getMassSpaceInertiaTensor();
        const PxReal mass = dynamic->getMass() > 0 ? dynamic->getMass() : 1.0f;
        const PxReal energy =
            0.5f * (v.magnitudeSquared() + (inertia.x * w.x * w.x + inertia.y * w.y * w.y + inertia.z * w.z * w.z) / mass);
        if (energy < dynamic->getSleepThreshold())
            core->wakeCounter = std::max(0.0f, core->wakeCounter - dt);
        else
            core->wakeCounter = reset;
        dynamics.push_back(core);
    }
    if (dynamics.empty())
        return;
    // Groups of touching moving bodies fall asleep together. A body's user index is its place among
    // them for this pass (-1 for every other body).
    for (size_t i = 0; i < dynamics.size(); ++i)
        dynamics[i]->body->setUserIndex(int(i));
    std::vector<size_t>& parent = sleepGroups;
    parent.resize(dynamics.size());
    std::iota(parent.begin(), parent.end(), size_t(0));
    auto find = [&](size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
    {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0)
            continue;
        const int a = manifold->getBody0()->getUserIndex(), b = manifold->getBody1()->getUserIndex();
        if (a >= 0 && b >= 0 && size_t(a) < dynamics.size() && size_t(b) < dynamics.size() &&
            dynamics[size_t(a)]->body == manifold->getBody0() && dynamics[size_t(b)]->body == manifold->getBody1())
            parent[find(size_t(a))] = find(size_t(b));
    }
    for (PxActorCore* core : dynamics)
        core->body->setUserIndex(-1);
    groupAwake.assign(dynamics.size(), 0);
    for (size_t i = 0; i < dynamics.size(); ++i)
        groupAwake[find(i)] |= dynamics[i]->wakeCounter > 0 ? 1 : 0;
    for (size_t i = 0; i < dynamics.size(); ++i)
    {
        if (groupAwake[find(i)])
            continue;
        PxActorCore* core = dynamics[i];
        core->sleeping = true;
        core->body->setLinearVelocity(btVector3(0, 0, 0));
        core->body->setAngularVelocity(btVector3(0, 0, 0));
        core->body->forceActivationState(ISLAND_SLEEPING);
    }
}

void PxSceneCore::CollectContacts()
{
    foundContacts.clear();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
    {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const PxActorCore* a0 = static_cast<const PxActorCore*>(manifold->getBody0()->getUserPointer());
        const PxActorCore* a1 = static_cast<const PxActorCore*>(manifold->getBody1()->getUserPointer());
        if (a0 == nullptr || a1 == nullptr || !a0->usesCompound || !a1->usesCompound)
            continue;
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            PxShape* s0 = ContactShape(*a0, point.m_index0);
            PxShape* s1 = ContactShape(*a1, point.m_index1);
            // Shapes touch within their contact offsets.
            if (s0 == nullptr || s1 == nullptr || point.getDistance() > s0->getContactOffset() + s1->getContactOffset())
                continue;
            const bool swapped = s1->core()->id < s0->core()->id;
            const PairKey key = swapped ? PairKey{s1->core()->id, s0->core()->id} : PairKey{s0->core()->id, s1->core()->id};
            foundContacts.push_back({key, {s0, s1}, &point});
        }
    }
    // By pair (in key order), the points in the order they were found; a pair's shapes keep the
    // orientation of its first point.
    std::stable_sort(foundContacts.begin(), foundContacts.end(),
                     [](const FoundContact& x, const FoundContact& y) { return x.key < y.key; });
    // The pairs of this step are merged with those of the last (both in key order): the last step's
    // pairs not found again are lost, reported after the others.
    nextTouching.clear();
    std::vector<TouchingPair> lost;
    size_t previous = 0;
    for (size_t first = 0; first < foundContacts.size();)
    {
        size_t end = first + 1;
        while (end < foundContacts.size() && foundContacts[end].key == foundContacts[first].key)
            ++end;
        const PairKey key = foundContacts[first].key;
        PxShape* const shapes[2] = {foundContacts[first].shapes[0], foundContacts[first].shapes[1]};
        const FilterEntry filter = Filter(*shapes[0], *shapes[1]);
        while (previous < touching.size() && touching[previous].first < key)
            lost.push_back(touching[previous++].second);
        PxPairFlags events = 0;
        if (previous < touching.size() && touching[previous].first == key)
        {
            nextTouching.push_back(touching[previous++]);
            nextTouching.back().second.pairFlags = filter.pairFlags;
            // Pairs whose moving bodies all sleep report nothing.
            const bool awake0 = !shapes[0]->getActor()->core()->sleeping && IsMovingDynamic(shapes[0]->getActor());
            const bool awake1 = !shapes[1]->getActor()->core()->sleeping && IsMovingDynamic(shapes[1]->getActor());
            if (awake0 || awake1)
                events = filter.pairFlags & PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
        }
        else
        {
            TouchingPair pair;
            pair.shapes[0] = shapes[0];
            pair.shapes[1] = shapes[1];
            pair.actors[0] = shapes[0]->getActor();
            pair.actors[1] = shapes[1]->getActor();
            pair.pairFlags = filter.pairFlags;
            nextTouching.emplace_back(key, pair);
            events = filter.pairFlags & PxPairFlag::eNOTIFY_TOUCH_FOUND;
        }
        const TouchingPair& current = nextTouching.back().second;
        if (events != 0)
        {
            PendingContact report;
            report.header.actors[0] = current.actors[0];
            report.header.actors[1] = current.actors[1];
            report.pair.shapes[0] = shapes[0];
            report.pair.shapes[1] = shapes[1];
            report.pair.events = events;
            if (filter.pairFlags & PxPairFlag::eNOTIFY_CONTACT_POINTS)
            {
                report.pair.flags |= PxContactPairFlag::eINTERNAL_HAS_IMPULSES;
                for (size_t i = first; i < end; ++i)
                {
                    if (foundContacts[i].shapes[0] != shapes[0])
                        continue;
                    const btManifoldPoint* point = foundContacts[i].point;
                    PxContactPairPoint out;
                    out.position = ToPx((point->getPositionWorldOnA() + point->getPositionWorldOnB()) * 0.5f);
                    out.normal = ToPx(point->m_normalWorldOnB);
                    out.separation = point->getDistance();
                    out.impulse = out.normal * point->getAppliedImpulse();
                    report.points.push_back(out);
                }
            }
            pendingContacts.push_back(std::move(report));
        }
        first = end;
    }
    while (previous < touching.size())
        lost.push_back(touching[previous++].second);
    touching.swap(nextTouching);
    for (const TouchingPair& pair : lost)
    {
        if (!(pair.pairFlags & PxPairFlag::eNOTIFY_TOUCH_LOST))
            continue;
        pendingContacts.push_back(TouchLostReport(pair));
    }
}

void PxSceneCore::CollectTriggers()
{
    for (auto& entry : triggers)
        entry.second.seen = false;
    TriggerOverlapCollector collector;
    for (PxActor* actor : actors)
    {
        PxRigidActor* rigid = static_cast<PxRigidActor*>(actor);
        PxShape* shapes[16];
        for (PxU32 start = 0; start < rigid->getNbShapes(); start += 16)
        {
            const PxU32 n = rigid->getShapes(shapes, 16, start);
            for (PxU32 i = 0; i < n; ++i)
            {
                PxShape* trigger = shapes[i];
                if (!(trigger->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) || trigger->core()->queryObject == nullptr)
                    continue;
                FlushQueryObjects();
                collector.trigger = trigger;
                collector.found.clear();
                queryWorld->contactTest(trigger->core()->queryObject, collector);
                std::sort(collector.found.begin(), collector.found.end(),
                          [](PxShape* a, PxShape* b) { return a->core()->id < b->core()->id; });
                collector.found.erase(std::unique(collector.found.begin(), collector.found.end()), collector.found.end());
                for (PxShape* other : collector.found)
                {
                    const FilterEntry filter = Filter(*trigger, *other);
                    if ((filter.filterFlags & (PxFilterFlag::eKILL | PxFilterFlag::eSUPPRESS)) != 0 ||
                        (filter.pairFlags & (PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST)) == 0)
                        continue;
                    const PairKey key{trigger->core()->id, other->core()->id};
                    auto it = triggers.find(key);
                    if (it == triggers.end())
                    {
                        TriggerState state;
                        state.trigger = trigger;
                        state.other = other;
                        state.triggerActor = trigger->getActor();
                        state.otherActor = other->getActor();
                        it = triggers.emplace(key, state).first;
                        if (filter.pairFlags & PxPairFlag::eNOTIFY_TOUCH_FOUND)
                            pendingTriggers.push_back(TriggerReport(state, PxPairFlag::eNOTIFY_TOUCH_FOUND));
                    }
                    it->second.seen = true;
                }
            }
        }
    }
    for (auto it = triggers.begin(); it != triggers.end();)
    {
        if (it->second.seen)
        {
            ++it;
            continue;
        }
        pendingTriggers.push_back(TriggerReport(it->second, PxPairFlag::eNOTIFY_TOUCH_LOST));
        it = triggers.erase(it);
    }
}

void PxSceneCore::Deliver()
{
    std::vector<PendingContact> contacts;
    std::vector<PxTriggerPair> triggerPairs;
    contacts.swap(pendingContacts);
    triggerPairs.swap(pendingTriggers);
    PxSimulationEventCallback* callback = owner->getSimulationEventCallback();
    if (callback == nullptr)
        return;
    for (PendingContact& contact : contacts)
    {
        contact.pair.contactStream = contact.points.empty() ? nullptr : contact.points.data();
        contact.pair.contactCount = PxU16(std::min<size_t>(contact.points.size(), 0xFFFF));
        contact.pair.requiredBufferSize = PxU32(contact.points.size() * sizeof(PxContactPairPoint));
        callback->onContact(contact.header, &contact.pair, 1);
    }
    if (!triggerPairs.empty())
        callback->onTrigger(triggerPairs.data(), PxU32(triggerPairs.size()));
}

PxU32 PxContactPair::extractContacts(PxContactPairPoint* userBuffer, PxU32 bufferSize) const
{
    const PxU32 n = std::min(bufferSize, PxU32(contactCount));
    for (PxU32 i = 0; i < n; ++i)
        userBuffer[i] = contactStream[i];
    return n;
}

// ---- Scene -----------------------------------------------------------------------------------------

PxScene::PxScene(PxPhysics& physics, const PxSceneDesc& desc)
    : mPhysics(&physics), mDesc(desc), mTaskManager(desc.cpuDispatcher), mCore(nullptr)
{
    mCore = new PxSceneCore(*this);
}

PxScene::~PxScene() { delete mCore; }

void PxScene::release()
{
    if (mCore->Simulating())
        fetchResults(true);
    while (!mCore->actors.empty())
    {
        PxActor* actor = mCore->actors.back();
        removeActor(*actor, false);
    }
    while (!mCore->cloths.empty())
        removeActor(*mCore->cloths.back(), false);
    mPhysics->removeScene(*this);
    delete this;
}

void PxScene::addActor(PxActor& actor)
{
    if (actor.mScene != nullptr)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_OPERATION, "PxScene::addActor: Actor already assigned to a scene. Call will be ignored!");
    if (!CheckNotSimulating(this, "PxScene::addActor"))
        return;
    if (actor.getConcreteType() == PxConcreteType::eCLOTH)
    {
        actor.mScene = this;
        mCore->cloths.push_back(&actor);
        return;
    }
    PxRigidActor& rigid = static_cast<PxRigidActor&>(actor);
    PxActorCore* core = rigid.core();
    actor.mScene = this;
    mCore->actors.push_back(&actor);
    for (PxU32 i = 0; i < rigid.getNbShapes(); ++i)
    {
        PxShape* shape = nullptr;
        if (rigid.getShapes(&shape, 1, i) == 1 && shape != nullptr)
            mCore->AddShapeToQueryWorld(*shape);
    }
    core->inWorld = true;
    mCore->world->addRigidBody(core->body);
    if (core->IsDynamic())
    {
        core->PushMass();
        core->sleeping = false;
        core->wakeCounter = mDesc.wakeCounterResetValue;
        core->body->forceActivationState(DISABLE_DEACTIVATION);
    }
    core->PushPose(true);
    if (mCallLogEnabled)
        logCall(core->IsDynamic() ? "addActor(dynamic)" : "addActor(static)");
}

void PxScene::removeActor(PxActor& actor, bool wakeOnLostTouch)
{
    if (actor.mScene != this)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_OPERATION, "PxScene::removeActor: Actor is not assigned to this scene. Call will be ignored!");
    if (!CheckNotSimulating(this, "PxScene::removeActor"))
        return;
    if (actor.getConcreteType() == PxConcreteType::eCLOTH)
    {
        mCore->cloths.erase(std::find(mCore->cloths.begin(), mCore->cloths.end(), &actor));
        actor.mScene = nullptr;
        return;
    }
    PxRigidActor& rigid = static_cast<PxRigidActor&>(actor);
    PxActorCore* core = rigid.core();
    PxJointsActorRemovedFromScene(rigid);
    mCore->ForgetStaleQueryActor(*core);
    for (PxU32 i = 0; i < rigid.getNbShapes(); ++i)
    {
        PxShape* shape = nullptr;
        if (rigid.getShapes(&shape, 1, i) != 1 || shape == nullptr)
            continue;
        mCore->ForgetShape(*shape, wakeOnLostTouch);
        mCore->RemoveShapeFromQueryWorld(*shape);
    }
    if (core->inWorld)
        mCore->world->removeRigidBody(core->body);
    core->inWorld = false;
    core->hasTarget = false;
    mCore->actors.erase(std::find(mCore->actors.begin(), mCore->actors.end(), &actor));
    actor.mScene = nullptr;
    if (mCallLogEnabled)
        logCall("removeActor()");
}

PxU32 PxScene::getNbActors(PxU32 types) const
{
    PxU32 n = 0;
    for (PxActor* actor : mCore->actors)
    {
        const PxU32 flag = actor->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC ? PxActorTypeSelectionFlag::eRIGID_DYNAMIC
                                                                                       : PxActorTypeSelectionFlag::eRIGID_STATIC;
        n += (types & flag) != 0;
    }
    if (types & PxActorTypeSelectionFlag::eCLOTH)
        n += PxU32(mCore->cloths.size());
    return n;
}

PxU32 PxScene::getActors(PxU32 types, PxActor** buffer, PxU32 bufferSize, PxU32 startIndex) const
{
    PxU32 written = 0, seen = 0;
    for (PxActor* actor : mCore->actors)
    {
        const PxU32 flag = actor->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC ? PxActorTypeSelectionFlag::eRIGID_DYNAMIC
                                                                                       : PxActorTypeSelectionFlag::eRIGID_STATIC;
        if ((types & flag) == 0 || seen++ < startIndex)
            continue;
        if (written == bufferSize)
            break;
        buffer[written++] = actor;
    }
    if (types & PxActorTypeSelectionFlag::eCLOTH)
        for (PxActor* cloth : mCore->cloths)
        {
            if (seen++ < startIndex)
                continue;
            if (written == bufferSize)
                break;
            buffer[written++] = cloth;
        }
    return written;
}

void PxScene::setGravity(const PxVec3& vec)
{
    if (!vec.isFinite())
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxScene::setGravity: invalid gravity");
    if (!CheckNotSimulating(this, "PxScene::setGravity"))
        return;
    mDesc.gravity = vec;
    mCore->world->setGravity(ToBt(vec));
    for (PxActor* actor : mCore->actors)
        actor->core()->PushMass();
}

void PxScene::setBounceThresholdVelocity(PxReal t)
{
    if (!PxIsFinite(t) || t <= 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxScene::setBounceThresholdVelocity: threshold must be greater than 0");
    mDesc.bounceThresholdVelocity = t;
    mCore->world->getSolverInfo().m_restitutionVelocityThreshold = t;
}

void PxScene::setSimulationEventCallback(PxSimulationEventCallback* callback) { mDesc.simulationEventCallback = callback; }

void PxScene::simulate(PxReal elapsedTime, PxBaseTask* completionTask, void*, PxU32, bool)
{
    if (!PxIsFinite(elapsedTime) || elapsedTime <= 0)
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxScene::simulate: The elapsed time must be positive!");
    if (mCore->Simulating())
        return PX_CHECK_REPORT(PxErrorCode::eINVALID_OPERATION, "PxScene::simulate: Simulation is still processing last simulate call, you should call fetchResults()!");
    mCore->stepDt = elapsedTime;
    PxJointsBeforeStep(*this, elapsedTime);
    mCore->stepState.store(1, std::memory_order_release);
    mCore->stepTask->setContinuation(mTaskManager, completionTask);
    mCore->stepTask->removeReference();
}

bool PxScene::isSimulating() const { return mCore->Simulating(); }

bool PxScene::checkResults(bool block)
{
    int state = mCore->stepState.load(std::memory_order_acquire);
    while (block && state == 1)
    {
        std::this_thread::yield();
        state = mCore->stepState.load(std::memory_order_acquire);
    }
    return state == 2;
}

bool PxScene::fetchResults(bool block, PxU32* errorState)
{
    if (errorState != nullptr)
        *errorState = 0;
    if (mCore->stepState.load(std::memory_order_acquire) == 0 || !checkResults(block))
        return false;
    mCore->stepState.store(0, std::memory_order_release);
    if (mCore->overflowedBodies > 0)
        PX_CHECK_REPORT(PxErrorCode::eINTERNAL_ERROR,
                        "PxScene::fetchResults: the motion of %u actor(s) overflowed; they were stopped at their last pose",
                        unsigned(mCore->overflowedBodies));
    PxJointsAfterStep(*this);
    mCore->Deliver();
    return true;
}

void PxScene::setCallLogEnabled(bool enabled)
{
    mCallLogEnabled = enabled;
    mCallLog.clear();
}

void PxScene::logCall(const std::string& text)
{
    if (mCallLogEnabled)
        mCallLog.push_back(text);
}

PxU32 PxScene::getFilterShaderCallCount() const { return mCore->filterCalls.load(std::memory_order_relaxed); }
} // namespace physx
