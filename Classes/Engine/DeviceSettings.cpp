#include "Classes/Engine/DeviceSettings.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Classes/Zorvo/DisplayManager.h"
#include "Platform/iOS/Device.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
struct Cache
{
    std::string deviceName, systemName, systemVersion, machineName;
    bool haveDeviceName = false, haveSystemName = false, haveSystemVersion = false, haveMachineName = false;
    int generation = 0;
    float dpi = -1.0f;
    std::string vendorIdentifier;
};
Cache gCache;
// The advertising identifier outlives the cache resets: callers may hold the last pointer.
std::unique_ptr<std::string> gAdvertisingIdentifier;

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The integer after the first `skip` characters (0 when there is none).
int NumberAfter(const char* text, size_t skip)
{
    if (std::strlen(text) < skip)
        return 0;
    return std::atoi(text + skip);
}

int Fallback(const char* m)
{
    if (StartsWith(m, "iPhone"))
        return 10001;
    if (StartsWith(m, "iPad"))
        return 10002;
    if (StartsWith(m, "iPod"))
        return 10003;
    return 0;
}
}

const char* GetAdvertisingIdentifier()
{
    if (ios::AdvertisingIdentifierManager* manager = ios::SharedAdvertisingIdentifierManager())
    {
        std::string identifier = manager->AdvertisingIdentifier();
        if (!gAdvertisingIdentifier || *gAdvertisingIdentifier != identifier)
            gAdvertisingIdentifier = std::make_unique<std::string>(identifier);
    }
    return gAdvertisingIdentifier ? gAdvertisingIdentifier->c_str() : nullptr;
}

bool IsAdvertisingTrackingEnabled()
{
    ios::AdvertisingIdentifierManager* manager = ios::SharedAdvertisingIdentifierManager();
    return manager != nullptr && manager->IsAdvertisingTrackingEnabled();
}

const char* GetVendorIdentifier()
{
    if (gCache.vendorIdentifier.empty())
        gCache.vendorIdentifier = ios::IdentifierForVendor();
    return gCache.vendorIdentifier.empty() ? nullptr : gCache.vendorIdentifier.c_str();
}

const char* GetDeviceUniqueIdentifier()
{
    return GetVendorIdentifier();
}

const char* GetDeviceName()
{
    if (!gCache.haveDeviceName)
    {
        gCache.deviceName = ios::GetDeviceProfile().model;
        gCache.haveDeviceName = true;
    }
    return gCache.deviceName.c_str();
}

const char* GetSystemName()
{
    if (!gCache.haveSystemName)
    {
        gCache.systemName = ios::GetDeviceProfile().systemName;
        gCache.haveSystemName = true;
    }
    return gCache.systemName.c_str();
}

const char* GetSystemVersion()
{
    if (!gCache.haveSystemVersion)
    {
        const ios::DeviceProfile& profile = ios::GetDeviceProfile();
        gCache.systemVersion = std::to_string(profile.systemMajor) + "." + std::to_string(profile.systemMinor);
        gCache.haveSystemVersion = true;
    }
    return gCache.systemVersion.c_str();
}

const char* GetMachineName()
{
    if (!gCache.haveMachineName)
    {
        gCache.machineName = ios::GetDeviceProfile().machine;
        gCache.haveMachineName = true;
    }
    return gCache.machineName.c_str();
}

int DeviceGenerationForMachine(const char* m)
{
    if (std::strcmp(m, "iPhone2,1") == 0)
        return 3;
    if (StartsWith(m, "iPhone3,"))
        return 8;
    if (StartsWith(m, "iPhone4,"))
        return 11;
    if (StartsWith(m, "iPhone5,"))
        return NumberAfter(m, 8) > 2 ? 17 : 13;
    if (StartsWith(m, "iPhone6,"))
        return 18;
    if (StartsWith(m, "iPhone7,2"))
        return 21;
    if (StartsWith(m, "iPhone7,1"))
        return 22;
    if (StartsWith(m, "iPhone8,1"))
        return 25;
    if (StartsWith(m, "iPhone8,2"))
        return 26;
    if (std::strcmp(m, "iPod4,1") == 0)
        return 9;
    if (StartsWith(m, "iPod5,"))
        return 14;
    if (StartsWith(m, "iPad2,"))
        return NumberAfter(m, 6) > 4 ? 15 : 10;
    if (StartsWith(m, "iPad3,"))
        return NumberAfter(m, 6) > 3 ? 16 : 12;
    if (StartsWith(m, "iPad4,"))
    {
        int n = NumberAfter(m, 6);
        return n >= 7 ? 23 : n >= 4 ? 20 : 19;
    }
    if (StartsWith(m, "iPad5,") && NumberAfter(m, 6) >= 3)
        return 24;
    if (StartsWith(m, "iPad6,"))
    {
        int n = NumberAfter(m, 6);
        if (n == 7 || n == 8)
            return 27;
        if (n == 3 || n == 4)
            return 28;
    }
    return Fallback(m);
}

int GetDeviceGeneration()
{
    if (gCache.generation == 0)
        gCache.generation = DeviceGenerationForMachine(GetMachineName());
    return gCache.generation;
}

float GetDeviceDPI()
{
    if (gCache.dpi < 0)
    {
        switch (GetDeviceGeneration())
        {
            case 22: case 26:
                gCache.dpi = 401;
                break;
            case 8: case 9: case 11: case 13: case 14: case 17: case 18: case 20: case 21: case 23: case 25:
            case 28: case 10001: case 10003:
                gCache.dpi = 326;
                break;
            case 12: case 16: case 19: case 24: case 27: case 10002:
                gCache.dpi = 264;
                break;
            case 3: case 15:
                gCache.dpi = 163;
                break;
            case 10:
                gCache.dpi = 132;
                break;
            default:
                break;
        }
    }
    return gCache.dpi;
}

void GetTargetResolutionSize(int& width, int& height)
{
    int screenWidth = 0, screenHeight = 0;
    if (DisplayConnection* display = DisplayManager::Instance().mainDisplay())
    {
        screenWidth = int(display->screenSize().width);
        screenHeight = int(display->screenSize().height);
    }
    PlayerSettings* settings = GetPlayerSettingsPtr();
    int setting = settings != nullptr ? settings->targetResolution : 0;
    bool generation8 = GetDeviceGeneration() == 8;
    width = height = 0;
    switch (setting)
    {
        case 3:
        {
            float scale = generation8 ? 0.6f : 0.75f;
            width = int(float(screenWidth) * scale);
            height = int(float(screenHeight) * scale);
            break;
        }
        case 4:
            if (generation8)
            {
                width = int(float(screenWidth) * 0.8f);
                height = int(float(screenHeight) * 0.8f);
            }
            break;
        case 5: width = 320; height = 480; break;
        case 6: width = 640; height = 960; break;
        case 7: width = 768; height = 1024; break;
        default: break;
    }
}

int GetCaptureAuthorization(int kind)
{
    // The stand-in platform has no permission prompt: capture counts as authorized.
    return kind == 1 || kind == 2 ? 1 : 2;
}

void ResetDeviceSettingsCache()
{
    gCache = Cache();
}
