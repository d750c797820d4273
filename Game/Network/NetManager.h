#pragma once
// The one connection to the game server: connect, framed requests, the receive pump that cuts the
// byte stream into messages, and the per-frame dispatch to the handler table.

#include "Game/Network/PacketIO.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Game
{
class TcpClient;

// One received message: the slot of the ring that holds it.
struct NetMessage
{
    int32_t Reserved0 = 0;
    uint8_t Main = 0;
    uint8_t Sub = 0;
    uint16_t Reserved1 = 0;
    int32_t Reserved2 = 0;
    PacketBuffer Payload{}; // Pos 0, Length the payload size; Data may be longer
};

using NetMessageHandler = void (*)(NetMessage&);

// What a frame parser found at the accumulation buffer's read position.
enum class FrameResult
{
    Cut,           // a message was cut into the slot and Pos moved behind its frame
    Partial,       // the frame is not complete yet
    ProtocolError, // the bytes are not a frame: the stream cannot be followed any further
};
using FrameParser = FrameResult (*)(NetMessage& slot, PacketBuffer& accumulation);

struct NetMessageQueue
{
    static constexpr int32_t kTableSize = 255; // valid commands 0..254
    static constexpr int32_t kSlotCount = 1024;

    std::vector<NetMessageHandler> handlers; // [main * 255 + sub]
    std::vector<NetMessage> slots;
    int32_t readIndex = 0;
    int32_t writeIndex = 0;
    int32_t currentReserved = 0;
    uint8_t currentMain = 0;
    uint8_t currentSub = 0;

    NetMessageHandler HandlerAt(int32_t main, int32_t sub) const;
    void SetHandler(int32_t main, int32_t sub, NetMessageHandler handler);
    bool Empty() const { return readIndex == writeIndex; }
    // One slot is kept free so that a full ring is told from an empty one.
    bool Full() const { return (writeIndex == kSlotCount - 1 ? 0 : writeIndex + 1) == readIndex; }
    int32_t Count() const { return (writeIndex - readIndex + kSlotCount) % kSlotCount; }
};

class NetManager
{
public:
    static constexpr int32_t kAccumulationSize = 0x80000;
    static constexpr int32_t kDispatchPerFrame = 101;
    static constexpr uint16_t kDefaultLoginPort = 15800;
    static constexpr int32_t kConnectTimeoutMs = 1000;
    static constexpr int32_t kReceiveBufferOption = 0xFFFFF;
    static constexpr int32_t kDisconnectText = 28068;

    // Opens the connection (closing any previous one), waiting at most 1,000 ms. A failure,
    // including a host that cannot be resolved, closes the socket, shows the connect-failure
    // notice unless silent and reports false. onResult is called before Connect returns.
    static void Connect(const std::string& host, int32_t port, bool silent, std::function<void(bool)> onResult);
    // Frames the payload written into the current request buffer and sends it; the reply is
    // awaited through the request tracker.
    static void SendRequest(uint8_t main, uint8_t sub, bool showWait, std::function<void(bool)> callback = nullptr);
    // Reads what the socket has and cuts it into messages; a protocol error or a closed
    // connection drops the connection.
    static void PumpReceive();
    static FrameResult ParseFrame(NetMessage& slot, PacketBuffer& accumulation);
    static void DropConnection(const std::string& reason);
    // Closes the socket; full also signs the social client out.
    static void Close(bool full = true);
    static void Shutdown();
    static void SetAwaitingReply(bool awaiting);
    static bool IsAwaitingReply();

    static bool IsConnected();
    static bool HasSocket();

    // The buffers, the handler table and the ring (RegisterHandlers fills the table).
    static void CreateQueue();
    static void RegisterHandlers();
    static NetMessageQueue* Queue();
    static PacketBuffer* Accumulation();

    // The login port (15800 unless set otherwise) and the send time-out.
    static uint16_t LoginPort();
    static void SetLoginPort(uint16_t port);
    static int32_t SendTimeoutMs();
    static void SetSendTimeoutMs(int32_t ms);

    // Called by Close with its argument: the login controller clears its login state and signs the
    // social client out.
    static void SetCloseListener(std::function<void(bool full)> listener);

    // Handlers of main command 1 (login and account).
    static void OnMsg_1_5(NetMessage& m);
    static void OnMsg_1_8(NetMessage& m);
    static void OnMsg_1_10(NetMessage& m);
    static void OnMsg_1_19(NetMessage& m);
    static void OnMsg_1_50(NetMessage& m);
    static void OnMsg_1_51(NetMessage& m);
    static void OnMsg_1_60(NetMessage& m);
    static void OnMsg_1_68(NetMessage& m);
    static void OnMsg_1_71(NetMessage& m);
    static void OnMsg_1_72(NetMessage& m);
    static void OnMsg_1_73(NetMessage& m);
    static void OnMsg_1_78(NetMessage& m);
    static void OnMsg_1_80(NetMessage& m);
    static void OnMsg_1_86(NetMessage& m);
    static void OnMsg_1_99(NetMessage& m);
    static void OnMsg_1_100(NetMessage& m);
    static void OnMsg_1_101(NetMessage& m);
    static void OnMsg_3_70(NetMessage& m);
    // Handlers that a feature above the network installs at start-up (the battle's replies): the
    // handler table routes their pairs to OnMsgInstalled, which calls the installed one (or logs,
    // as for a handler not built, while none is installed).
    static void InstallHandler(uint8_t main, uint8_t sub, NetMessageHandler handler);
    static NetMessageHandler InstalledHandler(uint8_t main, uint8_t sub);
    static void OnMsgInstalled(NetMessage& m);
    // The battle replies of module 5 and the scene results (2,21), (2,22) (Game/Battle/BattleReplies.cpp).
    static void OnMsg_2_21(NetMessage& m);
    static void OnMsg_2_22(NetMessage& m);
    static void OnMsg_5_1(NetMessage& m);
    static void OnMsg_5_2(NetMessage& m);
    static void OnMsg_5_3(NetMessage& m);
    static void OnMsg_5_4(NetMessage& m);
    static void OnMsg_5_5(NetMessage& m);
    static void OnMsg_5_6(NetMessage& m);
    static void OnMsg_5_7(NetMessage& m);
    static void OnMsg_5_8(NetMessage& m);
    static void OnMsg_5_9(NetMessage& m);
    static void OnMsg_5_10(NetMessage& m);
    static void OnMsg_5_11(NetMessage& m);
    static void OnMsg_5_12(NetMessage& m);
    static void OnMsg_5_20(NetMessage& m);
    static void OnMsg_5_21(NetMessage& m);
    static void OnMsg_5_22(NetMessage& m);
    static void OnMsg_5_23(NetMessage& m);
    static void OnMsg_5_24(NetMessage& m);
    static void OnMsg_5_30(NetMessage& m);
    static void OnMsg_5_31(NetMessage& m);
    static void OnMsg_5_32(NetMessage& m);
    static void OnMsg_5_33(NetMessage& m);
    static void OnMsg_5_34(NetMessage& m);
    static void OnMsg_5_35(NetMessage& m);
    static void OnMsg_5_36(NetMessage& m);
    static void OnMsg_5_51(NetMessage& m);
    static void OnMsg_5_52(NetMessage& m);
    static void OnMsg_5_100(NetMessage& m);
    static void OnMsg_5_200(NetMessage& m);
    static void OnMsg_5_201(NetMessage& m);
    static void OnMsg_5_210(NetMessage& m);
    static void OnMsg_5_211(NetMessage& m);
    static void OnMsg_5_212(NetMessage& m);
    // The handler of a pair whose handler is not built yet: logs the pair once and reads nothing.
    static void OnMsgNotBuilt(NetMessage& m);

    // Tests: close and drop everything, and restore the settings.
    static void ResetForTests();
};

// The receive step on any socket and ring: reads at most the accumulation buffer's free space,
// XORs with a non-zero key and cuts while the ring has room. The result tells whether the
// connection must be dropped, with the reason in *reason.
enum class ReceiveResult
{
    Ok,
    Closed,
    ProtocolError,
};
class DatagramClient;
// The datagram form of ReceiveAvailable: one waiting datagram (at most 65,536 bytes) with its
// sender, XORed with the key when it is not 0, appended and cut. A datagram that does not fit the
// buffer's free space is dropped whole (logged), so no frame is ever cut out of part of one.
ReceiveResult ReceiveDatagram(DatagramClient* client, NetMessageQueue& queue, PacketBuffer& accumulation,
                              FrameParser parser, uint8_t key, std::string* sender, std::string* reason);
ReceiveResult ReceiveAvailable(TcpClient* socket, NetMessageQueue& queue, PacketBuffer& accumulation,
                               FrameParser parser, uint8_t key, std::string* reason);
// Cuts every complete frame that fits into the ring; the accumulation buffer is compacted once.
ReceiveResult CutFrames(NetMessageQueue& queue, PacketBuffer& accumulation, FrameParser parser, std::string* reason);
// Moves the unparsed rest of the accumulation buffer to its front.
void Compact(PacketBuffer& accumulation);
// A rest up to this size moves to the front right after cutting.
constexpr int32_t kSmallRest = 4096;
// Dispatches at most 101 queued messages.
void DispatchQueued(NetMessageQueue& queue);
} // namespace Game
