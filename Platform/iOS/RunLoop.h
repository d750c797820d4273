#pragma once
// Time, the main queue and the display link.
//
// Everything here runs on the main thread. The clock is the driver's: the headless driver's clock is
// virtual and moves only when a test steps it; the windowed driver's is the monotonic clock.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace ios
{
// Seconds since the process started, by the active driver's clock.
double MediaTime();

// The main dispatch queue: blocks run in order on the main thread when the run loop drains it.
class MainQueue
{
public:
    static void Async(std::function<void()> block);
    // Runs the blocks queued so far and those they queue, until the queue is empty. Answers the
    // number of blocks run.
    static int Drain();
    static size_t Pending();
    static void Reset();
};

// A display link: calls its callback once every frameInterval display refreshes (60 per second)
// while it is added to the run loop and not paused.
class DisplayLink : public std::enable_shared_from_this<DisplayLink>
{
public:
    static std::shared_ptr<DisplayLink> Create(std::function<void(DisplayLink&)> callback);
    ~DisplayLink();

    void AddToRunLoop();
    void Invalidate();

    void SetFrameInterval(int interval) { m_FrameInterval = interval; }
    int FrameInterval() const { return m_FrameInterval; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool Paused() const { return m_Paused; }
    bool Scheduled() const { return m_Scheduled; }
    // Time stamp of the refresh that fired the last callback.
    double Timestamp() const { return m_Timestamp; }

    // Driver side: one display refresh happened at the given time.
    void OnRefresh(double time);

private:
    explicit DisplayLink(std::function<void(DisplayLink&)> callback) : m_Callback(std::move(callback)) {}
    std::function<void(DisplayLink&)> m_Callback;
    int m_FrameInterval = 1;
    int m_RefreshCount = 0;
    bool m_Paused = false;
    bool m_Scheduled = false;
    double m_Timestamp = 0;
};

// Sources polled by the run loop: each is called with the longest time it may wait for input
// (0: do not wait) and answers whether it is still active.
void AddRunLoopSource(std::function<bool(double maxWaitSeconds)> source);
// One pass of the run loop: polls every source (the first may wait up to maxWaitSeconds), then
// drains the main queue.
void RunLoopRunOnce(double maxWaitSeconds = 0);
void PollRunLoopSources(double maxWaitSeconds);

// The display links added to the run loop, in the order they were added.
std::vector<std::shared_ptr<DisplayLink>> ScheduledDisplayLinks();
}
