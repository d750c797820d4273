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

bool DeviceSupportsShadows(bool renderTextures, bool renderToCubemap, bool nativeShadowMaps, int npotRenderTextures)
{
    return renderTextures && renderToCubemap && nativeShadowMaps && npotRenderTextures > 0;
}

bool DeviceSupportsShadows()
{
    const GraphicsCaps& caps = gGraphicsCaps;
    return DeviceSupportsShadows(caps.hasRenderToTexture, caps.hasRenderToCubemap, caps.hasNativeShadowMaps, caps.npotRenderTextureSupport);
}
