// The 3D physics module against plain Bullet: settling a thousand bodies, the engine's share of a
// fixed step, rays against a thousand colliders, and batches of segments.
//
// Pairs to compare (one run, on one core):
//   BM_KitSettle / BM_BulletSettle                 1,000 mixed bodies, 300 steps
//   (BM_BulletCompoundSettle: the same in Bullet with every shape the one child of a compound, as
//   the kit builds its actors)
//   BM_EngineFixedStep - BM_KitSimulateOnly        the engine's part of a step against the simulate time
//   (BM_EngineShareOfStep: the same pair taken in turn on one scene, the ratio as "engine_share")
//   BM_ScriptRaycast / BM_BulletRayTest            10,000 Physics.Raycast calls against 1,000 colliders
//   BM_IntersectSegments / BM_PlainSegmentLoop     10,000 segments, 256 candidates

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <ctime>
#include <vector>

#include "Benchmarks/Physics/BulletWorld.h"
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Tests/Support/Physics/PhysicsScriptingEngine.h"
#include "Platform/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Physics/IRaycast.h"
#include "Runtime/Physics/PhysXServices.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "ScriptingAPI/Bindings/PhysicsBindings.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace
{
// The physics engine on one thread (no job workers), with scripting for the script queries.
void StartBenchmarkEngine() { StartPhysicsScriptingEngine(0); }

// Deterministic spread of positions.
float Spread(int i, int k) { return std::fmod(float(i) * (0.6180339f + 0.1f * float(k)) * 37.0f, 30.0f) - 15.0f; }

// ---- The kit and plain Bullet settling 1,000 bodies ------------------------------------------------

struct KitScene
{
    physx::PxScene* scene = nullptr;
    std::vector<physx::PxRigidActor*> actors;
    KitScene()
    {
        StartBenchmarkEngine();
        physx::PxPhysics* physics = GetPxPhysics();
        physx::PxSceneDesc desc(physics->getTolerancesScale());
        desc.gravity = physx::PxVec3(0, -9.81f, 0);
        desc.filterShader = &PhysicsFilterShader;
        scene = physics->createScene(desc);
        physx::PxMaterial* material = GetDefaultPxMaterial();
        physx::PxRigidStatic* floor = physics->createRigidStatic(physx::PxTransform(physx::PxVec3(0, -0.5f, 0)));
        floor->createShape(physx::PxBoxGeometry(40, 0.5f, 40), &material, 1);
        scene->addActor(*floor);
        actors.push_back(floor);
        for (int i = 0; i < 1000; ++i)
        {
            physx::PxRigidDynamic* body = physics->createRigidDynamic(
                physx::PxTransform(physx::PxVec3(Spread(i, 0), 1.0f + float(i % 20) * 1.2f, Spread(i, 1))));
            if (i % 3 == 0)
                body->createShape(physx::PxBoxGeometry(0.4f, 0.4f, 0.4f), &material, 1);
            else if (i % 3 == 1)
                body->createShape(physx::PxSphereGeometry(0.4f), &material, 1);
            else
                body->createShape(physx::PxCapsuleGeometry(0.3f, 0.3f), &material, 1);
            physx::PxRigidBodyExt::setMassAndUpdateInertia(*body, 1.0f);
            scene->addActor(*body);
            actors.push_back(body);
        }
    }
    ~KitScene() { scene->release(); }
};

// Plain Bullet; with compounds, every shape is the one child of a compound, as the kit builds actors.
struct BulletScene : BulletWorld
{
    explicit BulletScene(bool compounds = false)
    {
        auto add = [&](btCollisionShape* shape, const btVector3& position, float mass) {
            if (compounds)
            {
                shapes.push_back(shape);
                btCompoundShape* compound = new btCompoundShape();
                btTransform identity;
                identity.setIdentity();
                compound->addChildShape(identity, shape);
                shape = compound;
            }
            btVector3 inertia(0, 0, 0);
            if (mass > 0)
                shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_startWorldTransform.setOrigin(position);
            btRigidBody* body = new btRigidBody(info);
            world.addRigidBody(body);
            shapes.push_back(shape);
            bodies.push_back(body);
        };
        add(new btBoxShape(btVector3(40, 0.5f, 40)), btVector3(0, -0.5f, 0), 0);
        for (int i = 0; i < 1000; ++i)
        {
            btCollisionShape* shape = i % 3 == 0 ? static_cast<btCollisionShape*>(new btBoxShape(btVector3(0.4f, 0.4f, 0.4f)))
                                      : i % 3 == 1 ? static_cast<btCollisionShape*>(new btSphereShape(0.4f))
                                                   : static_cast<btCollisionShape*>(new btCapsuleShapeX(0.3f, 0.6f));
            add(shape, btVector3(Spread(i, 0), 1.0f + float(i % 20) * 1.2f, Spread(i, 1)), 1.0f);
        }
    }
    int AwakeBodies() const
    {
        int awake = 0;
        for (const btRigidBody* body : bodies)
            awake += body->getInvMass() > 0 && body->isActive();
        return awake;
    }
};

void BM_KitSettle(benchmark::State& state)
{
    double awakeBodySteps = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        KitScene* scene = new KitScene();
        state.ResumeTiming();
        for (int step = 0; step < 300; ++step)
        {
            scene->scene->simulate(0.02f);
            scene->scene->fetchResults(true);
            state.PauseTiming();
            for (physx::PxRigidActor* actor : scene->actors)
                if (actor->getConcreteType() == physx::PxConcreteType::eRIGID_DYNAMIC &&
                    !static_cast<physx::PxRigidDynamic*>(actor)->isSleeping())
                    ++awakeBodySteps;
            state.ResumeTiming();
        }
        state.PauseTiming();
        delete scene;
        state.ResumeTiming();
    }
    // Bodies awake after each step, summed over the steps (per run): the work the solver saw.
    state.counters["awake_body_steps"] = awakeBodySteps / double(state.iterations());
}
BENCHMARK(BM_KitSettle)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BulletSettle(benchmark::State& state)
{
    double awakeBodySteps = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        BulletScene* scene = new BulletScene();
        state.ResumeTiming();
        for (int step = 0; step < 300; ++step)
        {
            scene->world.stepSimulation(0.02f, 0, 0.02f);
            state.PauseTiming();
            awakeBodySteps += scene->AwakeBodies();
            state.ResumeTiming();
        }
        state.PauseTiming();
        delete scene;
        state.ResumeTiming();
    }
    state.counters["awake_body_steps"] = awakeBodySteps / double(state.iterations());
}
BENCHMARK(BM_BulletSettle)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BulletCompoundSettle(benchmark::State& state)
{
    double awakeBodySteps = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        BulletScene* scene = new BulletScene(true);
        state.ResumeTiming();
        for (int step = 0; step < 300; ++step)
        {
            scene->world.stepSimulation(0.02f, 0, 0.02f);
            state.PauseTiming();
            awakeBodySteps += scene->AwakeBodies();
            state.ResumeTiming();
        }
        state.PauseTiming();
        delete scene;
        state.ResumeTiming();
    }
    state.counters["awake_body_steps"] = awakeBodySteps / double(state.iterations());
}
BENCHMARK(BM_BulletCompoundSettle)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- The engine's part of a fixed step -------------------------------------------------------------

