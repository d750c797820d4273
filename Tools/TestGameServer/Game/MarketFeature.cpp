// The player market (module 9, window 74). A listing (9,1) takes the item out of the bag into a
// listing slot of the player and its fee (by the item's quality, the rules' fees) from the coins; a
// purchase (9,3) pays the listing's price in coins, puts the item into the bag and the price into the
// seller's purse, told at once to a seller in the game with its listings; a withdrawal (9,2) puts the
// item back. The market's pages (9,4) list every
// player's listings by item kind, eighteen a page; the player's own listings (9,9) are told as they
// change and on entering the game. A player has one listing slot, the two bought with priced action
// 17 (counter 107), and one for each of the flags 27 and 28. The rules may seed the market with
// listings of the sample's players (Sun's spear, Ma's bow), made once per state file: a sale pays the
// sample player as it pays any seller.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/Social.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>

namespace Tools::Game
{
// The file's own parts, apart from the other features' (the library is built in batches).
namespace MarketParts
{
namespace
{
constexpr const char* kMarketSchema = R"(
CREATE TABLE IF NOT EXISTS market_listings(id INTEGER PRIMARY KEY, seller INTEGER NOT NULL, outside INTEGER NOT NULL,
  slot INTEGER NOT NULL, item INTEGER NOT NULL, kind INTEGER NOT NULL, record BLOB NOT NULL, price INTEGER NOT NULL,
  at REAL NOT NULL);
)";
constexpr uint8_t kSlotEntry = 17;
constexpr uint8_t kSlotCounter = 107;
constexpr int kMostBoughtSlots = 2;
constexpr int kPageSize = 18;
constexpr int64_t kFirstListing = 5001;
// (9,1) results: 0 listed, 2 a bad request, 3 no such item to list (or one that is worn), 4 no free
// slot, 7 too few coins for the fee (the game words 7).
constexpr uint8_t kListed = 0;
constexpr uint8_t kSellBad = 2;
constexpr uint8_t kSellNoItem = 3;
constexpr uint8_t kSellNoSlot = 4;
constexpr uint8_t kSellShort = 7;
// (9,3) results: 0 bought, 2 the listing is gone, 3 too few coins, 4 no room in the bag, 5 the
// player's own listing (the game words 0 and 5).
constexpr uint8_t kBought = 0;
constexpr uint8_t kBuyGone = 2;
constexpr uint8_t kBuyShort = 3;
constexpr uint8_t kBuyNoRoom = 4;
constexpr uint8_t kBuyOwn = 5;

struct Listing
{
    int64_t id = 0;
    int64_t seller = 0;
    bool outside = false;
    int64_t slot = 0;
    ItemRecord item;
    int64_t price = 0;
    double at = 0;
};

int64_t KindOf(const GameContent& content, int64_t item)
{
    const Json* row = content.Row("ItemRow", item);
    return row ? GameContent::Int(*row, "kind") : 0;
}

void WriteListing(ByteWriter& w, const Listing& l)
{
    w.U32(static_cast<uint32_t>(l.id)).Raw(l.item.Wire()).U32(static_cast<uint32_t>(l.price)).I32(static_cast<int32_t>(l.seller)).F64(l.at);
}

std::vector<Listing> ReadListings(Query& q)
{
    std::vector<Listing> out;
    while (q.Step())
    {
        Listing l;
        l.id = q.Int(0);
        l.seller = q.Int(1);
        l.outside = q.Int(2) != 0;
        l.slot = q.Int(3);
        if (!ItemRecord::FromWire(q.Blob(4), l.item))
            continue;
        l.price = q.Int(5);
        l.at = q.Real(6);
        out.push_back(l);
    }
    return out;
}

#define MARKET_LISTING_COLUMNS "SELECT id, seller, outside, slot, record, price, at FROM market_listings "

// The rules' listings of players outside the state, put on the market once in the state's life.
void Seed(Request& r)
{
    if (r.State().Setting("market_seeded") == "1")
        return;
    r.State().SetSetting("market_seeded", "1");
    const Json& seeds = r.Content().Rule("market/listings");
    if (!seeds.is_array())
        return;
    int64_t id = kFirstListing;
    for (const Json& s : seeds)
    {
        // A seller named is one of the sample's players, an account of the state that the sale pays;
        // a number is a player outside the state, whom nothing pays.
        int64_t seller = 0;
        bool outside = true;
        if (s.contains("seller") && s["seller"].is_string())
        {
            SeedSamplePlayers(r);
            seller = PlayerNamed(r, s["seller"].get<std::string>());
            outside = false;
            if (seller == 0)
                continue;
        }
        else
            seller = GameContent::Int(s, "seller");
        const int64_t item = GameContent::Int(s, "item");
        const int64_t price = GameContent::Int(s, "price");
        if (item <= 0 || item > 0xFFFF || !r.Content().Row("ItemRow", item) || price <= 0 || price > 0x7FFFFFFF)
            continue;
        ItemRecord record;
        record.itemId = static_cast<uint16_t>(item);
        record.quantity = static_cast<uint8_t>(std::clamp<int64_t>(GameContent::Int(s, "quantity", 1), 1, 255));
        if (s.contains("mainValues") && s["mainValues"].is_array())
            for (size_t i = 0; i < 2 && i < s["mainValues"].size(); ++i)
                record.mainValues[i] = static_cast<uint16_t>(s["mainValues"][i].get<int64_t>());
        Query q = r.State().Prepare(
            "INSERT OR IGNORE INTO market_listings(id, seller, outside, slot, item, kind, record, price, at) VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?)");
        q.Bind(1, id++).Bind(2, seller).Bind(3, int64_t{outside ? 1 : 0}).Bind(4, item).Bind(5, KindOf(r.Content(), item));
        q.BindBlob(6, record.Wire()).Bind(7, price).Bind(8, r.Now() + static_cast<double>(RuleIn(r.Content(), "market/days", 2, 1, 3650)));
        q.Run();
    }
}

std::vector<Listing> OwnListings(Request& r)
{
    Query q = r.State().Prepare(MARKET_LISTING_COLUMNS "WHERE seller = ? AND outside = 0 ORDER BY slot");
    q.Bind(1, r.Player());
    return ReadListings(q);
}

void TellOwnListings(Request& r)
{
    const std::vector<Listing> own = OwnListings(r);
    ByteWriter w;
    w.U8(static_cast<uint8_t>(own.size()));
    for (const Listing& l : own)
    {
        w.U8(static_cast<uint8_t>(l.slot + 1));
        WriteListing(w, l);
    }
    r.Send(9, 9, w);
}

int64_t BoughtSlots(Request& r) { return GetNumber(r, "market.boughtSlots").value_or(0); }

// The first free listing slot the player may use (slots 1 and 2 the bought ones, 3 and 4 the
// flags'); -1 when none is free.
int FreeSlot(Request& r)
{
    std::vector<bool> used(5, false);
    for (const Listing& l : OwnListings(r))
        if (l.slot >= 0 && l.slot < 5)
            used[static_cast<size_t>(l.slot)] = true;
    const int64_t bought = BoughtSlots(r);
    const bool usable[5] = {true, bought >= 1, bought >= 2, HasFlag(r, 27), HasFlag(r, 28)};
    for (int i = 0; i < 5; ++i)
        if (usable[i] && !used[static_cast<size_t>(i)])
            return i;
    return -1;
}

// Puts a record back into the bag as it was (a stackable item into its stacks).
bool PutRecord(Request& r, const ItemRecord& record)
{
    if (Stacks(r.Content(), record.itemId))
        return PutItem(r, record.itemId, record.quantity);
    const int capacity = BagCapacity(r);
    const std::map<int, ItemRecord> slots = BagSlots(r);
    for (int slot = 0; slot < capacity; ++slot)
        if (!slots.count(slot))
        {
            SetSlot(r, slot, record, true);
            return true;
        }
    return false;
}

// (9,1): i8 1, i32 bag slot, u32 quantity, u32 price.
bool OnSell(Request& r)
{
    const uint8_t one = r.In().U8();
    const int32_t slot = r.In().I32();
    const uint32_t quantity = r.In().U32();
    const uint32_t price = r.In().U32();
    Seed(r);
    uint8_t result = kListed;
    const std::map<int, ItemRecord> bag = BagSlots(r);
    const auto held = bag.find(slot);
    const Json& fees = r.Content().Rule("market/fees");
    ItemRecord listed;
    int64_t fee = 0;
    int where = -1;
    // The price is the sell page's field, an unsigned 32-bit number as the record carries it: any of
    // them is a price a player may ask (whoever buys pays it from a purse of the same width).
    if (!r.In().End() || one != 1 || quantity == 0 || quantity > 255 || price == 0)
        result = kSellBad;
    else if (held == bag.end() || held->second.holder != 255 || CountItem(r, held->second.itemId) < quantity ||
             (!Stacks(r.Content(), held->second.itemId) && quantity != 1))
        result = kSellNoItem;
    else if ((where = FreeSlot(r)) < 0)
        result = kSellNoSlot;
    else
    {
        const Json* row = r.Content().Row("ItemRow", held->second.itemId);
        const int64_t quality = row ? GameContent::Int(*row, "quality") : 0;
        fee = fees.is_array() && quality >= 1 && quality <= static_cast<int64_t>(fees.size()) && fees[size_t(quality - 1)].is_number_integer()
                  ? fees[size_t(quality - 1)].get<int64_t>()
                  : 0;
        listed = held->second;
        listed.quantity = static_cast<uint8_t>(quantity);
        // An unstackable item leaves its slot as it is; pieces of a stack leave from the last stacks.
        const bool taken = Stacks(r.Content(), listed.itemId) ? TakeItem(r, listed.itemId, quantity) : (ClearSlot(r, slot, true), true);
        if (!taken)
            result = kSellNoItem;
        else if (!Spend(r, Kind::kCoins, fee))
            result = kSellShort;
    }
    if (result != kListed)
        return BadRequest(r, ByteWriter().U8(result), true, "the market listing is refused with code " + std::to_string(result));
    Query next = r.State().Prepare("SELECT coalesce(max(id), 0) + 1 FROM market_listings");
    const int64_t id = next.Step() ? std::max(next.Int(0), kFirstListing) : kFirstListing;
    Query q = r.State().Prepare("INSERT INTO market_listings(id, seller, outside, slot, item, kind, record, price, at) "
                                "VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?)");
    q.Bind(1, id).Bind(2, r.Player()).Bind(3, int64_t{where}).Bind(4, int64_t{listed.itemId});
    q.Bind(5, KindOf(r.Content(), listed.itemId)).BindBlob(6, listed.Wire()).Bind(7, int64_t{price});
    q.Bind(8, r.Now() + static_cast<double>(RuleIn(r.Content(), "market/days", 2, 1, 3650)));
    q.Run();
    TellOwnListings(r);
    r.Send(9, 1, ByteWriter().U8(kListed));
    return true;
}

std::optional<Listing> FindListing(Request& r, int64_t id)
{
    Query q = r.State().Prepare(MARKET_LISTING_COLUMNS "WHERE id = ?");
    q.Bind(1, id);
    std::vector<Listing> found = ReadListings(q);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

void RemoveListing(Request& r, int64_t id)
{
    Query q = r.State().Prepare("DELETE FROM market_listings WHERE id = ?");
    q.Bind(1, id);
    q.Run();
}

// (9,2): u32 listing: the player's own listing withdrawn, its item back in the bag.
bool OnWithdraw(Request& r)
{
    const uint32_t id = r.In().U32();
    const auto listing = FindListing(r, id);
    uint8_t result = 1;
    if (!r.In().End() || !listing || listing->outside || listing->seller != r.Player())
        result = 2;
    else if (!PutRecord(r, listing->item))
        result = 3;
    if (result != 1)
    {
        BadRequest(r, ByteWriter().U8(result), true,
                   "the withdrawal of listing " + std::to_string(id) + " is refused with code " + std::to_string(result));
        // A listing bought or gone meanwhile leaves the page: the own listings as they stand.
        TellOwnListings(r);
        return true;
    }
    RemoveListing(r, id);
    TellOwnListings(r);
    r.Send(9, 2, ByteWriter().U8(1));
    return true;
}

// The seller, a player of the state, is paid the price into the coins (as far as the purse holds);
// where it is in the game it sees its coins and its listings change at once.
void PaySeller(Request& r, const Listing& l)
{
    if (l.outside || l.seller == r.Player())
        return;
    r.AsPlayer(l.seller, [&] {
        SetAmount(r, Kind::kCoins, std::min(Amount(r, Kind::kCoins) + l.price, kMaxAmount));
        TellAmount(r, Kind::kCoins);
        TellOwnListings(r);
    });
}

// (9,3): u32 listing bought.
bool OnBuy(Request& r)
{
    const uint32_t id = r.In().U32();
    Seed(r);
    const auto listing = FindListing(r, id);
    uint8_t result = kBought;
    if (!r.In().End() || !listing)
        result = kBuyGone;
    else if (!listing->outside && listing->seller == r.Player())
        result = kBuyOwn;
    else if (!Spend(r, Kind::kCoins, listing->price))
        result = kBuyShort;
    else if (!PutRecord(r, listing->item))
        result = kBuyNoRoom;
    if (result != kBought)
        return BadRequest(r, ByteWriter().U8(result), true,
                          "the purchase of listing " + std::to_string(id) + " is refused with code " + std::to_string(result));
    RemoveListing(r, id);
    PaySeller(r, *listing);
    r.Send(9, 3, ByteWriter().U8(kBought));
    return true;
}

// (9,4): u8 lowest kind, u8 highest kind, u8 page, and optionally u8 n, n x u16 item ids, [u32
// listing]: the page of the listings of those kinds (and items).
bool OnPage(Request& r)
{
    PayloadReader& in = r.In();
    const uint8_t lowest = in.U8();
    const uint8_t highest = in.U8();
    const uint8_t page = in.U8();
    std::vector<uint16_t> items;
    int64_t only = 0;
    if (in.Left() > 0)
    {
        const uint8_t n = in.U8();
        for (uint8_t i = 0; i < n; ++i)
            items.push_back(in.U16());
        if (in.Left() > 0)
            only = in.U32();
    }
    if (!in.End() || lowest > highest)
        return BadRequest(r, ByteWriter().U8(2), true);
    Seed(r);
    Query q = r.State().Prepare(MARKET_LISTING_COLUMNS "WHERE kind BETWEEN ? AND ? ORDER BY id");
    q.Bind(1, int64_t{lowest}).Bind(2, int64_t{highest});
    std::vector<Listing> matched;
    for (const Listing& l : ReadListings(q))
        if ((items.empty() || std::find(items.begin(), items.end(), l.item.itemId) != items.end()) && (only == 0 || l.id == only))
            matched.push_back(l);
    const size_t from = std::min(matched.size(), size_t{page} * kPageSize);
    const size_t to = std::min(matched.size(), from + kPageSize);
    ByteWriter w;
    w.U8(0).U8(page).U8(static_cast<uint8_t>(to - from));
    for (size_t i = from; i < to; ++i)
        WriteListing(w, matched[i]);
    r.Send(9, 4, w);
    return true;
}

// Priced action 17: one more listing slot, two at most (counter 107 counts them).
bool SlotOffer(Request& r, uint16_t, PricedOffer& o)
{
    if (!RuleOffer(r.Content(), kSlotEntry, o))
        return false;
    o.counter1[0] = kSlotCounter;
    o.counter1[1] = static_cast<uint8_t>(std::min<int64_t>(BoughtSlots(r), kMostBoughtSlots));
    o.counter1[2] = kMostBoughtSlots;
    return true;
}

uint8_t UseSlot(Request& r, const PricedOffer& offer)
{
    if (!r.In().End())
        return PricedResult::kBadRequest;
    const int64_t bought = BoughtSlots(r);
    if (bought >= kMostBoughtSlots)
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    SetNumber(r, "market.boughtSlots", bought + 1);
    TellCounter(r, kSlotCounter, Counter{bought + 1, kMostBoughtSlots});
    return PricedResult::kDone;
}

bool SlotCounter(Request& r, uint8_t, uint8_t& value, uint8_t& limit)
{
    value = static_cast<uint8_t>(std::min<int64_t>(BoughtSlots(r), kMostBoughtSlots));
    limit = kMostBoughtSlots;
    return true;
}
} // namespace

void Register(GameRules& rules)
{
    rules.Schema(kMarketSchema);
    rules.On(9, 1, PlayerRequest(OnSell));
    rules.On(9, 2, PlayerRequest(OnWithdraw));
    rules.On(9, 3, PlayerRequest(OnBuy));
    rules.On(9, 4, PlayerRequest(OnPage));
    rules.Priced(kSlotEntry, {SlotOffer, [](Request& r, uint16_t, const PricedOffer& o) { return UseSlot(r, o); }});
    rules.Counter(kSlotCounter, SlotCounter);
    // A player entering the game with listings of its own hears of them (the game asks for none).
    rules.EnterGame([](Request& r) {
        if (!OwnListings(r).empty())
            TellOwnListings(r);
    });
}
} // namespace MarketParts

#undef MARKET_LISTING_COLUMNS

void RegisterMarket(GameRules& rules) { MarketParts::Register(rules); }
} // namespace Tools::Game
