// Who stands on the home map's lines: every player of the state in the game on a line sees the others
// on that line, where each stands, moving as each moves, gone when one leaves.
// - the map entry (2,2) puts the player on its line at the map's spot; an entry on another line
//   (after 2,17) takes it from the old line's scenes first (2,5);
// - its first move report after the entry (2,6), which the game sends once its scene runs and its
//   actor steps to its place, brings it the others on the line where each stands now (2,4, after its
//   own move's answer: the game takes other actors only once its scene runs), and the others see it
//   come where it stands (2,4);
// - each move report is told to the others on the line (2,6 of its actor, at the place reported);
// - a player that leaves (the logout, the connection gone) goes from the others' scenes (2,5).
// The sample's players the rules' map/standing names stand on every line where the rules put them
// (each with its title), in their teams (map/teams, 2,13 kind 1): the first move after an entry
// brings them with the others.
// Where a player stands is the connection's, not the state's: a login starts at the map's spot, an
// entry after a travel (TravelFeature.cpp) where the travel took it.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <bit>
#include <set>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace MapPresenceRules
{
constexpr const char* kKey = "map";

struct Standing
{
    int64_t player = 0;
    uint32_t x = 0, z = 0; // the places as the game's 32-bit floats carry them
};

int64_t LineNow(Request& r) { return GetNumber(r, "map.line").value_or(r.Content().RuleInt("map/mode", 1)); }

const Json* Where(const Session& s)
{
    const auto it = s.memory.find(kKey);
    return it != s.memory.end() && it->is_object() ? &*it : nullptr;
}

// The others standing on the line, each once (a player in the game on two connections by its last).
std::vector<Standing> OthersOn(Request& r, int64_t line)
{
    std::map<int64_t, Standing> found;
    for (int connection : r.Game().ConnectionsInGame())
    {
        if (connection == r.Connection())
            continue;
        const Session& s = r.Game().SessionOf(connection);
        const Json* at = Where(s);
        // One that has not moved since its entry stands nowhere yet: its first move brings it.
        if (!at || s.player == r.Player() || at->value("line", int64_t{0}) != line || at->value("fresh", false))
            continue;
        found[s.player] = Standing{s.player, at->value("x", uint32_t{0}), at->value("z", uint32_t{0})};
    }
    std::vector<Standing> out;
    for (const auto& [player, standing] : found)
        out.push_back(standing);
    return out;
}

// The actor record of a player (2,3/2,4): i32 id, its name in 16 bytes, u8 0, f32 x, f32 z, u16 0,
// u32 look, u32 0, u32 0, the line under its name (its label, else its group's) in 16 bytes, u8
// title, u16 0.
Bytes ActorOf(Request& r, const Standing& s, uint8_t title = 0)
{
    const auto who = Player(r, s.player);
    ByteWriter w;
    w.I32(static_cast<int32_t>(s.player));
    WriteFixedText(w, who ? who->name : std::string(), 16);
    w.U8(0).U32(s.x).U32(s.z).U16(0).U32(LookOf(r, s.player)).U32(0).U32(0);
    WriteFixedText(w, ActorLine(r, s.player), 16);
    w.U8(title).U16(0);
    return w;
}

uint32_t PlaceOf(const Json& at, const char* key) { return std::bit_cast<uint32_t>(static_cast<float>(at.value(key, 0.0))); }

// The sample's players standing on the map (2,4 each) and their teams (2,13 kind 1: u8 n, n x (i32
// team, u8 1, three u32 members, 0 for none)).
void TellStanding(Request& r)
{
    const Json& standing = r.Content().Rule("map/standing");
    if (standing.is_array())
        for (const Json& at : standing)
            if (const int64_t who = PlayerNamed(r, at.value("name", std::string())); who != 0 && who != r.Player())
                r.Send(2, 4, ActorOf(r, Standing{who, PlaceOf(at, "x"), PlaceOf(at, "z")}, static_cast<uint8_t>(GameContent::Int(at, "title"))));
    const Json& teams = r.Content().Rule("map/teams");
    if (!teams.is_array() || teams.empty())
        return;
    ByteWriter w;
    w.U8(1).U8(static_cast<uint8_t>(std::min<size_t>(teams.size(), 255)));
    for (size_t t = 0; t < teams.size() && t < 255; ++t)
    {
        w.I32(static_cast<int32_t>(GameContent::Int(teams[t], "id"))).U8(1);
        const Json members = teams[t].value("members", Json::array());
        for (size_t i = 0; i < 3; ++i)
            w.U32(static_cast<uint32_t>(i < members.size() && members[i].is_string() ? PlayerNamed(r, members[i].get<std::string>()) : 0));
    }
    r.Send(2, 13, w);
}

void TellGone(Request& r, int64_t line)
{
    for (const Standing& other : OthersOn(r, line))
        r.SendToPlayer(other.player, 2, 5, ByteWriter().U32(static_cast<uint32_t>(r.Player())));
}

// The map entry's part: on the line at the map's spot, seen by the others there.
void Enter(Request& r)
{
    Json& memory = r.Who().memory;
    if (const Json* before = Where(r.Who()))
        TellGone(r, before->value("line", int64_t{0}));
    float x = 0, z = 0;
    EntryPlace(r, x, z);
    Standing self{r.Player(), std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(z)};
    const int64_t line = LineNow(r);
    memory[kKey] = Json{{"line", line}, {"x", self.x}, {"z", self.z}, {"fresh", true}};
}

void Leave(Request& r)
{
    const Json* at = Where(r.Who());
    if (!at)
        return;
    TellGone(r, at->value("line", int64_t{0}));
    r.Who().memory.erase(kKey);
}
} // namespace MapPresenceRules

