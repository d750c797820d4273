// Replies and server messages of main command 5 (the battle) and the scene results (2,21), (2,22):
// battle start and result, request results, the commands of a round, the enemy waves, the own side,
// parties and recorded fights, the switch table and the battle overlay's records.

#include "Game/Battle/BattleCalc.h"
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleSetup.h"
#include "Game/Battle/StatusEffectTable.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Characters/HeadDisplay.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/MainScreen/Mod5Sub11Ctrl.h"
#include "Game/MainScreen/Win60View.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/Module15/FeatureQueries.h"
#include "Game/Module15/Win130Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Runtime/Utilities/Log.h"

#include <string>

namespace Game
{
using namespace System;

namespace
{
constexpr const char* kCaptionPrefix = "Battle ";
constexpr const char* kCaptionSeparator = " - ";

Ref<String> M5Text(int32_t id) { return GameText::GetText(id); }
void M5Notice(int32_t id) { GameUtil::ShowMessage(M5Text(id), kMessageNotice); }

BattleScene* M5Scene() { return BattleScene::Instance().Get(); }

void RebuildCaption()
{
    BattleLog* log = BattleLog::Instance().Get();
    const std::string caption = kCaptionPrefix + std::to_string(log->captionBytes[1]) + kCaptionSeparator +
                                std::to_string(log->captionBytes[0]) + kCaptionSeparator + std::to_string(log->captionBytes[2]);
    log->caption = String::New(caption);
}

void ReadCaption(PacketBuffer& b)
{
    BattleLog* log = BattleLog::Instance().Get();
    for (uint8_t& c : log->captionBytes)
        c = PacketIO::ReadByte(b);
}

// The set-up the client records for a formation it did not take from the set-up table.
BattleWaveRow BuiltSetup(uint16_t ruleList, uint32_t waveValue)
{
    BattleWaveRow row = NewRecord<BattleWaveRow>();
    row.value9 = ruleList;
    row.value14 = waveValue;
    try
    {
        row.value8 = ConfigTables::GetMapRow(HomeSceneManager::Instance()->GetSceneId()).kind;
    }
    catch (const ManagedException&)
    {
        row.value8 = 0;
    }
    return row;
}

// The set-up slot's overrides of attributes 6, 7, 9, 10 and 11.
void ApplyOverrides(BattleUnitData& info, const FormationSlotEntry& s)
{
    if (s.override1 != 0)
        UnitAttr::Set(info, 6, s.override1);
    if (s.override2 != 0)
        UnitAttr::Set(info, 7, s.override2);
    if (s.override3 != 0)
        UnitAttr::Set(info, 9, s.override3);
    if (s.override4 != 0)
        UnitAttr::Set(info, 10, s.override4);
    if (s.override5 != 0)
        UnitAttr::Set(info, 11, s.override5);
}

void InitUnit(BattleUnit& unit, const BattleUnitData& info, int32_t hp)
{
    unit.Init(info, hp);
    BattleLog::Instance()->AddUnitRecord(unit.data);
}

// A side byte of the server mapped to the local side; false for a side out of range.
bool M5LocalSide(uint8_t wire, uint8_t& local)
{
    local = M5Scene()->LocalSide(wire);
    return local <= 1;
}

// Formation entries: slot byte and an 82-byte fighter record each. Units go to the entry's place in
// the list (byList) or to their slot.
void ReadFormation(PacketBuffer& b, uint8_t side, const Formation& units, bool byList)
{
    const uint8_t count = PacketIO::ReadByte(b);
    for (int32_t k = 0; k < count; ++k)
    {
        const uint8_t slot = PacketIO::ReadByte(b);
        FighterRecord record = NewRecord<FighterRecord>();
        if (!PacketIO::ReadStruct(b, record))
        {
            ErrorString("A formation entry of a battle reply ends early; the rest is dropped.");
            return;
        }
        if (record.RoleId == 0 || static_cast<uint8_t>(slot - 1) > 8)
            continue;
        const BattleUnitData info = BattleCalc::BuildFighterUnitData(side, static_cast<uint8_t>(slot - 1), record);
        if (info.DisplayId == 0)
            continue;
        const int32_t at = byList ? k : slot - 1;
        if (at >= units->GetLength())
            continue;
        BattleUnit& unit = *units->Data()[at];
        InitUnit(unit, info, 0);
        if (byList && side == 0)
            unit.roundFlag = 1;
    }
}

Ref<String> ReadOwnerName(PacketBuffer& b, const Formation& units)
{
    Ref<String> name = PacketIO::ReadFixedString(b, 16, true);
    if (String::IsNullOrEmpty(name))
        name = M5Text(21171);
    for (int32_t i = 0; i < units->GetLength(); ++i)
    {
        BattleUnit& u = *units->Data()[i];
        if (u.data.RoleId != 0 && u.data.RoleId <= GameConstants::kMainRoleIdMax)
        {
            u.data.Name = name;
            if (u.view)
                u.view->name = name;
        }
    }
    return name;
}

void ShowBattleRequestResult(uint8_t code)
{
    switch (code)
    {
    case 2: M5Notice(21610); break;
    case 5: M5Notice(21609); break;
    case 6: case 7: M5Notice(21746); break;
    case 8: case 10: M5Notice(21607); break;
    case 9: M5Notice(21608); break;
    case 13: M5Notice(21676); break;
    case 14: M5Notice(980026); break;
    case 15: M5Notice(980027); break;
    case 16: M5Notice(980028); break;
    case 17: M5Notice(980029); break;
    case 19: case 20: M5Notice(21677); break;
    case 21: M5Notice(980030); break;
    default: break;
    }
}

void ClearAndRead(NetMessage& m)
{
    NetManager::SetAwaitingReply(false);
    PacketIO::ReadByte(m.Payload);
}
} // namespace

// ---- Start and result ----

void NetManager::OnMsg_5_1(NetMessage& m)
{
    SetAwaitingReply(false);
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    BattleScene* scene = M5Scene();
    if (result == 1)
    {
        if (scene->IsRunning())
            BattleFlow::Instance()->Finish();
        const uint8_t exitLock = PacketIO::ReadByte(b);
        scene->battleKind = PacketIO::ReadByte(b);
        scene->switches = ConfigTables::GetBattleSwitches(PacketIO::ReadByte(b));
        scene->playerIsSideOne = PacketIO::ReadByte(b) == 1;
        ReadCaption(b);
        RebuildCaption();
        scene->captureTries = PacketIO::ReadByte(b);
        scene->noEarlyExit = exitLock == 1;
        scene->PrepareBattle();
        BattleLog::Instance()->OnBattleStart();
        EventHub::Instance()->DispatchStateCode(6);
        if (scene->battleKind == 11)
            BattleFlow::Instance()->isKind11 = true;
        else if (scene->battleKind == 3)
            scene->endPending = true;
    }
    else
    {
        switch (result)
        {
        case 2: M5Notice(28113); break;
        case 3: M5Notice(28114); break;
        case 4: M5Notice(28115); break;
        case 5: M5Notice(28116); break;
        case 6: M5Notice(28117); break;
        case 7: M5Notice(28118); break;
        case 16: M5Notice(100458); break;
        default: break;
        }
    }
    scene->ClearBusy();
}

void NetManager::OnMsg_5_2(NetMessage& m)
{
    SetAwaitingReply(false);
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    BattleScene* scene = M5Scene();
    switch (result)
    {
    case 1:
        scene->result = PacketIO::ReadByte(b) == 1 ? 1 : 2;
        BattleFlow::Instance()->Finish();
        BattleLog::Instance()->Clear();
        break;
    case 2:
        BattleLog::Instance()->Clear();
        RebuildCaption();
        scene->ClearCommands();
        scene->result = 1;
        scene->NextWave();
        break;
    case 3: M5Notice(100175); break;
    default: scene->result = 0; break;
    }
}

// ---- Request results ----

void NetManager::OnMsg_5_3(NetMessage& m)
{
    SetAwaitingReply(false);
    ShowBattleRequestResult(PacketIO::ReadByte(m.Payload));
}

void NetManager::OnMsg_5_4(NetMessage& m)
{
    SetAwaitingReply(false);
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 0)
        return;
    M5Notice(result == 31 ? 100522 : result == 5 ? 100112 : 21607);
}

