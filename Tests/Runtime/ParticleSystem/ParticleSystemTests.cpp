// The particle system component on the engine: playback, the frame update with its jobs, the
// modules against hand-computed particles, the stored form and the sub-emitters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace ParticleSystemTesting
{
double gClock = 0.0;
void RegisterLegacyParticleTestClasses();
double Clock()
{
    return gClock;
}

void StartParticleTestEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    SetPlatformTimeQuery(&Clock);
    EngineStartup startup;
    startup.registerClasses = {&RegisterPlayerClassImplementations, &RegisterTransformClass, &RegisterTagManagerClass,
                               &RegisterMeshClass, &RegisterShaderClasses, &RegisterTextureClasses, &RegisterCameraClass,
                               &RegisterRendererClasses, &RegisterParticleSystemClasses, &RegisterLegacyParticleTestClasses};
    StartEngine(startup);
}

class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartParticleTestEngine();
        gClock = 10.0;
        Object* old = GetManagerPtrFromSlot(kTimeManager);
        if (old != nullptr)
            DeleteObject(old);
        m_Time = static_cast<TimeManager*>(CreateGameManagerFromCode(ClassID_TimeManager));
        SetManagerInSlot(kTimeManager, m_Time);
        m_Time->ResetTime(true);
        m_Time->SetCaptureFramerate(50);
        ResetAutomaticParticleSeedForTests();
        ParticlesModuleStartup();
    }
    void TearDown() override
    {
        for (Zorvo::GameObject* go : m_Objects)
            DestroyGameObjectHierarchy(*go);
        m_Objects.clear();
        ParticlesModuleShutdown();
        ParticleSystem::CleanupClass();
        Object* old = GetManagerPtrFromSlot(kTimeManager);
        if (old != nullptr)
            DeleteObject(old);
        SetManagerInSlot(kTimeManager, nullptr);
    }

    ParticleSystem& MakeSystem(const char* name = "Effect")
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
        m_Objects.push_back(go);
        AddComponent(*go, ClassID_ParticleSystem);
        ParticleSystem& s = *static_cast<ParticleSystem*>(go->GetComponentDerivedFrom(ClassID_ParticleSystem));
        s.Stop();
        s.Clear();
        s.GetSettings().randomSeed = 77;
        s.GetInitialModule().ResetSeed(s.GetSettings());
        s.GetShapeModule().ResetSeed(s.GetSettings());
        return s;
    }

    // One 0.02 s frame of the player loop's particle hooks.
    void Frame()
    {
        gClock += 0.02;
        m_Time->Update();
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }

    static void BurstOnly(ParticleSystem& s, int count, float lifetime)
    {
        EmissionModule& e = s.GetEmissionModule();
        e.rate.SetScalar(0.0f);
        e.m_BurstCount = 1;
        e.burstTimes[0] = 0.0f;
        e.burstCounts[0] = uint16_t(count);
        s.GetInitialModule().startLifetime.SetScalar(lifetime);
    }

    TimeManager* m_Time = nullptr;
    std::vector<Zorvo::GameObject*> m_Objects;
};
} // namespace ParticleSystemTesting
using namespace ParticleSystemTesting;

TEST_F(ParticleSystemTest, NewSystemHasItsThreeModulesAndARenderer)
{
    ParticleSystem& s = MakeSystem();
    EXPECT_TRUE(s.GetInitialModule().enabled);
    EXPECT_TRUE(s.GetShapeModule().enabled);
    EXPECT_TRUE(s.GetEmissionModule().enabled);
    EXPECT_FALSE(s.GetSizeModule().enabled);
    EXPECT_FALSE(s.GetCollisionModule().enabled);
    EXPECT_FALSE(s.GetSubModule().enabled);
    EXPECT_NE(s.GetRenderer(), nullptr) << "the reset adds a renderer";
    EXPECT_EQ(s.GetRenderer()->GetRendererType(), kRendererParticleSystem);
}

