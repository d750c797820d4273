// The legacy particle components: emission counts and positions from the shared generators, the
// animator's ageing, forces and colour keys, the world collider against a scripted ray source, and
// their stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ParticleSystem/LegacyParticleRenderer.h"
#include "Runtime/ParticleSystem/LegacyParticles.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Physics/IRaycast.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"

namespace ParticleSystemTesting
{
extern double gClock;
void StartParticleTestEngine();

// Destroys its own game object at once when a particle collision reaches it.
class CollisionDestroyer : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(CollisionDestroyer, Zorvo::Component, 41)
public:
    explicit CollisionDestroyer(int memLabel) : Zorvo::Component(memLabel) {}
    static void InitializeClass()
    {
        RegisterMessageHandler(kClassID, kOnParticleCollision, &DestroyOwner, ClassID_GameObject);
    }
    inline static int received = 0;

private:
    static void DestroyOwner(Zorvo::Component& receiver, int, MessageData&)
    {
        ++received;
        DestroyGameObjectHierarchy(receiver.GetGameObject());
    }
};
IMPLEMENT_OBJECT_CLASS(CollisionDestroyer)

void RegisterLegacyParticleTestClasses()
{
    SetClassImplementation(CollisionDestroyer::kClassID, &CollisionDestroyer::ProduceInstance, int(sizeof(CollisionDestroyer)),
                           &CollisionDestroyer::InitializeClass);
}
} // namespace ParticleSystemTesting

namespace
{
using ParticleSystemTesting::gClock;

class LegacyParticleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ParticleSystemTesting::StartParticleTestEngine();
        gClock = 10.0;
        if (Object* old = GetManagerPtrFromSlot(kTimeManager))
            DeleteObject(old);
        m_Time = static_cast<TimeManager*>(CreateGameManagerFromCode(ClassID_TimeManager));
        SetManagerInSlot(kTimeManager, m_Time);
        m_Time->ResetTime(true);
        m_Time->SetCaptureFramerate(50);
        ParticlesModuleStartup();
    }
    void TearDown() override
    {
        // Objects an animator destroyed are gone already.
        for (int id : m_IDs)
            if (auto* go = dynamic_object_cast<Zorvo::GameObject>(FindObjectInRegistry(id)))
                DestroyGameObjectHierarchy(*go);
        m_Objects.clear();
        m_IDs.clear();
        for (Mesh* mesh : m_Meshes)
            DestroyObjectChecked(mesh);
        m_Meshes.clear();
        ParticlesModuleShutdown();
        if (Object* old = GetManagerPtrFromSlot(kTimeManager))
            DeleteObject(old);
        SetManagerInSlot(kTimeManager, nullptr);
    }

    template<class T>
    T& Make(int classID, const char* name = "Legacy")
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
        m_Objects.push_back(go);
        m_IDs.push_back(go->GetInstanceID());
        AddComponent(*go, classID);
        return *static_cast<T*>(go->GetComponentDerivedFrom(classID));
    }
    template<class T>
    T& Add(Zorvo::Component& on, int classID)
    {
        AddComponent(on.GetGameObject(), classID);
        return *static_cast<T*>(on.GetGameObject().GetComponentDerivedFrom(classID));
    }
    static Transform& TransformOf(Zorvo::Component& c) { return *static_cast<Transform*>(c.GetGameObject().GetTransform()); }

    Mesh& NewMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        m_Meshes.push_back(mesh);
        return *mesh;
    }

    // A quiet emitter: no random velocity, no emitter movement, fixed settings.
    EllipsoidParticleEmitter& MakeEllipsoid()
    {
        EllipsoidParticleEmitter& e = Make<EllipsoidParticleEmitter>(ClassID_EllipsoidParticleEmitter);
        ReseedLegacyParticleRandoms();
        return e;
    }

    TimeManager* m_Time = nullptr;
    std::vector<Zorvo::GameObject*> m_Objects;
    std::vector<int> m_IDs;
    std::vector<Mesh*> m_Meshes;
};

std::vector<int> CountsPerFrame(ParticleEmitter& e, float dt, int frames)
{
    std::vector<int> counts;
    size_t before = e.GetParticles().size();
    for (int i = 0; i < frames; ++i)
    {
        e.UpdateEmitter(dt);
        counts.push_back(int(e.GetParticles().size() - before));
        before = e.GetParticles().size();
    }
    return counts;
}

