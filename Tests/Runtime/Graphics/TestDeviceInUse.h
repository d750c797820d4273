#pragma once
// The graphics tests that draw through a recording device of their own: the device in use over the
// graphics caps as at start, with textures up to 4096 texels a side, and both given back after.
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"

inline void UseTestDevice(GfxDevice& device)
{
    ResetGraphicsCaps();
    gGraphicsCaps.maxTextureSize = 4096;
    SetGfxDevice(&device);
}

inline void DropTestDevice()
{
    SetGfxDevice(nullptr);
    ResetGraphicsCaps();
}
