#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/Hook.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Log/GameLog.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/PlayerHooks.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Text/GameText.h"
#include "Game/Text/Refusals.h"
#include "Game/UI/GameUi.h"

#include <algorithm>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Mod3Sub30Ctrl)
{
}

namespace
{
// A test exchange starts from a fresh registry, as it does from fresh seams.
[[maybe_unused]] const bool gMod3Sub30Reset = (ReplySink::AddSeamReset(&Mod3Sub30Ctrl::Release), true);
// The way back to the login screen forgets every entry.
[[maybe_unused]] const bool gMod3Sub30AccountReset = (AccountResets::RegisterInstanceReset<Mod3Sub30Ctrl>("Mod3Sub30Ctrl"),
                                                     true);

constexpr uint8_t kMainModule = 3;
constexpr uint8_t kQuerySub = 30;
constexpr uint8_t kUseSub = 31;
// An entry of the query reply: id, value, cost kind, first counter, two counter triples, a date id
// and date, the second counter.
constexpr int32_t kQueryRecordSize = 1 + 2 + 1 + 4 + 3 + 3 + 1 + 8 + 4;
constexpr int32_t kUseEntrySize = 1 + 2 + 1 + 4;
constexpr int32_t kUnknownCodeText = 980073;
// A use of this action refreshes the module-15 feature that it feeds.
constexpr uint8_t kRefreshingAction = 9;

Hook<void()>& Action9Listener()
{
    static Hook<void()> listener{"Mod3Sub30Ctrl", "Action9Listener"};
    return listener;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kAction9ListenerMade = (Action9Listener(), true);

// The message of a use reply's code; 0 shows nothing, -1 the text of an unknown code.
int32_t UseResultText(uint8_t code)
{
    switch (code)
    {
    case 1: case 9: case 22: return 0;
    case 2: return 980069;
    case 3: return 980070;
    case 4: return 320579;
    case 5: return 320578;
    case 6: return 320577;
    case 8: return 980071;
    // The server's refusals of a request it cannot take as sent, and of one it cannot do now.
    case 10: return 980089;
    case 11: return 980072;
    case 12: return 980090;
    case 14: return 28081;
    case 15: return 28079;
    case 16: return 28080;
    case 17: return 21747;
    case 18: return 21748;
    case 20: return 100535;
    case 21: return 100534;
    case 23: return 210628;
    default: return -1;
    }
}

// A use refused with the code's text, through the shared refusal: a text the table lacks still
// gives words.
void ShowText(int32_t textId, uint8_t code, const Ref<Array<Ref<String>>>& args = nullptr)
{
    GameUtil::ShowRefusal(textId, code, "(3,31)", args);
}
} // namespace

void Mod3Sub30Ctrl::Complete(PendingQuery& query)
{
    Ref<Array<uint8_t>> ids = Array<uint8_t>::New(static_cast<int32_t>(query.Requested.size()));
    for (size_t i = 0; i < query.Requested.size(); ++i)
        (*ids)[static_cast<int32_t>(i)] = query.Requested[i];
    QueryCallback callback = std::move(query.Callback);
    query.Clear();
    if (callback)
        callback(true, ids);
}

Mod3Sub30Ctrl::Entry& Mod3Sub30Ctrl::Store(uint8_t id, uint16_t value, uint8_t costKind, uint32_t countA)
{
    Entry& e = m_Entries[id];
    e.value = value;
    e.costKind = costKind;
    e.countA = countA;
    return e;
}

void Mod3Sub30Ctrl::SetAction9Listener(std::function<void()> listener) { Action9Listener() = std::move(listener); }

void Mod3Sub30Ctrl::InstallHooks()
{
    PlayerHooks& h = PlayerData::Hooks();
    h.QueryCounter = [](uint8_t entryId, std::function<void(bool)> answer, uint8_t force, int32_t value) {
        Instance()->QueryOne(
            entryId,
            [answer = std::move(answer)](bool ok, const System::Ref<System::Array<uint8_t>>&) {
                if (answer)
                    answer(ok);
            },
            force != 0, value);
    };
    h.CounterCount = [](uint8_t entryId) { return static_cast<int32_t>(Instance()->GetCountA(entryId)); };
    h.UseCounter = [](uint8_t entryId, const std::vector<uint8_t>& payload) {
        System::Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(static_cast<int32_t>(payload.size()));
        for (size_t i = 0; i < payload.size(); ++i)
            (*bytes)[static_cast<int32_t>(i)] = payload[i];
        Instance()->Use(entryId, bytes, nullptr, 0);
    };
    h.UseCounterSimple = [](uint8_t entryId, int32_t value) { Instance()->UseSimple(entryId, nullptr, value); };
}

void Mod3Sub30Ctrl::OnQueryReply(PacketBuffer& payload)
{
    const uint8_t count = PacketIO::ReadByte(payload);
    std::vector<std::string> trace;
    uint8_t stored = 0;
    // The list stops where the payload ends.
    for (uint8_t i = 0; i < count && payload.Remaining() >= kQueryRecordSize; ++i)
    {
        const uint8_t id = PacketIO::ReadByte(payload);
        const uint16_t value = PacketIO::ReadUInt16(payload);
        const uint8_t costKind = PacketIO::ReadByte(payload);
        const uint32_t countA = PacketIO::ReadUInt32(payload);
        std::string e = "{" + SeamArg(id) + ", " + SeamArg(value) + ", " + SeamArg(costKind) + ", " + SeamArg(countA);
        Mod4Sub106Ctrl* cache = Mod4Sub106Ctrl::Instance();
        for (int group = 0; group < 2; ++group)
        {
            // The counter triples and the date belong to the module-4 value cache.
            const uint8_t x = PacketIO::ReadByte(payload);
            const uint8_t y = PacketIO::ReadByte(payload);
            const uint8_t z = PacketIO::ReadByte(payload);
            cache->Store106(x, y, z);
            e += ", [" + SeamArg(x) + ", " + SeamArg(y) + ", " + SeamArg(z) + "]";
        }
        const uint8_t dateId = PacketIO::ReadByte(payload);
        const double date = PacketIO::ReadDouble(payload);
        cache->Store130(dateId, date);
        const uint32_t countB = PacketIO::ReadUInt32(payload);
        trace.push_back(e + ", " + SeamArg(dateId) + ", " + SeamArg(date) + ", " + SeamArg(countB) + "}");
        Store(id, value, costKind, countA).countB = countB;
        ++stored;
    }
    ReplySink::Record("Mod3Sub30Ctrl", "OnQueryReply", {SeamJoin(trace)});
    // A reply answers the oldest query whatever ids it carries; one without records fails it.
    // A query sent in several requests settles with the answer to its last.
    if (m_Pending.empty())
        return;
    PendingQuery& oldest = m_Pending.front();
    oldest.Failed = oldest.Failed || count == 0 || stored == 0;
    if (--oldest.RepliesLeft > 0)
        return;
    PendingQuery query = std::move(oldest);
    m_Pending.pop_front();
    if (!query.Failed)
        Complete(query);
    else if (query.Callback)
        query.Callback(false, nullptr);
}

void Mod3Sub30Ctrl::OnUseReply(PacketBuffer& payload)
{
    const uint8_t code = PacketIO::ReadByte(payload);
    const int32_t n = payload.Remaining() > 0 ? payload.Remaining() : 0;
    const std::string rest = n > 0 ? SeamBytes(payload.At(payload.Pos), static_cast<size_t>(n)) : std::string();
    RecordCall("Mod3Sub30Ctrl", "OnUseReply", code, rest);
    uint8_t id = 0;
    if (code == 1 && payload.Remaining() >= kUseEntrySize)
    {
        id = PacketIO::ReadByte(payload);
        const uint16_t value = PacketIO::ReadUInt16(payload);
        const uint8_t costKind = PacketIO::ReadByte(payload);
        const uint32_t countA = PacketIO::ReadUInt32(payload);
        // An id without an entry is not added; the second counter stays.
        if (Holds(id))
            Store(id, value, costKind, countA);
        if (id == kRefreshingAction && Action9Listener())
            Action9Listener()();
    }
    else if (code == 7)
    {
        const uint8_t sub = payload.Remaining() > 0 ? PacketIO::ReadByte(payload) : 0;
        if (sub == 1)
            ShowText(21149, code);
        else if (sub == 2)
            ShowText(28104, code);
        else
            ShowText(0, code);
    }
    else
    {
        const int32_t text = UseResultText(code);
        if (text > 0)
            ShowText(text, code);
        else if (text < 0)
        {
            Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(1);
            (*args)[0] = String::New(std::to_string(code));
            ShowText(kUnknownCodeText, code, args);
        }
    }
    payload.Pos = payload.Length;
    // Uses settle in the order they were sent; a reply with none waiting settles nothing.
    if (m_Uses.empty())
        return;
    std::function<void(bool)> callback = std::move(m_Uses.front().second);
    m_Uses.pop_front();
    if (callback)
        callback(code == 1);
}

void Mod3Sub30Ctrl::OnEntryUpdate(PacketBuffer& payload)
{
    if (payload.Remaining() < kUseEntrySize)
        return;
    const uint8_t id = PacketIO::ReadByte(payload);
    const uint16_t value = PacketIO::ReadUInt16(payload);
    const uint8_t costKind = PacketIO::ReadByte(payload);
    const uint32_t countA = PacketIO::ReadUInt32(payload);
    ReplySink::Record("Mod3Sub30Ctrl", "OnEntryUpdate",
                      {SeamArg(id) + ", " + SeamArg(value) + ", " + SeamArg(costKind) + ", " + SeamArg(countA)});
    if (Holds(id))
        Store(id, value, costKind, countA);
}

void Mod3Sub30Ctrl::QueryOne(uint8_t entryId, QueryCallback callback, bool force, int32_t amount)
{
    RecordCall("Mod3Sub30Ctrl", "QueryOne", entryId, force, amount);
    Ref<Array<uint8_t>> ids = Array<uint8_t>::New(1);
    (*ids)[0] = entryId;
    Ref<Array<int32_t>> amounts = Array<int32_t>::New(1);
    (*amounts)[0] = amount;
    Query(ids, std::move(callback), force, amounts);
}

void Mod3Sub30Ctrl::QueryOnce(uint8_t entryId, bool& fetched, std::function<void()> then)
{
    if (fetched)
    {
        then();
        return;
    }
    QueryOne(
        entryId,
        [&fetched, then = std::move(then)](bool ok, const Ref<Array<uint8_t>>&) {
            if (!ok)
                return;
            fetched = true;
            then();
        },
        false, 0);
}

void Mod3Sub30Ctrl::QueryMany(const Ref<Array<uint8_t>>& entryIds, QueryCallback callback, bool force,
                              const Ref<Array<int32_t>>& amounts)
{
    RecordCall("Mod3Sub30Ctrl", "QueryMany", entryIds, force, amounts);
    Query(entryIds, std::move(callback), force, amounts);
}

void Mod3Sub30Ctrl::Query(const Ref<Array<uint8_t>>& entryIds, QueryCallback callback, bool force,
                          const Ref<Array<int32_t>>& amounts)
{
    PendingQuery query;
    query.Callback = std::move(callback);
    const int32_t n = entryIds ? entryIds->GetLength() : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const uint8_t id = (*entryIds)[i];
        query.Requested.push_back(id);
        if (force || !Holds(id))
            query.Missing.push_back(id);
    }
    if (query.Missing.empty())
    {
        Complete(query);
        return;
    }
    const std::vector<uint8_t> missing = query.Missing;
    query.RepliesLeft = (missing.size() + kMaxIdsPerRequest - 1) / kMaxIdsPerRequest;
    m_Pending.push_back(std::move(query));
    // The i-th parameter goes with the i-th id sent; the count byte holds at most 255 ids a request.
    const int32_t params = amounts ? amounts->GetLength() : 0;
    for (size_t from = 0; from < missing.size(); from += kMaxIdsPerRequest)
    {
        const size_t n = std::min(kMaxIdsPerRequest, missing.size() - from);
        PacketIO::BeginRequest();
        PacketIO::WriteByte(static_cast<uint8_t>(n));
        for (size_t i = from; i < from + n; ++i)
        {
            PacketIO::WriteByte(missing[i]);
            const int32_t at = static_cast<int32_t>(i);
            PacketIO::WriteUInt16(at < params ? static_cast<uint16_t>((*amounts)[at]) : 0);
        }
        NetManager::SendRequest(kMainModule, kQuerySub, true);
    }
}

