// The explorer's check that every tap answers, failing on a tap after which nothing changed and on
// an answer that shows nothing.

#include "Tools/GameSample/explorer/ExploreSilentCheck.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using namespace GameExplore;

// A screen for the check that every tap answers: the main window with a portrait, a gold count and
// a clock that ticks by itself.
ScreenState Main(uint64_t gold = 100, uint64_t clock = 0)
{
    ScreenState s;
    s.windows = {2, 5};
    s.parts = {{"2", 1}, {"2/Portrait", 7}, {"2/Gold", gold}, {"2/Clock", clock}};
    return s;
}

TEST(ExploreSilentCheck, ATapAfterWhichNothingChangesAndAnAnswerThatShowsNothingFail)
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
