#include "Game/Module15Lists/ActivePackage.h"

#include "Game/Data/ConfigTables.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(ActivePackage, "Assembly-CSharp.dll", "", "ActivePackage") {}

RewardTierRow ActivePackage::GetRewardList() const
{
    RewardTierRow list{};
    list.id = requirement.ListId();
    list.tiers = ConfigTables::GetFeatureList(requirement.ListId());
    return list;
}
} // namespace Game
