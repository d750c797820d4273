#include "Tools/TestGameServer/Game/RolePower.h"

#include "Tools/TestGameServer/Game/GameServices.h"

#include "Game/Data/Roles/RoleFormula.h"
#include "Game/Text/GameUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace PowerRules
{
// The attributes' widths in a bonus block: every index with a field, and how it wraps.
enum class Width
{
    kNone,
    kU8,
    kU16,
    kI32,
    kU32
};

Width WidthOf(int index)
{
    switch (index)
    {
        case 6: case 7: case 9: return Width::kI32;
        case 10: case 55: return Width::kU32;
        case 14: case 15: return Width::kU8;
        case 1: case 2: case 3: case 4: case 5: case 8: case 11: case 12: case 13: case 16: case 17: case 18: case 19:
        case 20: case 21: case 22: case 23: case 24: case 26: case 28: case 29: case 30: case 31: case 32: case 33:
        case 34: case 35: case 36: case 37: case 38: case 39: case 49: case 51: case 56: case 57:
            return Width::kU16;
        default: return Width::kNone;
    }
}

int64_t WrapTo(Width width, int64_t v)
{
    const uint64_t u = static_cast<uint64_t>(v);
    switch (width)
    {
        case Width::kU8: return static_cast<int64_t>(u & 0xFF);
        case Width::kU16: return static_cast<int64_t>(u & 0xFFFF);
        case Width::kU32: return static_cast<int64_t>(u & 0xFFFFFFFFull);
        case Width::kI32: return static_cast<int32_t>(static_cast<uint32_t>(u));
        default: return 0;
    }
}

// A block of attribute bonuses by index (the fields the game's bonus block has).
struct Block
{
    std::array<int64_t, 58> v{};
};

int64_t X(const Block& b, int index) { return index >= 0 && index < 58 && WidthOf(index) != Width::kNone ? b.v[size_t(index)] : 0; }

void AddWrapped(Block& b, int index, int64_t value)
{
    const Width width = WidthOf(index);
    if (index < 0 || index >= 58 || width == Width::kNone)
        return;
    b.v[size_t(index)] = WrapTo(width, b.v[size_t(index)] + value);
}

void AddToBlock(int32_t index, int32_t value, Block& block)
{
    AddWrapped(block, index, index == 10 || index == 55 ? (value & 0xFFFF) : value);
}

void AddBlock(Block& dst, const Block& src)
{
    for (int i = 0; i < 58; ++i)
        AddWrapped(dst, i, src.v[size_t(i)]);
}

using ::Game::RoleFormula::AddToSums;
using ::Game::RoleFormula::IsSumsSlot;

void AddBlockToSums(int32_t* sums, const Block& block)
{
    for (int32_t index = 1; index <= 28; ++index)
        if (IsSumsSlot(index))
            sums[index] += static_cast<int32_t>(X(block, index));
}

float F(int64_t v) { return static_cast<float>(v); }

using ::Game::RoleFormula::FloorToInt;

// ---- The rows, as the game's records hold them --------------------------------------------------

int64_t Field(const Json* row, const char* key)
{
    if (!row || !row->is_object() || !row->contains(key))
        return 0;
    const Json& v = (*row)[key];
    return v.is_number_integer() ? v.get<int64_t>() : 0;
}

// The element i of an array field (null when there is none).
const Json* Element(const Json* row, const char* key, size_t i)
{
    if (!row || !row->is_object() || !row->contains(key) || !(*row)[key].is_array() || i >= (*row)[key].size())
        return nullptr;
    return &(*row)[key][i];
}

int64_t ElementInt(const Json* row, const char* key, size_t i)
{
    const Json* e = Element(row, key, i);
    return e && e->is_number_integer() ? e->get<int64_t>() : 0;
}

const Json* Sub(const Json* row, const char* key)
{
    return row && row->is_object() && row->contains(key) && (*row)[key].is_object() ? &(*row)[key] : nullptr;
}

uint8_t U8(int64_t v) { return static_cast<uint8_t>(v); }
uint16_t U16(int64_t v) { return static_cast<uint16_t>(v); }
uint32_t U32(int64_t v) { return static_cast<uint32_t>(v); }

bool IsMainRoleId(int64_t roleId) { return roleId != 0 && roleId <= 10; }

// The rank row of a role: by its rank, a main role's by its rank and 100 (the last row of the key).
const Json* RankRowOf(const GameContent& content, const RoleRecord& role)
{
    const int key = IsMainRoleId(role.roleId) ? role.rank + 100 : role.rank;
    const Json* found = nullptr;
    if (key <= 255)
        for (const Json& row : content.Rows("RankRow"))
            if (Field(&row, "rank") == key)
                found = &row;
    return found;
}

// An equipment value scaled by its growth row's step and its bonus grade.
int32_t ScaledStat(const GameContent& content, uint8_t growthId, uint8_t step, uint8_t bonusIndex, float x)
{
    static constexpr float kBonusList[8] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.5f};
    const Json* growth = growthId < content.Rows("GrowthRow").size() ? content.Row("GrowthRow", growthId) : nullptr;
    float factor = 0.0f;
    if (growth && step >= 1 && step <= 5)
        factor = static_cast<float>(U16(Field(Element(growth, "steps", size_t(step) - 1), "factor")));
    const float bonus = bonusIndex < 8 ? kBonusList[bonusIndex] : 0.0f;
    return FloorToInt((factor * 0.001f + bonus + 1.0f) * x);
}

