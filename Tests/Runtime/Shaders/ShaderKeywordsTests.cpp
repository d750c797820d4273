#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(ShaderKeywords, BuiltinsParsingAndNames)
{
    ShaderKeywordMap::Cleanup();
    ShaderKeywordMap::Init();
    EXPECT_EQ(ShaderKeywordMap::Create("SPOT"), 0);
    EXPECT_EQ(ShaderKeywordMap::Create("LOD_FADE_CROSSFADE"), 30);
    EXPECT_STREQ(ShaderKeywordMap::GetName(200), "");
    EXPECT_STREQ(ShaderKeywordMap::GetName(-1), "");

    ShaderKeywordSet set;
    ParseShaderKeywords("  FOG_LINEAR   _EMISSION ", set);
    EXPECT_TRUE(set.IsEnabled(20));
    EXPECT_TRUE(set.IsEnabled(23));
    EXPECT_EQ(set.Count(), 2);
    std::string text;
    set.ToString(text);
    EXPECT_EQ(text, "FOG_LINEAR _EMISSION");

    ShaderKeywordSet sorted;
    sorted.Enable(23);
    sorted.Enable(0);
    sorted.ToString(text);
    EXPECT_EQ(text, "SPOT _EMISSION");
    ShaderKeywordSet().ToString(text);
    EXPECT_EQ(text, "");

    EXPECT_EQ(ShaderKeywordMap::Create("MY_FIRST_KEYWORD"), 31);
}

TEST(ShaderKeywords, LimitIsLoggedOnceAndIgnored)
{
    ShaderKeywordMap::Cleanup();
    ShaderKeywordMap::Init();
    for (int i = ShaderKeywordMap::Count(); i < kMaxShaderKeywords; ++i)
        ASSERT_EQ(ShaderKeywordMap::Create(("KW_" + std::to_string(i)).c_str()), i);
    LogCapture log;
    EXPECT_EQ(ShaderKeywordMap::Create("ONE_TOO_MANY"), -1);
    EXPECT_EQ(ShaderKeywordMap::Create("ONE_TOO_MANY"), -1);
    EXPECT_EQ(ShaderKeywordMap::Create("SPOT"), 0);
    ShaderKeywordSet set;
    ParseShaderKeywords("ONE_TOO_MANY SPOT", set);
    EXPECT_EQ(set.Count(), 1);
    ASSERT_GE(log.Size(), 1u);
    std::string message = log.Entries()[0].message;
    EXPECT_EQ(message.rfind("Maximum number (128) of shader keywords exceeded, keyword ONE_TOO_MANY will be ignored.\n"
                            "You will have to delete some shaders or make them use less keywords.\n"
                            "Keywords used in project now: DIRECTIONAL DIRECTIONAL_COOKIE",
                            0),
              0u);
    EXPECT_EQ(log.Entries()[0].mode, 1);
    ShaderKeywordMap::Cleanup();
    ShaderKeywordMap::Init();
}
}
