// The present of an empty 1024x768 frame in the windowed player's path: the drawable's renderbuffer
// cleared and handed to the window through the context (PresentRenderbuffer), as the shell does every
// frame. Needs an X display (run under xvfb-run); without one the benchmark reports an error.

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
    bool ready = false;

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
    }
};

PresentWorld& GetPresentWorld()
{
    static PresentWorld world;
    return world;
}

void BM_PresentEmptyFrame(benchmark::State& state)
{
    PresentWorld& world = GetPresentWorld();
    if (!world.ready)
    {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const int before = world.driver.PresentCount();
    glBindFramebuffer(GL_FRAMEBUFFER, world.framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, world.renderbuffer);
    for (auto _ : state)
    {
        glClearColor(0, 0.5f, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        world.context->PresentRenderbuffer(GL_RENDERBUFFER);
    }
    glFinish();
    state.counters["presents"] = double(world.driver.PresentCount() - before);
}
BENCHMARK(BM_PresentEmptyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
