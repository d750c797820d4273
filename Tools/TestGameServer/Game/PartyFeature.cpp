// The party window's candidate lists (7,6): the parties to join (list kind 1) and the players to
// invite (list kind 2). The state keeps no parties, so the first list is empty; the second names the
// other players of the state who have logged in on the server since it started (the server keeps a
// connection's session when it closes), each with its lord's figure and level as the state has them
// and the line of the map it stands on. A list tells nothing else: the lord's level
// is the one the state keeps and is told when it changes.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <string>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace PartyRules
{
constexpr uint8_t kListed = 1;
constexpr uint8_t kParties = 1;
constexpr uint8_t kPlayers = 2;
constexpr int kNameUnits = 16;

// The line of the map the player stands on, as the map entry gives it.
int64_t LineOf(Request& r, int64_t player)
{
    Query q = r.State().Prepare("SELECT num FROM player_values WHERE player = ? AND key = 'map.line'");
    q.Bind(1, player);
    return q.Step() && !q.IsNull(0) ? q.Int(0) : r.Content().RuleInt("map/mode", 1);
}

// (7,6): u8 list kind: u8 result, u8 list kind, u16 n, n x (u32 id, 16 units name, u8 mark, u16 role,
// u16 level, u16 skin, u16 map, u8 line[, u8 extra: list kind 1 only]).
bool OnCandidates(Request& r)
{
    const uint8_t kind = r.In().U8();
    if (!r.In().End() || (kind != kParties && kind != kPlayers))
    {
        r.Note("a candidate list that is not one (list kind " + std::to_string(kind) + ")");
        return false;
    }
    std::vector<int64_t> others;
    if (kind == kPlayers)
        others = PlayersInGame(r, false);
    ByteWriter w;
    w.U8(kListed).U8(kind).U16(static_cast<uint16_t>(others.size()));
    const auto map = static_cast<uint16_t>(r.Content().RuleInt("map/id", 0));
    for (int64_t id : others)
    {
        const auto player = Player(r, id);
        const LordOf lord = PlayerLord(r, id);
        w.U32(static_cast<uint32_t>(id));
        WriteFixedText(w, player ? player->name : std::string(), kNameUnits);
        w.U8(0).U16(static_cast<uint16_t>(lord.role)).U16(static_cast<uint16_t>(lord.level)).U16(static_cast<uint16_t>(lord.skin));
        w.U16(map).U8(static_cast<uint8_t>(LineOf(r, id)));
    }
    r.Send(7, 6, w);
    return true;
}
} // namespace PartyRules

void RegisterParty(GameRules& rules) { rules.On(7, 6, PlayerRequest(PartyRules::OnCandidates)); }
} // namespace Tools::Game
