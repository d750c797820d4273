#pragma once
// What the two deferred paths share inside the camera module: the opaque sort, the per-frame shader
// values, the base-pass stencil contract, one light of the light pass, the depth copies and the
// combined depth-normals texture. Not for use outside the deferred paths.

#include <cstdint>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/RuntimeShader.h"

class Camera;
class GfxDevice;
class GraphicsSettings;
struct BuiltinShaderSettings;
namespace Quillon
{
struct ChannelAssigns;
}
class Material;
class RenderTexture;
struct ActiveLight;
struct DeviceStencilState;
struct JobFence;

// Built-in target slots the deferred paths fill.
enum
{
    kBuiltinSlotCombinedDepthNormals = 4,
    kBuiltinSlotDeferredDepth = 5,
    kBuiltinSlotBasePassDepth = 6,
    kBuiltinSlotNormalsSpec = 7,
    kBuiltinSlotLightBuffer = 8,
};

// The batch state of a deferred pass's walk over its objects.
struct DeferredBatchStates
{
    BatchStateKey current;
    bool have = false;
    // Before an object's passes: a changed key flushes the batch, is remembered and sets the object's
    // LOD fade and mirroring (answers true); a shader that turns batching off flushes too (batchable
    // false). Either asks for the pass to be applied again.
    bool Enter(BatchRenderer& batch, GfxDevice& device, const RenderQueueEntry& entry, bool& applyPending, bool& batchable);
};

// The pass and stencil mark a deferred pass's walk last applied: a different one ends the batch and
// is applied again, as is any pass once something asks for it (applyPending).
struct DeferredPassWalk
{
    int lastPassIndex = -1, lastMark = -1;
    bool applyPending = true;
    const Quillon::ChannelAssigns* channels = nullptr;

    // Adds the entry's passes of the light mode to the batch; apply(pass) sets a pass up and answers
    // its channels (none: the pass is not drawn). With reapplyAfterFirst, an object's passes after
    // one that was applied are applied again too.
    template<class Apply>
    void AddPasses(BatchRenderer& batch, const RenderQueueEntry& entry, const Quillon::SubShader& sub, int lightMode, int mark,
                   bool batchable, bool reapplyAfterFirst, Apply apply)
    {
        const VisibleObject& object = *entry.visibleObject;
        bool appliedThisObject = false;
        for (size_t k = 0; k < sub.passes.size(); ++k)
        {
            Quillon::Pass* pass = sub.passes[k];
            if (pass->type != Quillon::kPassNormal || pass->state.lightMode != lightMode)
                continue;
            if (int(k) != lastPassIndex || mark != lastMark)
            {
                batch.Flush();
                applyPending = true;
            }
            if (applyPending || (reapplyAfterFirst && appliedThisObject))
            {
                channels = apply(pass);
                lastPassIndex = int(k);
                lastMark = mark;
                applyPending = false;
                appliedThisObject = true;
            }
            if (channels != nullptr)
                batch.Add(object.renderer, object, entry.subMesh, pass, channels, batchable);
        }
    }
};

// A base pass of an entry: the material's pass, then the stencil state with the entry's mark.
const Quillon::ChannelAssigns* SetDeferredBasePass(GfxDevice& device, const RenderQueueEntry& entry, Quillon::Pass* pass,
                                                   const DeviceStencilState* stencilState, int stencilRef);
// The end of a batched walk: the last batch drawn, mirroring off, then the camera's command buffers
// of the event after it.
void EndDeferredBatchWalk(BatchRenderer& batch, RenderLoopContext& context, int afterEvent);

// A process-wide material a deferred path makes for itself. It is looked up by instance ID before
// use, so that one destroyed elsewhere (an engine clean-up) is made again instead of used.
struct DeferredPathMaterialSlot
{
    Material* material = nullptr;
    int instanceID = 0;
    // The material when it still exists, else null (and the slot forgets it).
    Material*& Live();
    // Remembers what Live() now holds.
    Material* Keep();
    // Destroys the material when it exists.
    void Forget();
    // The material of the graphics settings' shader that `shader` names (made when needed, with at
    // least minimumPasses passes); without settings, what the slot still holds.
    Material* FromSettings(BuiltinShaderSettings& (GraphicsSettings::*shader)(), int minimumPasses);
};

// [0] the layers some light leaves out, [1..32] the stencil bit (0-3) of each layer or -1, [33] the
// number of such layers.
struct DeferredLayerStencilMap
{
    int map[34];
    int BitOfLayer(int layer) const { return map[(layer & 31) + 1]; }
};

