#pragma once
// The harnesses that interleave the server's replies with the client's own requests. Their input
// is a list of records (selector, length, bytes): a selector below the number of replies delivers
// that reply with the bytes as its payload, any other starts request (selector - replies) modulo
// the number of requests with the bytes as its arguments. The callbacks a request hands the client
// count their runs, so that a harness can check none ran twice.

#include "Game/Foundation/ReplySink.h"
#include "Tests/Fuzz/FuzzFault.h"
#include "Tests/Fuzz/Game/FuzzReplies.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace FuzzReplies
{
using FuzzFault::Broken;

// The callbacks handed to the client, each with the request that handed it over (the one last
// set with From).
class CallCounts
{
public:
    void Clear() { calls.clear(); }
    void From(size_t request) { current = request; }

    template<class... A>
    std::function<void(A...)> Counted()
    {
        auto count = std::make_shared<int>(0);
        calls.push_back({current, count});
        return [count](A...) { ++*count; };
    }

    // The harness named stops when a callback ran more than once.
    void ExpectEachOnce(const char* harness) const
    {
        for (const Call& c : calls)
            if (*c.count > 1)
                Broken(harness, "a callback run twice, of request", static_cast<int64_t>(c.request));
    }

private:
    struct Call
    {
        size_t request;
        std::shared_ptr<int> count;
    };
    std::vector<Call> calls;
    size_t current = 0;
};

// Every record of the input in turn: the reply delivered (the read position checked), or the
// request run, whatever it raises dropped as the game's callers drop it. After each record `check`
// runs and the reply sink is emptied.
template<size_t N, class Request, class Check>
void RunRecords(const char* harness, const std::pair<uint8_t, uint8_t> (&replies)[N], size_t requests, const uint8_t* data,
                size_t size, Request&& request, Check&& check)
{
    size_t at = 0;
    while (at + 2 <= size)
    {
        const uint8_t selector = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* bytes = data + at + 2;
        at += 2 + length;
        if (selector < N)
            Deliver(harness, replies[selector].first, replies[selector].second, bytes, length);
        else
        {
            try
            {
                request((selector - N) % requests, bytes, length);
            }
            catch (const std::exception&)
            {
            }
        }
        check();
        Game::ReplySink::Take();
    }
}
} // namespace FuzzReplies
