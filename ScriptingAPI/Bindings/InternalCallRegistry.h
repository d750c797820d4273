#pragma once
// The engine's list of internal calls: every call that script code reaches natively is registered
// here, once, before the managed runtime starts. The class table below is the contract (how many
// calls each class owns); each class's names resolve once that class's bindings are built.

#include <string>
#include <vector>

namespace ZorvoEngine
{
struct InternalCallClass
{
    const char* className; // full managed name, "ZorvoEngine.Transform"
    int count;             // internal calls the class owns
};

// The 99 classes in registration order (alphabetical by full name, case ignored); 778 calls.
const std::vector<InternalCallClass>& InternalCallClasses();

// The registration-form names this build provides ("ZorvoEngine.Time::get_time" ...), read from the
// runtime's table: every registered call of a listed class that the shell does not register itself.
std::vector<std::string> BuiltInternalCallNames();

// The names the application shell registers itself (its Game Center glue), at its own start-up: a
// program without the shell does not have them.
const std::vector<const char*>& ShellInternalCallNames();

// Registers every internal call of the engine API built so far. Safe to call again (a second
// registration of a name replaces the first with the same function).
void RegisterAllInternalCalls();

struct InternalCallGap
{
    const char* className;
    int expected;
    int resolved; // names of the class registered in the runtime's table (the shell's apart)
    int byShell;  // names of the class that the shell registers
};
// Per class, how many of its calls resolve now and how many the shell provides; classes with
// resolved + byShell < expected are still open.
std::vector<InternalCallGap> InternalCallGaps();
} // namespace ZorvoEngine
