#include "Game/Roles/Win22ResultPanel.h"
#include "Game/Foundation/Hook.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win22ResultPanel)

Win22ResultPanel* Win22ResultPanel::Find() { return SeamWindowLoaded(22) ? Instance() : nullptr; }
namespace
{
Hook<void(uint8_t)>& AdvanceHandler()
{
    static Hook<void(uint8_t)> handler{"Win22ResultPanel", "AdvanceHandler", "set by the role growth window while it is open"};
    return handler;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kAdvanceHandlerMade = (AdvanceHandler(), true);
} // namespace

void Win22ResultPanel::SetAdvanceHandler(std::function<void(uint8_t)> handler) { AdvanceHandler() = std::move(handler); }

void Win22ResultPanel::OnSub26(uint8_t code)
{
    RecordCall("Win22ResultPanel", "OnSub26", code);
    if (AdvanceHandler())
        AdvanceHandler()(code);
}
void Win22ResultPanel::OnSub27(uint8_t value) { RecordCall("Win22ResultPanel", "OnSub27", value); }
} // namespace Game
