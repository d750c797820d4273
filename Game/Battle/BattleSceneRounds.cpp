// The battle manager's rounds: the requests of module 5 and the round commands, the formation fills
// and local battles, side settings, waves and counts, and the turn and command flow.

#include "Game/Battle/BattleScene.h"

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Battle/StatusEffectTable.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Game
{
namespace
{
System::Ref<System::String> Text(int32_t id)
{
    return GameText::GetText(id);
}

// The setting rules of a rule list (none while the table was never delivered).
System::Ref<System::List<SettingRule>> RulesOf(uint16_t listId)
{
    try
    {
        return ConfigTables::GetBattleConditionRows(listId);
    }
    catch (const System::ManagedException&)
    {
        return System::List<SettingRule>::New();
    }
}

// Setting row n: row 1 for a missing id, the row's defaults when that is missing too.
BattleSideSetting SettingOf(uint32_t id)
{
    try
    {
        return ConfigTables::GetBattleSceneRow(id);
    }
    catch (const System::ManagedException&)
    {
        BattleSideSetting row = NewRecord<BattleSideSetting>();
        return row;
    }
}

// Actions the battle plays at once when confirmed: none is listed by the data yet.
bool IsInstantAction(uint16_t)
{
    return false;
}

void WriteCommand(const BattleScene& scene, const BattleCommand& c, bool withRound, uint8_t round)
{
    PacketIO::WriteByte(static_cast<uint8_t>(c.slot + 1));
    if (withRound)
        PacketIO::WriteByte(round);
    PacketIO::WriteUInt16(c.actionId);
    PacketIO::WriteByte(scene.WireSide(c.targetSide));
    PacketIO::WriteByte(static_cast<uint8_t>(c.targetSlot + 1));
}
} // namespace

// ---- Requests and round commands ----

uint8_t BattleScene::WireSide(uint8_t side) const
{
    return playerIsSideOne ? static_cast<uint8_t>(side + 1) : static_cast<uint8_t>(((~side) & 1) + 1);
}

uint8_t BattleScene::LocalSide(uint8_t wireSide) const
{
    return playerIsSideOne ? static_cast<uint8_t>(wireSide - 1) : static_cast<uint8_t>(wireSide & 1);
}

void BattleScene::RequestStage(int32_t id)
{
    if (id == 0)
        return;
    titleText = Text(static_cast<int32_t>(ConfigTables::GetStageRow(static_cast<uint32_t>(id)).nameTextId));
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(static_cast<uint32_t>(id));
    NetManager::SendRequest(5, 1, true);
    NetManager::SetAwaitingReply(true);
    stageId = id;
}

void BattleScene::RequestPlayerBattle(uint32_t playerId)
{
    titleText = Text(21005);
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(playerId);
    NetManager::SendRequest(5, 3, true);
    NetManager::SetAwaitingReply(true);
}

void BattleScene::RequestSceneBattle(uint16_t objectId)
{
    SetMapTitleForRequest();
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(objectId);
    NetManager::SendRequest(5, 4, true);
    NetManager::SetAwaitingReply(true);
}

void BattleScene::RequestTestBattle(uint16_t id)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(id);
    NetManager::SendRequest(5, 9, true);
}

void BattleScene::SetMapTitle()
{
    System::Ref<System::Array<System::Ref<System::String>>> args = System::Array<System::Ref<System::String>>::New(2);
    args->Data()[0] = GameUtil::GetMapName(PlayerData::Instance()->GetCurrentMapId());
    args->Data()[1] = Text(21004);
    titleText = GameText::GetText(21166, args);
    stageIdShown = 0;
}

void BattleScene::SetMapTitleForRequest()
{
    System::Ref<System::Array<System::Ref<System::String>>> args = System::Array<System::Ref<System::String>>::New(2);
    args->Data()[0] = GameUtil::GetMapName(PlayerData::Instance()->GetCurrentMapId());
    args->Data()[1] = Text(21006);
    titleText = GameText::GetText(21166, args);
    stageIdShown = 0;
}

