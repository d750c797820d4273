#include "Platform/Managed/Regex/Regex.h"

#include "Platform/Managed/Runtime.h"
#include "Tests/Platform/Managed/ExpectManagedException.h"

#include <gtest/gtest.h>

#include <string>

using namespace System;
using namespace System::Text::RegularExpressions;

namespace
{
const bool g_RegexRuntime = (RuntimeInitialize("Regex Test Domain"), true);

Ref<String> S(const char16_t* text) { return String::New(std::u16string_view(text)); }
std::string U8(const Ref<String>& s) { return s->ToUtf8(); }
} // namespace

TEST(RegexTest, MatchGivesUtf16IndicesAndGroups)
{
    // A character outside the basic plane takes two code units: indices count units, not characters.
    Ref<Regex> r = Regex::New(S(u"<(\\w+)=(\\d+)>"));
    Ref<String> input = S(u"\U0001F600 <gold=250> <wood=7>");
    Ref<Match> m = r->Match(input);
    ASSERT_TRUE(m->get_Success());
    EXPECT_EQ(m->get_Index(), 3);
    EXPECT_EQ(m->get_Length(), 10);
    EXPECT_EQ(U8(m->get_Value()), "<gold=250>");
    Ref<GroupCollection> g = m->get_Groups();
    ASSERT_EQ(g->get_Count(), 3);
    EXPECT_EQ(U8(g->get_Item(1)->get_Value()), "gold");
    EXPECT_EQ(g->get_Item(2)->get_Index(), 9);
    EXPECT_FALSE(g->get_Item(3)->get_Success()); // beyond the pattern's groups

    Ref<Match> next = m->NextMatch();
    ASSERT_TRUE(next->get_Success());
    EXPECT_EQ(U8(next->get_Groups()->get_Item(1)->get_Value()), "wood");
    EXPECT_FALSE(next->NextMatch()->get_Success());
    EXPECT_FALSE(next->NextMatch()->NextMatch()->get_Success());
}

TEST(RegexTest, NamedAndOptionalGroups)
{
    Ref<Regex> r = Regex::New(S(u"(?<name>[a-z]+)(?:@(?<host>[a-z]+))?"));
    EXPECT_EQ(r->GroupNumberFromName(S(u"name")), 1);
    EXPECT_EQ(r->GroupNumberFromName(S(u"host")), 2);
    EXPECT_EQ(r->GroupNumberFromName(S(u"2")), 2);
    EXPECT_EQ(r->GroupNumberFromName(S(u"nope")), -1);
    Ref<Match> m = r->Match(S(u"bob"));
    Ref<Group> host = m->get_Groups()->get_Item(S(u"host"));
    EXPECT_FALSE(host->get_Success());
    EXPECT_EQ(U8(host->get_Value()), "");
    EXPECT_EQ(U8(m->get_Groups()->get_Item(S(u"name"))->get_Value()), "bob");
    Ref<Array<Ref<String>>> names = r->GetGroupNames();
    ASSERT_EQ(names->GetLength(), 3);
    EXPECT_EQ(U8((*names)[0]), "0");
    EXPECT_EQ(U8((*names)[2]), "host");
}

TEST(RegexTest, OptionsChangeMatching)
{
    struct Case
    {
        const char16_t* pattern;
        RegexOptions options;
        const char16_t* input;
        bool matches;
    };
    const Case cases[] = {
        {u"^abc$", RegexOptions::None, u"ABC", false},
        {u"^abc$", RegexOptions::IgnoreCase, u"ABC", true},
        {u"^b$", RegexOptions::None, u"a\nb\nc", false},
        {u"^b$", RegexOptions::Multiline, u"a\nb\nc", true},
        {u"a.c", RegexOptions::None, u"a\nc", false},
        {u"a.c", RegexOptions::Singleline, u"a\nc", true},
        {u"a b # comment", RegexOptions::IgnorePatternWhitespace, u"ab", true},
        {u"\\w+", RegexOptions::None, u"\u00e9t\u00e9", true}, // word characters are Unicode letters
        {u"\\d", RegexOptions::None, u"\u0663", true},         // and digits
        {u"abc$", RegexOptions::None, u"abc\n", true},         // $ before a final line break
    };
    for (const Case& c : cases)
        EXPECT_EQ(Regex::New(S(c.pattern), c.options)->IsMatch(S(c.input)), c.matches)
            << U8(S(c.pattern)) << " / " << U8(S(c.input));

    // Explicit capture leaves unnamed groups out of the numbering.
    EXPECT_EQ(Regex::New(S(u"(a)(?<b>b)"), RegexOptions::ExplicitCapture)->GroupCount(), 2);
    EXPECT_EQ(Regex::New(S(u"(a)(?<b>b)"))->GroupCount(), 3);
}

TEST(RegexTest, MatchesStepOverEmptyMatchesByOneUnit)
{
    struct Case
    {
        const char16_t* pattern;
        const char16_t* input;
        const char* expected; // index:value pairs
    };
    const Case cases[] = {
        {u"a*", u"baaa", "0: 1:aaa 4:"},
        {u"x*", u"abc", "0: 1: 2: 3:"},
        {u"x*|b", u"b", "0: 1:"}, // after the empty match at 0 the search resumes at 1
        {u"\\d+", u"a1b22c333", "1:1 3:22 6:333"},
        {u"z", u"abc", ""},
    };
    for (const Case& c : cases)
    {
        std::string got;
        Ref<MatchCollection> all = Regex::New(S(c.pattern))->Matches(S(c.input));
        for (const Ref<Match>& m : *all)
            got += (got.empty() ? "" : " ") + std::to_string(m->get_Index()) + ":" + U8(m->get_Value());
        EXPECT_EQ(got, c.expected) << U8(S(c.pattern));
    }
    Ref<MatchCollection> some = Regex::New(S(u"\\d"))->Matches(S(u"a1b2"), 2);
    ASSERT_EQ(some->get_Count(), 1);
    EXPECT_EQ(U8(some->get_Item(0)->get_Value()), "2");
    ExpectManagedException<ArgumentOutOfRangeException>([&] { some->get_Item(1); });
}

