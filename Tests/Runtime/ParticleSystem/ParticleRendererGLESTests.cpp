// Particles drawn on the GL ES device and read back as pixels.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ParticleSystem/LegacyParticleRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/GLES/GLESProgramTest.h"
#include "Tests/Support/GLES/GLESTestSupport.h"

namespace ParticleGLESTesting
{
void StartEngineOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    EngineStartup startup;
    startup.registerClasses = {&RegisterPlayerClassImplementations, &RegisterTransformClass, &RegisterTagManagerClass,
                               &RegisterMeshClass, &RegisterShaderClasses, &RegisterTextureClasses, &RegisterCameraClass,
                               &RegisterRendererClasses, &RegisterParticleSystemClasses};
    StartEngine(startup);
}
} // namespace ParticleGLESTesting
using namespace ParticleGLESTesting;

class ParticleGLESTest : public GLESProgramTest
{
protected:
    void SetUp() override
    {
        StartEngineOnce();
        GLESDeviceTest::SetUp();
        UseProgram(kVertexColorGLSL);
        UseClipSpaceDrawing();
    }
    void TearDown() override
    {
        for (Zorvo::GameObject* go : m_Objects)
            DestroyGameObjectHierarchy(*go);
        m_Objects.clear();
        ParticleSystem::CleanupClass();
        GLESProgramTest::TearDown();
    }

    // One particle of the given size and colour at the position (clip space), simulated in place.
    ParticleSystem& MakeDot(const Vector3f& position, float size, ColorRGBA32 color, Vector3f velocity = Vector3f(0, 0, 0))
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Dot", "Transform", nullptr);
        m_Objects.push_back(go);
        static_cast<Transform*>(go->GetTransform())->SetPosition(position);
        AddComponent(*go, ClassID_ParticleSystem);
        ParticleSystem& s = *static_cast<ParticleSystem*>(go->GetComponentDerivedFrom(ClassID_ParticleSystem));
        s.Stop();
        s.Clear();
        s.GetShapeModule().enabled = false;
        EmissionModule& e = s.GetEmissionModule();
        e.rate.SetScalar(0.0f);
        e.m_BurstCount = 1;
        e.burstTimes[0] = 0.0f;
        e.burstCounts[0] = 1;
        InitialModule& initial = s.GetInitialModule();
        initial.startSpeed.SetScalar(0.0f);
        initial.startSize.SetScalar(size);
        initial.startRotation.SetScalar(0.0f);
        initial.startColor.maxColor = color;
        s.Play();
        s.Simulate(0.02f, false);
        if (s.GetParticleCount() == 1)
            s.GetParticles().velocity[0] = velocity;
        return s;
    }

    std::vector<Zorvo::GameObject*> m_Objects;
};

TEST_F(ParticleGLESTest, BillboardCoversItsSizeAroundTheParticle)
{
    ParticleSystem& s = MakeDot(Vector3f(0, 0, 0.5f), 0.5f, ColorRGBA32(255, 0, 0, 255));
    ASSERT_EQ(s.GetParticleCount(), 1u);
    s.GetRenderer()->Render(0, Channels());
    // A square from -0.25 to 0.25 of clip space.
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(kWidth / 2 + kWidth / 8 - 2, kHeight / 2 + kHeight / 8 - 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(kWidth / 2 + kWidth / 8 + 2, kHeight / 2), 0xFF000000u) << "right of the square";
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2 - kHeight / 8 - 2), 0xFF000000u) << "below the square";
}

TEST_F(ParticleGLESTest, StretchedParticleExtendsBehindItsVelocity)
{
    ParticleSystem& s = MakeDot(Vector3f(0.5f, 0, 0.5f), 0.25f, ColorRGBA32(0, 255, 0, 255), Vector3f(1, 0, 0));
    ParticleSystemRenderer& r = *s.GetRenderer();
    r.SetRenderMode(kParticleRenderStretched);
    r.GetRendererSettingsForWriting().lengthScale = 4.0f;
    r.Render(0, Channels());
    // From x = 0.5 back to 0.5 - 4 × 0.25 = -0.5, 0.25 wide.
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF00FF00u) << "the tail";
    EXPECT_EQ(Pixel(kWidth / 4 + 3, kHeight / 2), 0xFF00FF00u);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2 + kHeight / 8 + 2), 0xFF000000u) << "above the band";
    EXPECT_EQ(Pixel(kWidth / 8, kHeight / 2), 0xFF000000u) << "behind the tail";
}