void NetManager::OnMsg_5_5(NetMessage& m)
{
    SetAwaitingReply(false);
    if (PacketIO::ReadByte(m.Payload) == 2)
    {
        M5Notice(21115);
        M5Scene()->endReason = 0;
    }
}

void NetManager::OnMsg_5_6(NetMessage& m) { ClearAndRead(m); }
void NetManager::OnMsg_5_7(NetMessage& m) { PacketIO::ReadByte(m.Payload); }
void NetManager::OnMsg_5_8(NetMessage& m) { PacketIO::ReadByte(m.Payload); }
void NetManager::OnMsg_5_9(NetMessage& m) { ClearAndRead(m); }
void NetManager::OnMsg_5_10(NetMessage& m) { OnMsg_5_3(m); }
void NetManager::OnMsg_5_11(NetMessage& m) { PacketIO::ReadByte(m.Payload); }

void NetManager::OnMsg_5_12(NetMessage& m)
{
    if (PacketIO::ReadByte(m.Payload) != 1)
        return;
    // The chapter of the number is swept: all its stages are cleared.
    if (System::Ref<StageChapter> chapter = Mod5Sub11Ctrl::Instance()->GetChapter(PacketIO::ReadUInt16(m.Payload)))
        chapter->SetAllCleared();
    if (UIManager::IsShown(60))
        if (Win60View* view = Win60View::Find())
            view->Refresh(0);
}

