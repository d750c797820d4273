#include "Runtime/Player/PlayerLoop.h"

#include <chrono>
#include <cmath>

#include "Runtime/Core/IAudio.h"
#include "Runtime/Core/MainThreadTasks.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderingServices.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Utilities/Log.h"

namespace
{
PlayerLoopCallbacks gCallbacks;
FrameTimingRecord gFrameTiming;
PlayerLoopDevice* gDevice = nullptr;
int gTargetFrameRate = -1;
bool gInsidePlayerLoop = false;
bool gRenderedNotPresented = false;
bool gPresentedThisFrame = false;

// Delayed-call passes the loop runs.
constexpr int kDelayedCallPassFrameStart = 4;
constexpr int kDelayedCallPassFixed = kDelayedCallFixedClock;
constexpr int kDelayedCallPassUpdate = kDelayedCallFrameClock;

inline void CallHook(PlayerLoopHook hook)
{
    if (hook != nullptr)
        hook();
}

bool DeviceValid() { return gDevice == nullptr || gDevice->IsValidState(); }

// Adds the elapsed ticks of a phase to its field of the timing record.
class PhaseTimer
{
public:
    explicit PhaseTimer(uint64_t& field) : m_Field(field), m_Start(GetAbsoluteClockTicks()) {}
    ~PhaseTimer() { m_Field += GetAbsoluteClockTicks() - m_Start; }
    PhaseTimer(const PhaseTimer&) = delete;
    PhaseTimer& operator=(const PhaseTimer&) = delete;

private:
    uint64_t& m_Field;
    uint64_t m_Start;
};

void RunDelayedCalls(int pass)
{
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->Update(pass);
}

void UpdateMouseInScreen()
{
    ScreenManager* screen = GetScreenManagerPtr();
    InputManager* input = GetInputManagerPtr();
    if (screen == nullptr || input == nullptr)
        return;
    float x = input->GetMousePositionX();
    float y = input->GetMousePositionY();
    bool inside = x >= 0.0f && y >= 0.0f && x <= float(screen->Width()) && y <= float(screen->Height());
    screen->ChangeCursorInWindow(inside);
}

void FrameUpdateNetworkManagers()
{
    for (int slot : {int(kNetworkManager), int(kMasterServerInterface)})
    {
        if (GameManager* manager = static_cast<GameManager*>(GetManagerPtrFromSlot(slot)))
            manager->GameManagerSlot25();
    }
    if (ScriptingMethod update = GetKnownScriptingClasses().networkIdentityStaticUpdate)
        ScriptingInvocation(update).Invoke();
}

// One frame of mouse messages, when the build uses them and the script API provides the sender.
void SendMouseEventsIfUsed()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr || !settings->usesOnMouseEvents)
        return;
    ScriptingMethod send = GetKnownScriptingClasses().doSendMouseEvents;
    if (send == nullptr)
        return;
    int32_t skipRenderTextureCameras = 1;
    ScriptingInvocation invocation(send);
    invocation.AddArgument(&skipRenderTextureCameras);
    invocation.Invoke();
}

// The loop's view of a graphics device.
class GfxDeviceLoopAdapter : public PlayerLoopDevice
{
public:
    GfxDevice* device = nullptr;

    bool IsValidState() override { return device->IsValidState(); }
    bool HandleInvalidState() override { return device->HandleInvalidState(); }
    bool IsInsideFrame() override { return device->IsInsideFrame(); }
    void BeginFrame() override { device->BeginFrame(); }
    void EndFrame() override { device->EndFrame(); }
    void FinishRendering() override { device->FinishRendering(); }
    void PresentFrame() override { device->PresentFrame(nullptr); }
    void SetInvertProjectionMatrix(bool invert) override { device->SetInvertProjectionMatrix(invert); }
    bool GetSRGBWrite() override { return device->GetSRGBWrite(); }
    void SetSRGBWrite(bool enable) override { device->SetSRGBWrite(enable); }
    void SetStereoTarget(int eye) override { device->SetStereoTarget(eye); }
    void ResetFrameStats() override { device->ResetFrameStats(); }
    void EndFrameStats() override { device->EndFrameStats(); }
    void FinishDynamicVBOFrame() override { device->FinishDynamicVBOFrame(); }
};

