#pragma once
// The headless driver: a virtual clock that tests step, display refreshes at 60 per second, and
// scripted platform input. Presents are recorded, not shown.

#include <cstdint>
#include <map>
#include <memory>

#include "Platform/iOS/Driver.h"
#include "Platform/iOS/View.h"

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

    // Scripted touches. Each call sends one touch event with the touch's new phase; the event's
    // full touch set holds every live touch. Positions are in the view's points.
    // at: when the finger went down on the clock (not after now; negative: now), as a screen
    // stamps a touch whatever frame reads it.
    int BeginTouch(View* view, Point location, int tapCount = 1, double at = -1);
    void MoveTouch(int id, Point location);
    void StationaryTouch(int id);
    void EndTouch(int id);
    void CancelTouch(int id);
    // Several changes in one event (each id with its phase already set by the calls above is sent
    // together): begin the batch, make the calls, send it.
    void BeginTouchBatch();
    void SendTouchBatch();
    // The platform loses the touch without telling anyone.
    void LoseTouch(int id);
    Touch* GetTouch(int id);
    void ResetTouches();

    int PresentCount() const { return m_PresentCount; }
    uint32_t LastPresentedRenderbuffer() const { return m_LastRenderbuffer; }
    void ResetPresents() { m_PresentCount = 0; m_LastRenderbuffer = 0; }

private:
    void Send(Touch* touch);
    void SubmitFrame();
    double m_Time = 0;
    std::map<int, std::unique_ptr<Touch>> m_Touches;
    std::vector<std::unique_ptr<Touch>> m_Finished;
    std::vector<Touch*> m_Batch;
    bool m_Batching = false;
    // The time the touches being sent carry, when not now.
    double m_EventTime = -1;
    int m_NextTouch = 1;
    int m_PresentCount = 0;
    uint32_t m_LastRenderbuffer = 0;
    // The fence after the last presented frame (an EGLSync) and its display.
    void* m_PendingFrame = nullptr;
    void* m_PendingDisplay = nullptr;
};
}
