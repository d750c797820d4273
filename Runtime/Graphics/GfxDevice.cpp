#include "Runtime/Graphics/GfxDevice.h"

#include <atomic>
#include <chrono>

#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
std::atomic<GfxDevice*> gDevice{nullptr};

// Seconds of the host's monotonic clock since its first reading.
double GetStatsTime()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}

GfxDevice::~GfxDevice() {}

void GfxDevice::BeginFrameStats()
{
    m_FrameStats.timing = true;
    m_FrameStats.frameStartTime = GetStatsTime();
}

void GfxDevice::EndFrameStats()
{
    m_FrameStats.timing = false;
    m_FrameStats.clientFrameTime += float(GetStatsTime() - m_FrameStats.frameStartTime);
}

bool IsOpenGLRenderer(int renderer)
{
    return renderer >= 8 && renderer - 8 < 32 && ((521u >> (renderer - 8)) & 1u) != 0;
}

GfxDevice* GetGfxDevicePtr() { return gDevice.load(); }
GfxDevice& GetGfxDevice() { return *gDevice.load(); }
bool IsGfxDeviceCreated() { return gDevice.load() != nullptr; }
void SetGfxDevice(GfxDevice* device) { gDevice.store(device); }

GfxDevice* CreateRealGfxDevice(int renderer)
{
    if (renderer == RendererNull)
        return ZORVO_NEW(NullGfxDevice, kMemGfxDevice)();
    return nullptr;
}

void DestroyGfxDevice(GfxDevice* device)
{
    ZORVO_DELETE(device, kMemGfxDevice);
}

std::string GetGpuRequirementError(int renderer, const GpuDriverInfo& driver)
{
    const int version = driver.majorVersion * 10 + driver.minorVersion;
    const char* name = driver.rendererString.c_str();
    if (renderer == RendererOpenGLES20 || renderer == RendererOpenGLES3x)
    {
        switch (driver.level)
        {
        case 1:
            if (version > 19)
                return std::string();
            return FormatString("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", name,
                          driver.majorVersion, driver.minorVersion);
        case 2:
            if (version == 0)
                return FormatString("Your GPU (%s) or driver doesn't support OpenGL ES 3", name);
            if (version > 29)
                return std::string();
            return FormatString("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", name,
                          driver.majorVersion, driver.minorVersion);
        case 3:
        case 4:
            if (version > 30)
                return std::string();
            return FormatString("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", name,
                          driver.majorVersion, driver.minorVersion);
        default:
            return std::string();
        }
    }
    if (renderer == RendererOpenGLCore && version <= 31)
        return FormatString("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", name,
                      driver.majorVersion, driver.minorVersion);
    return std::string();
}

std::string CheckGPUSupport()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || !IsOpenGLRenderer(device->GetRenderer()))
        return std::string();
    // This build has no OpenGL backend and so no driver record: only the device's level is known.
    GpuDriverInfo driver;
    driver.level = device->GetDeviceLevel();
    return GetGpuRequirementError(device->GetRenderer(), driver);
}
