#include "Game/SignIn/Views/SignInWindowScripts.h"

#include "Game/SignIn/Views/Mod15Sub3View.h"

namespace Game
{
void RegisterSignInWindowScripts()
{
    Mod15Sub3View::StaticClass();
    Mod15Sub3Row::StaticClass();
    Mod15Sub3DayCell::StaticClass();
}
} // namespace Game
