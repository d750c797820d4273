#include "Tests/Support/HostileServer/HostileGameServer.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace Tools
{
namespace
{
// The protocol's frame length is 16 bits, header included.
constexpr size_t kMostPayload = 0xFFFF - 6;
} // namespace

std::vector<HostileForm> HostileForms(const HostileReply& reply, uint8_t unknownKind)
{
    std::vector<HostileForm> forms;
    auto add = [&](std::string what, Bytes payload) {
        if (payload != reply.payload && payload.size() <= kMostPayload)
            forms.push_back({std::move(what), std::move(payload)});
    };
    for (size_t cut = 0; cut < reply.payload.size(); ++cut)
        add("cut at " + std::to_string(cut) + " of " + std::to_string(reply.payload.size()),
            Bytes(reply.payload.begin(), reply.payload.begin() + static_cast<std::ptrdiff_t>(cut)));
    auto with = [&](size_t at, uint8_t value) {
        Bytes b = reply.payload;
        if (at < b.size())
            b[at] = value;
        return b;
    };
    for (size_t at : reply.countAt)
    {
        if (at >= reply.payload.size())
            continue;
        const uint8_t count = reply.payload[at];
        add("count at " + std::to_string(at) + " one above", with(at, uint8_t(count + 1)));
        if (count > 0)
            add("count at " + std::to_string(at) + " one below", with(at, uint8_t(count - 1)));
        add("count at " + std::to_string(at) + " 255", with(at, 255));
    }
    for (size_t at : reply.kindAt)
        for (uint8_t value : {uint8_t(0), unknownKind, uint8_t(255)})
            add("kind at " + std::to_string(at) + " " + std::to_string(value), with(at, value));
    return forms;
}

HostileGameServer::HostileGameServer(TestGameServer& server) : m_Server(server) {}

HostileGameServer::~HostileGameServer() { m_Server.SetHandler(nullptr); }

void HostileGameServer::AnswerOutOfOrder(Pair first, Bytes firstAnswer, Pair second, Bytes secondAnswer)
{
    // The handler runs on the server's thread under its lock: the held answer is its own state.
    auto held = std::make_shared<bool>(false);
    m_Server.SetHandler([=](const ReceivedFrame& f, std::vector<TestGameServer::Send>& out) {
        const Pair pair{f.main, f.sub};
        if (pair == first && !*held)
        {
            *held = true;
            return true;
        }
        if (pair == second && *held)
        {
            *held = false;
            out.push_back({secondAnswer});
            out.push_back({firstAnswer});
            return true;
        }
        return false;
    });
}

void HostileGameServer::DropMidAnswer(Pair request, Bytes answer, size_t keep)
{
    answer.resize(std::min(keep, answer.size()));
    m_Server.SetHandler([=](const ReceivedFrame& f, std::vector<TestGameServer::Send>& out) {
        if (Pair{f.main, f.sub} != request)
            return false;
        TestGameServer::Send cut;
        cut.bytes = answer;
        cut.closeAfter = true;
        out.push_back(std::move(cut));
        return true;
    });
}

void HostileGameServer::SendUnasked(const std::vector<Bytes>& frames)
{
    Bytes all;
    for (const Bytes& f : frames)
        all.insert(all.end(), f.begin(), f.end());
    m_Server.Push(std::move(all));
}
} // namespace Tools
