#pragma once
// A hostile game server for tests: the test game server (127.0.0.1, port 0) scripted to send what a
// broken or malicious server sends. From one well-formed reply it makes the reply's hostile forms
// (cut short at every byte, counts beyond the payload, lists longer than their counts, unknown kinds
// and indexes); it answers requests out of order, sends replies nobody asked for, and drops the
// connection in the middle of an answer. Every script is bounded: a fixed number of frames, each at
// most the frame size the protocol allows.

#include "Tools/TestGameServer/TestGameServer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tools
{
// A reply as a sound server sends it, and where in its payload the bytes stand that say how much
// follows (one-byte record counts) and what it is (one-byte kinds, results and indexes).
struct HostileReply
{
    uint8_t main = 0;
    uint8_t sub = 0;
    Bytes payload;
    std::vector<size_t> countAt;
    std::vector<size_t> kindAt;
};

// One hostile form of a reply: what was done to it and the payload.
struct HostileForm
{
    std::string what;
    Bytes payload;
};

// The reply cut short at every byte, each count one above what follows, one below (a list longer
// than its count) and 255, and each kind 0, `unknownKind` and 255. Forms equal to the reply are left
// out.
std::vector<HostileForm> HostileForms(const HostileReply& reply, uint8_t unknownKind);

class HostileGameServer
{
public:
    using Pair = std::pair<uint8_t, uint8_t>;
    // Scripts the server (its handler; the reply table stays for what the script leaves).
    explicit HostileGameServer(TestGameServer& server);
    ~HostileGameServer();
    HostileGameServer(const HostileGameServer&) = delete;
    HostileGameServer& operator=(const HostileGameServer&) = delete;

    // The answer to the request of `first` is held until a request of `second` came; then the
    // second's answer goes out, and after it the first's.
    void AnswerOutOfOrder(Pair first, Bytes firstAnswer, Pair second, Bytes secondAnswer);
    // A request of the pair is answered with the first `keep` bytes of the answer, and the
    // connection is closed after them.
    void DropMidAnswer(Pair request, Bytes answer, size_t keep);
    // Frames sent at once on the newest connection, asked for by nobody.
    void SendUnasked(const std::vector<Bytes>& frames);

private:
    TestGameServer& m_Server;
};
} // namespace Tools