bool Mod3Sub30Ctrl::Use(uint8_t entryId, const Ref<Array<uint8_t>>& payload, std::function<void(bool)> callback,
                        int32_t amount)
{
    RecordCall("Mod3Sub30Ctrl", "Use", entryId, payload, amount);
    return Send(entryId, payload, std::move(callback), amount);
}

bool Mod3Sub30Ctrl::Send(uint8_t entryId, const Ref<Array<uint8_t>>& payload, std::function<void(bool)> callback,
                         int32_t amount)
{
    auto it = m_Entries.find(entryId);
    if (it == m_Entries.end())
    {
        GameLog::Log1(String::New("priced action {0} is not known"), GameLog::Args(static_cast<int32_t>(entryId)));
        // Nothing is sent for an action whose price never came; the player is told so.
        GameUtil::ShowMessage(String::New(std::string(kNoPriceNotice)), kMessageNotice);
        return false;
    }
    if (!GameUtil::HasResource(it->second.costKind, it->second.countA))
    {
        GameUtil::ShowNotEnough(it->second.costKind);
        return false;
    }
    m_Uses.emplace_back(entryId, std::move(callback));
    PacketIO::BeginRequest();
    PacketIO::WriteByte(entryId);
    PacketIO::WriteUInt16(static_cast<uint16_t>(amount));
    if (payload && payload->GetLength() > 0)
        PacketIO::WriteBytes(payload->Data(), payload->GetLength());
    NetManager::SendRequest(kMainModule, kUseSub, true);
    return true;
}

bool Mod3Sub30Ctrl::UseSimple(uint8_t entryId, std::function<void(bool)> callback, int32_t amount)
{
    RecordCall("Mod3Sub30Ctrl", "UseSimple", entryId, amount);
    return Send(entryId, nullptr, std::move(callback), amount);
}

uint32_t Mod3Sub30Ctrl::GetCountA(uint8_t id) const
{
    auto it = m_Entries.find(id);
    return it == m_Entries.end() ? 0 : it->second.countA;
}

uint32_t Mod3Sub30Ctrl::GetCountB(uint8_t id) const
{
    auto it = m_Entries.find(id);
    return it == m_Entries.end() ? 0 : it->second.countB;
}

uint16_t Mod3Sub30Ctrl::GetValue(uint8_t id) const
{
    auto it = m_Entries.find(id);
    return it == m_Entries.end() ? 0 : it->second.value;
}

void Mod3Sub30Ctrl::Reset()
{
    m_Entries.clear();
    DropInFlight();
}

void Mod3Sub30Ctrl::DropInFlight()
{
    m_Pending.clear();
    m_Uses.clear();
}
} // namespace Game
