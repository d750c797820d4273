#pragma once
// The process's command-line arguments, stored once at start-up and asked for by flag name from
// anywhere afterwards. Flags are written with one leading '-'; a flag's values are the arguments
// that follow it up to the next argument that begins with '-'. Names match ignoring ASCII case.

#include <string>
#include <vector>

// Keeps the arguments (not copied: they must live as long as the process) and reads the flags the
// engine itself reacts to: "batchmode", "automated", "runUnitTests" and "stackTraceLogType".
void SetCommandLine(int argc, const char** argv);

bool HasArgument(const std::string& name);
// The values of the first occurrence of the flag; empty when it is absent or has none.
std::vector<std::string> GetArgumentValues(const std::string& name);
// The first value of the flag, or the empty string.
std::string GetFirstArgumentValue(const std::string& name);

// Neither batch mode nor an automated run.
bool IsHumanControllingUs();
bool IsUnitTestRun();
