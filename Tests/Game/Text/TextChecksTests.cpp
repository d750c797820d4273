#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Text/GameText.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/List.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <gtest/gtest.h>

#include <string>

using namespace System;
using Game::GameText;

namespace
{
std::string CheckU(const Ref<String>& s) { return s->ToUtf8(); }
Ref<String> CheckS(const char16_t* s) { return String::New(s); }
Ref<Array<Ref<String>>> One(const char16_t* s)
{
    auto a = Array<Ref<String>>::New(1);
    (*a)[0] = CheckS(s);
    return a;
}

class TextChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto table = Game::ConfigTables::TextTable::New();
        table->set_Item(28080, String::New("bad name"));
        table->set_Item(28079, String::New("too long"));
        Game::ConfigTables::SetTextTable(table);
        auto rows = Array<Game::BannedWordRow>::New(2);
        (*rows)[0].id = 1;
        (*rows)[0].word = CheckS(u"Admin");
        (*rows)[1].id = 2;
        (*rows)[1].word = CheckS(u"gm");
        (*rows)[1].exempt = 1;
        GameText::SetReservedWords(rows);
    }
    void TearDown() override
    {
        GameText::SetReservedWords(nullptr);
        Game::ConfigTables::SetTextTable(nullptr);
        GameText::GetBlockedWords()->Clear();
    }
    RecordingGameUi m_Ui;
};
} // namespace

TEST_F(TextChecksTest, Names)
{
    static constexpr const char* kCharacters = "A name cannot hold spaces or any of these: < > [ ] % @ # & \\ / ' \"";
    struct Case
    {
        const char16_t* name;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {u"", false, "bad name"},       {u"Caocao7", true, nullptr},   {u"Caocao78", false, "too long"},
        {u"admin", true, nullptr},      {u"Admin", false, "bad name"}, {u"gm", false, "bad name"},
        {u"\u5218\u5907", true, nullptr},
        // A name holding what no name may is told what that is.
        {u"a b", false, kCharacters},   {u"a<b", false, kCharacters},  {u"a\u3000b", false, kCharacters},
        {u"a\\b", false, kCharacters},
    };
    for (const Case& c : cases)
    {
        m_Ui.messages.clear();
        EXPECT_EQ(GameText::ValidateName(CheckS(c.name)), c.accepted) << String::New(c.name)->ToUtf8();
        if (c.message)
        {
            ASSERT_EQ(m_Ui.messages.size(), 1u);
            EXPECT_EQ(m_Ui.messages[0].text, c.message);
            EXPECT_EQ(m_Ui.messages[0].type, 7);
        }
        else
            EXPECT_TRUE(m_Ui.messages.empty());
    }
    EXPECT_TRUE(GameText::FailsNamePattern(nullptr));
}

TEST_F(TextChecksTest, ChatSkipsAllowedWords)
{
    EXPECT_FALSE(GameText::IsReservedChatWord(One(u"gm")));
    EXPECT_TRUE(GameText::IsReservedChatWord(One(u"Admin")));
    auto withNull = Array<Ref<String>>::New(2);
    (*withNull)[1] = CheckS(u"x");
    EXPECT_FALSE(GameText::IsReservedWord(withNull));
}

TEST_F(TextChecksTest, ColoredAppends)
{
    EXPECT_EQ(CheckU(GameText::AppendColoredLine(CheckS(u""), CheckS(u"b"), 1, 0, 0, 1)), "<color=#FF0000FF>b</color>");
    EXPECT_EQ(CheckU(GameText::AppendColoredLine(CheckS(u"a"), CheckS(u""), 1, 0, 0, 1)), "a\n");
    EXPECT_EQ(CheckU(GameText::AppendColoredLine(nullptr, nullptr, 1, 0, 0, 1)), "");
    EXPECT_EQ(CheckU(GameText::AppendColored(CheckS(u"a"), CheckS(u"b"), CheckS(u", "), 245.f / 255, 245.f / 255, 245.f / 255, 1)), "a, b");
    EXPECT_EQ(CheckU(GameText::AppendColored(CheckS(u"a"), CheckS(u"b"), CheckS(u", "), 0, 0, 1, 1)), "a, <color=#0000FFFF>b</color>");
    EXPECT_EQ(CheckU(GameText::StripPadding(nullptr)), "");
    EXPECT_EQ(CheckU(GameText::StripPadding(String::New(std::u16string_view(u"ab\0\0", 4)))), "ab");
}

TEST_F(TextChecksTest, WordLists)
{
    EXPECT_EQ(CheckU(GameText::MaskBlockedWords(CheckS(u"hello"))), "hello");
    EXPECT_TRUE(GameText::HasNoBlockedWord(CheckS(u"hello")));
    GameText::GetBlockedWords()->Add(CheckS(u"abcdef"));
    GameText::GetBlockedWords()->Add(CheckS(u"x"));
    EXPECT_EQ(CheckU(GameText::MaskBlockedWords(CheckS(u"1abcdef2x"))), "1****2*");
    EXPECT_EQ(CheckU(GameText::MaskBlockedWords2(CheckS(u"1abcdef2x"))), "1abcdef2x");
    EXPECT_FALSE(GameText::HasNoBlockedWord(CheckS(u"zzx")));
    EXPECT_TRUE(GameText::HasNoBlockedWord(CheckS(u"zz")));
    GameText::GetBlockedWords()->Add(CheckS(u""));
    EXPECT_FALSE(GameText::HasNoBlockedWord(CheckS(u"zz")));
}
