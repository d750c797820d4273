#include "Game/Formation/Win28View.h"

namespace Game
{
namespace
{
Win28View* gWin28View = nullptr;
}

Win28View* Win28View::Find() { return gWin28View; }
void Win28View::Install(Win28View* view) { gWin28View = view; }
void Win28View::Uninstall(Win28View* view)
{
    if (gWin28View == view)
        gWin28View = nullptr;
}
} // namespace Game
