#pragma once
// Reflections of the deferred shading path: the scene's default reflection and every enabled
// reflection probe (drawn as its box) into a screen-sized reflections texture that shares the camera
// target's depth and G-buffer stencil; then that texture composed into the light accumulation target.

struct RenderLoopContext;
class RenderTexture;
class ReflectionProbe;

// The built-in target slot of the reflections texture.
enum
{
    kBuiltinSlotDeferredReflections = 14,
};

// Leaves the reflections texture in *output (null when none was made).
void RenderDeferredReflections(RenderLoopContext& context, RenderTexture* cameraTarget, RenderTexture** output);
void ComposeDeferredReflections(RenderLoopContext& context, RenderTexture* reflections, RenderTexture* lightAccumulation);
// Drawing order of probes: lower importance first, then larger boxes first (a null probe counts as
// importance 1 with an empty box).
bool CompareProbesForDeferredReflections(const ReflectionProbe* a, const ReflectionProbe* b);

// Destroys the pass's material (tests, device reset); the next render makes it again.
void ForgetDeferredReflectionsMaterial();