// ---- The player ---------------------------------------------------------------------------------

struct Slot
{
    uint8_t role = 255;
    uint8_t place = 255;
};

struct Formation
{
    int32_t value = -1;
    std::vector<Slot> slots;
};

// A partner post of the formation window as the state keeps it (FormationPostFeature.cpp): its row
// of the post table (0: not open) and the general on it (0 and 255: none).
struct PartnerPost
{
    int64_t row = 0;
    int64_t role = 255;
};

struct PlayerRecords
{
    std::map<int, RoleRecord> roles;
    std::vector<PartnerPost> posts;
    std::map<int, ItemRecord> bag;
    std::set<int> flags;
    std::vector<Formation> formations;
    int current = 0;
    Bytes skillPages;
    int category = 0;
};

Formation FormationFromWire(const Bytes& bytes)
{
    Formation f;
    if (bytes.size() < 16)
        return f;
    f.value = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    for (size_t i = 0; i < 6; ++i)
        f.slots.push_back({bytes[4 + i * 2], bytes[5 + i * 2]});
    return f;
}

PlayerRecords Load(Request& r, int64_t player)
{
    PlayerRecords p;
    Query roles = r.State().Prepare("SELECT idx, record FROM roles WHERE player = ?");
    roles.Bind(1, player);
    while (roles.Step())
    {
        RoleRecord role;
        if (RoleRecord::FromWire(roles.Blob(1), role))
            p.roles[static_cast<int>(roles.Int(0))] = role;
    }
    Query bag = r.State().Prepare("SELECT slot, record FROM bag WHERE player = ?");
    bag.Bind(1, player);
    while (bag.Step())
    {
        ItemRecord item;
        if (ItemRecord::FromWire(bag.Blob(1), item))
            p.bag[static_cast<int>(bag.Int(0))] = item;
    }
    Query flags = r.State().Prepare("SELECT flag FROM flags WHERE player = ? AND kind = 1");
    flags.Bind(1, player);
    while (flags.Step())
        p.flags.insert(static_cast<int>(flags.Int(0)));
    Query formations = r.State().Prepare("SELECT idx, record FROM formations WHERE player = ? ORDER BY idx");
    formations.Bind(1, player);
    p.formations.resize(3);
    while (formations.Step())
        if (formations.Int(0) >= 0 && formations.Int(0) < 3)
            p.formations[size_t(formations.Int(0))] = FormationFromWire(formations.Blob(1));
    Query values = r.State().Prepare("SELECT key, num, blob FROM player_values WHERE player = ? AND key IN ('formation.current', 'account.skillPages')");
    values.Bind(1, player);
    while (values.Step())
    {
        if (values.Text(0) == "formation.current" && !values.IsNull(1))
            p.current = static_cast<int>(values.Int(1));
        else if (!values.IsNull(2))
            p.skillPages = values.Blob(2);
    }
    if (p.current < 0 || p.current >= 3)
        p.current = 0;
    // The partner posts, in their order: "formationPost.<post>.row" and ".role".
    p.posts.resize(6);
    Query posts = r.State().Prepare("SELECT key, num FROM player_values WHERE player = ? AND key LIKE 'formationPost.%'");
    posts.Bind(1, player);
    while (posts.Step())
    {
        const std::string key = posts.Text(0);
        if (posts.IsNull(1) || key.size() < 16 || key[13] != '.' || key[14] < '0' || key[14] > '5' || key[15] != '.')
            continue;
        PartnerPost& post = p.posts[size_t(key[14] - '0')];
        if (key.compare(16, std::string::npos, "row") == 0)
            post.row = posts.Int(1);
        else if (key.compare(16, std::string::npos, "role") == 0)
            post.role = posts.Int(1);
    }
    Query info = r.State().Prepare("SELECT category FROM players WHERE id = ?");
    info.Bind(1, player);
    if (info.Step())
        p.category = static_cast<int>(info.Int(0));
    return p;
}

const ItemRecord* BagRecord(const PlayerRecords& p, int slot)
{
    const auto it = p.bag.find(slot);
    return it == p.bag.end() ? nullptr : &it->second;
}

// ---- One role's computation -------------------------------------------------------------------

// What the player's state hands a role's computation (the game's calculation input).
struct Input
{
    std::array<ItemRecord, 10> equipment{};
    // The bag slots of the worn pieces by position (-1: none).
    std::array<int, 10> equipSlots{};
    Block playerBlock;
    Block firstRoleSums;
    Block firstRoleExtra;
    uint16_t specialItemId = 0;
    uint8_t specialStage = 0;
    uint8_t specialLevel = 0;
    int32_t formationPosition = 255;
    uint16_t skillLevelTotal = 0;
};

struct Work
{
    int32_t s[29] = {};
    Block extra;
    uint16_t equipLow = 0;
    uint16_t equipHigh = 0;
};

