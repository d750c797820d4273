#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/Data/Palette/ColourBytes.h"
#include "Game/Roles/Windows/RoleGrowthView.h"
#include "Game/Roles/Windows/ViewWidgets.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Win22View.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Roles/StepOverview.h"
#include "Game/Roles/Win22ResultPanel.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/EventRecords.h"
#include "ScriptingAPI/UI/EventTrigger.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "Platform/Tween/Tween.h"

#include <cmath>

namespace Game
{
using namespace ViewWidgets;

namespace
{
// The items that stand for the level-up's two resources (resource 3 is kinds 3 and 11, resource 4
// kinds 16 and 17).
constexpr uint16_t kResource3Item = 3;
constexpr uint16_t kResource4Item = 16;
} // namespace

GAME_DEFINE_SERIALIZABLE_STRUCT(MaterialSlot, "Win22View/MaterialSlot", GAME_MATERIAL_SLOT_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(StepPanelWidgets, "Win22View/StepPanelWidgets", GAME_STEP_PANEL_WIDGETS_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(LevelPanelWidgets, "Win22View/LevelPanelWidgets", GAME_LEVEL_PANEL_WIDGETS_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(StarPanelWidgets, "Win22View/StarPanelWidgets", GAME_STAR_PANEL_WIDGETS_FIELDS)

GAME_DEFINE_CLASS(RoleGrowthView)
{
    ZORVO_METHOD(OnLevelPress);
    ZORVO_METHOD(OnLevelRelease);
    ZORVO_METHOD(AskAdvance);
    ZORVO_METHOD(OpenStepList);
    ZORVO_METHOD(OnStarAdvanceClick);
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
    for (int32_t i = 0; backgrounds.Get() && i < backgrounds->GetLength(); ++i)
        if (!IsDead((*backgrounds)[i].Get()))
            TextureLoader::LoadToImage(String::New(kBackgroundTexture), (*backgrounds)[i], true, nullptr);
    mode = (*args)[0];
    SetModeTabs(mode);
    selectFirstEligible = (*args)[1] != 0;
    if (mode < 0 || mode > 2)
        return;
    if (!IsDead(roleStrip.Get()))
        roleStrip->EnsureInitialized();
    // A role picked for a material slot comes back to the current panel.
    System::WeakRef<RoleGrowthView> self = Ref<RoleGrowthView>(this);
    RoleListFilter::SetWindowRefresh(kWindowId, [self] {
        Ref<RoleGrowthView> view = self.Lock();
        if (IsDead(view.Get()))
            return;
        if (view->mode == 1)
        {
            RoleListFilter::Instance()->Build(0, 0, 0, 0);
            UIManager::ReplaceTop(kWindowId, {1, view->currentRole});
        }
        else if (view->mode == 2)
            view->OnStarMaterialPicked();
    });
    // The step advance's answer (4,26) comes back to the step panel while the window is loaded.
    Win22ResultPanel::SetAdvanceHandler([self](uint8_t code) {
        if (Ref<RoleGrowthView> view = self.Lock(); !IsDead(view.Get()))
            view->OnAdvanceReply(code);
    });
    currentRole = RoleListFilter::Instance()->GetSelectedRole();
    ShowPanel();
    RefreshList();
    SetActive(resultRoot, false);
}

void RoleGrowthView::OnDestroy()
{
    Win22ResultPanel::SetAdvanceHandler(nullptr);
    UIWindow::OnDestroy();
}

void RoleGrowthView::ShowPanel()
{
    switch (mode)
    {
    case 0:
    {
        System::WeakRef<RoleGrowthView> self = Ref<RoleGrowthView>(this);
        const LevelPanelWidgets& w = levelPanel;
        if (!levelPanelWired)
        {
            // Once: the cost icons, the hold button's pointer entries (up, then down).
            levelPanelWired = true;
            // Each cost beside its own resource's icon: resource 3 is item 3, resource 4 item 16.
            SetSprite(At(w.costIcons, 0), GameUtil::GetItemIcon(kResource3Item));
            SetSprite(At(w.costIcons, 1), GameUtil::GetItemIcon(kResource4Item));
            if (!IsDead(w.holdTrigger.Get()))
            {
                for (auto [kind, action] : {std::pair{3, &RoleGrowthView::OnLevelRelease}, std::pair{2, &RoleGrowthView::OnLevelPress}})
                {
                    Ref<ZorvoEngine::UI::EventTriggerEntry> entry = System::New<ZorvoEngine::UI::EventTriggerEntry>();
                    entry->eventKind = kind;
                    entry->callback->AddListener(System::Action<Ref<ZorvoEngine::UI::EventRecord>>::New(
                        [self, action](Ref<ZorvoEngine::UI::EventRecord>) {
                            if (Ref<RoleGrowthView> view = self.Lock(); !IsDead(view.Get()))
                                (view.Get()->*action)();
                        }));
                    w.holdTrigger->get_triggers()->Add(entry);
                }
            }
            m_Level.StopEffects();
        }
        if (Ref<ZorvoEngine::UI::Button> max = At(w.levelButtons, 1); !IsDead(max.Get()))
        {
            max->get_clickEvent()->RemoveAllListeners();
            max->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([self] {
                if (Ref<RoleGrowthView> view = self.Lock(); !IsDead(view.Get()))
                    view->m_Level.RequestMaxLevels();
            }));
        }
        m_Level.showProjection = [self](uint16_t level) {
            if (Ref<RoleGrowthView> view = self.Lock(); !IsDead(view.Get()))
                view->ShowLevelProjection(level);
        };
        m_Level.onLevelUp = [self] {
            if (Ref<RoleGrowthView> view = self.Lock(); !IsDead(view.Get()))
                view->FillSummary(view->currentRole), view->FillLevelPanel();
        };
        m_Level.Show();
        SelectFirstEligible();
        SetActive(sharedAreaA, false);
        SetActive(sharedAreaB, false);
        break;
    }
    case 1:
    {
        System::WeakRef<RoleGrowthView> self = Ref<RoleGrowthView>(this);
        auto bind = [&self](const Ref<ZorvoEngine::UI::Button>& button, void (RoleGrowthView::*action)()) {
            if (IsDead(button.Get()))
                return;
            button->get_clickEvent()->RemoveAllListeners();
            button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([self, action] {
                if (Ref<RoleGrowthView> view = self.Lock(); !IsDead(view.Get()))
                    (view.Get()->*action)();
            }));
        };
        bind(stepPanel.advanceButton, &RoleGrowthView::AskAdvance);
        bind(stepPanel.stepListButton, &RoleGrowthView::OpenStepList);
        if (returningFromPicker)
        {
            returningFromPicker = false;
        }
        else
        {
            m_Step.ClearMaterials();
            SelectFirstEligible();
        }
        SetActive(sharedAreaA, true);
        SetActive(sharedAreaB, true);
        SetActive(stepOnlyArea, false);
        break;
    }
    default:
    {
        SetActive(sharedAreaA, true);
        SetActive(sharedAreaB, true);
        System::WeakRef<RoleGrowthView> self = Ref<RoleGrowthView>(this);
        if (Ref<ZorvoEngine::UI::Button> button = starPanel.advanceButton; !IsDead(button.Get()))
        {
            button->get_clickEvent()->RemoveAllListeners();
            button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([self] {
                if (Ref<RoleGrowthView> view = self.Lock(); !IsDead(view.Get()))
                    view->OnStarAdvanceClick();
            }));
        }
        m_Star.onAdvanced = [self] {
            if (Ref<RoleGrowthView> view = self.Lock(); !IsDead(view.Get()))
                view->ShowStarResult(), view->FillSummary(view->currentRole), view->FillStarPanel();
        };
        if (returningFromPicker)
            returningFromPicker = false;
        else
        {
            m_Star.ClearMaterials();
            SelectFirstEligible();
        }
        m_Star.Show();
        break;
    }
    }
}

void RoleGrowthView::RefreshPanel()
{
    if (mode == 0)
    {
        m_Level.currentRole = currentRole; // the panel works on the window's current role
        m_Level.Fill(currentRole);
        FillLevelPanel();
    }
    else if (mode == 1)
    {
        m_Step.Refresh(currentRole);
        FillStepPanel();
    }
    else if (mode == 2)
    {
        m_Star.Refresh(currentRole);
        FillStarPanel();
    }
    if (mode >= 0 && mode <= 2)
        SpawnModel(currentRole);
}

namespace
{
// The display info of a role's model: its skin's appearance, or its body kind without one.
Ref<EffectDisplayInfo> RoleModelInfo(uint8_t role)
{
    const RoleRecord record = PlayerData::Instance()->GetRole(role);
    const RoleRow row = ConfigTables::GetRoleRow(record.roleId);
    const int32_t listed = row.appearanceIds.Get() ? row.appearanceIds->GetLength() : 0;
    const int32_t skin = RoleFields::SkinIndex(record);
    const int32_t a = skin >= 1 && skin <= listed ? skin - 1 : 0;
    const bool shown = listed > 0 && (*row.appearanceIds)[a] != 0;
    return shown ? EffectDisplayInfo::FromIdList(0, row, a) : EffectDisplayInfo::FromValues(0, RoleFields::ModelKind(row), 1);
}
} // namespace

void RoleGrowthView::SpawnModel(uint8_t role)
{
    if (role == 255 || PlayerData::Instance()->GetRole(role).roleId == 0)
        return;
    const int32_t f = IsDead(roleStrip.Get()) ? 0 : roleStrip->GetFirstVisibleIndex();
    const int32_t slot = ((f % 3) + 3) % 3;
    // The strip cells hand their model parents over; without one no model loads (the spawn
    // would wait for ever).
    auto* parent = dynamic_cast<ZorvoEngine::GameObject*>(Win22View::Instance()->slotObjects.slots[static_cast<size_t>(slot)].Get());
    if (parent == nullptr || IsDead(parent))
        return;
    CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(slot, parent->get_transform(), RoleModelInfo(role), nullptr, true));
}

