#include "Game/SignIn/Mod15Sub3Ctrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/SpendRule.h"

#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module15Lists/ActivePackage.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/SignIn/Mod15Sub3Calls.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"

namespace Game
{
using namespace System;
using TextArgs::Text;
using TextArgs::TextArg;

GAME_DEFINE_CLASS(Mod15Sub3Ctrl) {}

void Mod15Sub3Ctrl::Init()
{
    Singleton::Init();
    days.clear();
    for (int32_t d = 1; d <= 31; ++d)
    {
        Ref<Mod15ItemEntry> day = New<Mod15ItemEntry>();
        day->SetItemId(static_cast<uint16_t>(d));
        day->countText = TextArg(d);
        days.push_back(day);
    }
    verbose = false;
    EventHub* hub = EventHub::Instance();
    hub->AddDirectRecordListener(this);
    hub->AddUnitValueListener(this);
    listening = true;
}

void Mod15Sub3Ctrl::OnRelease()
{
    if (!listening)
        return;
    RemoveHubListener<Ref<DirectRecord>>(&EventHub::RemoveDirectRecordListener, this);
    RemoveHubListener<UnitValue>(&EventHub::RemoveUnitValueListener, this);
    listening = false;
}

DateTime Mod15Sub3Ctrl::GameDate(DateTime serverTime)
{
    return serverTime.get_Hour() < kCutOverHour ? serverTime.AddTicks(-TimeSpan::TicksPerDay) : serverTime;
}

void Mod15Sub3Ctrl::InstallHooks()
{
    Mod15Sub1Ctrl::Hooks& hooks = Mod15Sub1Ctrl::GetHooks();
    hooks.sub3[kEntry] = [] { Mod15Sub3Ctrl::Instance()->Reload(); };
    hooks.sub4[kEntry] = [](PacketBuffer&) { Mod15Sub3Ctrl::Instance()->Reload(); };
    // A bought make-up too.
    Mod3Sub30Ctrl::SetAction9Listener([] { Mod15Sub3Ctrl::Instance()->Reload(); });
}

void Mod15Sub3Ctrl::Reload()
{
    progressMax = 75;
    Ref<Mod15Sub3Ctrl> self(this);
    Mod15Sub1Ctrl::Instance()->LoadEntry(
        kEntry, [self](bool loaded, const ActivePackageRef& entry) { self->OnEntryLoaded(loaded, entry); });
}

void Mod15Sub3Ctrl::OnEntryLoaded(bool loaded, const ActivePackageRef& entry)
{
    if (!loaded || !entry)
        return;
    title = Text(21018, GameUtil::NumberToWords(entry->GetStartDate().get_Month()));
    const FeatureRow row = entry->GetRequirement();
    claimedToday = PlayerData::Instance()->HasFlag(row.Param(0) & 0xFFFF);
    UpdateMainBadge();
    claimedKey = static_cast<uint8_t>(row.Param(1));
    makeUpKey = static_cast<uint8_t>(row.Param(2));
    // Before 06:00 on the 1st the calendar is still the previous month's.
    const DateTime month = GameDate(ConfigTables::GetServerTime());
    const int32_t daysInMonth = DateTime::DaysInMonth(month.get_Year(), month.get_Month());
    const RewardTierRow list = entry->GetRewardList();
    days.clear();
    for (int32_t i = 0; i < daysInMonth && list.tiers && i < list.tiers->GetLength(); ++i)
    {
        // The item's 32-bit word at offset 8: the reward group in its low half, the bonus's
        // claim flag in its high half.
        const FeatureListItem& item = (*list.tiers)[i];
        const uint16_t groupId = item.C();
        if (groupId == 0)
            continue;
        const RewardGroupRow group = ConfigTables::GetRewardGroup(groupId);
        const RewardEntry first = group.entries && group.entries->GetLength() > 0 ? (*group.entries)[0] : RewardEntry{};
        Ref<Mod15ItemEntry> day = New<Mod15ItemEntry>();
        day->SetItemId(first.itemId);
        day->countText = TextArg(first.amount);
        day->SetBonusTier(item.A());
        day->SetClaimFlagId(item.D());
        int32_t rewards = 0;
        if (group.entries)
            for (const RewardEntry& r : *group.entries)
                rewards += r.itemId != 0 ? 1 : 0;
        day->multiReward = rewards > 1;
        day->index = i;
        days.push_back(day);
    }
    Ref<Mod15Sub3Ctrl> self(this);
    FeatureQueries::Counters({claimedKey, makeUpKey}, [self](bool ok, const std::vector<FeatureQueries::Counter>& counters) {
        self->OnCountersLoaded(ok, counters);
    });
}

void Mod15Sub3Ctrl::OnCountersLoaded(bool ok, const std::vector<FeatureQueries::Counter>& counters)
{
    if (!ok)
        return;
    for (const FeatureQueries::Counter& c : counters)
    {
        if (c.id == claimedKey)
            claimedDaysShown = claimedDays = c.first;
        if (c.id == makeUpKey)
            makeUpsLeft = static_cast<int32_t>(c.second) - c.first;
    }
    gameDay = GameDate(ConfigTables::GetServerTime()).get_Day();
    canMakeUp = claimedToday && claimedDays < gameDay;
    hasMakeUps = makeUpsLeft > 0;
    for (int32_t i = 0; i < GetDayCount(); ++i)
    {
        Mod15ItemEntry& day = *days[static_cast<size_t>(i)];
        day.makeUpMark = canMakeUp && i == claimedDays;
        day.todayMark = !claimedToday && i == claimedDays;
        day.claimed = i < claimedDays;
        if (day.claimed)
            day.statusText = GameText::GetText(day.IsBonusSettled() ? 38131 : 210470);
    }
    QueryMakeUpPrice();
}

void Mod15Sub3Ctrl::QueryMakeUpPrice()
{
    Ref<Mod15Sub3Ctrl> self(this);
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kMakeUpEntry, [self](bool ok, const Ref<Array<uint8_t>>& ids) { self->OnMakeUpPrice(ok, ids); }, false, 0);
}

