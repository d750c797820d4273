// The badge registry: one shared checker per key, the empty checker for the rest, the poll of the
// clock-dependent checkers on server time, and what each checker asks of its source.

#include "Game/Badges/BadgeCheckerRegistry.h"
#include "Game/Badges/BadgeCheckers.h"
#include "Game/Badges/BadgeSources.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/BitFlags.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Delegate.h"

#include <gtest/gtest.h>

#include <vector>

namespace Game
{
namespace
{
using namespace System;

struct Answers
{
    std::vector<bool> heard;
    BadgeCallback Callback()
    {
        return Action<bool>::New([this](bool badge) { heard.push_back(badge); });
    }
};

// What the fake sources answer and how often they were asked.
struct FakeSources
{
    static inline int32_t polls = 0;
    static inline bool flag = false;
    static inline uint8_t byte = 0;
    static inline int32_t lastTextId = 0;
    static inline int32_t lastCheck = 0;
    static inline std::vector<std::pair<uint8_t, BadgeValueAnswer>> queries;
    static inline std::vector<BadgeEntryAnswer> loads;
    static inline int32_t conditionsMade = 0;

    static void Reset()
    {
        polls = 0;
        flag = false;
        byte = 0;
        lastTextId = 0;
        lastCheck = 0;
        queries.clear();
        loads.clear();
        conditionsMade = 0;
    }
};

class FlagCondition final : public BadgeChecker
{
    ZORVO_CLASS(FlagCondition, BadgeChecker)
    void Check(const BadgeCallback& callback) override
    {
        hasBadge = FakeSources::flag;
        ReportResult(callback);
    }
};
ZORVO_DEFINE_CLASS_IN(FlagCondition, "Tests", "", "FlagCondition") {}

class BadgeRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        BadgeCheckerRegistry::ResetForTests();
        GetBadgeSources() = BadgeSources{};
        FakeSources::Reset();
        PlayerData::Release();
    }
    static DateTime At(int32_t second) { return DateTime::New(2026, 3, 1, 12, 0, 0).AddTicks(second * TimeSpan::TicksPerSecond); }
    // Sets the server time and ticks once; answers whether the polled checkers were asked.
    static bool TickAt(int32_t second)
    {
        ConfigTables::SetServerTimeForTests(At(second));
        const int32_t before = FakeSources::polls;
        BadgeCheckerRegistry::Tick();
        return FakeSources::polls != before;
    }
    static void CountPolls()
    {
        GetBadgeSources().boutInDailyWindow = [] {
            ++FakeSources::polls;
            return FakeSources::flag;
        };
    }
};

TEST_F(BadgeRegistryTest, KeysWithoutACheckerShareTheEmptyOne)
{
    BadgeChecker* empty = BadgeCheckerRegistry::Get(14000, 0);
    EXPECT_EQ(BadgeCheckerRegistry::Get(1000, 5), empty);
    EXPECT_EQ(BadgeCheckerRegistry::Get(15000, 0), empty);
    EXPECT_EQ(BadgeCheckerRegistry::Get(12000, 0), empty);
    EXPECT_NE(dynamic_cast<EmptyBadgeChecker*>(empty), nullptr);
    Answers answers;
    empty->Check(answers.Callback());
    empty->Recheck();
    EXPECT_FALSE(empty->HasBadge());
    EXPECT_FALSE(empty->IsPolled());
    EXPECT_TRUE(answers.heard.empty());
}