void NetManager::OnMsg_5_22(NetMessage& m) { ClearAndRead(m); }

void NetManager::OnMsg_5_23(NetMessage& m)
{
    SetAwaitingReply(false);
    for (int32_t i = 0; i < 3; ++i)
        PacketIO::ReadByte(m.Payload);
}

// ---- Rounds ----

void NetManager::OnMsg_5_20(NetMessage& m)
{
    SetAwaitingReply(false);
    PacketBuffer& b = m.Payload;
    BattleScene* scene = M5Scene();
    const uint8_t mode = PacketIO::ReadByte(b);
    if (mode == 1)
    {
        if (BattleWindow* window = BattleWindow::Find())
            window->HideBadge();
        BattleTween::Instance()->Cancel();
        BattleFlow::Instance()->BeginCommandPhase();
        return;
    }
    if (mode != 2)
        return;
    const uint8_t count = PacketIO::ReadByte(b);
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t side = PacketIO::ReadByte(b);
        const uint8_t slot = PacketIO::ReadByte(b);
        const uint16_t actionId = PacketIO::ReadUInt16(b);
        uint8_t local = 0;
        if (!M5LocalSide(side, local) || static_cast<uint8_t>(slot - 1) > 8)
            continue;
        scene->RecordCommand(local, static_cast<uint8_t>(slot - 1), actionId, nullptr);
    }
    scene->ShowRoundStart();
    scene->commandsSent = false;
}

void NetManager::OnMsg_5_21(NetMessage& m)
{
    ClearAndRead(m);
    if (BattleWindow* window = BattleWindow::Find())
        window->ShowWaitingBanner();
}

