// The pending-request tracker: what opens and closes the waiting window, the late display, the
// time-out that ends all waiting, long local waits, scoped waits and the waiting window's modes.

#include "Game/Login/RequestWaitCtrl.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using Event = RecordingGameUi::WindowEvent;

class RequestWaitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        RequestWaitCtrl::Release();
        w = RequestWaitCtrl::Instance();
    }
    void TearDown() override { RequestWaitCtrl::Release(); }
    // The parameters of the last opening of window 3, or {-1} when none.
    std::vector<int32_t> LastWaitingOpen() const
    {
        for (auto it = ui.events.rbegin(); it != ui.events.rend(); ++it)
            if (it->kind == Event::kOpen && it->id == kWindowWaiting)
                return it->params;
        return {-1};
    }
    RecordingGameUi ui;
    RequestWaitCtrl* w = nullptr;
};

TEST_F(RequestWaitTest, TwoIdenticalRequestsEndOneAtATimeAndTheSecondTimesOut)
{
    w->Begin(RequestWaitKind::Network, 4, 22, 1, nullptr);
    EXPECT_EQ(LastWaitingOpen(), std::vector<int32_t>{1}) << "an invisible blocker";
    w->Tick(1.0f);
    w->Begin(RequestWaitKind::Network, 4, 22, 1, nullptr);
    w->End(RequestWaitKind::Network, 4, 22);
    ASSERT_EQ(w->Count(), 1);
    EXPECT_FLOAT_EQ(w->Entries()[0].timeLeft, 10.0f) << "the earlier entry went";
    EXPECT_TRUE(ui.IsShown(kWindowWaiting));
    for (int i = 0; i < 9; ++i)
        w->Tick(1.0f);
    EXPECT_TRUE(ui.dialogs.empty());
    w->Tick(1.0f);
    EXPECT_EQ(w->Count(), 0);
    EXPECT_FALSE(ui.IsShown(kWindowWaiting));
    ASSERT_EQ(ui.dialogs.size(), 1u) << "the connection-error notice";
}

TEST_F(RequestWaitTest, LateRepliesShowTheDisplayOrTellTheirCallback)
{
    w->Begin(RequestWaitKind::Network, 3, 30, 0, nullptr);
    EXPECT_EQ(LastWaitingOpen(), std::vector<int32_t>{-1}) << "nothing opens without showNow";
    w->Tick(2.9f);
    EXPECT_EQ(LastWaitingOpen(), std::vector<int32_t>{-1});
    w->Tick(0.2f);
    EXPECT_EQ(LastWaitingOpen(), std::vector<int32_t>{}) << "the visible display after 3 s";
    w->End(RequestWaitKind::Network, 3, 30);
    EXPECT_FALSE(ui.IsShown(kWindowWaiting));

    std::vector<bool> told;
    ui.Clear();
    w->Begin(RequestWaitKind::Network, 1, 50, 1, [&](bool late) { told.push_back(late); });
    w->Tick(3.5f);
    w->Tick(0.1f);
    EXPECT_EQ(told, (std::vector<bool>{true, true}));
    EXPECT_EQ(ui.CountEvents(Event::kOpen, kWindowWaiting), 1) << "a callback's owner decides";
    w->Tick(7.0f);
    EXPECT_EQ(told.back(), false);
}

