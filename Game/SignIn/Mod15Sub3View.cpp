#include "Game/SignIn/Mod15Sub3View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod15Sub3View)

Mod15Sub3View* Mod15Sub3View::Find() { return SeamWindowLoaded(87) ? Instance() : nullptr; }
void Mod15Sub3View::Refresh() { RecordCall("Mod15Sub3View", "Refresh"); }
} // namespace Game
