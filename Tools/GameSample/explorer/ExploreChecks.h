#pragma once
// The explorer's checks (docs/game-sample-walk.md, "The explorer"): each is fed with what the
// explorer sees as it plays the game sample (the log's entries, the requests a burst of taps sends,
// the waits of the pending-request tracker and the replies handled, the way back from the screen it
// is on, the ground under the player's character, the texts shown) and says, when it fails, what a
// person would call the fault, in words. They know nothing of the engine: the explorer reads the
// game for them, and the tests feed them planted faults.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Game
{
class IGroundRays;
}

namespace GameExplore
{
// A request or reply of the game's frame protocol: (main, sub).
using Pair = std::pair<int32_t, int32_t>;
std::string PairText(const Pair& pair);

// The explorer's seeded generator (xorshift64*): the same choices for a seed on every machine.
class Random
{
public:
    explicit Random(uint64_t seed);
    uint64_t Next();
    // [0, 1).
    double Unit();
    // [0, n); 0 when n <= 0.
    int32_t Below(int32_t n);
    double Between(double low, double high);
    bool Chance(double p) { return Unit() < p; }
    // An index chosen with the weights' odds; -1 when no weight is above 0.
    int32_t Weighted(const std::vector<double>& weights);

private:
    uint64_t m_State;
};

// The lines the game writes where its own checks find a fault a person meets (an empty hook called,
// a text left unfilled or cut), by the prefix they start with, and what each means. The walks' checks
// (check_game_run.py) fail on the same prefixes.
struct SharedLogLine
{
    std::string_view prefix;
    std::string_view fault;
};
const std::vector<SharedLogLine>& SharedLogLines();

// What is wrong with an entry of the player's log (its text and mode flags): an exception, a window
// or asset that could not be loaded, memory freed by the wrong allocator, an error of the game's
// own, a text id without its text, a wait pending far too long, one of the shared lines above.
// Empty when nothing is.
std::string LogFault(std::string_view message, int32_t mode);

// What is wrong with a text on the screen: an unfilled format ("{0}", "%112&0%"), "True|",
// "NaN" or "null" where a value belongs. Empty when nothing is.
std::string TextFault(std::string_view text);

// A burst of taps (2-6 taps on one place, 100-300 ms apart) may send at most one request that
// spends or claims: the second is a purchase or a claim the person did not mean. A burst is a run of
// taps each within the game's burst gap of the one before, by the times the taps went down: a tap
// that came later than that (a slow frame stretched the pause) is a new tap the person saw the last
// one's answer before, and begins a run of its own.
class BurstCheck
{
public:
    // The pointer path's burst gap (the game's own rule for taps at a person's speed), less a frame:
    // the game times a tap by its event, the explorer by the frame it went down in.
    static constexpr double kBurstGap = 0.4;
    static constexpr double kFrameSlack = 0.02;

    // The requests that spend or claim, with the names of what sends them.
    void SetSpending(std::map<Pair, std::string> spending) { m_Spending = std::move(spending); }
    bool Knows() const { return !m_Spending.empty(); }
    void Begin();
    bool Open() const { return m_Open; }
    // A tap of the burst went down at the time.
    void Tapped(double at);
    // A request the game sent while the burst is open.
    void Sent(const Pair& request);
    // The burst is over (its last tap answered and settled): what it did wrong, or empty.
    std::string End();

private:
    // What the run of taps so far did wrong, or empty.
    std::string Judge() const;
    std::map<Pair, std::string> m_Spending;
    std::map<Pair, int32_t> m_Sent;
    bool m_Open = false;
    double m_LastTap = -1;
    std::string m_Fault;
};

// One wait of the pending-request tracker as the explorer sees it in a frame.
struct WaitSample
{
    Pair request;
    bool network = false;
    // Seconds before a network wait times out.
    float timeLeft = 0;
};

// Input blocked and requests that time out. The server answers every request of the sample's
// scenario, so the tracker's waits end with the replies: input that stays blocked for more than a
// second (and 30 frames) after the reply of what it waits for came, or while nothing waits at all,
// is stuck; a request that comes within a second of its time-out got no answer. On a slow machine
// the replies come later and the frames slower, and the check waits as long.
class BlockCheck
{
public:
    static constexpr double kAfterReply = 1.0;
    static constexpr int64_t kAfterReplyFrames = 30;
    static constexpr float kTimingOut = 1.0f;

    struct Frame
    {
        double now = 0;
        int64_t frame = 0;
        // The blocker (the waiting window) catches every touch: not only the settling moment around
        // a tapped place.
        bool blocking = false;
        std::vector<WaitSample> waits;
        // The replies handled since the last frame.
        std::vector<Pair> replies;
        // Requests may go unanswered (the server is silenced or down, or was a moment ago).
        bool serverAway = false;
    };
    // The fault the frame shows, or empty.
    std::string Check(const Frame& frame);
    void Reset();

private:
    struct Mark
    {
        double at = 0;
        int64_t frame = 0;
    };
    bool Past(const Mark& mark, const Frame& f) const { return f.now - mark.at > kAfterReply && f.frame - mark.frame > kAfterReplyFrames; }
    // When each request waited for was first seen waiting, and when its reply came.
    std::map<Pair, Mark> m_Waiting, m_Answered;
    bool m_IdleBlocked = false;
    Mark m_IdleSince;
};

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

// A blank screen: one or two colours over nearly all of it (a camera clearing with nothing in front
// of it, a frame between unloading one scene and showing the next, a window scaled to nothing) for
// longer than a fade takes. The explorer reads a frame now and then; two colours, so that the bars
// beside a window's picture do not hide it.
class BlankScreen
{
public:
    static constexpr double kBlankFor = 1.5;
    static constexpr double kCovered = 0.97;
    // The colours that fill the frame (RGBA, top row first) in words when it is blank, else empty.
    static std::string Blank(int width, int height, const unsigned char* rgba);
    // A frame read at now: the fault once the screen has stayed blank for more than kBlankFor.
    std::string Frame(int width, int height, const unsigned char* rgba, double now);
    void Reset() { m_Since = -1; }

private:
    double m_Since = -1;
};

// The player's character on walkable ground inside the map: a ray down from above its feet must
// meet the map's ground (a solid collider of the ground layer with the ground-point tag) near its
// feet. Off the map's edge there is none.
std::string GroundFault(Game::IGroundRays& rays, float x, float y, float z);

// A change of what the screen shows, told by a signature of it the explorer takes now and then:
// unchanged for 20 s, the explorer looks for the way back.
class StillScreen
{
public:
    static constexpr double kStillFor = 20.0;
    // True once the signature has stayed the same for kStillFor since it last changed (then the
    // time counts anew).
    bool Still(uint64_t signature, double now);

private:
    uint64_t m_Signature = 0;
    double m_Since = -1;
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
// What a person sees of the screen, for the check that every tap answers: the windows shown, each
// part of them (a text, a picture, a value, an object shown or hidden, the character on the map) by
// its place with a hash of what it shows, the notices, floating texts and boxes that came (apart:
// they come and go by themselves, yet one that came is an answer), and the requests the game tried
// to send so far.
struct ScreenState
{
    std::set<int32_t> windows;
    // The window drawn over the others: a tap that brings in front a window shown beneath (a tip's
    // link to the window it stands over) answers.
    int32_t front = 0;
    std::map<std::string, uint64_t> parts;
    uint64_t notices = 0;
    uint64_t requests = 0;
    // Nothing waits for a reply, loads or grows.
    bool settled = true;
};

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
