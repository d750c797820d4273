// The link markup: tags replaced by their display text with their kinds, numbers, spans and
// underline marks, tags that match no kind ending the parse, and the model that keeps a text's links
// and raises the hub's link-clicked event for one of them.
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/RichText/RichTextLabel.h"
#include "Tests/Game/UI/RichText/LinkClicks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Game;
using System::Ref;
using System::String;

namespace
{
Ref<String> S(const std::string& s) { return String::New(s); }
std::string U(const Ref<String>& s) { return s.Get() ? s->ToUtf8() : std::string("<null>"); }

constexpr int32_t kNone = LinkRecord::kNoParameter;

struct ExpectedLink
{
    int32_t kind, start, end;
    std::vector<int32_t> parameters; // the rest are kNone
    std::string text;
    bool underline = false;
};

struct ParseCase
{
    const char* name;
    std::string text;
    std::string display;
    std::vector<ExpectedLink> links;
};

} // namespace

TEST(LinkMarkupTest, TagsBecomeTheirDisplayTextsWithKindNumbersAndSpans)
{
    const ParseCase cases[] = {
        {"no tags", "plain <color=#ff0000>text</color>", "plain <color=#ff0000>text</color>", {}},
        {"kind 1", "a[link]1:4,5,6:Sword[/link]b", "aSwordb", {{1, 1, 6, {4, 5, 6}, "Sword"}}},
        {"kind 2 and kind 4 in order",
         "[link]2:7,8:AB[/link] and [link]4:9,10:CD[/link]",
         "AB and CD",
         {{2, 0, 2, {7, 8}, "AB"}, {4, 7, 9, {9, 10}, "CD"}}},
        {"kind 3 fills seven numbers", "[link]3:1,2,3,4,5,6,7:X[/link]", "X", {{3, 0, 1, {1, 2, 3, 4, 5, 6, 7}, "X"}}},
        {"kinds 5 to 9 one number each",
         "[link]5:11:a[/link][link]6:12:b[/link][link]7:13:c[/link][link]8:14:d[/link][link]9:15:e[/link]",
         "abcde",
         {{5, 0, 1, {11}, "a"}, {6, 1, 2, {12}, "b"}, {7, 2, 3, {13}, "c"}, {8, 3, 4, {14}, "d"}, {9, 4, 5, {15}, "e"}}},
        {"underline mark", "x[link]5:3:_Open[/link]", "xOpen", {{5, 1, 5, {3}, "Open", true}}},
        {"the same tag twice: one record at the first place",
         "[link]5:1:Hi[/link]-[link]5:1:Hi[/link]",
         "Hi-Hi",
         {{5, 0, 2, {1}, "Hi"}}},
        {"a tag of no kind ends the parse",
         "[link]5:1:A[/link] [link]0:1:B[/link] [link]5:2:C[/link]",
         "A [link]0:1:B[/link] [link]5:2:C[/link]",
         {{5, 0, 1, {1}, "A"}}},
        {"a tag completed by a replaced one ends the parse",
         "[link]5:1:[link]5:2:B[/link][/link]",
         "[link]5:1:B[/link]",
         {{5, 10, 11, {2}, "B"}}},
        {"a number beyond 32 bits reads 0", "[link]5:99999999999:N[/link]", "[link]5:99999999999:N[/link]", {}},
        {"a number of ten digits above the range reads 0", "[link]5:4294967296:N[/link]", "N", {{5, 0, 1, {0}, "N"}}},
        {"a display text over two lines", "[link]6:2:AA\nBB[/link]", "AA\nBB", {{6, 0, 5, {2}, "AA\nBB"}}},
        {"the empty text", "", "", {}},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<String> display;
        const std::vector<LinkRecord> links = LinkMarkupParser::ParseText(S(c.text), display);
        EXPECT_EQ(U(display), c.display);
        ASSERT_EQ(links.size(), c.links.size());
        for (size_t i = 0; i < links.size(); ++i)
        {
            const LinkRecord& got = links[i];
            const ExpectedLink& want = c.links[i];
            EXPECT_EQ(got.id, static_cast<int32_t>(i));
            EXPECT_EQ(got.kind, want.kind);
            EXPECT_EQ(got.start, want.start);
            EXPECT_EQ(got.end, want.end);
            EXPECT_EQ(U(got.text), want.text);
            EXPECT_EQ(got.underline, want.underline);
            for (size_t p = 0; p < got.parameters.size(); ++p)
                EXPECT_EQ(got.parameters[p], p < want.parameters.size() ? want.parameters[p] : kNone) << "parameter " << p;
        }
    }
}

