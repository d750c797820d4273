#pragma once
// The tapping bout of module-15 entry 19 (window 110): up to three daily time windows in which the
// entry is open, the stages whose last target is the bout's goal, and the bout itself (30 seconds
// of taps raising a one-byte score; from half the goal on, taps draw outcomes that change what a
// tap is worth for 3 seconds), reported with (15,4).

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/GameplayHelpers.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Game
{
class ActivePackage;

struct Win110Stage
{
    int32_t target = 0;
    int16_t amount = 0;
};

class Win110Bout final : public System::Object
{
    ZORVO_CLASS(Win110Bout, System::Object)

public:
    static constexpr int32_t kSeconds = 30;
    static constexpr float kOutcomeSeconds = 3.0f;
    static constexpr float kAutoTapSeconds = 0.5f;
    enum Outcome : int32_t
    {
        kNone = 0,
        kStall = 1,
        kPenalty = 2,
        kDouble = 3
    };

    void Ctor();
    uint8_t GetScore() const { return score; }
    void OnEntered();
    void Start();
    void Tap();
    // A roll of 1-99 (the engine's random numbers unless given).
    void DrawOutcome();
    void DrawOutcomeWithRoll(int32_t roll);
    void Finish();
    System::Ref<System::IEnumerator> OutcomeRoutine();
    System::Ref<System::IEnumerator> CountdownRoutine();
    System::Ref<System::IEnumerator> AutoTapRoutine();

    WeightedPicker<int32_t> picker;
    int32_t outcome = kNone;
    uint8_t score = 0;
    bool running = false;
    bool autoMode = false;
    // Tests give the rolls here; empty: the engine's.
    std::vector<int32_t> rolls;
};

class Win110Ctrl final : public Singleton<Win110Ctrl>
{
    ZORVO_CLASS(Win110Ctrl, Singleton<Win110Ctrl>)

public:
    static constexpr uint16_t kEntry = 19;

    void Init() override;
    void Reset();
    // Also badge checker 18000 and the entry list's availability of entry 19.
    bool IsInDailyWindow() const;
    // Badge checker 18000 and the entry list's availability test ask IsInDailyWindow; the entry's
    // entry and result answers come here.
    static void InstallHooks();
    void Load(bool refresh);
    void LoadOrRefresh();
    void OnEntryLoaded(bool ok, const std::shared_ptr<ActivePackage>& entry);
    void OnResult(uint8_t result);
    int32_t GetFirstParam() const { return requirement.Param(0); }
    int32_t GetSecondParam() const { return requirement.Param(1); }
    Win110Stage GetLastStage() const { return stages.empty() ? Win110Stage{} : stages.back(); }
    uint16_t GetTopAmount() const { return static_cast<uint16_t>(GetLastStage().amount); }
    uint32_t GetGoal() const { return static_cast<uint32_t>(GetLastStage().target); }
    // The score's share of the goal; full for a goal of 0.
    float GetProgressFraction() const;
    uint8_t GetResult() const { return result; }
    std::vector<int32_t> GetWindowFlags() const { return {requirement.Param(3), requirement.Param(4), requirement.Param(5)}; }
    std::vector<System::Ref<System::String>> GetWindowTexts() const;
    const std::vector<uint32_t>& GetDailyWindows() const { return dailyWindows; }
    const std::vector<Win110Stage>& GetStages() const { return stages; }
    bool IsLoaded() const { return loaded; }
    void ClearAutoMode();
    const System::Ref<Win110Bout>& GetBout() const { return bout; }

private:
    System::Ref<Win110Bout> bout;
    std::vector<uint32_t> dailyWindows;
    std::vector<Win110Stage> stages;
    FeatureRow requirement{};
    uint8_t result = 0;
    bool refreshAfterLoad = false;
    bool loaded = false;
};
} // namespace Game