void BattleScene::RecordCommand(uint8_t side, uint8_t slot, uint16_t actionId, const System::Ref<BattleUnit>& target)
{
    EnsureSetUp();
    BattleCommand c = BattleCommand::Create();
    c.side = side;
    c.slot = slot;
    c.actionId = actionId;
    if (target)
    {
        c.targetSide = target->GetSide();
        c.targetSlot = target->GetSlot();
    }
    const uint8_t round = BattleFlow::Instance()->GetRound();
    CommandList list;
    if (roundCommands->TryGetValue(round, list) && list.Get())
    {
        for (int32_t i = 0; i < list->Count(); ++i)
            if (list->get_Item(i).side == side && list->get_Item(i).slot == slot)
            {
                LogString("A unit got a second command in one round.");
                break;
            }
        list->Add(c);
        return;
    }
    list = System::List<BattleCommand>::New();
    list->Add(c);
    roundCommands->set_Item(round, list);
}

void BattleScene::SendRoundCommands()
{
    if (commandsSent)
        return;
    commandsSent = true;
    const uint8_t round = BattleFlow::Instance()->GetRound();
    PacketIO::BeginRequest();
    CommandList list;
    if (roundCommands->TryGetValue(round, list) && list.Get())
    {
        // The count says how many entries follow: the commands of the own side.
        uint8_t n = 0;
        for (int32_t i = 0; i < list->Count(); ++i)
            n = static_cast<uint8_t>(n + (list->get_Item(i).side == 0 ? 1 : 0));
        PacketIO::WriteByte(n);
        for (int32_t i = 0; i < list->Count(); ++i)
            if (list->get_Item(i).side == 0)
                WriteCommand(*this, list->get_Item(i), false, round);
        roundCommands->Remove(round);
    }
    else
    {
        PacketIO::WriteSByte(0);
        for (int32_t i = std::max(ownFirst, 0); i <= ownLast && i < static_cast<int32_t>(turnOrder.size()); ++i)
        {
            const System::Ref<BattleUnit> u = GetUnitBySerial(turnOrder[i]);
            if (!u || !u->IsPresent())
                continue;
            const ActionChoice action = BattleCalc::PreviewAction(ownSetting, *u);
            if (BattleWindow* window = BattleWindow::Find())
                window->ShowCardAction(u->serial, action.ActionId, true);
        }
    }
    // The report is the battle's own, sent by no tap: it is awaited, but without the blocker at
    // once, which would take the taps on the battle window's controls (Skip, Retreat) while it
    // travels. A late answer still brings the waiting window, and none its time-out.
    NetManager::SendRequest(5, 22, false);
}

bool BattleScene::CheckTimeLimit()
{
    if (endReason != 0 || watchMode)
        return true;
    const float deadline = startTime + minDuration;
    if (deadline > GameClock::RealTime())
    {
        GameUtil::ShowMessage(Text(100175), kMessageNotice);
        endReason = 2;
        PacketIO::BeginRequest();
        NetManager::SendRequest(5, 6, true);
        return false;
    }
    return true;
}

void BattleScene::SendResult()
{
    if (!running)
        return;
    if (endReason == 2)
    {
        PacketIO::BeginRequest();
        NetManager::SendRequest(5, 6, true);
        return;
    }
    if (!CheckTimeLimit())
        return;
    PacketIO::BeginRequest();
    if (!watchMode)
    {
        // The count says how many entries follow: the commands of the own side, every round.
        uint8_t n = 0;
        for (auto entry : *roundCommands)
            if (entry.Value.Get())
                for (int32_t i = 0; i < entry.Value->Count(); ++i)
                    n = static_cast<uint8_t>(n + (entry.Value->get_Item(i).side == 0 ? 1 : 0));
        PacketIO::WriteByte(n);
        for (auto entry : *roundCommands)
            if (entry.Value.Get())
                for (int32_t i = 0; i < entry.Value->Count(); ++i)
                    if (entry.Value->get_Item(i).side == 0)
                        WriteCommand(*this, entry.Value->get_Item(i), true, entry.Key);
    }
    if (endReason != 0)
    {
        NetManager::SendRequest(5, 5, true);
        return;
    }
    if (watchMode)
    {
        BattleFlow::Instance()->Finish();
        return;
    }
    SendElapsedTime();
}

void BattleScene::SendElapsedTime()
{
    // The least duration of what was shown, or the time the battle took on its clock when that is
    // longer: a battle shown without models shows its steps in no time, yet it did last.
    const float elapsed = GameClock::RealTime() - startTime;
    const double seconds = std::floor(static_cast<double>(std::max(minDuration, elapsed)));
    PacketIO::WriteUInt16(static_cast<uint16_t>(std::clamp(seconds, 0.0, 65535.0)));
    NetManager::SendRequest(5, 2, true);
}

// ---- Formations ----