TEST_F(BadgeRegistryTest, EachKeyHasOneSharedCheckerOfItsClass)
{
    struct Row
    {
        int32_t kind, sub;
        ClassInfo* klass;
        bool polled;
    };
    const Row rows[] = {
        {1000, 0, BadgeChecker1000::StaticClass(), false},     {2000, 0, BadgeChecker2000::StaticClass(), false},
        {3000, 0, BadgeChecker3000::StaticClass(), false},     {4000, 0, BadgeChecker4000::StaticClass(), false},
        {5000, 0, BadgeChecker5000::StaticClass(), false},     {6000, 0, BadgeChecker6000::StaticClass(), false},
        {7000, 0, BadgeChecker7000::StaticClass(), false},     {8000, 0, BadgeChecker8000::StaticClass(), false},
        {9000, 0, BadgeChecker9000::StaticClass(), false},     {10000, 0, BadgeChecker10000::StaticClass(), false},
        {11000, 0, BadgeChecker11000::StaticClass(), false},   {13000, 73, BadgeChecker13000_73::StaticClass(), false},
        {12000, 16, BadgeChecker12000_16::StaticClass(), false}, {12000, 32, BadgeChecker12000_32::StaticClass(), false},
        {16000, 0, BadgeChecker16000::StaticClass(), false},   {17000, 0, BadgeChecker17000::StaticClass(), false},
        {18000, 0, BadgeChecker18000::StaticClass(), true},    {19000, 0, BadgeChecker19000::StaticClass(), true},
        {20000, 0, BadgeChecker20000::StaticClass(), true},    {21000, 0, BadgeChecker21000::StaticClass(), false},
        {22000, 0, BadgeChecker22000::StaticClass(), false},
    };
    std::vector<BadgeChecker*> seen;
    for (const Row& row : rows)
    {
        BadgeChecker* checker = BadgeCheckerRegistry::Get(row.kind, row.sub);
        EXPECT_EQ(checker->GetClass(), row.klass) << row.kind << "," << row.sub;
        EXPECT_EQ(checker->IsPolled(), row.polled) << row.kind;
        EXPECT_FALSE(checker->HasBadge()) << row.kind;
        EXPECT_EQ(BadgeCheckerRegistry::Get(row.kind, row.sub), checker);
        for (BadgeChecker* other : seen)
            EXPECT_NE(other, checker);
        seen.push_back(checker);
    }
    EXPECT_EQ(static_cast<BadgeChecker3000*>(BadgeCheckerRegistry::Get(3000, 0))->kept, 255);

    // A check through one user is what every other user of the key reads.
    GetBadgeSources().timedRewardNotice = [] { return true; };
    BadgeCheckerRegistry::Get(17000, 0)->Recheck();
    EXPECT_TRUE(BadgeCheckerRegistry::Get(17000, 0)->HasBadge());
}

TEST_F(BadgeRegistryTest, SetReplacesOrAddsAKeyButNotThePolledList)
{
    CountPolls();
    ConfigTables::SetServerTimeForTests(At(0));
    BadgeCheckerRegistry::Get(1000, 0);
    Ref<BadgeChecker> replacement = New<BadgeChecker16000>();
    BadgeCheckerRegistry::Set(18000, 0, replacement);
    BadgeCheckerRegistry::Set(14000, 0, New<BadgeChecker21000>());
    EXPECT_EQ(BadgeCheckerRegistry::Get(18000, 0), replacement.Get());
    EXPECT_EQ(BadgeCheckerRegistry::Get(14000, 0)->GetClass(), BadgeChecker21000::StaticClass());
    // Kinds that are not whole thousands, or far above the registered ones, are found as well.
    for (const BadgeKey key : {BadgeKey{12345, 1}, BadgeKey{-1000, 0}, BadgeKey{90000, 2}})
    {
        Ref<BadgeChecker> added = New<BadgeChecker16000>();
        BadgeCheckerRegistry::Set(key.kind, key.sub, added);
        EXPECT_EQ(BadgeCheckerRegistry::Get(key.kind, key.sub), added.Get()) << key.kind;
        EXPECT_NE(BadgeCheckerRegistry::Get(key.kind, key.sub + 1), added.Get()) << key.kind;
    }
    // The replaced checker is still the one polled.
    EXPECT_TRUE(TickAt(2));
}

TEST_F(BadgeRegistryTest, TickBeforeRegistrationOnlyMovesTheDueTime)
{
    CountPolls();
    EXPECT_EQ(BadgeCheckerRegistry::NextPollTicks(), 0);
    EXPECT_FALSE(TickAt(0));
    EXPECT_FALSE(BadgeCheckerRegistry::IsRegistered());
    EXPECT_EQ(BadgeCheckerRegistry::NextPollTicks(), 2 * TimeSpan::TicksPerSecond);
    // Registration sets the due time afresh.
    BadgeCheckerRegistry::RegisterAll();
    EXPECT_EQ(BadgeCheckerRegistry::NextPollTicks(), At(2).get_Ticks());
}

TEST_F(BadgeRegistryTest, PolledCheckersRunEveryTwoSecondsOfServerTime)
{
    CountPolls();
    ConfigTables::SetServerTimeForTests(At(0));
    BadgeCheckerRegistry::RegisterAll();
    // One second per frame: the first poll at +2 s (a due time equal to the server time polls),
    // then every second frame.
    std::vector<bool> polled;
    for (int32_t second = 0; second <= 6; ++second)
        polled.push_back(TickAt(second));
    EXPECT_EQ(polled, (std::vector<bool>{false, false, true, false, true, false, true}));
    EXPECT_EQ(BadgeCheckerRegistry::NextPollTicks(), At(8).get_Ticks());

    // A jump of 10 s past the due time just set, then a standing clock: five frames poll, one each.
    polled.clear();
    for (int32_t frame = 0; frame < 7; ++frame)
        polled.push_back(TickAt(18));
    EXPECT_EQ(polled, (std::vector<bool>{true, true, true, true, true, true, false}));
    EXPECT_EQ(FakeSources::polls, 3 + 6);

    // More than ten intervals behind: one poll, then the next 2 s from now.
    EXPECT_TRUE(TickAt(100));
    EXPECT_EQ(BadgeCheckerRegistry::NextPollTicks(), At(102).get_Ticks());
    EXPECT_FALSE(TickAt(101));
}

