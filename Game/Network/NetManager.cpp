#include "Game/Network/NetManager.h"
#include "Game/Foundation/Hook.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Foundation/Notices.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Network/TcpClient.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/StateChanges.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/UI/TapBursts.h"

#include <cstring>
#include <memory>

namespace Game
{
using namespace System;

namespace
{
constexpr const char* kConnectFailedNotice = "Cannot reach the server. Check the network and try again.";
constexpr const char* kReasonNotConnected = "the connection to the server is no longer open";
constexpr const char* kReasonSendFailed = "a request could not be sent";
// What the player reads when a connection ends under the game; the reason (a socket's error, a
// protocol fault) goes to the log only.
constexpr const char* kDisconnectNotice = "The connection to the server was lost.";

struct NetState
{
    std::unique_ptr<TcpClient> socket;
    std::unique_ptr<NetMessageQueue> queue;
    PacketBuffer accumulation{};
    bool awaitingReply = false;
    uint16_t loginPort = NetManager::kDefaultLoginPort;
    int32_t sendTimeoutMs = 5000;
    Hook<void(bool)> closeListener{"NetManager", "CloseListener"};
    uint32_t queueGeneration = 0;
    // The connection ended with its notice (dropped, or its request timed out), and no connection
    // has been made since: the player has that notice, whose button goes back to the login.
    bool endNoticeShown = false;
};

NetState& State()
{
    static NetState* s = new NetState();
    return *s;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kNetStateMade = (State(), true);

std::string Pair(int main, int sub) { return "(" + std::to_string(main) + "," + std::to_string(sub) + ")"; }

// A request that timed out leaves its connection behind: it is closed, so that the login state it
// held is cleared and a retry connects anew instead of waiting on a stalled stream.
struct RegisterTimeoutClose
{
    RegisterTimeoutClose()
    {
        RequestWaitCtrl::SetNetworkTimeoutHook([] {
            LogString("NetManager: a request timed out; the connection is closed");
            NetManager::Close();
            // The tracker shows the time-out's notice next.
            State().endNoticeShown = true;
        });
    }
} gRegisterTimeoutClose;
} // namespace

// ---- Queue ----------------------------------------------------------------------------------------

NetMessageHandler NetMessageQueue::HandlerAt(int32_t main, int32_t sub) const
{
    if (main < 0 || sub < 0 || main >= kTableSize || sub >= kTableSize || handlers.empty())
        return nullptr;
    return handlers[static_cast<size_t>(main * kTableSize + sub)];
}

void NetMessageQueue::SetHandler(int32_t main, int32_t sub, NetMessageHandler handler)
{
    if (main < 0 || sub < 0 || main >= kTableSize || sub >= kTableSize)
        return;
    if (handlers.empty())
        handlers.assign(static_cast<size_t>(kTableSize * kTableSize), nullptr);
    handlers[static_cast<size_t>(main * kTableSize + sub)] = handler;
}

void NetManager::CreateQueue()
{
    NetState& s = State();
    PacketIO::AllocateSendBuffers();
    s.accumulation = PacketBuffer{};
    s.accumulation.Data = Array<uint8_t>::New(kAccumulationSize);
    s.queue = std::make_unique<NetMessageQueue>();
    s.queue->handlers.assign(static_cast<size_t>(NetMessageQueue::kTableSize * NetMessageQueue::kTableSize), nullptr);
    s.queue->slots.resize(NetMessageQueue::kSlotCount);
    ++s.queueGeneration;
}

NetMessageQueue* NetManager::Queue() { return State().queue.get(); }
PacketBuffer* NetManager::Accumulation() { return State().accumulation.Data ? &State().accumulation : nullptr; }

uint16_t NetManager::LoginPort() { return State().loginPort; }
void NetManager::SetLoginPort(uint16_t port) { State().loginPort = port; }
int32_t NetManager::SendTimeoutMs() { return State().sendTimeoutMs; }
void NetManager::SetSendTimeoutMs(int32_t ms) { State().sendTimeoutMs = ms; }
void NetManager::SetCloseListener(std::function<void(bool)> listener) { State().closeListener = std::move(listener); }

void NetManager::SetAwaitingReply(bool awaiting) { State().awaitingReply = awaiting; }
bool NetManager::IsAwaitingReply() { return State().awaitingReply; }
bool NetManager::HasSocket() { return State().socket != nullptr; }
bool NetManager::IsConnected() { return State().socket && State().socket->IsConnected(); }

// ---- Connection -----------------------------------------------------------------------------------

void NetManager::Connect(const std::string& host, int32_t port, bool silent, std::function<void(bool)> onResult)
{
    Close();
    NetState& s = State();
    // Bytes left from an earlier connection belong to no frame of the new one.
    s.accumulation.Pos = 0;
    s.accumulation.Length = 0;
    s.endNoticeShown = false;
    auto socket = std::make_unique<TcpClient>();
    const TcpClient::ConnectResult r =
        socket->Connect(host, static_cast<uint16_t>(port), kConnectTimeoutMs, kReceiveBufferOption);
    bool ok = r == TcpClient::ConnectResult::Connected;
    if (ok)
        s.socket = std::move(socket);
    else
    {
        LogString("NetManager.Connect: " + host + ":" + std::to_string(port) + ": " + socket->LastError());
        if (!silent)
            GameUtil::ShowMessage(String::New(kConnectFailedNotice), kMessageNotice);
    }
    if (onResult)
        onResult(ok);
}

namespace
{
uint64_t gRequestsTried = 0;
// The last requests tried, by their number.
constexpr uint64_t kTriedKept = 64;
std::pair<uint8_t, uint8_t> gTried[kTriedKept];
}

uint64_t NetManager::RequestsTried() { return gRequestsTried; }

bool NetManager::RequestTried(uint64_t number, uint8_t& main, uint8_t& sub)
{
    if (number >= gRequestsTried || gRequestsTried - number > kTriedKept)
        return false;
    main = gTried[number % kTriedKept].first;
    sub = gTried[number % kTriedKept].second;
    return true;
}

void NetManager::SendRequest(uint8_t main, uint8_t sub, bool showWait, std::function<void(bool)> callback)
{
    gTried[gRequestsTried % kTriedKept] = {main, sub};
    ++gRequestsTried;
    NetState& s = State();
    if (!s.socket)
    {
        PacketIO::Current().Length = 0;
        // What the game still sends after its connection ended in a notice (a battle's next round,
        // a timer's query) goes nowhere; the notice that says how the connection ended stays, in
        // place of one that would tell the player something else.
        if (s.endNoticeShown)
        {
            LogString("NetManager.SendRequest: request " + Pair(main, sub) + " not sent: the connection has ended");
            return;
        }
        BundleManager::NoticeDisconnected(GameText::GetText(kDisconnectText));
        return;
    }
    if (!s.socket->IsConnected())
    {
        DropConnection(kReasonNotConnected);
        return;
    }
    const bool overflowed = PacketIO::RequestOverflowed();
    PacketIO::TakePayload();
    PacketBuffer& payload = PacketIO::FramePayload();
    if (overflowed || payload.Length > PacketIO::kMaxPayload)
    {
        ErrorString("NetManager.SendRequest: request " + Pair(main, sub) + " refused: " +
                    (overflowed ? std::string("a field did not fit into the request buffer")
                                : "its payload of " + std::to_string(payload.Length) + " bytes exceeds " +
                                      std::to_string(PacketIO::kMaxPayload)));
        payload.Length = 0;
        return;
    }
    bool sent = false;
    try
    {
        PacketBuffer& frame = PacketIO::Current();
        PacketIO::WriteByte(PacketIO::kMagic0);
        PacketIO::WriteByte(PacketIO::kMagic1);
        PacketIO::WriteUInt16(static_cast<uint16_t>(payload.Length + PacketIO::kHeaderSize));
        PacketIO::WriteByte(main);
        PacketIO::WriteByte(sub);
        PacketIO::AppendBuffer(payload);
        sent = s.socket->SendAll(frame.Data->Data(), frame.Length, s.sendTimeoutMs);
        frame.Length = 0;
        if (sent)
        {
            // What the reply brings may land under the finger that sent it.
            ZorvoEngine::UI::TapChangeNotice::Committed();
            RequestWaitCtrl::Instance()->Begin(RequestWaitKind::Network, main, sub, showWait, std::move(callback));
        }
        else
            LogString("NetManager.SendRequest: " + s.socket->LastError());
    }
    catch (const std::exception& e)
    {
        LogString(std::string("NetManager.SendRequest: ") + e.what());
        sent = false;
    }
    if (!sent)
        DropConnection(kReasonSendFailed);
}

void NetManager::DropConnection(const std::string& reason)
{
    if (PacketIO::SendBuffersAllocated())
        PacketIO::Current().Length = 0;
    // Every routine stops with the connection; a manager that was never made runs none.
    if (CoroutineMgr::HasInstance())
        CoroutineMgr::StopAll();
    LogString("NetManager: connection dropped: " + reason);
    Close();
    BundleManager::NoticeDisconnected(String::New(kDisconnectNotice));
    State().endNoticeShown = true;
}

void NetManager::Close(bool full)
{
    NetState& s = State();
    if (!s.socket)
        return;
    s.socket->Close();
    s.socket.reset();
    s.accumulation.Pos = 0;
    s.accumulation.Length = 0;
    s.awaitingReply = false;
    // Messages of the closed connection are not dispatched any more: a dispatch under way stops
    // (the generation changes), and keep-alives queued behind a drop cannot each answer into a
    // closed socket and stack a notice per message.
    if (s.queue && !s.queue->Empty())
    {
        s.queue->readIndex = s.queue->writeIndex;
        ++s.queueGeneration;
    }
    if (s.closeListener)
        s.closeListener(full);
}

void NetManager::Shutdown()
{
    Close();
    PacketIO::ReleaseSendBuffers();
    NetState& s = State();
    s.accumulation = PacketBuffer{};
    s.queue.reset();
    ++s.queueGeneration;
}

void NetManager::ResetForTests()
{
    Shutdown();
    NetState& s = State();
    s.awaitingReply = false;
    s.loginPort = kDefaultLoginPort;
    s.sendTimeoutMs = 5000;
    s.closeListener = nullptr;
    s.endNoticeShown = false;
}

// ---- Receiving ------------------------------------------------------------------------------------

namespace
{
inline FrameResult ParseFrameInline(NetMessage& slot, PacketBuffer& acc)
{
    const int32_t buffered = acc.Length - acc.Pos;
    if (buffered < PacketIO::kHeaderSize)
        return FrameResult::Partial;
    const uint8_t* p = acc.Data->Data() + acc.Pos;
    if (p[0] != PacketIO::kMagic0 || p[1] != PacketIO::kMagic1)
        return FrameResult::ProtocolError;
    const int32_t length = p[2] | (p[3] << 8);
    if (length < PacketIO::kHeaderSize)
        return FrameResult::ProtocolError;
    if (buffered < length)
        return FrameResult::Partial;
    slot.Main = p[4];
    slot.Sub = p[5];
    slot.Payload.Pos = 0;
    const int32_t size = length - PacketIO::kHeaderSize;
    slot.Payload.Length = size;
    if (size > 0)
    {
        if (!slot.Payload.Data || slot.Payload.Data->GetLength() < size)
            slot.Payload.Data = Array<uint8_t>::New(size);
        std::memcpy(slot.Payload.Data->Data(), p + PacketIO::kHeaderSize, static_cast<size_t>(size));
    }
    acc.Pos += length;
    return FrameResult::Cut;
}
} // namespace

FrameResult NetManager::ParseFrame(NetMessage& slot, PacketBuffer& acc) { return ParseFrameInline(slot, acc); }

ReceiveResult CutFrames(NetMessageQueue& queue, PacketBuffer& acc, FrameParser parser, std::string* reason)
{
    ReceiveResult result = ReceiveResult::Ok;
    // The game's own parser is called directly, so that the loop over small frames stays tight.
    const bool own = parser == &NetManager::ParseFrame;
    while (acc.Pos < acc.Length && !queue.Full())
    {
        NetMessage& slot = queue.slots[static_cast<size_t>(queue.writeIndex)];
        const FrameResult r = own ? ParseFrameInline(slot, acc) : parser(slot, acc);
        if (r == FrameResult::Partial)
            break;
        if (r == FrameResult::ProtocolError)
        {
            const uint8_t* p = acc.Data->Data() + acc.Pos;
            if (reason)
                *reason = (p[0] != PacketIO::kMagic0 || p[1] != PacketIO::kMagic1)
                              ? "protocol error: bad frame magic"
                              : "protocol error: frame length " + std::to_string(p[2] | (p[3] << 8)) + " below 6";
            acc.Pos = 0;
            acc.Length = 0;
            return ReceiveResult::ProtocolError;
        }
        queue.writeIndex = queue.writeIndex == NetMessageQueue::kSlotCount - 1 ? 0 : queue.writeIndex + 1;
    }
    // A consumed buffer starts again at the front; a small rest (a partial frame) moves there at
    // once. A large rest waits for the next read, which compacts once before it appends, so that
    // a ring that fills up over several calls is not moved on every call.
    if (acc.Pos > 0)
    {
        const int32_t rest = acc.Length - acc.Pos;
        if (rest == 0)
            acc.Length = acc.Pos = 0;
        else if (rest <= kSmallRest)
            Compact(acc);
    }
    return result;
}

void Compact(PacketBuffer& acc)
{
    if (acc.Pos <= 0)
        return;
    const int32_t rest = acc.Length - acc.Pos;
    if (rest > 0)
        std::memmove(acc.Data->Data(), acc.Data->Data() + acc.Pos, static_cast<size_t>(rest));
    acc.Length = rest > 0 ? rest : 0;
    acc.Pos = 0;
}

ReceiveResult ReceiveDatagram(DatagramClient* client, NetMessageQueue& queue, PacketBuffer& acc, FrameParser parser,
                              uint8_t key, std::string* sender, std::string* reason)
{
    if (!client || !acc.Data)
        return ReceiveResult::Ok;
    if (client->Available() > 0)
    {
        Compact(acc);
        std::vector<uint8_t> datagram(DatagramClient::kMaxDatagram);
        std::string from;
        const int32_t n = client->ReceiveFrom(datagram.data(), DatagramClient::kMaxDatagram, from);
        if (n > 0)
        {
            if (sender)
                *sender = from;
            const int32_t free = acc.Data->GetLength() - acc.Length;
            if (n > free)
                LogString("NetManager: a datagram of " + std::to_string(n) + " bytes from " + from +
                          " was dropped: the receive buffer has " + std::to_string(free) + " bytes free");
            else
            {
                if (key != 0)
                    for (int32_t i = 0; i < n; ++i)
                        datagram[static_cast<size_t>(i)] ^= key;
                std::memcpy(acc.Data->Data() + acc.Length, datagram.data(), static_cast<size_t>(n));
                acc.Length += n;
            }
        }
    }
    return CutFrames(queue, acc, parser, reason);
}

ReceiveResult ReceiveAvailable(TcpClient* socket, NetMessageQueue& queue, PacketBuffer& acc, FrameParser parser,
                               uint8_t key, std::string* reason)
{
    if (!socket || !acc.Data)
        return ReceiveResult::Ok;
    if (!socket->IsConnected())
    {
        if (reason)
            *reason = socket->LastError().empty() ? kReasonNotConnected : socket->LastError();
        return ReceiveResult::Closed;
    }
    Compact(acc);
    const int32_t free = acc.Data->GetLength() - acc.Length;
    if (free > 0 && socket->Available() > 0)
    {
        Ref<Array<uint8_t>> rb = PacketIO::ReceiveBuffer();
        const int32_t max = free < rb->GetLength() ? free : rb->GetLength();
        const int32_t n = socket->Receive(rb->Data(), max);
        if (n > 0)
        {
            if (key != 0)
                for (int32_t i = 0; i < n; ++i)
                    rb->Data()[i] ^= key;
            std::memcpy(acc.Data->Data() + acc.Length, rb->Data(), static_cast<size_t>(n));
            acc.Length += n;
        }
    }
    const ReceiveResult cut = CutFrames(queue, acc, parser, reason);
    if (cut != ReceiveResult::Ok)
        return cut;
    if (!socket->IsConnected())
    {
        if (reason)
            *reason = socket->LastError();
        return ReceiveResult::Closed;
    }
    return ReceiveResult::Ok;
}

void NetManager::PumpReceive()
{
    NetState& s = State();
    if (!s.socket || !s.queue)
        return;
    std::string reason;
    const ReceiveResult r = ReceiveAvailable(s.socket.get(), *s.queue, s.accumulation, &NetManager::ParseFrame, 0, &reason);
    if (r != ReceiveResult::Ok)
        DropConnection(reason);
}

// ---- Dispatch -------------------------------------------------------------------------------------

void DispatchQueued(NetMessageQueue& queue)
{
    NetState& s = State();
    const uint32_t generation = s.queueGeneration;
    int32_t dispatched = 0;
    while (queue.readIndex != queue.writeIndex)
    {
        NetMessage& slot = queue.slots[static_cast<size_t>(queue.readIndex)];
        queue.currentReserved = slot.Reserved0;
        queue.currentMain = slot.Main;
        queue.currentSub = slot.Sub;
        if (NetMessageHandler handler = queue.HandlerAt(slot.Main, slot.Sub))
        {
            try
            {
                RequestWaitCtrl::Instance()->End(RequestWaitKind::Network, slot.Main, slot.Sub);
                handler(slot);
            }
            catch (const ManagedException& e)
            {
                Ref<String> trace = e.Get() ? e.Get()->get_StackTrace() : nullptr;
                ErrorString("NetManager: message " + Pair(slot.Main, slot.Sub) + " failed: " + e.what() +
                            (trace ? "\n" + trace->ToUtf8() : std::string()));
            }
            catch (const std::exception& e)
            {
                ErrorString("NetManager: message " + Pair(slot.Main, slot.Sub) + " failed: " + e.what());
            }
            // What the handler stored is what the shown windows draw next (docs/window-state.md).
            StateChanges::Note();
            // A handler that shut the network down took the queue with it.
            if (s.queueGeneration != generation)
                return;
        }
        else
        {
            // A reply under a request's own pair ends its wait even where no handler reads it
            // (the developer command and four other requests have none): left waiting, the
            // request would time out and close the connection.
            RequestWaitCtrl::Instance()->End(RequestWaitKind::Network, slot.Main, slot.Sub);
        }
        queue.currentReserved = 0;
        queue.currentMain = 0;
        queue.currentSub = 0;
        slot.Reserved0 = 0;
        slot.Main = 0;
        slot.Sub = 0;
        slot.Reserved1 = 0;
        slot.Reserved2 = 0;
        slot.Payload.Pos = 0;
        queue.readIndex = queue.readIndex == NetMessageQueue::kSlotCount - 1 ? 0 : queue.readIndex + 1;
        if (++dispatched >= NetManager::kDispatchPerFrame)
            return;
    }
}

void PacketIO::DispatchQueued(NetMessageQueue& queue) { Game::DispatchQueued(queue); }
} // namespace Game
