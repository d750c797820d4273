// The game mode's run (window 19) against a client speaking frames: started from now, its steps
// left and its map told; a step reported before its time gains nothing; a step on time brings the
// lord's experience and uses a step; the stop ends it; the last step stops it by itself; a run with
// no step left does not start; the steps left are kept through the server started again; a request
// that is not one is not taken.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <cstring>

// A namespace of the file's own: the tests are built in batches of files.
namespace RunTest
{
using namespace GameModeTest;
using Tools::Game::Request;

class GameRun : public GameModeFixture
{
protected:
    uint32_t LordExp()
    {
        uint32_t exp = 0;
        game->Transact(1, [&](Request& r) { exp = Tools::Game::Role(r, 0)->exp; });
        return exp;
    }
    // The run's start put back by so many seconds, as if it had gone on so long.
    void Back(double seconds)
    {
        game->Transact(1, [&](Request& r) {
            Tools::Game::SetDate(r, "run.started", Tools::Game::GetDate(r, "run.started").value_or(0.0) - seconds / 86400.0);
        });
    }
    static Bytes Answer(const std::vector<Frame>& frames, uint8_t main, uint8_t sub)
    {
        const std::vector<Frame> of = Of(frames, main, sub);
        return of.empty() ? Bytes{0xEE} : of.back().payload;
    }
};

const Bytes kStart{1, 1};
const Bytes kStop{1, 0};
const Bytes kStepped{2};

TEST_F(GameRun, ARunGoesStepByStepForItsGainsAndStops)
{
    auto c = Connect();
    NewPlayer(*c);
    EXPECT_EQ(Answer(c->Ask(4, 114, Bytes{2, 73, 74}), 4, 114), (ByteWriter().U8(2).U8(73).U16(120).U8(74).U16(101).Data()));
    EXPECT_EQ(F64At(Answer(c->Ask(4, 130, Bytes{1, 11}), 4, 130), 2), 0.0) << "no run goes";
    EXPECT_EQ(Answer(c->Ask(4, 40, kStepped), 4, 40), (Bytes{1, 0})) << "a step of no run: told as stopped";

    const std::vector<Frame> started = c->Ask(4, 40, kStart, 4, 40);
    EXPECT_EQ(Pairs(started), "4,130 4,40");
    double now = 0;
    game->Transact(1, [&](Request& r) { now = r.Now(); });
    EXPECT_NEAR(F64At(Answer(started, 4, 130), 2), now, 1e-4);
    EXPECT_EQ(Answer(started, 4, 40), (Bytes{1, 1}));
    EXPECT_EQ(Answer(c->Ask(4, 40, kStart), 4, 40), (Bytes{1, 1})) << "started twice: still going";

    const uint32_t exp = LordExp();
    EXPECT_EQ(Answer(c->Ask(4, 40, kStepped), 4, 40), (Bytes{2, 0, 0})) << "before its time: nothing";
    EXPECT_EQ(LordExp(), exp);
    Back(10);
    const std::vector<Frame> step = c->Ask(4, 40, kStepped, 4, 40);
    EXPECT_EQ(Pairs(step), "4,10 4,114 4,40");
    EXPECT_EQ(Answer(step, 4, 114), (ByteWriter().U8(1).U8(73).U16(119).Data()));
    EXPECT_EQ(Answer(step, 4, 40), (ByteWriter().U8(2).U16(1).U16(6).U32(20).U16(0).Data()));
    EXPECT_EQ(LordExp(), exp + 20);
    EXPECT_EQ(Answer(c->Ask(4, 40, kStepped), 4, 40), (Bytes{2, 0, 0})) << "the next step is not due yet";

    const std::vector<Frame> stopped = c->Ask(4, 40, kStop, 4, 40);
    EXPECT_EQ(Pairs(stopped), "4,130 4,40");
    EXPECT_EQ(F64At(Answer(stopped, 4, 130), 2), 0.0);
    EXPECT_EQ(Answer(stopped, 4, 40), (Bytes{1, 0}));

    for (const Bytes& wrong : {Bytes{}, Bytes{1}, Bytes{1, 2}, Bytes{2, 0}, Bytes{3}, Bytes{1, 1, 0}})
    {
        c->Send(4, 40, wrong);
        EXPECT_TRUE(Of(c->Until(0, 0, 300), 4, 40).empty()) << wrong.size() << " bytes";
    }

    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(Answer(again->Ask(4, 114, Bytes{1, 73}), 4, 114), (ByteWriter().U8(1).U8(73).U16(119).Data())) << "kept";
}

TEST_F(GameRun, TheLastStepStopsTheRunAndARunWithNoneLeftDoesNotStart)
{
    auto c = Connect();
    NewPlayer(*c);
    game->Transact(1, [](Request& r) { Tools::Game::SetNumber(r, "run.count", 1); });
    c->Ask(4, 40, kStart, 4, 40);
    Back(10);
    const std::vector<Frame> last = c->Ask(4, 40, kStepped, 4, 40, 300);
    EXPECT_EQ(Pairs(last), "4,10 4,114 4,40 4,130 4,40");
    EXPECT_EQ(Answer(last, 4, 40), (Bytes{1, 0})) << "stopped after its gains";
    EXPECT_EQ(Answer(c->Ask(4, 40, kStart), 4, 40), (Bytes{1, 0})) << "none left: it does not start";
    EXPECT_EQ(F64At(Answer(c->Ask(4, 130, Bytes{1, 11}), 4, 130), 2), 0.0);
}
} // namespace RunTest
