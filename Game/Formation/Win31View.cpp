#include "Game/Formation/Win31View.h"

namespace Game
{
namespace
{
Win31View* gWin31View = nullptr;
}

Win31View* Win31View::Find() { return gWin31View; }
void Win31View::Install(Win31View* view) { gWin31View = view; }
void Win31View::Uninstall(Win31View* view)
{
    if (gWin31View == view)
        gWin31View = nullptr;
}
} // namespace Game
