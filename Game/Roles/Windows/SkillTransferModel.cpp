#include "Game/Roles/Windows/SkillTransferModel.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/SkillTransferRate.h"
#include "Game/Roles/Win27View.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

#include <string>

namespace Game
{
namespace
{
void Notice(int32_t textId) { GameUtil::ShowMessage(GameText::GetText(textId), kMessageNotice); }
} // namespace

SkillTransferModel::~SkillTransferModel()
{
    if (m_Connected)
        Win27View::InstallResultHook(nullptr);
}

void SkillTransferModel::ConnectReplies()
{
    m_Connected = true;
    Win27View::InstallResultHook([this](uint8_t code) { OnTransferResult(code); });
}

BattleActionRow SkillTransferModel::SkillRowOf(const RoleRecord& record, uint8_t slot)
{
    if (!record.skills || slot >= record.skills->GetLength())
        return NewRecord<BattleActionRow>();
    return ConfigTables::GetBattleActionRow((*record.skills)[slot].skillId);
}

uint16_t SkillTransferModel::SkillLevelOf(const RoleRecord& record, uint8_t slot)
{
    return record.skills && slot < record.skills->GetLength() ? (*record.skills)[slot].skillLevel : uint16_t{0};
}

void SkillTransferModel::Open(int32_t roleIndex)
{
    boost2CountAtOpen = GameUtil::CountItem(kBoostItem2);
    titleText = GameText::GetText(kTextTitle);
    subtitleText = GameText::GetText(kTextSubtitle);
    RoleListFilter* filter = RoleListFilter::Instance();
    if (roleIndex != 0)
        currentRole = static_cast<uint8_t>(roleIndex);
    else
    {
        filter->Build(0, 0, 1, 0);
        filter->SetSelectedRole(filter->GetRoleIndexAt(0));
        currentRole = filter->GetSelectedRole();
    }
    const RoleRecord record = PlayerData::Instance()->GetRole(currentRole);
    bool found = false;
    for (uint8_t slot = 2; slot <= 4 && !found; ++slot)
        if (RoleListFilter::TransferRate(SkillRowOf(record, slot)) != 0)
        {
            selectedSlot = slot;
            found = true;
        }
    if (!found)
    {
        filter->SetSelectedRole(currentRole);
        UIManager::Back();
        Notice(kTextNothingToMove);
        return;
    }
    FullRefresh();
}

void SkillTransferModel::FullRefresh()
{
    listPosition = -1;
    RefreshRoleList();
    Step(0);
    Show(0);
    RefreshMaterialList();
}

void SkillTransferModel::RefreshRoleList()
{
    ++changes;
    const RoleListFilter* filter = RoleListFilter::Instance();
    roleListCount = filter->GetCount();
    roleListScroll = filter->IndexOf(currentRole);
    if (roleListScroll >= 0)
        firstVisible = roleListScroll;
}

void SkillTransferModel::Step(int32_t delta)
{
    ++changes;
    const int32_t p = firstVisible + delta;
    if (p == listPosition)
        return;
    RoleListFilter* filter = RoleListFilter::Instance();
    const uint8_t index = filter->GetRoleIndexAt(p);
    if (index == 255)
        return;
    currentRole = index;
    listPosition = p;
    LoadCurrentRole();
    ShowCurrentSkills();
    uint8_t slot = selectedSlot;
    for (uint8_t s = 2; s <= 4; ++s)
    {
        const BattleActionRow row = SkillRowOf(currentRecord, s);
        if (!RoleListFilter::IsPassiveSkill(row) && RoleListFilter::TransferRate(row) != 0)
        {
            slot = s;
            break;
        }
    }
    SelectSlot(slot);
    filter->SetSelectedRole(currentRole);
    if (delta != 0)
    {
        firstVisible = p;
        tweenedTo = p;
    }
}

void SkillTransferModel::LoadCurrentRole()
{
    currentRecord = PlayerData::Instance()->GetRole(currentRole);
    currentRow = ConfigTables::GetRoleRow(currentRecord.roleId);
}

void SkillTransferModel::ShowCurrentSkills()
{
    ++changes;
    materialHintShown = true;
    for (int32_t i = 0; i < 3; ++i)
        slotMarkers[i] = selectedSlot == i + 2;
    ResetBoosts();
}

void SkillTransferModel::ResetBoosts()
{
    ++changes;
    boost1On = false;
    boost2On = false;
    rateMultiplier = 1.0f;
}

void SkillTransferModel::SelectSlot(uint8_t slot)
{
    if (RoleListFilter::IsPassiveSkill(SkillRowOf(currentRecord, slot)))
    {
        Notice(kTextPassiveSlot);
        return;
    }
    selectedSlot = slot;
    materialRole = 0;
    ShowCurrentSkills();
    Show(0);
    RefreshMaterialList();
}

void SkillTransferModel::RefreshMaterialList()
{
    ++changes;
    RoleListFilter* filter = RoleListFilter::Instance();
    filter->BuildMaterialList(currentRole, selectedSlot);
    const int32_t count = filter->GetMaterialCount();
    if (count <= 0)
    {
        materialRole = 0;
        materialListShown = false;
        noMaterialHintShown = true;
        materialListCount = 0;
        return;
    }
    materialListShown = true;
    noMaterialHintShown = false;
    materialListCount = count + 1; // the last cell stays empty
}

void SkillTransferModel::Show(uint8_t roleIndex)
{
    ++changes;
    materialRole = roleIndex;
    materialRecord = PlayerData::Instance()->GetRole(roleIndex);
    materialRow = ConfigTables::GetRoleRow(materialRecord.roleId);
    if (RoleListFilter::Instance()->GetMaterialPosition(roleIndex) < 0)
    {
        materialHintShown = true;
        materialLevelText = String::Empty();
        materialCellsShown = {false, false, false};
        // Without a material the comparison is redrawn too: rate 0, no incoming skill, grey.
        ShowComparison();
        return;
    }
    materialHintShown = false;
    materialLevelText = GameText::GetTextWith(kTextLevel, int32_t{materialRecord.level});
    for (int32_t i = 0; i < 3; ++i)
        materialCellsShown[i] = materialRecord.skills && (*materialRecord.skills)[i + 2].skillId != 0;
    ShowComparison();
}

void SkillTransferModel::ShowComparison()
{
    UpdateRate();
    const bool hasMaterial = RoleListFilter::Instance()->GetMaterialPosition(materialRole) >= 0;
    incomingShown = hasMaterial;
    readyLight = hasMaterial;
    ShowBoosts();
}

void SkillTransferModel::UpdateRate()
{
    ++changes;
    PlayerData* player = PlayerData::Instance();
    currentRecord = player->GetRole(currentRole);
    currentRow = ConfigTables::GetRoleRow(currentRecord.roleId);
    materialRecord = player->GetRole(materialRole);
    materialRow = ConfigTables::GetRoleRow(materialRecord.roleId);
    const BattleActionRow r = SkillRowOf(currentRecord, selectedSlot);
    successRate = SkillTransferRate::Rate(RoleListFilter::TransferRate(r), currentRow.GetClassByte(), materialRow.GetClassByte(),
                                          rateMultiplier, materialRole != 0);
    ratePercent = SkillTransferRate::ShownPercent(successRate);
}

void SkillTransferModel::ShowBoosts()
{
    ++changes;
    boostCounts = {GameUtil::CountItem(kBoostItem1), GameUtil::CountItem(kBoostItem2)};
    if (boostCounts[0] == 0)
        boost1On = false;
    if (boostCounts[1] == 0)
        boost2On = false;
}

void SkillTransferModel::OnBoostClicked(int32_t k)
{
    if (RoleListFilter::Instance()->GetMaterialPosition(materialRole) < 0)
    {
        Notice(kTextNoMaterial);
        return;
    }
    if (k == 1 || k == 2)
    {
        if (GameUtil::CountItem(k == 1 ? kBoostItem1 : kBoostItem2) <= 0)
        {
            const Ref<String> body = GameText::GetTextWith(kTextShopBody, GameText::GetText(k == 1 ? 30106 : 30057));
            GameUtil::ShowDialog(GameText::GetText(kTextShopTitle), body, GameText::GetText(kTextShopButton),
                                 [] { UIManager::Navigate(kShopWindow, {1, 0, 1, 0}); }, 4);
            return;
        }
        if (k == 1)
        {
            boost1On = !boost1On;
            rateMultiplier = boost1On ? 1.5f : 1.0f;
        }
        else
            boost2On = !boost2On;
    }
    UpdateRate();
}

void SkillTransferModel::OpenSkillDetail(int32_t k)
{
    uint16_t id = 0;
    uint16_t level = 0;
    if (k == 2)
    {
        if (materialRole == 0)
            return;
        const RoleRecord material = PlayerData::Instance()->GetRole(materialRole);
        id = material.skills && selectedSlot < material.skills->GetLength() ? (*material.skills)[selectedSlot].skillId : uint16_t{0};
        level = SkillLevelOf(material, selectedSlot);
    }
    else if (k == 1)
    {
        id = currentRecord.skills && selectedSlot < currentRecord.skills->GetLength() ? (*currentRecord.skills)[selectedSlot].skillId
                                                                                       : uint16_t{0};
        level = SkillLevelOf(currentRecord, selectedSlot);
    }
    UIManager::Open(kSkillPopupWindow, {2, id, level});
}

void SkillTransferModel::OnTransferClicked()
{
    if (materialRole == 0)
        return;
    materialRecord = PlayerData::Instance()->GetRole(materialRole);
    materialRow = ConfigTables::GetRoleRow(materialRecord.roleId);
    const BattleActionRow incoming = SkillRowOf(materialRecord, selectedSlot);
    if (RoleListFilter::IsPassiveSkill(incoming))
    {
        Notice(kTextPassiveMaterial);
        return;
    }
    const BattleActionRow current = SkillRowOf(currentRecord, selectedSlot);
    const Ref<String> incomingName = GameText::GetText(static_cast<int32_t>(incoming.nameTextId));
    const Ref<String> currentName = GameText::GetText(static_cast<int32_t>(current.nameTextId));
    std::string body = GameText::GetTextWith(20769, incomingName)->ToUtf8();
    body += kSeparator1;
    body += GameText::GetTextWith(20770, GameUtil::GetRoleName(currentRecord.roleId))->ToUtf8();
    body += kSeparator2;
    body += GameText::GetTextWith(20775, currentName, incomingName)->ToUtf8();
    GameUtil::ShowDialog3(GameText::GetText(kTextConfirmTitle), String::New(body), String::Empty(), nullptr,
                          String::Empty(), [this] { SendTransfer(); }, 4);
}

void SkillTransferModel::SendTransfer()
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(currentRole);
    PacketIO::WriteByte(materialRole);
    PacketIO::WriteByte(selectedSlot);
    PacketIO::WriteUInt16(boost1On ? kBoostItem1 : uint16_t{0});
    PacketIO::WriteUInt16(boost2On ? kBoostItem2 : uint16_t{0});
    NetManager::SendRequest(4, 21, true);
}

void SkillTransferModel::OnTransferResult(uint8_t code)
{
    static constexpr int32_t kTexts[13] = {0,     20867, 20868, 68715, 68716, 68717, 68718,
                                           68719, 68720, 68714, 68721, 68722, 68723};
    if (code >= 1 && code <= 12)
        Notice(kTexts[code]);
    if (GameUtil::CountItem(kBoostItem1) <= 0)
        rateMultiplier = 1.0f;
    const int32_t boost2Count = GameUtil::CountItem(kBoostItem2);
    if (code != 1 && boost2Count != boost2CountAtOpen)
    {
        ShowBoosts();
        UpdateRate();
        boost2CountAtOpen = boost2Count;
        return;
    }
    boost2CountAtOpen = boost2Count;
    FullRefresh();
    ShowBoosts();
}

void SkillTransferModel::OnBack()
{
    RoleListFilter::Instance()->SetSelectedRole(currentRole);
    UIManager::Back();
}

void SkillTransferModel::OnHintClicked() { Notice(kTextHint); }
} // namespace Game
