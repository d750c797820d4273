// The explorer's checks of what it sees as it plays (ExploreChecks.h): the log, a burst's requests, the
// waits and the replies, the way back, the ground under the character and the texts shown.

#include "Tools/GameSample/explorer/ExploreChecks.h"

#include "Game/Text/GameGeometry.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

namespace GameExplore
{
std::string PairText(const Pair& pair) { return "(" + std::to_string(pair.first) + "," + std::to_string(pair.second) + ")"; }

// ---- Random ----

Random::Random(uint64_t seed) : m_State(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull)
{
    if (m_State == 0)
        m_State = 0x2545F4914F6CDD1Dull;
    for (int i = 0; i < 4; ++i)
        Next();
}

uint64_t Random::Next()
{
    m_State ^= m_State >> 12;
    m_State ^= m_State << 25;
    m_State ^= m_State >> 27;
    return m_State * 0x2545F4914F6CDD1Dull;
}

double Random::Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }

int32_t Random::Below(int32_t n) { return n <= 0 ? 0 : int32_t(Next() % uint64_t(n)); }

double Random::Between(double low, double high) { return low + (high - low) * Unit(); }

int32_t Random::Weighted(const std::vector<double>& weights)
{
    double total = 0;
    for (double w : weights)
        total += w > 0 ? w : 0;
    if (!(total > 0))
        return -1;
    double at = Unit() * total;
    int32_t last = -1;
    for (size_t i = 0; i < weights.size(); ++i)
    {
        if (!(weights[i] > 0))
            continue;
        last = int32_t(i);
        if (at < weights[i])
            return last;
        at -= weights[i];
    }
    return last;
}

// ---- the log ----

const std::vector<SharedLogLine>& SharedLogLines()
{
    static const std::vector<SharedLogLine> lines = {
        {"Hook not installed: ", "a hook called while nothing is installed in it"},
        {"Text unfilled: ", "a text shown with its placeholder unfilled"},
        {"Text cut: ", "a text whose glyphs do not fit its box"},
        {"State differs: ", "a window that disagrees with the server's state"},
    };
    return lines;
}

std::string LogFault(std::string_view message, int32_t mode)
{
    // The drivers' own lines name what they do, not what went wrong.
    if (message.starts_with("Explore:") || message.starts_with("Walk:") || message.starts_with("Harness:"))
        return {};
    const auto has = [&](std::string_view part) { return message.find(part) != std::string_view::npos; };
    if ((mode & kScriptingException) != 0 || has("Exception"))
        return "an exception";
    if (has("could not be loaded"))
        return "something could not be loaded";
    if (has("Freeing memory that no allocator owns"))
        return "memory freed through an allocator that does not own it";
    if (has("GameText.GetText: no text"))
        return "a text id without its text";
    // A box asked for that the message box does not show (no words to show): the tap that asked
    // for it passes unanswered.
    if (has("MessageBoxWindow: a box "))
        return "a message box asked for and not shown";
    if (has("has been pending for more than 30 seconds"))
        return "a wait that does not end";
    // The lines the game's own checks write where a person would meet the fault.
    for (const SharedLogLine& line : SharedLogLines())
        if (message.starts_with(line.prefix))
            return std::string(line.fault);
    if ((mode & (kError | kAssert | kFatal)) != 0)
        return "an error";
    return {};
}

// ---- texts ----

std::string TextFault(std::string_view text)
{
    static const std::regex format(R"(\{[0-9]+\})");
    static const std::regex placeholder(R"(%[0-9]+(&[^%\s]*)?%)");
    static const std::regex value(R"((^|[^A-Za-z])(NaN|nan|null)([^A-Za-z]|$))");
    const std::string s(text);
    std::smatch m;
    if (std::regex_search(s, m, format))
        return "an unfilled format " + m.str(0);
    if (std::regex_search(s, m, placeholder))
        return "an unfilled placeholder " + m.str(0);
    if (s.find("True|") != std::string::npos || s.find("False|") != std::string::npos)
        return "a value shown as \"True|\"";
    if (std::regex_search(s, m, value))
        return "\"" + m.str(2) + "\" where a value belongs";
    return {};
}

// ---- bursts ----

