// Camera culling through baked occlusion data, on the GL ES device: two rooms joined by a door,
// the camera in the first. Renderers the door does not show are culled (and so not drawn), with
// the door open, closed, and open again when its game object goes inactive; lights and shadow
// casters that cannot reach what is seen are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Core/IUmbra.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Occlusion/OcclusionPortal.h"
#include "Runtime/Occlusion/SceneSettings.h"
#include "Runtime/Occlusion/UmbraModule.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/ShadowTestSupport.h"
#include "Tests/Support/JobQueueOfWorkers.h"
#include "Tools/OcclusionBake/OcclusionBaker.h"

namespace OcclusionCullingTesting
{
constexpr uint32_t kOcclRed = CameraTestRGBA(255, 0, 0);
constexpr uint32_t kOcclBlue = CameraTestRGBA(0, 0, 255);
constexpr uint32_t kOcclBackground = CameraTestRGBA(0, 0, 0, 255);

const bool gOcclusionClassesAdded = (CameraTestExtraClasses().push_back(&RegisterOcclusionClasses), true);

// The scene settings hold the data and the portals; the baked objects are the camera tests' own
// renderers, which no object list can name, so this source hands them to the renderer scene.
class TestOcclusionSource final : public RendererSceneOcclusionSource
{
public:
    OcclusionData* GetSceneOcclusionData() override
    {
        SceneSettings* settings = GetSceneSettingsPtr();
        return settings != nullptr ? settings->GetOcclusionData() : nullptr;
    }
    BaseRenderer* GetSceneOcclusionRenderer(int index) override
    {
        return index >= 0 && size_t(index) < renderers.size() ? renderers[size_t(index)] : nullptr;
    }
    std::vector<BaseRenderer*> renderers;
};

OcclusionBakeBox QuadBox(const Vector3f& p)
{
    return OcclusionBakeBox{{p.x - 1, p.y - 1, p.z}, {p.x + 1, p.y + 1, p.z}};
}
} // namespace OcclusionCullingTesting

using namespace OcclusionCullingTesting;

class OcclusionCulling : public CameraGLESTest
{
protected:
    void SetUp() override
    {
        CameraGLESTest::SetUp();
        OcclusionModuleStartup();
        SetRendererSceneOcclusionSource(&m_Source);
        m_Settings = static_cast<SceneSettings*>(CreateGameManagerFromCode(ClassID_SceneSettings));
        SetManagerInSlot(kSceneSettings, m_Settings);
    }

    void TearDown() override
    {
        if (m_Door != nullptr)
            DestroyGameObjectHierarchy(*m_Door);
        DestroyObjectChecked(m_Settings);
        SetRendererSceneOcclusionSource(nullptr);
        GetRendererScene().InitializeOcclusion(); // nothing loaded: the static part goes
        OcclusionModuleShutdown();
        CameraGLESTest::TearDown();
    }

    // Room A (z -1..6) holds the camera at the origin looking along +Z; room B (z 6..20) lies
    // behind a door of x -1..1, y -1..1 in the wall at z = 6.
    void BakeRooms(const std::vector<Vector3f>& objects)
    {
        OcclusionBakeScene scene;
        scene.cells.push_back(OcclusionBakeBox{{-10, -10, -1}, {10, 10, 6}});
        scene.cells.push_back(OcclusionBakeBox{{-10, -10, 6}, {10, 10, 20}});
        scene.portals.push_back(OcclusionBakeBox{{-1, -1, 5.9f}, {1, 1, 6.1f}});
        for (const Vector3f& p : objects)
            scene.objects.push_back(QuadBox(p));
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(BakeOcclusionData(scene, bytes, error)) << error;
        m_Settings->SetOcclusionDataBytes(bytes.data(), uint32_t(bytes.size()));
        ASSERT_NE(m_Settings->GetOcclusionData(), nullptr);
        // Portals are numbered after the objects.
        m_Settings->GetPVSObjectsArray().resize_initialized(objects.size());
        m_Door = CreateGameObjectWithComponents("Door", "Transform", "OcclusionPortal", nullptr);
        m_Settings->GetPVSPortalsArray().push_back(PPtr<OcclusionPortal>(Portal()));
    }

