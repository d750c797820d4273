#pragma once
// The dialogue scripts of window 46 by script id: steps in order, each spoken by a speaker kind
// (1 the player's character, 3-7 the script's other speakers) or a choice (kind 2), ended by the
// array's end or a step of kind 0 (16 bytes a step in memory). In the table file a script holds 30
// steps of five text ids each; the unused ones are of kind 0.

#include "Game/Records/Record.h"

namespace Game
{
// Text step: the ids of the line's pieces (0 = none). Choice step: entry 0 the prompt, entries 1-4
// the four choice labels.
#define GAME_DIALOGUE_STEP_FIELDS(F)                                                             \
    F(uint8_t, kind, Public)                                                                     \
    F(uint8_t, unitType, Public)                                                                 \
    F(uint8_t, value3, Public)                                                                   \
    F(uint8_t, style, Public)                                                                    \
    F(System::Ref<System::Array<int32_t>>, textIds, Public | FixedSize(5))
GAME_DECLARE_RECORD(DialogueStep, GAME_DIALOGUE_STEP_FIELDS);

#define GAME_DIALOGUE_SCRIPT_ROW_FIELDS(F)                                                       \
    F(int32_t, id, Public)                                                                       \
    F(System::Ref<System::Array<DialogueStep>>, steps, Public | FixedSize(30))
GAME_DECLARE_RECORD(DialogueScriptRow, GAME_DIALOGUE_SCRIPT_ROW_FIELDS);
} // namespace Game
