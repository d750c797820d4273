// The present of an empty 1024x768 frame in the windowed player's two paths, through the context's
// PresentRenderbuffer as the shell does every frame: a drawable's renderbuffer cleared and copied into
// the window (a drawable the window does not show as its own back buffer), and the window's back
// buffer itself cleared through framebuffer 0 and swapped (the player's drawable, attached to the
// window). Needs an X display (run under xvfb-run); without one the benchmark reports an error.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "Platform/iOS/GLContext.h"
#include "Platform/iOS/WindowedDriver.h"

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct PresentWorld
{
    ios::WindowedDriver driver;
    std::shared_ptr<ios::GLContext> context;
    ios::GLLayer layer;
    GLuint renderbuffer = 0, framebuffer = 0;
    // The drawable shown as the window's back buffer.
    ios::GLLayer windowLayer;
    GLuint windowRenderbuffer = 0;
    bool ready = false, windowReady = false;

    PresentWorld()
    {
        if (!driver.Open(kWidth, kHeight, "Present"))
            return;
        context = ios::GLContext::Create(ios::kGLESAPI3);
        if (context == nullptr || !ios::GLContext::SetCurrent(context.get()))
            return;
        layer.bounds = {0, 0, double(kWidth), double(kHeight)};
        layer.contentsScale = 1;
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        if (!context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &layer))
            return;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        ready = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        windowLayer = layer;
        glGenRenderbuffers(1, &windowRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, windowRenderbuffer);
        windowReady = context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &windowLayer) &&
                      context->AttachDrawableWindow(GL_RENDERBUFFER);
    }
};

PresentWorld& GetPresentWorld()
{
    static PresentWorld world;
    return world;
}

// Clears the framebuffer and presents the renderbuffer's drawable, frame after frame.
void PresentEmptyFrames(benchmark::State& state, GLuint framebuffer, GLuint renderbuffer)
{
    PresentWorld& world = GetPresentWorld();
    const int before = world.driver.PresentCount();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    for (auto _ : state)
    {
        glClearColor(0, 0.5f, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        world.context->PresentRenderbuffer(GL_RENDERBUFFER);
    }
    glFinish();
    state.counters["presents"] = double(world.driver.PresentCount() - before);
}

void BM_PresentEmptyFrame(benchmark::State& state)
{
    PresentWorld& world = GetPresentWorld();
    if (!world.ready)
    {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    PresentEmptyFrames(state, world.framebuffer, world.renderbuffer);
}
BENCHMARK(BM_PresentEmptyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PresentEmptyFrameFromTheWindowsBackBuffer(benchmark::State& state)
{
    PresentWorld& world = GetPresentWorld();
    if (!world.windowReady)
    {
        state.SkipWithError("no display (run under xvfb-run), or the window was not attached");
        return;
    }
    PresentEmptyFrames(state, 0, world.windowRenderbuffer);
}
BENCHMARK(BM_PresentEmptyFrameFromTheWindowsBackBuffer)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
