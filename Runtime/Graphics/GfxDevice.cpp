#include "Runtime/Graphics/GfxDevice.h"

#include <atomic>

namespace
{
std::atomic<GfxDevice*> gDevice{nullptr};
}

GfxDevice::~GfxDevice() {}

GfxDevice* GetGfxDevicePtr() { return gDevice.load(); }
GfxDevice& GetGfxDevice() { return *gDevice.load(); }
bool IsGfxDeviceCreated() { return gDevice.load() != nullptr; }
void SetGfxDevice(GfxDevice* device) { gDevice.store(device); }
