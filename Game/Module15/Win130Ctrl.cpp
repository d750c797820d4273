#include "Game/Module15/Win130Ctrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/SpendRule.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Module15/ChallengeCommon.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/Module15/Win130Calls.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Hub/HubListening.h"
#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace Game
{
using namespace System;
using TextArgs::Text;
using TextArgs::TextArg;

GAME_DEFINE_CLASS(Win130Ctrl) {}

namespace
{
constexpr uint8_t kBuyEntry = 82;
constexpr uint8_t kCooldownEntry = 83;
constexpr int32_t kWin130Window = 130;
} // namespace

void Win130Ctrl::Init()
{
    Singleton::Init();
    selectedSlot = 0;
    for (Win125Opponent& o : opponents)
        o = NewRecord<Win125Opponent>();
}

void Win130Ctrl::StoreOpponent(const Win125Opponent& record)
{
    if (record.Slot > 2)
        return;
    Win125Opponent r = record;
    Challenge::PrepareOpponent(r);
    opponents[r.Slot] = r;
    slotLevels[r.Slot] = GameUtil::LevelFromExperience(r.Experience);
}

void Win130Ctrl::UpdateOpponent(uint8_t slot, uint16_t level, uint32_t power, uint32_t experience)
{
    if (slot > 2)
        return;
    Win125Opponent& r = opponents[slot];
    r.Level = level;
    r.Power = power;
    r.Experience = experience;
    slotLevels[slot] = GameUtil::LevelFromExperience(experience);
    if (Win130Calls* view = Win130Calls::Find())
        view->SetSlotTexts(slot, r.Name, power, slotLevels[slot]);
}

void Win130Ctrl::QueryCounters()
{
    Ref<Win130Ctrl> self(this);
    FeatureQueries::Counters({32, 33}, [self](bool ok, const std::vector<FeatureQueries::Counter>& c) { self->OnCounters(ok, c); });
    FeatureQueries::Value114(65, [self](bool ok, uint8_t id, uint16_t value) { self->OnPoints(ok, id, value); });
    Ref<Array<uint8_t>> ids = Array<uint8_t>::New(2);
    (*ids)[0] = kBuyEntry;
    (*ids)[1] = kCooldownEntry;
    Mod3Sub30Ctrl::Instance()->QueryMany(
        ids, [self](bool ok, const Ref<Array<uint8_t>>& answered) { self->OnPrices(ok, answered); }, false, nullptr);
}

void Win130Ctrl::OnCounters(bool ok, const std::vector<FeatureQueries::Counter>& counters)
{
    if (!ok)
        return;
    for (const FeatureQueries::Counter& c : counters)
        if (c.id == 32)
        {
            baseUsed = c.first;
            baseAllowed = c.second;
            if (Win130Calls* view = Win130Calls::Find())
                view->SetAttemptsText(FormatAttempts());
        }
        else if (c.id == 33)
        {
            extraUsed = c.first;
            extraAllowed = c.second;
        }
}

void Win130Ctrl::OnPoints(bool ok, uint8_t id, uint16_t value)
{
    if (!ok || id != 65)
        return;
    points = value;
    pointsLevel = GameUtil::LevelFromExperience(value);
    if (Win130Calls* view = Win130Calls::Find())
        view->SetPointsTexts(TextArg(pointsLevel), TextArg(points));
}

void Win130Ctrl::OnPrices(bool ok, const Ref<Array<uint8_t>>& ids)
{
    if (!ok || !ids)
        return;
    for (uint8_t id : *ids)
        if (id == kCooldownEntry)
            cooldownPrice = Mod3Sub30Ctrl::Instance()->GetCountA(kCooldownEntry);
        else if (id == kBuyEntry)
            challengePrice = Mod3Sub30Ctrl::Instance()->GetCountA(kBuyEntry);
}

void Win130Ctrl::QueryCooldown()
{
    Ref<Win130Ctrl> self(this);
    FeatureQueries::Date130(7, [self](bool ok, double end) { self->OnCooldownReply(ok, end); });
}

void Win130Ctrl::OnCooldownReply(bool ok, double end)
{
    if (ok)
        cooldownEnd = end;
}

Ref<IEnumerator> Win130Ctrl::PlayAllRoutine() { return PlayAllOf(Ref<Win130Ctrl>(this)); }

Ref<IEnumerator> Win130Ctrl::PlayOneRoutine(int32_t slot) { return PlayOneOf(Ref<Win130Ctrl>(this), slot); }

Ref<IEnumerator> Win130Ctrl::PlayAllOf(Ref<Win130Ctrl> self)
{
    if (self->state == kPlaying)
        co_return;
    self->state = kPlaying;
    co_yield New<ZorvoEngine::WaitForSeconds>(0.2f);
    for (int32_t slot = 0; slot < 3; ++slot)
        CoroutineMgr::Start(self->PlayOneRoutine(slot));
    // Until the slots are played, polled as the waits of the game poll, at most 10 s.
    for (float waited = 0; self->state == kPlaying && waited < MiscUtil::kConditionTimeoutSeconds;
         waited += MiscUtil::kConditionPollSeconds)
        co_yield New<ZorvoEngine::WaitForSeconds>(MiscUtil::kConditionPollSeconds);
    // A slot that never finished (its view gone while it played) leaves the window ready all the
    // same: its controls wait for the slots, never longer than the wait.
    if (self->state == kPlaying)
        self->state = kPlayed;
    if (Win130Calls* view = Win130Calls::Find())
        view->SelectSlot(self->selectedSlot);
}

Ref<IEnumerator> Win130Ctrl::PlayOneOf(Ref<Win130Ctrl> self, int32_t slot)
{
    if (slot < 0 || slot > 2)
        co_return;
    Win130Calls* view = Win130Calls::Find();
    if (!view)
        co_return;
    co_yield CoroutineMgr::Start(view->CreateShowSlotRoutine(static_cast<uint8_t>(slot), self->opponents[static_cast<size_t>(slot)]))
        .Coroutine();
    self->CountSlotFinished();
}

void Win130Ctrl::CountSlotFinished()
{
    if (++finishedSlots >= 3)
        state = kPlayed;
}

void Win130Ctrl::ResetFinished()
{
    finishedSlots = 0;
    state = kIdle;
}

Ref<String> Win130Ctrl::FormatAttempts() const { return Challenge::FormatAttempts(21333, baseUsed, baseAllowed); }

void Win130Ctrl::Challenge()
{
    if (cooldownActive)
        AskClearCooldown();
    else if (baseUsed < baseAllowed)
        SendChallenge();
    else if (extraUsed < extraAllowed)
    {
        if (CountTickets() < 1)
            AskBuyChallenge();
        else
            AskUseTicket();
    }
    else
        GameUtil::ShowMessage(GameText::GetText(21345), kMessageNotice);
}

void Win130Ctrl::AskUseTicket()
{
    Ref<Win130Ctrl> self(this);
    GameUtil::ShowDialog(GameText::GetText(20496), Text(21340, extraUsed, CountTickets()), GameText::GetText(20001),
                         [self] { self->SendChallenge(); }, 4);
}

void Win130Ctrl::AskBuyChallenge()
{
    Ref<Win130Ctrl> self(this);
    GameUtil::ShowDialog(GameText::GetText(20496), Text(21341, extraUsed, PlayerData::Instance()->GetCurrency1()),
                         GameText::GetText(20001), [self] { self->BuyChallenge(); }, 4);
}

void Win130Ctrl::AskClearCooldown()
{
    Ref<Win130Ctrl> self(this);
    GameUtil::ShowDialog(GameText::GetText(21342), Text(21343, PlayerData::Instance()->GetCurrency1()),
                         GameText::GetText(20001), [self] { self->ClearCooldown(); }, 4);
}

void Win130Ctrl::SendOpponentRequest(int8_t refresh)
{
    finishedSlots = 0;
    state = kIdle;
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(refresh);
    NetManager::SendRequest(15, 21, true);
    NetManager::SetAwaitingReply(true);
}

void Win130Ctrl::RequestOpponents() { SendOpponentRequest(0); }

void Win130Ctrl::RefreshOpponents() { SendOpponentRequest(1); }

void Win130Ctrl::WriteChallengePayload()
{
    FeatureQueries::SetPendingBattleText(GameText::GetText(21005));
    PacketIO::WriteByte(selectedSlot <= 2 ? selectedSlot : 255);
}

void Win130Ctrl::SendChallenge()
{
    PacketIO::BeginRequest();
    WriteChallengePayload();
    NetManager::SendRequest(15, 22, true);
    NetManager::SetAwaitingReply(true);
}

void Win130Ctrl::SendSub23()
{
    PacketIO::BeginRequest();
    NetManager::SendRequest(15, 23, true);
    NetManager::SetAwaitingReply(true);
}

void Win130Ctrl::RequestBattleLog()
{
    battleLog.clear();
    PacketIO::BeginRequest();
    NetManager::SendRequest(5, 51, true);
    NetManager::SetAwaitingReply(true);
}

void Win130Ctrl::RequestReplay(uint32_t battleId)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(battleId);
    NetManager::SendRequest(5, 52, true);
    NetManager::SetAwaitingReply(true);
}

