// The scene units of the home map (2,7): the map's own (the rules' "map/units": the group's
// registrar and board, the pass's guard, the camp's messenger) and, while an activity runs, the
// units its entry placed (the rules' "activities/<id>/units": the dawn hunt's bandit scout). The
// game replaces the map's units with each list it is told, so every list names them all: told at
// the map entry, at an activity's entry and at its leave, which takes the activity's units away.
// A unit is {"effect": effect row, "unit": unit id, "x": x, "z": z}.

#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"

#include <algorithm>
#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace SceneUnitRules
{
constexpr size_t kMostUnits = 255;

void AddUnits(const Json& units, std::vector<const Json*>& out)
{
    if (!units.is_array())
        return;
    for (const Json& u : units)
        if (u.is_object() && GameContent::Int(u, "unit") > 0 && out.size() < kMostUnits)
            out.push_back(&u);
}

bool ReplacesAtEntry(const Bytes& frame) { return PairOf(frame) == std::make_pair(uint8_t{2}, uint8_t{7}); }
} // namespace SceneUnitRules

// (2,7): u8 n, n x (u16 effect row, u16 0, u16 unit, u8 state 0, f32 x, f32 z, u32 0).
void TellSceneUnits(Request& r, int64_t activity)
{
    using namespace SceneUnitRules;
    std::vector<const Json*> units;
    AddUnits(r.Content().Rule("map/units"), units);
    if (activity > 0)
        AddUnits(r.Content().Rule("activities/" + std::to_string(activity) + "/units"), units);
    ByteWriter w;
    w.U8(static_cast<uint8_t>(units.size()));
    for (const Json* u : units)
    {
        w.U16(static_cast<uint16_t>(std::clamp<int64_t>(GameContent::Int(*u, "effect"), 0, 0xFFFF))).U16(0);
        w.U16(static_cast<uint16_t>(std::clamp<int64_t>(GameContent::Int(*u, "unit"), 0, 0xFFFF))).U8(0);
        WriteF32(w, static_cast<float>(u->value("x", 0.0)));
        WriteF32(w, static_cast<float>(u->value("z", 0.0)));
        w.U32(0);
    }
    r.Send(2, 7, w);
}

void RegisterSceneUnits(GameRules& rules)
{
    rules.EnterGame([](Request& r) { TellSceneUnits(r, RunningActivity(r)); });
    rules.EnterGameReplaces(SceneUnitRules::ReplacesAtEntry);
}
} // namespace Tools::Game
