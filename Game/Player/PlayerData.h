#pragma once
// The state of the logged-in player: the login words, the account profile, the main flag set and
// the id/value counter list, as the login and account messages fill them.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/PlayerRecords.h"

#include <cstdint>

namespace Game
{
class PlayerData final : public Singleton<PlayerData>
{
    ZORVO_CLASS(PlayerData, Singleton<PlayerData>)

    static constexpr int32_t kFlagBytes = 1024;
    static constexpr int32_t kCounterCount = 100;

#define GAME_PLAYER_DATA_FIELDS(F)                                                               \
    F(uint16_t, ServerId, Public)                                                                \
    F(uint16_t, LoginWord2, Public)                                                              \
    F(uint16_t, LoginWord1, Public)                                                              \
    F(PlayerProfile, Profile, Public)                                                            \
    F(System::Ref<System::Array<CounterEntry>>, Counters, Public)                                \
    F(System::Ref<System::Array<uint8_t>>, Flags, Public)                                        \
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

    // Main flag set, flags numbered from 1.
    bool HasFlag(int32_t id) const;
    void SetFlagBit(int32_t id, bool set);
    // Stores a whole byte when 0 <= position < 1024; otherwise nothing.
    void SetFlagByte(int32_t position, uint8_t value);
    void ClearFlags();

    // Counter list.
    CounterEntry GetCounterEntryAt(int32_t index) const;
    CounterEntry GetCounter(uint16_t id) const;
    // Stores the entry when the index is valid.
    void SetCounterEntry(int32_t index, const CounterEntry& entry);

    // The periodic reset of daily state: flags 7001-7900 and counters 1001-2000 always; with
    // second also flags 8001-8100 and counters 2001-2950; with third flags 7901-8000 and counters
    // 2951-3000.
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
};
} // namespace Game
