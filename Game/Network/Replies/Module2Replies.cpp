// Replies of module 2: the player's entry into a map and position, the other players' actors, the
// scene units, trigger objects, spots and areas the server places, groups of actors, and a few
// scene results.

#include "Game/Battle/BattleScene.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Login/SettingsStore.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Win7Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Network/Replies/ReplyUtil.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Records/ReplyRecords.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneTeamFollowCtrl.h"
#include "Game/Scene/SceneAreaManager.h"
#include "Game/Scene/SceneSpotManager.h"
#include "Game/Scene/SceneTriggerManager.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Text/GameUtil.h"

#include <span>
#include <string>
#include <vector>

namespace Game
{
using namespace System;
using namespace Replies;

namespace
{
// Records of a list read whole; a record that does not read ends the list (the payload ended).
template<class R>
std::vector<R> Module2ReadList(PacketBuffer& b, int32_t count, const char* pair, R fresh)
{
    std::vector<R> records;
    for (int32_t i = 0; i < count; ++i)
    {
        R record = fresh;
        if (!PacketIO::ReadRecord(b, record))
        {
            Refused(pair, "the record " + std::to_string(i) + " of " + std::to_string(count) + " is cut short");
            break;
        }
        records.push_back(record);
    }
    return records;
}

SceneActorRecord Module2NewActor() { return NewRecord<SceneActorRecord>(); }

// Extra parts of grouped actors show when the scene's map has map flag 13 and settings option 14
// is set.
bool Module2PartsAllowed()
{
    return GameUtil::SceneMapHasFlag(HomeSceneManager::Instance()->GetSceneId(), 13) && SettingsStore::Instance()->IsOptionSet(14);
}
} // namespace

void NetManager::OnMsg_2_1(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t mapId = PacketIO::ReadUInt16(b);
    const float x = PacketIO::ReadSingle(b);
    const float z = PacketIO::ReadSingle(b);
    const uint8_t mode = PacketIO::ReadByte(b);
    const uint32_t value = PacketIO::ReadUInt32(b);
    const uint8_t savedByte = PacketIO::ReadByte(b);
    const uint16_t savedValue = PacketIO::ReadUInt16(b);
    const bool flag = PacketIO::ReadBoolean(b);
    const Ref<String> mapName = PacketIO::ReadString(b);
    PlayerData* player = PlayerData::Instance();
    HomeSceneManager* home = HomeSceneManager::Instance();
    home->SetMapName(mapName);
    const WalkTarget pending = player->GetPendingTarget();
    if (pending.SceneId != 0 && pending.SceneId == player->GetCurrentMapId())
        player->ClearPendingTarget();
    player->SceneReadyHandled = false;
    player->SetCurrentMapId(mapId);
    player->SetPosition(ZorvoEngine::Vector3{x, 0, z});
    player->SceneEntered = true;
    if (savedValue != 0)
        player->SetPendingTargetValues(mapId, x, z, savedByte, savedValue, 3);
    home->StartMapEntry(mapId, mode, value, flag, x, z);
    Mod19Sub1Ctrl::Instance()->SetPosition(x, 0, z);
    Win118Ctrl::Instance()->ClearInfoLines();
}

void NetManager::OnMsg_2_2(NetMessage&)
{
    Win7Ctrl::Instance()->RecheckTimers();
    PlayerData::Instance()->SceneEntered = false;
    ConditionWatchCtrl::Instance()->CheckOnceKind16();
}

void NetManager::OnMsg_2_3(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t count = PacketIO::ReadUInt16(b);
    SceneActorManager::Instance()->LoadActorList(Module2ReadList(b, count, "(2,3)", Module2NewActor()));
}

void NetManager::OnMsg_2_4(NetMessage& m)
{
    SceneActorRecord actor = Module2NewActor();
    if (!PacketIO::ReadRecord(m.Payload, actor))
        return;
    const bool own = static_cast<uint32_t>(actor.Id) == PlayerData::Instance()->GetPlayerId();
    // Others enter the scene only while the game runs in it (not while a map or a battle is entered).
    if (!own && StartupState::loadStage != 11)
        return;
    if (own)
        ConditionWatchCtrl::Instance()->KeepActorValue(actor);
    SceneActorManager::Instance()->AddActor(actor);
}

void NetManager::OnMsg_2_5(NetMessage& m)
{
    const uint32_t actorId = PacketIO::ReadUInt32(m.Payload);
    SceneTeamFollowCtrl* teams = SceneTeamFollowCtrl::Instance();
    // A following team takes its line up again without the actor that left.
    const bool following = SceneTeamFollowCtrl::IsInFollowingTeam(actorId);
    const int32_t teamId = following ? teams->FindTeamOf(actorId) : SceneTeamFollowCtrl::kNoTeam;
    if (following)
        teams->UnlinkTeam(teamId);
    SceneActorManager::Instance()->RemoveActor(actorId);
    if (following)
        teams->LinkTeam(teamId);
}

void NetManager::OnMsg_2_6(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint32_t actorId = PacketIO::ReadUInt32(b);
    const float x = PacketIO::ReadSingle(b);
    const float z = PacketIO::ReadSingle(b);
    PacketIO::ReadByte(b);
    const int32_t speedBonus = PacketIO::ReadInt32(b);
    if (actorId == PlayerData::Instance()->GetPlayerId())
    {
        PlayerData::Instance()->MoveFlag = false;
        return;
    }
    // Followers walk with their leader.
    SceneTeamFollowCtrl* teams = SceneTeamFollowCtrl::Instance();
    if (teams->IsFollowingMember(teams->FindTeamOf(actorId), actorId))
        return;
    SceneActorManager::Instance()->MoveActor(actorId, false, speedBonus, true, x, z);
}

void NetManager::OnMsg_2_7(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t count = PacketIO::ReadByte(b);
    SceneUnitManager::Instance()->LoadUnits(Module2ReadList(b, count, "(2,7)", NewRecord<SceneUnitRecord>()));
}

void NetManager::OnMsg_2_8(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t unitId = PacketIO::ReadUInt16(b);
    const uint8_t kind = PacketIO::ReadByte(b);
    if (kind == 1)
    {
        const float x = PacketIO::ReadSingle(b);
        SceneUnitManager::Instance()->PlaceUnit(unitId, x, PacketIO::ReadSingle(b));
    }
    else if (kind == 2)
        SceneUnitManager::Instance()->SetUnitState4(unitId);
}

void NetManager::OnMsg_2_9(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    SceneUnitManager* units = SceneUnitManager::Instance();
    const uint16_t unitId = PacketIO::ReadUInt16(b);
    switch (PacketIO::ReadByte(b))
    {
        case 1: units->SetUnitState(unitId, PacketIO::ReadByte(b), false); break;
        case 2:
        {
            const float x = PacketIO::ReadSingle(b);
            units->MoveUnit(unitId, x, PacketIO::ReadSingle(b));
            break;
        }
        case 3: units->AttachUnit(unitId, SceneActorManager::Instance()->GetActor(PacketIO::ReadUInt32(b))); break;
        case 4: units->SetUnitState(unitId, PacketIO::ReadByte(b), true); break;
        default: break;
    }
}

void NetManager::OnMsg_2_10(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    HomeSceneManager* home = HomeSceneManager::Instance();
    const uint8_t count = PacketIO::ReadByte(b);
    home->ClearSceneValues();
    for (uint8_t i = 0; i < count; ++i)
    {
        const uint8_t key = PacketIO::ReadByte(b);
        home->SetSceneValue(key, PacketIO::ReadUInt16(b));
    }
}

void NetManager::OnMsg_2_12(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t key = PacketIO::ReadByte(b);
    HomeSceneManager::Instance()->SetSceneValue(key, PacketIO::ReadUInt16(b));
}

void NetManager::OnMsg_2_13(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    SceneTeamFollowCtrl* teams = SceneTeamFollowCtrl::Instance();
    const uint8_t kind = PacketIO::ReadByte(b);
    if (kind == 1)
    {
        const uint8_t count = PacketIO::ReadByte(b);
        for (const SceneTeamInfo& team : Module2ReadList(b, count, "(2,13)", NewRecord<SceneTeamInfo>()))
            teams->AddTeam(team);
        return;
    }
    if (kind == 2)
    {
        const int32_t teamId = PacketIO::ReadInt32(b);
        teams->UnlinkTeam(teamId);
        if (Module2PartsAllowed())
            teams->ShowTeamCompanions(teamId);
        teams->RemoveTeam(teamId);
        return;
    }
    if (kind < 3 || kind > 7)
        return;
    SceneTeamInfo team = NewRecord<SceneTeamInfo>();
    if (!PacketIO::ReadRecord(b, team))
        return;
    switch (kind)
    {
        case 3:
        case 7:
            teams->UnlinkTeam(team.TeamId);
            teams->UpdateTeam(team);
            if (team.Following == 1)
                teams->LinkTeam(team.TeamId);
            break;
        case 4:
            if (team.Following == 1)
            {
                teams->UnlinkTeam(team.TeamId);
                const std::span<const uint32_t> members(team.MemberIds->Data(), static_cast<size_t>(team.MemberIds->GetLength()));
                if (SceneActor* departed = teams->FindDepartedMember(team.TeamId, members))
                {
                    departed->SetCompanionsWanted(true);
                    if (Module2PartsAllowed())
                        departed->ShowCompanions();
                }
                teams->UpdateTeam(team);
                teams->LinkTeam(team.TeamId);
            }
            else
                teams->UpdateTeam(team);
            break;
        case 5: teams->AddTeam(team); break;
        case 6:
            teams->UpdateTeam(team);
            if (team.Following != 0)
                teams->LinkTeam(team.TeamId);
            else
            {
                teams->UnlinkTeam(team.TeamId);
                if (Module2PartsAllowed())
                    teams->ShowMemberCompanions(team.TeamId);
            }
            break;
        default: break;
    }
}

void NetManager::OnMsg_2_16(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint32_t actorId = PacketIO::ReadUInt32(b);
    const float x = PacketIO::ReadSingle(b);
    const float z = PacketIO::ReadSingle(b);
    PacketIO::ReadByte(b);
    const uint32_t heading = PacketIO::ReadUInt32(b);
    const uint8_t savedByte = PacketIO::ReadByte(b);
    const uint16_t savedValue = PacketIO::ReadUInt16(b);
    WalkTarget entry = NewRecord<WalkTarget>();
    entry.SceneId = HomeSceneManager::Instance()->GetSceneId();
    entry.X = x;
    entry.Z = z;
    entry.TargetType = savedByte;
    entry.TargetId = savedValue;
    SceneActorManager::Instance()->MoveActorAndSync(actorId, heading, entry, x, z);
}

void NetManager::OnMsg_2_17(NetMessage& m)
{
    switch (PacketIO::ReadByte(m.Payload))
    {
        case 1: NoticeText(980003); break;
        case 2: NoticeText(980004); break;
        case 3: NoticeText(21653); break;
        case 4: NoticeText(21649); break;
        default: break;
    }
}

void NetManager::OnMsg_2_18(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    HomeSceneManager* home = HomeSceneManager::Instance();
    const uint8_t count = PacketIO::ReadByte(b);
    if (count >= 2)
    {
        std::vector<bool> flags(count);
        for (uint8_t i = 0; i < count; ++i)
            flags[i] = PacketIO::ReadBoolean(b);
        home->SetFlagList(count, flags);
    }
    else
        NoticeText(home->HasMapFlag18() ? 21664 : 21653);
}

void NetManager::OnMsg_2_19(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t objectId = PacketIO::ReadUInt16(b);
    const uint8_t kind = PacketIO::ReadByte(b);
    if (kind == 4)
        SceneTriggerManager::Instance()->SetObjectValue(objectId, PacketIO::ReadByte(b));
    else if (kind == 3)
    {
        TriggerEffectDesc description{};
        if (PacketIO::ReadRecord(b, description))
            SceneTriggerManager::Instance()->ApplyRecord(objectId, description);
    }
}

void NetManager::OnMsg_2_20(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t count = PacketIO::ReadByte(b);
    if (count == 0)
        return;
    std::vector<SceneSpawnEntry> entries;
    for (const SceneSpawnEntry& entry : Module2ReadList(b, count, "(2,20)", SceneSpawnEntry{}))
        if (entry.Id != 0)
            entries.push_back(entry);
    SceneTriggerManager::Instance()->LoadObjects(entries);
}

void NetManager::OnMsg_2_21(NetMessage& m)
{
    if (PacketIO::ReadByte(m.Payload) == 1)
        Required(SceneActorManager::Instance()->GetPlayerActor())->StopMove();
    else if (System::Ref<BattleScene> battle = BattleScene::Instance())
        battle->ClearBusyFlag();
}

void NetManager::OnMsg_2_22(NetMessage& m) { OnMsg_2_21(m); }

void NetManager::OnMsg_2_24(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    SceneUnitManager* units = SceneUnitManager::Instance();
    const uint16_t unitId = PacketIO::ReadUInt16(b);
    switch (PacketIO::ReadByte(b))
    {
        case 1: units->SetUnitState(unitId, PacketIO::ReadByte(b), false); break;
        case 2: units->SetUnitState4(unitId); break;
        case 3: units->SetUnitValue(unitId, PacketIO::ReadUInt32(b)); break;
        case 4:
        {
            const float x = PacketIO::ReadSingle(b);
            units->MoveUnit(unitId, x, PacketIO::ReadSingle(b));
            break;
        }
        default: break;
    }
}

void NetManager::OnMsg_2_25(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t count = PacketIO::ReadByte(b);
    for (uint8_t i = 0; i < count; ++i)
    {
        SceneUnitRecord unit = NewRecord<SceneUnitRecord>();
        if (!PacketIO::ReadRecord(b, unit))
        {
            Refused("(2,25)", "the unit " + std::to_string(i) + " of " + std::to_string(count) + " is cut short");
            break;
        }
        const uint32_t a = PacketIO::ReadUInt32(b);
        SceneUnitManager::Instance()->AddUnit(unit, a, PacketIO::ReadUInt32(b));
    }
}

void NetManager::OnMsg_2_26(NetMessage& m)
{
    if (HomeSceneManager::Instance()->IsBlocked() != 0)
        return;
    SceneActorRecord actor = Module2NewActor();
    if (PacketIO::ReadRecord(m.Payload, actor))
        SceneActorManager::Instance()->UpdateActor(actor);
}

void NetManager::OnMsg_2_27(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result != 1)
        GameUtil::ShowResultMessage(result);
}

