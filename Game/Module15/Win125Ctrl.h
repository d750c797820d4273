#pragma once
// The three-opponent challenge of window 125: the three opponents the server offers ((15,11))
// with the points each is worth, the attempts, bonus, progress and refresh counters of the
// module-4 cache, the prices of a paid refresh and a paid challenge, and the challenge itself
// ((15,12)). Its routines play the three opponent slots on the window.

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
class Win125Ctrl final : public Singleton<Win125Ctrl>, public IEventListener<LargeRecord>
{
    ZORVO_CLASS(Win125Ctrl, Singleton<Win125Ctrl>)

public:
    static constexpr uint8_t kNoSlot = 255;

    void Init() override;
    void OnRelease() override { Unsubscribe(); }

    bool IsReady() const { return finishedSlots == 3; }
    uint8_t GetBonus() const { return bonus; }
    uint16_t GetPoints() const { return points; }
    uint8_t GetBonusCopy() const { return bonusCopy; }
    void ResetFinished() { finishedSlots = 0; }
    const Win125Opponent& GetOpponent(int32_t slot) const { return opponents[static_cast<size_t>(slot < 0 || slot > 2 ? 0 : slot)]; }
    int16_t GetSlotPoints(int32_t slot) const { return slot >= 0 && slot < 3 ? slotPoints[static_cast<size_t>(slot)] : 0; }
    uint8_t GetSelectedSlot() const { return selectedSlot; }
    void SetSelectedSlot(uint8_t slot) { selectedSlot = slot; }

    // Slots above 2 are ignored; an empty record is the player (also SetSlotEntry).
    void StoreOpponent(const Win125Opponent& record);
    void UpdateOpponent(uint8_t slot, uint16_t level, uint32_t power); // also UpdateSlotStanding
    static int32_t ComputePoints(uint16_t level, uint32_t power);
    void QueryCounters();
    System::Ref<System::IEnumerator> PlayAll(); // also RefreshRoutine
    System::Ref<System::IEnumerator> PlayOne(int32_t slot);
    static System::Ref<System::IEnumerator> PlayAllOf(System::Ref<Win125Ctrl> self);
    static System::Ref<System::IEnumerator> PlayOneOf(System::Ref<Win125Ctrl> self, int32_t slot);
    void Challenge();
    void BuyRefresh();
    void SendQueryOpponents();
    void SendChallenge();
    void SendSub13();
    void WriteChallengePayload();
    void Subscribe();
    void Unsubscribe();
    // Channel 18: the own rank (kind 0) refreshes the power and count texts.
    void OnEvent(const LargeRecord& event) override { OnHubEvent(event); }
    void OnHubEvent(const LargeRecord& event);
    int32_t CountTickets() const;

    // Counter answers (also called by the tests with the module-4 values).
    void OnCounters(bool ok, const std::vector<FeatureQueries::Counter>& counters);
    void OnPoints(bool ok, uint8_t id, uint16_t value);
    void OnPrices(bool ok, const System::Ref<System::Array<uint8_t>>& ids);
    uint8_t attemptsUsed = 0, attemptsAllowed = 0;
    uint8_t counter31First = 0, counter31Second = 0;
    uint8_t progress = 0, progressGoal = 0;
    uint8_t bonus = 0, bonusSecond = 0;
    uint8_t refreshesUsed = 0, refreshSecond = 0;
    uint32_t refreshPrice = 0;
    uint32_t challengePrice = 0;
    uint16_t points = 0;
    uint8_t finishedSlots = 0;

private:
    void AskUseTicket();
    void AskBuyChallenge();
    void BuyChallenge();
    void UpdateRefreshLine();
    void QueryPrice(uint8_t entry);

    std::array<Win125Opponent, 3> opponents{};
    std::array<int16_t, 3> slotPoints{};
    uint8_t bonusCopy = 0;
    uint8_t selectedSlot = kNoSlot;
    bool subscribed = false;
};
} // namespace Game
