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
