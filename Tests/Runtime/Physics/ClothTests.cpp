// The cloth component: its stored form and corrected settings, the particles welded from a skinned
// mesh renderer's mesh, a curtain hanging from its fixed top row through the player loop's cloth hook,
// collision spheres and capsules, suspension and fade-in, rebuilds on mesh changes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace ClothTesting
{
void Start() { StartPhysicsTestEngine(-1, &RegisterRendererClasses); }

// A curtain of columns x rows vertices in the x-y plane, 1 apart, hanging down from y = 0. With a seam,
// the middle column is there twice (the left half's and the right half's copies), as a UV seam leaves it.
Mesh* MakeCurtain(int columns, int rows, bool seam = false)
{
    std::vector<Vector3f> vertices;
    std::vector<int32_t> triangles;
    const int middle = columns / 2;
    auto index = [&](int c, int r, bool right) {
        // With a seam the right half's copy of the middle column follows the grid.
        if (seam && right && c == middle)
            return columns * rows + r;
        return r * columns + c;
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            vertices.emplace_back(float(c), -float(r), 0.0f);
    if (seam)
        for (int r = 0; r < rows; ++r)
            vertices.emplace_back(float(middle), -float(r), 0.0f);
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c)
        {
            const bool right = c >= middle;
            const int a = index(c, r, right), b = index(c + 1, r, right), d = index(c, r + 1, right), e = index(c + 1, r + 1, right);
            triangles.insert(triangles.end(), {a, d, b, b, d, e});
        }
    std::vector<Vector3f> normals(vertices.size(), Vector3f(0, 0, 1));
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetVertices(vertices.data(), uint32_t(vertices.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

struct ClothObject
{
    Zorvo::GameObject* go = nullptr;
    Mesh* mesh = nullptr;
    std::vector<Mesh*> extraMeshes;

    // A game object with a skinned mesh renderer on the curtain and a cloth; fixedTopRow pins row 0.
    ClothObject(int columns, int rows, bool fixedTopRow, bool seam = false, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Start();
        mesh = MakeCurtain(columns, rows, seam);
        go = &MakePhysicsObject("Curtain", {ClassID_SkinnedMeshRenderer}, position);
        Renderer().SetMesh(mesh);
        Renderer().RendererBecameVisible();
        auto* cloth = static_cast<Cloth*>(AddComponent(*go, ClassID_Cloth));
        if (fixedTopRow)
        {
            // The coefficients are per particle; particles of the curtain are its distinct positions in
            // mesh order, so the first columns particles are the top row.
            cloth->GetCoefficients().assign(cloth->GetNumParticles(), ClothConstrainCoefficients());
            for (int c = 0; c < columns; ++c)
                cloth->GetCoefficients()[size_t(c)].maxDistance = 0.0f;
            cloth->InitializeCloth();
        }
    }
    ~ClothObject()
    {
        DestroyPhysicsObject(*go);
        DestroyObjectChecked(mesh, true);
        for (Mesh* m : extraMeshes)
            DestroyObjectChecked(m, true);
    }
    Cloth& TheCloth() { return ComponentOf<Cloth>(*go); }
    SkinnedMeshRenderer& Renderer() { return *static_cast<SkinnedMeshRenderer*>(go->GetComponentDerivedFrom(ClassID_SkinnedMeshRenderer)); }
    // The position of a mesh vertex in the renderer's CPU copy (positions come first in each vertex).
    Vector3f VertexPosition(int i)
    {
        const std::vector<uint8_t>& bytes = Renderer().GetCPUVertices();
        const size_t stride = bytes.size() / mesh->GetVertexCount();
        Vector3f v;
        std::memcpy(&v, bytes.data() + size_t(i) * stride, sizeof(v));
        return v;
    }
};

// One rendered frame: the clock moves on, the late updates run, then the player loop's cloth hook.
void Frame(double seconds)
{
    AdvancePhysicsFrame(seconds);
    GetLateBehaviourManager().Update();
    PlayerLoopHook hook = GetPlayerLoopCallbacks().physicsClothUpdate;
    ASSERT_NE(hook, nullptr);
    hook();
}
} // namespace ClothTesting
using namespace ClothTesting;

TEST(Cloth, StoredFormDefaultsAndRoundTrip)
{
    Start();
    auto* cloth = static_cast<Cloth*>(ProduceObject(ClassID_Cloth, 0, kMemBaseObject, kCreateObjectDefault));
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    cloth->VirtualTransferTypeTree(build);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 1);
    EXPECT_STREQ(tree.Root().Type(), "Cloth");
    std::vector<std::string> fields;
    for (TypeTreeIterator i = tree.Root().FirstChild(); !i.IsNull(); i = i.Next())
    {
        char text[256];
        std::snprintf(text, sizeof(text), "%s %s %#x", i.Name(), i.Type(), i.MetaFlags() & ~0x4000u);
        fields.push_back(text);
    }
    const std::vector<std::string> expected = {
        "m_GameObject PPtr<GameObject> 0x10041", "m_Enabled UInt8 0x101",
        "m_StretchingStiffness float 0",         "m_BendingStiffness float 0",
        "m_UseTethers bool 0",                   "m_UseGravity bool 0",
        "m_Damping float 0",                     "m_ExternalAcceleration Vector3f 0",
        "m_RandomAcceleration Vector3f 0",       "m_WorldVelocityScale float 0",
        "m_WorldAccelerationScale float 0",      "m_Friction float 0",
        "m_CollisionMassScale float 0",          "m_UseContinuousCollision bool 0",
        "m_UseVirtualParticles bool 0",          "m_SolverFrequency unsigned int 0",
        "m_SleepThreshold float 0",              "m_Coefficients vector 0x1",
        "m_CapsuleColliders vector 0",           "m_SphereColliders vector 0",
    };
    EXPECT_EQ(fields, expected);
    // The alignment points: after the two bools, after the second pair of bools, after the coefficients.
    TypeTreeIterator useGravity = tree.Root().FirstChild();
    while (std::strcmp(useGravity.Name(), "m_UseGravity") != 0)
        useGravity = useGravity.Next();
    EXPECT_NE(useGravity.MetaFlags() & 0x4000u, 0u);
    TypeTreeIterator coefficients = tree.Root().FirstChild();
    while (std::strcmp(coefficients.Name(), "m_Coefficients") != 0)
        coefficients = coefficients.Next();
    EXPECT_NE(coefficients.MetaFlags() & 0x4000u, 0u);
    EXPECT_STREQ(coefficients.FirstChild().FirstChild().Next().Type(), "ClothConstrainCoefficients");

    EXPECT_EQ(cloth->GetStretchingStiffness(), 1.0f);
    EXPECT_EQ(cloth->GetSolverFrequency(), 120u);
    EXPECT_EQ(cloth->GetWorldVelocityScale(), 0.5f);
    EXPECT_EQ(cloth->GetFriction(), 0.5f);
    EXPECT_EQ(cloth->GetSleepThreshold(), 0.1f);
    EXPECT_TRUE(cloth->GetUseTethers() && cloth->GetUseGravity() && cloth->GetUseContinuousCollision() &&
                cloth->GetUseVirtualParticles());

    cloth->SetDamping(0.25f);
    cloth->SetExternalAcceleration(Vector3f(1, 2, 3));
    cloth->SetSolverFrequency(60);
    cloth->GetCoefficients() = {ClothConstrainCoefficients{0.5f, 0.1f}, ClothConstrainCoefficients{}};
    cloth->GetSphereColliders().push_back(Cloth::SpherePair(PPtr<SphereCollider>(7), PPtr<SphereCollider>(7)));
    const dynamic_array<uint8_t> bytes = WriteFields(*cloth);
    auto* copy = static_cast<Cloth*>(ProduceObject(ClassID_Cloth, 0, kMemBaseObject, kCreateObjectDefault));
    ReadFields<ReadTransfer>(*copy, bytes);
    EXPECT_EQ(copy->GetDamping(), 0.25f);
    EXPECT_EQ(copy->GetExternalAcceleration(), Vector3f(1, 2, 3));
    EXPECT_EQ(copy->GetSolverFrequency(), 60u);
    EXPECT_EQ(copy->GetCoefficients(), cloth->GetCoefficients());
    ASSERT_EQ(copy->GetSphereColliders().size(), 1u);
    EXPECT_EQ(copy->GetSphereColliders()[0].second.GetInstanceID(), 7);
    DestroyObjectChecked(cloth);
    DestroyObjectChecked(copy);
}

TEST(Cloth, OutOfRangeSettingsAreCorrectedWithTheirMessages)
{
    Start();
    auto* cloth = static_cast<Cloth*>(ProduceObject(ClassID_Cloth, 0, kMemBaseObject, kCreateObjectDefault));
    struct Row
    {
        void (*set)(Cloth&);
        float (*get)(Cloth&);
        float stored;
        const char* message;
    };
    const Row rows[] = {
        {[](Cloth& c) { c.SetSolverFrequency(0); }, [](Cloth& c) { return float(c.GetSolverFrequency()); }, 1.0f,
         "value must be greater than or equal to 1"},
        {[](Cloth& c) { c.SetStretchingStiffness(0.0f); }, [](Cloth& c) { return c.GetStretchingStiffness(); }, 0.0f,
         "value must be greater than 0"},
        {[](Cloth& c) { c.SetStretchingStiffness(3.0f); }, [](Cloth& c) { return c.GetStretchingStiffness(); }, 1.0f,
         "value must be smaller than or equal to 1"},
        {[](Cloth& c) { c.SetBendingStiffness(-1.0f); }, [](Cloth& c) { return c.GetBendingStiffness(); }, 0.0f,
         "value must be greater than or equal to 0"},
        {[](Cloth& c) { c.SetDamping(2.0f); }, [](Cloth& c) { return c.GetDamping(); }, 1.0f,
         "value must be smaller than or equal to 1"},
        {[](Cloth& c) { c.SetFriction(-0.5f); }, [](Cloth& c) { return c.GetFriction(); }, 0.0f,
         "value must be greater than or equal to 0"},
        {[](Cloth& c) { c.SetCollisionMassScale(-2.0f); }, [](Cloth& c) { return c.GetCollisionMassScale(); }, 0.0f,
         "value must be greater than or equal to 0"},
        {[](Cloth& c) { c.SetSleepThreshold(-1.0f); }, [](Cloth& c) { return c.GetSleepThreshold(); }, 0.0f,
         "value must be greater than or equal to 0"},
    };
    for (const Row& row : rows)
    {
        LogCapture log;
        row.set(*cloth);
        EXPECT_EQ(row.get(*cloth), row.stored) << row.message;
        ASSERT_EQ(log.Entries().size(), 1u) << row.message;
        EXPECT_EQ(log.Entries()[0].message, row.message);
        EXPECT_EQ(log.Entries()[0].instanceID, 0);
    }
    DestroyObjectChecked(cloth);
}

TEST(Cloth, ParticlesAreTheWeldedVerticesAndAFreeClothHasNoConstraints)
{
    ClothObject curtain(4, 3, false, true);
    Cloth& cloth = curtain.TheCloth();
    ASSERT_NE(cloth.GetPxCloth(), nullptr);
    EXPECT_EQ(cloth.GetNumMeshVertices(), 15u);
    EXPECT_EQ(cloth.GetNumParticles(), 12u) << "the seam's copies are one particle each";
    EXPECT_EQ(cloth.GetCoefficients().size(), 12u);
    for (const ClothConstrainCoefficients& c : cloth.GetCoefficients())
        EXPECT_EQ(c, (ClothConstrainCoefficients{3.4028235e+38f, 3.4028235e+38f}));
    EXPECT_EQ(cloth.GetVertexToParticle()[12], cloth.GetVertexToParticle()[2]);
    EXPECT_FALSE(cloth.HasFixedParticles());
    EXPECT_EQ(cloth.GetPxCloth()->getTetherConfig().stiffness, 0.0f);
    EXPECT_EQ(curtain.Renderer().GetCloth(), static_cast<ISkinnedCloth*>(&cloth));
    EXPECT_EQ(cloth.GetPxCloth()->getNbVirtualParticles(), cloth.GetIndices().size() / 3);
    EXPECT_EQ(cloth.GetIndices().size(), 2u * 3u * 2u * 3u);
    for (const Vector3f& n : cloth.GetParticleNormals())
        EXPECT_NEAR(std::fabs(n.z), 1.0f, 1e-5f);

    // During the fade-in the motion constraints are set even though none is limited; after it, none.
    for (int i = 0; i < 10; ++i)
        Frame(0.02);
    EXPECT_EQ(cloth.GetBlendWeight(), 1.0f);
    EXPECT_EQ(cloth.GetPxCloth()->getNbMotionConstraints(), 0u);
    EXPECT_EQ(cloth.GetPxCloth()->getNbSeparationConstraints(), 0u);
    // Both copies of a seam vertex got the same simulated position.
    EXPECT_EQ(curtain.VertexPosition(12), curtain.VertexPosition(2));
    EXPECT_LT(curtain.VertexPosition(0).y, -0.01f) << "a free cloth falls";
}

TEST(Cloth, ACurtainHangsFromItsFixedTopRow)
{
    ClothObject curtain(5, 5, true, false, Vector3f(10, 5, 0));
    Cloth& cloth = curtain.TheCloth();
    ASSERT_NE(cloth.GetPxCloth(), nullptr);
    EXPECT_TRUE(cloth.HasFixedParticles());
    EXPECT_EQ(cloth.GetPxCloth()->getTetherConfig().stiffness, 1.0f);
    // Wind through it: the free rows swing out towards +z, the top row stays on its skinned position.
    cloth.SetExternalAcceleration(Vector3f(0, 0, 20));
    for (int i = 0; i < 40; ++i)
        Frame(0.02);
    for (int c = 0; c < 5; ++c)
        EXPECT_NEAR(Magnitude(curtain.VertexPosition(c) - Vector3f(float(c), 0, 0)), 0.0f, 1e-4f) << c;
    const Vector3f bottom = curtain.VertexPosition(22);
    EXPECT_GT(bottom.z, 1.0f);
    EXPECT_GT(Magnitude(bottom - Vector3f(2, 0, 0)), 3.5f);
    EXPECT_LT(Magnitude(bottom - Vector3f(2, 0, 0)), 4.2f) << "the fabric holds the rows together";
    // The renderer's bounds follow the cloth (in the renderer's local space).
    const AABB& bounds = curtain.Renderer().GetLocalBounds();
    EXPECT_GT(bounds.m_Center.z + bounds.m_Extent.z, 1.0f);
    // Normals were recomputed from the simulated positions and written back as unit vectors.
    for (const Vector3f& n : cloth.GetParticleNormals())
        EXPECT_NEAR(Magnitude(n), 1.0f, 1e-4f);
}

TEST(Cloth, TheRandomAccelerationDrawsFromOneSharedGenerator)
{
    Cloth::ResetRandom();
    const uint32_t expected[] = {3690984874u, 2346916618u, 2899782266u, 2285563962u};
    for (uint32_t value : expected)
        EXPECT_EQ(Cloth::NextRandom(), value);
    Cloth::ResetRandom();
}

TEST(Cloth, AllFixedParticlesLogAndBuildNothing)
{
    ClothObject curtain(3, 2, false);
    Cloth& cloth = curtain.TheCloth();
    cloth.GetCoefficients().assign(6, ClothConstrainCoefficients{0.0f, 0.0f});
    LogCapture log;
    cloth.InitializeCloth();
    EXPECT_EQ(cloth.GetPxCloth(), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "All cloth particles are fixed so the Cloth component is not initialized");
    EXPECT_EQ(log.Entries()[0].mode & kModeError, 0);
    EXPECT_EQ(log.Entries()[0].instanceID, cloth.GetInstanceID());
    EXPECT_EQ(cloth.GetNumParticles(), 6u) << "the attempt's counts stay";
}

TEST(Cloth, SpherePairsAndCapsulesBecomeCollisionShapes)
{
    Start();
    Zorvo::GameObject& a = MakePhysicsObject("A", {ClassID_SphereCollider}, Vector3f(1, -1, 1));
    Zorvo::GameObject& b = MakePhysicsObject("B", {ClassID_SphereCollider}, Vector3f(3, -1, 1));
    Zorvo::GameObject& capsuleObject = MakePhysicsObject("C", {ClassID_CapsuleCollider}, Vector3f(2, -2, -1));
    CapsuleCollider& capsule = ComponentOf<CapsuleCollider>(capsuleObject);
    capsule.SetHeight(3.0f);
    capsule.SetRadius(0.25f);
    ClothObject curtain(4, 4, false);
    Cloth& cloth = curtain.TheCloth();
    SphereCollider* sa = &ComponentOf<SphereCollider>(a);
    SphereCollider* sb = &ComponentOf<SphereCollider>(b);
    cloth.GetSphereColliders() = {Cloth::SpherePair(sa, sa), Cloth::SpherePair(sa, sb), Cloth::SpherePair(sb, sa)};
    cloth.GetCapsuleColliders() = {PPtr<CapsuleCollider>(&capsule)};
    cloth.InitializeCloth();
    physx::PxCloth* px = cloth.GetPxCloth();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->getNbCollisionSpheres(), 4u) << "two listed spheres, two for the capsule";
    EXPECT_EQ(px->getNbCollisionCapsules(), 3u) << "(a, b), (b, a) and the capsule collider's";
    const std::vector<physx::PxClothCollisionSphere>& spheres = cloth.GetCollisionSpheres();
    EXPECT_NEAR(spheres[0].pos.x, 1.0f, 1e-5f);
    EXPECT_NEAR(spheres[1].pos.x, 3.0f, 1e-5f);
    EXPECT_NEAR(spheres[0].radius, 0.5f, 1e-5f);
    // The capsule stands along y: its end spheres lie 1 (half of 3 - 2 x 0.25) above and below it.
    EXPECT_NEAR(spheres[2].radius, 0.25f, 1e-5f);
    EXPECT_NEAR(std::fabs(spheres[2].pos.y - spheres[3].pos.y), 2.5f, 1e-4f);
    EXPECT_NEAR(0.5f * (spheres[2].pos.y + spheres[3].pos.y), -2.0f, 1e-4f);
    // A collider that goes away drops out of the spheres of the next frame.
    DestroyPhysicsObject(b);
    Frame(0.02);
    EXPECT_EQ(cloth.GetCollisionSpheres().size(), 3u);
    EXPECT_EQ(px->getNbCollisionSpheres(), 3u);
    ASSERT_EQ(px->getNbCollisionCapsules(), 1u) << "the shapes were built anew without b's capsules";
    std::vector<physx::PxClothCollisionSphere> kept(3);
    physx::PxU32 pair[2] = {0, 0};
    px->getCollisionData(kept.data(), pair);
    EXPECT_EQ(pair[0], 1u);
    EXPECT_EQ(pair[1], 2u);
    DestroyPhysicsObject(a);
    DestroyPhysicsObject(capsuleObject);
}

TEST(Cloth, DisablingSleepsAndEnablingRestartsFromTheSkinWithAFadeIn)
{
    ClothObject curtain(3, 3, true);
    Cloth& cloth = curtain.TheCloth();
    physx::PxCloth* px = cloth.GetPxCloth();
    ASSERT_NE(px, nullptr);
    for (int i = 0; i < 5; ++i)
        Frame(0.02);
    cloth.SetEnabled(false);
    EXPECT_TRUE(px->isSleeping());
    EXPECT_EQ(curtain.Renderer().GetCloth(), nullptr);
    EXPECT_EQ(cloth.GetSuspendCount(), 1);
    cloth.SetEnabled(true);
    EXPECT_FALSE(px->isSleeping());
    EXPECT_EQ(cloth.GetBlendWeight(), 0.0f);
    EXPECT_EQ(curtain.Renderer().GetCloth(), static_cast<ISkinnedCloth*>(&cloth));
    Frame(0.05);
    EXPECT_NEAR(cloth.GetBlendWeight(), 0.5f, 1e-5f) << "half of the 0.1 s fade";
    EXPECT_EQ(px->getNbMotionConstraints(), 9u);
    Frame(0.05);
    EXPECT_EQ(cloth.GetBlendWeight(), 1.0f);

    // A cloth whose component was disabled when its game object was loaded starts asleep.
    cloth.SetEnabled(false);
    curtain.go->SetActive(false);
    EXPECT_EQ(cloth.GetPxCloth(), nullptr);
    curtain.go->SetActive(true);
    ASSERT_NE(cloth.GetPxCloth(), nullptr);
    EXPECT_TRUE(cloth.GetPxCloth()->isSleeping());
}

TEST(Cloth, ANewMeshRebuildsWithDefaultsAndANewVertexCountKeepsTheCoefficients)
{
    ClothObject curtain(3, 3, true);
    Cloth& cloth = curtain.TheCloth();
    ASSERT_EQ(cloth.GetCoefficients()[0].maxDistance, 0.0f);
    // The same mesh with another row: rebuilt at the next hand-over, the coefficients resized.
    std::vector<Vector3f> grown;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            grown.emplace_back(float(c), -float(r), 0.0f);
    curtain.mesh->SetVertices(grown.data(), uint32_t(grown.size()));
    std::vector<Vector3f> normals(grown.size(), Vector3f(0, 0, 1));
    curtain.mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    Frame(0.02);
    EXPECT_EQ(cloth.GetNumMeshVertices(), 12u);
    ASSERT_EQ(cloth.GetCoefficients().size(), 12u);
    EXPECT_EQ(cloth.GetCoefficients()[0].maxDistance, 0.0f) << "kept";
    EXPECT_EQ(cloth.GetCoefficients()[11].maxDistance, 3.4028235e+38f) << "new entries take the default";

    // Another mesh: the renderer skins it at once for the cloth, which starts from the defaults.
    Mesh* other = MakeCurtain(2, 2);
    curtain.extraMeshes.push_back(other);
    curtain.Renderer().SetMesh(other);
    EXPECT_EQ(cloth.GetNumParticles(), 4u);
    for (const ClothConstrainCoefficients& c : cloth.GetCoefficients())
        EXPECT_EQ(c.maxDistance, 3.4028235e+38f);
    EXPECT_FALSE(cloth.HasFixedParticles());
}

TEST(Cloth, AFrameWithoutTimeStillWritesTheParticlesBack)
{
    ClothObject curtain(3, 3, true);
    Cloth& cloth = curtain.TheCloth();
    for (int i = 0; i < 10; ++i)
        Frame(0.02);
    const Vector3f simulated = curtain.VertexPosition(8);
    ASSERT_LT(simulated.y, -2.0f + 1e-3f);
    // Paused: the renderer skins again (the rest pose), the cloth does not step, the particles go back in.
    GetTimeManager().SetTimeScale(0.0f);
    AdvancePhysicsFrame(0.02);
    ASSERT_EQ(GetTimeManager().GetDeltaTime(), 0.0f);
    GetPlayerLoopCallbacks().physicsClothUpdate();
    GetTimeManager().SetTimeScale(1.0f);
    EXPECT_EQ(curtain.VertexPosition(8), simulated);
    EXPECT_EQ(cloth.GetParticlePositions()[8], simulated);
}

TEST(Cloth, SeparationConstraintsComeOnlyWithNormals)
{
    ClothObject curtain(3, 3, true);
    Cloth& cloth = curtain.TheCloth();
    for (ClothConstrainCoefficients& c : cloth.GetCoefficients())
        c.collisionSphereDistance = 0.1f;
    std::vector<Vector3f> positions(9), normals(9, Vector3f(0, 0, 1));
    for (int i = 0; i < 9; ++i)
        positions[size_t(i)] = Vector3f(float(i % 3), -float(i / 3), 0.0f);
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    physics->SetClothVertices(&cloth, positions.data(), nullptr, nullptr, int(sizeof(Vector3f)), false);
    EXPECT_EQ(cloth.GetPxCloth()->getNbSeparationConstraints(), 0u);
    // Interleaved positions and normals, as the renderer's vertex copy holds them.
    std::vector<Vector3f> interleaved;
    for (int i = 0; i < 9; ++i)
        interleaved.insert(interleaved.end(), {positions[size_t(i)], normals[size_t(i)]});
    physics->SetClothVertices(&cloth, interleaved.data(), interleaved.data() + 1, nullptr, int(2 * sizeof(Vector3f)), true);
    EXPECT_EQ(cloth.GetPxCloth()->getNbSeparationConstraints(), 9u);
    physics->SetClothVertices(&cloth, positions.data(), nullptr, nullptr, int(sizeof(Vector3f)), false);
    EXPECT_EQ(cloth.GetPxCloth()->getNbSeparationConstraints(), 0u) << "removed once normals stop coming";
}

TEST(Cloth, ARendererOutlivingItsClothForgetsIt)
{
    ClothObject curtain(3, 3, false);
    curtain.go->SetActive(false);
    Cloth& cloth = curtain.TheCloth();
    cloth.SetEnabled(false);
    cloth.SetEnabled(true); // links the renderer although the game object is inactive
    ASSERT_EQ(curtain.Renderer().GetCloth(), static_cast<ISkinnedCloth*>(&cloth));
    DestroyObjectChecked(&cloth, true);
    EXPECT_EQ(curtain.Renderer().GetCloth(), nullptr);
    curtain.go->SetActive(true);
    curtain.Renderer().SkinForCloth(); // nothing to hand over to
}

TEST(Cloth, WithoutARendererTheClothIsNotBuilt)
{
    Start();
    Zorvo::GameObject& go = MakePhysicsObject("Bare", {});
    LogCapture log;
    // Unchecked adding (no renderer comes first), as a damaged scene could hold it.
    AddComponentUnchecked(go, ClassID_Cloth, nullptr, nullptr, nullptr);
    Cloth& added = ComponentOf<Cloth>(go);
    added.InitializeCloth();
    EXPECT_EQ(added.GetPxCloth(), nullptr);
    EXPECT_TRUE(log.Contains("Cannot initialize Cloth: Missing SkinnedMeshRenderer component"));
    DestroyPhysicsObject(go);
}