namespace
{
constexpr ZorvoEngine::Color kGrowthWhite = ColourFromBytes(255, 255, 255);
constexpr ZorvoEngine::Color kGrowthDim = ColourFromBytes(153, 153, 153);
constexpr ZorvoEngine::Color kGrowthWarning = ColourFromBytes(225, 75, 75);
constexpr ZorvoEngine::Color kGrowthLight = ColourFromBytes(255, 232, 193);
constexpr ZorvoEngine::Color kGrowthGreyWhite = ColourFromBytes(240, 240, 240);
constexpr ZorvoEngine::Color kGrowthRed = ZorvoEngine::Color{1, 0, 0, 1};

Ref<String> TierText(uint8_t tier) { return GameText::GetText(RoleGrowthView::kTextTier + tier); }

void SetIcon(const Ref<ZorvoEngine::UI::Image>& icon, const Ref<System::Object>& sprite, float size, ZorvoEngine::Color colour)
{
    if (IsDead(icon.Get()))
        return;
    ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(icon.Get()), true);
    icon->set_overrideSprite(System::As<ZorvoEngine::Sprite>(sprite));
    icon->get_rectTransform()->set_sizeDelta(ZorvoEngine::Vector2{size, size});
    icon->set_color(colour);
}

void SetEnabled(const Ref<ZorvoEngine::Behaviour>& behaviour, bool enabled)
{
    if (!IsDead(behaviour.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(behaviour, enabled);
}

// A material slot made ready to be filled again: no candidate mark or star badge, and the button
// on its icon (returned) without listeners.
Ref<ZorvoEngine::UI::Button> ClearMaterialSlot(const MaterialSlot& v)
{
    SetActive(v.candidateMark, false);
    SetEnabled(Ref<ZorvoEngine::Behaviour>(v.starBadge.Get()), false);
    Ref<ZorvoEngine::UI::Button> button =
        IsDead(v.icon.Get()) ? nullptr : v.icon->get_gameObject()->GetComponent<ZorvoEngine::UI::Button>();
    if (!IsDead(button.Get()))
    {
        button->get_clickEvent()->RemoveAllListeners();
        // A slot without anything to do on a tap (a placeholder, the top step) takes none; its
        // button is switched off rather than greyed, so its icon shows as it is.
        ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(button.Get()), false);
    }
    return button;
}

// A slot of a bag item: a tap shows the item's tip.
void ListenItemTip(const Ref<ZorvoEngine::UI::Button>& button, uint16_t itemId)
{
    if (IsDead(button.Get()) || itemId == 0)
        return;
    button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([itemId] { GameUtil::ShowItemTip(itemId); }));
    ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(button.Get()), true);
}

