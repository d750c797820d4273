#pragma once
// The platform's assertion handler: a broken contract is reported with a fixed message and the
// source path, then execution continues (as a release build of the application does).

namespace ios
{
typedef void (*AssertionHandler)(const char* message, const char* file, int line);

// Reports through the engine's log as an assertion entry, unless a handler is installed.
void AssertionFailure(const char* message, const char* file, int line);
// Null restores the default.
void SetAssertionHandler(AssertionHandler handler);

// The system log (not the engine's): one line to standard error, or to the hook when installed.
typedef void (*SystemLogHook)(const char* line);
void SystemLog(const char* line);
void SetSystemLogHook(SystemLogHook hook);
}
