#include "Classes/Engine/PlatformQueries.h"

#include <chrono>
#include <openssl/evp.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "Classes/Engine/DeviceSettings.h"
#include "Platform/iOS/Application.h"

double GetTimeSinceStartup()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string GetOperatingSystemName()
{
    return std::string(GetSystemName()) + " " + GetSystemVersion();
}

std::string GetProcessorTypeName()
{
    utsname names{};
    if (uname(&names) != 0 || names.machine[0] == '\0')
        return "UNKNOWN";
    return names.machine;
}

unsigned GetPhysicalMemoryMB()
{
    static unsigned cached = 0;
    if (cached != 0)
        return cached;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        cached = unsigned((uint64_t(pages) * uint64_t(pageSize)) >> 20);
    return cached;
}

bool ComputeMD5(const void* data, size_t length, uint8_t digest[16])
{
    unsigned int size = 0;
    EVP_Digest(data, length, digest, &size, EVP_md5(), nullptr);
    return true;
}

bool OpenURLInSystem(const char* url)
{
    return url != nullptr && ios::Application::OpenURL(url);
}
