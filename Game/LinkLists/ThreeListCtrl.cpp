#include "Game/LinkLists/ThreeListCtrl.h"

#include "Game/Badges/BadgeCheckerRegistry.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/FeatureGates.h"
#include "Game/UI/GameUi.h"

#include <algorithm>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(ThreeListCtrl) {}

void ThreeListCtrl::InstallHooks()
{
    ConfigTables::Hooks().LinkTableFilled = [] { ThreeListCtrl::Instance()->BuildLists(); };
}

void ThreeListCtrl::BuildLists()
{
    list1.clear();
    list2.clear();
    list3.clear();
    const Ref<Dictionary<uint16_t, FeatureRow>> table = ConfigTables::LinkRows();
    if (!table)
        return;
    for (auto entry : *table)
    {
        const FeatureRow& row = entry.Value;
        if (row.Kind() != kLinkKind)
            continue;
        switch (row.Side())
        {
        case 1: list1.push_back(row); break;
        case 2: list2.push_back(row); break;
        case 3: list3.push_back(row); break;
        default: break;
        }
    }
}

const std::vector<FeatureRow>* ThreeListCtrl::ListOf(int32_t n) const
{
    switch (n)
    {
    case 1: return &list1;
    case 2: return &list2;
    case 3: return &list3;
    default: return nullptr;
    }
}

int32_t ThreeListCtrl::CountOfList(int32_t n) const
{
    const std::vector<FeatureRow>* list = ListOf(n);
    return list ? static_cast<int32_t>(list->size()) : 0;
}

FeatureRow ThreeListCtrl::GetItem(int32_t index) const
{
    const std::vector<FeatureRow>* list = ListOf(current);
    if (!list || index < 0 || index >= static_cast<int32_t>(list->size()))
        return FeatureRow{};
    return (*list)[static_cast<size_t>(index)];
}

bool ThreeListCtrl::IsRowLocked(const FeatureRow& row, bool showMessage)
{
    return GameUtil::IsRowLocked(RowRequirement{row.Key(), row.LevelReq(), row.TierReq()}, showMessage);
}

bool ThreeListCtrl::RowHasBadge(const FeatureRow& row)
{
    BadgeChecker* checker = BadgeCheckerRegistry::Get(row.BadgeKey(0), row.BadgeKey(1));
    if (!checker->IsPolled())
        checker->Recheck();
    return checker->HasBadge();
}

bool ThreeListCtrl::HasBadge(int32_t n) const
{
    const std::vector<FeatureRow>* list = ListOf(n);
    if (!list)
        return false;
    for (const FeatureRow& row : *list)
        if (!IsRowLocked(row, false) && RowHasBadge(row))
            return true;
    return false;
}

int32_t ThreeListCtrl::GridRowCount() const
{
    const int32_t items = std::max(6, CurrentCount());
    return (items + 1) / 2;
}

void ThreeListCtrl::ClickItem(int32_t k) const
{
    const FeatureRow row = GetItem(k);
    if (row.Key() == 4 && GameUtil::IsFeatureClosedById(28, true))
        return;
    if (IsRowLocked(row, true))
        return;
    GameUtil::JumpToPacked(static_cast<uint32_t>(row.Param(9)), [](int32_t type) {
        if (type == 2)
            UIManager::BackToMain();
    });
}
} // namespace Game
