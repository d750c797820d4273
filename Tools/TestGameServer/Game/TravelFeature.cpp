// Travel to a destination (2,27: u16 the destination): a row of the content's destinations
// (DestinationTableRow) whose place is on the map the server keeps (the rules' "map" id) takes the
// player there at once: the price the rules' "travel/price" names ({"item": kind, "amount": n}; none:
// free) is paid, the answer is 1 and the map entry (2,1) follows at the destination's place on the
// player's line, with the destination's target for the game to walk on to; the map's line then sees
// the player there (its next entry report, 2,2, places it). A destination of kind 4 takes a player of
// side 2 to its second place when it has one. The game puts each refusal in words: 2 no such
// destination (or one without a place), 3 a place on a map this server does not keep, 6 the price
// cannot be paid, 7 during a battle.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace TravelRules
{
constexpr uint8_t kTravelled = 1;
constexpr uint8_t kCannotTravelThere = 2;
constexpr uint8_t kTooFar = 3;
constexpr uint8_t kCannotPay = 6;
constexpr uint8_t kInBattle = 7;
constexpr int64_t kSideKind = 4;

bool OnTravel(Request& r)
{
    const uint16_t id = r.In().U16();
    const Json* row = r.Content().Row("DestinationTableRow", id);
    if (BadRequest(r, ByteWriter().U8(kCannotTravelThere), !row || GameContent::Int(*row, "sceneId") == 0,
                   "destination " + std::to_string(id) + " is not one the content has"))
        return true;
    const bool second = GameContent::Int(*row, "kind") == kSideKind && GameContent::Int(*row, "sceneId2") != 0 &&
                        PlayerSide(r, r.Player()) == 2;
    const int64_t scene = GameContent::Int(*row, second ? "sceneId2" : "sceneId");
    if (scene != GameContent::Int(r.Content().Rule("map"), "id", 101))
        return BadRequest(r, ByteWriter().U8(kTooFar), true, "destination " + std::to_string(id) + " is on map " + std::to_string(scene));
    if (BattleUnderWay(r))
        return BadRequest(r, ByteWriter().U8(kInBattle), true, "a battle is under way");
    const Json& price = r.Content().Rule("travel/price");
    const int kind = static_cast<int>(price.is_object() ? GameContent::Int(price, "item") : 0);
    const int64_t amount = price.is_object() ? GameContent::Int(price, "amount") : 0;
    if (kind > 0 && amount > 0)
    {
        if (!Spend(r, kind, amount))
            return BadRequest(r, ByteWriter().U8(kCannotPay), true, "the travel's price cannot be paid");
        TellAmount(r, kind);
    }
    r.Who().memory["travel"] = Json{{"x", GameContent::Int(*row, second ? "x2" : "x") / 1000.0},
                                    {"z", GameContent::Int(*row, second ? "z2" : "z") / 1000.0}};
    r.Send(2, 27, ByteWriter().U8(kTravelled));
    r.Send(2, 1, MapEntryAt(r, static_cast<uint8_t>(GameContent::Int(*row, "targetType")), static_cast<uint16_t>(GameContent::Int(*row, "targetId"))));
    return true;
}
} // namespace TravelRules

void RegisterTravel(GameRules& rules) { rules.On(2, 27, PlayerRequest(TravelRules::OnTravel)); }
} // namespace Tools::Game
