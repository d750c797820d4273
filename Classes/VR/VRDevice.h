#pragma once
// The process's one VR device and the module that picks, creates, switches and drives it. The
// camera renderer asks the device whether stereo is active, where each eye goes and which view and
// projection each eye uses; the player loop calls it at fixed points of the frame.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <string>

// Device kinds.
enum VRDeviceKind : int
{
    kVRDeviceNone = 0,
    kVRDeviceStereo = 1,
    kVRDeviceSplit = 2,
    kVRDeviceOculus = 3,
    kVRDeviceMorpheus = 4,
};

// What a device reads of the camera being rendered; the camera renderer fills it.
struct VRCameraView
{
    Matrix4x4f worldToCameraMatrix;
    Matrix4x4f projectionMatrix;
    float fieldOfView = 60.0f; // vertical, degrees
    float aspect = 1.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float m_StereoSeparation = 0.022f;
    bool m_StereoMirrorMode = false;
};

// The graphics services a device uses: clearing the current target and choosing the draw buffer.
class VRGraphics
{
public:
    virtual ~VRGraphics() = default;
    virtual void ClearCurrentTarget(const Vector4f& color, float depth, int stencil) = 0;
    // The renderer code of the graphics device; a switch waits while it is 4.
    virtual int GetRendererCode() = 0;
};
void SetVRGraphics(VRGraphics* graphics);

struct VREyeParameters
{
    Matrix4x4f view;
    Matrix4x4f projection;
    Vector3f position;
    float fieldOfView;
    float aspect;
};

class VRInput;

class IVRDevice
{
public:
    virtual ~IVRDevice() = default;
    virtual int GetDeviceQuery() = 0;
    virtual void AfterLateUpdate() = 0;
    virtual void AfterLateUpdateSecond() = 0;
    virtual void EndEye(int eye) = 0;
    virtual void AfterRender() = 0;
    virtual void AfterDeviceChange() = 0;
    virtual void BeforeDeviceChange() = 0;
    virtual void ReapplyKind() = 0;
    virtual void OnGraphicsNotification0(void* argument) = 0;
    virtual void OnGraphicsNotification1(void* argument) = 0;
    virtual void OnGraphicsNotification2(void* argument) = 0;
    virtual void BeginCamera(const VRCameraView* camera) = 0;
    // The four forwarding entries.
    virtual void ResetMarked() = 0;
    virtual void ResetPlain() = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void ResetInputEntry() = 0;
    virtual void SetEyeTarget(int eye) = 0;
    virtual void EndCamera() = 0;
    virtual int GetGraphicsQuery() = 0;
    virtual int GetQuery2() = 0;
    virtual VREyeParameters GetEyeParameters(int eye) = 0;
    virtual void GetCullingParameters(Matrix4x4f& view, Matrix4x4f& projection, float& separation) = 0;
    virtual int GetThreadedGraphicsQuery() = 0;
    virtual int GetQuery4() = 0;
    virtual bool IsStereoActive() = 0;
    virtual bool IsEnabled() = 0;
    virtual std::string GetModelName() = 0;
    virtual std::string GetKindName() = 0;
    virtual int GetKind() = 0;
    virtual std::string GetVersionText() = 0;
};

class VRDevice : public IVRDevice
{
public:
    ~VRDevice() override;
    int GetDeviceQuery() override { return 0; }
    void AfterLateUpdate() override;
    void AfterLateUpdateSecond() override {}
    void EndEye(int) override {}
    void AfterRender() override {}
    void AfterDeviceChange() override {}
    void BeforeDeviceChange() override {}
    void ReapplyKind() override;
    void OnGraphicsNotification0(void*) override {}
    void OnGraphicsNotification1(void*) override {}
    void OnGraphicsNotification2(void*) override {}
    void BeginCamera(const VRCameraView* camera) override;
    void ResetMarked() override { MarkedReset(); }
    void ResetPlain() override { PlainReset(); }
    void SetPaused(bool paused) override { OnPause(paused); }
    void ResetInputEntry() override { ResetInput(); }
    void EndCamera() override { FinishCamera(); }
    int GetGraphicsQuery() override { return 0; }
    int GetQuery2() override { return 0; }
    int GetThreadedGraphicsQuery() override { return 0; }
    int GetQuery4() override { return 0; }
    bool IsStereoActive() override { return IsEnabled() && SupportsStereo(); }
    bool IsEnabled() override { return m_Enabled != 0; }
    std::string GetModelName() override { return std::string(); }
    std::string GetKindName() override;
    std::string GetVersionText() override { return std::string(); }

    virtual bool Initialize(int kind);
    virtual void UpdateEyeMatrices() {}
    virtual void FinishCamera() {}
    void ResetWhenDisabled();
    void RequestClearWhenUnmarked();
    virtual void Hook0() {}
    virtual void MarkedReset();
    virtual void PlainReset() { ResetInput(); }
    virtual void OnPause(bool) {}
    virtual void ResetInput();
    virtual bool SupportsStereo() { return true; }
    virtual int GetQuery5() { return 0; }
    virtual Vector3f GetTrackedPosition() { return Vector3f(0, 0, 0); }
    virtual Vector4f GetTrackedRotation() { return Vector4f(0, 0, 0, 1); }
    virtual void Hook1() {}

    bool IsClearRequested() const { return m_ClearRequested != 0; }
    void SetMarked(bool marked) { m_Marked = marked ? 1 : 0; }
    void SetEnabledFlag(bool enabled) { m_Enabled = enabled ? 1 : 0; }

protected:
    VRInput* m_Input = nullptr;
    const VRCameraView* m_Camera = nullptr;
    unsigned char m_Enabled = 1;
    unsigned char m_Marked = 1;
    unsigned char m_ClearRequested = 0;
};

class VRDeviceStereo : public VRDevice
{
public:
    void SetEyeTarget(int eye) override;
    VREyeParameters GetEyeParameters(int eye) override;
    void GetCullingParameters(Matrix4x4f& view, Matrix4x4f& projection, float& separation) override;
    bool IsEnabled() override;
    int GetKind() override { return kVRDeviceStereo; }
    std::string GetVersionText() override { return std::string(); }
    void UpdateEyeMatrices() override;
    void FinishCamera() override;

    const Matrix4x4f& GetEyeView(int eye) const { return m_EyeView[eye]; }

private:
    Matrix4x4f m_EyeView[2];
    Matrix4x4f m_EyeProjection[2];
};

class VRDeviceNull : public VRDevice
{
public:
    void SetEyeTarget(int) override {}
    VREyeParameters GetEyeParameters(int eye) override;
    void GetCullingParameters(Matrix4x4f&, Matrix4x4f&, float&) override {}
    bool IsEnabled() override { return false; }
    int GetKind() override { return kVRDeviceNone; }
    bool SupportsStereo() override { return false; }
};

// ---- The module ----

const char* VRKindName(int kind);
int GetConfiguredVRKind();
IVRDevice* GetVRDevice();
void CreateVRDevice(int kind);
void DestroyVRDevice();
void RequestVRKind(int kind, bool forced);
// At the start of every player-loop pass.
void ApplyPendingVRKind();
void VRSceneLoadedHook(int loadMode);
bool IsVRSwitchRequested();

// Installs the module's hooks; the graphics start-up, device-event and shutdown points call the
// functions below.
void RegisterVRModule();
void CleanupVRModule();
void VRBeforeGraphicsDeviceCreated();
void VRAfterGraphicsStartup();
void VRBeforeDeviceEvent();
void VRAfterDeviceEvent();
void VRPlayerShutdown();
