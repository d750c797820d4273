// The formation controller's power and link refresh: each slot's detail record as its role would
// fight in the shown formation, the change of the total power, the newly active links, and the
// bonus factor of a post.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

#include <algorithm>

namespace Game
{
using namespace System;

namespace
{
constexpr int32_t kLinkAnnouncementText = 65999;

struct Win13LinkAnnouncement
{
    uint16_t roleId = 0;
    std::vector<uint16_t> linkIds;
};

bool Win13AnnouncedKind(uint8_t kind) { return kind == 1 || kind == 3 || kind == 4 || kind == 6; }

bool Win13TestBit(uint8_t value, int32_t n) { return n >= 1 && n <= 8 && ((value >> (n - 1)) & 1) != 0; }
} // namespace

void Win13Ctrl::InitFormationPower()
{
    const PlayerData* player = PlayerData::Instance();
    const FormationRecord f = player->GetFormation(selectedFormation < kFormationCount ? selectedFormation : 0);
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        const uint8_t role = f.Slots && i < f.Slots->GetLength() ? (*f.Slots)[i].RoleIndex : kNoRole;
        const bool empty = role == kNoRole;
        slotDetails[static_cast<size_t>(i)] = empty ? NewRecord<RoleDetailRecord>() : player->GetRoleDetail(role);
        slotRoleIds[static_cast<size_t>(i)] = empty ? uint16_t{0} : player->GetRole(role).roleId;
    }
    lastPower = player->GetFormationPower();
}

void Win13Ctrl::RefreshFormationPower()
{
    if (selectedFormation >= kFormationCount)
        return;
    PlayerData* player = PlayerData::Instance();
    const FormationRecord rec = GetWorkingFormation(selectedFormation);
    std::vector<Win13LinkAnnouncement> announcements;
    for (int32_t j = 0; j < kSlotCount; ++j)
    {
        RoleDetailRecord& detail = slotDetails[static_cast<size_t>(j)];
        detail.primaries = NewRecord<PrimaryAttrs>();
        detail.power = 0;
        const uint8_t roleIndex = (*rec.Slots)[j].RoleIndex;
        if (roleIndex == kNoRole || roleIndex >= PlayerData::kRoleSlots)
            continue;
        detail.equipSlots = player->GetRoleDetail(roleIndex).equipSlots;
        RoleRecord view = NewRecord<RoleRecord>();
        player->FillRoleView(roleIndex, view);
        view.flag = 1;
        const RoleCalcInput fight = player->ComputeFormationFight(roleIndex, rec.Value, rec.Slots);
        const RoleRow row = ConfigTables::GetRoleRow(view.roleId);
        const uint8_t oldBits = detail.talentBits;
        if (Services().EvaluateLinks)
            Services().EvaluateLinks(detail.talentBits, roleIndex, detail.equipSlots, rec);
        if (lastPowerFormation == selectedFormation)
        {
            const uint8_t previous = slotRoleIds[static_cast<size_t>(j)] == view.roleId ? oldBits : uint8_t{0};
            slotRoleIds[static_cast<size_t>(j)] = view.roleId;
            for (int32_t k = 0; row.talentIds && k < row.talentIds->GetLength(); ++k)
            {
                const uint16_t id = (*row.talentIds)[k];
                if (id == 0)
                    continue;
                const TalentRow link = ConfigTables::GetTalentRow(id);
                if (!Win13AnnouncedKind(link.value3) || !Win13TestBit(detail.talentBits, k + 1) || Win13TestBit(previous, k + 1))
                    continue;
                auto entry = std::find_if(announcements.begin(), announcements.end(),
                                          [&](const Win13LinkAnnouncement& a) { return a.roleId == row.id; });
                if (entry == announcements.end())
                    entry = announcements.insert(announcements.end(), Win13LinkAnnouncement{row.id, {}});
                entry->linkIds.push_back(id);
            }
        }
        detail = RoleCalc::ComputeDetail(view, detail, fight);
    }
    int32_t total = 0;
    for (const RoleDetailRecord& d : slotDetails)
        total += d.power;
    if (total != lastPower && Services().ShowPowerChange)
        Services().ShowPowerChange(lastPower, total);
    lastPower = total;
    lastPowerFormation = selectedFormation;
    for (const Win13LinkAnnouncement& a : announcements)
    {
        std::u16string names;
        for (size_t i = 0; i < a.linkIds.size(); ++i)
        {
            if (i > 0)
                names += kLinkSeparator;
            const Ref<String> name = GameText::GetText(static_cast<int32_t>(ConfigTables::GetTalentRow(a.linkIds[i]).value2));
            names += name ? std::u16string(name->View()) : std::u16string();
        }
        Ref<String> who = GameUtil::IsMainRoleId(a.roleId)
                              ? player->GetPlayerName()
                              : GameText::GetText(static_cast<int32_t>(ConfigTables::GetRoleRow(a.roleId).nameTextId));
        Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(2);
        (*args)[0] = who;
        (*args)[1] = String::New(names);
        GameUtil::ShowMessage(GameText::GetText(kLinkAnnouncementText, args), kMessageNotice);
    }
}

float Win13Ctrl::FactorForLevel(uint8_t grade) { return grade == 2 ? 1.2f : grade == 3 ? 1.5f : 1.0f; }

bool Win13Ctrl::PostMatchesRole(int32_t post) const
{
    if (post < 0 || post >= kSlotCount)
        return false;
    const PostRecord& p = posts[static_cast<size_t>(post)];
    const PlacementRow prow = ConfigTables::GetPlacementRow(p.rowId);
    const RoleRow roleRow = ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(p.roleIndex).roleId);
    return (prow.kind == 2 && prow.matchId == roleRow.characterId) || (prow.kind == 1 && prow.matchId == roleRow.category);
}

float Win13Ctrl::GetPostFactor(int32_t post) const
{
    if (!PostMatchesRole(post))
        return 1.0f;
    return FactorForLevel(ConfigTables::GetPlacementRow(posts[static_cast<size_t>(post)].rowId).boost);
}
} // namespace Game
