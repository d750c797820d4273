#pragma once
// The explorer's actions (Actor): a plan begun, its moves played one frame at a time as a person's
// finger and keys, and finished with the walk's lines that replay them; the pause a person takes
// between two actions.

#include "Tools/GameSample/explorer/ExploreWatch.h"

namespace GameExplore::Play
{
class Actor
{
public:
    Actor(Run& run, Screen& screen, FrontWatch& front, Watch& watch) : m_Run(run), m_Screen(screen), m_Front(front), m_Watch(watch) {}

    void Begin(Plan plan);
    // One frame of the plan's moves; false once they are all done.
    bool Act();
    void Finish();
    // A person's pause before the next action, begun now.
    void Rest();
    // Whether the pause goes on: its time not up, or the screen not steady within a while after it.
    bool Resting(double now, bool steady) const
    {
        return now - m_IdleSince < m_Pause || (now - m_IdleSince < m_Pause + kSettleBeforeChoosing && !steady);
    }
    // A tap that waits for the look a person takes before tapping again where the finger went down
    // a moment ago (the game takes a tap there within the burst gap as the rest of a burst): begun
    // once the finger may tap there.
    bool LookingFirst() const { return m_LookFirst.has_value(); }
    void BeginAfterLooking();

private:
    Run& m_Run;
    Screen& m_Screen;
    FrontWatch& m_Front;
    Watch& m_Watch;
    double m_IdleSince = 0, m_Pause = 0;
    std::optional<Plan> m_LookFirst;
    Plan m_Plan;
    size_t m_Move = 0;
    bool m_MoveBegun = false;
    double m_MoveStart = 0;
    int32_t m_MoveFrames = 0;
    ios::Point m_SlideFrom{};
    int32_t m_HarnessRequests = 0;
};
} // namespace GameExplore::Play