    OcclusionPortal* Portal() { return static_cast<OcclusionPortal*>(m_Door->GetComponentExactClassID(ClassID_OcclusionPortal)); }

    std::vector<std::string> CulledNames(Camera& camera, const std::vector<std::pair<BaseRenderer*, std::string>>& names)
    {
        CullingOutput output;
        camera.CullDefault(output);
        std::vector<std::string> visible;
        for (const VisibleObject& object : output.visibleObjects)
            for (const auto& entry : names)
                if (entry.first == object.renderer)
                    visible.push_back(entry.second);
        std::sort(visible.begin(), visible.end());
        return visible;
    }

    uint32_t PixelOf(Camera& camera, const Vector3f& p)
    {
        const Vector3f screen = camera.WorldToScreenPoint(p);
        return At(int(screen.x), int(screen.y));
    }

    TestOcclusionSource m_Source;
    SceneSettings* m_Settings = nullptr;
    Zorvo::GameObject* m_Door = nullptr;
};

TEST_F(OcclusionCulling, RenderersTheDoorDoesNotShowAreCulled)
{
    Camera& camera = MakeTestCamera();
    m_Objects.push_back(camera.GetGameObjectPtr());
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Material* red = MakeMaterial(MakeColorShader(1, 0, 0));
    Material* blue = MakeMaterial(MakeColorShader(0, 0, 1));
    const Vector3f inRoom(-1.5f, 2, 4), behindDoor(0, 0, 12), beside(4, 0, 12), dynamicBeside(-4, 0, 12);
    CameraTestRenderer& room = AddRenderer("room", inRoom, blue);
    CameraTestRenderer& door = AddRenderer("door", behindDoor, blue);
    CameraTestRenderer& side = AddRenderer("side", beside, red);
    CameraTestRenderer& dynamic = AddRenderer("dynamic", dynamicBeside, red);
    const std::vector<std::pair<BaseRenderer*, std::string>> names = {
        {&room, "room"}, {&door, "door"}, {&side, "side"}, {&dynamic, "dynamic"}};

    // Baked objects in an order of their own: side, room, door. The dynamic one is not baked.
    BakeRooms({beside, inRoom, behindDoor});
    m_Source.renderers = {&side, &room, &door};
    RendererScene& scene = GetRendererScene();
    scene.SetOcclusionDirty();
    scene.InitializeOcclusionIfDirty();
    ASSERT_EQ(scene.GetStaticNodeCount(), 3);
    EXPECT_EQ(side.GetSceneHandle(), 0);
    EXPECT_EQ(room.GetSceneHandle(), 1);
    EXPECT_EQ(door.GetSceneHandle(), 2);
    EXPECT_EQ(dynamic.GetSceneHandle(), 3);
    EXPECT_EQ(Portal()->GetPortalIndex(), 0);
    ASSERT_NE(scene.GetPortalStates(), nullptr);
    EXPECT_EQ(scene.GetPortalStates()[0], 1u);

    EXPECT_EQ(CulledNames(camera, names), (std::vector<std::string>{"door", "room"}));
    RenderCamera(camera);
    EXPECT_EQ(PixelOf(camera, behindDoor), kOcclBlue);
    EXPECT_EQ(PixelOf(camera, inRoom), kOcclBlue);
    EXPECT_EQ(PixelOf(camera, beside), kOcclBackground);
    EXPECT_EQ(PixelOf(camera, dynamicBeside), kOcclBackground);

    // The camera's own switch: everything in the frustum is drawn.
    camera.SetOcclusionCulling(false);
    EXPECT_EQ(CulledNames(camera, names), (std::vector<std::string>{"door", "dynamic", "room", "side"}));
    RenderCamera(camera);
    EXPECT_EQ(PixelOf(camera, beside), kOcclRed);
    EXPECT_EQ(PixelOf(camera, dynamicBeside), kOcclRed);
    camera.SetOcclusionCulling(true);

    // The door closes: only the first room is seen.
    Portal()->SetOpen(false);
    Portal()->PostLoad(0);
    EXPECT_EQ(scene.GetPortalStates()[0], 0u);
    EXPECT_EQ(CulledNames(camera, names), (std::vector<std::string>{"room"}));
    RenderCamera(camera);
    EXPECT_EQ(PixelOf(camera, behindDoor), kOcclBackground);
    EXPECT_EQ(PixelOf(camera, inRoom), kOcclBlue);

    // A door whose game object goes inactive never blocks the view.
    m_Door->SetActive(false);
    EXPECT_EQ(scene.GetPortalStates()[0], 1u);
    EXPECT_EQ(CulledNames(camera, names), (std::vector<std::string>{"door", "room"}));

    // A camera outside both rooms gets no answer from the data: the planes alone decide.
    static_cast<Transform*>(camera.GetGameObjectPtr()->GetTransform())->SetPosition(Vector3f(0, 0, -30));
    EXPECT_EQ(CulledNames(camera, names), (std::vector<std::string>{"door", "dynamic", "room", "side"}));
}

