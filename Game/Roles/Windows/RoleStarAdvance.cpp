#include "Game/Roles/Windows/RoleStarAdvance.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using System::Array;
using namespace RoleFields;

namespace
{

template<class F>
auto Weakly(const std::shared_ptr<RoleStarAdvance*>& self, F f)
{
    return [link = std::weak_ptr<RoleStarAdvance*>(self), f](auto&&... args) {
        if (std::shared_ptr<RoleStarAdvance*> panel = link.lock())
            f(**panel, args...);
    };
}
} // namespace

std::array<int32_t, 5> RoleStarAdvance::BaseValues(const RoleRecord& record)
{
    RoleDetailRecord detail = NewRecord<RoleDetailRecord>();
    RoleCalc::ComputeDetailPrimaries(detail, StatBonusSet{}, record);
    std::array<int32_t, 5> values{};
    const int32_t order[5] = {1, 2, 4, 3, 5};
    for (int32_t i = 0; i < 5; ++i)
        values[static_cast<size_t>(i)] = static_cast<int32_t>(RoleCalc::DetailValue(detail, order[i]));
    return values;
}

bool RoleStarAdvance::IsMainCharacter(uint8_t roleIndex, const RoleRecord& record)
{
    return roleIndex == 0 && (record.roleId == 1 || record.roleId == 2);
}

void RoleStarAdvance::Show()
{
    if (firstShow)
    {
        firstShow = false;
        ClearMaterials();
    }
    Ref<Array<uint8_t>> ids = Array<uint8_t>::New(static_cast<int32_t>(kEntryIds.size()));
    std::copy(kEntryIds.begin(), kEntryIds.end(), ids->begin());
    Mod3Sub30Ctrl::Instance()->QueryMany(
        ids, Weakly(m_Self, [](RoleStarAdvance& p, bool ok, const Ref<Array<uint8_t>>& got) { p.OnEntriesQueried(ok, got); }),
        false, nullptr);
}

void RoleStarAdvance::OnEntriesQueried(bool ok, const Ref<Array<uint8_t>>& ids)
{
    if (!ok || !ids.Get())
        return;
    // The counters follow the entries in the order asked.
    for (int32_t i = 0; i < ids->GetLength() && i < static_cast<int32_t>(entryCounters.size()); ++i)
        entryCounters[static_cast<size_t>(i)] = Mod3Sub30Ctrl::Instance()->GetCountA((*ids)[i]);
}

void RoleStarAdvance::ClearMaterials() { RoleListFilter::Instance()->materialSlots.fill(255); }

void RoleStarAdvance::Refresh(uint8_t roleIndex)
{
    RoleListFilter* filter = RoleListFilter::Instance();
    const PlayerData* player = PlayerData::Instance();
    if (filter->GetSelectedRole() != lastRole)
    {
        ClearMaterials();
        lastRole = filter->GetSelectedRole();
    }
    satisfiedCount = 0;
    role = roleIndex;
    record = player->GetRole(roleIndex);
    row = ConfigTables::GetRoleRow(record.roleId);
    star = Star(record);
    mainCharacter = IsMainCharacter(roleIndex, record);
    currentValues = BaseValues(record);
    nextStar = star;
    if (star < kMaxStar)
    {
        if (star >= 1)
            cost = entryCounters[static_cast<size_t>(star - 1)];
        nextStar = static_cast<uint8_t>(star + 1);
    }
    RoleRecord next = record;
    next.rank = nextStar;
    nextValues = BaseValues(next);

    const Ref<Array<ValueTag>> needs = ConfigTables::GetStarRequirements(record);
    // Copies of the role other than itself that the picker could offer.
    const int32_t otherCopies = RoleListFilter::CountRolesWithId(record.roleId, 1) - (Busy(record) == 0 ? 1 : 0);
    for (int32_t i = 0; i < 4; ++i)
    {
        StarRequirementSlot& slot = slots[static_cast<size_t>(i)];
        slot = StarRequirementSlot{};
        const ValueTag need = i < needs->GetLength() ? needs->Data()[i] : ValueTag{};
        slot.itemId = need.value;
        slot.count = need.tag;
        if (star >= kMaxStar || need.value == 0 || (need.value != kRoleMaterial && mainCharacter))
            slot.kind = StarRequirementSlot::kPlaceholder, slot.satisfied = true;
        else if (need.value == kRoleMaterial)
        {
            slot.kind = StarRequirementSlot::kRoleCopy;
            const uint8_t picked = filter->materialSlots[static_cast<size_t>(i)];
            if (picked == 255)
                slot.candidates = otherCopies > 0;
            else
            {
                slot.satisfied = true;
                slot.pickedStar = Star(player->GetRole(picked));
            }
        }
        else
        {
            slot.kind = StarRequirementSlot::kItem;
            slot.owned = GameUtil::CountItem(need.value);
            slot.satisfied = slot.owned >= need.tag;
        }
        satisfiedCount = static_cast<uint8_t>(satisfiedCount + (slot.satisfied ? 1 : 0));
    }
    requirementsShown = star < kMaxStar && !mainCharacter;
}

