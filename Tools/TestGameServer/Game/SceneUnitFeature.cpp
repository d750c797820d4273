// The scene units of the home map: the map's own (the rules' "map/units": the group's registrar
// and board, the pass's guard, the camp's messenger) and, while an activity runs, the units its
// entry placed (the rules' "activities/<id>/units": the dawn hunt's bandit scout). The game adds
// the units of each list (2,7) it is told that it does not hold yet, and shows (2,8 kind 1, placed)
// or hides (2,8 kind 2) one it holds: the map entry tells them all; an activity's entry adds its
// units and shows them (also those a leave hid before); its leave hides them.
// A unit is {"effect": effect row, "unit": unit id, "x": x, "z": z}, and optionally the label the game
// asks for once a hidden placed unit's model is loaded (2,33: u16 the unit), {"label": {"value": V,
// "kind": K, "text": T}}: answered the unit, V, K and T (none named: 0, which shows no label); a unit
// the map does not show is answered so, and logged. A unit that names a reward group ("gather") is
// gathered once by each player (GatherFeature.cpp): the map entries after it leave it out.

#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace SceneUnitRules
{
constexpr size_t kMostUnits = 255;
// (2,8) kinds: a unit placed (and shown), a unit hidden.
constexpr uint8_t kPlace = 1;
constexpr uint8_t kHide = 2;

uint16_t UnitId(const Json& u) { return static_cast<uint16_t>(std::clamp<int64_t>(GameContent::Int(u, "unit"), 0, 0xFFFF)); }

void AddUnits(const Json& units, std::vector<const Json*>& out)
{
    if (!units.is_array())
        return;
    for (const Json& u : units)
        if (u.is_object() && GameContent::Int(u, "unit") > 0 && out.size() < kMostUnits)
            out.push_back(&u);
}

bool ReplacesAtEntry(const Bytes& frame) { return PairOf(frame) == std::make_pair(uint8_t{2}, uint8_t{7}); }

// (2,7): u8 n, n x (u16 effect row, u16 0, u16 unit, u8 state 0, f32 x, f32 z, u32 0).
void SendUnits(Request& r, const std::vector<const Json*>& units)
{
    ByteWriter w;
    w.U8(static_cast<uint8_t>(units.size()));
    for (const Json* u : units)
    {
        w.U16(static_cast<uint16_t>(std::clamp<int64_t>(GameContent::Int(*u, "effect"), 0, 0xFFFF))).U16(0);
        w.U16(UnitId(*u)).U8(0);
        WriteF32(w, static_cast<float>(u->value("x", 0.0)));
        WriteF32(w, static_cast<float>(u->value("z", 0.0)));
        w.U32(0);
    }
    r.Send(2, 7, w);
}

std::vector<const Json*> ActivityUnits(Request& r, int64_t activity)
{
    std::vector<const Json*> units;
    AddUnits(r.Content().Rule("activities/" + std::to_string(activity) + "/units"), units);
    return units;
}

// (2,33): u16 a unit whose model the game loaded: u16 the unit, u16 its label's value, u8 its kind,
// its text in 16 units; a value of 0 shows none.
bool OnUnitLoaded(Request& r)
{
    const uint16_t id = r.In().U16();
    ByteWriter none;
    none.U16(id).U16(0).U8(0);
    WriteFixedText(none, std::string(), 16);
    if (BadRequest(r, none))
        return true;
    std::vector<const Json*> units;
    AddUnits(r.Content().Rule("map/units"), units);
    const int64_t activity = RunningActivity(r);
    if (activity > 0)
        AddUnits(r.Content().Rule("activities/" + std::to_string(activity) + "/units"), units);
    const auto unit = std::find_if(units.begin(), units.end(), [id](const Json* u) { return UnitId(*u) == id; });
    if (unit == units.end())
        return BadRequest(r, none, true, "unit " + std::to_string(id) + " is not on the map");
    const Json label = (*unit)->value("label", Json::object());
    ByteWriter w;
    w.U16(id).U16(static_cast<uint16_t>(std::clamp<int64_t>(GameContent::Int(label, "value"), 0, 0xFFFF)));
    w.U8(static_cast<uint8_t>(std::clamp<int64_t>(GameContent::Int(label, "kind"), 0, 0xFF)));
    WriteFixedText(w, label.value("text", std::string()), 16);
    r.Send(2, 33, w);
    return true;
}
} // namespace SceneUnitRules

const Json* GatherUnit(Request& r, uint16_t id)
{
    using namespace SceneUnitRules;
    std::vector<const Json*> units;
    AddUnits(r.Content().Rule("map/units"), units);
    for (const Json* u : units)
        if (UnitId(*u) == id && GameContent::Int(*u, "gather") > 0)
            return u;
    return nullptr;
}

void TellSceneUnits(Request& r, int64_t activity)
{
    using namespace SceneUnitRules;
    std::vector<const Json*> units;
    AddUnits(r.Content().Rule("map/units"), units);
    std::erase_if(units, [&r](const Json* u) { return GameContent::Int(*u, "gather") > 0 && Gathered(r, UnitId(*u)); });
    if (activity > 0)
        AddUnits(r.Content().Rule("activities/" + std::to_string(activity) + "/units"), units);
    SendUnits(r, units);
}

void ShowActivityUnits(Request& r, int64_t activity)
{
    using namespace SceneUnitRules;
    const std::vector<const Json*> units = ActivityUnits(r, activity);
    if (units.empty())
        return;
    SendUnits(r, units);
    // (2,8): u16 unit, u8 1, f32 x, f32 z: placed and shown.
    for (const Json* u : units)
    {
        ByteWriter w;
        w.U16(UnitId(*u)).U8(kPlace);
        WriteF32(w, static_cast<float>(u->value("x", 0.0)));
        WriteF32(w, static_cast<float>(u->value("z", 0.0)));
        r.Send(2, 8, w);
    }
}

void HideActivityUnits(Request& r, int64_t activity)
{
    using namespace SceneUnitRules;
    // (2,8): u16 unit, u8 2: hidden.
    for (const Json* u : ActivityUnits(r, activity))
        r.Send(2, 8, ByteWriter().U16(UnitId(*u)).U8(kHide));
}

void RegisterSceneUnits(GameRules& rules)
{
    rules.EnterGame([](Request& r) { TellSceneUnits(r, RunningActivity(r)); });
    rules.EnterGameReplaces(SceneUnitRules::ReplacesAtEntry);
    rules.On(2, 33, PlayerRequest(SceneUnitRules::OnUnitLoaded));
}
} // namespace Tools::Game
