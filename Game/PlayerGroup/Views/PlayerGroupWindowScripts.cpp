#include "Game/PlayerGroup/Views/PlayerGroupWindowScripts.h"

#include "Game/PlayerGroup/Views/ThreeListView.h"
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
    ThreeListView::StaticClass();
    ThreeListRowCell::StaticClass();
}
} // namespace Game
