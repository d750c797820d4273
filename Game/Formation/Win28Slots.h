#pragma once
// The data half of window 28, the two timed slots of the formation controller: the slot-status
// sequence ((4,52) for one slot after the other, each answered by its timer date from the value
// cache), the countdowns, the row actions (options 98-100, speed-ups 97 and 101, the collect (4,51))
// and the yield arithmetic. The window's widgets are drawn through Win28View.

#include "Game/Module4/Mod4Sub106Entries.h"
#include "Platform/Managed/String.h"

#include <array>
#include <cstdint>
#include <deque>

namespace Game
{
struct RoleRow;
class Win28View;

// What a row keeps besides its widgets.
struct TimedSlotRowData
{
    // 0 idle, 1 running, 2 ready to collect.
    int32_t state = 0;
    int32_t bonusPoints = 0;
    int32_t extraFactor = 0;
    uint8_t option = 0;
    bool occupied = false;
};

class Win28Slots
{
public:
    static constexpr int32_t kSlots = 2;
    static constexpr int32_t kWindow = 28;
    static constexpr int32_t kCountdownText = 68731;
    static constexpr const char16_t* kNoCountdown = u"--:--:--";
    static constexpr float kBigPoints = 40000.0f;

    // A show: with the slots picked already (a return from windows 16 and 29) only the selected
    // row is redrawn and its countdown goes on; otherwise both slots are reset and asked again.
    void OnShown(bool withParameters);
    void AdvanceSequence();
    static void SendSlotQuery(uint8_t slot);
    void OnSlotReply(uint8_t role, uint16_t equipSlot, uint8_t extra, int32_t points, uint8_t option);
    void QueryTimer(uint8_t slot);
    void OnTimerEntries(uint8_t slot, const DateEntries& entries);
    void CountdownTick();
    void ResumeSelected();
    // Row actions.
    void OpenDetail(uint8_t slot);
    void ChooseRole(uint8_t slot);
    void ChooseItem(uint8_t slot);
    void Collect(uint8_t slot);
    void QuerySpeedUp(uint8_t slot);
    void OnSpeedUpPrice(bool ok, uint8_t actionId, uint8_t slot);
    void ConfirmSpeedUp(uint8_t slot);
    void StartOption(int32_t option);
    void OnUseResult(bool ok, int32_t actionId);
    void OnCollectReply(uint8_t kind);
    // A refused (4,51): its slot keeps its role and its state.
    void OnCollectRefused();
    // A slot the server freed: no role, no item, no option, no countdown; its row drawn so.
    void FreeRow(uint8_t slot);
    void OnOptionCosts(bool ok, const System::Ref<System::Array<uint8_t>>& ids);
    void QueryOptionCosts();
    void Close();

    // The yield: extra + points / 40000 + 1 + the aptitude bonus of the role row's class.
    static float YieldFactor(const RoleRow& row, float extra, float points);
    static float AptitudeBonus(int8_t aptitudeClass);
    // The collected amount: multiplier x (factor x base), truncated.
    static int32_t CollectAmount(const RoleRow& row, int32_t extraFactor, int32_t bonusPoints, uint16_t base, float multiplier);
    static float CollectMultiplier(uint8_t kind);
    // The experience the next level needs; 0 outside the table (quality 1-4, level 1-5).
    static uint16_t MaxExperience(uint8_t nextLevel, uint8_t quality);
    // Keeps the yield factor of the slot's row with the role row of its role: the factor the
    // collected amount uses.
    void KeepYieldFactor(uint8_t slot, const RoleRow& row);
    // The row's bonus in percent of the factor the amount uses: factor x 100 - 100, to the nearest
    // whole percent.
    int32_t BonusPercent(uint8_t slot) const;
    static System::Ref<System::String> CountdownText(int64_t seconds);

    std::array<uint16_t, 3> levelAmounts{150, 500, 1600};
    uint8_t detailSlot = 0;
    std::array<uint8_t, kSlots> timerKeys{5, 6};
    std::array<uint32_t, 3> optionCosts{};
    uint32_t speedUpCost = 0;
    std::array<TimedSlotRowData, kSlots> rows{};
    std::array<float, kSlots> yieldFactors{};
    std::array<System::Ref<System::String>, 3> optionTexts{};
    bool sequenceActive = false;
    uint8_t sequenceSlot = 0;
    std::array<int32_t, 3> optionDurations{1, 4, 8};
    std::array<int32_t, 3> optionAmounts{150, 500, 1600};
    std::array<int32_t, 3> optionCostTexts{980058, 980058, 980059};
    // Whole seconds still to run per slot (days included).
    std::array<int64_t, kSlots> countdowns{};
    std::array<bool, kSlots> countdownRunning{};

private:
    Win28View* View() const;
    // The slots whose collect was sent, oldest first: each (4,51) answer belongs to its own.
    std::deque<uint8_t> m_Collecting;
};
} // namespace Game