void NetManager::OnMsg_5_24(NetMessage& m)
{
    SetAwaitingReply(false);
    PacketBuffer& b = m.Payload;
    BattleScene* scene = M5Scene();
    const uint8_t wireSide = PacketIO::ReadByte(b);
    uint8_t side = 0;
    const bool sideOk = M5LocalSide(wireSide, side);
    for (int32_t k = 0; k < 2; ++k)
    {
        const uint8_t slot = PacketIO::ReadByte(b);
        uint16_t actionId = PacketIO::ReadUInt16(b);
        const uint8_t targetWire = PacketIO::ReadByte(b);
        const uint8_t targetSlot = PacketIO::ReadByte(b);
        if (slot == 0 || !sideOk || static_cast<uint8_t>(slot - 1) > 8)
            continue;
        const Ref<BattleUnit> unit = scene->GetUnitAt(side, static_cast<uint8_t>(slot - 1));
        if (!unit)
            continue;
        if (actionId == 0)
            actionId = BattleCalc::PreviewAction(scene->GetSideSetting(side), *unit).ActionId;
        if (actionId == 251)
            for (uint8_t j = 0; j < 9; ++j)
            {
                const Ref<BattleUnit> u = scene->GetUnitAt(side, j);
                if (!u->IsPresent() || u->GetUnitId() == unit->GetUnitId())
                    continue;
                scene->RecordCommand(u->GetSide(), u->GetSlot(), u->data.State.Normal.ActionId, nullptr);
                if (BattleWindow* window = BattleWindow::Find())
                    window->ShowCardAction(u->serial, u->data.State.Normal.ActionId, true);
            }
        const Ref<BattleUnit> target = scene->GetUnitAt(scene->LocalSide(targetWire), static_cast<uint8_t>(targetSlot - 1));
        scene->RecordCommand(side, static_cast<uint8_t>(slot - 1), actionId, target);
        if (BattleWindow* window = BattleWindow::Find())
            window->ShowCardAction(unit->serial, actionId, true);
    }
}

// ---- Formations ----

void NetManager::OnMsg_5_30(NetMessage&)
{
    SetAwaitingReply(false);
    M5Scene()->StartBattle();
}

void NetManager::OnMsg_5_31(NetMessage& m)
{
    SetAwaitingReply(false);
    PacketBuffer& b = m.Payload;
    BattleScene* scene = M5Scene();
    PacketIO::ReadByte(b);
    const uint8_t waveCount = PacketIO::ReadByte(b);
    for (int32_t w = 0; w < waveCount; ++w)
    {
        const uint16_t setupId = PacketIO::ReadUInt16(b);
        const uint8_t markCount = PacketIO::ReadByte(b);
        bool marked[9] = {};
        for (int32_t i = 0; i < markCount; ++i)
        {
            const uint8_t mark = PacketIO::ReadByte(b);
            const int32_t slot = mark == 0 ? 0 : mark - 1;
            if (slot >= 0 && slot < 9)
                marked[slot] = true;
        }
        const BattleWaveRow row = ConfigTables::GetBattleEntryRow(setupId);
        if (row.id == 0 || !row.slots.Get())
        {
            ErrorString("A battle wave names set-up " + std::to_string(setupId) + " without a row; it is skipped.");
            continue;
        }
        scene->AddWave(row);
        const Formation units = BattleScene::NewFormation();
        for (int32_t j = 0; j < 9 && j < row.slots->GetLength(); ++j)
        {
            const FormationSlotEntry& s = row.slots->Data()[j];
            if (s.marker == 0)
                continue;
            BattleUnitData info = BattleCalc::BuildMonsterUnitData(1, static_cast<uint8_t>(j), s);
            if (info.DisplayId == 0)
                continue;
            info.Value20 = static_cast<int32_t>(s.value3);
            if (marked[j])
                info.Flag32 = 1;
            ApplyOverrides(info, s);
            InitUnit(*units->Data()[j], info, 0);
        }
        scene->QueueFormation(true, units);
    }
}

void NetManager::OnMsg_5_32(NetMessage& m)
{
    SetAwaitingReply(false);
    PacketBuffer& b = m.Payload;
    BattleScene* scene = M5Scene();
    PacketIO::ReadByte(b);
    const Formation units = BattleScene::NewFormation();
    const uint16_t waveValueId = PacketIO::ReadUInt16(b);
    const uint8_t count = PacketIO::ReadByte(b);
    uint32_t waveValue = 0;
    try
    {
        waveValue = ConfigTables::GetMod5Sub32Row(waveValueId).waveValue;
    }
    catch (const ManagedException&)
    {
    }
    const BattleWaveRow setup = BuiltSetup(101, waveValue);
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t slot = PacketIO::ReadByte(b);
        FormationSlotEntry s = NewRecord<FormationSlotEntry>();
        s.marker = PacketIO::ReadUInt16(b);
        s.unitId = PacketIO::ReadUInt16(b);
        const uint8_t mark = PacketIO::ReadByte(b);
        if (static_cast<uint8_t>(slot - 1) > 8)
            continue;
        BattleUnitData info = BattleCalc::BuildMonsterUnitData(1, static_cast<uint8_t>(slot - 1), s);
        if (info.DisplayId == 0)
            continue;
        if (mark != 0)
            info.Flag32 = 1;
        InitUnit(*units->Data()[slot - 1], info, 0);
    }
    scene->AddWave(setup);
    scene->QueueFormation(true, units);
}

