#pragma once
// What a device counts while it draws a frame, and the memory estimates of its screen buffers and
// render textures.

#include <cstdint>

class GfxDeviceStats
{
public:
    GfxDeviceStats() = default;
    virtual ~GfxDeviceStats() = default;

    // Stores the size; each other value replaces the stored one only when it is not negative. Then
    // screen bytes = width x height x (resolved + max(samples, 1) x (back-buffer colour + depth)).
    virtual void SetScreenParams(int width, int height, int backColorBytes, int resolvedColorBytes, int depthBytes,
                                 int samples);

    // Clears the per-frame counters.
    void ResetFrame();
    // Copies the per-frame counters and both frame times (not the screen fields).
    void CopyFrameFieldsFrom(const GfxDeviceStats& other);

    void AddDrawCall(int objects, int primitives, int vertices)
    {
        ++draws;
        objectsDrawn += objects;
        drawPrimitives += primitives;
        drawVertices += vertices;
    }

    int32_t renderTargetChanges = 0;
    int32_t vertexBufferUploads = 0;
    int32_t vertexBufferUploadBytes = 0;
    int32_t indexBufferUploads = 0;
    int32_t indexBufferUploadBytes = 0;
    int32_t drawCalls = 0;
    int32_t ranges = 0;
    int32_t primitives = 0;
    int32_t primitives2 = 0;
    int32_t vertices = 0;
    int32_t draws = 0;
    int32_t objectsDrawn = 0;
    int32_t drawPrimitives = 0;
    int32_t drawVertices = 0;
    int32_t batches = 0;
    int32_t batchedDraws = 0;
    int32_t batchedPrimitives = 0;
    int32_t batchedVertices = 0;
    int32_t setPassCalls = 0;
    uint64_t dynamicBatchingTicks = 0;
    int32_t shadowCasterDraws = 0;
    uint64_t clearTicks = 0;

    int32_t screenWidth = 64;
    int32_t screenHeight = 64;
    int32_t resolvedColorBytes = 4;
    int32_t backColorBytes = 4;
    int32_t depthBytes = 4;
    int32_t samples = 0;
    int32_t screenBytes = 49152;
    int64_t renderTextureBytes = 0;

    double frameStartTime = 0.0;
    float clientFrameTime = 0.0f;
    float renderThreadFrameTime = 0.0f;
    bool timing = false;
};

// Seconds of the host's monotonic clock since its first reading.
double GetGfxStatsTime();
// Host monotonic clock ticks (nanoseconds).
uint64_t GetGfxStatsTicks();
