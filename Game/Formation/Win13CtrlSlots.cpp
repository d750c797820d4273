// The formation controller's two timed slots: their records for windows 28, 29 and 31, the
// controller's own (4,52) queries and the timed state that lights the formation notice.
#include "Game/Data/ConfigTables.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Formation/Win13View.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kNoticeLevel = 12;
constexpr double kDueSeconds = 2.0;
constexpr int32_t kTimedSlotWindow = 28;
} // namespace

TimedSlotRecord Win13Ctrl::GetTimedSlot(int32_t slot) const
{
    return slot >= 0 && slot < kTimedSlotCount ? timedSlots[static_cast<size_t>(slot)] : TimedSlotRecord{};
}

void Win13Ctrl::SetTimedSlot(int32_t slot, const TimedSlotRecord& record)
{
    if (slot >= 0 && slot < kTimedSlotCount)
        timedSlots[static_cast<size_t>(slot)] = record;
}

void Win13Ctrl::SetTimedSlotRole(int32_t slot, uint8_t roleIndex)
{
    if (slot >= 0 && slot < kTimedSlotCount)
        timedSlots[static_cast<size_t>(slot)].roleIndex = roleIndex;
}

void Win13Ctrl::SetTimedSlotItem(uint16_t equipSlot)
{
    if (selectedTimedSlot >= kTimedSlotCount)
        return;
    TimedSlotRecord& selected = timedSlots[selectedTimedSlot];
    if (equipSlot == TimedSlotRecord::kNoItem)
    {
        selected.equip.itemId = TimedSlotRecord::kNoItem;
        return;
    }
    for (int32_t i = 0; i < kTimedSlotCount; ++i)
    {
        TimedSlotRecord& t = timedSlots[static_cast<size_t>(i)];
        if (t.equipSlot != equipSlot)
            continue;
        t.equip.itemId = TimedSlotRecord::kNoItem;
        // Without window 28 there is no row to redraw.
        if (UIManager::GetWindow(kTimedSlotWindow) && Services().RefreshTimedSlotRow)
            Services().RefreshTimedSlotRow(static_cast<uint8_t>(i));
    }
    const FormationItemEntry entry = FindItemBySlot(equipSlot);
    selected.equip = entry.equip;
    selected.equipSlot = entry.equipSlot;
}

void Win13Ctrl::ResetTimedSlots()
{
    for (TimedSlotRecord& t : timedSlots)
    {
        t.equip.itemId = TimedSlotRecord::kNoItem;
        t.roleIndex = kNoRole;
    }
}

void Win13Ctrl::MarkTimedSlotsPending()
{
    timedQueryPending.fill(true);
    timedSlotRoles.fill(kNoRole);
}

void Win13Ctrl::QueryTimedSlots()
{
    MarkTimedSlotsPending();
    for (uint8_t slot = 1; slot <= kTimedSlotCount; ++slot)
    {
        PacketIO::WriteByte(slot);
        PacketIO::WriteSByte(2);
        NetManager::SendRequest(4, 52, true);
    }
}

void Win13Ctrl::OnTimedSlotStatus(uint8_t roleIndex, const TimedSlotRecord& record)
{
    for (int32_t i = 0; i < kTimedSlotCount; ++i)
        if (timedQueryPending[static_cast<size_t>(i)])
        {
            timedSlotRoles[static_cast<size_t>(i)] = roleIndex;
            timedQueryPending[static_cast<size_t>(i)] = false;
            timedSlots[static_cast<size_t>(i)] = record;
            break;
        }
    for (bool pending : timedQueryPending)
        if (pending)
            return;
    std::vector<uint8_t> keys(timerKeys.begin(), timerKeys.end());
    Mod4Sub106Ctrl::Instance()->QueryList130(keys, [](bool ok, const DateEntries& dates) {
        if (Win13Ctrl::HasInstance())
            Win13Ctrl::Instance()->OnTimerDates(ok, dates);
    });
}

uint8_t Win13Ctrl::EvaluateTimedState(const DateEntries& dates) const
{
    const System::DateTime now = ConfigTables::GetServerTime();
    const size_t n = std::min(dates.size(), timerKeys.size());
    for (size_t i = 0; i < n; ++i)
    {
        const auto it = dates.find(timerKeys[i]);
        const double value = it != dates.end() ? it->second.date : 0.0;
        System::DateTime due;
        // Day count 0, like one that is no date, is a slot without a timer.
        if (value == 0.0 || !GameUtil::TryFromServerDate(value, due))
            continue;
        if (due.Subtract(now).get_TotalSeconds() < kDueSeconds)
            return 2;
    }
    for (uint8_t role : timedSlotRoles)
        if (role != kNoRole)
            return 1;
    return 0;
}

void Win13Ctrl::OnTimerDates(bool ok, const DateEntries& dates)
{
    if (!ok)
        return;
    const uint8_t state = EvaluateTimedState(dates);
    noticeLatch = false;
    if (UIManager::IsShown(kWindow))
        if (Win13View* view = GetWindow())
            view->SetTimedStateText(state);
    if (UIManager::IsShown(kWindowMain) && state == 2 && !notice && PlayerData::Instance()->GetLevel() > kNoticeLevel)
    {
        noticeLatch = true;
        notice = true;
        if (Services().RefreshNoticeMarks)
            Services().RefreshNoticeMarks();
    }
    timedState = state;
}
} // namespace Game
