#pragma once
// The timed reward of module-15 entry 21 (window 112): five cards that become claimable once the
// seconds the server counts for the player reach their minutes, six final prizes chosen by the
// number of lucky cards, and one special reward with its own count or time requirement. It keeps
// the main window's notice mark and countdown up to date.

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Shared/Mod15ItemEntry.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Platform/Managed/DateTime.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Game
{
class ActivePackage;

// A card, a prize or the special reward (each use reads its own fields).
class Win112Reward final : public Mod15ItemEntry
{
    ZORVO_CLASS(Win112Reward, Mod15ItemEntry)

public:
    void SetRemaining(int32_t v) { remaining = v > 0 ? v : 0; }
    void SetElapsed(uint32_t v) { elapsed = v < required ? v : required; }
    void SetDuration(int32_t seconds);
    // The group's first reward becomes the slot's item and count.
    void SetRewardGroup(const RewardGroupRow& group);

    int32_t remaining = 0;
    System::DateTime endTime{};
    uint32_t elapsed = 0;
    uint32_t required = 0;
    uint16_t countTarget = 0;
    uint16_t count = 0;
    System::Ref<System::String> durationText;
    int32_t duration = 0;
    // Card: 0 counting, 1 ready, 2 claimed lucky, 3 claimed plain.
    int32_t state = 0;
    int32_t shownState = 0;
    RewardGroupRow rewardGroup{};
    bool claimedFlag = false;
    System::Ref<System::String> name;
    uint16_t flagId = 0;
    uint8_t cardIndex = 0;
    bool isCurrent = false;
    FeatureRow requirement{};
    bool open = false;
    bool running = false;
    ItemDisplayEntry display{};
    bool statusRequested = false;
};

class Win112Ctrl final : public Singleton<Win112Ctrl>, public IEventListener<UnitValue>
{
    ZORVO_CLASS(Win112Ctrl, Singleton<Win112Ctrl>)

public:
    static constexpr int32_t kCardCount = 5;
    static constexpr int32_t kPrizeCount = 6;
    static constexpr uint16_t kEntry = 21;
    // The value of the card claims.
    static constexpr uint16_t kCardClaim = 20;

    void Init() override;
    void OnRelease() override;
    // Channel 14 reloads.
    void OnEvent(const UnitValue&) override { Reload(); }
    void Reload();
    void OnEntryLoaded(bool loaded, const std::shared_ptr<ActivePackage>& entry);
    void RequestStatus();
    void OnCardStatus(uint32_t seconds, uint8_t luckyMask); // also OnSub24First
    void OnSpecialStatus(uint32_t seconds, uint16_t count); // also OnSub24Second
    // Cards, the main window's widgets and the special counter, about twice a second.
    void Tick();
    void TickCards();
    void UpdateHud();
    void TickSpecial(float frameTime);
    void ClaimCard(uint8_t index);
    void ClaimSpecial();
    void OnCardClaimed() {}
    void OnSpecialClaimed();
    // Also badge checker 17000: a card is ready or the special reward can be claimed.
    bool HasNotice() const { return anyReady || specialState == 1; }
    // Badge checker 17000 asks HasNotice; the claim answers of entries 20 and 21 come here.
    static void InstallHooks();
    System::Ref<System::String> FormatPeriod(const System::Ref<System::String>& format) const;

    const System::Ref<Win112Reward>& GetCard(int32_t i) const { return cards[static_cast<size_t>(i < 0 || i >= kCardCount ? 0 : i)]; }
    const System::Ref<Win112Reward>& GetPrize(int32_t i) const { return prizes[static_cast<size_t>(i < 0 || i >= kPrizeCount ? 0 : i)]; }
    const System::Ref<Win112Reward>& GetSpecial() const { return special; }
    const System::Ref<Win112Reward>& GetCurrentPrize() const { return currentPrize; }

    int32_t specialState = 0;
    bool allClaimed = false;
    int32_t luckyCount = 0;
    bool anyReady = false;
    int32_t prizeKind = 0;
    System::Ref<System::String> prizeName;
    int32_t hudSeconds = 0;
    float secondAccumulator = 0;
    System::DateTime entryStart{};
    System::DateTime entryEnd{};

private:
    FeatureRow featureRow{};
    FeatureRow requirement{};
    TimeWindowRow scheduleRow{};
    RewardGroupRow specialGroup{};
    System::Ref<System::Array<FeatureListItem>> cardList;
    System::Ref<System::Array<FeatureListItem>> prizeList;
    System::Ref<Win112Reward> currentPrize;
    System::Ref<Win112Reward> special;
    std::array<System::Ref<Win112Reward>, kCardCount> cards{};
    std::array<System::Ref<Win112Reward>, kPrizeCount> prizes{};
    bool listening = false;
};
} // namespace Game