// A slot of a bag item: its name in the item's quality and the bag's count of the count needed.
template<class Slot>
void ShowItemSlot(const MaterialSlot& v, const Slot& slot)
{
    const ItemRow item = ConfigTables::GetItemRow(slot.itemId);
    SetText(v.nameText, GameText::GetText(static_cast<int32_t>(item.nameTextId)));
    SetColour(v.nameText, UIPalette::GetQualityColor(static_cast<QualityGrade>(item.quality)));
    SetIcon(v.icon, GameUtil::GetItemIcon(slot.itemId), 70, kGrowthWhite);
    SetEnabled(v.addMark, false);
    SetSprite(v.qualityFrame, GameUtil::GetQualitySprite(item.quality));
    SetText(v.countText, String::Concat(String::Format(u"{0}", slot.owned),
                                        String::Concat(String::New(RoleGrowthView::kCountSeparator), String::Format(u"{0}", int32_t{slot.count}))));
    SetColour(v.countText, slot.satisfied ? kGrowthWhite : kGrowthWarning);
}

// A slot of a copy of the role: a click on it calls pick(index); until one is picked it is dimmed
// and marked to add.
void ShowRoleCopySlot(const MaterialSlot& v, const Ref<ZorvoEngine::UI::Button>& button, const RoleRow& row, bool satisfied,
                      RoleGrowthView* view, void (RoleGrowthView::*pick)(int32_t), int32_t index)
{
    if (!IsDead(button.Get()))
    {
        ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(button.Get()), true);
        System::WeakRef<RoleGrowthView> self = Ref<RoleGrowthView>(view);
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([self, pick, index] {
            if (Ref<RoleGrowthView> live = self.Lock(); !IsDead(live.Get()))
                (live.Get()->*pick)(index);
        }));
    }
    SetText(v.nameText, GameText::GetText(static_cast<int32_t>(row.nameTextId)));
    SetColour(v.nameText, GameUtil::GetRoleGradeColor(row.grade));
    SetSprite(v.qualityFrame, GameUtil::GetQualitySprite(row.grade + 1));
    SetIcon(v.icon, GameUtil::GetRoleIcon(row.id), 65, satisfied ? kGrowthWhite : kGrowthDim);
    SetText(v.countText, String::Empty());
    SetEnabled(v.addMark, !satisfied);
}
} // namespace

