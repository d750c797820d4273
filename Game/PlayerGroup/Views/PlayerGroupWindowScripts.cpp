#include "Game/PlayerGroup/Views/PlayerGroupWindowScripts.h"

#include "Game/PlayerGroup/Views/Win137View.h"

namespace Game
{
void RegisterPlayerGroupWindowScripts()
{
    Win137View::StaticClass();
    GroupRowCell::StaticClass();
    MemberRowCell::StaticClass();
    RosterRowCell::StaticClass();
    ApplicantRowCell::StaticClass();
    LogRowCell::StaticClass();
    ConfigRowCell::StaticClass();
}
} // namespace Game
