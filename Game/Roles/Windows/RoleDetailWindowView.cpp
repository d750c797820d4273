#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/Roles/Windows/RoleDetailWindowView.h"
#include "Game/Roles/Windows/ViewWidgets.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/RoleDetailView.h"
#include "Game/Roles/Win33Ctrl.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/BitFlags.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Roles/RoleStatCtrl.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Selectable.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <string>

namespace Game
{
using namespace ViewWidgets;
using System::Array;

// Serialized with the window, so that a cloned window holds its own rows' widgets.
GAME_DEFINE_SERIALIZABLE_STRUCT(BonusRowWidgets, "BonusRowWidgets", GAME_BONUS_ROW_WIDGETS_FIELDS)

const ZorvoEngine::Color RoleDetailWindowView::kBonusActiveColour{92.0f / 255.0f, 1.0f, 113.0f / 255.0f, 1.0f};
const ZorvoEngine::Color RoleDetailWindowView::kBonusInactiveColour{223.0f / 255.0f, 223.0f / 255.0f, 223.0f / 255.0f, 1.0f};
const ZorvoEngine::Color RoleDetailWindowView::kBonusNameActiveColour{1.0f, 232.0f / 255.0f, 193.0f / 255.0f, 1.0f};
const ZorvoEngine::Color RoleDetailWindowView::kBonusConditionColour{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};

GAME_DEFINE_SERIALIZABLE_STRUCT(ActionSlotWidgets, "ActionSlotWidgets", GAME_ACTION_SLOT_WIDGETS_FIELDS)

GAME_DEFINE_CLASS(RoleDetailWindowView)
{
    ZORVO_FIELDS(GAME_ROLE_DETAIL_WINDOW_VIEW_FIELDS)
    // The slot buttons' and the equip-all button's listeners.
    ZORVO_METHOD(OnEquipSlotClick);
    ZORVO_METHOD(AutoEquip);
    // The strip's scrolling, the tab buttons and the navigation buttons.
    ZORVO_METHOD(SyncCurrentRole);
    ZORVO_METHOD(OnTabClick);
    ZORVO_METHOD(NextRole);
    ZORVO_METHOD(PreviousRole);
    ZORVO_METHOD(OpenFeatureEntries);
    ZORVO_METHOD(Close);
    ZORVO_METHOD(Back);
    ZORVO_METHOD(OnActionPress);
    ZORVO_METHOD(OpenActionInfo);
    ZORVO_METHOD(ShowLockedMessage);
    ZORVO_METHOD(PlanQuickUpgrade);
    ZORVO_METHOD(Update);
}

Ref<String> RoleDetailWindowView::GetWindowName() { return String::New(u"Wn015RoleDetail"); }

void RoleDetailWindowView::OnInit()
{
    // The hold refills the action page as levels are added and when its check fails.
    m_Hold.onLevelAdded = [this](uint8_t) { OnActionLevelAdded(); };
    m_Hold.onCheckFailed = [this] {
        FillActionSlots();
        RefreshActionBadge();
        FillPower();
    };
    // A bought plan: the strip, the detail with the plan, the tab and the slots with the plan.
    m_Quick.onApplied = [this] {
        if (!IsDead(roleStrip.Get()))
            roleStrip->RefreshItems();
        m_Model.showPowerChange = m_Quick.showPowerChange;
        m_Model.RecomputeDetail(0, 0, m_Quick.quickPlan);
        ShowTabPage(m_CurrentTab);
        DrawShown();
        FillActionSlotsWithPlan();
    };
    // The action's name floats from the slot's anchor.
    m_Hold.nameAnchor = [this](uint8_t slot) {
        Ref<ZorvoEngine::GameObject> anchor = At(actionTextAnchors, slot);
        return IsDead(anchor.Get()) ? ZorvoEngine::Vector3{} : anchor->get_transform()->get_localPosition();
    };
    RoleDetailView::Instance()->slotObjects = RoleSlotObjects{};
    // A (4,22) reply of success resets the hold of the shown window; the equipment choice (window 71)
    // closing refreshes it with what was put on or taken off.
    System::WeakRef<RoleDetailWindowView> self = Ref<RoleDetailWindowView>(this);
    RoleListFilter::SetWindowRefresh(kWindowId, [self] {
        if (Ref<RoleDetailWindowView> view = self.Lock(); !IsDead(view.Get()))
        {
            view->RefreshAfterEquip();
            view->ResetHold();
        }
    });
    if (!IsDead(modelRoot.Get()))
        m_ModelRootY = modelRoot->get_transform()->get_localPosition().y;
}

void RoleDetailWindowView::OnShow(bool shown)
{
    if (!shown)
    {
        GameObjectPool::ReleaseAll();
        // Leaving the equipment screen sends what was put on or taken off, in one request.
        Win71Ctrl::Instance()->FlushEquipChanges();
        return;
    }
    if (m_FirstShow && !IsDead(roleStrip.Get()))
    {
        roleStrip->EnsureInitialized();
        m_FirstShow = false;
    }
    ShowCurrent();
    m_CurrentTab = TabToShow<uint8_t>(m_CurrentTab, 0);
    if (!IsDead(tabBar.Get()))
        tabBar->SelectTab(m_CurrentTab <= 2 ? m_CurrentTab : 0);
    SyncCurrentRole();
    ResetModelHeight();
    LoadBackgrounds(backgroundImage2);
    PlayRoleVoice();
}

void RoleDetailWindowView::OnShowWithParams(const WindowArgs& args)
{
    if (!args.Get() || args->GetLength() < 2)
        return;
    // Brought back, it shows the tab and the role it was left on rather than those it opened with.
    const int32_t tab = TabToShow<int32_t>(m_CurrentTab, (*args)[0]);
    const bool keepRole = IsBroughtBack() && PlayerData::Instance()->GetRole(m_Model.currentRole).roleId != 0;
    const uint8_t role = keepRole ? m_Model.currentRole : static_cast<uint8_t>((*args)[1]);
    if (m_FirstShow && !IsDead(roleStrip.Get()))
    {
        roleStrip->EnsureInitialized();
        m_FirstShow = false;
    }
    const RoleRecord record = PlayerData::Instance()->GetRole(role);
    if (record.roleId == 0)
        return;
    RoleListFilter* filter = RoleListFilter::Instance();
    filter->Build(0, 0, 0, 0);
    filter->SetSelectedRole(role);
    // Mutes the next row voice: the voice below does not sound twice.
    SoundMgr::Instance()->PlayRoleSound(record.roleId, 0);
    ShowCurrent();
    m_CurrentTab = static_cast<uint8_t>(tab);
    // The marker follows the requested tab.
    if (!IsDead(tabBar.Get()))
        tabBar->SelectTab(tab >= 0 && tab <= 2 ? tab : 0);
    SyncCurrentRole();
    ResetModelHeight();
    LoadBackgrounds(backgroundImage2);
    PlayRoleVoice();
}

void RoleDetailWindowView::ShowCurrent()
{
    m_Hold.ResetHold();
    LoadBackgrounds(backgroundImage);
    RoleListFilter* filter = RoleListFilter::Instance();
    m_Model.currentRole = filter->GetSelectedRole();
    m_LastFirstIndex = -1;
    if (!IsDead(roleStrip.Get()))
    {
        roleStrip->SetCount(filter->GetCount());
        // A role the list does not hold shows the list's first role. Brought back, the strip stays
        // where it was left while it shows the role chosen, and moves to it when that changed above.
        roleStrip->BringIntoView(std::max(filter->IndexOf(m_Model.currentRole), 0));
        roleStrip->RefreshItems();
    }
}

void RoleDetailWindowView::LoadBackgrounds(const Ref<ZorvoEngine::UI::RawImage>& image)
{
    if (!IsDead(image.Get()))
        TextureLoader::LoadToImage(String::New(kBackgroundTexture), image, true, nullptr);
}

void RoleDetailWindowView::SyncCurrentRole()
{
    RoleListFilter* filter = RoleListFilter::Instance();
    const bool strip = !IsDead(roleStrip.Get());
    const int32_t first = strip ? roleStrip->GetFirstVisibleIndex() : std::max(filter->IndexOf(m_Model.currentRole), 0);
    if (first == m_LastFirstIndex)
        return;
    const uint8_t atStrip = strip ? filter->GetRoleIndexAt(static_cast<uint8_t>(first & 0xFF)) : 255;
    // A position outside the list (or no strip) keeps the role the window was opened on.
    ShowRole(atStrip != 255 ? atStrip : m_Model.currentRole);
    m_LastFirstIndex = first;
    const int32_t at = filter->IndexOf(m_Model.currentRole);
    ViewWidgets::SetRoleArrows(CachedGameObject(), at > 0, at >= 0 && at + 1 < filter->GetCount());
    Win71Ctrl::Instance()->RefreshIfDirty();
}

void RoleDetailWindowView::ShowRole(uint8_t role)
{
    m_Model.currentRole = role;
    m_Hold.currentRole = role;
    // The role shown is the selected one: the growth and skill windows open on it.
    RoleListFilter::Instance()->SetSelectedRole(role);
    // Stat-change texts rise from the anchor's place.
    if (!IsDead(floatAnchor.Get()))
        m_Model.floatAnchor = floatAnchor->get_transform()->get_localPosition();
    if (role == 0)
        Mod4Sub23Ctrl::Instance()->SelectRole(0);
    SpawnRoleModel();
    SetTab(m_CurrentTab);
}

void RoleDetailWindowView::SpawnRoleModel()
{
    const RoleRecord record = PlayerData::Instance()->GetRole(m_Model.currentRole);
    const RoleRow row = ConfigTables::GetRoleRow(record.roleId);
    const int32_t listed = row.appearanceIds.Get() ? row.appearanceIds->GetLength() : 0;
    // A skin index of 0 or past the list shows the first appearance.
    const int32_t skin = RoleFields::SkinIndex(record) >= 1 && RoleFields::SkinIndex(record) <= listed ? RoleFields::SkinIndex(record) - 1 : 0;
    const uint16_t displayId = listed > 0 ? (*row.appearanceIds)[skin] : 0;
    Ref<EffectDisplayInfo> info = displayId != 0 ? EffectDisplayInfo::FromIdList(0, row, skin) : EffectDisplayInfo::FromValues(0, RoleFields::ModelKind(row), 1);
    const int32_t first = IsDead(roleStrip.Get()) ? 0 : roleStrip->GetFirstVisibleIndex();
    const Ref<System::Object>& parent = RoleDetailView::Instance()->slotObjects.slots[static_cast<size_t>(((first % 3) + 3) % 3)];
    auto* go = dynamic_cast<ZorvoEngine::GameObject*>(parent.Get());
    // No strip cell has handed a parent over yet: no model (the spawn would wait for ever).
    if (go == nullptr || IsDead(go))
        return;
    CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(kModelSlot, go->get_transform(), info, nullptr, true));
}

