// Window 28's data against the test server: the slot-status sequence, one (4,52) after the other,
// each answered by its timer from the value cache; the countdowns; the options, speed-ups and
// collects with their priced actions and (4,51); and the yield.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Formation/Win28Slots.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Game/Formation/FormationTestSupport.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

#include <cmath>

namespace Game
{
using Tools::ByteWriter;
using namespace FormationTest;

class TimedSlotWindowTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        PlayerData::Instance()->SetRoleCapacity(20);
        SetRoleRows({{1, 100}, {20, 200}});
        SetRole(0, 1, 1);
        SetRole(3, 20);
        ConfigTables::SetServerTime(45000.0);
        ui.shown.insert(28);
    }
    std::vector<Tools::Bytes> Sent(uint8_t main, uint8_t sub, int n) { return NetTest::AwaitPayloads(server, main, sub, n); }
    static Tools::Bytes SlotReply(uint8_t role, uint16_t equipSlot, uint8_t extra, int32_t points, uint8_t option)
    {
        return ByteWriter().U8(1).U8(role).U16(equipSlot).U8(extra).I32(points).U8(option);
    }
    static Tools::Bytes Date(uint8_t key, double secondsAhead)
    {
        return ByteWriter().U8(1).U8(key).F64(secondsAhead == 0 ? 0.0 : 45000.0 + secondsAhead / 86400);
    }
    Win28Slots& slots() { return window.slots; }

    FakeWin28View window;
};

TEST_F(TimedSlotWindowTest, AFullShowAsksTheSlotsOneAfterTheOtherEachAfterItsTimerIsKnown)
{
    slots().OnShown(true);
    EXPECT_EQ(Sent(4, 52, 1), (std::vector<Tools::Bytes>{{1, 1}}));
    EXPECT_TRUE(window.countdownOn && window.modelTicksOn);
    EXPECT_TRUE(window.tierNotice);
    Deliver(4, 52, SlotReply(3, 0xFFFF, 1, 40000, 2));
    EXPECT_EQ(Win13Ctrl::Instance()->GetTimedSlot(0).roleIndex, 3);
    EXPECT_EQ(slots().rows[0].option, 2);
    EXPECT_TRUE(slots().rows[0].occupied);
    EXPECT_EQ(Sent(4, 130, 1), (std::vector<Tools::Bytes>{{1, 5}}));
    EXPECT_EQ(server.CountReceived(4, 52), 1) << "slot 1 waits for slot 0's timer";
    Deliver(4, 130, Date(5, 3600));
    EXPECT_EQ(slots().rows[0].state, 1);
    EXPECT_TRUE(slots().countdownRunning[0]);
    EXPECT_EQ(Sent(4, 52, 2).back(), (Tools::Bytes{2, 1}));
    // A reply of five zero fields changes nothing but still asks the timer.
    Deliver(4, 52, SlotReply(0, 0, 0, 0, 0));
    EXPECT_FALSE(slots().rows[1].occupied);
    Deliver(4, 130, Date(6, 0));
    EXPECT_EQ(slots().rows[1].state, 0);
    EXPECT_FALSE(slots().sequenceActive);
    EXPECT_EQ(server.CountReceived(4, 52), 2);
    EXPECT_EQ(window.steps, (std::vector<std::string>{"ReleaseModel(0)", "RefreshRow(0)", "BindRowButtons(0)", "ReleaseModel(1)",
                                                      "RefreshRow(1)", "BindRowButtons(1)"}));
    // A return from window 29 with the item picked: only the selected row, the countdown again.
    window.steps.clear();
    window.countdownOn = false;
    Win13Ctrl::Instance()->selectedTimedSlot = 1;
    slots().OnShown(false);
    EXPECT_EQ(window.steps, std::vector<std::string>{"RefreshRow(1)"});
    EXPECT_TRUE(window.countdownOn);
    EXPECT_EQ(server.CountReceived(4, 52), 2);
}

TEST_F(TimedSlotWindowTest, ATimerStartsItsCountdownFromTwoSecondsAndEveryCountdownTicksEachSecond)
{
    UseText(68731, "T68731(%112&0%)");
    slots().rows[0].occupied = true;
    struct Case
    {
        double ahead;
        int32_t state;
        bool running;
    };
    for (const Case& c : {Case{3.0, 1, true}, Case{1.5, 2, false}, Case{-10, 2, false}, Case{0, 2, false}})
    {
        slots().OnTimerEntries(0, DateEntries{{5, DateEntry{5, c.ahead == 0 ? 0.0 : 45000.0 + c.ahead / 86400}}});
        EXPECT_EQ(slots().rows[0].state, c.state) << c.ahead;
        EXPECT_EQ(slots().countdownRunning[0], c.running) << c.ahead;
    }
    // A timer whose date is no date is a slot without a timer.
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -657435.0})
    {
        slots().OnTimerEntries(0, DateEntries{{5, DateEntry{5, 45000.0 + 3.0 / 86400}}});
        slots().OnTimerEntries(0, DateEntries{{5, DateEntry{5, bad}}});
        EXPECT_EQ(slots().rows[0].state, 2) << bad;
        EXPECT_FALSE(slots().countdownRunning[0]) << bad;
        EXPECT_EQ(slots().countdowns[0], 0) << bad;
    }
    // Whole days count: a day and an hour, and a slot that ends does not hold the other back.
    slots().countdowns = {1, 90000};
    slots().countdownRunning = {true, true};
    slots().CountdownTick();
    EXPECT_FALSE(slots().countdownRunning[0]);
    EXPECT_EQ(slots().countdowns[1], 89999);
    EXPECT_EQ(window.countdownTexts[1], "T68731(24:59:59)");
    EXPECT_EQ(Sent(4, 130, 1), (std::vector<Tools::Bytes>{{1, 5}})) << "the ended slot asks its timer again";
    EXPECT_EQ(Win28Slots::CountdownText(3600)->ToUtf8(), "T68731(01:00:00)");
}

