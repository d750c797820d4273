#include "Game/EventScripts/EventConditionRegistry.h"

#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Battle/BattleUnitView.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Module4/Mod4Sub110Ctrl.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneTriggerManager.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/FeatureGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Platform/Managed/DateTime.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <vector>

namespace Game
{
namespace
{
// The set walk of conditions 114, 116 and 122: at most five entries (id at idPos + i, expected
// state at statePos + i, 1 = true); the list ends at an unset id (and, with stateEnds, at an unset
// state). Mode 1: every entry matches; 2: none does; 3: at least one does.
template<class Params, class Test>
bool WalkSet(const Params& c, int32_t mode, int32_t idPos, int32_t statePos, bool stateEnds, Test value)
{
    for (int32_t i = 0; i < 5; ++i)
    {
        if (ScriptUnset(c[idPos + i]) || (stateEnds && ScriptUnset(c[statePos + i])))
            return mode != 3;
        const bool match = value(ScriptLow16(c[idPos + i])) == (c[statePos + i] == 1);
        if (mode == 1 && !match)
            return false;
        if (mode == 2 && match)
            return false;
        if (mode == 3 && match)
            return true;
    }
    return mode != 3;
}

// Reads without the bounds check, for an array already known to hold every position the test reads
// (the checked ScriptParams reads serve shorter arrays and raise their error at the same place).
struct UncheckedParams
{
    const int32_t* data;
    int32_t operator[](int32_t i) const { return data[i]; }
};
// Conditions 114 and 115 read positions 1 to 15.
constexpr int32_t kPlayerSetLength = 16;

template<class Params>
bool PlayerFlagsHold(const Params& c)
{
    if (c[1] != 1 || ScriptUnset(c[6]))
        return false;
    const int32_t mode = c[2];
    if (mode < 1 || mode > 3)
        return false;
    const PlayerData* player = PlayerData::Instance();
    return WalkSet(c, mode, 6, 11, false, [player](uint16_t id) { return player->HasFlag(id); });
}

template<class Params>
bool PlayerCountersHold(const Params& c)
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
        if (!EventConditionRegistry::Compare(op, player->GetCounter(ScriptLow16(c[6 + i])).Value, c[11 + i]))
            return false;
    }
    return true;
}
// Ends a condition with a run code for the runner and the result the stage reads.
bool EndWith(EventContext& context, int32_t code, bool result)
{
    context.code = code;
    return result;
}
} // namespace

EventConditionRegistry::EventConditionRegistry() { RegisterAll(); }

