// The explorer's checks of a chosen row's action and of a way back that sends nothing (ExploreActChecks.h).

#include "Tools/GameSample/explorer/ExploreActChecks.h"

#include <cstdio>
#include <regex>

namespace GameExplore
{
// ---- a chosen row's action ----

void ChosenRowCheck::ActionTapped(const std::string& row, const std::string& action, int32_t window, const ScreenState& before, double now)
{
    m_Open = true;
    m_Row = row;
    m_Action = action;
    m_Window = window;
    m_Before = before;
    m_At = now;
}

bool NamesAnAction(const std::string& words)
{
    static const std::regex actions(
        R"((^|[^A-Za-z])(Upgrade|Up|Level up|Learn|Buy|Sell|Use|Claim|Collect|Receive|Take|Draw|Train|Advance|Enhance|Evolve|Craft|)"
        R"(Compose|Equip|Wear|Remove|Replace|Swap|Redeem|Sign|Accept|Reject|Delete|Send|Join|Apply|Visit|Add|Hand in)([^A-Za-z]|$))",
        std::regex::icase);
    return std::regex_search(words, actions);
}

std::string ChosenRowCheck::Frame(const ScreenState& s, double now)
{
    if (!m_Open)
        return {};
    // It acted: a request, a notice, a window of its own, or its window showing something else.
    bool acted = s.requests != m_Before.requests || s.notices != m_Before.notices;
    std::string closed;
    for (int32_t w : s.windows)
        acted = acted || !m_Before.windows.count(w);
    for (int32_t w : m_Before.windows)
        if (!s.windows.count(w))
            closed += (closed.empty() ? "" : ", ") + std::to_string(w);
    const std::string own = std::to_string(m_Window);
    const auto ownPart = [&own](const std::string& place) { return place == own || place.compare(0, own.size() + 1, own + "/") == 0; };
    for (const auto& [place, hash] : s.parts)
        if (ownPart(place))
            if (auto was = m_Before.parts.find(place); was == m_Before.parts.end() || was->second != hash)
                acted = true;
    for (const auto& [place, hash] : m_Before.parts)
        if (ownPart(place) && !s.parts.count(place))
            acted = true;
    if (acted)
    {
        m_Open = false;
        return {};
    }
    // A screen that does not settle (a request the server is slow with) is let be at last.
    if (now - m_At >= SilentCheck::kLongest)
        m_Open = false;
    if (now - m_At < kLookFor || !s.settled)
        return {};
    m_Open = false;
    return m_Row + " tapped again, then " + m_Action + ", which did nothing and said nothing in " +
           Tenths(now - m_At) + " s" + (closed.empty() ? "" : " (only window " + closed + " over it closed)");
}

// ---- a close that sends ----

void CloseSendsCheck::Shown(const std::set<int32_t>& shown, const std::set<int32_t>& beneath)
{
    // A window opened anew holds what it was given, unless it opens again over the window it went
    // back to, still shown since (a general picked in the picker, the picker gone by its Back and
    // opened again from the formation): what it changed, not sent yet, its close may still send.
    constexpr int32_t kMain = 2;
    bool overTheSame = false;
    for (int32_t w : beneath)
        if (w != kMain && m_Shown.count(w))
            overTheSame = true;
    for (int32_t w : shown)
        if (!m_Shown.count(w) && !m_Beneath.count(w) && !overTheSame)
            m_Changed.erase(w);
    m_Shown = shown;
    m_Beneath = beneath;
}

void CloseSendsCheck::Settle()
{
    m_Changed.insert(m_Pending.begin(), m_Pending.end());
    m_Pending.clear();
}

void CloseSendsCheck::Acted(int32_t window)
{
    // What goes out once the person acts again is that action's (a Buy tapped a moment after the
    // Back that brought its window again), not the close's.
    m_Open = false;
    Settle();
    if (window == 0 && !m_Shown.empty())
        window = *m_Shown.rbegin();
    m_Pending.insert(window);
    m_Pending.insert(m_Beneath.begin(), m_Beneath.end());
}

void CloseSendsCheck::Revealed()
{
    m_Pending.clear();
}

std::string CloseSendsCheck::Sent(const Pair& request, double now)
{
    auto judged = m_Judged.find(request);
    if (judged == m_Judged.end())
        return {};
    std::string fault;
    if (m_Open && now - m_At <= kLookFor && m_Unchanged)
        fault = m_Control + " sent " + PairText(request) + " (" + judged->second + ") with nothing changed in window " +
                std::to_string(m_Window) + " since it opened or last sent";
    m_Open = false;
    // What the windows held went to the server.
    Settle();
    m_Changed.clear();
    return fault;
}

void CloseSendsCheck::Closed(const std::string& control, int32_t window, double now)
{
    Settle();
    m_Open = true;
    m_Unchanged = !m_Changed.count(window);
    m_Control = control;
    m_Window = window;
    m_At = now;
}

void CloseSendsCheck::Frame(double now)
{
    if (m_Open && now - m_At > kLookFor)
        m_Open = false;
}

void CloseSendsCheck::Reset()
{
    m_Open = false;
    m_Changed.clear();
    m_Pending.clear();
    m_Shown.clear();
    m_Beneath.clear();
}
} // namespace GameExplore