void RoleDetailWindowView::PlayRoleVoice()
{
    const RoleRow row = ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(m_Model.currentRole).roleId);
    // An empty appearance list plays no voice.
    if (!row.appearanceIds.Get() || row.appearanceIds->GetLength() == 0)
        return;
    SoundMgr::Instance()->PlayRowVoice(ConfigTables::GetEffectDisplayRow((*row.appearanceIds)[0]));
}

void RoleDetailWindowView::ResetModelHeight()
{
    if (IsDead(modelRoot.Get()))
        return;
    Ref<ZorvoEngine::Transform> t = modelRoot->get_transform();
    ZorvoEngine::Vector3 p = t->get_localPosition();
    p.y = m_ModelRootY;
    t->set_localPosition(p);
}

void RoleDetailWindowView::RegisterModelParent(int32_t position, const Ref<System::Object>& parent)
{
    RoleDetailView::Instance()->RegisterSlotObject(position, parent);
}

int32_t RoleDetailWindowView::TabFromName(const Ref<ZorvoEngine::GameObject>& button)
{
    if (IsDead(button.Get()) || !button->get_name())
        return 0;
    const std::string name = button->get_name()->ToUtf8();
    for (size_t i = 0; i < kTabNames.size(); ++i)
        if (name == kTabNames[i])
            return static_cast<int32_t>(i);
    return 0;
}

