#pragma once
// The frame loop of the camera benchmarks: each iteration culls the camera's scene and renders what
// it sees into the camera's target.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstddef>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingOutput.h"

// Answers how many objects the last frame saw. With finishEachFrame every iteration waits for its
// frame's GPU work, else the loop waits once at its end.
inline size_t RenderCameraFrames(benchmark::State& state, Camera& camera, bool finishEachFrame)
{
    size_t visible = 0;
    for (auto _ : state)
    {
        CullingOutput output;
        camera.CullDefault(output);
        camera.Render(output, nullptr, kRenderFlagSetRenderTarget);
        visible = output.visibleObjects.size();
        if (finishEachFrame)
            glFinish();
    }
    if (!finishEachFrame)
        glFinish();
    return visible;
}
