// The entries of the game's keyed caches that no other feature keeps: the counters asked with
// (4,106) (a count and its limit), the values of (4,114) and the dates of (4,130), each as the
// rules' "keyed" section starts it for a player ("counters": {"<id>": {"value": V, "limit": L,
// "daily": true}}, "values": {"<id>": V}, "dates": {"<id>": D}) until play changes it in the state
// (a daily counter's count back to 0 on a new game day). Every answer names the ids it was asked
// for; a query naming an id neither a feature nor these rules know is the fallback's, whole.
// The 32-bit values of (4,119) (ids 1-50, the game's table of them) are the state's: 0 until a
// feature writes one (SetKeyedValue32, which tells it), then kept.

#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace KeyedCacheRules
{
const Json* RuleEntry(const GameContent& content, const char* kind, int id)
{
    const Json& entry = content.Rule(std::string("keyed/") + kind + "/" + std::to_string(id));
    return entry.is_null() ? nullptr : &entry;
}

bool IsDaily(const Json& rule) { return rule.is_object() && rule.contains("daily") && rule["daily"].is_boolean() && rule["daily"].get<bool>(); }

bool Stored(Request& r, int id)
{
    Query q = r.State().Prepare("SELECT 1 FROM counters WHERE player = ? AND id = ?");
    q.Bind(1, r.Player()).Bind(2, int64_t{id});
    return q.Step();
}

constexpr int kLastValue32 = 50;

std::string Value32Key(int id) { return "keyed.value32." + std::to_string(id); }

// (4,119): u8 n, n x u8 id: u8 n, n x (u8 id, u32 value).
bool OnValues32(Request& r)
{
    const uint8_t n = r.In().U8();
    std::vector<uint8_t> ids;
    bool outside = false;
    for (uint8_t i = 0; i < n; ++i)
    {
        ids.push_back(r.In().U8());
        outside = outside || ids.back() < 1 || ids.back() > kLastValue32;
    }
    // The game settles its oldest query with an empty answer.
    if (BadRequest(r, ByteWriter().U8(0), n == 0 || outside, "32-bit values asked outside ids 1-" + std::to_string(kLastValue32)))
        return true;
    ByteWriter w;
    w.U8(n);
    for (uint8_t id : ids)
        w.U8(id).U32(static_cast<uint32_t>(std::clamp<int64_t>(GetNumber(r, Value32Key(id)).value_or(0), 0, 0xFFFFFFFFll)));
    r.Send(4, 119, w);
    return true;
}
} // namespace KeyedCacheRules

void SetKeyedValue32(Request& r, uint8_t id, uint32_t value)
{
    using namespace KeyedCacheRules;
    if (id < 1 || id > kLastValue32)
        return;
    SetNumber(r, Value32Key(id), value);
    r.Send(4, 119, ByteWriter().U8(1).U8(id).U32(value));
}

bool KeptCounter(Request& r, int id, Counter& counter)
{
    using namespace KeyedCacheRules;
    const Json* rule = RuleEntry(r.Content(), "counters", id);
    if (!rule || !rule->is_object())
        return false;
    if (Stored(r, id))
    {
        counter = GetCounter(r, id, IsDaily(*rule));
        return true;
    }
    counter.value = std::clamp<int64_t>(GameContent::Int(*rule, "value"), 0, 255);
    counter.limit = std::clamp<int64_t>(GameContent::Int(*rule, "limit"), 0, 255);
    return true;
}

void RegisterKeyedCaches(GameRules& rules)
{
    using namespace KeyedCacheRules;
    rules.On(4, 119, PlayerRequest(OnValues32));
    // Every id no feature registered before: the rules are read at each query (a rules file may lack
    // the section), and an id they lack answers false, which leaves the whole query to the fallback.
    // A feature registered later keeps its own ids.
    for (int id = 1; id <= 255; ++id)
    {
        const auto owned = [id](const auto& providers) { return providers.count(static_cast<uint8_t>(id)) != 0; };
        if (!owned(rules.Counters()))
            rules.Counter(static_cast<uint8_t>(id), [](Request& r, uint8_t asked, uint8_t& value, uint8_t& limit) {
                Counter c;
                if (!KeptCounter(r, asked, c))
                    return false;
                value = static_cast<uint8_t>(std::clamp<int64_t>(c.value, 0, 255));
                limit = static_cast<uint8_t>(std::clamp<int64_t>(c.limit, 0, 255));
                return true;
            });
        if (!owned(rules.Values()))
            rules.Value(static_cast<uint8_t>(id), [](Request& r, uint8_t asked, uint16_t& value) {
                const std::string key = "keyed.value." + std::to_string(asked);
                if (const auto kept = GetNumber(r, key))
                {
                    value = static_cast<uint16_t>(std::clamp<int64_t>(*kept, 0, 0xFFFF));
                    return true;
                }
                const Json* rule = RuleEntry(r.Content(), "values", asked);
                if (!rule || !rule->is_number_integer())
                    return false;
                value = static_cast<uint16_t>(std::clamp<int64_t>(rule->get<int64_t>(), 0, 0xFFFF));
                return true;
            });
        if (!owned(rules.Dates()))
            rules.Date(static_cast<uint8_t>(id), [](Request& r, uint8_t asked, double& date) {
                if (const auto kept = GetDate(r, "keyed.date." + std::to_string(asked)))
                {
                    date = *kept;
                    return true;
                }
                const Json* rule = RuleEntry(r.Content(), "dates", asked);
                if (!rule || !rule->is_number())
                    return false;
                date = rule->get<double>();
                return true;
            });
    }
}
} // namespace Tools::Game