using ::Game::RoleFormula::SkillSlotOpen;

// Whether the role's option counts: its option row (the first of the role's type naming the action)
// asks a level the role has.
bool CanUseOption(const GameContent& content, const RoleRecord& role, int64_t roleType, uint16_t actionId)
{
    for (const Json& row : content.Rows("Mod4Sub23Row"))
        if (U8(Field(&row, "roleType")) == roleType && U16(Field(&row, "actionId")) == actionId && actionId != 0)
            return role.level >= U16(Field(&row, "level"));
    return false;
}

// The lord's learnt skills (its skill pages): the passive actions of the slots its class offers.
void SkillBonuses(const GameContent& content, const PlayerRecords& p, int64_t mainClass, Block& low, Block& high)
{
    for (const Json& row : content.Rows("Mod4Sub23Row"))
    {
        const uint16_t actionId = U16(Field(&row, "actionId"));
        const uint8_t page = U8(Field(&row, "value1"));
        const uint8_t position = U8(Field(&row, "value4"));
        if (actionId == 0 || position == 0 || page >= 5 || position > 48)
            continue;
        const size_t at = size_t(page) * 48 + position - 1;
        const uint8_t level = at < p.skillPages.size() ? p.skillPages[at] : 0;
        if (level == 0 || U8(Field(&row, "roleType")) != mainClass)
            continue;
        const Json* action = content.Row("BattleActionRow", actionId);
        if (U8(Field(action, "kind")) != 9)
            continue;
        const Json* effects = content.Row("EffectSetRow", U16(Field(action, "effectSetId")));
        for (size_t e = 0; e < 4; ++e)
        {
            const Json* entry = Element(effects, "entries", e);
            const uint8_t op = U8(Field(entry, "op"));
            if (op != 13 && op != 14)
                continue;
            const uint16_t attr = U16(Field(entry, "attr"));
            int32_t amount = U16(Field(entry, "base")) + U16(Field(entry, "perLevel")) * (level - 1);
            if (op == 14)
                amount = -amount;
            AddToBlock(U8(attr), amount, attr <= 28 ? low : high);
        }
    }
}

Input InputFor(const GameContent& content, const PlayerRecords& p, int index, const RoleRecord& role, const Json* roleRow)
{
    Input in;
    // The gear the role wears: the bag's pieces it holds, each at the position of its kind.
    std::array<int, 10> positions;
    positions.fill(-1);
    for (const auto& [slot, item] : p.bag)
    {
        const int64_t kind = Field(content.Row("ItemRow", item.itemId), "kind");
        if (kind < 101 || kind > 115 || item.holder != index)
            continue;
        int position = ::Game::GameUtil::KindToEquipSlot(int32_t(kind));
        if (position == 6 && positions[6] != -1)
            position = 7;
        positions[size_t(position)] = slot;
    }
    in.equipSlots = positions;
    for (size_t i = 0; i < positions.size(); ++i)
        if (const ItemRecord* item = positions[i] >= 0 ? BagRecord(p, positions[i]) : nullptr)
            in.equipment[i] = *item;
    // The titles the player's flags unlock.
    for (const Json& row : content.Rows("Win36Row"))
        if (U16(Field(&row, "id")) != 0 && p.flags.count(U16(Field(&row, "value2"))))
        {
            AddToBlock(U8(Field(&row, "value4")), U16(Field(&row, "value5")), in.playerBlock);
            AddToBlock(U8(Field(&row, "value6")), U16(Field(&row, "value7")), in.playerBlock);
        }
    if (index == 0)
    {
        const auto lord = p.roles.find(0);
        const int64_t mainClass = lord != p.roles.end() ? U8(Field(content.Row("RoleRow", lord->second.roleId), "type")) : 0;
        SkillBonuses(content, p, mainClass, in.firstRoleSums, in.firstRoleExtra);
    }
    // A role placed in a formation takes the current formation's item and its place there.
    bool placed = false;
    for (const Formation& f : p.formations)
        for (const Slot& s : f.slots)
            placed = placed || s.role == index;
    if (placed)
    {
        const Formation& current = p.formations[size_t(p.current)];
        if (current.value != -1)
        {
            const ItemRecord* bound = BagRecord(p, static_cast<uint16_t>(current.value));
            in.specialItemId = bound ? bound->itemId : 0;
            in.specialStage = bound ? bound->bonus : 0;
            in.specialLevel = bound ? bound->quantity : 0;
        }
        for (const Slot& s : current.slots)
            if (s.role == index)
                in.formationPosition = s.place;
    }
    uint16_t optionSum = 0;
    const int64_t roleType = U8(Field(roleRow, "type"));
    for (size_t i = 0; i < role.skills.size(); ++i)
    {
        const bool open = index == 0 ? CanUseOption(content, role, roleType, role.skills[i].first) : SkillSlotOpen(int32_t(i), role.rank);
        if (open)
            optionSum = static_cast<uint16_t>(optionSum + role.skills[i].second);
    }
    in.skillLevelTotal = optionSum;
    return in;
}

