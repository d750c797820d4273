#include "Game/Formation/Views/Win28Window.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameRandom.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_SERIALIZABLE_STRUCT(TimedSlotRow, "TimedSlotRow", GAME_TIMED_SLOT_ROW_FIELDS)

GAME_DEFINE_CLASS(Win28Window)
{
    ZORVO_FIELDS(GAME_WIN28_WINDOW_FIELDS)
    ZORVO_METHOD(Close);
    ZORVO_METHOD(CountdownStep);
    ZORVO_METHOD(ModelStep);
    ZORVO_METHOD(OnPanelButton);
}

namespace
{
constexpr const char16_t* kCountdownMethod = u"CountdownStep";
constexpr const char16_t* kModelMethod = u"ModelStep";
const Color kLight{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
const Color kYellowText{247 / 255.0f, 242 / 255.0f, 83 / 255.0f, 1};
const Color kGrey{153 / 255.0f, 153 / 255.0f, 153 / 255.0f, 1};

Ref<String> Win28Number(int64_t v) { return String::New(std::to_string(v)); }

} // namespace

Ref<String> Win28Window::GetWindowName() { return String::New(u"Wn028TimedSlots"); }

void Win28Window::OnInit()
{
    Install(this);
    Win13Ctrl::Services().RefreshTimedSlotRow = [](uint8_t slot) {
        if (Win28View* view = Win28View::Find())
            view->RefreshRow(slot);
    };
}

void Win28Window::OnDestroy()
{
    Uninstall(this);
    UIWindow::OnDestroy();
}

void Win28Window::OnShowWithParams(const WindowArgs&)
{
    Install(this);
    m_Slots.OnShown(true);
}

void Win28Window::OnShow(bool shown)
{
    if (!shown)
        return;
    Install(this);
    m_Slots.OnShown(false);
}

void Win28Window::Close() { m_Slots.Close(); }

void Win28Window::CountdownStep() { m_Slots.CountdownTick(); }

void Win28Window::ModelStep()
{
    static constexpr int32_t kinds[3] = {9, 10, 11};
    for (uint8_t i = 0; i < Win28Slots::kSlots; ++i)
        if (Win13Ctrl::Instance()->GetTimedSlot(i).roleIndex != 255 && m_Slots.rows[i].state == 1)
            GameObjectPool::PlayEntryAnimByKind(i, kinds[GameRandomBetween(0, 2)]);
}

void Win28Window::OnPanelButton(const Ref<GameObject>& button)
{
    if (IsDead(button.Get()) || !button->get_name())
        return;
    const std::u16string_view name = button->get_name()->View();
    if (name == u"PanelClose")
        ShowDetail(false, 0);
    else if (name.size() == 7 && name.substr(0, 6) == u"Option" && name[6] >= u'1' && name[6] <= u'3')
        m_Slots.StartOption(name[6] - u'0');
}

void Win28Window::StartCountdown()
{
    CancelInvokeNamed(String::New(kCountdownMethod));
    InvokeRepeating(String::New(kCountdownMethod), 0.0f, 1.0f);
}
void Win28Window::StopCountdown() { CancelInvokeNamed(String::New(kCountdownMethod)); }
void Win28Window::StartModelTicks()
{
    CancelInvokeNamed(String::New(kModelMethod));
    InvokeRepeating(String::New(kModelMethod), 0.0f, 2.0f);
}
void Win28Window::StopModelTicks() { CancelInvokeNamed(String::New(kModelMethod)); }

void Win28Window::SetTierNotice(bool active) { SetActive(tierNotice, active); }

void Win28Window::SetCountdownText(uint8_t slot, const Ref<String>& text)
{
    if (rows && slot < rows->GetLength())
        SetText((*rows)[slot].countdownText, text);
}

void Win28Window::ReleaseModel(uint8_t slot)
{
    GameObjectPool::ReleaseAt(slot);
    if (slot < spawnedRoles.size())
        spawnedRoles[slot] = 0;
}

void Win28Window::ReleaseAllModels()
{
    GameObjectPool::ReleaseAll();
    spawnedRoles = {};
}

void Win28Window::BindRowButtons(uint8_t slot)
{
    if (!rows || slot >= rows->GetLength())
        return;
    const TimedSlotRow& row = (*rows)[slot];
    System::WeakRef<Win28Window> self(this);
    const auto bind = [&](const Ref<ZorvoEngine::UI::Button>& button, void (Win28Slots::*action)(uint8_t)) {
        if (IsDead(button.Get()))
            return;
        button->get_clickEvent()->RemoveAllListeners();
        if (!action)
            return;
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([self, action, slot] {
            if (Ref<Win28Window> w = self.Lock(); !IsDead(w.Get()))
                (w->m_Slots.*action)(slot);
        }));
    };
    const int32_t state = m_Slots.rows[slot].state;
    bind(row.chooseItemButton, state == 0 ? &Win28Slots::ChooseItem : nullptr);
    bind(row.chooseRoleButton, state == 0 ? &Win28Slots::ChooseRole : nullptr);
    // A running or finished slot's item and general are not changed: their buttons take no taps.
    for (const Ref<ZorvoEngine::UI::Button>& button : {row.chooseItemButton, row.chooseRoleButton})
        if (!IsDead(button.Get()))
            Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(button.Get()), state == 0);
    if (state == 0)
        bind(row.actionButton, &Win28Slots::OpenDetail);
    else if (state == 1)
        bind(row.actionButton, &Win28Slots::QuerySpeedUp);
    else if (state == 2)
        bind(row.actionButton, &Win28Slots::Collect);
    else
        return;
    SetText(row.actionLabel, GameText::GetText(state == 0 ? 20283 : state == 1 ? 20286 : 20285));
}

