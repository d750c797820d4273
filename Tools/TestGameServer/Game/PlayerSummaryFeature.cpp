// Player look-ups (1,5): the summaries of players of the state that the game asks for by their ids
// (a player card, a private chat's target, the lists of windows 36 and 138), each the player record
// of chat lines (PlayerBrief) with its online mark. A look-up that names a player outside the state
// (the world the fallback scenario plays) is the fallback's.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <optional>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace PlayerSummaryRules
{
// (1,5): u8 purpose, u8 n, n x u32 id: u8 purpose, u8 n, n x PlayerBrief.
bool OnLookUp(Request& r)
{
    const uint8_t purpose = r.In().U8();
    const std::optional<std::vector<int64_t>> ids = StatePlayersAsked(r);
    if (!ids)
        return false;
    ByteWriter w;
    w.U8(purpose).U8(static_cast<uint8_t>(ids->size()));
    for (int64_t id : *ids)
        w.Raw(PlayerBrief(r, id, !r.Game().ConnectionsOf(id).empty()));
    r.Send(1, 5, w);
    return true;
}
} // namespace PlayerSummaryRules

void RegisterPlayerSummaries(GameRules& rules) { rules.On(1, 5, PlayerRequest(PlayerSummaryRules::OnLookUp)); }
} // namespace Tools::Game
