#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/Roles/Windows/RolePickerView.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "ScriptingAPI/Bindings/RandomBindings.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "Game/Roles/Windows/ViewWidgets.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Text/GameSprites.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Selectable.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Widgets/TabBarWidget.h"

#include <algorithm>

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_SERIALIZABLE_STRUCT(CardItemSlot, "RolePickerView/CardItemSlot", GAME_CARD_ITEM_SLOT_FIELDS)

GAME_DEFINE_SERIALIZABLE_STRUCT(CardActionSlot, "RolePickerView/CardActionSlot", GAME_CARD_ACTION_SLOT_FIELDS)

GAME_DEFINE_CLASS(RolePickerView)
{
    ZORVO_FIELDS(GAME_ROLE_PICKER_VIEW_FIELDS)
    ZORVO_METHOD(OnTabClick);
    ZORVO_METHOD(OnActionClick);
    ZORVO_METHOD(OnCloseClick);
    ZORVO_METHOD(OnItemClick);
    ZORVO_METHOD(OnModelClick);
}

namespace
{
// The index of the object's name in a table of names, or -1.
template<size_t N>
int32_t NameIndex(const Ref<GameObject>& go, const char16_t* const (&names)[N])
{
    const Ref<String> name = IsDead(go.Get()) ? nullptr : go->get_name();
    for (size_t i = 0; name && i < N; ++i)
        if (name->View() == names[i])
            return static_cast<int32_t>(i);
    return -1;
}

Ref<System::Object> ActionIcon(uint16_t actionId)
{
    const BattleActionRow action = ConfigTables::GetBattleActionRow(actionId);
    return action.id != 0 ? GameUtil::GetNumberedSprite(action.value24) : NamedSprite(RolePickerView::kMissingActionSprite);
}

// An action's slot takes taps only when it holds an action whose details can be shown: an empty slot
// is drawn as one that cannot be tapped rather than lit and silent.
void SetActionTappable(const Ref<ZorvoEngine::UI::Image>& icon, uint16_t actionId)
{
    if (IsDead(icon.Get()))
        return;
    Ref<ZorvoEngine::UI::Selectable> button = icon->get_gameObject()->GetComponent<ZorvoEngine::UI::Selectable>();
    if (!IsDead(button.Get()))
        Game::Ui::ShowAsPlain(button, ConfigTables::GetBattleActionRow(actionId).id == 0);
}
} // namespace

Ref<String> RolePickerView::GetWindowName() { return String::New(u"Wn017RolePicker"); }

void RolePickerView::OnShow(bool shown)
{
    if (!shown)
        return;
    if (!IsDead(background.Get()))
        TextureLoader::LoadToImage(String::New(kBackgroundTexture), background, true, nullptr);
    PlayVoice();
}

void RolePickerView::OnShowWithParams(const WindowArgs& args)
{
    std::vector<int32_t> params;
    if (args.Get())
        params.assign(args->begin(), args->end());
    m_Model.Open(params);
    if (!IsDead(background.Get()))
        TextureLoader::LoadToImage(String::New(kBackgroundTexture), background, true, nullptr);
    CoroutineMgr::Start(ModelRoutine());
    Refresh();
    PlayVoice();
}

void RolePickerView::PlayVoice()
{
    const RoleRow row = ConfigTables::GetRoleRow(m_Model.ShownRoleId());
    // No appearance, or display id 0: no voice.
    if (!row.appearanceIds.Get() || row.appearanceIds->GetLength() == 0 || (*row.appearanceIds)[0] == 0)
        return;
    SoundMgr::Instance()->PlayRowVoice(ConfigTables::GetEffectDisplayRow((*row.appearanceIds)[0]));
}

void RolePickerView::Refresh()
{
    const int32_t tab = m_Model.currentTab;
    if (!IsDead(tabBar.Get()))
        tabBar->SelectTab(tab);
    SetActive(At(tabObjects, 2), m_Model.ItemsTabShown());
    SetActive(infoPanel, tab == 0);
    SetActive(bonusPanel, tab == 1);
    SetActive(itemsPanel, tab == 2);
    SetActive(notBonusPanel, tab != 1);
    if (tab == 0)
        FillInformation();
    else if (tab == 1)
        FillRoleBonusRows(bonusRows, m_Model.ShownRoleId(), m_Model.detail);
    else if (tab == 2)
        FillItems();
}

RoleDetailRecord RolePickerView::ShownDetail() const
{
    if (m_Model.source == 1)
        return m_Model.detail;
    RoleRecord fresh = NewRecord<RoleRecord>();
    fresh.roleId = m_Model.ShownRoleId();
    fresh.rank = m_Model.ShownStar();
    fresh.level = 1;
    return RoleCalc::ComputeDetail(fresh, NewRecord<RoleDetailRecord>(), PlayerData::DefaultCalcInput());
}

