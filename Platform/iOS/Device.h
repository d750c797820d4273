#pragma once
// The device profile: what the running device is and has. The headless driver's profile is set by
// tests; the windowed driver derives the screen from its window.

#include <string>

namespace ios
{
struct DeviceProfile
{
    std::string model = "iPhone";
    std::string machine = "iPhone9,1"; // hardware identifier
    std::string systemName = "iOS";
    int systemMajor = 10;
    int systemMinor = 3;
    double screenWidthPoints = 375;
    double screenHeightPoints = 667;
    double screenScale = 2.0;
    double screenNativeScale = 2.0;
    bool hasAccelerometer = true;
    bool hasGyroscope = true;
    bool hasDeviceMotion = true;
    bool hasGameControllerFramework = false;
    bool forceTouchAvailable = false;
    double dpi = 326;
    double statusBarHeight = 20; // points, while the status bar shows
    bool hasMetal = false; // never on this platform
};

const DeviceProfile& GetDeviceProfile();
// Replaces the profile; the main screen is rebuilt from it.
void SetDeviceProfile(const DeviceProfile& profile);
// True when the system version is at least major.minor.
bool SystemVersionAtLeast(int major, int minor);
}
