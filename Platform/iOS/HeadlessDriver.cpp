#include "Platform/iOS/HeadlessDriver.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "Platform/iOS/RunLoop.h"

namespace ios
{
static Driver* gActive = nullptr;

Driver& ActiveDriver()
{
    return gActive != nullptr ? *gActive : HeadlessDriver::Instance();
}

void SetActiveDriver(Driver* driver)
{
    gActive = driver;
}

HeadlessDriver& HeadlessDriver::Instance()
{
    static HeadlessDriver driver;
    return driver;
}

int HeadlessDriver::EGLPlatform()
{
    return EGL_PLATFORM_SURFACELESS_MESA;
}

void HeadlessDriver::Present(GLContext&, GLLayer&, uint32_t renderbuffer)
{
    ++m_PresentCount;
    m_LastRenderbuffer = renderbuffer;
}

void HeadlessDriver::StepRefresh(int count)
{
    for (int i = 0; i < count; ++i)
    {
        m_Time += 1.0 / 60.0;
        for (auto& link : ScheduledDisplayLinks())
            link->OnRefresh(m_Time);
        PollRunLoopSources(0);
        MainQueue::Drain();
    }
}
}
