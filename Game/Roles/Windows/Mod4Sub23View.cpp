#include "Game/Foundation/EngineNames.h"
#include "Game/Data/Palette/ColourBytes.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Roles/Windows/Mod4Sub23View.h"
#include "Game/Roles/Windows/ViewWidgets.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(SkillSlotCell)
{
    ZORVO_FIELDS(GAME_SKILL_SLOT_CELL_FIELDS)
    ZORVO_METHOD(UpdateItem);
    ZORVO_METHOD(GetGameObject);
}

GAME_DEFINE_CLASS(Mod4Sub23View)
{
    ZORVO_FIELDS(GAME_MOD4SUB23_VIEW_FIELDS)
    ZORVO_METHOD(GoHome);
    ZORVO_METHOD(GoBack);
    ZORVO_METHOD(OpenCandidates);
    ZORVO_METHOD(CloseCandidates);
}

namespace
{
constexpr Color kCellWhite = ColourFromBytes(255, 255, 255);
constexpr Color kCellLightGrey = ColourFromBytes(245, 245, 245);
constexpr Color kCellDarkGrey = ColourFromBytes(46, 46, 46);
constexpr Color kCellDarkBrown = ColourFromBytes(64, 32, 10);
constexpr Color kCellCream = ColourFromBytes(255, 232, 193);
constexpr Color kCellRed = ColourFromBytes(178, 14, 14);

// The button's listeners replaced by one that runs `action` (none: no listener).
void Bind(const Ref<ZorvoEngine::UI::Button>& button, std::function<void()> action)
{
    if (IsDead(button.Get()))
        return;
    Ref<ZorvoEngine::UI::ClickEvent> click = button->get_clickEvent();
    click->RemoveAllListeners();
    if (action)
        click->AddListener(ZorvoEngine::ZorvoAction::New(std::move(action)));
}

Ref<ZorvoEngine::GameObject> ObjectOf(const Ref<ZorvoEngine::UI::Button>& button)
{
    return IsDead(button.Get()) ? nullptr : button->get_gameObject();
}
} // namespace

// The cell.

void SkillSlotCell::UpdateItem(int32_t index)
{
    Ref<Mod4Sub23View> view = UIManager::GetWindowAs<Mod4Sub23View>(Mod4Sub23View::kWindowId);
    if (!IsDead(view.Get()))
        Apply(view->FillCell(index, mode != 0));
}

void SkillSlotCell::Apply(const SkillCellState& s)
{
    SetActive(root, s.rootShown);
    if (!s.rootShown)
        return;
    canUpgrade = s.canUpgrade;
    known = s.known;
    affordable = s.affordable;
    level = s.level;
    skillId = s.skillId;
    const BattleActionRow skill = ConfigTables::GetBattleActionRow(s.skillId);
    SetColour(backTint, s.backCream ? kCellCream : kCellWhite);
    SetActive(selectedMark, s.selectedMark);
    SetActive(costGroup, s.costShown);
    SetActive(requirementGroup, s.requirementShown);
    SetActive(knownMark, s.known);
    SetActive(ObjectOf(actionButton), s.actionShown);
    if (!IsDead(noteText.Get()))
    {
        noteText->get_gameObject()->SetActive(s.noteShown);
        if (s.noteShown)
            noteText->set_text(s.noteText);
    }
    if (s.candidate)
    {
        if (!IsDead(selectButton.Get()))
            ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(selectButton.Get()), false);
    }
    else
    {
        SetText(buttonLabel, s.buttonLabel);
        const bool upgradable = s.costShown; // cost shown: the button upgrades
        if (s.costShown)
        {
            SetText(costText, String::Format(u"{0}", int32_t{s.cost}));
            SetColour(costText, s.costRed ? kCellRed : kCellDarkBrown);
        }
        if (upgradable || !s.canUpgrade)
        {
            SetColour(buttonLabel, upgradable ? kCellCream : kCellLightGrey);
            SetSprite(buttonImage, NamedSprite(upgradable ? Mod4Sub23View::kButtonEnabled : Mod4Sub23View::kButtonDisabled));
        }
        if (!IsDead(buttonLabelShadow.Get()))
            buttonLabelShadow->set_effectColor(upgradable ? kCellDarkBrown : kCellDarkGrey);
        Bind(selectButton, s.onSelect);
    }
    if (!IsDead(actionButton.Get()))
        Game::Ui::SwitchControl(actionButton, s.actionInteractable);
    Bind(actionButton, s.onAction);
    SetText(nameText, s.nameText);
    SetColour(gradeGraphic, UIPalette::GetColorByIndex(skill.kind));
    SetSprite(icon, GameUtil::GetNumberedSprite(skill.value24));
    SetText(levelText, s.levelText);
    if (s.upgradeEffect && !IsDead(icon.Get()))
        EffectManager::Instance()->PlayEffectEx(0, Mod4Sub23View::kUpgradeEffect, Mod4Sub23View::kUiLayer, true, icon->get_transform());
}

