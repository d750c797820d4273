#pragma once
// The entry groups of window 109: entry rows from the data table, sorted into three groups by the
// player's flag and counter state.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct Mod4EntryRow;

class Mod4Sub17Ctrl final : public Singleton<Mod4Sub17Ctrl>
{
    ZORVO_CLASS(Mod4Sub17Ctrl, Singleton<Mod4Sub17Ctrl>)

    // Replaces the entries by the rows and rebuilds the three groups.
    void SetEntries(const std::vector<Mod4EntryRow>& rows);
    // Recomputes the three groups and their empty flags.
    void RebuildGroups();
};
} // namespace Game
