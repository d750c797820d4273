#include "Game/Player/PlayerData.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/Exception.h"

#include <gtest/gtest.h>

#include <vector>

using namespace System;
using Game::CounterEntry;
using Game::PlayerData;

namespace
{
template<class T>
struct Recorder : Game::IEventListener<T>
{
    std::vector<T> seen;
    void OnEvent(const T& value) override { seen.push_back(value); }
};

class PlayerFlagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerData::Release();
        p = PlayerData::Instance();
        Game::EventHub* hub = Game::EventHub::Instance();
        hub->AddPlayerSlotValueListener(&counters);
        hub->AddPlayerFlagListener(&flags);
        hub->AddShortValueListener(&resets);
    }
    void TearDown() override
    {
        Game::EventHub* hub = Game::EventHub::Instance();
        hub->RemovePlayerSlotValueListener(&counters);
        hub->RemovePlayerFlagListener(&flags);
        hub->RemoveShortValueListener(&resets);
        PlayerData::Release();
    }
    PlayerData* p = nullptr;
    Recorder<Game::LastCounterChange> counters;
    Recorder<Game::LastFlagChange> flags;
    Recorder<uint16_t> resets;
};
} // namespace

TEST_F(PlayerFlagsTest, MainFlags)
{
    EXPECT_FALSE(p->HasFlag(0));
    EXPECT_FALSE(p->HasFlag(8193));
    p->SetFlagByte(1023, 0x80);
    EXPECT_TRUE(p->HasFlag(8192));
    p->SetFlag(5);
    p->SetFlag(5);
    EXPECT_TRUE(p->HasFlag(5));
    ASSERT_EQ(flags.seen.size(), 2u);
    EXPECT_EQ(flags.seen[1].Id, 5);
    EXPECT_EQ(flags.seen[1].State, 1);
    p->ClearFlag(5);
    EXPECT_FALSE(p->HasFlag(5));
    EXPECT_EQ(p->GetLastFlagChange().State, 0);
    p->SetFlag(0);
    p->SetFlag(9000);
    p->SetFlagByte(1024, 0xFF);
    p->SetFlagByte(-1, 0xFF);
    EXPECT_EQ((*p->GetFlagBytes())[0], 0);
    p->ClearFlags();
    EXPECT_FALSE(p->HasFlag(8192));
}

TEST_F(PlayerFlagsTest, SecondFlagSetAndBadPositions)
{
    p->SetFlagB(1, 4096);
    EXPECT_TRUE(p->HasFlagB(4096));
    p->SetFlagB(3, 1);
    EXPECT_FALSE(p->HasFlagB(1));
    p->SetFlagB(2, 4096);
    EXPECT_FALSE(p->HasFlagB(4096));
    p->SetFlagBByte(511, 1);
    EXPECT_TRUE(p->HasFlagB(4089));
    EXPECT_THROW(p->SetFlagBByte(512, 1), ManagedException);
    EXPECT_THROW(p->SetFlagBByte(-1, 1), ManagedException);
    EXPECT_THROW(p->SetStepByte(512, 1), ManagedException);
    EXPECT_THROW(p->SetStepByte(INT32_MIN, 1), ManagedException);
    EXPECT_TRUE(flags.seen.empty());
}

TEST_F(PlayerFlagsTest, Counters)
{
    p->SetCounterEntry(3, CounterEntry{0, 9});
    EXPECT_TRUE(counters.seen.empty());
    p->AddCounter(7, 1);
    EXPECT_EQ(p->FindCounterIndex(7), 0);
    ASSERT_EQ(counters.seen.size(), 1u);
    EXPECT_EQ(counters.seen[0].Marker, 2);
    p->AddCounter(7, 5);
    EXPECT_EQ(p->GetCounter(7).Value, 1);
    p->SetCounterValue(7, 6, false);
    p->SetCounterValue(8, 2, false);
    EXPECT_EQ(p->GetCounter(7).Value, 6);
    EXPECT_FALSE(p->HasCounter(8));
    p->SetCounterValue(8, 2, true);
    EXPECT_EQ(p->GetCounter(8).Value, 2);
    p->SetCounterValueAtOrAdd(200, 9, 3, true);
    EXPECT_EQ(p->GetCounter(9).Value, 3);
    p->ClearCounterAt(50);
    EXPECT_EQ(counters.seen.back().Id, 0);
    EXPECT_EQ(counters.seen.back().Marker, 0);
    p->RemoveCounter(7);
    EXPECT_EQ(counters.seen.back().Id, 7);
    EXPECT_FALSE(p->HasCounter(7));
    EXPECT_EQ(p->GetCounterEntryAt(100).Id, 0);
    for (uint16_t id = 100; id < 300; ++id)
        p->AddCounter(id, 1);
    EXPECT_EQ(p->FindFreeCounterSlot(), -1);
    EXPECT_FALSE(p->HasCounter(299));
}

