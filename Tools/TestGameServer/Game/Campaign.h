#pragma once
// The stage campaign's rules as the campaign (CampaignFeature.cpp) and the stages' battles
// (BattleFeature.cpp) share them: a stage's row, whether it is open, its attempts of the day and its
// stars.

#include "Tools/TestGameServer/Game/GameMode.h"

#include <cstdint>
#include <optional>

namespace Tools::Game
{
// A stage of the campaign (StageRow of campaign.json): key part x 100000 + chapter x 1000 + stage x
// 10 + difficulty.
struct Stage
{
    int64_t id = 0;
    int64_t energy = 0;        // value5: what a fight costs
    int64_t rewardGroup = 0;   // value8
    int64_t setup = 1;         // value9: the enemy wave's set-up (BattleSetupRow)
    int64_t counter = 0;       // value10: the attempt counter (a step byte of the game)
    int64_t dailyLimit = 0;    // value11: attempts a day (0: no limit)
    int64_t prerequisite = 0;  // flagId2: the stage flag that opens it
    int64_t stars[3] = {0, 0, 0}; // flagId, value16, value18: the stage flags of its stars
};

std::optional<Stage> FindStage(const GameContent& content, int64_t id);
// The attempts of window 48's activity as a stage's (ActivityFeature.cpp): its step byte, its daily
// limit, and as its id the activity's negated, apart from the stages' own; none for no such activity.
std::optional<Stage> ActivityAttempts(const GameContent& content, int64_t id);
bool StageOpen(Request& r, const Stage& stage);
int StarsOf(Request& r, const Stage& stage);
// The attempts used today and what is left of the day's (a large number for a stage without a limit).
int64_t AttemptsUsed(Request& r, const Stage& stage);
int64_t AttemptsLeft(Request& r, const Stage& stage);
// Uses n attempts (or sets the count back to 0 with reset) and tells the game (6,3).
void UseAttempts(Request& r, const Stage& stage, int64_t n);
void ResetAttempts(Request& r, const Stage& stage);
// The stars a won battle earns (the stage flags, told with 6,1) and its first clear for the records.
void WinStage(Request& r, const Stage& stage, bool thirdStar);
// The rewards of one run of the stage: its reward group, given as far as they fit, and told as the
// reward list of the reason (1: a battle's result window, 3: a sweep's list).
void GiveRunRewards(Request& r, const Stage& stage, int runs, uint8_t reason);
} // namespace Tools::Game
