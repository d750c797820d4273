// The kit's joints and character controllers: a hanging chain of 200 boxes on 199 hinges (and one to
// the world), 300 steps, against plain Bullet; 1,000 controller moves through a corridor of 100
// boxes against four sphere sweeps per move in the same scene.
//
// Pairs to compare (one run, on one core):
//   BM_KitHingeChain / BM_BulletHingeChain          the kit's revolute joints against Bullet's hinges
//   (BM_BulletCompoundHingeChain: the same with every box the one child of a compound, as the kit
//   builds its actors)
//   BM_ControllerCorridor / BM_FourSweepsPerMove    controller moves against plain sweeps

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cstdlib>
#include <vector>

#include "Benchmarks/Physics/BulletWorld.h"
#include "Benchmarks/Physics/KitBenchmarkSupport.h"
#include "Platform/PhysX/PxCharacter.h"
#include "Platform/PhysX/PxJoints.h"

namespace
{
constexpr int kBodies = 200;
constexpr int kSteps = 300;
constexpr float kHalf = 0.2f;
constexpr float kSpacing = 0.5f;

using KitBenchmark::Physics;
using KitBenchmark::Shader;

btVector3 LinkPosition(int i) { return btVector3(kSpacing * float(i + 1), 10, 0); }

struct KitChain
{
    physx::PxScene* scene = nullptr;
    std::vector<physx::PxJoint*> joints;
    KitChain()
    {
        physx::PxPhysics& physics = Physics();
        physx::PxSceneDesc desc(physics.getTolerancesScale());
        desc.gravity = physx::PxVec3(0, -9.81f, 0);
        desc.filterShader = &Shader;
        scene = physics.createScene(desc);
        physx::PxMaterial* material = physics.getNbMaterials() > 0 ? nullptr : physics.createMaterial(0.5f, 0.5f, 0);
        if (material == nullptr)
            physics.getMaterials(&material, 1, 0);
        // The hinge axis (the frames' X) along world Z.
        const physx::PxQuat axis(-physx::PxPi / 2, physx::PxVec3(0, 1, 0));
        physx::PxRigidActor* previous = nullptr;
        for (int i = 0; i < kBodies; ++i)
        {
            const btVector3 p = LinkPosition(i);
            physx::PxRigidDynamic* body = physics.createRigidDynamic(physx::PxTransform(physx::PxVec3(p.x(), p.y(), p.z())));
            body->createShape(physx::PxBoxGeometry(kHalf, kHalf, kHalf), *material);
            physx::PxRigidBodyExt::setMassAndUpdateInertia(*body, 1.0f);
            scene->addActor(*body);
            const physx::PxTransform own(physx::PxVec3(-kSpacing / 2, 0, 0), axis);
            const physx::PxTransform other = previous != nullptr
                                                 ? physx::PxTransform(physx::PxVec3(kSpacing / 2, 0, 0), axis)
                                                 : physx::PxTransform(physx::PxVec3(p.x() - kSpacing / 2, p.y(), p.z()), axis);
            joints.push_back(physx::PxRevoluteJointCreate(physics, previous, other, body, own));
            previous = body;
        }
    }
    ~KitChain()
    {
        for (physx::PxJoint* joint : joints)
            joint->release();
        scene->release();
    }
};

struct BulletChain : BulletWorld
{
    std::vector<btTypedConstraint*> constraints;
    explicit BulletChain(bool compounds)
    {
        btRigidBody* previous = nullptr;
        for (int i = 0; i < kBodies; ++i)
        {
            btCollisionShape* shape = new btBoxShape(btVector3(kHalf, kHalf, kHalf));
            if (compounds)
            {
                shapes.push_back(shape);
                btCompoundShape* compound = new btCompoundShape();
                compound->addChildShape(btTransform::getIdentity(), shape);
                shape = compound;
            }
            shapes.push_back(shape);
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(LinkPosition(i));
            btRigidBody* body = new btRigidBody(info);
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body);
            bodies.push_back(body);
            btHingeConstraint* hinge =
                previous != nullptr
                    ? new btHingeConstraint(*previous, *body, btVector3(kSpacing / 2, 0, 0), btVector3(-kSpacing / 2, 0, 0),
                                            btVector3(0, 0, 1), btVector3(0, 0, 1))
                    : new btHingeConstraint(*body, btVector3(-kSpacing / 2, 0, 0), btVector3(0, 0, 1));
            world.addConstraint(hinge, true);
            constraints.push_back(hinge);
            previous = body;
        }
    }
    ~BulletChain()
    {
        for (btTypedConstraint* c : constraints)
        {
            world.removeConstraint(c);
            delete c;
        }
    }
};