void AddByIndex(Work& w, int32_t index, int32_t value)
{
    const int32_t idx = index & 0xFF;
    if (idx <= 28)
        AddToSums(idx, value, w.s);
    else
        AddToBlock(idx, value, w.extra);
}

void AddRoleAttrRow(const GameContent& content, Work& w, const Json* roleRow)
{
    const Json* a = content.Row("RoleAttrRow", U16(Field(roleRow, "attrRowId")));
    if (!a || U16(Field(a, "id")) == 0)
        return;
    int32_t* s = w.s;
    s[6] += static_cast<int32_t>(U32(Field(a, "attr6")));
    s[7] += static_cast<int32_t>(U32(Field(a, "attr7")));
    s[8] += U16(Field(a, "attr8"));
    s[9] += static_cast<int32_t>(U32(Field(a, "attr9")));
    s[10] += static_cast<int32_t>(U32(Field(a, "attr10")));
    for (int k : {11, 12, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 28})
        s[k] += U16(Field(a, ("attr" + std::to_string(k)).c_str()));
    s[14] += U8(Field(a, "attr14"));
    s[15] += U8(Field(a, "attr15"));
}

void AddPassiveSkills(const GameContent& content, Work& w, const RoleRecord& role)
{
    for (size_t i = 0; i < role.skills.size(); ++i)
    {
        const auto& [skillId, skillLevel] = role.skills[i];
        const Json* action = content.Row("BattleActionRow", skillId);
        if (U8(Field(action, "kind")) != 9 || !SkillSlotOpen(int32_t(i), role.rank))
            continue;
        const Json* set = content.Row("EffectSetRow", U16(Field(action, "effectSetId")));
        for (size_t e = 0; e < 4; ++e)
        {
            const Json* entry = Element(set, "entries", e);
            const uint8_t op = U8(Field(entry, "op"));
            if (op != 13 && op != 14)
                continue;
            const int32_t value = (skillLevel - 1) * U16(Field(entry, "perLevel")) + U16(Field(entry, "base"));
            AddByIndex(w, U16(Field(entry, "attr")), op == 13 ? value : -value);
        }
    }
}

void AddEquipment(const GameContent& content, Work& w, const Input& in)
{
    std::vector<std::pair<uint16_t, int32_t>> sets;
    for (size_t i = 0; i < in.equipment.size(); ++i)
    {
        const ItemRecord& equip = in.equipment[i];
        if (equip.itemId == 0)
            continue;
        const Json* item = content.Row("ItemRow", equip.itemId);
        if (!item || U16(Field(item, "id")) == 0)
            continue;
        const uint16_t setId = U16(Field(item, "setId"));
        const uint8_t quality = U8(Field(item, "quality"));
        if (setId != 0)
        {
            auto it = std::find_if(sets.begin(), sets.end(), [&](const auto& s) { return s.first == setId; });
            if (it != sets.end())
                ++it->second;
            else
                sets.emplace_back(setId, 1);
        }
        const bool mainSlot = i != 5 && i != 6 && i != 7;
        if (mainSlot)
        {
            for (size_t k = 0; k < 2; ++k)
                AddToSums(U8(Field(Element(item, "mainAttrs", k), "attr")),
                          ScaledStat(content, equip.bonus, quality, equip.bonusIndex, F(equip.mainValues[k])), w.s);
            int32_t value = U16(Field(Sub(item, "rating"), "value"));
            if (equip.bonus != 0)
                value = ScaledStat(content, equip.bonus, quality, equip.bonusIndex, F(value));
            if (i == 0)
                w.equipLow = static_cast<uint16_t>(w.equipLow + value);
            else
                w.equipHigh = static_cast<uint16_t>(w.equipHigh + value);
        }
        for (size_t k = 0; k < 4; ++k)
        {
            const Json* a = Element(item, "extraAttrs", k);
            AddToBlock(U8(Field(a, "attr")), ScaledStat(content, equip.bonus, quality, equip.bonusIndex, F(U16(Field(a, "value")))), w.extra);
        }
        // The piece's own extra values: attribute, a spare byte and a 16-bit value, four times.
        for (size_t k = 0; k < 4; ++k)
            AddToBlock(equip.extraAttrs[k * 4], uint16_t(equip.extraAttrs[k * 4 + 2] | equip.extraAttrs[k * 4 + 3] << 8), w.extra);
    }
    for (const auto& [setId, count] : sets)
    {
        if (setId == 0 || count < 2)
            continue;
        const Json* set = content.Row("EquipSetRow", setId);
        if (!set || U16(Field(set, "id")) == 0)
            continue;
        for (int32_t t = 0; t <= count - 2 && t < 4; ++t)
        {
            const Json* bonus = Element(set, "tierBonuses", size_t(t));
            AddToBlock(U8(Field(bonus, "attr1")), U16(Field(bonus, "value1")), w.extra);
            AddToBlock(U8(Field(bonus, "attr2")), U16(Field(bonus, "value2")), w.extra);
        }
    }
}