// The subshader that draws an entry in a path: its own (replacement) index, else the shader's
// subshader of the path's group; -1 when there is none.
int DeferredEntrySubShader(const RenderQueueEntry& entry, int group);
// Sorts the opaque list in place with the deferred entry order (legacy adds the renderer sort value);
// partitions may run as jobs until `done` completes.
void StartDeferredOpaqueSort(const Camera& camera, RenderQueueList& opaque, bool legacy, JobFence& done);
// zorvo_Ambient from the render settings and the shadow fade centre; returns the shadow fade vector.
Vector4f SetDeferredFrameValues(const RenderLoopContext& context);
void BuildDeferredLayerStencilMap(DeferredLayerStencilMap& map);
int GetDeferredLightExcludeBits(uint32_t cullingMask, const DeferredLayerStencilMap& map);
// Once the camera target exists: the layer map built, the passes' own stencil turned off (passStencil:
// what it was) and the opaque sort completed. False when the target cannot be made (the sort completed
// too).
bool PrepareDeferredFrame(RenderTexture* cameraTarget, JobFence& sorted, DeferredLayerStencilMap& map, bool& passStencil);

// The base passes' stencil state: every bit but the light-volume mark is replaced with the reference.
const DeviceStencilState* CreateDeferredBaseStencilState(GfxDevice& device);
// The stencil mark of an entry (bit 7, bit 6 without baked lighting, bit 5 beyond the shadow distance,
// the light-layer bit); beyond tells whether the object lies wholly beyond the shadow distance.
int DeferredEntryStencilMark(const RenderLoopContext& context, const RenderQueueEntry& entry, const DeferredLayerStencilMap& map,
                             float shadowDistance, bool& beyond);

// Binds one colour target with the camera target's depth and clears it (colour, depth and stencil;
// colour alone when the camera keeps its buffers), over the camera's viewport only.
void BindAndClearDeferredTarget(RenderTexture* color, RenderTexture* cameraTarget, bool keepDepth, uint32_t flags);

// One light of the light pass. The accumulation target receives the light with the camera target's
// depth; the legacy path draws with pass 0 (pass 1 in HDR) and the pass's own blend, deferred shading
// with pass 0 and the blend it sets through _SrcBlend/_DstBlend.
struct DeferredLightPassTargets
{
    RenderTexture* accumulation = nullptr;
    RenderTexture* cameraTarget = nullptr;
    bool hdr = false;
    bool legacy = false;
    // The bounds of what receives shadows; lights cast no shadows without receivers.
    bool shadowReceivers = false;
    Vector3f receiverMin = Vector3f(0, 0, 0), receiverMax = Vector3f(0, 0, 0);
    // Objects drawn forward after the light pass receive shadows: a light's map stays in the
    // camera's shadow-map cache for them instead of being drawn again.
    bool forwardReceivers = false;
};
void LoadDeferredLightShapes();
// A quad over a rectangle of the viewport (0..1) whose corners carry, as normals, the camera-space
// points at distance d along the camera's rays through them.
void DrawDeferredViewportQuadWithRays(Camera& camera, const Quillon::ChannelAssigns* channels, float x0, float x1, float y0, float y1, float d);
// The stencil mark of a volume: colour writes off, both faces, depth tested without writes, bit 4
// inverted where a face lies behind the scene; pixels carrying any of the exclude bits are skipped.
void SetupDeferredVolumeStencilMark(GfxDevice& device, int excludeBits, int baseBits);
void RenderDeferredLight(RenderLoopContext& context, const ActiveLight& active, Material& material, const DeferredLightPassTargets& targets,
                         const DeferredLayerStencilMap& map, const Vector4f& fade);

// Draws the leftovers that receive shadows (all with allLeftovers, or when the camera asked for depth)
// into the given colour surface over the camera target's depth, depth only.
void RenderForwardObjectsIntoDeferredDepth(RenderLoopContext& context, RenderTexture* cameraTarget, const RenderQueueList& leftovers,
                                           RenderTexture* color, bool allLeftovers);
// Copies the camera target's depth into a "Deferred Depth" texture (slot 5) on the devices that can;
// null (copied false) elsewhere.
RenderTexture* CopyDeferredDepthTexture(RenderLoopContext& context, RenderTexture* cameraTarget, bool& copied);
// "Camera DepthNormals" from the depth and normals the base pass left (slot 4); null without the
// combine shader.
RenderTexture* RenderCombinedDepthNormals(RenderLoopContext& context);
// Binds _CameraDepthTexture to the texture with the camera target's size.
void BindDeferredDepthTexture(RenderTexture* depth, RenderTexture* cameraTarget);
