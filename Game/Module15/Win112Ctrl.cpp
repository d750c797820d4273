#include "Game/Module15/Win112Ctrl.h"

#include "Game/Badges/BadgeSources.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module15/Win112Calls.h"
#include "Game/Module15Lists/ActivePackage.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/BitFlags.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Hub/HubListening.h"
#include "Platform/Managed/Exception.h"

#include <cmath>
#include <string>

namespace Game
{
using namespace System;
using TextArgs::Text;
using TextArgs::TextArg;

GAME_DEFINE_CLASS(Win112Reward) {}
GAME_DEFINE_CLASS(Win112Ctrl) {}

namespace
{
constexpr int32_t kWin112Window = 112;
const std::array<int32_t, 7> kPrizeKinds = {8, 6, 6, 6, 14, 14, 0};

ItemDisplayEntry DisplayOf(const RewardGroupRow& group)
{
    ItemDisplayEntry e;
    if (!group.entries || group.entries->GetLength() == 0)
        return e;
    const RewardEntry& first = (*group.entries)[0];
    const ItemRow row = ConfigTables::GetItemRow(first.itemId);
    e.itemId = row.id;
    e.kind = row.kind;
    e.amount = static_cast<int32_t>(first.amount);
    e.quality = row.quality;
    e.name = GameText::GetText(static_cast<int32_t>(row.nameTextId));
    return e;
}

bool Win112Shown() { return Win112Calls::Find() && UIManager::IsShown(kWin112Window); }

// Minutes and seconds of a countdown; one behind its end shows 0:00.
Ref<String> Win112Clock(int32_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    const int32_t s = seconds % 60;
    return String::New(std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s));
}

// A date of the current year; an impossible one (a day the month lacks) is logged once and gives
// no window.
bool Win112Date(int32_t year, int32_t month, int32_t day, DateTime& out)
{
    try
    {
        out = DateTime::New(year, month, day, 6, 0, 0);
        return true;
    }
    catch (const ManagedException&)
    {
        static bool logged = false;
        if (!logged)
            GameLog::Log1(String::New("The timed reward's days do not make a date"), GameLog::Args(day));
        logged = true;
        return false;
    }
}
} // namespace

void Win112Ctrl::InstallHooks()
{
    GetBadgeSources().timedRewardNotice = [] { return Win112Ctrl::HasInstance() && Win112Ctrl::Instance()->HasNotice(); };
    Mod15Sub1Ctrl::Hooks& hooks = Mod15Sub1Ctrl::GetHooks();
    // The card claim's answer carries the card and whether it was lucky; the card's state itself
    // comes with the next status reply.
    hooks.sub4[kCardClaim] = [](PacketBuffer& rest) {
        PacketIO::ReadByte(rest);
        PacketIO::ReadByte(rest);
        Win112Ctrl::Instance()->OnCardClaimed();
    };
    hooks.sub4[kEntry] = [](PacketBuffer&) { Win112Ctrl::Instance()->OnSpecialClaimed(); };
}

void Win112Reward::SetDuration(int32_t seconds)
{
    duration = seconds;
    durationText = Text(980067, seconds / 60);
}

void Win112Reward::SetRewardGroup(const RewardGroupRow& group)
{
    rewardGroup = group;
    if (group.entries && group.entries->GetLength() > 0)
    {
        const RewardEntry& first = (*group.entries)[0];
        SetItemId(first.itemId);
        countText = TextArg(first.amount);
    }
}

void Win112Ctrl::Init()
{
    Singleton::Init();
    EventHub::Instance()->AddUnitValueListener(this);
    listening = true;
}

void Win112Ctrl::OnRelease()
{
    StopHubListening<UnitValue>(listening, &EventHub::RemoveUnitValueListener, this);
}

void Win112Ctrl::Reload()
{
    currentPrize = New<Win112Reward>();
    currentPrize->SetItemId(1);
    special = New<Win112Reward>();
    special->SetItemId(5);
    featureRow = ConfigTables::GetFeatureRow(kEntry);
    Ref<Win112Ctrl> self(this);
    Mod15Sub1Ctrl::Instance()->LoadEntry(
        kEntry, [self](bool loaded, const ActivePackageRef& entry) { self->OnEntryLoaded(loaded, entry); });
    cardList = ConfigTables::GetFeatureList(featureRow.ListId());
    prizeList = ConfigTables::GetFeatureList(static_cast<uint16_t>(featureRow.Param(0)));
    for (int32_t i = 0; i < kPrizeCount; ++i)
    {
        Ref<Win112Reward> slot = New<Win112Reward>();
        const FeatureListItem& item = (*prizeList)[i];
        slot->name = GameText::GetText(item.B());
        slot->SetRewardGroup(ConfigTables::GetRewardGroup(item.C()));
        slot->display = DisplayOf(slot->rewardGroup);
        prizes[static_cast<size_t>(i)] = slot;
    }
    RequestStatus();
}