void BurstCheck::Begin()
{
    m_Open = true;
    m_Sent.clear();
    m_LastTap = -1;
    m_Fault.clear();
}

void BurstCheck::Tapped(double at)
{
    if (!m_Open)
        return;
    // Later than the gap: the run so far is over, and this tap begins the next.
    if (m_LastTap >= 0 && at - m_LastTap >= kBurstGap - kFrameSlack)
    {
        if (m_Fault.empty())
            m_Fault = Judge();
        m_Sent.clear();
    }
    m_LastTap = at;
}

void BurstCheck::Sent(const Pair& request)
{
    if (m_Open)
        ++m_Sent[request];
}

std::string BurstCheck::Judge() const
{
    std::string fault;
    int32_t spending = 0;
    for (const auto& [request, count] : m_Sent)
        if (auto named = m_Spending.find(request); named != m_Spending.end())
        {
            spending += count;
            fault += (fault.empty() ? "" : ", ") + std::to_string(count) + " x " + PairText(request) + " (" + named->second + ")";
        }
    if (spending <= 1)
        return {};
    return "a burst of taps sent " + std::to_string(spending) + " requests that spend or claim: " + fault;
}

std::string BurstCheck::End()
{
    m_Open = false;
    std::string fault = m_Fault.empty() ? Judge() : m_Fault;
    m_Fault.clear();
    return fault;
}

// ---- blocked input ----

void BlockCheck::Reset()
{
    m_Waiting.clear();
    m_Answered.clear();
    m_IdleBlocked = false;
}

std::string BlockCheck::Check(const Frame& f)
{
    std::set<Pair> network;
    for (const WaitSample& w : f.waits)
        if (w.network)
        {
            network.insert(w.request);
            if (!f.serverAway && w.timeLeft <= kTimingOut)
                return "request " + PairText(w.request) + " got no answer from the server and times out";
        }
    // Marks of requests no longer waited for go; new ones start.
    for (auto it = m_Waiting.begin(); it != m_Waiting.end();)
        if (network.count(it->first) == 0)
        {
            m_Answered.erase(it->first);
            it = m_Waiting.erase(it);
        }
        else
            ++it;
    for (const Pair& p : network)
        m_Waiting.try_emplace(p, Mark{f.now, f.frame});
    for (const Pair& r : f.replies)
        if (m_Waiting.count(r) != 0)
            m_Answered.try_emplace(r, Mark{f.now, f.frame});

    if (!f.blocking)
    {
        m_IdleBlocked = false;
        return {};
    }
    for (const auto& [request, answered] : m_Answered)
        if (Past(answered, f))
        {
            char text[160];
            std::snprintf(text, sizeof text, "input stays blocked %.1f s after the reply %s came", f.now - answered.at, PairText(request).c_str());
            return text;
        }
    if (!f.waits.empty())
    {
        m_IdleBlocked = false;
        return {};
    }
    if (!m_IdleBlocked)
    {
        m_IdleBlocked = true;
        m_IdleSince = Mark{f.now, f.frame};
    }
    if (Past(m_IdleSince, f))
    {
        char text[128];
        std::snprintf(text, sizeof text, "input stays blocked %.1f s while nothing waits", f.now - m_IdleSince.at);
        return text;
    }
    return {};
}

// ---- the way back ----

void WayBack::Start(double now)
{
    m_Running = true;
    m_Since = now;
    m_Lost = -1;
    m_Tapped.clear();
}

