#pragma once
// What a light asks of the camera side, which draws its halo and flare and owns the command buffers it
// runs at its shadow events. Installed when the camera manager is created; while nothing is installed
// lights register no halo or flare (handles stay 0 and -1) and release no buffers.

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class Light;
class RenderingCommandBuffer;

class LightRenderServices
{
public:
    virtual ~LightRenderServices() = default;
    // Halo entries: a new handle (never 0), its values, and its removal.
    virtual int AddHalo() = 0;
    virtual void UpdateHalo(int handle, uint32_t packedColor, uint32_t layerMask, const Light* owner, const Vector3f& position,
                            float size) = 0;
    virtual void DeleteHalo(int handle) = 0;
    // Flare entries: a new handle (never -1), its values, and its release.
    virtual int AddFlare() = 0;
    virtual void UpdateFlare(int handle, int flareInstanceID, const Vector3f& positionOrDirection, bool directional,
                             const ColorRGBAf& color, uint32_t layerMask, uint32_t ignoreLayers, float brightness,
                             float fadeSpeed) = 0;
    virtual void DeleteFlare(int handle) = 0;
    // Drops one reference of a buffer held in a light's event lists.
    virtual void ReleaseCommandBuffer(RenderingCommandBuffer* buffer) = 0;
};

void SetLightRenderServices(LightRenderServices* services);
LightRenderServices* GetLightRenderServices();
