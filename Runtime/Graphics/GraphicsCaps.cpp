#include "Runtime/Graphics/GraphicsCaps.h"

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