void NetManager::OnMsg_5_33(NetMessage& m)
{
    SetAwaitingReply(false);
    PacketBuffer& b = m.Payload;
    BattleScene* scene = M5Scene();
    uint8_t side = 0;
    if (!M5LocalSide(PacketIO::ReadByte(b), side))
        return;
    const Formation units = BattleScene::NewFormation();
    ReadFormation(b, side, units, true);
    const Ref<String> owner = ReadOwnerName(b, units);
    if (side == 1)
    {
        scene->SetOpponentName(owner);
        scene->AddWave(BuiltSetup(201, 0));
    }
    else
        scene->ResetOwnRange();
    scene->QueueFormation(side == 1, units);
}

void NetManager::OnMsg_5_34(NetMessage& m)
{
    SetAwaitingReply(false);
    PacketBuffer& b = m.Payload;
    BattleScene* scene = M5Scene();
    PacketIO::ReadByte(b);
    const BattleWaveRow row = ConfigTables::GetBattleEntryRow(PacketIO::ReadUInt16(b));
    const uint8_t healthWire = PacketIO::ReadByte(b);
    const uint32_t startHealth = PacketIO::ReadUInt32(b);
    const uint8_t healthSlot = healthWire >= 1 && healthWire <= 9 ? static_cast<uint8_t>(healthWire - 1) : 255;
    if (row.id == 0 || !row.slots.Get())
    {
        ErrorString("A battle wave names a set-up without a row; it is skipped.");
        return;
    }
    scene->AddWave(row);
    const Formation units = BattleScene::NewFormation();
    for (int32_t j = 0; j < 9 && j < row.slots->GetLength(); ++j)
    {
        const FormationSlotEntry& s = row.slots->Data()[j];
        if (s.marker == 0)
            continue;
        units->Data()[j] = BattleUnit::New();
        BattleUnitData info = BattleCalc::BuildMonsterUnitData(1, static_cast<uint8_t>(j), s);
        if (info.DisplayId == 0)
            continue;
        ApplyOverrides(info, s);
        InitUnit(*units->Data()[j], info, info.Slot == healthSlot ? static_cast<int32_t>(startHealth) : 0);
    }
    scene->QueueFormation(true, units);
}

void NetManager::OnMsg_5_35(NetMessage& m)
{
    SetAwaitingReply(false);
    PacketBuffer& b = m.Payload;
    BattleScene* scene = M5Scene();
    uint8_t side = 0;
    const bool sideOk = M5LocalSide(PacketIO::ReadByte(b), side);
    if (sideOk && side == 1)
        scene->AddWave(BuiltSetup(201, 0));
    const uint8_t count = PacketIO::ReadByte(b);
    Ref<Array<PartyRecord>> groups = Array<PartyRecord>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        PartyRecord& r = groups->Data()[i];
        r = NewRecord<PartyRecord>();
        r.InitDefaults();
        if (!PacketIO::ReadStruct(b, r))
        {
            ErrorString("A party of a battle reply ends early; the parties are dropped.");
            return;
        }
    }
    scene->FillFormationFromFight(groups);
}

void NetManager::OnMsg_5_36(NetMessage& m)
{
    SetAwaitingReply(false);
    PacketIO::ReadByte(m.Payload);
    const uint8_t strength = PacketIO::ReadByte(m.Payload);
    M5Scene()->FillOwnFormation(static_cast<int32_t>(strength) - 100);
}

