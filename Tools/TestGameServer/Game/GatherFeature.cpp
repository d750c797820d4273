// Gathering on the home map (18,29: u16 the unit): a unit of the map's units (the rules' "map/units")
// that names a reward group ("gather": the RewardGroupRow of the content) is gathered by its player
// once: its reward goes to the purses and the bag and is told (3,100), the unit leaves the player's
// map (2,8 kind 2, and the map entries after it tell it no more) and the answer is 1. The game puts
// each refusal in words: 2 gathered already, 3 nothing to gather (no such unit, or one that gives
// nothing), 4 too far from the unit (its last move report stood beyond the rules' "gather/range"),
// 5 during a battle, 6 the bag has no room for the reward. What each player gathered is kept in the
// state.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"

#include <cmath>
#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace GatherRules
{
constexpr uint8_t kGathered = 1;
constexpr uint8_t kGatheredAlready = 2;
constexpr uint8_t kNothingThere = 3;
constexpr uint8_t kTooFar = 4;
constexpr uint8_t kInBattle = 5;
constexpr uint8_t kBagFull = 6;
constexpr uint8_t kRewardReason = 3;
constexpr uint8_t kHide = 2;

std::string KeyOf(uint16_t unit) { return "gather.unit." + std::to_string(unit); }

bool OnGather(Request& r)
{
    const uint16_t id = r.In().U16();
    const Json* unit = GatherUnit(r, id);
    if (BadRequest(r, ByteWriter().U8(kNothingThere), !unit, "unit " + std::to_string(id) + " is no gathering unit of the map"))
        return true;
    const Rewards rewards = RewardGroup(r.Content(), GameContent::Int(*unit, "gather"));
    if (rewards.empty())
        return BadRequest(r, ByteWriter().U8(kNothingThere), true, "unit " + std::to_string(id) + "'s reward group gives nothing");
    if (GetNumber(r, KeyOf(id)).value_or(0) != 0)
        return BadRequest(r, ByteWriter().U8(kGatheredAlready), true, "unit " + std::to_string(id) + " was gathered already");
    if (BattleUnderWay(r))
        return BadRequest(r, ByteWriter().U8(kInBattle), true, "a battle is under way");
    float x = 0, z = 0;
    const double range = r.Content().Rule("gather/range").is_number() ? r.Content().Rule("gather/range").get<double>() : 6.0;
    if (StandingPlace(r, x, z) && std::hypot(x - unit->value("x", 0.0), z - unit->value("z", 0.0)) > range)
        return BadRequest(r, ByteWriter().U8(kTooFar), true, "the player stands too far from unit " + std::to_string(id));
    if (!Give(r, rewards))
        return BadRequest(r, ByteWriter().U8(kBagFull), true, "unit " + std::to_string(id) + "'s reward does not fit");
    SetNumber(r, KeyOf(id), 1);
    TellRewards(r, kRewardReason, rewards);
    r.Send(2, 8, ByteWriter().U16(id).U8(kHide));
    r.Send(18, 29, ByteWriter().U8(kGathered));
    return true;
}
} // namespace GatherRules

bool Gathered(Request& r, uint16_t unit) { return GetNumber(r, GatherRules::KeyOf(unit)).value_or(0) != 0; }

void RegisterGathering(GameRules& rules) { rules.On(18, 29, PlayerRequest(GatherRules::OnGather)); }
} // namespace Tools::Game
