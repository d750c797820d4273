#pragma once
// What the chat, party, friends, mail, level-up and badge controllers ask of the features around
// them: the home scene and its actors, the background music, the role list and its badges, the
// login state, the module-3, module-4, formation and group controllers, the floating texts and
// the main window. Those features call these controllers, so they cannot be called from here:
// the game's start-up installs the provider (InstallChatServices, Game/Chat/ChatServicesInstall.h).
// While none is installed every question gets the answer written beside it and every request does
// nothing.

#include "Game/Chat/MainBadge.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace Game
{
class ChatServices
{
public:
    virtual ~ChatServices() = default;

    // ---- The home scene and its actors ----
    // The scene's mode: 1 (intake drops messages only in mode 0).
    virtual uint8_t SceneMode() { return 1; }
    // The current scene setup and its line: 0.
    virtual uint16_t SceneId() { return 0; }
    virtual uint8_t SceneLine() { return 0; }
    // The id of the player's own scene actor: 0.
    virtual int32_t PlayerActorId() { return 0; }
    // The scene actor registered under an id: null.
    virtual System::Ref<System::Object> ActorById(int32_t) { return nullptr; }
    // The player id of a picked scene object's actor (0 for a destroyed object or one without
    // player data): 0.
    virtual uint32_t PickedPlayerId(const System::Ref<System::Object>&) { return 0; }

    // ---- Music ----
    virtual void PauseMusic(float) {}
    virtual void StopMusic() {}

    // ---- Roles and the login ----
    // The role slots of the player's roles in the role list's order: none.
    virtual std::vector<uint8_t> RoleSlots() { return {}; }
    // The role and placement badge tests over the current formation: false.
    virtual bool HasRoleBadge() { return false; }
    virtual bool HasPlacementBadge() { return false; }
    // The feature-entry badge, decided asynchronously; the setter shows or hides it: never called.
    virtual void RefreshEntryBadge(std::function<void(bool)>) {}
    // Whether a login is in force: false.
    virtual bool LoginState() { return false; }

    // ---- Module 4 ----
    // Whether the guide flag of window 56's controller is set (the channel-1 level gate is off): false.
    virtual bool IsGuideOff() { return false; }
    // One entry of the module-4 counters, the callback with what arrived: never called.
    virtual void QueryCounter(uint8_t, std::function<void(const std::map<uint8_t, uint32_t>&)>) {}
    virtual void CheckCondition(int32_t, int32_t) {}
    // The counters of the main window asked again (module 4 sub 110).
    virtual void RefreshCounters() {}

    // ---- Module 3, formation and group ----
    // A (3,100) notice list held an entry of kind 50.
    virtual void OnRankNotice() {}
    // Window 73's badge (the player owns item 6451) and window 12's notice flag: false.
    virtual bool HasDrawBadge() { return false; }
    virtual bool GetNoticeFlag() { return false; }
    // The placement controller's badge set to the role test or its level badge; its new value: the test.
    virtual bool UpdatePlacementBadge(bool fromRoles) { return fromRoles; }
    // The group controller keeps a record of the player: false.
    virtual bool IsGroupKnown(uint32_t) { return false; }
    // One of the three group lists has an entry: false.
    virtual bool HasListEntry() { return false; }
    // Window 36's badge test: false.
    virtual bool HasWin36Badge() { return false; }

    // ---- Floating texts (window 9) ----
    virtual void EnqueueFloatText(const System::Ref<System::String>&, ZorvoEngine::Color, ZorvoEngine::Vector3) {}
    virtual void OpenFloatTexts() {}

    // ---- The main window (window 2) ----
    // Loaded: false (the badges and labels below are then not touched).
    virtual bool MainWindowLoaded() { return false; }
    virtual void SetMainBadge(MainBadge, bool) {}
    // Label `index` of its text labels (15: the party label); false, null without it.
    virtual bool SetMainLabel(int32_t, const System::Ref<System::String>&) { return false; }
    virtual System::Ref<System::String> GetMainLabel(int32_t) { return nullptr; }
};

// The installed provider (null: none). The caller keeps ownership.
void SetChatServices(ChatServices* services);
// The installed provider, or the answers above.
ChatServices& GetChatServices();
// Registers the per-account resets of the chat, mail, friends, party and level-up controllers
// (each resets only when it exists).
void RegisterChatResets();
// Forgets every controller of the chat, mail, friends, party, player card, level-up, badges and
// glyph warm-up and the class-wide chat state; the next use makes them afresh (tests).
void ReleaseChatControllers();
} // namespace Game