GfxDeviceLoopAdapter gGfxDeviceAdapter;

// Clears the re-entrancy flag on every way out of the frame, exceptions included.
struct LoopGuard
{
    ~LoopGuard() { gInsidePlayerLoop = false; }
};
}

PlayerLoopCallbacks& GetPlayerLoopCallbacks() { return gCallbacks; }
FrameTimingRecord& GetFrameTimingRecord() { return gFrameTiming; }
void SetPlayerLoopDevice(PlayerLoopDevice* device) { gDevice = device; }
PlayerLoopDevice* GetPlayerLoopDevice() { return gDevice; }

void SetPlayerLoopGfxDevice(GfxDevice* device)
{
    if (device != nullptr)
    {
        gGfxDeviceAdapter.device = device;
        gDevice = &gGfxDeviceAdapter;
    }
    else if (gDevice == &gGfxDeviceAdapter)
    {
        gDevice = nullptr;
        gGfxDeviceAdapter.device = nullptr;
    }
}
int GetTargetFrameRate() { return gTargetFrameRate; }
void SetTargetFrameRate(int rate) { gTargetFrameRate = rate; }

uint64_t GetAbsoluteClockTicks()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

float CalculateTargetFrameRate(int vSyncCount)
{
    float rate;
    if (vSyncCount >= 1)
    {
        float refresh = 0.0f;
        if (ScreenManager* screen = GetScreenManagerPtr())
            refresh = float(screen->CurrentResolution().refreshRate);
        if (refresh <= 0.0f)
            refresh = 60.0f;
        rate = refresh / float(vSyncCount);
    }
    else
        rate = float(gTargetFrameRate);
    if (!(rate > 0.0f) || rate > 1000.0f)
        rate = 1000.0f;
    return rate;
}

void UpdateFrameTiming()
{
    int vSyncCount = 0;
    if (QualitySettings* quality = GetQualitySettingsPtr())
        vSyncCount = quality->GetCurrent().vSyncCount;
    float rate = CalculateTargetFrameRate(vSyncCount);
    if (TimeManager* time = GetTimeManagerPtr())
    {
        time->SetVSyncFrameRate(vSyncCount > 0 ? int(rate) : 0);
        time->Update();
    }
}

