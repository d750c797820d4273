#pragma once
// The explorer's check that every tap answers: a tap after which nothing changed, and an answer
// that shows nothing.

#include "Tools/GameSample/explorer/ExploreChecks.h"

namespace GameExplore
{
// Every tap answers (a silent tap): a tap on a control drawn as tappable after which no request
// went out, no window opened or closed, nothing of the screen changed and no notice came is a fault.
// So is an answer that says nothing (a silent answer): the reply to a request that spends, claims or
// changes something after which the screen shows what it showed when the request went out. What
// changes on its own between actions (a clock, a countdown, a list still gliding) is learnt and left
// out; a tap that brings the screen it brought before (a tab already chosen, the same row again) is
// nothing to say, and so is a tap the explorer says needs none.
class SilentCheck
{
public:
    // How long after a tap (or a reply) its effect may come, and the longest a tap waits for the
    // screen to settle before the check lets it be.
    static constexpr double kLookFor = 1.5;
    static constexpr double kLongest = 10.0;
    // How long after the last tap or reply the screen must rest before what changes is its own.
    static constexpr double kQuietAfter = 0.6;
    // How often a part must change on its own before it is left out.
    static constexpr int32_t kRestlessAfter = 2;
    // A part that changes on its own, moved after a tap and then at rest this long, was stopped by
    // the tap (a line being typed out shown whole at once).
    static constexpr double kRestAfter = 1.0;

    // The screen between actions.
    void Idle(const ScreenState& s, double now);
    // A tap on the control lands now; before is the screen just before it. needsNone: a tap the
    // explorer expects nothing of (a drag's handle, a box to type in, a toggle already on).
    void Tapped(const std::string& control, const ScreenState& before, double now, bool needsNone = false);
    bool Judging() const { return m_Tap.open; }
    // A request that spends, claims or changes something went out (senders: who sends it), and its
    // reply came.
    void Sent(const Pair& request, const std::string& senders, const ScreenState& s, double now);
    void Answered(const Pair& request, double now);
    bool AnswersOpen() const { return !m_Answers.empty(); }
    // The screen after a tap or a reply: the fault, or empty.
    std::string Frame(const ScreenState& s, double now);
    // The server went away: the answers waited for are no longer judged.
    void Reset();

    // The parts learnt to change on their own.
    const std::set<std::string>& Restless() const { return m_Restless; }
    // Whether the screen a differs from b in what a person sees, the restless parts left out.
    bool Changed(const ScreenState& a, const ScreenState& b, const std::set<std::string>& restless, std::string* what = nullptr) const;

private:
    struct Tap
    {
        bool open = false;
        std::string control;
        ScreenState before;
        double at = 0;
        // The parts that change on their own, as last seen since the tap, and when each last moved.
        std::map<std::string, uint64_t> restless;
        std::map<std::string, double> movedAt;
    };
    struct Answer
    {
        Pair request;
        std::string senders;
        ScreenState before;
        std::set<std::string> restless;
        double sentAt = 0, repliedAt = -1;
    };
    Tap m_Tap;
    std::vector<Answer> m_Answers;
    std::set<std::string> m_Restless;
    std::map<std::string, int32_t> m_Moves;
    ScreenState m_LastIdle;
    bool m_HaveIdle = false;
    double m_LastEvent = -1e9;
    // The screen each control's tap brought, as the next quiet moment saw it.
    std::map<std::string, ScreenState> m_After;
    // The controls whose tap was answered by a notice alone.
    std::set<std::string> m_AnsweredByNotice;
    std::string m_AfterDue;
};
} // namespace GameExplore
