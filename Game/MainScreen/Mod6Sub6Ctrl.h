#pragma once
// The lists of window 50: list A of three entries (a name, six triples and a value) and list B of
// three entries (three named pairs of triples and a value).
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
struct Mod6Sub6Record;
struct Mod6Sub6Set;

class Mod6Sub6Ctrl final : public Singleton<Mod6Sub6Ctrl>
{
    ZORVO_CLASS(Mod6Sub6Ctrl, Singleton<Mod6Sub6Ctrl>)

    void ClearEntries();
    // Index 3 is an index error; a larger index is ignored.
    void SetEntry(int32_t index, const Mod6Sub6Record& entry);
    void LogEntries();
    void ClearPairEntries();
    // An index beyond the list is ignored.
    void SetPairEntry(int32_t index, const Mod6Sub6Set& entry);
};
} // namespace Game
