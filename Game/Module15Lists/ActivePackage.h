#pragma once
// The loaded state of one timed module-15 entry: its feature row (the requirement block), the
// feature list of the row's list id, the server record's start and end dates, its time mode and
// count of unlocked days, and whether the entry is available now.
// Declared for its callers; until the entry list is built its queries answer from its fields.

#include "Game/Data/Rows/FeatureRows.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Runtime.h"

#include <cstdint>

namespace Game
{
class ActivePackage final : public System::Object
{
    ZORVO_CLASS(ActivePackage, System::Object)

    uint16_t entryId = 0;
    FeatureRow requirement{};
    System::DateTime startDate{};
    System::DateTime endDate{};
    int32_t timeMode = 0;
    uint16_t unlockedCount = 0;
    bool available = false;

    // A copy of the entry's feature row.
    FeatureRow GetRequirement() const { return requirement; }
    // The feature list of the row's list id: its id word and its items.
    RewardTierRow GetRewardList() const;
    System::DateTime GetStartDate() const { return startDate; }
    System::DateTime GetEndDate() const { return endDate; }
    int32_t GetTimeMode() const { return timeMode; }
    uint16_t GetUnlockedCount() const { return unlockedCount; }
    bool IsAvailable(bool) const { return available; }
};

// An entry load's answer: (loaded, the entry; null when the server refused it).
using ActivePackageHandler = System::Action<bool, System::Ref<ActivePackage>>;
} // namespace Game
