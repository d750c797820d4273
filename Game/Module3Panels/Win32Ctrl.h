#pragma once
// Equipment enhancement (window 32): one owned item of a kind category picked in a list, its costs
// and material for the next level, the request (3,15), the single and automatic runs, the
// buy-and-enhance form through the priced entries 20 and 21, the chain of result effects, and the
// stat columns the window shows.

#include "Game/Foundation/Singleton.h"
#include "Game/Player/Inventory.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
class Win32View;

class Win32Ctrl final : public Singleton<Win32Ctrl>
{
    ZORVO_CLASS(Win32Ctrl, Singleton<Win32Ctrl>)

public:
    static constexpr int32_t kWindowId = 32;
    static constexpr int32_t kNoKind = 115;

    int32_t rowCount = 6;
    // The highest level of each quality 1-5.
    std::array<uint8_t, 5> maxLevels{};
    std::array<uint16_t, 2> materialItemIds{6522, 6521};
    std::array<int32_t, 4> priceEntryIds{20, 21, 22, 23};
    int32_t page = 0;
    int32_t materialIndex = 1;
    int32_t autoMode = 0;
    bool useExtra = false;
    bool extraCheck = false;
    // Aliases: waitingFlag1, waitingFlag2.
    bool autoRunning = false;
    bool buyMode = false;
    bool openedForItem = false;
    bool tweenActive = false;
    uint16_t selectedSlot = 0;
    int32_t powerBefore = 0;
    int32_t powerAfter = 0;
    // The window's result animation (kept by the window; 0: none).
    int32_t resultTween = 0;
    int32_t kind = 0;
    uint16_t focusSlot = 0;
    // Alias: list.
    std::vector<uint8_t> results;
    ItemInfoList items;
    int32_t effect58 = 0;
    int32_t effect59 = 0;
    int32_t effect21 = 0;
    int32_t effect22 = 0;

    void Init() override;
    static Win32View* GetWin32View();
    void Open(int32_t value);
    void OpenWithMaterial(int32_t value, int32_t material);
    void OpenForItem(int32_t value, uint16_t slotId);
    void ReloadList();
    int32_t GetItemCount() const { return static_cast<int32_t>(items.size()); }
    bool TryGetItemAt(int32_t index, ItemInfoRef& item) const;
    ItemInfoRef GetSelectedItem() const;
    uint8_t GetTargetLevel(uint8_t level, uint8_t quality) const;
    static uint8_t GetQualityIndex(uint8_t quality) { return static_cast<uint8_t>(quality - 1); }
    // False for a quality without a top level (0 or past 5).
    bool CanEnhance() const;
    int32_t GetCurrency3Cost() const;
    int32_t GetCurrency6Cost() const;
    bool HasCurrency3Cost() const;
    bool HasCurrency6Cost() const;
    bool HasMaterial(int32_t index) const;
    void SendEnhance();
    // Alias: ApplyList.
    void SetResults(const std::vector<uint8_t>& outcomes);
    void ApplyList(const std::vector<uint8_t>& outcomes) { SetResults(outcomes); }
    // Alias: RecheckItem.
    void RecordPowerChange();
    void RecheckItem() { RecordPowerChange(); }
    // A refused (3,15): the run flags and the window's controls.
    void OnEnhanceRefused();

    // ---- Runs and their presentation ----
    // The window's pre-check in its order (false: stopped with its message or the buy offer).
    bool PreCheck();
    // The single button, and the automatic button (a second press stops the run).
    void PressSingle();
    void PressAuto();
    void AskBuyAndEnhance();
    void ConfirmBuyAndEnhance() { BuyAndEnhance(); }
    void BuyAndEnhance();
    void OnBuyAndEnhanceReply(bool ok);
    // Alias: RefreshWindow.
    void PlayResultEffects();
    void RefreshWindow() { PlayResultEffects(); }
    void ShowAutoResult();
    bool AllResultsAreOne() const;
    void OnEffect58Done(bool stopped);
    void OnEffect59Done(bool stopped);
    void PlayOutcomeEffect();
    void OnOutcomeEffectDone(bool stopped);
    void ShowPowerChange();
    void StopAll();
    // The per-account reset: no run on, no outcomes.
    void Reset();

    // ---- Stat columns ----
    System::Ref<System::Array<System::Ref<System::String>>> GetStatNames() const;
    System::Ref<System::Array<System::Ref<System::String>>> GetStatValues() const;
    System::Ref<System::Array<System::Ref<System::String>>> GetLevelGains() const;

private:
    // The category's list as the current list of the bag (no item moved to the front).
    void BuildList();
    uint8_t PriceEntry() const { return materialIndex == 1 ? 20 : 21; }
    void SetControls(bool single, bool automatic, bool options);
};
} // namespace Game
