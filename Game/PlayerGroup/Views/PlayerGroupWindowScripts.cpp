#include "Game/PlayerGroup/Views/PlayerGroupWindowScripts.h"

#include "Game/PlayerGroup/Views/ThreeListView.h"
#include "Game/PlayerGroup/Views/Win137View.h"
#include "Game/PlayerGroup/Views/Win134View.h"
#include "Game/PlayerGroup/Views/Win138View.h"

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
    Win134View::StaticClass();
    GuideEntryCell::StaticClass();
    GuideRewardCell::StaticClass();
    Win138View::StaticClass();
    Win138ActivityRowCell::StaticClass();
    Win138MemberRowCell::StaticClass();
}
} // namespace Game
