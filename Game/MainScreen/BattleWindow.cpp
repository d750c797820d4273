#include "Game/MainScreen/BattleWindow.h"

namespace Game
{
namespace
{
BattleWindow* gBattleWindow = nullptr;
} // namespace

BattleWindow* BattleWindow::Find() { return gBattleWindow; }
void BattleWindow::Register(BattleWindow* window) { gBattleWindow = window; }

void BattleWindow::Unregister(BattleWindow* window)
{
    if (gBattleWindow == window)
        gBattleWindow = nullptr;
}
} // namespace Game
