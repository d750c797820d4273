// The explorer's check of the texts shown, failing on unfilled formats and values without their text.

#include "Tools/GameSample/explorer/ExploreTextCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

TEST(ExploreTextCheck, TextsFailOnUnfilledFormatsAndValuesWithoutTheirText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"{0} gold", "an unfilled format {0}"},
        {"Level {12}", "an unfilled format {12}"},
        {"Gain %112&0% power", "an unfilled placeholder %112&0%"},
        {"Costs %101%", "an unfilled placeholder %101%"},
        {"True|3", "a value shown as \"True|\""},
        {"Power NaN", "\"NaN\" where a value belongs"},
        {"-nan", "\"nan\" where a value belongs"},
        {"null", "\"null\" where a value belongs"},
        {"Guild: null", "\"null\" where a value belongs"},
        {"Level 7", ""},
        {"50% more, 20% less", ""},
        {"Nullify the banner", ""},
        {"Nancy of the north", ""},
        {"{ braces }", ""},
        {"\xE5\x88\x98\xE5\xA4\x87 12", ""},
        {"", ""},
    };
    for (const auto& [text, fault] : cases)
        EXPECT_EQ(TextFault(text), fault) << text;
}
} // namespace
