#include "Game/Formation/Win13View.h"

namespace Game
{
namespace
{
Win13View* gWin13View = nullptr;
}

Win13View* Win13View::Find() { return gWin13View; }
void Win13View::Install(Win13View* view) { gWin13View = view; }
void Win13View::Uninstall(Win13View* view)
{
    if (gWin13View == view)
        gWin13View = nullptr;
}
} // namespace Game
