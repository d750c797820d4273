#pragma once
// The deferred paths. Deferred shading: the opaque objects' "DEFERRED" passes into a four-target
// G-buffer that shares the camera target's depth, one light at a time into the light accumulation
// target, and a final pass that resolves the light buffer into the camera target. Legacy deferred
// lighting: the objects' "PREPASSBASE" passes into a normals-and-specular texture, the lights into a
// light buffer, then every object again with its "PREPASSFINAL" pass reading the light buffer.
// Objects a path cannot draw come back in the leftover list for the forward path.

#include "Runtime/Camera/RenderLoop.h"

class Camera;
class GfxDevice;
class Mesh;
class Matrix4x4f;
namespace Quillon
{
struct ChannelAssigns;
}

// Built-in target slots of the G-buffer (the light accumulation buffer is the last).
enum
{
    kBuiltinSlotGBuffer0 = 10,
    kBuiltinSlotGBufferCount = 4,
};

// What a deferred path hands back to the render loop: the camera depth texture it made (or its base
// target, whose colour pairs with the camera target's depth), the depth-normals texture, and whether
// the depth texture has a depth buffer of its own.
struct DeferredPathOutputs
{
    RenderTexture* depth = nullptr;
    RenderTexture* depthNormals = nullptr;
    bool depthCopied = false;
};

// The device can draw the path (four colour targets at once, a device that samples depth) and the
// graphics settings name a deferred shader.
bool IsDeferredShadingAvailable();
// The device can draw the legacy path: render textures with a depth surface to share.
bool IsLegacyDeferredAvailable();
// The camera's current target can be drawn by a deferred path: the base pass shares its depth
// surface, which a window's own buffers cannot lend to a render texture.
bool CanRenderDeferred(const Camera& camera);

// Draws the opaque list; entries without a usable subshader are appended to leftovers. False when the
// path could not run at all (no material), in which case nothing is drawn.
bool RenderDeferredShading(RenderLoopContext& context, RenderQueueList& opaque, RenderQueueList& leftovers, DeferredPathOutputs& outputs);
// The legacy path over the opaque list; entries without a legacy subshader go to leftovers. False when
// the camera target could not be made.
bool RenderLegacyDeferred(RenderLoopContext& context, RenderQueueList& opaque, RenderQueueList& leftovers, DeferredPathOutputs& outputs);

// Destroys the paths' materials (device reset, tests); the next render makes them again.
void ForgetDeferredShadingMaterial();
void ForgetLegacyDeferredMaterial();

// The base-pass stencil mark of an object: bit 7 always, bit 6 without baked lighting, bit 5 beyond
// the shadow distance, bits 0-3 the light-layer bit of its layer (-1: none).
int ComputeDeferredStencilMark(bool bakedLighting, bool beyondShadowDistance, int layerStencilBit);

