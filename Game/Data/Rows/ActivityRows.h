#pragma once
// The row of the timed activities of server module 19 (72 bytes in memory). Its kind byte says
// which feature owns it: 1-3 the scene activities, 4-7 the four tracks of window 60, 10 the
// chapter stages; the meaning of the index byte, the flags and the text ids depends on the kind.

#include "Game/Records/Record.h"

namespace Game
{
#define GAME_ACTIVITY_ROW_FIELDS(F)                                                              \
    F(int32_t, id, Public)                                                                       \
    F(uint16_t, value2, Public)                                                                  \
    F(uint8_t, kind, Public)                                                                     \
    F(uint8_t, index, Public)                                                                    \
    F(int32_t, nameTextId, Public)                                                               \
    F(int32_t, text2Id, Public)                                                                  \
    F(int32_t, captionTextId, Public)                                                            \
    F(uint16_t, effectRowId, Public)                                                             \
    F(uint16_t, value9, Public)                                                                  \
    F(int32_t, troopId, Public)                                                                  \
    F(int32_t, continueValue, Public)                                                            \
    F(uint16_t, rewardGroupId, Public)                                                           \
    F(uint16_t, rewardGroupId2, Public)                                                          \
    F(uint16_t, playerFlag, Public)                                                              \
    F(uint16_t, resetItemId, Public)                                                             \
    F(uint16_t, minLevel, Public)                                                                \
    F(uint8_t, dailyLimit, Public)                                                               \
    F(uint16_t, counterId, Public)                                                               \
    F(uint8_t, value19, Public)                                                                  \
    F(uint8_t, requirementKind, Public)                                                          \
    F(uint8_t, requirementValue, Public)                                                         \
    F(uint16_t, prerequisiteFlag, Public)                                                        \
    F(uint16_t, clearedFlag, Public)                                                             \
    F(uint16_t, doneFlag, Public)                                                                \
    F(int32_t, lockHintTextId, Public)                                                           \
    F(uint16_t, unlockFlag, Public)                                                              \
    F(uint16_t, value26, Public)                                                                 \
    F(int32_t, textId64, Public)                                                                 \
    F(uint8_t, channel, Public)
GAME_DECLARE_RECORD(ActivityRow, GAME_ACTIVITY_ROW_FIELDS);
} // namespace Game
