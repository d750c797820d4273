#pragma once
// The counters and checks of window 25's training: the trainings left (module-4 counter 29), the
// bought trainings (counter 23, priced by a module-3 entry) and the check before a paid renewal
// (entry 29, paid in resource 1). A counter's count is the trainings used, its limit the maximum.

#include "Game/Module4/Mod4Sub106Entries.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>

namespace Game
{
struct TrainingCounterA
{
    bool applied = false;
    uint8_t used = 0;
    uint8_t maximum = 0;
    uint8_t left = 0; // maximum - used, at least 0
    bool canTrain = false;
    System::Ref<System::String> text;
};

class TrainingCounters
{
public:
    static constexpr uint8_t kCounterA = 29;
    static constexpr uint8_t kCounterB = 23;
    static constexpr uint8_t kRenewalEntry = 29;
    static constexpr int32_t kTextTrainingsLeft = 21040;
    static constexpr int32_t kTextNoneLeft = 21046;
    static constexpr int32_t kTextBuyTrainings = 21047;
    static constexpr int32_t kTextRenewTitle = 21512;
    static constexpr int32_t kTextRenew = 21511;

    // Counter A arrived: the trainings left, their text and the role list filter's count.
    static TrainingCounterA OnCounterA(const PairEntries& counters);
    // Counter B arrived for a bought training of the price: all used shows a message, else the
    // question whose confirmation runs the purchase.
    static void OnCounterB(const PairEntries& counters, uint32_t price, std::function<void()> buy);
    // Entry 29 is held: resource 1 short of its price shows the shortage; otherwise the renewal
    // asks first (confirm) or runs at once.
    static void OnRenewalChecked(bool ok, bool confirm, std::function<void()> renew);
};
} // namespace Game
