#include "Game/Roles/Win27View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win27View)

namespace
{
std::function<void(uint8_t)>& TheResultHook()
{
    static std::function<void(uint8_t)> hook;
    return hook;
}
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
