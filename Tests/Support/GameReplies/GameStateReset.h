#pragma once
// What the game's reply and chat tests reset before each test: the state the game keeps between
// requests, back to its first.
#include "Game/Chat/ChatServices.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"

namespace Game
{
// The tables (with an empty text table), the player with its hooks and tables, the reply seams and the
// chat controllers.
inline void ResetGameState()
{
    ConfigTables::ResetForTests();
    ConfigTables::SetTextTable(ConfigTables::TextTable::New());
    PlayerData::Release();
    PlayerData::Hooks() = PlayerHooks{};
    PlayerData::Tables() = PlayerTables{};
    ReplySink::ResetSeams();
    ReleaseChatControllers();
}
} // namespace Game
