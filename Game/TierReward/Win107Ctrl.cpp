#include "Game/TierReward/Win107Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/Text/TextArgs.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Delegate.h"

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Win107Ctrl) {}

void Win107Ctrl::Show(uint16_t taskListId, int32_t shownValue, bool openWindow)
{
    const Ref<Array<RewardTier>> items = ConfigTables::GetFeatureList(taskListId);
    value = shownValue;
    tiers.clear();
    for (const RewardTier& item : *items)
    {
        if (item.A() == 0)
            continue;
        tiers.push_back(Win107Tier{item.A(), item.B(), ConfigTables::GetRewardGroup(item.C())});
    }
    if (openWindow)
        UIManager::Open(kWindow, {});
}

Win107Tier Win107Ctrl::GetTier(int32_t i) const
{
    return i >= 0 && i < TierCount() ? tiers[static_cast<size_t>(i)] : Win107Tier{};
}

int32_t Win107Ctrl::NextTierIndex() const
{
    if (value == 0)
        return -1;
    for (int32_t i = 0; i < TierCount(); ++i)
        if (static_cast<uint32_t>(tiers[static_cast<size_t>(i)].target) >= static_cast<uint32_t>(value))
            return i;
    return -1;
}

Ref<String> Win107Ctrl::ValueText() const
{
    return TextArgs::Text(99258, Win106Ctrl::FormatPositiveCount(value));
}

Ref<IEnumerator> RankRewardRoutine(uint16_t entryId)
{
    const FeatureRow requirement = ConfigTables::GetFeatureRow(entryId);
    Win106Ctrl::Instance()->SendMod15Sub101(2, entryId);
    co_yield MiscUtil::WaitForCondition(Func<bool>::New([] { return Win106Ctrl::Instance()->IsOwnRankReady(); }));
    Win107Ctrl::Instance()->Show(requirement.ListId(), Win106Ctrl::Instance()->GetOwnRecord().GetRank(), true);
}
} // namespace Game