Formation BattleScene::NewFormation()
{
    Formation f = System::Array<System::Ref<BattleUnit>>::New(9);
    BattleScene* scene = HasInstance() ? Instance().Get() : nullptr;
    for (int32_t i = 0; i < 9; ++i)
        f->Data()[i] = scene ? scene->TakeFormationUnit() : BattleUnit::New();
    return f;
}

System::Ref<BattleUnit> BattleScene::TakeFormationUnit()
{
    // One that only this list holds (no one can reach it otherwise) is made afresh in place.
    for (size_t n = m_FormationUnits.size(); n > 0; --n)
    {
        const System::Ref<BattleUnit>& unit = m_FormationUnits[m_NextFormationUnit++ % m_FormationUnits.size()];
        if (unit->GetRefCount() == 1 && unit->m_Weak.load(std::memory_order_relaxed) == nullptr)
        {
            unit->Ctor();
            return unit;
        }
    }
    System::Ref<BattleUnit> unit = BattleUnit::New();
    if (m_FormationUnits.size() < kUnitsKept)
        m_FormationUnits.push_back(unit);
    return unit;
}

void BattleScene::QueueFormation(bool enemy, const Formation& formation)
{
    EnsureSetUp();
    if (!formation.Get() || formation->GetLength() == 0)
    {
        LogString("An empty formation was not queued.");
        return;
    }
    (enemy ? enemyFormations : ownFormations)->Add(formation);
}

void BattleScene::AddWave(const BattleWaveRow& row)
{
    EnsureSetUp();
    if (!waves.Get())
        waves = System::List<BattleWaveRow>::New();
    waves->Add(row);
}

void BattleScene::ApplyRoleBonuses(uint16_t bonusId, uint8_t side, uint8_t slot, BattleUnit& unit)
{
    if (bonusId == 0)
        return;
    const StatusEffectRow row = BattleCalc::GetStatusEffectEntries(bonusId);
    if (!row.entries.Get())
        return;
    for (int32_t i = 0; i < row.entries->GetLength(); ++i)
        StatusEffectTable::Apply(row.entries->Data()[i], 1, side, slot, 0, unit, false);
}

void BattleScene::FillOwnFormation(int32_t scale)
{
    EnsureSetUp();
    ownFirst = 0;
    ownLast = 1;
    Mod19Sub1Ctrl* party = Mod19Sub1Ctrl::Instance();
    const System::Ref<System::Array<BattleUnitRecord>> records =
        party->IsActive() && party->IsTeamActivity() ? party->BuildTeamFighters() : PlayerData::Instance()->GetLineUp();
    const int32_t count = records.Get() ? records->GetLength() : 0;
    if (count > 9)
    {
        ErrorString("The own line-up holds more than 9 fighters; it is not filled.");
        return;
    }
    Formation formation = NewFormation();
    PlayerData* player = PlayerData::Instance();
    for (int32_t j = 0; j < count; ++j)
    {
        const BattleUnitRecord& record = records->Data()[j];
        if (record.Slot == 255)
            continue;
        BattleUnit& unit = *formation->Data()[j];
        unit.Init(record, 0);
        for (int32_t b = 0; b < PlayerData::kBonusSlots; ++b)
            ApplyRoleBonuses(player->GetBonusId(b), unit.GetSide(), unit.GetSlot(), unit);
        if (scale != 0)
            unit.ScaleMainAttributes(scale * 10);
        unit.roundFlag = 1;
        BattleLog::Instance()->AddUnitRecord(unit.data);
    }
    QueueFormation(false, formation);
}

