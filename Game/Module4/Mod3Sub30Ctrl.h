#pragma once
// Byte-keyed entries with counters (module 3, sub 30): the entries it holds and their use; it reads
// the replies (3,30), (3,31) and (3,32) itself.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include "Platform/Managed/Array.h"

#include <cstdint>
#include <functional>

namespace Game
{
struct PacketBuffer;

class Mod3Sub30Ctrl final : public Singleton<Mod3Sub30Ctrl>
{
    ZORVO_CLASS(Mod3Sub30Ctrl, Singleton<Mod3Sub30Ctrl>)

    // A count byte and per entry: id byte, u16, byte, u32, two groups of three bytes, a byte, an f64
    // and a u32.
    void OnEntryList(PacketBuffer& payload);
    // The result byte of using an entry and the fields of the codes that carry them.
    void OnUseResult(PacketBuffer& payload);
    // Id byte, u16, byte, u32.
    void OnEntryUpdate(PacketBuffer& payload);

    // Makes sure the entry's counters are held (asking (3,30) when not, or when forced), then
    // calls back with the success flag and the entry ids.
    using QueryCallback = std::function<void(bool ok, const System::Ref<System::Array<uint8_t>>& ids)>;
    void QueryOne(uint8_t entryId, QueryCallback callback, bool force, int32_t amount);
    // The same for several entries at once (amounts null: none).
    void QueryMany(const System::Ref<System::Array<uint8_t>>& entryIds, QueryCallback callback, bool force,
                   const System::Ref<System::Array<int32_t>>& amounts);
    // Uses the entry: (3,31) with the entry id, the amount and the extra payload; the callback
    // hears the reply's success flag.
    void Use(uint8_t entryId, const System::Ref<System::Array<uint8_t>>& payload, std::function<void(bool ok)> callback,
             int32_t amount);
    // Uses the entry without extra payload; a player short of the entry's resource hears the
    // shortage instead.
    void UseSimple(uint8_t entryId, std::function<void(bool ok)> callback, int32_t amount);
    // The entry's first counter (entry 132: the price of the first level of a level-up); 0 while
    // the entry is not held.
    uint32_t GetCountA(uint8_t entryId) const;
};
} // namespace Game