void PlayerLoop()
{
    PlayerLoopCallbacks& hooks = gCallbacks;

    UpdateFrameTiming();

    if (gInsidePlayerLoop)
    {
        LogMessage("PlayerLoop called recursively!", 0, __FILE__, __LINE__, kModeError, 0);
        return;
    }
    gInsidePlayerLoop = true;
    LoopGuard guard;

    CallHook(hooks.servicesFrameBegin);

    if (!DeviceValid() && !gDevice->HandleInvalidState())
    {
        LogMessage("Skipped frame because GfxDevice is in invalid state (device lost)", 0, __FILE__, __LINE__, kModeLog, 0);
        return;
    }

    bool frameBegun = gDevice == nullptr || gDevice->IsInsideFrame();
    CallHook(hooks.webServicesUpdate);
    UpdateMouseInScreen();

    if (!frameBegun)
    {
        if (gRenderedNotPresented)
            PresentFrame();
        gDevice->ResetFrameStats();
    }

    UpdatePreloading();
    // Settle last frame's visibility: renderers no camera saw hear that they became invisible.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->NotifyBecameInvisible();
    // Temporary render textures unused for more than 15 frames are destroyed.
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->Update(15);
    // Procedural materials: finished outputs are uploaded, texture inputs served, animations advanced.
    if (SubstanceSystem* substances = GetSubstanceSystem())
        substances->Update(false);

    CallHook(hooks.textRenderingUpdate);
    CallHook(hooks.canvasUpdateBatches);

    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
        input->UpdateAxes();

    {
        PhaseTimer timer(gFrameTiming.delayedCallTicks);
        RunDelayedCalls(kDelayedCallPassFrameStart);
    }

    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && std::fabs(time->GetTimeScale()) <= 0.000001f)
        CallHook(hooks.physicsZeroTimeScale);

    RunMainThreadTasks();
    CallHook(hooks.directorBeginFrame);

    int fixedSteps = 0;
    while (time != nullptr && time->StepFixedTime())
    {
        CallHook(hooks.directorFixedBegin);
        if (fixedSteps == 0)
            CallHook(hooks.physicsSyncTransforms);
        if (IAudio* audio = GetIAudio())
            audio->FixedUpdate();
        {
            PhaseTimer timer(gFrameTiming.fixedBehaviourTicks);
            GetFixedBehaviourManager().Update();
            CallHook(hooks.directorStage0);
        }
        {
            PhaseTimer timer(gFrameTiming.animationTicks);
            CallHook(hooks.animationUpdate);
        }
        {
            PhaseTimer timer(gFrameTiming.physicsTicks);
            CallHook(hooks.physicsFixedUpdate);
            CallHook(hooks.physics2DFixedUpdate);
        }
        CallHook(hooks.directorStage1);
        {
            PhaseTimer timer(gFrameTiming.delayedCallTicks);
            RunDelayedCalls(kDelayedCallPassFixed);
        }
        ++fixedSteps;
    }
    gFrameTiming.fixedStepCount = fixedSteps;
    CallHook(hooks.physicsInterpolate);
    CallHook(hooks.physics2DInterpolate);

    bool textFieldInputBefore = input != nullptr && input->TextFieldInputActive();
    CallHook(hooks.imguiProcessEvents);
    SendMouseEventsIfUsed();

    CallHook(hooks.navMeshUpdateCrowd);
    CallHook(hooks.windUpdate);

    {
        PhaseTimer timer(gFrameTiming.behaviourUpdateTicks);
        GetBehaviourManager().Update();
        CallHook(hooks.directorStage2);
    }
    {
        PhaseTimer timer(gFrameTiming.delayedCallTicks);
        RunDelayedCalls(kDelayedCallPassUpdate);
    }
    CallHook(hooks.navMeshUpdateCarving);
    {
        PhaseTimer timer(gFrameTiming.animationTicks);
        CallHook(hooks.directorStage3);
        CallHook(hooks.animationUpdate);
        CallHook(hooks.directorStage4);
    }

    CallHook(hooks.webStreamsUpdate);
    FrameUpdateNetworkManagers();
    CallHook(hooks.particlesUpdate);

    {
        PhaseTimer timer(gFrameTiming.behaviourUpdateTicks);
        GetLateBehaviourManager().Update();
        CallHook(hooks.canvasUpdateBatches);
        CallHook(hooks.canvasUpdateRenderers);
        CallHook(hooks.canvasWillRender);
        CallHook(hooks.vrBeforeRender);
        CallHook(hooks.vrAfterLateUpdate);
        CallHook(hooks.directorStage5);
    }
    {
        PhaseTimer timer(gFrameTiming.delayedCallTicks);
        RunDelayedCalls(kDelayedCallPassUpdate);
    }

    if (IAudio* audio = GetIAudio())
        audio->Update();
    CallHook(hooks.particleModulesUpdate);
    if (DeviceValid())
        CallHook(hooks.physicsClothUpdate);
    CallHook(hooks.particlesEndUpdate);
    CallHook(hooks.realtimeGIUpdate);

    GetUpdateManager().Update();

    if (DeviceValid())
    {
        if (IAudio* audio = GetIAudio())
            audio->UpdateAllVideoTextures();
        CallHook(hooks.directorStage6);
    }
    CallHook(hooks.canvasAfterUpdateManager);
    CallHook(hooks.canvasAfterJobSync);

    CallHook(hooks.renderersUpdate);
    {
        PhaseTimer timer(gFrameTiming.renderTicks);
        PlayerRender(false);
        CallHook(hooks.renderersEndOfFrame);
        ExecuteEndOfFrameCallbacks();
        if (gDevice != nullptr)
            gDevice->EndFrame();
        PresentFrameIfNeeded(frameBegun ? 1 : 0);
    }
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ClearIntermediateRenderers();

    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        if (screen->ApplyQueuedResolution())
        {
            gRenderedNotPresented = false;
            gPresentedThisFrame = false;
        }
    }

    if (input != nullptr)
    {
        input->ClearFrameState();
        if (!textFieldInputBefore && input->TextFieldInputActive())
            input->ClearAllInput();
    }

    GetMemoryManager().FrameMaintenance(false);

    if (gDevice != nullptr)
    {
        gDevice->EndFrameStats();
        if (frameBegun)
            gDevice->ResetFrameStats();
        // Without it every chunk of dynamic geometry would take a buffer of its own for good.
        gDevice->FinishDynamicVBOFrame();
    }
}

