#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Platform/Managed/Dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace System;
using Game::ConfigTables;
using Game::GameText;
using Game::PlayerData;

namespace
{
std::vector<uint16_t> g_Played;
std::vector<uint16_t> g_Stopped;

class GameTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Table = ConfigTables::TextTable::New();
        ConfigTables::SetTextTable(m_Table);
        PlayerData::Release();
        PlayerData::Instance()->SetPlayerName(String::New("Liu"));
        g_Played.clear();
        g_Stopped.clear();
        GameText::SetSoundPlayer([](uint16_t id) { g_Played.push_back(id); },
                                 [](uint16_t id) { g_Stopped.push_back(id); });
    }
    void TearDown() override
    {
        ConfigTables::SetTextTable(nullptr);
        GameText::SetTextVoices(nullptr);
        GameText::SetSoundPlayer(nullptr, nullptr);
        PlayerData::Release();
    }
    void Put(int32_t id, const std::u16string& text) { m_Table->set_Item(id, String::New(text)); }
    static Ref<Array<Ref<String>>> Args(std::initializer_list<const char*> values)
    {
        auto a = Array<Ref<String>>::New(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (const char* v : values)
            (*a)[i++] = v ? String::New(v) : nullptr;
        return a;
    }
    static std::string Text(int32_t id, const Ref<Array<Ref<String>>>& args = nullptr)
    {
        return GameText::GetText(id, args)->ToUtf8();
    }
    Ref<ConfigTables::TextTable> m_Table;
};
} // namespace

TEST_F(GameTextTest, PlaceholderCases)
{
    struct Case
    {
        std::u16string text;
        std::vector<const char*> args;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {u"50% off", {}, "50% off"},
        {u"100%", {}, "100%"},
        {u"%1%", {}, "Liu"},
        {u"%1&%", {}, "Liu"},
        {u"%112&0% and %112&0%", {"x"}, "x and x"},
        {u"%112&1%", {"x"}, ""},
        {u"%112&-1%", {"x"}, ""},
        {u"%112&0%", {nullptr}, ""},
        {u"A %109% B %1%", {}, "A %109% B %1%"},
        {u"%5", {}, "%5"},
        {u"a\u2460b%c", {}, "a\u2460b%c"},
        {u"a%\u2460%b", {}, "ab"},
        {u"%112&0%-%1%", {"%1%"}, "Liu-Liu"},
        {u"line\\nnext %109%\\n", {}, "line\nnext %109%\n"},
        {u"%0%%0%%0%x", {}, "x"},
        {u"%201&5%", {}, "0"},
        {u"%112&99999999999%", {"x"}, "x"},
    };
    int32_t id = 100;
    for (const Case& c : cases)
    {
        Put(id, c.text);
        auto args = Array<Ref<String>>::New(static_cast<int32_t>(c.args.size()));
        for (size_t i = 0; i < c.args.size(); ++i)
            (*args)[static_cast<int32_t>(i)] = c.args[i] ? String::New(c.args[i]) : nullptr;
        EXPECT_EQ(Text(id, args), c.expected) << String::New(c.text)->ToUtf8();
        ++id;
    }
}

TEST_F(GameTextTest, MissingIdsAndTables)
{
    EXPECT_EQ(Text(0), "");
    EXPECT_EQ(Text(5), "");
    Put(5, u"five");
    EXPECT_EQ(Text(5), "five");
    ConfigTables::SetTextTable(nullptr);
    EXPECT_EQ(Text(5), "");
}

TEST_F(GameTextTest, CompositeFormatOfCode111)
{
    Put(10, u"%111&20%");
    Put(20, u"got {0}!");
    Put(21, u"bad {1");
    Put(11, u"%111&21%");
    EXPECT_EQ(Text(10, Args({"a"})), "");
    EXPECT_EQ(Text(10, Args({"a", "gold"})), "got gold!");
    EXPECT_EQ(Text(11, Args({"a", "gold"})), "");
}

// One rule fills a shown text: the composite {n} and the table's %112&n% from the same values.
TEST_F(GameTextTest, OneRuleFillsBothPlaceholderKinds)
{
    Put(28133, u"The bag has grown by {0} places. Five more for:");
    EXPECT_EQ(GameText::GetTextWith(28133, 5)->ToUtf8(), "The bag has grown by 5 places. Five more for:");
    EXPECT_EQ(Text(28133, Args({"5"})), "The bag has grown by 5 places. Five more for:");
    // Without values the text stays a format for its caller.
    EXPECT_EQ(Text(28133), "The bag has grown by {0} places. Five more for:");

    struct Case
    {
        std::u16string text;
        const char* expected;
    };
    // The values are 7, 12 and the text "{1}".
    const Case cases[] = {
        {u"{0} and %112&1%", "7 and 12"},
        {u"{1:D3}/{0,4}", "012/   7"},
        {u"{{0}} {0}", "{0} 7"},
        {u"{2}", "{1}"},
        {u"{3} left", "{3} left"},
        {u"bad {1", "bad {1"},
        {u"}{", "}{"},
        {u"%1%: {0}", "Liu: 7"},
    };
    int32_t id = 300;
    for (const Case& c : cases)
    {
        Put(id, c.text);
        EXPECT_EQ(GameText::GetTextWith(id, 7, 12, String::New("{1}"))->ToUtf8(), c.expected)
            << String::New(c.text)->ToUtf8();
        ++id;
    }
}

