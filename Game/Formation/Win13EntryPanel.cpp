#include "Game/Formation/Win13EntryPanel.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win13EntryPanel)

Win13EntryPanel* Win13EntryPanel::Find() { return SeamWindowLoaded(13) ? Instance() : nullptr; }
void Win13EntryPanel::SetEntry(uint32_t id, const System::Ref<System::String>& text, const std::vector<Win13EntryItem>& items, int32_t index)
{
    RecordCall("Win13EntryPanel", "SetEntry", id, text, items, index);
}
void Win13EntryPanel::SetMarks(const std::vector<uint8_t>& marks)
{
    RecordCall("Win13EntryPanel", "SetMarks", marks);
}
void Win13EntryPanel::SetSecondItem(uint32_t id, const Win13EntryItem& item)
{
    RecordCall("Win13EntryPanel", "SetSecondItem", id, item);
}
void Win13EntryPanel::Refresh() { RecordCall("Win13EntryPanel", "Refresh"); }
GAME_DEFINE_RECORD(Win13EntryItem, "", "Win13EntryItem", GAME_WIN13_ENTRY_ITEM_FIELDS)
} // namespace Game