void NetManager::OnMsg_5_51(NetMessage& m)
{
    SetAwaitingReply(false);
    PacketBuffer& b = m.Payload;
    const uint8_t count = PacketIO::ReadByte(b);
    for (int32_t i = 0; i < count && b.Remaining() > 0; ++i)
    {
        Win130BattleRecord record;
        record.battleId = PacketIO::ReadUInt32(b);
        record.result = PacketIO::ReadByte(b);
        for (Win130Side& side : record.sides)
        {
            side.playerId = PacketIO::ReadUInt32(b);
            side.change = PacketIO::ReadInt32(b);
            side.name = PacketIO::ReadFixedString(b, 16, true);
        }
        Win130Ctrl::Instance()->AddBattleRecord(record);
    }
}

void NetManager::OnMsg_5_52(NetMessage& m)
{
    SetAwaitingReply(false);
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    BattleScene* scene = M5Scene();
    const uint8_t switchesId = PacketIO::ReadByte(b);
    scene->battleKind = 5;
    scene->noEarlyExit = false;
    scene->switches = ConfigTables::GetBattleSwitches(switchesId);
    scene->PrepareBattle();
    EventHub::Instance()->DispatchStateCode(6);
    ReadCaption(b);
    const Formation own = BattleScene::NewFormation();
    const Formation enemy = BattleScene::NewFormation();
    ReadFormation(b, 0, own, false);
    ReadOwnerName(b, own);
    ReadFormation(b, 1, enemy, false);
    ReadOwnerName(b, enemy);
    scene->AddWave(BuiltSetup(201, 0));
    scene->QueueFormation(false, own);
    scene->QueueFormation(true, enemy);
    scene->watchMode = true;
    scene->StartBattle();
}

// ---- Settings and records ----

void NetManager::OnMsg_5_100(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t count = PacketIO::ReadByte(b);
    Ref<Array<BattleSwitches>> records = Array<BattleSwitches>::New(count);
    for (int32_t i = 0; i < count; ++i)
        PacketIO::ReadStruct(b, records->Data()[i]);
    ConfigTables::SetBattleSwitchesTable(records);
}

void NetManager::OnMsg_5_200(NetMessage& m)
{
    PlayerData::Instance()->SetDevNoEncounterRoll(PacketIO::ReadByte(m.Payload) == 1);
}

void NetManager::OnMsg_5_201(NetMessage& m)
{
    PlayerData::Instance()->SetDevFixedHitValue(PacketIO::ReadByte(m.Payload) == 1);
}

void NetManager::OnMsg_5_210(NetMessage& m)
{
    BattleLog::Instance()->AddServerText(PacketIO::ReadString(m.Payload));
}

void NetManager::OnMsg_5_211(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t count = PacketIO::ReadByte(b);
    BattleUnitData record = NewRecord<BattleUnitData>();
    for (int32_t i = 0; i < count; ++i)
    {
        record.Side = PacketIO::ReadByte(b);
        record.Slot = PacketIO::ReadByte(b);
        record.Tag = PacketIO::ReadUInt16(b);
        if (!PacketIO::ReadStruct(b, record.Attributes.Attributes))
            return;
        BattleLog::Instance()->AddExtraRecord(record);
    }
}

void NetManager::OnMsg_5_212(NetMessage& m)
{
    PacketIO::ReadString(m.Payload);
}

// ---- Start-up ----

void InstallHeadDisplayPlacement()
{
    HeadDisplay::CanvasPoints() = [](const Ref<ZorvoEngine::Transform>& anchor) { return BattleScene::WorldToCanvasPoint(anchor); };
}

void RegisterBattle()
{
    BattleCalc::InitHandlerTable();
    StatusEffectTable::Init();
    PlayerData::Hooks().UnitFromRole = [](uint16_t slotWord, const RoleRecord& role, const RoleDetailRecord& detail) {
        return BattleCalc::BuildOwnUnitData(slotWord, role, detail);
    };
    InstallBattleScreenLink();
    InstallHeadDisplayPlacement();
    InstallStrikeHooks();
    // The challenges of module 15 name the next battle.
    FeatureQueries::SetBattleTitleHook([](const Ref<String>& text) {
        if (BattleScene::HasInstance())
            BattleScene::Instance()->SetTitleText(text);
    });
}
} // namespace Game
