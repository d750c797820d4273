#include "Game/Roles/Windows/RoleGrowthView.h"
#include "Game/Roles/Windows/ViewWidgets.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace ViewWidgets;
using System::Ref;
using System::String;

ZORVO_DEFINE_CLASS_IN(RoleGrowthView, "Assembly-CSharp.dll", "", "RoleGrowthView")
{
    ZORVO_FIELDS(GAME_ROLE_GROWTH_VIEW_FIELDS)
    ZORVO_METHOD(Update);
    ZORVO_METHOD(Next);
    ZORVO_METHOD(Previous);
    ZORVO_METHOD(OnStripMoved);
    ZORVO_METHOD(OnBackClick);
    ZORVO_METHOD(OnHomeClick);
    ZORVO_METHOD(CloseResult);
}

Ref<String> RoleGrowthView::GetWindowName() { return String::New(u"Wn022RoleGrowth"); }

void RoleGrowthView::OnShow(bool) {}

void RoleGrowthView::OnShowWithParams(const WindowArgs& args)
{
    lastFirstIndex = -1;
    if (!args.Get() || args->GetLength() < 2)
        return; // openers pass {mode, select first eligible}
    mode = (*args)[0];
    SetModeTabs(mode);
    selectFirstEligible = (*args)[1] != 0;
    if (mode < 0 || mode > 2)
        return;
    if (!IsDead(roleStrip.Get()))
        roleStrip->EnsureInitialized();
    currentRole = RoleListFilter::Instance()->GetSelectedRole();
    ShowPanel();
    RefreshList();
    SetActive(resultRoot, false);
}

void RoleGrowthView::ShowPanel()
{
    switch (mode)
    {
    case 0:
        m_Level.Show();
        SelectFirstEligible();
        SetActive(sharedAreaA, false);
        SetActive(sharedAreaB, false);
        break;
    case 1:
        SelectFirstEligible();
        SetActive(sharedAreaA, true);
        SetActive(sharedAreaB, true);
        SetActive(stepOnlyArea, false);
        break;
    default:
        // Mode 2's star panel waits for the star table.
        SelectFirstEligible();
        SetActive(sharedAreaA, true);
        SetActive(sharedAreaB, true);
        break;
    }
}

void RoleGrowthView::RefreshPanel()
{
    if (mode == 0)
    {
        m_Level.currentRole = currentRole; // the panel works on the window's current role
        m_Level.Fill(currentRole);
    }
    else if (mode == 1)
        m_Step.Refresh(currentRole);
}

void RoleGrowthView::SetModeTabs(int32_t m)
{
    for (int32_t i = 0; i < 3; ++i)
        SetActive(At(panelRoots, i), m == i);
    for (int32_t i = 0; tabMarks.Get() && i < tabMarks->GetLength(); ++i)
        SetActive((*tabMarks)[i], m == i);
}

void RoleGrowthView::SelectFirstEligible()
{
    if (!selectFirstEligible)
        return;
    RoleListFilter* filter = RoleListFilter::Instance();
    const PlayerData* player = PlayerData::Instance();
    const FormationRecord formation = player->GetFormation(player->GetCurrentFormationIndex());
    int32_t found = -1;
    for (int32_t i = 0; found < 0 && formation.Slots.Get() && i < formation.Slots->GetLength(); ++i)
    {
        const uint8_t role = (*formation.Slots)[i].RoleIndex;
        if (role == 255)
            continue;
        const bool eligible = mode == 0 ? role != 0 && filter->CanLevelUp(role)
                              : mode == 1 ? filter->CanAdvanceStep(role, true)
                                          : false; // the star advance check waits for the star table
        if (eligible)
            found = role;
    }
    if (found >= 0)
        filter->SetSelectedRole(static_cast<uint8_t>(found));
    if (!IsDead(roleStrip.Get()))
        roleStrip->ScrollToIndex(found >= 0 ? std::max(filter->IndexOf(static_cast<uint8_t>(found)), 0) : 0);
}

void RoleGrowthView::RefreshList()
{
    RoleListFilter* filter = RoleListFilter::Instance();
    currentRole = filter->GetSelectedRole();
    if (!IsDead(roleStrip.Get()))
    {
        roleStrip->SetCount(filter->GetCount());
        roleStrip->ScrollToIndex(filter->IndexOf(currentRole));
        roleStrip->RefreshItems();
    }
    lastFirstIndex = -1;
    FillSummary(currentRole);
    CheckStripPosition();
}

void RoleGrowthView::CheckStripPosition()
{
    const int32_t p = IsDead(roleStrip.Get()) ? 0 : roleStrip->GetFirstVisibleIndex();
    if (p == lastFirstIndex)
        return;
    RoleListFilter* filter = RoleListFilter::Instance();
    currentRole = filter->GetRoleIndexAt(static_cast<uint8_t>(p));
    lastFirstIndex = p;
    filter->SetSelectedRole(currentRole);
    FillSummary(currentRole);
    RefreshPanel();
}

void RoleGrowthView::OnStripMoved()
{
    const int32_t p = IsDead(roleStrip.Get()) ? 0 : roleStrip->GetFirstVisibleIndex();
    if (p == lastFirstIndex)
        return;
    currentRole = RoleListFilter::Instance()->GetRoleIndexAt(static_cast<uint8_t>(p));
    lastFirstIndex = p;
}

void RoleGrowthView::Move(int32_t by)
{
    const uint8_t q = static_cast<uint8_t>(lastFirstIndex + by); // position 0 - 1 asks for 255
    if (RoleListFilter::Instance()->GetRoleIndexAt(q) == 255)
        return;
    m_Level.modelInEffectLayer = false;
    if (IsDead(roleStrip.Get()))
        return;
    roleStrip->TweenToIndex(q);
    roleStrip->RefreshItems();
}

void RoleGrowthView::OnBackClick() { UIManager::Back(); }
void RoleGrowthView::OnHomeClick() { UIManager::BackToMain(); }

void RoleGrowthView::CloseResult()
{
    RefreshList();
    SetActive(resultRoot, false);
}

void RoleGrowthView::Update()
{
    if (mode == 0)
        m_Level.Extra(GameClock::DeltaTime());
}

void RoleGrowthView::FillSummary(uint8_t role)
{
    PlayerData* player = PlayerData::Instance();
    const RoleRecord record = player->GetRole(role);
    const RoleDetailRecord detail = player->ComputeDetailWith(role, record);
    const RoleRow row = ConfigTables::GetRoleRow(record.roleId);
    for (int32_t i = 0; i < 6; ++i)
    {
        SetText(At(statLabels, i), GameUtil::GetStatName(static_cast<uint32_t>(kSummaryStats[i])));
        SetText(At(statValues, i), String::Format(u"{0}", RoleCalc::DetailValue(detail, kSummaryStats[i])));
    }
    SetText(nameText, GameUtil::GetRoleName(record.roleId));
    SetColour(nameText, GameUtil::GetRoleGradeColor(row.grade));
    SetText(levelText, String::Concat(String::New(kLevelPrefix), String::Format(u"{0}", record.level)));
}
} // namespace Game
