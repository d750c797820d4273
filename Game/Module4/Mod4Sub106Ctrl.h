#pragma once
// The module-4 flag cache: four stores of per-id values fetched on demand (store 1: two bytes for
// ids 0-200; store 2: u16 for ids 0-100; store 3: u32 for ids 0-50; store 4: f64 for ids 0-24),
// each with its received bits and the queries waiting for them. The replies hand their payloads to
// it.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace Game
{
struct PacketBuffer;

class Mod4Sub106Ctrl final : public Singleton<Mod4Sub106Ctrl>
{
    ZORVO_CLASS(Mod4Sub106Ctrl, Singleton<Mod4Sub106Ctrl>)

    static constexpr int32_t kLastId1 = 200;
    static constexpr int32_t kLastId2 = 100;
    static constexpr int32_t kLastId3 = 50;
    static constexpr int32_t kLastId4 = 24;

    // Single ids: a count byte and that many {id byte, value}. Whole stores: the values of ids 1 to the
    // store's last id (store 1 after one skipped byte).
    void OnStore1(PacketBuffer& payload);
    void OnStore1All(PacketBuffer& payload);
    void OnStore2(PacketBuffer& payload);
    void OnStore2All(PacketBuffer& payload);
    void OnStore3(PacketBuffer& payload);
    void OnStore3All(PacketBuffer& payload);
    void OnStore4(PacketBuffer& payload);
    // Asks for one value of store 2 (sends (4,114) unless it is known) and calls back when it is.
    void QueryOne114(uint8_t id, std::function<void(bool ok, uint16_t value)> callback);
    // Asks for one 4-byte counter ((4,106) unless it is held); the callback hears id -> counter.
    void QueryOne106(uint8_t id, std::function<void(const std::map<uint8_t, uint32_t>& counters)> callback);
    // Asks for one state entry ((4,130) unless it is held): an 8-byte value and a server date.
    void QueryOne130(uint8_t id, std::function<void(uint8_t id, uint64_t value, double serverDate)> callback);
    // Asks (4,106) for the ids whose records are not held; the callback hears the record {id,
    // counter A, counter B} of every asked id (at once when all are held).
    using RecordsCallback = std::function<void(bool ok, const std::map<uint8_t, ByteTriple>& records)>;
    void QueryList106(const std::vector<uint8_t>& ids, RecordsCallback callback);
};
} // namespace Game
