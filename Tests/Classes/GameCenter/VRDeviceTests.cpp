#include "Classes/VR/VRDevice.h"

#include "Classes/Zorvo/Preferences.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Tests/Support/EngineEnvironment.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
::testing::Environment* const gEnvironment = AddEngineEnvironment(
    [](EngineStartup& startup) {
        startup.registerClasses = {&RegisterPlayerClassImplementations};
    });

class FakeGraphics : public VRGraphics
{
public:
    int clears = 0;
    int renderer = 0;
    void ClearCurrentTarget(const Vector4f& color, float depth, int stencil) override
    {
        EXPECT_EQ(color.w, 0.0f);
        EXPECT_EQ(depth, 1.0f);
        EXPECT_EQ(stencil, 0);
        ++clears;
    }
    int GetRendererCode() override { return renderer; }
};

class VR : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::Object* o = ProduceObject(ClassID_PlayerSettings, 0, kMemBaseObject, 0);
        SetManagerInSlot(kPlayerSettings, o);
        settings = static_cast<PlayerSettings*>(o);
        // The pause state is kept only with build settings loaded.
        build = ProduceObject(ClassID_BuildSettings, 0, kMemBaseObject, 0);
        SetManagerInSlot(kBuildSettings, build);
        SetVRGraphics(&graphics);
        RegisterVRModule();
        SetPlayerPause(0);
    }
    void TearDown() override
    {
        CleanupVRModule();
        SetVRGraphics(nullptr);
        SetPlayerPause(0);
        DeleteObject(settings);
        SetManagerInSlot(kPlayerSettings, nullptr);
        DeleteObject(build);
        SetManagerInSlot(kBuildSettings, nullptr);
    }
    PlayerSettings* settings = nullptr;
    ::Object* build = nullptr;
    FakeGraphics graphics;
};
} // namespace

TEST_F(VR, KindNames)
{
    const char* expected[] = {"none", "stereo", "split", "oculus", "morpheus", "unknown"};
    for (int kind = 0; kind <= 5; ++kind)
        EXPECT_STREQ(VRKindName(kind), expected[kind]);
    EXPECT_STREQ(VRKindName(99), "unknown");
}

TEST_F(VR, ConfiguredKindFromSettings)
{
    EXPECT_EQ(GetConfiguredVRKind(), 0);
    settings->virtualRealitySupported = true;
    EXPECT_EQ(GetConfiguredVRKind(), 3);
    CreateVRDevice(GetConfiguredVRKind());
    EXPECT_EQ(GetVRDevice()->GetKind(), 0); // oculus gets the null device
    EXPECT_FALSE(GetVRDevice()->IsStereoActive());

    settings->m_Stereoscopic3D = true;
    EXPECT_EQ(GetConfiguredVRKind(), 1);
    PreferenceSetInt("Screenmanager Stereo 3D", 0);
    EXPECT_EQ(GetConfiguredVRKind(), 3);
    PreferenceSetInt("Screenmanager Stereo 3D", 1);
}

TEST_F(VR, StereoDeviceCreationInstallsFrameHooks)
{
    LogCapture log;
    CreateVRDevice(1);
    EXPECT_NE(log.ConsoleText().find("[VRDevice] Successfully created device stereo.\n"), std::string::npos);
    ASSERT_EQ(GetVRDevice()->GetKind(), 1);
    EXPECT_EQ(GetVRDevice()->GetKindName(), "stereo");
    EXPECT_FALSE(GetVRDevice()->IsStereoActive()); // no stereo display here
    EXPECT_TRUE(GetPlayerLoopCallbacks().vrBeforeRender);
    EXPECT_TRUE(GetPlayerLoopCallbacks().vrEndOfFrame);

    auto* device = static_cast<VRDevice*>(GetVRDevice());
    device->SetMarked(false);
    device->RequestClearWhenUnmarked();
    GetPlayerLoopCallbacks().vrBeforeRender();
    GetPlayerLoopCallbacks().vrBeforeRender();
    EXPECT_EQ(graphics.clears, 1);

    CreateVRDevice(0);
    EXPECT_FALSE(GetPlayerLoopCallbacks().vrBeforeRender);
    DestroyVRDevice();
    EXPECT_EQ(GetVRDevice(), nullptr);
}

