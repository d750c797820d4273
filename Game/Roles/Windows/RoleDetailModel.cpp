#include "Game/Roles/Windows/RoleDetailModel.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/RoleStatCtrl.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

#include <string>

namespace Game
{
namespace
{
// The sign before a gain and the separator of bonus names.
constexpr const char16_t* kGainSign = u"+";
constexpr const char16_t* kNameSeparator = u", ";

bool TestBit(uint8_t mask, int32_t bit) { return bit >= 0 && bit < 8 && ((mask >> bit) & 1) != 0; }
} // namespace

RoleRecord RoleDetailModel::ShownRole(uint16_t pendingLevels, uint8_t selectedSlot,
                                      const std::vector<uint16_t>& quickPlan) const
{
    RoleRecord view = NewRecord<RoleRecord>();
    PlayerData::Instance()->FillRoleView(currentRole, view);
    const int32_t n = view.skills.Get() ? view.skills->GetLength() : 0;
    if (selectedSlot < n)
        view.skills->Data()[selectedSlot].skillLevel =
            static_cast<uint16_t>(view.skills->Data()[selectedSlot].skillLevel + pendingLevels);
    for (size_t j = 0; j < quickPlan.size() && static_cast<int32_t>(j) < n; ++j)
        view.skills->Data()[j].skillLevel = static_cast<uint16_t>(view.skills->Data()[j].skillLevel + quickPlan[j]);
    return view;
}

void RoleDetailModel::RecomputeDetail(uint16_t pendingLevels, uint8_t selectedSlot,
                                      const std::vector<uint16_t>& quickPlan)
{
    PlayerData* player = PlayerData::Instance();
    powerBefore = player->GetFormationPowerWith(currentRole, detail);
    const RoleDetailRecord before = detail;
    const RoleRecord view = ShownRole(pendingLevels, selectedSlot, quickPlan);
    detail = player->ComputeDetailWith(currentRole, view);
    powerAfter = player->GetFormationPowerWith(currentRole, detail);
    if (showStatChanges)
    {
        RoleDetailRecord after = RoleStatCtrl::FlagNewBonuses(currentRole, detail, before, 2);
        detail = RoleStatCtrl::FlagNewBonuses(currentRole, after, before, 8);
        ShowStatChanges(before, detail, view.roleId);
        FloatPowerChange();
        showStatChanges = false;
    }
    if (showActionEffect)
    {
        FloatPowerChange();
        showActionEffect = false;
    }
    if (showPowerChange)
    {
        FloatPowerChange();
        showPowerChange = false;
    }
}

void RoleDetailModel::FloatPowerChange()
{
    FloatTextCtrl* texts = FloatTextCtrl::Instance();
    texts->ShowValueChange(static_cast<uint32_t>(powerBefore), static_cast<uint32_t>(powerAfter));
    texts->OpenWindow();
}

std::array<StatTableRow, 26> RoleDetailModel::StatTable() const
{
    const RoleDetailRecord shown = PlayerData::Instance()->ComputeDetailWith(currentRole, PlayerData::Instance()->GetRole(currentRole));
    std::array<StatTableRow, 26> rows{};
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r] = {kTableStats[r], RoleCalc::DetailValue(shown, kTableStats[r])};
    return rows;
}

void RoleDetailModel::QueueStatChange(int32_t stat, int32_t delta)
{
    if (delta == 0)
        return;
    const Ref<String> name = GameUtil::GetStatName(static_cast<uint32_t>(stat));
    const Ref<String> number = String::Format(u"{0}", delta);
    if (delta < 0)
        floatQueue.push_back({String::Concat(name, number), FloatTextCtrl::DecreaseColour()});
    else
        floatQueue.push_back({String::Concat(String::Concat(name, String::New(kGainSign)), number),
                              FloatTextCtrl::IncreaseColour()});
}

void RoleDetailModel::ShowStatChanges(const RoleDetailRecord& before, const RoleDetailRecord& after, uint16_t roleId)
{
    floatQueue.clear();
    for (int32_t stat : kAnnouncedStats)
        QueueStatChange(stat, static_cast<int32_t>(RoleCalc::DetailValue(after, stat) - RoleCalc::DetailValue(before, stat)));
    FloatTextCtrl* texts = FloatTextCtrl::Instance();
    for (const StatChangeEntry& e : floatQueue)
        texts->Enqueue(e.text, e.colour, floatAnchor);
    texts->OpenWindow();

    const RoleRow row = ConfigTables::GetRoleRow(roleId);
    Ref<String> names;
    const int32_t count = row.talentIds.Get() ? row.talentIds->GetLength() : 0;
    for (int32_t j = 1; j <= count; ++j)
    {
        const uint16_t id = row.talentIds->Data()[j - 1];
        if (id == 0)
            continue;
        const TalentRow bonus = ConfigTables::GetTalentRow(id);
        const uint8_t kind = bonus.value3;
        if (bonus.id == 0 || (kind != 2 && kind != 8 && kind != 9))
            continue;
        if (!TestBit(after.talentBits, j) || TestBit(before.talentBits, j))
            continue;
        const Ref<String> name = GameText::GetText(static_cast<int32_t>(bonus.value2));
        names = names ? String::Concat(String::Concat(names, String::New(kNameSeparator)), name) : name;
    }
    if (!names)
        return;
    const Ref<String> who = GameUtil::IsMainRoleId(roleId) ? PlayerData::Instance()->GetPlayerName()
                                                           : GameText::GetText(static_cast<int32_t>(row.nameTextId));
    GameUtil::ShowMessage(GameText::GetTextWith(kTextBonusesGained, who, names), kMessageNotice);
}
} // namespace Game
