// The label a player in a group shows under its figure on the map (10,34: the label as a counted
// text), kept in the state: the actor records the others see carry it in place of the group's name
// (MapPresenceFeature.cpp). Answered 1 and the label; refused in the game's words: 4 the player is in
// no group, 2 an empty label or one longer than its 16 units, 6 a label another player shows.

#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Social.h"

#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace ActorLabelRules
{
constexpr const char* kLabel = "actor.label";
constexpr uint8_t kSet = 1;
constexpr uint8_t kCannotUse = 2;
constexpr uint8_t kNoGroup = 4;
constexpr uint8_t kTaken = 6;
constexpr size_t kMostUnits = 16;

// The text's length in UTF-16 units, as the game counts it.
size_t Units(const std::string& text)
{
    ByteWriter w;
    WriteText(w, text);
    return (w.Data().size() - 2) / 2;
}

bool TakenByAnother(Request& r, const std::string& label)
{
    Query q = r.State().Prepare("SELECT 1 FROM player_values WHERE key = ? AND blob = ? AND player <> ?");
    q.Bind(1, std::string(kLabel)).BindBlob(2, Bytes(label.begin(), label.end())).Bind(3, r.Player());
    return q.Step();
}

bool OnLabel(Request& r)
{
    const std::string label = r.In().Text();
    if (BadRequest(r, ByteWriter().U8(kCannotUse)))
        return true;
    if (!PlayerGroup(r, r.Player()))
        return BadRequest(r, ByteWriter().U8(kNoGroup), true, "a label asked by a player in no group");
    if (label.empty() || Units(label) > kMostUnits)
        return BadRequest(r, ByteWriter().U8(kCannotUse), true, "a label empty or longer than its field");
    if (TakenByAnother(r, label))
        return BadRequest(r, ByteWriter().U8(kTaken), true, "a label another player shows");
    SetBytes(r, kLabel, Bytes(label.begin(), label.end()));
    ByteWriter w;
    w.U8(kSet);
    WriteText(w, label);
    r.Send(10, 34, w);
    return true;
}
} // namespace ActorLabelRules

std::string ActorLine(Request& r, int64_t player)
{
    const auto group = PlayerGroup(r, player);
    if (!group)
        return {};
    Query q = r.State().Prepare("SELECT blob FROM player_values WHERE player = ? AND key = ?");
    q.Bind(1, player).Bind(2, std::string(ActorLabelRules::kLabel));
    if (q.Step() && !q.IsNull(0))
    {
        const Bytes label = q.Blob(0);
        return std::string(label.begin(), label.end());
    }
    return group->name;
}

void RegisterActorLabels(GameRules& rules) { rules.On(10, 34, PlayerRequest(ActorLabelRules::OnLabel)); }
} // namespace Tools::Game