void RoleGrowthView::FillStepPanel()
{
    const RoleStepAdvance& m = m_Step;
    const StepPanelWidgets& w = stepPanel;
    const Ref<String> placeholder = String::New(kPlaceholder);
    SetText(w.resourceText, String::Format(u"{0}", PlayerData::Instance()->GetCurrency3()));
    const bool unstarted = m.record.step == 1;
    SetText(w.currentTierText, unstarted ? placeholder : TierText(m.currentStepRow.tier));
    SetText(w.currentStepText, GameText::GetText(unstarted ? kTextNotStarted : static_cast<int32_t>(m.currentStepRow.nameTextId)));
    const Ref<String> nextName = GameText::GetText(static_cast<int32_t>(m.nextStepRow.nameTextId));
    SetText(w.nextStepText, m.atMax ? placeholder : nextName);
    SetText(w.nextTierText, m.atMax ? placeholder : TierText(m.nextStepRow.tier));
    SetText(w.nextTitleText, m.atMax ? GameText::GetText(kTextAtMax) : nextName);
    const int32_t bonuses = m.nextStepRow.bonuses.Get() ? m.nextStepRow.bonuses->GetLength() : 0;
    for (int32_t i = 0; i < 3; ++i)
    {
        if (m.atMax)
        {
            SetText(At(w.bonusTexts, i), placeholder);
            continue;
        }
        const AttrValue bonus = i < bonuses ? m.nextStepRow.bonuses->Data()[i] : AttrValue{};
        SetText(At(w.bonusTexts, i),
                bonus.attr == 0 ? String::Empty()
                                : String::Concat(String::Concat(GameUtil::GetStatName(bonus.attr), String::New(kBonusSeparator)),
                                                 String::New(StepOverview::BonusValueText(bonus.attr, bonus.value))));
    }
    const RoleRow row = ConfigTables::GetRoleRow(m.record.roleId);
    for (int32_t j = 0; slotViews.Get() && j < 4 && j < slotViews->GetLength(); ++j)
    {
        const MaterialSlot& v = (*slotViews)[j];
        const StepMaterialSlot& slot = m.slots[static_cast<size_t>(j)];
        const Ref<ZorvoEngine::UI::Button> button = ClearMaterialSlot(v);
        if (m.atMax || slot.kind == StepMaterialSlot::kPlaceholder)
        {
            SetEnabled(v.addMark, false);
            SetSprite(v.qualityFrame, GameUtil::GetQualitySprite(0));
            SetIcon(v.icon, NamedSprite(kMaxSlotSprite), 80, kGrowthWhite);
            SetText(v.nameText, String::Empty());
            SetText(v.countText, String::Empty());
            continue;
        }
        if (slot.kind == StepMaterialSlot::kRoleCopy)
        {
            ShowRoleCopySlot(v, button, row, slot.satisfied, this, &RoleGrowthView::PickMaterial, j);
            continue;
        }
        // An item: its tip on a click.
        ShowItemSlot(v, slot);
        ListenItemTip(button, slot.itemId);
    }
    const bool enough = PlayerData::Instance()->GetCurrency3() >= RoleStepAdvance::kResourceNeeded;
    SetColour(w.resourceLabel, enough ? kGrowthWhite : kGrowthWarning);
    SetActive(w.hintMark, m.canAdvance && RoleListFilter::Instance()->CanAdvanceStep(m.role, true));
    if (!IsDead(w.advanceButton.Get()))
    {
        Game::Ui::SwitchControl(w.advanceButton, m.canAdvance);
        SetSprite(w.advanceButton->get_gameObject()->GetComponent<ZorvoEngine::UI::Image>(),
                  NamedSprite(m.canAdvance ? kAdvanceEnabled : kAdvanceDisabled));
    }
}

