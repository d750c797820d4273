// The explorer's checks, each shown failing on a planted fault and passing what the game sample
// rightly does: the log's entries, the texts shown, a burst's requests, blocked input, the way back,
// the ground under the player's character and the screen standing still.

#include "Tools/GameSample/explorer/ExploreChecks.h"

#include "Game/Text/GameGeometry.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

struct LogCase
{
    const char* message;
    int mode;
    const char* fault; // empty: none
};

TEST(ExploreChecks, TheLogFailsOnExceptionsLoadsAllocatorsErrorsAndMissingTexts)
{
    const LogCase cases[] = {
        // Planted: what the help window's exception leaves in the log.
        {"NullReferenceException: Object reference not set to an instance of an object", kModeScriptException, "an exception"},
        {"NetManager: the handler of (10,1) threw InvalidCastException", kModeLog, "an exception"},
        {"The resource UI/Wn071 could not be loaded from the resource file!", kModeError, "something could not be loaded"},
        {"Freeing memory that no allocator owns: 0x5581 (MemoryLabel: Default)", kModeLog, "memory freed through an allocator that does not own it"},
        {"GameText.GetText: no text 28068 in the text table", kModeLog, "a text id without its text"},
        {"MessageBoxWindow: a box with neither a title nor words is not shown", kModeWarning, "a message box asked for and not shown"},
        {"MessageBoxWindow: a box without a title is not shown", kModeWarning, "a message box asked for and not shown"},
        {"A local wait (0, 0) has been pending for more than 30 seconds.", kModeLog, "a wait that does not end"},
        {"Win13Ctrl: the formation could not be parsed", kModeError, "an error"},
        {"An assertion", kError | kAssert, "an error"},
        // Planted: the lines the game's own checks write.
        {"Hook not installed: JumpHooks.GoToDestination", kModeLog, "a hook called while nothing is installed in it"},
        {"Text unfilled: text 20627 in window 45: \"Attempts left today: {0}\"", kModeLog,
         "a text shown with its placeholder unfilled"},
        {"Text cut: Wn045/Panel/StageTitle: \"Zhuo County of the long name\"", kModeLog, "a text whose glyphs do not fit its box"},
        // What a run rightly logs.
        {"Map 101 ready", kModeLog, ""},
        {"NetManager: connection dropped: the server closed the connection", kModeLog, ""},
        {"Unloading 4375 unused Assets to reduce memory usage. Loaded Objects now: 10397.", kModeLog, ""},
        {"A warning of the engine", kModeWarning, ""},
        {"MessageBoxWindow: the box has no layout 3", kModeWarning, ""}, // its notice tells the player
        // The drivers' own lines name what they tap, whatever its name.
        {"Explore: 12: tap 53/ExceptionButton", kModeLog, ""},
        {"Walk: step could not be loaded", kModeLog, ""},
    };
    for (const LogCase& c : cases)
        EXPECT_EQ(LogFault(c.message, c.mode), c.fault) << c.message;
}

TEST(ExploreChecks, TextsFailOnUnfilledFormatsAndValuesWithoutTheirText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"{0} gold", "an unfilled format {0}"},
        {"Level {12}", "an unfilled format {12}"},
        {"Gain %112&0% power", "an unfilled placeholder %112&0%"},
        {"Costs %101%", "an unfilled placeholder %101%"},
        {"True|3", "a value shown as \"True|\""},
        {"Power NaN", "\"NaN\" where a value belongs"},
        {"-nan", "\"nan\" where a value belongs"},
        {"null", "\"null\" where a value belongs"},
        {"Guild: null", "\"null\" where a value belongs"},
        {"Level 7", ""},
        {"50% more, 20% less", ""},
        {"Nullify the banner", ""},
        {"Nancy of the north", ""},
        {"{ braces }", ""},
        {"\xE5\x88\x98\xE5\xA4\x87 12", ""},
        {"", ""},
    };
    for (const auto& [text, fault] : cases)
        EXPECT_EQ(TextFault(text), fault) << text;
}