TEST(RegexTest, ReplaceSubstitutions)
{
    struct Case
    {
        const char16_t* pattern;
        const char16_t* input;
        const char16_t* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {u"(\\w+)@(\\w+)", u"ann@home bob@work", u"$2:$1", "home:ann work:bob"},
        {u"(?<user>\\w+)@\\w+", u"ann@home", u"${user}!", "ann!"},
        {u"\\d+", u"a12b", u"[$&]", "a[12]b"},
        {u"\\d+", u"a12b", u"[$0]", "a[12]b"},
        {u"b", u"abc", u"$`|$'", "aa|cc"},
        {u"b", u"abc", u"$_", "aabcc"},
        {u"(a)(b)?", u"a", u"<$+>", "<>"},
        {u"x", u"x", u"$$5", "$5"},
        {u"(x)", u"x", u"$10", "$10"},           // no group 10: literal
        {u"(x)", u"x", u"${nope}", "${nope}"},   // no such name: literal
        {u"(x)", u"x", u"cost $", "cost $"},
        {u"q", u"abc", u"Z", "abc"},
        {u"", u"ab", u"-", "-a-b-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(Regex::New(S(c.pattern))->Replace(S(c.input), S(c.replacement))), c.expected)
            << U8(S(c.pattern)) << " -> " << U8(S(c.replacement));

    Ref<Regex> digit = Regex::New(S(u"\\d"));
    EXPECT_EQ(U8(digit->Replace(S(u"1234"), S(u"#"), 2)), "##34");
    EXPECT_EQ(U8(digit->Replace(S(u"1234"), S(u"#"), 0)), "1234");
    Ref<MatchEvaluator> twice = MatchEvaluator::New([](Ref<Match> m) { return m->get_Value() + m->get_Value(); });
    EXPECT_EQ(U8(digit->Replace(S(u"a1b2"), twice)), "a11b22");
    EXPECT_EQ(U8(digit->Match(S(u"x7"))->Result(S(u"<$0>"))), "<7>");
}

TEST(RegexTest, SplitKeepsCapturedSeparators)
{
    auto split = [](const char16_t* pattern, const char16_t* input) {
        std::string out;
        Ref<Array<Ref<String>>> parts = Regex::New(S(pattern))->Split(S(input));
        for (int32_t i = 0; i < parts->GetLength(); ++i)
            out += (i ? "|" : "") + U8((*parts)[i]);
        return out;
    };
    EXPECT_EQ(split(u",", u"a,b,,c"), "a|b||c");
    EXPECT_EQ(split(u"(-)", u"1-2"), "1|-|2");
    EXPECT_EQ(split(u";", u"abc"), "abc");
}

TEST(RegexTest, EscapeMakesTextLiteral)
{
    Ref<String> text = S(u"a+b (c) $5.00 #1\t[x]");
    Ref<String> escaped = Regex::Escape(text);
    EXPECT_EQ(U8(escaped), "a\\+b\\ \\(c\\)\\ \\$5\\.00\\ \\#1\\t\\[x]");
    EXPECT_EQ(Regex::New(escaped)->Match(text)->get_Length(), text->Length());
}

TEST(RegexTest, Errors)
{
    const std::string message =
        ExpectManagedException<ArgumentException>([] { Regex::New(S(u"(unclosed")); });
    EXPECT_NE(message.find("parsing \"(unclosed\""), std::string::npos) << message;
    ExpectManagedException<ArgumentNullException>([] { Regex::New(nullptr); });
    ExpectManagedException<ArgumentNullException>([] { Regex::New(S(u"a"))->Match(nullptr); });
    ExpectManagedException<ArgumentOutOfRangeException>([] { Regex::New(S(u"a"))->Match(S(u"abc"), 4); });
    ExpectManagedException<ArgumentOutOfRangeException>([] { Regex::New(S(u"a"), static_cast<RegexOptions>(1 << 12)); });
    ExpectManagedException<NotSupportedException>([] { Regex::New(S(u"a"), RegexOptions::RightToLeft); });
    ExpectManagedException<NotSupportedException>([] { Match::get_Empty()->Result(S(u"x")); });
}

TEST(RegexTest, MatchLimitStopsRunawayBacktracking)
{
    // Nested quantifiers against a text that almost matches: exponential without a limit.
    Ref<String> input = String::New(std::string(28, 'a').append("!"));
    Ref<Regex> limited = Regex::New(S(u"^(a+)+$"), RegexOptions::None, 10000);
    ExpectManagedException<RegexMatchTimeoutException>([&] { limited->IsMatch(input); });
    ExpectManagedException<RegexMatchTimeoutException>([&] { limited->Replace(input, S(u"")); });
    // The same pattern on text it matches at once stays within the limit.
    EXPECT_TRUE(limited->IsMatch(String::New(std::string(28, 'a'))));
    EXPECT_EQ(limited->get_MatchLimit(), 10000u);
}