// The window.

Ref<String> Mod4Sub23View::GetWindowName() { return String::New(u"Wn131RoleSkill"); }

void Mod4Sub23View::OnInit()
{
    System::WeakRef<Mod4Sub23View> self = Ref<Mod4Sub23View>(this);
    m_Model.onRefreshed = [self](bool resetScroll) {
        if (Ref<Mod4Sub23View> view = self.Lock(); !IsDead(view.Get()))
            view->Apply(resetScroll);
    };
    if (!IsDead(skillList.Get()))
        skillList->EnsureInitialized();
    if (!IsDead(candidateList.Get()))
        candidateList->EnsureInitialized();
}

void Mod4Sub23View::OnDestroy()
{
    m_Model.onRefreshed = nullptr;
    UIWindow::OnDestroy();
}

void Mod4Sub23View::OnShow(bool shown) { m_Model.OnShow(shown); }

void Mod4Sub23View::OnShowWithParams(const WindowArgs& args)
{
    std::vector<int32_t> params;
    if (args.Get())
        params.assign(args->begin(), args->end());
    m_Model.OnParams(params);
}

void Mod4Sub23View::OpenForRole(uint8_t roleIndex) { m_Model.OpenForRole(roleIndex); }
void Mod4Sub23View::Refresh(bool resetScroll) { m_Model.Refresh(resetScroll); }

void Mod4Sub23View::Apply(bool resetScroll)
{
    const RoleSkillWindowModel& m = m_Model;
    const BattleActionRow skill = Mod4Sub23Ctrl::Instance()->GetSelectedActionRow();
    SetText(resourceText, m.resourceText);
    SetText(headerNameText, m.headerNameText);
    SetColour(headerGradeGraphic, UIPalette::GetColorByIndex(skill.kind));
    SetSprite(headerIcon, GameUtil::GetNumberedSprite(skill.value24));
    SetText(headerLevelText, m.headerLevelText);
    SetText(headerInfoText, m.headerInfoText);
    SetText(headerInfoNumberText, m.headerInfoNumberText);
    SetText(headerEffectText, m.headerEffectText);
    SetActive(ObjectOf(replaceButton), m.replaceShown);
    SetActive(candidatePanel, m.candidatePanelShown);
    if (IsDead(skillList.Get()))
        return;
    if (resetScroll)
    {
        skillList->SetGridCount(1, m.skillListCount);
        skillList->ScrollToItem(1, 0);
    }
    skillList->RefreshItems();
}

void Mod4Sub23View::OpenCandidates()
{
    m_Model.OpenCandidates();
    if (!m_Model.candidatePanelShown)
        return;
    SetActive(candidatePanel, true);
    if (IsDead(candidateList.Get()))
        return;
    candidateList->SetGridCount(1, m_Model.candidateListCount);
    candidateList->ScrollToItem(1, 0);
    candidateList->RefreshItems();
}

void Mod4Sub23View::CloseCandidates()
{
    m_Model.CloseCandidates();
    SetActive(candidatePanel, false);
}

void Mod4Sub23View::GoHome() { UIManager::BackToMain(); }
void Mod4Sub23View::GoBack() { UIManager::Back(); }
} // namespace Game