TEST(ExploreChecks, ABurstSendsAtMostOneRequestThatSpendsOrClaims)
{
    BurstCheck burst;
    EXPECT_FALSE(burst.Knows());
    burst.SetSpending({{{3, 10}, "Win80Ctrl::SendBuy"}, {{15, 4}, "Win112Ctrl::ClaimCard"}, {{4, 23}, "Mod4Sub23Ctrl::SendUpgrade"}});
    EXPECT_TRUE(burst.Knows());
    // Planted: five taps on Buy that reach the server twice.
    burst.Begin();
    burst.Sent({3, 10});
    burst.Sent({3, 34});
    burst.Sent({3, 10});
    EXPECT_EQ(burst.End(), "a burst of taps sent 2 requests that spend or claim: 2 x (3,10) (Win80Ctrl::SendBuy)");
    // A purchase and a claim are two as well.
    burst.Begin();
    burst.Sent({3, 10});
    burst.Sent({15, 4});
    EXPECT_EQ(burst.End(), "a burst of taps sent 2 requests that spend or claim: 1 x (3,10) (Win80Ctrl::SendBuy), 1 x (15,4) (Win112Ctrl::ClaimCard)");
    // One purchase, and a page turned for each tap, are what a person meant.
    burst.Begin();
    burst.Sent({3, 10});
    burst.Sent({15, 101});
    burst.Sent({15, 101});
    EXPECT_EQ(burst.End(), "");
    // Requests outside a burst are not its own.
    burst.Sent({3, 10});
    burst.Sent({3, 10});
    burst.Begin();
    EXPECT_EQ(burst.End(), "");
    // Taps within the game's burst gap are one burst, by the times they went down: two upgrades
    // 0.27 s apart are one too many.
    burst.Begin();
    burst.Tapped(10.0);
    burst.Tapped(10.27);
    burst.Sent({4, 23});
    burst.Sent({4, 23});
    burst.Tapped(10.44);
    EXPECT_EQ(burst.End(), "a burst of taps sent 2 requests that spend or claim: 2 x (4,23) (Mod4Sub23Ctrl::SendUpgrade)");
    // A tap 0.40 s after the one before (its pause stretched by slow frames) is a new tap, seen the
    // last one's answer: an upgrade at the first tap and one at it are two a person meant, the
    // later taps of its own run sending nothing more.
    burst.Begin();
    burst.Tapped(20.0);
    burst.Sent({4, 23});
    burst.Tapped(20.40);
    burst.Sent({4, 23});
    burst.Tapped(20.67);
    burst.Tapped(20.84);
    EXPECT_EQ(burst.End(), "");
    // A fault in an earlier run stays the burst's fault.
    burst.Begin();
    burst.Tapped(30.0);
    burst.Sent({3, 10});
    burst.Tapped(30.1);
    burst.Sent({3, 10});
    burst.Tapped(30.6);
    EXPECT_EQ(burst.End(), "a burst of taps sent 2 requests that spend or claim: 2 x (3,10) (Win80Ctrl::SendBuy)");
}

BlockCheck::Frame At(double now, int64_t frame, bool blocking, std::vector<WaitSample> waits = {}, std::vector<Pair> replies = {})
{
    BlockCheck::Frame f;
    f.now = now;
    f.frame = frame;
    f.blocking = blocking;
    f.waits = std::move(waits);
    f.replies = std::move(replies);
    return f;
}

TEST(ExploreChecks, InputBlockedLongerThanTheServersAnswerAndASecondFails)
{
    const WaitSample buy{{3, 10}, true, 9.5f};
    {
        // The reply comes, the blocker goes with the settling moment after it.
        BlockCheck check;
        EXPECT_EQ(check.Check(At(0.0, 0, true, {buy})), "");
        EXPECT_EQ(check.Check(At(0.4, 24, true, {buy}, {{3, 10}})), "");
        EXPECT_EQ(check.Check(At(0.9, 54, false)), "");
    }
    {
        // Planted: the reply came and the wait stayed, blocking.
        BlockCheck check;
        EXPECT_EQ(check.Check(At(0.0, 0, true, {buy})), "");
        EXPECT_EQ(check.Check(At(0.5, 30, true, {buy}, {{3, 10}})), "");
        EXPECT_EQ(check.Check(At(1.4, 84, true, {buy})), "");
        EXPECT_EQ(check.Check(At(1.7, 102, true, {buy})), "input stays blocked 1.2 s after the reply (3,10) came");
    }
    {
        // On a slow machine the same second holds few frames: the frames are waited for too.
        BlockCheck check;
        EXPECT_EQ(check.Check(At(0.0, 0, true, {buy})), "");
        EXPECT_EQ(check.Check(At(0.5, 3, true, {buy}, {{3, 10}})), "");
        EXPECT_EQ(check.Check(At(3.0, 20, true, {buy})), "");
        EXPECT_EQ(check.Check(At(6.0, 40, true, {buy})), "input stays blocked 5.5 s after the reply (3,10) came");
    }
    {
        // Planted: the blocker shown with nothing waiting.
        BlockCheck check;
        EXPECT_EQ(check.Check(At(0.0, 0, true)), "");
        EXPECT_EQ(check.Check(At(1.0, 60, true)), "");
        EXPECT_EQ(check.Check(At(1.2, 72, true)), "input stays blocked 1.2 s while nothing waits");
        // A window loading is something waiting.
        check.Reset();
        EXPECT_EQ(check.Check(At(2.0, 80, true, {WaitSample{{0, 71}, false, 0}})), "");
        EXPECT_EQ(check.Check(At(9.0, 500, true, {WaitSample{{0, 71}, false, 0}})), "");
    }
    {
        // Planted: a request the server never answers comes to its time-out; a server that is away
        // may leave it so.
        BlockCheck check;
        EXPECT_EQ(check.Check(At(0.0, 0, true, {WaitSample{{10, 1}, true, 1.5f}})), "");
        EXPECT_EQ(check.Check(At(0.5, 30, true, {WaitSample{{10, 1}, true, 0.9f}})), "request (10,1) got no answer from the server and times out");
        BlockCheck away;
        BlockCheck::Frame f = At(0.5, 30, true, {WaitSample{{10, 1}, true, 0.9f}});
        f.serverAway = true;
        EXPECT_EQ(away.Check(f), "");
    }
}

