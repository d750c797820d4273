#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <functional>

namespace Tools::Game
{
namespace
{
// splitmix64: a well-mixed number from a seed, so that neighbouring counts roll apart.
uint64_t Mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
} // namespace

bool RuleOffer(const GameContent& content, uint8_t id, PricedOffer& offer)
{
    const Json& rule = content.Rule("priced/" + std::to_string(id));
    if (!rule.is_object())
        return false;
    offer.costKind = static_cast<uint8_t>(std::clamp<int64_t>(GameContent::Int(rule, "kind", Kind::kGold), 0, 255));
    offer.price = static_cast<uint32_t>(std::clamp<int64_t>(GameContent::Int(rule, "price"), 0, kMaxAmount));
    offer.value = static_cast<uint16_t>(std::clamp<int64_t>(GameContent::Int(rule, "value"), 0, 0xFFFF));
    return true;
}

bool PayOffer(Request& r, const PricedOffer& offer, int64_t times)
{
    if (times < 0 || times > 0xFFFF)
        return false;
    return Spend(r, offer.costKind, int64_t{offer.price} * times);
}

int64_t Roll(Request& r, const std::string& what, int64_t count, int64_t n)
{
    if (n <= 0)
        return 0;
    const uint64_t seed = Mix(static_cast<uint64_t>(r.Player()) ^ Mix(std::hash<std::string>{}(what)) ^ Mix(static_cast<uint64_t>(count) * 31 + 7));
    return static_cast<int64_t>(seed % static_cast<uint64_t>(n));
}

Rewards RuleRewards(const GameContent& content, const std::string& path)
{
    Rewards rewards;
    const Json& rule = content.Rule(path);
    if (rule.is_array())
        for (const Json& e : rule)
            if (e.is_object())
                rewards.emplace_back(static_cast<uint16_t>(std::clamp<int64_t>(GameContent::Int(e, "item"), 0, 0xFFFF)),
                                     static_cast<uint32_t>(std::clamp<int64_t>(GameContent::Int(e, "amount"), 0, kMaxAmount)));
    return rewards;
}

int64_t RuleIn(const GameContent& content, const std::string& path, int64_t fallback, int64_t lowest, int64_t highest)
{
    const Json& v = content.Rule(path);
    if (!v.is_number_integer())
        return fallback;
    return std::clamp<int64_t>(v.get<int64_t>(), lowest, highest);
}

bool IsLordRole(const GameContent& content, int64_t roleId)
{
    constexpr int64_t kPlayerCharacterBound = 10;
    if (roleId >= 1 && roleId <= kPlayerCharacterBound)
        return true;
    const Json& lords = content.Rule("newPlayer/lords");
    if (!lords.is_array())
        return false;
    for (const Json& byGender : lords)
        if (byGender.is_array())
            for (const Json& lord : byGender)
                if (lord.is_number_integer() && lord.get<int64_t>() == roleId)
                    return true;
    return false;
}

int FreeRoleIndex(Request& r)
{
    const std::map<int, RoleRecord> roles = Roles(r);
    const int capacity = static_cast<int>(RuleIn(r.Content(), "newPlayer/roleCapacity", 30, 1, 100));
    for (int i = 1; i < capacity; ++i)
        if (!roles.count(i) || roles.at(i).roleId == 0)
            return i;
    return -1;
}

bool HoldsRole(Request& r, uint16_t roleId)
{
    for (const auto& [index, role] : Roles(r))
        if (role.roleId == roleId)
            return true;
    return false;
}

RoleRecord NewRole(Request& r, uint16_t roleId)
{
    RoleRecord role;
    role.roleId = roleId;
    role.rank = 1;
    role.level = 1;
    role.level2 = 1;
    role.step = 1;
    // The actions and values a new player's role of the same id has, at the first level.
    const Json& start = r.Content().Rule("newPlayer/roles");
    if (start.is_array())
        for (const Json& j : start)
            if (GameContent::Int(j, "roleId") == roleId)
            {
                if (j.contains("skills") && j["skills"].is_array())
                    for (size_t i = 0; i < role.skills.size() && i < j["skills"].size(); ++i)
                        if (j["skills"][i].is_array() && j["skills"][i].size() == 2)
                            role.skills[i] = {static_cast<uint16_t>(j["skills"][i][0].get<int64_t>()), 1};
                GameContent::Ints(j, "points", role.points);
                return role;
            }
    if (const Json* row = r.Content().Row("RoleRow", roleId))
        if (row->contains("baseAttrs") && (*row)["baseAttrs"].is_object())
            for (size_t i = 0; i < role.points.size(); ++i)
                role.points[i] = static_cast<uint16_t>(GameContent::Int((*row)["baseAttrs"], ("attr" + std::to_string(i + 1)).c_str()));
    return role;
}

void TellRoleLevel(Request& r, int index, const RoleRecord& role)
{
    r.Send(4, 11, ByteWriter().U16(1).U16(static_cast<uint16_t>(index)).U16(role.level).U32(role.exp));
}

void TellRoleAction(Request& r, int index, int slot, const RoleRecord& role)
{
    const auto& [id, level] = role.skills[static_cast<size_t>(slot)];
    r.Send(4, 3, ByteWriter().U8(2).U8(static_cast<uint8_t>(index)).U8(static_cast<uint8_t>(slot)).U16(id).U16(level));
}

void TellRoleStats(Request& r, int index, uint8_t kind, const RoleRecord& role)
{
    ByteWriter w;
    w.U8(kind).U8(static_cast<uint8_t>(index));
    for (uint16_t v : kind == 3 ? role.points : role.base2)
        w.U16(v);
    r.Send(4, 3, w);
}

void TellValue(Request& r, uint8_t id, uint16_t value) { r.Send(4, 114, ByteWriter().U8(1).U8(id).U16(value)); }
} // namespace Tools::Game