void BattleScene::FillFormationFromFight(const System::Ref<System::Array<PartyRecord>>& groups)
{
    EnsureSetUp();
    if (!groups.Get() || groups->GetLength() == 0)
        return;
    const PartyRecord& firstGroup = groups->Data()[0];
    if (firstGroup.Side != 1 && firstGroup.Side != 2)
    {
        ErrorString("Fight data names a side other than 1 and 2; it is not filled.");
        return;
    }
    int32_t fighters = 0;
    for (int32_t g = 0; g < groups->GetLength(); ++g)
    {
        const PartyRecord& group = groups->Data()[g];
        if (group.Members.Get())
            for (int32_t m = 0; m < group.Members->GetLength(); ++m)
                fighters += (group.Members->Data()[m].Slot != 0 && group.Members->Data()[m].Slot != 255) ? 1 : 0;
    }
    if (fighters > 9)
    {
        ErrorString("Fight data holds more than 9 fighters; it is not filled.");
        return;
    }
    const uint8_t s = static_cast<uint8_t>((playerIsSideOne ? firstGroup.Side : ((firstGroup.Side & 1) + 1)) - 1);
    if (s == 1 && firstGroup.PlayerId != 0)
        opponentName = GameText::StripPadding(firstGroup.Name);
    if (s == 0)
    {
        ownFirst = -1;
        ownLast = -1;
    }
    Formation formation = NewFormation();
    std::vector<BattleUnitData> records;
    const uint32_t playerId = PlayerData::Instance()->GetPlayerId();
    for (int32_t g = 0; g < groups->GetLength(); ++g)
    {
        PartyRecord& group = groups->Data()[g];
        const int32_t firstIndex = static_cast<int32_t>(records.size());
        if (group.Members.Get())
            for (int32_t m = 0; m < group.Members->GetLength(); ++m)
            {
                PartyMember& member = group.Members->Data()[m];
                if (member.Slot == 0 || member.Slot == 255)
                    continue;
                member.Slot = static_cast<uint8_t>(member.Slot - 1);
                BattleUnitData record = BattleCalc::BuildFighterUnitData(s, member.Slot, member.Entry);
                if (IsMainRoleId(record.RoleId))
                    record.Name = GameText::StripPadding(group.Name);
                records.push_back(record);
            }
        const int32_t lastIndex = static_cast<int32_t>(records.size()) - 1;
        if (static_cast<uint32_t>(group.PlayerId) == playerId && lastIndex >= firstIndex)
        {
            if (firstIndex < 6 && lastIndex < 6)
            {
                ownFirst = firstIndex;
                ownLast = lastIndex;
            }
            else
                ErrorString("The player's own fighters lie beyond the turn order; they are not controlled.");
        }
    }
    for (size_t j = 0; j < records.size(); ++j)
    {
        if (records[j].Slot == 255)
            continue;
        BattleUnit& unit = *formation->Data()[j];
        unit.Init(records[j], 0);
        if (static_cast<int32_t>(j) == ownFirst || static_cast<int32_t>(j) == ownLast)
            unit.roundFlag = 1;
        BattleLog::Instance()->AddUnitRecord(unit.data);
    }
    QueueFormation(s == 1, formation);
}

void BattleScene::FillFormationFromRows(uint8_t side, const std::vector<uint16_t>& rowIds)
{
    EnsureSetUp();
    if (side > 1)
    {
        ErrorString("A formation fill names a side other than 0 and 1; it is not filled.");
        return;
    }
    for (uint16_t id : rowIds)
    {
        const BattleWaveRow row = ConfigTables::GetBattleEntryRow(id);
        if (side == 1)
            AddWave(row);
        Formation formation = NewFormation();
        const int32_t entries = row.slots.Get() ? std::min(row.slots->GetLength(), 9) : 0;
        for (int32_t j = 0; j < entries; ++j)
        {
            const FormationSlotEntry& entry = row.slots->Data()[j];
            if (entry.unitId == 0)
                continue;
            BattleUnitData record = BattleCalc::BuildMonsterUnitData(side, static_cast<uint8_t>(j), entry);
            if (record.DisplayId == 0)
                continue;
            if (entry.override1 != 0)
                UnitAttr::Set(record, 6, entry.override1);
            if (entry.override2 != 0)
                UnitAttr::Set(record, 7, entry.override2);
            if (entry.override3 != 0)
                UnitAttr::Set(record, 9, entry.override3);
            if (entry.override4 != 0)
                UnitAttr::Set(record, 10, entry.override4);
            if (entry.override5 != 0)
                UnitAttr::Set(record, 11, entry.override5);
            record.Value20 = static_cast<int32_t>(entry.value3);
            BattleUnit& unit = *formation->Data()[j];
            unit.Init(record, 0);
            if (side == 0)
                unit.roundFlag = 1;
            BattleLog::Instance()->AddUnitRecord(unit.data);
        }
        QueueFormation(side == 1, formation);
    }
}