TEST_F(LegacyParticleTest, RateModeCarriesTheFractionAndStopsAtTheReserve)
{
    EllipsoidParticleEmitter& e = MakeEllipsoid();
    EXPECT_TRUE(e.IsInActiveList());
    EXPECT_EQ(CountsPerFrame(e, 0.02f, 5), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(e.GetEmissionRemainder(), 0.0f);
    // Without an animator nothing dies: emission stops at the reserve of rate x life.
    CountsPerFrame(e, 0.02f, 200);
    EXPECT_EQ(e.GetParticles().size(), 150u);

    EllipsoidParticleEmitter& f = MakeEllipsoid();
    EXPECT_EQ(CountsPerFrame(f, 0.03f, 4), (std::vector<int>{1, 2, 1, 2}));

    EllipsoidParticleEmitter& big = MakeEllipsoid();
    big.minEmission = big.maxEmission = 10000.0f;
    CountsPerFrame(big, 1.0f, 3);
    EXPECT_EQ(big.GetParticles().size(), size_t(kMaxLegacyParticles));
}

TEST_F(LegacyParticleTest, OneShotBurstsOnlyWhenEmpty)
{
    EllipsoidParticleEmitter& e = MakeEllipsoid();
    e.m_OneShot = true;
    e.minEmission = e.maxEmission = 10.0f;
    EXPECT_EQ(CountsPerFrame(e, 0.02f, 3), (std::vector<int>{10, 0, 0}));
    e.ClearParticles();
    EXPECT_EQ(CountsPerFrame(e, 0.02f, 1), (std::vector<int>{10}));
    // A one-shot emitter starts empty when it is loaded or activated again.
    e.PostLoad(1);
    EXPECT_TRUE(e.GetParticles().empty());
}

TEST_F(LegacyParticleTest, NewParticlesFollowTheSeededGenerators)
{
    EllipsoidParticleEmitter& e = MakeEllipsoid();
    TransformOf(e).SetPosition(Vector3f(5, 0, 0));
    e.m_MinEmitterRange = 1.0f;
    e.m_Ellipsoid = Vector3f(2, 2, 2);
    e.minSize = 0.5f;
    e.maxSize = 0.5f;
    e.UpdateEmitter(0.02f);
    CountsPerFrame(e, 0.02f, 9);
    ASSERT_EQ(e.GetParticles().size(), 10u);
    std::vector<Vector3f> first;
    for (const LegacyParticle& p : e.GetParticles())
    {
        // A full shell: every particle on the ellipsoid surface around the (resting) emitter.
        EXPECT_NEAR(Magnitude(p.position - Vector3f(5, 0, 0)), 2.0f, 1e-4f);
        EXPECT_FLOAT_EQ(p.startEnergy, 3.0f);
        EXPECT_FLOAT_EQ(p.energy, 3.0f + 0.02f + 0.001f);
        EXPECT_FLOAT_EQ(p.size, 0.5f);
        EXPECT_EQ(p.color, ColorRGBA32(255, 255, 255, 255));
        EXPECT_EQ(Magnitude(p.velocity), 0.0f);
        first.push_back(p.position);
    }
    // The same emission after a reseed gives the same particles.
    e.ClearParticles();
    ReseedLegacyParticleRandoms();
    CountsPerFrame(e, 0.02f, 10);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(e.GetParticles()[i].position, first[i]);
}

TEST_F(LegacyParticleTest, EllipsoidTangentVelocityUsesTheUnrotatedOffset)
{
    EllipsoidParticleEmitter& e = MakeEllipsoid();
    e.m_MinEmitterRange = 1.0f;
    e.tangentVelocity = Vector3f(0, 0, 3); // radial only
    CountsPerFrame(e, 0.02f, 20);
    for (const LegacyParticle& p : e.GetParticles())
    {
        const Vector3f radial = p.position - Vector3f(0, 0, 0);
        EXPECT_NEAR(Magnitude(p.velocity), 3.0f, 1e-4f);
        EXPECT_NEAR(Dot(Normalize(radial), Normalize(p.velocity)), 1.0f, 1e-3f);
    }
}

TEST_F(LegacyParticleTest, MeshEmitterSystematicVerticesAndMissingMesh)
{
    MeshParticleEmitter& none = Make<MeshParticleEmitter>(ClassID_MeshParticleEmitter);
    TransformOf(none).SetPosition(Vector3f(1, 2, 3));
    CountsPerFrame(none, 0.02f, 3);
    ASSERT_EQ(none.GetParticles().size(), 3u);
    for (const LegacyParticle& p : none.GetParticles())
        EXPECT_EQ(p.position, Vector3f(1, 2, 3));

    Mesh& mesh = NewMesh();
    const Vector3f v[4] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(-1, 0, 0)};
    mesh.SetVertices(v, 4);
    const int32_t tris[] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh.SetTriangles(tris, 6, 0, kPrimitiveTriangles));
    MeshParticleEmitter& e = Make<MeshParticleEmitter>(ClassID_MeshParticleEmitter);
    e.m_Mesh = &mesh;
    e.m_Systematic = true;
    e.minEmission = e.maxEmission = 100.0f; // two per 0.02 s frame
    CountsPerFrame(e, 0.02f, 1);
    CountsPerFrame(e, 0.02f, 2);
    ASSERT_EQ(e.GetParticles().size(), 6u);
    const int expected[6] = {0, 1, 2, 3, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(e.GetParticles()[i].position, v[expected[i]]) << i;

    // On triangles: every point lies on one of the two triangles, and both are used.
    MeshParticleEmitter& t = Make<MeshParticleEmitter>(ClassID_MeshParticleEmitter);
    t.m_Mesh = &mesh;
    t.m_InterpolateTriangles = true;
    CountsPerFrame(t, 0.02f, 20);
    int onFirst = 0, onSecond = 0;
    for (const LegacyParticle& p : t.GetParticles())
    {
        const Vector3f& q = p.position;
        const bool first = q.x >= -1e-6f && std::fabs(q.x + q.y + q.z - 1.0f) < 1e-4f;
        const bool second = std::fabs(q.y) < 1e-6f && q.z >= -1e-6f && std::fabs(q.x) + q.z <= 1.0f + 1e-4f;
        EXPECT_TRUE(first || second) << q.x << " " << q.y << " " << q.z;
        onFirst += first;
        onSecond += second && !first;
    }
    EXPECT_GT(onFirst, 0);
    EXPECT_GT(onSecond, 0);
}