void AddSteps(const GameContent& content, Work& w, const RoleRecord& role, const Json* roleRow)
{
    const bool main = IsMainRoleId(role.roleId);
    const int32_t kind = U8(Field(roleRow, "kind"));
    const int32_t start = main ? (kind == 1 ? 128 : 101) : (kind == 1 ? 29 : 2);
    for (int32_t s = start; s <= role.step && s <= start + 27; ++s)
    {
        const Json* step = content.Row("StepRow", static_cast<uint8_t>(s));
        if (!step || U8(Field(step, "id")) == 0)
            continue;
        for (size_t k = 0; k < 3; ++k)
        {
            const Json* b = Element(step, "bonuses", k);
            AddByIndex(w, U8(Field(b, "attr")), U16(Field(b, "value")));
        }
    }
}

void AddSpecialItem(const GameContent& content, Work& w, const Input& in, const Json* roleRow)
{
    if (in.specialItemId == 0)
        return;
    const Json* item = content.Row("ItemRow", in.specialItemId);
    if (!item || U8(Field(item, "kind")) != 151)
        return;
    const Json* bonus = content.Row("SpecialBonusRow", static_cast<uint8_t>(U16(Field(item, "setId")) & 0xFF));
    if (!bonus || U8(Field(bonus, "id")) == 0)
        return;
    for (int32_t i = 0; i <= in.specialStage && i < 4; ++i)
    {
        const Json* e = Element(bonus, "entries", size_t(i));
        if (U8(Field(e, "type")) != 0 || !::Game::RoleFormula::ConditionHolds(U8(Field(e, "condition")), U8(Field(roleRow, "group")), in.formationPosition))
            continue;
        const int32_t value = in.specialLevel * U16(Field(e, "perLevel")) + U16(Field(e, "base"));
        AddToBlock(U8(Field(e, "attr")), U8(Field(e, "negate")) != 0 ? -value : value, w.extra);
    }
}

// ---- The role row's talents: the bonuses whose conditions the state meets ------------------------

uint16_t CharacterOf(const GameContent& content, const PlayerRecords& p, uint8_t index)
{
    const auto role = p.roles.find(index);
    return U16(Field(content.Row("RoleRow", role != p.roles.end() ? role->second.roleId : 0), "characterId"));
}

uint16_t ItemAt(const PlayerRecords& p, int slot)
{
    const ItemRecord* item = BagRecord(p, slot);
    return item ? item->itemId : 0;
}

bool Worn(const Input& in, const PlayerRecords& p, uint16_t itemId)
{
    for (int slot : in.equipSlots)
        if (slot >= 0 && ItemAt(p, slot) == itemId)
            return true;
    return false;
}

bool WornSet(const GameContent& content, const Input& in, const PlayerRecords& p, uint16_t setId)
{
    for (int slot : in.equipSlots)
    {
        const uint16_t item = slot >= 0 ? ItemAt(p, slot) : 0;
        if (item != 0 && U16(Field(content.Row("ItemRow", item), "setId")) == setId)
            return true;
    }
    return false;
}

// 1 when the talent's condition holds, 0 when it does not, -1 for none to judge.
int32_t TestTalent(const GameContent& content, const PlayerRecords& p, const Json* talent, const RoleRecord& role, const Input& in,
                   bool inFormation)
{
    const uint8_t kind = U8(Field(talent, "value3"));
    uint16_t params[6] = {};
    for (size_t i = 0; i < 6; ++i)
        params[i] = U16(ElementInt(talent, "value4", i));
    const Formation& f = p.formations[size_t(p.current)];
    switch (kind)
    {
        case 1:
        case 2:
        case 5:
        {
            bool any = false;
            for (uint16_t param : params)
            {
                if (param == 0)
                    continue;
                any = true;
                bool holds = false;
                if (kind == 1)
                {
                    const Json* row = content.Row("RoleRow", param);
                    // Every place is asked, an empty one reading as the all-zero role.
                    for (const Slot& s : f.slots)
                        holds = holds || (row && U16(Field(row, "id")) != 0 && CharacterOf(content, p, s.role) == U16(Field(row, "characterId")));
                }
                else if (kind == 2)
                    holds = Worn(in, p, param);
                else
                    for (const auto& skill : role.skills)
                        holds = holds || skill.first == param;
                if (!holds)
                    return 0;
            }
            return any ? 1 : 0;
        }
        case 3:
        case 4:
        {
            int32_t n = 0;
            for (size_t i = 0; i < f.slots.size(); ++i)
            {
                const uint8_t at = f.slots[i].role;
                const auto placed = p.roles.find(at);
                if (at == 255 || at == 0 || placed == p.roles.end())
                    continue;
                const Json* row = content.Row("RoleRow", placed->second.roleId);
                if (U8(Field(row, kind == 3 ? "group" : "category")) != U8(params[0]))
                    continue;
                ++n;
                if (kind == 3 && i == 0 && p.category == U8(params[0]))
                    ++n;
            }
            return n >= params[1] ? 1 : 0;
        }
        case 6:
            if (!inFormation || f.value == -1)
                return 0;
            return U16(Field(content.Row("ItemRow", ItemAt(p, static_cast<uint16_t>(f.value))), "value6")) == params[0] ? 1 : 0;
        case 7: return U8(Field(content.Row("StepRow", role.step), "tier")) >= params[0] ? 1 : 0;
        case 8:
            if (params[0] == 0)
                return -1;
            return WornSet(content, in, p, U16(Field(content.Row("ItemRow", params[0]), "setId"))) ? 1 : 0;
        default: return 0;
    }
}

