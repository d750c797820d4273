#pragma once
// One frame of the engine: time, input, the fixed-step simulation, script updates, delayed calls,
// animation, rendering and presentation, in one fixed order. Optional modules take part through the
// hook record PlayerLoopCallbacks; a hook that is not set is skipped.

#include <cstdint>

typedef void (*PlayerLoopHook)();

struct PlayerLoopCallbacks
{
    PlayerLoopHook navMeshUpdateCrowd;   // before the behaviours' update: carve results, links, crowd
    PlayerLoopHook navMeshUpdateCarving; // after the update and the delayed calls: obstacles, carving
    PlayerLoopHook physicsFixedUpdate;
    PlayerLoopHook physicsInterpolate;
    PlayerLoopHook physicsZeroTimeScale;
    PlayerLoopHook physicsClothUpdate;
    PlayerLoopHook physicsSyncTransforms;
    PlayerLoopHook physics2DInterpolate;
    PlayerLoopHook physics2DFixedUpdate;
    PlayerLoopHook animationUpdate;
    PlayerLoopHook canvasAfterUpdateManager;
    PlayerLoopHook canvasAfterJobSync;
    PlayerLoopHook canvasRenderOverlays;
    PlayerLoopHook canvasUpdateBatches;
    PlayerLoopHook canvasUpdateRenderers;
    PlayerLoopHook canvasWillRender;
    PlayerLoopHook textRenderingUpdate;
    PlayerLoopHook particlesUpdate;
    PlayerLoopHook particlesEndUpdate;
    PlayerLoopHook particleModulesUpdate;
    PlayerLoopHook directorStage0;
    PlayerLoopHook directorStage1;
    PlayerLoopHook directorStage2;
    PlayerLoopHook directorStage3;
    PlayerLoopHook directorStage4;
    PlayerLoopHook directorStage5;
    PlayerLoopHook directorStage6;
    PlayerLoopHook directorBeginFrame;
    PlayerLoopHook directorFixedBegin;
    PlayerLoopHook windUpdate;
    PlayerLoopHook realtimeGIUpdate;
    PlayerLoopHook webServicesUpdate;
    PlayerLoopHook vrBeforeRender;
    PlayerLoopHook vrAfterLateUpdate;
    PlayerLoopHook vrEndOfFrame;
    PlayerLoopHook servicesFrameBegin;
    PlayerLoopHook imguiRender;
    PlayerLoopHook imguiProcessEvents;
    PlayerLoopHook webStreamsUpdate; // level bookkeeping of the downloading web streams
    PlayerLoopHook renderersUpdate;     // changed renderers refresh their scene nodes before rendering
    PlayerLoopHook renderersEndOfFrame; // the one-frame renderers of the scene are released after it
    PlayerLoopHook guiEventQueueClear;  // the GUI event queue's owner empties it, once per rendered frame
};

// Zero in static storage: every hook is null until its module sets it.
PlayerLoopCallbacks& GetPlayerLoopCallbacks();

// Clock ticks of the frame's phases, accumulated over the frame; zeroed by PresentFrame.
struct FrameTimingRecord
{
    uint64_t fixedBehaviourTicks;
    uint64_t physicsTicks;
    uint64_t behaviourUpdateTicks;
    uint64_t delayedCallTicks;
    uint64_t skinningTicks;
    uint64_t animationTicks;
    uint64_t renderTicks;
    int fixedStepCount;
};

FrameTimingRecord& GetFrameTimingRecord();

// What the loop asks of the graphics device. Start-up installs the device it created; without one
// the loop behaves as with the null device: always valid, the frame always begun, nothing drawn.
class PlayerLoopDevice
{
public:
    virtual ~PlayerLoopDevice() = default;
    virtual bool IsValidState() = 0;
    // Called while the device is not valid; true when it recovered.
    virtual bool HandleInvalidState() = 0;
    virtual bool IsInsideFrame() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    // Finishes the frame's render work.
    virtual void FinishRendering() = 0;
    virtual void PresentFrame() = 0;
    virtual void SetInvertProjectionMatrix(bool invert) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual void SetStereoTarget(int eye) = 0;
    virtual void ResetFrameStats() = 0;
    virtual void EndFrameStats() = 0;
    // The frame is over for the dynamic geometry buffer: its chunks are freed and the next frame
    // writes its buffers again from the first.
    virtual void FinishDynamicVBOFrame() = 0;
};

void SetPlayerLoopDevice(PlayerLoopDevice* device);
PlayerLoopDevice* GetPlayerLoopDevice();

// Makes the loop use a graphics device (start-up installs the one it created). Null takes it out
// again, and only when the loop still uses a graphics device installed this way.
class GfxDevice;
void SetPlayerLoopGfxDevice(GfxDevice* device);

// The shell calls this once per display-link tick on the main thread.
void PlayerLoop();

void UpdateFrameTiming();
// Frames per second for the vsync count: refresh rate / vsync count, or the target frame rate;
// values <= 0 or > 1000 become 1000.
float CalculateTargetFrameRate(int vSyncCount);
int GetTargetFrameRate();
void SetTargetFrameRate(int rate);

void PlayerRender(bool present);
void RenderOverlays();
void PresentFrame();
void PresentFrameIfNeeded(int state);
void ExecuteEndOfFrameCallbacks();

// The platform's absolute clock in ticks (nanoseconds here); the timing record counts these.
uint64_t GetAbsoluteClockTicks();

// Tests: clears the loop's flags and the timing record.
void ResetPlayerLoopStateForTests();