TEST_F(ParticleSystemTest, PlayStopAndClear)
{
    ParticleSystem& s = MakeSystem();
    s.GetShapeModule().enabled = false;
    s.GetEmissionModule().rate.SetScalar(100.0f);
    s.GetInitialModule().startLifetime.SetScalar(0.5f);
    s.Play();
    EXPECT_TRUE(s.IsListed());
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_GT(s.GetParticleCount(), 15u);
    s.Stop();
    const size_t atStop = s.GetParticleCount();
    Frame();
    EXPECT_LE(s.GetParticleCount(), atStop) << "nothing new after Stop";
    EXPECT_GT(s.GetParticleCount(), 0u) << "live particles go on";
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(s.GetParticleCount(), 0u);
    EXPECT_TRUE(s.IsStopped());
    EXPECT_FALSE(s.IsListed());

    s.Play();
    Frame();
    EXPECT_GT(s.GetParticleCount(), 0u);
    s.Clear();
    EXPECT_EQ(s.GetParticleCount(), 0u);
    EXPECT_TRUE(s.IsPlaying()) << "clearing a playing system keeps it emitting";
    s.Stop();
    s.Clear();
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(ParticleSystemTest, ParticlesAgeAndFlyAlongTheStartDirection)
{
    ParticleSystem& s = MakeSystem();
    s.GetShapeModule().enabled = false;
    BurstOnly(s, 4, 1.0f);
    s.GetInitialModule().startSpeed.SetScalar(2.0f);
    s.Play();
    Frame();
    ASSERT_EQ(s.GetParticleCount(), 4u);
    const ParticleBuffer& b = s.GetParticles();
    // Bursts are born at the end of their step; each later 0.02 s step adds 2 percent and 0.04 units.
    for (int i = 0; i < 10; ++i)
        Frame();
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(b.agePercent[i], 20.0f, 1e-3f);
        EXPECT_NEAR(b.position[i].z, 0.4f, 1e-4f);
        EXPECT_EQ(b.position[i].x, 0.0f);
    }
    EXPECT_GT(s.GetRenderer()->GetLocalBounds().m_Extent.z, 0.0f) << "the renderer got the bounds";
}

TEST_F(ParticleSystemTest, BoundsStayFiniteWhateverTheStoredSizesAndSpeeds)
{
    struct Case
    {
        float size, speed;
        bool procedural;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{inf, 1.0f, true},    {inf, 1.0f, false},   {3e38f, 3e38f, true},
                          {3e38f, 3e38f, false}, {1.0f, inf, false},   {std::nanf(""), 1.0f, false}};
    for (const Case& c : cases)
    {
        ParticleSystem& s = MakeSystem();
        BurstOnly(s, 8, 1.0f);
        s.GetInitialModule().startSize.SetScalar(c.size);
        s.GetInitialModule().startSpeed.SetScalar(c.speed);
        // A collision module rules out the procedural mode.
        s.GetCollisionModule().enabled = !c.procedural;
        s.Play();
        for (int i = 0; i < 5; ++i)
            Frame();
        const AABB& box = s.GetRenderer()->GetLocalBounds();
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_TRUE(std::isfinite(box.m_Center[a])) << c.size << " " << c.speed << " axis " << a;
            EXPECT_TRUE(std::isfinite(box.m_Extent[a]) && box.m_Extent[a] >= 0.0f) << c.size << " " << c.speed;
        }
    }
}

