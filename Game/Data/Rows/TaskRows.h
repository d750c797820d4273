#pragma once
// A row of the task table: a task with its category, display order, condition and reward.

#include "Game/Records/Record.h"

#include <cstddef>

namespace Game
{
// visibility: 0 never listed, 1 listed, 2 hidden for client variant 2, 3 hidden for variant 1.
// param is the condition's value (a milestone's point threshold; the argument of a table-driven web
// task); paramId and target2 serve the condition kinds that need a second value.
#define GAME_TASK_ROW_FIELDS(F)                                                                  \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, category, Public)                                                                 \
    F(uint16_t, order, Public)                                                                   \
    F(uint8_t, icon, Public)                                                                     \
    F(uint16_t, reachedFlag, Public)                                                             \
    F(uint16_t, rewardGroup, Public)                                                             \
    F(uint16_t, claimedFlag, Public)                                                             \
    F(uint8_t, kind, Public)                                                                     \
    F(uint32_t, param, Public)                                                                   \
    F(uint32_t, paramId, Public)                                                                 \
    F(uint32_t, target2, Public)                                                                 \
    F(uint8_t, visibility, Public)
GAME_DECLARE_RECORD(TaskRow, GAME_TASK_ROW_FIELDS);
static_assert(offsetof(TaskRow, param) == 16, "the condition value sits at row offset 16");
} // namespace Game