TEST_F(BadgeRegistryTest, PollingReachesOnlyThePolledCheckers)
{
    int32_t asked[3] = {};
    static int32_t* counts;
    counts = asked;
    BadgeSources& s = GetBadgeSources();
    s.boutInDailyWindow = [] { return ++counts[0], true; };
    s.mod3Sub50ListCheck = [] { return ++counts[1], false; };
    s.timedRewardNotice = [] { return ++counts[2], true; };
    s.loadEntry = [](uint16_t, const BadgeEntryAnswer&) { ++counts[2]; };
    ConfigTables::SetServerTimeForTests(At(0));
    BadgeCheckerRegistry::RegisterAll();
    TickAt(2);
    EXPECT_EQ(asked[0], 1);
    EXPECT_EQ(asked[1], 1);
    // 17000 is not polled; 20000 is and loads its entry once.
    EXPECT_EQ(asked[2], 1);
    TickAt(4);
    EXPECT_EQ(asked[2], 1);
    EXPECT_TRUE(BadgeCheckerRegistry::Get(18000, 0)->HasBadge());
    EXPECT_FALSE(BadgeCheckerRegistry::Get(17000, 0)->HasBadge());
}

// The checkers that answer at once: (key, how to install the source, badge, whether the callback hears it).
TEST_F(BadgeRegistryTest, ImmediateCheckersAskTheirSource)
{
    struct Row
    {
        int32_t kind;
        void (*install)(BadgeSources&);
        bool badge;
        bool reports;
    };
    const Row rows[] = {
        {1000, [](BadgeSources& s) { s.mod4Sub110State = [] { return uint8_t(3); }; }, true, false},
        {1000, [](BadgeSources& s) { s.mod4Sub110State = [] { return uint8_t(0); }; }, false, false},
        {2000, [](BadgeSources& s) { s.win33EntryCheck = [](int32_t id) { return id == 20826; }; }, true, false},
        {4000, [](BadgeSources& s) { s.win33EntryCheck = [](int32_t id) { return id == 20244; }; }, true, false},
        {7000, [](BadgeSources& s) { s.win33EntryCheck = [](int32_t id) { return id == 21033; }; }, true, false},
        {11000, [](BadgeSources& s) { s.win33EntryCheck = [](int32_t id) { return id == 20714; }; }, true, false},
        {11000, [](BadgeSources& s) { s.win33EntryCheck = [](int32_t id) { return id == 20826; }; }, false, false},
        {3000, [](BadgeSources& s) { s.roleFilterByte = [] { return uint8_t(0); }; }, true, false},
        {3000, [](BadgeSources& s) { s.roleFilterByte = [] { return uint8_t(255); }; }, false, false},
        {5000, [](BadgeSources& s) { s.roleFilterListCheck = [] { return true; }; }, true, false},
        {6000, [](BadgeSources& s) { s.mod19StateCheck = [](int32_t c) { return c == 2; }; }, true, false},
        {8000, [](BadgeSources& s) { s.mod19StateCheck = [](int32_t c) { return c == 1; }; }, true, false},
        {8000, [](BadgeSources& s) { s.mod19StateCheck = [](int32_t c) { return c == 2; }; }, false, false},
        {10000, [](BadgeSources& s) { s.win13State = [] { return uint8_t(0); }; }, true, false},
        {10000, [](BadgeSources& s) { s.win13State = [] { return uint8_t(1); }; }, false, false},
        {16000, [](BadgeSources&) {}, false, true},
        {21000, [](BadgeSources&) {}, false, true},
        {17000, [](BadgeSources& s) { s.timedRewardNotice = [] { return true; }; }, true, true},
        {18000, [](BadgeSources& s) { s.boutInDailyWindow = [] { return true; }; }, true, true},
        {19000, [](BadgeSources& s) { s.mod3Sub50ListCheck = [] { return true; }; }, true, true},
        {22000, [](BadgeSources& s) { s.mod5Sub11ListCheck = [] { return true; }; }, true, true},
        {22000, [](BadgeSources&) {}, false, true},
    };
    for (const Row& row : rows)
    {
        Clear();
        row.install(GetBadgeSources());
        BadgeChecker* checker = BadgeCheckerRegistry::Get(row.kind, 0);
        Answers answers;
        checker->Check(answers.Callback());
        EXPECT_EQ(checker->HasBadge(), row.badge) << row.kind;
        EXPECT_EQ(answers.heard, row.reports ? std::vector<bool>{row.badge} : std::vector<bool>{}) << row.kind;
        // With the source gone the next check says no badge.
        GetBadgeSources() = BadgeSources{};
        checker->Recheck();
        EXPECT_FALSE(checker->HasBadge()) << row.kind;
    }
}

