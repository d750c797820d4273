#pragma once
// The ranking of up to 30 players that window 138 shows in its fourth mode, loaded with (10,30)
// once and again after each channel-14 event or reset.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/Record.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Game/Foundation/Observable.h"

#include <cstdint>
#include <vector>

namespace Game
{
#define GAME_WIN138_ENTRY_FIELDS(F)                                                              \
    F(uint16_t, id, Public)                                                                      \
    F(uint8_t, value, Public)                                                                    \
    F(uint32_t, playerId, Public)
// An entry of (10,30): the id of its ranking text, the number shown in it, the player.
struct Win138Entry
{
    GAME_RECORD(Win138Entry, GAME_WIN138_ENTRY_FIELDS)
};
using ShortByteInt = Win138Entry;

class Win138Ctrl final : public Singleton<Win138Ctrl>, public IEventListener<UnitValue>
{
    ZORVO_CLASS(Win138Ctrl, Singleton<Win138Ctrl>)

public:
    static constexpr int32_t kEntries = 30;

    // Listens on channel 14; each event reloads the list.
    void Init() override;
    void OnRelease() override;
    void OnEvent(const UnitValue&) override { Reload(); }

    // Sends (10,30) while the list is not loaded.
    void RequestList();
    void Reload();
    // The (10,30) reply's entries (player id 0 dropped); window 138 builds its ranking when shown.
    void SetList(const std::vector<Win138Entry>& entries); // also SetEntries
    // The login flow's reset: empty and not loaded.
    void Clear();
    bool IsLoaded() const { return loaded; }
    bool HasEntries() const { return hasEntries; }
    const std::vector<Win138Entry>& GetList() const { return list; }

private:
    bool loaded = false;
    bool hasEntries = false;
    std::vector<Win138Entry> list;
};
} // namespace Game