void Win130Ctrl::QueryPrice(uint8_t entry)
{
    Ref<Win130Ctrl> self(this);
    Mod3Sub30Ctrl::Instance()->QueryOne(
        entry, [self](bool ok, const Ref<Array<uint8_t>>& ids) { self->OnPrices(ok, ids); }, false, 0);
}

void Win130Ctrl::BuyChallenge()
{
    Ref<Win130Ctrl> self(this);
    Challenge::BuyWithPayload(challengePrice, kBuyEntry, [self] { self->WriteChallengePayload(); }, [self] { self->QueryPrice(kBuyEntry); });
}

void Win130Ctrl::ClearCooldown()
{
    if (Spend::Check({1, cooldownPrice}) != Spend::Refusal::None)
    {
        Challenge::ShowRechargeDialog();
        return;
    }
    Ref<Win130Ctrl> self(this);
    Mod3Sub30Ctrl::Instance()->UseSimple(
        kCooldownEntry,
        [self](bool ok) {
            if (ok)
                self->QueryPrice(kCooldownEntry);
        },
        0);
}

void Win130Ctrl::AddBattleRecord(const Win130BattleRecord& record) { battleLog.push_back(record); }

Win130BattleRecord Win130Ctrl::GetBattleRecord(int32_t index) const
{
    return index >= 0 && index < GetBattleRecordCount() ? battleLog[static_cast<size_t>(index)] : Win130BattleRecord{};
}

void Win130Ctrl::Subscribe()
{
    if (subscribed)
        return;
    EventHub::Instance()->AddLargeRecordListener(this);
    subscribed = true;
}

void Win130Ctrl::Unsubscribe() { StopHubListening<LargeRecord>(subscribed, &EventHub::RemoveLargeRecordListener, this); }

void Win130Ctrl::OnHubEvent(const LargeRecord& event)
{
    if (event.kind != 0 || state == kPlaying || !UIManager::IsShown(kWin130Window))
        return;
    ownRank = RankRecordEvent::RecordOf(event);
    if (Win130Calls* view = Win130Calls::Find())
    {
        view->SetRankText(Win106Ctrl::FormatPositiveCount(ownRank.GetRank()));
        view->SetPowerText(TextArg(PlayerData::Instance()->GetFormationPower()));
    }
    RequestOpponents();
}

int32_t Win130Ctrl::CountTickets() const { return Challenge::CountTickets(2); }
} // namespace Game
