#pragma once
// Two listeners beside the player state that answer a query about feature entries: each keeps the
// count of its entry (50 or 65) and hands the window-34 controller the numbers it shows. The
// controllers they read and write are reached through hooks installed at start-up.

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

struct EntryCountHooks
{
    std::function<uint16_t()> Win125BaseValue;
    std::function<uint8_t()> Win125ByteValue;
    std::function<uint16_t()> Win130BaseValue;
    // Window 34's count and extra fields, then marks it dirty and refreshes it.
    std::function<void(uint16_t count)> SetWin34Count;
    std::function<void(uint8_t extra)> SetWin34Extra;
    std::function<void()> RefreshWin34;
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
