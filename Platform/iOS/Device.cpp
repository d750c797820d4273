#include "Platform/iOS/Device.h"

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
}
