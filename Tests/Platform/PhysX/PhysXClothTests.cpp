// The kit's cloth fabric: phases, constraint sets, rest values and tethers cooked from small meshes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/PhysX/PxCloth.h"
#include "Tests/Platform/PhysX/KitEnvironment.h"

namespace PhysXClothTesting
{
using namespace physx;

using namespace PhysXTestKit;

::testing::Environment* const gEnvironment = AddKitEnvironment(false);

// A 3 x 3 grid hanging in the x-y plane: columns 1 apart, rows 2 apart going down; each cell split
// along its diagonal from top left to bottom right.
struct Grid
{
    std::vector<PxVec3> points;
    std::vector<PxReal> invMasses = std::vector<PxReal>(9, 1.0f);
    std::vector<PxU32> triangles;
    Grid()
    {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                points.emplace_back(float(col), -2.0f * float(row), 0.0f);
        for (PxU32 row = 0; row < 2; ++row)
            for (PxU32 col = 0; col < 2; ++col)
            {
                const PxU32 tl = row * 3 + col, tr = tl + 1, bl = tl + 3, br = tl + 4;
                triangles.insert(triangles.end(), {tl, br, bl, tl, tr, br});
            }
    }
    PxClothMeshDesc Desc() const
    {
        PxClothMeshDesc desc;
        desc.points.count = PxU32(points.size());
        desc.points.stride = sizeof(PxVec3);
        desc.points.data = points.data();
        desc.invMasses.count = PxU32(invMasses.size());
        desc.invMasses.stride = sizeof(PxReal);
        desc.invMasses.data = invMasses.data();
        desc.triangles.count = PxU32(triangles.size() / 3);
        desc.triangles.stride = 3 * sizeof(PxU32);
        desc.triangles.data = triangles.data();
        return desc;
    }
};

struct Cooked
{
    std::vector<PxClothFabricPhase> phases;
    std::vector<PxU32> sets, indices, anchors;
    std::vector<PxReal> rest, lengths;
    explicit Cooked(const PxClothFabric& f)
    {
        phases.resize(f.getNbPhases());
        sets.resize(f.getNbSets());
        indices.resize(f.getNbParticleIndices());
        rest.resize(f.getNbRestvalues());
        anchors.resize(f.getNbTethers());
        lengths.resize(f.getNbTethers());
        f.getPhases(phases.data(), PxU32(phases.size()));
        f.getSets(sets.data(), PxU32(sets.size()));
        f.getParticleIndices(indices.data(), PxU32(indices.size()));
        f.getRestvalues(rest.data(), PxU32(rest.size()));
        f.getTetherAnchors(anchors.data(), PxU32(anchors.size()));
        f.getTetherLengths(lengths.data(), PxU32(lengths.size()));
    }
};
} // namespace PhysXClothTesting
using namespace PhysXClothTesting;

TEST(PhysXClothFabric, PhasesSortEdgesByGravityAndDropFixedPairs)
{
    Grid grid;
    for (PxU32 i = 0; i < 3; ++i)
        grid.invMasses[i] = 0; // the top row hangs
    PxClothFabric* fabric = PxClothFabricCreate(*gPhysics, grid.Desc(), PxVec3(0, -9.81f, 0));
    ASSERT_NE(fabric, nullptr);
    EXPECT_EQ(fabric->getNbParticles(), 9u);
    const Cooked c(*fabric);
    ASSERT_EQ(c.phases.size(), 3u);
    EXPECT_EQ(c.phases[0].phaseType, PxClothFabricPhaseType::eVERTICAL);
    EXPECT_EQ(c.phases[1].phaseType, PxClothFabricPhaseType::eHORIZONTAL);
    EXPECT_EQ(c.phases[2].phaseType, PxClothFabricPhaseType::eBENDING);
    // 6 column edges and 4 steep diagonals; 6 row edges less the 2 between fixed particles.
    EXPECT_EQ(c.sets[0], 10u);
    EXPECT_EQ(c.sets[1], 14u);
    EXPECT_EQ(c.sets.back(), PxU32(c.rest.size()));
    EXPECT_EQ(c.indices.size(), 2 * c.rest.size());
    for (size_t k = 0; k < c.rest.size(); ++k)
    {
        const PxU32 a = c.indices[2 * k], b = c.indices[2 * k + 1];
        EXPECT_LT(a, b);
        EXPECT_FALSE(grid.invMasses[a] == 0 && grid.invMasses[b] == 0) << a << "-" << b;
        EXPECT_FLOAT_EQ(c.rest[k], (grid.points[a] - grid.points[b]).magnitude());
    }
    // Gravity along x turns the grid's rows into the vertical phase.
    PxClothFabric* sideways = PxClothFabricCreate(*gPhysics, grid.Desc(), PxVec3(9.81f, 0, 0));
    const Cooked s(*sideways);
    EXPECT_EQ(s.sets[0], 4u);
    sideways->release();
    fabric->release();
}

