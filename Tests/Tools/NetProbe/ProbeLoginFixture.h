#pragma once
// The fixture of the probe's scenario tests: the engine, a home folder of its own, fresh player,
// login and seams, the recording game UI, the reply handlers over the probe's empty tables, and the
// reply probe writing its lines to the given sink; a test game server for the scenario.

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Platform/iOS/Folders.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/TestFolders.h"
#include "Tools/NetProbe/StateProbe.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

class ProbeLoginTest : public ::testing::Test
{
protected:
    // Called by the test's SetUp with where the probe's lines go.
    void StartProbe(std::function<void(const std::string&)> sink)
    {
        BehaviourTest::StartEngine();
        m_Home = NewTestFolder("zorvo-netprobe");
        ASSERT_FALSE(m_Home.empty());
        m_PreviousHome = ios::ApplicationHome();
        ios::SetApplicationHome(m_Home);
        Game::NetManager::ResetForTests();
        Game::ConfigTables::ResetForTests();
        Game::ReplySink::ResetSeams();
        Game::PlayerData::Release();
        Game::LoginCtrl::Release();
        Game::RequestWaitCtrl::Release();
        Game::SettingsStore::Release();
        Game::SetGameUi(&ui);
        Game::NetManager::RegisterHandlers();
        Tools::UseEmptyReplyTables();
        Tools::InstallReplyProbe(std::move(sink));
    }
    void TearDown() override
    {
        Tools::RemoveReplyProbe();
        Game::NetManager::ResetForTests();
        server.Stop();
        Game::SetGameUi(nullptr);
        Game::PlayerData::Release();
        Game::LoginCtrl::Release();
        Game::RequestWaitCtrl::Release();
        Game::SettingsStore::Release();
        Game::ReplySink::ResetSeams();
        Game::ConfigTables::ResetForTests();
        ios::SetApplicationHome(m_PreviousHome);
        std::filesystem::remove_all(m_Home);
    }
    // The scenario's server on a free port as the one game server; the login with an account.
    void LogIn()
    {
        ASSERT_TRUE(server.Start(0));
        Game::ConfigTables::SetServerList({{1, "Probe", "127.0.0.1:" + std::to_string(server.Port())}});
        Game::PlayerData::Instance()->SetServerId(1);
        Game::LoginCtrl::Instance()->LoginWithAccount("alice", "probe");
    }

    Tools::TestGameServer server;
    RecordingGameUi ui;
    std::string m_Home;
    std::string m_PreviousHome;
};
