#pragma once
// The entry panel of window 13: three entries of two items each.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"
#include "Game/Records/Record.h"

#include <cstdint>
#include <vector>

namespace Game
{
#define GAME_WIN13_ENTRY_ITEM_FIELDS(F)                                                          \
    F(uint16_t, D, Public)                                                                       \
    F(uint16_t, A, Public)                                                                       \
    F(uint16_t, B, Public)                                                                       \
    F(uint32_t, C, Public)                                                                       \
    F(uint8_t, E, Public)
// An item of an entry of window 13's entry panel (on the wire: a, b, c, d, e).
struct Win13EntryItem
{
    GAME_RECORD(Win13EntryItem, GAME_WIN13_ENTRY_ITEM_FIELDS)
};

class Win13EntryPanel final : public Singleton<Win13EntryPanel>
{
    ZORVO_CLASS(Win13EntryPanel, Singleton<Win13EntryPanel>)

    // The view while window 13 is loaded as it, else null.
    static Win13EntryPanel* Find();
    void SetEntry(uint32_t id, const System::Ref<System::String>& text, const std::vector<Win13EntryItem>& items, int32_t index);
    // Byte k becomes the last byte of item k mod 2 of entry k div 2.
    void SetMarks(const std::vector<uint8_t>& marks);
    void SetSecondItem(uint32_t id, const Win13EntryItem& item);
    // When window 13 is shown.
    void Refresh();
};
} // namespace Game