WayBack::Step WayBack::Frame(WayBackScreen& screen, double now, std::string& why)
{
    if (!m_Running)
        return Step::Home;
    const auto fail = [&](const std::string& text) {
        m_Running = false;
        why = text;
        if (!m_Tapped.empty())
        {
            why += " (tapped";
            for (size_t i = 0; i < m_Tapped.size(); ++i)
                why += (i == 0 ? " " : ", ") + m_Tapped[i];
            why += ")";
        }
        return Step::Failed;
    };
    const size_t taps = m_Tapped.size();
    const bool again = taps >= 2 && m_Tapped[taps - 1] == m_Tapped[taps - 2];
    if (now - m_Since < (taps == 0 ? 0.0 : again ? kAgainAfter : kAfterTap))
        return Step::Waiting;
    if (!screen.Settled())
    {
        if (now - m_Since > kSettleLimit)
            return fail("the screen did not settle within " + std::to_string(int32_t(kSettleLimit)) + " s on its way back: " + screen.Describe());
        return Step::Waiting;
    }
    if (screen.AtHome())
    {
        m_Running = false;
        return Step::Home;
    }
    if (Taps() >= kMaxTaps)
        return fail("no way back to the main window within " + std::to_string(kMaxTaps) + " taps: " + screen.Describe());
    std::string tapped;
    if (!screen.TapWayBack(tapped))
    {
        // A window on its way in after the last tap is given a moment to come.
        if (m_Lost < 0)
            m_Lost = now;
        if (now - m_Lost < kLookFor)
            return Step::Waiting;
        return fail("no control that closes its window (Back, Close, X, OK, a full-window Continue) leads on from " +
                    screen.Describe());
    }
    m_Lost = -1;
    m_Tapped.push_back(tapped);
    m_Since = now;
    return Step::Waiting;
}

// ---- the ground ----

std::string GroundFault(Game::IGroundRays& rays, float x, float y, float z)
{
    char where[96];
    std::snprintf(where, sizeof where, "(%.1f, %.1f, %.1f)", x, y, z);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return std::string("the player's character stands nowhere: ") + where;
    // From a little above the feet down to a little below them: a character walking a slope or a
    // step stands on ground within that reach.
    constexpr float kAbove = 2.0f, kBelow = 1.5f;
    const std::vector<Game::IGroundRays::Hit> hits =
        rays.CastDownAll(ZorvoEngine::Vector3{x, y + kAbove, z}, kAbove + kBelow, 1 << Game::GameUtil::kGroundLayer);
    for (const Game::IGroundRays::Hit& hit : hits)
        if (hit.hasTag && !hit.isTrigger)
            return {};
    float ground = 0;
    if (rays.CastDown(ZorvoEngine::Vector3{x, y + 1000.0f, z}, 1 << Game::GameUtil::kGroundLayer, ground))
    {
        char lies[64];
        std::snprintf(lies, sizeof lies, "%.1f", ground);
        return std::string("the player's character at ") + where + " is off the ground, which lies at " + lies + " there";
    }
    // What lies under it instead, on any layer, says where it went.
    std::string under;
    for (const Game::IGroundRays::Hit& hit : rays.CastDownAll(ZorvoEngine::Vector3{x, y + 1000.0f, z}, 2000.0f, ~0))
    {
        char text[96];
        std::snprintf(text, sizeof text, "%s%s at %.1f%s", under.empty() ? "" : ", ", hit.isTrigger ? "a trigger" : "a collider", hit.point.y,
                      hit.hasTag ? " tagged as ground" : "");
        under += text;
    }
    return std::string("the player's character at ") + where + " has left the map: there is no ground under it" +
           (under.empty() ? std::string() : " (under it: " + under + ")");
}

// ---- the screen ----

bool StillScreen::Still(uint64_t signature, double now)
{
    if (m_Since < 0 || signature != m_Signature)
    {
        m_Signature = signature;
        m_Since = now;
        return false;
    }
    if (now - m_Since < kStillFor)
        return false;
    m_Since = now;
    return true;
}

// ---- coverage ----

