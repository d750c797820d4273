// The tiers' needs (3,101), which window 78 and the tier panel read: for each tier the points from
// which it begins, the rules' "tiers/needs" (tier 1 first), as many as the rules list (at most 255).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace TierNeedRules
{
constexpr size_t kMostTiers = 255;

// (3,101): empty: u8 n, n x (u8 tier, u32 points).
bool OnNeeds(Request& r)
{
    const Json& needs = r.Content().Rule("tiers/needs");
    if (!r.In().End() || !needs.is_array())
    {
        r.Note(needs.is_array() ? "the tiers' needs asked for with a payload" : "the rules list no tiers' needs");
        return false;
    }
    const size_t n = std::min(needs.size(), kMostTiers);
    ByteWriter w;
    w.U8(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i)
    {
        const int64_t points = needs[i].is_number_integer() ? needs[i].get<int64_t>() : 0;
        w.U8(static_cast<uint8_t>(i + 1)).U32(static_cast<uint32_t>(std::clamp<int64_t>(points, 0, kMaxAmount)));
    }
    r.Send(3, 101, w);
    return true;
}
} // namespace TierNeedRules

void RegisterTierNeeds(GameRules& rules) { rules.On(3, 101, PlayerRequest(TierNeedRules::OnNeeds)); }
} // namespace Tools::Game
