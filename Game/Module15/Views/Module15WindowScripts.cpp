#include "Game/Module15/Views/Module15WindowScripts.h"

#include "Game/Module15/Views/Win106View.h"
#include "Game/Module15/Views/Win110View.h"
#include "Game/Module15/Views/Win112View.h"
#include "Game/Module15/Views/Win118View.h"
#include "Game/Module15/Views/Win125View.h"
#include "Game/Module15/Views/Win130LogCell.h"
#include "Game/Module15/Views/Win130View.h"
#include "Game/Module15/Views/Win90TaskCell.h"
#include "Game/Module15/Views/Win90View.h"
#include "Game/Module15/Views/Win61View.h"

namespace Game
{
void RegisterModule15WindowScripts()
{
    Win106View::StaticClass();
    RankTreeCell::StaticClass();
    RankRecordCell::StaticClass();
    Win107View::StaticClass();
    Win107TierCell::StaticClass();
    Win61View::StaticClass();
    Win110View::StaticClass();
    Win110IdleHint::StaticClass();
    WaveText::StaticClass();
    Win130LogCell::StaticClass();
    Win112View::StaticClass();
    Win125View::StaticClass();
    Win130View::StaticClass();
    Win90TaskCell::StaticClass();
    Win90View::StaticClass();
    Win118View::StaticClass();
    Win118EntryCell::StaticClass();
    Win118MemberCell::StaticClass();
}
} // namespace Game
