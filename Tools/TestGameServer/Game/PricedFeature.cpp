// The priced actions of the game's registry: a query (3,30) names actions with a param each and is
// answered with what a use of each costs, as the features that own them say; a use (3,31) names one
// with its param and the bytes its feature reads, and is answered with the action's cost after the
// use, following the pushes of what the use changed. A query naming an action no feature owns, and
// the use of one, are the fallback's.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

namespace Tools::Game
{
// The file's own parts, apart from the other features' (the library is built in batches).
namespace PricedParts
{
namespace
{
void WriteOffer(ByteWriter& w, uint8_t id, const PricedOffer& o)
{
    w.U8(id).U16(o.value).U8(o.costKind).U32(o.price);
    w.U8(o.counter1[0]).U8(o.counter1[1]).U8(o.counter1[2]);
    w.U8(o.counter2[0]).U8(o.counter2[1]).U8(o.counter2[2]);
    w.U8(o.dateId).F64(o.date).U32(o.countB);
}

// (3,30): u8 n, n x (u8 id, u16 param).
bool OnQuery(Request& r)
{
    const uint8_t n = r.In().U8();
    std::vector<std::pair<uint8_t, uint16_t>> asked;
    for (uint8_t i = 0; i < n; ++i)
    {
        const uint8_t id = r.In().U8();
        asked.emplace_back(id, r.In().U16());
    }
    if (!r.In().End() || n == 0)
    {
        // The game settles its oldest query with an empty answer.
        r.Refuse(3, 30, ByteWriter().U8(0));
        return true;
    }
    const auto& actions = r.Game().Rules().PricedActions();
    ByteWriter w;
    w.U8(n);
    for (const auto& [id, param] : asked)
    {
        const auto it = actions.find(id);
        PricedOffer offer;
        if (it == actions.end() || !it->second.offer || !it->second.offer(r, param, offer))
            return false;
        WriteOffer(w, id, offer);
    }
    r.Send(3, 30, w);
    return true;
}

// (3,31): u8 id, u16 param, then what the action reads.
bool OnUse(Request& r)
{
    const uint8_t id = r.In().U8();
    const uint16_t param = r.In().U16();
    const auto& actions = r.Game().Rules().PricedActions();
    const auto it = actions.find(id);
    if (r.In().Bad() || it == actions.end() || !it->second.use)
        return false;
    PricedOffer offer;
    if (!it->second.offer || !it->second.offer(r, param, offer))
        return false;
    const uint8_t code = it->second.use(r, param, offer);
    if (code == PricedResult::kNotModelled)
        return false;
    if (code != PricedResult::kDone)
    {
        r.Note("the use of priced action " + std::to_string(id) + " is refused with code " + std::to_string(code));
        ByteWriter refusal;
        refusal.U8(code);
        if (code == PricedResult::kShort)
            refusal.U8(1);
        r.Refuse(3, 31, refusal);
        return true;
    }
    // The cost the action has now (a bag expanded once more costs more).
    PricedOffer after = offer;
    it->second.offer(r, param, after);
    r.Send(3, 31, ByteWriter().U8(PricedResult::kDone).U8(id).U16(after.value).U8(after.costKind).U32(after.price));
    return true;
}
} // namespace

void Register(GameRules& rules)
{
    rules.On(3, 30, PlayerRequest(OnQuery));
    rules.On(3, 31, PlayerRequest(OnUse));
}
} // namespace PricedParts

void RegisterPriced(GameRules& rules) { PricedParts::Register(rules); }
} // namespace Tools::Game