void Mod15Sub3Ctrl::OnMakeUpPrice(bool ok, const Ref<Array<uint8_t>>& ids)
{
    if (!ok)
        return;
    if (ids && ids->GetLength() > 0 && (*ids)[0] == kMakeUpEntry)
        makeUpPrice = static_cast<int32_t>(Mod3Sub30Ctrl::Instance()->GetCountA(kMakeUpEntry));
    if (UIManager::IsShown(87))
        if (Mod15Sub3Calls* view = Mod15Sub3Calls::Find())
            view->Refresh();
}

void Mod15Sub3Ctrl::SendClaimToday()
{
    PacketIO::BeginRequest();
    PacketIO::WriteInt16(kEntry);
    NetManager::SendRequest(15, 3, true);
}

void Mod15Sub3Ctrl::SendClaimBonus(uint8_t dayIndex)
{
    PacketIO::BeginRequest();
    PacketIO::WriteInt16(kEntry);
    PacketIO::WriteByte(dayIndex);
    NetManager::SendRequest(15, 4, true);
}

void Mod15Sub3Ctrl::MakeUp()
{
    if (!hasMakeUps)
        return;
    if (!Spend::MaySpend({1, static_cast<uint32_t>(makeUpPrice)}))
        return;
    Mod3Sub30Ctrl::Instance()->UseSimple(kMakeUpEntry, [](bool) {}, 0);
}

void Mod15Sub3Ctrl::UpdateMainBadge()
{
    MainWindow* main = MainWindow::Find();
    if (!main)
        return;
    MainPanelCtrl* panel = MainPanelCtrl::Instance();
    panel->Mod15Sub3Badge = !claimedToday;
    panel->Refresh();
    main->SetSignInBadge(!claimedToday);
}

Ref<Mod15ItemEntry> Mod15Sub3Ctrl::GetDay(int32_t index) const
{
    return index >= 0 && index < GetDayCount() ? days[static_cast<size_t>(index)] : nullptr;
}

Ref<Mod15ItemEntry> Mod15Sub3Ctrl::GetNextDay() const
{
    if (days.empty())
        return nullptr;
    return GetDay(claimedDays == GetDayCount() ? claimedDays - 1 : claimedDays);
}

// Text 21283 is a composite format (its {0} the progress), as window 85 shows it too.
Ref<String> Mod15Sub3Ctrl::GetProgressText() const { return GameText::GetTextWith(21283, progress); }

float Mod15Sub3Ctrl::GetProgressFraction() const
{
    return progressMax != 0 ? static_cast<float>(progress) / static_cast<float>(progressMax) : 0.0f;
}
} // namespace Game