void BattleScene::StartLocalBattle(const BattleSwitches& localSwitches, uint8_t playerSlot, uint8_t partnerSlot,
                                   uint16_t ownRowId, const std::vector<uint16_t>& enemyRowIds)
{
    EnsureSetUp();
    EventHub::Instance()->DispatchBattleCode(3);
    localBattle = true;
    switches = localSwitches;
    PrepareBattle();
    BattleLog::Instance();
    PlayerData::Instance()->ResetFightMarker();
    ownFirst = 0;
    ownLast = 1;
    FillFormationFromRows(0, {ownRowId});
    FillFormationFromRows(1, enemyRowIds);
    if (ownFormations->Count() > 0)
    {
        Formation f = ownFormations->get_Item(0);
        for (int32_t i = 0; i < 9; ++i)
            if (f->Data()[i]->GetSlot() == playerSlot && f->Data()[i]->GetUnitId() != 0)
            {
                BattleUnitData record = f->Data()[i]->data;
                record.Flag32 = 1;
                f->Data()[i]->data = record;
                std::swap(f->Data()[i], f->Data()[0]);
                break;
            }
        for (int32_t i = 0; i < 9; ++i)
            if (f->Data()[i]->GetSlot() == partnerSlot && f->Data()[i]->GetUnitId() != 0)
            {
                std::swap(f->Data()[i], f->Data()[1]);
                break;
            }
    }
    StartBattle();
}

void BattleScene::ClearFormations()
{
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t slot = 0; slot < 9; ++slot)
            if (units[side][slot])
                units[side][slot]->Reset();
    for (const System::Ref<System::List<Formation>>& list : {ownFormations, enemyFormations})
    {
        if (!list.Get())
            continue;
        for (int32_t f = 0; f < list->Count(); ++f)
        {
            const Formation formation = list->get_Item(f);
            if (formation.Get())
                for (int32_t i = 0; i < formation->GetLength(); ++i)
                    formation->Data()[i]->Reset();
        }
        list->Clear();
    }
}

void BattleScene::ResetSide(uint8_t side)
{
    if (side > 1)
        return;
    for (int32_t slot = 0; slot < 9; ++slot)
        units.Set(side, slot, BattleUnit::New());
}

uint8_t BattleScene::FindFreeSlot(uint8_t side, uint8_t start) const
{
    if (side > 1)
        return 255;
    for (int32_t s = start; s <= 8; ++s)
        if (!units[side][s]->IsPresent())
            return static_cast<uint8_t>(s);
    if (start == 0)
        return 255;
    for (int32_t s = 0; s < start && s <= 8; ++s)
        if (!units[side][s]->IsPresent())
            return static_cast<uint8_t>(s);
    return 255;
}

System::Ref<ZorvoEngine::GameObject> BattleScene::TakeSummonObject(int32_t key)
{
    for (int32_t i = 0; i < summonObjects->Count(); ++i)
    {
        const System::Ref<ZorvoEngine::GameObject> o = summonObjects->get_Item(i);
        if (!IsDead(o.Get()) && o->get_name()->ToUtf8() == std::to_string(key))
        {
            summonObjects->RemoveAt(i);
            return o;
        }
    }
    return nullptr;
}

void BattleScene::SummonIntoSlot(uint8_t side, int32_t objectKey, uint8_t startPlusOne, uint8_t appearKind, int32_t extra)
{
    if (side > 1)
        return;
    const uint8_t start = startPlusOne != 0 ? static_cast<uint8_t>(startPlusOne - 1)
                                            : static_cast<uint8_t>(PlayerData::Instance()->RandomBelow(9));
    const uint8_t slot = FindFreeSlot(side, start > 8 ? 0 : start);
    if (slot == 255)
        return;
    const System::Ref<ZorvoEngine::GameObject> obj = TakeSummonObject(objectKey);
    if (IsDead(obj.Get()))
        return;
    FormationSlotEntry entry{};
    entry.marker = static_cast<uint16_t>(objectKey & 0xFFFF);
    entry.unitId = static_cast<uint16_t>(objectKey & 0xFFFF);
    BattleUnitData record = BattleCalc::BuildMonsterUnitData(side, slot, entry);
    record.Value16 = extra;
    BattleUnit& unit = *units[side][slot];
    unit.Init(record, 0);
    if (side == 0)
        unit.roundFlag = 1;
    AddActionPlayer(obj);
    unit.view->SetModel(obj);
    unit.view->SetModelShown(true);
    AddSideMaxHp(side, true, unit.GetMaxHp());
    AddSideHp(side, true, unit.GetHp());
    System::Ref<ZorvoEngine::GameObject> anchor = sceneSlots->GetAnchor(side, slot);
    PlaceUnitModel(System::String::New(std::to_string(unit.serial)), obj, anchor ? anchor->get_transform() : nullptr);
    (void)appearKind;
    BattleFlow::Instance()->SetSpeed(BattleFlow::Instance()->GetSpeed());
}

// ---- Settings, waves, counts ----

