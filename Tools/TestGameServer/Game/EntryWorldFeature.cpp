// What the map entry tells of the world around the player, from the rules' "entryWorld": the friend
// list's places (4,101 kind 22, the friends' "friends/most"), the timed effects on the main window's
// strip (4,116: each runs its hours from the player's first entry, kept in the state, and is told
// while it runs), the feature switches (11,2: the market and the others the sample opens), the
// module-3 flags (4,131: trading allowed) and the server's welcome line (8,1 of the system channel).
// The game asks again (4,116, empty) when an effect it shows has ended: the answer lists the effects
// still running from the first place on and empties the places after them (effect 0, no end), so
// that the ended ones leave the strip. An effect whose row can be claimed (window 7's claim, 4,117)
// ends with its claim.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace EntryWorldRules
{
constexpr const char* kEffectsFrom = "entry.effects.from";
constexpr uint8_t kFriendPlaces = 22;
constexpr uint8_t kSystemChannel = 6;

Bytes HexBytes(const std::string& hex)
{
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// (4,116): u8 n, n x (u8 place, u16 effect, f64 its end); with emptied, the places of the ended
// effects after the running ones too, each of effect 0 and no end.
std::string ClaimedKey(int64_t effect) { return "entry.effects.claimed." + std::to_string(effect); }

struct Running
{
    uint16_t id = 0;
    double ends = 0;
};

// The effects that run now, in their places: those whose hours have not passed and that no claim
// ended.
std::vector<Running> RunningEffects(Request& r, const Json& effects)
{
    std::vector<Running> running;
    if (!effects.is_array())
        return running;
    const auto kept = GetDate(r, kEffectsFrom);
    const double from = kept.value_or(r.Now());
    if (!kept)
        SetDate(r, kEffectsFrom, from);
    for (const Json& e : effects)
    {
        const double ends = from + static_cast<double>(std::clamp<int64_t>(GameContent::Int(e, "hours"), 0, 24 * 365)) / 24.0;
        const auto id = static_cast<uint16_t>(GameContent::Int(e, "id"));
        if (ends <= r.Now() || running.size() == 255 || GetNumber(r, ClaimedKey(id)).value_or(0) != 0)
            continue;
        running.push_back({id, ends});
    }
    return running;
}

void TellEffects(Request& r, const Json& effects, bool emptied = false)
{
    if (!effects.is_array())
        return;
    ByteWriter list;
    uint8_t count = 0;
    for (const Running& e : RunningEffects(r, effects))
        list.U8(count++).U16(e.id).F64(e.ends);
    for (size_t place = count; emptied && place < std::min<size_t>(effects.size(), 255); ++place)
        list.U8(static_cast<uint8_t>(place)).U16(0).F64(0);
    const size_t told = emptied ? std::max<size_t>(count, std::min<size_t>(effects.size(), 255)) : count;
    r.Send(4, 116, ByteWriter().U8(static_cast<uint8_t>(told)).Raw(list));
}

bool OnEffectEnded(Request& r)
{
    if (BadRequest(r, ByteWriter().U8(0), !r.In().End(), "the effects asked with a payload"))
        return true;
    const Json& world = r.Content().Rule("entryWorld");
    TellEffects(r, world.is_object() ? world.value("effects", Json::array()) : Json::array(), true);
    return true;
}

// (4,117)'s answer: 1 done; 2 the effect's row has no claim (state bit 2 of its second value clear);
// 3 the place holds no such running effect.
constexpr uint8_t kClaimed = 1;
constexpr uint8_t kNoClaim = 2;
constexpr uint8_t kNotRunning = 3;
constexpr uint32_t kClaimableBit = 1u << 1;

// (4,117): u8 place, u16 effect: window 7's claim of a running effect, which ends it (the strip
// told again, the ended place emptied), kept so in the state.
bool OnClaim(Request& r)
{
    const uint8_t place = r.In().U8();
    const uint16_t id = r.In().U16();
    const Json& world = r.Content().Rule("entryWorld");
    const Json effects = world.is_object() ? world.value("effects", Json::array()) : Json::array();
    const std::vector<Running> running = RunningEffects(r, effects);
    const bool held = place < running.size() && running[place].id == id && id != 0;
    if (BadRequest(r, ByteWriter().U8(kNotRunning), !held,
                   "place " + std::to_string(place) + " holds no running effect " + std::to_string(id)))
        return true;
    const Json* row = r.Content().Row("ActorEffectRow", id);
    const auto state = static_cast<uint32_t>(row ? GameContent::Int(*row, "value2") : 0);
    if (BadRequest(r, ByteWriter().U8(kNoClaim), (state & kClaimableBit) == 0, "effect " + std::to_string(id) + " has no claim"))
        return true;
    SetNumber(r, ClaimedKey(id), 1);
    TellEffects(r, effects, true);
    r.Send(4, 117, ByteWriter().U8(kClaimed));
    return true;
}

void Tell(Request& r)
{
    const Json& world = r.Content().Rule("entryWorld");
    r.Send(4, 101, ByteWriter().U8(kFriendPlaces).U32(static_cast<uint32_t>(std::max<int64_t>(r.Content().RuleInt("friends/most", 30), 0))));
    if (!world.is_object())
        return;
    TellEffects(r, world.value("effects", Json::array()));
    if (const std::string switches = world.value("features", std::string()); !switches.empty())
        r.Send(11, 2, HexBytes(switches));
    if (world.contains("module3Flags"))
        r.Send(4, 131, ByteWriter().U16(static_cast<uint16_t>(GameContent::Int(world, "module3Flags"))));
    if (const std::string welcome = world.value("welcome", std::string()); !welcome.empty())
    {
        ByteWriter line;
        line.U8(kSystemChannel).U8(1);
        WriteText(line, welcome);
        r.Send(8, 1, line);
    }
}

bool Replaces(const Bytes& frame)
{
    const auto [main, sub] = PairOf(frame);
    return (main == 4 && (sub == 116 || sub == 131)) || (main == 11 && sub == 2) ||
           (main == 4 && sub == 101 && frame.size() > 6 && frame[6] == kFriendPlaces) ||
           (main == 8 && sub == 1 && frame.size() > 6 && frame[6] == kSystemChannel);
}
} // namespace EntryWorldRules

void RegisterEntryWorld(GameRules& rules)
{
    rules.EnterGame(EntryWorldRules::Tell);
    rules.On(4, 116, PlayerRequest(EntryWorldRules::OnEffectEnded));
    rules.On(4, 117, PlayerRequest(EntryWorldRules::OnClaim));
    rules.EnterGameReplaces(EntryWorldRules::Replaces);
}
} // namespace Tools::Game
