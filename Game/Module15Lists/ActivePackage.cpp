#include "Game/Module15Lists/ActivePackage.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Player/ActionGates.h"

namespace Game
{
namespace
{
constexpr uint8_t kDailyWindowType = 19;

// The daily window of a package: from its daily start's time of day to its daily end's, today.
bool PackageInDailyWindow(const ActivePackage& package)
{
    const System::DateTime now = ConfigTables::GetServerTime();
    const System::TimeSpan time = now.Subtract(now.get_Date());
    const System::DateTime start = package.GetDailyStart();
    const System::DateTime end = package.GetDailyEnd();
    const System::TimeSpan from = start.Subtract(start.get_Date());
    const System::TimeSpan to = end.Subtract(end.get_Date());
    return !(time < from) && !(to < time);
}
} // namespace

ActivePackage::ActivePackage(uint16_t entryId) : m_Id(entryId)
{
    m_Record = NewRecord<DateSlots>();
    m_Record.Value2 = entryId;
}

void ActivePackage::SetRecord(const DateSlots& record)
{
    m_Record = record;
    m_Record.Value2 = m_Id;
    m_Loaded = true;
}

std::vector<uint8_t> ActivePackage::GetWeekdays() const
{
    std::vector<uint8_t> days;
    const uint8_t mask = m_Record.Slots && m_Record.Slots->GetLength() > 0 ? (*m_Record.Slots)[0] : 0;
    for (uint8_t day = 1; day <= 7; ++day)
        if (mask & (1u << (day - 1)))
            days.push_back(day);
    return days;
}

Win79Row ActivePackage::GetRequirement() const { return ConfigTables::FindLinkRow(m_Id); }

RewardTierRow ActivePackage::GetRewardList() const
{
    // The feature row's list id.
    return ConfigTables::GetValueListRow(GetRequirement().value9);
}

bool ActivePackage::IsAvailable(bool showMessage) const
{
    const Win79Row row = GetRequirement();
    if (GameUtil::IsRowLocked(RowRequirement{row.groupValue, row.baseLevel, row.value8}, showMessage))
        return false;
    if (GetType() == kDailyWindowType)
    {
        const auto& test = DailyWindowTest();
        return test ? test(*this) : PackageInDailyWindow(*this);
    }
    if (!IsTimeLimited())
        return true;
    const System::DateTime now = ConfigTables::GetServerTime();
    return !(now < GetStartDate()) && now < GetEndDate();
}

Hook<bool(const ActivePackage& package)>& ActivePackage::DailyWindowTest()
{
    static Hook<bool(const ActivePackage&)> test{"ActivePackage", "DailyWindowTest"};
    return test;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kDailyWindowTestMade = (ActivePackage::DailyWindowTest(), true);
} // namespace Game
