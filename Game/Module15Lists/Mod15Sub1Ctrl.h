#pragma once
// The timed entries of module 15 (activity packages, loaded on demand by id, with the loads waiting
// for them), the requests (15,3) and (15,4) on an entry and the dispatch of their answers to the
// features that installed a handler, the run-time overrides of the feature rows (15,50), the
// module-10 entry list shown by the main menu (window 51) and the special scenes of the home map.

#include "Game/Foundation/Hook.h"

#include "Game/Foundation/Singleton.h"
#include "Game/Module15Lists/ActivePackage.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace Game
{
struct PacketBuffer;

class Mod15Sub1Ctrl final : public Singleton<Mod15Sub1Ctrl>
{
    ZORVO_CLASS(Mod15Sub1Ctrl, Singleton<Mod15Sub1Ctrl>)

public:
    // An entry of the module-10 list of window 51 ((10,28), (10,29)).
    struct ListEntry
    {
        uint16_t id = 0;
        uint32_t value = 0;
        System::Ref<System::String> text;
    };

    // What the controller asks of the features above it. An answer of a request is handed to the
    // feature that installed a handler for its value; without one the answer is recorded
    // (Game/Foundation/ReplySink.h).
    struct Hooks
    {
        // (15,3) with result 1: the value of the answer.
        std::map<uint16_t, std::function<void()>> sub3;
        // (15,4) with result 1: the value, and the rest of the answer for the values that carry more.
        std::map<uint16_t, std::function<void(PacketBuffer& rest)>> sub4;
        // (15,4) refused: before the message (window 90's claim state when it is shown).
        Hook<void()> sub4Refused{"Mod15Sub1Ctrl::Hooks", "sub4Refused"};
        // The entry of the special scene of map kind 23 (window 118's), 0 without one.
        Hook<uint16_t()> kind23EntryId{"Mod15Sub1Ctrl::Hooks", "kind23EntryId",
                                       "the holdings controller keeps no timed entry of its own: on a map of kind 23 the "
                                       "event's time left reads 0 and nothing is loaded"};
        // The main window's event panel (refresh flag), and the travel to a map.
        Hook<void(bool)> refreshEventPanel{"Mod15Sub1Ctrl::Hooks", "refreshEventPanel"};
        Hook<void(uint16_t mapId)> travelToMap{"Mod15Sub1Ctrl::Hooks", "travelToMap"};
        // The views of the module-10 list after it changed (window 51 is refreshed by the list).
        Hook<void()> listChanged{"Mod15Sub1Ctrl::Hooks", "listChanged"};
    };
    static Hooks& GetHooks();

    // ---- Timed entries ----
    // Makes the entry current (creating its package on first use). A loaded entry answers at once
    // with (true, entry); otherwise the handler waits for the entry and (15,2) asks for it, once
    // while loads of that id wait.
    void LoadEntry(uint16_t entryId, ActivePackageHandler handler);
    // The package of an id, or null when none was made.
    ActivePackageRef GetEntry(uint16_t entryId) const;
    ActivePackageRef GetCurrent() const { return m_Current; }
    size_t PendingLoadCount() const { return m_PendingLoads.size(); }
    // 15:1: u8 count and that many timed-entry records (a record that fails to read is logged and
    // ends the list); each fills the package of its id; then every waiting load whose entry is
    // loaded hears (true, entry).
    void ReadEntries(PacketBuffer& payload);
    // Every waiting load of the id hears (false, null) and is dropped.
    void FailPendingLoads(uint16_t entryId);

    // (15,3): u16 entry id and the staged bytes. An entry that is not loaded shows the failure
    // text; one that is not available (its message shown) sends nothing.
    void SendSub3(uint16_t entryId, const System::Ref<System::Array<uint8_t>>& staged = nullptr);
    // (15,4): u16 value and the extra bytes when given. SendSub4Plain: without.
    void SendSub4(uint16_t value, const System::Ref<System::Array<uint8_t>>& extra = nullptr);
    void SendSub4Plain(uint16_t value) { SendSub4(value, nullptr); }
    // 15:3: u8 result, u16 value: result 1 hands the value to its handler (value 1 also plays
    // sound 1019); other results show the module-15 result message of the code.
    void OnSub3Reply(PacketBuffer& payload);
    // 15:4: u8 result, u16 value and, for values that carry more, the rest; result 1 hands the value
    // and the rest to its handler; other results run the refusal hook, then the result message.
    void OnSub4Reply(PacketBuffer& payload);
    // The module-15 result message of a code: codes 2-19 their own texts, others text 980024.
    static void ShowResultMessage(uint8_t code);

    // 15:50: u8 count, per element a feature row to overwrite (u16 id, u16 key, u16, its ten u32
    // parameters, u16 list id), that list's u8 n values (u8 tier, u32), its u8 n reward groups (u16
    // per tier in order) and u8 n reward entries (u8 tier, u16 item id, u32 amount) that replace
    // the entries of the tier's reward group; then the three-list controller rebuilds its lists.
    // Alias: OnConfigOverrides.
    void ReadSub50Lists(PacketBuffer& payload);
    void OnConfigOverrides(PacketBuffer& payload) { ReadSub50Lists(payload); }

    // ---- The module-10 list of window 51 ----
    void ClearEntries();
    // Replaces an entry with the same id (at its place), else appends.
    void AddEntry(uint16_t id, uint32_t value, const System::Ref<System::String>& text);
    // Sorts the entries by value, highest first (ties keep their order), and tells their views.
    void FinishEntries();
    // The value of the id's entry (none: nothing), then FinishEntries.
    void UpdateEntry(uint16_t id, uint32_t value);
    const std::vector<ListEntry>& GetListEntries() const { return m_List; }
    // Refreshes window 51 when it is loaded.
    void RefreshMainMenu();

    // ---- Special scenes ----
    // The home map's kind is 12 or 23.
    static bool IsSpecialScene();
    // The entry of the scene's event: 38 for kind 12, the hook's for kind 23, 0 elsewhere.
    uint16_t GetSpecialEntryId() const;
    // Seconds until the event's entry ends (0 when past); an entry that is not loaded is loaded
    // and answers 0 meanwhile.
    int64_t GetSpecialTimeLeft();
    // Text 210551 with k and the list's entry k (1-3): its text and value; empty when the entry is
    // missing or the list is empty.
    System::Ref<System::String> GetSpecialValueText(int32_t k) const;
    // The event panel of the main window and window 51.
    void RefreshSpecialScene();
    // A confirmation to travel to map 10027 (kind 12) or 10037 (kind 23); nothing elsewhere.
    void ConfirmLeaveSpecialMap();

    void Reset();
    static void ResetForTests();

private:
    struct PendingLoad
    {
        uint16_t entryId = 0;
        ActivePackageHandler handler;
    };
    ActivePackageRef MakeEntry(uint16_t entryId);
    void RunPendingLoads();
    std::vector<PendingLoad> TakePendingLoads(const std::function<bool(uint16_t entryId)>& which);

    std::map<uint16_t, ActivePackageRef> m_Entries;
    ActivePackageRef m_Current;
    std::vector<PendingLoad> m_PendingLoads;
    std::vector<ListEntry> m_List;
};
} // namespace Game
