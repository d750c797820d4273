#include "Game/Formation/Win28Slots.h"
#include "Game/Player/SpendRule.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Formation/Win28View.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Game
{
using namespace System;

namespace
{
constexpr uint8_t kSpeedUpSlot0 = 97;
constexpr uint8_t kSpeedUpSlot1 = 101;
constexpr uint8_t kFirstOption = 98;
constexpr int32_t kNoItemText = 68729;
constexpr int32_t kUseFailedText = 68730;
constexpr int32_t kCollectText = 68732;
constexpr int32_t kSpeedUpTitle = 20286;
constexpr int32_t kSpeedUpBody = 21459;
constexpr int32_t kOwnedText = 21460;
constexpr int32_t kSpeedUpLabel = 20287;
constexpr int32_t kOptionDuration = 980060;
constexpr int32_t kOptionAmount = 980061;
constexpr int32_t kTierNoticeBelow = 5;
constexpr uint8_t kMaxItemLevel = 4;
constexpr int32_t kPickerWindow = 16;
constexpr int32_t kItemWindow = 29;
constexpr double kRunningSeconds = 2.0;
constexpr const char16_t* kSlotsSeparator = u"\n";


Ref<String> SlotsNumber(int64_t v) { return String::New(std::to_string(v)); }
std::u16string SlotsView(const Ref<String>& s) { return s ? std::u16string(s->View()) : std::u16string(); }
} // namespace

Win28View* Win28Slots::View() const { return Win28View::Find(); }

// ---- Yield --------------------------------------------------------------------------------------

float Win28Slots::AptitudeBonus(int8_t aptitudeClass)
{
    static constexpr float bonuses[12] = {0.02f, 0.06f, 0.02f, 0.0f, 0.06f, 0.04f, 0.08f, 0.08f, 0.10f, 0.10f, 0.04f, 0.0f};
    const uint8_t c = static_cast<uint8_t>(aptitudeClass);
    return c < 12 ? bonuses[c] : 0.0f;
}

float Win28Slots::YieldFactor(const RoleRow& row, float extra, float points)
{
    return extra + (points / kBigPoints + 1.0f + AptitudeBonus(static_cast<int8_t>(row.value15)));
}

float Win28Slots::CollectMultiplier(uint8_t kind)
{
    switch (kind)
    {
    case 1: return 1.2f;
    case 2: return 1.5f;
    case 3: return 2.0f;
    default: return 1.0f;
    }
}

int32_t Win28Slots::CollectAmount(const RoleRow& row, int32_t extraFactor, int32_t bonusPoints, uint16_t base, float multiplier)
{
    const float factor = YieldFactor(row, static_cast<float>(extraFactor), static_cast<float>(bonusPoints));
    return static_cast<int32_t>(multiplier * (factor * static_cast<float>(base)));
}

uint16_t Win28Slots::MaxExperience(uint8_t nextLevel, uint8_t quality)
{
    if (quality < 1 || quality > 4 || nextLevel < 1 || nextLevel > 5)
        return 0;
    return GameConstants::kFigureExperience[quality - 1][nextLevel - 1];
}

void Win28Slots::KeepYieldFactor(uint8_t slot, const RoleRow& row)
{
    if (slot < kSlots)
        yieldFactors[slot] = YieldFactor(row, static_cast<float>(rows[slot].extraFactor), static_cast<float>(rows[slot].bonusPoints));
}

int32_t Win28Slots::BonusPercent(uint8_t slot) const
{
    // Truncating the factor first would show 0% for a factor of 1.6 whose amount gains 60%.
    return slot < kSlots ? static_cast<int32_t>(std::lround(yieldFactors[slot] * 100.0f)) - 100 : 0;
}

Ref<String> Win28Slots::CountdownText(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    // Hours go past 24 rather than dropping the days.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return GameText::GetText(kCountdownText, {String::New(buffer)});
}

// ---- The sequence -------------------------------------------------------------------------------

void Win28Slots::OnShown(bool withParameters)
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    ctrl->BuildItemList();
    Win28View* view = View();
    if (view)
        view->ShowDetail(false, 0);
    if (ctrl->itemPicked)
    {
        if (view)
        {
            view->RefreshRow(ctrl->selectedTimedSlot);
            view->StartCountdown();
        }
        return;
    }
    ctrl->ResetTimedSlots();
    countdowns = {};
    countdownRunning = {};
    sequenceActive = true;
    sequenceSlot = 0;
    AdvanceSequence();
    if (view)
    {
        view->StartCountdown();
        if (withParameters)
            view->StartModelTicks();
    }
    ctrl->itemPicked = true;
}

