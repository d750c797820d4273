#include "Game/Roles/Win22ResultPanel.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win22ResultPanel)

Win22ResultPanel* Win22ResultPanel::Find() { return SeamWindowLoaded(22) ? Instance() : nullptr; }
namespace
{
std::function<void(uint8_t)>& AdvanceHandler()
{
    static std::function<void(uint8_t)> handler;
    return handler;
}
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