// Windows one over another, each with its way back or none: a tap on a way back closes the front
// window, or opens the window it names.
class FakeScreen : public WayBackScreen
{
public:
    struct Window
    {
        int id;
        bool hasWayBack;
        int opens; // 0: the way back closes it
        // Until then (seconds) its way back takes the tap and leaves it shown (a level-up's icon
        // flying).
        double busyUntil = 0;
    };
    double now = 0;
    std::vector<Window> stack; // front last
    int unsettledFor = 0;      // frames the screen is still moving
    int homeAfter = 0;         // frames after the last tap before the window below shows

    bool AtHome() override { return stack.size() == 1 && stack.back().id == 2 && homeAfter-- <= 0; }
    bool Settled() override { return unsettledFor-- <= 0; }
    bool TapWayBack(std::string& tapped) override
    {
        const Window front = stack.back();
        if (!front.hasWayBack)
            return false;
        tapped = std::to_string(front.id) + "/BackButton";
        unsettledFor = 3;
        if (now < front.busyUntil)
            return true;
        stack.pop_back();
        if (front.opens != 0)
            stack.push_back(Window{front.opens, true, front.id});
        return true;
    }
    std::string Describe() override
    {
        std::string out = "windows";
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            out += " " + std::to_string(it->id);
        return out;
    }
};

// Plays the way back frame by frame, a frame a 60th of a second, until it ends.
WayBack::Step PlayWayBack(FakeScreen& screen, WayBack& way, std::string& why)
{
    way.Start(0);
    for (int frame = 1; frame < 60 * 120; ++frame)
    {
        screen.now = frame / 60.0;
        if (const WayBack::Step step = way.Frame(screen, screen.now, why); step != WayBack::Step::Waiting)
            return step;
    }
    return WayBack::Step::Waiting;
}

TEST(ExploreChecks, TheWayBackReachesTheMainWindowWithinTenTapsOrFails)
{
    {
        FakeScreen screen;
        screen.stack = {{2, false, 0}, {15, true, 0}, {39, true, 0}};
        WayBack way;
        std::string why;
        EXPECT_EQ(PlayWayBack(screen, way, why), WayBack::Step::Home) << why;
        EXPECT_EQ(way.Tapped(), (std::vector<std::string>{"39/BackButton", "15/BackButton"}));
    }
    {
        // The main window comes back a second after the last tap, while nothing moves.
        FakeScreen screen;
        screen.stack = {{2, false, 0}, {103, true, 0}};
        screen.homeAfter = 60;
        WayBack way;
        std::string why;
        EXPECT_EQ(PlayWayBack(screen, way, why), WayBack::Step::Home) << why;
    }
    {
        // A window whose Continue takes taps while its icon flies for 3.5 s, over two windows: the
        // same control tapped again waits a moment longer each time, so it is left within ten taps.
        FakeScreen screen;
        screen.stack = {{2, false, 0}, {13, true, 0}, {35, true, 0}, {10, true, 0, 3.5}};
        WayBack way;
        std::string why;
        EXPECT_EQ(PlayWayBack(screen, way, why), WayBack::Step::Home) << why;
        EXPECT_LE(way.Taps(), 7);
    }
    {
        // Planted: a window with no way back.
        FakeScreen screen;
        screen.stack = {{2, false, 0}, {15, true, 0}, {77, false, 0}};
        WayBack way;
        std::string why;
        EXPECT_EQ(PlayWayBack(screen, way, why), WayBack::Step::Failed);
        EXPECT_EQ(why, "no control that closes its window (Back, Close, X, OK, a full-window Continue) leads on from windows 77 15 2");
    }
    {
        // Planted: two windows whose ways back open each other.
        FakeScreen screen;
        screen.stack = {{2, false, 0}, {60, true, 61}};
        WayBack way;
        std::string why;
        EXPECT_EQ(PlayWayBack(screen, way, why), WayBack::Step::Failed);
        EXPECT_EQ(way.Taps(), WayBack::kMaxTaps);
        EXPECT_EQ(why.substr(0, 62), "no way back to the main window within 10 taps: windows 60 2 (t");
    }
    {
        // Planted: a screen that never settles.
        FakeScreen screen;
        screen.stack = {{2, false, 0}, {4, true, 0}};
        screen.unsettledFor = 1 << 30;
        WayBack way;
        std::string why;
        EXPECT_EQ(PlayWayBack(screen, way, why), WayBack::Step::Failed);
        EXPECT_EQ(why, "the screen did not settle within 30 s on its way back: windows 4 2");
    }
}

