// Log calls written through the level macros disappear, arguments included, where none of their
// symbols is defined. This file decides its own symbols before including the header.
#undef ZORVO_SYMBOL_DEBUG_LEVEL_LOG
#undef ZORVO_SYMBOL_DEBUG_LEVEL_WARN
#undef ZORVO_SYMBOL_DEBUG_LEVEL_ERROR
#define ZORVO_SYMBOL_DEBUG_LEVEL_LOG 1
#include "Game/Log/GameLog.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int>* g_Levels = nullptr;

System::Ref<System::String> Counted(int& evaluations)
{
    ++evaluations;
    return System::String::New("text");
}
} // namespace

TEST(GameLog, WithTheFirstLevelAloneOnlyItsCallsRemainAndTheOthersDoNotEvaluateTheirArguments)
{
    std::vector<int> levels;
    g_Levels = &levels;
    Game::GameLog::SetObserverForTests([](int level, const System::Ref<System::String>&, const Game::GameLog::ArgArray& args) {
        g_Levels->push_back(level * 10 + args->GetLength());
    });
    int evaluations = 0;
    GAME_LOG1(Counted(evaluations), 1, System::String::New("x"));
    GAME_LOG2(Counted(evaluations));
    GAME_LOG3(Counted(evaluations));
    Game::GameLog::SetObserverForTests(nullptr);
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(levels, (std::vector<int>{12}));
}