TEST_F(BadgeRegistryTest, QueryCheckersAnswerOnceWhenTheServerDoes)
{
    BadgeSources& s = GetBadgeSources();
    s.queryCounter106 = [](uint8_t id, const BadgeValueAnswer& answer) { FakeSources::queries.emplace_back(id, answer); };
    s.queryValue114 = [](uint8_t id, const BadgeValueAnswer& answer) { FakeSources::queries.emplace_back(id, answer); };
    struct Row
    {
        int32_t kind, sub;
        bool featureOpen, ok;
        uint32_t value;
        bool badge;
    };
    // Counters: byte 1 used, byte 2 the maximum.
    const Row rows[] = {
        {12000, 16, true, true, 0x00030200, true},   {12000, 16, true, true, 0x00030300, false},
        {12000, 16, false, true, 0x00030200, false}, {12000, 16, true, false, 0x00030200, false},
        {12000, 32, false, true, 0x00030200, true},  {12000, 32, false, true, 0x00020300, false},
        // Id 73's 16-bit value: anything but 0.
        {13000, 73, false, true, 0, false},          {13000, 73, false, true, 1, true},
        {13000, 73, false, true, 65535, true},       {13000, 73, false, false, 65535, false},
    };
    for (const Row& row : rows)
    {
        FakeSources::queries.clear();
        Ref<Array<uint8_t>> switches = Array<uint8_t>::New(8);
        BitFlags::Set(switches, 28, row.featureOpen);
        PlayerData::Instance()->SetFeatureSwitches(switches);
        BadgeChecker* checker = BadgeCheckerRegistry::Get(row.kind, row.sub);
        Answers answers;
        checker->Check(answers.Callback());
        ASSERT_EQ(FakeSources::queries.size(), 1u);
        EXPECT_EQ(FakeSources::queries[0].first, row.sub);
        EXPECT_TRUE(answers.heard.empty());
        FakeSources::queries[0].second->Invoke(row.ok, row.value);
        EXPECT_EQ(checker->HasBadge(), row.badge) << row.kind << "," << row.sub << " " << row.value;
        EXPECT_EQ(answers.heard, std::vector<bool>{row.badge});
        // A second answer reaches no callback.
        FakeSources::queries[0].second->Invoke(row.ok, row.value);
        EXPECT_EQ(answers.heard.size(), 1u);
    }

    // Without a source: no badge and never a callback.
    FakeSources::queries[0].second->Invoke(true, 0x00030200);
    GetBadgeSources() = BadgeSources{};
    BadgeChecker* checker = BadgeCheckerRegistry::Get(12000, 32);
    Answers answers;
    checker->Check(answers.Callback());
    EXPECT_FALSE(checker->HasBadge());
    EXPECT_TRUE(answers.heard.empty());
}

TEST_F(BadgeRegistryTest, EntryCheckerLoadsItsEntryOnceAndKeepsIt)
{
    BadgeSources& s = GetBadgeSources();
    s.loadEntry = [](uint16_t id, const BadgeEntryAnswer& answer) {
        EXPECT_EQ(id, 38);
        FakeSources::loads.push_back(answer);
    };
    s.entryAvailable = [](const Ref<Object>& entry) { return entry && FakeSources::flag; };
    BadgeChecker* checker = BadgeCheckerRegistry::Get(20000, 0);
    Answers answers;
    checker->Check(answers.Callback());
    checker->Recheck();
    ASSERT_EQ(FakeSources::loads.size(), 1u);
    EXPECT_EQ(answers.heard, std::vector<bool>{false});
    // A refusal keeps nothing; the arrived entry is kept and asked on each check.
    FakeSources::loads[0]->Invoke(false, nullptr);
    FakeSources::flag = true;
    checker->Recheck();
    EXPECT_FALSE(checker->HasBadge());
    FakeSources::loads[0]->Invoke(true, New<FlagCondition>());
    checker->Recheck();
    EXPECT_TRUE(checker->HasBadge());
    FakeSources::flag = false;
    checker->Recheck();
    EXPECT_FALSE(checker->HasBadge());
    EXPECT_EQ(FakeSources::loads.size(), 1u);
}

TEST_F(BadgeRegistryTest, ActivityCheckerAsksTheMainScreensConditionMadeOnce)
{
    GetBadgeSources().activityCondition = [] {
        ++FakeSources::conditionsMade;
        return Ref<BadgeChecker>(New<FlagCondition>());
    };
    BadgeChecker* checker = BadgeCheckerRegistry::Get(9000, 0);
    Answers answers;
    FakeSources::flag = true;
    checker->Check(answers.Callback());
    FakeSources::flag = false;
    checker->Check(answers.Callback());
    EXPECT_EQ(answers.heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(FakeSources::conditionsMade, 1);
}
} // namespace
} // namespace Game
