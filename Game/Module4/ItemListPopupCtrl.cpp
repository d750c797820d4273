#include "Game/Module4/ItemListPopupCtrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(ItemListPopupCtrl)

void ItemListPopupCtrl::SetList(const std::vector<RewardEntry>& entries, bool plain)
{
    RecordCall("ItemListPopupCtrl", "SetList", entries, plain);
}
void ItemListPopupCtrl::Show(const System::Ref<System::String>& title, bool history, int32_t mode)
{
    RecordCall("ItemListPopupCtrl", "Show", title, history, mode);
}
} // namespace Game