void RoleGrowthView::FillLevelPanel()
{
    const RoleLevelUpPanel& m = m_Level;
    const LevelPanelWidgets& w = levelPanel;
    const PlayerData* player = PlayerData::Instance();
    SetText(w.cost3Text, String::Format(u"{0}", m.nextCost3));
    SetText(w.cost4Text, String::Format(u"{0}", m.nextCost4));
    SetColour(w.cost3Text, m.cost3Short ? kGrowthRed : kGrowthLight);
    SetColour(w.cost4Text, m.cost4Short ? kGrowthRed : kGrowthLight);
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<ZorvoEngine::UI::Button> button = At(w.levelButtons, i);
        if (IsDead(button.Get()))
            continue;
        // Short of a resource the buttons are greyed and still take a tap, which says what is short.
        Game::Ui::SwitchControl(button, true);
        SetSprite(button->get_gameObject()->GetComponent<ZorvoEngine::UI::Image>(),
                  NamedSprite(m.buttonsInteractable ? kAdvanceEnabled : kAdvanceDisabled));
        SetColour(button->get_gameObject()->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>(),
                  m.buttonsInteractable ? kGrowthLight : kGrowthGreyWhite);
    }
    SetActive(w.statusMark, m.statusMark);
    SetActive(w.levelControls, m.levelControls);
    SetEnabled(w.capNotice, !m.levelControls);
    SetText(w.currency3Text, String::Format(u"{0}", player->GetCurrency3()));
    SetText(w.currency4Text, String::Format(u"{0}", player->GetCurrency4()));
    // The five base values and what each grows by per level at the role's level.
    if (m.currentRole == 255)
        return;
    const RoleRecord record = player->GetRole(m.currentRole);
    if (record.roleId == 0)
        return;
    const RoleRow row = ConfigTables::GetRoleRow(record.roleId);
    // The values the role window shows of the role (its detail, with what it wears and knows), so
    // that the two windows agree, and the held level's projection starts from them.
    const RoleDetailRecord detail = PlayerData::Instance()->ComputeDetailWith(m.currentRole, record);
    for (int32_t i = 0; i < 5; ++i)
    {
        SetText(At(w.statTexts, i), String::Format(u"{0}", int32_t{ShownPrimary(detail, i)}));
        SetText(At(w.growthTexts, i),
                String::Concat(String::New(kGrowthPrefix),
                               String::Format(kGrowthFormat, GameUtil::GetLevelScaledRowStat(record.level, row, i))));
    }
}

// The i-th of the five primary values as the level panel lists them (the record's order: attack,
// defence, speed, ...), read from a role's detail as the role window reads it.
uint16_t RoleGrowthView::ShownPrimary(const RoleDetailRecord& detail, int32_t i)
{
    static constexpr int32_t kOrder[5] = {1, 2, 4, 3, 5};
    return i < 0 || i >= 5 ? 0 : static_cast<uint16_t>(RoleCalc::DetailValue(detail, kOrder[i]));
}

void RoleGrowthView::ShowLevelProjection(uint16_t level)
{
    // While levels are added by holding: the projected level and base values.
    const RoleLevelUpPanel& m = m_Level;
    PlayerData* player = PlayerData::Instance();
    const RoleRecord record = player->GetRole(m.currentRole);
    const RoleDetailRecord detail = player->ComputeDetailWith(m.currentRole, record);
    const RoleRow row = ConfigTables::GetRoleRow(record.roleId);
    SetText(levelText, String::Concat(String::New(kLevelPrefix), String::Format(u"{0}", int32_t{level})));
    const uint16_t g = static_cast<uint16_t>(level + record.level - 1);
    for (int32_t i = 0; i < 5; ++i)
    {
        const float value = static_cast<float>(ShownPrimary(detail, i)) +
                            GameUtil::GetLevelScaledRowStat(g, row, i) * static_cast<float>(m.pendingLevels);
        SetText(At(levelPanel.statTexts, i), String::Format(kGrowthFormat, value));
    }
}