struct EngineScene
{
    std::vector<Zorvo::GameObject*> objects;
    EngineScene()
    {
        StartBenchmarkEngine();
        PhysicsMessageRecorder::recording = false;
        Zorvo::GameObject& floor = MakePhysicsObject("Floor", {ClassID_BoxCollider}, Vector3f(0, -0.5f, 0));
        ComponentOf<BoxCollider>(floor).SetSize(Vector3f(200, 1, 200));
        objects.push_back(&floor);
        // 500 bodies resting on the floor with stay reports, 500 flying without contacts; none sleeps.
        for (int i = 0; i < 1000; ++i)
        {
            const bool resting = i < 500;
            const Vector3f position(float(i % 25) * 4.0f - 50.0f, resting ? 0.5f : 50.0f + float(i / 25), float(i / 25) * 4.0f - 80.0f);
            Zorvo::GameObject& go = MakePhysicsObject("Body", {ClassID_BoxCollider, ClassID_Rigidbody}, position);
            Rigidbody& body = ComponentOf<Rigidbody>(go);
            body.GetActor()->setSleepThreshold(0.0f);
            if (!resting)
            {
                body.SetUseGravity(false);
                body.SetVelocity(Vector3f(0.1f, 0, 0));
            }
            else
                AddRecorder(go, 0x1);
            objects.push_back(&go);
        }
        StepPhysics(5);
    }
    ~EngineScene()
    {
        PhysicsMessageRecorder::recording = true;
        for (Zorvo::GameObject* go : objects)
            DestroyPhysicsObject(*go);
    }
};

