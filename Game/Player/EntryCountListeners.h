#pragma once
// Two listeners beside the player state that answer a query about feature entries: each keeps the
// count of its entry (50 or 65) and hands the window-34 controller the numbers it shows. The
// controllers they read and write are reached through hooks installed at start-up.

#include "Game/Foundation/Hook.h"

#include <cstdint>
#include <functional>
#include <map>

namespace Game
{
// An entry of the query's answer: its id and count.
struct EntryCount
{
    uint8_t EntryId = 0;
    uint16_t Count = 0;
};

// No code hands the two listeners to a query (nothing asks for entries 50 and 65), so no answer
// reaches these hooks; were one to come, an empty hook reads 0 and changes nothing of window 34.
inline constexpr const char* kUnused = "no query takes the entry-count listeners as its callback, so no answer calls it";
struct EntryCountHooks
{
    Hook<uint16_t()> Win125BaseValue{"EntryCountHooks", "Win125BaseValue", kUnused};
    Hook<uint8_t()> Win125ByteValue{"EntryCountHooks", "Win125ByteValue", kUnused};
    Hook<uint16_t()> Win130BaseValue{"EntryCountHooks", "Win130BaseValue", kUnused};
    // Window 34's count and extra fields, then marks it dirty and refreshes it.
    Hook<void(uint16_t count)> SetWin34Count{"EntryCountHooks", "SetWin34Count", kUnused};
    Hook<void(uint8_t extra)> SetWin34Extra{"EntryCountHooks", "SetWin34Extra", kUnused};
    Hook<void()> RefreshWin34{"EntryCountHooks", "RefreshWin34", kUnused};
};

EntryCountHooks& GetEntryCountHooks();

using EntryCountAnswer = std::map<uint8_t, EntryCount>;

class Win34CountListener50
{
public:
    uint16_t count = 0;
    // Nothing when ok is false or there is no answer.
    void OnAnswer(bool ok, const EntryCountAnswer* answer);
};

class Win34CountListener65
{
public:
    uint16_t count = 0;
    void OnAnswer(bool ok, const EntryCountAnswer* answer);
};
} // namespace Game
