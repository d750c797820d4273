#include "Game/Roles/Win25View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win25View)

Win25View* Win25View::Find() { return SeamWindowLoaded(25) ? Instance() : nullptr; }
void Win25View::ShowStatChange(const PrimaryAttrs& oldBlock, const PrimaryAttrs& newBlock)
{
    RecordCall("Win25View", "ShowStatChange", oldBlock, newBlock);
}
void Win25View::RequeryFlags() { RecordCall("Win25View", "RequeryFlags"); }
void Win25View::SetThreeValues(const System::Ref<System::Array<uint16_t>>& values)
{
    RecordCall("Win25View", "SetThreeValues", values);
}
} // namespace Game
