#include "Game/Roles/Scripts/RoleWindowScripts.h"

#include "Game/Login/DevWindow/EffectStepItem.h"
#include "Game/Login/DevWindow/Win999View.h"
#include "Game/Roles/Windows/FeatureEntryView.h"
#include "Game/Roles/Windows/FloatTextWindow.h"
#include "Game/Roles/Windows/Mod4Sub23View.h"
#include "Game/Roles/Windows/RolePickerView.h"
#include "Game/Roles/Windows/Win24View.h"
#include "Game/Roles/Windows/Win39View.h"
#include "Game/Roles/Windows/SkillTransferView.h"
#include "Game/Roles/Windows/TalentTreeView.h"
#include "Game/Roles/Windows/TrainingWindowView.h"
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
    TrainingWindowView::StaticClass();
    Win25RoleCell::StaticClass();
    SkillTransferView::StaticClass();
    TalentTreeView::StaticClass();
    TalentRowCell::StaticClass();
    Mod4Sub23View::StaticClass();
    RolePickerView::StaticClass();
    StepListCell::StaticClass();
    Win24View::StaticClass();
    Win39View::StaticClass();
    Win999View::StaticClass();
    EffectStepItem::StaticClass();
}
} // namespace Game
