#include "Game/Config/GameBuildConfig.h"

#include <gtest/gtest.h>

using Game::GameBuildConfig;

// The build this test runs in keeps the shipped symbols (HK, Release, ZORVO_IOS) unless configured
// otherwise; the expected values follow the symbols the compiler saw.
TEST(GameBuildConfig, SetUpValuesUntilTheDefaultsAreAppliedThenTheSymbolsValues)
{
    GameBuildConfig::ResetForTests();
    EXPECT_EQ(GameBuildConfig::RawEdition(), 0);
    EXPECT_EQ(GameBuildConfig::RawBuildKind(), 0);
    EXPECT_EQ(GameBuildConfig::RawPlatform(), 13);
#if defined(ZORVO_SYMBOL_HK) && defined(ZORVO_SYMBOL_Release) && defined(ZORVO_SYMBOL_ZORVO_IOS)
    EXPECT_EQ(GameBuildConfig::Edition(), 2);
    EXPECT_EQ(GameBuildConfig::BuildKind(), 3);
    EXPECT_EQ(GameBuildConfig::Platform(), 9);
#else
    GTEST_SKIP() << "not the shipped symbol set";
#endif
}
