#pragma once
// What the group feature's tests share: its controllers dropped, and the player logged in and out.

#include "Game/Login/LoginCtrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/PlayerGroup/Win138Ctrl.h"
#include "Game/UI/Hub/EventHub.h"

#include <cstdint>

namespace GroupTest
{
// The group controllers and the event hub released, and the player (of the id) logged in.
inline void EnterAs(uint32_t player)
{
    Game::Mod10Ctrl::Release();
    Game::Win138Ctrl::Release();
    Game::EventHub::Release();
    Game::PlayerProfile profile = Game::PlayerData::Instance()->GetProfile();
    profile.PlayerId = player;
    Game::PlayerData::Instance()->SetProfile(profile);
    Game::LoginCtrl::Instance()->SetLoginState(true);
}

// The player logged out, and the group controllers and the event hub released.
inline void Leave()
{
    Game::LoginCtrl::Instance()->SetLoginState(false);
    Game::Mod10Ctrl::Release();
    Game::Win138Ctrl::Release();
    Game::EventHub::Release();
}
} // namespace GroupTest
