#include "Game/Roles/Win27View.h"
#include "Game/Foundation/Hook.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win27View)

namespace
{
Hook<void(uint8_t)>& TheResultHook()
{
    static Hook<void(uint8_t)> hook{"Win27View", "ResultHook", "set by the skill transfer window while it is open"};
    return hook;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kTheResultHookMade = (TheResultHook(), true);
} // namespace

void Win27View::InstallResultHook(std::function<void(uint8_t)> hook) { TheResultHook() = std::move(hook); }

Win27View* Win27View::Find() { return SeamWindowLoaded(27) ? Instance() : nullptr; }
void Win27View::OnSub21(uint8_t value)
{
    if (TheResultHook())
        TheResultHook()(value);
    else
        RecordCall("Win27View", "OnSub21", value);
}
} // namespace Game
