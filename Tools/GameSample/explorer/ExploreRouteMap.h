#pragma once
// The explorer's map of the game (where a control's tap leads, what a tap shows in its window) and
// the windows and controls a run reached, for its report.

#include "Tools/GameSample/explorer/ExploreChecks.h"

#include <functional>

namespace GameExplore
{
// The explorer's map of the game: where a control's tap leads (windows), which controls a tap
// shows in its own window (a fold's button, a tab) and the controls known of each window; a control
// is "WINDOW/NAME".
struct RouteMap
{
    std::map<std::string, std::set<int32_t>> ledTo;
    std::map<std::string, std::set<std::string>> reveals;
    std::map<int32_t, std::set<std::string>> controlsOf;

    // The fewest taps from the control (its own counted) to a window that `wanted` accepts, with that
    // window; 0 when the map knows no way within maxTaps. A way back into one of the windows `shown`
    // (those on the screen) is no way on.
    int32_t TapsTo(const std::string& control, const std::function<bool(int32_t)>& wanted, int32_t maxTaps,
                   int32_t& window, const std::set<int32_t>& shown = {}) const;
    // The same for a way back of window `from`, which leads to the window it was opened from
    // (`opener`, 0 when not known: no way), whatever it brought back on other visits; the way goes
    // on from the opener's controls.
    int32_t TapsBack(int32_t from, int32_t opener, const std::function<bool(int32_t)>& wanted, int32_t maxTaps,
                     int32_t& window, const std::set<int32_t>& shown = {}) const;
    // Whether the control (a list's row named by its own key) was seen to open a window of its own: one other than its window and `main`, which comes back as a
    // list closes before a walk to a figure ends.
    bool OpensAWindow(const std::string& control, int32_t own, int32_t main) const;
};

// The windows and controls a run reached, for its report.
struct Coverage
{
    std::set<int32_t> windows;
    // "WINDOW/PATH" of every control tapped, with how often.
    std::map<std::string, int32_t> controls;
    // The report's lines: the windows reached, the share of the sample's windows (when known) and
    // the controls tapped. Windows the sample gives a person no control for (its walk opens them by
    // `open`) count only when reached.
    std::vector<std::string> Report(const std::set<int32_t>& sampleWindows, const std::set<int32_t>& noWayIn = {}) const;
};
} // namespace GameExplore
