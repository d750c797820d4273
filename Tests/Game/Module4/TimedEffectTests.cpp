// The timed effect slots, the refill counter and the timed gain run on the server clock: which expiries ask for the
// list again, what the countdown shows and when it asks for the next step, byte for byte.

#include "Game/Data/ConfigTables.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Module4/Win7Ctrl.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

#include <limits>

namespace Game
{
using Tools::Bytes;
using Tools::ByteWriter;

class TimedEffectTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        ConfigTables::SetServerTimeForTests(Now());
        System::Ref<System::Array<ActorEffectRow>> rows = System::Array<ActorEffectRow>::New(1);
        (*rows)[0] = NewRecord<ActorEffectRow>();
        (*rows)[0].id = 7;
        ConfigTables::BuildChanceTable(rows);
    }
    static System::DateTime Now() { return System::DateTime::New(2026, 5, 1, 12, 0, 0); }
};

TEST_F(TimedEffectTest, OnlyAnExpiryThatHasPassedAsksForTheListAgain)
{
    struct Case
    {
        const char* what;
        double expiry;
        int asks;
    } cases[] = {
        {"ahead", Now().AddMinutes(5).ToOADate(), 0},
        {"passed", Now().AddMinutes(-5).ToOADate(), 1},
        {"no expiry", 0.0, 0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
        {"infinite", std::numeric_limits<double>::infinity(), 0},
        {"beyond the calendar", 1e9, 0},
    };
    int asked = CountSent(4, 116);
    for (const Case& c : cases)
    {
        Win7Ctrl::Instance()->Reset();
        Deliver(4, 116, ByteWriter().U8(1).U8(2).U16(7).F64(c.expiry));
        ASSERT_EQ(Win7Ctrl::Instance()->slots[2].GetId(), 7) << c.what;
        Win7Ctrl::Instance()->CheckExpiry();
        const int now = CountSent(4, 116);
        EXPECT_EQ(now - asked, c.asks) << c.what;
        asked = now;
    }
    Win7Ctrl::SendSlotAction(3, 0x0107);
    EXPECT_EQ(Sent(4, 117), (Bytes{3, 0x07, 0x01}));
}

TEST_F(TimedEffectTest, TheCounterCountsDownInWholeMinutesThenAsksForTheStepOnce)
{
    Mod4Sub110Ctrl* counter = Mod4Sub110Ctrl::Instance();
    counter->limit = 5;
    counter->value = 2;
    counter->hasDate = true;
    counter->nextStep = Now().AddMinutes(75).AddSeconds(9);
    System::Ref<System::String> text;
    ASSERT_TRUE(counter->CountdownText(text));
    EXPECT_EQ(text->ToUtf8(), "75:09");
    // Passed: the step is asked for once, the label emptied.
    counter->nextStep = Now().AddSeconds(-1);
    ASSERT_TRUE(counter->CountdownText(text));
    EXPECT_EQ(text->ToUtf8(), "");
    ASSERT_TRUE(counter->CountdownText(text));
    EXPECT_EQ(CountSent(4, 110), 1);
    // A full counter keeps its label.
    counter->value = 5;
    EXPECT_FALSE(counter->CountdownText(text));
}
TEST_F(TimedEffectTest, TheRunAsksForEachStepOnceItsEndHasPassedAndSumsTheGains)
{
    Mod4Sub40Ctrl* run = Mod4Sub40Ctrl::Instance();
    run->SendToggle();
    EXPECT_EQ(Sent(4, 40), (Bytes{1, 1})) << "start when not running";
    run->running = true;
    // The step is asked for when the seconds component of (server time - end date) is 1 or more.
    struct Case
    {
        double secondsPast;
        bool asks;
    } cases[] = {{-5, false}, {0.5, false}, {1, true}, {59.5, true}, {120.5, false}, {121, true}, {-61, false}};
    int sent = CountSent(4, 40);
    for (const Case& c : cases)
    {
        run->stepRequested = false;
        run->endDate = Now().AddMilliseconds(-c.secondsPast * 1000);
        run->Tick();
        run->Tick();
        const int now = CountSent(4, 40);
        EXPECT_EQ(now - sent, c.asks ? 1 : 0) << c.secondsPast;
        sent = now;
    }
    EXPECT_EQ(Sent(4, 40, 2), (Bytes{2}));

    // No run going: text 21364 with the zero field in its three places.
    UseText(21364, "{0}:{1}:{2}");
    run->running = false;
    EXPECT_EQ(run->GetElapsedText()->ToUtf8(), "00:00:00");
    run->running = true;

    // Kind 2: the totals of items 6, 3/11, 16/17 and 42, the others as gains by bag slot; a count
    // beyond the payload reads what is there.
    Deliver(4, 40, ByteWriter().U8(2).U16(9).U16(6).U32(5).U16(0).U16(11).U32(2).U16(0).U16(700).U32(3).U16(4).U16(700).U32(1).U16(4)
                      .U16(42).U32(8).U16(0));
    EXPECT_EQ(run->totals[0], 5u);
    EXPECT_EQ(run->totals[1], 2u);
    EXPECT_EQ(run->totals[3], 8u);
    ASSERT_EQ(run->GetGainCount(), 1);
    EXPECT_EQ(run->GetGain(0)->amount, 4);
    EXPECT_EQ(run->GetGain(1), nullptr);
}
TEST_F(TimedEffectTest, AStartDateWhoseRunWouldEndOutsideTheCalendarIsNoRun)
{
    // The elapsed seconds wrap as a signed 32-bit sum, so a start date at the calendar's end gives a
    // step count whose end date the calendar cannot hold.
    struct Case
    {
        System::DateTime start;
        bool runs;
    } cases[] = {{Now().AddMinutes(-1), true}, {System::DateTime::New(9999, 12, 31), false}};
    for (const Case& c : cases)
    {
        Mod4Sub106Ctrl::Instance()->ResetAll();
        Mod4Sub40Ctrl::Release();
        Mod4Sub40Ctrl* run = Mod4Sub40Ctrl::Instance();
        run->RefreshValues();
        Deliver(4, 114, ByteWriter().U8(2).U8(73).U16(1).U8(74).U16(0));
        Deliver(4, 130, ByteWriter().U8(1).U8(11).F64(c.start.ToOADate()));
        EXPECT_EQ(run->running, c.runs) << c.start.get_Year();
        if (c.runs)
            EXPECT_EQ(run->endDate.get_Ticks(), c.start.AddSeconds(70).get_Ticks());
        else
            EXPECT_EQ(run->startDate.get_Year(), 1899) << c.start.get_Year();
    }
    Mod4Sub40Ctrl::Release();
}
} // namespace Game
