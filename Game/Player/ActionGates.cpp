#include "Game/Player/ActionGates.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/BitFlags.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

#include <string>

namespace Game
{
using namespace System;

GateHooks& GetGateHooks()
{
    static GateHooks* hooks = new GateHooks();
    return *hooks;
}

namespace
{
bool Ask(const std::function<bool()>& f) { return f && f(); }

void ShowRequirement(int32_t value)
{
    // Text 20376 reads its one argument, 0.
    Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(1);
    (*args)[0] = String::New(std::to_string(value));
    GameUtil::ShowMessage(GameText::GetText(20376, args), kMessageNotice);
}
} // namespace

bool GameUtil::CanStartSceneAction()
{
    GateHooks& h = GetGateHooks();
    if (Ask(h.BattleRunning) || Ask(h.EffectSequenceActive) || PlayerData::Instance()->ActionFlag || Ask(h.BattleBusyFlag))
        return false;
    if (!Ask(h.PlayerActorReady) || Ask(h.CameraDragging))
        return false;
    return !Ask(h.TeamState1) || Ask(h.PlayerFirstMember);
}

uint8_t GameUtil::CurrentMapKind()
{
    const GateHooks& h = GetGateHooks();
    if (h.CurrentMapKind)
        return h.CurrentMapKind();
    const uint16_t mapId = PlayerData::Instance()->GetCurrentMapId();
    return mapId != 0 ? ConfigTables::GetMapRow(mapId).kind : 0;
}

uint16_t GameUtil::CurrentMapRowId()
{
    const GateHooks& h = GetGateHooks();
    if (h.CurrentMapRowId)
        return h.CurrentMapRowId();
    const uint16_t mapId = PlayerData::Instance()->GetCurrentMapId();
    return mapId != 0 ? ConfigTables::GetMapRow(mapId).id : 0;
}

bool GameUtil::IsIdleOnMap()
{
    GateHooks& h = GetGateHooks();
    const uint8_t kind = CurrentMapKind();
    if (kind == 7)
        return true;
    if (Ask(h.EffectSequenceActive) || Ask(h.EffectSystemBusy) || Ask(h.BattleRunning))
        return false;
    const uint16_t id = CurrentMapRowId();
    return id != 0 && kind != 2 && kind != 3 && kind != 5;
}

bool GameUtil::SceneAllowsMessages(const std::function<bool()>& scriptRunning)
{
    const uint16_t mapId = PlayerData::Instance()->GetCurrentMapId();
    const uint8_t kind = mapId != 0 ? ConfigTables::GetMapRow(mapId).kind : 0;
    if (kind == 7)
        return true;
    if (Ask(scriptRunning) || UIManager::IsShown(11))
        return false;
    return mapId != 0 && kind != 2 && kind != 3 && kind != 5;
}

bool GameUtil::CanShowSceneMessage() { return SceneAllowsMessages(GetGateHooks().EffectSystemBusy); }

bool GameUtil::IsRowLocked(const RowRequirement& requirement, bool showMessage)
{
    if (requirement.key == 0)
        return true;
    PlayerData* p = PlayerData::Instance();
    if (p->GetLevel() < requirement.level)
    {
        if (showMessage)
            ShowRequirement(requirement.level);
        return true;
    }
    if (p->GetTier() < requirement.tier)
    {
        if (showMessage)
            ShowRequirement(requirement.tier);
        return true;
    }
    return false;
}

bool GameUtil::IsFlag1996Set() { return PlayerData::Instance()->HasFlag(1996); }

bool GameUtil::IsUnlocked(int32_t id)
{
    GateHooks& h = GetGateHooks();
    const UnlockRow row = h.UnlockRowOf ? h.UnlockRowOf(id) : UnlockRow{};
    return IsUnlockRowMet(row, h.MainWindowMode ? h.MainWindowMode() : 0);
}

bool GameUtil::IsUnlockRowMet(const UnlockRow& row, int32_t mode)
{
    GateHooks& h = GetGateHooks();
    if (Ask(h.Win77Active) && row.kind == 1)
        return false;
    if (mode < 0 || mode > 2)
        return true;
    if (!BitFlags::TestBit(row.flags, mode + 1))
        return false;
    PlayerData* p = PlayerData::Instance();
    if (p->GetLevel() < row.level)
        return false;
    if (row.flagId != 0 && !p->HasFlag(row.flagId))
        return false;
    if (mode == 0 && row.id == 33)
        return Ask(h.Win12NoticeFlag);
    return true;
}
} // namespace Game
