#pragma once

#include <vector>
// The shell's screen manager: its answers come from one process-wide screen state that the
// rendering view and the engine entry points keep current. Also the events the shell marks from
// its callbacks and the engine delivers once per frame, before the frame's scripts run.

#include "Runtime/Player/ScreenManager.h"

struct ScreenState
{
    int systemWidth = 0;
    int systemHeight = 0;
    int width = 0;
    int height = 0;
    int requestedWidth = 0;
    int requestedHeight = 0;
    int orientation = 0;
    int requestedOrientation = 0;
    // The platform's idle timer: when enabled the screen may dim.
    bool idleTimerEnabled = true;
};

ScreenState& GetScreenState();
// Tests: a zeroed state.
void ResetScreenState();

class ScreenManagerIPhone : public ScreenManager
{
public:
    void QueueResolution(int width, int height, int fullscreen, int refreshRate) override;
    bool FullscreenState() const override { return true; }
    ScreenResolution CurrentResolution() const override;
    ScreenResolution CurrentResolutionCopy() const override { return CurrentResolution(); }
    int SleepTimeout() const override;
    void ChangeSleepTimeout(int timeout) override;
    int Width() const override;
    int Height() const override;
    float Dpi() const override;
    void QueueOrientation(int orientation) override;
    int Orientation() const override;
    void SetScreenOrientation(int orientation) override;
};

// The view reports its drawable size and orientation; answers the orientation corrected to the
// drawable's shape (0 stays 0 and changes nothing else).
int UpdateScreenFromView(unsigned systemWidth, unsigned systemHeight, int orientation);
void SetScreenSize(int width, int height);
int GetRequestedOrientation();
bool IsAutorotationRequested();
// Each dimension: the requested one when above 0, else the screen size the engine sees.
void GetRequestedResolution(int& width, int& height);
bool IsScreenDimmingAllowed();
void SetScreenDimmingAllowed(bool allowed);

// Deferred events: marked at any time on the main thread, delivered at the next frame; several
// marks of one kind between two frames deliver once.
void MarkDisplayListUpdated();
// Hands script code the native handles of the available displays (script Display.RecreateDisplayList).
void RecreateScriptDisplayList(const std::vector<void*>& handles);
void MarkBannerWasClicked();
void MarkBannerWasLoaded();
void MarkBannerFailedToLoad();
void MarkInterstitialWasLoaded();
void MarkApplicationWillPause();
void MarkApplicationWillResume();
void DeliverDeferredShellEvents();
void ResetDeferredShellEvents();