std::vector<std::string> Coverage::Report(const std::set<int32_t>& sampleWindows, const std::set<int32_t>& noWayIn) const
{
    std::vector<std::string> lines;
    std::string reached;
    for (int32_t w : windows)
        reached += (reached.empty() ? "" : " ") + std::to_string(w);
    lines.push_back("windows reached (" + std::to_string(windows.size()) + "): " + reached);
    if (!sampleWindows.empty())
    {
        std::string missed, closed;
        int32_t in = 0, counted = 0;
        for (int32_t w : sampleWindows)
            if (windows.count(w) != 0)
                ++in, ++counted;
            else if (noWayIn.count(w) != 0)
                closed += (closed.empty() ? "" : " ") + std::to_string(w);
            else
                ++counted, missed += (missed.empty() ? "" : " ") + std::to_string(w);
        char share[160];
        std::snprintf(share, sizeof share, "share of the sample's windows: %d of %d (%.0f%%)", in, counted, counted > 0 ? 100.0 * in / counted : 0.0);
        lines.push_back(share);
        lines.push_back("windows not reached: " + (missed.empty() ? std::string("none") : missed));
        if (!closed.empty())
            lines.push_back("windows without a control that opens them, not reached: " + closed);
    }
    lines.push_back("controls tapped (" + std::to_string(controls.size()) + "):");
    for (const auto& [control, count] : controls)
        lines.push_back("  " + control + " x" + std::to_string(count));
    return lines;
}
int32_t RouteMap::TapsTo(const std::string& control, const std::function<bool(int32_t)>& wanted, int32_t maxTaps,
                         int32_t& window, const std::set<int32_t>& shown) const
{
    // Breadth first: a control's tap leads to windows (whose controls are a tap further) and shows
    // more controls of its own window (a tap further too).
    std::set<std::string> reached{control};
    std::vector<std::string> front{control};
    for (int32_t taps = 1; taps <= maxTaps && !front.empty(); ++taps)
    {
        std::vector<std::string> next;
        const auto reach = [&](const std::string& key) {
            if (reached.insert(key).second)
                next.push_back(key);
        };
        for (const std::string& key : front)
        {
            if (auto led = ledTo.find(key); led != ledTo.end())
                for (int32_t w : led->second)
                {
                    if (wanted(w))
                    {
                        window = w;
                        return taps;
                    }
                    if (shown.count(w))
                        continue;
                    if (auto controls = controlsOf.find(w); controls != controlsOf.end())
                        for (const std::string& c : controls->second)
                            reach(c);
                }
            if (auto shows = reveals.find(key); shows != reveals.end())
                for (const std::string& c : shows->second)
                    reach(c);
        }
        front = std::move(next);
    }
    return 0;
}
int32_t RouteMap::TapsBack(int32_t from, int32_t opener, const std::function<bool(int32_t)>& wanted, int32_t maxTaps,
                           int32_t& window, const std::set<int32_t>& shown) const
{
    if (opener == 0 || maxTaps < 1)
        return 0;
    if (wanted(opener))
    {
        window = opener;
        return 1;
    }
    int32_t best = 0;
    auto controls = controlsOf.find(opener);
    if (controls == controlsOf.end())
        return 0;
    std::set<int32_t> beneath = shown;
    beneath.erase(from);
    for (const std::string& key : controls->second)
    {
        int32_t w = 0;
        const int32_t taps = TapsTo(key, wanted, maxTaps - 1, w, beneath);
        if (taps != 0 && (best == 0 || taps + 1 < best))
        {
            best = taps + 1;
            window = w;
        }
    }
    return best;
}

bool RouteMap::OpensAWindow(const std::string& control, int32_t own, int32_t main) const
{
    auto led = ledTo.find(control);
    if (led == ledTo.end())
        return false;
    for (int32_t w : led->second)
        if (w != own && w != main)
            return true;
    return false;
}

namespace
{
int32_t NamedWayBack(const std::string& name, const std::string& label)
{
    static const std::regex back(R"((^|[a-z0-9_])(Back|Close|Cancel|Return|Exit|Shut)(Button|Btn)?[0-9]*$)");
    static const std::regex ok(R"((^|[a-z0-9_])(Ok|OK|Confirm|Sure|Yes)(Button|Btn)?[0-9]*$)");
    // An arrow steps a value along (the group's rank, its joining mode), whatever its name says.
    if (label == "<" || label == ">")
        return 0;
    if (name == "X" || name == "x" || std::regex_search(name, back) || label == "Back" || label == "Close" || label == "X" ||
        label == "\xC3\x97" || label == "Cancel")
        return 1;
    if (std::regex_search(name, ok) || label == "OK" || label == "Ok" || label == "Confirm")
        return 2;
    // A battle is left by its own retreat or skipped to its end.
    static const std::regex leave(R"((^|[a-z0-9_])(Retreat|Skip)(Button|Btn)?[0-9]*$)");
    if (std::regex_search(name, leave) || label == "Retreat" || label == "Skip")
        return 3;
    return 0;
}
} // namespace

