// The explorer's check of a burst of taps: at most one request that spends or claims.

#include "Tools/GameSample/explorer/ExploreBurstCheck.h"

#include <map>
#include <string>
#include <vector>

namespace GameExplore
{
void BurstCheck::Begin()
{
    m_Open = true;
    m_Sent.clear();
    m_LastTap = -1;
    m_Fault.clear();
}

void BurstCheck::Tapped(double at)
{
    if (!m_Open)
        return;
    // Later than the gap: the run so far is over, and this tap begins the next.
    if (m_LastTap >= 0 && at - m_LastTap >= kBurstGap - kFrameSlack)
    {
        if (m_Fault.empty())
            m_Fault = Judge();
        m_Sent.clear();
    }
    m_LastTap = at;
}

void BurstCheck::Sent(const Pair& request)
{
    if (m_Open)
        ++m_Sent[request];
}

std::string BurstCheck::Judge() const
{
    std::string fault;
    int32_t spending = 0;
    for (const auto& [request, count] : m_Sent)
        if (auto named = m_Spending.find(request); named != m_Spending.end())
        {
            spending += count;
            fault += (fault.empty() ? "" : ", ") + std::to_string(count) + " x " + PairText(request) + " (" + named->second + ")";
        }
    if (spending <= 1)
        return {};
    return "a burst of taps sent " + std::to_string(spending) + " requests that spend or claim: " + fault;
}

std::string BurstCheck::End()
{
    m_Open = false;
    std::string fault = m_Fault.empty() ? Judge() : m_Fault;
    m_Fault.clear();
    return fault;
}
} // namespace GameExplore
