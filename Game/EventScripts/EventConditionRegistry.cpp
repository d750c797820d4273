#include "Game/EventScripts/EventConditionRegistry.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/FeatureGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Platform/Managed/DateTime.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
EventConditionRegistry::EventConditionRegistry() { RegisterAll(); }

void EventConditionRegistry::RegisterAll()
{
    using R = EventConditionRegistry;
    const std::pair<int32_t, Handler> all[] = {
        {1, &R::CondAlways},
        {101, &R::CondDateTime},
        {108, &R::CondItemCount},
        {114, &R::CondPlayerFlags},
        {115, &R::CondPlayerCounters},
        {116, &R::CondPlayerFlagsB},
        {117, &R::CondPlayerTier},
        {121, &R::CondAlways},
        {122, &R::CondSceneUnits},
        {123, &R::CondAlways},
        {124, &R::CondAlways},
        {159, &R::CondAlways},
        {160, &R::CondServer},
        {161, &R::CondServer},
        {168, &R::CondFeatureOpen},
        {169, &R::CondServer},
    };
    for (const auto& [id, handler] : all)
        m_Handlers[id] = handler;
}

int32_t EventConditionRegistry::CountHandlers() const
{
    int32_t n = 0;
    for (Handler h : m_Handlers)
        n += h != nullptr;
    return n;
}

bool EventConditionRegistry::Evaluate(ZorvoEngine::GameObject* target, EventContext& context, const ScriptParams& c)
{
    try
    {
        const int32_t id = c[0];
        if (id < 0 || id >= kCapacity)
        {
            context.code = kScriptBroken;
            return false;
        }
        if (!m_Handlers[id])
        {
            context.code = kScriptStop;
            return false;
        }
        return (this->*m_Handlers[id])(target, context, c);
    }
    catch (const ScriptDataError&)
    {
        context.code = kScriptBroken;
        return false;
    }
}

bool EventConditionRegistry::CheckStage(ZorvoEngine::GameObject* target, const EventScriptRow& row, const EventStage& stage,
                                        EventContext& context)
{
    if (stage.value1 == 255 || stage.value2 == 255)
    {
        context.code = kScriptBroken;
        return false;
    }
    if (stage.value1 > stage.value2)
        return true;
    for (int32_t i = stage.value1; i <= stage.value2; ++i)
    {
        ScriptParams c;
        try
        {
            c = ScriptEntry(row.ListA, i);
        }
        catch (const ScriptDataError&)
        {
            context.code = kScriptBroken;
            return false;
        }
        if (!Evaluate(target, context, c))
            return false;
    }
    return true;
}

bool EventConditionRegistry::Compare(int32_t op, int32_t actual, int32_t threshold)
{
    switch (op)
    {
        case 1: return actual >= threshold;
        case 2: return actual == threshold;
        case 3: return actual <= threshold;
        case 4: return actual != threshold;
        case 5: return actual < threshold;
        case 6: return actual > threshold;
        default: return false;
    }
}

bool EventConditionRegistry::CompareU(int32_t op, uint32_t actual, int32_t threshold)
{
    const int64_t a = actual;
    const int64_t t = threshold;
    switch (op)
    {
        case 1: return a >= t;
        case 2: return a == t;
        case 3: return a <= t;
        case 4: return a != t;
        case 5: return a < t;
        case 6: return a > t;
        default: return false;
    }
}

bool EventConditionRegistry::CompareF(int32_t op, float actual, float threshold)
{
    switch (op)
    {
        case 1: return actual >= threshold;
        case 2: return actual == threshold;
        case 3: return actual <= threshold;
        case 4: return actual != threshold;
        case 5: return actual < threshold;
        case 6: return actual > threshold;
        default: return false;
    }
}

// ---- Conditions the client leaves to the server ----

bool EventConditionRegistry::CondServer(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams&)
{
    context.code = kScriptStop;
    return false;
}

// ---- Time ----

bool EventConditionRegistry::CondDateTime(ZorvoEngine::GameObject*, EventContext&, const ScriptParams& c)
{
    c[20]; // the array must reach position 20
    const System::DateTime now = ConfigTables::GetServerTime();
    const int32_t weekday = c[6];
    if (weekday >= 1 && weekday <= 7)
    {
        int32_t today = static_cast<int32_t>(now.get_DayOfWeek());
        if (today == 0)
            today = 7;
        if (today != weekday)
            return false;
    }
    const int32_t parity = c[7];
    if (parity == 1 && now.get_Day() % 2 == 0)
        return false;
    if (parity == 2 && now.get_Day() % 2 != 0)
        return false;
    const int32_t parts[5] = {now.get_Year(), now.get_Month(), now.get_Day(), now.get_Hour(), now.get_Minute()};
    for (int32_t i = 0; i < 5; ++i)
        if (c.IsSet(11 + i) && !(parts[i] >= c[11 + i]))
            return false;
    for (int32_t i = 0; i < 5; ++i)
        if (c.IsSet(16 + i) && !(parts[i] <= c[16 + i]))
            return false;
    return true;
}

// ---- Set conditions ----

