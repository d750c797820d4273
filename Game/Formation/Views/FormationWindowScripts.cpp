#include "Game/Formation/Views/FormationWindowScripts.h"

#include "Game/Formation/Views/FormationItemWindows.h"
#include "Game/Formation/Views/Win13Window.h"
#include "Game/Formation/Views/Win28Window.h"

namespace Game
{
void RegisterFormationWindowScripts()
{
    Win13Window::StaticClass();
    PlaceIndexTag::StaticClass();
    PostLinkRowCell::StaticClass();
    Win28Window::StaticClass();
    Win29View::StaticClass();
    Win29RowCell::StaticClass();
    Win13SubView::StaticClass();
    Win13SubRowCell::StaticClass();
}
} // namespace Game