TEST_F(LegacyParticleTest, FrameHookSkipsPausedFramesAndInactiveEmitters)
{
    EXPECT_EQ(GetPlayerLoopCallbacks().particleModulesUpdate, &ParticleEmitter::UpdateAllEmitters);
    EllipsoidParticleEmitter& e = MakeEllipsoid();
    m_Time->SetTimeScale(0.0f); // paused: delta time 0
    gClock += 0.02;
    m_Time->Update();
    ParticleEmitter::UpdateAllEmitters();
    EXPECT_TRUE(e.GetParticles().empty());
    m_Time->SetTimeScale(1.0f);
    gClock += 0.02;
    m_Time->Update();
    ParticleEmitter::UpdateAllEmitters();
    EXPECT_EQ(e.GetParticles().size(), 1u);

    e.GetGameObject().SetActive(false);
    EXPECT_FALSE(e.IsInActiveList());
    EXPECT_FALSE(e.GetInfo().hadEverEmitted);
    gClock += 0.02;
    m_Time->Update();
    ParticleEmitter::UpdateAllEmitters();
    EXPECT_EQ(e.GetParticles().size(), 1u);
    e.GetGameObject().SetActive(true);
    EXPECT_TRUE(e.IsInActiveList());
}

// ---- Animator -----------------------------------------------------------------------------------

LegacyParticle RestingParticle(float energy = 2.0f)
{
    LegacyParticle p{};
    p.size = 1.0f;
    p.energy = p.startEnergy = energy;
    p.color = ColorRGBA32(255, 255, 255, 255);
    return p;
}

