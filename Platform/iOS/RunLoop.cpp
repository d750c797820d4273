#include "Platform/iOS/RunLoop.h"

#include <algorithm>

#include "Platform/iOS/Driver.h"

namespace ios
{
static std::deque<std::function<void()>>& Queue()
{
    static std::deque<std::function<void()>> queue;
    return queue;
}

static std::vector<std::weak_ptr<DisplayLink>>& Links()
{
    static std::vector<std::weak_ptr<DisplayLink>> links;
    return links;
}

double MediaTime()
{
    return ActiveDriver().Now();
}

void MainQueue::Async(std::function<void()> block)
{
    Queue().push_back(std::move(block));
}

int MainQueue::Drain()
{
    int count = 0;
    while (!Queue().empty())
    {
        std::function<void()> block = std::move(Queue().front());
        Queue().pop_front();
        block();
        ++count;
    }
    return count;
}

size_t MainQueue::Pending()
{
    return Queue().size();
}

void MainQueue::Reset()
{
    Queue().clear();
}

std::shared_ptr<DisplayLink> DisplayLink::Create(std::function<void(DisplayLink&)> callback)
{
    return std::shared_ptr<DisplayLink>(new DisplayLink(std::move(callback)));
}

DisplayLink::~DisplayLink() = default;

void DisplayLink::AddToRunLoop()
{
    if (m_Scheduled)
        return;
    m_Scheduled = true;
    // The run loop holds the link weakly; its owner keeps it alive.
    auto& links = Links();
    links.erase(std::remove_if(links.begin(), links.end(), [](auto& weak) { return weak.expired(); }), links.end());
    links.push_back(weak_from_this());
}

void DisplayLink::Invalidate()
{
    m_Scheduled = false;
}

void DisplayLink::OnRefresh(double time)
{
    if (!m_Scheduled || m_Paused)
        return;
    int interval = std::max(1, m_FrameInterval);
    if (++m_RefreshCount < interval)
        return;
    m_RefreshCount = 0;
    m_Timestamp = time;
    m_Callback(*this);
}

static std::vector<std::function<bool(double)>>& Sources()
{
    static std::vector<std::function<bool(double)>> sources;
    return sources;
}

void AddRunLoopSource(std::function<bool(double maxWaitSeconds)> source)
{
    Sources().push_back(std::move(source));
}

void PollRunLoopSources(double maxWaitSeconds)
{
    // Sources may add sources while polled: index, do not iterate.
    for (size_t i = 0; i < Sources().size(); ++i)
    {
        auto source = Sources()[i];
        source(i == 0 ? maxWaitSeconds : 0);
    }
}

void RunLoopRunOnce(double maxWaitSeconds)
{
    PollRunLoopSources(maxWaitSeconds);
    MainQueue::Drain();
}

std::vector<std::shared_ptr<DisplayLink>> ScheduledDisplayLinks()
{
    std::vector<std::shared_ptr<DisplayLink>> result;
    for (auto& weak : Links())
        if (auto link = weak.lock(); link && link->Scheduled())
            result.push_back(link);
    return result;
}
}
