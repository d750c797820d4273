#pragma once

#include "Runtime/Graphics/GfxDeviceTypes.h"

// The fields every device fills in when it makes a surface; the rest of its record is its own.
inline void SetRenderSurfaceHead(RenderSurfaceBase& rs, TextureID texture, int width, int height, int samples, uint32_t flags)
{
    rs.textureID = texture;
    rs.width = width;
    rs.height = height;
    rs.samples = samples;
    rs.flags = flags;
}
