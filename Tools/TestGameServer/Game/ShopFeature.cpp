// The shops. A purchase (3,10) buys goods of the goods table (GoodsRow of shop.json, tier.json,
// module3.json: the shop windows' panels, the day tasks' shop, the tier panel's chests) by their
// row's rules: the price in its resource kind times the count, the item and its pieces into the
// bag (a currency into its purse), a one-time purchase kept in its flag, a counted one in the
// count its row allows, a requirement (a flag, a level, a tier) and a time window met. The shop
// slots of panel 6 (3,34) are a set of goods the server draws from the rules, each bought once,
// renewed free every three hours up to three renewals held, and for the price of priced action 84
// beyond. A chest (a pack whose first main value names a reward group, the tier chest) is opened
// by its use (3,3) and gives the group; another item used up by a use (its units a use) leaves the
// bag. Priced action 11 expands the bag by its places.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <cmath>

namespace Tools::Game
{
// The file's own parts, apart from the other features' (the library is built in batches).
namespace ShopParts
{
namespace
{
// (3,10) results: 1 bought; 2 too little of the price's resource; 3 no such goods or a bad
// request; 4 no room in the bag; 5 locked (a requirement or the time window); 18 bought as often as
// the goods allow (the game words it).
constexpr uint8_t kBought = 1;
constexpr uint8_t kShortOfPrice = 2;
constexpr uint8_t kBadGoods = 3;
constexpr uint8_t kNoRoom = 4;
constexpr uint8_t kLocked = 5;
constexpr uint8_t kLimitReached = 18;
constexpr uint8_t kRefreshEntry = 84;
constexpr uint8_t kExpandEntry = 11;
constexpr uint8_t kExpandCounter = 101;
constexpr int kMostRefreshes = 3;
constexpr double kRefreshDays = 3.0 / 24.0;

constexpr const char* kShopSchema = R"(
CREATE TABLE IF NOT EXISTS shop_counts(player INTEGER NOT NULL, goods INTEGER NOT NULL, bought INTEGER NOT NULL,
  PRIMARY KEY(player, goods));
CREATE TABLE IF NOT EXISTS shop_slots(player INTEGER NOT NULL, slot INTEGER NOT NULL, goods INTEGER NOT NULL,
  bought INTEGER NOT NULL, PRIMARY KEY(player, slot));
)";

// ---- The calendar of the server's clock (days since 30 December 1899) ----

struct Civil
{
    int64_t year = 0;
    int64_t month = 0;
    int64_t day = 0;
};

Civil CivilOf(int64_t gameDays)
{
    // Days from 1 March of year 0 (the civil-from-days algorithm of the proleptic calendar).
    const int64_t z = gameDays - 25569 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    Civil c;
    c.day = doy - (153 * mp + 2) / 5 + 1;
    c.month = mp < 10 ? mp + 3 : mp - 9;
    c.year = yoe + era * 400 + (c.month <= 2 ? 1 : 0);
    return c;
}

// The game date of a day and hour; false for a date that does not exist.
bool DateOf(int64_t year, int64_t month, int64_t day, int64_t hour, double& date)
{
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23)
        return false;
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = era * 146097 + doe - 719468 + 25569;
    if (CivilOf(days).day != day)
        return false;
    date = static_cast<double>(days) + static_cast<double>(hour) / 24.0;
    return true;
}

// Whether the goods' time window (value20: 0 always, 1 daily hours, 2 monthly days, 3 a date
// range; the two points in extras) holds the server's now, its bounds within.
bool InTimeWindow(Request& r, const Json& row)
{
    const int64_t kind = GameContent::Int(row, "value20");
    if (kind == 0)
        return true;
    const Json& points = row.contains("extras") ? row["extras"] : Json();
    if (kind > 3 || !points.is_array() || points.size() < 2)
        return false;
    const auto at = [&](size_t i, const char* f) { return GameContent::Int(points[i], f); };
    const double now = r.Now();
    const Civil today = CivilOf(static_cast<int64_t>(std::floor(now)));
    double start = 0, end = 0;
    bool valid = false;
    if (kind == 1)
        valid = DateOf(today.year, today.month, today.day, at(0, "value4"), start) &&
                DateOf(today.year, today.month, today.day, at(1, "value4"), end);
    else if (kind == 2)
        valid = DateOf(today.year, today.month, at(0, "value3"), 0, start) && DateOf(today.year, today.month, at(1, "value3"), 0, end);
    else
        valid = DateOf(at(0, "refId"), at(0, "value2"), at(0, "value3"), at(0, "value4"), start) &&
                DateOf(at(1, "refId"), at(1, "value2"), at(1, "value3"), at(1, "value4"), end);
    return valid && now >= start && now <= end;
}

int64_t Level(Request& r)
{
    const auto lord = Role(r, 0);
    return lord ? lord->level : 0;
}

// A requirement of the goods (value13: 2 a flag, 3 a counter held, 4 the player's level, 5 the
// tier; requiredValue names it) that the player does not meet.
bool Locked(Request& r, const Json& row)
{
    const int64_t value = GameContent::Int(row, "requiredValue");
    switch (GameContent::Int(row, "value13"))
    {
        case 2: return !HasFlag(r, static_cast<int>(value));
        case 3: return GetCounter(r, static_cast<int>(value)).limit == 0 && GetCounter(r, static_cast<int>(value)).value == 0;
        case 4: return Level(r) < value;
        case 5: return GameContent::Int(Self(r) ? Self(r)->profile : Json::object(), "tier") < value;
        default: return false;
    }
}

int64_t BoughtCount(Request& r, int64_t goods)
{
    Query q = r.State().Prepare("SELECT bought FROM shop_counts WHERE player = ? AND goods = ?");
    q.Bind(1, r.Player()).Bind(2, goods);
    return q.Step() ? q.Int(0) : 0;
}

void StoreBoughtCount(Request& r, int64_t goods, int64_t bought)
{
    Query q = r.State().Prepare("INSERT INTO shop_counts(player, goods, bought) VALUES (?, ?, ?) "
                                "ON CONFLICT(player, goods) DO UPDATE SET bought = excluded.bought");
    q.Bind(1, r.Player()).Bind(2, goods).Bind(3, bought);
    q.Run();
}

// The goods' pieces into the bag (or their purse) and the price paid, or the refusal's code.
uint8_t Deliver(Request& r, const Json& row, int64_t count)
{
    const int64_t price = GameContent::Int(row, "value10");
    const int64_t item = GameContent::Int(row, "itemId");
    const int64_t pieces = GameContent::Int(row, "itemCount", 1) * count;
    if (price < 0 || item <= 0 || item > 0xFFFF || pieces <= 0 || pieces > kMaxAmount || !r.Content().Row("ItemRow", item))
        return kBadGoods;
    if (!Spend(r, static_cast<int>(GameContent::Int(row, "costKind", Kind::kGold)), price * count))
        return kShortOfPrice;
    if (!Give(r, {{static_cast<uint16_t>(item), static_cast<uint32_t>(pieces)}}))
        return kNoRoom;
    return kBought;
}

// ---- The shop slots of panel 6 ----

struct Slots
{
    std::vector<std::pair<uint16_t, bool>> goods;
    int64_t free = 0;
    double at = 0; // the refresh from which the next free one is counted
};

std::vector<uint16_t> SlotPool(const GameContent& content)
{
    std::vector<uint16_t> pool;
    const Json& list = content.Rule("shop/slots/goods");
    if (list.is_array())
        for (const Json& g : list)
            if (g.is_number_integer() && g.get<int64_t>() > 0 && g.get<int64_t>() <= 0xFFFF && content.Row("GoodsRow", g.get<int64_t>()))
                pool.push_back(static_cast<uint16_t>(g.get<int64_t>()));
    return pool;
}

// A new set of slots: as many of the pool as the rules say, drawn by the count of sets so far.
void DrawSlots(Request& r, Slots& s)
{
    std::vector<uint16_t> pool = SlotPool(r.Content());
    const int64_t wanted = std::min<int64_t>(RuleIn(r.Content(), "shop/slots/count", 6, 0, 30), static_cast<int64_t>(pool.size()));
    const int64_t sets = GetNumber(r, "shop.slotSets").value_or(0);
    SetNumber(r, "shop.slotSets", sets + 1);
    s.goods.clear();
    for (int64_t i = 0; i < wanted; ++i)
    {
        const size_t pick = static_cast<size_t>(Roll(r, "shop.slot", sets * 31 + i, static_cast<int64_t>(pool.size())));
        s.goods.emplace_back(pool[pick], false);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    Query clear = r.State().Prepare("DELETE FROM shop_slots WHERE player = ?");
    clear.Bind(1, r.Player());
    clear.Run();
    for (size_t i = 0; i < s.goods.size(); ++i)
    {
        Query q = r.State().Prepare("INSERT INTO shop_slots(player, slot, goods, bought) VALUES (?, ?, ?, 0)");
        q.Bind(1, r.Player()).Bind(2, static_cast<int64_t>(i)).Bind(3, int64_t{s.goods[i].first});
        q.Run();
    }
}

void StoreRefreshes(Request& r, const Slots& s)
{
    SetNumber(r, "shop.freeRefreshes", s.free);
    SetDate(r, "shop.refreshedAt", s.at);
}

// The slots as kept, with the free renewals that came since (one each three hours up to three); a
// player who never had any gets a first set and three renewals.
Slots LoadSlots(Request& r)
{
    Slots s;
    Query q = r.State().Prepare("SELECT goods, bought FROM shop_slots WHERE player = ? ORDER BY slot");
    q.Bind(1, r.Player());
    while (q.Step())
        s.goods.emplace_back(static_cast<uint16_t>(q.Int(0)), q.Int(1) != 0);
    const auto free = GetNumber(r, "shop.freeRefreshes");
    if (!free)
    {
        s.free = kMostRefreshes;
        s.at = r.Now();
        DrawSlots(r, s);
        StoreRefreshes(r, s);
        return s;
    }
    s.free = *free;
    s.at = GetDate(r, "shop.refreshedAt").value_or(r.Now());
    bool changed = false;
    while (s.free < kMostRefreshes && r.Now() >= s.at + kRefreshDays)
    {
        ++s.free;
        s.at += kRefreshDays;
        changed = true;
    }
    if (changed)
        StoreRefreshes(r, s);
    return s;
}

void TellSlots(Request& r, const Slots& s)
{
    ByteWriter w;
    w.U8(0).F64(s.at).U8(static_cast<uint8_t>(s.free)).U8(static_cast<uint8_t>(s.goods.size()));
    for (const auto& [goods, bought] : s.goods)
        w.U8(bought ? 1 : 0).U16(goods);
    r.Send(3, 34, w);
}

// (3,34): u8 action: 0 and 1 the slots, 2 a free renewal.
bool OnSlots(Request& r)
{
    const uint8_t action = r.In().U8();
    if (BadRequest(r, ByteWriter().U8(2), action > 2))
        return true;
    Slots s = LoadSlots(r);
    if (action == 2)
    {
        if (s.free <= 0)
            return BadRequest(r, ByteWriter().U8(2), true, "no free renewal of the shop slots is held");
        // A renewal taken from a full store starts the count to the next one now.
        if (s.free >= kMostRefreshes)
            s.at = r.Now();
        --s.free;
        StoreRefreshes(r, s);
        DrawSlots(r, s);
    }
    TellSlots(r, s);
    return true;
}

// Priced action 84: the slots renewed for its price.
uint8_t UseRefresh(Request& r, const PricedOffer& offer)
{
    if (!r.In().End())
        return PricedResult::kBadRequest;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    Slots s = LoadSlots(r);
    DrawSlots(r, s);
    TellSlots(r, s);
    return PricedResult::kDone;
}

// A slot's purchase: once, whatever the goods' own limits.
bool BuySlot(Request& r, uint16_t goods, uint8_t count, uint8_t& result)
{
    Query q = r.State().Prepare("SELECT slot, bought FROM shop_slots WHERE player = ? AND goods = ? ORDER BY bought, slot LIMIT 1");
    q.Bind(1, r.Player()).Bind(2, int64_t{goods});
    if (!q.Step())
        return false;
    const int64_t slot = q.Int(0);
    // A goods row that is also listed in its shop is bought there once the slot is.
    if (q.Int(1) != 0)
        return false;
    const Json* row = r.Content().Row("GoodsRow", goods);
    result = count == 1 && row ? Deliver(r, *row, 1) : kBadGoods;
    if (result == kBought)
    {
        Query mark = r.State().Prepare("UPDATE shop_slots SET bought = 1 WHERE player = ? AND slot = ?");
        mark.Bind(1, r.Player()).Bind(2, slot);
        mark.Run();
    }
    return true;
}

// (3,10): u8 1, u16 goods, u8 count.
bool OnBuy(Request& r)
{
    const uint8_t one = r.In().U8();
    const uint16_t goods = r.In().U16();
    const uint8_t count = r.In().U8();
    const Json* row = r.Content().Row("GoodsRow", goods);
    uint8_t result = kBought;
    if (!r.In().End() || one != 1 || count == 0 || !row)
        result = kBadGoods;
    else if (BuySlot(r, goods, count, result))
    {
    }
    else if (GameContent::Int(*row, "value5") != 1)
        result = kBadGoods;
    else if (Locked(r, *row) || !InTimeWindow(r, *row) ||
             (GameContent::Int(*row, "value12") != 1 && Level(r) < GameContent::Int(*row, "value22")))
        result = kLocked;
    else
    {
        const int64_t limitType = GameContent::Int(*row, "value16");
        const int64_t limitId = GameContent::Int(*row, "value17");
        const int64_t limitCount = GameContent::Int(*row, "value18");
        // A one-time purchase is one piece of goods, kept in its flag.
        if (limitType == 2 && (limitId == 0 || count != 1))
            result = kBadGoods;
        else if (limitType == 2 && HasFlag(r, static_cast<int>(limitId)))
            result = kLimitReached;
        else if (limitType == 3 && limitCount > 0 && BoughtCount(r, goods) + count > limitCount)
            result = kLimitReached;
        else
            result = Deliver(r, *row, count);
        if (result == kBought && limitType == 2)
            SetFlag(r, static_cast<int>(limitId), true);
        if (result == kBought && limitType == 3)
            StoreBoughtCount(r, goods, BoughtCount(r, goods) + count);
    }
    if (result != kBought)
        return BadRequest(r, ByteWriter().U8(result), true,
                          "the purchase of goods " + std::to_string(goods) + " is refused with code " + std::to_string(result));
    r.Send(3, 10, ByteWriter().U8(kBought));
    return true;
}

// ---- Chests ----

// A chest is a pack, the kind the bag opens by its use.
constexpr int64_t kChestKind = 194;

// The reward group a chest item opens into (its first main value, attribute 0); 0 for an item that
// is no chest.
int64_t ChestGroup(const GameContent& content, int64_t item)
{
    const Json* row = content.Row("ItemRow", item);
    if (!row || !row->contains("mainAttrs") || !(*row)["mainAttrs"].is_array() || (*row)["mainAttrs"].empty())
        return 0;
    const Json& first = (*row)["mainAttrs"][0];
    const int64_t group = GameContent::Int(first, "value");
    return GameContent::Int(first, "attr") == 0 && GameContent::Int(*row, "kind") == kChestKind && content.Row("RewardGroupRow", group) ? group : 0;
}

// (3,3) of an item used up by its use (its row's units a use) that is no chest: its units taken.
bool UseUp(Request& r, uint16_t item, uint16_t count)
{
    const Json* row = r.Content().Row("ItemRow", item);
    const int64_t units = row ? GameContent::Int(*row, "unitsPerUse") : 0;
    if (units <= 0)
        return false;
    uint8_t refusal = 0;
    if (!r.In().End() || count == 0)
        refusal = 3;
    else if (!TakeItem(r, item, units * count))
        refusal = 2;
    if (refusal)
    {
        r.Refuse(3, 3, ByteWriter().U8(refusal));
        return true;
    }
    r.Send(3, 3, ByteWriter().U8(1));
    return true;
}

// (3,3) of a chest: u16 item, u16 count: each opened gives its reward group.
bool OnOpenChest(Request& r)
{
    const uint16_t item = r.In().U16();
    const uint16_t count = r.In().U16();
    const int64_t group = ChestGroup(r.Content(), item);
    if (group == 0)
        return UseUp(r, item, count);
    uint8_t refusal = 0;
    Rewards all;
    for (const auto& [id, amount] : RewardGroup(r.Content(), group))
        if (uint64_t{amount} * count <= uint64_t(kMaxAmount))
            all.emplace_back(id, static_cast<uint32_t>(uint64_t{amount} * count));
    if (!r.In().End() || count == 0)
        refusal = 3;
    else if (!TakeItem(r, item, count))
        refusal = 2;
    else if (!Give(r, all))
        refusal = 4;
    if (refusal)
        return BadRequest(r, ByteWriter().U8(refusal), true,
                          "the chest " + std::to_string(item) + " is not opened (code " + std::to_string(refusal) + ")");
    TellRewards(r, 3, all);
    r.Send(3, 3, ByteWriter().U8(1));
    return true;
}

// ---- The bag's expansion (priced action 11, its steps counted by counter 101) ----

int64_t ExpandSteps(Request& r) { return GetNumber(r, "shop.bagSteps").value_or(0); }
int64_t MostSteps(Request& r) { return RuleIn(r.Content(), "bag/expansions", 6, 0, 255); }

bool ExpandOffer(Request& r, uint16_t, PricedOffer& o)
{
    if (!RuleOffer(r.Content(), kExpandEntry, o))
        return false;
    o.counter1[0] = kExpandCounter;
    o.counter1[1] = static_cast<uint8_t>(std::min<int64_t>(ExpandSteps(r), 255));
    o.counter1[2] = static_cast<uint8_t>(MostSteps(r));
    return true;
}

bool ExpandCounter(Request& r, uint8_t, uint8_t& value, uint8_t& limit)
{
    value = static_cast<uint8_t>(std::min<int64_t>(ExpandSteps(r), 255));
    limit = static_cast<uint8_t>(MostSteps(r));
    return true;
}

uint8_t UseExpand(Request& r, const PricedOffer& offer)
{
    if (!r.In().End())
        return PricedResult::kBadRequest;
    const int64_t steps = ExpandSteps(r);
    const int64_t places = RuleIn(r.Content(), "bag/placesPerExpansion", 5, 1, 100);
    const int64_t capacity = BagCapacity(r) + places;
    if (steps >= MostSteps(r) || capacity > 0xFFFF)
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    Query q = r.State().Prepare("UPDATE players SET bag_capacity = ? WHERE id = ?");
    q.Bind(1, capacity).Bind(2, r.Player());
    q.Run();
    SetNumber(r, "shop.bagSteps", steps + 1);
    TellBag(r);
    r.Send(4, 101, ByteWriter().U8(11).U32(static_cast<uint32_t>(capacity)));
    TellCounter(r, kExpandCounter, Counter{steps + 1, MostSteps(r)});
    return PricedResult::kDone;
}
} // namespace

void Register(GameRules& rules)
{
    rules.Schema(kShopSchema);
    rules.On(3, 10, PlayerRequest(OnBuy));
    rules.On(3, 34, PlayerRequest(OnSlots));
    rules.On(3, 3, PlayerRequest(OnOpenChest));
    rules.Priced(kRefreshEntry, {[](Request& r, uint16_t, PricedOffer& o) { return RuleOffer(r.Content(), kRefreshEntry, o); },
                                 [](Request& r, uint16_t, const PricedOffer& o) { return UseRefresh(r, o); }});
    rules.Priced(kExpandEntry, {ExpandOffer, [](Request& r, uint16_t, const PricedOffer& o) { return UseExpand(r, o); }});
    rules.Counter(kExpandCounter, ExpandCounter);
}
} // namespace ShopParts

void RegisterShop(GameRules& rules) { ShopParts::Register(rules); }
} // namespace Tools::Game
