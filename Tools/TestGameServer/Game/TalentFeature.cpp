// The talent trees of the lord (window 33; the nodes are Win33Row of tables.json: the class, the
// tree, the place in the tree, the skill, the most level and the prerequisites). The levels are the
// five 48-byte tables the game keeps (told whole at the login, 4,35 of result 1, and a level at a time,
// result 2). A node's next level (4,36) needs the tree's player level, its prerequisites' levels,
// the talent points of the rules' cost table out of the lord's points (4,60: a point a level from
// the rules' first level on) and (level + 1) times the rules' coins; priced action 103 resets every
// tree for its price.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>

namespace Tools::Game
{
// The file's own parts, apart from the other features' (the library is built in batches).
namespace TalentParts
{
namespace
{
constexpr size_t kTrees = 5;
constexpr size_t kTableBytes = 48;
constexpr uint8_t kResetEntry = 103;
constexpr const char* kPagesKey = "account.skillPages";
// (4,36) results: 1 learnt; 2 anything else (the game words every refusal alike).
constexpr uint8_t kLearnt = 1;
constexpr uint8_t kNotLearnt = 2;

Bytes Pages(Request& r)
{
    const std::optional<Bytes> pages = GetBytes(r, kPagesKey);
    return pages && pages->size() == kTrees * kTableBytes ? *pages : Bytes(kTrees * kTableBytes, 0);
}

std::vector<int64_t> RuleList(const GameContent& content, const char* path)
{
    std::vector<int64_t> out;
    const Json& list = content.Rule(path);
    if (list.is_array())
        for (const Json& v : list)
            out.push_back(v.is_number_integer() ? v.get<int64_t>() : 0);
    return out;
}

int64_t PointCost(const GameContent& content, int64_t level)
{
    const std::vector<int64_t> costs = RuleList(content, "talents/pointCosts");
    if (costs.empty())
        return 1;
    return costs[static_cast<size_t>(std::clamp<int64_t>(level, 0, static_cast<int64_t>(costs.size()) - 1))];
}

int64_t LordLevel(Request& r)
{
    const auto lord = Role(r, 0);
    return lord ? lord->level : 0;
}

int64_t PointsTotal(Request& r)
{
    const int64_t first = RuleIn(r.Content(), "talents/pointsFromLevel", 9, 1, 10000);
    return std::clamp<int64_t>(LordLevel(r) - first + 1, 0, 0xFFFF);
}

int64_t PointsSpent(Request& r, const Bytes& pages)
{
    int64_t spent = 0;
    for (uint8_t level : pages)
        for (int64_t l = 0; l < level; ++l)
            spent += PointCost(r.Content(), l);
    return spent;
}

// The lord's class, the class byte of his role row (value4, as the talent window reads it, not the
// category its header names): the talent nodes of other classes are not the lord's.
int64_t LordClass(Request& r)
{
    const auto lord = Role(r, 0);
    const Json* row = lord ? r.Content().Row("RoleRow", lord->roleId) : nullptr;
    return row ? GameContent::Int(*row, "value4") : 0;
}

// (4,60), no payload: the lord's talent points.
bool OnPoints(Request& r)
{
    if (!r.In().End())
        return false;
    r.Send(4, 60, ByteWriter().U16(static_cast<uint16_t>(PointsTotal(r))));
    return true;
}

// (4,36): u16 node.
bool OnLearn(Request& r)
{
    const uint16_t id = r.In().U16();
    const Json* node = r.Content().Row("Win33Row", id);
    const char* why = nullptr;
    Bytes pages = Pages(r);
    const int64_t tree = node ? GameContent::Int(*node, "countedValue") : -1;
    const int64_t place = node ? GameContent::Int(*node, "value5") : 0;
    const int64_t most = node ? GameContent::Int(*node, "value7") : 0;
    const std::vector<int64_t> tabLevels = RuleList(r.Content(), "talents/treeLevels");
    if (!r.In().End() || !node || tree < 0 || tree >= int64_t{kTrees} || place < 1 || place > int64_t{kTableBytes})
        why = "no such talent";
    else if (GameContent::Int(*node, "value2") != 0 && GameContent::Int(*node, "value2") != LordClass(r))
        why = "a talent of another class";
    else if (static_cast<size_t>(tree) < tabLevels.size() && LordLevel(r) < tabLevels[static_cast<size_t>(tree)])
        why = "the tree opens at a later level";
    const size_t at = static_cast<size_t>(tree) * kTableBytes + static_cast<size_t>(place - 1);
    const int64_t level = why ? 0 : pages[at];
    if (!why && level >= most)
        why = "the talent is at its most level";
    if (!why && node->contains("pairs") && (*node)["pairs"].is_array())
        for (const Json& p : (*node)["pairs"])
        {
            const int64_t needPlace = GameContent::Int(p, "first");
            const int64_t needLevel = GameContent::Int(p, "second");
            if (needLevel == 0)
                continue;
            if (needPlace < 1 || needPlace > int64_t{kTableBytes} ||
                pages[static_cast<size_t>(tree) * kTableBytes + static_cast<size_t>(needPlace - 1)] < needLevel)
                why = "a prerequisite is not learnt far enough";
        }
    if (!why && PointsTotal(r) - PointsSpent(r, pages) < PointCost(r.Content(), level))
        why = "too few talent points";
    const int64_t coins = (level + 1) * RuleIn(r.Content(), "talents/coinsPerLevel", 2000, 0, kMaxAmount);
    if (!why && Amount(r, Kind::kCoins) < coins)
        why = "too few coins";
    if (why)
        return BadRequest(r, ByteWriter().U8(kNotLearnt), true, std::string("talent ") + std::to_string(id) + " is not learnt: " + why);
    pages[at] = static_cast<uint8_t>(level + 1);
    SetBytes(r, kPagesKey, pages);
    // The level told before the coins, so that the window's refresh finds both.
    r.Send(4, 35, ByteWriter().U8(2).U8(static_cast<uint8_t>(tree)).U8(static_cast<uint8_t>(place - 1)).U8(static_cast<uint8_t>(level + 1)));
    Spend(r, Kind::kCoins, coins);
    r.Send(4, 36, ByteWriter().U8(kLearnt));
    return true;
}

// Priced action 103: every tree reset.
uint8_t UseReset(Request& r, const PricedOffer& offer)
{
    if (!r.In().End())
        return PricedResult::kBadRequest;
    const Bytes pages = Pages(r);
    if (PointsSpent(r, pages) == 0)
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    SetBytes(r, kPagesKey, Bytes(kTrees * kTableBytes, 0));
    ByteWriter w;
    w.U8(1).U8(static_cast<uint8_t>(kTrees)).Raw(Bytes(kTrees * kTableBytes, 0));
    r.Send(4, 35, w);
    return PricedResult::kDone;
}
} // namespace

void Register(GameRules& rules)
{
    rules.On(4, 60, PlayerRequest(OnPoints));
    rules.On(4, 36, PlayerRequest(OnLearn));
    rules.Priced(kResetEntry, {[](Request& r, uint16_t, PricedOffer& o) { return RuleOffer(r.Content(), kResetEntry, o); },
                               [](Request& r, uint16_t, const PricedOffer& o) { return UseReset(r, o); }});
}
} // namespace TalentParts

void RegisterTalents(GameRules& rules) { TalentParts::Register(rules); }
} // namespace Tools::Game