void RoleDetailWindowView::OnTabClick(const Ref<ZorvoEngine::GameObject>& button)
{
    const int32_t tab = TabFromName(button);
    if (m_Hold.holdState == RoleActionHold::kHolding)
        return;
    // The marker follows the tapped tab, as it follows the tab a caller opens the window on.
    if (!IsDead(tabBar.Get()))
        tabBar->SelectTab(tab);
    SetTab(static_cast<uint8_t>(tab));
}

void RoleDetailWindowView::SetTab(uint8_t tab)
{
    ShowTabPage(tab);
    // The action page comes without a hold, as a tab, a role or an answer of the equipment brings it.
    if (m_CurrentTab == 1)
        m_Hold.holdState = RoleActionHold::kIdle;
    Redraw();
}

void RoleDetailWindowView::ShowTabPage(uint8_t tab)
{
    m_CurrentTab = tab;
    m_Hold.pendingLevels = 0;
    if (tab <= 2)
    {
        SetActive(attributePanel, tab == 0);
        SetActive(actionPanel, tab == 1);
        SetActive(bonusPanel, tab == 2);
    }
}

void RoleDetailWindowView::RefreshFromState()
{
    // While a finger holds an action's upgrade the hold draws the levels it adds, which are not
    // the state's until they are sent; its end draws the state again.
    if (m_Hold.holdState == RoleActionHold::kHolding)
        return;
    m_Model.RecomputeDetail(0, 0, {});
    DrawShown();
}

