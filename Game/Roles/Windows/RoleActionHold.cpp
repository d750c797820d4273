#include "Game/Roles/Windows/RoleActionHold.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Text/GameText.h"

namespace Game
{
using namespace RoleFields;

namespace
{
RoleRecord FreshView(uint8_t role)
{
    RoleRecord view = NewRecord<RoleRecord>();
    PlayerData::Instance()->FillRoleView(role, view);
    return view;
}
} // namespace

uint32_t RoleActionHold::GetPendingCost(bool mainRole) const
{
    if (pendingLevels == 0)
        return 0;
    const RoleSkill a = ActionAt(FreshView(currentRole), RoleListFilter::Instance()->GetSelectedActionSlot());
    uint32_t cost = 0;
    const Mod4Sub23Ctrl* options = Mod4Sub23Ctrl::Instance();
    for (uint32_t i = 0; i < pendingLevels; ++i)
        cost += mainRole ? options->GetOptionLevelCost(a.skillId, static_cast<uint16_t>(a.skillLevel + i))
                         : (a.skillLevel + i) * kCostPerLevel;
    return cost;
}

ActionSlotState RoleActionHold::SlotState(int32_t slot) const
{
    ActionSlotState s;
    const RoleRecord view = FreshView(currentRole);
    const RoleSkill a = ActionAt(view, slot);
    RoleListFilter* filter = RoleListFilter::Instance();
    s.levelAfter = a.skillLevel + (slot == filter->GetSelectedActionSlot() ? pendingLevels : 0);
    if (a.skillId == 0)
        return s;
    bool shortfall = false;
    s.upgradeHint = filter->CanUpgradeAction(view, slot, pendingLevels, shortfall);
    bool open = false, atMax = false, limit = false;
    s.mainRole = currentRole == 0;
    if (!s.mainRole)
    {
        open = RoleListFilter::IsActionSlotOpen(slot, Star(view));
        atMax = s.levelAfter >= kHighestActionLevel;
        limit = s.levelAfter >= view.level;
        s.cost = s.levelAfter * kCostPerLevel;
        s.left = int64_t{PlayerData::Instance()->GetCurrency3()} - GetPendingCost(false);
        s.lockTextId = kTextSlotLocked;
        s.lockArg = RoleListFilter::ActionSlotUnlockStar(slot);
    }
    else
    {
        Mod4Sub23Ctrl* options = Mod4Sub23Ctrl::Instance();
        open = options->CanUseOption(a.skillId);
        atMax = limit = options->IsOptionAtMax(a.skillId, static_cast<int32_t>(s.levelAfter));
        s.cost = options->GetOptionLevelCost(a.skillId, static_cast<int32_t>(s.levelAfter));
        s.left = int64_t{GameUtil::GetResourceAmount(kMainRoleCurrency)} - GetPendingCost(true);
        s.lockTextId = kTextOptionLocked;
        s.lockArg = options->GetOptionRequirement(a.skillId);
    }
    s.state = !open                               ? ActionSlotState::kLocked
              : atMax                             ? ActionSlotState::kHighestLevel
              : limit                             ? ActionSlotState::kRoleLevelReached
              : s.left < static_cast<int64_t>(s.cost) ? ActionSlotState::kCurrencyShort
                                                  : ActionSlotState::kCanUpgrade;
    return s;
}

void RoleActionHold::Press(uint8_t slot)
{
    if (holdState != kIdle)
        return;
    RoleListFilter* filter = RoleListFilter::Instance();
    RoleRecord record = PlayerData::Instance()->GetRole(currentRole);
    // The copy carries the pending levels of the slot selected before.
    const uint8_t before = filter->GetSelectedActionSlot();
    if (before < ActionCount(record))
        record.skills->Data()[before].skillLevel = static_cast<uint16_t>(record.skills->Data()[before].skillLevel + pendingLevels);
    bool shortfall = false;
    if (!filter->CanUpgradeAction(record, slot, pendingLevels, shortfall))
    {
        if (shortfall)
            GameUtil::ShowNotEnough(currentRole != 0 ? kCurrency3 : kMainRoleCurrency);
        return;
    }
    filter->SetSelectedActionSlot(slot);
    holdTimer = holdInterval;
    pendingLevels = 1;
    m_ShortShown = false;
    LevelAdded(slot);
    scrollEnabled = false;
    holdState = kHolding;
}

void RoleActionHold::Step(float deltaTime, bool pointerDown, bool releasedThisFrame)
{
    if (holdState == kResetAsked)
    {
        pendingLevels = 0;
        holdState = kIdle;
        return;
    }
    if (holdState != kHolding)
        return;
    if (releasedThisFrame)
    {
        SendActionUpgrade();
        holdState = kReleased;
        scrollEnabled = true;
        return;
    }
    if (!pointerDown)
        return;
    holdTimer -= deltaTime;
    if (holdTimer > 0)
        return;
    RoleListFilter* filter = RoleListFilter::Instance();
    const RoleRecord view = FreshView(currentRole);
    bool shortfall = false;
    if (!filter->CanUpgradeAction(view, filter->GetSelectedActionSlot(), pendingLevels, shortfall))
    {
        if (onCheckFailed)
            onCheckFailed();
        // Once per hold: the check repeats every frame while the pointer stays down.
        if (shortfall && !m_ShortShown)
        {
            m_ShortShown = true;
            GameUtil::ShowNotEnough(currentRole != 0 ? kCurrency3 : kMainRoleCurrency);
        }
        return;
    }
    holdTimer = holdInterval;
    ++pendingLevels;
    showActionEffect = true;
    LevelAdded(filter->GetSelectedActionSlot());
}

void RoleActionHold::LevelAdded(uint8_t slot)
{
    FloatActionName(slot);
    showActionEffect = true;
    if (onLevelAdded)
        onLevelAdded(slot);
}

void RoleActionHold::SendActionUpgrade()
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(currentRole);
    PacketIO::WriteByte(RoleListFilter::Instance()->GetSelectedActionSlot());
    PacketIO::WriteUInt16(pendingLevels);
    NetManager::SendRequest(4, 22, true);
}

void RoleActionHold::FloatActionName(uint8_t slot)
{
    const RoleSkill a = ActionAt(PlayerData::Instance()->GetRole(currentRole), slot);
    const BattleActionRow row = ConfigTables::GetBattleActionRow(a.skillId);
    const ZorvoEngine::Vector3 at = nameAnchor ? nameAnchor(slot) : ZorvoEngine::Vector3{};
    FloatTextCtrl* texts = FloatTextCtrl::Instance();
    texts->Enqueue(GameText::GetText(static_cast<int32_t>(ShortTextId(row))),
                   ZorvoEngine::Color{241 / 255.0f, 118 / 255.0f, 44 / 255.0f, 1}, at);
    texts->OpenWindow();
}
} // namespace Game
