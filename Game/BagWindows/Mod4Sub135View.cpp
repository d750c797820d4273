#include "Game/BagWindows/Mod4Sub135View.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/BagWindows/BagWidgets.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
GAME_DEFINE_SERIALIZABLE_STRUCT(Win132OptionCell, "Win132OptionCell", GAME_WIN132_OPTION_CELL_FIELDS)
GAME_DEFINE_CLASS(Mod4Sub135View)
{
    ZORVO_FIELDS(GAME_MOD4_SUB135_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(SelectOption);
    ZORVO_METHOD(OnSkillClick);
    ZORVO_METHOD(OnConfirm);
    ZORVO_METHOD(BackToMain);
}

namespace Win132Parts
{
constexpr int32_t kTitleText = 21495;
constexpr int32_t kChoiceText = 21496;
constexpr int32_t kEquipmentText = 21507;
constexpr int32_t kConfirmLabel = 20001;
constexpr int32_t kCommittedText = 100065;

uint16_t RoleIdOf(int32_t option)
{
    const int32_t gender = PlayerData::Instance()->GetGender() != 0 ? 1 : 0;
    return option >= 0 && option < 4 ? Mod4Sub135View::kRoleTable[gender][option] : 0;
}

uint16_t ListEntry(const Ref<System::Array<uint16_t>>& list, int32_t i)
{
    return list.Get() && i < list->GetLength() ? (*list)[i] : 0;
}
} // namespace Win132Parts

void Mod4Sub135View::Ctor()
{
    UIWindow::Ctor();
    selected = -1;
    m_RoleRow = NewRecord<RoleRow>();
}

void Mod4Sub135View::OnDestroy()
{
    if (Win132View::Find() == this)
        Win132View::Install(nullptr);
    UIWindow::OnDestroy();
}

bool Mod4Sub135View::IsActive() const
{
    Mod4Sub135View* self = const_cast<Mod4Sub135View*>(this);
    return !IsDead(self) && IsShown() && ZorvoEngine::BehaviourAPI::get_isActiveAndEnabled(Ref<ZorvoEngine::Behaviour>(self));
}

uint16_t Mod4Sub135View::SelectedRoleId() const { return Win132Parts::RoleIdOf(selected); }

void Mod4Sub135View::OnShow(bool shown)
{
    if (!shown)
    {
        selected = -1;
        GameObjectPool::ReleaseAll();
        return;
    }
    LoadBackground();
    FillOptionCells();
    SelectOption(0);
}

void Mod4Sub135View::OnShowWithParams(const WindowArgs& args)
{
    if (args.Get() && args->GetLength() == 1)
        SelectAndRefresh((*args)[0]);
    else
        OnShow(true);
}

void Mod4Sub135View::SelectAndRefresh(int32_t option)
{
    LoadBackground();
    FillOptionCells();
    SelectOption(option);
}

void Mod4Sub135View::SelectOption(int32_t option)
{
    if (option == selected)
        return;
    selected = option;
    const int32_t cells = optionCells.Get() ? optionCells->GetLength() : 0;
    for (int32_t i = 0; i < cells; ++i)
    {
        BagWidgets::Show(optionCells->Data()[i].normalState, i != option);
        BagWidgets::Show(optionCells->Data()[i].selectedState, i == option);
    }
    RefreshSelected();
}

void Mod4Sub135View::RefreshSelected()
{
    using Win132Parts::ListEntry;
    m_RoleRow = ConfigTables::GetRoleRow(Win132Parts::RoleIdOf(selected));
    BagWidgets::SetText(nameText, GameText::GetText(static_cast<int32_t>(m_RoleRow.nameTextId)));
    BagWidgets::SetText(descriptionText, GameText::GetText(static_cast<int32_t>(m_RoleRow.titleTextId)));
    BagWidgets::SetOverrideSprite(typeIcon, GameUtil::GetRoleTypeSprite(m_RoleRow.type));
    const int32_t features = featureIcons.Get() ? featureIcons->GetLength() : 0;
    for (int32_t i = 0; i < features && i < 5 && selected >= 0 && selected < 4; ++i)
        BagWidgets::SetOverrideSprite((*featureIcons)[i],
                                      BagWidgets::NamedSprite(String::Format(kFeatureIconFormat, static_cast<int32_t>(kFeatureIcons[selected][i]))));
    const uint16_t sources[5] = {ListEntry(m_RoleRow.value21, 0), ListEntry(m_RoleRow.value21, 1), ListEntry(m_RoleRow.value22, 0),
                                 ListEntry(m_RoleRow.value24, 0), ListEntry(m_RoleRow.value26, 0)};
    for (int32_t j = 0; j < 5; ++j)
    {
        const BattleActionRow action = ConfigTables::GetBattleActionRow(sources[j]);
        m_ActionIds[static_cast<size_t>(j)] = action.id;
        BagWidgets::SetOverrideSprite(BagWidgets::At(actionIcons, j), GameUtil::GetNumberedSprite(action.value24));
    }
    if (!IsDead(modelParent.Get()) && m_RoleRow.id != 0)
        CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(1, modelParent, EffectDisplayInfo::FromIdList(0, m_RoleRow, 0),
                                                               [](int32_t, const Ref<ZorvoEngine::GameObject>&) {}, true));
}

