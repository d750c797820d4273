#pragma once
// The state of the logged-in player: the login words, the account profile, and the compact
// progress stores (two flag sets, the id/value counter list, keyed entries, two four-bit tables and
// the feature switches), as the login and account messages fill them.

#include "Game/Foundation/Singleton.h"
#include "Game/Foundation/Observable.h"
#include "Game/Records/PlayerRecords.h"
#include "Game/Records/PlayerStateRecords.h"

#include <cstdint>

namespace Game
{
class PlayerData final : public Singleton<PlayerData>
{
    ZORVO_CLASS(PlayerData, Singleton<PlayerData>)

    static constexpr int32_t kFlagBytes = 1024;
    static constexpr int32_t kCounterCount = 100;
    static constexpr int32_t kFlagBBytes = 512;
    static constexpr int32_t kKeyedEntryCount = 20;
    static constexpr int32_t kStepBytes = 512;
    static constexpr int32_t kStageBytes = 50;
    static constexpr int32_t kSwitchBytes = 8;

#define GAME_PLAYER_DATA_FIELDS(F)                                                               \
    F(uint16_t, ServerId, Public)                                                                \
    F(uint16_t, LoginWord2, Public)                                                              \
    F(uint16_t, LoginWord1, Public)                                                              \
    F(PlayerProfile, Profile, Public)                                                            \
    F(System::Ref<System::Array<CounterEntry>>, Counters, Public)                                \
    F(System::Ref<System::Array<uint8_t>>, Flags, Public)                                        \
    F(System::Ref<System::Array<uint8_t>>, FlagsB, Public)                                       \
    F(System::Ref<System::Array<KeyedEntry>>, KeyedEntries, Public)                              \
    F(System::Ref<System::Array<uint8_t>>, StepTable, Public)                                    \
    F(System::Ref<System::Array<uint8_t>>, StageBytes, Public)                                   \
    F(System::Ref<System::Array<uint8_t>>, FeatureSwitches, Public)                              \
    F(LastCounterChange, LastCounter, Public)                                                    \
    F(LastFlagChange, LastFlag, Public)                                                          \
    F(System::Boolean, Loaded, Public)
    ZORVO_DECLARE_FIELDS(GAME_PLAYER_DATA_FIELDS)

    // The 16-bit game value the login reply sends last (a static setting of the game).
    static uint16_t s_GameValue;

    void Ctor();

    uint16_t GetServerId() const { return ServerId; }
    void SetServerId(uint16_t id) { ServerId = id; }
    uint16_t GetLoginWord1() const { return LoginWord1; }
    void SetLoginWord1(uint16_t v) { LoginWord1 = v; }
    uint16_t GetLoginWord2() const { return LoginWord2; }
    void SetLoginWord2(uint16_t v) { LoginWord2 = v; }

    PlayerProfile GetProfile() const { return Profile; }
    // Stores the record, then strips the padding of its texts.
    void SetProfile(const PlayerProfile& profile);
    uint32_t GetPlayerId() const { return Profile.PlayerId; }
    System::Ref<System::String> GetPlayerName() const;
    void SetPlayerName(const System::Ref<System::String>& name);
    uint8_t GetGender() const { return Profile.Gender; }
    uint8_t GetCategory() const { return Profile.Category; }
    uint32_t GetCurrency1() const { return Profile.Currency1; }
    uint32_t GetCurrency2() const { return Profile.Currency2; }
    uint8_t GetTier() const { return Profile.Tier.Tier; }
    uint16_t GetGroupId() const { return Profile.GroupId; }
    uint8_t GetSide() const { return Profile.Side; }
    // Both main-currency amounts become their sum.
    void MergeCurrencies();
    // The end of the login: the currencies merged.
    void CompleteLogin();

    // Change events: a counter stored or removed, a main flag set or cleared, a periodic reset.
    static EventChannel<LastCounterChange>& CounterChanged();
    static EventChannel<LastFlagChange>& FlagChanged();
    static EventChannel<PeriodicResetEvent>& PeriodicResetDone();

