// The roles' growth: an action's levels (4,22, window 15), the lord's action options (window 131:
// a counter each, raised with 4,23, put into an action slot with 4,24, told with 4,25; the options
// are Mod4Sub23Row of tables.json), a role's level-up (priced action 132, window 22), its next step
// (4,26) and its next star (priced actions 112-117). A general's action level costs the rules'
// coins times the level being left and goes no higher than the role's level; the lord's follow his
// options, whose levels cost renown as each option's row says. A level-up costs the level times the
// rules' coins and the level's experience (LevelRow threshold2) of the generals' experience, up to
// the lord's level. A step costs the rules' coins and the next step's materials (StepRow tags:
// items, or copies of the role, 65535, given up); a star its price and the star's materials (RankRow
// costs). Every change is kept and told as the game reads it.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <set>

namespace Tools::Game
{
// The file's own parts, apart from the other features' (the library is built in batches).
namespace GrowthParts
{
namespace
{
constexpr uint8_t kLevelUpEntry = 132;
constexpr uint8_t kFirstStarEntry = 112;
constexpr uint8_t kLastStarEntry = 117;
constexpr int kMaxStar = 7;
constexpr uint16_t kSameRole = 65535;
constexpr size_t kOptionCounters = 26;
// (4,22), (4,23) and (4,24) results: 1 done; 2 a bad request; (4,23) 14 not now (the game words it);
// (4,24) 4 no such option, 3 any other refusal.
constexpr uint8_t kDone = 1;
constexpr uint8_t kBad = 2;
constexpr uint8_t kUpgradeNotNow = 14;
constexpr uint8_t kReplaceNoOption = 4;
constexpr uint8_t kReplaceNotNow = 3;
// (4,26) results: 2 the chain goes no further, 3 a material is missing, 4 too few coins, 5 the
// player's level or step does not allow it (the game words each).
constexpr uint8_t kStepAtEnd = 2;
constexpr uint8_t kStepNoMaterial = 3;
constexpr uint8_t kStepShort = 4;
constexpr uint8_t kStepNotYet = 5;

int64_t RoleType(const GameContent& content, const RoleRecord& role)
{
    const Json* row = content.Row("RoleRow", role.roleId);
    return row ? GameContent::Int(*row, "type") : 0;
}

// ---- The lord's options ----

struct Option
{
    int64_t counter = 0;
    int64_t group = 0;
    uint16_t action = 0;
    int64_t most = 0;
    int64_t required = 0;
    std::vector<int64_t> costs;
};

std::vector<Option> LordOptions(Request& r)
{
    std::vector<Option> out;
    const auto lord = Role(r, 0);
    if (!lord)
        return out;
    const int64_t type = RoleType(r.Content(), *lord);
    for (const Json& row : r.Content().Rows("Mod4Sub23Row"))
    {
        if (GameContent::Int(row, "roleType") != type)
            continue;
        Option o;
        o.counter = GameContent::Int(row, "value1");
        o.group = GameContent::Int(row, "value2");
        o.action = static_cast<uint16_t>(GameContent::Int(row, "actionId"));
        o.most = GameContent::Int(row, "value4");
        o.required = GameContent::Int(row, "level");
        if (row.contains("values") && row["values"].is_array())
            for (const Json& v : row["values"])
                o.costs.push_back(v.is_number_integer() ? v.get<int64_t>() : 0);
        if (o.counter >= 0 && o.counter < int64_t{kOptionCounters})
            out.push_back(o);
    }
    return out;
}

const Option* OptionOfCounter(const std::vector<Option>& options, int64_t counter)
{
    for (const Option& o : options)
        if (o.counter == counter)
            return &o;
    return nullptr;
}

const Option* OptionOfAction(const std::vector<Option>& options, uint16_t action)
{
    for (const Option& o : options)
        if (o.action == action)
            return &o;
    return nullptr;
}

// Raising an option from level v costs its cost entry v - 1 (the first entry below level 1); a
// level without an entry cannot be raised.
std::optional<int64_t> OptionCost(const Option& o, int64_t level)
{
    const size_t at = static_cast<size_t>(std::max<int64_t>(level - 1, 0));
    if (at >= o.costs.size())
        return std::nullopt;
    return o.costs[at];
}

// An option's level: as kept, or, before it was ever raised, the level of the lord's action it
// stands for (1 for an action he does not have).
int64_t OptionLevel(Request& r, const Option& o)
{
    if (const auto kept = GetNumber(r, "options." + std::to_string(o.counter)))
        return *kept;
    if (const auto lord = Role(r, 0))
        for (const auto& [action, level] : lord->skills)
            if (action == o.action && action != 0)
                return std::max<int64_t>(level, 1);
    return 1;
}

void TellOptionLevel(Request& r, const Option& o, int64_t level)
{
    r.Send(4, 25, ByteWriter().U8(1).U8(static_cast<uint8_t>(o.counter)).U8(static_cast<uint8_t>(std::clamp<int64_t>(level, 0, 255))));
}

// The option raised to a level: kept, and the lord's action of the option follows it.
void SetOptionLevel(Request& r, const Option& o, int64_t level)
{
    SetNumber(r, "options." + std::to_string(o.counter), level);
    if (auto lord = Role(r, 0))
        for (size_t slot = 0; slot < lord->skills.size(); ++slot)
            if (lord->skills[slot].first == o.action && o.action != 0)
            {
                lord->skills[slot].second = static_cast<uint16_t>(level);
                SetRole(r, 0, *lord, false);
                TellRoleAction(r, 0, static_cast<int>(slot), *lord);
            }
    TellOptionLevel(r, o, level);
}

// Raises the option by levels, each paid in renown; nullptr when it can be, else why not.
const char* RaiseOption(Request& r, const Option& o, int64_t levels)
{
    const auto lord = Role(r, 0);
    if (!lord || lord->level < o.required)
        return "the lord's level is below the option's";
    const int64_t from = OptionLevel(r, o);
    if (from + levels > o.most)
        return "the option would pass its most level";
    int64_t cost = 0;
    for (int64_t v = from; v < from + levels; ++v)
    {
        const auto each = OptionCost(o, v);
        if (!each)
            return "the option's level has no cost";
        cost += *each;
    }
    if (!Spend(r, Kind::kRenown, cost))
        return "too little renown";
    SetOptionLevel(r, o, from + levels);
    return nullptr;
}

// (4,25), no payload: the option counters of the lord.
bool OnCounters(Request& r)
{
    if (!r.In().End())
        return false;
    std::map<int64_t, int64_t> levels;
    for (const Option& o : LordOptions(r))
        levels.emplace(o.counter, OptionLevel(r, o));
    ByteWriter w;
    w.U8(static_cast<uint8_t>(levels.size()));
    for (const auto& [counter, level] : levels)
        w.U8(static_cast<uint8_t>(counter)).U8(static_cast<uint8_t>(std::clamp<int64_t>(level, 0, 255)));
    r.Send(4, 25, w);
    return true;
}

// (4,23): u8 counter, i16 levels.
bool OnRaiseOption(Request& r)
{
    const uint8_t counter = r.In().U8();
    const int16_t levels = static_cast<int16_t>(r.In().U16());
    const std::vector<Option> options = LordOptions(r);
    const Option* o = OptionOfCounter(options, counter);
    if (BadRequest(r, ByteWriter().U8(kBad), levels < 1 || !o))
        return true;
    if (const char* why = RaiseOption(r, *o, levels))
        return BadRequest(r, ByteWriter().U8(kUpgradeNotNow), true, std::string("option ") + std::to_string(counter) + " is not raised: " + why);
    r.Send(4, 23, ByteWriter().U8(kDone));
    return true;
}

// (4,24): u8 action slot of the lord, u8 counter: the option's action takes the slot's place.
bool OnReplaceOption(Request& r)
{
    const uint8_t slot = r.In().U8();
    const uint8_t counter = r.In().U8();
    auto lord = Role(r, 0);
    const std::vector<Option> options = LordOptions(r);
    const Option* o = OptionOfCounter(options, counter);
    uint8_t result = kDone;
    if (!r.In().End() || !lord || slot >= lord->skills.size() || lord->skills[slot].first == 0)
        result = kBad;
    else if (!o)
        result = kReplaceNoOption;
    else
    {
        const Option* replaced = OptionOfAction(options, lord->skills[slot].first);
        bool held = false;
        for (const auto& [action, level] : lord->skills)
            held = held || action == o->action;
        if (held || lord->level < o->required || (replaced && replaced->group != o->group))
            result = kReplaceNotNow;
    }
    if (result != kDone)
        return BadRequest(r, ByteWriter().U8(result), true);
    lord->skills[slot] = {o->action, static_cast<uint16_t>(OptionLevel(r, *o))};
    SetRole(r, 0, *lord, false);
    TellRoleAction(r, 0, slot, *lord);
    r.Send(4, 24, ByteWriter().U8(kDone));
    return true;
}

// ---- Action levels (4,22) ----

bool ActionSlotOpen(int slot, int star)
{
    if (star > 5 || slot < 2)
        return true;
    return slot <= 4 && slot <= star - 2;
}

// (4,22): u8 role, u8 action slot, u16 levels.
bool OnActionUpgrade(Request& r)
{
    const uint8_t index = r.In().U8();
    const uint8_t slot = r.In().U8();
    const uint16_t levels = r.In().U16();
    auto role = Role(r, index);
    const char* why = nullptr;
    if (!r.In().End() || !role || role->roleId == 0 || slot >= role->skills.size() || role->skills[slot].first == 0 || levels == 0)
        why = "no such action";
    else if (index == 0)
    {
        // The lord's actions are his options' levels.
        const std::vector<Option> options = LordOptions(r);
        const Option* o = OptionOfAction(options, role->skills[slot].first);
        why = o ? RaiseOption(r, *o, levels) : "the lord's action has no option";
    }
    else
    {
        const int64_t from = role->skills[slot].second;
        const int64_t to = from + levels;
        int64_t cost = 0;
        for (int64_t l = from; l < to; ++l)
            cost += l * RuleIn(r.Content(), "roles/actionCoins", 100, 0, kMaxAmount);
        if (!ActionSlotOpen(slot, role->rank))
            why = "the action slot is not open at the role's star";
        else if (to > role->level || to > RuleIn(r.Content(), "roles/actionMostLevel", 300, 1, 0xFFFF))
            why = "the action would pass the role's level";
        else if (!Spend(r, Kind::kCoins, cost))
            why = "too few coins";
        else
        {
            role->skills[slot].second = static_cast<uint16_t>(to);
            SetRole(r, index, *role, false);
            TellRoleAction(r, index, slot, *role);
        }
    }
    if (why)
        return BadRequest(r, ByteWriter().U8(kBad), true, std::string("the action upgrade is refused: ") + why);
    r.Send(4, 22, ByteWriter().U8(kDone));
    return true;
}

// ---- Level-ups (priced action 132) ----

int64_t LevelCoins(Request& r) { return RuleIn(r.Content(), "roles/levelCoins", 100, 0, kMaxAmount); }

// Its price is what the role's next level costs in coins (the game reads a level's coins from the
// lord's).
bool LevelUpOffer(Request& r, uint16_t role, PricedOffer& o)
{
    o.costKind = Kind::kCoins;
    const auto record = Role(r, role);
    o.price = static_cast<uint32_t>(std::min<int64_t>(record ? int64_t{record->level} * LevelCoins(r) : 0, kMaxAmount));
    return true;
}

// i8 1, u8 role, u8 levels.
uint8_t UseLevelUp(Request& r, uint16_t param)
{
    const uint8_t one = r.In().U8();
    const uint8_t index = r.In().U8();
    const uint8_t levels = r.In().U8();
    auto role = Role(r, index);
    const auto lord = Role(r, 0);
    if (!r.In().End() || one != 1 || index != param || levels == 0 || !role || role->roleId == 0)
        return PricedResult::kBadRequest;
    // The lord's own level comes from his experience; a general goes no higher than the lord.
    if (index == 0 || !lord || role->level + levels > lord->level)
        return PricedResult::kNotNow;
    int64_t coins = 0;
    int64_t exp = 0;
    for (int64_t k = role->level; k < role->level + levels; ++k)
    {
        const Json* row = r.Content().Row("LevelRow", k);
        if (!row)
            return PricedResult::kNotNow;
        coins += k * LevelCoins(r);
        exp += GameContent::Int(*row, "threshold2");
    }
    if (Amount(r, Kind::kCoins) < coins || Amount(r, Kind::kGeneralsExp) < exp)
        return PricedResult::kShort;
    Spend(r, Kind::kCoins, coins);
    Spend(r, Kind::kGeneralsExp, exp);
    role->level = static_cast<uint16_t>(role->level + levels);
    SetRole(r, index, *role, false);
    TellRoleLevel(r, index, *role);
    return PricedResult::kDone;
}

// ---- Materials ----

// The material roles a step or star names (255: none), checked as copies of the role: another
// role of the same role id, not the lord, each once.
bool MaterialRoles(Request& r, int index, const RoleRecord& role, const uint8_t (&given)[4], std::vector<int>& out)
{
    std::set<int> seen;
    for (uint8_t m : given)
    {
        if (m == 255)
            continue;
        const auto copy = Role(r, m);
        if (m == 0 || m == index || !copy || copy->roleId != role.roleId || !seen.insert(m).second)
            return false;
        out.push_back(m);
    }
    return true;
}

// The materials of a list (value an item id, 65535 a copy of the role; tag the count) met by the
// bag and the given roles: taken, the copies given up. False, nothing taken, when one is missing.
bool TakeMaterials(Request& r, const Json& list, bool itemsMet, const std::vector<int>& copies)
{
    size_t copiesNeeded = 0;
    // An item named in several places is that many pieces in all.
    std::map<uint16_t, int64_t> items;
    if (list.is_array())
        for (size_t i = 0; i < 4 && i < list.size(); ++i)
        {
            const int64_t item = GameContent::Int(list[i], "value");
            const int64_t count = std::max<int64_t>(GameContent::Int(list[i], "tag"), 1);
            if (item == kSameRole)
                ++copiesNeeded;
            else if (item > 0 && item < kSameRole && !itemsMet)
                items[static_cast<uint16_t>(item)] += count;
        }
    if (copies.size() < copiesNeeded)
        return false;
    return AllOrNothing(r, [&] {
        for (const auto& [item, count] : items)
            if (!TakeItem(r, item, count))
                return false;
        for (size_t i = 0; i < copiesNeeded; ++i)
        {
            Query q = r.State().Prepare("DELETE FROM roles WHERE player = ? AND idx = ?");
            q.Bind(1, r.Player()).Bind(2, int64_t{copies[i]});
            q.Run();
            r.Send(4, 2, ByteWriter().U8(2).U16(static_cast<uint16_t>(copies[i])));
        }
        return true;
    });
}

// The role an advance (a step, a star) names and the copies of it it gives up: u8 role, u8 material
// role x 4 (255: none); false for a request of another length, no such role or a material role that
// is no copy of it.
struct Advance
{
    uint8_t index = 0;
    RoleRecord role;
    std::vector<int> copies;
};

bool ReadAdvance(Request& r, Advance& a)
{
    a.index = r.In().U8();
    uint8_t materials[4];
    for (uint8_t& m : materials)
        m = r.In().U8();
    const auto role = Role(r, a.index);
    if (!r.In().End() || !role || role->roleId == 0)
        return false;
    a.role = *role;
    return MaterialRoles(r, a.index, a.role, materials, a.copies);
}

// ---- Steps (4,26) ----

struct StepBounds
{
    int64_t first = 1;
    int64_t last = 28;
};

StepBounds BoundsOf(Request& r, int index, const RoleRecord& role)
{
    const Json* row = r.Content().Row("RoleRow", role.roleId);
    const bool second = row && GameContent::Int(*row, "value5") == 1;
    if (second)
        return index == 0 ? StepBounds{127, 154} : StepBounds{28, 55};
    return index == 0 ? StepBounds{100, 127} : StepBounds{1, 28};
}

// (4,26): u8 role, u8 material role x 4 (255: an item slot).
bool OnStep(Request& r)
{
    Advance advance;
    if (!ReadAdvance(r, advance))
        return BadRequest(r, ByteWriter().U8(kStepNoMaterial), true);
    const uint8_t index = advance.index;
    RoleRecord* role = &advance.role;
    const std::vector<int>& copies = advance.copies;
    const StepBounds bounds = BoundsOf(r, index, *role);
    const int64_t from = role->step == 1 ? bounds.first : role->step;
    const Json* next = r.Content().Row("StepRow", from + 1);
    const auto lord = Role(r, 0);
    const Json* lordStep = lord ? r.Content().Row("StepRow", lord->step) : nullptr;
    uint8_t refusal = 0;
    // A step without a row of its own is beyond the chain the content gives.
    if (role->step == bounds.last || from + 1 > bounds.last || !next)
        refusal = kStepAtEnd;
    else if (!lord || lord->level < GameContent::Int(*next, "value7") ||
             (index != 0 && GameContent::Int(*next, "tier") > (lordStep ? GameContent::Int(*lordStep, "tier") : 0)))
        refusal = kStepNotYet;
    else if (!Spend(r, Kind::kCoins, RuleIn(r.Content(), "roles/stepCoins", 1000, 0, kMaxAmount)))
        refusal = kStepShort;
    else if (!TakeMaterials(r, next->contains("tags") ? (*next)["tags"] : Json(), false, copies))
        refusal = kStepNoMaterial;
    if (refusal)
        return BadRequest(r, ByteWriter().U8(refusal), true,
                          "the step of role " + std::to_string(index) + " is refused with code " + std::to_string(refusal));
    // The game applies the step itself on the answer.
    role->step = static_cast<uint8_t>(from + 1);
    SetRole(r, index, *role, false);
    r.Send(4, 26, ByteWriter().U8(kDone));
    return true;
}

// ---- Stars (priced actions 112-117) ----

bool IsMainCharacter(int index, const RoleRecord& role) { return index == 0 && (role.roleId == 1 || role.roleId == 2); }

// u8 role, u8 material role x 4.
uint8_t UseStar(Request& r, uint8_t entry, const PricedOffer& offer)
{
    Advance advance;
    if (!ReadAdvance(r, advance))
        return PricedResult::kBadRequest;
    const uint8_t index = advance.index;
    RoleRecord* role = &advance.role;
    const std::vector<int>& copies = advance.copies;
    // Entry 112 advances from star 1, 117 from star 6.
    if (role->rank != entry - kFirstStarEntry + 1 || role->rank >= kMaxStar)
        return PricedResult::kNotNow;
    // The star's materials: the rank row of the star (the main character's from 101 on).
    const int64_t key = role->rank + (IsMainCharacter(index, *role) ? 101 : 1);
    Json costs = Json::array();
    for (const Json& row : r.Content().Rows("RankRow"))
        if (GameContent::Int(row, "rank") == key && row.contains("costs"))
            costs = row["costs"];
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    if (!TakeMaterials(r, costs, IsMainCharacter(index, *role), copies))
        return PricedResult::kShort;
    // The game applies the star itself on the answer.
    role->rank = static_cast<uint8_t>(role->rank + 1);
    SetRole(r, index, *role, false);
    return PricedResult::kDone;
}
} // namespace

void Register(GameRules& rules)
{
    rules.On(4, 22, PlayerRequest(OnActionUpgrade));
    rules.On(4, 23, PlayerRequest(OnRaiseOption));
    rules.On(4, 24, PlayerRequest(OnReplaceOption));
    rules.On(4, 25, PlayerRequest(OnCounters));
    rules.On(4, 26, PlayerRequest(OnStep));
    rules.Priced(kLevelUpEntry, {LevelUpOffer, [](Request& r, uint16_t param, const PricedOffer&) { return UseLevelUp(r, param); }});
    for (uint8_t entry = kFirstStarEntry; entry <= kLastStarEntry; ++entry)
        rules.Priced(entry, {[entry](Request& r, uint16_t, PricedOffer& o) { return RuleOffer(r.Content(), entry, o); },
                             [entry](Request& r, uint16_t, const PricedOffer& o) { return UseStar(r, entry, o); }});
}
} // namespace GrowthParts

void RegisterRoleGrowth(GameRules& rules) { GrowthParts::Register(rules); }
} // namespace Tools::Game
