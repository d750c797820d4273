#include "Classes/Zorvo/EngineInterface.h"

#include <cstdio>
#include <cstdlib>

namespace
{
ShellEngine* gEngine = nullptr;
ShellRenderDelegate* gRenderDelegate = nullptr;
}

void SetShellEngine(ShellEngine* engine)
{
    gEngine = engine;
}

ShellEngine& GetShellEngine()
{
    if (gEngine == nullptr)
    {
        std::fprintf(stderr, "the shell called the engine before it was installed\n");
        std::abort();
    }
    return *gEngine;
}

bool HasShellEngine()
{
    return gEngine != nullptr;
}

void SetShellRenderDelegate(ShellRenderDelegate* delegate)
{
    gRenderDelegate = delegate;
}

ShellRenderDelegate* GetShellRenderDelegate()
{
    return gRenderDelegate;
}
