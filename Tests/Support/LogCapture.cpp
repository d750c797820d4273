#include "Tests/Support/LogCapture.h"

#include <atomic>
#include <cstdarg>

#include "Runtime/Utilities/Log.h"

namespace
{
std::atomic<LogCapture*> gActiveCapture{nullptr};
// Held while a hook uses the active capture and while a capture starts or ends: a worker thread
// that logs as a test's capture goes out of scope writes to it whole or not at all.
std::recursive_mutex gCaptureLock;
}

struct LogCaptureHooks
{
    static void Final(const char* message, const char* stackTrace, const char* detail, int errorNum,
                      const char* file, int line, int mode, int instanceID)
    {
        std::lock_guard<std::recursive_mutex> lock(gCaptureLock);
        LogCapture* capture = gActiveCapture.load();
        if (capture != nullptr)
            capture->AddEntry(CapturedLogEntry{message, errorNum, mode, instanceID, stackTrace, detail, file, line});
    }

    static int Console(int level, const char* format, va_list args)
    {
        std::lock_guard<std::recursive_mutex> lock(gCaptureLock);
        LogCapture* capture = gActiveCapture.load();
        if (capture == nullptr)
            return 1;
        capture->AddConsole(FormatStringV(format, args));
        return capture->m_Echo ? 1 : 0;
    }
};

LogCapture::LogCapture()
{
    std::lock_guard<std::recursive_mutex> lock(gCaptureLock);
    m_Previous = gActiveCapture.load();
    m_PreviousPreprocessHook = reinterpret_cast<void*>(GetLogPreprocessHook());
    m_PreviousConsoleHook = reinterpret_cast<void*>(GetConsolePrintHook());
    m_PreviousFinalHook = reinterpret_cast<void*>(GetLogFinalHook());
    m_PreviousStackTraceLogType = GetStackTraceLogType();
    gActiveCapture.store(this);
    // The "Full" stack-trace type skips the preprocess hook, which gives entries their stack traces.
    if (m_PreviousStackTraceLogType == kStackTraceLogFull)
        SetStackTraceLogType(kStackTraceLogScriptOnly);
    SetLogFinalHook(&LogCaptureHooks::Final);
    SetConsolePrintHook(&LogCaptureHooks::Console);
}

LogCapture::~LogCapture()
{
    std::lock_guard<std::recursive_mutex> lock(gCaptureLock);
    // A preprocess hook that a test installed while capturing goes with the capture.
    SetLogPreprocessHook(reinterpret_cast<LogPreprocessHook>(m_PreviousPreprocessHook));
    SetLogFinalHook(reinterpret_cast<LogFinalHook>(m_PreviousFinalHook));
    SetConsolePrintHook(reinterpret_cast<ConsolePrintHook>(m_PreviousConsoleHook));
    SetStackTraceLogType(m_PreviousStackTraceLogType);
    gActiveCapture.store(m_Previous);
}

void LogCapture::AddEntry(CapturedLogEntry entry)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Entries.push_back(std::move(entry));
}

void LogCapture::AddConsole(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Console += text;
}

std::vector<CapturedLogEntry> LogCapture::Entries() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries;
}

std::vector<std::string> LogCapture::Messages() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> messages;
    for (const CapturedLogEntry& entry : m_Entries)
        messages.push_back(entry.message);
    return messages;
}

bool LogCapture::Contains(const std::string& message) const { return Count(message) > 0; }

bool LogCapture::ContainsSubstring(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const CapturedLogEntry& entry : m_Entries)
        if (entry.message.find(text) != std::string::npos)
            return true;
    return false;
}

int LogCapture::Count(const std::string& message) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    int count = 0;
    for (const CapturedLogEntry& entry : m_Entries)
        if (entry.message == message)
            ++count;
    return count;
}

size_t LogCapture::Size() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries.size();
}

std::string LogCapture::ConsoleText() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Console;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Entries.clear();
    m_Console.clear();
}
