#include "Game/Data/Rows/ActivityRows.h"

#include "Game/Data/Tables/TableFormat.h"

#include <cstddef>

namespace Game
{
// The fields sit where the features read them in the 72-byte row.
static_assert(sizeof(ActivityRow) == 72 && offsetof(ActivityRow, kind) == 6 && offsetof(ActivityRow, index) == 7 &&
              offsetof(ActivityRow, nameTextId) == 8 && offsetof(ActivityRow, captionTextId) == 16 &&
              offsetof(ActivityRow, effectRowId) == 20 && offsetof(ActivityRow, troopId) == 24);
static_assert(offsetof(ActivityRow, continueValue) == 28 && offsetof(ActivityRow, rewardGroupId) == 32 &&
              offsetof(ActivityRow, playerFlag) == 36 && offsetof(ActivityRow, resetItemId) == 38 &&
              offsetof(ActivityRow, minLevel) == 40 && offsetof(ActivityRow, dailyLimit) == 42 &&
              offsetof(ActivityRow, counterId) == 44);
static_assert(offsetof(ActivityRow, requirementKind) == 47 && offsetof(ActivityRow, requirementValue) == 48 &&
              offsetof(ActivityRow, prerequisiteFlag) == 50 && offsetof(ActivityRow, clearedFlag) == 52 &&
              offsetof(ActivityRow, doneFlag) == 54 && offsetof(ActivityRow, lockHintTextId) == 56 &&
              offsetof(ActivityRow, unlockFlag) == 60 && offsetof(ActivityRow, textId64) == 64 &&
              offsetof(ActivityRow, channel) == 68);
// In the table file the fields follow one another without padding.
static_assert(TableLayoutIs<ActivityRow>(67, {{"counterId", 43}, {"channel", 66}}));

GAME_DEFINE_RECORD(ActivityRow, "", "ActivityRow", GAME_ACTIVITY_ROW_FIELDS)
} // namespace Game
