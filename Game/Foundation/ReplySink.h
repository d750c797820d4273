#pragma once
// The reply sink: the controllers and views that the network replies call are declared in their
// owners' folders before their owners are built. Until then their operations record each call here
// (controller, operation, arguments as text) and their queries answer defaults, so the replies can
// be tested and shown (Tools/NetProbe) call by call. An owner that builds its controller replaces
// the recording bodies with real ones; the declarations and the callers stay. docs/game-seams.md
// describes the form.

#include <cstdint>
#include <string>
#include <vector>

namespace Game
{
struct ReplyCall
{
    std::string controller;
    std::string operation;
    std::vector<std::string> args;

    // "Controller.Operation(arg, arg)".
    std::string ToString() const;
    bool operator==(const ReplyCall& other) const = default;
};

namespace ReplySink
{
// Appends a call. At most kMaxCalls are kept; older calls are dropped first (a long run of an
// unattended client must not grow without bound).
constexpr size_t kMaxCalls = 100000;
void Record(const char* controller, const char* operation, std::vector<std::string> args = {});
const std::vector<ReplyCall>& Calls();
// The recorded calls in the "Controller.Operation(args)" form.
std::vector<std::string> Lines();
// The recorded calls, forgetting them.
std::vector<ReplyCall> Take();
// The same in the form of Lines.
std::vector<std::string> TakeLines();
// The calls of one controller (and of one operation, when given), in the form of Lines.
std::vector<std::string> LinesOf(const char* controller, const char* operation = nullptr);
void Clear();

// Each seam registers how its instance is forgotten; ResetSeams runs them all (and clears the
// calls), so a test starts from fresh seams. Registered from the seams' definitions.
using SeamReset = void (*)();
void AddSeamReset(SeamReset reset);
void ResetSeams();
} // namespace ReplySink
} // namespace Game
