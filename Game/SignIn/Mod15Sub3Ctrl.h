#pragma once
// The monthly sign-in calendar, module-15 entry 1 (window 87): the month's day entries with their
// rewards and tier bonuses, the claimed-days and make-up counters of the module-4 cache, the
// make-up price, and the main window's sign-in badge. The game day starts at 06:00 server time.

#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Module15/FeatureQueries.h"
#include "Game/Shared/Mod15ItemEntry.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Platform/Managed/DateTime.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Game
{
class ActivePackage;

class Mod15Sub3Ctrl final : public Singleton<Mod15Sub3Ctrl>,
                            public IEventListener<System::Ref<DirectRecord>>,
                            public IEventListener<UnitValue>
{
    ZORVO_CLASS(Mod15Sub3Ctrl, Singleton<Mod15Sub3Ctrl>)

public:
    static constexpr uint16_t kEntry = 1;
    static constexpr uint8_t kMakeUpEntry = 9;
    static constexpr int32_t kCutOverHour = 6;
    static constexpr int32_t kGrandPrize = 27;

    // 31 placeholder days and the two hub channels (12: tier changed, 14).
    void Init() override;
    void OnRelease() override;
    void OnEvent(const System::Ref<DirectRecord>&) override { Reload(); } // OnTierChanged
    void OnEvent(const UnitValue&) override { Reload(); }                 // OnHubEvent

    // Also Refresh: loads the entry, then the counters, then the make-up price.
    void Reload();
    // The entry list's answers of today's claim (its sound is the list's) and of a bonus claim, and
    // a bought make-up ((3,31) for entry 9), reload the calendar.
    static void InstallHooks();
    void OnEntryLoaded(bool loaded, const std::shared_ptr<ActivePackage>& entry);
    void OnCountersLoaded(bool ok, const std::vector<FeatureQueries::Counter>& counters);
    void QueryMakeUpPrice();
    void OnMakeUpPrice(bool ok, const System::Ref<System::Array<uint8_t>>& ids);
    void SendClaimToday();
    void SendClaimBonus(uint8_t dayIndex);
    void MakeUp();
    void UpdateMainBadge();

    int32_t GetDayCount() const { return static_cast<int32_t>(days.size()); }
    System::Ref<Mod15ItemEntry> GetDay(int32_t index) const;
    System::Ref<Mod15ItemEntry> GetGrandPrize() const { return GetDay(kGrandPrize); }
    System::Ref<Mod15ItemEntry> GetNextDay() const;
    System::Ref<System::String> GetProgressText() const;
    float GetProgressFraction() const;
    // The month the calendar covers and the game day: before 06:00 it is still yesterday.
    static System::DateTime GameDate(System::DateTime serverTime);

    bool verbose = false;
    bool skipConfirm = false;
    uint8_t claimedKey = 0;
    uint8_t makeUpKey = 0;
    int32_t gameDay = 0;
    int32_t claimedDays = 0;
    bool layoutFlag = false;
    System::Ref<System::String> title;
    int32_t claimedDaysShown = 0;
    int32_t makeUpsLeft = 0;
    bool claimedToday = false;
    bool canMakeUp = false;
    bool hasMakeUps = false;
    int32_t makeUpPrice = 0;
    int32_t progressMax = 75;
    int32_t progress = 0;

private:
    std::vector<System::Ref<Mod15ItemEntry>> days;
    bool listening = false;
};
} // namespace Game
