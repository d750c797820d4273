#include "Game/Roles/Windows/RoleStepAdvance.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

namespace Game
{
namespace
{
uint8_t StepRangeOf(const RoleRow& row) { return row.value5; }
uint8_t RequiredLevelOf(const StepRow& s) { return s.value7; }

ValueTag MaterialAt(const StepRow& s, int32_t k)
{
    return s.tags.Get() && k < s.tags->GetLength() ? s.tags->Data()[k] : ValueTag{};
}

void Message(const System::Ref<System::String>& text) { GameUtil::ShowMessage(text, kMessageNotice); }
} // namespace

StepBounds RoleStepAdvance::Bounds(uint8_t stepRange, bool playerRole)
{
    if (stepRange == 1)
        return playerRole ? StepBounds{127, 154} : StepBounds{28, 55};
    return playerRole ? StepBounds{100, 127} : StepBounds{1, 28};
}

void RoleStepAdvance::Refresh(uint8_t roleIndex)
{
    RoleListFilter* filter = RoleListFilter::Instance();
    const PlayerData* player = PlayerData::Instance();
    if (roleIndex != lastRole)
        ClearMaterials();
    lastRole = roleIndex;
    role = roleIndex;
    record = player->GetRole(roleIndex);
    row = ConfigTables::GetRoleRow(record.roleId);
    bounds = Bounds(StepRangeOf(row), roleIndex == 0);
    currentStepRow = ConfigTables::GetStepRow(record.step);
    const uint8_t s = record.step == 1 ? bounds.first : record.step;
    nextStepRow = ConfigTables::GetStepRow(static_cast<uint8_t>(s + 1));
    atMax = record.step == bounds.last;

    int32_t satisfied = 0;
    for (int32_t j = 0; j < 4; ++j)
    {
        StepMaterialSlot& slot = slots[static_cast<size_t>(j)];
        slot = StepMaterialSlot{};
        if (atMax)
            continue;
        const ValueTag m = MaterialAt(nextStepRow, j);
        slot.itemId = m.value;
        slot.count = m.tag;
        if (m.value == 0)
        {
            // No requirement: an empty slot that is met.
            slot.satisfied = true;
            materialRoles[static_cast<size_t>(j)] = 255;
        }
        else if (m.value == kRoleMaterial)
        {
            slot.kind = StepMaterialSlot::kRoleCopy;
            const uint8_t picked = filter->materialSlots[static_cast<size_t>(j)];
            if (picked != 255)
            {
                materialRoles[static_cast<size_t>(j)] = picked;
                slot.satisfied = true;
            }
        }
        else
        {
            slot.kind = StepMaterialSlot::kItem;
            slot.owned = GameUtil::CountItem(m.value);
            slot.satisfied = slot.owned >= m.tag;
            materialRoles[static_cast<size_t>(j)] = 255;
        }
        satisfied += slot.satisfied ? 1 : 0;
    }
    canAdvance = !atMax && satisfied == 4 && player->GetCurrency3() >= kResourceNeeded;
}

void RoleStepAdvance::ClearMaterials()
{
    RoleListFilter::Instance()->materialSlots.fill(255);
    materialRoles.fill(255);
}

bool RoleStepAdvance::CheckMaterialSkills() const
{
    const RoleListFilter* filter = RoleListFilter::Instance();
    bool v = true;
    for (int32_t i = 0; i < 4; ++i)
    {
        const RoleRecord copy = PlayerData::Instance()->GetRole(filter->materialSlots[static_cast<size_t>(i)]);
        for (int32_t k = 0; k < RoleFields::ActionCount(copy); ++k)
        {
            const uint16_t id = copy.skills->Data()[k].skillId;
            v = !RoleListFilter::IsActionKind2(ConfigTables::GetBattleActionRow(id)) && (v || i < 2 || id == 0);
        }
    }
    return v;
}

void RoleStepAdvance::SendAdvance()
{
    if (!canAdvance)
    {
        Message(GameText::GetText(kTextNotReady));
        return;
    }
    PlayerData* player = PlayerData::Instance();
    const RoleRecord current = player->GetRole(role);
    // The next step of the chain: from step 1 the chain's first step comes next, not step 2.
    const StepRow& next = nextStepRow;
    detailBefore = player->ComputeDetailWith(role, current);
    powerBefore = player->GetFormationPowerWith(role, detailBefore);
    if (player->GetLevel() < RequiredLevelOf(next))
    {
        Message(GameText::GetTextWith(kTextLevelTooLow, int32_t{RequiredLevelOf(next)}));
        return;
    }
    if (role != 0 && next.tier > ConfigTables::GetStepRow(player->GetRole(0).step).tier)
    {
        Message(GameText::GetTextWith(kTextTierAboveOwn, GameText::GetText(69500 + next.tier)));
        return;
    }
    PacketIO::BeginRequest();
    PacketIO::WriteByte(role);
    for (uint8_t r : materialRoles)
        PacketIO::WriteByte(r);
    NetManager::SendRequest(4, 26, true);
}

void RoleStepAdvance::OnAdvanceReply(uint8_t code)
{
    switch (code)
    {
    case 1:
        ClearMaterials();
        ShowResult(role);
        Refresh(role);
        break;
    case 2: Message(GameText::GetText(68734)); break;
    case 3: Message(GameText::GetText(68735)); break;
    // Any other refusal is said in words too: the advance did not take.
    default: Message(GameText::GetText(68736)); break;
    }
}

void RoleStepAdvance::ShowResult(uint8_t roleIndex)
{
    PlayerData* player = PlayerData::Instance();
    RoleRecord updated = player->GetRole(roleIndex);
    updated.step = nextStepRow.id;
    player->SetRole(roleIndex, updated, true);
    const RoleDetailRecord detail = player->ComputeDetailWith(roleIndex, updated);
    powerAfter = player->GetFormationPowerWith(roleIndex, detail);
}

void RoleStepAdvance::ShowPowerChange()
{
    FloatTextCtrl* texts = FloatTextCtrl::Instance();
    texts->ShowValueChange(static_cast<uint32_t>(powerBefore), static_cast<uint32_t>(powerAfter));
    texts->OpenWindow();
}
} // namespace Game
