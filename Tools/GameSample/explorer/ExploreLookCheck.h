#pragma once
// The explorer's check that a control's look tells what its tap does: a control drawn switched off
// that acts, a button drawn lit that takes no tap, and a lit control tapped while its window is not ready (still loading, growing, waiting
// for a reply) that does nothing once it is.

#include "Tools/GameSample/explorer/ExploreChecks.h"

namespace GameExplore
{
// A control drawn switched off (faded by the shared look, or with a dim picture of its own) takes no
// tap, or says why: a request sent or a window other than a message box opened by its tap is a fault.
// A lit control takes its tap, also while the screen is not ready: what the screen does as it becomes
// ready (a loaded window's parts shown, the loading window gone) does not answer the tap; a request,
// a notice, a window opened or closed, a part that stood there before the tap changed or hidden, or
// one shown in a window that stood there, does. Once the screen is ready, a tap not answered so far
// is given the time any tap is, from then on.
// A button of a shown window that takes no tap, as the screen shows it.
struct DeadControl
{
    std::string key;
    // Why it looks switched off (Screen::DrawnOff, or a faded panel it stands on); empty: drawn lit.
    std::string drawnOff;
    // The one chosen among several, as the shared look showed it (Ui::ShowChosen): it takes no tap,
    // and its mark says it is chosen.
    bool choice = false;
    // A finger put on it lands on it (nothing drawn over it).
    bool reachable = true;
};

// A button drawn lit that takes no tap (switched off without the shared look: its tap does nothing
// and nothing says why): the first such control and why, or empty.
std::string LitButDead(const std::vector<DeadControl>& controls);

// One part over a lit control where a finger on its middle lands, from the part the tap hits up to
// what holds both (what holds both is drawn before them).
struct PartOver
{
    std::string name;
    // It draws something there: words, or a picture that shows (a list's viewport, its mask, shows
    // its rows alone; a clear picture nothing).
    bool draws = false;
    // It, or what holds it, answers a tap (a tip's backdrop that closes it).
    bool answers = false;
};
// A lit control whose tap a part over it takes while that branch draws nothing and answers no tap
// (the viewport of another tab's list standing in the same place): the fault in words ("a lit control
// that takes no tap: KEY lies under PATH, ..."), or empty.
std::string TapSwallowed(const std::string& control, const std::vector<PartOver>& over);

class LookCheck
{
public:
    static constexpr double kLookFor = 1.5;
    static constexpr double kLongest = 10.0;

    // The message boxes (a box says why) and the windows that come and go as the screen becomes
    // ready (the loading window).
    void SetBoxes(std::set<int32_t> boxes) { m_Boxes = std::move(boxes); }
    void SetSettling(std::set<int32_t> settling) { m_Settling = std::move(settling); }

    // A tap on the control lands now. drawnOff: why it looks switched off (empty: it is drawn lit);
    // before: the screen just before. needsNone: a tap the explorer expects nothing of.
    void Tapped(const std::string& control, const std::string& drawnOff, const ScreenState& before, double now, bool needsNone = false);
    bool Judging() const { return m_Tap.open; }
    // The screen after the tap (restless: the parts that change on their own): the fault, or empty.
    std::string Frame(const ScreenState& s, double now, const std::set<std::string>& restless = {});
    void Reset() { m_Tap.open = false; }

private:
    // Whether the screen answers the tap, against the screen before it (or when it became ready).
    bool Answers(const ScreenState& s, const std::set<std::string>& restless) const;
    bool OfSettlingWindow(const std::string& place) const;

    struct Tap
    {
        bool open = false;
        std::string control, drawnOff;
        ScreenState before;
        double at = 0;
        // Lit, tapped while the screen was not ready: not answered yet, and when it became ready.
        bool whileSettling = false;
        double readyAt = -1;
    };
    Tap m_Tap;
    std::set<int32_t> m_Boxes, m_Settling;
};
} // namespace GameExplore
