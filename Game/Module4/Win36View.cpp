#include "Game/Module4/Win36View.h"

#include "Game/Module4/Win36Panels.h"
#include "Game/UI/GameUi.h"

namespace Game
{
GAME_DEFINE_RECORD(Win36StageEntry, "", "Win36StageEntry", GAME_WIN36_STAGE_ENTRY_FIELDS)
GAME_DEFINE_RECORD(SlotRecord, "", "SlotRecord", GAME_SLOT_RECORD_FIELDS)
GAME_DEFINE_RECORD(RivalRecord, "", "RivalRecord", GAME_RIVAL_RECORD_FIELDS)

static_assert(Win36StageEntry::PackedSize() == 5 && SlotRecord::PackedSize() == 1 + 3 * 5 + 2 + 8);
static_assert(RivalRecord::PackedSize() == 4 + 1 + 1 + 1 + 8);

Win36View* Win36View::Find()
{
    System::Ref<System::Object> window = UIManager::GetWindow(kWindowId);
    return window.Get() ? dynamic_cast<Win36View*>(window.Get()) : nullptr;
}
} // namespace Game
