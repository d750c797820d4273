#pragma once
// Building blocks of the staged-action steps: a zeroed record, its vectors, the queue the records go
// to (the script's own action sequence, or the battle's while a BattleSequenceScope is open) and
// the closing pause.

#include "Game/EventScripts/EventContext.h"
#include "Game/Records/BattleActionRecords.h"

namespace Game::Staged
{
inline bool Set(int32_t v) { return v != kScriptUnset; }
inline int32_t Or(int32_t v, int32_t fallback) { return Set(v) ? v : fallback; }
// Unit ids 1-65535, compared unsigned.
inline bool ValidUnit(int32_t v) { return static_cast<uint32_t>(v) - 1u < 65535u; }
inline bool InRange(int32_t v, uint32_t low, uint32_t high)
{
    return static_cast<uint32_t>(v) >= low && static_cast<uint32_t>(v) <= high;
}

inline BattleAction NewAction()
{
    BattleAction a{};
    a.InitDefaults();
    return a;
}

inline void SetVector1(BattleAction& a, int32_t x, int32_t y, int32_t z)
{
    a.Value2 = x;
    a.Value3 = y;
    a.Value4 = z;
}

inline void SetVector2(BattleAction& a, int32_t x, int32_t y, int32_t z)
{
    a.Value5 = x;
    a.Value6 = y;
    a.Value7 = z;
}

// The queue keeps a copy with an argument array of its own: a record reused for the next one does
// not change what was queued.
void Queue(const BattleAction& a);

// The closing pause reuses the record: only these fields change.
inline void ClosingPause(BattleAction& a, int32_t milliseconds)
{
    a.Byte1 = 1;
    a.Value1 = milliseconds;
    a.Byte3 = 7;
    a.Byte4 = 0;
    a.Byte5 = 1;
    Queue(a);
}

// The full-screen fade record of positions 1, 2, 6-9 and 11-14 (all of 6-9 and 11-14 required,
// else code 255 and false); the record stays in a for the closing pause.
bool QueueScreenFade(EventContext& context, const ScriptParams& s, BattleAction& a);

// While one is open, Queue appends to the battle's action sequence (BattleTween).
class BattleSequenceScope
{
public:
    BattleSequenceScope();
    ~BattleSequenceScope();
    BattleSequenceScope(const BattleSequenceScope&) = delete;
    BattleSequenceScope& operator=(const BattleSequenceScope&) = delete;

private:
    bool m_Previous;
};
} // namespace Game::Staged
