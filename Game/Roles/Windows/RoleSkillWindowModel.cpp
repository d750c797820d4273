#include "Game/Roles/Windows/RoleSkillWindowModel.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/ActionText.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

#include <string>

namespace Game
{
namespace
{
Ref<String> SkillDecimal(int64_t v) { return String::New(std::to_string(v)); }
} // namespace

RoleSkillWindowModel::RoleSkillWindowModel()
{
    Mod4Sub23Ctrl::SetViewRefresh([this] { Refresh(false); });
}

RoleSkillWindowModel::~RoleSkillWindowModel() { Mod4Sub23Ctrl::SetViewRefresh(nullptr); }

void RoleSkillWindowModel::OnShow(bool shown)
{
    if (!shown)
        return;
    Mod4Sub23Ctrl::Instance()->SelectOption(0, false);
    OpenForRole(0);
}

void RoleSkillWindowModel::OnParams(const std::vector<int32_t>& params)
{
    if (params.size() != 1)
    {
        UIManager::Back();
        return;
    }
    Mod4Sub23Ctrl::Instance()->SelectOption(0, false);
    OpenForRole(static_cast<uint8_t>(params[0] & 0xFF));
}

void RoleSkillWindowModel::OpenForRole(uint8_t roleIndex)
{
    Mod4Sub23Ctrl* ctrl = Mod4Sub23Ctrl::Instance();
    if (!ctrl->SelectRole(roleIndex))
    {
        UIManager::Back();
        return;
    }
    Refresh(true);
    ctrl->RequestCounters();
}

void RoleSkillWindowModel::Refresh(bool resetScroll)
{
    Mod4Sub23Ctrl* ctrl = Mod4Sub23Ctrl::Instance();
    ctrl->SelectRole(ctrl->selectedRole);
    candidatePanelShown = false;
    const BattleActionRow skill = ctrl->GetSelectedActionRow();
    resourceText = SkillDecimal(GameUtil::GetResourceAmount(kResourceKind));
    headerNameText = GameText::GetText(static_cast<int32_t>(skill.nameTextId));
    headerLevelText = ctrl->GetSelectedCounterText();
    headerInfoText = GameText::GetTextWith(kTextInfo, GameText::GetText(static_cast<int32_t>(skill.value5)));
    headerInfoNumberText = GameText::GetTextWith(kTextInfoNumber, int32_t{skill.value17});
    headerEffectText = ActionText::FormatActionText(skill.id, ctrl->GetSelectedCounter());
    replaceShown = ctrl->CanReplaceSelected();
    if (resetScroll)
        skillListCount = ctrl->GetOptionCount();
    ++refreshes;
    if (onRefreshed)
        onRefreshed(resetScroll);
}

void RoleSkillWindowModel::OpenCandidates()
{
    const int32_t count = Mod4Sub23Ctrl::Instance()->GetCandidateCount();
    if (count == 0)
        return;
    candidatePanelShown = true;
    candidateListCount = count;
}

SkillCellState RoleSkillWindowModel::FillCell(int32_t index, bool candidate) const
{
    Mod4Sub23Ctrl* ctrl = Mod4Sub23Ctrl::Instance();
    SkillCellState cell;
    cell.candidate = candidate;
    // A candidate cell is bounded by the candidates, not by the options.
    if (index < 0 || index >= (candidate ? ctrl->GetCandidateCount() : ctrl->GetOptionCount()))
        return cell;
    cell.rootShown = true;
    const RoleOptionRow option = candidate ? ctrl->GetCandidateAt(index) : ctrl->GetOptionAt(index);
    const BattleActionRow skill = ConfigTables::GetBattleActionRow(option.actionId);
    const uint8_t level = ctrl->GetCounterLevel(option.counterIndex);
    cell.skillId = option.actionId;
    cell.level = level;
    if (candidate)
    {
        cell.actionShown = true;
        cell.actionInteractable = true;
        const int32_t skillIndex = ctrl->GetSelectedActionSlot();
        const uint8_t counter = option.counterIndex;
        cell.onAction = [skillIndex, counter] {
            Mod4Sub23Ctrl::Instance()->SendReplace(static_cast<uint8_t>(skillIndex), counter);
        };
    }
    else
    {
        cell.canUpgrade = level < option.maxLevel;
        cell.known = ctrl->RoleHasAction(option.actionId);
        cell.backCream = !cell.known;
        cell.selectedMark = index == ctrl->GetSelectedOption();
        cell.buttonLabel = GameText::GetText(kTextUpgradeLabel);
        if (cell.canUpgrade && ctrl->GetRoleLevel() < option.requiredLevel)
        {
            cell.requirementShown = true;
            cell.noteShown = true;
            cell.noteText = GameText::GetTextWith(kTextRequirement, int32_t{option.requiredLevel});
        }
        else if (cell.canUpgrade)
        {
            cell.costShown = true;
            cell.cost = level >= 1 && level <= option.levelCosts->GetLength() ? (*option.levelCosts)[level - 1] : uint16_t{0};
            cell.affordable = GameUtil::GetResourceAmount(kResourceKind) >= cell.cost;
            cell.costRed = !cell.affordable;
            cell.actionShown = true;
            cell.actionInteractable = true;
            const uint8_t counter = option.counterIndex;
            cell.onAction = [index, counter] {
                Mod4Sub23Ctrl::Instance()->SelectOption(index, true);
                Mod4Sub23Ctrl::Instance()->SendUpgrade(counter);
            };
        }
        else
        {
            cell.actionShown = true;
            cell.buttonLabel = GameText::GetText(kTextMaxLabel);
            cell.noteShown = true;
            cell.noteText = GameText::GetText(kTextMaxNote);
        }
        cell.onSelect = [index] { Mod4Sub23Ctrl::Instance()->SelectOption(index, true); };
    }
    cell.nameText = GameText::GetText(static_cast<int32_t>(skill.nameTextId));
    cell.levelText = level < option.maxLevel ? SkillDecimal(level) : GameText::GetText(kTextMaxLevel);
    if (ctrl->TakePendingAction(option.actionId))
    {
        cell.upgradeEffect = true;
        PlayerData* player = PlayerData::Instance();
        const int32_t before = player->GetFormationPowerWith(0, ctrl->TakePendingSnapshot(0));
        const int32_t after = player->GetFormationPowerWith(0, player->GetRoleDetail(0));
        FloatTextCtrl::Instance()->QueueChangeText(static_cast<uint32_t>(before), static_cast<uint32_t>(after));
        FloatTextCtrl::Instance()->OpenWindow();
    }
    return cell;
}
} // namespace Game
