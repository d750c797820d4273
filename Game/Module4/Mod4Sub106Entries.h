#pragma once
// The entries of the module-4 value cache (Game/Module4/Mod4Sub106Ctrl.h) and its callback types,
// for callers that only hear answers.

#include <cstdint>
#include <functional>
#include <map>

namespace Game
{
// The entries handed to callbacks; an entry whose id differs from the one asked for is the empty
// default (an id outside its table).
struct PairEntry
{
    uint8_t id = 0;
    uint8_t count = 0;
    uint8_t limit = 0;
};
struct Value16Entry
{
    uint8_t id = 0;
    uint16_t value = 0;
};
struct Value32Entry
{
    uint8_t id = 0;
    uint32_t value = 0;
};
struct DateEntry
{
    uint8_t id = 0;
    double date = 0;
};
// Other names of the same records.
using Mod4Sub106Entry106 = PairEntry;
using Mod4Sub106Entry114 = Value16Entry;
using Mod4Sub106Entry130 = DateEntry;

using PairEntries = std::map<uint8_t, PairEntry>;
using Value16Entries = std::map<uint8_t, Value16Entry>;
using Value32Entries = std::map<uint8_t, Value32Entry>;
using DateEntries = std::map<uint8_t, DateEntry>;

// (ok, entries by id): ok is false, with no entries, only for a query of no ids.
using Mod4Sub106Callback106 = std::function<void(bool ok, const PairEntries& entries)>;
using Mod4Sub106Callback114 = std::function<void(bool ok, const Value16Entries& entries)>;
using Mod4Sub106Callback119 = std::function<void(bool ok, const Value32Entries& entries)>;
using Mod4Sub106Callback130 = std::function<void(bool ok, const DateEntries& entries)>;
} // namespace Game
