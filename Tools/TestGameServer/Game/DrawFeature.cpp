// The recruiting draw (window 73). Five pools (kinds 1-5; the pools' rows are FeatureStepRow of
// draw.json: group the pool, step a role the pool can bring, a row without a role the pool's unlock
// flag in its result). A draw of one or ten (3,11) takes as many draw tokens (item 6451); the gold
// draws are the priced actions 2 (one) and 3 (ten), their price in the rules. Every draw, of either
// kind, counts toward the tenth (counter 117 of 4,106 tells the count), and each tenth brings a
// general of the pool (a new role, told with 4,2) in place of a prize; the others draw a prize of
// the rules' table by its weight, into the bag. Each draw also gives the pool its draw points
// (listed as item 17), which raise the pool's level (counter 109 + kind) by the experience each
// level needs (GrowthRow value6 of the level; value 30 + kind of 4,114 tells what is collected), as
// the pool's tickets (items 6331-6335, used with 3,3) do. The results are listed as the game shows
// them (3,100 of reason 11).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>

namespace Tools::Game
{
// The file's own parts, apart from the other features' (the library is built in batches).
namespace DrawParts
{
namespace
{
constexpr uint16_t kToken = 6451;
constexpr uint16_t kTicketBase = 6330;
constexpr uint16_t kPointsItem = 17;
constexpr uint16_t kRoleToken = 15;
constexpr uint8_t kLevelBase = 109;
constexpr uint8_t kExpBase = 30;
constexpr uint8_t kCountCounter = 117;
constexpr int64_t kTopLevel = 10;
constexpr uint8_t kOnceEntry = 2;
constexpr uint8_t kTenEntry = 3;
constexpr uint8_t kDrawList = 11;
// (3,11) results: 1 drawn; 2 not a pool that draws; 4 the bag has no room for the prizes; 5 no role
// place for the general; 6 too few tokens (the game words it).
constexpr uint8_t kDrawn = 1;
constexpr uint8_t kNoPool = 2;
constexpr uint8_t kBagFull = 4;
constexpr uint8_t kRolesFull = 5;
constexpr uint8_t kNoTokens = 6;
// The count the game reads is a byte: kept below 256 on a multiple of ten.
constexpr int64_t kCountWrap = 250;

bool ValidKind(int64_t kind) { return kind >= 1 && kind <= 5; }

bool PoolOpen(Request& r, int kind)
{
    if (kind == 1)
        return true;
    for (const Json& row : r.Content().Rows("FeatureStepRow"))
        if (GameContent::Int(row, "group") == kind && GameContent::Int(row, "step") == 0)
        {
            const int64_t flag = GameContent::Int(row, "result");
            return flag != 0 && HasFlag(r, static_cast<int>(flag));
        }
    return false;
}

// The generals a pool brings: its roles of grades 1-3 (those the window shows), never a lord a new
// player is made as.
std::vector<uint16_t> PoolGenerals(const GameContent& content, int kind)
{
    std::vector<std::pair<int64_t, uint16_t>> rows;
    for (const Json& row : content.Rows("FeatureStepRow"))
    {
        const int64_t role = GameContent::Int(row, "step");
        if (GameContent::Int(row, "group") != kind || role <= 0 || role > 0xFFFF || IsLordRole(content, role))
            continue;
        const Json* roleRow = content.Row("RoleRow", role);
        const int64_t grade = roleRow ? GameContent::Int(*roleRow, "grade") : 0;
        if (grade >= 1 && grade <= 3)
            rows.emplace_back(GameContent::Int(row, "id"), static_cast<uint16_t>(role));
    }
    std::sort(rows.begin(), rows.end());
    std::vector<uint16_t> roles;
    for (const auto& [id, role] : rows)
        roles.push_back(role);
    return roles;
}

struct Prize
{
    uint16_t item = 0;
    uint32_t amount = 0;
    int64_t weight = 0;
};

std::vector<Prize> Prizes(const GameContent& content)
{
    std::vector<Prize> prizes;
    const Json& list = content.Rule("draw/prizes");
    if (list.is_array())
        for (const Json& p : list)
        {
            const int64_t item = GameContent::Int(p, "item");
            const int64_t amount = GameContent::Int(p, "amount", 1);
            const int64_t weight = GameContent::Int(p, "weight", 1);
            if (item > 0 && item <= 0xFFFF && amount > 0 && amount <= 0xFFFF && weight > 0 && content.Row("ItemRow", item))
                prizes.push_back({static_cast<uint16_t>(item), static_cast<uint32_t>(amount), weight});
        }
    return prizes;
}

int64_t DrawCount(Request& r) { return GetNumber(r, "draw.count").value_or(0); }

bool DrawCounter(Request& r, uint8_t id, uint8_t& value, uint8_t& limit)
{
    if (id == kCountCounter)
    {
        value = static_cast<uint8_t>(DrawCount(r) % kCountWrap);
        limit = 0;
        return true;
    }
    const int kind = id - kLevelBase;
    if (!ValidKind(kind))
        return false;
    value = static_cast<uint8_t>(GetNumber(r, "draw.level." + std::to_string(kind)).value_or(0));
    limit = 0;
    return true;
}

bool PoolExperience(Request& r, uint8_t id, uint16_t& value)
{
    const int kind = id - kExpBase;
    if (!ValidKind(kind))
        return false;
    value = static_cast<uint16_t>(GetNumber(r, "draw.exp." + std::to_string(kind)).value_or(0));
    return true;
}

int64_t LevelNeed(const GameContent& content, int64_t level)
{
    const Json* row = content.Row("GrowthRow", level);
    return row ? GameContent::Int(*row, "value6") : 0;
}

// The pool's experience grows by points and levels it up as far as it carries (no further than
// the top level, where experience is no longer kept); the game hears of both.
void GainPoolExperience(Request& r, int kind, int64_t points)
{
    const std::string levelKey = "draw.level." + std::to_string(kind);
    const std::string expKey = "draw.exp." + std::to_string(kind);
    int64_t level = GetNumber(r, levelKey).value_or(0);
    if (points <= 0 || level >= kTopLevel)
        return;
    int64_t exp = GetNumber(r, expKey).value_or(0) + points;
    const int64_t before = level;
    for (;;)
    {
        const int64_t need = LevelNeed(r.Content(), level + 1);
        if (level >= kTopLevel || need <= 0 || exp < need)
            break;
        exp -= need;
        ++level;
    }
    if (level >= kTopLevel)
        exp = 0;
    exp = std::min<int64_t>(exp, 0xFFFF);
    SetNumber(r, expKey, exp);
    SetNumber(r, levelKey, level);
    TellValue(r, static_cast<uint8_t>(kExpBase + kind), static_cast<uint16_t>(exp));
    if (level != before)
        TellCounter(r, kLevelBase + kind, Counter{level, 0});
}

enum class DrawRefusal
{
    kNone,
    kBagFull,
    kRolesFull,
};

// Draws times from the pool: the prizes into the bag, a tenth's general into the roles, the points
// to the pool, the count told, then the results' list.
DrawRefusal Draw(Request& r, int kind, int times)
{
    const int64_t tenth = RuleIn(r.Content(), "draw/tenth", 10, 1, 250);
    const int64_t pointsEach = RuleIn(r.Content(), "draw/points", 4, 0, 0xFFFF);
    const std::vector<uint16_t> generals = PoolGenerals(r.Content(), kind);
    const std::vector<Prize> prizes = Prizes(r.Content());
    int64_t total = 0;
    for (const Prize& p : prizes)
        total += p.weight;
    const int64_t count = DrawCount(r);
    Rewards drawn;
    uint16_t general = 0;
    for (int i = 1; i <= times; ++i)
    {
        const int64_t n = count + i;
        if (n % tenth == 0 && !generals.empty())
        {
            general = generals[static_cast<size_t>(Roll(r, "draw.general", n / tenth, static_cast<int64_t>(generals.size())))];
            continue;
        }
        int64_t pick = Roll(r, "draw.prize", n, total);
        for (const Prize& p : prizes)
        {
            if (pick < p.weight)
            {
                drawn.emplace_back(p.item, p.amount);
                break;
            }
            pick -= p.weight;
        }
    }
    if (!Give(r, drawn))
        return DrawRefusal::kBagFull;
    if (general != 0)
    {
        const int index = FreeRoleIndex(r);
        if (index < 0)
            return DrawRefusal::kRolesFull;
        SetRole(r, index, NewRole(r, general), true);
    }
    GainPoolExperience(r, kind, pointsEach * times);
    SetNumber(r, "draw.count", count + times);
    TellCounter(r, kCountCounter, Counter{(count + times) % kCountWrap, 0});
    // The list tells what the bag received: one entry an item, with all its draws' amounts, in the
    // order the items were first drawn.
    Rewards list;
    if (general != 0)
        list.emplace_back(kRoleToken, general);
    for (const auto& [item, amount] : drawn)
    {
        const auto same = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == item && e.first != kRoleToken; });
        if (same != list.end())
            same->second += amount;
        else
            list.emplace_back(item, amount);
    }
    if (pointsEach * times > 0)
        list.emplace_back(kPointsItem, static_cast<uint32_t>(pointsEach * times));
    TellRewards(r, kDrawList, list);
    return DrawRefusal::kNone;
}

// (3,11): u8 kind, u8 mode (0 once, 1 ten times), paid in tokens.
bool OnDraw(Request& r)
{
    const uint8_t kind = r.In().U8();
    const uint8_t mode = r.In().U8();
    if (BadRequest(r, ByteWriter().U8(kNoPool), !ValidKind(kind) || mode > 1 || !PoolOpen(r, kind)))
        return true;
    const int times = mode == 0 ? 1 : 10;
    if (!TakeItem(r, kToken, times))
        return BadRequest(r, ByteWriter().U8(kNoTokens), true, "too few draw tokens for a draw of " + std::to_string(times));
    switch (Draw(r, kind, times))
    {
        case DrawRefusal::kBagFull: r.Note("the draw's prizes do not fit the bag"); r.Refuse(3, 11, ByteWriter().U8(kBagFull)); return true;
        case DrawRefusal::kRolesFull: r.Note("no role place for the draw's general"); r.Refuse(3, 11, ByteWriter().U8(kRolesFull)); return true;
        case DrawRefusal::kNone: break;
    }
    r.Send(3, 11, ByteWriter().U8(kDrawn));
    return true;
}

// The gold draws, priced actions 2 (once) and 3 (ten times): the pool and the mode (2 or 3) follow.
uint8_t UseGoldDraw(Request& r, uint8_t entry, const PricedOffer& offer)
{
    const uint8_t kind = r.In().U8();
    const uint8_t mode = r.In().U8();
    if (!r.In().End() || !ValidKind(kind) || mode != entry || !PoolOpen(r, kind))
        return PricedResult::kBadRequest;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    switch (Draw(r, kind, entry == kOnceEntry ? 1 : 10))
    {
        case DrawRefusal::kNone: return PricedResult::kDone;
        default: return PricedResult::kNotNow;
    }
}

PricedAction GoldDraw(uint8_t entry)
{
    return {[entry](Request& r, uint16_t, PricedOffer& o) { return RuleOffer(r.Content(), entry, o); },
            [entry](Request& r, uint16_t, const PricedOffer& o) { return UseGoldDraw(r, entry, o); }};
}

// (3,3) of a pool's tickets: u16 ticket (6330 + kind), u16 count; each gives the pool its
// experience. Other items are another feature's.
bool OnTickets(Request& r)
{
    const uint16_t item = r.In().U16();
    const uint16_t count = r.In().U16();
    const int kind = item - kTicketBase;
    if (!ValidKind(kind))
        return false;
    uint8_t refusal = 0;
    if (!r.In().End() || count == 0 || !PoolOpen(r, kind))
        refusal = 3;
    else if (GetNumber(r, "draw.level." + std::to_string(kind)).value_or(0) >= kTopLevel)
        refusal = 4;
    else if (!TakeItem(r, item, count))
        refusal = 2;
    if (refusal)
        return BadRequest(r, ByteWriter().U8(refusal), true);
    GainPoolExperience(r, kind, RuleIn(r.Content(), "draw/ticketExperience", 25, 0, 0xFFFF) * count);
    r.Send(3, 3, ByteWriter().U8(1));
    return true;
}
} // namespace

void Register(GameRules& rules)
{
    rules.On(3, 11, PlayerRequest(OnDraw));
    rules.On(3, 3, PlayerRequest(OnTickets));
    rules.Priced(kOnceEntry, GoldDraw(kOnceEntry));
    rules.Priced(kTenEntry, GoldDraw(kTenEntry));
    rules.Counter(kCountCounter, DrawCounter);
    for (int kind = 1; kind <= 5; ++kind)
    {
        rules.Counter(static_cast<uint8_t>(kLevelBase + kind), DrawCounter);
        rules.Value(static_cast<uint8_t>(kExpBase + kind), PoolExperience);
    }
}
} // namespace DrawParts

void RegisterDraw(GameRules& rules) { DrawParts::Register(rules); }
} // namespace Tools::Game
