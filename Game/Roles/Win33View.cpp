#include "Game/Roles/Win33View.h"
#include "Game/Foundation/Hook.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win33View)

Win33View* Win33View::Find() { return SeamWindowLoaded(33) ? Instance() : nullptr; }
namespace
{
// Set by the talent window while it is open: a reply with the window closed has nothing to refresh.
constexpr const char* kTalentWindowOpen = "set by the talent window while it is open";
Hook<void()>& LearnedHook()
{
    static Hook<void()> hook{"Win33View", "LearnedHook", kTalentWindowOpen};
    return hook;
}
Hook<void()>& RefusedHook()
{
    static Hook<void()> hook{"Win33View", "RefusedHook", kTalentWindowOpen};
    return hook;
}
// Made at load, so that the composition's check finds them before the first call.
[[maybe_unused]] const bool kLearnedHookMade = (LearnedHook(), RefusedHook(), true);
} // namespace

void Win33View::ShowPowerChange()
{
    RecordCall("Win33View", "ShowPowerChange");
    if (LearnedHook())
        LearnedHook()();
}

void Win33View::OnLearnRefused()
{
    RecordCall("Win33View", "OnLearnRefused");
    if (RefusedHook())
        RefusedHook()();
}

void Win33View::SetReplyHooks(std::function<void()> learned, std::function<void()> refused)
{
    LearnedHook() = std::move(learned);
    RefusedHook() = std::move(refused);
}
} // namespace Game
