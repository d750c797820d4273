#include "Game/Module15/Win90ConditionCache.h"

#include "Game/Module15/FeatureQueries.h"
#include "Game/Module15/Win90Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"

#include <algorithm>

namespace Game
{
bool Win90ConditionCache::TryGet(int32_t key, CondValue& value) const
{
    auto it = values.find(key);
    if (it == values.end())
        return false;
    value = it->second;
    return true;
}

CondValue Win90ConditionCache::GetPlayerValue(uint8_t kind, uint16_t target)
{
    PlayerData* player = PlayerData::Instance();
    int32_t key = target * 100 + kind;
    int32_t value = 0;
    switch (kind)
    {
    case 1: value = player->HasFlag(target) ? 1 : 0; break;
    case 6:
        key = 6;
        value = player->GetLevel();
        break;
    case 10:
    {
        CondValue known;
        if (TryGet(kCounterKey, known))
            return known;
        Win90Ctrl::SendCounterRequest(18, 2);
        return CondValue(CondValue::kUnresolved, 0);
    }
    case 14: value = player->HasFlagB(target) ? 1 : 0; break;
    default: break;
    }
    values[key] = CondValue(kind, value);
    return values[key];
}

CondValue Win90ConditionCache::GetCount(uint8_t kind, uint8_t a, bool refresh)
{
    const int32_t key = a * 100 + kind;
    if (refresh)
    {
        PlayerData* player = PlayerData::Instance();
        int32_t value = 0;
        switch (kind)
        {
        case 17: value = GameUtil::CountInventoryMatches(a); break;
        case 18: value = player->CountRolesByGrade(a, true); break;
        case 19: value = player->CountRolesByStepTier(a, true); break;
        case 21: value = player->CountRolesWithLevel(a); break;
        default: break;
        }
        values[key] = CondValue(kind, value);
    }
    CondValue v(CondValue::kUnresolved, 0);
    TryGet(key, v);
    return v;
}

void Win90ConditionCache::Ask(uint8_t a, uint8_t id)
{
    // The answer goes to the controller's cache, which may have been replaced by then.
    auto answer = [a](bool ok, uint8_t answered, uint16_t value) {
        if (Win90Ctrl::HasInstance())
            Win90Ctrl::Instance()->GetCache().OnQueryReply(a, ok, answered, value);
    };
    if (a == 2)
        FeatureQueries::Value114(id, answer);
    else
        FeatureQueries::Value119(id, answer);
}

CondValue Win90ConditionCache::GetQueried(uint8_t, uint8_t a, uint8_t b, bool query)
{
    if (query && (a == 2 || a == 3))
    {
        if (std::find(pending.begin(), pending.end(), b) == pending.end())
            pending.push_back(b);
        Ask(a, b);
    }
    CondValue v(CondValue::kUnresolved, 0);
    TryGet(b * 1000 + 160 + a, v);
    return v;
}

void Win90ConditionCache::OnQueryReply(uint8_t a, bool ok, uint8_t id, uint16_t value)
{
    if (!ok)
        return;
    // The reply holds one id: the first pending id it answers is settled.
    auto it = std::find(pending.begin(), pending.end(), id);
    if (it == pending.end())
        return;
    values[id * 1000 + 160 + a] = CondValue(id, value);
    pending.erase(it);
    if (!pending.empty())
        Ask(a, pending.front());
}
} // namespace Game