uint8_t TalentBits(const GameContent& content, const PlayerRecords& p, int index, const RoleRecord& role, const Json* roleRow, const Input& in)
{
    bool inFormation = false;
    for (const Slot& s : p.formations[size_t(p.current)].slots)
        inFormation = inFormation || s.role == index;
    uint8_t bits = 0;
    for (size_t u = 0; u < 6; ++u)
    {
        const Json* talent = content.Row("TalentRow", U16(ElementInt(roleRow, "talentIds", u)));
        const uint8_t kind = U8(Field(talent, "value3"));
        const int32_t holds = (kind == 1 || kind == 3 || kind == 4) && !inFormation ? 0 : TestTalent(content, p, talent, role, in, inFormation);
        if (holds == 1)
            bits = static_cast<uint8_t>(bits | (1u << u));
        else if (holds == 0)
            bits = static_cast<uint8_t>(bits & ~(1u << u));
    }
    return bits;
}

void AddTalents(const GameContent& content, Work& w, const Json* roleRow, uint8_t bits)
{
    for (size_t j = 0; j < 6; ++j)
    {
        const uint16_t talentId = U16(ElementInt(roleRow, "talentIds", j));
        if (talentId == 0 || (bits & (1u << j)) == 0)
            continue;
        const Json* talent = content.Row("TalentRow", talentId);
        if (!talent || U16(Field(talent, "id")) == 0)
            continue;
        AddToBlock(U8(Field(talent, "bonus1Attr")), U16(Field(talent, "bonus1Value")), w.extra);
        AddToBlock(U8(Field(talent, "bonus2Attr")), U16(Field(talent, "bonus2Value")), w.extra);
    }
}

const char* PrimaryKey(int32_t k)
{
    static const char* kKeys[] = {"", "attr1", "attr2", "attr3", "attr4", "attr5"};
    return kKeys[k];
}

void ComputePrimaries(const GameContent& content, Work& w, const RoleRecord& role, const Json* roleRow)
{
    const float e = ::Game::RoleFormula::LevelFactor(role.level);
    const float m = F(U16(Field(RankRowOf(content, role), "percent"))) / 100.0f;
    for (int32_t k : {1, 2, 4, 3, 5})
    {
        const int32_t growth = U16(Field(Sub(roleRow, "growthAttrs"), PrimaryKey(k)));
        const int32_t base = U16(Field(Sub(roleRow, "baseAttrs"), PrimaryKey(k)));
        const int32_t v = ::Game::RoleFormula::Primary(growth, base, w.s[k], e, m, role.level, X(w.extra, 28 + k));
        w.s[k] = static_cast<int32_t>((X(w.extra, k) + v) & 0xFFFF);
    }
}

void ComputeSecondaries(const GameContent& content, Work& w, const RoleRecord& role, const Json* roleRow, const Input& in)
{
    namespace Formula = ::Game::RoleFormula;
    const Json* row = content.Row("StatCoefficientRow", U8(Field(roleRow, "type")));
    const uint16_t weapon = U16(Field(content.Row("ItemRow", in.equipment[0].itemId), "value13"));
    Formula::SecondaryInputs inputs{role.level, weapon, w.equipLow, w.equipHigh};
    for (int n = 0; n < Formula::kCoefficients; ++n)
        inputs.coefficients[n] = F(U8(ElementInt(row, "coefficients", size_t(n))));
    for (int k = 0; k < Formula::kBlockIndices; ++k)
        inputs.block[k] = X(w.extra, k);
    Formula::Secondaries(w.s, inputs);
}

// One role's attributes 1 to 28, its talent bits and its power, as the game's calculator leaves
// them in the role's detail; the bag slots of the pieces it wears by position.
struct Computed
{
    int32_t attrs[29] = {};
    uint8_t talentBits = 0;
    int32_t power = 0;
    std::array<int, 10> equipSlots{};
    std::array<ItemRecord, 10> equipment{};
};

Computed Compute(const GameContent& content, const PlayerRecords& p, int index, const RoleRecord& role, bool full = true);

// A figure of a computed detail (1-28) as the detail's field holds it.
int64_t DetailOf(const Computed& c, int32_t k)
{
    if (k < 1 || k > 28)
        return 0;
    if (k <= 5)
        return c.attrs[k] & 0xFFFF;
    switch (WidthOf(k))
    {
        case Width::kU8: return c.attrs[k] & 0xFF;
        case Width::kU16: return c.attrs[k] & 0xFFFF;
        case Width::kI32: return c.attrs[k];
        case Width::kU32: return static_cast<uint32_t>(c.attrs[k]);
        case Width::kNone: break;
    }
    return 0;
}

