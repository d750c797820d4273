#include "Game/Roles/Windows/RoleDetailWindowView.h"
#include "Game/Roles/Windows/ViewWidgets.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"

namespace Game
{
using namespace ViewWidgets;
using System::Ref;
using System::String;

ZORVO_DEFINE_CLASS_IN(RoleDetailWindowView, "Assembly-CSharp.dll", "", "RoleDetailWindowView")
{
    ZORVO_FIELDS(GAME_ROLE_DETAIL_WINDOW_VIEW_FIELDS)
}

Ref<String> RoleDetailWindowView::GetWindowName() { return String::New(u"Wn015RoleDetail"); }

void RoleDetailWindowView::OnShow(bool shown)
{
    if (shown)
        ShowRole(RoleListFilter::Instance()->GetSelectedRole());
}

void RoleDetailWindowView::OnShowWithParams(const WindowArgs& args)
{
    if (!args.Get() || args->GetLength() < 2)
        return;
    const uint8_t role = static_cast<uint8_t>((*args)[1]);
    if (PlayerData::Instance()->GetRole(role).roleId == 0)
        return;
    ShowRole(role);
}

void RoleDetailWindowView::ShowRole(uint8_t role)
{
    m_Model.currentRole = role;
    m_Model.RecomputeDetail(0, 0, {});
    FillHeader();
    FillLevelBar();
    FillPower();
    FillStatTable();
}

void RoleDetailWindowView::FillHeader()
{
    const RoleRecord record = PlayerData::Instance()->GetRole(m_Model.currentRole);
    const RoleRow row = ConfigTables::GetRoleRow(record.roleId);
    SetText(nameText, GameUtil::GetRoleName(record.roleId));
    SetColour(nameText, GameUtil::GetRoleGradeColor(row.grade));
    SetSprite(starIcon, GameUtil::GetOffsetSprite(record.rank));
    SetText(categoryText, GameUtil::GetCategoryName(row.category));
    if (record.step > 1)
    {
        const StepRow step = ConfigTables::GetStepRow(record.step);
        SetText(stepValueText, step.tier == 0 ? String::Empty() : GameText::GetText(kTextTier + step.tier));
        SetText(stepNameText, GameText::GetText(static_cast<int32_t>(step.nameTextId)));
    }
    else
    {
        SetText(stepNameText, GameText::GetText(kTextNotStarted));
        SetText(stepValueText, GameText::GetText(kTextNoStepValue));
    }
    if (!IsDead(typeIcon.Get()))
        typeIcon->get_gameObject()->SetActive(true);
    SetSprite(typeIcon, GameUtil::GetRoleTypeSprite(row.type));
}

void RoleDetailWindowView::FillLevelBar()
{
    const uint8_t role = m_Model.currentRole;
    const RoleRecord record = PlayerData::Instance()->GetRole(role);
    SetText(levelText, String::Format(u"{0}", record.level));
    const LevelRow levelRow = ConfigTables::GetLevelRow(record.level);
    const uint32_t threshold = role == 0 ? levelRow.threshold1 : levelRow.threshold2;
    SetText(levelLabel, GameText::GetText(role == 0 ? kTextOwnLevel : kTextRoleLevel));
    SetText(expText, String::Format(kExpFormat, static_cast<float>(record.exp), threshold));
    // A level without a threshold shows an empty bar (the division would give no number).
    if (!IsDead(expFill.Get()))
        expFill->set_fillAmount(threshold == 0 ? 0.0f : static_cast<float>(record.exp) / static_cast<float>(threshold));
}

void RoleDetailWindowView::FillPower() { SetText(powerText, String::Format(GameText::GetText(kTextPower), m_Model.detail.power)); }

void RoleDetailWindowView::FillStatTable()
{
    const std::array<StatTableRow, 26> rows = m_Model.StatTable();
    for (int32_t r = 0; r < 26; ++r)
    {
        const StatTableRow& row = rows[static_cast<size_t>(r)];
        SetText(At(statNames, r), GameUtil::GetStatName(static_cast<uint32_t>(row.stat)));
        SetText(At(statValues, r), String::Format(u"{0}", row.value));
    }
}
} // namespace Game
