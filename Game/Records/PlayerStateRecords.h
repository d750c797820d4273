#pragma once
// Records of the player's compact progress stores: keyed entries and the last counter and flag
// changes that the change events carry.

#include "Game/Records/Record.h"

namespace Game
{
// A 16-bit key in a 4-byte field and its value (8 bytes).
#define GAME_KEYED_ENTRY_FIELDS(F)                                                               \
    F(int32_t, Key, Public)                                                                      \
    F(uint32_t, Value, Public)
struct KeyedEntry
{
    GAME_RECORD(KeyedEntry, GAME_KEYED_ENTRY_FIELDS)
};
using ProgressEntry = KeyedEntry;

// Marker 2: the entry was stored; 0: it was removed (value 0). 6 bytes in memory.
#define GAME_LAST_COUNTER_CHANGE_FIELDS(F)                                                       \
    F(uint16_t, Id, Public)                                                                      \
    F(uint16_t, Value, Public)                                                                   \
    F(uint8_t, Marker, Public)
struct LastCounterChange
{
    GAME_RECORD(LastCounterChange, GAME_LAST_COUNTER_CHANGE_FIELDS)
};

// State 1: set, 0: cleared. 4 bytes in memory.
#define GAME_LAST_FLAG_CHANGE_FIELDS(F)                                                          \
    F(uint16_t, Id, Public)                                                                      \
    F(uint8_t, State, Public)
struct LastFlagChange
{
    GAME_RECORD(LastFlagChange, GAME_LAST_FLAG_CHANGE_FIELDS)
};

// The periodic-reset event: whether the second and third periods were reset.
struct PeriodicResetEvent
{
    uint8_t Second;
    uint8_t Third;
};

static_assert(sizeof(KeyedEntry) == 8 && sizeof(LastCounterChange) == 6 && sizeof(LastFlagChange) == 4);
} // namespace Game
