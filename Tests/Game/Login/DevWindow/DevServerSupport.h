#pragma once
// What the dev window's tests share: the client connected to a test game server, with text 5 in the
// tables, and taken down again.

#include "Game/Data/ConfigTables.h"
#include "Game/Network/NetManager.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <gtest/gtest.h>

namespace DevTest
{
// A fresh connection to the server (started on a free port), with text 5 "Five" in the tables; a
// failure when the server does not start or the client does not connect.
inline void ConnectToServer(Tools::TestGameServer& server)
{
    Game::NetManager::ResetForTests();
    auto table = Game::ConfigTables::TextTable::New();
    table->Add(5, System::String::New(u"Five"));
    Game::ConfigTables::SetTextTable(table);
    ASSERT_TRUE(server.Start(0));
    NetTest::Connect(server.Port());
}

// The connection dropped, the server stopped and the text table removed.
inline void Disconnect(Tools::TestGameServer& server)
{
    Game::NetManager::ResetForTests();
    server.Stop();
    Game::ConfigTables::SetTextTable(nullptr);
}
} // namespace DevTest