void Win112Ctrl::OnEntryLoaded(bool loaded, const ActivePackageRef& entry)
{
    if (!loaded || !entry)
        return;
    requirement = entry->GetRequirement();
    if (!special)
        special = New<Win112Reward>();
    special->requirement = requirement;
    special->required = static_cast<uint32_t>(requirement.Param(4)) * 60u;
    special->countTarget = static_cast<uint16_t>(requirement.Param(3));
    special->claimedFlag = PlayerData::Instance()->HasFlag(requirement.Param(6));
    scheduleRow = ConfigTables::FindTimeWindowRow(requirement.Key());
    entryStart = entry->GetStartDate();
    entryEnd = entry->GetEndDate();
    const DateTime now = ConfigTables::GetServerTime();
    const int64_t days = static_cast<int64_t>(requirement.Param(7)) * TimeSpan::TicksPerDay;
    switch (entry->GetTimeMode())
    {
    case 4:
        special->open = !(now < entryStart) && !(entryEnd < now);
        special->running = special->open && !(entryStart.AddTicks(days) < now);
        break;
    case 3:
    {
        DateTime from{}, to{};
        const bool valid = Win112Date(now.get_Year(), entryStart.get_Month(), scheduleRow.RecordByte(0), from) &&
                           Win112Date(now.get_Year(), entryEnd.get_Month(), scheduleRow.RecordByte(1), to);
        special->open = valid && !(now < from) && !(to < now);
        special->running = special->open && !(from.AddTicks(days) < now);
        break;
    }
    default: break;
    }
    specialGroup = ConfigTables::GetRewardGroup(static_cast<uint16_t>(requirement.Param(0)));
    special->SetRewardGroup(specialGroup);
    special->display = DisplayOf(specialGroup);
    if (special->claimedFlag)
        specialState = 2;
    if (Win112Shown())
        Win112Calls::Find()->Refresh();
}

void Win112Ctrl::RequestStatus()
{
    for (int8_t kind : {int8_t(1), int8_t(2)})
    {
        PacketIO::BeginRequest();
        PacketIO::WriteSByte(kind);
        NetManager::SendRequest(15, 24, true);
    }
}

void Win112Ctrl::OnCardStatus(uint32_t seconds, uint8_t luckyMask)
{
    prizeKind = kPrizeKinds[kPrizeCount];
    prizeName = GameText::GetText(220009);
    luckyCount = 0;
    anyReady = false;
    int32_t claimedCount = 0;
    bool countingSeen = false;
    const DateTime now = ConfigTables::GetServerTime();
    if (!cardList)
        cardList = ConfigTables::GetFeatureList(ConfigTables::GetFeatureRow(kEntry).ListId());
    for (int32_t i = 0; i < kCardCount; ++i)
    {
        Ref<Win112Reward>& slot = cards[static_cast<size_t>(i)];
        if (!slot)
            slot = New<Win112Reward>();
        const FeatureListItem& item = (*cardList)[i];
        slot->flagId = item.D();
        slot->SetDuration(item.A() * 60);
        slot->SetRemaining(static_cast<int32_t>(static_cast<int64_t>(slot->duration) - static_cast<int64_t>(seconds)));
        slot->endTime = now.AddTicks(static_cast<int64_t>(slot->remaining) * TimeSpan::TicksPerSecond);
        slot->claimedFlag = PlayerData::Instance()->HasFlag(slot->flagId);
        slot->SetRewardGroup(ConfigTables::GetRewardGroup(item.C()));
        slot->cardIndex = static_cast<uint8_t>(i);
        slot->display = DisplayOf(slot->rewardGroup);
        slot->statusRequested = true;
        slot->isCurrent = false;
        if (slot->claimedFlag)
        {
            ++claimedCount;
            const bool lucky = BitFlags::TestBit(luckyMask, i + 1);
            slot->state = lucky ? 2 : 3;
            if (lucky)
                ++luckyCount;
        }
        else if (slot->remaining == 0)
        {
            slot->state = 1;
            anyReady = true;
        }
        else
        {
            slot->state = 0;
            if (!countingSeen)
            {
                slot->isCurrent = true;
                slot->statusRequested = false;
                countingSeen = true;
            }
        }
    }
    allClaimed = claimedCount == kCardCount;
    if (allClaimed && prizes[static_cast<size_t>(luckyCount)])
    {
        currentPrize = prizes[static_cast<size_t>(luckyCount)];
        prizeName = currentPrize->name;
        prizeKind = kPrizeKinds[static_cast<size_t>(luckyCount)];
    }
    if (Win112Shown())
        Win112Calls::Find()->Refresh();
}

