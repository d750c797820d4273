#include "Game/Roles/Win25View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win25View)

void Win25View::InstallHooks(Hooks hooks) { SeamHooks<Win25View>() = std::move(hooks); }

Win25View* Win25View::Find() { return SeamWindowLoaded(25) ? Instance() : nullptr; }
void Win25View::ShowStatChange(const PrimaryAttrs& oldBlock, const PrimaryAttrs& newBlock)
{
    if (SeamHooks<Win25View>().statChange)
        SeamHooks<Win25View>().statChange(oldBlock, newBlock);
    else
        RecordCall("Win25View", "ShowStatChange", oldBlock, newBlock);
}
void Win25View::RequeryFlags()
{
    if (SeamHooks<Win25View>().refreshReply)
        SeamHooks<Win25View>().refreshReply();
    else
        RecordCall("Win25View", "RequeryFlags");
}
void Win25View::SetThreeValues(const System::Ref<System::Array<uint16_t>>& values)
{
    if (SeamHooks<Win25View>().optionsReceived && values && values->GetLength() >= 3)
        SeamHooks<Win25View>().optionsReceived({(*values)[0], (*values)[1], (*values)[2]});
    else
        RecordCall("Win25View", "SetThreeValues", values);
}
} // namespace Game
