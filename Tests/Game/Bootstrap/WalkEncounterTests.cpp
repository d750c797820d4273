// Walk encounters: the warm-up, the step count between rolls, the rate, the gates.
#include "Game/Bootstrap/WalkEncounter.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/UI/Hub/EventHub.h"

#include <gtest/gtest.h>

using namespace Game;

namespace
{
struct BattleCodes final : IEventListener<BattleCode>
{
    int count = 0;
    void OnEvent(const BattleCode& code) override { count += static_cast<int32_t>(code) == 2 ? 1 : 0; }
};

class WalkEncounterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WalkEncounter::Release();
        EventHub::Release();
        EventHub::Instance()->AddBattleCodeListener(&codes);
        SetArea(7, 99);
    }
    void TearDown() override
    {
        EventHub::Release();
        WalkEncounter::Release();
        WalkEncounter::SetAreaLookup(nullptr);
        WalkEncounter::SetBlockedGate(nullptr);
        WalkEncounter::SetBattleRunningGate(nullptr);
    }
    static void SetArea(uint16_t area, uint8_t rate)
    {
        WalkEncounter::SetAreaLookup([area, rate](uint16_t, float, float) {
            EncounterAreaRow row;
            row.areaId = area;
            row.rate = rate;
            return row;
        });
    }
    // The 1-based numbers of the moves (out of count) that started an encounter.
    static std::vector<int> EncounterMoves(int count)
    {
        std::vector<int> moves;
        for (int i = 1; i <= count; ++i)
            if (WalkEncounter::Instance()->OnPlayerMoved(1.0f, 2.0f))
                moves.push_back(i);
        return moves;
    }
    BattleCodes codes;
};
} // namespace

TEST_F(WalkEncounterTest, FortyOneMovesWarmUpThenEveryEleventhMoveRolls)
{
    // A rate of 99 starts an encounter on every roll. A fresh tracker warms up as after an
    // encounter: 41 moves, then ten steps, so the first comes on move 52; an encounter restarts the
    // warm-up while the step count (just set to 0 by the roll) is kept, so each following one comes
    // 52 moves later.
    const std::vector<int> moves = EncounterMoves(170);
    EXPECT_EQ(moves, (std::vector<int>{52, 104, 156}));
    EXPECT_NEAR(WalkEncounter::Instance()->warmUp, 1.4f, 1e-5f);
    EXPECT_EQ(codes.count, static_cast<int>(moves.size()));
}

TEST_F(WalkEncounterTest, NothingHappensOutsideAnAreaOrWhileBlocked)
{
    struct Case
    {
        const char* name;
        uint16_t area;
        bool blocked;
        bool battleRunning;
        int encounters;
        int codes;
    };
    const Case cases[] = {
        {"no area", 0, false, false, 0, 0},
        {"blocked", 7, true, false, 0, 0},
        {"battle running: counted, not asked for", 7, false, true, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WalkEncounter::Release();
        codes.count = 0;
        SetArea(c.area, 99);
        WalkEncounter::SetBlockedGate([c] { return c.blocked; });
        WalkEncounter::SetBattleRunningGate([c] { return c.battleRunning; });
        EXPECT_EQ(static_cast<int>(EncounterMoves(60).size()), c.encounters);
        EXPECT_EQ(codes.count, c.codes);
        if (c.area == 0 || c.blocked)
        {
            EXPECT_EQ(WalkEncounter::Instance()->stepAccumulator, 0.0f);
        }
    }
}

TEST(SoundMgrMute, PlayingIsSilentUntilTheLoginWindowClearsTheFlag)
{
    // While muted a music id does not become the current music (unmuted playing needs the engine's
    // resources and is tested with the sound manager).
    const int32_t before = SoundMgr::Instance()->CurrentMusicId();
    const int32_t id = before == 5 ? 6 : 5;
    SoundMgr::muteUntilLogin = true;
    SoundMgr::Instance()->PlaySound(id);
    EXPECT_EQ(SoundMgr::Instance()->CurrentMusicId(), before);
    SoundMgr::muteUntilLogin = false;
}
