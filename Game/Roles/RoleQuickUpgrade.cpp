#include "Game/Roles/RoleQuickUpgrade.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"

#include <algorithm>

namespace Game
{
namespace
{
struct Planner
{
    const QuickUpgradeInputs& in;
    QuickUpgradePlan& out;
    int64_t budget;

    int64_t Planned(size_t v) const { return int64_t{in.actionLevels[v]} + out.actionPlan[v]; }

    // One level for every action at or below the level (all actions when below is negative),
    // each paying 100 x its planned level; false, with nothing changed, when the budget does not
    // carry them all.
    bool RaisePass(int64_t atOrBelow)
    {
        int64_t b = budget;
        for (size_t v = 0; v < out.actionPlan.size(); ++v)
            if (atOrBelow < 0 || Planned(v) <= atOrBelow)
            {
                const int64_t cost = Planned(v) * 100;
                if (b < cost)
                    return false;
                b -= cost;
            }
        for (size_t v = 0; v < out.actionPlan.size(); ++v)
            if (atOrBelow < 0 || Planned(v) <= atOrBelow)
            {
                budget -= Planned(v) * 100;
                ++out.actionPlan[v];
            }
        return true;
    }
};
} // namespace

QuickUpgradeInputs QuickUpgradePlanner::InputsFor(uint8_t roleIndex)
{
    const PlayerData* player = PlayerData::Instance();
    const RoleRecord record = player->GetRole(roleIndex);
    QuickUpgradeInputs in;
    in.money = player->GetCurrency3();
    in.pool = player->GetCurrency4();
    in.roleLevel = record.level;
    in.mainRoleLevel = player->GetRole(0).level;
    in.levelDivisor = RoleListFilter::Instance()->levelDivisor;
    in.levelExp = [](uint16_t level) { return ConfigTables::GetLevelRow(level).threshold2; };
    const int32_t count = record.skills ? record.skills->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const RoleSkill action = (*record.skills)[i];
        if (action.skillId == 0 || !RoleListFilter::IsActionSlotOpen(i, Star(record)))
            break;
        in.actionLevels.push_back(action.skillLevel);
    }
    return in;
}

QuickUpgradePlan QuickUpgradePlanner::Plan(const QuickUpgradeInputs& in)
{
    QuickUpgradePlan out;
    out.actionPlan.assign(in.actionLevels.size(), 0);
    Planner p{in, out, int64_t{in.money}};
    const size_t n = in.actionLevels.size();
    int64_t pool = in.pool;
    bool costStop = false;

    auto firstLevel = [&] { return n ? static_cast<uint16_t>(p.Planned(0)) : uint16_t{0}; };

    // Level the lowest actions with the next ones up.
    std::vector<uint16_t> sorted = in.actionLevels;
    std::sort(sorted.begin(), sorted.end());
    for (size_t t = 0; !costStop && t + 1 < n; ++t)
        for (int64_t u = sorted[t]; u < sorted[t + 1]; ++u)
            if (!p.RaisePass(u))
            {
                costStop = true;
                break;
            }

    // All together up to the role's level.
    if (!costStop && n)
        for (int64_t pass = int64_t{in.roleLevel} - p.Planned(0); pass > 0; --pass)
            if (!p.RaisePass(-1))
            {
                costStop = true;
                break;
            }

    // The role's level with all its actions. Every action pays the same for a role level, so a
    // level is checked and paid at once and the actions get their levels when the loop ends.
    if (!costStop)
    {
        int64_t level = in.roleLevel;
        uint32_t added = 0;
        for (;;)
        {
            if (level >= in.mainRoleLevel)
            {
                out.capped = true;
                break;
            }
            if (added == kMaxRoleLevels)
            {
                costStop = true;
                break;
            }
            const int64_t actionsCost = level * 100 * static_cast<int64_t>(n);
            if (p.budget < actionsCost)
            {
                costStop = true;
                break;
            }
            const int64_t afterActions = p.budget - actionsCost;
            const int64_t exp = in.levelExp ? in.levelExp(static_cast<uint16_t>(level)) : 0;
            const int64_t price = int64_t{in.levelDivisor} * (int64_t{in.roleLevel} + added);
            if (pool >= exp && afterActions >= price)
            {
                ++added;
                p.budget = afterActions - price;
                pool -= exp;
                ++level;
                continue;
            }
            if (p.budget == int64_t{in.money})
            {
                if (afterActions < price)
                    out.messages.push_back(kTextNothingAffordable);
                if (pool < exp)
                    out.messages.push_back(kTextPoolShort);
                out.actionPlan.assign(n, 0);
                return out;
            }
            costStop = true;
            break;
        }
        out.roleLevels = static_cast<uint8_t>(added);
        for (uint16_t& planned : out.actionPlan)
            planned = static_cast<uint16_t>(planned + added);
    }

    if (costStop && p.budget == int64_t{in.money})
    {
        out.messages.push_back(kTextNothingAffordable);
        return out;
    }
    out.moneyLeft = p.budget;
    out.poolLeft = pool;
    out.actionLevel = firstLevel();
    return out;
}

QuickUpgradeDialog QuickUpgradePlanner::Dialog(const QuickUpgradePlan& plan, uint32_t money, uint32_t pool)
{
    QuickUpgradeDialog d;
    const int64_t spentMoney = int64_t{money} - plan.moneyLeft;
    const int64_t spentPool = int64_t{pool} - plan.poolLeft;
    if (plan.capped && spentMoney == 0)
    {
        d.messageText = kTextCappedNothingSpent;
        return d;
    }
    if (plan.capped || plan.roleLevels != 0)
    {
        d.textId = plan.capped ? kTextCapped : kTextWithLevels;
        d.args = {plan.actionLevel, spentPool, spentMoney};
        d.runsLevelStep = true;
        return d;
    }
    d.textId = kTextActionsOnly;
    d.args = {plan.actionLevel, spentMoney};
    return d;
}
} // namespace Game