TEST_F(VR, RequestsAndSwitches)
{
    {
        LogCapture log;
        RequestVRKind(1, false);
        EXPECT_TRUE(log.Contains("Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player Settings."));
        EXPECT_FALSE(IsVRSwitchRequested());
    }
    settings->virtualRealitySupported = true;
    CreateVRDevice(1);
    RequestVRKind(5, true);
    EXPECT_FALSE(IsVRSwitchRequested());
    RequestVRKind(1, false);
    EXPECT_FALSE(IsVRSwitchRequested());

    IVRDevice* before = GetVRDevice();
    before->ReapplyKind();
    EXPECT_TRUE(IsVRSwitchRequested());
    SetPlayerPause(2);
    ASSERT_EQ(GetPlayerPause(), 2);
    ApplyPendingVRKind();
    EXPECT_TRUE(IsVRSwitchRequested()); // waits while paused
    EXPECT_EQ(GetVRDevice(), before);
    SetPlayerPause(0);
    graphics.renderer = 4;
    ApplyPendingVRKind();
    EXPECT_TRUE(IsVRSwitchRequested());
    graphics.renderer = 0;
    ApplyPendingVRKind();
    EXPECT_FALSE(IsVRSwitchRequested());
    ASSERT_NE(GetVRDevice(), nullptr);
    EXPECT_EQ(GetVRDevice()->GetKind(), 1);

    RequestVRKind(0, false);
    ApplyPendingVRKind();
    EXPECT_EQ(GetVRDevice()->GetKind(), 0);
}

TEST_F(VR, SceneLoadsRecreateAStereoDeviceThatIsNeverEnabled)
{
    settings->virtualRealitySupported = true;
    settings->m_Stereoscopic3D = true;
    CreateVRDevice(1);
    IVRDevice* first = GetVRDevice();
    VRSceneLoadedHook(1);
    VRSceneLoadedHook(0);
    VRSceneLoadedHook(3);
    VRSceneLoadedHook(5);
    EXPECT_EQ(GetVRDevice(), first);
    LogCapture log;
    VRSceneLoadedHook(2);
    EXPECT_EQ(GetVRDevice()->GetKind(), 1);
    EXPECT_EQ(log.ConsoleText(), "[VRDevice] Successfully created device stereo.\n");
    EXPECT_FALSE(IsVRSwitchRequested());

    settings->virtualRealitySupported = false;
    settings->m_Stereoscopic3D = false;
    CreateVRDevice(0);
    IVRDevice* nullDevice = GetVRDevice();
    VRSceneLoadedHook(4); // configured kind matches: only the marked reset
    EXPECT_EQ(GetVRDevice(), nullDevice);
}

TEST_F(VR, StereoEyesAndCulling)
{
    CreateVRDevice(1);
    IVRDevice* device = GetVRDevice();
    VRCameraView camera;
    camera.worldToCameraMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
    camera.worldToCameraMatrix.Get(0, 3) = 2.0f;
    camera.projectionMatrix.SetPerspective(60, 1.5f, 0.3f, 1000);
    camera.fieldOfView = 60;
    camera.aspect = 1.5f;
    camera.m_StereoSeparation = 0.0f;
    device->BeginCamera(&camera);
    for (int eye = 0; eye < 2; ++eye)
    {
        VREyeParameters p = device->GetEyeParameters(eye);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(p.view[i], camera.worldToCameraMatrix[i]);
            EXPECT_EQ(p.projection[i], camera.projectionMatrix[i]);
        }
        EXPECT_EQ(p.position.x, -2.0f);
        EXPECT_EQ(p.fieldOfView, 60.0f);
    }
    Matrix4x4f view, projection;
    float separation = 1;
    device->GetCullingParameters(view, projection, separation);
    EXPECT_EQ(separation, -0.0f);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(view[i], camera.worldToCameraMatrix[i]);
        EXPECT_FLOAT_EQ(projection[i], camera.projectionMatrix[i]);
    }

    camera.m_StereoSeparation = 0.1f;
    device->BeginCamera(&camera);
    EXPECT_FLOAT_EQ(device->GetEyeParameters(0).view.Get(0, 3), 2.05f);
    EXPECT_FLOAT_EQ(device->GetEyeParameters(1).view.Get(0, 3), 1.95f);

    camera.m_StereoMirrorMode = true;
    LogCapture log;
    device->EndCamera();
    EXPECT_TRUE(log.Contains("StereoMirrorMode not yet supported with Stereo renderer."));
}