void RoleDetailWindowView::DrawShown()
{
    RefreshAll();
    RefreshActionBadge();
    bool unseen = false;
    if (m_Model.detail.other.Get())
        for (uint8_t flag : *m_Model.detail.other)
            unseen = unseen || flag != 0;
    SetActive(bonusBadge, unseen);
}

void RoleDetailWindowView::RefreshAll()
{
    // The header, the level bar, the equipment and the power stand over every tab: each shows
    // the role shown, whichever tab the role was chosen on.
    FillHeader();
    FillLevelBar();
    FillEquipSlots();
    FillPower();
    switch (m_CurrentTab)
    {
    case 0:
        FillStatTable();
        break;
    case 1:
        FillActionSlots();
        FillCurrency(false);
        break;
    case 2:
        SetActive(bonusAreaShown, true);
        SetActive(bonusAreaHidden, false);
        FillBonusList();
        MarkBonusesSeen();
        break;
    default: break;
    }
}

namespace
{
const ZorvoEngine::Color kCaptionLight{1.0f, 232.0f / 255.0f, 193.0f / 255.0f, 1.0f};
const ZorvoEngine::Color kCaptionGrey{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
const ZorvoEngine::Color kCostBrown{64.0f / 255.0f, 32.0f / 255.0f, 10.0f / 255.0f, 1.0f};
const ZorvoEngine::Color kCostRed{178.0f / 255.0f, 14.0f / 255.0f, 14.0f / 255.0f, 1.0f};
const ZorvoEngine::Color kLockedIcon{15.0f / 255.0f, 15.0f / 255.0f, 15.0f / 255.0f, 1.0f};
constexpr int32_t kTextUpgrade = 210134;
constexpr int32_t kTextNoBonuses = 21497;
constexpr int32_t kTextHighest = 21455;
constexpr int32_t kTextHighestLevel = 21453;
constexpr int32_t kTextHighestButton = 21474;

void EnableBehaviour(const Ref<ZorvoEngine::Behaviour>& behaviour, bool enabled)
{
    if (!IsDead(behaviour.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(behaviour, enabled);
}

void ShowGraphic(const Ref<ZorvoEngine::UI::Graphic>& widget, bool shown)
{
    if (!IsDead(widget.Get()))
        widget->get_gameObject()->SetActive(shown);
}

// The icon's button describes the slot's action: a slot without one takes no taps.
void SetIconTappable(const Ref<ZorvoEngine::UI::Image>& icon, bool tappable)
{
    if (IsDead(icon.Get()))
        return;
    Ref<ZorvoEngine::UI::Selectable> button = icon->get_gameObject()->GetComponent<ZorvoEngine::UI::Selectable>();
    if (!IsDead(button.Get()))
        Game::Ui::ShowAsPlain(button, !tappable);
}

// A slot whose role has no action there shows none: no name, level, price or upgrade button, and
// an icon that cannot be tapped, rather than what the slot showed for the role before.
void ShowNoAction(const ActionSlotWidgets& w)
{
    SetIconTappable(w.icon, false);
    SetText(w.nameText, String::Empty());
    SetText(w.kindText, String::Empty());
    SetText(w.costText, String::Empty());
    SetActive(w.lockMark, false);
    SetActive(w.kind2Mark, false);
    if (!IsDead(w.upgradeButton.Get()))
        w.upgradeButton->get_gameObject()->SetActive(false);
    ShowGraphic(w.currencyIcon, false);
    ShowGraphic(w.levelText, false);
}
} // namespace

void RoleDetailWindowView::FillActionSlots()
{
    if (!actionSlots.Get())
        return;
    for (int32_t i = 0; i < actionSlots->GetLength(); ++i)
        FillActionSlot(i, (*actionSlots)[i]);
}

void RoleDetailWindowView::FillActionSlotsWithPlan()
{
    if (!actionSlots.Get())
        return;
    for (int32_t i = 0; i < actionSlots->GetLength() && i < static_cast<int32_t>(m_Quick.quickPlan.size()); ++i)
        FillActionSlot(i, (*actionSlots)[i], m_Quick.quickPlan);
}

void RoleDetailWindowView::FillActionSlot(int32_t slot, const ActionSlotWidgets& w, const std::vector<uint16_t>& plan)
{
    ActionSlotState st = m_Hold.SlotState(slot);
    if (slot < static_cast<int32_t>(plan.size()))
        st.levelAfter += plan[static_cast<size_t>(slot)]; // the planned levels show as bought
    SetActive(w.upgradeHint, st.upgradeHint);
    if (st.state == 0)
        return ShowNoAction(w);
    SetIconTappable(w.icon, true);
    const RoleRecord record = PlayerData::Instance()->GetRole(m_Model.currentRole);
    const BattleActionRow row = ConfigTables::GetBattleActionRow(record.skills->Data()[slot].skillId);
    SetSprite(w.icon, GameUtil::GetNumberedSprite(row.value24));
    SetText(w.nameText, GameText::GetText(static_cast<int32_t>(row.nameTextId)));
    // Kind parts: slot 0 has none; another role's slot 1 shows the plain kind.
    const uint8_t kind = RoleFields::ActionKind(row);
    const uint8_t group = RoleFields::ActionGroup(row);
    if (slot == 1 && !st.mainRole)
    {
        SetText(w.kindText, GameText::GetText(kTextKindPlain));
        SetSprite(w.kindBadge, NamedSprite(kKindBadgeSprite));
        SetColour(w.kindBadge, ZorvoEngine::Color{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f});
    }
    else if (slot >= 1)
    {
        if (slot == 1)
            SetSprite(w.kindBadge, NamedSprite(kMainKindBadgeSprite));
        SetColour(w.frame, UIPalette::GetColorByIndex(group));
        SetText(w.kindText, GameText::GetText(kind == 3 || kind == 4 ? kTextKindSpecial : kTextKindPlain + group));
        SetColour(w.kindBadge, UIPalette::GetColorByIndexForKind(kind, group));
        if (slot >= 2)
            SetActive(w.kind2Mark, kind == 2);
    }
    const bool locked = st.state == ActionSlotState::kLocked;
    SetActive(w.lockMark, locked);
    if (!IsDead(w.upgradeButton.Get()))
        w.upgradeButton->get_gameObject()->SetActive(!locked);
    SetColour(w.icon, locked ? kLockedIcon : ZorvoEngine::Color{1, 1, 1, 1});
    SetText(w.buttonText, GameText::GetText(st.state == ActionSlotState::kHighestLevel ? kTextHighestButton : kTextUpgrade));
    const bool paid = st.state != ActionSlotState::kHighestLevel && !locked;
    ShowGraphic(w.currencyIcon, paid);
    if (paid)
        SetSprite(w.currencyIcon, NamedSprite(st.mainRole ? kMainRoleCurrencySprite : kCurrencySprite));
    ShowGraphic(w.levelText, !locked);
    switch (st.state)
    {
    case ActionSlotState::kLocked:
        SetText(w.costText, GameText::GetTextWith(st.lockTextId, st.lockArg));
        SetColour(w.costText, kCostRed);
        return;
    case ActionSlotState::kHighestLevel:
        SetText(w.costText, GameText::GetText(kTextHighest));
        SetColour(w.costText, kCostRed);
        SetText(w.levelText, GameText::GetText(kTextHighestLevel));
        break;
    default:
        SetText(w.costText, String::Format(u"{0}", st.cost));
        SetColour(w.costText, st.state == ActionSlotState::kCanUpgrade || (st.state == ActionSlotState::kRoleLevelReached && st.left >= st.cost)
                                  ? kCostBrown
                                  : kCostRed);
        SetText(w.levelText, String::Format(u"{0}", st.levelAfter));
        break;
    }
    const bool bright = st.state == ActionSlotState::kCanUpgrade || st.state == ActionSlotState::kCurrencyShort;
    SetColour(w.buttonText, bright ? kCaptionLight : kCaptionGrey);
    if (!IsDead(w.upgradeButton.Get()))
    {
        Game::Ui::SwitchControl(w.upgradeButton, st.state != ActionSlotState::kHighestLevel);
        SetSprite(w.upgradeButton->get_gameObject()->GetComponent<ZorvoEngine::UI::Image>(),
                  NamedSprite(bright ? kButtonActiveSprite : kButtonInactiveSprite));
    }
}

void RoleDetailWindowView::FillCurrency(bool withPendingCost)
{
    PlayerData* player = PlayerData::Instance();
    const bool mainRole = m_Model.currentRole == 0;
    const int64_t amount = mainRole ? int64_t{GameUtil::GetResourceAmount(RoleActionHold::kMainRoleCurrency)} : int64_t{player->GetCurrency3()};
    const int64_t cost = withPendingCost ? m_Hold.GetPendingCost(mainRole) : 0;
    SetSprite(currencyIcon, NamedSprite(mainRole ? kMainRoleCurrencySprite : kCurrencySprite));
    SetText(currencyText, String::Format(u"{0}", static_cast<uint32_t>(amount - cost)));
}

void RoleDetailWindowView::RefreshActionBadge()
{
    RoleRecord view = NewRecord<RoleRecord>();
    PlayerData::Instance()->FillRoleView(m_Model.currentRole, view);
    SetActive(actionBadge, RoleListFilter::Instance()->CanUpgradeAnyAction(view, m_Hold.pendingLevels));
}

void RoleDetailWindowView::OpenActionInfo(int32_t slot)
{
    const RoleRecord record = PlayerData::Instance()->GetRole(m_Model.currentRole);
    if (slot < 0 || slot >= RoleFields::ActionCount(record))
        return;
    const RoleSkill a = record.skills->Data()[slot];
    const int32_t flag = m_Model.currentRole == 0 && record.roleId != 1 && record.roleId != 2 ? 1 : 0;
    RoleListFilter::OpenActionInfo(flag, a.skillId, a.skillLevel);
}

void RoleDetailWindowView::ShowLockedMessage() { GameUtil::ShowMessage(GameText::GetText(kTextLocked), kMessageNotice); }

void RoleDetailWindowView::OnActionLevelAdded()
{
    FillActionSlots();
    FillCurrency(false);
    RefreshActionBadge();
    m_Model.showActionEffect = true;
    m_Model.RecomputeDetail(m_Hold.pendingLevels, RoleListFilter::Instance()->GetSelectedActionSlot(), {});
    FillCurrency(true);
    FillPower();
}

void RoleDetailWindowView::OnActionPress(const Ref<ZorvoEngine::GameObject>& button)
{
    int32_t slot = 0;
    if (!IsDead(button.Get()) && button->get_name())
    {
        const std::string name = button->get_name()->ToUtf8();
        for (size_t i = 0; i < kActionButtonNames.size(); ++i)
            if (name == kActionButtonNames[i])
                slot = static_cast<int32_t>(i);
    }
    m_Hold.Press(static_cast<uint8_t>(slot));
    EnableBehaviour(stripScroll, m_Hold.scrollEnabled);
}

void RoleDetailWindowView::StepHold(float deltaTime, bool pointerDown, bool releasedThisFrame)
{
    m_Hold.Step(deltaTime, pointerDown, releasedThisFrame);
    EnableBehaviour(stripScroll, m_Hold.scrollEnabled);
}

void RoleDetailWindowView::Update()
{
    StepHold(GameClock::DeltaTime(), ZorvoEngine::Input::GetMouseButton(0), ZorvoEngine::Input::GetMouseButtonUp(0));
}

void RoleDetailWindowView::NextRole()
{
    RoleListFilter* filter = RoleListFilter::Instance();
    const int32_t pos = filter->IndexOf(m_Model.currentRole);
    if (pos + 1 >= filter->GetCount() || IsDead(roleStrip.Get()))
        return;
    roleStrip->ScrollToIndex(pos + 1);
    roleStrip->RefreshItems();
}

void RoleDetailWindowView::PreviousRole()
{
    const int32_t pos = RoleListFilter::Instance()->IndexOf(m_Model.currentRole);
    if (pos <= 0 || IsDead(roleStrip.Get()))
        return;
    roleStrip->ScrollToIndex(pos - 1);
    roleStrip->RefreshItems();
}

void RoleDetailWindowView::OpenFeatureEntries()
{
    RoleListFilter::Instance()->SetSelectedRole(m_Model.currentRole);
    UIManager::Navigate(21, {m_Model.currentRole, 2});
}

void RoleDetailWindowView::Close()
{
    FloatTextCtrl::Instance()->ClearTexts();
    Win71Ctrl::Instance()->RefreshIfDirty();
    Win13Ctrl::Instance()->SaveFormations();
    UIManager::BackToMain();
}

void RoleDetailWindowView::Back()
{
    FloatTextCtrl::Instance()->ClearTexts();
    Win71Ctrl::Instance()->RefreshIfDirty();
    RoleListFilter::Instance()->SetListReturnRole(m_Model.currentRole);
    UIManager::Back();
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
    Win33Ctrl::Instance()->ResetEntryChecks();
    SetActive(roleHintDot, RoleListFilter::Instance()->HasRoleHint(role, false));
}

void RoleDetailWindowView::FillPower() { SetText(powerText, GameText::GetTextWith(kTextPower, m_Model.detail.power)); }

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

namespace
{
void SetIconSize(const Ref<ZorvoEngine::UI::Image>& icon, float width, float height)
{
    if (!IsDead(icon.Get()))
        icon->get_rectTransform()->set_sizeDelta(ZorvoEngine::Vector2{width, height});
}

void ShowWidget(const Ref<ZorvoEngine::UI::Graphic>& widget, bool shown)
{
    if (!IsDead(widget.Get()))
        widget->get_gameObject()->SetActive(shown);
}
} // namespace

uint8_t RoleDetailWindowView::SlotItemKind(int32_t slotNumber)
{
    return slotNumber >= 1 && slotNumber <= 8 ? kSlotKinds[static_cast<size_t>(slotNumber - 1)] : 0;
}

void RoleDetailWindowView::FillEquipSlots()
{
    const Ref<Array<uint16_t>>& equipment = m_Model.detail.equipSlots;
    const int32_t count = equipment.Get() ? std::min(equipment->GetLength(), kEquipSlotCount) : 0;
    for (int32_t h = 0; h < count; ++h)
    {
        const uint16_t bagSlot = equipment->Data()[h];
        const uint8_t kind = kSlotKinds[static_cast<size_t>(h)];
        Ref<ZorvoEngine::UI::Image> icon = At(equipIcons, h);
        Ref<ZorvoEngine::UI::Text> levelText = At(equipLevelTexts, h);
        Ref<ZorvoEngine::UI::Image> gradeIcon = At(equipGradeIcons, h);
        if (bagSlot == 0xFFFF)
        {
            SetSprite(icon, GameUtil::GetEquipKindSprite(kind));
            SetSprite(At(equipFrames, h), NamedSprite(kEmptyFrameSprite));
            ShowWidget(levelText, false);
            ShowWidget(gradeIcon, false);
            SetIconSize(icon, kind == 0 ? 40.0f : 64.0f, kind == 0 ? 47.0f : 64.0f);
        }
        else
        {
            const ItemInfoRef item = GameUtil::GetBagItem(bagSlot);
            SetSprite(icon, GameUtil::GetItemIcon(item->GetItemId()));
            SetSprite(At(equipFrames, h), GameUtil::GetQualitySprite(item->GetQuality()));
            const uint8_t level = item->GetUpgradeLevel();
            ShowWidget(levelText, level != 0);
            if (level != 0)
                SetText(levelText, GameText::GetTextWith(kTextEquipLevel, level));
            const uint8_t grade = item->GetBonusGrade();
            ShowWidget(gradeIcon, grade != 0);
            if (grade != 0)
                SetSprite(gradeIcon, GameUtil::GetOffsetSprite(grade));
            SetIconSize(icon, 65.0f, 65.0f);
        }
        // Slots 8 and 9 never hint. The bag has no question about spare copies yet: only the
        // equipment choice's answer shows the dot.
        const bool hint = h < 8 && Win71Ctrl::Instance()->HasBetterEquip(m_Model.currentRole, h);
        SetActive(At(equipDots, h), hint);
    }
}

int32_t RoleDetailWindowView::SlotIndexFromName(const Ref<ZorvoEngine::GameObject>& button)
{
    if (IsDead(button.Get()))
        return 0;
    const std::string name = button->get_name()->ToUtf8();
    for (size_t i = 0; i < kSlotNames.size(); ++i)
        if (name == kSlotNames[i])
            return static_cast<int32_t>(i);
    return 0;
}

void RoleDetailWindowView::OnEquipSlotClick(const Ref<ZorvoEngine::GameObject>& slotButton)
{
    const int32_t slot = SlotIndexFromName(slotButton);
    if (slot >= 8)
    {
        // The last two places take no equipment: a tap says so.
        GameUtil::ShowMessage(String::New(u"This place takes no equipment."), kMessageNotice);
        return;
    }
    const Ref<Array<uint16_t>>& equipment = m_Model.detail.equipSlots;
    const uint16_t bagSlot = equipment.Get() && slot < equipment->GetLength() ? equipment->Data()[slot] : 0xFFFF;
    if (!Win71Ctrl::Instance()->OpenEquipPicker(bagSlot, m_Model.currentRole, slot))
        return;
    m_Model.showStatChanges = true;
    RoleListFilter::Instance()->SetSelectedRole(m_Model.currentRole);
}

void RoleDetailWindowView::AutoEquip()
{
    m_Model.showStatChanges = true;
    Win71Ctrl::Instance()->AutoEquip(m_Model.currentRole);
    SetTab(m_CurrentTab);
}

void RoleDetailWindowView::RefreshAfterEquip() { SetTab(m_CurrentTab); }

namespace
{
void ColourBonusWidgets(const BonusRowWidgets& w, bool active)
{
    SetColour(w.nameText, active ? RoleDetailWindowView::kBonusNameActiveColour : RoleDetailWindowView::kBonusInactiveColour);
    SetColour(w.conditionText, RoleDetailWindowView::kBonusConditionColour);
    SetColour(w.effectMark, active ? RoleDetailWindowView::kBonusActiveColour : RoleDetailWindowView::kBonusInactiveColour);
}

// A row's own panel: the parent of its name.
Ref<ZorvoEngine::GameObject> BonusRowPanel(const BonusRowWidgets& w)
{
    if (IsDead(w.nameText.Get()))
        return nullptr;
    const Ref<ZorvoEngine::Transform> parent = w.nameText->get_transform()->get_parent();
    return parent.Get() ? parent->get_gameObject() : nullptr;
}

// A row without a bonus is not shown: an empty frame says nothing to a reader.
void ClearBonusWidgets(const BonusRowWidgets& w)
{
    SetText(w.nameText, String::Empty());
    SetText(w.conditionText, String::Empty());
    SetText(w.effectText, String::Empty());
    SetActive(BonusRowPanel(w), false);
}
} // namespace

int32_t FillRoleBonusRows(const Ref<Array<BonusRowWidgets>>& rows, uint16_t roleId, const RoleDetailRecord& detail)
{
    if (!rows.Get())
        return 0;
    int32_t shown = 0;
    const RoleRow row = ConfigTables::GetRoleRow(roleId);
    const int32_t listed = row.talentIds.Get() ? row.talentIds->GetLength() : 0;
    for (int32_t i = 0; i < rows->GetLength(); ++i)
    {
        const BonusRowWidgets& w = (*rows)[i];
        const bool active = BitFlags::TestBit(detail.talentBits, i + 1);
        ColourBonusWidgets(w, active);
        const uint16_t bonusId = i < listed ? row.talentIds->Data()[i] : 0;
        if (bonusId == 0 || ConfigTables::GetTalentRow(bonusId).id == 0)
        {
            ClearBonusWidgets(w);
            continue;
        }
        SetActive(BonusRowPanel(w), true);
        ++shown;
        SetText(w.nameText, GameText::GetText(static_cast<int32_t>(ConfigTables::GetTalentRow(bonusId).value2)));
        SetText(w.conditionText, RoleStatCtrl::DescribeBonusCondition(bonusId, roleId, active));
        SetActive(w.activeMark, active);
        SetText(w.effectText, RoleStatCtrl::DescribeBonusEffect(bonusId));
    }
    return shown;
}

void RoleDetailWindowView::FillBonusList()
{
    const RoleRecord record = PlayerData::Instance()->GetRole(m_Model.currentRole);
    SetText(bonusTitle, GameText::GetText(static_cast<int32_t>(ConfigTables::GetRoleRow(record.roleId).titleTextId)));
    if (FillRoleBonusRows(bonusRows, record.roleId, m_Model.detail) == 0)
        SetText(bonusTitle, GameText::GetText(kTextNoBonuses));
}

void RoleDetailWindowView::ColourBonusRow(int32_t row, bool active)
{
    if (bonusRows.Get() && row >= 0 && row < bonusRows->GetLength())
        ColourBonusWidgets((*bonusRows)[row], active);
}

void RoleDetailWindowView::ClearBonusRow(int32_t row)
{
    if (bonusRows.Get() && row >= 0 && row < bonusRows->GetLength())
        ClearBonusWidgets((*bonusRows)[row]);
}

void RoleDetailWindowView::MarkBonusesSeen()
{
    PlayerData* player = PlayerData::Instance();
    RoleDetailRecord stored = player->GetRoleDetail(m_Model.currentRole);
    const int32_t shown = m_Model.detail.other.Get() ? m_Model.detail.other->GetLength() : 0;
    if (!stored.other.Get())
        return;
    // A copy: the stored record's flag array may be shared with the window's detail.
    Ref<Array<uint8_t>> flags = Array<uint8_t>::New(stored.other->GetLength());
    for (int32_t i = 0; i < flags->GetLength(); ++i)
        flags->Data()[i] = i < shown ? 0 : stored.other->Data()[i];
    stored.other = flags;
    player->SetRoleDetail(m_Model.currentRole, stored);
}
} // namespace Game
