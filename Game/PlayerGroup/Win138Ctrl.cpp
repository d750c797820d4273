#include "Game/PlayerGroup/Win138Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win138Ctrl)

void Win138Ctrl::SetEntries(const std::vector<ShortByteInt>& entries)
{
    RecordCall("Win138Ctrl", "SetEntries", entries);
}
GAME_DEFINE_RECORD(ShortByteInt, "", "ShortByteInt", GAME_SHORT_BYTE_INT_FIELDS)
} // namespace Game