TEST_F(LegacyParticleTest, AnimatorForceDampingAndGrowth)
{
    ParticleAnimator& a = Make<ParticleAnimator>(ClassID_ParticleAnimator);
    PrivateParticleInfo info;
    info.useWorldSpace = true;
    info.maxEmitterParticleSize = 0.1f;
    info.maxEnergy = 3.0f;
    LegacyParticleArray particles(kMemTempAlloc);

    const struct
    {
        float damping, sizeGrow;
        Vector3f startVelocity, velocity;
        float size;
    } cases[] = {
        {1.0f, 0.0f, Vector3f(0, 0, 0), Vector3f(0, -0.981f, 0), 1.0f},
        {0.0f, 0.0f, Vector3f(4, 0, 0), Vector3f(0, -0.981f, 0), 1.0f}, // the old velocity is discarded
        {1.0f, -1.0f, Vector3f(0, 0, 0), Vector3f(0, -0.981f, 0), 0.0f},
    };
    for (const auto& c : cases)
    {
        a.damping = c.damping;
        a.sizeGrow = c.sizeGrow;
        a.force = Vector3f(0, -9.81f, 0);
        particles.clear();
        LegacyParticle p = RestingParticle();
        p.velocity = c.startVelocity;
        particles.push_back(p);
        a.UpdateAnimator(particles, info, 0.1f);
        ASSERT_EQ(particles.size(), 1u);
        EXPECT_NEAR(particles[0].velocity.x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(particles[0].velocity.y, c.velocity.y, 1e-5f);
        EXPECT_NEAR(particles[0].position.y, -0.0981f, 1e-5f); // velocity first, then position
        EXPECT_NEAR(particles[0].size, c.size, 1e-6f);
        EXPECT_NEAR(particles[0].energy, 1.9f, 1e-6f);
        EXPECT_EQ(info.aabbMin, particles[0].position);
        const float expectedMax = c.sizeGrow < 0 ? 0.1f : 0.1f;
        EXPECT_FLOAT_EQ(info.maxParticleSize, expectedMax);
    }
    a.sizeGrow = 1.0f;
    a.UpdateAnimator(particles, info, 0.1f);
    EXPECT_FLOAT_EQ(info.maxParticleSize, 0.1f * 8.0f); // (1 + 1)^maxEnergy
}

TEST_F(LegacyParticleTest, AnimatorRemovesDeadParticlesAndBlendsColourKeys)
{
    ParticleAnimator& a = Make<ParticleAnimator>(ClassID_ParticleAnimator);
    for (int i = 0; i < 5; ++i)
        a.colorAnimation[i] = ColorRGBA32(uint8_t(i * 50), 0, uint8_t(250 - i * 50), uint8_t(i * 60));
    PrivateParticleInfo info;
    LegacyParticleArray particles(kMemTempAlloc);
    particles.push_back(RestingParticle(0.05f)); // dies in this step
    particles.push_back(RestingParticle(0.05f)); // moved into the hole, also dies
    LegacyParticle mid = RestingParticle(1.501f + 0.1f);
    mid.startEnergy = 3.0f;
    particles.push_back(mid);
    LegacyParticle newborn = RestingParticle(3.0f + 0.1f + 0.001f);
    newborn.startEnergy = 3.0f;
    particles.push_back(newborn);
    a.UpdateAnimator(particles, info, 0.1f);
    ASSERT_EQ(particles.size(), 2u);
    // Half of the life: key 2 blended with weight 0 towards key 1.
    const LegacyParticle& half = particles[0].startEnergy == 3.0f && particles[0].energy < 2.0f ? particles[0] : particles[1];
    const LegacyParticle& young = &half == &particles[0] ? particles[1] : particles[0];
    EXPECT_EQ(half.color, a.colorAnimation[2]);
    // Birth: the first key, up to one 1/256 step per channel.
    EXPECT_NEAR(young.color.r, a.colorAnimation[0].r, 1);
    EXPECT_NEAR(young.color.b, a.colorAnimation[0].b, 1);
    EXPECT_NEAR(young.color.a, a.colorAnimation[0].a, 1);

    // A zero start life does not leave the key range.
    particles.clear();
    LegacyParticle zero = RestingParticle(1.0f);
    zero.startEnergy = 0.0f;
    particles.push_back(zero);
    a.UpdateAnimator(particles, info, 0.1f);
    EXPECT_NEAR(particles[0].color.r, a.colorAnimation[0].r, 1);
}

TEST_F(LegacyParticleTest, StopSimulationFreezesAndAutodestructFollowsTheBurst)
{
    Object* delayed = GetManagerPtrFromSlot(kDelayedCallManager);
    const bool ownDelayed = delayed == nullptr;
    if (ownDelayed)
    {
        delayed = ProduceObject(ClassID_DelayedCallManager, 0, kMemBaseObject, 0);
        SetManagerInSlot(kDelayedCallManager, delayed);
    }
    EllipsoidParticleEmitter& e = MakeEllipsoid();
    ParticleAnimator& a = Add<ParticleAnimator>(e, ClassID_ParticleAnimator);
    e.m_OneShot = true;
    e.minEmission = e.maxEmission = 4.0f;
    e.minEnergy = e.maxEnergy = 0.05f;
    a.stopSimulation = true;
    e.UpdateEmitter(0.02f);
    ASSERT_EQ(e.GetParticles().size(), 4u);
    const float energy = e.GetParticles()[0].energy;
    e.UpdateEmitter(0.02f);
    EXPECT_EQ(e.GetParticles()[0].energy, energy);

    a.stopSimulation = false;
    a.SetAutodestruct(true);
    EXPECT_EQ(a.GetAutodestructState(), 1);
    e.UpdateEmitter(0.02f);
    EXPECT_EQ(a.GetAutodestructState(), 2);
    for (int i = 0; i < 5; ++i)
        e.UpdateEmitter(0.02f);
    // The burst has died: no new burst, and the game object goes at the next delayed-call run.
    EXPECT_TRUE(e.GetParticles().empty());
    const int goID = e.GetGameObject().GetInstanceID();
    EXPECT_NE(FindObjectInRegistry(goID), nullptr);
    GetDelayedCallManager()->Update(0xFFFF);
    EXPECT_EQ(FindObjectInRegistry(goID), nullptr);
    if (ownDelayed)
    {
        SetManagerInSlot(kDelayedCallManager, nullptr);
        DeleteObject(delayed);
    }
}

TEST_F(LegacyParticleTest, AutodestructWaitsForAnEmission)
{
    EllipsoidParticleEmitter& e = MakeEllipsoid();
    ParticleAnimator& a = Add<ParticleAnimator>(e, ClassID_ParticleAnimator);
    e.m_Emit = false;
    a.SetAutodestruct(true);
    for (int i = 0; i < 3; ++i)
        e.UpdateEmitter(0.02f);
    EXPECT_FALSE(a.ShouldAutodestruct(e.GetInfo()));
    EXPECT_EQ(a.GetAutodestructState(), 1);
}

// ---- World collider -----------------------------------------------------------------------------

// A floor at y = 0 on layer bit 0, and a record of the rays asked for.
class FloorRaycast final : public IRaycast
{
public:
    int rays = 0;
    size_t IntersectSegments(const dynamic_array<RaycastSegment>&, SegmentHit*, size_t, int32_t, bool, int) override
    {
        return 0;
    }
    bool Raycast(const Ray& ray, float maxDistance, int32_t layerMask, int, RaycastHit& hit) override
    {
        ++rays;
        if ((layerMask & 1) == 0 || ray.direction.y >= 0.0f)
            return false;
        const float t = -ray.origin.y / ray.direction.y;
        if (t < 0.0f || t > maxDistance)
            return false;
        hit.point = ray.GetPoint(t);
        hit.normal = Vector3f(0, 1, 0);
        hit.distance = t;
        hit.collider = nullptr;
        return true;
    }
    void RaycastAll(const Ray&, float, int32_t, int, dynamic_array<RaycastHit>&) override {}
    Zorvo::GameObject* GetHitGameObject(const RaycastHit&) override { return hitObject; }
    Zorvo::GameObject* hitObject = nullptr;
};

TEST_F(LegacyParticleTest, ColliderBouncesKillsAndMasks)
{
    FloorRaycast floor;
    IRaycast* previous = GetIRaycast();
    SetIRaycast(&floor);
    WorldParticleCollider& c = Make<WorldParticleCollider>(ClassID_WorldParticleCollider);
    PrivateParticleInfo info;
    info.useWorldSpace = true;

    const struct
    {
        const char* name;
        float bounce, energyLoss, minKill;
        uint32_t mask;
        float endY; // position the particle ends at this frame
        size_t alive;
        Vector3f velocity;
    } cases[] = {
        {"reflects", 1.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0.51f * 0.2f, 1, Vector3f(0, 5, 0)},
        {"stops and dies", 0.0f, 0.0f, 0.1f, 0xFFFFFFFFu, 0, 0, Vector3f(0, 0, 0)},
        {"loses its life", 1.0f, 2.0f, 0.0f, 0xFFFFFFFFu, 0, 0, Vector3f(0, 0, 0)},
        {"other layers", 1.0f, 0.0f, 0.0f, 0u, -0.05f, 1, Vector3f(0, -5, 0)},
        {"within half its size", 1.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0.51f * 0.2f, 1, Vector3f(0, 5, 0)},
    };
    for (const auto& k : cases)
    {
        c.m_BounceFactor = k.bounce;
        c.m_CollisionEnergyLoss = k.energyLoss;
        c.m_MinKillVelocity = k.minKill;
        c.m_CollidesWith = k.mask;
        LegacyParticleArray particles(kMemTempAlloc);
        LegacyParticle p = RestingParticle(2.0f);
        p.size = 0.2f;
        p.velocity = Vector3f(0, -5, 0);
        // Moved 0.1 this frame and ended 0.05 below the floor (0.09 above for the near miss).
        p.position = Vector3f(0, std::strcmp(k.name, "within half its size") == 0 ? 0.09f : -0.05f, 0);
        particles.push_back(p);
        c.UpdateParticleCollisions(particles, info, 0.02f);
        ASSERT_EQ(particles.size(), k.alive) << k.name;
        if (k.alive == 1)
        {
            EXPECT_NEAR(particles[0].position.y, k.endY, 1e-5f) << k.name;
            EXPECT_NEAR(particles[0].velocity.y, k.velocity.y, 1e-5f) << k.name;
        }
    }
    // A particle at rest never asks for a ray.
    floor.rays = 0;
    LegacyParticleArray resting(kMemTempAlloc);
    resting.push_back(RestingParticle());
    c.UpdateParticleCollisions(resting, info, 0.02f);
    EXPECT_EQ(floor.rays, 0);
    SetIRaycast(previous);
}

// A handler that destroys the emitter's game object in the middle of the collision pass: the pass and
// the frame's other emitters go on without touching what was freed.
TEST_F(LegacyParticleTest, ACollisionHandlerMayDestroyTheEmitter)
{
    FloorRaycast floor;
    floor.hitObject = &Make<Transform>(ClassID_Transform, "Wall").GetGameObject();
    IRaycast* previous = GetIRaycast();
    SetIRaycast(&floor);
    ParticleSystemTesting::CollisionDestroyer::received = 0;
    EllipsoidParticleEmitter* emitters[2] = {&MakeEllipsoid(), &MakeEllipsoid()};
    const int secondID = emitters[1]->GetInstanceID();
    for (EllipsoidParticleEmitter* e : emitters)
    {
        WorldParticleCollider& c = Add<WorldParticleCollider>(*e, ClassID_WorldParticleCollider);
        c.m_SendCollisionMessage = true;
        AddComponent(e->GetGameObject(), ParticleSystemTesting::CollisionDestroyer::kClassID);
        for (int i = 0; i < 3; ++i)
        {
            LegacyParticle p = RestingParticle(2.0f);
            p.velocity = Vector3f(0, -5, 0);
            p.position = Vector3f(float(i), -0.05f, 0);
            e->GetParticles().push_back(p);
        }
    }
    gClock += 0.02;
    m_Time->Update();
    ParticleEmitter::UpdateAllEmitters();
    EXPECT_EQ(ParticleSystemTesting::CollisionDestroyer::received, 2) << "one message per emitter, then it was gone";
    EXPECT_EQ(FindObjectInRegistry(secondID), nullptr);
    SetIRaycast(previous);
}

// ---- Stored forms -------------------------------------------------------------------------------

struct Stored
{
    TypeTree tree;
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
};

Stored Store(Object& object)
{
    Stored stored;
    TypeTreeBuildTransfer build(stored.tree, 0);
    object.VirtualTransferTypeTree(build);
    MemoryCacheWriter sink(stored.bytes);
    WriteTransfer write;
    write.GetCache().Init(&sink);
    object.VirtualTransferWrite(write);
    write.GetCache().Finish();
    return stored;
}

void ReadTolerant(Object& object, const Stored& stored)
{
    MemoryCacheReader source(stored.bytes);
    TolerantReadTransfer read;
    read.SetupRead(stored.tree.Root(), 0, stored.bytes.size(), 0, kMemTempAlloc);
    read.GetCache().Init(&source, 0, stored.bytes.size());
    object.VirtualTransferTolerantRead(read);
    read.GetCache().End();
}

TEST_F(LegacyParticleTest, StoredFormsAndVersions)
{
    EllipsoidParticleEmitter& e = MakeEllipsoid();
    MeshParticleEmitter& m = Make<MeshParticleEmitter>(ClassID_MeshParticleEmitter);
    ParticleAnimator& a = Make<ParticleAnimator>(ClassID_ParticleAnimator);
    WorldParticleCollider& c = Make<WorldParticleCollider>(ClassID_WorldParticleCollider);
    const struct
    {
        Object* object;
        int version;
        const char* field;
        const char* type;
    } cases[] = {
        {&e, 2, "Simulate in Worldspace?", "bool"},
        {&m, 2, "m_Mesh", "PPtr<Mesh>"},
        {&a, 1, "colorAnimation[4]", "ColorRGBA"},
        {&c, 1, "m_CollidesWith", "BitField"},
    };
    for (const auto& k : cases)
    {
        Stored s = Store(*k.object);
        EXPECT_EQ(s.tree.Nodes()[0].m_Version, k.version) << k.field;
        EXPECT_STREQ(FindTypeTreeChildByPath(s.tree.Root(), k.field).Type(), k.type) << k.field;
    }

    // The first version kept the velocity share 40 times larger.
    e.emitterVelocityScale = 2.0f;
    Stored old = Store(e);
    old.tree.Nodes()[0].m_Version = 1;
    EllipsoidParticleEmitter& read = MakeEllipsoid();
    // The stored fields name the other component's game object: each reader keeps its own.
    Zorvo::GameObject& reader = read.GetGameObject();
    ReadTolerant(read, old);
    read.SetGameObjectInternal(&reader);
    EXPECT_FLOAT_EQ(read.emitterVelocityScale, 0.05f);

    // Damping is kept in [0, 1]; the autodestruct state follows the stored flag.
    a.damping = 3.0f;
    a.SetAutodestruct(true);
    Stored animator = Store(a);
    ParticleAnimator& b = Make<ParticleAnimator>(ClassID_ParticleAnimator);
    Zorvo::GameObject& own = b.GetGameObject();
    ReadTolerant(b, animator);
    b.SetGameObjectInternal(&own);
    EXPECT_EQ(b.damping, 1.0f);
    EXPECT_EQ(b.GetAutodestructState(), 1);
}

// ---- Renderer -----------------------------------------------------------------------------------

LegacyParticle ParticleAt(const Vector3f& position, float size)
{
    LegacyParticle p = RestingParticle(3.0f);
    p.position = position;
    p.size = size;
    return p;
}

LegacyQuadContext PlainContext()
{
    LegacyQuadContext c;
    c.toView.SetIdentity();
    return c;
}

TEST_F(LegacyParticleTest, RendererFrameTableAndTextureCoordinates)
{
    ParticleRenderer& r = Make<ParticleRenderer>(ClassID_ParticleRenderer);
    r.UpdateUVFrames();
    EXPECT_TRUE(r.GetUVFrames().empty());
    r.GetSettings().xTile = 2;
    r.GetSettings().yTile = 2;
    r.UpdateUVFrames();
    ASSERT_EQ(r.GetUVFrames().size(), 4u);
    EXPECT_FLOAT_EQ(r.GetUVFrames()[0].u, 0.0f);
    EXPECT_FLOAT_EQ(r.GetUVFrames()[0].v, 0.5f); // top-left quarter
    EXPECT_FLOAT_EQ(r.GetUVFrames()[3].u, 0.5f);
    EXPECT_FLOAT_EQ(r.GetUVFrames()[3].v, 0.0f);

    const struct
    {
        float cycles, life;
        int frame;
    } cases[] = {{1, 1.0f, 0}, {1, 0.7f, 1}, {1, 0.4f, 2}, {1, 0.01f, 3}, {2, 0.9f, 0}, {2, 0.7f, 2}, {2, 0.4f, 0}};
    for (const auto& k : cases)
    {
        LegacyRendererSettings settings = r.GetSettings();
        settings.cycles = k.cycles;
        LegacyParticle p = ParticleAt(Vector3f(0, 0, -5), 1.0f);
        p.energy = 3.0f * k.life;
        LegacyParticleVertex v[4];
        WriteLegacyParticleQuads(PlainContext(), settings, r.GetUVFrames().data(), 4, &p, 1, v);
        const LegacyUVFrame& f = r.GetUVFrames()[size_t(k.frame)];
        EXPECT_FLOAT_EQ(v[3].u, f.u) << k.cycles << " " << k.life;
        EXPECT_FLOAT_EQ(v[3].v, f.v) << k.cycles << " " << k.life;
        EXPECT_FLOAT_EQ(v[1].u, f.u + 0.5f);
        EXPECT_FLOAT_EQ(v[1].v, f.v + 0.5f);
    }
    // The largest grid builds its table; a larger (damaged) one builds none and draws the whole texture.
    r.GetSettings().xTile = 256;
    r.GetSettings().yTile = 256;
    r.UpdateUVFrames();
    EXPECT_EQ(r.GetUVFrames().size(), 65536u);
    r.GetSettings().xTile = 257;
    r.UpdateUVFrames();
    EXPECT_TRUE(r.GetUVFrames().empty());
    r.GetSettings().xTile = 0x7FFFFFFF;
    r.GetSettings().yTile = 0x7FFFFFFF;
    r.UpdateUVFrames();
    EXPECT_TRUE(r.GetUVFrames().empty());

    // Without frames: the whole texture.
    LegacyParticle p = ParticleAt(Vector3f(0, 0, -5), 1.0f);
    LegacyParticleVertex v[4];
    WriteLegacyParticleQuads(PlainContext(), LegacyRendererSettings(), nullptr, 0, &p, 1, v);
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[0].v, 1.0f);
    EXPECT_EQ(v[2].u, 1.0f);
    EXPECT_EQ(v[2].v, 0.0f);
}