TEST_F(ParticleSystemTest, ModulesChangeParticlesAsComputedByHand)
{
    ParticleSystem& s = MakeSystem();
    s.GetShapeModule().enabled = false;
    BurstOnly(s, 1, 10.0f);
    s.GetInitialModule().startSpeed.SetScalar(0.0f);
    s.GetInitialModule().startRotation.SetScalar(0.0f);
    VelocityModule& velocity = s.GetVelocityModule();
    velocity.enabled = true;
    velocity.x.SetScalar(1.0f);
    velocity.y.SetScalar(0.0f);
    velocity.z.SetScalar(0.0f);
    RotationModule& rotation = s.GetRotationModule();
    rotation.enabled = true;
    rotation.curve.SetScalar(3.1415927f);
    s.Play();
    Frame();
    for (int i = 0; i < 50; ++i)
        Frame();
    const ParticleBuffer& b = s.GetParticles();
    ASSERT_EQ(b.GetCount(), 1u);
    EXPECT_NEAR(b.position[0].x, 1.0f, 1e-4f) << "one second at one unit per second";
    EXPECT_NEAR(b.rotation[0], 3.1415927f, 1e-4f) << "half a turn per second";
    EXPECT_EQ(b.velocity[0].x, 0.0f) << "module velocity is not accumulated";

    // Size and colour over lifetime act at draw time only.
    s.GetSizeModule().enabled = true;
    s.GetSizeModule().curve.SetScalar(-1.0f);
    ColorRGBA32 color;
    float size = 5.0f;
    ParticleRenderData data;
    data.colors = &color;
    data.sizes = &size;
    s.GetRenderValues(b, data, 0, 1);
    EXPECT_EQ(size, 0.0f) << "a negative factor draws size 0";
    EXPECT_EQ(b.size[0], 1.0f);

    // Velocity limit: magnitude 2, velocity (3, 4, 0), dampen 1.
    ParticleBuffer one;
    one.Resize(1);
    one.velocity[0] = Vector3f(3, 4, 0);
    one.moduleVelocity[0] = Vector3f(0, 0, 0);
    one.agePercent[0] = 0;
    one.randomSeed[0] = 1;
    ClampVelocityModule clamp;
    clamp.magnitude.SetScalar(2.0f);
    clamp.dampen = 1.0f;
    clamp.Update(s.GetSettings(), s.GetState(), one, 0, 1, 0.02f);
    EXPECT_NEAR(one.velocity[0].x, 1.2f, 1e-5f);
    EXPECT_NEAR(one.velocity[0].y, 1.6f, 1e-5f);
}

TEST_F(ParticleSystemTest, GravityWithoutPhysicsWarnsOnce)
{
    ResetParticleGravityWarningForTests();
    LogCapture log;
    ParticleSystem& a = MakeSystem("A");
    ParticleSystem& b = MakeSystem("B");
    a.GetInitialModule().gravityModifier = 1.0f;
    b.GetInitialModule().gravityModifier = 2.0f;
    a.Play();
    b.Play();
    Frame();
    Frame();
    EXPECT_EQ(log.Count("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default "
                        "value for gravity. Disable stripping in Player Settings to fix this."),
              1);
    EXPECT_NEAR(b.GetState().gravity.y, -19.62f, 1e-4f);
}

TEST_F(ParticleSystemTest, SameSeedGivesSameParticlesAndAutomaticSeedsCount)
{
    ParticleSystem& a = MakeSystem("A");
    ParticleSystem& b = MakeSystem("B");
    for (ParticleSystem* s : {&a, &b})
    {
        BurstOnly(*s, 20, 2.0f);
        s->GetInitialModule().startSize.SetTwoConstants(0.5f, 2.0f);
        s->Play();
    }
    Frame();
    Frame();
    ASSERT_EQ(a.GetParticleCount(), 20u);
    ASSERT_EQ(b.GetParticleCount(), 20u);
    for (size_t i = 0; i < 20; ++i)
    {
        EXPECT_EQ(a.GetParticles().position[i], b.GetParticles().position[i]);
        EXPECT_EQ(a.GetParticles().size[i], b.GetParticles().size[i]);
    }
    ResetAutomaticParticleSeedForTests();
    EXPECT_EQ(NextAutomaticParticleSeed(), 0x1338u);
    EXPECT_EQ(NextAutomaticParticleSeed(), 0x1339u);
}

