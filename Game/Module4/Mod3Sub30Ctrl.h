#pragma once
// The registry of priced actions (module 3, sub 30): byte-keyed entries with their cost and two
// counters, fetched with (3,30) and used with (3,31); it reads the replies (3,30), (3,31) and (3,32)
// itself. Every call is also traced in Game/Foundation/ReplySink.h for the windows' tests.

#include "Game/Foundation/Containers.h"
#include "Game/Foundation/Singleton.h"

#include "Platform/Managed/Array.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace Game
{
struct PacketBuffer;

class Mod3Sub30Ctrl final : public Singleton<Mod3Sub30Ctrl>
{
    ZORVO_CLASS(Mod3Sub30Ctrl, Singleton<Mod3Sub30Ctrl>)

public:
    struct Entry
    {
        uint8_t costKind = 0;
        uint32_t countA = 0;
        uint32_t countB = 0;
        uint16_t value = 0;
    };
    using Mod3Sub30Entry = Entry;

    // A count byte and per entry: id byte, u16 value, cost kind byte, u32 first counter, two
    // (id, count, limit) triples and a (date id, f64 date) of the module-4 value cache, u32 second
    // counter. It answers the oldest waiting query, which is settled once each of its requests is
    // answered (failed when one of the answers carried no entry).
    void OnQueryReply(PacketBuffer& payload);
    // The result byte of using an entry and the fields of the codes that carry them.
    void OnUseReply(PacketBuffer& payload);
    // Id byte, u16, byte, u32.
    void OnEntryUpdate(PacketBuffer& payload);

    // Makes sure the entry's counters are held (asking (3,30) when not, or when forced), then
    // calls back with the success flag and the entry ids. The request's count is one byte: more
    // than kMaxIdsPerRequest ids go in several requests.
    using QueryCallback = std::function<void(bool ok, const System::Ref<System::Array<uint8_t>>& ids)>;
    using Mod3Sub30Callback = QueryCallback;
    void QueryOne(uint8_t entryId, QueryCallback callback, bool force, int32_t amount);
    // Runs `then` once the entry's counters are held: at once while `fetched` is set, else after a
    // successful QueryOne, which sets it (a failed one drops `then`).
    void QueryOnce(uint8_t entryId, bool& fetched, std::function<void()> then);
    // The same for several entries at once (amounts null: none).
    void QueryMany(const System::Ref<System::Array<uint8_t>>& entryIds, QueryCallback callback, bool force,
                   const System::Ref<System::Array<int32_t>>& amounts);
    // Uses the entry: (3,31) with the entry id, the amount and the extra payload; the callback
    // hears the reply's success flag. True when the request was sent: false for an entry that is
    // not held (logged) and for a player short of its price (who hears the shortage); the callback
    // then never runs.
    bool Use(uint8_t entryId, const System::Ref<System::Array<uint8_t>>& payload, std::function<void(bool ok)> callback,
             int32_t amount);
    // The same without extra payload.
    bool UseSimple(uint8_t entryId, std::function<void(bool ok)> callback, int32_t amount);
    // The entry's first counter (entry 132: the price of the first level of a level-up); 0 while
    // the entry is not held.
    uint32_t GetCountA(uint8_t entryId) const;
    uint32_t GetCountB(uint8_t entryId) const;
    uint16_t GetValue(uint8_t entryId) const;
    bool Holds(uint8_t entryId) const { return m_Entries.count(entryId) != 0; }
    // The notice of a use whose priced action has no price yet (nothing is sent).
    static constexpr const char* kNoPriceNotice = "This action has no price yet and cannot be done now.";
    // Forgets every entry, the queries in flight (their callbacks never run) and the use callback.
    void Reset();
    // Forgets the queries and uses in flight (their callbacks never run), keeping the entries: the
    // connection that would have answered them is gone, and the next one's answers are not theirs.
    void DropInFlight();

    size_t PendingCount() const { return m_Pending.size(); }
    // What a successful use of action 9 refreshes (a module-15 feature); installed at start-up.
    static void SetAction9Listener(std::function<void()> listener);
    // The player state's entry counters (query, first counter, uses) answered by this controller.
    static void InstallHooks();

    static constexpr size_t kMaxIdsPerRequest = 255;

private:
    struct PendingQuery : QueryBatch<uint8_t, QueryCallback>
    {
        // The (3,30) replies still owed to this query, and whether one of those read came empty.
        size_t RepliesLeft = 1;
        bool Failed = false;
    };
    static void Complete(PendingQuery& query);
    void Query(const System::Ref<System::Array<uint8_t>>& entryIds, QueryCallback callback, bool force,
               const System::Ref<System::Array<int32_t>>& amounts);
    bool Send(uint8_t entryId, const System::Ref<System::Array<uint8_t>>& payload, std::function<void(bool ok)> callback,
              int32_t amount);
    Entry& Store(uint8_t id, uint16_t value, uint8_t costKind, uint32_t countA);

    std::map<uint8_t, Entry> m_Entries;
    std::deque<PendingQuery> m_Pending;
    // The uses sent and not yet answered, oldest first: (entry id, callback).
    std::deque<std::pair<uint8_t, std::function<void(bool ok)>>> m_Uses;
};
} // namespace Game