void NetManager::OnMsg_2_28(NetMessage& m) { OnMsg_2_27(m); }

void NetManager::OnMsg_2_29(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint32_t actorId = PacketIO::ReadUInt32(b);
    SceneActorManager::Instance()->SetActorMarker(actorId, PacketIO::ReadByte(b));
}

void NetManager::OnMsg_2_30(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    SceneAreaManager* areas = SceneAreaManager::Instance();
    const uint8_t count = PacketIO::ReadByte(b);
    if (count == 0)
    {
        areas->Clear(1);
        return;
    }
    for (uint8_t i = 0; i < count; ++i)
    {
        const uint16_t areaId = PacketIO::ReadUInt16(b);
        SceneAreaRecord area{};
        if (!PacketIO::ReadRecord(b, area))
        {
            Refused("(2,30)", "the area " + std::to_string(i) + " of " + std::to_string(count) + " is cut short");
            break;
        }
        areas->AddArea(areaId, area);
    }
}

void NetManager::OnMsg_2_31(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t count = PacketIO::ReadByte(b);
    if (count == 0)
        return;
    std::vector<SpotRecord> spots;
    for (const SpotRecord& spot : Module2ReadList(b, count, "(2,31)", SpotRecord{}))
        if (spot.Id != 0)
            spots.push_back(spot);
    SceneSpotManager::Instance()->LoadSpots(spots);
}

void NetManager::OnMsg_2_32(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t spotId = PacketIO::ReadUInt16(b);
    const uint8_t kind = PacketIO::ReadByte(b);
    if (kind == 1)
        SceneSpotManager::Instance()->RemoveSpot(spotId);
    else if (kind == 0)
    {
        SpotRecord spot{};
        if (PacketIO::ReadRecord(b, spot) && spot.Id != 0)
            SceneSpotManager::Instance()->AddSpot(spot);
    }
}

void NetManager::OnMsg_2_33(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t unitId = PacketIO::ReadUInt16(b);
    const uint16_t value = PacketIO::ReadUInt16(b);
    const uint8_t kind = PacketIO::ReadByte(b);
    const Ref<String> text = PacketIO::ReadFixedString(b, 16, true);
    if (value != 0)
        SceneUnitManager::Instance()->SetUnitLabel(unitId, value, kind, text);
}

void NetManager::OnMsg_2_34(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const float x = PacketIO::ReadSingle(b);
    const float z = PacketIO::ReadSingle(b);
    SceneActorManager::Instance()->MoveActorBy(PlayerData::Instance()->GetPlayerId(), -1, 0, x, z);
    NoticeText(230765);
}
} // namespace Game
