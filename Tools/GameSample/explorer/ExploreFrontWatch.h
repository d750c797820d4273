#pragma once
// The explorer's watch of what a tap in front led to (FrontWatch): where each window was opened from
// and where its way back leads, a tap on a window behind the front one, and the tab and the list
// places a window put away is brought back with.

#include "Tools/GameSample/explorer/ExploreScreen.h"

namespace GameExplore::Play
{
class FrontWatch
{
public:
    FrontWatch(Run& run, Screen& screen) : m_Run(run), m_Screen(screen) {}

    // The windows shown now: those reached, those a tap a moment ago opened and those gone since.
    void RecordWindows();
    // What the last tap in front led to, judged once the screen has settled, and at the latest as
    // the next action begins (final: what is on the screen then is what the tap left).
    void WatchFront(const std::vector<ShownWindow>& shown, bool final);
    // Watching a walk: the walk's tap told in the log, and its next finger coming down, which ends
    // the judging of the tap before.
    void NoteWalkTap(const std::string& line);
    void JudgeBeforeWalkDown();

    // As an action begins: the tap before judged on the screen it left, the windows shown again no
    // longer waiting to be brought back.
    void ActionComes();
    // Forgets the tab page of a window that no longer shows it (see the definition).
    void ForgetTabsChangedOtherwise();
    // Any action on a control in front opens what comes from it.
    void NoteFrontTap(const Control& c, bool plain);
    // Whether the last action showed more of its window (controls it did not show before).
    bool LastActionRevealed();
    // The tab page the last action chose, and where the shown windows' lists stand as the next one
    // begins.
    void NoteTabsAndLists();
    // The action begun on its window: what it showed before, and the tab it taps.
    void NoteAct(const Plan& plan, bool plainTap);

private:
    struct FrontTap
    {
        std::string control;
        int32_t window = 0;
        Stands stands = Stands::Window;
        int32_t front = 0;
        Stands frontStands = Stands::Window;
        bool wayBack = false;
        // A control that closes its window by its name (an OK, a Confirm): what it brings in front
        // comes back, it is not opened from it.
        bool closes = false;
        // The tap put its window away and brought the main window in front (a card's Visit, which
        // goes home and shows what the server then sends): what comes next is opened from there.
        bool wentHome = false;
        // The windows a navigation waited for as the tapped window went home.
        std::vector<int32_t> awaitedHome;
        // A way back: the window its window was opened from has stood in front since it went.
        bool cameFromSeen = false;
        double at = -1;
        ScreenState before;
        bool judged = true;
    };
    void NoteClosed(const std::set<int32_t>& now);

    Run& m_Run;
    Screen& m_Screen;
    FrontTap m_FrontTap;
    std::set<int32_t> m_LastShown;
    // The window of the last action and the controls it showed before it.
    int32_t m_ActWindow = 0;
    bool m_ActChoice = false;
    std::set<std::string> m_ActKeys;
    // The tab the last action tapped (its key; empty for any other control), what the tab last tapped
    // in each shown window showed, and what each window put away showed so (a window brought back
    // shows that tab again).
    std::string m_ActTab;
    std::map<int32_t, TabPage> m_TabPage;
    std::map<int32_t, TabPage> m_TabLeft;
    // The fingers gone down that the explorer has seen (GameWalk::Finger::DownCount).
    uint64_t m_WalkDowns = 0;
    // How far along each scrolled list of a shown window stood at the last action, and where those
    // of each window put away stood so (a window brought back shows them there again).
    std::map<int32_t, std::map<std::string, float>> m_ListPlace, m_ListLeft;
    // And the rows they showed, of those that say which row is chosen.
    std::map<int32_t, std::map<std::string, ListRows>> m_RowsPlace, m_RowsLeft;
};
} // namespace GameExplore::Play
