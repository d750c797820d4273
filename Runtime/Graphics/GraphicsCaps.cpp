#include "Runtime/Graphics/GraphicsCaps.h"

#include <unistd.h>

#include <cstdint>

GraphicsCaps gGraphicsCaps;

GraphicsCaps::GraphicsCaps()
{
    for (auto& row : renderTextureSampleMasks)
        for (uint32_t& mask : row)
            mask = 0xFFFFFFFFu;
    for (uint32_t& mask : depthSampleMasks)
        mask = 0xFFFFFFFFu;
}

void ResetGraphicsCaps()
{
    gGraphicsCaps = GraphicsCaps();
}

int64_t PhysicalMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? int64_t(pages) * pageSize / (1024 * 1024) : 0;
}

float EstimateVideoMemoryMB()
{
    const int64_t memory = PhysicalMemoryMB();
    int64_t rounded = 1;
    while (rounded < memory)
        rounded <<= 1;
    return float(memory > 0 ? rounded >> 2 : 0);
}

bool DeviceSupportsShadows(bool renderTextures, bool renderToCubemap, bool nativeShadowMaps, int npotRenderTextures)
{
    return renderTextures && renderToCubemap && nativeShadowMaps && npotRenderTextures > 0;
}

bool DeviceSupportsShadows()
{
    const GraphicsCaps& caps = gGraphicsCaps;
    return DeviceSupportsShadows(caps.hasRenderToTexture, caps.hasRenderToCubemap, caps.hasNativeShadowMaps, caps.npotRenderTextureSupport);
}