TEST_F(LegacyParticleTest, RendererQuadShapesAndSizeLimit)
{
    LegacyRendererSettings settings;
    LegacyParticleVertex v[8];

    // Billboard: a square of the particle's size around it, normal towards the viewer.
    LegacyParticle p = ParticleAt(Vector3f(1, 2, -5), 2.0f);
    p.color = ColorRGBA32(10, 20, 30, 40);
    WriteLegacyParticleQuads(PlainContext(), settings, nullptr, 0, &p, 1, v);
    EXPECT_EQ(v[0].position, Vector3f(0, 3, -5));
    EXPECT_EQ(v[1].position, Vector3f(2, 3, -5));
    EXPECT_EQ(v[2].position, Vector3f(2, 1, -5));
    EXPECT_EQ(v[3].position, Vector3f(0, 1, -5));
    EXPECT_EQ(v[2].normal, Vector3f(0, 0, 1));
    EXPECT_EQ(v[2].color, p.color);

    // Perspective limit: at depth 10 with near 1 and a limit width of 0.1, at most 1 unit wide.
    LegacyQuadContext limited = PlainContext();
    limited.limitSizes = true;
    limited.viewWidth = 0.1f;
    limited.nearClip = 1.0f;
    LegacyParticle big = ParticleAt(Vector3f(0, 0, -10), 5.0f);
    WriteLegacyParticleQuads(limited, settings, nullptr, 0, &big, 1, v);
    EXPECT_NEAR(v[1].position.x - v[0].position.x, 1.0f, 1e-5f);

    // Turned billboards: once a particle is turned, later ones use the turned corners too.
    LegacyParticle pair[2] = {ParticleAt(Vector3f(0, 0, -5), 2.0f), ParticleAt(Vector3f(0, 0, -5), 2.0f)};
    pair[0].rotation = 1.5707964f;
    WriteLegacyParticleQuads(PlainContext(), settings, nullptr, 0, pair, 2, v);
    EXPECT_NEAR(v[0].position.x, 1.0f, 1e-5f); // (-1, 1) turned a quarter: (1, 1)
    EXPECT_NEAR(v[0].position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(v[4].position.x, -1.0f, 1e-5f);

    // Stretched at rest: the direction falls back to x and the quad is a vertical segment.
    settings.mode = kLegacyStretched;
    LegacyParticle rest = ParticleAt(Vector3f(0, 0, -5), 2.0f);
    WriteLegacyParticleQuads(PlainContext(), settings, nullptr, 0, &rest, 1, v);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v[i].position.x, 0.0f);
    EXPECT_EQ(v[0].position.y, 1.0f);
    EXPECT_EQ(v[3].position.y, -1.0f);

    // Stretched along its velocity: from the particle to 2 sizes ahead (length scale 2).
    LegacyParticle moving = ParticleAt(Vector3f(0, 0, -5), 1.0f);
    moving.velocity = Vector3f(3, 0, 0);
    WriteLegacyParticleQuads(PlainContext(), settings, nullptr, 0, &moving, 1, v);
    EXPECT_NEAR(v[1].position.x - v[0].position.x, 2.0f, 1e-5f);
    EXPECT_NEAR(v[0].position.y - v[3].position.y, 1.0f, 1e-5f);

    // Horizontal: a square in the x-z plane.
    settings.mode = kLegacyHorizontal;
    LegacyParticle flat = ParticleAt(Vector3f(0, 0, -5), 2.0f);
    WriteLegacyParticleQuads(PlainContext(), settings, nullptr, 0, &flat, 1, v);
    EXPECT_EQ(v[0].position, Vector3f(-1, 0, -4));
    EXPECT_EQ(v[2].position, Vector3f(1, 0, -6));
}