TEST_F(TimedSlotWindowTest, OptionsAndSpeedUpsArePricedActionsAndEachCollectAppliesToItsOwnSlot)
{
    UseTexts({68730, 20286, 20287, 980058, 980059, 980060, 980061});
    UseText(68732, "%112&0% x%112&1%");
    UseText(21459, "Pay %112&0%");
    UseText(21460, "Have %112&0%");
    PlayerData* player = PlayerData::Instance();
    player->SetCurrency1(100);
    player->SetCurrency3(500);
    ByteWriter prices;
    prices.U8(4);
    for (uint8_t id : {97, 98, 99, 100})
        prices.U8(id).U16(0).U8(3).U32(id == 97 ? 150 : 300).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).F64(0).U32(0);
    window.steps.clear();
    slots().QueryOptionCosts();
    EXPECT_TRUE(window.steps.empty()) << "nothing to show before the prices come";
    Deliver(3, 30, prices);
    EXPECT_EQ(slots().optionCosts, (std::array<uint32_t, 3>{300, 300, 300}));
    ASSERT_TRUE(slots().optionTexts[0]);
    EXPECT_NE(slots().optionTexts[0]->ToUtf8().find("T980058"), std::string::npos) << "the price's line";
    // The panel opened before the answer: its buttons are told the texts once the prices are in.
    EXPECT_EQ(window.steps, (std::vector<std::string>{"ShowOptionTexts"}));

    // Option 2 for slot 1: role, slot + 1 and the item's equipment index go with action 99.
    TimedSlotRecord record{};
    record.roleIndex = 3;
    record.equipSlot = 0x0102;
    Win13Ctrl::Instance()->SetTimedSlot(1, record);
    slots().OpenDetail(1);
    slots().StartOption(2);
    EXPECT_EQ(Sent(3, 31, 1), (std::vector<Tools::Bytes>{{99, 0, 0, 3, 2, 0x02, 0x01}}));
    Deliver(3, 31, ByteWriter().U8(1).U8(99).U16(0).U8(3).U32(300));
    EXPECT_EQ(player->GetRole(3).flag, 2);
    EXPECT_EQ(Sent(4, 52, 1), (std::vector<Tools::Bytes>{{1, 1}})) << "both slots are asked again";
    player->SetCurrency3(299);
    slots().StartOption(1);
    EXPECT_EQ(server.CountReceived(3, 31), 1) << "strictly below the price: nothing sent";

    // The speed-up of slot 1 is action 101, paid in resource 1.
    slots().QuerySpeedUp(1);
    ByteWriter speed;
    speed.U8(1).U8(101).U16(0).U8(1).U32(150).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).F64(0).U32(0);
    Deliver(3, 30, speed);
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.dialogs.back().body, "Pay 150\nHave 100");
    slots().ConfirmSpeedUp(1);
    EXPECT_EQ(server.CountReceived(3, 31), 1) << "100 is short of 150";
    player->SetCurrency1(150);
    slots().ConfirmSpeedUp(1);
    EXPECT_EQ(Sent(3, 31, 2).back(), (Tools::Bytes{101, 0, 0, 2}));
    Deliver(3, 31, ByteWriter().U8(5));
    EXPECT_EQ(TakeMessages().back(), "7:T68730");
    // A speed-up done: the slot's timer, which the server has ended (its date told before the
    // answer), is read again and its row stops counting down.
    slots().rows[1].occupied = true;
    slots().countdownRunning[1] = true;
    slots().ConfirmSpeedUp(1);
    EXPECT_EQ(Sent(3, 31, 3).back(), (Tools::Bytes{101, 0, 0, 2}));
    Deliver(4, 130, Date(6, 0));
    Deliver(3, 31, ByteWriter().U8(1).U8(101).U16(0).U8(1).U32(0));
    EXPECT_FALSE(slots().countdownRunning[1]);
    EXPECT_EQ(slots().rows[1].state, 2) << "the slot's general is collected";

    // Two collects: each answer belongs to its own slot, in the order sent.
    RoleRow row = NewRecord<RoleRow>();
    row.id = 20;
    row.value15 = 8;
    ConfigTables::FillRoleRows(System::Array<RoleRow>::From({row}));
    slots().rows[0].option = 0;
    slots().rows[1] = TimedSlotRowData{2, 20000, 0, 2, true};
    SetRole(3, 20, 2);
    slots().Collect(1);
    slots().Collect(0);
    EXPECT_EQ(Sent(4, 51, 2), (std::vector<Tools::Bytes>{{2}, {1}}));
    Win13Ctrl::Instance()->SetTimedSlotRole(1, 3);
    window.steps.clear();
    Deliver(4, 51, ByteWriter().U8(1).U8(2));
    EXPECT_EQ(player->GetRole(3).flag, 0);
    EXPECT_EQ(TakeMessages().back(), "7: x1200") << "1.5 x (1.6 x 500); the slot holds no item";
    // The collected slot is free at once: its row is drawn empty, with no role and nothing to collect.
    EXPECT_EQ(Win13Ctrl::Instance()->GetTimedSlot(1).roleIndex, Win13Ctrl::kNoRole);
    EXPECT_EQ(slots().rows[1].state, 0);
    EXPECT_FALSE(slots().rows[1].occupied);
    EXPECT_EQ(slots().rows[1].option, 0);
    EXPECT_EQ(window.steps, (std::vector<std::string>{"RefreshRow(1)", "BindRowButtons(1)"}));
    Deliver(4, 51, ByteWriter().U8(1).U8(3));
    EXPECT_TRUE(TakeMessages().empty()) << "slot 0 ran no option";
    EXPECT_EQ(Win13Ctrl::Instance()->GetTimedSlot(0).roleIndex, Win13Ctrl::kNoRole);
    // A refused collect frees nothing.
    slots().rows[0] = TimedSlotRowData{2, 0, 0, 1, true};
    Win13Ctrl::Instance()->SetTimedSlotRole(0, 3);
    slots().Collect(0);
    Deliver(4, 51, ByteWriter().U8(3).U8(0));
    EXPECT_EQ(slots().rows[0].state, 2);
    EXPECT_EQ(Win13Ctrl::Instance()->GetTimedSlot(0).roleIndex, 3);
    // ... and the next collect's answer frees its own slot, not the refused one's.
    slots().rows[1] = TimedSlotRowData{2, 0, 0, 0, true};
    Win13Ctrl::Instance()->SetTimedSlotRole(1, 0);
    slots().Collect(1);
    Deliver(4, 51, ByteWriter().U8(1).U8(0));
    EXPECT_EQ(Win13Ctrl::Instance()->GetTimedSlot(0).roleIndex, 3);
    EXPECT_EQ(Win13Ctrl::Instance()->GetTimedSlot(1).roleIndex, Win13Ctrl::kNoRole);
}

