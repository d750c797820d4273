#pragma once
// The module-4 value cache: four server-held tables of small per-player values keyed by a one-byte
// id (the pair table, ids 1-200: a count and a limit; the 16-bit table, ids 1-100; the 32-bit
// table, ids 1-50; the date table, ids 1-24: OLE server dates). Callers ask for a list of ids and
// hear a dictionary of entries once every id is known: at once when they all are, otherwise after
// one request ((4,106), (4,114), (4,119), (4,130)) and its reply. Values stay until the cache is
// dropped at a period change or on the way back to the login screen.
// Queries are also traced in Game/Foundation/ReplySink.h for the callers' tests.

#include "Game/Foundation/Containers.h"
#include "Game/Module4/Mod4Sub106Entries.h"
#include "Game/Foundation/Singleton.h"

#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace Game
{
struct PacketBuffer;

class Mod4Sub106Ctrl final : public Singleton<Mod4Sub106Ctrl>
{
    ZORVO_CLASS(Mod4Sub106Ctrl, Singleton<Mod4Sub106Ctrl>)

public:
    static constexpr int32_t kLastId106 = 200;
    static constexpr int32_t kLastId114 = 100;
    static constexpr int32_t kLastId119 = 50;
    static constexpr int32_t kLastId130 = 24;
    // The most ids one request carries (its count is a byte); a longer list goes in several.
    static constexpr size_t kMaxIdsPerRequest = 255;

    // Asks for the entries of the ids (see the class comment). Ids outside a table are never sent
    // nor waited for: they answer the empty default entry (logged). A repeated id keeps one entry.
    void QueryList106(const std::vector<uint8_t>& ids, Mod4Sub106Callback106 callback);
    void QueryList114(const std::vector<uint8_t>& ids, Mod4Sub106Callback114 callback);
    void QueryList119(const std::vector<uint8_t>& ids, Mod4Sub106Callback119 callback);
    void QueryList130(const std::vector<uint8_t>& ids, Mod4Sub106Callback130 callback);
    void QueryOne106(uint8_t id, Mod4Sub106Callback106 callback);
    void QueryOne114(uint8_t id, Mod4Sub106Callback114 callback);
    void QueryOne119(uint8_t id, Mod4Sub106Callback119 callback);
    void QueryOne130(uint8_t id, Mod4Sub106Callback130 callback);

    // The stored date of an id (0 for an id outside 0-24 or never fetched).
    double GetDate130(uint8_t id) const;
    // Store one value as a reply does, without the change hook and without completing any query
    // (other features' replies that carry these values).
    void Store106(uint8_t id, uint8_t count, uint8_t limit);
    void Store130(uint8_t id, double date);

    // Forgets everything: values, known ids and the waiting queries, whose callbacks never run.
    void ResetAll();
    // Forgets one id (its value and known mark); waiting queries stay.
    void ResetOne106(uint8_t id);
    void ResetOne114(uint8_t id);
    void ResetOne119(uint8_t id);
    void ResetOne130(uint8_t id);

    // Per-id replies: a count byte and that many {id, value}; they store, run the change hook and
    // complete every waiting query of their table whose ids are all known. Whole-table replies
    // ((4,107) after one skipped byte, (4,115), (4,120)): the values of ids 1 to the last id; they
    // store only.
    void OnReply106(PacketBuffer& payload);
    void OnReply107(PacketBuffer& payload);
    void OnReply114(PacketBuffer& payload);
    void OnReply115(PacketBuffer& payload);
    void OnReply119(PacketBuffer& payload);
    void OnReply120(PacketBuffer& payload);
    void OnReply130(PacketBuffer& payload);

    // One line per value slot to the game's log facility.
    void Dump106() const;
    void Dump114() const;
    void Dump119() const;

    // What a changed 16-bit value 73 tells (the bag's one-time notice); installed at start-up.
    static void SetValue73Listener(std::function<void()> listener);

    // Waiting queries per table (tests and the fuzz harness).
    size_t PendingCount106() const { return m_106.pending.size(); }
    size_t PendingCount114() const { return m_114.pending.size(); }
    size_t PendingCount119() const { return m_119.pending.size(); }
    size_t PendingCount130() const { return m_130.pending.size(); }

private:
    template<class Entry, int32_t LastId>
    struct Table
    {
        static constexpr int32_t kLast = LastId;
        using Entries = std::map<uint8_t, Entry>;
        using Callback = std::function<void(bool ok, const Entries& entries)>;
        using Batch = QueryBatch<uint8_t, Callback>;
        std::bitset<LastId + 1> known;
        // Index = id; entry i holds id i once stored.
        std::vector<Entry> values = std::vector<Entry>(LastId + 1);
        std::deque<std::shared_ptr<Batch>> pending;
    };

    template<class T>
    void Query(T& table, uint8_t sub, const char* name, const std::vector<uint8_t>& ids, typename T::Callback callback);
    template<class T>
    static bool TryComplete(const T& table, typename T::Batch& batch);
    template<class T>
    void Flush(T& table);
    template<class T>
    static void ResetTable(T& table);
    template<class T, class Read, class Stored>
    void ReadSingles(T& table, PacketBuffer& payload, uint8_t kind, Read read, Stored stored);
    void OnValueChanged(uint8_t kind, uint8_t id);

    uint8_t m_CurrentId = 0;
    // Raised by every ResetAll, so a flush interrupted by a callback's reset stops.
    uint32_t m_Generation = 0;
    Table<PairEntry, kLastId106> m_106;
    Table<Value16Entry, kLastId114> m_114;
    Table<Value32Entry, kLastId119> m_119;
    Table<DateEntry, kLastId130> m_130;
};
} // namespace Game
