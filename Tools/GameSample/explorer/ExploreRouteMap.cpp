// The explorer's map of the game (where a control's tap leads, what a tap shows in its window) and
// the windows and controls a run reached, for its report (ExploreRouteMap.h).

#include "Tools/GameSample/explorer/ExploreRouteMap.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace GameExplore
{
std::vector<std::string> Coverage::Report(const std::set<int32_t>& sampleWindows, const std::set<int32_t>& noWayIn) const
{
    std::vector<std::string> lines;
    std::string reached;
    for (int32_t w : windows)
        reached += (reached.empty() ? "" : " ") + std::to_string(w);
    lines.push_back("windows reached (" + std::to_string(windows.size()) + "): " + reached);
    if (!sampleWindows.empty())
    {
        std::string missed, closed;
        int32_t in = 0, counted = 0;
        for (int32_t w : sampleWindows)
            if (windows.count(w) != 0)
                ++in, ++counted;
            else if (noWayIn.count(w) != 0)
                closed += (closed.empty() ? "" : " ") + std::to_string(w);
            else
                ++counted, missed += (missed.empty() ? "" : " ") + std::to_string(w);
        char share[160];
        std::snprintf(share, sizeof share, "share of the sample's windows: %d of %d (%.0f%%)", in, counted, counted > 0 ? 100.0 * in / counted : 0.0);
        lines.push_back(share);
        lines.push_back("windows not reached: " + (missed.empty() ? std::string("none") : missed));
        if (!closed.empty())
            lines.push_back("windows without a control that opens them, not reached: " + closed);
    }
    lines.push_back("controls tapped (" + std::to_string(controls.size()) + "):");
    for (const auto& [control, count] : controls)
        lines.push_back("  " + control + " x" + std::to_string(count));
    return lines;
}
int32_t RouteMap::TapsTo(const std::string& control, const std::function<bool(int32_t)>& wanted, int32_t maxTaps,
                         int32_t& window, const std::set<int32_t>& shown) const
{
    // Breadth first: a control's tap leads to windows (whose controls are a tap further) and shows
    // more controls of its own window (a tap further too).
    std::set<std::string> reached{control};
    std::vector<std::string> front{control};
    for (int32_t taps = 1; taps <= maxTaps && !front.empty(); ++taps)
    {
        std::vector<std::string> next;
        const auto reach = [&](const std::string& key) {
            if (reached.insert(key).second)
                next.push_back(key);
        };
        for (const std::string& key : front)
        {
            if (auto led = ledTo.find(key); led != ledTo.end())
                for (int32_t w : led->second)
                {
                    if (wanted(w))
                    {
                        window = w;
                        return taps;
                    }
                    if (shown.count(w))
                        continue;
                    if (auto controls = controlsOf.find(w); controls != controlsOf.end())
                        for (const std::string& c : controls->second)
                            reach(c);
                }
            if (auto shows = reveals.find(key); shows != reveals.end())
                for (const std::string& c : shows->second)
                    reach(c);
        }
        front = std::move(next);
    }
    return 0;
}
int32_t RouteMap::TapsBack(int32_t from, int32_t opener, const std::function<bool(int32_t)>& wanted, int32_t maxTaps,
                           int32_t& window, const std::set<int32_t>& shown) const
{
    if (opener == 0 || maxTaps < 1)
        return 0;
    if (wanted(opener))
    {
        window = opener;
        return 1;
    }
    int32_t best = 0;
    auto controls = controlsOf.find(opener);
    if (controls == controlsOf.end())
        return 0;
    std::set<int32_t> beneath = shown;
    beneath.erase(from);
    for (const std::string& key : controls->second)
    {
        int32_t w = 0;
        const int32_t taps = TapsTo(key, wanted, maxTaps - 1, w, beneath);
        if (taps != 0 && (best == 0 || taps + 1 < best))
        {
            best = taps + 1;
            window = w;
        }
    }
    return best;
}

bool RouteMap::OpensAWindow(const std::string& control, int32_t own, int32_t main) const
{
    auto led = ledTo.find(control);
    if (led == ledTo.end())
        return false;
    for (int32_t w : led->second)
        if (w != own && w != main)
            return true;
    return false;
}
} // namespace GameExplore
