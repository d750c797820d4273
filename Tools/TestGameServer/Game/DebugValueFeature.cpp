// The developer window's debug values (250,3: i8 kind, i32 value), as the rules' "debug" section
// says what each does: a value of kind 1 in "plain" is acknowledged (250,3) and does nothing more; one
// of "scripts" queues the content's event script of that id (an EffectSequenceTableRow: 18,24) and
// starts it (18,1 result 1) after the acknowledgement; one of "dialogues" opens a server script's
// dialogue after it (18,22: its script for each gender, u8 0 played by hand, four jumps none (255),
// the name texts of five speakers and the effect rows of their models, 0 for none); a value of kind 2 in "flagsAgain" tells the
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
    const Json& dialogue = r.Content().Rule("debug/dialogues/" + std::to_string(value));
    if (dialogue.is_object())
    {
        const auto nth = [&](const char* list, size_t i) {
            const Json& l = dialogue.value(list, Json::array());
            return l.is_array() && i < l.size() && l[i].is_number_integer() ? l[i].get<int64_t>() : 0;
        };
        ByteWriter w;
        w.U32(static_cast<uint32_t>(nth("scripts", 0))).U32(static_cast<uint32_t>(nth("scripts", 1))).U8(0);
        for (int i = 0; i < 4; ++i)
            w.U8(255);
        for (size_t i = 0; i < 5; ++i)
            w.U32(static_cast<uint32_t>(nth("speakers", i)));
        for (size_t i = 0; i < 5; ++i)
            w.U16(static_cast<uint16_t>(nth("models", i)));
        r.Send(250, 3, {});
        r.Send(18, 22, w);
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