TEST_F(ParticleSystemTest, StoredFormsKeepTheirTypeTrees)
{
    ParticleSystem& s = MakeSystem();
    TypeTree systemTree;
    TypeTreeBuildTransfer buildSystem(systemTree, 0);
    s.VirtualTransferTypeTree(buildSystem);
    const TypeTreeIterator root = systemTree.Root();
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.Type(), "ParticleSystem");
    // The component part, the eight settings, then the sixteen modules named by their classes.
    const char* const expected[] = {"m_GameObject", "lengthInSec", "startDelay", "speed", "randomSeed", "looping",
                                    "prewarm", "playOnAwake", "moveWithTransform", "InitialModule", "ShapeModule",
                                    "EmissionModule", "SizeModule", "RotationModule", "ColorModule", "UVModule",
                                    "VelocityModule", "ForceModule", "ExternalForcesModule", "ClampVelocityModule",
                                    "SizeBySpeedModule", "RotationBySpeedModule", "ColorBySpeedModule",
                                    "CollisionModule", "SubModule"};
    TypeTreeIterator child = root.FirstChild();
    for (const char* name : expected)
    {
        ASSERT_FALSE(child.IsNull()) << name;
        EXPECT_STREQ(child.Name(), name);
        child = child.Next();
    }
    EXPECT_TRUE(child.IsNull()) << "no field after the sub-emitter module";
    const struct
    {
        const char* path;
        const char* type;
        int version;
    } pinned[] = {{"ShapeModule", "ShapeModule", 2},
                  {"InitialModule.startColor.minColor", "ColorRGBA", 2},
                  {"CollisionModule.collidesWith", "BitField", 2}};
    for (const auto& k : pinned)
    {
        const TypeTreeIterator node = FindTypeTreeChildByPath(root, k.path);
        ASSERT_FALSE(node.IsNull()) << k.path;
        EXPECT_STREQ(node.Type(), k.type) << k.path;
        EXPECT_EQ(node.GetNode().m_Version, k.version) << k.path;
    }
    EXPECT_EQ(FindTypeTreeChildByPath(root, "CollisionModule.collidesWith.m_Bits").MetaFlags(), 0x400001u);

    TypeTree rendererTree;
    TypeTreeBuildTransfer buildRenderer(rendererTree, 0);
    s.GetRenderer()->VirtualTransferTypeTree(buildRenderer);
    EXPECT_STREQ(rendererTree.Root().Name(), "Base");
    EXPECT_STREQ(rendererTree.Root().Type(), "ParticleSystemRenderer");
    // After the renderer part, in the stored order (render mode first, sort mode after the floats).
    const char* const rendererFields[] = {"m_RenderMode",  "m_MaxParticleSize", "m_CameraVelocityScale",
                                          "m_VelocityScale", "m_LengthScale",     "m_SortingFudge",
                                          "m_NormalDirection", "m_SortMode",      "m_Mesh",
                                          "m_Mesh1",        "m_Mesh2",           "m_Mesh3"};
    std::vector<std::string> names;
    for (TypeTreeIterator it = rendererTree.Root().FirstChild(); !it.IsNull(); it = it.Next())
        names.push_back(it.Name());
    ASSERT_GE(names.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(names[names.size() - 12 + i], rendererFields[i]);
    EXPECT_STREQ(FindTypeTreeChildByPath(rendererTree.Root(), "m_Mesh3").Type(), "PPtr<Mesh>");
}

TEST_F(ParticleSystemTest, StoredFormClampsOnRead)
{
    ParticleSystem& s = MakeSystem();
    s.GetSettings().lengthInSec = 0.01f;
    s.GetSettings().speed = -3.0f;
    s.GetShapeModule().radius = 0.0f;
    s.GetCollisionModule().bounce = 3.0f;
    s.GetUVModule().cycles = 2.7f;
    dynamic_array<uint8_t> bytes = WriteFields(s);
    ParticleSystem& t = MakeSystem("Copy");
    // The bytes name the first system's game object: the copy keeps its own.
    Zorvo::GameObject& own = t.GetGameObject();
    ReadFields(t, bytes);
    t.SetGameObjectInternal(&own);
    EXPECT_FLOAT_EQ(t.GetSettings().lengthInSec, 0.1f);
    EXPECT_EQ(t.GetSettings().speed, 0.0f);
    EXPECT_FLOAT_EQ(t.GetShapeModule().radius, 0.01f);
    EXPECT_EQ(t.GetCollisionModule().bounce, 2.0f);
    EXPECT_EQ(t.GetUVModule().cycles, 2.0f);
    EXPECT_TRUE(t.GetInitialModule().startLifetime.isOptimized);
    EXPECT_TRUE(t.GetState().proceduralInvalid);
}

