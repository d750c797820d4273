#include "Game/Module4/Views/GuideWindowScripts.h"

#include "Game/Module4/Views/Win56View.h"

namespace Game
{
void RegisterGuideWindowScripts() { Win56View::StaticClass(); }
} // namespace Game
