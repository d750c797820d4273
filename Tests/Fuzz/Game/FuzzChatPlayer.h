#pragma once
// The chat harnesses' player: preferences kept in memory as the platform's settings, and a fresh
// chat and player for each input.
#include "Game/Chat/ChatServices.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "Tests/Support/MemorySettingsStore.h"

namespace FuzzChatPlayer
{
// Preferences kept in memory, made the platform's settings store for the rest of the process.
inline MemorySettingsStore* UseMemoryPreferences()
{
    auto* store = new MemorySettingsStore();
    SetPlatformSettingsStore(store);
    return store;
}

// The reply seams reset, the chat controllers and the player released, the preferences emptied; the
// new player is player 10001.
inline void Fresh(MemorySettingsStore& prefs)
{
    Game::ReplySink::ResetSeams();
    Game::ReleaseChatControllers();
    Game::PlayerData::Release();
    prefs.values.clear();
    Game::PlayerData::Instance()->Profile.PlayerId = 10001;
}
} // namespace FuzzChatPlayer
