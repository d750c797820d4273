#include "Game/Roles/Win33Ctrl.h"

#include "Game/Badges/BadgeSources.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Win33Ctrl)
{
}

namespace
{
constexpr uint32_t kFeatureCurrencyFloor = 1001;
constexpr uint16_t kSecondRoleCounter = 10009;
} // namespace

std::array<FeatureEntry, 7>& Win33Ctrl::GetFeatureEntries()
{
    if (!m_Built)
    {
        m_Built = true;
        m_Features = {{{kLevelUp, "feature_levelup", 1, 0, false},
                       {kStepAdvance, "feature_step", 0, 9, false},
                       {kOptions, "feature_options", 2, 10, false},
                       {kSkillTree, "feature_tree", 2, 17, false},
                       {kTraining, "feature_training", 1, 19, false},
                       {kStarAdvance, "feature_star", 0, 22, false},
                       {kActions, "feature_actions", 1, 26, false}}};
    }
    return m_Features;
}

uint8_t Win33Ctrl::GetRequiredLevel(int32_t textId)
{
    for (const FeatureEntry& e : GetFeatureEntries())
        if (e.textId == textId)
            return e.requiredLevel;
    return 0;
}

void Win33Ctrl::SetHint(int32_t textId, bool value)
{
    for (FeatureEntry& e : GetFeatureEntries())
        if (e.textId == textId)
            e.hasHint = value;
}

void Win33Ctrl::ResetEntryChecks()
{
    for (FeatureEntry& e : GetFeatureEntries())
        e.hasHint = false;
}

bool Win33Ctrl::HasHint(int32_t textId)
{
    PlayerData* player = PlayerData::Instance();
    if (player->GetLevel() < GetRequiredLevel(textId))
        return false;
    const FormationRecord formation = player->GetFormation(player->GetCurrentFormationIndex());
    if (!formation.Slots.Get())
        return false;
    RoleListFilter* roles = RoleListFilter::Instance();
    switch (textId)
    {
        case kLevelUp:
            for (const FormationSlot& s : *formation.Slots)
                if (s.RoleIndex != 255 && s.RoleIndex != 0 && roles->CanLevelUp(s.RoleIndex))
                    return true;
            return false;
        case kStepAdvance:
            if (player->GetCurrency3() < kFeatureCurrencyFloor)
                return false;
            for (const FormationSlot& s : *formation.Slots)
                if (s.RoleIndex != 255 && roles->CanAdvanceStep(s.RoleIndex, true))
                    return true;
            return false;
        case kStarAdvance:
            if (player->GetCurrency3() < kFeatureCurrencyFloor)
                return false;
            for (const FormationSlot& s : *formation.Slots)
                if (s.RoleIndex != 255 && s.RoleIndex != 0 && roles->CanAdvanceStar(s.RoleIndex))
                    return true;
            return false;
        case kTraining:
            return roles->CanUseTraining();
        default:
            // The skill-tree test reads the tree node table, which the store does not hold yet.
            return false;
    }
}

void Win33Ctrl::OpenFeature(int32_t textId, bool force)
{
    int32_t kind = 0;
    for (const FeatureEntry& e : GetFeatureEntries())
        if (e.textId == textId)
            kind = e.kind;
    RoleListFilter* roles = RoleListFilter::Instance();
    if (kind == 1)
    {
        roles->Build(0, 0, 1, 0);
        if (roles->GetCount() == 0)
        {
            GameUtil::ShowMessage(GameText::GetText(kNoRolesText), kMessageNotice);
            return;
        }
    }
    else
        roles->Build(0, 0, 0, 0);
    if (force || roles->GetSelectedRole() == 0)
        roles->SetSelectedRole(roles->GetRoleIndexAt(0));
    const int32_t forced = force ? 1 : 0;
    switch (textId)
    {
        case kStepAdvance:
            if (force)
            {
                roles->SetSelectedRole(roles->GetRoleIndexAt(0));
                if (PlayerData::Instance()->HasCounter(kSecondRoleCounter))
                    roles->SetSelectedRole(roles->GetRoleIndexAt(1));
            }
            UIManager::Navigate(22, {1, forced});
            break;
        case kLevelUp: UIManager::Navigate(22, {0, forced}); break;
        case kStarAdvance: UIManager::Navigate(22, {2, forced}); break;
        case kSkillTree:
            if (ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(0).roleId).type == 9)
            {
                GameUtil::ShowMessage(GameText::GetText(kNoTreeText), kMessageNotice);
                return;
            }
            UIManager::Navigate(33, {0});
            break;
        case kActions: UIManager::Navigate(27, {roles->GetSelectedRole()}); break;
        case kTraining: UIManager::Navigate(25, {roles->GetSelectedRole()}); break;
        case kOptions: UIManager::Navigate(131, {0}); break;
        default: break;
    }
}
void Win33Ctrl::InstallBadgeSource()
{
    GetBadgeSources().win33EntryCheck = [](int32_t textId) { return Win33Ctrl::Instance()->HasHint(textId); };
}

void Win33Ctrl::RefreshHints(std::function<void(bool)> setMarker)
{
    PacketIO::BeginRequest();
    NetManager::SendRequest(4, 60, true);
    RoleListFilter::Instance()->QueryRemainingUses();
    GetFeatureEntries();
    static constexpr uint8_t kEntryIds[] = {132, 112, 113, 114, 115, 116, 117};
    Ref<Array<uint8_t>> ids = Array<uint8_t>::New(static_cast<int32_t>(std::size(kEntryIds)));
    std::copy(std::begin(kEntryIds), std::end(kEntryIds), ids->Data());
    Mod3Sub30Ctrl::Instance()->QueryMany(
        ids,
        [setMarker = std::move(setMarker)](bool ok, const Ref<Array<uint8_t>>&) {
            if (!ok)
                return;
            Win33Ctrl* features = Win33Ctrl::Instance();
            bool any = false;
            for (FeatureEntry& entry : features->GetFeatureEntries())
            {
                entry.hasHint = features->HasHint(entry.textId);
                any = any || entry.hasHint;
            }
            // The level-up price divisor is known from the first refresh on.
            RoleListFilter* filter = RoleListFilter::Instance();
            if (filter->levelDivisor == 0)
            {
                const uint16_t level = PlayerData::Instance()->GetRole(0).level;
                filter->levelDivisor = level == 0 ? 0 : static_cast<int32_t>(Mod3Sub30Ctrl::Instance()->GetCountA(132) / level);
            }
            if (setMarker)
                setMarker(any);
        },
        false, nullptr);
}
} // namespace Game
