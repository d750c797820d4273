#pragma once
// The two sub-views of window 36 that the replies reach: the detail panel (header texts and the
// rows around the player's own display value) and the list page (a busy role, five timed entries
// or other players' entries).
// Declared for their callers; until the window is built their operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"
#include "Game/Records/PlayerRecords.h"
#include "Platform/Managed/DateTime.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct Win36TimedEntry;
struct Win36PlayerEntry;

class Win36DetailPanel final : public Singleton<Win36DetailPanel>
{
    ZORVO_CLASS(Win36DetailPanel, Singleton<Win36DetailPanel>)

    // 0 or 1: which refresh the replies run.
    uint8_t modeByte = 0;

    // The header texts (text 20517).
    void Refresh();
    // The rows around the player's own display value (text 21560).
    void RefreshOwnValue();
};

class Win36ListView final : public Singleton<Win36ListView>
{
    ZORVO_CLASS(Win36ListView, Singleton<Win36ListView>)

    // The entry under key - 1 (when the page holds it) takes the active byte, role and date.
    void UpdateOne(int32_t keyPlusOne, uint8_t active, uint16_t roleIndex, System::DateTime date);
    void SetFiveEntries(const std::vector<Win36TimedEntry>& entries);
    // The page's player rows, the player's own id skipped.
    void SetEntries(const std::vector<Win36PlayerEntry>& entries);
    // Set while the page waits for the summaries of its players ((1,5) purpose 36).
    bool awaitingPlayerNames = false;
    void OnPlayerNames(const std::vector<PlayerBrief>& briefs);
};
} // namespace Game
