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
    // How many requests the game has tried to send so far, sent or not (a tool watching the game
    // tells by it that a tap asked the server something).
    static uint64_t RequestsTried();
    // Which request the one of the number (0 the first, below RequestsTried) was; false once it is
    // one of more than the last 64.
    static bool RequestTried(uint64_t number, uint8_t& main, uint8_t& sub);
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
    // Handlers of modules 2, 6-11, 15, 19, 99 and 254 (Replies/).
    static void OnMsg_2_1(NetMessage& m);
    static void OnMsg_2_2(NetMessage& m);
    static void OnMsg_2_3(NetMessage& m);
    static void OnMsg_2_4(NetMessage& m);
    static void OnMsg_2_5(NetMessage& m);
    static void OnMsg_2_6(NetMessage& m);
    static void OnMsg_2_7(NetMessage& m);
    static void OnMsg_2_8(NetMessage& m);
    static void OnMsg_2_9(NetMessage& m);
    static void OnMsg_2_10(NetMessage& m);
    static void OnMsg_2_12(NetMessage& m);
    static void OnMsg_2_13(NetMessage& m);
    static void OnMsg_2_16(NetMessage& m);
    static void OnMsg_2_17(NetMessage& m);
    static void OnMsg_2_18(NetMessage& m);
    static void OnMsg_2_19(NetMessage& m);
    static void OnMsg_2_20(NetMessage& m);
    static void OnMsg_2_21(NetMessage& m);
    static void OnMsg_2_22(NetMessage& m);
    static void OnMsg_2_24(NetMessage& m);
    static void OnMsg_2_25(NetMessage& m);
    static void OnMsg_2_26(NetMessage& m);
    static void OnMsg_2_27(NetMessage& m);
    static void OnMsg_2_28(NetMessage& m);
    static void OnMsg_2_29(NetMessage& m);
    static void OnMsg_2_30(NetMessage& m);
    static void OnMsg_2_31(NetMessage& m);
    static void OnMsg_2_32(NetMessage& m);
    static void OnMsg_2_33(NetMessage& m);
    static void OnMsg_2_34(NetMessage& m);
    static void OnMsg_6_1(NetMessage& m);
    static void OnMsg_6_2(NetMessage& m);
    static void OnMsg_6_3(NetMessage& m);
    static void OnMsg_6_4(NetMessage& m);
    static void OnMsg_6_5(NetMessage& m);
    static void OnMsg_6_6(NetMessage& m);
    static void OnMsg_6_7(NetMessage& m);
    static void OnMsg_6_8(NetMessage& m);
    static void OnMsg_6_9(NetMessage& m);
    static void OnMsg_7_1(NetMessage& m);
    static void OnMsg_7_3(NetMessage& m);
    static void OnMsg_7_4(NetMessage& m);
    static void OnMsg_7_5(NetMessage& m);
    static void OnMsg_7_6(NetMessage& m);
    static void OnMsg_7_7(NetMessage& m);
    static void OnMsg_7_8(NetMessage& m);
    static void OnMsg_7_9(NetMessage& m);
    static void OnMsg_7_10(NetMessage& m);
    static void OnMsg_7_13(NetMessage& m);
    static void OnMsg_7_14(NetMessage& m);
    static void OnMsg_7_15(NetMessage& m);
    static void OnMsg_7_16(NetMessage& m);
    static void OnMsg_7_17(NetMessage& m);
    static void OnMsg_8_1(NetMessage& m);
    static void OnMsg_8_2(NetMessage& m);
    static void OnMsg_8_3(NetMessage& m);
    static void OnMsg_8_10(NetMessage& m);
    static void OnMsg_8_11(NetMessage& m);
    static void OnMsg_8_12(NetMessage& m);
    static void OnMsg_8_13(NetMessage& m);
    static void OnMsg_8_14(NetMessage& m);
    static void OnMsg_8_15(NetMessage& m);
    static void OnMsg_8_30(NetMessage& m);
    static void OnMsg_8_31(NetMessage& m);
    static void OnMsg_8_32(NetMessage& m);
    static void OnMsg_8_33(NetMessage& m);
    static void OnMsg_8_53(NetMessage& m);
    static void OnMsg_8_54(NetMessage& m);
    static void OnMsg_9_1(NetMessage& m);
    static void OnMsg_9_2(NetMessage& m);
    static void OnMsg_9_3(NetMessage& m);
    static void OnMsg_9_4(NetMessage& m);
    static void OnMsg_9_9(NetMessage& m);
    static void OnMsg_10_1(NetMessage& m);
    static void OnMsg_10_2(NetMessage& m);
    static void OnMsg_10_3(NetMessage& m);
    static void OnMsg_10_4(NetMessage& m);
    static void OnMsg_10_5(NetMessage& m);
    static void OnMsg_10_6(NetMessage& m);
    static void OnMsg_10_7(NetMessage& m);
    static void OnMsg_10_8(NetMessage& m);
    static void OnMsg_10_9(NetMessage& m);
    static void OnMsg_10_11(NetMessage& m);
    static void OnMsg_10_12(NetMessage& m);
    static void OnMsg_10_13(NetMessage& m);
    static void OnMsg_10_14(NetMessage& m);
    static void OnMsg_10_15(NetMessage& m);
    static void OnMsg_10_16(NetMessage& m);
    static void OnMsg_10_17(NetMessage& m);
    static void OnMsg_10_18(NetMessage& m);
    static void OnMsg_10_19(NetMessage& m);
    static void OnMsg_10_20(NetMessage& m);
    static void OnMsg_10_21(NetMessage& m);
    static void OnMsg_10_23(NetMessage& m);
    static void OnMsg_10_25(NetMessage& m);
    static void OnMsg_10_26(NetMessage& m);
    static void OnMsg_10_27(NetMessage& m);
    static void OnMsg_10_28(NetMessage& m);
    static void OnMsg_10_29(NetMessage& m);
    static void OnMsg_10_30(NetMessage& m);
    static void OnMsg_10_31(NetMessage& m);
    static void OnMsg_10_32(NetMessage& m);
    static void OnMsg_10_33(NetMessage& m);
    static void OnMsg_10_34(NetMessage& m);
    static void OnMsg_11_1(NetMessage& m);
    static void OnMsg_11_2(NetMessage& m);
    static void OnMsg_15_1(NetMessage& m);
    static void OnMsg_15_2(NetMessage& m);
    static void OnMsg_15_3(NetMessage& m);
    static void OnMsg_15_4(NetMessage& m);
    static void OnMsg_15_5(NetMessage& m);
    static void OnMsg_15_10(NetMessage& m);
    static void OnMsg_15_11(NetMessage& m);
    static void OnMsg_15_12(NetMessage& m);
    static void OnMsg_15_13(NetMessage& m);
    static void OnMsg_15_21(NetMessage& m);
    static void OnMsg_15_22(NetMessage& m);
    static void OnMsg_15_23(NetMessage& m);
    static void OnMsg_15_24(NetMessage& m);
    static void OnMsg_15_25(NetMessage& m);
    static void OnMsg_15_26(NetMessage& m);
    static void OnMsg_15_27(NetMessage& m);
    static void OnMsg_15_28(NetMessage& m);
    static void OnMsg_15_29(NetMessage& m);
    static void OnMsg_15_30(NetMessage& m);
    static void OnMsg_15_50(NetMessage& m);
    static void OnMsg_15_101(NetMessage& m);
    static void OnMsg_15_102(NetMessage& m);
    static void OnMsg_15_103(NetMessage& m);
    static void OnMsg_15_111(NetMessage& m);
    static void OnMsg_15_112(NetMessage& m);
    static void OnMsg_19_1(NetMessage& m);
    static void OnMsg_19_2(NetMessage& m);
    static void OnMsg_19_3(NetMessage& m);
    static void OnMsg_19_4(NetMessage& m);
    static void OnMsg_19_5(NetMessage& m);
    static void OnMsg_19_7(NetMessage& m);
    static void OnMsg_19_8(NetMessage& m);
    static void OnMsg_19_9(NetMessage& m);
    static void OnMsg_19_10(NetMessage& m);
    static void OnMsg_19_12(NetMessage& m);
    static void OnMsg_19_13(NetMessage& m);
    static void OnMsg_99_1(NetMessage& m);
    static void OnMsg_99_2(NetMessage& m);
    static void OnMsg_254_1(NetMessage& m);
    static void OnMsg_254_10(NetMessage& m);
    // Handlers of module 3 (Replies/Module3Replies.cpp; (3,70) in CollectionReplies.cpp).
    static void OnMsg_3_1(NetMessage& m);
    static void OnMsg_3_2(NetMessage& m);
    static void OnMsg_3_3(NetMessage& m);
    static void OnMsg_3_4(NetMessage& m);
    static void OnMsg_3_5(NetMessage& m);
    static void OnMsg_3_8(NetMessage& m);
    static void OnMsg_3_9(NetMessage& m);
    static void OnMsg_3_10(NetMessage& m);
    static void OnMsg_3_11(NetMessage& m);
    static void OnMsg_3_15(NetMessage& m);
    static void OnMsg_3_16(NetMessage& m);
    static void OnMsg_3_17(NetMessage& m);
    static void OnMsg_3_18(NetMessage& m);
    static void OnMsg_3_19(NetMessage& m);
    static void OnMsg_3_20(NetMessage& m);
    static void OnMsg_3_21(NetMessage& m);
    static void OnMsg_3_22(NetMessage& m);
    static void OnMsg_3_23(NetMessage& m);
    static void OnMsg_3_24(NetMessage& m);
    static void OnMsg_3_25(NetMessage& m);
    static void OnMsg_3_26(NetMessage& m);
    static void OnMsg_3_30(NetMessage& m);
    static void OnMsg_3_31(NetMessage& m);
    static void OnMsg_3_32(NetMessage& m);
    static void OnMsg_3_34(NetMessage& m);
    static void OnMsg_3_36(NetMessage& m);
    static void OnMsg_3_50(NetMessage& m);
    static void OnMsg_3_52(NetMessage& m);
    static void OnMsg_3_53(NetMessage& m);
    static void OnMsg_3_60(NetMessage& m);
    static void OnMsg_3_61(NetMessage& m);
    static void OnMsg_3_62(NetMessage& m);
    static void OnMsg_3_100(NetMessage& m);
    static void OnMsg_3_101(NetMessage& m);
    static void OnMsg_3_102(NetMessage& m);
    // Handlers of module 4 (Replies/Module4Replies.cpp).
    static void OnMsg_4_1(NetMessage& m);
    static void OnMsg_4_2(NetMessage& m);
    static void OnMsg_4_3(NetMessage& m);
    static void OnMsg_4_4(NetMessage& m);
    static void OnMsg_4_8(NetMessage& m);
    static void OnMsg_4_9(NetMessage& m);
    static void OnMsg_4_10(NetMessage& m);
    static void OnMsg_4_11(NetMessage& m);
    static void OnMsg_4_12(NetMessage& m);
    static void OnMsg_4_13(NetMessage& m);
    static void OnMsg_4_14(NetMessage& m);
    static void OnMsg_4_15(NetMessage& m);
    static void OnMsg_4_17(NetMessage& m);
    static void OnMsg_4_18(NetMessage& m);
    static void OnMsg_4_19(NetMessage& m);
    static void OnMsg_4_21(NetMessage& m);
    static void OnMsg_4_22(NetMessage& m);
    static void OnMsg_4_23(NetMessage& m);
    static void OnMsg_4_24(NetMessage& m);
    static void OnMsg_4_25(NetMessage& m);
    static void OnMsg_4_26(NetMessage& m);
    static void OnMsg_4_27(NetMessage& m);
    static void OnMsg_4_30(NetMessage& m);
    static void OnMsg_4_31(NetMessage& m);
    static void OnMsg_4_35(NetMessage& m);
    static void OnMsg_4_36(NetMessage& m);
    static void OnMsg_4_40(NetMessage& m);
    static void OnMsg_4_51(NetMessage& m);
    static void OnMsg_4_52(NetMessage& m);
    static void OnMsg_4_53(NetMessage& m);
    static void OnMsg_4_55(NetMessage& m);
    static void OnMsg_4_60(NetMessage& m);
    static void OnMsg_4_65(NetMessage& m);
    static void OnMsg_4_66(NetMessage& m);
    static void OnMsg_4_67(NetMessage& m);
    static void OnMsg_4_68(NetMessage& m);
    static void OnMsg_4_100(NetMessage& m);
    static void OnMsg_4_101(NetMessage& m);
    static void OnMsg_4_102(NetMessage& m);
    static void OnMsg_4_103(NetMessage& m);
    static void OnMsg_4_104(NetMessage& m);
    static void OnMsg_4_105(NetMessage& m);
    static void OnMsg_4_106(NetMessage& m);
    static void OnMsg_4_107(NetMessage& m);
    static void OnMsg_4_110(NetMessage& m);
    static void OnMsg_4_113(NetMessage& m);
    static void OnMsg_4_114(NetMessage& m);
    static void OnMsg_4_115(NetMessage& m);
    static void OnMsg_4_116(NetMessage& m);
    static void OnMsg_4_117(NetMessage& m);
    static void OnMsg_4_118(NetMessage& m);
    static void OnMsg_4_119(NetMessage& m);
    static void OnMsg_4_120(NetMessage& m);
    static void OnMsg_4_130(NetMessage& m);
    static void OnMsg_4_131(NetMessage& m);
    static void OnMsg_4_132(NetMessage& m);
    static void OnMsg_4_133(NetMessage& m);
    static void OnMsg_4_134(NetMessage& m);
    static void OnMsg_4_135(NetMessage& m);
    static void OnMsg_4_140(NetMessage& m);
    static void OnMsg_4_141(NetMessage& m);
    static void OnMsg_4_150(NetMessage& m);
    static void OnMsg_4_151(NetMessage& m);
    static void OnMsg_4_152(NetMessage& m);
    static void OnMsg_4_153(NetMessage& m);
    static void OnMsg_4_154(NetMessage& m);
    static void OnMsg_4_167(NetMessage& m);
    // Module 18: the event scripts (Game/Network/Replies/Module18Replies.cpp).
    static void OnMsg_18_1(NetMessage& m);
    static void OnMsg_18_2(NetMessage& m);
    static void OnMsg_18_3(NetMessage& m);
    static void OnMsg_18_11(NetMessage& m);
    static void OnMsg_18_12(NetMessage& m);
    static void OnMsg_18_21(NetMessage& m);
    static void OnMsg_18_22(NetMessage& m);
    static void OnMsg_18_23(NetMessage& m);
    static void OnMsg_18_24(NetMessage& m);
    static void OnMsg_18_25(NetMessage& m);
    static void OnMsg_18_26(NetMessage& m);
    static void OnMsg_18_27(NetMessage& m);
    static void OnMsg_18_28(NetMessage& m);
    static void OnMsg_18_29(NetMessage& m);
    static void OnMsg_18_254(NetMessage& m);
    // The battle replies of module 5 (Game/Battle/BattleReplies.cpp).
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