void RoleGrowthView::OnLevelPress()
{
    m_Level.OnPress();
}

void RoleGrowthView::OnLevelRelease()
{
    m_Level.OnRelease();
    SetEnabled(levelPanel.stripScroll, true);
}

void RoleGrowthView::PickMaterial(int32_t slot)
{
    returnRole = currentRole;
    UIManager::Back();
    UIManager::Navigate(16, {4, returnRole, slot});
    returningFromPicker = true;
}

void RoleGrowthView::AskAdvance()
{
    const RoleStepAdvance& m = m_Step;
    const RoleRow row = ConfigTables::GetRoleRow(m.record.roleId);
    const ZorvoEngine::Color grade = GameUtil::GetRoleGradeColor(row.grade);
    const Ref<String> line = String::New(u"\n");
    Ref<String> text = GameText::GetTextWith(20844,
                                      GameText::ColorText(GameUtil::GetRoleName(m.record.roleId), grade.r, grade.g, grade.b, grade.a));
    text = String::Concat(text, line);
    // A role that has not started names no tier and reads "not started" where its step's name goes.
    const bool unstarted = m.record.step == 1;
    text = String::Concat(text, GameText::GetTextWith(20245, unstarted ? String::Empty() : TierText(m.currentStepRow.tier),
                                               GameText::GetText(unstarted ? kTextNotStarted : static_cast<int32_t>(m.currentStepRow.nameTextId))));
    text = String::Concat(text, line);
    text = String::Concat(text, GameText::GetTextWith(28053, TierText(m.nextStepRow.tier),
                                               GameText::GetText(static_cast<int32_t>(m.nextStepRow.nameTextId))));
    text = String::Concat(text, line);
    if (m.role != 0 && !m.CheckMaterialSkills())
        text = String::Concat(text, GameText::ColorText(GameText::GetText(20827), kGrowthWarning.r, kGrowthWarning.g,
                                                        kGrowthWarning.b, kGrowthWarning.a));
    System::WeakRef<RoleGrowthView> self = Ref<RoleGrowthView>(this);
    GameUtil::ShowDialog3(GameText::GetText(20249), text, GameText::GetText(20002), nullptr, GameText::GetText(20001),
                          [self] {
                              if (Ref<RoleGrowthView> view = self.Lock(); !IsDead(view.Get()))
                                  view->m_Step.SendAdvance();
                          },
                          4);
}

void RoleGrowthView::FillStarPanel()
{
    const RoleStarAdvance& m = m_Star;
    const StarPanelWidgets& w = starPanel;
    auto starSprite = [](uint8_t star) { return NamedSprite((std::string(kStarSpritePrefix) + std::to_string(star)).c_str()); };
    SetSprite(w.currentStarImage, starSprite(m.star));
    SetSprite(w.nextStarImage, starSprite(m.nextStar));
    for (int32_t i = 0; i < 5; ++i)
    {
        SetText(At(w.currentStatTexts, i), String::Format(u"{0}", m.currentValues[static_cast<size_t>(i)]));
        SetText(At(w.nextStatTexts, i), String::Format(u"{0}", m.nextValues[static_cast<size_t>(i)]));
    }
    if (m.star < RoleStarAdvance::kMaxStar)
        SetText(w.costText, String::Format(u"{0}", m.cost)); // star 7 leaves the last price up
    for (int32_t j = 0; slotViews.Get() && j < 4 && j < slotViews->GetLength(); ++j)
    {
        const MaterialSlot& v = (*slotViews)[j];
        const StarRequirementSlot& slot = m.slots[static_cast<size_t>(j)];
        const Ref<ZorvoEngine::UI::Button> button = ClearMaterialSlot(v);
        switch (slot.kind)
        {
        case StarRequirementSlot::kPlaceholder:
            SetText(v.nameText, String::Empty());
            SetText(v.countText, String::Empty());
            SetEnabled(v.addMark, false);
            SetIcon(v.icon, NamedSprite(kStarSlotIcon), 70, kGrowthWhite);
            SetSprite(v.qualityFrame, NamedSprite(kStarSlotFrame));
            break;
        case StarRequirementSlot::kItem:
            ShowItemSlot(v, slot);
            ListenItemTip(button, slot.itemId);
            break;
        case StarRequirementSlot::kRoleCopy:
        {
            ShowRoleCopySlot(v, button, m.row, slot.satisfied, this, &RoleGrowthView::PickStarMaterial, j);
            SetActive(v.candidateMark, !slot.satisfied && slot.candidates);
            if (slot.satisfied)
            {
                SetEnabled(Ref<ZorvoEngine::Behaviour>(v.starBadge.Get()), true);
                SetSprite(v.starBadge, starSprite(slot.pickedStar));
            }
            break;
        }
        }
    }
    if (!IsDead(w.advanceButton.Get()))
    {
        Game::Ui::SwitchControl(w.advanceButton, m.CanAdvance());
        SetSprite(w.advanceButton->get_gameObject()->GetComponent<ZorvoEngine::UI::Image>(),
                  NamedSprite(m.CanAdvance() ? kAdvanceEnabled : kAdvanceDisabled));
    }
    SetActive(w.requirementArea, m.requirementsShown);
    if (!IsDead(w.mainCharacterNote.Get()))
        w.mainCharacterNote->get_gameObject()->SetActive(!m.requirementsShown);
}

