// The player's move reports on the home map (2,6): x and z, each a 32-bit float. The answer names
// the player's own actor (its id in the state) at the place reported, which is how the game learns
// that its report was taken and may send the next; the others on the player's line hear of the move,
// and the first after an entry brings those standing there (MapPresenceFeature.cpp).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace MoveRules
{
// (2,6): f32 x, f32 z: u32 actor, f32 x, f32 z, u8 0, i32 speed bonus 0.
bool OnMove(Request& r)
{
    const uint32_t x = r.In().U32();
    const uint32_t z = r.In().U32();
    if (!r.In().End())
    {
        r.Note("a move report that is not one");
        return false;
    }
    r.Send(2, 6, ByteWriter().U32(static_cast<uint32_t>(r.Player())).U32(x).U32(z).U8(0).I32(0));
    MapPresenceMoved(r, x, z);
    return true;
}
} // namespace MoveRules

void RegisterMoves(GameRules& rules) { rules.On(2, 6, PlayerRequest(MoveRules::OnMove)); }
} // namespace Tools::Game
