#pragma once
// One timed entry of module 15 (an activity package): its server record (15:1), once loaded, with
// its feature row and the rules that open it. Mod15Sub1Ctrl makes one per entry id on first use and
// keeps it for the run; callers hold it by the shared reference the loads hand them.
//
// The server record is the 15:1 timed-entry record (DateSlots, read field by field) in these
// meanings, which the test game server shares: Value0 the entry type; Value1 the schedule kind
// (1 weekly); Value2 the entry id; Date1 and Date2 the start and the end; Date3 and Date4 the start
// and end of the daily window; Value's low 32 bits the time mode (0: not time-limited) and bits
// 32-47 the unlocked-day count; Slots[0] the weekdays it opens on (bit w - 1 for weekday w, 1-7).

#include "Game/Foundation/Hook.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Game
{
struct Win79Row;
struct RewardTierRow;

class ActivePackage
{
public:
    explicit ActivePackage(uint16_t entryId);

    uint16_t GetId() const { return m_Id; }
    bool IsLoaded() const { return m_Loaded; }
    // Takes the server record (its id is the package's).
    void SetRecord(const DateSlots& record);
    const DateSlots& GetRecord() const { return m_Record; }

    uint8_t GetType() const { return m_Record.Value0; }
    uint8_t GetScheduleKind() const { return m_Record.Value1; }
    System::DateTime GetStartDate() const { return m_Record.Date1; }
    System::DateTime GetEndDate() const { return m_Record.Date2; }
    System::DateTime GetStartTime() const { return m_Record.Date1; }
    System::DateTime GetEndTime() const { return m_Record.Date2; }
    System::DateTime GetDailyStart() const { return m_Record.Date3; }
    System::DateTime GetDailyEnd() const { return m_Record.Date4; }
    uint32_t GetTimeMode() const { return static_cast<uint32_t>(static_cast<uint64_t>(m_Record.Value)); }
    // 0 when the package opens whatever the time.
    uint8_t IsTimeLimited() const { return GetTimeMode() != 0 ? 1 : 0; }
    uint16_t GetUnlockedCount() const { return static_cast<uint16_t>(static_cast<uint64_t>(m_Record.Value) >> 32); }
    // The weekday numbers (1-7) the package opens on, in order.
    std::vector<uint8_t> GetWeekdays() const;

    // A copy of the feature row whose key is the entry id (the all-zero row when none), and the
    // task and reward list its list id names.
    Win79Row GetRequirement() const;
    RewardTierRow GetRewardList() const;

    // The row's level and tier requirement passes (with showMessage the shortfall is shown) and
    // the server time lies in [start, end); a package that is not time-limited needs only the
    // requirement. Entries of type 19 ask the daily window test instead of start and end.
    bool IsAvailable(bool showMessage) const;

    // The daily window test of type-19 entries (installed by its feature; none: the package's own
    // daily window, both bounds inclusive).
    static Hook<bool(const ActivePackage& package)>& DailyWindowTest();

private:
    uint16_t m_Id = 0;
    bool m_Loaded = false;
    DateSlots m_Record{};
};

using ActivePackageRef = std::shared_ptr<ActivePackage>;
// Another name of the package object.
using TimedEntry = ActivePackage;
// The answer of a load: whether the entry is loaded, and the entry (null when it was refused).
using ActivePackageHandler = std::function<void(bool loaded, const ActivePackageRef& entry)>;
} // namespace Game
