#pragma once
// A game server for tests and for people: it speaks the game's frame protocol on 127.0.0.1,
// answers received frames from a reply table keyed by (main, sub), sends timed pushes, keeps a log
// of every frame it received, and injects faults on request. Its frame parser is its own, strict
// one: a bad magic or a length below 6 closes that connection and is logged.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Tools
{
using Bytes = std::vector<uint8_t>;

// Little-endian payload writer, independent of the client's codec.
class ByteWriter
{
public:
    ByteWriter& U8(uint8_t v);
    ByteWriter& I8(int8_t v) { return U8(static_cast<uint8_t>(v)); }
    ByteWriter& U16(uint16_t v);
    ByteWriter& U32(uint32_t v);
    ByteWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    ByteWriter& F64(double v);
    // A counted string: u16 count of UTF-16 units, then the units (ASCII text).
    ByteWriter& Str(const std::string& ascii);
    // A fixed text of n UTF-16 units, zero-padded (ASCII text).
    ByteWriter& Fixed(const std::string& ascii, int n);
    ByteWriter& Raw(const Bytes& b);
    const Bytes& Data() const { return m_Bytes; }
    operator Bytes() const { return m_Bytes; }

private:
    Bytes m_Bytes;
};

struct ReceivedFrame
{
    uint8_t main = 0;
    uint8_t sub = 0;
    Bytes payload;
    int connection = 0; // 1 for the first connection accepted, 2 for the next, ...
    // Whether a handler or the reply table took it (answered it, or took it without an answer);
    // a frame nothing took is only logged.
    bool taken = false;
};

class TestGameServer
{
public:
    struct Faults
    {
        bool splitEveryByte = false; // every frame sent one byte per write, with a pause between
        int replyDelayMs = 0;        // replies go out this late
        bool closeAfterReply = false; // the connection is closed right after a reply was sent
        bool silent = false;         // accept, then neither read nor answer
        bool stopReading = false;    // accept and answer nothing; received bytes are not read
    };

    // Replies to one received frame: whole frames (or any bytes) to send back, in order.
    using ReplyFn = std::function<std::vector<Bytes>(const ReceivedFrame&)>;

    // Bytes to send with a delay of their own; the connection closes after them when closeAfter.
    // A handler's sends go to the connection whose frame it took, or to the open connection of
    // the number in `connection` (none open with it: dropped).
    struct Send
    {
        Bytes bytes;
        int afterMs = 0;
        bool closeAfter = false;
        int connection = 0;
    };
    // Asked first for every received frame (on the server's thread, under its lock): true when it
    // took the frame, with what to send in out; false leaves the frame to the reply table.
    using HandlerFn = std::function<bool(const ReceivedFrame&, std::vector<Send>& out)>;

    TestGameServer();
    ~TestGameServer();
    TestGameServer(const TestGameServer&) = delete;
    TestGameServer& operator=(const TestGameServer&) = delete;

    // Listens on 127.0.0.1 (port 0: any free port). False when the socket cannot be had.
    bool Start(uint16_t port = 0);
    void Stop();
    uint16_t Port() const { return m_Port; }
    // Closes the listening socket: connects are refused from now on.
    void Refuse();

    void SetReply(uint8_t main, uint8_t sub, std::vector<Bytes> frames);
    void SetReply(uint8_t main, uint8_t sub, ReplyFn fn);
    void ClearReply(uint8_t main, uint8_t sub);
    void SetFaults(const Faults& faults);
    void SetHandler(HandlerFn handler);
    // Frames of this pair are a client's end marker (main 0, as at the start: none): each is sent
    // back as it came once every frame queued for its connection before it has gone, and is neither
    // kept among the received frames, nor logged, nor given to the handler or the reply table. A
    // client that sends one after a request knows for certain when the request's frames have all come.
    void SetEcho(uint8_t main, uint8_t sub);
    // Sent to every connection accepted from now on, each after its delay.
    void SetConnectPushes(std::vector<Send> pushes);
    // Told on the server's thread (under its lock) of a connection that closed, either side closing it
    // while the server runs; what it puts in out goes to the open connections its sends name.
    using CloseFn = std::function<void(int connection, std::vector<Send>& out)>;
    void SetCloseHandler(CloseFn handler);

    // Bytes for the newest connection, sent after the delay.
    void Push(Bytes bytes, int delayMs = 0);
    // Closes every open connection.
    void CloseConnections();

    std::vector<ReceivedFrame> Received() const;
    int CountReceived(uint8_t main, uint8_t sub) const;
    // Waits until n frames of the pair have arrived in all; false on time-out.
    bool WaitFor(uint8_t main, uint8_t sub, int n, int timeoutMs) const;
    bool WaitForConnections(int n, int timeoutMs) const;
    int Accepted() const;
    int OpenConnections() const;
    std::vector<std::string> Log() const;

    static Bytes Frame(uint8_t main, uint8_t sub, const Bytes& payload);
    // A stored player profile with the given id and name and fixed sample values for every other field.
    static Bytes SampleProfile(uint32_t id, const std::string& name);
    // Any header, for the bad frames of fault tests.
    static Bytes RawFrame(uint8_t magic0, uint8_t magic1, uint16_t length, uint8_t main, uint8_t sub,
                          const Bytes& payload);

private:
    struct Connection;
    struct Outgoing
    {
        std::chrono::steady_clock::time_point due;
        Bytes bytes;
        bool closeAfter = false;
    };

    void Run();
    void Wake();
    // Raises a flag the server's thread acts on and clears, and waits (two seconds at most) until it
    // has, or has stopped.
    void RaiseAndWait(bool& flag);
    void AcceptOne();
    bool ReadFrom(Connection& c);
    bool Flush(Connection& c, std::chrono::steady_clock::time_point now);
    void Note(const std::string& line);
    static void Queue(Connection& c, std::vector<Send> sends, std::chrono::steady_clock::time_point base);

    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_Changed;
    std::thread m_Thread;
    int m_ListenFd = -1;
    int m_WakePipe[2] = {-1, -1};
    bool m_Running = false;
    uint16_t m_Port = 0;
    Faults m_Faults;
    std::map<std::pair<uint8_t, uint8_t>, ReplyFn> m_Replies;
    HandlerFn m_Handler;
    std::pair<uint8_t, uint8_t> m_Echo{0, 0};
    CloseFn m_CloseHandler;
    std::vector<Send> m_ConnectPushes;
    std::vector<std::unique_ptr<Connection>> m_Connections;
    std::vector<ReceivedFrame> m_Received;
    std::vector<std::string> m_Log;
    int m_Accepted = 0;
    bool m_CloseAll = false;
    bool m_Refuse = false;
};
} // namespace Tools
