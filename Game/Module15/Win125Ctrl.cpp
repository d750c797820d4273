#include "Game/Module15/Win125Ctrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/SpendRule.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Module15/ChallengeCommon.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/Module15/Win125Calls.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/TextArgs.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Hub/HubListening.h"
#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <cmath>

namespace Game
{
using namespace System;
using TextArgs::Text;
using TextArgs::TextArg;

GAME_DEFINE_CLASS(Win125Ctrl) {}

namespace
{
constexpr uint8_t kChallengeEntry = 58;
constexpr uint8_t kRefreshEntry = 59;
constexpr int32_t kFreeRefreshes = 5;

Ref<Array<uint8_t>> Win125Ids(std::initializer_list<uint8_t> ids)
{
    Ref<Array<uint8_t>> a = Array<uint8_t>::New(static_cast<int32_t>(ids.size()));
    int32_t i = 0;
    for (uint8_t id : ids)
        (*a)[i++] = id;
    return a;
}
} // namespace

void Win125Ctrl::Init()
{
    Singleton::Init();
    selectedSlot = kNoSlot;
    for (Win125Opponent& o : opponents)
        o = NewRecord<Win125Opponent>();
}

void Win125Ctrl::StoreOpponent(const Win125Opponent& record)
{
    if (record.Slot > 2)
        return;
    Win125Opponent r = record;
    Challenge::PrepareOpponent(r);
    opponents[r.Slot] = r;
    slotPoints[r.Slot] = static_cast<int16_t>(ComputePoints(r.Level, r.Power));
}

void Win125Ctrl::UpdateOpponent(uint8_t slot, uint16_t level, uint32_t power)
{
    if (slot > 2)
        return;
    Win125Opponent& r = opponents[slot];
    r.Level = level;
    r.Power = power;
    slotPoints[slot] = static_cast<int16_t>(ComputePoints(level, power));
    if (Win125Calls* view = Win125Calls::Find())
        view->SetSlotTexts(slot, r.Name, power, slotPoints[slot]);
}

int32_t Win125Ctrl::ComputePoints(uint16_t level, uint32_t power)
{
    int32_t reference = ConfigTables::FindFeatureRowByKey(4).LevelReq();
    if (reference == 0)
        reference = 20;
    const float r = static_cast<float>(reference);
    const float above = (static_cast<float>(level) - r) / r;
    float value = std::floor((above > 0.0f ? above : 0.0f) + 15.0f);
    const int32_t own = PlayerData::Instance()->GetFormationPower();
    // An own power of 0: any opponent with power counts as at least as strong.
    const bool stronger = own == 0 ? power > 0 : static_cast<float>(power) / static_cast<float>(own) >= 1.0f;
    const bool weaker = own != 0 && static_cast<float>(power) / static_cast<float>(own) < 0.8f;
    if (stronger)
        value *= 1.2f;
    else if (weaker)
        value *= 0.9f;
    return static_cast<int32_t>(std::floor(value));
}

void Win125Ctrl::QueryCounters()
{
    Ref<Win125Ctrl> self(this);
    FeatureQueries::Counters({16, 28, 27, 31, 30},
                             [self](bool ok, const std::vector<FeatureQueries::Counter>& c) { self->OnCounters(ok, c); });
    FeatureQueries::Value114(50, [self](bool ok, uint8_t id, uint16_t value) { self->OnPoints(ok, id, value); });
    Mod3Sub30Ctrl::Instance()->QueryMany(
        Win125Ids({kChallengeEntry, kRefreshEntry}),
        [self](bool ok, const Ref<Array<uint8_t>>& ids) { self->OnPrices(ok, ids); }, false, nullptr);
}

void Win125Ctrl::OnCounters(bool ok, const std::vector<FeatureQueries::Counter>& counters)
{
    if (!ok)
        return;
    Win125Calls* view = Win125Calls::Find();
    for (const FeatureQueries::Counter& c : counters)
        switch (c.id)
        {
        case 16:
            attemptsUsed = c.first;
            attemptsAllowed = c.second;
            if (view)
                view->SetAttemptsText(Challenge::FormatAttempts(21107, attemptsUsed, attemptsAllowed));
            break;
        case 27:
            bonus = c.first;
            bonusSecond = c.second;
            bonusCopy = c.first;
            if (view)
                view->SetBonus(bonus);
            break;
        case 28:
            progress = c.first;
            progressGoal = c.second;
            if (view)
                view->SetProgress(progressGoal != 0 ? static_cast<float>(progress) / progressGoal : 0.0f);
            break;
        case 30:
            refreshesUsed = c.first;
            refreshSecond = c.second;
            UpdateRefreshLine();
            break;
        case 31:
            counter31First = c.first;
            counter31Second = c.second;
            break;
        default: break;
        }
}

void Win125Ctrl::UpdateRefreshLine()
{
    Win125Calls* view = Win125Calls::Find();
    if (!view)
        return;
    if (refreshesUsed > kFreeRefreshes - 1)
        view->SetRefreshText(Text(20736, refreshPrice), false);
    else
        view->SetRefreshText(Text(20730, Text(20990, kFreeRefreshes - refreshesUsed, kFreeRefreshes)), true);
}

void Win125Ctrl::OnPoints(bool ok, uint8_t id, uint16_t value)
{
    if (!ok || id != 50)
        return;
    points = value;
    if (Win125Calls* view = Win125Calls::Find())
        view->SetPointsText(TextArg(value));
}

void Win125Ctrl::OnPrices(bool ok, const Ref<Array<uint8_t>>& ids)
{
    if (!ok || !ids)
        return;
    Mod3Sub30Ctrl* counters = Mod3Sub30Ctrl::Instance();
    for (uint8_t id : *ids)
    {
        if (id == kRefreshEntry)
        {
            refreshPrice = counters->GetCountA(kRefreshEntry);
            Ref<Win125Ctrl> self(this);
            FeatureQueries::Counters({30}, [self](bool okay, const std::vector<FeatureQueries::Counter>& c) {
                self->OnCounters(okay, c);
            });
        }
        else if (id == kChallengeEntry)
            challengePrice = counters->GetCountA(kChallengeEntry);
    }
}

Ref<IEnumerator> Win125Ctrl::PlayAll() { return PlayAllOf(Ref<Win125Ctrl>(this)); }

Ref<IEnumerator> Win125Ctrl::PlayOne(int32_t slot) { return PlayOneOf(Ref<Win125Ctrl>(this), slot); }

Ref<IEnumerator> Win125Ctrl::PlayAllOf(Ref<Win125Ctrl> self)
{
    self->finishedSlots = 0;
    for (int32_t slot = 0; slot < 3; ++slot)
        CoroutineMgr::Start(self->PlayOne(slot));
    // Until the three slots are shown, polled as the waits of the game poll, at most 10 s.
    for (float waited = 0; self->finishedSlots != 3 && waited < MiscUtil::kConditionTimeoutSeconds;
         waited += MiscUtil::kConditionPollSeconds)
        co_yield New<ZorvoEngine::WaitForSeconds>(MiscUtil::kConditionPollSeconds);
    if (Win125Calls* view = Win125Calls::Find())
        view->SelectSlot(self->selectedSlot);
}

Ref<IEnumerator> Win125Ctrl::PlayOneOf(Ref<Win125Ctrl> self, int32_t slot)
{
    if (slot < 0 || slot > 2)
        co_return;
    Win125Calls* view = Win125Calls::Find();
    if (!view)
        co_return;
    co_yield CoroutineMgr::Start(view->CreateShowSlotRoutine(static_cast<uint8_t>(slot), self->opponents[static_cast<size_t>(slot)]))
        .Coroutine();
    ++self->finishedSlots;
}

void Win125Ctrl::Challenge()
{
    if (attemptsUsed < attemptsAllowed)
        SendChallenge();
    else if (CountTickets() < 1)
        AskBuyChallenge();
    else
        AskUseTicket();
}

void Win125Ctrl::AskUseTicket()
{
    Ref<Win125Ctrl> self(this);
    GameUtil::ShowDialog(GameText::GetText(20496), Text(20734, CountTickets()), GameText::GetText(20001),
                         [self] { self->SendChallenge(); }, 4);
}

void Win125Ctrl::AskBuyChallenge()
{
    Ref<Win125Ctrl> self(this);
    GameUtil::ShowDialog(GameText::GetText(20496), Text(20735, challengePrice, PlayerData::Instance()->GetCurrency1()),
                         GameText::GetText(20001), [self] { self->BuyChallenge(); }, 4);
}

void Win125Ctrl::BuyChallenge()
{
    Ref<Win125Ctrl> self(this);
    Challenge::BuyWithPayload(
        challengePrice, kChallengeEntry, [self] { self->WriteChallengePayload(); }, [self] { self->QueryPrice(kChallengeEntry); });
}

void Win125Ctrl::QueryPrice(uint8_t entry)
{
    Ref<Win125Ctrl> self(this);
    Mod3Sub30Ctrl::Instance()->QueryOne(
        entry, [self](bool ok, const Ref<Array<uint8_t>>& ids) { self->OnPrices(ok, ids); }, false, 0);
}

void Win125Ctrl::BuyRefresh()
{
    if (Spend::Check({1, refreshPrice}) != Spend::Refusal::None)
    {
        Challenge::ShowRechargeDialog();
        return;
    }
    Ref<Win125Ctrl> self(this);
    Mod3Sub30Ctrl::Instance()->UseSimple(
        kRefreshEntry,
        [self](bool ok) {
            if (ok)
                self->QueryPrice(kRefreshEntry);
            else
                Challenge::ShowRechargeDialog();
        },
        0);
}

void Win125Ctrl::SendQueryOpponents()
{
    finishedSlots = 3;
    PacketIO::BeginRequest();
    NetManager::SendRequest(15, 11, true);
    NetManager::SetAwaitingReply(true);
}

void Win125Ctrl::WriteChallengePayload()
{
    FeatureQueries::SetPendingBattleText(GameText::GetText(21005));
    if (selectedSlot <= 2)
    {
        PacketIO::WriteByte(selectedSlot);
        PacketIO::WriteInt16(static_cast<int16_t>((slotPoints[selectedSlot] + bonus) % 256));
    }
    else
    {
        PacketIO::WriteByte(kNoSlot);
        PacketIO::WriteSByte(0);
    }
}

void Win125Ctrl::SendChallenge()
{
    PacketIO::BeginRequest();
    WriteChallengePayload();
    NetManager::SendRequest(15, 12, true);
    NetManager::SetAwaitingReply(true);
}

void Win125Ctrl::SendSub13()
{
    PacketIO::BeginRequest();
    NetManager::SendRequest(15, 13, true);
    NetManager::SetAwaitingReply(true);
}

void Win125Ctrl::Subscribe()
{
    if (subscribed)
        return;
    EventHub::Instance()->AddLargeRecordListener(this);
    subscribed = true;
}

void Win125Ctrl::Unsubscribe() { StopHubListening<LargeRecord>(subscribed, &EventHub::RemoveLargeRecordListener, this); }

void Win125Ctrl::OnHubEvent(const LargeRecord& event)
{
    Win125Calls* view = Win125Calls::Find();
    if (!view || event.kind != 0)
        return;
    view->SetPowerText(TextArg(PlayerData::Instance()->GetFormationPower()));
    view->SetCountText(Win106Ctrl::FormatPositiveCount(RankRecordEvent::RecordOf(event).GetRank()));
}

int32_t Win125Ctrl::CountTickets() const { return Challenge::CountTickets(1); }
} // namespace Game