// The word after a count follows it: {n|one|other} takes the first form for a count of one (or
// minus one), the second for any other count; a malformed choice stays as written.
TEST_F(GameTextTest, TheWordAfterACountFollowsTheCount)
{
    struct Case
    {
        std::u16string text;
        int32_t count;
        const char* expected;
    };
    const Case cases[] = {
        {u"{0} free {0|renewal|renewals}", 1, "1 free renewal"},
        {u"{0} free {0|renewal|renewals}", 2, "2 free renewals"},
        {u"{0} free {0|renewal|renewals}", 0, "0 free renewals"},
        {u"{0|a day|days} left", -1, "a day left"},
        {u"{0|one} left", 1, "{0|one} left"},
        {u"{1|one|many}", 1, "{1|one|many}"},
        {u"{0|one|many", 1, "{0|one|many"},
    };
    int32_t id = 320;
    for (const Case& c : cases)
    {
        Put(id, c.text);
        EXPECT_EQ(GameText::GetTextWith(id, c.count)->ToUtf8(), c.expected) << String::New(c.text)->ToUtf8() << " " << c.count;
        ++id;
    }
    // A table text of %112&n% values, fetched with its values as strings, follows the same rule.
    Put(id, u"Sign in on %112&0% {0|day|days}");
    EXPECT_EQ(Text(id, Args({"1"})), "Sign in on 1 day");
    EXPECT_EQ(Text(id, Args({"7"})), "Sign in on 7 days");
    // A text fetched already (kept by a window, given by a caller) is filled by the same rule, never
    // by composite formatting, which would print the choice as written.
    ++id;
    Put(id, u"{0} {0|point|points} for {1}");
    const Ref<String> kept = GameText::GetText(id);
    EXPECT_EQ(GameText::FillWith(kept, 1, String::New(u"Zhao"))->ToUtf8(), "1 point for Zhao");
    EXPECT_EQ(GameText::FillWith(kept, String::New(u"12"), String::New(u"Ma"))->ToUtf8(), "12 points for Ma");
    EXPECT_EQ(GameText::FillWith(kept)->ToUtf8(), "{0} {0|point|points} for {1}");
}

