// The reports of an event script the game ran (module 18), each answered so that the game's script
// runner, which waits for the answer before it starts another script, goes on:
// - (18,1) a script with steps the server carries out (u8 source, i32 script, u8 kind, u16 scene,
//   u16 unit): 1, the script goes on (or the next one queued starts); the steps themselves change
//   nothing the game mode keeps;
// - (18,2) the player's choice in a script (i32 script, u8 choice): 1, the script resumes at the
//   stage the choice leads to;
// - (18,254) a script aborted or broken (i32 script, u8 0 aborted, 1 broken): 1, the script is
//   cancelled (whichever script it was: the runner waits for that), and the log says so.
// A report or choice of a script the content has not, or a choice of 0, is answered 0: the game
// frees its runner (and only logs that). A report whose bytes are not one is answered 0 too.

#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace ScriptReportRules
{
constexpr uint8_t kGoesOn = 1;
constexpr uint8_t kFreed = 0;

bool IsScript(Request& r, int32_t id) { return id > 0 && r.Content().Row("EffectSequenceTableRow", id) != nullptr; }

bool OnRequestReport(Request& r)
{
    r.In().U8();
    const int32_t script = r.In().I32();
    r.In().U8();
    r.In().U16();
    r.In().U16();
    if (BadRequest(r, ByteWriter().U8(kFreed)))
        return true;
    if (!IsScript(r, script))
        return BadRequest(r, ByteWriter().U8(kFreed), true, "the report of script " + std::to_string(script) + ", which the content has not");
    r.Send(18, 1, ByteWriter().U8(kGoesOn));
    return true;
}

bool OnChoice(Request& r)
{
    const int32_t script = r.In().I32();
    const uint8_t choice = r.In().U8();
    if (BadRequest(r, ByteWriter().U8(kFreed)))
        return true;
    if (!IsScript(r, script) || choice == 0)
        return BadRequest(r, ByteWriter().U8(kFreed), true, "a choice of " + std::to_string(choice) + " in script " + std::to_string(script));
    r.Send(18, 2, ByteWriter().U8(kGoesOn));
    return true;
}

bool OnAbort(Request& r)
{
    const int32_t script = r.In().I32();
    const uint8_t broken = r.In().U8();
    if (BadRequest(r, ByteWriter().U8(kFreed), broken > 1, "an abort report that is not one"))
        return true;
    // Whichever script it was, the game's runner waits for the cancel.
    r.Note("script " + std::to_string(script) + (broken ? " broke" : " was aborted") + (IsScript(r, script) ? "" : ", a script the content has not"));
    r.Send(18, 254, ByteWriter().U8(kGoesOn));
    return true;
}
} // namespace ScriptReportRules

void RegisterScriptReports(GameRules& rules)
{
    using namespace ScriptReportRules;
    rules.On(18, 1, PlayerRequest(OnRequestReport));
    rules.On(18, 2, PlayerRequest(OnChoice));
    rules.On(18, 254, PlayerRequest(OnAbort));
}
} // namespace Tools::Game