bool EventConditionRegistry::CondPlayerFlags(ZorvoEngine::GameObject*, EventContext&, const ScriptParams& c)
{
    if (c[1] != 1 || ScriptUnset(c[6]))
        return false;
    const int32_t mode = c[2];
    if (mode < 1 || mode > 3)
        return false;
    const PlayerData* player = PlayerData::Instance();
    for (int32_t i = 0; i < 5; ++i)
    {
        if (ScriptUnset(c[6 + i]))
            return mode != 3;
        const bool match = player->HasFlag(ScriptLow16(c[6 + i])) == (c[11 + i] == 1);
        if (mode == 1 && !match)
            return false;
        if (mode == 2 && match)
            return false;
        if (mode == 3 && match)
            return true;
    }
    return mode != 3;
}

// Modes 2 and 3 of this set walk the list as the first set does (a plain "none" and "any" test).
bool EventConditionRegistry::CondPlayerFlagsB(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (c[1] != 1)
    {
        context.code = kScriptStop;
        return false;
    }
    const int32_t mode = c[2];
    if (mode < 1 || mode > 3 || ScriptUnset(c[6]))
    {
        context.code = kScriptBroken;
        return false;
    }
    const PlayerData* player = PlayerData::Instance();
    for (int32_t i = 0; i < 5; ++i)
    {
        if (ScriptUnset(c[6 + i]) || ScriptUnset(c[11 + i]))
            return mode != 3;
        const bool match = player->HasFlagB(ScriptLow16(c[6 + i])) == (c[11 + i] == 1);
        if (mode == 1 && !match)
            return false;
        if (mode == 2 && match)
            return false;
        if (mode == 3 && match)
            return true;
    }
    return mode != 3;
}

bool EventConditionRegistry::CondSceneUnits(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    const int32_t mode = c[1];
    if (mode < 1 || mode > 3 || ScriptUnset(c[11]) || ScriptUnset(c[21]))
    {
        context.code = kScriptBroken;
        return false;
    }
    SceneUnitManager* units = SceneUnitManager::Instance();
    for (int32_t i = 0; i < 5; ++i)
    {
        if (ScriptUnset(c[11 + i]) || ScriptUnset(c[21 + i]))
            return mode != 3;
        const bool match = units->IsUnitPresent(ScriptLow16(c[11 + i])) == (c[21 + i] == 1);
        if (mode == 1 && !match)
            return false;
        if (mode == 2 && match)
            return false;
        if (mode == 3 && match)
            return true;
    }
    return mode != 3;
}

// ---- Value lists ----

// Operator 7 ("any entry") has no comparison of its own: no entry passes, so it is false.
bool EventConditionRegistry::CondItemCount(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (ScriptUnset(c[1]) || ScriptUnset(c[2]) || ScriptUnset(c[7]))
    {
        context.code = kScriptBroken;
        return false;
    }
    if (c[1] != 1)
    {
        context.code = kScriptStop;
        return false;
    }
    const int32_t op = c[6];
    if (op < 1 || op > 7)
    {
        context.code = kScriptBroken;
        return false;
    }
    const int32_t idPos[9] = {2, 3, 4, 5, 11, 12, 13, 14, 15};
    const int32_t countPos[9] = {7, 8, 9, 10, 16, 17, 18, 19, 20};
    for (int32_t e = 0; e < 9; ++e)
    {
        const int32_t id = c[idPos[e]];
        const int32_t count = c[countPos[e]];
        if (ScriptUnset(id) || ScriptUnset(count))
            continue;
        const bool pass = Compare(op, GameUtil::CountItem(ScriptLow16(id)), count);
        if (op == 7 && pass)
            return true;
        if (op != 7 && !pass)
            return false;
    }
    return op != 7;
}

bool EventConditionRegistry::CondPlayerCounters(ZorvoEngine::GameObject*, EventContext&, const ScriptParams& c)
{
    if (c[1] != 1)
        return false;
    const int32_t op = c[2] & 0xFFFF;
    if (op < 1 || op > 6 || ScriptUnset(c[6]))
        return false;
    const PlayerData* player = PlayerData::Instance();
    for (int32_t i = 0; i < 5; ++i)
    {
        if (ScriptUnset(c[6 + i]))
            return true;
        if (ScriptUnset(c[11 + i]))
            return false;
        if (!Compare(op, player->GetCounter(ScriptLow16(c[6 + i])).Value, c[11 + i]))
            return false;
    }
    return true;
}

// ---- Player ----

bool EventConditionRegistry::CondPlayerTier(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    const int32_t op = c[2];
    const int32_t tier = c[3];
    if (op < 1 || op > 6 || tier < 1 || tier > 15)
    {
        context.code = kScriptBroken;
        return false;
    }
    return Compare(op, PlayerData::Instance()->GetTier(), tier);
}

// ---- World ----

bool EventConditionRegistry::CondFeatureOpen(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (c[1] != 1)
    {
        context.code = kScriptStop;
        return false;
    }
    return !GameUtil::IsFeatureClosedById(c[2], true);
}
} // namespace Game
