// The explorer's check that a control's look tells what its tap does (ExploreLookCheck.h).

#include "Tools/GameSample/explorer/ExploreLookCheck.h"

#include <cstdlib>

namespace GameExplore
{
namespace
{
std::set<int32_t> WindowsLess(std::set<int32_t> windows, const std::set<int32_t>& left)
{
    for (int32_t id : left)
        windows.erase(id);
    return windows;
}
} // namespace

std::string TapSwallowed(const std::string& control, const std::vector<PartOver>& over)
{
    if (over.empty())
        return {};
    for (const PartOver& p : over)
        if (p.draws || p.answers)
            return {};
    return "a lit control that takes no tap: " + control + " lies under " + over.front().name + ", which shows nothing and answers no tap";
}

std::string LitButDead(const std::vector<DeadControl>& controls)
{
    for (const DeadControl& c : controls)
        if (c.drawnOff.empty() && !c.choice && c.reachable)
            return "a lit control takes no tap: " + c.key +
                   " is drawn lit, yet takes no tap (switched off without the shared look, Ui::SwitchControl): its tap would do nothing and say nothing";
    return "";
}

void LookCheck::Tapped(const std::string& control, const std::string& drawnOff, const ScreenState& before, double now, bool needsNone)
{
    m_Tap.open = false;
    // A control drawn off is judged for what it does whatever the explorer expects of it.
    if (drawnOff.empty() && (needsNone || before.settled))
        return;
    m_Tap = Tap{true, control, drawnOff, before, now, drawnOff.empty(), -1};
}

bool LookCheck::OfSettlingWindow(const std::string& place) const { return m_Settling.count(std::atoi(place.c_str())) != 0; }

bool LookCheck::Answers(const ScreenState& s, const std::set<std::string>& restless) const
{
    const ScreenState& b = m_Tap.before;
    if (s.requests != b.requests || s.notices != b.notices || s.front != b.front)
        return true;
    // A window closed answers; so does one opened, but not while a load was under way when the tap
    // came (the load brings its window).
    const std::set<int32_t> was = WindowsLess(b.windows, m_Settling), is = WindowsLess(s.windows, m_Settling);
    const bool loading = was.size() != b.windows.size();
    for (int32_t id : was)
        if (!is.count(id))
            return true;
    if (!loading && is != was)
        return true;
    const auto counts = [&](const std::string& place) { return !restless.count(place) && !OfSettlingWindow(place); };
    // A part that stood there before the tap, changed or hidden (a row chosen, a tab's page left).
    for (const auto& [place, hash] : b.parts)
        if (auto now = s.parts.find(place); (now == s.parts.end() || now->second != hash) && counts(place))
            return true;
    // A part shown in a window that stood there before the tap (a tab's page); the parts of a window
    // that came as the screen became ready are the load's.
    for (const auto& [place, hash] : s.parts)
        if (!b.parts.count(place) && counts(place) && b.windows.count(std::atoi(place.c_str())))
            return true;
    return false;
}

std::string LookCheck::Frame(const ScreenState& s, double now, const std::set<std::string>& restless)
{
    if (!m_Tap.open)
        return "";
    const ScreenState& b = m_Tap.before;
    if (!m_Tap.drawnOff.empty())
    {
        std::string deed;
        if (s.requests > b.requests)
            deed = "sent a request";
        else
            for (int32_t id : s.windows)
                if (!b.windows.count(id) && !m_Boxes.count(id) && !m_Settling.count(id))
                {
                    deed = "opened window " + std::to_string(id);
                    break;
                }
        if (!deed.empty())
        {
            m_Tap.open = false;
            return "a control drawn switched off acts: " + m_Tap.control + " (" + m_Tap.drawnOff + ") " + deed + " when tapped";
        }
        if (now - m_Tap.at >= kLookFor && s.settled)
            m_Tap.open = false;
        return "";
    }
    // Lit, tapped while the screen was not ready.
    if (m_Tap.readyAt < 0)
    {
        if (Answers(s, restless))
            m_Tap.open = false;
        else if (s.settled)
        {
            // Ready now: what it shows is where the tap's answer is looked for from.
            m_Tap.readyAt = now;
            m_Tap.before = s;
        }
        else if (now - m_Tap.at >= kLongest)
            m_Tap.open = false;
        return "";
    }
    if (Answers(s, restless))
        m_Tap.open = false;
    else if (now - m_Tap.readyAt >= kLookFor && s.settled)
    {
        m_Tap.open = false;
        return "a lit control dead while its window was not ready: " + m_Tap.control +
               ", tapped while the screen still loaded, grew or waited: no request went out, no window opened or closed, nothing of the windows shown before changed and no notice came, in " +
               Tenths(now - m_Tap.at) + " s";
    }
    return "";
}
} // namespace GameExplore