void RoleGrowthView::PickStarMaterial(int32_t slot)
{
    returnRole = currentRole;
    RoleListFilter* filter = RoleListFilter::Instance();
    filter->BuildDuplicates(currentRole, 0);
    if (filter->GetCount() > 0)
    {
        UIManager::Navigate(16, {6, currentRole, slot});
        returningFromPicker = true;
        return;
    }
    GameUtil::ShowMessage(GameText::GetText(RoleStarAdvance::kTextNoCopies), kMessageNotice);
    filter->Build(0, 0, 0, 0);
}

void RoleGrowthView::OnStarMaterialPicked()
{
    RoleListFilter::Instance()->Build(0, 0, 0, 0);
    UIManager::Back();
}

void RoleGrowthView::OnStarAdvanceClick() { m_Star.OnAdvanceClick(); }

void RoleGrowthView::SpawnResultModel(uint8_t role)
{
    if (IsDead(resultRoot.Get()))
        return;
    // The result child holds the model; a result without one holds it itself.
    Ref<ZorvoEngine::Transform> parent = resultRoot->get_transform()->Find(String::New(kResultModelChild));
    if (IsDead(parent.Get()))
        parent = resultRoot->get_transform();
    CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(kResultModelSlot, parent, RoleModelInfo(role), nullptr, true));
}

void RoleGrowthView::OnAdvanceReply(uint8_t code)
{
    const uint8_t role = m_Step.role;
    m_Step.OnAdvanceReply(code);
    if (code != 1 || mode != 1)
        return;
    ShowStepResult();
    FillSummary(role);
    FillStepPanel();
    m_Step.ShowPowerChange();
}

void RoleGrowthView::ShowStepResult()
{
    const RoleStepAdvance& m = m_Step;
    const StepRow reached = ConfigTables::GetStepRow(m.record.step);
    SetText(resultText, GameText::GetTextWith(kTextStepResult, TierText(reached.tier),
                                       GameText::GetText(static_cast<int32_t>(reached.nameTextId))));
    SetActive(resultRoot, true);
    if (!IsDead(resultRoot.Get()))
        for (uint16_t effect : {uint16_t{26}, uint16_t{52}})
            EffectManager::Instance()->PlayEffectEx(0, effect, 1, true, resultRoot->get_transform());
    SpawnResultModel(m.role);
}

void RoleGrowthView::ShowStarResult()
{
    const RoleStarAdvance& m = m_Star;
    const StarPanelWidgets& w = starPanel;
    SetText(resultText, GameText::GetTextWith(RoleStarAdvance::kTextResult, GameText::GetText(static_cast<int32_t>(m.row.nameTextId)),
                                       int32_t{m.resultStar}));
    SetActive(resultRoot, true);
    // The two effects play under the result; the role's model loads into the pool's result slot.
    if (!IsDead(resultRoot.Get()))
        for (uint16_t effect : {uint16_t{51}, uint16_t{52}})
            EffectManager::Instance()->PlayEffectEx(0, effect, 1, true, resultRoot->get_transform());
    SpawnResultModel(m.role);
    if (m.resultStar >= 4 && m.resultStar <= 6 && m.role != 0)
    {
        SetActive(w.skillArea, true);
        const BattleActionRow action = ConfigTables::GetBattleActionRow(m.unlockedAction);
        SetSprite(w.skillIcon, GameUtil::GetNumberedSprite(action.value24));
        SetText(w.skillNameText, GameText::GetText(static_cast<int32_t>(action.nameTextId)));
        SetText(w.skillDescText, RoleListFilter::FormatActionText(action.id, 1));
    }
    else
    {
        SetActive(w.skillArea, false);
        SetSprite(w.skillIcon, NamedSprite(kStarSlotIcon));
        SetText(w.skillDescText, GameText::GetText(RoleStarAdvance::kTextNoAction));
    }
}