TEST_F(ParticleGLESTest, RenderersWithOneMaterialDrawAsOneBatch)
{
    const ColorRGBA32 colors[3] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255)};
    std::vector<BatchItem> items;
    for (int i = 0; i < 3; ++i)
    {
        ParticleSystem& s = MakeDot(Vector3f(-0.5f + 0.5f * float(i), 0, 0.5f), 0.3f, colors[i]);
        BatchItem item;
        item.worldMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
        item.renderer = s.GetRenderer();
        item.subsetIndex = 0;
        item.transformType = 0;
        items.push_back(item);
    }
    ASSERT_TRUE(items[0].renderer->CanBatch());
    items[0].renderer->RenderMultiple(items.data(), 3, Channels(), true);
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF00FF00u);
    EXPECT_EQ(Pixel(3 * kWidth / 4, kHeight / 2), 0xFFFF0000u);
    EXPECT_EQ(Pixel(3 * kWidth / 8, kHeight / 2), 0xFF000000u) << "between the dots";
}

TEST_F(ParticleGLESTest, MeshParticlesDrawTheirMeshScaledAndTinted)
{
    Mesh* mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    // A unit square around the origin, its vertex colours white.
    const Vector3f corners[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0),
                                 Vector3f(-0.5f, 0.5f, 0)};
    mesh->SetVertices(corners, 4);
    const ColorRGBA32 white[4] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                  ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
    mesh->SetColors32(white, 4);
    const int32_t tris[] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(tris, 6, 0, kPrimitiveTriangles));

    ParticleSystem& s = MakeDot(Vector3f(-0.5f, 0, 0.5f), 0.5f, ColorRGBA32(0, 0, 255, 255));
    ParticleSystemRenderer& r = *s.GetRenderer();
    r.SetRenderMode(kParticleRenderMesh);
    r.SetMesh(0, mesh);
    r.CacheMeshes();
    ASSERT_EQ(r.GetCachedMesh(0), mesh);
    EXPECT_FALSE(r.CanBatch());
    r.Render(0, Channels());
    // Half a unit wide around x = -0.5: clip x from -0.75 to -0.25.
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), 0xFFFF0000u);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF000000u) << "right of the mesh";

    // A deleted mesh is forgotten at once and nothing more is drawn with it.
    DeleteObject(mesh);
    EXPECT_EQ(r.GetCachedMesh(0), nullptr);
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    r.Render(0, Channels());
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), 0xFF000000u);
}

TEST_F(ParticleGLESTest, LegacyRendererDrawsTheEmittersParticles)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Legacy", "Transform", nullptr);
    m_Objects.push_back(go);
    AddComponent(*go, ClassID_EllipsoidParticleEmitter);
    AddComponent(*go, ClassID_ParticleRenderer);
    auto& emitter = *static_cast<ParticleEmitter*>(go->GetComponentDerivedFrom(ClassID_ParticleEmitter));
    auto& renderer = *static_cast<ParticleRenderer*>(go->GetComponentDerivedFrom(ClassID_ParticleRenderer));
    LegacyParticle p{};
    p.position = Vector3f(-0.5f, 0, 0.5f);
    p.size = 0.5f;
    p.energy = p.startEnergy = 1.0f;
    p.color = ColorRGBA32(255, 0, 0, 255);
    emitter.GetParticles().push_back(p);
    p.position = Vector3f(0.5f, 0, 0.5f);
    p.color = ColorRGBA32(0, 0, 255, 255);
    p.rotation = 0.78539819f; // a diamond
    emitter.GetParticles().push_back(p);
    renderer.Render(0, Channels());
    // A square from clip x -0.75 to -0.25 in red; a blue diamond around x = 0.5.
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), 0xFF0000FFu);
    EXPECT_EQ(Pixel(kWidth / 8 + 2, kHeight / 2 + kHeight / 8 - 2), 0xFF0000FFu) << "square corner";
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFF000000u) << "between the particles";
    EXPECT_EQ(Pixel(3 * kWidth / 4, kHeight / 2), 0xFFFF0000u);
    EXPECT_EQ(Pixel(3 * kWidth / 4 + 9, kHeight / 2), 0xFFFF0000u) << "diamond tip beyond the square's side";
    EXPECT_EQ(Pixel(3 * kWidth / 4 + kWidth / 8 - 1, kHeight / 2 + kHeight / 8 - 1), 0xFF000000u) << "square corner cut";
    // The view matrix is restored after the draw.
    EXPECT_EQ(m_Device->GetViewMatrix().Get(0, 3), Matrix4x4f(Matrix4x4f::kIdentity).Get(0, 3));

    // Without particles nothing is drawn.
    emitter.ClearParticles();
    m_Device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    renderer.Render(0, Channels());
    EXPECT_EQ(Pixel(kWidth / 4, kHeight / 2), 0xFF000000u);
}