// A map whose ground is a solid box of the ground layer over x and z from -20 to 20, its top at 0,
// with a trigger of the ground's tag beside it.
class FakeRays : public Game::IGroundRays
{
public:
    bool CastDown(const ZorvoEngine::Vector3& origin, int32_t, float& hitHeight) override
    {
        if (!OverGround(origin))
            return false;
        hitHeight = 0;
        return origin.y >= 0;
    }
    std::vector<Hit> CastDownAll(const ZorvoEngine::Vector3& origin, float distance, int32_t) override
    {
        std::vector<Hit> hits;
        if (OverGround(origin) && origin.y >= 0 && origin.y - distance <= 0)
            hits.push_back(Hit{ZorvoEngine::Vector3{origin.x, 0, origin.z}, false, true});
        if (origin.x > 30 && origin.x < 40 && origin.y >= 0 && origin.y - distance <= 0)
            hits.push_back(Hit{ZorvoEngine::Vector3{origin.x, 0, origin.z}, true, true});
        return hits;
    }

private:
    static bool OverGround(const ZorvoEngine::Vector3& p) { return p.x > -20 && p.x < 20 && p.z > -20 && p.z < 20; }
};

TEST(ExploreChecks, ThePlayersCharacterStaysOnTheGroundInsideTheMap)
{
    FakeRays rays;
    EXPECT_EQ(GroundFault(rays, 0, 0, 0), "");
    EXPECT_EQ(GroundFault(rays, 19.5f, 0.4f, -19.5f), "");
    // On a slope a little below its feet, or just above them.
    EXPECT_EQ(GroundFault(rays, 3, -1.2f, 3), "");
    // Planted: off the map's edge.
    EXPECT_EQ(GroundFault(rays, 25, 0, 0), "the player's character at (25.0, 0.0, 0.0) has left the map: there is no ground under it");
    // A trigger of the ground's tag is no ground to stand on.
    EXPECT_EQ(GroundFault(rays, 35, 0, 0),
              "the player's character at (35.0, 0.0, 0.0) has left the map: there is no ground under it (under it: a trigger at 0.0 tagged as ground)");
    // Sunk under the ground, and floating far above it.
    EXPECT_EQ(GroundFault(rays, 2, -2.8f, 2), "the player's character at (2.0, -2.8, 2.0) is off the ground, which lies at 0.0 there");
    EXPECT_EQ(GroundFault(rays, 2, 6, 2), "the player's character at (2.0, 6.0, 2.0) is off the ground, which lies at 0.0 there");
    EXPECT_EQ(GroundFault(rays, 0, std::numeric_limits<float>::quiet_NaN(), 0), "the player's character stands nowhere: (0.0, nan, 0.0)");
}

TEST(ExploreChecks, AScreenUnchangedForTwentySecondsIsStill)
{
    StillScreen still;
    EXPECT_FALSE(still.Still(7, 0));
    EXPECT_FALSE(still.Still(7, 19.9));
    EXPECT_TRUE(still.Still(7, 20.0));
    // The time counts anew, and from any change.
    EXPECT_FALSE(still.Still(7, 30));
    EXPECT_FALSE(still.Still(8, 39));
    EXPECT_FALSE(still.Still(8, 58));
    EXPECT_TRUE(still.Still(8, 59.5));
}

