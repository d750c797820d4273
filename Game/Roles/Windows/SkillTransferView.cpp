#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/Data/Palette/ColourBytes.h"
#include "Game/Roles/Windows/SkillTransferView.h"
#include "Game/Roles/Windows/ViewWidgets.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/UI/Buttons.h"

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_SERIALIZABLE_STRUCT(TransferSkillCell, "Win27View/SkillCell", GAME_TRANSFER_SKILL_CELL_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(TransferSkillPanel, "Win27View/SkillPanel", GAME_TRANSFER_SKILL_PANEL_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(TransferBoostToggle, "Win27View/BoostToggle", GAME_TRANSFER_BOOST_TOGGLE_FIELDS)

GAME_DEFINE_CLASS(Win27RoleCell)
{
    ZORVO_FIELDS(GAME_WIN27_ROLE_CELL_FIELDS)
}

GAME_DEFINE_CLASS(SkillTransferView)
{
    ZORVO_FIELDS(GAME_SKILL_TRANSFER_VIEW_FIELDS)
    ZORVO_METHOD(Update);
    ZORVO_METHOD(StepLeft);
    ZORVO_METHOD(StepRight);
    ZORVO_METHOD(OnListMoved);
    ZORVO_METHOD(SelectSlot);
    ZORVO_METHOD(OnBoostClicked);
    ZORVO_METHOD(OpenSkillDetail);
    ZORVO_METHOD(OnTransferClicked);
    ZORVO_METHOD(OnBack);
    ZORVO_METHOD(OnCloseToMain);
    ZORVO_METHOD(OnHintClicked);
}

namespace
{
constexpr Color kTransferWhite = ColourFromBytes(255, 255, 255);
constexpr Color kTransferLight = ColourFromBytes(245, 245, 245);
constexpr Color kTransferGrey = ColourFromBytes(153, 153, 153);
constexpr Color kTransferPassive = ColourFromBytes(196, 122, 147);
constexpr Color kTransferCream = ColourFromBytes(255, 232, 193);

Color SkillGradeColour(const BattleActionRow& skill)
{
    return RoleListFilter::IsPassiveSkill(skill) ? kTransferWhite : UIPalette::GetColorByIndex(skill.kind);
}

Ref<String> SkillGradeText(const BattleActionRow& skill)
{
    return GameText::GetText(SkillTransferView::kTextSkillGrade + (RoleListFilter::IsPassiveSkill(skill) ? 0 : skill.kind));
}
} // namespace

void Win27RoleCell::SetIndex(int32_t position)
{
    Ref<SkillTransferView> view = UIManager::GetWindowAs<SkillTransferView>(SkillTransferView::kWindowId);
    if (!IsDead(view.Get()))
        view->FillRoleCell(position, *this);
}

Ref<String> SkillTransferView::GetWindowName() { return String::New(u"Wn027SkillTransfer"); }

void SkillTransferView::OnInit()
{
    m_Model.ConnectReplies();
    if (!IsDead(roleList.Get()))
        roleList->EnsureInitialized();
    if (!IsDead(materialList.Get()))
        materialList->EnsureInitialized();
    const uint16_t items[2] = {SkillTransferModel::kBoostItem1, SkillTransferModel::kBoostItem2};
    for (int32_t k = 0; boostToggles.Get() && k < 2 && k < boostToggles->GetLength(); ++k)
        SetSprite((*boostToggles)[k].icon, GameUtil::GetItemIcon(items[k]));
}

void SkillTransferView::OnDestroy()
{
    for (const Ref<RecyclingScrollList>& list : {roleList, materialList})
        if (!IsDead(list.Get()))
            list->onItemUpdate->RemoveAllListeners();
    UIWindow::OnDestroy();
}

void SkillTransferView::OnShow(bool shown)
{
    m_Model.OnShow(shown);
    if (shown)
        Apply();
}

void SkillTransferView::OnShowWithParams(const WindowArgs& args)
{
    std::vector<int32_t> params;
    if (args.Get())
        params.assign(args->begin(), args->end());
    m_Model.OnShowParams(params);
    Apply();
}

void SkillTransferView::Update()
{
    if (m_Model.changes != m_AppliedChanges)
        Apply();
}

void SkillTransferView::Step(int32_t delta)
{
    if (!IsDead(roleList.Get()))
        m_Model.firstVisible = roleList->GetFirstVisibleIndex();
    const int32_t tweened = m_Model.tweenedTo;
    m_Model.Step(delta);
    if (m_Model.tweenedTo != tweened && !IsDead(roleList.Get()))
        roleList->TweenToIndex(m_Model.tweenedTo);
    Apply();
}

void SkillTransferView::SelectSlot(int32_t slot)
{
    m_Model.SelectSlot(static_cast<uint8_t>(slot));
    Apply();
}

void SkillTransferView::OnBoostClicked(int32_t k)
{
    m_Model.OnBoostClicked(k);
    Apply();
}

void SkillTransferView::ShowMaterial(uint8_t roleIndex)
{
    m_Model.Show(roleIndex);
    Apply();
}

void SkillTransferView::OnCloseToMain() { UIManager::BackToMain(); }

void SkillTransferView::FillSkillCell(const TransferSkillCell& cell, const RoleRecord& record, uint8_t slot, bool marked)
{
    const BattleActionRow skill = SkillTransferModel::SkillRowOf(record, slot);
    SetActive(cell.secondMarker, false);
    if (skill.id == 0)
        return; // an empty slot leaves the cell as it was
    const bool passive = RoleListFilter::IsPassiveSkill(skill);
    SetColour(cell.grade, SkillGradeColour(skill));
    SetText(cell.classText, SkillGradeText(skill));
    SetText(cell.nameText, GameText::GetText(static_cast<int32_t>(skill.nameTextId)));
    SetText(cell.levelText, skill.nameTextId != 0 ? GameText::GetTextWith(SkillTransferModel::kTextLevel,
                                                                   int32_t{SkillTransferModel::SkillLevelOf(record, slot)})
                                                  : String::Empty());
    SetActive(cell.selectedMarker, marked);
    SetColour(cell.nameText, passive ? kTransferPassive : kTransferCream);
    SetColour(cell.levelText, passive ? kTransferPassive : kTransferCream);
}

void SkillTransferView::FillPanel(const TransferSkillPanel& panel, const BattleActionRow& skill, bool shown)
{
    SetActive(IsDead(panel.icon.Get()) ? nullptr : panel.icon->get_gameObject(), shown);
    SetActive(panel.content, shown);
    SetSprite(panel.icon, skill.value24 != 0 ? GameUtil::GetNumberedSprite(skill.value24) : nullptr);
    SetText(panel.nameText, GameText::GetText(static_cast<int32_t>(skill.nameTextId)));
    if (!shown)
        return;
    SetColour(panel.grade, SkillGradeColour(skill));
    SetText(panel.classText, SkillGradeText(skill));
}

void SkillTransferView::Apply()
{
    SkillTransferModel& m = m_Model;
    m_AppliedChanges = m.changes;
    SetText(titleText, m.titleText);
    SetText(subtitleText, m.subtitleText);
    const RoleRow currentRow = ConfigTables::GetRoleRow(m.currentRecord.roleId);
    SetText(currentNameText, GameUtil::GetRoleName(m.currentRecord.roleId));
    SetColour(currentNameText, GameUtil::GetRoleGradeColor(currentRow.grade));
    SetText(materialHintText, GameText::GetText(kTextMaterialHint));
    for (int32_t i = 0; currentSkillCells.Get() && i < 3 && i < currentSkillCells->GetLength(); ++i)
        FillSkillCell((*currentSkillCells)[i], m.currentRecord, static_cast<uint8_t>(i + 2), m.slotMarkers[static_cast<size_t>(i)]);

    // The chosen material.
    const bool hasMaterial = !m.materialHintShown;
    SetActive(IsDead(materialHintText.Get()) ? nullptr : materialHintText->get_gameObject(), m.materialHintShown);
    SetActive(IsDead(materialIconImage.Get()) ? nullptr : materialIconImage->get_gameObject(), hasMaterial);
    SetActive(IsDead(materialFrameImage.Get()) ? nullptr : materialFrameImage->get_gameObject(), hasMaterial);
    SetText(materialLevelText, m.materialLevelText);
    if (hasMaterial)
    {
        const RoleRow materialRow = ConfigTables::GetRoleRow(m.materialRecord.roleId);
        SetText(materialNameText, GameUtil::GetRoleName(m.materialRecord.roleId));
        SetColour(materialNameText, GameUtil::GetRoleGradeColor(materialRow.grade));
        SetSprite(materialIconImage, GameUtil::GetRoleIcon(m.materialRecord.roleId));
        SetSprite(materialRankImage, GameUtil::GetOffsetSprite(m.materialRecord.rank));
        SetSprite(materialFrameImage, GameUtil::GetQualitySprite(materialRow.grade + 1));
    }
    else
    {
        SetText(materialNameText, String::Empty());
    }
    for (int32_t i = 0; materialSkillCells.Get() && i < 3 && i < materialSkillCells->GetLength(); ++i)
    {
        const TransferSkillCell& cell = (*materialSkillCells)[i];
        const bool shown = m.materialCellsShown[static_cast<size_t>(i)];
        SetActive(cell.root, shown);
        if (shown)
            FillSkillCell(cell, m.materialRecord, static_cast<uint8_t>(i + 2), m.slotMarkers[static_cast<size_t>(i)]);
    }

    // The comparison: current and incoming skill, rate, ready graphic, boosts.
    if (skillPanels.Get() && skillPanels->GetLength() >= 2)
    {
        FillPanel((*skillPanels)[0], SkillTransferModel::SkillRowOf(m.currentRecord, m.selectedSlot), true);
        FillPanel((*skillPanels)[1],
                  m.incomingShown ? SkillTransferModel::SkillRowOf(m.materialRecord, m.selectedSlot) : NewRecord<BattleActionRow>(),
                  m.incomingShown);
    }
    SetText(rateText, String::Format(u"{0}%", m.ratePercent));
    SetColour(readyGraphic, m.readyLight ? kTransferLight : kTransferGrey);
    // Without a material role there is nothing to transfer: the button is drawn as taking no taps.
    if (!IsDead(readyGraphic.Get()))
        if (Ref<ZorvoEngine::UI::Button> button = readyGraphic->get_gameObject()->GetComponent<ZorvoEngine::UI::Button>(); !IsDead(button.Get()))
            Game::Ui::SwitchControl(button, m.readyLight);
    const bool on[2] = {m.boost1On, m.boost2On};
    for (int32_t k = 0; boostToggles.Get() && k < 2 && k < boostToggles->GetLength(); ++k)
    {
        const TransferBoostToggle& t = (*boostToggles)[k];
        SetSprite(t.check, NamedSprite(on[k] ? kCheckOn : kCheckOff));
        SetColour(t.icon, on[k] ? kTransferLight : kTransferGrey);
        SetText(t.countText, String::Format(u"x{0}", m.boostCounts[static_cast<size_t>(k)]));
    }

    // The lists.
    SetActive(IsDead(materialList.Get()) ? nullptr : materialList->get_gameObject(), m.materialListShown);
    SetActive(noMaterialHint, m.noMaterialHintShown);
    if (!IsDead(roleList.Get()) && m.roleListCount != m_ListedRoles)
    {
        m_ListedRoles = m.roleListCount;
        roleList->SetCount(m.roleListCount);
        if (m.roleListScroll >= 0)
            roleList->ScrollToIndex(m.roleListScroll);
    }
    if (!IsDead(roleList.Get()))
        roleList->RefreshItems();
    if (!IsDead(materialList.Get()) && m.materialListShown)
    {
        if (m.materialListCount != m_ListedMaterials)
        {
            m_ListedMaterials = m.materialListCount;
            materialList->SetCount(m.materialListCount);
            materialList->ScrollToIndex(0);
        }
        materialList->RefreshItems();
    }
}

void SkillTransferView::FillRoleCell(int32_t position, Win27RoleCell& cell)
{
    const RoleListFilter* filter = RoleListFilter::Instance();
    const uint8_t index = cell.material ? filter->GetMaterialAt(position) : filter->GetRoleIndexAt(position);
    const RoleRecord record = index == 255 ? NewRecord<RoleRecord>() : PlayerData::Instance()->GetRole(index);
    const bool shown = record.roleId != 0;
    const Ref<GameObject> iconObject = IsDead(cell.iconImage.Get()) ? nullptr : cell.iconImage->get_gameObject();
    SetActive(iconObject, shown);
    if (cell.material)
        SetActive(IsDead(cell.selectButton.Get()) ? nullptr : cell.selectButton->get_gameObject(), shown);
    else
        SetActive(IsDead(cell.frameImage.Get()) ? nullptr : cell.frameImage->get_gameObject(), shown);
    if (!shown)
        return;
    const RoleRow row = ConfigTables::GetRoleRow(record.roleId);
    SetSprite(cell.frameImage, GameUtil::GetQualitySprite(row.grade + 1));
    SetSprite(cell.iconImage, GameUtil::GetRoleIcon(record.roleId));
    SetText(cell.levelText, GameText::GetTextWith(SkillTransferModel::kTextLevel, int32_t{record.level}));
    SetSprite(cell.rankImage, GameUtil::GetOffsetSprite(record.rank));
    if (!cell.material)
        return;
    SetActive(cell.chosenMarker, index == m_Model.materialRole);
    if (IsDead(cell.selectButton.Get()))
        return;
    Ref<ZorvoEngine::UI::ClickEvent> click = cell.selectButton->get_clickEvent();
    click->RemoveAllListeners();
    System::WeakRef<SkillTransferView> self = Ref<SkillTransferView>(this);
    click->AddListener(ZorvoEngine::ZorvoAction::New([self, index] {
        if (Ref<SkillTransferView> view = self.Lock(); !IsDead(view.Get()))
            view->ShowMaterial(index);
    }));
}
} // namespace Game
