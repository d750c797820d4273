#pragma once
// The timed gain run of window 19: the player starts and stops it with (4,40) kind 1; while it
// runs the client asks for each ten-second step's gains once the step's end has passed (kind 2),
// and the reply lists them. The run's start date is id 11 of the value cache's date table, its
// two values ids 73 and 74 of the 16-bit table; a refill (item 6512 or priced action 95, whose
// purchases are pair 22) raises value 73.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/DateTime.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct PacketBuffer;

// A gained bag item of the run. Alias: Mod4Sub40ItemEntry.
struct Mod4Sub40GainEntry
{
    uint16_t slotId = 0;
    uint16_t itemId = 0;
    int32_t amount = 0;
};
using Mod4Sub40ItemEntry = Mod4Sub40GainEntry;

class Mod4Sub40Ctrl final : public Singleton<Mod4Sub40Ctrl>
{
    ZORVO_CLASS(Mod4Sub40Ctrl, Singleton<Mod4Sub40Ctrl>)

public:
    static constexpr uint16_t kRefillItem = 6512;
    static constexpr uint8_t kPricedAction = 95;
    static constexpr uint8_t kPurchaseId = 22;
    static constexpr uint8_t kValue73 = 73;
    static constexpr uint8_t kValue74 = 74;
    static constexpr uint8_t kStartDateId = 11;
    static constexpr int32_t kStepSeconds = 10;

    void Init() override;

    bool IsRunning() const { return running; }
    bool IsActive() const { return running; }
    uint32_t GetValue73() const { return value73; }
    void SetValue73(uint32_t value) { value73 = value; }
    uint16_t GetValue74() const { return value74; }
    // The value cache's 73 and 74 as window 19 names them: its count and its map.
    uint32_t GetCount() const { return value73; }
    uint16_t GetMapId() const { return value74; }
    System::Ref<System::String> GetElapsedText() const;
    System::Ref<System::String> FormatTotalA() const { return FormatTotal(totals[0]); }
    System::Ref<System::String> FormatTotalB() const { return FormatTotal(totals[1]); }
    System::Ref<System::String> FormatTotalC() const { return FormatTotal(totals[2]); }
    System::Ref<System::String> FormatTotalD() const { return FormatTotal(totals[3]); }
    System::Ref<System::String> GetTotalText1() const { return FormatTotalA(); }
    System::Ref<System::String> GetTotalText2() const { return FormatTotalB(); }
    System::Ref<System::String> GetTotalText3() const { return FormatTotalC(); }
    System::Ref<System::String> GetTotalText4() const { return FormatTotalD(); }
    int32_t GetGainCount() const { return static_cast<int32_t>(gains.size()); }
    int32_t GetItemCount() const { return GetGainCount(); }
    // The entry at the index, or null outside the list. Alias: GetItem.
    const Mod4Sub40GainEntry* GetGain(int32_t index) const;
    const Mod4Sub40GainEntry* GetItem(int32_t index) const { return GetGain(index); }
    // Drops the entries whose bag slot is empty or holds another item. Alias: PruneItems.
    void PruneGains();
    void PruneItems() { PruneGains(); }
    // (4,40) kind 1: start when not running, stop when running.
    void SendToggle();
    void SendTick();
    // Window 19's refill: the item dialog, the shortage, tier or confirmation box. Alias:
    // StartPricedAction.
    void Refill();
    void StartPricedAction() { Refill(); }
    void ConfirmPurchase();
    void UseRefillItem();
    // Values 73 and 74, then the start date, read again. Alias: Refresh.
    void RefreshValues();
    void Refresh() { RefreshValues(); }
    // Every frame in the game: the step request once the step's end has passed. Alias: TickTimer.
    void Tick();
    void TickTimer(const System::DateTime&) { Tick(); }
    void OnReply40(PacketBuffer& payload);
    void OnSub40(PacketBuffer& payload) { OnReply40(payload); }
    void Reset();

    // ---- State ----
    bool running = false;
    bool fetched = false;
    bool stepRequested = false;
    uint16_t value74 = 0;
    uint32_t value73 = 0;
    int32_t tickCount = 0;
    System::DateTime startDate;
    System::DateTime endDate;
    uint32_t totals[4] = {};
    uint32_t rememberedValue = 0;
    uint8_t purchasesMade = 0;
    uint8_t purchaseLimit = 0;
    uint32_t price = 0;
    std::vector<Mod4Sub40GainEntry> gains;

private:
    static System::Ref<System::String> FormatTotal(uint32_t total);
    void AddGain(uint16_t slotId, uint16_t itemId, int32_t amount);
    void ComputeEnd();
    void ContinueRefill();
    void ShowItemDialog(int32_t count);
    void ShowShortageDialog();
    void ShowConfirmDialog();
    void ShowTierDialog();
};
} // namespace Game
