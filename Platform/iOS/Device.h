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

namespace ios
{
// The device's identifier for this application's vendor: a random UUID made on first use and kept
// in the application's Library folder, so that it stays the same across launches until the
// application's data is removed. Empty only when no random source is available.
std::string IdentifierForVendor();
// Tests: forget the identifier read in this process (the file stays).
void ResetIdentifierForVendor();

// The advertising-identifier service. It is an optional system component, reached by name at run
// time; this platform has none unless one is installed (tests install their own).
class AdvertisingIdentifierManager
{
public:
    virtual ~AdvertisingIdentifierManager() = default;
    virtual std::string AdvertisingIdentifier() = 0;
    virtual bool IsAdvertisingTrackingEnabled() = 0;
};
AdvertisingIdentifierManager* SharedAdvertisingIdentifierManager();
void SetAdvertisingIdentifierManager(AdvertisingIdentifierManager* manager);
}
