#pragma once
// The graphics device as the engine core sees it: default render-texture formats, CPU fences in the
// render-command stream and the read-back of the current frame. The graphics layer installs its device
// with SetGfxDevice when it creates one.

#include <cstdint>

class GfxDevice
{
public:
    virtual ~GfxDevice();

    // The base device answers 0 and 2; a real device answers its own configured formats.
    virtual int GetDefaultRTFormat() const { return 0; }
    virtual int GetDefaultHDRRTFormat() const { return 2; }

    // Devices without a render thread place no fences (id 0) and never wait.
    virtual uint32_t PlaceCPUFence() { return 0; }
    virtual void WaitCPUFence(uint32_t /*fence*/) {}

    // Copies the pixels of the current frame in the rectangle into width x height RGBA pixels, the top
    // row of the frame first (the order in which picture files store rows).
    virtual bool ReadbackImage(int x, int y, int width, int height, uint8_t* rgbaPixels) = 0;
};

// The device installed by the graphics layer; null while none exists.
GfxDevice* GetGfxDevicePtr();
GfxDevice& GetGfxDevice();
bool IsGfxDeviceCreated();
void SetGfxDevice(GfxDevice* device);