void Win112Ctrl::OnSpecialStatus(uint32_t seconds, uint16_t count)
{
    if (!special || !special->open)
        return;
    special->SetElapsed(seconds);
    special->count = count < special->countTarget ? count : special->countTarget;
    if (special->claimedFlag)
        specialState = 2;
    else
        specialState = count >= special->countTarget || seconds >= special->required ? 1 : 0;
    if (Win112Shown())
        Win112Calls::Find()->Refresh();
}

void Win112Ctrl::Tick()
{
    TickCards();
    UpdateHud();
    TickSpecial(GameClock::DeltaTime());
}

void Win112Ctrl::TickCards()
{
    const DateTime now = ConfigTables::GetServerTime();
    for (int32_t i = 0; i < kCardCount; ++i)
    {
        const Ref<Win112Reward>& card = cards[static_cast<size_t>(i)];
        if (!card || card->state != 0)
            continue;
        const int64_t left = (card->endTime.get_Ticks() - now.get_Ticks()) / TimeSpan::TicksPerSecond;
        card->SetRemaining(static_cast<int32_t>(left));
        if (card->isCurrent)
            hudSeconds = static_cast<int32_t>(left);
        if (Win112Calls* view = Win112Calls::Find())
            view->UpdateCardCountdown(i);
        if (hudSeconds <= 0 && !card->statusRequested)
        {
            card->statusRequested = true;
            RequestStatus();
        }
    }
}

void Win112Ctrl::UpdateHud()
{
    MainWindow* main = MainWindow::Find();
    if (!main || !main->HasTimedRewardHud())
        return;
    const bool open = special && special->open;
    const bool specialReady = specialState == 1;
    bool notice = false, countdown = false, altMark = false;
    if (allClaimed)
    {
        notice = open && specialReady;
        altMark = true;
    }
    else if (anyReady)
    {
        notice = true;
        altMark = true;
    }
    else
    {
        notice = open && specialReady;
        countdown = true;
    }
    main->SetTimedRewardHud(notice, countdown, altMark);
    if (countdown)
        main->SetTimedRewardCountdown(Win112Clock(hudSeconds));
}

void Win112Ctrl::TickSpecial(float frameTime)
{
    secondAccumulator += frameTime;
    if (!(secondAccumulator > 1.0f))
        return;
    secondAccumulator = 0;
    if (!special || !special->running || special->claimedFlag || special->elapsed >= special->required)
        return;
    special->SetElapsed(special->elapsed + 1);
    if (Win112Calls* view = Win112Calls::Find())
        view->UpdateSpecialTime();
    if (special->elapsed == special->required)
        RequestStatus();
}

void Win112Ctrl::ClaimCard(uint8_t index)
{
    PacketIO::BeginRequest();
    PacketIO::WriteInt16(kCardClaim);
    PacketIO::WriteByte(index);
    NetManager::SendRequest(15, 4, true);
}

void Win112Ctrl::ClaimSpecial() { Mod15Sub1Ctrl::Instance()->SendSub4Plain(kEntry); }

void Win112Ctrl::OnSpecialClaimed()
{
    Ref<Win112Ctrl> self(this);
    Mod15Sub1Ctrl::Instance()->LoadEntry(
        kEntry, [self](bool loaded, const ActivePackageRef& entry) { self->OnEntryLoaded(loaded, entry); });
}

Ref<String> Win112Ctrl::FormatPeriod(const Ref<String>& format) const
{
    const DateTime last = entryEnd.AddTicks(-3 * TimeSpan::TicksPerDay);
    Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(6);
    (*args)[0] = TextArg(entryStart.get_Year());
    (*args)[1] = TextArg(entryStart.get_Month());
    (*args)[2] = TextArg(entryStart.get_Day());
    (*args)[3] = TextArg(last.get_Year());
    (*args)[4] = TextArg(last.get_Month());
    (*args)[5] = TextArg(last.get_Day());
    return GameText::Format(format, args);
}
} // namespace Game