    // Main flag set, flags 1-8192. SetFlag and ClearFlag announce the change (also when the bit
    // already had that state); the byte writes that load the set do not.
    bool HasFlag(int32_t id) const;
    void SetFlag(int32_t id);
    void ClearFlag(int32_t id);
    void SetFlagBit(int32_t id, bool set) { set ? SetFlag(id) : ClearFlag(id); }
    // Stores a whole byte when 0 <= position < 1024; otherwise nothing.
    void SetFlagByte(int32_t position, uint8_t value);
    void ClearFlags();
    System::Ref<System::Array<uint8_t>> GetFlagBytes() const { return Flags; }
    void SetFlagBytes(const System::Ref<System::Array<uint8_t>>& bytes) { Flags = bytes; }
    LastFlagChange GetLastFlagChange() const { return LastFlag; }

    // Second flag set, flags 1-4096, no events. Mode 1 sets, mode 2 clears, others nothing.
    bool HasFlagB(int32_t id) const;
    void SetFlagB(int32_t mode, int32_t id);
    // IndexOutOfRangeException outside the table (nothing is written).
    void SetFlagBByte(int32_t position, uint8_t value);

    // Counter list: 100 entries, id 0 marks a free one.
    CounterEntry GetCounter(uint16_t id) const;
    bool HasCounter(uint16_t id) const { return FindCounterIndex(id) >= 0; }
    int32_t FindCounterIndex(uint16_t id) const;
    int32_t FindFreeCounterSlot() const;
    CounterEntry GetCounterEntryAt(int32_t index) const;
    // Stores the entry when the index is valid; an entry with an id announces itself.
    void SetCounterEntry(int32_t index, const CounterEntry& entry);
    void AddCounter(uint16_t id, uint16_t value);
    void SetCounterValueAt(int32_t index, uint16_t value);
    void SetCounterValue(uint16_t id, uint16_t value, bool add);
    void SetCounterValueAtOrAdd(int32_t index, uint16_t id, uint16_t value, bool add);
    void ClearCounterAt(int32_t index);
    void RemoveCounter(uint16_t id);
    System::Ref<System::Array<CounterEntry>> GetCounterArray() const { return Counters; }
    LastCounterChange GetLastCounterChange() const { return LastCounter; }

    // Keyed entries: the first entry with the 16-bit key, all-zero when absent.
    KeyedEntry GetKeyedEntry(uint16_t key) const;
    uint64_t GetKeyedEntryValue(uint16_t key) const;
    bool HasKeyedEntry(uint16_t key) const;
    void SetKeyedEntryAt(int32_t index, const KeyedEntry& entry);
    void ClearKeyedEntryAt(int32_t index);

    // Four-bit tables. GetStep: number 0 counts as 1; 255 beyond the table or for a half other
    // than 1 (low bits) and 2 (high bits).
    uint8_t GetStep(int32_t number, int32_t half) const;
    // IndexOutOfRangeException outside the table (nothing is written).
    void SetStepByte(int32_t position, uint8_t value);
    void ClearStepTable();
    // 1-100: odd numbers the low four bits, even numbers the high four bits; others 255.
    uint8_t GetStageNibble(int32_t number) const;
    void SetStageByte(int32_t position, uint8_t value);
    // Copies 50 bytes from the source at the start offset (ArgumentException when the source
    // holds fewer).
    void CopyStageTable(const System::Ref<System::Array<uint8_t>>& source, int32_t start);

    // The periodic reset of daily state: flags 7001-7900 and counters 1001-2000 always; with
    // second also flags 8001-8100 and counters 2001-2950; with third flags 7901-8000 and counters
    // 2951-3000; the stage and step tables always. Counter removals raise no events; the reset
    // event follows.
    void ResetPeriodicState(bool second, bool third);
    void OnPeriodicReset(bool second, bool third);
    void ResetPeriodic(bool second, bool third) { OnPeriodicReset(second, third); }

    // Recomputations of the derived role data; they do nothing until the role data is loaded.
    void ResetDetailFlags() {}
    void RebuildAllEquipSlots() {}
    void RefreshAllRoleDetails() {}
    void SetLoaded(bool loaded) { Loaded = loaded; }

private:
    static void InstallTextSource();
    void ClearFlagRange(int32_t first, int32_t last);
    void RemoveCounterRange(int32_t first, int32_t last);
    void RaiseFlag(int32_t id, uint8_t state);
};
} // namespace Game
