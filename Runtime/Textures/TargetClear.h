#pragma once
// Helpers between the render code and the device: the engine's clear of the active target (which keeps
// to the viewport even where the device's own clear does not), the clear quad drawn with the built-in
// clear shader, a full-screen textured quad in immediate mode, and the binding of a list of surfaces.

#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"

class GfxDevice;
struct ColorRGBAf;
namespace Quillon
{
class PropertySheet;
struct ChannelAssigns;
}

enum
{
    kClearColor = 1,
    kClearDepth = 2,
    kClearStencil = 4,
};

// Clears through the device when the viewport covers the whole target (or the device's clear keeps to
// the viewport); otherwise draws the clear quad over the viewport, or without the clear shader clears
// through the device inside a scissor rectangle of the viewport. The sheet is only used by the quad.
void ClearActiveTarget(uint32_t clearFlags, const ColorRGBAf& color, int stencil, float depth,
                       const Quillon::PropertySheet* sheet);
// The older name of ClearActiveTarget.
inline void ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, int stencil, float depth,
                              const Quillon::PropertySheet* sheet)
{
    ClearActiveTarget(clearFlags, color, stencil, depth, sheet);
}
// Draws a quad over the viewport with pass (flags & 7) of the built-in clear shader; does nothing
// without that shader or when it does not have exactly eight passes. The depth is not used.
bool ClearShaderUsable();
void ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color, float depth, const Quillon::PropertySheet* sheet);
// A quad over the unit square at z = 0.1, white, texture coordinates up to (uExtent, vExtent); with flip
// the bottom edge samples vExtent.
void DrawFullScreenQuad(GfxDevice& device, const Quillon::ChannelAssigns* channels, bool flip, float uExtent,
                        float vExtent);
// The older name of DrawFullScreenQuad.
inline void DrawBlitQuad(GfxDevice& device, const Quillon::ChannelAssigns* channels, bool flip, float uExtent,
                         float vExtent)
{
    DrawFullScreenQuad(device, channels, flip, uExtent, vExtent);
}
// Binds the surfaces as given (no back-buffer substitution); their pending load and store actions move
// into the setup.
void BindRenderTargets(GfxDevice& device, int colorCount, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                       int mipLevel, int cubeFace, int depthSlice);
