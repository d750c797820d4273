#include "Runtime/Player/ScreenManager.h"

#include "Runtime/Player/PlayerSettings.h"

namespace
{
ScreenManager* gScreenManager = nullptr;
AttemptRotationFunction gAttemptRotation = nullptr;
}

ScreenManager::ScreenManager()
    : m_RequestedWidth(-1),
      m_RequestedHeight(-1),
      m_RequestedFullscreen(-1),
      m_RequestedRefreshRate(-1),
      m_AllowCursorLock(true),
      m_CursorInWindow(false),
      m_IsFullscreen(false),
      m_AllowedOrientations(0),
      m_ScreenOrientation(1),
      m_RequestedOrientation(0)
{
}

ScreenManager::~ScreenManager() = default;

void ScreenManager::QueueResolution(int width, int height, int fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyQueuedResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreen == -1 && m_RequestedRefreshRate == -1)
        return false;
    int width = m_RequestedWidth != -1 ? m_RequestedWidth : Width();
    int height = m_RequestedHeight != -1 ? m_RequestedHeight : Height();
    bool fullscreen = m_RequestedFullscreen != -1 ? m_RequestedFullscreen == 1 : FullscreenState();
    int refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : CurrentResolution().refreshRate;
    ChangeResolutionNow(width, height, fullscreen, refreshRate);
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    return true;
}

bool ScreenManager::ChangeResolutionNow(int, int, bool, int) { return false; }
std::vector<ScreenResolution> ScreenManager::ListResolutions() const { return {}; }

ScreenResolution ScreenManager::CurrentResolutionCopy() const
{
    ScreenResolution resolution = CurrentResolution();
    resolution.refreshRate = int(int32_t(resolution.refreshRate));
    return resolution;
}

ScreenResolution ScreenManager::CurrentResolution() const { return ScreenResolution{Width(), Height(), 0}; }
bool ScreenManager::CursorVisible() const { return true; }
void ScreenManager::ChangeCursorVisible(bool) {}
bool ScreenManager::CursorLocked() const { return false; }
void ScreenManager::ChangeCursorLocked(bool) {}
int ScreenManager::SleepTimeout() const { return -1; }
void ScreenManager::ChangeSleepTimeout(int) {}
bool ScreenManager::CursorInWindow() const { return m_CursorInWindow; }

void ScreenManager::ChangeCursorInWindow(bool inside)
{
    m_CursorInWindow = inside;
    ChangeCursorVisible(CursorVisible());
}

float ScreenManager::Dpi() const { return 0.0f; }
bool ScreenManager::FullscreenState() const { return m_IsFullscreen; }
bool ScreenManager::StereoDisplay() const { return false; }
void ScreenManager::QueueOrientation(int orientation) { m_RequestedOrientation = orientation; }
int ScreenManager::Orientation() const { return m_ScreenOrientation; }
void ScreenManager::SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }

void ScreenManager::ChangeAllowedOrientation(uint32_t orientationBit, bool allowed)
{
    if (allowed)
        m_AllowedOrientations |= orientationBit;
    else
        m_AllowedOrientations &= ~orientationBit;
    if (gAttemptRotation != nullptr)
        gAttemptRotation();
}

void ScreenManager::QueueFullscreen(int fullscreen) { m_RequestedFullscreen = fullscreen; }

void ScreenManager::ChangeCursorLockAllowed(bool allowed)
{
    m_AllowCursorLock = allowed;
    if (!allowed)
        ChangeCursorLocked(false);
}

void ScreenManager::ApplyAutorotationSettings()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return;
    ChangeAllowedOrientation(kAllowPortrait, settings->GetAutorotationAllowed(0));
    ChangeAllowedOrientation(kAllowPortraitUpsideDown, settings->GetAutorotationAllowed(1));
    ChangeAllowedOrientation(kAllowLandscapeRight, settings->GetAutorotationAllowed(2));
    ChangeAllowedOrientation(kAllowLandscapeLeft, settings->GetAutorotationAllowed(3));
}

void ScreenManager::QueueDefaultOrientation(int setting)
{
    static const int kOrientations[] = {1, 2, 4, 3};
    if (setting >= 0 && setting <= 3)
        QueueOrientation(kOrientations[setting]);
}

ScreenManagerHeadless::ScreenManagerHeadless(int width, int height, float dpi)
    : m_Width(width), m_Height(height), m_RefreshRate(0), m_Dpi(dpi)
{
}

bool ScreenManagerHeadless::ChangeResolutionNow(int width, int height, bool fullscreen, int refreshRate)
{
    m_Width = width;
    m_Height = height;
    m_IsFullscreen = fullscreen;
    m_RefreshRate = refreshRate;
    return true;
}

ScreenResolution ScreenManagerHeadless::CurrentResolution() const { return ScreenResolution{m_Width, m_Height, m_RefreshRate}; }

void SetAttemptRotationFunction(AttemptRotationFunction function) { gAttemptRotation = function; }

void SetScreenManager(ScreenManager* manager)
{
    if (gScreenManager == manager)
        return;
    delete gScreenManager;
    gScreenManager = manager;
}

ScreenManager* GetScreenManagerPtr() { return gScreenManager; }
ScreenManager& GetScreenManager() { return *gScreenManager; }

void ReleaseScreenManager()
{
    delete gScreenManager;
    gScreenManager = nullptr;
}
