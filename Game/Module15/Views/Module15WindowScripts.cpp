#include "Game/Module15/Views/Module15WindowScripts.h"

#include "Game/Module15/Views/Win106View.h"

namespace Game
{
void RegisterModule15WindowScripts()
{
    Win106View::StaticClass();
    RankTreeCell::StaticClass();
    RankRecordCell::StaticClass();
}
} // namespace Game
