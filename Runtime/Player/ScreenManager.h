#pragma once
// The engine's view of the display: size and density, full-screen state, resolution requests that
// take effect at the end of a frame, the cursor flags, the screen orientation and the orientations
// the player may rotate to. One instance for the whole run; the platform shell installs its own
// derived class, and until it has, the engine uses the headless screen below.

#include <cstdint>
#include <vector>

struct ScreenResolution
{
    int width;
    int height;
    int refreshRate;
};

enum ScreenOrientationBits : uint32_t
{
    kAllowPortrait = 1,
    kAllowPortraitUpsideDown = 2,
    kAllowLandscapeLeft = 4,
    kAllowLandscapeRight = 8,
};

class ScreenManager
{
public:
    ScreenManager();
    virtual ~ScreenManager();

    virtual void QueueResolution(int width, int height, int fullscreen, int refreshRate);
    // Applies a pending request at the end of a frame; true when there was one.
    virtual bool ApplyQueuedResolution();
    virtual bool ChangeResolutionNow(int width, int height, bool fullscreen, int refreshRate);
    virtual std::vector<ScreenResolution> ListResolutions() const;
    virtual ScreenResolution CurrentResolutionCopy() const;
    virtual ScreenResolution CurrentResolution() const;
    virtual bool CursorVisible() const;
    virtual void ChangeCursorVisible(bool visible);
    virtual bool CursorLocked() const;
    virtual void ChangeCursorLocked(bool locked);
    virtual int SleepTimeout() const;
    virtual void ChangeSleepTimeout(int timeout);
    virtual bool CursorInWindow() const;
    virtual void ChangeCursorInWindow(bool inside);
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual float Dpi() const;
    virtual bool FullscreenState() const;
    virtual bool StereoDisplay() const;
    virtual void QueueOrientation(int orientation);
    virtual int Orientation() const;
    virtual void SetScreenOrientation(int orientation);
    virtual void ChangeAllowedOrientation(uint32_t orientationBit, bool allowed);

    void QueueFullscreen(int fullscreen);
    void ChangeCursorLockAllowed(bool allowed);
    // The player settings' four auto-rotation permissions become the allowed orientations.
    void ApplyAutorotationSettings();
    // Default orientation setting 0..3 -> orientation 1, 2, 4, 3.
    void QueueDefaultOrientation(int setting);

    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    int GetRequestedFullscreen() const { return m_RequestedFullscreen; }
    int GetRequestedRefreshRate() const { return m_RequestedRefreshRate; }
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    uint32_t GetAllowedOrientations() const { return m_AllowedOrientations; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }

protected:
    int m_RequestedWidth;
    int m_RequestedHeight;
    int m_RequestedFullscreen;
    int m_RequestedRefreshRate;
    bool m_AllowCursorLock;
    bool m_CursorInWindow;
    bool m_IsFullscreen;
    uint32_t m_AllowedOrientations;
    int m_ScreenOrientation;
    int m_RequestedOrientation;
};

// A screen without a display: the size it was given, changed by resolution requests.
class ScreenManagerHeadless : public ScreenManager
{
public:
    ScreenManagerHeadless(int width, int height, float dpi = 0.0f);

    bool ChangeResolutionNow(int width, int height, bool fullscreen, int refreshRate) override;
    ScreenResolution CurrentResolution() const override;
    int Width() const override { return m_Width; }
    int Height() const override { return m_Height; }
    float Dpi() const override { return m_Dpi; }

private:
    int m_Width;
    int m_Height;
    int m_RefreshRate;
    float m_Dpi;
};

// Asks the platform's view controllers to re-evaluate the device orientation after the allowed
// orientations changed (installed by the platform shell; none by default).
typedef void (*AttemptRotationFunction)();
void SetAttemptRotationFunction(AttemptRotationFunction function);

// The one screen manager; the engine owns it from SetScreenManager until ReleaseScreenManager.
void SetScreenManager(ScreenManager* manager);
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();
void ReleaseScreenManager();
