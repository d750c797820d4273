#pragma once
// Records every log entry and all console text while alive, instead of printing them, so tests can
// assert exact message texts, modes, context objects and stack traces. Entries arrive through the
// log's final hook, so entries written straight to LogMessageFinal are seen as well as those of
// LogMessage (after its preprocess hook, which stays in place); console text arrives through the
// console hook. Previous hooks and settings are restored on destruction. Captures nest: the
// innermost one is active.

#include <mutex>
#include <string>
#include <vector>

struct CapturedLogEntry
{
    std::string message;
    int errorNum = 0;
    int mode = 0;
    int instanceID = 0;
    std::string stackTrace; // the processed stack trace the entry was written with
    std::string detail;     // the raw stack trace (or other detail text)
    std::string file;
    int line = 0;
};

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedLogEntry> Entries() const;
    // Messages only, in order.
    std::vector<std::string> Messages() const;
    // True when any entry's message equals the text exactly.
    bool Contains(const std::string& message) const;
    // True when any entry's message contains the text.
    bool ContainsSubstring(const std::string& text) const;
    // Number of entries whose message equals the text.
    int Count(const std::string& message) const;
    size_t Size() const;
    std::string ConsoleText() const;
    void Clear();

    // Also pass console text on to standard output (off by default).
    void SetEcho(bool echo) { m_Echo = echo; }

private:
    friend struct LogCaptureHooks;
    void AddEntry(CapturedLogEntry entry);
    void AddConsole(const std::string& text);

    mutable std::mutex m_Mutex;
    std::vector<CapturedLogEntry> m_Entries;
    std::string m_Console;
    bool m_Echo = false;
    LogCapture* m_Previous;
    void* m_PreviousPreprocessHook;
    void* m_PreviousConsoleHook;
    void* m_PreviousFinalHook;
    int m_PreviousStackTraceLogType;
};
