#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/Hook.h"

#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Log/GameLog.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <string>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Mod4Sub106Ctrl)
{
}

namespace
{
// A test exchange starts from a fresh cache, as it does from fresh seams.
[[maybe_unused]] const bool gMod4Sub106Reset = (ReplySink::AddSeamReset(&Mod4Sub106Ctrl::Release), true);
// The way back to the login screen drops the whole cache.
[[maybe_unused]] const bool gMod4Sub106AccountReset = (AccountResets::RegisterInstanceReset<Mod4Sub106Ctrl>("Mod4Sub106Ctrl", &Mod4Sub106Ctrl::ResetAll),
                                                       true);

constexpr uint8_t kModule = 4;
constexpr uint8_t kSub106 = 106;
constexpr uint8_t kSub114 = 114;
constexpr uint8_t kSub119 = 119;
constexpr uint8_t kSub130 = 130;
// The change hook's kinds, one per table.
constexpr uint8_t kKind106 = 0;
constexpr uint8_t kKind114 = 1;
constexpr uint8_t kKind119 = 2;
constexpr uint8_t kKind130 = 3;

Hook<void()>& Value73Listener()
{
    static Hook<void()> listener{"Mod4Sub106Ctrl", "Value73Listener"};
    return listener;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kValue73ListenerMade = (Value73Listener(), true);

PairEntry Mod4Sub106Pair(uint8_t id, uint8_t count, uint8_t limit) { return PairEntry{id, count, limit}; }
} // namespace

void Mod4Sub106Ctrl::SetValue73Listener(std::function<void()> listener) { Value73Listener() = std::move(listener); }

// ---- Queries -----------------------------------------------------------------------------------

template<class T>
void Mod4Sub106Ctrl::Query(T& table, uint8_t sub, const char* name, const std::vector<uint8_t>& ids,
                           typename T::Callback callback)
{
    if (ids.empty())
    {
        if (callback)
            callback(false, typename T::Entries{});
        return;
    }
    auto batch = std::make_shared<typename T::Batch>();
    batch->Callback = std::move(callback);
    constexpr int32_t last = T::kLast;
    for (uint8_t id : ids)
    {
        batch->Requested.push_back(id);
        if (id == 0 || id > last)
        {
            // Such an id can never become known: it would hold the query for good.
            LogString(std::string("Mod4Sub106Ctrl.") + name + ": id " + std::to_string(id) +
                      " lies outside the table (1-" + std::to_string(last) + ") and is answered with an empty entry");
            continue;
        }
        if (!table.known.test(id))
            batch->Missing.push_back(id);
    }
    if (batch->Missing.empty())
    {
        TryComplete(table, *batch);
        return;
    }
    table.pending.push_back(batch);
    for (size_t from = 0; from < batch->Missing.size(); from += kMaxIdsPerRequest)
    {
        const size_t n = std::min(kMaxIdsPerRequest, batch->Missing.size() - from);
        PacketIO::WriteByte(static_cast<uint8_t>(n));
        for (size_t i = 0; i < n; ++i)
            PacketIO::WriteByte(batch->Missing[from + i]);
        NetManager::SendRequest(kModule, sub, true);
    }
}

template<class T>
bool Mod4Sub106Ctrl::TryComplete(const T& table, typename T::Batch& batch)
{
    constexpr int32_t last = T::kLast;
    for (uint8_t id : batch.Requested)
        if (id != 0 && id <= last && !table.known.test(id))
            return false;
    typename T::Entries entries;
    for (uint8_t id : batch.Requested)
        entries.emplace(id, id != 0 && id <= last ? table.values[id] : typename T::Entries::mapped_type{});
    typename T::Callback callback = std::move(batch.Callback);
    batch.Clear();
    if (callback)
        callback(true, entries);
    return true;
}

template<class T>
void Mod4Sub106Ctrl::Flush(T& table)
{
    // Queries added by callbacks wait for a later reply; a reset inside a callback ends the walk.
    const uint32_t generation = m_Generation;
    size_t left = table.pending.size();
    size_t at = 0;
    while (left > 0 && at < table.pending.size())
    {
        --left;
        std::shared_ptr<typename T::Batch> batch = table.pending[at];
        bool complete = true;
        constexpr int32_t last = T::kLast;
        for (uint8_t id : batch->Requested)
            complete = complete && (id == 0 || id > last || table.known.test(id));
        if (!complete)
        {
            ++at;
            continue;
        }
        // Out of the list before its callback runs, so the callback sees a consistent list.
        table.pending.erase(table.pending.begin() + static_cast<std::ptrdiff_t>(at));
        TryComplete(table, *batch);
        if (generation != m_Generation)
            return;
    }
}

void Mod4Sub106Ctrl::QueryList106(const std::vector<uint8_t>& ids, Mod4Sub106Callback106 callback)
{
    RecordCall("Mod4Sub106Ctrl", "QueryList106", ids);
    Query(m_106, kSub106, "QueryList106", ids, std::move(callback));
}
void Mod4Sub106Ctrl::QueryList114(const std::vector<uint8_t>& ids, Mod4Sub106Callback114 callback)
{
    RecordCall("Mod4Sub106Ctrl", "QueryList114", ids);
    Query(m_114, kSub114, "QueryList114", ids, std::move(callback));
}
void Mod4Sub106Ctrl::QueryList119(const std::vector<uint8_t>& ids, Mod4Sub106Callback119 callback)
{
    RecordCall("Mod4Sub106Ctrl", "QueryList119", ids);
    Query(m_119, kSub119, "QueryList119", ids, std::move(callback));
}
void Mod4Sub106Ctrl::QueryList130(const std::vector<uint8_t>& ids, Mod4Sub106Callback130 callback)
{
    RecordCall("Mod4Sub106Ctrl", "QueryList130", ids);
    Query(m_130, kSub130, "QueryList130", ids, std::move(callback));
}
void Mod4Sub106Ctrl::QueryOne106(uint8_t id, Mod4Sub106Callback106 callback)
{
    RecordCall("Mod4Sub106Ctrl", "QueryOne106", id);
    Query(m_106, kSub106, "QueryOne106", {id}, std::move(callback));
}
void Mod4Sub106Ctrl::QueryOne114(uint8_t id, Mod4Sub106Callback114 callback)
{
    RecordCall("Mod4Sub106Ctrl", "QueryOne114", id);
    Query(m_114, kSub114, "QueryOne114", {id}, std::move(callback));
}
void Mod4Sub106Ctrl::QueryOne119(uint8_t id, Mod4Sub106Callback119 callback)
{
    RecordCall("Mod4Sub106Ctrl", "QueryOne119", id);
    Query(m_119, kSub119, "QueryOne119", {id}, std::move(callback));
}
void Mod4Sub106Ctrl::QueryOne130(uint8_t id, Mod4Sub106Callback130 callback)
{
    RecordCall("Mod4Sub106Ctrl", "QueryOne130", id);
    Query(m_130, kSub130, "QueryOne130", {id}, std::move(callback));
}

// ---- Stores and resets -------------------------------------------------------------------------

double Mod4Sub106Ctrl::GetDate130(uint8_t id) const { return id <= kLastId130 ? m_130.values[id].date : 0.0; }

void Mod4Sub106Ctrl::Store106(uint8_t id, uint8_t count, uint8_t limit)
{
    if (id > kLastId106)
        return;
    m_106.values[id] = Mod4Sub106Pair(id, count, limit);
    if (id != 0)
        m_106.known.set(id);
}

void Mod4Sub106Ctrl::Store130(uint8_t id, double date)
{
    if (id > kLastId130)
        return;
    m_130.values[id] = DateEntry{id, date};
    if (id != 0)
        m_130.known.set(id);
}

template<class T>
void Mod4Sub106Ctrl::ResetTable(T& table)
{
    table.known.reset();
    std::fill(table.values.begin(), table.values.end(), typename T::Entries::mapped_type{});
    table.pending.clear();
}

void Mod4Sub106Ctrl::ResetAll()
{
    ++m_Generation;
    m_CurrentId = 0;
    ResetTable(m_106);
    ResetTable(m_114);
    ResetTable(m_119);
    ResetTable(m_130);
}

void Mod4Sub106Ctrl::ResetOne106(uint8_t id)
{
    if (id > kLastId106)
        return;
    m_106.known.reset(id);
    m_106.values[id] = PairEntry{};
}
void Mod4Sub106Ctrl::ResetOne114(uint8_t id)
{
    if (id > kLastId114)
        return;
    m_114.known.reset(id);
    m_114.values[id] = Value16Entry{};
}
void Mod4Sub106Ctrl::ResetOne119(uint8_t id)
{
    if (id > kLastId119)
        return;
    m_119.known.reset(id);
    m_119.values[id] = Value32Entry{};
}
void Mod4Sub106Ctrl::ResetOne130(uint8_t id)
{
    if (id > kLastId130)
        return;
    m_130.known.reset(id);
    m_130.values[id] = DateEntry{};
}

// ---- Replies -----------------------------------------------------------------------------------

void Mod4Sub106Ctrl::OnValueChanged(uint8_t kind, uint8_t id)
{
    if (kind == kKind114 && id == 73 && Value73Listener())
        Value73Listener()();
}

template<class T, class Read, class Stored>
void Mod4Sub106Ctrl::ReadSingles(T& table, PacketBuffer& payload, uint8_t kind, Read read, Stored stored)
{
    const uint8_t n = PacketIO::ReadByte(payload);
    for (uint8_t i = 0; i < n; ++i)
    {
        // Read past the end, a record is all zeros: id 0, never stored.
        m_CurrentId = PacketIO::ReadByte(payload);
        const auto entry = read(m_CurrentId);
        if (m_CurrentId == 0 || m_CurrentId > T::kLast)
            continue;
        table.values[m_CurrentId] = entry;
        table.known.set(m_CurrentId);
        stored(entry);
        OnValueChanged(kind, m_CurrentId);
    }
    Flush(table);
}

void Mod4Sub106Ctrl::OnReply106(PacketBuffer& payload)
{
    ReadSingles(
        m_106, payload, kKind106,
        [&](uint8_t id) {
            const uint8_t count = PacketIO::ReadByte(payload);
            return Mod4Sub106Pair(id, count, PacketIO::ReadByte(payload));
        },
        [](const PairEntry&) {});
}

void Mod4Sub106Ctrl::OnReply114(PacketBuffer& payload)
{
    ReadSingles(
        m_114, payload, kKind114, [&](uint8_t id) { return Value16Entry{id, PacketIO::ReadUInt16(payload)}; },
        [](const Value16Entry& e) { ConditionWatchCtrl::Instance()->OnValueChanged(2, e.id, e.value); });
}

void Mod4Sub106Ctrl::OnReply119(PacketBuffer& payload)
{
    ReadSingles(
        m_119, payload, kKind119, [&](uint8_t id) { return Value32Entry{id, PacketIO::ReadUInt32(payload)}; },
        [](const Value32Entry& e) { ConditionWatchCtrl::Instance()->OnValueChanged(3, e.id, e.value); });
}

void Mod4Sub106Ctrl::OnReply130(PacketBuffer& payload)
{
    ReadSingles(
        m_130, payload, kKind130, [&](uint8_t id) { return DateEntry{id, PacketIO::ReadDouble(payload)}; },
        [](const DateEntry&) {});
}

void Mod4Sub106Ctrl::OnReply107(PacketBuffer& payload)
{
    // The leading byte carries nothing the client uses.
    PacketIO::ReadByte(payload);
    m_106.values[0] = PairEntry{};
    for (int32_t id = 1; id <= kLastId106; ++id)
    {
        const uint8_t count = PacketIO::ReadByte(payload);
        Store106(static_cast<uint8_t>(id), count, PacketIO::ReadByte(payload));
    }
}

void Mod4Sub106Ctrl::OnReply115(PacketBuffer& payload)
{
    m_114.values[0] = Value16Entry{};
    for (int32_t id = 1; id <= kLastId114; ++id)
    {
        m_114.values[id] = Value16Entry{static_cast<uint8_t>(id), PacketIO::ReadUInt16(payload)};
        m_114.known.set(static_cast<size_t>(id));
    }
}

void Mod4Sub106Ctrl::OnReply120(PacketBuffer& payload)
{
    m_119.values[0] = Value32Entry{};
    for (int32_t id = 1; id <= kLastId119; ++id)
    {
        m_119.values[id] = Value32Entry{static_cast<uint8_t>(id), PacketIO::ReadUInt32(payload)};
        m_119.known.set(static_cast<size_t>(id));
    }
}

// ---- Dumps -------------------------------------------------------------------------------------

void Mod4Sub106Ctrl::Dump106() const
{
    for (int32_t id = 0; id <= kLastId106; ++id)
        GAME_LOG1(String::New("Mod4Sub106 pair {0}: {1}/{2}"), id, int32_t{m_106.values[id].count},
                  int32_t{m_106.values[id].limit});
}

void Mod4Sub106Ctrl::Dump114() const
{
    for (int32_t id = 0; id <= kLastId114; ++id)
        GAME_LOG1(String::New("Mod4Sub106 value16 {0}: {1}"), id, int32_t{m_114.values[id].value});
}

void Mod4Sub106Ctrl::Dump119() const
{
    for (int32_t id = 0; id <= kLastId119; ++id)
        GAME_LOG1(String::New("Mod4Sub106 value32 {0}: {1}"), id, static_cast<int64_t>(m_119.values[id].value));
}
} // namespace Game