void RoleGrowthView::OpenStepList()
{
    const RoleRow row = ConfigTables::GetRoleRow(m_Step.record.roleId);
    UIManager::Open(24, {row.value5, m_Step.role != 0 ? 1 : 0, m_Step.role}); // value5: the step range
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
                                          : filter->CanAdvanceStar(role);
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
    // The window shows the selected role, also where the strip cannot bring it to its first place
    // (near the end of a short list): the strip's position is not read back as the role.
    lastFirstIndex = IsDead(roleStrip.Get()) ? 0 : roleStrip->GetFirstVisibleIndex();
    RefreshArrows(lastFirstIndex);
    GameObjectPool::ReleaseAll();
    FillSummary(currentRole);
    RefreshPanel();
}

void RoleGrowthView::CheckStripPosition()
{
    const int32_t p = IsDead(roleStrip.Get()) ? 0 : roleStrip->GetFirstVisibleIndex();
    if (p == lastFirstIndex)
        return;
    GameObjectPool::ReleaseAll();
    RoleListFilter* filter = RoleListFilter::Instance();
    currentRole = filter->GetRoleIndexAt(static_cast<uint8_t>(p));
    lastFirstIndex = p;
    RefreshArrows(p);
    filter->SetSelectedRole(currentRole);
    FillSummary(currentRole);
    RefreshPanel();
}

void RoleGrowthView::OnStripMoved()
{
    // The strip's role becomes the current one; the position stays unhandled until the strip is
    // at rest, when the summary, the panel and the model follow it (Update).
    const int32_t p = IsDead(roleStrip.Get()) ? 0 : roleStrip->GetFirstVisibleIndex();
    if (p == lastFirstIndex)
        return;
    currentRole = RoleListFilter::Instance()->GetRoleIndexAt(static_cast<uint8_t>(p));
}

void RoleGrowthView::Move(int32_t by)
{
    // A press while the strip still slides steps on from where the slide goes.
    const int32_t from = m_StripSlide && m_StripSlide->IsPlaying() ? m_SlideTarget : lastFirstIndex;
    const uint8_t q = static_cast<uint8_t>(from + by); // position 0 - 1 asks for 255
    if (RoleListFilter::Instance()->GetRoleIndexAt(q) == 255)
        return;
    m_Level.modelInEffectLayer = false;
    if (IsDead(roleStrip.Get()))
        return;
    m_StripSlide = roleStrip->TweenToIndex(q);
    m_SlideTarget = q;
    RefreshArrows(q);
    roleStrip->RefreshItems();
}

void RoleGrowthView::RefreshArrows(int32_t at)
{
    // An arrow whose step lands past the list's end (position 0 - 1 asks for 255) has nothing to show.
    RoleListFilter* filter = RoleListFilter::Instance();
    ViewWidgets::SetRoleArrows(CachedGameObject(), filter->GetRoleIndexAt(static_cast<uint8_t>(at - 1)) != 255,
                               filter->GetRoleIndexAt(static_cast<uint8_t>(at + 1)) != 255);
}

bool RoleGrowthView::StripAtRest()
{
    if (IsDead(roleStrip.Get()) || (m_StripSlide && m_StripSlide->IsPlaying()))
        return false;
    const float at = roleStrip->GetContentPosition();
    const bool still = at == m_StripPosition;
    m_StripPosition = at;
    const Ref<ZorvoEngine::UI::ScrollRect> scroll = roleStrip->GetScrollRect();
    const ZorvoEngine::Vector2 glide = IsDead(scroll.Get()) ? ZorvoEngine::Vector2{0, 0} : scroll->get_velocity();
    return still && std::fabs(glide.x) < 1.0f && std::fabs(glide.y) < 1.0f;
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
    if (mode >= 0 && mode <= 2 && lastFirstIndex != -1 && StripAtRest())
        CheckStripPosition();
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