void Win28Slots::AdvanceSequence()
{
    if (Win28View* view = View())
        view->SetTierNotice(PlayerData::Instance()->GetTier() < kTierNoticeBelow);
    if (sequenceSlot < kSlots)
        SendSlotQuery(sequenceSlot);
    else
        sequenceActive = false;
}

void Win28Slots::SendSlotQuery(uint8_t slot)
{
    Win13Ctrl::Instance()->selectedTimedSlot = slot;
    PacketIO::WriteByte(static_cast<uint8_t>(slot + 1));
    PacketIO::WriteSByte(1);
    NetManager::SendRequest(4, 52, true);
}

void Win28Slots::OnSlotReply(uint8_t role, uint16_t equipSlot, uint8_t extra, int32_t points, uint8_t option)
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    const uint8_t s = ctrl->selectedTimedSlot;
    if (s >= kSlots)
        return;
    if (Win28View* view = View())
    {
        view->ShowDetail(false, 0);
        view->ReleaseModel(s);
    }
    if (role != 0 || equipSlot != 0 || extra != 0 || points != 0 || option != 0)
    {
        ctrl->SetTimedSlotRole(s, role);
        ctrl->SetTimedSlotItem(equipSlot);
        rows[s].bonusPoints = points;
        rows[s].extraFactor = extra;
        rows[s].option = option;
        rows[s].occupied = role != 255;
    }
    QueryTimer(s);
}

void Win28Slots::QueryTimer(uint8_t slot)
{
    if (slot >= kSlots)
        return;
    Mod4Sub106Ctrl::Instance()->QueryOne130(timerKeys[slot], [slot](bool, const DateEntries& entries) {
        if (Win28View* view = Win28View::Find())
            view->Slots().OnTimerEntries(slot, entries);
    });
}

void Win28Slots::OnTimerEntries(uint8_t slot, const DateEntries& entries)
{
    if (slot >= kSlots)
        return;
    Win28View* view = View();
    const auto it = entries.find(timerKeys[slot]);
    if (it != entries.end())
    {
        countdowns[slot] = 0;
        // Day count 0, like one that is no date, is a slot without a timer.
        DateTime due;
        const bool timed = it->second.date != 0.0 && GameUtil::TryFromServerDate(it->second.date, due);
        const double remaining = timed ? due.Subtract(ConfigTables::GetServerTime()).get_TotalSeconds() : 0.0;
        if (timed && remaining >= kRunningSeconds)
        {
            rows[slot].state = 1;
            countdowns[slot] = static_cast<int64_t>(remaining);
            countdownRunning[slot] = true;
        }
        else
        {
            if (view)
                view->SetCountdownText(slot, GameText::GetText(kCountdownText, {String::New(kNoCountdown)}));
            countdownRunning[slot] = false;
            rows[slot].state = rows[slot].occupied ? 2 : 0;
        }
    }
    if (view)
    {
        view->RefreshRow(slot);
        view->BindRowButtons(slot);
    }
    if (sequenceActive)
    {
        ++sequenceSlot;
        AdvanceSequence();
    }
}

void Win28Slots::CountdownTick()
{
    Win28View* view = View();
    // Every slot ticks; one that ends does not hold the other back.
    for (uint8_t i = 0; i < kSlots; ++i)
    {
        if (!countdownRunning[i])
            continue;
        --countdowns[i];
        if (view)
            view->SetCountdownText(i, CountdownText(countdowns[i]));
        if (countdowns[i] > 0)
            continue;
        if (view)
            view->ReleaseModel(i);
        countdownRunning[i] = false;
        QueryTimer(i);
    }
}

void Win28Slots::ResumeSelected()
{
    if (Win28View* view = View())
    {
        view->RefreshRow(Win13Ctrl::Instance()->selectedTimedSlot);
        view->StartCountdown();
    }
}

// ---- Row actions --------------------------------------------------------------------------------

void Win28Slots::OpenDetail(uint8_t slot)
{
    Win13Ctrl::Instance()->selectedTimedSlot = slot;
    if (Win28View* view = View())
        view->ShowDetail(true, slot);
    detailSlot = slot;
}

void Win28Slots::ChooseRole(uint8_t slot)
{
    Win13Ctrl::Instance()->selectedTimedSlot = slot;
    UIManager::Navigate(kPickerWindow, {5, slot});
    if (Win28View* view = View())
        view->StopCountdown();
}