void BM_KitHingeChain(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        KitChain* chain = new KitChain();
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
        {
            chain->scene->simulate(1.0f / 60.0f);
            chain->scene->fetchResults(true);
        }
        state.PauseTiming();
        delete chain;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KitHingeChain)->Unit(benchmark::kMillisecond)->Iterations(3);

void BulletChainSteps(benchmark::State& state, bool compounds)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        BulletChain* chain = new BulletChain(compounds);
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            chain->world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
        state.PauseTiming();
        delete chain;
        state.ResumeTiming();
    }
}

void BM_BulletHingeChain(benchmark::State& state) { BulletChainSteps(state, false); }
BENCHMARK(BM_BulletHingeChain)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BulletCompoundHingeChain(benchmark::State& state) { BulletChainSteps(state, true); }
BENCHMARK(BM_BulletCompoundHingeChain)->Unit(benchmark::kMillisecond)->Iterations(3);
// ---- Controller moves through a corridor -------------------------------------------------------------

struct Corridor
{
    physx::PxScene* scene = nullptr;
    physx::PxControllerManager* manager = nullptr;
    physx::PxController* controller = nullptr;
    Corridor()
    {
        physx::PxPhysics& physics = Physics();
        physx::PxSceneDesc desc(physics.getTolerancesScale());
        desc.gravity = physx::PxVec3(0, -9.81f, 0);
        desc.filterShader = &Shader;
        scene = physics.createScene(desc);
        physx::PxMaterial* material = nullptr;
        if (physics.getNbMaterials() == 0)
            physics.createMaterial(0.5f, 0.5f, 0);
        physics.getMaterials(&material, 1, 0);
        auto box = [&](const physx::PxVec3& centre, const physx::PxVec3& half) {
            physx::PxRigidStatic* actor = physics.createRigidStatic(physx::PxTransform(centre));
            actor->createShape(physx::PxBoxGeometry(half.x, half.y, half.z), *material);
            scene->addActor(*actor);
        };
        box(physx::PxVec3(50, -0.5f, 0), physx::PxVec3(60, 0.5f, 5));
        // 100 boxes: two walls of 50 along x, 1.6 apart.
        for (int i = 0; i < 50; ++i)
        {
            box(physx::PxVec3(float(i) * 2.0f, 1, 1.3f), physx::PxVec3(1, 1, 0.5f));
            box(physx::PxVec3(float(i) * 2.0f, 1, -1.3f), physx::PxVec3(1, 1, 0.5f));
        }
        manager = physx::PxCreateControllerManager(*scene);
        physx::PxCapsuleControllerDesc cd;
        cd.position = physx::PxExtendedVec3(0, 1.08, 0);
        cd.radius = 0.3f;
        cd.height = 1.4f;
        cd.material = material;
        cd.stepOffset = 0.3f;
        cd.contactOffset = 0.08f;
        controller = manager->createController(cd);
    }
    ~Corridor()
    {
        manager->release();
        scene->release();
    }
};

// Forward along the corridor, weaving into the walls.
physx::PxVec3 MoveOf(int i) { return physx::PxVec3(0.09f, -0.05f, (i / 25) % 2 == 0 ? 0.05f : -0.05f); }

void BM_ControllerCorridor(benchmark::State& state)
{
    Corridor corridor;
    const physx::PxControllerFilters filters;
    for (auto _ : state)
    {
        corridor.controller->setPosition(physx::PxExtendedVec3(0, 1.08, 0));
        for (int i = 0; i < 1000; ++i)
            corridor.controller->move(MoveOf(i), 0.001f, 1.0f / 60.0f, filters);
        benchmark::DoNotOptimize(corridor.controller->getPosition().x);
    }
}
BENCHMARK(BM_ControllerCorridor)->Unit(benchmark::kMillisecond);

void BM_FourSweepsPerMove(benchmark::State& state)
{
    Corridor corridor;
    const physx::PxSphereGeometry sphere(0.3f);
    for (auto _ : state)
    {
        physx::PxVec3 p(0, 1.08f, 0);
        for (int i = 0; i < 1000; ++i)
        {
            const physx::PxVec3 d = MoveOf(i);
            const physx::PxVec3 dirs[4] = {physx::PxVec3(0, 1, 0), physx::PxVec3(d.x, 0, d.z).getNormalized(),
                                           physx::PxVec3(0, -1, 0), physx::PxVec3(1, 0, 0)};
            for (const physx::PxVec3& dir : dirs)
            {
                physx::PxSweepBuffer hit;
                corridor.scene->sweep(sphere, physx::PxTransform(p), dir, 0.4f, hit);
                benchmark::DoNotOptimize(hit.hasBlock);
            }
            p.x += d.x;
        }
    }
}
BENCHMARK(BM_FourSweepsPerMove)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
