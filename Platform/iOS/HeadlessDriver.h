#pragma once
// The headless driver: a virtual clock that tests step, display refreshes at 60 per second, and
// scripted platform input. Presents are recorded, not shown.

#include <cstdint>

#include "Platform/iOS/Driver.h"

namespace ios
{
class HeadlessDriver : public Driver
{
public:
    static HeadlessDriver& Instance();

    double Now() override { return m_Time; }
    int EGLPlatform() override;
    void* EGLNativeDisplay() override { return nullptr; }
    void Present(GLContext& context, GLLayer& layer, uint32_t renderbuffer) override;

    // One display refresh: the clock moves by 1/60 s, scheduled display links see the refresh, and
    // the main queue is drained. Repeated count times.
    void StepRefresh(int count = 1);
    // Moves the clock without a refresh.
    void Advance(double seconds) { m_Time += seconds; }
    void ResetClock() { m_Time = 0; }

    int PresentCount() const { return m_PresentCount; }
    uint32_t LastPresentedRenderbuffer() const { return m_LastRenderbuffer; }
    void ResetPresents() { m_PresentCount = 0; m_LastRenderbuffer = 0; }

private:
    double m_Time = 0;
    int m_PresentCount = 0;
    uint32_t m_LastRenderbuffer = 0;
};
}
