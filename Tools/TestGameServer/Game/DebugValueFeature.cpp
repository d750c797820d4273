// The developer window's debug values (250,3: i8 kind, i32 value), as the rules' "debug" section
// says what each does: a value of kind 1 in "plain" is acknowledged (250,3) and does nothing more; one
// of "scripts" queues the content's event script of that id (an EffectSequenceTableRow: 18,24) and
// starts it (18,1 result 1) after the acknowledgement; a value of kind 2 in "flagsAgain" tells the
// player's flags again as the state keeps them (1,68 result 0, as a scene's leave does), which starts
// the guide those flags call for. Another value, or a request that is not one, is left to the next
// feature and the fallback (window 12's new offers are their feature's).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"

#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace DebugValueRules
{
constexpr int8_t kScriptKind = 1;
constexpr int8_t kFlagsKind = 2;
constexpr uint8_t kStarted = 1;

bool Listed(const GameContent& content, const char* list, int32_t value)
{
    const Json& values = content.Rule(std::string("debug/") + list);
    if (!values.is_array())
        return false;
    for (const Json& v : values)
        if (v.is_number_integer() && v.get<int64_t>() == value)
            return true;
    return false;
}

bool OnDebugValue(Request& r)
{
    const int8_t kind = r.In().I8();
    const int32_t value = r.In().I32();
    if (!r.In().End())
        return false;
    if (kind == kFlagsKind && Listed(r.Content(), "flagsAgain", value))
    {
        r.Send(250, 3, {});
        TellFlagsAgain(r);
        return true;
    }
    if (kind != kScriptKind)
        return false;
    if (Listed(r.Content(), "plain", value))
    {
        r.Send(250, 3, {});
        return true;
    }
    const int64_t script = GameContent::Int(r.Content().Rule("debug/scripts"), std::to_string(value).c_str());
    if (script <= 0 || script > 0xFFFFFFFFll || !r.Content().Row("EffectSequenceTableRow", script))
        return false;
    r.Send(250, 3, {});
    r.Send(18, 24, ByteWriter().U32(static_cast<uint32_t>(script)));
    r.Send(18, 1, ByteWriter().U8(kStarted));
    return true;
}
} // namespace DebugValueRules

void RegisterDebugValues(GameRules& rules) { rules.On(250, 3, PlayerRequest(DebugValueRules::OnDebugValue)); }
} // namespace Tools::Game