TEST_F(LegacyParticleTest, RendererSortsBackToFrontInPlace)
{
    Matrix4x4f view;
    view.SetIdentity();
    LegacyParticle sorted[3] = {ParticleAt(Vector3f(0, 0, -9), 1), ParticleAt(Vector3f(1, 0, -5), 1),
                                ParticleAt(Vector3f(2, 0, -1), 1)};
    SortLegacyParticlesBackToFront(view, sorted, 3);
    EXPECT_EQ(sorted[0].position.x, 0.0f);
    EXPECT_EQ(sorted[1].position.x, 1.0f);
    EXPECT_EQ(sorted[2].position.x, 2.0f);
    LegacyParticle mixed[4] = {ParticleAt(Vector3f(0, 0, -1), 1), ParticleAt(Vector3f(1, 0, -9), 1),
                               ParticleAt(Vector3f(2, 0, -5), 1), ParticleAt(Vector3f(3, 0, -5), 1)};
    SortLegacyParticlesBackToFront(view, mixed, 4);
    const float order[4] = {1, 2, 3, 0}; // farthest first; equal depths keep their order
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mixed[i].position.x, order[i]) << i;
}

TEST_F(LegacyParticleTest, RendererBoundsAndStoredForm)
{
    EllipsoidParticleEmitter& e = MakeEllipsoid();
    ParticleAnimator& a = Add<ParticleAnimator>(e, ClassID_ParticleAnimator);
    (void)a;
    ParticleRenderer& r = Add<ParticleRenderer>(e, ClassID_ParticleRenderer);
    ASSERT_NE(&r, nullptr);
    TransformOf(e).SetPosition(Vector3f(10, 0, 0));
    e.m_Ellipsoid = Vector3f(0, 0, 0);
    e.maxSize = e.minSize = 1.0f;
    e.UpdateEmitter(0.02f);
    r.UpdateRenderer();
    EXPECT_TRUE(r.GetVisible());
    r.UpdateTransformInfo();
    const TransformInfo& info = r.GetTransformInfo();
    EXPECT_NEAR(info.worldAABB.m_Center.x, 10.0f, 1e-4f);
    EXPECT_NEAR(info.worldAABB.m_Extent.x, 0.70710677f, 1e-4f);
    EXPECT_NEAR(info.localAABB.m_Center.x, 0.0f, 1e-4f);

    Stored s = Store(r);
    EXPECT_EQ(s.tree.Nodes()[0].m_Version, 2);
    const TypeTreeIterator uvNode = FindTypeTreeChildByPath(s.tree.Root(), "UV Animation");
    ASSERT_TRUE(uvNode);
    EXPECT_STREQ(uvNode.Type(), "UVAnimation");
    ASSERT_TRUE(uvNode.FirstChild());
    EXPECT_STREQ(uvNode.FirstChild().Name(), "x Tile");

    // The first version kept only a frame count, read as the number of columns.
    Stored old = Store(r);
    old.tree.Nodes()[0].m_Version = 1;
    dynamic_array<TypeTreeNode>& nodes = old.tree.Nodes();
    ASSERT_GE(nodes.size(), 4u);
    TypeTreeNode& uv = nodes[nodes.size() - 4];
    ASSERT_STREQ(old.tree.GetString(uv.m_NameStrOffset), "UV Animation");
    uv.m_NameStrOffset = old.tree.StoreString("m_AnimatedTextureCount");
    uv.m_TypeStrOffset = old.tree.StoreString("int");
    uv.m_ByteSize = 4;
    nodes.resize_uninitialized(nodes.size() - 3);
    old.tree.ByteOffsets().resize_uninitialized(std::min(old.tree.ByteOffsets().size(), nodes.size()));
    const int32_t four = 4;
    old.bytes.resize_uninitialized(old.bytes.size() - 8);
    std::memcpy(old.bytes.data() + old.bytes.size() - 4, &four, 4);
    ParticleRenderer& read = Make<ParticleRenderer>(ClassID_ParticleRenderer);
    Zorvo::GameObject& reader = read.GetGameObject();
    ReadTolerant(read, old);
    read.SetGameObjectInternal(&reader);
    EXPECT_EQ(read.GetSettings().xTile, 4);
    EXPECT_EQ(read.GetSettings().yTile, 1);
}