TEST(PhysXClothFabric, TethersReachTheNearestFixedParticle)
{
    Grid grid;
    grid.invMasses[2] = 0; // only the top right corner is fixed
    struct Case
    {
        bool geodesic;
        float bottomLeft;
    };
    for (const Case& c : {Case{true, 6.0f}, Case{false, std::sqrt(4.0f + 16.0f)}})
    {
        PxClothFabric* fabric = PxClothFabricCreate(*gPhysics, grid.Desc(), PxVec3(0, -9.81f, 0), c.geodesic);
        const Cooked cooked(*fabric);
        ASSERT_EQ(cooked.anchors.size(), 9u);
        for (PxU32 anchor : cooked.anchors)
            EXPECT_EQ(anchor, 2u);
        EXPECT_EQ(cooked.lengths[2], 0.0f);
        EXPECT_NEAR(cooked.lengths[6], c.bottomLeft, 1e-5f) << c.geodesic;
        fabric->release();
    }
    // Nothing fixed: no tethers.
    Grid loose;
    PxClothFabric* fabric = PxClothFabricCreate(*gPhysics, loose.Desc(), PxVec3(0, -9.81f, 0));
    EXPECT_EQ(fabric->getNbTethers(), 0u);
    fabric->release();
}

TEST(PhysXClothFabric, InvalidMeshesCreateNothing)
{
    const size_t before = gErrors.reports.size();
    Grid outOfRange;
    outOfRange.triangles[4] = 9;
    EXPECT_EQ(PxClothFabricCreate(*gPhysics, outOfRange.Desc(), PxVec3(0, -1, 0)), nullptr);
    Grid notFinite;
    notFinite.points[3].x = NAN;
    EXPECT_EQ(PxClothFabricCreate(*gPhysics, notFinite.Desc(), PxVec3(0, -1, 0)), nullptr);
    Grid shortMasses;
    shortMasses.invMasses.resize(4);
    EXPECT_EQ(PxClothFabricCreate(*gPhysics, shortMasses.Desc(), PxVec3(0, -1, 0)), nullptr);
    EXPECT_EQ(gErrors.reports.size(), before + 3);

    // 16-bit indices read the same mesh.
    Grid grid;
    std::vector<PxU16> small(grid.triangles.begin(), grid.triangles.end());
    PxClothMeshDesc desc = grid.Desc();
    desc.flags = PxMeshFlagExt::e16_BIT_INDICES;
    desc.triangles.stride = 3 * sizeof(PxU16);
    desc.triangles.data = small.data();
    PxClothFabric* a = PxClothFabricCreate(*gPhysics, desc, PxVec3(0, -1, 0));
    PxClothFabric* b = PxClothFabricCreate(*gPhysics, grid.Desc(), PxVec3(0, -1, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Cooked(*a).indices, Cooked(*b).indices);
    a->release();
    b->release();
}

namespace PhysXClothTesting
{
PxScene* MakeScene()
{
    PxSceneDesc desc(gPhysics->getTolerancesScale());
    desc.gravity = PxVec3(0, -9.81f, 0);
    desc.filterShader = &ContactShader;
    return gPhysics->createScene(desc);
}

void Step(PxScene& scene, int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        scene.simulate(1.0f / 60.0f);
        ASSERT_TRUE(scene.fetchResults(true));
    }
}

std::vector<PxClothParticle> Particles(const Grid& grid)
{
    std::vector<PxClothParticle> out;
    for (size_t i = 0; i < grid.points.size(); ++i)
        out.emplace_back(grid.points[i], grid.invMasses[i]);
    return out;
}

// A flag pinned along its top row, lying horizontally at first (it swings down).
std::vector<PxVec3> SwingFlag()
{
    Grid grid;
    for (PxU32 i = 0; i < 3; ++i)
        grid.invMasses[i] = 0;
    // Lay it along z instead of down y.
    for (PxVec3& p : grid.points)
        p = PxVec3(p.x, 0, -p.y);
    PxClothFabric* fabric = PxClothFabricCreate(*gPhysics, grid.Desc(), PxVec3(0, -1, 0));
    const std::vector<PxClothParticle> particles = Particles(grid);
    PxCloth* cloth = gPhysics->createCloth(PxTransform(PxVec3(0, 5, 0)), *fabric, particles.data(), 0);
    PxScene* scene = MakeScene();
    scene->addActor(*cloth);
    EXPECT_EQ(scene->getNbActors(PxActorTypeSelectionFlag::eCLOTH), 1u);
    EXPECT_EQ(scene->getNbActors(PxActorTypeSelectionFlag::eRIGID_DYNAMIC), 0u);
    cloth->setSolverFrequency(240);
    cloth->setDampingCoefficient(PxVec3(0.01f));
    Step(*scene, 600);
    std::vector<PxVec3> out;
    PxClothParticleData* data = cloth->lockParticleData();
    for (PxU32 i = 0; i < cloth->getNbParticles(); ++i)
        out.push_back(data->particles[i].pos);
    data->unlock();
    cloth->release();
    fabric->release();
    scene->release();
    return out;
}
} // namespace PhysXClothTesting

