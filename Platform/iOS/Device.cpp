#include "Platform/iOS/Device.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>

#include "Platform/iOS/Folders.h"
#include "Platform/iOS/Screen.h"

namespace ios
{
static DeviceProfile gProfile;

const DeviceProfile& GetDeviceProfile()
{
    return gProfile;
}

void SetDeviceProfile(const DeviceProfile& profile)
{
    gProfile = profile;
    Screen::Reset();
}

bool SystemVersionAtLeast(int major, int minor)
{
    return gProfile.systemMajor > major || (gProfile.systemMajor == major && gProfile.systemMinor >= minor);
}

namespace
{
std::string gVendorIdentifier;
AdvertisingIdentifierManager* gAdvertisingManager = nullptr;

bool IsUUIDText(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// A version 4 UUID in upper-case hex, as the system writes them.
std::string RandomUUIDText()
{
    unsigned char bytes[16];
    try
    {
        std::random_device source;
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(source() & 0xFF);
    }
    catch (...)
    {
        return std::string();
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof(text),
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}
}

std::string IdentifierForVendor()
{
    if (!gVendorIdentifier.empty())
        return gVendorIdentifier;
    const std::string path = LibraryDirectory() + "/IdentifierForVendor";
    std::string stored;
    {
        std::ifstream in(path);
        std::getline(in, stored);
    }
    if (IsUUIDText(stored))
        return gVendorIdentifier = stored;
    gVendorIdentifier = RandomUUIDText();
    if (!gVendorIdentifier.empty() && EnsureDirectory(LibraryDirectory()))
    {
        // Written beside and renamed, so a crash never leaves half an identifier behind.
        const std::string temporary = path + ".new";
        std::ofstream out(temporary, std::ios::trunc);
        out << gVendorIdentifier << "\n";
        out.close();
        if (out)
            std::rename(temporary.c_str(), path.c_str());
        else
            std::remove(temporary.c_str());
    }
    return gVendorIdentifier;
}

void ResetIdentifierForVendor()
{
    gVendorIdentifier.clear();
}

AdvertisingIdentifierManager* SharedAdvertisingIdentifierManager()
{
    return gAdvertisingManager;
}

void SetAdvertisingIdentifierManager(AdvertisingIdentifierManager* manager)
{
    gAdvertisingManager = manager;
}
}
