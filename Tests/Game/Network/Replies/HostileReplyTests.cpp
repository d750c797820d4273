// This stage's replies from a hostile server: every reply cut short at each byte, with counts
// beyond its payload, lists longer than their counts, unknown kinds and indexes; replies out of
// order and unasked; a drop in the middle of an answer a window waits for. Nothing crashes, the
// connection stays, a reply the dispatcher refuses leaves the player's and the features' state as it
// was, and each refusal is one notice in the log.
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Mod6Sub6Ctrl.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Scene/SceneTeamFollowCtrl.h"
#include "Game/Bag/Win74Ctrl.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/HostileServer/HostileGameServer.h"
#include "Tools/NetProbe/StateProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Game
{
namespace
{
using Tools::Bytes;
using Tools::ByteWriter;
using Tools::HostileReply;

// What this stage's replies change beside the player's state.
void FeatureLines(Tools::StateLines& lines)
{
    const Mod19Sub1Ctrl& activity = *Mod19Sub1Ctrl::Instance();
    std::string goals, counters;
    for (int i = 0; i < 3; ++i)
    {
        goals += std::to_string(activity.goalFlags[i]) + " ";
        counters += std::to_string(activity.counters[i]) + " ";
    }
    lines["activity"] = std::to_string(activity.GetActivityId()) + " goals " + goals + "counters " + counters;
    const SceneTeamFollowCtrl& teams = *SceneTeamFollowCtrl::Instance();
    lines["teams"] = std::to_string(teams.TeamCount()) + (teams.HasTeam(4) ? " with team 4" : "");
    const Win74Ctrl& market = *Win74Ctrl::Instance();
    lines["market"] = std::to_string(market.GetMarketCount()) + " listed, " + std::to_string(market.GetMyListingCount()) + " own";
    const Mod6Sub6Ctrl& records = *Mod6Sub6Ctrl::Instance();
    lines["team record 0"] = std::to_string(records.GetTeamRecords()[0].Value8);
}

class HostileReplyTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Tools::SetStateExtension(&FeatureLines);
    }
    void TearDown() override
    {
        Tools::SetStateExtension(nullptr);
        ReplyExchangeTest::TearDown();
    }

    // Runs frames until the condition holds (at most five seconds).
    bool PumpFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            BehaviourTest::Frame();
            NetManager::PumpReceive();
            if (NetManager::Queue())
                PacketIO::DispatchQueued(*NetManager::Queue());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }

    // The dispatcher's refusals and the handlers' own, of the pair, since the log was cleared.
    std::pair<int, int> Refusals(uint8_t main, uint8_t sub) const
    {
        const std::string pair = "(" + std::to_string(main) + "," + std::to_string(sub) + ")";
        int failed = 0, refused = 0;
        for (const std::string& m : log.Messages())
        {
            failed += m.rfind("NetManager: message " + pair + " failed", 0) == 0;
            refused += m.rfind("NetManager " + pair + ":", 0) == 0;
        }
        return {failed, refused};
    }
};

const Bytes kListing = ByteWriter().U32(1).Raw(Bytes(54, 0)).U32(2).U32(3).U32(4).U32(0);

ByteWriter TeamRecordReply()
{
    ByteWriter team;
    team.U8(1).U8(1).U8(1).U8(3);
    for (const char* name : {"P1", "P2", "P3"})
        team.Fixed(name, 16).U16(11).U16(20).U16(0).U16(12).U16(21).U16(1);
    team.U32(77);
    return team;
}

TEST_F(HostileReplyTest, AReplyTheDispatcherRefusesLeavesTheStateAsItWasWithOneNotice)
{
    const HostileReply replies[] = {
        {19, 1, ByteWriter().U8(1).U32(5).F64(1000.0).F64(2000.0).U8(1).U8(0).U8(1).U8(2).U8(3).U8(4), {}, {0}},
        {19, 3, ByteWriter().U8(2).U8(1), {}, {0}},
        {19, 5, ByteWriter().U8(2).U8(3), {}, {0}},
        {19, 7, TeamRecordReply(), {3}, {0, 1}},
        {2, 13, ByteWriter().U8(1).U8(1).I32(4).U8(1).U32(7).U32(8).U32(9), {1}, {0}},
        {2, 13, ByteWriter().U8(3).I32(4).U8(1).Raw(Bytes(12, 0)), {}, {0, 5}},
        {9, 4, ByteWriter().U8(0).U8(0).U8(2).Raw(kListing).Raw(kListing), {2}, {0, 1}},
        {9, 9, ByteWriter().U8(2).U8(1).Raw(kListing).U8(2).Raw(kListing), {0}, {1}},
        {4, 14, ByteWriter().U8(0).U16(3), {}, {0}},
        {4, 15, ByteWriter().U8(0).U16(3).U16(1), {}, {0}},
        {5, 7, ByteWriter().U8(1), {}, {0}},
        {5, 8, ByteWriter().U8(1), {}, {0}},
    };
    for (const HostileReply& reply : replies)
        for (const Tools::HostileForm& form : Tools::HostileForms(reply, 9))
        {
            SCOPED_TRACE("(" + std::to_string(reply.main) + "," + std::to_string(reply.sub) + ") " + form.what);
            // Each form over the state the whole reply leaves.
            Deliver(reply.main, reply.sub, reply.payload);
            const Tools::StateLines before = Tools::TakePlayerState();
            log.Clear();
            Deliver(reply.main, reply.sub, form.payload);
            ASSERT_TRUE(NetManager::IsConnected());
            const auto [failed, refused] = Refusals(reply.main, reply.sub);
            EXPECT_LE(failed + refused, 1) << "one notice for each refusal";
            if (failed == 1)
            {
                EXPECT_EQ(Tools::DiffPlayerState(before, Tools::TakePlayerState()), std::vector<std::string>{});
            }
        }
}

