// Friends between the players of the state (window 105; the sample's other players are players of
// the state too): an application made (8,12 op 1), accepted (op 3), refused (8,13 op 1) or withdrawn
// (op 3), a friend deleted (op 2), the infos of players (8,12 op 4), a search by name or by number
// (op 2: the player found, as the suggestions are told), the suggestions (op 6: the players of no
// relation with the player, those in the game first), and the relation list at the map entry (8,3).
// Each relation is kept for both players (kind 1 the application a player made, 2 one it received, 3
// friends) and told to the other player when it is in the game. A friend's daily gift (op 5: once a
// game day to each friend, told to both: op 7, u8 1 to the giver, u8 0 to the friend) waits for the
// friend until it is collected (op 12: one at a time); the relation list tells the gift state (1 sent
// today, 16 for each gift waiting). Items given to a friend (op 11: the rules' gift item, as many as
// the bond takes) leave the giver's bag for the friend's and raise the bond of both by the item's
// worth (its row's first value), up to the last of the bond's levels (8,14, told at the map entry);
// each is told the bond at once (op 5), the friend the gift as a system line, and a friend not in the
// game finds the items in its bag and the bond in its relation list as it enters. Profile texts are
// the fallback's.
//
// Refusals are (8,12) code 200 with the game's result codes: 1 no such player, 2 the other's list
// full, 3 the own account, 4 friends already (or applied already), 7 no application to accept, 20 the
// own list full, 13 no gift waiting, 18 the day's gift to that friend sent already, 9 too few gift
// items (the game offers the shop), 21 the friend's bag has no room; (8,13) answers 1-4
// for a relation that is not there.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace FriendRules
{
constexpr uint8_t kApplied = 1;
constexpr uint8_t kAsked = 2;
constexpr uint8_t kFriend = 3;
constexpr uint8_t kAdd = 1;
constexpr uint8_t kAccept = 3;
constexpr uint8_t kSearch = 2;
constexpr uint8_t kInfos = 4;
constexpr uint8_t kSuggest = 6;
constexpr uint8_t kSendGift = 5;
constexpr uint8_t kGiftChange = 7;
constexpr uint8_t kCollectGift = 12;
constexpr uint8_t kGiveItems = 11;
constexpr uint8_t kBond = 5;
constexpr uint8_t kGiftSent = 1;
constexpr uint8_t kGiftReceived = 0;
constexpr uint8_t kGiftStep = 16;
constexpr int64_t kMostGiftsShown = 14; // the state byte's high part: 14 x 16 + 1 fits
constexpr uint8_t kSuggestions = 4;
constexpr size_t kMostSuggestions = 4;
constexpr uint8_t kRelationAdded = 1;
constexpr uint8_t kAccepted = 2;
constexpr uint8_t kInfoList = 3;
constexpr uint8_t kError = 200;
constexpr uint8_t kRemoved = 0;
namespace Error
{
constexpr uint8_t kNoPlayer = 1;
constexpr uint8_t kTheirsFull = 2;
constexpr uint8_t kOwnAccount = 3;
constexpr uint8_t kAlready = 4;
constexpr uint8_t kNoApplication = 7;
constexpr uint8_t kOwnFull = 20;
constexpr uint8_t kNothingWaiting = 13;
constexpr uint8_t kSentToday = 18;
constexpr uint8_t kTooFewItems = 9;
constexpr uint8_t kNoRoom = 21;
} // namespace Error
// (8,13): 1 refuse an application received, 2 delete a friend, 3 withdraw the own application.
constexpr uint8_t kRefuse = 1;
constexpr uint8_t kDelete = 2;
constexpr uint8_t kWithdraw = 3;
constexpr int kNameUnits = 16;

std::optional<uint8_t> KindOf(Request& r, int64_t player, int64_t other)
{
    Query q = r.State().Prepare("SELECT kind FROM friends WHERE player = ? AND other = ?");
    q.Bind(1, player).Bind(2, other);
    if (!q.Step())
        return std::nullopt;
    return static_cast<uint8_t>(q.Int(0));
}

void SetKind(Request& r, int64_t player, int64_t other, uint8_t kind)
{
    Query q = r.State().Prepare("INSERT INTO friends(player, other, kind) VALUES (?, ?, ?) "
                                "ON CONFLICT(player, other) DO UPDATE SET kind = excluded.kind");
    q.Bind(1, player).Bind(2, other).Bind(3, int64_t{kind});
    q.Run();
}

void Forget(Request& r, int64_t player, int64_t other)
{
    for (const char* table : {"friends", "friend_gifts", "friend_bonds"})
    {
        const std::string sql = std::string("DELETE FROM ") + table + " WHERE (player = ? AND other = ?) OR (player = ? AND other = ?)";
        Query q = r.State().Prepare(sql.c_str());
        q.Bind(1, player).Bind(2, other).Bind(3, other).Bind(4, player);
        q.Run();
    }
}

// What the player keeps of the gifts between it and a friend: sent today, and the friend's gifts
// waiting to be collected.
struct Gifts
{
    bool sent = false;
    int64_t waiting = 0;
};

Gifts GiftsOf(Request& r, int64_t player, int64_t other)
{
    Query q = r.State().Prepare("SELECT sent, waiting FROM friend_gifts WHERE player = ? AND other = ?");
    q.Bind(1, player).Bind(2, other);
    if (!q.Step())
        return {};
    return {q.Int(0) != 0, q.Int(1)};
}

void SetGifts(Request& r, int64_t player, int64_t other, const Gifts& g)
{
    Query q = r.State().Prepare("INSERT INTO friend_gifts(player, other, sent, waiting) VALUES (?, ?, ?, ?) "
                                "ON CONFLICT(player, other) DO UPDATE SET sent = excluded.sent, waiting = excluded.waiting");
    q.Bind(1, player).Bind(2, other).Bind(3, int64_t{g.sent ? 1 : 0}).Bind(4, g.waiting);
    q.Run();
}

uint8_t GiftState(const Gifts& g)
{
    return static_cast<uint8_t>((g.sent ? 1 : 0) + kGiftStep * std::min(g.waiting, kMostGiftsShown));
}

int64_t FriendCount(Request& r, int64_t player)
{
    Query q = r.State().Prepare("SELECT count(*) FROM friends WHERE player = ? AND kind = 3");
    q.Bind(1, player);
    return q.Step() ? q.Int(0) : 0;
}

bool Full(Request& r, int64_t player) { return FriendCount(r, player) >= r.Content().RuleInt("friends/most", 30); }

bool Refuse(Request& r, uint8_t code, const std::string& why)
{
    r.Note("a friend request refused: " + why);
    r.Refuse(8, 12, ByteWriter().U8(kError).U8(code));
    return true;
}

// The two players friends, each told.
bool BecomeFriends(Request& r, int64_t other)
{
    SetKind(r, r.Player(), other, kFriend);
    SetKind(r, other, r.Player(), kFriend);
    Tally(r, Tallies::kFriendsMade);
    r.SendToPlayer(other, 8, 12, ByteWriter().U8(kAccepted).U32(static_cast<uint32_t>(r.Player())));
    r.Send(8, 12, ByteWriter().U8(kAccepted).U32(static_cast<uint32_t>(other)));
    return true;
}

// (8,12) op 1: u32 id: the application made.
bool Add(Request& r, int64_t other)
{
    if (other == r.Player())
        return Refuse(r, Error::kOwnAccount, "the own account");
    if (const auto kind = KindOf(r, r.Player(), other))
    {
        if (*kind != kAsked)
            return Refuse(r, Error::kAlready, "a relation of kind " + std::to_string(*kind) + " already");
    }
    if (Full(r, r.Player()))
        return Refuse(r, Error::kOwnFull, "the own list is full");
    if (Full(r, other))
        return Refuse(r, Error::kTheirsFull, "the other's list is full");
    // An application to a player who has applied already is taken as the answer to it.
    if (KindOf(r, r.Player(), other) == kAsked)
    {
        return BecomeFriends(r, other);
    }
    SetKind(r, r.Player(), other, kApplied);
    SetKind(r, other, r.Player(), kAsked);
    r.SendToPlayer(other, 8, 12, ByteWriter().U8(kRelationAdded).U32(static_cast<uint32_t>(r.Player())).U8(kAsked));
    r.Send(8, 12, ByteWriter().U8(kRelationAdded).U32(static_cast<uint32_t>(other)).U8(kApplied));
    return true;
}

// (8,12) op 5: u32 id: the day's gift to a friend, which waits for the friend.
bool SendGift(Request& r, int64_t other)
{
    if (KindOf(r, r.Player(), other) != kFriend)
        return Refuse(r, Error::kNoPlayer, "a gift to player " + std::to_string(other) + ", who is not a friend");
    Gifts mine = GiftsOf(r, r.Player(), other);
    if (mine.sent)
        return Refuse(r, Error::kSentToday, "the day's gift to player " + std::to_string(other) + " is sent already");
    mine.sent = true;
    SetGifts(r, r.Player(), other, mine);
    Gifts theirs = GiftsOf(r, other, r.Player());
    theirs.waiting += 1;
    SetGifts(r, other, r.Player(), theirs);
    r.SendToPlayer(other, 8, 12, ByteWriter().U8(kGiftChange).U8(kGiftReceived).U32(static_cast<uint32_t>(r.Player())));
    r.Send(8, 12, ByteWriter().U8(kGiftChange).U8(kGiftSent).U32(static_cast<uint32_t>(other)));
    return true;
}

// (8,12) op 12: u32 id: one of the friend's gifts collected.
// One friend's refusal among several asked at once: told beside the others' answers, which stand.
void RefuseOne(Request& r, uint8_t code, const std::string& why)
{
    r.Note("a friend request refused: " + why);
    r.Send(8, 12, ByteWriter().U8(kError).U8(code));
}

void CollectGift(Request& r, int64_t other)
{
    Gifts mine = GiftsOf(r, r.Player(), other);
    if (mine.waiting <= 0)
        return RefuseOne(r, Error::kNothingWaiting, "no gift of player " + std::to_string(other) + " waits");
    mine.waiting -= 1;
    SetGifts(r, r.Player(), other, mine);
    r.Send(8, 12, ByteWriter().U8(kCollectGift).U32(static_cast<uint32_t>(other)));
}

// The bond between two friends (kept for both alike) and its levels' thresholds (the rules'
// "friends/bondLevels", at most 14), the last its highest.
int64_t BondOf(Request& r, int64_t player, int64_t other)
{
    Query q = r.State().Prepare("SELECT points FROM friend_bonds WHERE player = ? AND other = ?");
    q.Bind(1, player).Bind(2, other);
    return q.Step() ? q.Int(0) : 0;
}

void SetBond(Request& r, int64_t player, int64_t other, int64_t points)
{
    for (const auto& [a, b] : {std::make_pair(player, other), std::make_pair(other, player)})
    {
        Query q = r.State().Prepare("INSERT INTO friend_bonds(player, other, points) VALUES (?, ?, ?) "
                                    "ON CONFLICT(player, other) DO UPDATE SET points = excluded.points");
        q.Bind(1, a).Bind(2, b).Bind(3, points);
        q.Run();
    }
}

constexpr size_t kBondLevels = 14;

std::vector<uint16_t> BondLevels(const GameContent& content)
{
    std::vector<uint16_t> levels;
    const Json& list = content.Rule("friends/bondLevels");
    if (list.is_array())
        for (const Json& v : list)
            if (v.is_number_integer() && levels.size() < kBondLevels)
                levels.push_back(static_cast<uint16_t>(std::clamp<int64_t>(v.get<int64_t>(), 0, 0xFFFF)));
    return levels;
}

// (8,14) at the map entry: 14 x u16 thresholds, u8 the levels in use.
void TellBondLevels(Request& r)
{
    const std::vector<uint16_t> levels = BondLevels(r.Content());
    if (levels.empty())
        return;
    ByteWriter w;
    for (size_t i = 0; i < kBondLevels; ++i)
        w.U16(i < levels.size() ? levels[i] : 0);
    r.Send(8, 14, w.U8(static_cast<uint8_t>(levels.size())));
}

// (8,12) op 11: u32 friend, u16 item, u8 count: the rules' gift item given to a friend.
bool GiveItems(Request& r, int64_t other, uint16_t item, uint8_t count)
{
    if (KindOf(r, r.Player(), other) != kFriend)
        return Refuse(r, Error::kNoPlayer, "items given to player " + std::to_string(other) + ", who is not a friend");
    const Json* row = r.Content().Row("ItemRow", item);
    if (count == 0 || item != r.Content().RuleInt("friends/giftItem", 0) || !row)
        return BadRequest(r, ByteWriter().U8(kError).U8(Error::kNoPlayer), true, "items given that are not the gift item");
    const std::vector<uint16_t> levels = BondLevels(r.Content());
    const int64_t most = levels.empty() ? 0 : levels.back();
    const int64_t bond = BondOf(r, r.Player(), other);
    if (bond >= most)
        return Refuse(r, Error::kNoPlayer, "the bond with player " + std::to_string(other) + " is at its highest");
    if (CountItem(r, item) < count)
        return Refuse(r, Error::kTooFewItems, "too few gift items");
    int64_t worth = 1;
    if (row->contains("value14") && (*row)["value14"].is_array() && !(*row)["value14"].empty() && (*row)["value14"][0].is_number_integer())
        worth = std::max<int64_t>(1, (*row)["value14"][0].get<int64_t>());
    // No more is taken than the bond has room for.
    const int64_t given = std::min<int64_t>(count, (most - bond + worth - 1) / worth);
    bool put = false;
    r.AsPlayer(other, [&] { put = PutItem(r, item, given); });
    if (!put)
        return Refuse(r, Error::kNoRoom, "the bag of player " + std::to_string(other) + " has no room");
    TakeItem(r, item, given);
    const int64_t now = std::min(most, bond + worth * given);
    SetBond(r, r.Player(), other, now);
    const auto giver = Player(r, r.Player());
    const Json* name = r.Content().Row("TextRow", GameContent::Int(*row, "nameTextId"));
    ByteWriter line;
    line.U8(6).U8(1);
    WriteText(line, (giver ? giver->name : std::string()) + " gave you " + (name ? name->value("text", std::string()) : std::string("a gift")) +
                        " x" + std::to_string(given) + ".");
    r.SendToPlayer(other, 8, 12, ByteWriter().U8(kBond).U32(static_cast<uint32_t>(r.Player())).U16(static_cast<uint16_t>(now)));
    r.SendToPlayer(other, 8, 1, line);
    r.Send(8, 12, ByteWriter().U8(kBond).U32(static_cast<uint32_t>(other)).U16(static_cast<uint16_t>(now)));
    r.Send(8, 12, ByteWriter().U8(kGiveItems).U32(static_cast<uint32_t>(other)));
    return true;
}

// (8,12) op 3: u32 id: the application received accepted.
bool Accept(Request& r, int64_t other)
{
    if (KindOf(r, r.Player(), other) != kAsked)
        return Refuse(r, Error::kNoApplication, "no application from player " + std::to_string(other));
    if (Full(r, r.Player()))
        return Refuse(r, Error::kOwnFull, "the own list is full");
    if (Full(r, other))
        return Refuse(r, Error::kTheirsFull, "the other's list is full");
    return BecomeFriends(r, other);
}

// The lord's rank (its role record's), which the window names.
uint8_t LordRank(Request& r, int64_t player)
{
    Query q = r.State().Prepare("SELECT record FROM roles WHERE player = ? AND idx = 0");
    q.Bind(1, player);
    RoleRecord role;
    return q.Step() && RoleRecord::FromWire(q.Blob(0), role) ? role.rank : 0;
}

// When a player was last seen: now while one of its connections is open, else its last login or
// leave as the state keeps it; a player the server has never seen (the sample's other players) is
// seen first when someone first asks, so that its time ages from then.
constexpr const char* kLastSeenKey = "seen.last";

void MarkSeen(Request& r)
{
    SetDate(r, kLastSeenKey, r.Now());
}

std::pair<bool, double> LastSeen(Request& r, int64_t id)
{
    if (!r.Game().ConnectionsOf(id, true).empty())
        return {true, r.Now()};
    double seen = r.Now();
    r.AsPlayer(id, [&r, &seen] {
        if (const std::optional<double> kept = GetDate(r, kLastSeenKey))
            seen = *kept;
        else
            MarkSeen(r);
    });
    return {false, seen};
}

// A player's public info (FriendPlayerInfo): u32 id, 16 units name, u16 level, u8 rank, u16 lead
// role, three texts (the profile's), u8 online, f64 the last time seen.
void WriteInfo(Request& r, ByteWriter& w, int64_t id)
{
    const auto p = Player(r, id);
    const LordOf lord = PlayerLord(r, id);
    w.U32(static_cast<uint32_t>(id));
    WriteFixedText(w, p ? p->name : std::string(), kNameUnits);
    w.U16(static_cast<uint16_t>(lord.level)).U8(LordRank(r, id)).U16(static_cast<uint16_t>(lord.role));
    w.Str("").Str("").Str("");
    const auto [online, seen] = LastSeen(r, id);
    w.U8(online ? 1 : 0).F64(seen);
}

// The suggestions (8,12 answer 4: four ids, 0 for none): the found player alone, or the players of no
// relation with the player, those in the game first, then the others by id.
bool Suggest(Request& r, const std::vector<int64_t>& ids)
{
    ByteWriter w;
    w.U8(kSuggestions);
    for (size_t i = 0; i < kMostSuggestions; ++i)
        w.U32(static_cast<uint32_t>(i < ids.size() ? ids[i] : 0));
    r.Send(8, 12, w);
    return true;
}

std::vector<int64_t> Suggestions(Request& r)
{
    std::vector<int64_t> ids;
    const auto unrelated = [&](int64_t id) {
        return id != r.Player() && !KindOf(r, r.Player(), id) && std::find(ids.begin(), ids.end(), id) == ids.end();
    };
    for (int64_t id : PlayersInGame(r))
        if (ids.size() < kMostSuggestions && unrelated(id))
            ids.push_back(id);
    Query q = r.State().Prepare("SELECT id FROM players WHERE id <> ? ORDER BY id");
    q.Bind(1, r.Player());
    while (ids.size() < kMostSuggestions && q.Step())
        if (unrelated(q.Int(0)))
            ids.push_back(q.Int(0));
    return ids;
}

// (8,12) op 2: a name, or a player's number (the window's search by id sends its digits): the player
// of that name, else of that number.
bool Search(Request& r, const std::string& text)
{
    int64_t found = PlayerNamed(r, text);
    if (found == 0 && !text.empty() && text.size() <= 10 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        if (const int64_t id = std::stoll(text); Player(r, id))
            found = id;
    if (found == 0)
        return Refuse(r, Error::kNoPlayer, "no player named or numbered \"" + text + "\"");
    if (found == r.Player())
        return Refuse(r, Error::kOwnAccount, "the own account searched");
    return Suggest(r, {found});
}

// (8,12): u8 op, then by op.
// The players an op names by a count (a byte) and their ids, the request's last field: false for none
// or a request that is not that.
bool ReadIds(Request& r, std::vector<int64_t>& ids)
{
    const uint8_t n = r.In().U8();
    for (uint8_t i = 0; i < n; ++i)
        ids.push_back(r.In().U32());
    return r.In().End() && n != 0;
}

bool OnFriends(Request& r)
{
    const uint8_t op = r.In().U8();
    if (op == kCollectGift)
    {
        // The gifts received from these friends (a count, then their ids), as the window asks for
        // them all at once: each answered on its own (collected, or refused).
        std::vector<int64_t> others;
        if (!ReadIds(r, others))
            return false;
        for (const int64_t other : others)
        {
            if (other != r.Player() && !Player(r, other))
                RefuseOne(r, Error::kNoPlayer, "no player " + std::to_string(other));
            else
                CollectGift(r, other);
        }
        return true;
    }
    if (op == kAdd || op == kAccept || op == kSendGift)
    {
        const int64_t other = r.In().U32();
        if (!r.In().End())
            return false;
        if (other != r.Player() && !Player(r, other))
            return Refuse(r, Error::kNoPlayer, "no player " + std::to_string(other));
        if (op == kSendGift)
            return SendGift(r, other);
        return op == kAdd ? Add(r, other) : Accept(r, other);
    }
    if (op == kGiveItems)
    {
        const int64_t other = r.In().U32();
        const uint16_t item = r.In().U16();
        const uint8_t count = r.In().U8();
        if (!r.In().End())
            return false;
        if (!Player(r, other))
            return Refuse(r, Error::kNoPlayer, "no player " + std::to_string(other));
        return GiveItems(r, other, item, count);
    }
    if (op == kSearch)
    {
        const std::string text = r.In().Text();
        if (!r.In().End())
            return false;
        return Search(r, text);
    }
    if (op == kSuggest)
    {
        if (!r.In().End())
            return false;
        return Suggest(r, Suggestions(r));
    }
    if (op == kInfos)
    {
        // The infos of the players asked for that the state holds, in the order asked.
        std::vector<int64_t> ids;
        if (!ReadIds(r, ids))
            return false;
        const auto n = static_cast<uint8_t>(ids.size());
        ByteWriter w;
        uint8_t known = 0;
        for (int64_t id : ids)
            if (Player(r, id))
            {
                WriteInfo(r, w, id);
                ++known;
            }
        if (known < n)
            r.Note("an info asked for of " + std::to_string(n - known) + " players the state does not hold");
        r.Send(8, 12, ByteWriter().U8(kInfoList).U8(known).Raw(w.Data()));
        return true;
    }
    return false;
}

// (8,13): u8 op, u32 id: u8 0, u32 id; refused with the op's own answer (1-3).
bool OnRemove(Request& r)
{
    const uint8_t op = r.In().U8();
    const int64_t other = r.In().U32();
    if (!r.In().End() || op < kRefuse || op > kWithdraw || !Player(r, other))
        return false;
    static constexpr uint8_t wanted[] = {0, kAsked, kFriend, kApplied};
    if (KindOf(r, r.Player(), other) != wanted[op])
        return BadRequest(r, ByteWriter().U8(op), true,
                          "no relation of kind " + std::to_string(wanted[op]) + " with player " + std::to_string(other) + " to take away");
    Forget(r, r.Player(), other);
    r.SendToPlayer(other, 8, 13, ByteWriter().U8(kRemoved).U32(static_cast<uint32_t>(r.Player())));
    r.Send(8, 13, ByteWriter().U8(kRemoved).U32(static_cast<uint32_t>(other)));
    return true;
}

// (8,3) at the map entry: u8 0, u8 n, n x (u8 kind, u32 id, u16 bond, u16 extra, u8 gift state);
// told only when the player has relations in the state.
void TellRelations(Request& r)
{
    Query q = r.State().Prepare("SELECT f.kind, f.other, coalesce(g.sent, 0), coalesce(g.waiting, 0), coalesce(b.points, 0) FROM friends f "
                                "LEFT JOIN friend_gifts g ON g.player = f.player AND g.other = f.other "
                                "LEFT JOIN friend_bonds b ON b.player = f.player AND b.other = f.other "
                                "WHERE f.player = ? ORDER BY f.rowid");
    q.Bind(1, r.Player());
    ByteWriter records;
    int n = 0;
    while (q.Step() && n < 255)
    {
        const uint8_t gifts = GiftState({q.Int(2) != 0, q.Int(3)});
        records.U8(static_cast<uint8_t>(q.Int(0))).U32(static_cast<uint32_t>(q.Int(1))).U16(static_cast<uint16_t>(q.Int(4))).U16(0).U8(gifts);
        ++n;
    }
    if (n == 0)
        return;
    r.Send(8, 3, ByteWriter().U8(0).U8(static_cast<uint8_t>(n)).Raw(records.Data()));
}
} // namespace FriendRules

void RegisterFriends(GameRules& rules)
{
    using namespace FriendRules;
    rules.Schema("CREATE TABLE IF NOT EXISTS friends(player INTEGER NOT NULL, other INTEGER NOT NULL, kind INTEGER NOT NULL, "
                 "PRIMARY KEY(player, other))");
    rules.Schema("CREATE TABLE IF NOT EXISTS friend_gifts(player INTEGER NOT NULL, other INTEGER NOT NULL, sent INTEGER NOT NULL, "
                 "waiting INTEGER NOT NULL, PRIMARY KEY(player, other))");
    rules.Schema("CREATE TABLE IF NOT EXISTS friend_bonds(player INTEGER NOT NULL, other INTEGER NOT NULL, points INTEGER NOT NULL, "
                 "PRIMARY KEY(player, other))");
    rules.On(8, 12, PlayerRequest(OnFriends));
    rules.On(8, 13, PlayerRequest(OnRemove));
    rules.EnterGame(TellBondLevels);
    rules.EnterGame(TellRelations);
    rules.EnterGame(MarkSeen);
    rules.OnLeave(MarkSeen);
    // A new game day lets the player send each friend a gift again.
    rules.OnDayTurn([](Request& r, bool, bool) {
        Query q = r.State().Prepare("UPDATE friend_gifts SET sent = 0 WHERE player = ?");
        q.Bind(1, r.Player());
        q.Run();
    });
    // The fallback's map entry brought a fixed application; the state keeps the relations now.
    rules.EnterGameReplaces([](const Bytes& frame) { return PairOf(frame) == std::make_pair(uint8_t{8}, uint8_t{12}); });
}
} // namespace Tools::Game
