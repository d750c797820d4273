// The explorer's check that every tap answers: a tap after which nothing changed, and an answer
// that shows nothing (ExploreSilentCheck.h).

#include "Tools/GameSample/explorer/ExploreSilentCheck.h"

#include <map>
#include <set>
#include <string>

namespace GameExplore
{
bool SilentCheck::Changed(const ScreenState& a, const ScreenState& b, const std::set<std::string>& restless, std::string* what) const
{
    const auto say = [&](const std::string& text) {
        if (what != nullptr)
            *what = text;
        return true;
    };
    if (a.windows != b.windows)
        return say("the windows shown");
    if (a.front != b.front)
        return say("the window in front");
    if (a.requests != b.requests)
        return say("a request went out");
    if (a.notices != b.notices)
        return say("a notice");
    // Both maps are ordered by place: one walk over the two finds a part shown, hidden or changed.
    auto i = a.parts.begin(), j = b.parts.begin();
    while (i != a.parts.end() || j != b.parts.end())
    {
        if (j == b.parts.end() || (i != a.parts.end() && i->first < j->first))
        {
            if (!restless.count(i->first))
                return say(i->first + " hidden");
            ++i;
        }
        else if (i == a.parts.end() || j->first < i->first)
        {
            if (!restless.count(j->first))
                return say(j->first + " shown");
            ++j;
        }
        else
        {
            if (i->second != j->second && !restless.count(i->first))
                return say(i->first + " changed");
            ++i;
            ++j;
        }
    }
    return false;
}

void SilentCheck::Idle(const ScreenState& s, double now)
{
    if (m_Tap.open || !m_Answers.empty() || now - m_LastEvent < kQuietAfter)
    {
        m_HaveIdle = false;
        return;
    }
    if (!m_AfterDue.empty())
        m_After[std::exchange(m_AfterDue, std::string())] = s;
    // A part that changes while nothing was done changes on its own.
    if (m_HaveIdle)
        for (const auto& [place, hash] : s.parts)
            if (auto was = m_LastIdle.parts.find(place); was != m_LastIdle.parts.end() && was->second != hash && ++m_Moves[place] >= kRestlessAfter)
                m_Restless.insert(place);
    m_LastIdle = s;
    m_HaveIdle = true;
}

void SilentCheck::Tapped(const std::string& control, const ScreenState& before, double now, bool needsNone)
{
    m_LastEvent = now;
    m_HaveIdle = false;
    // The same control tapped again before the screen came to rest after its last tap: what is
    // on the screen now is still what that tap brought (a tip still fading in when it was first
    // seen changed), and is what the same tap again has to beat.
    if (m_AfterDue == control && m_After.count(control))
        m_After[control] = before;
    m_AfterDue.clear();
    m_Tap.open = false;
    // Nothing is asked of it, yet what it brings is what the same control brings again (a row
    // chosen by a long press, then tapped).
    if (needsNone)
    {
        m_AfterDue = control;
        return;
    }
    // The screen this control's tap brought before: the same tap again has nothing new to show.
    // The notices that came and went since count only for a tap whose answer was a notice (its
    // refusal still showing says why already; one that has gone is to come again).
    if (auto after = m_After.find(control); after != m_After.end())
    {
        ScreenState was = after->second;
        if (!m_AnsweredByNotice.count(control))
            was.notices = before.notices;
        if (!Changed(was, before, m_Restless))
            return;
    }
    m_Tap = Tap{true, control, before, now, {}, {}};
}

void SilentCheck::Sent(const Pair& request, const std::string& senders, const ScreenState& s, double now)
{
    m_Answers.push_back(Answer{request, senders, s, m_Restless, now, -1});
}

void SilentCheck::Answered(const Pair& request, double now)
{
    for (Answer& a : m_Answers)
        if (a.request == request && a.repliedAt < 0)
        {
            a.repliedAt = now;
            m_LastEvent = now;
            return;
        }
}

void SilentCheck::Reset()
{
    m_Answers.clear();
    m_Tap.open = false;
}

std::string SilentCheck::Frame(const ScreenState& s, double now)
{
    std::string fault;
    if (m_Tap.open)
    {
        for (const std::string& place : m_Restless)
        {
            const auto shown = s.parts.find(place);
            if (shown == s.parts.end())
                continue;
            const auto seen = m_Tap.restless.find(place);
            const auto before = m_Tap.before.parts.find(place);
            if (seen == m_Tap.restless.end() && before == m_Tap.before.parts.end())
                continue;
            if (shown->second != (seen != m_Tap.restless.end() ? seen->second : before->second))
            {
                m_Tap.restless[place] = shown->second;
                m_Tap.movedAt[place] = now;
            }
        }
        const bool stoppedOne = std::any_of(m_Tap.movedAt.begin(), m_Tap.movedAt.end(), [&](const auto& moved) {
            return now - moved.second >= kRestAfter && s.parts.count(moved.first) != 0;
        });
        if (std::string what; Changed(m_Tap.before, s, m_Restless, &what))
        {
            if (what == "a notice")
                m_AnsweredByNotice.insert(m_Tap.control);
            else
                m_AnsweredByNotice.erase(m_Tap.control);
            // What it brought, seen now and again at the next quiet moment: the same tap on it
            // again (a notice that says why still showing) has nothing new to show.
            m_Tap.open = false;
            m_After[m_Tap.control] = s;
            m_AfterDue = m_Tap.control;
        }
        else if (now - m_Tap.at >= kLookFor && s.settled && stoppedOne)
            m_Tap.open = false;
        else if (now - m_Tap.at >= kLookFor && s.settled)
        {
            m_Tap.open = false;
            char after[32];
            std::snprintf(after, sizeof after, "%.1f", now - m_Tap.at);
            fault = "a silent tap: " + m_Tap.control + ": no request went out, no window opened or closed, nothing on the screen changed and no notice came in " +
                    after + " s";
        }
        else if (now - m_Tap.at >= kLongest)
            m_Tap.open = false;
    }
    for (auto it = m_Answers.begin(); it != m_Answers.end();)
    {
        // A reply that never comes is the block check's to judge.
        const bool lost = it->repliedAt < 0 && now - it->sentAt > 60.0;
        const bool judged = it->repliedAt >= 0 && (Changed(it->before, s, it->restless) || now - it->repliedAt >= kLongest);
        if (lost || judged)
        {
            it = m_Answers.erase(it);
            continue;
        }
        if (it->repliedAt >= 0 && now - it->repliedAt >= kLookFor && s.settled)
        {
            if (fault.empty())
                fault = "a silent answer: the reply to " + PairText(it->request) + (it->senders.empty() ? "" : " (" + it->senders + ")") +
                        " came and nothing on the screen changed, no window, no text, no notice";
            it = m_Answers.erase(it);
            continue;
        }
        ++it;
    }
    return fault;
}
} // namespace GameExplore
