#include "Game/MainScreen/Mod6Sub4View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod6Sub4View)

Mod6Sub4View* Mod6Sub4View::Find() { return SeamWindowLoaded(42) ? Instance() : nullptr; }
void Mod6Sub4View::RebuildEntries() { RecordCall("Mod6Sub4View", "RebuildEntries"); }
void Mod6Sub4View::RefreshGroup() { RecordCall("Mod6Sub4View", "RefreshGroup"); }
bool Mod6Sub4View::IsActive() const { return SeamWindowShown(42); }
} // namespace Game
