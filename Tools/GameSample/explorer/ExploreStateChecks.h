#pragma once
// The explorer's checks of what a window shows against the state (docs/window-state.md): a window
// that still shows what an answer changed (a stale window), the numbers of a role that stay when `>`,
// `<` or a tab brings another (a cell reused without its every field), a badge whose tap leads to
// nothing waiting, and an item tip that reads a count other than the player's. Like the checks of
// ExploreChecks.h they know nothing of the engine: the explorer reads the game for them (the texts of
// each window by their place, the state changes, the roles' numbers, the badges), and the tests feed
// them planted faults.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace GameExplore
{
// What a window shows, part by part: the text of each shown label by its place in the window
// ("15/Header/LevelText", the places ScreenState's parts have).
using WindowTexts = std::map<std::string, std::string>;

// Whether a text changes on its own as a clock does (a time of day, a countdown).
bool ClockText(const std::string& text);

// The part of a window's texts that names what it shows (the role, the item), where the explorer
// knows it: a window opened again on another role or item (a list's row that now holds another) is
// not the same window to compare.
constexpr const char* kShownSubject = "#shown";

// A stale window: after a reply or push changed the state while a window showed, the window is
// closed and opened again by the same control; what it shows then must be what it showed before.
// A part is stale when it showed the same from the window's opening until it closed although the
// state changed meanwhile, and the window opened again (twice, with nothing changed between, so that
// what differs at every opening drops out) shows something else there. Parts that change on their
// own (restless, clocks) and parts not shown every time are left out.
class StaleCheck
{
public:
    // The window came and settled, opened by the control (empty: no control known); texts is its
    // first look, generation the state change it shows (StateChanges::Generation), appeared the
    // change there was when it came (before what its opening asks is answered). The fault at the
    // second opening again after a change, or empty.
    std::string Opened(int32_t window, const std::string& control, const WindowTexts& texts, uint64_t generation, uint64_t appeared,
                       const std::set<std::string>& restless = {});
    // A later look while it shows.
    void Looked(int32_t window, const WindowTexts& texts, uint64_t generation);
    // The window went, at the state change there is then.
    void Closed(int32_t window, uint64_t generation);
    // Whether the window shows and the state changed since it opened: closing it and opening it
    // again by its control tells whether it is stale. Its control in opener.
    bool Due(int32_t window, std::string& opener) const;
    // The window is being checked: closed and opened again by its control, twice.
    bool Checking(int32_t window) const;
    void Reset();

private:
    struct Shown
    {
        std::string control;
        WindowTexts open, last;
        uint64_t openGeneration = 0, lastGeneration = 0;
    };
    // A window closed after the state changed while it showed, and its first opening again.
    struct Reopening
    {
        Shown before;
        uint64_t closedGeneration = 0;
        bool once = false;
        WindowTexts first;
        std::set<std::string> candidates;
    };
    std::map<int32_t, Shown> m_Shown;
    std::map<int32_t, Reopening> m_Closed;
};

// A role of the player as the state holds it, for the numbers a window shows of it.
struct RoleNumbers
{
    std::string name;
    int64_t level = 0;
    int64_t exp = 0;
};

// The numbers of the role shown: after a tap on `>`, `<` or a tab of a window that shows one of the
// player's roles (a label holding its name), a part that showed that role's level or experience
// before the tap must show those of the role shown after it: the fault is a part that kept the
// number of the role before while the role shown now has another. Empty when nothing is wrong.
std::string RoleNumbersFault(int32_t window, const std::string& control, const WindowTexts& before, const WindowTexts& after,
                             const std::vector<RoleNumbers>& roles);
// The player's role a window shows: the one whose name a label holds, alone; null when none or more.
const RoleNumbers* RoleShown(const WindowTexts& texts, const std::vector<RoleNumbers>& roles);

// A badge with nothing behind it: a control that wore a badge (the red mark of something waiting)
// is tapped; the windows its tap opened, or else the parts of its window it showed, must show
// something badged or to act on (a claim, a draw, an upgrade the player can make). A tap answered by
// a notice alone also leads to nothing.
class BadgeCheck
{
public:
    // What a look at the screen after the tap found.
    struct After
    {
        // Windows shown now that did not show at the tap, and whether any of them (or, with none,
        // the tapped control's window in the parts the tap showed) holds a badge or something to act
        // on, named in what.
        std::set<int32_t> opened;
        bool revealed = false;
        bool waiting = false;
        std::string what;
        // A notice came since the tap.
        bool notice = false;
        // The tap took its own badge off and showed lines of a list that were not there before
        // (a channel's unread messages): what waited was to be read, and it shows.
        bool read = false;
    };
    static constexpr double kLookAfter = 0.8;
    static constexpr double kGiveUpAfter = 6.0;
    void Tapped(const std::string& control, double now);
    bool Open() const { return !m_Control.empty(); }
    // A settled look after the tap: the fault, or empty; the tap is let be as soon as something
    // waiting shows, else judged by what it brought at the person's next tap or after kGiveUpAfter.
    // last: the person's next tap comes now, so this look is the last (too soon after the badge's
    // tap, nothing is judged).
    std::string Look(const After& after, double now, bool last = false);
    void Reset() { m_Control.clear(); }

private:
    std::string m_Control;
    double m_At = 0;
};

// An item tip's count: a tip of an item the player's bag holds must read the bag's count of it, not
// another amount (an item read as a currency of its kind). countText is the tip's count line,
// expected what it reads of the bag's count. Empty when nothing is wrong.
std::string ItemCountFault(const std::string& item, int32_t kind, int32_t bagCount, const std::string& countText,
                           const std::string& expected);
} // namespace GameExplore