// The figure a share of the post bonus is a share of: attributes 29-52 name figures 1-24, 53 and 54
// figures 26 and 28.
int32_t ShareBase(int32_t attr, const Computed& c)
{
    if (attr >= 29 && attr <= 52)
        return static_cast<int32_t>(DetailOf(c, attr - 28));
    if (attr == 53)
        return static_cast<int32_t>(DetailOf(c, 26));
    if (attr == 54)
        return static_cast<int32_t>(DetailOf(c, 28));
    return 0;
}

// The partner posts' bonus of a role of the current formation: each post's two shares of its
// general's figures (the general computed without the posts and the formation's item), each share
// raised by the post's grade when the general is the one its row prefers (kind 1 by the role row's
// group, 2 by its character), into the block of the figures they name.
void AddPartnerPosts(const GameContent& content, Work& w, const PlayerRecords& p, int index)
{
    bool placed = false;
    for (const Slot& s : p.formations[size_t(p.current)].slots)
        placed = placed || s.role == index;
    if (!placed)
        return;
    for (const PartnerPost& post : p.posts)
    {
        if (post.row <= 0 || post.row > 255 || post.role == 0 || post.role == 255)
            continue;
        const auto partner = p.roles.find(static_cast<int>(post.role));
        if (partner == p.roles.end() || partner->second.roleId == 0)
            continue;
        const Json* partnerRow = content.Row("RoleRow", partner->second.roleId);
        const Json* row = content.Row("PlacementRow", post.row);
        if (U16(Field(partnerRow, "id")) == 0 || U8(Field(row, "id")) == 0)
            continue;
        const uint8_t kind = U8(Field(row, "kind"));
        const uint16_t match = U16(Field(row, "matchId"));
        const bool preferred = (kind == 1 && U8(Field(partnerRow, "group")) == match) ||
                               (kind == 2 && U16(Field(partnerRow, "characterId")) == match);
        const uint8_t grade = U8(Field(row, "boost"));
        const float factor = preferred ? (grade == 2 ? 1.2f : grade == 3 ? 1.5f : 1.0f) : 1.0f;
        const Computed general = Compute(content, p, static_cast<int>(post.role), partner->second, false);
        for (size_t k = 0; k < 2; ++k)
        {
            const Json* share = Element(row, "bonuses", k);
            const int32_t attr = U8(Field(share, "attr"));
            const int32_t base = ShareBase(attr, general);
            const auto product = static_cast<int32_t>(static_cast<uint32_t>(U16(Field(share, "value"))) * static_cast<uint32_t>(base));
            const auto amount = static_cast<int32_t>(std::floor(factor * (static_cast<float>(product) / 1000.0f)));
            AddToBlock(attr - 28, amount, w.extra);
        }
    }
}

// full: the role as it fights in the current formation (its formation item and the partner posts);
// without: as a partner post's general counts it.
Computed Compute(const GameContent& content, const PlayerRecords& p, int index, const RoleRecord& role, bool full)
{
    Computed out;
    out.equipSlots.fill(-1);
    if (role.roleId == 0)
        return out;
    const Json* roleRow = content.Row("RoleRow", role.roleId);
    const Input in = InputFor(content, p, index, role, roleRow);
    Work w;
    AddRoleAttrRow(content, w, roleRow);
    AddBlockToSums(w.s, in.firstRoleSums);
    AddBlock(w.extra, in.firstRoleExtra);
    AddPassiveSkills(content, w, role);
    AddEquipment(content, w, in);
    // The points' block holds attributes 1, 2, 4, 3 and 5, in that order.
    static constexpr int32_t kPointAttrs[5] = {1, 2, 4, 3, 5};
    for (size_t k = 0; k < 5; ++k)
        AddToSums(kPointAttrs[k], role.points[k], w.s);
    AddSteps(content, w, role, roleRow);
    AddBlock(w.extra, in.playerBlock);
    bool busy = false;
    for (const Formation& f : p.formations)
        for (const Slot& s : f.slots)
            busy = busy || s.role == index;
    if (busy && full)
        AddSpecialItem(content, w, in, roleRow);
    out.talentBits = TalentBits(content, p, index, role, roleRow, in);
    AddTalents(content, w, roleRow, out.talentBits);
    if (full)
        AddPartnerPosts(content, w, p, index);
    ComputePrimaries(content, w, role, roleRow);
    ComputeSecondaries(content, w, role, roleRow, in);
    out.power = ::Game::RoleFormula::Power(w.s, F(w.s[9]), F(w.s[10]), in.skillLevelTotal, IsMainRoleId(role.roleId));
    std::copy(std::begin(w.s), std::end(w.s), std::begin(out.attrs));
    out.equipSlots = in.equipSlots;
    out.equipment = in.equipment;
    return out;
}

int32_t RolePower(const GameContent& content, const PlayerRecords& p, int index, const RoleRecord& role)
{
    return Compute(content, p, index, role).power;
}

// The normal action of a role by the kind of the piece it wields (none: 6).
uint16_t BasicAction(int64_t kind)
{
    switch (kind)
    {
        case 101: return 1;
        case 102: return 2;
        case 103: return 3;
        case 105: return 4;
        case 106: return 5;
        case 108: return 7;
        case 109: return 8;
        default: return 6;
    }
}

