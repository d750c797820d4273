#pragma once
// The entries of window 118: each with its code, id, mark, value, text, item list and reward list;
// the selected entry and code, the mode, six values and the progress and detail texts.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
struct PacketBuffer;

class Win118Ctrl final : public Singleton<Win118Ctrl>
{
    ZORVO_CLASS(Win118Ctrl, Singleton<Win118Ctrl>)

    void SetProgressText(const System::Ref<System::String>& text);
    void SetDetailText(const System::Ref<System::String>& text);
    // The text of the entry whose code is the selected code; empty when none.
    System::Ref<System::String> GetCurrentName() const { return System::String::Empty(); }
    // The code of the entry at the selected index.
    uint16_t GetCurrentEntryCode() const { return 0; }
    // Codes 47-51 only: mode 1, no selected entry or code, the cached texts emptied.
    void ResetForCode(uint16_t code);
    void SetSelectedCode(uint16_t code);
    void OnSub29Reply(uint8_t result, uint16_t code);
    // Result 1: a count byte and that many items (u16 id, text, three bytes) into the current entry;
    // other results show the result message.
    void OnSub30Reply(uint8_t result, PacketBuffer& payload);
    void ShowResultMessage(uint8_t result);
    void ClearEntryTexts();
    void SetEntryTexts(uint16_t id, uint8_t mark, uint16_t value, const System::Ref<System::String>& text);
    // Six u16 into the value array.
    void ReadValueArray(PacketBuffer& payload);
    void ClearTexts();
    // The two value texts the main window's event panel shows.
    System::Ref<System::String> firstValueText;
    System::Ref<System::String> secondValueText;
    System::Ref<System::String> GetFirstValueText() const { return firstValueText; }
    System::Ref<System::String> GetSecondValueText() const { return secondValueText; }
};
} // namespace Game
