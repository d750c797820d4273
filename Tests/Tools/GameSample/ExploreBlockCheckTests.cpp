// The explorer's check of blocked input, failing on input blocked longer than the server's answer.

#include "Tools/GameSample/explorer/ExploreBlockCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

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

TEST(ExploreBlockCheck, InputBlockedLongerThanTheServersAnswerAndASecondFails)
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
} // namespace
