#include "Game/Data/Rows/DialogueRows.h"

#include <cstddef>

namespace Game
{
// Four bytes, then the text ids (a reference) on its own 8-byte place.
static_assert(sizeof(DialogueStep) == 16 && offsetof(DialogueStep, style) == 3 && offsetof(DialogueStep, textIds) == 8);

GAME_DEFINE_RECORD(DialogueStep, "", "DialogueStep", GAME_DIALOGUE_STEP_FIELDS)
GAME_DEFINE_RECORD(DialogueScriptRow, "", "DialogueScriptRow", GAME_DIALOGUE_SCRIPT_ROW_FIELDS)
} // namespace Game
