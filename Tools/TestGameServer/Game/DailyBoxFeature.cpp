// Window 109's reward boxes bought (priced actions 171-178, one a box by its place in the box list,
// RewardTierRow 6). Their prices are the rules' "priced" entries of those actions, told whenever the
// window asks (3,30). A box is bought as the window allows it: by a player of the rules'
// "dailyBoxes/buyingTier" tier or more, the boxes before it claimed, itself not yet claimed; the price
// paid, the box's reward group into the bag (told with its reward list, as a claim is), its claimed
// flag set. The boxes claimed by the day's points are the tasks' (4,19).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace DailyBoxRules
{
constexpr uint8_t kFirstAction = 171;
constexpr uint8_t kBoxes = 8;
constexpr int64_t kBoxList = 6;
// The reason of a box's reward list, the same as a box claimed by the day's points.
constexpr uint8_t kBoxReason = 3;

Json Tiers(Request& r)
{
    const Json* list = r.Content().Row("RewardTierRow", kBoxList);
    return list && list->contains("tiers") && (*list)["tiers"].is_array() ? (*list)["tiers"] : Json::array();
}

bool Claimed(Request& r, const Json& tier)
{
    const int64_t flag = GameContent::Int(tier, "value4");
    return flag != 0 && HasFlag(r, static_cast<int>(flag));
}

// The use of action 171 + box: nothing after the param.
uint8_t Buy(Request& r, uint8_t box, const PricedOffer& offer)
{
    if (!r.In().End())
        return PricedResult::kBadRequest;
    const Json tiers = Tiers(r);
    if (box >= tiers.size() || GameContent::Int(tiers[box], "threshold") == 0)
    {
        r.Note("box " + std::to_string(box) + " is not one of window 109's boxes");
        return PricedResult::kBadRequest;
    }
    const auto self = Self(r);
    const int64_t tier = self ? GameContent::Int(self->profile, "tier") : 0;
    if (tier < r.Content().RuleInt("dailyBoxes/buyingTier", 0))
    {
        r.Note("box " + std::to_string(box) + " is not for sale at tier " + std::to_string(tier));
        return PricedResult::kNotNow;
    }
    for (uint8_t earlier = 0; earlier <= box; ++earlier)
        if (Claimed(r, tiers[earlier]) == (earlier == box))
        {
            r.Note("box " + std::to_string(box) + (earlier == box ? " is claimed already" : " comes before an earlier box is claimed"));
            return PricedResult::kNotNow;
        }
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    const Rewards rewards = RewardGroup(r.Content(), GameContent::Int(tiers[box], "rewardGroupId"));
    if (!Give(r, rewards))
    {
        r.Note("the rewards of box " + std::to_string(box) + " do not fit the bag");
        return PricedResult::kNotNow;
    }
    TellRewards(r, kBoxReason, rewards);
    if (const int64_t flag = GameContent::Int(tiers[box], "value4"); flag != 0)
        SetFlag(r, static_cast<int>(flag), true);
    return PricedResult::kDone;
}
} // namespace DailyBoxRules

void RegisterDailyBoxes(GameRules& rules)
{
    using namespace DailyBoxRules;
    for (uint8_t box = 0; box < kBoxes; ++box)
    {
        const auto id = static_cast<uint8_t>(kFirstAction + box);
        rules.Priced(id, {[id](Request& r, uint16_t, PricedOffer& o) { return RuleOffer(r.Content(), id, o); },
                          [box](Request& r, uint16_t, const PricedOffer& o) { return Buy(r, box, o); }});
    }
}
} // namespace Tools::Game
