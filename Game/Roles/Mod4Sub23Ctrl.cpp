#include "Game/Roles/Mod4Sub23Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Text/GameText.h"
#include "Game/Text/Refusals.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <string>

namespace Game
{
using namespace System;
using namespace RoleFields;

GAME_DEFINE_CLASS(Mod4Sub23Ctrl)
{
}

namespace
{
constexpr int32_t kOptionCurrencyKind = 26;

std::function<void()>& Mod4Sub23ViewRefresh()
{
    static auto* f = new std::function<void()>();
    return *f;
}

void Mod4Sub23Notice(const std::string& text) { GameUtil::ShowMessage(String::New(text), kMessageNotice); }
} // namespace

void Mod4Sub23Ctrl::SetViewRefresh(std::function<void()> refresh) { Mod4Sub23ViewRefresh() = std::move(refresh); }

void Mod4Sub23Ctrl::Init()
{
    Reset();
    InstallHooks();
}

void Mod4Sub23Ctrl::InstallHooks()
{
    AccountResets::RegisterInstanceReset<Mod4Sub23Ctrl>("Mod4Sub23Ctrl");
}

void Mod4Sub23Ctrl::Reset()
{
    countersLoaded = false;
    countersRequested = false;
    selectedRole = 0;
    selectedOption = 0;
    counters.fill(0);
    role = NewRecord<RoleRecord>();
    roleRow = NewRecord<RoleRow>();
    selectedActionRow = NewRecord<BattleActionRow>();
    options.clear();
    candidates.clear();
    pendingActions.clear();
    // A logout also forgets the snapshots of upgrades that were never shown.
    pendingSnapshots.clear();
}

const RoleOptionRow* Mod4Sub23Ctrl::FindOption(uint16_t actionId) const
{
    for (const RoleOptionRow& o : options)
        if (o.actionId == actionId)
            return &o;
    return nullptr;
}

bool Mod4Sub23Ctrl::CanUseOption(uint16_t actionId) const
{
    const RoleOptionRow* o = FindOption(actionId);
    return o != nullptr && GetRoleLevel() >= o->requiredLevel;
}

bool Mod4Sub23Ctrl::IsOptionAtMax(uint16_t actionId, int32_t level) const
{
    const RoleOptionRow* o = FindOption(actionId);
    return o != nullptr && level >= o->maxLevel;
}

uint16_t Mod4Sub23Ctrl::GetOptionLevelCost(uint16_t actionId, int32_t level) const
{
    const RoleOptionRow* o = FindOption(actionId);
    if (o == nullptr || !o->levelCosts.Get())
        return 0;
    const int32_t at = std::max(level - 1, 0);
    return at < o->levelCosts->GetLength() ? o->levelCosts->Data()[at] : 0;
}

uint16_t Mod4Sub23Ctrl::GetOptionRequirement(uint16_t actionId) const
{
    const RoleOptionRow* o = FindOption(actionId);
    return o ? o->requiredLevel : 0;
}

uint16_t Mod4Sub23Ctrl::GetOptionRequirementOrOne(uint16_t actionId) const
{
    const RoleOptionRow* o = FindOption(actionId);
    return o ? o->requiredLevel : 1;
}

uint16_t Mod4Sub23Ctrl::GetRoleLevel() const { return role.roleId == 0 ? 0 : role.level; }

bool Mod4Sub23Ctrl::RoleHasAction(uint16_t actionId) const
{
    if (actionId == 0 || role.roleId == 0)
        return false;
    for (int32_t i = 0; i < ActionCount(role); ++i)
        if (ActionAt(role, i).skillId == actionId)
            return true;
    return false;
}

bool Mod4Sub23Ctrl::CanReplaceSelected() const { return RoleHasAction(selectedActionRow.id) && !candidates.empty(); }

int32_t Mod4Sub23Ctrl::GetSelectedActionSlot() const
{
    for (int32_t i = 0; i < ActionCount(role); ++i)
        if (ActionAt(role, i).skillId == selectedActionRow.id)
            return i;
    return -1;
}

uint8_t Mod4Sub23Ctrl::GetSelectedCounter() const
{
    if (selectedOption >= options.size())
        return 0;
    const uint8_t index = options[selectedOption].counterIndex;
    return index < counters.size() ? counters[index] : 0;
}

Ref<String> Mod4Sub23Ctrl::GetSelectedCounterText() const
{
    const uint8_t value = GetSelectedCounter();
    if (selectedOption < options.size() && value >= options[selectedOption].maxLevel)
        return GameText::GetText(kMaxedText);
    return String::New(std::to_string(value));
}

uint8_t Mod4Sub23Ctrl::GetCounterLevel(int32_t index) const
{
    if (index < 0 || index >= kCounterCount)
        return 1;
    return std::max<uint8_t>(1, counters[static_cast<size_t>(index)]);
}

bool Mod4Sub23Ctrl::HasOptionWithCounter(uint8_t counterIndex) const
{
    return std::any_of(options.begin(), options.end(), [&](const RoleOptionRow& o) { return o.counterIndex == counterIndex; });
}

RoleOptionRow Mod4Sub23Ctrl::GetOptionAt(int32_t position) const
{
    return position >= 0 && position < GetOptionCount() ? options[static_cast<size_t>(position)] : NewRecord<RoleOptionRow>();
}

RoleOptionRow Mod4Sub23Ctrl::GetCandidateAt(int32_t position) const
{
    return position >= 0 && position < GetCandidateCount() ? candidates[static_cast<size_t>(position)]
                                                           : NewRecord<RoleOptionRow>();
}

bool Mod4Sub23Ctrl::SelectRole(uint8_t roleIndex)
{
    role = PlayerData::Instance()->GetRole(roleIndex);
    roleRow = ConfigTables::GetRoleRow(role.roleId);
    Ref<List<RoleOptionRow>> rows = ConfigTables::GetRoleOptionRows(roleRow.type);
    if (!rows.Get() || rows->Count() == 0)
        return false;
    options.clear();
    for (int32_t a = 0; a < ActionCount(role); ++a)
        for (const RoleOptionRow& row : *rows)
            if (row.actionId == ActionAt(role, a).skillId)
                options.push_back(row);
    for (int32_t j = 0; j < rows->Count(); ++j)
    {
        const RoleOptionRow& row = (*rows)[j];
        if (std::any_of(options.begin(), options.end(), [&](const RoleOptionRow& o) { return o.id == row.id; }))
            continue;
        if (j < 5 || row.requiredLevel <= role.level)
            options.push_back(row);
    }
    selectedRole = roleIndex;
    return true;
}

void Mod4Sub23Ctrl::SelectOption(int32_t position, bool refresh)
{
    // A position outside the list selects nothing (the list may have changed under the caller).
    if (position < 0 || position >= GetOptionCount())
        return;
    selectedOption = static_cast<uint8_t>(position);
    const RoleOptionRow sel = options[static_cast<size_t>(position)];
    selectedActionRow = ConfigTables::GetBattleActionRow(sel.actionId);
    candidates.clear();
    if (role.level >= sel.requiredLevel)
        for (const RoleOptionRow& o : options)
            if (o.group == sel.group && o.counterIndex != sel.counterIndex && role.level >= o.requiredLevel &&
                !RoleHasAction(o.actionId))
                candidates.push_back(o);
    if (refresh)
        RefreshView();
}

void Mod4Sub23Ctrl::RequestCounters()
{
    if (countersLoaded)
        return;
    countersRequested = true;
    PacketIO::BeginRequest();
    NetManager::SendRequest(4, 25, true);
}

void Mod4Sub23Ctrl::SendUpgrade(uint8_t counterIndex)
{
    if (selectedOption >= options.size())
        return;
    const RoleOptionRow& sel = options[selectedOption];
    if (counterIndex != sel.counterIndex)
        return;
    const uint8_t value = GetSelectedCounter();
    // A counter of 0 or past the cost list has no cost: nothing is sent, and the player is told.
    if (value == 0 || !sel.levelCosts.Get() || value > sel.levelCosts->GetLength())
    {
        LogString("Option counter " + std::to_string(counterIndex) + " at " + std::to_string(value) +
                  " has no cost; nothing is sent.");
        Mod4Sub23Notice(value == 0 ? "This option's level is not known yet; it cannot be raised now."
                                   : "This option cannot be raised further.");
        return;
    }
    const uint16_t cost = sel.levelCosts->Data()[value - 1];
    if (GameUtil::GetResourceAmount(kOptionCurrencyKind) < cost)
    {
        GameUtil::ShowNotEnough(kOptionCurrencyKind);
        return;
    }
    if (std::find(pendingActions.begin(), pendingActions.end(), sel.actionId) == pendingActions.end())
    {
        pendingSnapshots.push_back({0, PlayerData::Instance()->GetRoleDetail(0)});
        pendingActions.push_back(sel.actionId);
    }
    viewRole = 0;
    PacketIO::BeginRequest();
    PacketIO::WriteByte(counterIndex);
    PacketIO::WriteInt16(1);
    NetManager::SendRequest(4, 23, true);
}

void Mod4Sub23Ctrl::SendReplace(uint8_t actionSlot, uint8_t counterIndex)
{
    if (role.roleId == 0 || actionSlot >= ActionCount(role))
    {
        ShowReplaceMessage(2);
        return;
    }
    if (!HasOptionWithCounter(counterIndex))
    {
        ShowReplaceMessage(4);
        return;
    }
    PacketIO::BeginRequest();
    PacketIO::WriteByte(actionSlot);
    PacketIO::WriteByte(counterIndex);
    NetManager::SendRequest(4, 24, true);
}

bool Mod4Sub23Ctrl::TakePendingAction(uint16_t actionId)
{
    auto it = std::find(pendingActions.begin(), pendingActions.end(), actionId);
    if (it == pendingActions.end())
        return false;
    pendingActions.erase(it);
    return true;
}

RoleDetailRecord Mod4Sub23Ctrl::TakePendingSnapshot(uint8_t key)
{
    for (auto it = pendingSnapshots.begin(); it != pendingSnapshots.end(); ++it)
        if (it->key == key)
        {
            RoleDetailRecord detail = it->detail;
            pendingSnapshots.erase(it);
            return detail;
        }
    return NewRecord<RoleDetailRecord>();
}

void Mod4Sub23Ctrl::RefreshView() const
{
    if (UIManager::IsShown(kView) && Mod4Sub23ViewRefresh())
        Mod4Sub23ViewRefresh()();
}

void Mod4Sub23Ctrl::ShowReplaceMessage(int32_t value)
{
    switch (value)
    {
        case 2: Mod4Sub23Notice("This action slot cannot take an option."); break;
        case 4: Mod4Sub23Notice("No option uses this counter."); break;
        default: GameUtil::ShowRefusal(0, value, "(4,24)"); break;
    }
}

void Mod4Sub23Ctrl::OnUpgradeReply(PacketBuffer& payload)
{
    if (payload.Remaining() < 1)
        return;
    const uint8_t result = PacketIO::ReadByte(payload);
    if (result == 1)
        RefreshView();
    else if (result == 14)
        GameUtil::ShowMessage(GameText::GetText(kRefusedText), kMessageNotice);
    else
        GameUtil::ShowRefusal(0, result, "(4,23)");
}

void Mod4Sub23Ctrl::OnReplaceReply(PacketBuffer& payload)
{
    if (payload.Remaining() < 1)
        return;
    const uint8_t result = PacketIO::ReadByte(payload);
    if (result != 1)
    {
        ShowReplaceMessage(result);
        return;
    }
    if (UIManager::IsShown(kView))
    {
        SelectRole(selectedRole);
        SelectOption(selectedOption, false);
        RefreshView();
    }
}

void Mod4Sub23Ctrl::OnCountersReply(PacketBuffer& payload)
{
    const uint8_t n = payload.Remaining() >= 1 ? PacketIO::ReadByte(payload) : 0;
    // Entries stop at the payload's end.
    for (uint8_t i = 0; i < n && payload.Remaining() >= 2; ++i)
    {
        const uint8_t index = PacketIO::ReadByte(payload);
        const uint8_t value = PacketIO::ReadByte(payload);
        if (index < counters.size())
            counters[index] = value;
    }
    RefreshView();
    if (countersRequested)
    {
        countersLoaded = true;
        countersRequested = false;
    }
}
} // namespace Game
