#pragma once
// The timed entries of module 15 (loaded on demand by id, with the loads waiting for them), the
// entry list of the main menu (window 51) and the module-15 activity lists; it reads several
// replies itself.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Game/Module15Lists/ActivePackage.h"

#include <cstdint>

namespace Game
{
struct PacketBuffer;

class Mod15Sub1Ctrl final : public Singleton<Mod15Sub1Ctrl>
{
    ZORVO_CLASS(Mod15Sub1Ctrl, Singleton<Mod15Sub1Ctrl>)

    // Refreshes window 51 when it is loaded and alive.
    void RefreshMainMenu();
    void ClearEntries();
    // Replaces an entry with the same id.
    void AddEntry(uint16_t id, uint32_t value, const System::Ref<System::String>& text);
    // Sorts the entries and refreshes their views.
    void FinishEntries();
    void UpdateEntry(uint16_t id, uint32_t value);
    // Every queued load of the id is called back with failure and dropped.
    void FailPendingLoads(uint16_t entryId);
    // 15:1: u8 count and that many timed-entry records (a record that fails to read ends the list).
    void ReadEntries(PacketBuffer& payload);
    // 15:3: u8 result, u16 value.
    void OnSub3Reply(PacketBuffer& payload);
    // 15:4: u8 result, u16 value and, for two values, one or two more bytes.
    void OnSub4Reply(PacketBuffer& payload);
    // 15:50: the activity lists, whose layout follows the activity rows.
    void ReadSub50Lists(PacketBuffer& payload);
    // Makes the entry current; the callback hears (loaded, entry), at once when it is loaded,
    // else after (15,2) with the id was answered.
    void LoadEntry(uint16_t entryId, const System::Ref<ActivePackageHandler>& callback);
    // (15,3) with the id when the entry is available; the callback hears the reply.
    void SendSub3(uint16_t entryId, const System::Ref<System::Action<bool>>& callback);
    // (15,4) with the value and the extra payload (null: none); SendSub4Plain without extra.
    void SendSub4(uint16_t value, const System::Ref<System::Array<uint8_t>>& extra);
    void SendSub4Plain(uint16_t value);
};
} // namespace Game
