#pragma once
// What the login tests share: the application home in a run folder of the test's own (the keychain
// and the settings are kept there), and the login's controllers dropped between tests.

#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Player/PlayerData.h"
#include "Platform/iOS/Folders.h"
#include "Tests/Support/TestFolders.h"

#include <filesystem>
#include <string>

namespace LoginTest
{
// A new run folder made the application home, the home before it kept in `previous`; the folder,
// empty (and the home left) when it could not be made.
inline std::string EnterNewHome(const char* stem, std::string& previous)
{
    std::string home = NewTestFolder(stem);
    if (home.empty())
        return home;
    previous = ios::ApplicationHome();
    ios::SetApplicationHome(home);
    return home;
}

// The home given back and the run folder removed.
inline void LeaveHome(const std::string& home, const std::string& previous)
{
    ios::SetApplicationHome(previous);
    std::filesystem::remove_all(home);
}

// The player, the login controller, the request waits and the settings store released.
inline void ReleaseLoginControllers()
{
    Game::PlayerData::Release();
    Game::LoginCtrl::Release();
    Game::RequestWaitCtrl::Release();
    Game::SettingsStore::Release();
}
} // namespace LoginTest
