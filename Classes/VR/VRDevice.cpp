#include "Classes/VR/VRDevice.h"

#include "Classes/Zorvo/Preferences.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"

#include <cctype>
#include <cmath>

namespace
{
VRGraphics* gGraphics = nullptr;
IVRDevice* gDevice = nullptr;
bool gSwitchRequested = false;
int gRequestedKind = 0;

const char* const kKindNames[] = {"none", "stereo", "split", "oculus", "morpheus"};

// Without loaded player settings both flags are off.
bool VirtualRealitySupported()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings && settings->virtualRealitySupported;
}
bool Stereoscopic3D()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings && settings->m_Stereoscopic3D;
}
} // namespace

// The input tracker's poses; no device made here has one.
class VRInput
{
public:
    void ResetPoses() {}
};

void SetVRGraphics(VRGraphics* graphics) { gGraphics = graphics; }

// ---- VRDevice -------------------------------------------------------------------------------------

VRDevice::~VRDevice() { delete m_Input; }

void VRDevice::AfterLateUpdate()
{
    if (!m_ClearRequested)
        return;
    if (gGraphics)
        gGraphics->ClearCurrentTarget(Vector4f(0, 0, 0, 0), 1.0f, 0);
    m_ClearRequested = 0;
}

void VRDevice::ReapplyKind() { RequestVRKind(GetKind(), true); }

void VRDevice::BeginCamera(const VRCameraView* camera)
{
    m_Camera = camera;
    UpdateEyeMatrices();
}

std::string VRDevice::GetKindName() { return VRKindName(GetKind()); }

bool VRDevice::Initialize(int) { return true; }

void VRDevice::ResetWhenDisabled()
{
    if (!m_Enabled)
        ResetInput();
}

void VRDevice::RequestClearWhenUnmarked()
{
    if (!m_Marked)
        m_ClearRequested = 1;
}

void VRDevice::MarkedReset()
{
    m_Marked = 1;
    ResetInput();
}

void VRDevice::ResetInput()
{
    if (m_Input)
        m_Input->ResetPoses();
}

// ---- VRDeviceStereo -------------------------------------------------------------------------------

void VRDeviceStereo::SetEyeTarget(int eye)
{
    if (PlayerLoopDevice* device = GetPlayerLoopDevice())
        device->SetStereoTarget(eye == 1 ? 1 : 0);
}

bool VRDeviceStereo::IsEnabled()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen && screen->StereoDisplay();
}

void VRDeviceStereo::UpdateEyeMatrices()
{
    if (!m_Camera)
        return;
    const float separation = m_Camera->m_StereoSeparation;
    for (int eye = 0; eye < 2; ++eye)
    {
        m_EyeView[eye] = m_Camera->worldToCameraMatrix;
        m_EyeView[eye].Get(0, 3) += separation * ((2 * eye - 1) * -0.5f);
        m_EyeProjection[eye] = m_Camera->projectionMatrix;
    }
}

void VRDeviceStereo::FinishCamera()
{
    if (m_Camera && m_Camera->m_StereoMirrorMode)
        WarningString("StereoMirrorMode not yet supported with Stereo renderer.");
}

VREyeParameters VRDeviceStereo::GetEyeParameters(int eye)
{
    VREyeParameters p{};
    const int e = eye == 1 ? 1 : 0;
    p.view = m_EyeView[e];
    p.projection = m_EyeProjection[e];
    Matrix4x4f inverse;
    Matrix4x4f::Invert(p.view, inverse);
    p.position = inverse.GetPosition();
    p.fieldOfView = m_Camera ? m_Camera->fieldOfView : 0.0f;
    p.aspect = m_Camera ? m_Camera->aspect : 0.0f;
    return p;
}

void VRDeviceStereo::GetCullingParameters(Matrix4x4f& view, Matrix4x4f& projection, float& separation)
{
    if (!m_Camera)
        return;
    const float s = m_Camera->m_StereoSeparation;
    separation = -s;
    const float d = (-0.5f * s) / std::tan(m_Camera->fieldOfView * 0.5f / 360.0f * 2.0f * 3.14159265358979f);
    view = m_Camera->worldToCameraMatrix;
    view.Get(2, 3) -= d;
    projection.SetPerspective(m_Camera->fieldOfView, m_Camera->aspect, m_Camera->nearClipPlane + d, m_Camera->farClipPlane + d);
}

// ---- VRDeviceNull ---------------------------------------------------------------------------------

VREyeParameters VRDeviceNull::GetEyeParameters(int)
{
    VREyeParameters p;
    for (int i = 0; i < 16; ++i)
        p.view[i] = p.projection[i] = 0.0f;
    p.position = Vector3f(0, 0, 0);
    p.fieldOfView = 0;
    p.aspect = 0;
    return p;
}

