#pragma once
// The engine's one log function and its console output. Every error, warning, assertion, log line and
// script exception goes through LogMessage; plain console text goes through ConsolePrintf.

#include <cstdarg>
#include <cstdint>
#include <string>

#include "Runtime/Utilities/StringFormat.h"

enum LogMessageFlags : int
{
    kError = 0x1,
    kAssert = 0x2,
    kLog = 0x4,
    kFatal = 0x10,
    kAssetImportError = 0x40,
    kAssetImportWarning = 0x80,
    kScriptingError = 0x100,
    kScriptingWarning = 0x200,
    kScriptingLog = 0x400,
    kScriptCompileError = 0x800,
    kScriptCompileWarning = 0x1000,
    kStickyError = 0x2000,
    kMayIgnoreLineNumber = 0x4000,
    kReportBug = 0x8000,
    kScriptingException = 0x20000,
    kDontExtractStacktrace = 0x40000,
    kGraphCompileError = 0x100000,
    kScriptingAssertion = 0x200000,
};

// Modes as callers commonly pass them.
enum : int
{
    kModeError = kError,                                    // 1
    kModeWarning = kScriptingWarning,                       // 0x200
    kModeLog = kLog,                                        // 4
    kModeFatalError = kError | kFatal,                      // 0x11
    kModeInternalAssert = kError | kFatal | kReportBug,     // 0x8011
    kModeScriptException = kScriptingException | kScriptingError | kLog, // 0x20104
};

// What the managed log callback receives.
enum LogType : int
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// Stack-trace log types ("None", "ScriptOnly", "Full").
enum StackTraceLogType : int
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};

typedef void (*LogPreprocessHook)(const std::string& message, std::string& stackTrace, std::string& detail,
                                  int errorNum, std::string& file, int& line, int mode, int instanceID);
typedef void (*LogCallback)(const std::string& message, const std::string& stackTrace, LogType type);
// Sees every entry that LogMessageFinal writes (after its nested-entry check), whichever way it came.
typedef void (*LogFinalHook)(const char* message, const char* stackTrace, const char* detail, int errorNum,
                             const char* file, int line, int mode, int instanceID);
// Answers 0 to suppress the standard output.
typedef int (*ConsolePrintHook)(int level, const char* format, va_list args);

void LogMessage(const char* message, int errorNum, const char* file, int line, int mode, int instanceID,
                int identifier = 0, int64_t extra = 0);
void LogMessageFinal(const char* message, const char* stackTrace, const char* detail, int errorNum,
                     const char* file, int line, int mode, int instanceID, int identifier = 0,
                     int64_t extra = 0);
void LogMessageOnce(const char* message, int mode, int instanceID);
void ClearLogMessagesOnce();
// Create and destroy the remembered-message set; the start-up registry calls these at engine start
// and shutdown. While the set does not exist LogMessageOnce logs every entry.
void InitializeLogMessagesOnce(void* = nullptr);
void CleanupLogMessagesOnce(void* = nullptr);

void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintLines(const char* text, int maximumLineLength);

void SetLogPreprocessHook(LogPreprocessHook hook);
void SetLogCallback(LogCallback callback, bool fromAnyThread);
void SetConsolePrintHook(ConsolePrintHook hook);
void SetLogFinalHook(LogFinalHook hook);
LogFinalHook GetLogFinalHook();
void SetStackTraceLogType(int type);
int GetStackTraceLogType();
ConsolePrintHook GetConsolePrintHook();
LogPreprocessHook GetLogPreprocessHook();

LogType LogTypeForMode(int mode);
int ConsoleLevelForMode(int mode);

bool ShouldContinueAfterFatalError();

// Short forms used throughout the engine.
inline void ErrorString(const std::string& message) { LogMessage(message.c_str(), 0, "", 0, kModeError, 0); }
inline void WarningString(const std::string& message) { LogMessage(message.c_str(), 0, "", 0, kModeWarning, 0); }
inline void LogString(const std::string& message) { LogMessage(message.c_str(), 0, "", 0, kModeLog, 0); }
inline void ErrorStringObject(const std::string& message, int instanceID)
{
    LogMessage(message.c_str(), 0, "", 0, kModeError, instanceID);
}
inline void WarningStringObject(const std::string& message, int instanceID)
{
    LogMessage(message.c_str(), 0, "", 0, kModeWarning, instanceID);
}
inline void LogStringObject(const std::string& message, int instanceID)
{
    LogMessage(message.c_str(), 0, "", 0, kModeLog, instanceID);
}
