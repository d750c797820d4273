// The explorer's way back: never stuck, home from any screen by the windows' own ways back within
// ten taps, and how a control is a window's way back by its name, its words and what it does.

#include "Tools/GameSample/explorer/ExploreWayBack.h"

#include <regex>
#include <string>

namespace GameExplore
{
void WayBack::Start(double now)
{
    m_Running = true;
    m_Since = now;
    m_Lost = -1;
    m_Tapped.clear();
}

WayBack::Step WayBack::Frame(WayBackScreen& screen, double now, std::string& why)
{
    if (!m_Running)
        return Step::Home;
    const auto fail = [&](const std::string& text) {
        m_Running = false;
        why = text;
        if (!m_Tapped.empty())
        {
            why += " (tapped";
            for (size_t i = 0; i < m_Tapped.size(); ++i)
                why += (i == 0 ? " " : ", ") + m_Tapped[i];
            why += ")";
        }
        return Step::Failed;
    };
    const size_t taps = m_Tapped.size();
    const bool again = taps >= 2 && m_Tapped[taps - 1] == m_Tapped[taps - 2];
    if (now - m_Since < (taps == 0 ? 0.0 : again ? kAgainAfter : kAfterTap))
        return Step::Waiting;
    if (!screen.Settled())
    {
        if (now - m_Since > kSettleLimit)
            return fail("the screen did not settle within " + std::to_string(int32_t(kSettleLimit)) + " s on its way back: " + screen.Describe());
        return Step::Waiting;
    }
    if (screen.AtHome())
    {
        m_Running = false;
        return Step::Home;
    }
    if (Taps() >= kMaxTaps)
        return fail("no way back to the main window within " + std::to_string(kMaxTaps) + " taps: " + screen.Describe());
    std::string tapped;
    if (!screen.TapWayBack(tapped))
    {
        // A window on its way in after the last tap is given a moment to come.
        if (m_Lost < 0)
            m_Lost = now;
        if (now - m_Lost < kLookFor)
            return Step::Waiting;
        return fail("no control that closes its window (Back, Close, X, OK, a full-window Continue) leads on from " +
                    screen.Describe());
    }
    m_Lost = -1;
    m_Tapped.push_back(tapped);
    m_Since = now;
    return Step::Waiting;
}


namespace
{
int32_t NamedWayBack(const std::string& name, const std::string& label)
{
    static const std::regex back(R"((^|[a-z0-9_])(Back|Close|Cancel|Return|Exit|Shut)(Button|Btn)?[0-9]*$)");
    static const std::regex ok(R"((^|[a-z0-9_])(Ok|OK|Confirm|Sure|Yes)(Button|Btn)?[0-9]*$)");
    // An arrow steps a value along (the group's rank, its joining mode), whatever its name says.
    if (label == "<" || label == ">")
        return 0;
    if (name == "X" || name == "x" || std::regex_search(name, back) || label == "Back" || label == "Close" || label == "X" ||
        label == "\xC3\x97" || label == "Cancel")
        return 1;
    if (std::regex_search(name, ok) || label == "OK" || label == "Ok" || label == "Confirm")
        return 2;
    // A battle is left by its own retreat or skipped to its end.
    static const std::regex leave(R"((^|[a-z0-9_])(Retreat|Skip)(Button|Btn)?[0-9]*$)");
    if (std::regex_search(name, leave) || label == "Retreat" || label == "Skip")
        return 3;
    return 0;
}
} // namespace

int32_t WayBackRank(const std::string& name, const std::string& label, const ControlDeeds& deeds)
{
    if (const int32_t named = NamedWayBack(name, label); named != 0)
        return named;
    // Seen closing its window: a way back whatever its words; covering the window: unless an arrow.
    if (deeds.closedItsWindow || (deeds.coversWindow && label != "<" && label != ">"))
        return 2;
    return 0;
}
} // namespace GameExplore