void EventConditionRegistry::RegisterAll()
{
    using R = EventConditionRegistry;
    const std::pair<int32_t, Handler> all[] = {
        {1, &R::Call<&R::CondAlways>},
        {101, &R::Call<&R::CondDateTime>},
        {103, &R::Call<&R::CondPlayerProfile>},
        {104, &R::Call<&R::CondPlayerValues>},
        {107, &R::Call<&R::CondMainRoleAttributes>},
        {108, &R::Call<&R::CondItemCount>},
        {109, &R::Call<&R::CondEquippedItem>},
        {110, &R::Call<&R::CondEquipSlot>},
        {112, &R::Call<&R::CondPlayerInArea>},
        {114, &R::Call<&R::CondPlayerFlags>},
        {115, &R::Call<&R::CondPlayerCounters>},
        {116, &R::Call<&R::CondPlayerFlagsB>},
        {117, &R::Call<&R::CondPlayerTier>},
        {120, &R::Call<&R::CondRoleLevelStep>},
        {121, &R::Call<&R::CondAlways>},
        {122, &R::Call<&R::CondSceneUnits>},
        {123, &R::Call<&R::CondAlways>},
        {124, &R::Call<&R::CondAlways>},
        {128, &R::Call<&R::CondPlayerActorState>},
        {129, &R::Call<&R::CondSceneTrigger>},
        {130, &R::Call<&R::CondHomeSceneValues>},
        {135, &R::Call<&R::CondMainRoleValues>},
        {141, &R::Call<&R::CondElapsedTime>},
        {159, &R::Call<&R::CondAlways>},
        {160, &R::Call<&R::CondServer>},
        {161, &R::Call<&R::CondServer>},
        {166, &R::Call<&R::CondAmountAndCounters>},
        {167, &R::Call<&R::CondFormation>},
        {168, &R::Call<&R::CondFeatureOpen>},
        {169, &R::Call<&R::CondServer>},
        {402, &R::Call<&R::CondBattleSide>},
        {405, &R::Call<&R::CondBattleUnitStat>},
        {407, &R::Call<&R::CondBattlePhase>},
        {408, &R::Call<&R::CondBattleRound>},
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

// The body of Evaluate, compiled into the stage test's loop as well.
inline __attribute__((always_inline)) bool EventConditionRegistry::EvaluateInline(ZorvoEngine::GameObject* target,
                                                                                    EventContext& context,
                                                                                    const ScriptParams& c)
{
    bool result = false;
    try
    {
        const int32_t id = c[0];
        if (id < 0 || id >= kCapacity)
            context.code = kScriptBroken;
        else if (!m_Handlers[id])
            context.code = kScriptStop;
        else
            result = m_Handlers[id](*this, target, context, c);
    }
    catch (const ScriptDataError&)
    {
        context.code = kScriptBroken;
        result = false;
    }
    if (EventScriptObserver* observer = EventScriptObserver::Current()) [[unlikely]]
        observer->OnCondition(c.Length() > 0 ? c.Data()[0] : -1, result, context.code);
    return result;
}

bool EventConditionRegistry::Evaluate(ZorvoEngine::GameObject* target, EventContext& context, const ScriptParams& c)
{
    return EvaluateInline(target, context, c);
}

bool EventConditionRegistry::CheckStage(ZorvoEngine::GameObject* target, const EventScriptRow& row, const EventStage& stage,
                                        EventContext& context)
{
    if (stage.value1 == 255 || stage.value2 == 255)
        return EndWith(context, kScriptBroken, false);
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
        if (!EvaluateInline(target, context, c))
            return false;
    }
    return true;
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
    if (c.Length() >= kPlayerSetLength) [[likely]]
        return PlayerFlagsHold(UncheckedParams{c.Data()});
    return PlayerFlagsHold(c);
}

// Modes 2 and 3 of this set walk the list as the first set does (a plain "none" and "any" test).
bool EventConditionRegistry::CondPlayerFlagsB(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (c[1] != 1)
        return EndWith(context, kScriptStop, false);
    const int32_t mode = c[2];
    if (mode < 1 || mode > 3 || ScriptUnset(c[6]))
        return EndWith(context, kScriptBroken, false);
    const PlayerData* player = PlayerData::Instance();
    return WalkSet(c, mode, 6, 11, true, [player](uint16_t id) { return player->HasFlagB(id); });
}

bool EventConditionRegistry::CondSceneUnits(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    const int32_t mode = c[1];
    if (mode < 1 || mode > 3 || ScriptUnset(c[11]) || ScriptUnset(c[21]))
        return EndWith(context, kScriptBroken, false);
    const SceneUnitManager* units = SceneUnitManager::Instance();
    return WalkSet(c, mode, 11, 21, true, [units](uint16_t id) { return units->IsUnitPresent(id); });
}

// ---- Value lists ----

// Operator 7 ("any entry") has no comparison of its own: no entry passes, so it is false.
bool EventConditionRegistry::CondItemCount(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (ScriptUnset(c[1]) || ScriptUnset(c[2]) || ScriptUnset(c[7]))
        return EndWith(context, kScriptBroken, false);
    if (c[1] != 1)
        return EndWith(context, kScriptStop, false);
    const int32_t op = c[6];
    if (op < 1 || op > 7)
        return EndWith(context, kScriptBroken, false);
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
    if (c.Length() >= kPlayerSetLength) [[likely]]
        return PlayerCountersHold(UncheckedParams{c.Data()});
    return PlayerCountersHold(c);
}

// ---- Player ----

bool EventConditionRegistry::CondPlayerTier(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    const int32_t op = c[2];
    const int32_t tier = c[3];
    if (op < 1 || op > 6 || tier < 1 || tier > 15)
        return EndWith(context, kScriptBroken, false);
    return Compare(op, PlayerData::Instance()->GetTier(), tier);
}

// ---- World ----

bool EventConditionRegistry::CondFeatureOpen(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (c[1] != 1)
        return EndWith(context, kScriptStop, false);
    return !GameUtil::IsFeatureClosedById(c[2], true);
}

// ---- Player, role and equipment ----

bool EventConditionRegistry::CondPlayerProfile(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (ScriptUnset(c[1]))
        return false;
    if (c[1] != 1)
        return EndWith(context, kScriptStop, true);
    const int32_t mode = c[2];
    const int32_t gender = ScriptUnset(c[3]) ? 3 : c[3];
    if (mode < 1 || mode > 3 || gender < 0 || gender > 3)
        return false;
    if (mode == 3)
        return true;
    const PlayerData* player = PlayerData::Instance();
    auto holds = [mode](int32_t actual, int32_t wanted) { return (actual == wanted) == (mode == 1); };
    if (gender != 3 && !holds(player->GetGender(), gender))
        return false;
    if (c.IsSet(6) && !holds(ConfigTables::GetRoleRow(player->GetRole(0).roleId).type, c[6]))
        return false;
    if (!c.IsSet(7))
        return true;
    return holds(player->GetCategory(), c[7]);
}

bool EventConditionRegistry::CondPlayerValues(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (ScriptUnset(c[1]))
        return false;
    if (c[1] != 1)
        return EndWith(context, kScriptStop, true);
    const int32_t op = c[2];
    if (ScriptUnset(op))
        return false;
    const PlayerData* player = PlayerData::Instance();
    const Mod7Ctrl* party = Mod7Ctrl::Instance();
    for (int32_t k = 3; c.Has(k); k += 2)
    {
        const int32_t kind = c[k];
        if (ScriptUnset(kind))
            return true;
        const int32_t value = c[k + 1];
        if (ScriptUnset(value) || kind < 0 || kind > 15)
            continue;
        switch (kind)
        {
            case 1:
                if (!Compare(op, Mod4Sub110Ctrl::Instance()->GetCount(), value))
                    return false;
                break;
            case 2:
                if (!CompareU(op, player->GetCurrency1(), value))
                    return false;
                break;
            case 4:
                if (!Compare(op, GameUtil::GetBagFreeSpace(), value))
                    return false;
                break;
            case 6:
                if ((player->GetGroupId() != 0) != (value == 1))
                    return false;
                break;
            case 8:
                if (!party->IsActive())
                    return false;
                if ((static_cast<uint32_t>(party->GetMemberRecord(0).Value0) == player->GetPlayerId()) != (value == 1))
                    return false;
                break;
            case 9:
            {
                const bool active = party->IsActive();
                const bool state1 = party->IsState1();
                const int32_t members = party->CountMembers();
                switch (value)
                {
                    case 0: return !active;
                    case 1: return active && !state1;
                    case 2: return members == 2 && !state1;
                    case 3: return members == 3 && !state1;
                    case 4: return state1;
                    case 5: return state1 && members == 2;
                    case 6: return state1 && members == 3;
                    default: return EndWith(context, kScriptBroken, false);
                }
            }
            case 12:
                if (value < 0 || value > 2)
                    return EndWith(context, kScriptBroken, false);
                if (value != 0 && player->GetSide() != value)
                    return false;
                break;
            case 15:
                if (player->GetGroupId() == 0)
                    return false;
                return Mod10Ctrl::Instance()->GetMemberStatus(player->GetPlayerId()) == value;
            default: break; // kinds without a test
        }
    }
    return true;
}

// The role's attribute list is its list of (key, value) option entries.
bool EventConditionRegistry::CondMainRoleAttributes(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (ScriptUnset(c[1]))
        return false;
    if (c[1] != 1)
        return EndWith(context, kScriptStop, true);
    const int32_t op = c[2];
    const RoleRecord role = PlayerData::Instance()->GetRole(0);
    for (int32_t p = 6; p <= 10; ++p)
    {
        if (!c.IsSet(p))
            return true;
        const int32_t threshold = c[p + 5];
        if (!role.skills.Get())
            continue;
        for (const RoleSkill& entry : *role.skills)
            if (entry.skillId == ScriptLow16(c[p]) && !Compare(op, entry.skillLevel, threshold))
                return false;
    }
    return true;
}

namespace
{
// An operator 1-6 compares; 7 skips the test.
bool EquipTest(int32_t op, int32_t actual, int32_t threshold)
{
    return op == 7 || EventConditionRegistry::Compare(op, actual, threshold);
}

uint16_t EquipSlotEntry(int32_t index)
{
    const RoleDetailRecord detail = PlayerData::Instance()->GetRoleDetail(0);
    if (!detail.equipSlots.Get() || index < 0 || index >= detail.equipSlots->GetLength())
        throw ScriptDataError{};
    return (*detail.equipSlots)[index];
}
} // namespace

bool EventConditionRegistry::CondEquippedItem(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    const int32_t target = c[1];
    if (target < 1 || target > 3)
        return EndWith(context, kScriptBroken, false);
    if (target != 1)
        return EndWith(context, kScriptStop, false);
    const int32_t opA = c[2], valueA = c[3], opB = c[6], valueB = c[7], opC = c[8], valueC = c[9];
    auto badOp = [](int32_t op) { return op < 1 || op > 7; };
    if (badOp(opA) || badOp(opB) || badOp(opC) || valueA < 0 || valueA > 4 || valueB < 0 || valueB > 19 ||
        valueC < 0 || valueC > 254 || c[11] < 0 || c[11] > 1)
    {
        context.code = kScriptBroken;
        return false;
    }
    for (int32_t j = 0; j <= 8; ++j)
    {
        if (c[11 + j] != 1)
            continue;
        const uint16_t entry = EquipSlotEntry(j + 1);
        if (entry == 65535)
            continue;
        const EquipRecord r = PlayerData::Instance()->GetEquipRecord(entry);
        const ItemRow item = ConfigTables::GetItemRow(r.itemId);
        if (!EquipTest(opA, item.quality, valueA) || !EquipTest(opB, r.bonus, valueB) || !EquipTest(opC, item.value6, valueC))
            return false;
    }
    return true;
}

bool EventConditionRegistry::CondEquipSlot(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (c[1] != 1)
        return EndWith(context, kScriptStop, false);
    const int32_t slot = c[2];
    if (slot < 1 || slot > 10)
        return EndWith(context, kScriptBroken, false);
    const uint16_t s = EquipSlotEntry(slot - 1);
    if (c[3] >= 1 && c[3] <= 65535)
        return s != c[3];
    switch (c[4])
    {
        case 1: return s != 65535;
        case 2: return s == 65535;
        default: return EndWith(context, kScriptBroken, false);
    }
}

bool EventConditionRegistry::CondRoleLevelStep(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (ScriptUnset(c[1]))
        return EndWith(context, kScriptBroken, true);
    if (c[1] != 1)
        return EndWith(context, kScriptStop, true);
    if (c[3] < 1 || c[3] > 3)
        return EndWith(context, kScriptBroken, true);
    auto passes = [&](const RoleRecord& role) {
        if (c[3] == 1 && c.IsSet(4) && c.IsSet(5) && !Compare(c[4], role.level, c[5]))
            return false;
        if (c[6] == 1 && c.IsSet(7) && c.IsSet(8) && !Compare(c[7], ConfigTables::GetStepRow(role.step).tier, c[8]))
            return false;
        return true;
    };
    PlayerData* player = PlayerData::Instance();
    const int32_t source = c[2];
    if (source == 3)
        return passes(player->GetRole(0));
    if (!c.IsSet(11))
        return EndWith(context, kScriptBroken, true);
    for (int32_t p = 11; p <= 19; ++p)
    {
        if (!c.IsSet(p))
            return true;
        const uint16_t roleId = ScriptLow16(c[p]);
        if (source == 1)
        {
            System::Ref<System::List<RoleRecord>> roles = player->FindRolesById(roleId);
            if (!roles.Get() || roles->Count() == 0)
                return false;
            for (int32_t i = 0; i < roles->Count(); ++i)
                if (!passes((*roles)[i]))
                    return false;
        }
        else
        {
            RoleRecord found{};
            if (!Win13Ctrl::FindRoleInFormation(roleId, player->GetCurrentFormationIndex(), found) || !passes(found))
                return false;
        }
    }
    return true;
}

bool EventConditionRegistry::CondMainRoleValues(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (ScriptUnset(c[1]))
        return EndWith(context, kScriptBroken, false);
    if (c[1] != 1)
        return EndWith(context, kScriptStop, false);
    const int32_t op = c[2];
    if (op < 1 || op > 7 || !c.IsSet(6))
        return EndWith(context, kScriptBroken, false);
    const RoleRecord role = PlayerData::Instance()->GetRole(0);
    const PrimaryAttrs block = ConfigTables::GetRoleRow(role.roleId).baseAttrs;
    // The first 8 bytes of role record 0: its role id, then (bits 32-63) its level.
    const uint32_t values[9] = {role.roleId, role.level, 0, 0, block.attr1, block.attr2, block.attr3, block.attr4, block.attr5};
    for (int32_t i = 0; i < 9; ++i)
    {
        if (!c.IsSet(6 + i))
            break;
        if (!CompareU(op, values[i], c[6 + i]) && op != 7)
            return false;
    }
    return op != 7;
}

// ---- Place and world ----

bool EventConditionRegistry::CondPlayerInArea(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (ScriptUnset(c[1]))
        return false;
    if (c[1] != 1)
        return EndWith(context, kScriptStop, true);
    const SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    if (!actor)
        return false;
    const float x = actor->GetX();
    const float z = actor->GetZ();
    const bool inside = static_cast<float>(c[7]) <= x && x <= static_cast<float>(c[9]) && static_cast<float>(c[8]) <= z &&
                        z <= static_cast<float>(c[10]);
    switch (c[2])
    {
        case 1: return inside;
        case 2: return !inside;
        default: return true;
    }
}

bool EventConditionRegistry::CondPlayerActorState(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    const int32_t mode = c[7];
    if (ScriptUnset(c[1]) || ScriptUnset(c[6]) || mode < 1 || mode > 3)
        return EndWith(context, kScriptBroken, false);
    if (c[1] != 1)
        return EndWith(context, kScriptStop, false);
    const SceneActor* actor = SceneActorManager::Instance()->GetPlayerActor();
    int32_t v = 0;
    if (!actor || !actor->GetStateValue(2, v))
        return false;
    switch (mode)
    {
        case 1: return v == c[6];
        case 2: return v != c[6];
        default: return v != 0;
    }
}

// With both position 8 and position 9 set, the active test is validated and worked out but the
// result is the state test's alone.
bool EventConditionRegistry::CondSceneTrigger(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    const int32_t sense = c[1];
    if (sense < 1 || sense > 2 || !c.IsSet(6) || !c.IsSet(7) || c[7] < 0 || c[7] > 65535)
        return EndWith(context, kScriptBroken, false);
    SceneTriggerManager::TriggerState t{};
    const bool exists = SceneTriggerManager::Instance()->GetById(ScriptLow16(c[7]), t);
    bool a = true;
    if (c.IsSet(8))
    {
        if (c[8] != 1 && c[8] != 2)
            return EndWith(context, kScriptBroken, false);
        a = (c[8] == 1) == (exists && t.active);
    }
    if (!c.IsSet(9))
        return sense == 1 ? a : !a;
    if (c[9] != 1 && c[9] != 2)
        return EndWith(context, kScriptBroken, false);
    if (!exists)
        return sense == 2;
    const bool match = t.state == static_cast<uint8_t>(c[9] - 1);
    return sense == 1 ? match : !match;
}

// The sixth clause: slot at position 26, operator at position 21, threshold at position 27.
bool EventConditionRegistry::CondHomeSceneValues(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (c[1] == 2)
        return EndWith(context, kScriptStop, false);
    if (c[1] != 1 || c[6] < 1 || c[6] > 10 || !c.IsSet(11) || !c.IsSet(16))
        return EndWith(context, kScriptBroken, false);
    const HomeSceneManager* home = HomeSceneManager::Instance();
    auto slotValue = [home](int32_t slot) { return static_cast<int32_t>(home->GetSlotEntry(slot & 0xFF) >> 16); };
    for (int32_t i = 0; i < 5; ++i)
    {
        const int32_t slot = c[6 + i];
        if (slot < 1 || slot > 10 || !c.IsSet(11 + i) || !c.IsSet(16 + i))
            break;
        if (!Compare(c[11 + i], slotValue(slot), c[16 + i]))
            return false;
    }
    if (!c.IsSet(21) || !c.IsSet(26) || !c.IsSet(27) || c[21] < 1 || c[21] > 10)
        return true;
    return Compare(c[21], slotValue(c[26]), c[27]);
}

bool EventConditionRegistry::CondElapsedTime(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    const int32_t mode = c[1];
    const int32_t seconds = c[2];
    if (mode < 1 || mode > 2 || seconds < 0 || seconds > 65535)
        return EndWith(context, kScriptBroken, false);
    const double span = Mod19Sub1Ctrl::Instance()->GetElapsedTime().get_TotalSeconds();
    return mode == 1 ? span > seconds : span < seconds;
}

bool EventConditionRegistry::CondAmountAndCounters(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (ScriptUnset(c[1]))
        return EndWith(context, kScriptBroken, true);
    if (c[1] != 1)
        return EndWith(context, kScriptStop, true);
    if (c.IsSet(2) && c.IsSet(3) && c.IsSet(4) &&
        !Compare(c[3], static_cast<int32_t>(GameUtil::GetOwnedAmount(static_cast<uint32_t>(c[2]))),
                 static_cast<int32_t>(GameUtil::GetOwnedAmount(static_cast<uint32_t>(c[4])))))
        return false;
    if (!c.IsSet(7) || !c.IsSet(8) || !c.IsSet(9))
        return true;
    const PlayerData* player = PlayerData::Instance();
    return Compare(c[8], player->GetCounter(ScriptLow16(c[7])).Value, player->GetCounter(ScriptLow16(c[9])).Value);
}

bool EventConditionRegistry::CondFormation(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    const int32_t formation = PlayerData::Instance()->GetCurrentFormationIndex();
    if (c.IsSet(1))
        return Win13Ctrl::IsCharacterInFormation(ScriptLow16(c[1]), formation);
    if (c.IsSet(2))
        return Win13Ctrl::IsRoleIdInFormation(ScriptLow16(c[2]), formation);
    context.code = kScriptBroken;
    return false;
}

// ---- The running battle ----

namespace
{
bool BattleRunning(EventContext& context)
{
    if (BattleScene::Instance()->IsRunning())
        return true;
    context.code = kScriptBroken;
    return false;
}

// Operators 1-6 over 64-bit values: hit points times 100 and a threshold times the maximum do not
// wrap.
bool Compare64(int32_t op, int64_t a, int64_t t)
{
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

bool InOneTo(int32_t v, int32_t high) { return v >= 1 && v <= high; }
} // namespace

bool EventConditionRegistry::CondBattleSide(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (!BattleRunning(context))
        return false;
    const int32_t side = c[1];
    if (!InOneTo(side, 2))
        return EndWith(context, kScriptBroken, false);
    const int32_t sideByte = BattleScene::Instance()->playerIsSideOne ? 1 : 2;
    return sideByte == side;
}

bool EventConditionRegistry::CondBattleUnitStat(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (!BattleRunning(context))
        return false;
    const int32_t scope = c[1];
    const int32_t selection = c[2];
    const int32_t op = c[3];
    const int32_t form = c[4];
    const int64_t threshold = c[5];
    if (!InOneTo(scope, 3) || (scope != 3 && !InOneTo(selection, 2)) || !InOneTo(op, 6) || !InOneTo(form, 2))
        return EndWith(context, kScriptBroken, false);
    auto holds = [&](const BattleUnit& u) {
        if (form == 1)
            return Compare64(op, u.GetHp(), threshold);
        return Compare64(op, static_cast<int64_t>(u.GetHp()) * 100, threshold * static_cast<int64_t>(u.GetMaxHp()));
    };
    BattleScene* battle = BattleScene::Instance().Get();
    if (scope == 3)
    {
        const System::Ref<BattleUnit> u = battle->GetFirstMarkedUnit();
        if (!u)
            return EndWith(context, kScriptBroken, false);
        return u->IsPresent() && holds(*u);
    }
    const uint8_t side = scope == 1 ? 0 : 1;
    bool result = false;
    if (selection == 2)
    {
        for (uint8_t slot = 0; slot < 9; ++slot)
        {
            const System::Ref<BattleUnit> u = battle->GetUnitAt(side, slot);
            if (!u || !u->IsPresent())
                continue;
            if (!holds(*u))
                return false;
            result = true;
        }
        return result;
    }
    if (!c.IsSet(6))
        return EndWith(context, kScriptBroken, false);
    for (int32_t p = 6; p <= 9; ++p)
    {
        if (!c.IsSet(p))
            return result;
        // The battle keeps one slot list for every search: take the slots before looking at units.
        std::vector<int32_t> slots;
        if (const System::Ref<System::List<int32_t>> found = battle->FindSlotsByUnitId(side, ScriptLow16(c[p])); found)
            for (int32_t i = 0; i < found->Count(); ++i)
                slots.push_back(found->get_Item(i));
        for (int32_t slot : slots)
        {
            const System::Ref<BattleUnit> u = battle->GetUnitAt(side, static_cast<uint8_t>(slot));
            if (!u || !u->IsPresent() || !holds(*u))
                return false;
            result = true;
        }
    }
    return result;
}

bool EventConditionRegistry::CondBattlePhase(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (!BattleRunning(context))
        return false;
    static constexpr uint8_t kPhases[] = {2, 3, 6, 1};
    const int32_t selector = c[1];
    if (!InOneTo(selector, 4))
        return EndWith(context, kScriptBroken, false);
    return BattleFlow::Instance()->GetPhase() == kPhases[selector - 1];
}

bool EventConditionRegistry::CondBattleRound(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c)
{
    if (!BattleRunning(context))
        return false;
    const int32_t op = c[1];
    if (!InOneTo(op, 6))
        return EndWith(context, kScriptBroken, false);
    const int32_t round = BattleFlow::Instance()->GetRound();
    if (c.IsSet(2))
        return Compare(op, round, c[2]);
    if (!c.IsSet(3))
        return EndWith(context, kScriptBroken, false);
    const int32_t divisor = c[3];
    if (divisor == 0)
        return round == 0;
    if (divisor == -1)
        return true;
    return round % divisor == 0;
}
} // namespace Game
