#include "Game/Module4/Views/GuideWindowScripts.h"

#include "Game/Module4/Cells/BonusRowCell.h"
#include "Game/Module4/Views/Win109View.h"
#include "Game/Module4/Views/Win117View.h"
#include "Game/Module4/Views/Win14Window.h"
#include "Game/Module4/Views/Win19Window.h"
#include "Game/Module4/Views/Win7Windows.h"
#include "Game/Module4/Views/Win85Window.h"
#include "Game/Module4/Views/Win86Window.h"
#include "Game/Module4/Views/Win93Windows.h"
#include "Game/Module4/Views/Win36Window.h"
#include "Game/Module4/Views/Win56View.h"
#include "Game/Module4/Views/Win77Windows.h"
#include "Game/Module4/Views/Win78EntryCell.h"

namespace Game
{
void RegisterGuideWindowScripts()
{
    Win56View::StaticClass();
    PlayerInfoView::StaticClass();
    Win36RowCell::StaticClass();
    Win78EntryCell::StaticClass();
    Win109View::StaticClass();
    Win109TaskCell::StaticClass();
    CentredRowLayout::StaticClass();
    BonusRowCell::StaticClass();
    Win77SubView::StaticClass();
    Mod3Sub101View::StaticClass();
    Win117View::StaticClass();
    Mod4Sub40View::StaticClass();
    Mod4Sub40ItemCell::StaticClass();
    Win7View::StaticClass();
    Win7RowCell::StaticClass();
    Win7SubView::StaticClass();
    Win7SubItemCell::StaticClass();
    Mod4Sub132View::StaticClass();
    Win92View::StaticClass();
    Win93View::StaticClass();
    Win85View::StaticClass();
    EffectSoundView::StaticClass();
}
} // namespace Game
