#include "Game/Roles/Win33View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win33View)

Win33View* Win33View::Find() { return SeamWindowLoaded(33) ? Instance() : nullptr; }
namespace
{
std::function<void()>& LearnedHook()
{
    static std::function<void()> hook;
    return hook;
}
std::function<void()>& RefusedHook()
{
    static std::function<void()> hook;
    return hook;
}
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