TEST_F(PlayerFlagsTest, KeyedEntriesAndNibbles)
{
    p->SetKeyedEntryAt(2, Game::KeyedEntry{0x10005, 77});
    EXPECT_TRUE(p->HasKeyedEntry(5));
    EXPECT_EQ(p->GetKeyedEntry(5).Value, 77u);
    EXPECT_EQ(p->GetKeyedEntryValue(5), (uint64_t{77} << 32) | 0x10005);
    p->SetKeyedEntryAt(20, Game::KeyedEntry{1, 1});
    p->ClearKeyedEntryAt(2);
    EXPECT_FALSE(p->HasKeyedEntry(5));

    p->SetStepByte(0, 0x3A);
    EXPECT_EQ(p->GetStep(0, 1), p->GetStep(1, 1));
    EXPECT_EQ(p->GetStep(1, 1), 0xA);
    EXPECT_EQ(p->GetStep(1, 2), 0x3);
    EXPECT_EQ(p->GetStep(1, 3), 255);
    EXPECT_EQ(p->GetStep(513, 1), 255);
    p->SetStageByte(0, 0x21);
    EXPECT_EQ(p->GetStageNibble(1), 1);
    EXPECT_EQ(p->GetStageNibble(2), 2);
    EXPECT_EQ(p->GetStageNibble(101), 255);
    EXPECT_EQ(p->GetStageNibble(0), 255);
    auto source = Array<uint8_t>::New(60);
    (*source)[10] = 0x54;
    p->CopyStageTable(source, 10);
    EXPECT_EQ(p->GetStageNibble(1), 4);
    EXPECT_THROW(p->CopyStageTable(source, 11), ManagedException);
    EXPECT_THROW(p->CopyStageTable(source, -1), ManagedException);
}

TEST_F(PlayerFlagsTest, PeriodicReset)
{
    const struct
    {
        bool second, third;
        bool flag8001, flag7950;
        bool counter2500, counter2990;
    } cases[] = {
        {false, false, true, true, true, true},
        {true, false, false, true, false, true},
        {false, true, true, false, true, false},
        {true, true, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        for (int32_t id : {7000, 7001, 7900, 7950, 8001, 8101})
            p->SetFlag(id);
        int32_t slot = 0;
        for (uint16_t id : {1000, 1001, 2000, 2500, 2990, 3001})
            p->SetCounterEntry(slot++, CounterEntry{id, 1});
        p->SetStepByte(3, 0xFF);
        p->SetStageByte(3, 0xFF);
        resets.seen.clear();
        counters.seen.clear();
        p->OnPeriodicReset(c.second, c.third);
        EXPECT_TRUE(p->HasFlag(7000));
        EXPECT_FALSE(p->HasFlag(7001));
        EXPECT_FALSE(p->HasFlag(7900));
        EXPECT_TRUE(p->HasFlag(8101));
        EXPECT_EQ(p->HasFlag(8001), c.flag8001);
        EXPECT_EQ(p->HasFlag(7950), c.flag7950);
        EXPECT_TRUE(p->HasCounter(1000));
        EXPECT_FALSE(p->HasCounter(1001));
        EXPECT_FALSE(p->HasCounter(2000));
        EXPECT_TRUE(p->HasCounter(3001));
        EXPECT_EQ(p->HasCounter(2500), c.counter2500);
        EXPECT_EQ(p->HasCounter(2990), c.counter2990);
        EXPECT_EQ(p->GetStep(4, 1), 0);
        EXPECT_EQ(p->GetStageNibble(7), 0);
        EXPECT_TRUE(counters.seen.empty());
        ASSERT_EQ(resets.seen.size(), 1u);
        EXPECT_EQ(Game::PeriodicResetEvent::Unpack(resets.seen[0]).Second, c.second);
        EXPECT_EQ(Game::PeriodicResetEvent::Unpack(resets.seen[0]).Third, c.third);
    }
}