// ---- Module ---------------------------------------------------------------------------------------

namespace
{
void FrameAfterLateUpdate()
{
    if (gDevice)
        gDevice->AfterLateUpdate();
}
void FrameAfterLateUpdateSecond()
{
    if (gDevice)
        gDevice->AfterLateUpdateSecond();
}
void FrameAfterRender()
{
    if (gDevice)
        gDevice->AfterRender();
}

void InstallFrameHooks(bool install)
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.vrBeforeRender = install ? &FrameAfterLateUpdate : nullptr;
    hooks.vrAfterLateUpdate = install ? &FrameAfterLateUpdateSecond : nullptr;
    hooks.vrEndOfFrame = install ? &FrameAfterRender : nullptr;
}
} // namespace

const char* VRKindName(int kind) { return kind >= 0 && kind <= 4 ? kKindNames[kind] : "unknown"; }

int GetConfiguredVRKind()
{
    if (IsUnitTestRun())
        return 0;
    std::string text = VirtualRealitySupported() ? "oculus" : "none";
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (Stereoscopic3D() && PreferenceGetInt("Screenmanager Stereo 3D", 1) != 0)
        text = "stereo";
    for (int kind = 0; kind < 5; ++kind)
        if (text == kKindNames[kind])
            return kind;
    return 0;
}

IVRDevice* GetVRDevice() { return gDevice; }
bool IsVRSwitchRequested() { return gSwitchRequested; }

void DestroyVRDevice()
{
    InstallFrameHooks(false);
    delete gDevice;
    gDevice = nullptr;
}

void CreateVRDevice(int kind)
{
    DestroyVRDevice();
    if (kind != kVRDeviceStereo)
    {
        gDevice = new VRDeviceNull();
        return;
    }
    auto* device = new VRDeviceStereo();
    gDevice = device;
    if (device->Initialize(kind))
    {
        ConsolePrintf("[VRDevice] Successfully created device %s.\n", VRKindName(kind));
        InstallFrameHooks(true);
        return;
    }
    ConsolePrintf("[VRDevice] Initialization of device %s failed.\n", VRKindName(kind));
    delete device;
    gDevice = new VRDeviceNull();
}

void RequestVRKind(int kind, bool forced)
{
    if (!VirtualRealitySupported())
    {
        WarningString("Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player Settings.");
        return;
    }
    const int current = gDevice ? gDevice->GetKind() : 0;
    if (kind < 0 || kind > 4 || (kind == current && !forced))
        return;
    gSwitchRequested = true;
    gRequestedKind = kind;
}

void ApplyPendingVRKind()
{
    if (!gSwitchRequested || GetPlayerPause() == 2 || (gGraphics && gGraphics->GetRendererCode() == 4))
        return;
    if (gDevice)
    {
        gDevice->ResetPlain();
        gDevice->BeforeDeviceChange();
    }
    CreateVRDevice(gRequestedKind);
    gDevice->AfterDeviceChange();
    gDevice->ResetMarked();
    gSwitchRequested = false;
}

void VRSceneLoadedHook(int loadMode)
{
    if (!gDevice || loadMode > 4 || loadMode < 0)
        return;
    switch (loadMode)
    {
        case 0: gDevice->ResetInputEntry(); return;
        case 1: return;
        case 3: gDevice->ResetPlain(); return;
        default: break;
    }
    gSwitchRequested = false;
    const int configured = GetConfiguredVRKind();
    if (configured != gDevice->GetKind() || (VirtualRealitySupported() && !gDevice->IsEnabled()))
    {
        gSwitchRequested = true;
        gRequestedKind = configured;
        ApplyPendingVRKind();
    }
    else
        gDevice->ResetMarked();
}

void VRBeforeGraphicsDeviceCreated() { CreateVRDevice(GetConfiguredVRKind()); }
void VRAfterGraphicsStartup()
{
    if (gDevice)
        gDevice->AfterDeviceChange();
}
void VRBeforeDeviceEvent()
{
    if (gDevice)
        gDevice->BeforeDeviceChange();
}
void VRAfterDeviceEvent()
{
    if (gDevice)
        gDevice->AfterDeviceChange();
}
void VRPlayerShutdown()
{
    if (gDevice)
        gDevice->BeforeDeviceChange();
}

void RegisterVRModule()
{
    gSwitchRequested = false;
    gRequestedKind = 0;
}

void CleanupVRModule()
{
    DestroyVRDevice();
    gSwitchRequested = false;
}
