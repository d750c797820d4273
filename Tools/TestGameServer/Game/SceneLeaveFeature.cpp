// Leaving a script's scene (1,68): the game sends it with an empty payload when a script's step
// leaves the scene it played in, and reads the answer as the player's flags told again. The answer
// is result 0 with the flags the state keeps (as the login reply carries them) and no counters, so
// that the game's flags stand as the server keeps them; the game then ends a running guide, starts
// the next automatic one and goes back to the main window.
//
// A guide's flag (4,55): u16 flag; a guide group's flag (751-850) is kept among the player's flags
// and answered 1, so that a guide once finished or skipped does not start again when the flags are
// told again; so is the flag of one of window 117's picture notices (7079-7081) that the player keeps
// from showing again. Other ids are not the player's to set.

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

namespace Tools::Game
{
void TellFlagsAgain(Request& r)
{
    // Result 0 of (1,68): the flags told again.
    ByteWriter flags;
    flags.U8(0);
    WriteFlagBytes(flags, Flags(r, 1));
    flags.U8(0);
    r.Send(1, 68, flags);
}

namespace SceneLeaveRules
{
constexpr int kFirstGuideFlag = 751;
constexpr int kLastGuideFlag = 850;
constexpr uint8_t kFlagKept = 1;
constexpr int kFirstNoticeFlag = 7079;
constexpr int kLastNoticeFlag = 7081;

bool OnLeave(Request& r)
{
    if (!r.In().End())
    {
        r.Note("a scene's leave that carries more than nothing");
        return false;
    }
    TellFlagsAgain(r);
    return true;
}

bool OnGuideFlag(Request& r)
{
    const int flag = r.In().U16();
    const bool guide = flag >= kFirstGuideFlag && flag <= kLastGuideFlag;
    const bool notice = flag >= kFirstNoticeFlag && flag <= kLastNoticeFlag;
    if (!r.In().End() || (!guide && !notice))
        return false;
    SetFlag(r, flag, true);
    r.Send(4, 55, ByteWriter().U8(kFlagKept));
    return true;
}
} // namespace SceneLeaveRules

void RegisterSceneLeave(GameRules& rules)
{
    rules.On(1, 68, PlayerRequest(SceneLeaveRules::OnLeave));
    rules.On(4, 55, PlayerRequest(SceneLeaveRules::OnGuideFlag));
}
} // namespace Tools::Game
