#include "Runtime/Utilities/Log.h"

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <tuple>

namespace
{
std::atomic<LogPreprocessHook> gPreprocessHook{nullptr};
std::atomic<LogCallback> gLogCallback{nullptr};
std::atomic<bool> gLogCallbackFromAnyThread{false};
std::atomic<ConsolePrintHook> gConsoleHook{nullptr};
std::atomic<LogFinalHook> gFinalHook{nullptr};
std::atomic<int> gStackTraceLogType{kStackTraceLogScriptOnly};

// Static initialisation runs on the main thread.
const pthread_t gMainThread = pthread_self();

thread_local bool tIsLogging = false;

// Remembered (instance ID, mode, message) keys of LogMessageOnce. Ordered by instance ID, then mode,
// then the message bytes.
typedef std::tuple<int, int, std::string> LogOnceKey;
std::mutex gLogOnceMutex;
std::set<LogOnceKey>* gLogMessages = nullptr;

bool IsMainThread() { return pthread_equal(pthread_self(), gMainThread) != 0; }

void ConsolePrintLevelV(int level, const char* format, va_list args)
{
    ConsolePrintHook hook = gConsoleHook.load();
    if (hook != nullptr)
    {
        va_list copy;
        va_copy(copy, args);
        int answer = hook(level, format, copy);
        va_end(copy);
        if (answer == 0)
            return;
    }
    vfprintf(stdout, format, args);
    fflush(stdout);
}

void ConsolePrintLevel(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ConsolePrintLevel(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsolePrintLevelV(level, format, args);
    va_end(args);
}
}

LogType LogTypeForMode(int mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x200002)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

int ConsoleLevelForMode(int mode)
{
    if (mode & 0x404)
        return 3;
    if (mode & 0x280)
        return 2;
    if (mode & 0x200002)
        return 1;
    return 0;
}

void LogMessage(const char* message, int errorNum, const char* file, int line, int mode, int instanceID,
                int identifier, int64_t extra)
{
    if (message == nullptr)
        message = "";
    std::string stackTrace;
    std::string detail;
    std::string fileCopy = file != nullptr ? file : "";
    LogPreprocessHook hook = gPreprocessHook.load();
    if (gStackTraceLogType.load() != kStackTraceLogFull && hook != nullptr)
        hook(message, stackTrace, detail, errorNum, fileCopy, line, mode, instanceID);
    LogMessageFinal(message, stackTrace.c_str(), detail.c_str(), errorNum, fileCopy.c_str(), line, mode,
                    instanceID, identifier, extra);
}

void LogMessageFinal(const char* message, const char* stackTrace, const char* detail, int errorNum,
                     const char* file, int line, int mode, int instanceID, int identifier, int64_t extra)
{
    // An entry produced while this thread is already logging is dropped.
    if (tIsLogging)
        return;
    tIsLogging = true;

    if (message == nullptr)
        message = "";
    if (stackTrace == nullptr)
        stackTrace = "";
    if (file == nullptr)
        file = "";

    if (LogFinalHook finalHook = gFinalHook.load())
        finalHook(message, stackTrace, detail != nullptr ? detail : "", errorNum, file, line, mode, instanceID);

    const LogType type = LogTypeForMode(mode);
    const int level = ConsoleLevelForMode(mode);

    LogCallback callback = gLogCallback.load();
    if (callback != nullptr && (gLogCallbackFromAnyThread.load() || IsMainThread()))
        callback(message, stackTrace, type);

    std::string consoleText = message;
    if (detail != nullptr)
    {
        consoleText += '\n';
        consoleText += detail;
    }
    const bool hasLineBreak = consoleText.find('\n') != std::string::npos;

    if (errorNum != 0)
    {
        if (hasLineBreak)
            ConsolePrintLevel(level, "%s \n(Error: %i Filename: %s Line: %i)\n\n", consoleText.c_str(), errorNum, file, line);
        else
            ConsolePrintLevel(level, "%s (Error: %i Filename: %s Line: %i)\n", consoleText.c_str(), errorNum, file, line);
    }
    else if (gStackTraceLogType.load() != kStackTraceLogNone || (mode & 0x300) != 0)
    {
        if (hasLineBreak)
            ConsolePrintLevel(level, "%s \n(Filename: %s Line: %i)\n\n", consoleText.c_str(), file, line);
        else
            ConsolePrintLevel(level, "%s (Filename: %s Line: %i)\n", consoleText.c_str(), file, line);
    }
    else
    {
        ConsolePrintLevel(level, "%s\n", message);
    }

    tIsLogging = false;
}

void InitializeLogMessagesOnce(void*)
{
    std::lock_guard<std::mutex> lock(gLogOnceMutex);
    if (gLogMessages == nullptr)
        gLogMessages = new std::set<LogOnceKey>();
}

void CleanupLogMessagesOnce(void*)
{
    std::lock_guard<std::mutex> lock(gLogOnceMutex);
    delete gLogMessages;
    gLogMessages = nullptr;
}

void LogMessageOnce(const char* message, int mode, int instanceID)
{
    if (message == nullptr)
        message = "";
    {
        std::lock_guard<std::mutex> lock(gLogOnceMutex);
        if (gLogMessages != nullptr && !gLogMessages->emplace(instanceID, mode, std::string(message)).second)
            return;
    }
    LogMessage(message, 0, "", 0, mode, instanceID);
}

void ClearLogMessagesOnce()
{
    std::lock_guard<std::mutex> lock(gLogOnceMutex);
    if (gLogMessages != nullptr)
        gLogMessages->clear();
}

void ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsolePrintLevelV(5, format, args);
    va_end(args);
}

void ConsolePrintLines(const char* text, int maximumLineLength)
{
    if (text == nullptr)
        return;
    const size_t maxLength = maximumLineLength < 0 ? 1023 : static_cast<size_t>(maximumLineLength);
    if (maxLength == 0)
        return;
    const char* p = text;
    while (*p == '\r' || *p == '\n')
        ++p;
    std::string line;
    while (*p != '\0')
    {
        const char* end = p;
        while (*end != '\0' && *end != '\r' && *end != '\n' && static_cast<size_t>(end - p) < maxLength)
            ++end;
        line.assign(p, static_cast<size_t>(end - p));
        ConsolePrintf("%s\n", line.c_str());
        p = end;
        while (*p == '\r' || *p == '\n')
            ++p;
    }
}

void SetLogPreprocessHook(LogPreprocessHook hook) { gPreprocessHook.store(hook); }
LogPreprocessHook GetLogPreprocessHook() { return gPreprocessHook.load(); }

void SetLogCallback(LogCallback callback, bool fromAnyThread)
{
    gLogCallbackFromAnyThread.store(fromAnyThread);
    gLogCallback.store(callback);
}

void SetConsolePrintHook(ConsolePrintHook hook) { gConsoleHook.store(hook); }
void SetLogFinalHook(LogFinalHook hook) { gFinalHook.store(hook); }
LogFinalHook GetLogFinalHook() { return gFinalHook.load(); }
ConsolePrintHook GetConsolePrintHook() { return gConsoleHook.load(); }

void SetStackTraceLogType(int type) { gStackTraceLogType.store(type); }
int GetStackTraceLogType() { return gStackTraceLogType.load(); }

bool ShouldContinueAfterFatalError() { return false; }