void Win28Slots::ChooseItem(uint8_t slot)
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    ctrl->BuildItemList();
    ctrl->selectedTimedSlot = slot;
    if (ctrl->GetItemCount() == 0)
    {
        GameUtil::ShowMessage(GameText::GetText(kNoItemText), kMessageNotice);
        return;
    }
    for (uint8_t r = 0; r < kSlots; ++r)
        if (rows[r].state != 0)
            ctrl->RemoveItemBySlot(ctrl->timedSlots[r].equipSlot);
    for (int32_t i = ctrl->GetItemCount() - 1; i >= 0; --i)
        if (FormationItemFields::Level(ctrl->GetItem(i).equip) >= kMaxItemLevel)
            ctrl->RemoveItemAt(i);
    if (ctrl->GetItemCount() == 0)
    {
        GameUtil::ShowMessage(GameText::GetText(kNoItemText), kMessageNotice);
        return;
    }
    if (Win28View* view = View())
        view->StopCountdown();
    UIManager::Open(kItemWindow, {0, 1});
}

void Win28Slots::Collect(uint8_t slot)
{
    Win13Ctrl::Instance()->selectedTimedSlot = slot;
    m_Collecting.push_back(slot);
    PacketIO::WriteByte(static_cast<uint8_t>(slot + 1));
    NetManager::SendRequest(4, 51, true);
    if (Win28View* view = View())
    {
        view->ReloadRoleHints();
        view->ReleaseModel(slot);
    }
}

void Win28Slots::QuerySpeedUp(uint8_t slot)
{
    const uint8_t id = slot == 1 ? kSpeedUpSlot1 : kSpeedUpSlot0;
    Mod3Sub30Ctrl::Instance()->QueryOne(
        id,
        [id, slot](bool ok, const Ref<Array<uint8_t>>&) {
            if (Win28View* view = Win28View::Find())
                view->Slots().OnSpeedUpPrice(ok, id, slot);
        },
        true, 0);
}

void Win28Slots::OnSpeedUpPrice(bool ok, uint8_t actionId, uint8_t slot)
{
    if (!ok)
        return;
    speedUpCost = Mod3Sub30Ctrl::Instance()->GetCountA(actionId);
    const std::u16string body = SlotsView(GameText::GetText(kSpeedUpBody, {SlotsNumber(speedUpCost)})) + kSlotsSeparator +
                                SlotsView(GameText::GetText(kOwnedText, {SlotsNumber(PlayerData::Instance()->GetCurrency1())}));
    GameUtil::ShowDialog(GameText::GetText(kSpeedUpTitle), String::New(body), GameText::GetText(kSpeedUpLabel), [slot] {
        if (Win28View* view = Win28View::Find())
            view->Slots().ConfirmSpeedUp(slot);
    }, 4);
}

void Win28Slots::ConfirmSpeedUp(uint8_t slot)
{
    if (!Spend::MaySpend({1, speedUpCost}))
        return;
    Win13Ctrl::Instance()->selectedTimedSlot = slot;
    const uint8_t id = slot == 1 ? kSpeedUpSlot1 : kSpeedUpSlot0;
    Mod3Sub30Ctrl::Instance()->Use(id, Array<uint8_t>::From({static_cast<uint8_t>(slot + 1)}), [id](bool ok) {
        if (Win28View* view = Win28View::Find())
            view->Slots().OnUseResult(ok, id);
    }, 0);
}

void Win28Slots::StartOption(int32_t option)
{
    if (option < 1 || option > 3 || detailSlot >= kSlots)
        return;
    if (PlayerData::Instance()->GetCurrency3() < optionCosts[static_cast<size_t>(option - 1)])
    {
        GameUtil::ShowNotEnough(3);
        return;
    }
    const TimedSlotRecord slot = Win13Ctrl::Instance()->GetTimedSlot(detailSlot);
    const uint8_t id = static_cast<uint8_t>(kSpeedUpSlot0 + option);
    Mod3Sub30Ctrl::Instance()->Use(
        id,
        Array<uint8_t>::From({slot.roleIndex, static_cast<uint8_t>(detailSlot + 1), static_cast<uint8_t>(slot.equipSlot & 0xFF),
                              static_cast<uint8_t>(slot.equipSlot >> 8)}),
        [id](bool ok) {
            if (Win28View* view = Win28View::Find())
                view->Slots().OnUseResult(ok, id);
        },
        0);
}

void Win28Slots::OnUseResult(bool ok, int32_t actionId)
{
    Win28View* view = View();
    if (view)
        view->ShowDetail(false, 0);
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    if (ok && actionId >= kFirstOption && actionId <= kFirstOption + 2)
    {
        const uint8_t roleIndex = ctrl->GetTimedSlot(ctrl->selectedTimedSlot).roleIndex;
        PlayerData* player = PlayerData::Instance();
        RoleRecord record = player->GetRole(roleIndex);
        record.flag = 2;
        player->SetRole(roleIndex, record, true);
        ctrl->BuildItemList();
        if (view)
            view->ReleaseAllModels();
        sequenceActive = true;
        sequenceSlot = 0;
        AdvanceSequence();
        return;
    }
    // A speed-up ended the slot's timer: the row asks it again, so that it stops counting down.
    if (ok)
    {
        QueryTimer(ctrl->selectedTimedSlot);
        return;
    }
    if (view)
        view->RefreshRow(ctrl->selectedTimedSlot);
    GameUtil::ShowMessage(GameText::GetText(kUseFailedText), kMessageNotice);
}

