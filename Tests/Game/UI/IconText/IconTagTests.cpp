#include "Game/UI/IconText/IconTags.h"
#include "Platform/Managed/Runtime.h"

#include <gtest/gtest.h>

#include <string>

using namespace Game;
using System::Ref;

namespace
{
const bool g_IconRuntime = (System::RuntimeInitialize("Icon Test Domain"), true);

std::string Describe(const std::vector<Ref<InlineIconEntry>>& entries)
{
    std::string out;
    for (const Ref<InlineIconEntry>& e : entries)
        out += e->spriteName->ToUtf8() + "@" + std::to_string(e->vertexIndex) + " x" + std::to_string(e->scale) + " y" +
               std::to_string(e->offsetY) + ";";
    return out;
}
} // namespace

TEST(IconTagTest, TagsInOrderWithTheirLastQuad)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"no tags here", ""},
        {"{icon:gold,1,0}", "gold@59 x1.000000 y0.000000;"}, // 15 units: quad 14, vertex 59
        {"Pay 5 {icon:gold,0.5,-2} and {icon:gem,1.25,3}!",
         "gold@95 x0.500000 y-2.000000;gem@183 x1.250000 y3.000000;"},
        {"{icon:two\nlines, 2 ,1e1}", "two\nlines@95 x2.000000 y10.000000;"}, // blanks and a line break
        {"{icon:bad,x,1} {icon:ok,1,1,000}", "ok@127 x1.000000 y1000.000000;"},   // a tag that is no number is skipped
        {"{icon:,1,1}", ""},                                                         // every group needs text
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(IconTags::Parse(System::String::New(c.text))), c.expected) << c.text;
    EXPECT_TRUE(IconTags::Parse(nullptr).empty());
}

TEST(IconTagTest, CostlyTextStopsAtTheMatchLimit)
{
    // Many openings that never close: every search fails only after long backtracking.
    std::string text = "{icon:ok,1,2} ";
    for (int i = 0; i < 4000; ++i)
        text += "{icon:a,b,";
    const auto entries = IconTags::Parse(System::String::New(text));
    ASSERT_GE(entries.size(), 1u);
    EXPECT_EQ(entries[0]->spriteName->ToUtf8(), "ok");
}