void BattleScene::SelectWaveRules()
{
    const BattleWaveRow wave = GetWave(waveIndex);
    enemyRules = RulesOf(wave.value9);
    ownRules = RulesOf(201);
}

void BattleScene::ResetSettings()
{
    SelectWaveRules();
    enemySetting = SettingOf(1);
    ownSetting = SettingOf(1);
}

void BattleScene::ChooseEnemySetting()
{
    if (enemyRules.Get() && enemyRules->Count() > 0)
        ChooseSettings(1, enemyRules);
    else
        enemySetting = SettingOf(1);
}

void BattleScene::ChooseOwnSetting()
{
    if (ownRules.Get() && ownRules->Count() > 0)
        ChooseSettings(0, ownRules);
    else
        ownSetting = SettingOf(1);
}

bool BattleScene::RuleConditionHolds(uint8_t side, const RuleCondition& condition) const
{
    const uint8_t round = BattleFlow::Instance()->GetRound();
    const int32_t value = condition.second;
    auto ratio = [&]() -> float {
        if (side > 1 || sideMaxHp[side] == 0)
            return std::numeric_limits<float>::quiet_NaN();
        return static_cast<float>(sideHp[side]) / static_cast<float>(sideMaxHp[side]) * 100.0f;
    };
    switch (condition.first)
    {
    case 1: return round == value;
    case 2: return value == 0 ? round == 0 : round % value == 0;
    case 3: return ratio() > static_cast<float>(value);
    case 4: return ratio() < static_cast<float>(value);
    case 5: return side <= 1 && aliveCount[BattleCalc::OtherSide(side)] < value;
    case 6: return BattleCalc::Roll(value, 100);
    default: return true;
    }
}

void BattleScene::ChooseSettings(uint8_t side, const System::Ref<System::List<SettingRule>>& rules)
{
    int32_t chosen = 0;
    for (int32_t r = 0; r < rules->Count() && chosen == 0; ++r)
    {
        const SettingRule& rule = rules->get_Item(r);
        int32_t c = 0;
        if (rule.pairs.Get())
            for (int32_t k = 0; k < rule.pairs->GetLength(); ++k)
            {
                c = RuleConditionHolds(side, rule.pairs->Data()[k]) ? static_cast<int32_t>(rule.value4) : 0;
                if (c == 0 && k == 0)
                    break;
            }
        chosen = c;
    }
    const BattleSideSetting setting = SettingOf(static_cast<uint32_t>(chosen));
    if (side == 1)
        enemySetting = setting;
    else
        ownSetting = setting;
}

System::Ref<System::String> BattleScene::GetWaveTitle() const
{
    const uint32_t id = GetWave(waveIndex).value10;
    return Text(id != 0 ? static_cast<int32_t>(id) : 21713);
}

System::Ref<System::String> BattleScene::GetWaveSubtitle() const
{
    const uint32_t id = GetWave(waveIndex).value11;
    return Text(id != 0 ? static_cast<int32_t>(id) : 21714);
}

void BattleScene::ContinueOrFinish()
{
    BattleLog::Instance()->OnBattleEnd();
    if (result == 1 && waveIndex < waveCount)
    {
        NextWave();
        return;
    }
    BattleLog::Instance()->Clear();
    BattleFlow::Instance()->Finish();
}

void BattleScene::NextWave()
{
    ++waveIndex;
    ResetSettings();
    LoadFormation(1);
    RecountSides(1);
    CountAlive(1);
    if (BattleWindow* window = BattleWindow::Find())
        window->ShowWaveBanner();
    BattleFlow::Instance()->StartForNewWave();
}

void BattleScene::LoadFormation(uint8_t side)
{
    if (side > 1)
        return;
    for (int32_t slot = 0; slot < 9; ++slot)
        units[side][slot]->Reset();
    const System::Ref<System::List<Formation>> list = side == 1 ? enemyFormations : ownFormations;
    if (!list.Get() || list->Count() == 0)
        return;
    const Formation f = list->get_Item(0);
    for (int32_t k = 0; k < f->GetLength(); ++k)
    {
        const System::Ref<BattleUnit>& element = f->Data()[k];
        if (!element || element->GetUnitId() == 0 || element->GetSlot() > 8)
            continue;
        units.Set(side, element->GetSlot(), element);
        if (side == 0 && k < 6)
        {
            turnOrder[k] = element->serial;
            if (BattleWindow* window = BattleWindow::Find())
                window->AddUnitCard(*element);
        }
    }
    list->RemoveAt(0);
}