TEST_F(RequestWaitTest, LogoutAndEchoAreNeverTracked)
{
    w->Begin(RequestWaitKind::Network, 1, 9, 1, nullptr);
    w->Begin(RequestWaitKind::Network, 1, 51, 1, nullptr);
    w->Tick(20.0f);
    EXPECT_EQ(w->Count(), 0);
    EXPECT_TRUE(ui.events.empty());
    EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(RequestWaitTest, LocalWaitsKeepTheDisplayUntilOneEnds)
{
    w->Begin(RequestWaitKind::Local, 4, 0, 0, nullptr);
    w->Begin(RequestWaitKind::Local, 5, 0, 0, nullptr);
    EXPECT_EQ(LastWaitingOpen(), std::vector<int32_t>{});
    RequestWaitCtrl::WaitingDisplay d;
    EXPECT_FALSE(RequestWaitCtrl::ModeDisplay(1, w->IsLocalWaitActive(), d)) << "a local wait keeps the visible mode";
    w->End(RequestWaitKind::Local, 4, 0);
    EXPECT_FALSE(w->IsLocalWaitActive()) << "cleared though another local wait is pending";
    ASSERT_TRUE(RequestWaitCtrl::ModeDisplay(1, w->IsLocalWaitActive(), d));
    EXPECT_EQ(d.rgba[3], 1);
    EXPECT_FALSE(d.indicatorShown);
    ASSERT_TRUE(RequestWaitCtrl::ModeDisplay(0, false, d));
    EXPECT_EQ(d.rgba[3], 42);
    EXPECT_TRUE(d.indicatorShown);
    EXPECT_FALSE(RequestWaitCtrl::ModeDisplay(2, false, d));

    int32_t mode = -1;
    EXPECT_TRUE(RequestWaitCtrl::ModeFromParams({1}, mode));
    EXPECT_EQ(mode, 1);
    EXPECT_FALSE(RequestWaitCtrl::ModeFromParams({1, 0}, mode));
    EXPECT_FALSE(RequestWaitCtrl::ModeFromParams({}, mode));
}

TEST_F(RequestWaitTest, ATimeOutDropsWindowLoadsAndLongLocalWaitsAreLoggedOnce)
{
    LogCapture log;
    w->Begin(RequestWaitKind::WindowLoad, 15, 0, 0, nullptr);
    w->Begin(RequestWaitKind::Local, 2, 0, 0, nullptr);
    for (int i = 0; i < 31; ++i)
        w->Tick(1.0f);
    EXPECT_EQ(log.Count("A Local wait (2, 0) has been pending for more than 30 seconds."), 1);
    EXPECT_EQ(log.Count("A WindowLoad wait (15, 0) has been pending for more than 30 seconds."), 1);
    EXPECT_EQ(w->Count(), 2) << "local waits never time out";
    w->Begin(RequestWaitKind::Network, 4, 1, 1, nullptr);
    w->Tick(10.0f);
    EXPECT_EQ(w->Count(), 0);
    EXPECT_FALSE(w->IsLocalWaitActive());
}

TEST_F(RequestWaitTest, AScopedWaitEndsOnEveryWayOut)
{
    {
        RequestWaitScope probe(RequestWaitKind::Local, 4, 0);
        EXPECT_EQ(w->IndexOf(RequestWaitKind::Local, 4, 0), 0);
        RequestWaitScope moved(std::move(probe));
        EXPECT_FALSE(probe.IsActive());
        EXPECT_TRUE(moved.IsActive());
    }
    EXPECT_EQ(w->Count(), 0);
    EXPECT_FALSE(ui.IsShown(kWindowWaiting));
    try
    {
        RequestWaitScope login(RequestWaitKind::Local, 5, 0);
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_EQ(w->Count(), 0);
    RequestWaitScope echo(RequestWaitKind::Network, 1, 51);
    EXPECT_FALSE(echo.IsActive());
    RequestWaitScope early(RequestWaitKind::Local, 3, 0);
    early.End();
    early.End();
    EXPECT_EQ(w->Count(), 0);
}

// A request a tap sent keeps the blocker for a moment after its reply, over the tapped place: five
// taps a frame apart outrun a reply that comes in a frame, and the rest of them would act on what
// the reply put under the finger (the next listing selected, the next task sorted into the row).
TEST_F(RequestWaitTest, ATappedRequestKeepsTheBlockerAMomentAfterItsReply)
{
    bool tapped = true;
    RequestWaitCtrl::SetTapPointHook([&tapped](float& x, float& y) {
        x = 912.0f;
        y = 428.0f;
        return tapped;
    });
    w->Begin(RequestWaitKind::Network, 4, 15, 1, nullptr);
    EXPECT_FALSE(w->IsSettling()) << "the whole screen is blocked while the reply is awaited";
    w->End(RequestWaitKind::Network, 4, 15);
    EXPECT_TRUE(w->IsSettling());
    EXPECT_TRUE(ui.IsShown(kWindowWaiting));
    EXPECT_EQ(LastWaitingOpen(), std::vector<int32_t>{1}) << "invisible, even after a late reply's display";
    EXPECT_FLOAT_EQ(w->TapX(), 912.0f);
    EXPECT_FLOAT_EQ(w->TapY(), 428.0f);
    w->Tick(0.3f);
    EXPECT_TRUE(ui.IsShown(kWindowWaiting));

    // A reply's own follow-up request (the market's page query after a purchase) blocks everything
    // again, and its reply starts the moment anew.
    tapped = false;
    w->Begin(RequestWaitKind::Network, 9, 4, 1, nullptr);
    EXPECT_FALSE(w->IsSettling());
    w->Tick(0.3f);
    w->End(RequestWaitKind::Network, 9, 4);
    EXPECT_TRUE(w->IsSettling());
    // The moment lasts its half second and at least its frames: on a slow frame rate a burst of
    // taps a frame apart is caught whole.
    for (int32_t frame = 1; frame < RequestWaitCtrl::kSettleFrames; ++frame)
    {
        w->Tick(0.2f);
        EXPECT_TRUE(ui.IsShown(kWindowWaiting)) << "frame " << frame;
    }
    w->Tick(0.2f);
    EXPECT_FALSE(w->IsSettling());
    EXPECT_FALSE(ui.IsShown(kWindowWaiting));
    // On a quick frame rate the half second is what counts.
    tapped = true;
    w->Begin(RequestWaitKind::Network, 4, 15, 1, nullptr);
    w->End(RequestWaitKind::Network, 4, 15);
    for (int32_t frame = 0; frame < 2 * RequestWaitCtrl::kSettleFrames; ++frame)
        w->Tick(0.02f);
    EXPECT_TRUE(w->IsSettling());
    w->Tick(0.11f);
    EXPECT_FALSE(w->IsSettling());
    tapped = false;

    // Without a tap (a request of a timer or a reply), or without the blocker, the window closes
    // with the last reply, as do the time-out and the tracker's clearing.
    w->Begin(RequestWaitKind::Network, 15, 3, 1, nullptr);
    w->End(RequestWaitKind::Network, 15, 3);
    EXPECT_FALSE(ui.IsShown(kWindowWaiting));
    tapped = true;
    w->Begin(RequestWaitKind::Network, 3, 30, 0, nullptr);
    w->End(RequestWaitKind::Network, 3, 30);
    EXPECT_FALSE(w->IsSettling());
    w->Begin(RequestWaitKind::Network, 4, 15, 1, nullptr);
    w->End(RequestWaitKind::Network, 4, 15);
    w->Clear();
    EXPECT_FALSE(w->IsSettling());
    EXPECT_FALSE(ui.IsShown(kWindowWaiting));
    w->Begin(RequestWaitKind::Network, 4, 15, 1, nullptr);
    w->Tick(10.0f);
    EXPECT_FALSE(w->IsSettling());
    EXPECT_FALSE(ui.IsShown(kWindowWaiting));
    RequestWaitCtrl::SetTapPointHook(nullptr);
}

// The end of a map entry never opens the loading window: with its fade hook the loaded window
// fades out (and closes itself at the end), without one it closes at once, as it does for false.
TEST_F(RequestWaitTest, EndingWindow4FadesOrClosesItAndNeverOpensIt)
{
    ui.Open(kWindowLoading, {});
    int fades = 0;
    RequestWaitCtrl::SetLoadingFadeHook([&fades] {
        ++fades;
        return true;
    });
    RequestWaitCtrl::ShowWindow4(true);
    EXPECT_EQ(fades, 1);
    EXPECT_TRUE(ui.IsShown(kWindowLoading)) << "the fade closes it at its end";
    RequestWaitCtrl::ShowWindow4(false);
    EXPECT_EQ(fades, 1);
    EXPECT_FALSE(ui.IsShown(kWindowLoading));
    RequestWaitCtrl::SetLoadingFadeHook(nullptr);
    RequestWaitCtrl::ShowWindow4(true);
    EXPECT_FALSE(ui.IsShown(kWindowLoading));
    EXPECT_EQ(ui.CountEvents(Event::kOpen, kWindowLoading), 1);
}
} // namespace
} // namespace Game