// Frames of the blank-screen check, RGBA top row first: a colour cleared over everything, with black
// bars beside it, and a picture (a gradient under a panel).
std::vector<unsigned char> Cleared(int width, int height, unsigned char r, unsigned char g, unsigned char b, int bars)
{
    std::vector<unsigned char> px(size_t(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = bars; x < width - bars; ++x)
        {
            unsigned char* p = &px[(size_t(y) * width + x) * 4];
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return px;
}

std::vector<unsigned char> Picture(int width, int height)
{
    std::vector<unsigned char> px = Cleared(width, height, 0, 0, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            unsigned char* p = &px[(size_t(y) * width + x) * 4];
            const bool panel = x > width / 4 && x < 3 * width / 4 && y > height / 4 && y < height / 2;
            p[0] = panel ? 70 : static_cast<unsigned char>(40 + 190 * y / height);
            p[1] = panel ? 50 : 60;
            p[2] = panel ? 30 : static_cast<unsigned char>(150 - 100 * y / height);
        }
    return px;
}

TEST(ExploreChecks, AScreenClearedToOneColourForMoreThanAFadeIsBlank)
{
    const int w = 320, h = 180;
    struct Case
    {
        const char* name;
        std::vector<unsigned char> frame;
        bool blank;
    };
    const std::vector<Case> cases = {
        {"the login's backdrop colour alone", Cleared(w, h, 92, 76, 117, 0), true},
        {"the colour between a window's bars", Cleared(w, h, 92, 76, 117, 40), true},
        {"black", Cleared(w, h, 0, 0, 0, 0), true},
        {"a picture with a panel", Picture(w, h), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(!BlankScreen::Blank(w, h, c.frame.data()).empty(), c.blank) << c.name;
        BlankScreen check;
        std::string fault;
        for (double t = 0; t <= 3.0 && fault.empty(); t += 0.5)
            fault = check.Frame(w, h, c.frame.data(), t);
        EXPECT_EQ(!fault.empty(), c.blank) << c.name << ": " << fault;
    }
    EXPECT_NE(BlankScreen::Blank(w, h, cases[0].frame.data()).find("#5C4C75"), std::string::npos);
    // A fade's moment of black, or a blank frame now and then, is no fault: the time counts from the
    // last frame that showed something.
    BlankScreen check;
    const std::vector<unsigned char> black = Cleared(w, h, 0, 0, 0, 0), picture = Picture(w, h);
    for (double t = 0; t < 10; t += 0.5)
        EXPECT_EQ(check.Frame(w, h, (int(t) % 2 ? picture : black).data(), t), "") << t;
    EXPECT_EQ(check.Frame(w, h, black.data(), 10.0), "");
    EXPECT_EQ(check.Frame(w, h, black.data(), 11.5), "");
    EXPECT_NE(check.Frame(w, h, black.data(), 11.6), "");
}

TEST(ExploreChecks, TheGeneratorGivesASeedItsOwnChoices)
{
    Random a(42), b(42), c(43);
    std::vector<uint64_t> first, second, other;
    for (int i = 0; i < 8; ++i)
    {
        first.push_back(a.Next());
        second.push_back(b.Next());
        other.push_back(c.Next());
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    // Choices by weight never take a weight of 0; none to take is -1.
    Random r(1);
    std::set<int32_t> taken;
    for (int i = 0; i < 200; ++i)
        taken.insert(r.Weighted({0, 2, 0, 1}));
    EXPECT_EQ(taken, (std::set<int32_t>{1, 3}));
    EXPECT_EQ(r.Weighted({0, 0}), -1);
    EXPECT_EQ(r.Weighted({}), -1);
    for (int i = 0; i < 100; ++i)
    {
        const double u = r.Between(0.2, 2.0);
        EXPECT_GE(u, 0.2);
        EXPECT_LT(u, 2.0);
        EXPECT_LT(r.Below(5), 5);
    }
}

TEST(ExploreChecks, TheReportNamesTheWindowsReachedTheShareAndTheControls)
{
    Coverage coverage;
    coverage.windows = {2, 15, 101};
    coverage.controls = {{"2/ShopButton", 3}, {"15/TabActions", 1}};
    EXPECT_EQ(coverage.Report({2, 15, 53, 101}),
              (std::vector<std::string>{"windows reached (3): 2 15 101", "share of the sample's windows: 3 of 4 (75%)", "windows not reached: 53",
                                        "controls tapped (2):", "  15/TabActions x1", "  2/ShopButton x3"}));
    EXPECT_EQ(coverage.Report({}).size(), 4u);
    // A window no control opens counts once reached, and is named apart while not.
    EXPECT_EQ(coverage.Report({2, 15, 53, 101, 127, 130}, {15, 127}),
              (std::vector<std::string>{"windows reached (3): 2 15 101", "share of the sample's windows: 3 of 5 (60%)", "windows not reached: 53 130",
                                        "windows without a control that opens them, not reached: 127", "controls tapped (2):",
                                        "  15/TabActions x1", "  2/ShopButton x3"}));
}
} // namespace

namespace
{
TEST(ExploreChecks, TheMapFindsTheFewestTapsToAWindowNotReachedYet)
{
    // The main window (2): its fold's button shows Profile, which opens 14; Mail opens 104, whose
    // Compose opens 35; the settings (53) go back to 2; 60 lies six taps on, beyond the search.
    RouteMap map;
    map.ledTo = {{"2/EntryProfile", {14}}, {"2/EntryMail", {104}}, {"104/Compose", {35}}, {"2/EntrySettings", {53}},
                 {"53/Back", {2}},         {"35/Next", {36}},      {"36/Next", {37}},     {"37/Next", {38}},
                 {"38/Next", {60}}};
    map.reveals = {{"2/SubPanelButton", {"2/EntryProfile"}}};
    map.controlsOf = {{2, {"2/SubPanelButton", "2/EntryMail", "2/EntrySettings"}}, {104, {"104/Compose"}},
                      {53, {"53/Back"}}, {35, {"35/Next"}}, {36, {"36/Next"}}, {37, {"37/Next"}}, {38, {"38/Next"}}};
    struct Case
    {
        const char* control;
        std::set<int32_t> wanted;
        int32_t taps, window;
    };
    const Case cases[] = {
        {"2/EntryProfile", {14}, 1, 14},
        // Through the fold: its own tap, then the one it shows.
        {"2/SubPanelButton", {14}, 2, 14},
        // Through a window's controls; the nearer of two wanted windows.
        {"2/EntryMail", {35, 14}, 2, 35},
        // Round through the settings and back to the main window's fold.
        {"2/EntrySettings", {14}, 4, 14},
        // A circle of windows that never reaches a wanted one ends.
        {"53/Back", {99}, 0, 0},
        // Six taps on: beyond the five searched.
        {"2/EntryMail", {60}, 0, 0},
        {"104/Compose", {60}, 5, 60},
        // A control the map knows nothing of.
        {"2/EntryRun", {14}, 0, 0},
    };
    for (const Case& c : cases)
    {
        int32_t window = 0;
        const int32_t taps = map.TapsTo(c.control, [&](int32_t w) { return c.wanted.count(w) != 0; }, 5, window);
        EXPECT_EQ(taps, c.taps) << c.control;
        EXPECT_EQ(window, c.window) << c.control;
    }
    // On the main window, the way round through the settings and back into it is no way on; the
    // fold's is.
    int32_t window = 0;
    const auto wanted = [](int32_t w) { return w == 14; };
    EXPECT_EQ(map.TapsTo("2/EntrySettings", wanted, 5, window, {2}), 0);
    EXPECT_EQ(map.TapsTo("2/SubPanelButton", wanted, 5, window, {2}), 2);
}

TEST(ExploreChecks, AWayBackLeadsToItsOpenerAndARowSeenToOpenAWindowKeepsToIt)
{
    // The travel list (114) of the main window (2): its Court tab shows the contest row, which opens
    // 125, at the place where the Camp tab shows Rankings (106); a walk once came back to 125 from 106.
    RouteMap map;
    map.ledTo = {{"2/EntryLinks", {114}},
                 {"114/Tab1", {}},
                 {"114/GridContent/1/Slot0", {125, 106}},
                 {"114/GridContent/1/Slot0:Rankings", {106, 2}},
                 {"114/GridContent/3/Slot0:Messenger", {2}},
                 {"106/BackButton", {125, 2}},
                 {"2/EntryRanking", {106}}};
    map.reveals = {{"114/Tab1", {"114/GridContent/1/Slot0"}}};
    map.controlsOf = {{2, {"2/EntryLinks", "2/EntryRanking"}}, {114, {"114/Tab1", "114/GridContent/1/Slot0"}}, {106, {"106/BackButton"}}};
    const auto contest = [](int32_t w) { return w == 125; };
    struct Case
    {
        const char* what;
        int32_t opener, taps, window;
    };
    // Rankings' Back, wanting the contest: it brings back the window Rankings came from, and the way
    // goes on from there: the list's row, which the map knows by its place, a tap further on.
    const Case backs[] = {
        {"opened from the main window", 2, 3, 125},
        {"opened from the travel list", 114, 2, 125},
        {"opened from the contest itself", 125, 1, 125},
        {"opener not known", 0, 0, 0},
    };
    for (const Case& c : backs)
    {
        int32_t window = 0;
        EXPECT_EQ(map.TapsBack(106, c.opener, contest, 5, window, {106, c.opener}), c.taps) << c.what;
        EXPECT_EQ(window, c.window) << c.what;
    }
    int32_t window = 0;
    EXPECT_EQ(map.TapsBack(106, 2, contest, 2, window, {106, 2}), 0) << "beyond the taps searched";

    // A row seen opening Rankings is no way to the contest at its place; the messenger's row, seen
    // only bringing the main window back as the list closed, still goes by its place.
    EXPECT_TRUE(map.OpensAWindow("114/GridContent/1/Slot0:Rankings", 114, 2));
    EXPECT_FALSE(map.OpensAWindow("114/GridContent/3/Slot0:Messenger", 114, 2));
    EXPECT_FALSE(map.OpensAWindow("114/GridContent/2/Slot0:Effects", 114, 2));
}
} // namespace

namespace
{
TEST(ExploreChecks, AWayBackIsKnownByItsNameOrWordsAndAnArrowIsNone)
{
    struct Case
    {
        const char* name;
        const char* label;
        int32_t rank;
        ControlDeeds deeds = {};
    };
    const ControlDeeds covers{true, false}, closed{false, true};
    const Case cases[] = {
        {"BackButton", "Back", 1},  {"ProfileBack", "", 1},  {"CloseButton", "X", 1}, {"Button", "Cancel", 1},
        {"X", "", 1},               {"OkButton", "", 2},     {"Button", "OK", 2},     {"RetreatButton", "Retreat", 3},
        // The group window's steppers: named so, but arrows beside a value.
        {"RankBack", "<", 0},       {"JoinLevelBack", "<", 0}, {"RankNext", ">", 0},
        {"Feedback", "", 0},        {"BackgroundPanel", "", 0}, {"Button", "Buy", 0},
        // Known by what it does: the level-up window's full-window Continue, a portrait whose tap closed
        // its window; a name of its own keeps its rank; an arrow over the window steps a value still.
        {"Continue", "", 2, covers}, {"Portrait", "", 2, closed}, {"CloseButton", "X", 1, covers},
        {"PageArrow", ">", 0, covers}, {"PageArrow", ">", 2, closed},
        // Planted dead end: a control of the window that neither covers it nor was seen closing it.
        {"Continue", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WayBackRank(c.name, c.label, c.deeds), c.rank)
            << c.name << " \"" << c.label << "\" " << c.deeds.coversWindow << c.deeds.closedItsWindow;
}
// A screen for the check that every tap answers: the main window with a portrait, a gold count and
// a clock that ticks by itself.
ScreenState Main(uint64_t gold = 100, uint64_t clock = 0)
{
    ScreenState s;
    s.windows = {2, 5};
    s.parts = {{"2", 1}, {"2/Portrait", 7}, {"2/Gold", gold}, {"2/Clock", clock}};
    return s;
}

TEST(ExploreChecks, ATapAfterWhichNothingChangesAndAnAnswerThatShowsNothingFail)
{
    {
        // Planted: a portrait drawn as tappable that does nothing.
        SilentCheck check;
        check.Tapped("2/Portrait", Main(), 0.0);
        EXPECT_TRUE(check.Judging());
        EXPECT_EQ(check.Frame(Main(), 0.5), "");
        ScreenState waiting = Main();
        waiting.settled = false;
        // Something still loading is waited for.
        EXPECT_EQ(check.Frame(waiting, 2.0), "");
        EXPECT_EQ(check.Frame(Main(), 2.1),
                  "a silent tap: 2/Portrait: no request went out, no window opened or closed, nothing on the screen changed and no notice came in 2.1 s");
        EXPECT_FALSE(check.Judging());
    }
    {
        // What a tap may answer with: a window, a request, a text, a notice, a part shown or hidden.
        ScreenState window = Main(), request = Main(), text = Main(50), notice = Main(), shown = Main(), hidden = Main(), front = Main();
        window.windows.insert(16);
        // A window shown beneath brought in front (a tip's link to the window it stands over).
        front.front = 5;
        request.requests = 1;
        notice.notices = 9;
        shown.parts["2/Badge"] = 3;
        hidden.parts.erase("2/Portrait");
        for (const ScreenState& after : {window, request, text, notice, shown, hidden, front})
        {
            SilentCheck check;
            check.Tapped("2/Portrait", Main(), 0.0);
            EXPECT_EQ(check.Frame(after, 0.3), "");
            EXPECT_FALSE(check.Judging());
            EXPECT_EQ(check.Frame(Main(), 3.0), "");
        }
    }
    {
        // A clock that ticks between actions is its own: its tick answers no tap, and the silent tap
        // still fails. A tap the explorer expects nothing of, and the same tab again, are let be.
        SilentCheck check;
        for (int32_t i = 0; i < 4; ++i)
            check.Idle(Main(100, uint64_t(i)), 10.0 + i);
        check.Tapped("2/Portrait", Main(100, 4), 20.0);
        EXPECT_EQ(check.Frame(Main(100, 5), 20.5), "");
        EXPECT_NE(check.Frame(Main(100, 6), 21.6), "");
        // A line that types itself out, tapped: shown whole at once and at rest after, the tap
        // finished it; tapped while it goes on typing, or left moving, the tap did nothing.
        for (const bool finished : {true, false})
        {
            SilentCheck typing;
            for (int32_t i = 0; i < 4; ++i)
                typing.Idle(Main(100, uint64_t(i)), 10.0 + i * 0.7);
            typing.Tapped("46/AdvanceButton", Main(100, 4), 20.0);
            int32_t faults = 0;
            for (int32_t f = 1; f <= 17; ++f)
                faults += typing.Frame(Main(100, finished ? 99 : uint64_t(4 + f)), 20.0 + f * 0.1).empty() ? 0 : 1;
            EXPECT_EQ(faults, finished ? 0 : 1) << finished;
            EXPECT_FALSE(typing.Judging()) << finished;
        }
        check.Tapped("2/Joystick", Main(), 30.0, true);
        EXPECT_FALSE(check.Judging());
        ScreenState page2 = Main();
        page2.parts["2/Page2"] = 1;
        check.Tapped("2/Tab2", Main(), 40.0);
        EXPECT_EQ(check.Frame(page2, 40.2), "");
        check.Idle(page2, 41.0);
        check.Tapped("2/Tab2", page2, 42.0);
        EXPECT_FALSE(check.Judging());
        // A refusal's notice still showing when the same control is tapped again says why already.
        ScreenState refused = Main();
        refused.notices = 4;
        check.Tapped("2/Locked", Main(), 50.0);
        EXPECT_EQ(check.Frame(refused, 50.2), "");
        check.Tapped("2/Locked", refused, 50.3);
        EXPECT_FALSE(check.Judging());
        // Once that notice has gone, the same refusal is to say why again.
        check.Tapped("2/Locked", Main(), 55.0);
        EXPECT_TRUE(check.Judging());
        EXPECT_NE(check.Frame(Main(), 56.6), "");
        // A portrait whose tap showed its bubble while another notice was showing: tapped again once
        // that notice has gone, the bubble still showing, it has nothing new to show.
        ScreenState noticed = Main(), bubble = Main();
        noticed.notices = 6;
        bubble.notices = 6;
        bubble.parts["2/Bubble"] = 2;
        check.Tapped("2/Slot", noticed, 60.0);
        EXPECT_EQ(check.Frame(bubble, 60.2), "");
        check.Idle(bubble, 61.0);
        ScreenState gone = bubble;
        gone.notices = 0;
        check.Tapped("2/Slot", gone, 62.0);
        EXPECT_FALSE(check.Judging());
        // A tip still fading in when its tap was first seen answered, the same slot tapped again
        // 0.3 s later, before any quiet moment: the tip showing whole is what that tap brought.
        ScreenState fading = Main(), whole = Main();
        fading.parts["2/Tip"] = 1;
        whole.parts["2/Tip"] = 2;
        check.Tapped("2/Slot0", Main(), 70.0);
        EXPECT_EQ(check.Frame(fading, 70.1), "");
        check.Tapped("2/Slot0", whole, 70.4);
        EXPECT_FALSE(check.Judging());
        // Another control between the two taps: the second is judged again.
        check.Tapped("2/Slot0", Main(), 80.0);
        EXPECT_EQ(check.Frame(fading, 80.1), "");
        check.Tapped("2/Other", whole, 80.3);
        EXPECT_EQ(check.Frame(Main(), 80.4), "");
        check.Tapped("2/Slot0", whole, 80.6);
        EXPECT_TRUE(check.Judging());
    }
    {
        // Planted: a sweep answered with success, and nothing shows what it gave.
        SilentCheck check;
        check.Sent({6, 9}, "OnSweepClick", Main(), 0.0);
        EXPECT_TRUE(check.AnswersOpen());
        EXPECT_EQ(check.Frame(Main(), 0.5), "");
        check.Answered({6, 9}, 0.6);
        EXPECT_EQ(check.Frame(Main(), 1.5), "");
        EXPECT_EQ(check.Frame(Main(), 2.2),
                  "a silent answer: the reply to (6,9) (OnSweepClick) came and nothing on the screen changed, no window, no text, no notice");
        EXPECT_FALSE(check.AnswersOpen());
        // One that shows the rewards, and one the server never answered (the block check's), pass.
        check.Sent({6, 9}, "OnSweepClick", Main(), 10.0);
        check.Answered({6, 9}, 10.2);
        EXPECT_EQ(check.Frame(Main(140), 10.4), "");
        EXPECT_FALSE(check.AnswersOpen());
        check.Sent({6, 9}, "OnSweepClick", Main(), 20.0);
        EXPECT_EQ(check.Frame(Main(), 50.0), "");
        check.Reset();
        EXPECT_FALSE(check.AnswersOpen());
    }
}
} // namespace
