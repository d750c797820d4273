#pragma once
// What the battle window's tests share at their end: the battle and what it read, back to their first
// state.
#include "Game/Battle/BattleFlow.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"

namespace Game
{
// The battle's scene and flow, the tables (with no text table), the player and the reply seams reset.
inline void ResetAfterBattleWindowTest()
{
    BattleScene::Instance()->ResetForTests();
    BattleFlow::Instance()->ResetForTests();
    ConfigTables::ResetForTests();
    ConfigTables::SetTextTable(nullptr);
    PlayerData::Release();
    ReplySink::ResetSeams();
}
} // namespace Game