TEST(LinkMarkupTest, ACostlyTextKeepsTheLinksFoundAndStopsWithoutThrowing)
{
    std::string text = "[link]5:1:A[/link]";
    for (int i = 0; i < 2000; ++i)
        text += "[link]5:1:" + std::string(500, 'x');
    Ref<String> display;
    const std::vector<LinkRecord> links = LinkMarkupParser::ParseText(S(text), display);
    ASSERT_GE(links.size(), 1u);
    EXPECT_EQ(U(links[0].text), "A");
    // More tags than a text may carry stop at the cap.
    std::string many;
    for (int i = 0; i < LinkMarkupParser::kMaxLinks + 10; ++i)
        many += "[link]5:" + std::to_string(i) + ":v" + std::to_string(i) + "[/link]";
    EXPECT_EQ(LinkMarkupParser::ParseText(S(many), display).size(), static_cast<size_t>(LinkMarkupParser::kMaxLinks));
}

TEST(LinkTextModelTest, KeepsLinksAcrossTheEmptyTextAndRaisesACopyOfTheClickedOne)
{
    LinkClicks clicks;
    LinkTextModel model;
    EXPECT_FALSE(model.HasLinks());
    model.OnLinkClicked(0);
    EXPECT_TRUE(clicks.heard.empty());

    model.set_text(S("[link]5:1:One[/link] [link]7:2:Two[/link]"));
    EXPECT_EQ(U(model.get_text()), "One Two");
    ASSERT_TRUE(model.HasLinks());
    // The empty text is not parsed: the links of the last parse stay.
    model.set_text(String::Empty());
    EXPECT_EQ(U(model.get_text()), "");
    ASSERT_TRUE(model.HasLinks());
    EXPECT_EQ(model.get_links()->size(), 2u);

    model.OnLinkClicked(1);
    ASSERT_EQ(clicks.heard.size(), 1u);
    EXPECT_EQ(clicks.heard[0].id, 1);
    EXPECT_EQ(clicks.heard[0].kind, 7);
    EXPECT_EQ(U(clicks.heard[0].text), "Two");
    for (int32_t outside : {-1, 2, 100})
        model.OnLinkClicked(outside);
    EXPECT_EQ(clicks.heard.size(), 1u);

    LinkRecord changed = (*model.get_links())[0];
    changed.end = 99;
    model.SetLink(0, changed);
    model.SetLink(5, changed);
    model.SetLink(-1, changed);
    EXPECT_EQ((*model.get_links())[0].end, 99);
    EXPECT_EQ(model.get_links()->size(), 2u);

    // A text without tags gives an empty list and stays as it is.
    model.set_text(S("plain"));
    EXPECT_EQ(U(model.get_text()), "plain");
    EXPECT_FALSE(model.HasLinks());
    ASSERT_TRUE(model.get_links().has_value());
    model.OnLinkClicked(0);
    EXPECT_EQ(clicks.heard.size(), 1u);

    LinkRecord reset = changed;
    reset.Reset();
    EXPECT_EQ(reset.end, 0);
    EXPECT_EQ(reset.parameters[0], kNone);
    EXPECT_EQ(U(reset.text), "");
}