TEST(PhysXCloth, APinnedFlagHangsFromItsFixedRowTheSameEveryRun)
{
    const std::vector<PxVec3> first = SwingFlag();
    Grid grid;
    for (PxU32 i = 0; i < 3; ++i)
        EXPECT_EQ(first[i], PxVec3(grid.points[i].x, 0, -grid.points[i].y)) << "fixed particles stay";
    // The free rows swung down and hang below the pinned one, keeping roughly their lengths.
    for (PxU32 i = 3; i < 6; ++i)
        EXPECT_NEAR(first[i].y, -2.0f, 0.3f) << i;
    for (PxU32 i = 6; i < 9; ++i)
        EXPECT_NEAR(first[i].y, -4.0f, 0.4f) << i;
    EXPECT_NEAR((first[7] - first[1]).magnitude(), 4.0f, 0.2f);
    EXPECT_EQ(SwingFlag(), first);
}

TEST(PhysXCloth, ConstraintsAndCollisionShapesHoldParticles)
{
    Grid grid;
    PxClothFabric* fabric = PxClothFabricCreate(*gPhysics, grid.Desc(), PxVec3(0, -1, 0));
    const std::vector<PxClothParticle> particles = Particles(grid);
    PxCloth* cloth = gPhysics->createCloth(PxTransform(PxVec3(0)), *fabric, particles.data(), 0);
    PxScene* scene = MakeScene();
    scene->addActor(*cloth);
    // Particle 0 pinned by a zero radius, particle 1 within 0.5 of its place; a sphere under 4.
    std::vector<PxClothParticleMotionConstraint> motion(9);
    for (PxU32 i = 0; i < 9; ++i)
        motion[i] = {grid.points[i], 100.0f};
    motion[0].radius = 0;
    motion[1].radius = 0.5f;
    cloth->setMotionConstraints(motion.data());
    PxClothCollisionSphere sphere{PxVec3(1, -3, 0), 0.8f};
    PxClothCollisionSphere spheres[2] = {sphere, {PxVec3(1, -6, 0), 0.4f}};
    cloth->setCollisionSpheres(spheres, 2);
    EXPECT_TRUE(cloth->addCollisionCapsule(0, 1));
    EXPECT_FALSE(cloth->addCollisionCapsule(0, 2));
    Step(*scene, 60);
    PxClothParticleData* data = cloth->lockParticleData();
    EXPECT_EQ(data->particles[0].pos, grid.points[0]);
    EXPECT_LE((data->particles[1].pos - grid.points[1]).magnitude(), 0.5f + 1e-4f);
    for (PxU32 i = 0; i < 9; ++i)
        EXPECT_GE((data->particles[i].pos - sphere.pos).magnitude(), sphere.radius - 1e-3f) << i;
    data->unlock();
    const PxBounds3 bounds = cloth->getWorldBounds();
    EXPECT_FALSE(bounds.isEmpty());

    // Fewer spheres drop the capsule that reached past them.
    cloth->setCollisionSpheres(spheres, 1);
    EXPECT_EQ(cloth->getNbCollisionCapsules(), 0u);
    // Stored values read back; bad ones are refused.
    PxClothStretchConfig stretch;
    stretch.stiffness = 0.5f;
    cloth->setStretchConfig(PxClothFabricPhaseType::eBENDING, stretch);
    EXPECT_EQ(cloth->getStretchConfig(PxClothFabricPhaseType::eBENDING).stiffness, 0.5f);
    const size_t before = gErrors.reports.size();
    cloth->setDampingCoefficient(PxVec3(2, 0, 0));
    cloth->setSolverFrequency(0);
    cloth->setFrictionCoefficient(NAN);
    EXPECT_EQ(gErrors.reports.size(), before + 3);
    EXPECT_EQ(cloth->getSolverFrequency(), 60.0f);

    // At rest on its constraints long enough, it sleeps; setParticles wakes it.
    cloth->setSleepLinearVelocity(1000.0f);
    Step(*scene, 30);
    EXPECT_TRUE(cloth->isSleeping());
    cloth->setParticles(particles.data(), nullptr);
    EXPECT_FALSE(cloth->isSleeping());

    scene->removeActor(*cloth);
    EXPECT_EQ(scene->getNbActors(PxActorTypeSelectionFlag::eCLOTH), 0u);
    cloth->release();
    fabric->release();
    scene->release();
}

