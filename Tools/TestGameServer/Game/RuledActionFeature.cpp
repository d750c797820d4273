// The priced actions that only the rules price (the rules' "priced" entries no other feature
// registers): a query (3,30) is answered with the rules' kind and price, the counters the entry
// names beside it ("counter1", "counter2": ids of the keyed counters, told with their count and
// limit) and its "countB". An entry that "counts" a keyed counter is also used (3,31): the use pays
// the price and adds one to that counter (window 85's uses of the day, window 36's posts opened),
// refused while the counter is at its limit (12), the purse is short (7) or the request carries more
// (10), nothing changed; the counter's push goes before the answer. The use of an entry that counts
// nothing is the fallback's.

#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace RuledActionRules
{
const Json& Rule(const GameContent& content, uint8_t id) { return content.Rule("priced/" + std::to_string(id)); }

// A counter the entry names (0: none) with its count and limit, as whoever keeps it tells it (a
// feature's own counter, window 36's posts opened, or the rules' keyed one); false when the id names
// a counter the game mode does not keep.
bool FillCounter(const GameRules& rules, Request& r, const Json& rule, const char* field, uint8_t (&out)[3])
{
    const int64_t id = GameContent::Int(rule, field);
    if (id == 0)
        return true;
    if (id < 1 || id > 255)
        return false;
    const auto kept = rules.Counters().find(static_cast<uint8_t>(id));
    uint8_t value = 0, limit = 0;
    if (kept == rules.Counters().end() || !kept->second(r, static_cast<uint8_t>(id), value, limit))
        return false;
    out[0] = static_cast<uint8_t>(id);
    out[1] = value;
    out[2] = limit;
    return true;
}

bool Offer(const GameRules& rules, Request& r, uint8_t id, PricedOffer& offer)
{
    if (!RuleOffer(r.Content(), id, offer))
        return false;
    const Json& rule = Rule(r.Content(), id);
    offer.countB = static_cast<uint32_t>(std::clamp<int64_t>(GameContent::Int(rule, "countB"), 0, 0xFFFFFFFFll));
    return FillCounter(rules, r, rule, "counter1", offer.counter1) && FillCounter(rules, r, rule, "counter2", offer.counter2);
}

uint8_t Use(Request& r, uint8_t id, const PricedOffer& offer)
{
    const int64_t counted = GameContent::Int(Rule(r.Content(), id), "counts");
    if (counted == 0)
        return PricedResult::kNotModelled;
    Counter c;
    if (counted < 1 || counted > 255 || !KeptCounter(r, static_cast<int>(counted), c))
        return PricedResult::kNotModelled;
    if (!r.In().End())
        return PricedResult::kBadRequest;
    if (c.value >= c.limit)
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    ++c.value;
    SetCounter(r, counted, c);
    return PricedResult::kDone;
}
} // namespace RuledActionRules

bool RuledOffer(const GameRules& rules, Request& r, uint8_t id, PricedOffer& offer) { return RuledActionRules::Offer(rules, r, id, offer); }

void RegisterRuledActions(GameRules& rules)
{
    using namespace RuledActionRules;
    for (int n = 1; n <= 255; ++n)
    {
        const uint8_t id = static_cast<uint8_t>(n);
        if (rules.PricedActions().count(id) != 0)
            continue;
        // The rules are read at each request: an entry they do not price is the fallback's.
        rules.Priced(id, {[id, &rules](Request& r, uint16_t, PricedOffer& o) { return Offer(rules, r, id, o); },
                          [id](Request& r, uint16_t, const PricedOffer& o) -> uint8_t {
                              return Use(r, id, o);
                          }});
    }
}
} // namespace Tools::Game