bool StandingPlace(Request& r, float& x, float& z)
{
    using namespace MapPresenceRules;
    const Json* at = Where(r.Who());
    if (!at || at->value("fresh", false))
        return false;
    x = std::bit_cast<float>(at->value("x", uint32_t{0}));
    z = std::bit_cast<float>(at->value("z", uint32_t{0}));
    return true;
}

void EntryPlace(Request& r, float& x, float& z)
{
    const Json& map = r.Content().Rule("map");
    const auto travel = r.Who().memory.find("travel");
    const bool travelled = travel != r.Who().memory.end() && travel->is_object();
    x = static_cast<float>(travelled ? travel->value("x", 0.0) : map.value("x", 36.0));
    z = static_cast<float>(travelled ? travel->value("z", 0.0) : map.value("z", 30.0));
}

void MapPresenceMoved(Request& r, uint32_t x, uint32_t z)
{
    using namespace MapPresenceRules;
    Json& memory = r.Who().memory;
    if (!Where(r.Who()))
        return;
    Json& at = memory[kKey];
    at["x"] = x;
    at["z"] = z;
    const int64_t line = at.value("line", int64_t{0});
    const std::vector<Standing> others = OthersOn(r, line);
    if (at.value("fresh", false))
    {
        at["fresh"] = false;
        for (const Standing& other : others)
            r.Send(2, 4, ActorOf(r, other));
        TellStanding(r);
        const Bytes actor = ActorOf(r, Standing{r.Player(), x, z});
        for (const Standing& other : others)
            r.SendToPlayer(other.player, 2, 4, actor);
        return;
    }
    for (const Standing& other : others)
        r.SendToPlayer(other.player, 2, 6, ByteWriter().U32(static_cast<uint32_t>(r.Player())).U32(x).U32(z).U8(0).I32(0));
}

void RegisterMapPresence(GameRules& rules)
{
    rules.EnterGame(MapPresenceRules::Enter);
    rules.OnLeave(MapPresenceRules::Leave);
}
} // namespace Tools::Game
