#pragma once
// The challenge of window 130 with its battle log: the three opponents of (15,21), the base and
// extra attempts of the module-4 cache, the challenge cooldown and the prices that buy a challenge
// or clear the cooldown, the challenge itself ((15,22)), the player's battle log of module 5
// ((5,51)) and the replays of its battles ((5,52)). It hears the own rank on event-hub channel 18.

#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Module15/FeatureQueries.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Platform/Managed/Enumerator.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
// A participant of a logged battle: the player, the change of its standing and its name.
struct Win130Side
{
    uint32_t playerId = 0;
    int32_t change = 0;
    System::Ref<System::String> name;
};
// A logged battle: its id (sent back for the replay), its result and the two participants.
struct Win130BattleRecord
{
    uint32_t battleId = 0;
    uint8_t result = 0;
    std::array<Win130Side, 2> sides{};
};

class Win130Ctrl final : public Singleton<Win130Ctrl>, public IEventListener<LargeRecord>
{
    ZORVO_CLASS(Win130Ctrl, Singleton<Win130Ctrl>)

public:
    static constexpr uint8_t kIdle = 0, kPlaying = 1, kPlayed = 2;

    void Init() override;
    void OnRelease() override { Unsubscribe(); }

    bool IsReady() const { return state != kPlaying; }
    double GetCooldownEnd() const { return cooldownEnd; }
    const Win125Opponent& GetOpponent(int32_t slot) const { return opponents[static_cast<size_t>(slot < 0 || slot > 2 ? 0 : slot)]; }
    uint16_t GetSlotLevel(int32_t slot) const { return slot >= 0 && slot < 3 ? slotLevels[static_cast<size_t>(slot)] : 0; }
    uint8_t GetState() const { return state; }
    const RankRecord& GetOwnRankRecord() const { return ownRank; }
    uint8_t GetSelectedSlot() const { return selectedSlot; }
    void SetSelectedSlot(uint8_t slot) { selectedSlot = slot; }

    // Slots above 2 are ignored; an empty record is the player (also SetSlotEntry).
    void StoreOpponent(const Win125Opponent& record);
    void UpdateOpponent(uint8_t slot, uint16_t level, uint32_t power, uint32_t experience); // also UpdateSlotStanding
    void QueryCounters();
    void QueryCooldown();
    System::Ref<System::IEnumerator> PlayAllRoutine(); // also RefreshRoutine
    System::Ref<System::IEnumerator> PlayOneRoutine(int32_t slot);
    static System::Ref<System::IEnumerator> PlayAllOf(System::Ref<Win130Ctrl> self);
    static System::Ref<System::IEnumerator> PlayOneOf(System::Ref<Win130Ctrl> self, int32_t slot);
    System::Ref<System::String> FormatAttempts() const;
    void Challenge();
    void RequestOpponents();
    void RefreshOpponents();
    void SendChallenge();
    void SendSub23();
    void RequestBattleLog();
    void RequestReplay(uint32_t battleId);
    void WriteChallengePayload();
    void BuyChallenge();
    void ClearCooldown();
    void AddBattleRecord(const Win130BattleRecord& record); // also AddFightRecord
    int32_t GetBattleRecordCount() const { return static_cast<int32_t>(battleLog.size()); }
    Win130BattleRecord GetBattleRecord(int32_t index) const;
    void Subscribe();
    void Unsubscribe();
    void OnEvent(const LargeRecord& event) override { OnHubEvent(event); }
    void OnHubEvent(const LargeRecord& event);
    int32_t CountTickets() const;
    void CountSlotFinished();
    void ResetFinished();

    void OnCounters(bool ok, const std::vector<FeatureQueries::Counter>& counters);
    void OnPoints(bool ok, uint8_t id, uint16_t value);
    void OnPrices(bool ok, const System::Ref<System::Array<uint8_t>>& ids);
    void OnCooldownReply(bool ok, double end);
    uint8_t baseUsed = 0, baseAllowed = 0;
    uint8_t extraUsed = 0, extraAllowed = 0;
    double cooldownEnd = 0;
    uint32_t challengePrice = 0;
    uint32_t cooldownPrice = 0;
    uint8_t finishedSlots = 0;
    uint8_t state = kIdle;
    uint16_t pointsLevel = 0;
    uint16_t points = 0;
    // Set while the window's cooldown text counts down.
    bool cooldownActive = false;

private:
    void AskUseTicket();
    void AskBuyChallenge();
    void AskClearCooldown();
    void QueryPrice(uint8_t entry);
    void SendOpponentRequest(int8_t refresh);

    std::array<Win125Opponent, 3> opponents{};
    std::vector<Win130BattleRecord> battleLog;
    RankRecord ownRank = NewRecord<RankRecord>();
    std::array<uint16_t, 3> slotLevels{};
    uint8_t selectedSlot = 0;
    bool subscribed = false;
};
} // namespace Game