TEST_F(ParticleSystemTest, FrameResultsDoNotDependOnWorkerCount)
{
    auto run = [this](int workers) {
        if (JobQueueExists())
            DestroyJobQueue();
        if (workers > 0)
        {
            SetProcessorCountOverride(workers + 1);
            CreateJobQueue();
        }
        std::vector<std::vector<float>> trace;
        std::vector<ParticleSystem*> systems;
        for (int k = 0; k < 4; ++k)
        {
            ParticleSystem& s = MakeSystem("Traced");
            s.GetEmissionModule().rate.SetScalar(200.0f + 100.0f * float(k));
            s.GetInitialModule().startLifetime.SetScalar(0.3f);
            s.Play();
            systems.push_back(&s);
        }
        for (int f = 0; f < 30; ++f)
        {
            Frame();
            std::vector<float> row;
            for (ParticleSystem* s : systems)
            {
                row.push_back(float(s->GetParticleCount()));
                row.push_back(s->GetState().bounds.max.z);
            }
            trace.push_back(row);
        }
        for (ParticleSystem* s : systems)
        {
            s->Stop();
            s->Clear();
        }
        if (JobQueueExists())
            DestroyJobQueue();
        SetProcessorCountOverride(0);
        return trace;
    };
    const auto serial = run(0);
    EXPECT_EQ(run(1), serial);
    EXPECT_EQ(run(3), serial);
}

TEST_F(ParticleSystemTest, SimulateRestartSimulatesOnlyTheLastLifetime)
{
    ParticleSystem& s = MakeSystem();
    s.GetInitialModule().startLifetime.SetScalar(1.0f);
    s.Simulate(3.0f, true);
    EXPECT_TRUE(s.IsPaused());
    EXPECT_GT(s.GetParticleCount(), 0u);
    EXPECT_NEAR(s.GetState().time, 3.0f, 0.03f);

    ParticleSystem& once = MakeSystem("Once");
    once.GetSettings().looping = false;
    once.GetInitialModule().startLifetime.SetScalar(5.0f);
    LogCapture log;
    once.Simulate(100.0f, true);
    EXPECT_EQ(once.GetParticleCount(), 0u);
    EXPECT_TRUE(once.IsStopped());
    EXPECT_TRUE(log.Entries().empty());

    // Endless stepping is ruled out: a huge time or speed ends at once.
    ParticleSystem& fast = MakeSystem("Fast");
    fast.Simulate(1e9f, false);
    fast.SetPlaybackSpeed(1e30f);
    fast.Play();
    Frame();
    SUCCEED();
}

TEST_F(ParticleSystemTest, DeathSubEmitterGetsItsBurstAtTheDyingParticle)
{
    ParticleSystem& parent = MakeSystem("Parent");
    ParticleSystem& child = MakeSystem("Death");
    parent.GetShapeModule().enabled = false;
    BurstOnly(parent, 2, 0.1f);
    BurstOnly(child, 5, 1.0f);
    child.GetShapeModule().enabled = false;
    parent.GetSubModule().enabled = true;
    parent.GetSubModule().subEmitters[4] = PPtr<ParticleSystem>(&child);
    parent.Play();
    for (int i = 0; i < 8; ++i)
        Frame();
    EXPECT_EQ(parent.GetParticleCount(), 0u);
    EXPECT_EQ(child.GetParticleCount(), 10u) << "five for each dying parent particle";
    EXPECT_TRUE(child.GetState().isSubEmitter);
    EXPECT_TRUE(child.IsPlaying());
}

TEST_F(ParticleSystemTest, PlanesBounceParticles)
{
    ParticleSystem& s = MakeSystem();
    s.GetShapeModule().enabled = false;
    BurstOnly(s, 1, 10.0f);
    s.GetInitialModule().startSpeed.SetScalar(0.0f);
    Zorvo::GameObject* floor = CreateGameObjectWithComponents("Floor", "Transform", nullptr);
    m_Objects.push_back(floor);
    static_cast<Transform*>(floor->GetTransform())->SetPosition(Vector3f(0, -0.5f, 0));
    CollisionModule& c = s.GetCollisionModule();
    c.enabled = true;
    c.planes[0] = PPtr<Transform>(static_cast<Transform*>(floor->GetTransform()));
    c.bounce = 1.0f;
    c.dampen = 0.0f;
    s.Play();
    Frame();
    ASSERT_EQ(s.GetParticleCount(), 1u);
    s.GetParticles().velocity[0] = Vector3f(1, -10, 0);
    Frame();
    Frame();
    Frame();
    EXPECT_GT(s.GetParticles().velocity[0].y, 0.0f) << "the vertical speed is reversed";
    EXPECT_FLOAT_EQ(s.GetParticles().velocity[0].x, 1.0f) << "the horizontal speed stays";
    EXPECT_GE(s.GetParticles().position[0].y, -0.5f);
}
