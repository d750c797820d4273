#pragma once
// What the group feature's tests share: its controllers dropped, the player logged in and out, and a
// member's record as the group's replies carry it.

#include "Game/Login/LoginCtrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/PlayerGroup/Win138Ctrl.h"
#include "Game/UI/Hub/EventHub.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <cstdint>
#include <string>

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

// A member's record with the fields the tests vary (id, name, rank, value36, online, last seen);
// level 40 and the other fields fixed.
inline Tools::Bytes MemberBytes(uint32_t id, const std::string& name, uint8_t rank, uint32_t value36, bool online,
                                double lastSeen)
{
    return Tools::ByteWriter()
        .U8(1)
        .U32(id)
        .Fixed(name, 16)
        .U8(rank)
        .U16(40)
        .U8(2)
        .U32(0)
        .U32(0)
        .U32(7)
        .U32(value36)
        .U8(online ? 1 : 0)
        .U8(0)
        .F64(lastSeen)
        .U16(3)
        .U8(1)
        .U8(0);
}
} // namespace GroupTest
