#pragma once
// The explorer's ways to the windows not reached yet (Routes): what a tap promises along the map, the
// fewest taps to a wanted window, the tap or the swipe of a list on the way there, and what came of
// the last step on a way.

#include "Tools/GameSample/explorer/ExploreWatch.h"

namespace GameExplore::Play
{
class Routes
{
public:
    Routes(Run& run, Screen& screen, Watch& watch) : m_Run(run), m_Screen(screen), m_Watch(watch) {}

    // The controls of a window still to try, and of the windows its controls lead to, a step
    // further counting less: how much a tap leading there promises.
    double Promise(int32_t window) const
    {
        std::set<int32_t> path;
        return Promise(window, kPromiseDepth, path);
    }
    // Whether the rows of a list are worth trying one by one: no run has tapped one yet, or one of
    // them led to a window (a list of ways, not of things to choose).
    bool RowsWorthTrying(const std::string& list) const;
    // Following on (the tap before was on a way), the way to the same window first.
    bool PlanRouteTap(Plan& plan, const std::vector<ShownWindow>& shown, const std::vector<Control>& controls, bool follow = false);
    // A swipe along a scrolled list whose shown rows lead to windows and were all tried, towards the
    // rows it holds beyond its edge.
    bool PlanReadOn(Plan& plan, const std::vector<Control>& controls);
    // What came of the last tap on a way, on the screen the next action is chosen on.
    void NoteRouteOutcome(const std::vector<ShownWindow>& shown, const std::vector<Control>& controls);
    // Whether the last action was a step on a way (taken: the next choice follows on once), and
    // whether that step changed nothing but a notice (a form's button that says what the form
    // lacks); the choice that fills the form keeps the explorer on its way.
    bool TakeOnRoute() { return std::exchange(m_OnRoute, false); }
    bool TakeRefused() { return std::exchange(m_RouteRefused, false); }
    void KeepOnRoute() { m_OnRoute = true; }

private:
    double Promise(int32_t window, int32_t depth, std::set<int32_t>& path) const;
    static constexpr int32_t kPromiseDepth = 4;
    // A window the explorer is after: one of the sample's that neither this run nor the runs before
    // it reached, and that it has not given up on.
    bool Wanted(int32_t window) const;
    // The fewest taps from the control to a wanted window along the map (the control's own tap
    // counted), and the window; 0 when the map knows no way within kRouteTaps.
    int32_t TapsToWanted(const std::string& control, int32_t& window, const std::set<int32_t>& shown, int32_t target = 0) const;
    static constexpr int32_t kRouteTaps = 5;
    // The tries on the way to a window the explorer spends before it gives the window up for a
    // while (a locked feature, a button the map has wrong): a tap that did not bring it nearer
    // counts one, a tap that did a quarter.
    static constexpr double kRouteTries = 4.0;
    // The taps on a control that shows the next step of its window (a dialogue's lines before its
    // answers) that change none of its controls before it is left for a while.
    static constexpr int32_t kRevealMisses = 8;
    // The fewest taps from a shown control to a wanted window: a row by its key, else by its place
    // alone (WINDOW/LIST/ROW/NAME, as the walks name it; another tab's row may stand there).
    int32_t RouteTaps(const Control& c, int32_t& window, const std::set<int32_t>& shown, int32_t target = 0) const;
    // A swipe of a shown list towards a row the map knows leads on that lies beyond its edge, when
    // that is the shortest way to a wanted window.
    // A swipe as long as the shown controls' way (BEST taps, by TIED controls) is one of them.
    bool PlanRouteSwipe(Plan& plan, const std::vector<ShownWindow>& shown, const std::vector<Control>& controls, int32_t best, int32_t tied);
    // The swipe of a scrolled list by most of its length: on to the rows beyond its far edge, or
    // back to those before its near edge.
    bool PlanListSwipe(Plan& plan, const Control& list, bool onward);
    static std::set<int32_t> WindowsOf(const std::vector<ShownWindow>& shown)
    {
        std::set<int32_t> ids;
        for (const ShownWindow& w : shown)
            ids.insert(w.id);
        return ids;
    }
    static std::set<std::string> KeysOf(const std::vector<Control>& controls)
    {
        std::set<std::string> keys;
        for (const Control& c : controls)
            keys.insert(c.key);
        return keys;
    }

    Run& m_Run;
    Screen& m_Screen;
    Watch& m_Watch;
    // The taps spent on the way to each wanted window.
    std::map<int32_t, double> m_RouteTaps;
    std::map<int32_t, int32_t> m_WantedAgainAt;
    static constexpr int32_t kWantedAgainAfter = 40;
    bool m_OnRoute = false;
    bool m_RouteRefused = false;
    // The last tap on a way somewhere, and what the screen showed before it: its control is left
    // off the ways for a while once it led elsewhere but not nearer, or after the second tap after
    // which the same windows showed the same controls (a refused name, a locked feature).
    std::string m_RouteControl;
    int32_t m_RouteTarget = 0, m_RouteDistance = 0;
    std::set<int32_t> m_RouteShown;
    std::set<std::string> m_RouteControls;
    std::map<std::string, int32_t> m_RouteMisses, m_RouteBlockedUntil;
    static constexpr int32_t kRouteBlockedFor = 15;
};
} // namespace GameExplore::Play
