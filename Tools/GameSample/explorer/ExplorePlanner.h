#pragma once
// The explorer's choice of its next action (Planner): a control, an empty spot, a burst, a long
// press, a drag, text typed, a chosen row and its action, a way to a window not reached yet, the
// scene's objects, the character watched as it walks, and the rough server's faults.

#include "Tools/GameSample/explorer/ExploreRoutes.h"

namespace GameExplore::Play
{
class Planner
{
public:
    Planner(Run& run, Screen& screen, Watch& watch, Routes& routes) : m_Run(run), m_Screen(screen), m_Watch(watch), m_Routes(routes) {}

    Plan Choose();

private:
    // How often a tap is one on such a way rather than one chosen by the weights, and how often the
    // next action follows on once the explorer is on its way (the panel it opened, the window a tap
    // brought).
    static constexpr double kRouteChance = 0.6;
    static constexpr double kFollowOnChance = 0.85;
    static constexpr double kRouteBesideRowsChance = 0.2;
    static constexpr double kReadOnChance = 0.4;
    static constexpr double kFillFormChance = 0.75;

    bool PlanControlTap(Plan& plan, std::vector<Control>& controls);
    void PlanSpot(Plan& plan, bool ground);
    void PlanBurst(Plan& plan, std::vector<Control>& controls);
    void PlanLongPress(Plan& plan, std::vector<Control>& controls);
    bool PlanDrag(Plan& plan, std::vector<Control>& controls);
    // NAME: a plain name typed into a cleared field, as a person fills a form before its button.
    bool PlanTyping(Plan& plan, std::vector<Control>& controls, bool keyboardOpen, bool name = false);
    // A row of a list tapped twice (the second time it is the row already chosen), then the action
    // of its window where it stands, as a person who picks a listing and buys it.
    bool PlanChosenRow(Plan& plan, const std::vector<Control>& controls);
    void PlanKeys(Plan& plan);
    bool PlanRough(Plan& plan);
    // A tap a stale window's check asks for (ExploreStateWatch.h): the window's way back, or the
    // control that opened it.
    bool PlanStateCheck(Plan& plan, const std::vector<Control>& controls);
    // The character sent to a target (a link's place, a scene object tapped): a person watches it
    // walk there rather than tap it elsewhere, for a while.
    bool PlanWatchWalk(Plan& plan);
    static constexpr double kWatchWalkFor = 45.0;
    // A tap on an object of the scene a person sees (a unit, a trigger object, a placed object, another
    // character), and again once it is chosen, as the scene's picking goes to a chosen object.
    bool PlanSceneObject(Plan& plan);

    Run& m_Run;
    Screen& m_Screen;
    Watch& m_Watch;
    Routes& m_Routes;
    double m_WalkingSince = -1;
    std::map<std::string, int32_t> m_SceneTaps;
};
} // namespace GameExplore::Play
