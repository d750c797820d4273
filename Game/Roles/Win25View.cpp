#include "Game/Roles/Win25View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win25View)

namespace
{
Win25View::Hooks& TheHooks()
{
    static Win25View::Hooks hooks;
    return hooks;
}
} // namespace

void Win25View::InstallHooks(Hooks hooks) { TheHooks() = std::move(hooks); }

Win25View* Win25View::Find() { return SeamWindowLoaded(25) ? Instance() : nullptr; }
void Win25View::ShowStatChange(const PrimaryAttrs& oldBlock, const PrimaryAttrs& newBlock)
{
    if (TheHooks().statChange)
        TheHooks().statChange(oldBlock, newBlock);
    else
        RecordCall("Win25View", "ShowStatChange", oldBlock, newBlock);
}
void Win25View::RequeryFlags()
{
    if (TheHooks().refreshReply)
        TheHooks().refreshReply();
    else
        RecordCall("Win25View", "RequeryFlags");
}
void Win25View::SetThreeValues(const System::Ref<System::Array<uint16_t>>& values)
{
    if (TheHooks().optionsReceived && values && values->GetLength() >= 3)
        TheHooks().optionsReceived({(*values)[0], (*values)[1], (*values)[2]});
    else
        RecordCall("Win25View", "SetThreeValues", values);
}
} // namespace Game
