#include "Game/Module4/Win89Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Win89Ctrl)

void Win89Ctrl::SetCounts(const std::vector<std::pair<uint16_t, uint32_t>>& counts)
{
    std::vector<std::vector<uint32_t>> pairs;
    for (const auto& [id, amount] : counts)
        pairs.push_back({id, amount});
    RecordCall("Win89Ctrl", "SetCounts", pairs);
}
void Win89Ctrl::ShowItemList(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                             const System::Ref<System::String>& extra)
{
    RecordCall("Win89Ctrl", "ShowItemList", title, body, extra);
}
} // namespace Game
