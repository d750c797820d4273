#include "Game/Roles/Demo/RoleWindowScripts.h"

#include "Game/Bootstrap/GameEntry.h"
#include "Game/Roles/Windows/FeatureEntryView.h"
#include "Game/Roles/Windows/FloatTextWindow.h"
#include "Game/Roles/Windows/RoleDetailWindowView.h"
#include "Game/Roles/Windows/RoleGrowthView.h"
#include "Game/Roles/Windows/Win16View.h"

namespace Game
{
void RegisterRoleWindowScripts()
{
    FeatureEntryView::StaticClass();
    RoleListRowCell::StaticClass();
    Win16View::StaticClass();
    RoleDetailWindowView::StaticClass();
    RoleGrowthView::StaticClass();
    FloatTextWindow::StaticClass();
    StartupUi::DemoAfterMap = &RoleDemoRoutine;
}
} // namespace Game
