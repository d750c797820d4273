#include "Game/Data/Rows/TaskRows.h"

namespace Game
{
GAME_DEFINE_RECORD(TaskRow, "", "TaskRow", GAME_TASK_ROW_FIELDS)
} // namespace Game