void Win28Slots::OnCollectReply(uint8_t kind)
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    uint8_t s = ctrl->selectedTimedSlot;
    if (!m_Collecting.empty())
    {
        s = m_Collecting.front();
        m_Collecting.pop_front();
    }
    if (s >= kSlots)
        return;
    const TimedSlotRecord slot = ctrl->GetTimedSlot(s);
    PlayerData* player = PlayerData::Instance();
    RoleRecord record = player->GetRole(slot.roleIndex);
    record.flag = 0;
    player->SetRole(slot.roleIndex, record, true);
    const uint8_t option = rows[s].option;
    const TimedSlotRowData collected = rows[s];
    // The server has freed the slot: the row shows it empty at once, not its role and Collect until
    // the window is shown again.
    FreeRow(s);
    if (option == 0 || option > 3)
        return;
    const RoleRow row = ConfigTables::GetRoleRow(record.roleId);
    const int32_t amount = CollectAmount(row, collected.extraFactor, collected.bonusPoints, levelAmounts[option - 1], CollectMultiplier(kind));
    const uint8_t level = FormationItemFields::Level(slot.equip);
    ConditionWatchCtrl::Instance()->Check(12, level + 1);
    const ItemRow item = ConfigTables::GetItemRow(slot.equip.itemId);
    const SpecialBonusRow type = ConfigTables::GetSpecialBonusRow(static_cast<uint8_t>(item.setId & 0xFF));
    GameUtil::ShowMessage(GameText::GetText(kCollectText, {GameText::GetText(static_cast<int32_t>(type.value2)), SlotsNumber(amount)}),
                          kMessageNotice);
}

void Win28Slots::OnCollectRefused()
{
    if (!m_Collecting.empty())
        m_Collecting.pop_front();
}

void Win28Slots::FreeRow(uint8_t slot)
{
    if (slot >= kSlots)
        return;
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    ctrl->SetTimedSlotRole(slot, Win13Ctrl::kNoRole);
    ctrl->timedSlots[slot].equip.itemId = TimedSlotRecord::kNoItem;
    rows[slot] = TimedSlotRowData{};
    countdowns[slot] = 0;
    countdownRunning[slot] = false;
    if (Win28View* view = View())
    {
        view->SetCountdownText(slot, GameText::GetText(kCountdownText, {String::New(kNoCountdown)}));
        view->RefreshRow(slot);
        view->BindRowButtons(slot);
    }
}

void Win28Slots::QueryOptionCosts()
{
    Mod3Sub30Ctrl::Instance()->QueryMany(
        Array<uint8_t>::From({kFirstOption, static_cast<uint8_t>(kFirstOption + 1), static_cast<uint8_t>(kFirstOption + 2)}),
        [](bool ok, const Ref<Array<uint8_t>>& ids) {
            if (Win28View* view = Win28View::Find())
                view->Slots().OnOptionCosts(ok, ids);
        },
        false, Array<int32_t>::New(0));
}

void Win28Slots::OnOptionCosts(bool ok, const Ref<Array<uint8_t>>& ids)
{
    if (!ok || !ids)
        return;
    for (int32_t k = 0; k < ids->GetLength() && k < 3; ++k)
    {
        optionCosts[static_cast<size_t>(k)] = Mod3Sub30Ctrl::Instance()->GetCountA((*ids)[k]);
        const std::u16string text =
            SlotsView(GameText::GetText(kOptionDuration, {SlotsNumber(optionDurations[static_cast<size_t>(k)])})) + kSlotsSeparator +
            SlotsView(GameText::GetText(kOptionAmount, {SlotsNumber(optionAmounts[static_cast<size_t>(k)])})) + kSlotsSeparator +
            SlotsView(GameText::GetText(optionCostTexts[static_cast<size_t>(k)], {SlotsNumber(optionCosts[static_cast<size_t>(k)])})) +
            kSlotsSeparator;
        optionTexts[static_cast<size_t>(k)] = String::New(text);
    }
    // The answer comes after the panel opened: its buttons show the prices now.
    if (Win28View* view = View())
        view->ShowOptionTexts();
}

void Win28Slots::Close()
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    ctrl->itemPicked = false;
    if (Win28View* view = View())
    {
        view->StopCountdown();
        view->StopModelTicks();
        view->ReleaseAllModels();
    }
    ctrl->ResetTimedSlots();
    UIManager::Dismiss(kWindow);
}
} // namespace Game