TEST_F(LegacyParticleTest, MeshFilterHandsItsMeshToTheMeshEmitter)
{
    Mesh& first = NewMesh();
    Mesh& second = NewMesh();
    MeshFilter& filter = Make<MeshFilter>(ClassID_MeshFilter);
    filter.SetSharedMeshID(first.GetInstanceID());
    // Added later: the filter hands its mesh over when the emitter joins the game object.
    MeshParticleEmitter& emitter = Add<MeshParticleEmitter>(filter, ClassID_MeshParticleEmitter);
    EXPECT_EQ(emitter.m_Mesh.GetInstanceID(), first.GetInstanceID());
    filter.SetSharedMeshID(second.GetInstanceID());
    EXPECT_EQ(emitter.m_Mesh.GetInstanceID(), second.GetInstanceID());
    filter.SetSharedMeshID(0);
    EXPECT_EQ(emitter.m_Mesh.GetInstanceID(), 0);
}

TEST_F(LegacyParticleTest, SceneLoadReseedsAndRunsTheEmitterPass)
{
    EllipsoidParticleEmitter& e = MakeEllipsoid();
    for (Xorshift128* r : {&LegacyEmitterRandom(), &LegacyEllipsoidRandom(), &LegacyMeshRandom(), &LegacyAnimatorRandom()})
        r->Next();
    GetGlobalCallbacks()[kCallbackAfterSceneLoadCleanup].Invoke();
    const uint32_t seeds[4] = {5, 3, 4, 2};
    const Xorshift128* generators[4] = {&LegacyEmitterRandom(), &LegacyEllipsoidRandom(), &LegacyMeshRandom(),
                                        &LegacyAnimatorRandom()};
    for (int i = 0; i < 4; ++i)
    {
        const Xorshift128 fresh(seeds[i]);
        EXPECT_EQ(generators[i]->w, fresh.w) << i;
        EXPECT_EQ(generators[i]->x, fresh.x) << i;
    }
    // The scene-loaded step runs the emitters once with the frame's delta time.
    gClock += 0.02;
    m_Time->Update();
    GetGlobalCallbacks()[kCallbackSceneLoaded].Invoke();
    EXPECT_EQ(e.GetParticles().size(), 1u);
}
} // namespace