int32_t WayBackRank(const std::string& name, const std::string& label, const ControlDeeds& deeds)
{
    if (const int32_t named = NamedWayBack(name, label); named != 0)
        return named;
    // Seen closing its window: a way back whatever its words; covering the window: unless an arrow.
    if (deeds.closedItsWindow || (deeds.coversWindow && label != "<" && label != ">"))
        return 2;
    return 0;
}
bool SilentCheck::Changed(const ScreenState& a, const ScreenState& b, const std::set<std::string>& restless, std::string* what) const
{
    const auto say = [&](const std::string& text) {
        if (what != nullptr)
            *what = text;
        return true;
    };
    if (a.windows != b.windows)
        return say("the windows shown");
    if (a.front != b.front)
        return say("the window in front");
    if (a.requests != b.requests)
        return say("a request went out");
    if (a.notices != b.notices)
        return say("a notice");
    // Both maps are ordered by place: one walk over the two finds a part shown, hidden or changed.
    auto i = a.parts.begin(), j = b.parts.begin();
    while (i != a.parts.end() || j != b.parts.end())
    {
        if (j == b.parts.end() || (i != a.parts.end() && i->first < j->first))
        {
            if (!restless.count(i->first))
                return say(i->first + " hidden");
            ++i;
        }
        else if (i == a.parts.end() || j->first < i->first)
        {
            if (!restless.count(j->first))
                return say(j->first + " shown");
            ++j;
        }
        else
        {
            if (i->second != j->second && !restless.count(i->first))
                return say(i->first + " changed");
            ++i;
            ++j;
        }
    }
    return false;
}

void SilentCheck::Idle(const ScreenState& s, double now)
{
    if (m_Tap.open || !m_Answers.empty() || now - m_LastEvent < kQuietAfter)
    {
        m_HaveIdle = false;
        return;
    }
    if (!m_AfterDue.empty())
        m_After[std::exchange(m_AfterDue, std::string())] = s;
    // A part that changes while nothing was done changes on its own.
    if (m_HaveIdle)
        for (const auto& [place, hash] : s.parts)
            if (auto was = m_LastIdle.parts.find(place); was != m_LastIdle.parts.end() && was->second != hash && ++m_Moves[place] >= kRestlessAfter)
                m_Restless.insert(place);
    m_LastIdle = s;
    m_HaveIdle = true;
}

void SilentCheck::Tapped(const std::string& control, const ScreenState& before, double now, bool needsNone)
{
    m_LastEvent = now;
    m_HaveIdle = false;
    // The same control tapped again before the screen came to rest after its last tap: what is
    // on the screen now is still what that tap brought (a tip still fading in when it was first
    // seen changed), and is what the same tap again has to beat.
    if (m_AfterDue == control && m_After.count(control))
        m_After[control] = before;
    m_AfterDue.clear();
    m_Tap.open = false;
    // Nothing is asked of it, yet what it brings is what the same control brings again (a row
    // chosen by a long press, then tapped).
    if (needsNone)
    {
        m_AfterDue = control;
        return;
    }
    // The screen this control's tap brought before: the same tap again has nothing new to show.
    // The notices that came and went since count only for a tap whose answer was a notice (its
    // refusal still showing says why already; one that has gone is to come again).
    if (auto after = m_After.find(control); after != m_After.end())
    {
        ScreenState was = after->second;
        if (!m_AnsweredByNotice.count(control))
            was.notices = before.notices;
        if (!Changed(was, before, m_Restless))
            return;
    }
    m_Tap = Tap{true, control, before, now, {}, {}};
}

void SilentCheck::Sent(const Pair& request, const std::string& senders, const ScreenState& s, double now)
{
    m_Answers.push_back(Answer{request, senders, s, m_Restless, now, -1});
}

void SilentCheck::Answered(const Pair& request, double now)
{
    for (Answer& a : m_Answers)
        if (a.request == request && a.repliedAt < 0)
        {
            a.repliedAt = now;
            m_LastEvent = now;
            return;
        }
}

void SilentCheck::Reset()
{
    m_Answers.clear();
    m_Tap.open = false;
}

