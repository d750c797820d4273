#include "Game/Foundation/ReplySink.h"

#include <algorithm>
#include <cstring>

namespace Game
{
namespace
{
struct ReplySinkState
{
    std::vector<ReplyCall> calls;
    std::vector<ReplySink::SeamReset> resets;
};

ReplySinkState& SinkState()
{
    static ReplySinkState state;
    return state;
}
} // namespace

std::string ReplyCall::ToString() const
{
    std::string s = controller + "." + operation + "(";
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (i)
            s += ", ";
        s += args[i];
    }
    return s + ")";
}

void ReplySink::Record(const char* controller, const char* operation, std::vector<std::string> args)
{
    std::vector<ReplyCall>& calls = SinkState().calls;
    if (calls.size() >= kMaxCalls)
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(kMaxCalls / 2));
    calls.push_back(ReplyCall{controller, operation, std::move(args)});
}

const std::vector<ReplyCall>& ReplySink::Calls() { return SinkState().calls; }

std::vector<std::string> ReplySink::Lines()
{
    std::vector<std::string> lines;
    lines.reserve(Calls().size());
    for (const ReplyCall& c : Calls())
        lines.push_back(c.ToString());
    return lines;
}

std::vector<ReplyCall> ReplySink::Take()
{
    std::vector<ReplyCall> calls;
    calls.swap(SinkState().calls);
    return calls;
}

std::vector<std::string> ReplySink::TakeLines()
{
    std::vector<std::string> lines = Lines();
    SinkState().calls.clear();
    return lines;
}

std::vector<std::string> ReplySink::LinesOf(const char* controller, const char* operation)
{
    std::vector<std::string> lines;
    for (const ReplyCall& c : Calls())
        if (c.controller == controller && (!operation || c.operation == operation))
            lines.push_back(c.ToString());
    return lines;
}

void ReplySink::Clear() { SinkState().calls.clear(); }

void ReplySink::AddSeamReset(SeamReset reset)
{
    std::vector<SeamReset>& resets = SinkState().resets;
    if (std::find(resets.begin(), resets.end(), reset) == resets.end())
        resets.push_back(reset);
}

void ReplySink::ResetSeams()
{
    // A copy: a reset may create another seam's instance, which registers nothing new but could.
    const std::vector<SeamReset> resets = SinkState().resets;
    for (SeamReset reset : resets)
        reset();
    Clear();
}
} // namespace Game
