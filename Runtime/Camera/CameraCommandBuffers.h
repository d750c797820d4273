#pragma once
// The command buffers a camera runs at fixed points of its render, one list per camera event.

#include <vector>

struct RenderLoopContext;

enum CameraEvent
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture,
    kCameraEventBeforeDepthNormalsTexture,
    kCameraEventAfterDepthNormalsTexture,
    kCameraEventBeforeGBuffer,
    kCameraEventAfterGBuffer,
    kCameraEventBeforeLighting,
    kCameraEventAfterLighting,
    kCameraEventBeforeFinalPass,
    kCameraEventAfterFinalPass,
    kCameraEventBeforeForwardOpaque,
    kCameraEventAfterForwardOpaque,
    kCameraEventBeforeImageEffectsOpaque,
    kCameraEventAfterImageEffectsOpaque,
    kCameraEventBeforeSkybox,
    kCameraEventAfterSkybox,
    kCameraEventBeforeForwardAlpha,
    kCameraEventAfterForwardAlpha,
    kCameraEventBeforeImageEffects,
    kCameraEventAfterImageEffects,
    kCameraEventAfterEverything,
    kCameraEventBeforeReflections,
    kCameraEventAfterReflections,
    kCameraEventCount,
};

// A recorded list of rendering commands.
class RenderingCommandBuffer
{
public:
    virtual ~RenderingCommandBuffer() = default;
    virtual void Execute(RenderLoopContext& context) = 0;
    // Returns the temporaries it took during the last execution.
    virtual void ReleaseTemporaries() {}
};

class CameraCommandBuffers
{
public:
    void Add(CameraEvent event, RenderingCommandBuffer* buffer);
    void Remove(CameraEvent event, RenderingCommandBuffer* buffer);
    void RemoveAll(CameraEvent event) { m_Lists[event].clear(); }
    int GetCount(CameraEvent event) const { return int(m_Lists[event].size()); }
    void Execute(CameraEvent event, RenderLoopContext& context);
    void ReleaseTemporaries();
    void ReleaseAll();

private:
    std::vector<RenderingCommandBuffer*> m_Lists[kCameraEventCount];
};
