// A talk to one of the home map's scene units (2,21: u16 unit) and the end of a script the game ran
// (18,3). A unit of the rules' "map/units" that names a "script" (an EffectSequenceTableRow) is talked
// to: the talk is taken with no battle to follow (2,21 result 0, which clears the busy mark the talk
// set), then its script is queued (18,24) and started (18,1 result 1); a unit with nothing to say
// answers 1, which stops the player's walk to it. A script's end report is taken and its runner freed
// (18,3 result 0; 1 would leave it waiting for more).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace SceneTalkRules
{
constexpr uint8_t kTalked = 0;
constexpr uint8_t kNothingToSay = 1;
constexpr uint8_t kStarted = 1;
constexpr uint8_t kEnded = 0;

bool OnTalk(Request& r)
{
    const uint16_t unit = r.In().U16();
    if (!r.In().End())
        return BadRequest(r, ByteWriter().U8(kNothingToSay), true, "a talk that is not one");
    int64_t script = 0;
    const Json& units = r.Content().Rule("map/units");
    if (units.is_array())
        for (const Json& u : units)
            if (GameContent::Int(u, "unit") == unit)
                script = GameContent::Int(u, "script");
    if (script <= 0 || script > 0xFFFFFFFFll || !r.Content().Row("EffectSequenceTableRow", script))
    {
        r.Send(2, 21, ByteWriter().U8(kNothingToSay));
        return true;
    }
    r.Send(2, 21, ByteWriter().U8(kTalked));
    r.Send(18, 24, ByteWriter().U32(static_cast<uint32_t>(script)));
    r.Send(18, 1, ByteWriter().U8(kStarted));
    return true;
}

bool OnScriptEnded(Request& r)
{
    r.Send(18, 3, ByteWriter().U8(kEnded));
    return true;
}
} // namespace SceneTalkRules

void RegisterSceneTalk(GameRules& rules)
{
    rules.On(2, 21, PlayerRequest(SceneTalkRules::OnTalk));
    rules.On(18, 3, PlayerRequest(SceneTalkRules::OnScriptEnded));
}
} // namespace Tools::Game