void BM_EngineFixedStep(benchmark::State& state)
{
    EngineScene scene;
    for (auto _ : state)
    {
        GetPhysicsManager().FixedUpdate();
        PhysicsMessageRecorder::Clear();
    }
}
BENCHMARK(BM_EngineFixedStep)->Unit(benchmark::kMicrosecond);

void BM_KitSimulateOnly(benchmark::State& state)
{
    EngineScene scene;
    physx::PxScene* kit = GetPxScene();
    PhysicsManager& manager = GetPhysicsManager();
    CompletionTask completion;
    for (auto _ : state)
    {
        SimulateAndFetch(*kit, completion, 0.02f);
        state.PauseTiming();
        manager.GetCollisionReports().clear();
        manager.GetTriggerEvents().clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KitSimulateOnly)->Unit(benchmark::kMicrosecond);

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Both of the above in turn on one scene, in the thread's own processor time, so that a loaded
// machine weighs on both alike: "engine_share" is (fixed step - simulate) / simulate.
void BM_EngineShareOfStep(benchmark::State& state)
{
    EngineScene scene;
    physx::PxScene* kit = GetPxScene();
    PhysicsManager& manager = GetPhysicsManager();
    CompletionTask completion;
    double whole = 0, simulate = 0;
    for (auto _ : state)
    {
        const double t0 = ThreadSeconds();
        manager.FixedUpdate();
        const double t1 = ThreadSeconds();
        SimulateAndFetch(*kit, completion, 0.02f);
        const double t2 = ThreadSeconds();
        manager.GetCollisionReports().clear();
        manager.GetTriggerEvents().clear();
        whole += t1 - t0;
        simulate += t2 - t1;
    }
    state.counters["step_us"] = benchmark::Counter(whole * 1e6 / double(state.iterations()));
    state.counters["simulate_us"] = benchmark::Counter(simulate * 1e6 / double(state.iterations()));
    state.counters["engine_share"] = benchmark::Counter(simulate > 0 ? (whole - simulate) / simulate : 0);
}
BENCHMARK(BM_EngineShareOfStep)->Unit(benchmark::kMicrosecond);

// ---- Rays against 1,000 colliders ------------------------------------------------------------------

struct RayScene
{
    std::vector<Zorvo::GameObject*> objects;
    RayScene()
    {
        for (int i = 0; i < 1000; ++i)
        {
            Zorvo::GameObject& go = MakePhysicsObject("Target", {ClassID_BoxCollider}, Vector3f(Spread(i, 0), Spread(i, 2), Spread(i, 1)));
            objects.push_back(&go);
        }
    }
    ~RayScene()
    {
        for (Zorvo::GameObject* go : objects)
            DestroyPhysicsObject(*go);
    }
};

Ray RayNumber(int i)
{
    const Vector3f origin(Spread(i, 3), Spread(i, 4), -40);
    const Vector3f target(Spread(i, 5), Spread(i, 6), 40);
    return Ray(origin, Normalize(target - origin));
}

// Physics.Raycast as scripts call it: through its internal call, with the hit record filled.
void BM_ScriptRaycast(benchmark::State& state)
{
    StartBenchmarkEngine();
    RayScene scene;
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
        {
            const Ray ray = RayNumber(i);
            ZorvoEngine::RaycastHit hit{};
            hits += ZorvoEngine::Physics::Raycast(ZorvoEngine::Vector3{ray.origin.x, ray.origin.y, ray.origin.z},
                                                  ZorvoEngine::Vector3{ray.direction.x, ray.direction.y, ray.direction.z}, hit,
                                                  200.0f, ZorvoEngine::Physics::DefaultRaycastLayers);
        }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_ScriptRaycast)->Unit(benchmark::kMillisecond);

void BM_BulletRayTest(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<btCollisionObject*> objects;
    for (int i = 0; i < 1000; ++i)
    {
        btCollisionObject* object = new btCollisionObject();
        object->setCollisionShape(&box);
        object->getWorldTransform().setOrigin(btVector3(Spread(i, 0), Spread(i, 2), Spread(i, 1)));
        world.addCollisionObject(object);
        objects.push_back(object);
    }
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
        {
            const Ray ray = RayNumber(i);
            const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
            const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * 200.0f;
            btCollisionWorld::ClosestRayResultCallback closest(from, to);
            world.rayTest(from, to, closest);
            hits += closest.hasHit();
        }
    benchmark::DoNotOptimize(hits);
    for (btCollisionObject* object : objects)
    {
        world.removeCollisionObject(object);
        delete object;
    }
}
BENCHMARK(BM_BulletRayTest)->Unit(benchmark::kMillisecond);

// ---- Segments ---------------------------------------------------------------------------------------

struct SegmentScene
{
    std::vector<Zorvo::GameObject*> objects;
    dynamic_array<RaycastSegment> segments;
    SegmentScene()
    {
        StartBenchmarkEngine();
        // 256 small boxes in a 16 x 16 grid; the segments fall through the grid.
        for (int i = 0; i < 256; ++i)
        {
            Zorvo::GameObject& go = MakePhysicsObject("Cell", {ClassID_BoxCollider}, Vector3f(float(i % 16), 0, float(i / 16)));
            ComponentOf<BoxCollider>(go).SetSize(Vector3f(0.5f, 0.5f, 0.5f));
            objects.push_back(&go);
        }
        for (int i = 0; i < 10000; ++i)
        {
            const float x = std::fmod(float(i) * 0.37f, 15.5f), z = std::fmod(float(i) * 0.73f, 15.5f);
            segments.push_back({uint32_t(i), Vector3f(x, 0.6f, z), Vector3f(x + 0.05f, -0.6f, z)});
        }
    }
    ~SegmentScene()
    {
        for (Zorvo::GameObject* go : objects)
            DestroyPhysicsObject(*go);
    }
};

void BM_IntersectSegments(benchmark::State& state)
{
    SegmentScene scene;
    std::vector<SegmentHit> results(scene.segments.size());
    size_t hits = 0;
    for (auto _ : state)
        hits += GetIRaycast()->IntersectSegments(scene.segments, results.data(), results.size(), -1, false, 0);
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_IntersectSegments)->Unit(benchmark::kMillisecond);

// The same work without the batch: every segment's box against every shape's box, then the kit's
// single-geometry ray against those that overlap.
void BM_PlainSegmentLoop(benchmark::State& state)
{
    SegmentScene scene;
    struct Candidate
    {
        physx::PxShape* shape;
        physx::PxTransform pose;
        physx::PxBounds3 bounds;
    };
    std::vector<Candidate> candidates;
    for (Zorvo::GameObject* go : scene.objects)
    {
        physx::PxShape* shape = ComponentOf<BoxCollider>(*go).GetShape();
        const physx::PxTransform pose = shape->getActor()->getGlobalPose() * shape->getLocalPose();
        candidates.push_back({shape, pose, physx::PxGeometryQuery::getWorldBounds(shape->getGeometry().any(), pose, 1.0f)});
    }
    size_t hits = 0;
    for (auto _ : state)
        for (const RaycastSegment& s : scene.segments)
        {
            const physx::PxVec3 from(s.from.x, s.from.y, s.from.z), to(s.to.x, s.to.y, s.to.z);
            const physx::PxBounds3 box(from.minimum(to), from.maximum(to));
            const float length = (to - from).magnitude();
            const physx::PxVec3 direction = (to - from) / length;
            float best = 1e30f;
            for (const Candidate& c : candidates)
            {
                if (!box.intersects(c.bounds))
                    continue;
                physx::PxRaycastHit hit;
                if (physx::PxGeometryQuery::raycast(from, direction, c.shape->getGeometry().any(), c.pose, length,
                                                    physx::PxHitFlag::eDEFAULT, 1, &hit) &&
                    hit.distance < best)
                    best = hit.distance;
            }
            hits += best < 1e30f;
        }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_PlainSegmentLoop)->Unit(benchmark::kMillisecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