TEST(PhysXCloth, VirtualParticlesKeepATriangleOffASmallSphere)
{
    // One triangle whose corners clear a small sphere that its centre would pass through.
    const std::vector<PxVec3> points = {PxVec3(-2, 0, -1), PxVec3(2, 0, -1), PxVec3(0, 0, 2)};
    const std::vector<PxU32> triangle = {0, 1, 2};
    PxClothMeshDesc desc;
    desc.points = {3, sizeof(PxVec3), points.data()};
    desc.triangles = {1, 3 * sizeof(PxU32), triangle.data()};
    PxClothFabric* fabric = PxClothFabricCreate(*gPhysics, desc, PxVec3(0, -1, 0));
    for (bool useVirtual : {false, true})
    {
        std::vector<PxClothParticle> particles;
        for (const PxVec3& p : points)
            particles.emplace_back(p, 1.0f);
        PxCloth* cloth = gPhysics->createCloth(PxTransform(PxVec3(0)), *fabric, particles.data(), 0);
        cloth->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
        cloth->setExternalAcceleration(PxVec3(0, -2, 0));
        PxClothCollisionSphere sphere{PxVec3(0, -1, 0), 0.5f};
        cloth->setCollisionSpheres(&sphere, 1);
        if (useVirtual)
        {
            const PxU32 indices[4] = {0, 1, 2, 0};
            const PxVec3 weights(1.0f / 3, 1.0f / 3, 1.0f / 3);
            cloth->setVirtualParticles(1, indices, 1, &weights);
        }
        PxScene* scene = MakeScene();
        scene->addActor(*cloth);
        Step(*scene, 90);
        PxClothParticleData* data = cloth->lockParticleData();
        const PxVec3 centre = (data->particles[0].pos + data->particles[1].pos + data->particles[2].pos) * (1.0f / 3);
        data->unlock();
        if (useVirtual)
            EXPECT_GT(centre.y, -0.5f - 0.05f) << "held on top of the sphere";
        else
            EXPECT_LT(centre.y, -1.5f) << "falls through between its corners";
        cloth->release();
        scene->release();
    }
    fabric->release();
}