void Win28Window::RefreshRow(uint8_t i)
{
    if (!rows || i >= rows->GetLength())
        return;
    const TimedSlotRow& row = (*rows)[i];
    const TimedSlotRecord slot = Win13Ctrl::Instance()->GetTimedSlot(i);
    SetActive(row.roleHint, false);
    SetText(row.bonusText, String::New(u"0%"));
    SetText(row.pointsFlagText, GameText::GetTextWith(69913, GameText::GetText(69916)));
    SetText(row.extraFlagText, GameText::GetTextWith(69914, GameText::GetText(69916)));
    SetColour(row.pointsFlagText, kLight);
    SetColour(row.extraFlagText, kLight);
    if (slot.roleIndex == 255)
    {
        SetText(row.roleName, GameText::GetText(20272));
        SetColour(row.roleName, kLight);
        SetActive(row.roleHint, true);
        SetText(row.pointsFlagText, String::Empty());
        SetText(row.extraFlagText, String::Empty());
    }
    else
    {
        const RoleRecord role = PlayerData::Instance()->GetRole(slot.roleIndex);
        if (role.roleId != 0)
        {
            const RoleRow roleRow = ConfigTables::GetRoleRow(role.roleId);
            const TimedSlotRowData& data = m_Slots.rows[i];
            m_Slots.KeepYieldFactor(i, roleRow);
            SetText(row.bonusText, String::New(std::u16string(Win28Number(m_Slots.BonusPercent(i))->View()) + kPercentSuffix));
            if (data.extraFactor != 0)
            {
                SetText(row.extraFlagText, GameText::GetTextWith(69914, GameText::GetText(69915)));
                SetColour(row.extraFlagText, kYellowText);
            }
            if (data.bonusPoints >= 40000)
            {
                SetText(row.pointsFlagText, GameText::GetTextWith(69913, GameText::GetText(69915)));
                SetColour(row.pointsFlagText, kYellowText);
            }
            const Color q = UIPalette::GetQualityColor(static_cast<QualityGrade>(roleRow.grade + 1));
            SetText(row.roleName, GameText::ColorText(GameText::GetText(static_cast<int32_t>(roleRow.nameTextId)), q.r, q.g, q.b, 1));
            if (role.flag != 0)
                SpawnRoleModel(i);
        }
        SetActive(row.roleHint, false);
    }
    if (!IsDead(row.chooseItemButton.Get()))
        Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(row.chooseItemButton.Get()), m_Slots.rows[i].state == 0);
    Color c = kGrey;
    if (slot.equip.itemId == TimedSlotRecord::kNoItem)
    {
        SetSprite(row.itemIcon, NamedSprite(kEmptyItemSprite));
        SetText(row.itemStageText, String::Empty());
        SetFillOf(row.progressFill, 0, 0);
        SetText(row.progressText, String::New(u"-"));
        SetText(row.itemName, GameText::GetText(20271));
        SetImageSize(row.itemIcon, 40, 42);
        SetActive(row.itemGroup, false);
        SetSprite(row.itemFrame, GameUtil::GetQualitySprite(99));
        // The "+" that offers an item shows where an item can be chosen: on an idle slot.
        SetActive(row.itemHint, m_Slots.rows[i].state == 0 && !(i == 1 && PlayerData::Instance()->GetTier() <= 4));
    }
    else
    {
        const ItemRow item = ConfigTables::GetItemRow(slot.equip.itemId);
        if (item.id != 0)
        {
            const SpecialBonusRow type = ConfigTables::GetSpecialBonusRow(static_cast<uint8_t>(item.setId & 0xFF));
            c = UIPalette::GetQualityColor(static_cast<QualityGrade>(item.quality));
            const uint8_t level = FormationItemFields::Level(slot.equip);
            const uint16_t experience = FormationItemFields::Experience(slot.equip);
            const uint16_t need = Win28Slots::MaxExperience(static_cast<uint8_t>(level + 1), item.quality);
            SetText(row.itemName, GameText::GetText(static_cast<int32_t>(type.value2)));
            SetText(row.progressText, String::New(std::u16string(Win28Number(experience)->View()) + kSeparator +
                                                  std::u16string(Win28Number(need)->View())));
            SetFillOf(row.progressFill, experience, need);
            SetText(row.itemStageText, GameText::GetText(69986 + item.quality));
            SetSprite(row.itemIcon, GameUtil::GetNumberedSpriteB(type.iconNumber));
            SetText(row.itemLevelText, Win28Number(level + 1));
            SetImageSize(row.itemIcon, 65, 65);
            SetSprite(row.itemFrame, GameUtil::GetQualitySprite(item.quality));
            SetActive(row.itemHint, false);
        }
        SetActive(row.itemGroup, true);
    }
    SetColour(row.itemName, c);
    // The row's button acts on what its slot is: an idle slot's Start once a general and an item are
    // chosen; a running slot's Hurry and a finished one's Collect on the slot the server keeps, whether
    // or not the bag holds its item now. It is lit when it can act and switched off, by the shared
    // look, when it cannot.
    const int32_t state = m_Slots.rows[i].state;
    const bool ready = state == 1 || state == 2 || (slot.roleIndex != 255 && slot.equip.itemId != TimedSlotRecord::kNoItem);
    if (!IsDead(row.actionButton.Get()))
        Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(row.actionButton.Get()), ready);
}