std::string SilentCheck::Frame(const ScreenState& s, double now)
{
    std::string fault;
    if (m_Tap.open)
    {
        for (const std::string& place : m_Restless)
        {
            const auto shown = s.parts.find(place);
            if (shown == s.parts.end())
                continue;
            const auto seen = m_Tap.restless.find(place);
            const auto before = m_Tap.before.parts.find(place);
            if (seen == m_Tap.restless.end() && before == m_Tap.before.parts.end())
                continue;
            if (shown->second != (seen != m_Tap.restless.end() ? seen->second : before->second))
            {
                m_Tap.restless[place] = shown->second;
                m_Tap.movedAt[place] = now;
            }
        }
        const bool stoppedOne = std::any_of(m_Tap.movedAt.begin(), m_Tap.movedAt.end(), [&](const auto& moved) {
            return now - moved.second >= kRestAfter && s.parts.count(moved.first) != 0;
        });
        if (std::string what; Changed(m_Tap.before, s, m_Restless, &what))
        {
            if (what == "a notice")
                m_AnsweredByNotice.insert(m_Tap.control);
            else
                m_AnsweredByNotice.erase(m_Tap.control);
            // What it brought, seen now and again at the next quiet moment: the same tap on it
            // again (a notice that says why still showing) has nothing new to show.
            m_Tap.open = false;
            m_After[m_Tap.control] = s;
            m_AfterDue = m_Tap.control;
        }
        else if (now - m_Tap.at >= kLookFor && s.settled && stoppedOne)
            m_Tap.open = false;
        else if (now - m_Tap.at >= kLookFor && s.settled)
        {
            m_Tap.open = false;
            char after[32];
            std::snprintf(after, sizeof after, "%.1f", now - m_Tap.at);
            fault = "a silent tap: " + m_Tap.control + ": no request went out, no window opened or closed, nothing on the screen changed and no notice came in " +
                    after + " s";
        }
        else if (now - m_Tap.at >= kLongest)
            m_Tap.open = false;
    }
    for (auto it = m_Answers.begin(); it != m_Answers.end();)
    {
        // A reply that never comes is the block check's to judge.
        const bool lost = it->repliedAt < 0 && now - it->sentAt > 60.0;
        const bool judged = it->repliedAt >= 0 && (Changed(it->before, s, it->restless) || now - it->repliedAt >= kLongest);
        if (lost || judged)
        {
            it = m_Answers.erase(it);
            continue;
        }
        if (it->repliedAt >= 0 && now - it->repliedAt >= kLookFor && s.settled)
        {
            if (fault.empty())
                fault = "a silent answer: the reply to " + PairText(it->request) + (it->senders.empty() ? "" : " (" + it->senders + ")") +
                        " came and nothing on the screen changed, no window, no text, no notice";
            it = m_Answers.erase(it);
            continue;
        }
        ++it;
    }
    return fault;
}
std::string BlankScreen::Blank(int width, int height, const unsigned char* rgba)
{
    if (width <= 0 || height <= 0 || rgba == nullptr)
        return {};
    // A grid of samples, about 64 across, is enough to tell a picture from a cleared screen.
    const int step = std::max(1, width / 64);
    std::map<uint32_t, int64_t> counts;
    int64_t total = 0;
    for (int y = step / 2; y < height; y += step)
        for (int x = step / 2; x < width; x += step)
        {
            const unsigned char* p = rgba + (int64_t(y) * width + x) * 4;
            ++counts[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
            ++total;
        }
    std::vector<std::pair<int64_t, uint32_t>> top;
    for (const auto& [colour, n] : counts)
        top.emplace_back(n, colour);
    std::sort(top.rbegin(), top.rend());
    const int64_t filled = top[0].first + (top.size() > 1 ? top[1].first : 0);
    if (double(filled) <= kCovered * double(total))
        return {};
    char words[64];
    std::snprintf(words, sizeof words, "#%06X", unsigned(top[0].second));
    std::string text = words;
    if (top.size() > 1)
    {
        std::snprintf(words, sizeof words, " and #%06X", unsigned(top[1].second));
        text += words;
    }
    return text;
}

std::string BlankScreen::Frame(int width, int height, const unsigned char* rgba, double now)
{
    const std::string colours = Blank(width, height, rgba);
    if (colours.empty())
    {
        m_Since = -1;
        return {};
    }
    if (m_Since < 0)
        m_Since = now;
    if (now - m_Since <= kBlankFor)
        return {};
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", now - m_Since);
    return "the screen shows nothing but " + colours + " for " + seconds + " s";
}
} // namespace GameExplore