void BattleScene::AddSideMaxHp(uint8_t side, bool add, int64_t n)
{
    if (side > 1)
        return;
    sideMaxHp[side] = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(sideMaxHp[side]) + (add ? n : -n),
                                                               std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void BattleScene::AddSideHp(uint8_t side, bool add, int64_t n)
{
    if (side > 1)
        return;
    sideHp[side] = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(sideHp[side]) + (add ? n : -n),
                                                            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void BattleScene::AddAliveCount(uint8_t side, bool add, uint8_t n)
{
    if (side > 1)
        return;
    if (add)
        aliveCount[side] = static_cast<uint8_t>(aliveCount[side] + n);
    else
        aliveCount[side] = n < aliveCount[side] ? static_cast<uint8_t>(aliveCount[side] - n) : 0;
}

void BattleScene::CountAlive(uint8_t side)
{
    if (side > 1)
        return;
    uint8_t n = 0;
    for (int32_t slot = 0; slot < 9; ++slot)
        n = static_cast<uint8_t>(n + (units[side][slot]->IsPresent() ? 1 : 0));
    aliveCount[side] = n;
}

void BattleScene::RecountSides(uint8_t side)
{
    if (side > 1)
        return;
    int64_t sum = 0;
    for (int32_t slot = 0; slot < 9; ++slot)
        if (units[side][slot]->IsPresent())
            sum += units[side][slot]->GetMaxHp();
    sideMaxHp[side] = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    sideHp[side] = sideMaxHp[side];
}

// ---- Turns and commands ----

void BattleScene::NextTurn()
{
    BattleFlow* flow = BattleFlow::Instance().Get();
    while (true)
    {
        if (flow->IsAuto())
            return;
        selection = CommandSelection{};
        flow->ClearPendingSelection();
        selectedSerial = 0;
        ResetUnitViews();
        if (turnCursor < ownFirst)
        {
            turnCursor = ownFirst;
            return;
        }
        if (turnCursor > ownLast || turnCursor < 0 || turnCursor >= static_cast<int32_t>(turnOrder.size()))
        {
            ReturnToChoice();
            return;
        }
        const System::Ref<BattleUnit> unit = GetUnitBySerial(turnOrder[turnCursor]);
        ++turnCursor;
        if (unit && unit->CanActOnOwnSide())
        {
            SelectUnitOnWindow(unit);
            return;
        }
    }
}

void BattleScene::PrevTurn()
{
    --turnCursor;
    NextTurn();
}

void BattleScene::SelectUnitOnWindow(const System::Ref<BattleUnit>& unit)
{
    Win56Ctrl::Instance()->Refresh();
    if (BattleWindow* window = BattleWindow::Find())
    {
        window->SlideInCommandPanel();
        window->BeginUnitCommand(*unit);
    }
    if (unit->view)
        unit->view->SetMarkerLook(true);
}

bool BattleScene::PreviewAction(const CommandSelection& chosen)
{
    selection = chosen;
    if (chosen.actionId == 0)
        return false;
    const BattleActionRow row = ConfigTables::GetBattleActionRow(chosen.actionId);
    const System::Ref<BattleUnit> actor = GetUnitAt(0, chosen.slot);
    if (!actor)
        return false;
    UnitVector candidates = BattleCalc::CollectCandidates(*actor, row);
    if (row.id == 251)
        erase_if(candidates, [](const UnitRef& u) { return u->data.State.Value6 == 0; });
    if (candidates.empty())
    {
        GameUtil::ShowMessage(Text(21724), kMessageNotice);
        return false;
    }
    ResetUnitViews();
    const uint8_t group = ActionRow::CandidateGroup(row);
    const bool ownShown = group == 1 || (group >= 3 && group <= 8);
    const uint8_t shown = ownShown ? 0 : 1;
    for (int32_t slot = 0; slot < 9; ++slot)
        if (units[shown][slot]->IsPresent())
            units[shown][slot]->view->SetSelectableLook(true);
    for (const UnitRef& u : candidates)
        u->view->SetCandidateLook(true);
    HomeSceneManager::Instance()->GetCameraController()->MoveTo(
        cameraBase + ZorvoEngine::Vector3{0, 0, ownShown ? -3.76f : 6.22f}, 0.1f);
    return true;
}

void BattleScene::ConfirmAction(int32_t serial)
{
    if (selection.actionId == 0)
        return;
    const System::Ref<BattleUnit> actor = GetUnitAt(0, selection.slot);
    if (!actor || actor->GetUnitId() == 0)
        return;
    selectedSerial = serial;
    const System::Ref<BattleUnit> target = GetUnitBySerial(serial);
    if (!target)
        return;
    const BattleActionRow row = ConfigTables::GetBattleActionRow(selection.actionId);
    UnitVector candidates = BattleCalc::CollectCandidates(*actor, row);
    if (row.id == 251)
        erase_if(candidates, [](const UnitRef& u) { return u->data.State.Value6 == 0; });
    if (std::find(candidates.begin(), candidates.end(), target) == candidates.end())
        return;
    if (!Win56Ctrl::Instance()->IsTapAllowed(target->GetSide() * 10 + target->GetSlot() + 11))
        return;
    RecordCommand(0, selection.slot, selection.actionId, target);
    if (IsInstantAction(selection.actionId))
    {
        BattleFlow::Instance()->PlayActionNow(actor);
        return;
    }
    if (selection.actionId == 251)
    {
        for (uint8_t slot = 0; slot < 9; ++slot)
        {
            const System::Ref<BattleUnit>& u = units[0][slot];
            if (!u->IsPresent() || u->roundFlag == 0 || u == actor)
                continue;
            RecordCommand(0, slot, u->data.State.Normal.ActionId, nullptr);
            if (BattleWindow* window = BattleWindow::Find())
                window->ShowCardAction(u->serial, u->data.State.Normal.ActionId, true);
        }
        ReturnToChoice();
        return;
    }
    if (target->view)
        target->view->SetCandidateLook(false);
    NextTurn();
}

void BattleScene::ResetUnitViews()
{
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t slot = 0; slot < 9; ++slot)
            if (units[side][slot] && units[side][slot]->view)
            {
                // Clearing the selection: no marker, the head bar in its normal red and hidden, no
                // outline.
                BattleUnitView& view = *units[side][slot]->view;
                view.ClearLooks();
                view.HideTargetMarker();
                view.ShowHpBar(false);
                view.HideHpBar();
                view.SetOutline(false);
            }
}

void BattleScene::ShowRoundStart()
{
    turnCursor = ownFirst;
    BattleFlow* flow = BattleFlow::Instance().Get();
    // The command step is over: the bar and the chosen action's details go, every card shows
    // unmarked while the round plays.
    if (BattleWindow* window = BattleWindow::Find())
    {
        window->HideActionDetail();
        window->ParkHighlight();
        window->SelectCard(-1);
        window->ShowAllCards();
        window->HideCommandBar();
        window->SetAutoDisplay(flow->IsAuto());
    }
    flow->BeginRoundPlayback();
}

void BattleScene::UpdateBattleControls()
{
    BattleWindow* window = BattleWindow::Find();
    if (!window)
        return;
    const uint8_t b = switches.Switch6;
    window->SetAuto(b == 0 ? false : b == 2 ? true : BattleFlow::Instance()->IsAuto());
    window->SetSpeed(switches.Switch5);
}

void BattleScene::EndBattle(uint8_t battleResult, int32_t reason)
{
    BattleFlow::Instance()->SetState(BattleFlow::Over);
    result = battleResult;
    endReason = reason;
    BattleTween::Instance()->Back();
}

bool BattleScene::RemoveUnit(uint8_t side, uint16_t unitKey, uint8_t kind)
{
    if (unitKey == 0 || side > 1)
        return false;
    for (int32_t slot = 0; slot < 9; ++slot)
    {
        const System::Ref<BattleUnit> u = units[side][slot];
        if (u->GetUnitKey() != unitKey)
            continue;
        const System::Ref<BattleUnitView> old = u->view;
        u->view = System::New<BattleUnitView>();
        if (old)
            old->Remove();
        (void)kind;
        AddSideMaxHp(side, false, u->GetMaxHp());
        AddSideHp(side, false, u->GetHp());
        u->Reset();
        return true;
    }
    return false;
}

void BattleScene::PlayEntryTurn()
{
    for (uint8_t i = 0; i < 9; ++i)
    {
        if (!units[0][i]->IsPresent())
            continue;
        const System::Ref<BattleUnit> opposing = units[1][i];
        for (uint8_t k = 0; k < 9; ++k)
            if (units[0][k]->GetUnitId() != 0 && units[0][k]->GetUnitId() == opposing->GetUnitId())
            {
                RemoveUnit(1, opposing->GetUnitKey(), 2);
                break;
            }
    }
}
} // namespace Game