// A count towards a target never reads past it: a level 20 lord's "Reach level 10" reads 10/10.
TEST_F(GameTextTest, AProgressPastItsTargetShowsTheTarget)
{
    Put(210201, u"{0}/{1}");
    Put(210202, u"Reach level %112&1% (%112&0%)");
    struct Case
    {
        int32_t id;
        int64_t count, target;
        const char* expected;
    };
    const Case cases[] = {
        {210201, 3, 10, "3/10"}, {210201, 10, 10, "10/10"}, {210201, 20, 10, "10/10"},
        {210201, 4000000000LL, 5, "5/5"}, {210201, 7, 0, "7/0"}, {210202, 20, 10, "Reach level 10 (10)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameText::ProgressText(c.id, c.count, c.target)->ToUtf8(), c.expected) << c.count << " of " << c.target;
}

TEST_F(GameTextTest, AShownTextIsNamedByItsIdAndItsLeftPlaceholders)
{
    Put(28133, u"The bag has grown by {0} places.");
    const Ref<String> left = GameText::GetText(28133);
    const Ref<String> filled = GameText::GetTextWith(28133, 5);
    EXPECT_EQ(GameText::TextIdOf(left.Get()), 28133);
    EXPECT_EQ(GameText::TextIdOf(filled.Get()), 28133);
    EXPECT_EQ(GameText::TextIdOf(String::New("The bag has grown by 5 places.").Get()), -1);
    EXPECT_EQ(GameText::TextIdOf(nullptr), -1);

    struct Case
    {
        std::u16string text;
        bool holds;
    };
    const Case cases[] = {
        {u"The bag has grown by {0} places.", true}, {u"{1:D2}", true}, {u"{0,-4}", true},
        {u"%112&0% more", true},                     {u"%112&12%", true}, {u"5 places", false},
        {u"{a} {} { 0}", false},                    {u"%112&%", false},  {u"50% off, 100%", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameText::HoldsPlaceholder(c.text), c.holds) << String::New(c.text)->ToUtf8();
}

TEST_F(GameTextTest, GenderWordsAndCounters)
{
    Put(21757, u"he");
    Put(21758, u"she");
    Put(30, u"%2% has %201&7%");
    PlayerData::Instance()->SetCounterEntry(0, Game::CounterEntry{7, 42});
    EXPECT_EQ(Text(30), "he has 42");
    Game::PlayerProfile profile = PlayerData::Instance()->GetProfile();
    profile.Gender = 1;
    PlayerData::Instance()->SetProfile(profile);
    EXPECT_EQ(Text(30), "she has 42");
}

TEST_F(GameTextTest, ValueTextsAndChannels)
{
    Put(59001, u"nine");
    Put(59002, u"one");
    Put(20189, u"zero");
    Put(220234, u"world");
    Put(220240, u"six");
    EXPECT_EQ(GameText::NineValueText(9)->ToUtf8(), "nine");
    EXPECT_EQ(GameText::NineValueText(1)->ToUtf8(), "one");
    EXPECT_EQ(GameText::NineValueText(0)->ToUtf8(), "");
    EXPECT_EQ(GameText::FiveValueText(0)->ToUtf8(), "zero");
    EXPECT_EQ(GameText::FiveValueText(5)->ToUtf8(), "");
    Put(40, u"[%301&100%|%301&6%|%301&7%]");
    EXPECT_EQ(Text(40), "[world|six|]");
}

TEST_F(GameTextTest, MainRoleAndBagPlaceholders)
{
    ConfigTables::ResetRowsForTests();
    Game::RoleRow row = Game::NewRecord<Game::RoleRow>();
    row.id = 8;
    row.type = 1;
    row.category = 0;
    auto rows = Array<Game::RoleRow>::New(1);
    (*rows)[0] = row;
    ConfigTables::FillRoleRows(rows);
    Put(59002, u"one");
    Put(20189, u"zero");
    Put(69503, u"third");
    Put(42, u"[%102%|%103%|%104%|%202&9%]");
    EXPECT_EQ(Text(42), "[|zero||0]"); // no main role yet (its role row is all zero), an empty bag

    PlayerData* p = PlayerData::Instance();
    Game::RoleRecord main = Game::NewRecord<Game::RoleRecord>();
    main.roleId = 8;
    main.step = 3;
    p->SetRole(0, main, false);
    Game::EquipRecord e = PlayerData::DefaultEquipRecord();
    e.itemId = 9;
    p->SetEquipRecord(0, e);
    p->SetEquipRecord(5, e);
    EXPECT_EQ(Text(42), "[one|zero|third|2]");
    ConfigTables::ResetRowsForTests();
}

TEST_F(GameTextTest, ItemNamesAreWrappedEvenWithoutRow)
{
    Put(41, u"%401&65535%");
    const std::string s = Text(41);
    EXPECT_NE(s.find("<color=#"), std::string::npos);
    EXPECT_NE(s.find("></color>"), std::string::npos);
}

TEST_F(GameTextTest, VoicesFollowGender)
{
    Put(50, u"hello");
    Put(51, u"single");
    auto rows = Array<Game::TextVoiceRow>::New(2);
    (*rows)[0].textId = 50;
    (*rows)[0].soundId = 7;
    (*rows)[0].soundId2 = 8;
    (*rows)[1].textId = 51;
    (*rows)[1].soundId = 9;
    GameText::SetTextVoices(rows);
    Text(50);
    Game::PlayerProfile profile = PlayerData::Instance()->GetProfile();
    profile.Gender = 1;
    PlayerData::Instance()->SetProfile(profile);
    Text(50);
    Text(51);
    EXPECT_EQ(g_Played, (std::vector<uint16_t>{7, 8, 9}));
    EXPECT_EQ(GameText::GetLastVoiceId(), 9);
    GameText::StopTextVoice();
    EXPECT_EQ(g_Stopped, (std::vector<uint16_t>{9}));
    EXPECT_EQ(GameText::GetLastVoiceId(), 0);
    EXPECT_EQ(Text(0), "");
    EXPECT_EQ(g_Played.size(), 3u);
}

TEST_F(GameTextTest, ManyPlaceholdersDoNotRecurse)
{
    std::u16string text;
    for (int i = 0; i < 20000; ++i)
        text += u"%0%";
    text += u"end";
    Put(60, text);
    EXPECT_EQ(Text(60), "end");
}

TEST_F(GameTextTest, TextsThatReachThemselvesStop)
{
    Put(21303, u"a%400&0%");
    Put(70, u"[%400&0%]");
    EXPECT_EQ(Text(70), "[aaaaaaa]");
}

TEST(GameTextParse, ParseIntOrZero)
{
    EXPECT_EQ(GameText::ParseIntOrZero(u"12"), 12);
    EXPECT_EQ(GameText::ParseIntOrZero(u"-2147483648"), INT32_MIN);
    EXPECT_EQ(GameText::ParseIntOrZero(u"2147483648"), 0);
    EXPECT_EQ(GameText::ParseIntOrZero(u""), 0);
    EXPECT_EQ(GameText::ParseIntOrZero(u"1&2"), 0);
    EXPECT_EQ(GameText::ParseIntOrZero(u"\u0661"), 0);
}