TEST_F(OcclusionCulling, TheSplitQueryGivesTheSameListsAsOneJob)
{
    Camera& camera = MakeTestCamera();
    m_Objects.push_back(camera.GetGameObjectPtr());
    // A grid of quads over both rooms; the baked ones are every other.
    std::vector<CameraTestRenderer*> quads;
    std::vector<Vector3f> baked;
    std::vector<std::pair<BaseRenderer*, std::string>> names;
    for (int z = 1; z < 20; z += 2)
        for (int x = -6; x <= 6; x += 3)
        {
            const Vector3f p(float(x), 0, float(z) + 0.5f);
            CameraTestRenderer& quad = AddRenderer("q", p, nullptr);
            names.emplace_back(&quad, std::to_string(x) + "," + std::to_string(z));
            if ((x + z) % 2 == 0)
            {
                baked.push_back(p);
                m_Source.renderers.push_back(&quad);
            }
        }
    BakeRooms(baked);
    GetRendererScene().SetOcclusionDirty();
    GetRendererScene().InitializeOcclusionIfDirty();

    // The split query needs three workers, on any machine.
    JobQueueOfWorkers workers(3);
    ASSERT_EQ(GetJobWorkerThreadCount(), 3);
    const std::vector<std::string> split = CulledNames(camera, names);
    DestroyJobQueue();
    const std::vector<std::string> single = CulledNames(camera, names);
    EXPECT_EQ(split, single);
    // Something is culled and something seen in the second room.
    EXPECT_LT(split.size(), names.size());
    EXPECT_NE(std::find(split.begin(), split.end(), "0,13"), split.end());
}