void Mod4Sub135View::FillOptionCells()
{
    const int32_t cells = optionCells.Get() ? optionCells->GetLength() : 0;
    for (int32_t i = 0; i < cells; ++i)
    {
        m_RoleRow = ConfigTables::GetRoleRow(Win132Parts::RoleIdOf(i));
        Win132OptionCell& cell = optionCells->Data()[i];
        BagWidgets::SetText(cell.name, GameText::GetText(static_cast<int32_t>(m_RoleRow.nameTextId)));
        const EffectDisplayRow display = ConfigTables::GetEffectDisplayRow(Win132Parts::ListEntry(m_RoleRow.appearanceIds, 0));
        BagWidgets::SetOverrideSprite(cell.portrait,
                                      BagWidgets::NamedSprite(String::Format(kPortraitFormat, static_cast<int32_t>(display.iconNumber))));
    }
}

void Mod4Sub135View::LoadBackground()
{
    if (!IsDead(background.Get()))
        TextureLoader::LoadToImage(String::New(kBackgroundTexture), background, true, nullptr);
}

void Mod4Sub135View::OnSkillClick(int32_t index)
{
    if (index >= 0 && index < 5)
        RoleListFilter::OpenActionInfo(0, m_ActionIds[static_cast<size_t>(index)], 1);
}

void Mod4Sub135View::OnConfirm()
{
    using namespace Win132Parts;
    const RoleDetailRecord detail = PlayerData::Instance()->GetRoleDetail(0);
    const uint16_t first = ListEntry(detail.equipSlots, 0);
    System::WeakRef<Mod4Sub135View> weak = Ref<Mod4Sub135View>(this);
    const auto later = [weak](void (Mod4Sub135View::*action)()) {
        return std::function<void()>([weak, action] {
            if (Ref<Mod4Sub135View> self = weak.Lock(); !IsDead(self.Get()))
                (self.Get()->*action)();
        });
    };
    if (first == 0xFFFF)
    {
        const Ref<String> name = GameText::GetText(static_cast<int32_t>(ConfigTables::GetRoleRow(RoleIdOf(selected)).nameTextId));
        GameUtil::ShowDialog(GameText::GetText(kTitleText), GameText::GetTextWith(kChoiceText, name), GameText::GetText(kConfirmLabel),
                             later(&Mod4Sub135View::SendChoice), 4);
    }
    else
        GameUtil::ShowDialog(GameText::GetText(kTitleText), GameText::GetText(kEquipmentText), GameText::GetText(kConfirmLabel),
                             later(&Mod4Sub135View::PrepareEquipment), 4);
}

void Mod4Sub135View::SendChoice()
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(static_cast<uint8_t>(selected + 1));
    NetManager::SendRequest(4, 135, true);
}

int32_t Mod4Sub135View::GetEquipPosition(int32_t kind) { return GameUtil::KindToEquipSlot(kind); }

void Mod4Sub135View::PrepareEquipment()
{
    equipmentPending = true;
    const RoleDetailRecord detail = PlayerData::Instance()->GetRoleDetail(0);
    ItemInfoRef item = GameUtil::GetBagItem(Win132Parts::ListEntry(detail.equipSlots, 0));
    Win71Ctrl* bag = Win71Ctrl::Instance();
    bag->StageEquip(item->GetSlotId(), 0, static_cast<uint8_t>(GetEquipPosition(item->GetKind())), item);
    bag->FlushEquipChanges();
}

void Mod4Sub135View::OnEquipCommitted()
{
    if (!equipmentPending)
        return;
    equipmentPending = false;
    GameUtil::ShowMessage(GameText::GetText(Win132Parts::kCommittedText), kMessageNotice);
}

void Mod4Sub135View::BackToMain() { UIManager::BackToMain(); }
void Mod4Sub135View::Close() { UIManager::Dismiss(kWindowId); }
} // namespace Game