void RoleStarAdvance::OnAdvanceClick()
{
    const RoleRecord advanced = PlayerData::Instance()->GetRole(role);
    // Any picked copy above its grade + 1 asks first: its higher star is given up with it.
    bool ask = false;
    for (uint8_t picked : RoleListFilter::Instance()->materialSlots)
    {
        if (picked == 255)
            continue;
        const RoleRecord m = PlayerData::Instance()->GetRole(picked);
        ask = ask || Star(m) > Grade(ConfigTables::GetRoleRow(m.roleId)) + 1;
    }
    if (!ask)
    {
        RequestAdvance(advanced);
        return;
    }
    GameUtil::ShowDialog3(GameText::GetText(kTextConfirmTitle), GameText::GetText(kTextConfirm), System::String::Empty(), nullptr,
                          System::String::Empty(), Weakly(m_Self, [advanced](RoleStarAdvance& p) { p.RequestAdvance(advanced); }),
                          4);
}

void RoleStarAdvance::RequestAdvance(const RoleRecord& advanced)
{
    const uint8_t s = Star(advanced);
    if (s < 1 || s >= kMaxStar)
        return; // no entry advances from star 0 or past 7
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kEntryIds[static_cast<size_t>(s - 1)],
        Weakly(m_Self, [](RoleStarAdvance& p, bool ok, const Ref<Array<uint8_t>>& ids) { p.OnEntryQueried(ok, ids); }), true, 0);
}

void RoleStarAdvance::OnEntryQueried(bool ok, const Ref<Array<uint8_t>>& ids)
{
    if (!ok || !ids.Get() || ids->GetLength() == 0)
        return;
    const std::array<uint8_t, 4>& materials = RoleListFilter::Instance()->materialSlots;
    Ref<Array<uint8_t>> payload = Array<uint8_t>::New(5);
    (*payload)[0] = role;
    for (int32_t i = 0; i < 4; ++i)
        (*payload)[i + 1] = materials[static_cast<size_t>(i)];
    Mod3Sub30Ctrl::Instance()->Use((*ids)[0], payload, Weakly(m_Self, [](RoleStarAdvance& p, bool done) { p.OnAdvanceDone(done); }),
                                   1);
}

void RoleStarAdvance::OnAdvanceDone(bool ok)
{
    if (!ok)
    {
        TextArgs::NoticeText(kTextFailed);
        return;
    }
    ShowResult();
    ClearMaterials();
    Refresh(role);
    if (onAdvanced)
        onAdvanced();
}

void RoleStarAdvance::ShowResult()
{
    PlayerData* player = PlayerData::Instance();
    RoleRecord updated = player->GetRole(role);
    resultStar = static_cast<uint8_t>(Star(updated) + 1);
    updated.rank = resultStar;
    player->SetRole(role, updated, true);
    unlockedAction = 0;
    if (resultStar >= 4 && resultStar <= 6 && role != 0)
        unlockedAction = ActionAt(updated, resultStar - 2).skillId;
}
} // namespace Game