void Win28Window::SpawnRoleModel(uint8_t slot)
{
    const TimedSlotRecord record = Win13Ctrl::Instance()->GetTimedSlot(slot);
    const RoleRecord role = PlayerData::Instance()->GetRole(record.roleIndex);
    // A busy row's model is spawned once; a refresh leaves the standing one.
    if (slot >= spawnedRoles.size() || spawnedRoles[slot] == role.roleId || !rows || slot >= rows->GetLength())
        return;
    const Ref<GameObject> anchor = (*rows)[slot].modelAnchor;
    if (IsDead(anchor.Get()))
        return;
    const RoleRow row = ConfigTables::GetRoleRow(role.roleId);
    const int32_t k = role.level2.Level;
    const uint16_t id = row.appearanceIds && k >= 1 && k <= row.appearanceIds->GetLength() ? (*row.appearanceIds)[k - 1] : 0;
    Ref<EffectDisplayInfo> info = id != 0 ? EffectDisplayInfo::FromIdList(id, row, k - 1) : EffectDisplayInfo::FromValues(0, row.value5, 1);
    spawnedRoles[slot] = role.roleId;
    CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(
        slot, anchor->get_transform(), info, [](int32_t index, const Ref<GameObject>&) { GameObjectPool::PlayEntryAnimByKind(index, 0); },
        true));
}

void Win28Window::ShowDetail(bool show, uint8_t i)
{
    SetActive(detailPanel, show);
    if (!show)
        return;
    const TimedSlotRecord slot = Win13Ctrl::Instance()->GetTimedSlot(i);
    const ItemRow item = ConfigTables::GetItemRow(slot.equip.itemId);
    const SpecialBonusRow type = ConfigTables::GetSpecialBonusRow(static_cast<uint8_t>(item.setId & 0xFF));
    const uint8_t level = FormationItemFields::Level(slot.equip);
    SetText(panelItemName, GameText::GetText(static_cast<int32_t>(type.value2)));
    SetText(panelItemLevel, String::New(u"Lv." + std::u16string(Win28Number(level + 1)->View())));
    const uint16_t need = Win28Slots::MaxExperience(static_cast<uint8_t>(level + 1), item.quality);
    SetText(panelProgressText, String::New(std::u16string(Win28Number(FormationItemFields::Experience(slot.equip))->View()) +
                                           kSeparator + std::u16string(Win28Number(need)->View())));
    // The bonus of the slot shown, from its own factor.
    SetText(panelBonusText, String::New(std::u16string(GameText::GetText(68733)->View()) +
                                        std::u16string(Win28Number(m_Slots.BonusPercent(i))->View()) + kPercentSuffix));
    const RoleRecord role = PlayerData::Instance()->GetRole(slot.roleIndex);
    const RoleRow roleRow = ConfigTables::GetRoleRow(role.roleId);
    SetText(panelRoleName, GameText::GetText(static_cast<int32_t>(roleRow.nameTextId)));
    SetText(panelRoleLevel, String::New(u"Lv." + std::u16string(Win28Number(role.level)->View())));
    // The prices come with the answer to the query; until then the buttons say what is known.
    ShowOptionTexts();
    m_Slots.QueryOptionCosts();
}

void Win28Window::ShowOptionTexts()
{
    for (int32_t k = 0; optionTexts && k < optionTexts->GetLength() && k < 3; ++k)
        SetText((*optionTexts)[k], m_Slots.optionTexts[static_cast<size_t>(k)]);
}
} // namespace Game