// A fighter's record (82 bytes): role u16, level u16, kind u8, look u8, u16 0, normal action u32,
// the figures 6-28 in their widths (50 bytes), five options (id low, level high).
Bytes FighterRecord(const GameContent& content, const PlayerRecords& p, int index, const RoleRecord& role)
{
    const Computed c = Compute(content, p, index, role);
    const Json* roleRow = content.Row("RoleRow", role.roleId);
    ByteWriter out;
    out.U16(role.roleId).U16(role.level);
    out.U8(U8(IsMainRoleId(role.roleId) ? p.category : Field(roleRow, "category"))).U8(U8(role.level2)).U16(0);
    out.U32(BasicAction(Field(content.Row("ItemRow", c.equipment[0].itemId), "kind")));
    const auto v = [&](int k) { return static_cast<uint32_t>(k == 10 ? (c.attrs[k] & 0xFFFF) : c.attrs[k]); };
    out.U32(v(6)).U32(v(7)).U16(U16(v(8))).U32(v(9)).U32(v(10));
    out.U16(U16(v(11))).U16(U16(v(12))).U16(U16(v(13))).U8(U8(v(14))).U8(U8(v(15)));
    for (int k = 16; k <= 24; ++k)
        out.U16(U16(v(k)));
    // The record's last figures hold attributes 26 and 28; the game keeps the rest of its own.
    out.U16(U16(v(26))).U16(U16(v(28))).U8(0).U8(0);
    const int64_t roleType = U8(Field(roleRow, "type"));
    for (size_t i = 0; i < role.skills.size(); ++i)
    {
        const auto [id, level] = role.skills[i];
        const bool open = index == 0 ? CanUseOption(content, role, roleType, id) : SkillSlotOpen(int32_t(i), role.rank);
        out.U32(open ? uint32_t(id) | uint32_t(level) << 16 : 0);
    }
    return out;
}
} // namespace PowerRules

std::map<int, int32_t> RolePowers(Request& r, int64_t player)
{
    using namespace PowerRules;
    const PlayerRecords p = Load(r, player);
    std::map<int, int32_t> powers;
    for (const auto& [index, role] : p.roles)
        powers[index] = RolePower(r.Content(), p, index, role);
    return powers;
}

int64_t FormationPower(Request& r, int64_t player)
{
    using namespace PowerRules;
    const PlayerRecords p = Load(r, player);
    // The game sums a 32-bit power per placed role, as its main window shows it.
    int32_t total = 0;
    for (const Slot& s : p.formations[size_t(p.current)].slots)
    {
        const auto role = p.roles.find(s.role);
        if (s.role != 255 && role != p.roles.end())
            total += RolePower(r.Content(), p, s.role, role->second);
    }
    return total;
}

std::optional<Bytes> RoleSnapshotWire(Request& r, int64_t player, int index)
{
    using namespace PowerRules;
    const PlayerRecords p = Load(r, player);
    const auto found = p.roles.find(index);
    if (found == p.roles.end() || found->second.roleId == 0)
        return std::nullopt;
    const RoleRecord& role = found->second;
    const Computed c = Compute(r.Content(), p, index, role);
    ByteWriter w;
    w.Raw(role.Wire());
    // The detail: the primaries (attribute 4 before 3), the secondaries 6 to 28 at their widths (25
    // and 27 have none), the talent bits, the power, the bag slots worn by position, three spares.
    for (int k : {1, 2, 4, 3, 5})
        w.U16(static_cast<uint16_t>(c.attrs[k]));
    for (int k = 6; k <= 28; ++k)
        switch (WidthOf(k))
        {
            case Width::kU8: w.U8(static_cast<uint8_t>(c.attrs[k])); break;
            case Width::kU16: w.U16(static_cast<uint16_t>(c.attrs[k])); break;
            case Width::kI32:
            case Width::kU32: w.U32(static_cast<uint32_t>(c.attrs[k])); break;
            case Width::kNone: break;
        }
    w.U8(c.talentBits).U32(static_cast<uint32_t>(c.power));
    for (int slot : c.equipSlots)
        w.U16(slot < 0 ? uint16_t{0xFFFF} : static_cast<uint16_t>(slot));
    w.U8(0).U32(0);
    for (int i = 0; i < 6; ++i)
        w.U8(0);
    for (const ItemRecord& piece : c.equipment)
        w.Raw(piece.Wire());
    return Bytes(w);
}
} // namespace Tools::Game

namespace Tools::Game
{
std::vector<std::pair<uint8_t, Bytes>> FormationFighters(Request& r, int64_t player)
{
    using namespace PowerRules;
    const PlayerRecords p = Load(r, player);
    std::vector<std::pair<uint8_t, Bytes>> out;
    for (const Slot& s : p.formations[size_t(p.current)].slots)
    {
        const auto role = p.roles.find(s.role);
        if (s.role == 255 || s.place > 8 || role == p.roles.end() || role->second.roleId == 0)
            continue;
        out.emplace_back(static_cast<uint8_t>(s.place + 1), FighterRecord(r.Content(), p, s.role, role->second));
    }
    return out;
}
} // namespace Tools::Game