TEST_F(TimedSlotWindowTest, TheYieldAddsTheAptitudeBonusAndTheBonusPercentUsesTheRowsOwnFactor)
{
    RoleRow row = NewRecord<RoleRow>();
    row.value15 = 8;
    EXPECT_FLOAT_EQ(Win28Slots::YieldFactor(row, 0, 20000), 1.6f);
    row.value15 = 1;
    EXPECT_FLOAT_EQ(Win28Slots::YieldFactor(row, 1, 40000), 3.06f);
    row.value15 = static_cast<uint8_t>(-3);
    EXPECT_FLOAT_EQ(Win28Slots::YieldFactor(row, 0, 0), 1.0f) << "a negative class falls under the last column";
    row.value15 = 1;
    EXPECT_EQ(Win28Slots::CollectAmount(row, 0, 0, 500, Win28Slots::CollectMultiplier(2)), 795);
    EXPECT_EQ(Win28Slots::CollectMultiplier(3), 2.0f);
    EXPECT_EQ(Win28Slots::CollectMultiplier(7), 1.0f);
    EXPECT_EQ(Win28Slots::MaxExperience(1, 1), 100);
    EXPECT_EQ(Win28Slots::MaxExperience(5, 4), 4800);
    EXPECT_EQ(Win28Slots::MaxExperience(6, 1), 0) << "outside the table";
    EXPECT_EQ(Win28Slots::MaxExperience(1, 0), 0);
    // The percent is that of the factor the amount uses, not of the factor truncated.
    struct Case
    {
        int8_t aptitudeClass;
        int32_t extraFactor, bonusPoints;
        int32_t percent;
    } cases[] = {{8, 0, 20000, 60}, {1, 1, 40000, 206}, {1, 0, 0, 6}, {3, 1, 20000, 150}, {-3, 0, 0, 0}};
    for (const Case& c : cases)
    {
        row.value15 = static_cast<uint8_t>(c.aptitudeClass);
        slots().rows[1].extraFactor = c.extraFactor;
        slots().rows[1].bonusPoints = c.bonusPoints;
        slots().KeepYieldFactor(1, row);
        EXPECT_EQ(slots().BonusPercent(1), c.percent) << int(c.aptitudeClass) << " " << c.extraFactor << " " << c.bonusPoints;
    }
}
} // namespace Game
