#pragma once
// Screens: the device's main screen and any connected external screens.

#include <memory>
#include <vector>

namespace ios
{
struct Size
{
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect
{
    double x = 0, y = 0, width = 0, height = 0;
    Size size() const { return {width, height}; }
};

struct ScreenMode
{
    Size size; // pixels
};

enum ScreenOverscanCompensation
{
    kOverscanCompensationScale = 0,
    kOverscanCompensationInsetBounds = 1,
    kOverscanCompensationNone = 2,
};

class Screen
{
public:
    Screen(Size pointSize, double scale, double nativeScale);

    // Bounds in points.
    Rect Bounds() const { return {0, 0, m_PointSize.width, m_PointSize.height}; }
    double Scale() const { return m_Scale; }
    double NativeScale() const { return m_NativeScale; }
    const ScreenMode& PreferredMode() const { return m_PreferredMode; }
    const ScreenMode& CurrentMode() const { return m_CurrentMode; }
    void SetCurrentMode(const ScreenMode& mode) { m_CurrentMode = mode; }
    int OverscanCompensation() const { return m_Overscan; }
    void SetOverscanCompensation(int value) { m_Overscan = value; }

    // The main screen always exists; it is created with the device profile's screen.
    static Screen* MainScreen();
    // Main screen first, then external screens in connection order.
    static std::vector<Screen*> Screens();

    // Driver side: connect or disconnect an external screen; posts the notification.
    static Screen* Connect(Size pointSize, double scale);
    static void Disconnect(Screen* screen);
    // Tests: drop external screens and rebuild the main screen from the device profile.
    static void Reset();

private:
    Size m_PointSize;
    double m_Scale;
    double m_NativeScale;
    ScreenMode m_PreferredMode;
    ScreenMode m_CurrentMode;
    int m_Overscan = kOverscanCompensationScale;
};
}
