// Rankings (window 106 and the own position): the rankings of the content (Win106Row: a request kind
// and key each) list the players of the state, ordered by the ranking's measure: the power ranking
// (key 7) by power, the level ranking (key 8) by the lord's level and experience. A page (15,102)
// holds up to 20 records from the rank asked for, then the player's own record; the own position
// (15,101) is the player's rank and score. Every record is the state's: the name, level, lead role,
// power and merit of that player. The arenas' standings (kind 2, the rules' "arenaStandings") put
// the player's lord at the rules' place among their rivals, players of the state (the sample's, by
// name, each made from its description when the state lacks it) with their points. Other rankings'
// requests are the fallback's. A record's view button (15,103: u8 kind, u16 key, u16 rank) shows
// that record's player's card: the player's summary (1,5 of purpose 108, which opens the card), then
// the answer 1; a rank no record holds, or the player's own, is answered 0 and shows nothing.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <algorithm>

namespace Tools::Game
{
namespace RankingRules
{
constexpr uint16_t kPowerKey = 7;
constexpr uint16_t kLevelKey = 8;
constexpr size_t kPage = 20;

struct Entry
{
    int64_t player = 0;
    std::string name;
    LordOf lord;
    int64_t power = 0;
    int64_t merit = 0;
    uint16_t rank = 0;
    // An arena's entry: its score is its points.
    bool arena = false;
    int64_t points = 0;
};

constexpr uint8_t kArenaKind = 2;

// The rules' standing of an arena ranking (kind 2), or null.
const Json* Arena(const GameContent& content, uint8_t kind, uint16_t key)
{
    const Json& all = content.Rule("arenaStandings");
    if (kind != kArenaKind || !all.is_object() || !all.contains(std::to_string(key)))
        return nullptr;
    const Json& standing = all[std::to_string(key)];
    return standing.is_object() ? &standing : nullptr;
}

// The ranking of the request's kind and key when the content has it.
bool Known(const GameContent& content, uint8_t kind, uint16_t key)
{
    for (const Json& row : content.Rows("Win106Row"))
        if (GameContent::Int(row, "value5") == kind && GameContent::Int(row, "value6") == key)
            return kind == kArenaKind ? Arena(content, kind, key) != nullptr : key == kPowerKey || key == kLevelKey;
    return false;
}

int64_t Score(const Entry& e, uint16_t key) { return e.arena ? e.points : key == kPowerKey ? e.power : e.lord.exp; }

// An arena's standing: its rivals in their places, the player's lord at the rules' rank, each
// scored by its points (the record's second value left 0).
std::vector<Entry> ArenaRanked(Request& r, const Json& standing)
{
    std::vector<Entry> all;
    if (standing.contains("rivals") && standing["rivals"].is_array())
        for (const Json& rival : standing["rivals"])
        {
            // A rival is a player of the state (one of the sample's, or made from the arenas'
            // descriptions once in the state's life): its lord as the state keeps it.
            const int64_t id = ArenaRival(r, rival);
            const auto player = id ? Player(r, id) : std::nullopt;
            if (!player)
                continue;
            Entry e;
            e.player = id;
            e.name = player->name;
            e.lord = PlayerLord(r, id);
            e.arena = true;
            e.points = GameContent::Int(rival, "points");
            all.push_back(e);
        }
    Entry own;
    own.player = r.Player();
    Query q = r.State().Prepare("SELECT name FROM players WHERE id = ?");
    q.Bind(1, r.Player());
    if (q.Step())
        own.name = q.Text(0);
    own.lord = PlayerLord(r, r.Player());
    own.arena = true;
    own.points = GameContent::Int(standing, "points");
    const size_t at = std::clamp<size_t>(size_t(std::max<int64_t>(GameContent::Int(standing, "rank"), 1)) - 1, 0, all.size());
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(at), own);
    for (size_t i = 0; i < all.size(); ++i)
        all[i].rank = static_cast<uint16_t>(std::min<size_t>(i + 1, 0xFFFF));
    return all;
}

std::vector<Entry> Ranked(Request& r, uint16_t key)
{
    std::vector<Entry> all;
    Query q = r.State().Prepare("SELECT p.id, p.name, coalesce(m.amount, 0) FROM players p "
                                "LEFT JOIN purses m ON m.player = p.id AND m.kind = ? ORDER BY p.id");
    q.Bind(1, int64_t{Kind::kMerit});
    while (q.Step())
    {
        Entry e;
        e.player = q.Int(0);
        e.name = q.Text(1);
        e.merit = q.Int(2);
        all.push_back(e);
    }
    for (Entry& e : all)
    {
        e.lord = PlayerLord(r, e.player);
        e.power = PowerOf(r, e.player);
    }
    std::stable_sort(all.begin(), all.end(), [key](const Entry& a, const Entry& b) {
        if (key == kLevelKey && a.lord.level != b.lord.level)
            return a.lord.level > b.lord.level;
        return Score(a, key) > Score(b, key);
    });
    for (size_t i = 0; i < all.size(); ++i)
        all[i].rank = static_cast<uint16_t>(std::min<size_t>(i + 1, 0xFFFF));
    return all;
}

// The ranking's entries in their places: an arena's standing, else the state's players ranked.
std::vector<Entry> Standing(Request& r, uint8_t kind, uint16_t key)
{
    if (const Json* arena = Arena(r.Content(), kind, key))
        return ArenaRanked(r, *arena);
    return Ranked(r, key);
}

void WriteRecord(ByteWriter& w, const Entry& e, uint16_t key)
{
    w.I32(static_cast<int32_t>(e.player)).U16(e.rank).U16(static_cast<uint16_t>(e.lord.level)).U16(static_cast<uint16_t>(e.lord.role)).U8(0);
    w.U32(static_cast<uint32_t>(std::clamp<int64_t>(Score(e, key), 0, kMaxAmount))).I32(static_cast<int32_t>(std::min<int64_t>(e.merit, 0x7FFFFFFF)));
    for (int i = 0; i < 5; ++i)
        w.U16(0).U8(0).U8(0);
    WriteFixedText(w, e.name, 16);
}

const Entry* Own(Request& r, const std::vector<Entry>& all)
{
    for (const Entry& e : all)
        if (e.player == r.Player())
            return &e;
    return nullptr;
}

// (15,101): u8 kind, u16 key: the player's own rank and score.
bool OnOwn(Request& r)
{
    const uint8_t kind = r.In().U8();
    const uint16_t key = r.In().U16();
    if (!r.In().End() || !Known(r.Content(), kind, key))
        return false;
    const std::vector<Entry> all = Standing(r, kind, key);
    const Entry* own = Own(r, all);
    r.Send(15, 101, ByteWriter().U8(kind).U16(key).U16(own ? own->rank : 0).U32(own ? static_cast<uint32_t>(Score(*own, key)) : 0));
    return true;
}

// (15,102): u8 kind, u16 key, u16 first rank: a page of records, then the own record.
bool OnPage(Request& r)
{
    const uint8_t kind = r.In().U8();
    const uint16_t key = r.In().U16();
    const uint16_t first = r.In().U16();
    if (!r.In().End() || !Known(r.Content(), kind, key))
        return false;
    const std::vector<Entry> all = Standing(r, kind, key);
    ByteWriter w;
    const size_t from = first == 0 ? 0 : size_t(first) - 1;
    const size_t n = from < all.size() ? std::min(kPage, all.size() - from) : 0;
    w.U8(kind).U16(key).U8(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i)
        WriteRecord(w, all[from + i], key);
    w.U8(0);
    Entry none;
    const Entry* own = Own(r, all);
    WriteRecord(w, own ? *own : none, key);
    r.Send(15, 102, w);
    return true;
}

constexpr uint8_t kCardPurpose = 108;

bool OnView(Request& r)
{
    const uint8_t kind = r.In().U8();
    const uint16_t key = r.In().U16();
    const uint16_t rank = r.In().U16();
    if (!r.In().End() || !Known(r.Content(), kind, key))
        return false;
    const std::vector<Entry> all = Standing(r, kind, key);
    const auto held = std::find_if(all.begin(), all.end(), [rank](const Entry& e) { return e.rank == rank; });
    if (BadRequest(r, ByteWriter().U8(0), held == all.end() || held->player == r.Player() || held->player <= 0,
                   "the view of a record that is no other player's"))
        return true;
    ByteWriter card;
    card.U8(kCardPurpose).U8(1).Raw(PlayerBrief(r, held->player, !r.Game().ConnectionsOf(held->player).empty()));
    r.Send(1, 5, card);
    r.Send(15, 103, ByteWriter().U8(1));
    return true;
}
} // namespace RankingRules

void RegisterRankings(GameRules& rules)
{
    using namespace RankingRules;
    rules.On(15, 101, PlayerRequest(OnOwn));
    rules.On(15, 102, PlayerRequest(OnPage));
    rules.On(15, 103, PlayerRequest(OnView));
}
} // namespace Tools::Game