// Two requests answered in the other order, and replies nobody asked for among them: each is taken
// under its own pair, and both waits end without a time-out.
TEST_F(HostileReplyTest, AnswersOutOfOrderAndUnaskedRepliesAreEachTakenUnderTheirOwnPair)
{
    Tools::HostileGameServer hostile(server);
    hostile.AnswerOutOfOrder({9, 4}, Tools::TestGameServer::Frame(9, 4, ByteWriter().U8(0).U8(0).U8(1).Raw(kListing)), {19, 1},
                             Tools::TestGameServer::Frame(19, 1, ByteWriter().U8(1).U32(5).F64(1000.0).F64(2000.0).Raw(Bytes(6, 1))));
    RequestWaitCtrl* waits = RequestWaitCtrl::Instance();
    waits->Clear();
    bool timedOut = false;
    NetManager::SendRequest(9, 4, false, [&](bool) { timedOut = true; });
    ASSERT_TRUE(server.WaitFor(9, 4, 1, 3000));
    NetManager::SendRequest(19, 1, false, [&](bool) { timedOut = true; });
    ASSERT_EQ(waits->Count(), 2);
    ASSERT_TRUE(PumpFor([&] { return waits->Count() == 0; })) << waits->Count() << " of the two waits left";
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(Win74Ctrl::Instance()->GetMarketCount(), 1);
    EXPECT_EQ(Mod19Sub1Ctrl::Instance()->GetActivityId(), 5u);

    // Unasked: a reply of this stage, one of a pair no handler has, one of an unknown sub; the
    // connection stays and the known one is taken as a push.
    log.Clear();
    hostile.SendUnasked({Tools::TestGameServer::Frame(19, 13, {}), Tools::TestGameServer::Frame(250, 250, Bytes(8, 7)),
                         Tools::TestGameServer::Frame(9, 200, Bytes(3, 1))});
    Deliver(4, 14, ByteWriter().U8(1).U16(3));
    EXPECT_TRUE(NetManager::IsConnected());
    EXPECT_EQ(Mod19Sub1Ctrl::Instance()->GetActivityId(), 0u) << "(19,13) ends the activity";
    EXPECT_FALSE(log.ContainsSubstring("failed"));
}

// The server drops the connection in the middle of the answer window 74 waits for: the part that
// came is not taken, the wait ends with the connection, and the drop is one notice.
TEST_F(HostileReplyTest, ADropInTheMiddleOfAnAnswerTakesNothingOfItAndIsOneNotice)
{
    Tools::HostileGameServer hostile(server);
    const Bytes answer = Tools::TestGameServer::Frame(9, 4, ByteWriter().U8(0).U8(0).U8(2).Raw(kListing).Raw(kListing));
    for (const size_t keep : {size_t(3), size_t(6), answer.size() / 2, answer.size() - 1})
    {
        SCOPED_TRACE("the first " + std::to_string(keep) + " bytes of " + std::to_string(answer.size()));
        if (!NetManager::IsConnected())
        {
            bool connected = false;
            NetManager::Connect("127.0.0.1", server.Port(), true, [&](bool ok) { connected = ok; });
            ASSERT_TRUE(connected);
        }
        hostile.DropMidAnswer({9, 4}, answer, keep);
        const Tools::StateLines before = Tools::TakePlayerState();
        log.Clear();
        NetManager::SendRequest(9, 4, false);
        ASSERT_TRUE(PumpFor([&] { return !NetManager::IsConnected(); }));
        EXPECT_EQ(Tools::DiffPlayerState(before, Tools::TakePlayerState()), std::vector<std::string>{});
        int drops = 0;
        for (const std::string& m : log.Messages())
            drops += m.rfind("NetManager: connection dropped", 0) == 0;
        EXPECT_EQ(drops, 1);
        EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), 0) << "the wait ends with the connection";
    }
}
} // namespace
} // namespace Game
