// The sample's other players (the rules' "samplePlayers"): the players a new player meets in the
// chat, the friends window, the map, the groups and the markets of the sample are accounts of the
// state like any other, made once in the state's life. Each has its lord (its role row, level,
// appearance and rank), the generals and formations the rules give it (the lord alone in its first
// formation otherwise), its gender, side and tier, and the lines it said (kept as the chat keeps
// every line, so that a player entering reads them). A sample player marked "applies" has applied to
// be the friend of every new player. The accounts take the ids from kFirstSamplePlayer on, by the
// rules' order, and can not be logged in to: their accounts hold no password.
//
// SeedSamplePlayers makes them; a feature that seeds state naming them (the groups of players outside
// the state, the market's listings) calls it first, then finds them by name (PlayerNamed), or makes a
// player its own rules describe that the list does not hold (SeedSamplePlayer).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <string>

namespace Tools::Game
{
namespace SamplePlayerRules
{
constexpr const char* kSeeded = "sample_players_seeded";
constexpr const char* kRivalsSeeded = "arena_rivals_seeded";
constexpr const char* kAccountPrefix = "#sample:";

// One sample player's lord and roles: the rules' "roles" as newPlayer's are written, or the lord of
// the short form (role, level, skin, rank).
void FillRoles(Request& r, const Json& s)
{
    const Json roles = s.value("roles", Json::array());
    if (roles.is_array() && !roles.empty())
    {
        for (size_t i = 0; i < roles.size(); ++i)
            SetRole(r, static_cast<int>(GameContent::Int(roles[i], "index", static_cast<int64_t>(i))), RoleFromRules(roles[i]), false);
    }
    else
    {
        Json lord = Json::object();
        lord["roleId"] = GameContent::Int(s, "role", 1);
        lord["level"] = GameContent::Int(s, "level", 1);
        lord["level2"] = GameContent::Int(s, "skin", 1);
        lord["rank"] = GameContent::Int(s, "rank", 1);
        SetRole(r, 0, RoleFromRules(lord), false);
    }
    Json formations = s.value("formations", Json::array());
    if (!formations.is_array() || formations.empty())
        formations = Json::parse(R"([{"value": -1, "places": [[0, 0]]}, {"value": -1}, {"value": -1}])");
    for (size_t i = 0; i < formations.size(); ++i)
    {
        Query q = r.State().Prepare("INSERT OR REPLACE INTO formations(player, idx, record) VALUES (?, ?, ?)");
        q.Bind(1, r.Player()).Bind(2, static_cast<int64_t>(i)).BindBlob(3, FormationFromRules(formations[i]));
        q.Run();
    }
}

bool MakeOne(Request& r, const Json& s, int64_t id)
{
    const std::string name = s.value("name", std::string());
    if (name.empty() || PlayerNamed(r, name) != 0)
        return false;
    Query a = r.State().Prepare("INSERT INTO accounts(name, salt, hash, made) VALUES (?, x'', x'', ?)");
    a.Bind(1, std::string(kAccountPrefix) + name).Bind(2, r.Now());
    if (!a.Run())
        return false;
    Json profile = Json::object();
    profile["side"] = GameContent::Int(s, "side", 1);
    profile["tier"] = GameContent::Int(s, "tier", 0);
    Query p = r.State().Prepare("INSERT INTO players(id, account, name, name_key, gender, category, bag_capacity, profile) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    p.Bind(1, id).Bind(2, r.State().LastInsertId()).Bind(3, name).Bind(4, NameKey(name)).Bind(5, GameContent::Int(s, "gender", 0));
    p.Bind(6, GameContent::Int(s, "category", 1)).Bind(7, int64_t{30}).Bind(8, profile.dump());
    if (!p.Run())
        return false;
    // The services write for the request's player: the sample player's part is written as its own.
    const int64_t self = r.Who().player;
    r.Who().player = id;
    FillRoles(r, s);
    r.Who().player = self;
    const Json lines = s.value("lines", Json::array());
    if (lines.is_array())
        for (const Json& line : lines)
            KeepChatLine(r, id, static_cast<uint8_t>(GameContent::Int(line, "channel", 1)), line.value("text", std::string()));
    return true;
}

// A new player: the sample players who apply to every new player have applied to it.
void FillNewPlayer(Request& r)
{
    SeedSamplePlayers(r);
    const Json& seeds = r.Content().Rule("samplePlayers");
    if (!seeds.is_array() || r.Player() == 0)
        return;
    for (const Json& s : seeds)
    {
        if (!s.value("applies", false))
            continue;
        const int64_t other = PlayerNamed(r, s.value("name", std::string()));
        if (other < kFirstSamplePlayer)
            continue;
        Query q = r.State().Prepare("INSERT OR IGNORE INTO friends(player, other, kind) VALUES (?, ?, 2), (?, ?, 1)");
        q.Bind(1, r.Player()).Bind(2, other).Bind(3, other).Bind(4, r.Player());
        q.Run();
    }
}
} // namespace SamplePlayerRules

int64_t SeedSamplePlayer(Request& r, const Json& s)
{
    if (!s.is_object())
        return 0;
    if (const int64_t known = PlayerNamed(r, s.value("name", std::string())))
        return known;
    Query next = r.State().Prepare("SELECT max(id) FROM players WHERE id >= ?");
    next.Bind(1, kFirstSamplePlayer);
    const int64_t id = next.Step() && !next.IsNull(0) ? next.Int(0) + 1 : kFirstSamplePlayer;
    return SamplePlayerRules::MakeOne(r, s, id) ? id : 0;
}

void SeedSamplePlayers(Request& r)
{
    using namespace SamplePlayerRules;
    if (r.State().Setting(kSeeded) != "1")
    {
        r.State().SetSetting(kSeeded, "1");
        const Json& seeds = r.Content().Rule("samplePlayers");
        if (seeds.is_array())
            for (const Json& s : seeds)
                SeedSamplePlayer(r, s);
    }
    // The arenas' rivals the list lacks, made in one order whichever window asks first: the
    // standings by their key, each standing's rivals in its order (a name met again is the player
    // its first description made).
    if (r.State().Setting(kRivalsSeeded) == "1")
        return;
    r.State().SetSetting(kRivalsSeeded, "1");
    const Json& standings = r.Content().Rule("arenaStandings");
    if (!standings.is_object())
        return;
    for (const auto& [key, standing] : standings.items())
        if (standing.is_object() && standing.contains("rivals") && standing["rivals"].is_array())
            for (const Json& rival : standing["rivals"])
                SeedSamplePlayer(r, rival);
}

int64_t ArenaRival(Request& r, const Json& rival)
{
    SeedSamplePlayers(r);
    return rival.is_object() ? PlayerNamed(r, rival.value("name", std::string())) : 0;
}

bool IsSamplePlayer(int64_t player) { return player >= kFirstSamplePlayer; }

void RegisterSamplePlayers(GameRules& rules) { rules.NewPlayer(SamplePlayerRules::FillNewPlayer); }
} // namespace Tools::Game