void PlayerRender(bool present)
{
    while (!DeviceValid())
    {
        if (!gDevice->HandleInvalidState())
        {
            LogMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0, __FILE__, __LINE__,
                       kModeLog, 0);
            return;
        }
    }
    if (gDevice != nullptr && !gDevice->IsInsideFrame())
        gDevice->BeginFrame();
    // The cameras: off-screen ones first, then those drawing to the screen.
    if (RenderingServices* services = GetRenderingServices())
        services->RenderFrame();
    CallHook(gCallbacks.canvasRenderOverlays);
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen != nullptr && screen->StereoDisplay())
    {
        RenderOverlays();
        if (gDevice != nullptr)
            gDevice->SetStereoTarget(1);
        RenderOverlays();
        if (gDevice != nullptr)
            gDevice->SetStereoTarget(0);
    }
    else
        RenderOverlays();
    // Input nobody consumed this frame goes, after every overlay (both eyes) has seen it.
    CallHook(gCallbacks.guiEventQueueClear);
    if (gDevice != nullptr)
        gDevice->FinishRendering();
    gRenderedNotPresented = true;
    gPresentedThisFrame = true;
    if (present)
    {
        if (gDevice != nullptr)
        {
            gDevice->EndFrame();
            gDevice->SetInvertProjectionMatrix(false);
            gDevice->PresentFrame();
        }
        gRenderedNotPresented = false;
    }
}

void RenderOverlays()
{
    bool sRGBWrite = gDevice != nullptr && gDevice->GetSRGBWrite();
    if (gDevice != nullptr)
        gDevice->SetSRGBWrite(false);
    CallHook(gCallbacks.imguiRender);
    if (gDevice != nullptr)
        gDevice->SetSRGBWrite(sRGBWrite);
}

void PresentFrame()
{
    if (gDevice != nullptr)
    {
        gDevice->SetInvertProjectionMatrix(false);
        gDevice->PresentFrame();
    }
    gRenderedNotPresented = false;
    gPresentedThisFrame = false;
    gFrameTiming = FrameTimingRecord{};
}

void PresentFrameIfNeeded(int state)
{
    if (state == 1 || (state == 0 && !gPresentedThisFrame))
        PresentFrame();
    gPresentedThisFrame = true;
}

void ExecuteEndOfFrameCallbacks()
{
    RunDelayedCalls(kDelayedCallEndOfFrame);
    CallHook(gCallbacks.vrEndOfFrame);
}

void ResetPlayerLoopStateForTests()
{
    gInsidePlayerLoop = false;
    gRenderedNotPresented = false;
    gPresentedThisFrame = false;
    gFrameTiming = FrameTimingRecord{};
    gTargetFrameRate = -1;
}