TEST_F(OcclusionCulling, LightsAndShadowCastersTheDoorHidesAreLeftOut)
{
    QualitySettings* quality = InstallShadowQuality(1, 50.0f, 1, 1);
    Camera& camera = MakeTestCamera();
    m_Objects.push_back(camera.GetGameObjectPtr());
    camera.SetFar(60.0f);
    BakeRooms({});
    GetRendererScene().SetOcclusionDirty();
    GetRendererScene().InitializeOcclusionIfDirty();
    auto newLight = [this](int type, const Vector3f& position, float yawDegrees, int shadows) -> Light& {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Light", "Transform", "Light", nullptr);
        m_Objects.push_back(go);
        Transform* t = static_cast<Transform*>(go->GetTransform());
        t->SetLocalPosition(position);
        t->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), yawDegrees * 3.14159265f / 180.0f));
        Light& light = *static_cast<Light*>(go->GetComponentExactClassID(ClassID_Light));
        light.SetType(type);
        light.SetRange(1.0f);
        light.SetShadowType(shadows);
        light.SetRenderMode(1);
        return light;
    };
    Light& beside = newLight(kLightPoint, Vector3f(4, 0, 12), 0, 0);
    Light& throughDoor = newLight(kLightPoint, Vector3f(0, 0, 12), 0, 0);
    Light& shadowedBeside = newLight(kLightPoint, Vector3f(5, 0, 13), 0, 1);
    Light& sun = newLight(kLightDirectional, Vector3f(0, 0, 0), 0, 1); // shining along +Z, away from the camera
    CameraTestRenderer& near = AddRenderer("near", Vector3f(-1.5f, 2, 4), nullptr);
    CameraTestRenderer& far = AddRenderer("far", Vector3f(4, 0, 12), nullptr);

    auto activeLights = [](const CullingOutput& output) {
        std::vector<Light*> lights;
        for (const ActiveLight& a : output.activeLights.lights)
            lights.push_back(a.light);
        return lights;
    };
    // The sun's casters among this test's renderers, once its caster jobs are done.
    auto casterRenderers = [&sun, &near, &far](CullingOutput& output) {
        std::vector<const BaseRenderer*> renderers;
        if (output.shadows == nullptr)
            return renderers;
        for (ShadowedLightCull* light : output.shadows->lights)
        {
            if (!light->fence.IsEmpty())
                CompleteJob(light->fence);
            if (output.activeLights.lights[size_t(light->activeLightIndex)].light != &sun)
                continue;
            for (int32_t index : light->casters[1])
            {
                const BaseRenderer* renderer = GetRendererScene().GetDynamicNodes()[index].renderer;
                if (renderer == &near || renderer == &far)
                    renderers.push_back(renderer);
            }
        }
        return renderers;
    };
    {
        CullingOutput output;
        camera.CullDefault(output);
        const std::vector<Light*> lights = activeLights(output);
        EXPECT_NE(std::find(lights.begin(), lights.end(), &throughDoor), lights.end());
        EXPECT_EQ(std::find(lights.begin(), lights.end(), &beside), lights.end());
        EXPECT_EQ(std::find(lights.begin(), lights.end(), &shadowedBeside), lights.end());
        // The second room is seen through the door: its casters may shade it.
        EXPECT_EQ(casterRenderers(output), (std::vector<const BaseRenderer*>{&near, &far}));
    }
    // The door closed: the sun throws the second room's shadows further into it, out of view.
    Portal()->SetOpen(false);
    Portal()->PostLoad(0);
    {
        CullingOutput output;
        camera.CullDefault(output);
        EXPECT_EQ(casterRenderers(output), (std::vector<const BaseRenderer*>{&near}));
        const std::vector<Light*> lights = activeLights(output);
        EXPECT_EQ(std::find(lights.begin(), lights.end(), &throughDoor), lights.end());
    }
    // Turned round, the sun throws them back through the wall into the camera's room.
    static_cast<Transform*>(sun.GetGameObject().GetTransform())->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f));
    {
        CullingOutput output;
        camera.CullDefault(output);
        EXPECT_EQ(casterRenderers(output), (std::vector<const BaseRenderer*>{&near, &far}));
    }
    // Without occlusion every light in the frustum is active.
    camera.SetOcclusionCulling(false);
    {
        CullingOutput output;
        camera.CullDefault(output);
        const std::vector<Light*> lights = activeLights(output);
        EXPECT_NE(std::find(lights.begin(), lights.end(), &beside), lights.end());
        EXPECT_NE(std::find(lights.begin(), lights.end(), &shadowedBeside), lights.end());
    }
    RemoveShadowQuality(quality);
}