void RolePickerView::FillItems()
{
    const Ref<System::Array<ItemRecord>> records = System::As<System::Array<ItemRecord>>(m_Model.items);
    if (!records.Get() || !itemSlots.Get())
        return;
    // Item slots past the records are left as they are; records past the slots are not shown.
    const int32_t count = std::min(records->GetLength(), itemSlots->GetLength());
    for (int32_t i = 0; i < count; ++i)
    {
        const CardItemSlot& slot = (*itemSlots)[i];
        const uint16_t itemId = (*records)[i].itemId;
        const bool filled = itemId != 0;
        if (filled)
        {
            const ItemRow row = ConfigTables::GetItemRow(itemId);
            ISpriteSource* source = GetSpriteSource();
            SetSprite(slot.icon, source ? source->GetSprite(String::Format(kItemIconFormat, row.id)) : nullptr);
            SetSprite(slot.frame, GameUtil::GetQualitySprite(row.quality));
        }
        else
        {
            SetSprite(slot.icon, GameUtil::GetEquipKindSprite(RoleDetailWindowView::SlotItemKind(i + 1)));
            SetSprite(slot.frame, NamedSprite(kEmptyItemFrameSprite));
        }
        if (!IsDead(slot.icon.Get()))
            slot.icon->get_rectTransform()->set_sizeDelta(
                ZorvoEngine::Vector2{filled ? 65.0f : 40.0f, filled ? 65.0f : 47.0f});
        // An empty slot has no tip to show: it takes no tap rather than taking one and doing nothing.
        if (!IsDead(slot.frame.Get()))
            if (Ref<ZorvoEngine::UI::Button> button = slot.frame->GetComponent<ZorvoEngine::UI::Button>(); !IsDead(button.Get()))
                Game::Ui::ShowAsPlain(button, !filled);
    }
}

void RolePickerView::FillInformation()
{
    const RoleRow row = ConfigTables::GetRoleRow(m_Model.ShownRoleId());
    SetText(nameText, GameText::GetText(static_cast<int32_t>(row.nameTextId)));
    SetColour(nameText, GameUtil::GetRoleGradeColor(RoleFields::Grade(row)));
    SetText(titleText, GameText::GetText(static_cast<int32_t>(row.titleTextId)));
    SetText(kindText, GameText::GetText(kRoleKindText + RoleFields::RoleKind(row)));
    SetText(categoryText, GameUtil::GetCategoryName(RoleFields::Category(row)));
    SetSprite(typeImage, GameUtil::GetRoleTypeSprite(row.type));
    SetSprite(markImage, RoleMarkSprite(RoleFields::MarkNumber(row)));
    SetText(levelText, GameText::GetTextWith(kLevelText, m_Model.ShownLevel()));
    SetSprite(badgeImage, GameUtil::GetOffsetSprite(m_Model.ShownStar()));
    const RoleDetailRecord shown = ShownDetail();
    for (int32_t i = 0; i < 6; ++i)
        SetText(At(statTexts, i), String::Format(u"{0}", RoleCalc::DetailValue(shown, kCardStats[i])));
    SetText(powerText, GameText::GetTextWith(kPowerText, shown.power));
    for (int32_t i = 0; i < 2; ++i)
    {
        SetSprite(At(baseActionIcons, i), ActionIcon(RoleFields::BaseAction(row, i)));
        SetActionTappable(At(baseActionIcons, i), RoleFields::BaseAction(row, i));
    }
    for (int32_t k = 0; k < 3 && actionSlots.Get() && k < actionSlots->GetLength(); ++k)
    {
        const CardActionSlot& slot = (*actionSlots)[k];
        const uint16_t id = m_Model.GetCardAction(k);
        SetSprite(slot.icon, ActionIcon(id));
        SetActionTappable(slot.icon, id);
        SetActive(slot.mark, id != 0 && RoleListFilter::IsActionKind2(ConfigTables::GetBattleActionRow(id)));
    }
    SetText(buttonText, GameText::GetText(m_Model.CloseButtonText()));
}

Ref<System::IEnumerator> RolePickerView::ModelRoutine()
{
    const bool given = m_Model.source == 1;
    const uint16_t id = m_Model.ShownRoleId();
    // No parent: no model (the spawn would wait for ever).
    if ((given && id == 0) || IsDead(modelParent.Get()))
        co_return;
    const RoleRow row = ConfigTables::GetRoleRow(id);
    const int32_t listed = row.appearanceIds.Get() ? row.appearanceIds->GetLength() : 0;
    const int32_t skin = given ? RoleFields::SkinIndex(m_Model.role) : 1;
    // A skin index of 0 or past the list shows the first appearance.
    const int32_t a = skin >= 1 && skin <= listed ? skin - 1 : 0;
    const uint16_t displayId = listed > 0 ? (*row.appearanceIds)[a] : 0;
    Ref<EffectDisplayInfo> info =
        displayId != 0 ? EffectDisplayInfo::FromIdList(0, row, a) : EffectDisplayInfo::FromValues(0, RoleFields::ModelKind(row), 1);
    Ref<ZorvoEngine::Coroutine> spawn =
        CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(kModelSlot, modelParent, info, nullptr, true)).Coroutine();
    if (spawn)
        co_yield spawn;
    PlayRandomModelAction();
}

void RolePickerView::PlayRandomModelAction()
{
    static int32_t shown = -1;
    int32_t next = ZorvoEngine::Random::Range(0, 3);
    if (shown >= 0 && shown < 3)
        next = (shown + 1 + ZorvoEngine::Random::Range(0, 2)) % 3;
    shown = next;
    GameObjectPool::PlayEntryAnimByKind(kModelSlot, kFirstModelAction + next);
}

void RolePickerView::OnModelClick()
{
    PlayRandomModelAction();
    PlayVoice();
}

void RolePickerView::OnItemClick(const Ref<GameObject>& button)
{
    const int32_t slot = std::max(NameIndex(button, kItemNames), 0);
    const Ref<System::Array<ItemRecord>> records = System::As<System::Array<ItemRecord>>(m_Model.items);
    if (records.Get() && slot < records->GetLength() && (*records)[slot].itemId != 0)
        GameUtil::ShowRecordTip((*records)[slot]);
}

void RolePickerView::OnTabClick(const Ref<GameObject>& tab)
{
    m_Model.OnTabClick(NameIndex(tab, kTabNames));
    Refresh();
}

void RolePickerView::OnActionClick(const Ref<GameObject>& button) { m_Model.OnActionClick(NameIndex(button, kActionNames)); }
} // namespace Game
