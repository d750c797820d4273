#pragma once
// The explorer's way back: never stuck, home from any screen by the windows' own ways back within
// ten taps, and how a control is a window's way back by its name, its words and what it does.

#include "Tools/GameSample/explorer/ExploreChecks.h"

namespace GameExplore
{
// What the way back needs of the screen: whether the person is home (the main window or the login
// window, nothing in front of it), whether the screen has settled (no finger down, no window growing
// or loading, no request waiting), and a tap on the front window's own Back, Close, X or OK.
class WayBackScreen
{
public:
    virtual ~WayBackScreen() = default;
    virtual bool AtHome() = 0;
    virtual bool Settled() = 0;
    // Taps the way back of the front window; false (with nothing tapped) when it shows none. tapped
    // names what was tapped.
    virtual bool TapWayBack(std::string& tapped) = 0;
    // The windows shown, front first, for a fault.
    virtual std::string Describe() = 0;
};

// Never stuck: from any screen the person reaches home by the windows' own ways back (Back, Close, X,
// OK, or a control that closes its window by what it does) within ten taps. Run from the screen the explorer is on, one frame at a time.
class WayBack
{
public:
    static constexpr int32_t kMaxTaps = 10;
    // The least time after a tap before the screen is looked at again, and the longest the screen
    // may take to settle (a request waiting longer is the block check's to judge).
    static constexpr double kAfterTap = 0.4;
    // After the same control was tapped twice in a row and its window still shows (a level-up's
    // Continue while its icon flies), a person watches a moment longer before tapping it again.
    static constexpr double kAgainAfter = 1.0;
    static constexpr double kSettleLimit = 30.0;
    // How long the screen may show no way back before that fails (a window on its way in).
    static constexpr double kLookFor = 3.0;

    enum class Step
    {
        Waiting,
        Home,
        Failed,
    };
    void Start(double now);
    bool Running() const { return m_Running; }
    Step Frame(WayBackScreen& screen, double now, std::string& why);
    int32_t Taps() const { return int32_t(m_Tapped.size()); }
    const std::vector<std::string>& Tapped() const { return m_Tapped; }

private:
    bool m_Running = false;
    double m_Since = 0;
    double m_Lost = -1;
    std::vector<std::string> m_Tapped;
};

// What the explorer knows a control to do, whatever it is called: it covers its whole window (a
// full-window Continue, as the level-up window's "Tap to go on"), or a tap on it was seen to close its
// window and lead to no other.
struct ControlDeeds
{
    bool coversWindow = false;
    bool closedItsWindow = false;
};

// How a control is a window's way back, by its name and the words on it: 1 Back, Close, Cancel, X and
// their kin, 2 OK, Confirm and theirs, 3 a battle's Retreat or Skip; 0 none (an arrow stepping a value
// is none, whatever its name). A control of none of those names that closes its window by what it
// does (deeds) ranks as an OK.
int32_t WayBackRank(const std::string& name, const std::string& label, const ControlDeeds& deeds = {});
} // namespace GameExplore
