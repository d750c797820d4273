// The game mode's timed entries of module 15 against a client speaking frames: an open entry's record
// (15,1) by its schedule, then the load's answer (15,2); a span's dates kept from the first ask on,
// through the clock moving and the server started again; an entry that is not open answered 2 with
// its own id; a load that is not one not taken.

#include "Tests/Tools/TestGameServer/GameModeClient.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <cmath>
#include <cstring>

// A namespace of the file's own: the tests are built in batches of files.
namespace TimedEntryTest
{
using namespace GameModeTest;
using Tools::Game::Request;

class GameTimedEntries : public GameModeFixture
{
protected:
    double Now()
    {
        double now = 0;
        game->Transact(1, [&](Request& r) { now = r.Now(); });
        return now;
    }
};

Bytes Record(uint8_t type, uint8_t schedule, uint16_t entry, double from, double to, uint32_t timeMode, uint16_t unlocked, uint8_t weekdays)
{
    return ByteWriter().U8(1).U8(type).U8(schedule).U16(entry).F64(from).F64(to).F64(0).F64(0).U32(timeMode).U16(unlocked).U16(0).U8(weekdays).U8(0).U8(0).Data();
}

Bytes Load(uint16_t entry) { return ByteWriter().U16(entry).Data(); }

TEST_F(GameTimedEntries, AnOpenEntrysRecordFollowsItsScheduleAndAnEntryNotOpenIsAnsweredWithItsId)
{
    auto c = Connect();
    NewPlayer(*c);
    const double today = std::floor(Now());
    // The rules' clock starts on 9 December 2025: the step feature's entry is open for December.
    ASSERT_EQ(today, 46000);
    struct Case
    {
        const char* what;
        uint16_t entry;
        Bytes record;
    };
    const Case open[] = {
        {"the bout, all day", 19, Record(19, 0, 19, 0, 0, 0, 0, 0)},
        {"the step feature, the month", 40, Record(1, 0, 40, 45992, 46023, 0, 0, 0)},
        {"the mountain pass, Wednesdays and Saturdays", 29, Record(1, 1, 29, 0, 0, 1, 0, 36)},
        {"the day-task event, four days in of eight", 22, Record(1, 0, 22, today - 4, today + 4, 0, 6, 0)},
    };
    for (const Case& k : open)
    {
        SCOPED_TRACE(k.what);
        std::vector<Frame> loaded = c->Ask(15, 2, Load(k.entry));
        // The day-task event tells its points first (counter 220 in slot 60, as the state keeps them).
        if (k.entry == 22)
        {
            ASSERT_EQ(Pairs(loaded), "4,104 15,1 15,2");
            EXPECT_EQ(loaded[0].payload, ByteWriter().U8(60).U16(220).U16(250).Data());
            loaded.erase(loaded.begin());
        }
        ASSERT_EQ(Pairs(loaded), "15,1 15,2");
        EXPECT_EQ(loaded[0].payload, k.record);
        EXPECT_EQ(loaded[1].payload, ByteWriter().U8(1).U16(k.entry).Data());
    }
    // Not open: the answer names the entry, so that the game's loads of it fail.
    for (const uint16_t entry : {21, 38, 65, 9999})
    {
        SCOPED_TRACE(entry);
        const std::vector<Frame> refused = c->Ask(15, 2, Load(entry));
        ASSERT_EQ(Pairs(refused), "15,2");
        EXPECT_EQ(refused[0].payload, ByteWriter().U8(2).U16(entry).Data());
    }
    // A load that is not one is not taken (no fallback here: unanswered).
    for (const Bytes& wrong : {Bytes{22}, ByteWriter().U16(22).U8(0).Data()})
    {
        c->Send(15, 2, wrong);
        EXPECT_TRUE(c->Until(0, 0, 300).empty());
    }

    // The event's span stays as first told, days later and after the server started again.
    game->AdvanceClock(3 * 86400);
    c.reset();
    Restart();
    auto again = Connect();
    LoginAgain(*again);
    EXPECT_EQ(Of(again->Ask(15, 2, Load(22), 15, 2), 15, 1).at(0).payload, Record(1, 0, 22, today - 4, today + 4, 0, 6, 0));
}
} // namespace TimedEntryTest
