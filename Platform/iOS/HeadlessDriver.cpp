#include "Platform/iOS/HeadlessDriver.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>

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
    SubmitFrame();
}

// A device's present hands the frame to the GPU, and its display has two buffers: a present waits
// until the frame before it has been drawn. Without that the software rasteriser keeps binning
// frames that nothing submits, and on a busy machine it falls behind by as many frames as the main
// thread runs ahead, each holding its commands' memory.
void HeadlessDriver::SubmitFrame()
{
    EGLDisplay display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY)
        return;
    EGLSync frame = eglCreateSync(display, EGL_SYNC_FENCE, nullptr);
    glFlush();
    if (m_PendingFrame != nullptr)
    {
        eglClientWaitSync(static_cast<EGLDisplay>(m_PendingDisplay), static_cast<EGLSync>(m_PendingFrame), 0, EGL_FOREVER);
        eglDestroySync(static_cast<EGLDisplay>(m_PendingDisplay), static_cast<EGLSync>(m_PendingFrame));
    }
    m_PendingFrame = frame != EGL_NO_SYNC ? frame : nullptr;
    m_PendingDisplay = display;
}

int HeadlessDriver::BeginTouch(View* view, Point location, int tapCount, double at)
{
    auto touch = std::make_unique<Touch>();
    touch->view = view;
    touch->phase = kTouchPhaseBegan;
    touch->tapCount = tapCount;
    touch->windowLocation = touch->previousWindowLocation = view->ConvertToWindow(location);
    int id = m_NextTouch++;
    Touch* raw = touch.get();
    m_Touches[id] = std::move(touch);
    m_EventTime = at >= 0 && at < m_Time ? at : -1;
    Send(raw);
    m_EventTime = -1;
    return id;
}

void HeadlessDriver::MoveTouch(int id, Point location)
{
    Touch* t = GetTouch(id);
    if (t == nullptr)
        return;
    t->previousWindowLocation = t->windowLocation;
    t->windowLocation = t->view->ConvertToWindow(location);
    t->phase = kTouchPhaseMoved;
    Send(t);
}

void HeadlessDriver::StationaryTouch(int id)
{
    if (Touch* t = GetTouch(id))
    {
        t->previousWindowLocation = t->windowLocation;
        t->phase = kTouchPhaseStationary;
        Send(t);
    }
}

void HeadlessDriver::EndTouch(int id)
{
    if (Touch* t = GetTouch(id))
    {
        t->phase = kTouchPhaseEnded;
        Send(t);
    }
}

void HeadlessDriver::CancelTouch(int id)
{
    if (Touch* t = GetTouch(id))
    {
        t->phase = kTouchPhaseCancelled;
        Send(t);
    }
}

void HeadlessDriver::BeginTouchBatch()
{
    m_Batching = true;
    m_Batch.clear();
}

void HeadlessDriver::SendTouchBatch()
{
    m_Batching = false;
    TouchEvent event;
    const double stamp = m_EventTime >= 0 ? m_EventTime : m_Time;
    event.timestamp = stamp;
    for (auto& [id, t] : m_Touches)
        event.allTouches.push_back(t.get());
    for (Touch* t : m_Batch)
        t->timestamp = stamp;
    DeliverTouches(m_Batch, event);
    // Ended and cancelled touches are gone after their event.
    for (auto it = m_Touches.begin(); it != m_Touches.end();)
    {
        Touch* t = it->second.get();
        bool inBatch = std::find(m_Batch.begin(), m_Batch.end(), t) != m_Batch.end();
        if (inBatch && (t->phase == kTouchPhaseEnded || t->phase == kTouchPhaseCancelled))
        {
            // Kept alive: observers may still hold the object until their frame ends.
            m_Finished.push_back(std::move(it->second));
            it = m_Touches.erase(it);
        }
        else
            ++it;
    }
    m_Batch.clear();
}

void HeadlessDriver::Send(Touch* touch)
{
    if (m_Batching)
    {
        if (std::find(m_Batch.begin(), m_Batch.end(), touch) == m_Batch.end())
            m_Batch.push_back(touch);
        return;
    }
    m_Batch = {touch};
    SendTouchBatch();
}

void HeadlessDriver::LoseTouch(int id)
{
    auto it = m_Touches.find(id);
    if (it == m_Touches.end())
        return;
    m_Finished.push_back(std::move(it->second));
    m_Touches.erase(it);
}

Touch* HeadlessDriver::GetTouch(int id)
{
    auto it = m_Touches.find(id);
    return it == m_Touches.end() ? nullptr : it->second.get();
}

void HeadlessDriver::ResetTouches()
{
    m_Touches.clear();
    m_Finished.clear();
    m_Batch.clear();
    m_Batching = false;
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
