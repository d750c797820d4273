// The explorer's check of blocked input: the waits of the pending requests against the server's
// answers, and input blocked longer than a request takes (ExploreBlockCheck.h).

#include "Tools/GameSample/explorer/ExploreBlockCheck.h"

#include <map>
#include <string>
#include <vector>

namespace GameExplore
{
void BlockCheck::Reset()
{
    m_Waiting.clear();
    m_Answered.clear();
    m_IdleBlocked = false;
}

std::string BlockCheck::Check(const Frame& f)
{
    std::set<Pair> network;
    for (const WaitSample& w : f.waits)
        if (w.network)
        {
            network.insert(w.request);
            if (!f.serverAway && w.timeLeft <= kTimingOut)
                return "request " + PairText(w.request) + " got no answer from the server and times out";
        }
    // Marks of requests no longer waited for go; new ones start.
    for (auto it = m_Waiting.begin(); it != m_Waiting.end();)
        if (network.count(it->first) == 0)
        {
            m_Answered.erase(it->first);
            it = m_Waiting.erase(it);
        }
        else
            ++it;
    for (const Pair& p : network)
        m_Waiting.try_emplace(p, Mark{f.now, f.frame});
    for (const Pair& r : f.replies)
        if (m_Waiting.count(r) != 0)
            m_Answered.try_emplace(r, Mark{f.now, f.frame});

    if (!f.blocking)
    {
        m_IdleBlocked = false;
        return {};
    }
    for (const auto& [request, answered] : m_Answered)
        if (Past(answered, f))
        {
            char text[160];
            std::snprintf(text, sizeof text, "input stays blocked %.1f s after the reply %s came", f.now - answered.at, PairText(request).c_str());
            return text;
        }
    if (!f.waits.empty())
    {
        m_IdleBlocked = false;
        return {};
    }
    if (!m_IdleBlocked)
    {
        m_IdleBlocked = true;
        m_IdleSince = Mark{f.now, f.frame};
    }
    if (Past(m_IdleSince, f))
    {
        char text[128];
        std::snprintf(text, sizeof text, "input stays blocked %.1f s while nothing waits", f.now - m_IdleSince.at);
        return text;
    }
    return {};
}
} // namespace GameExplore
