#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Utilities/Log.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct CallbackRecord
{
    std::string message;
    LogType type;
};
std::vector<CallbackRecord> gCallbackRecords;
void RecordingCallback(const std::string& message, const std::string&, LogType type)
{
    gCallbackRecords.push_back({message, type});
}

int gPreprocessCalls = 0;
void CountingPreprocess(const std::string&, std::string&, std::string& detail, int, std::string& file, int& line,
                        int, int)
{
    ++gPreprocessCalls;
    detail = "detail text";
    file = "Script.cs";
    line = 12;
}

// Sets a stack-trace type for one test and puts the default back.
struct StackTraceTypeScope
{
    explicit StackTraceTypeScope(int type) { SetStackTraceLogType(type); }
    ~StackTraceTypeScope() { SetStackTraceLogType(kStackTraceLogScriptOnly); }
};
}

TEST(Log, ModeToLogTypeAndConsoleLevel)
{
    struct Case { int mode; LogType type; int level; };
    const Case cases[] = {
        {0x1, kLogTypeError, 0},       {0x200, kLogTypeWarning, 2},   {0x4, kLogTypeLog, 3},
        {0x11, kLogTypeError, 0},      {0x8011, kLogTypeError, 0},    {0x20104, kLogTypeException, 3},
        {0x804, kLogTypeError, 3},     {0x2, kLogTypeAssert, 1},      {0x200000, kLogTypeAssert, 1},
        {0x80, kLogTypeWarning, 2},    {0x1000, kLogTypeWarning, 0},  {0x400, kLogTypeLog, 3},
        {0x100000, kLogTypeError, 0},  {0, kLogTypeLog, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(LogTypeForMode(c.mode), c.type) << std::hex << c.mode;
        EXPECT_EQ(ConsoleLevelForMode(c.mode), c.level) << std::hex << c.mode;
    }
}

TEST(Log, ErrorWithNumberPrintsDetailAndTwoLineLocation)
{
    LogCapture capture;
    SetLogPreprocessHook(&CountingPreprocess);
    LogMessage("Broken", 5, "file.cpp", 7, kError, 0);
    EXPECT_EQ(capture.ConsoleText(), "Broken\ndetail text \n(Error: 5 Filename: Script.cs Line: 12)\n\n");
}

TEST(Log, WarningAlwaysPrintsLocationEvenWithoutStackTraces)
{
    LogCapture capture;
    StackTraceTypeScope scope(kStackTraceLogNone);
    LogMessage("Careful", 0, "a.cpp", 3, kScriptingWarning, 0);
    EXPECT_EQ(capture.ConsoleText(), "Careful\n \n(Filename: a.cpp Line: 3)\n\n");
}

TEST(Log, LogLineWithoutStackTracesPrintsMessageOnly)
{
    LogCapture capture;
    StackTraceTypeScope scope(kStackTraceLogNone);
    LogMessage("Hello", 0, "a.cpp", 3, kLog, 0);
    EXPECT_EQ(capture.ConsoleText(), "Hello\n");
}

TEST(Log, LogMessageFinalWithoutDetailUsesOneLineFormats)
{
    LogCapture capture;
    LogMessageFinal("Plain", "", nullptr, 0, "f.cpp", 9, kError, 0);
    LogMessageFinal("Numbered", "", nullptr, 3, "f.cpp", 9, kError, 0);
    EXPECT_EQ(capture.ConsoleText(),
              "Plain (Filename: f.cpp Line: 9)\nNumbered (Error: 3 Filename: f.cpp Line: 9)\n");
}

TEST(Log, ScriptErrorReachesCallbackAsErrorButPrintsAtLogLevel)
{
    LogCapture capture;
    gCallbackRecords.clear();
    SetLogCallback(&RecordingCallback, false);
    int seenLevel = -1;
    static int* level = nullptr;
    level = &seenLevel;
    ConsolePrintHook previous = GetConsolePrintHook();
    SetConsolePrintHook([](int l, const char*, va_list) { *level = l; return 0; });
    LogMessage("Script problem", 0, "", 0, 0x804, 0);
    SetConsolePrintHook(previous);
    SetLogCallback(nullptr, false);
    ASSERT_EQ(gCallbackRecords.size(), 1u);
    EXPECT_EQ(gCallbackRecords[0].message, "Script problem");
    EXPECT_EQ(gCallbackRecords[0].type, kLogTypeError);
    EXPECT_EQ(seenLevel, 3);
}

TEST(Log, FullStackTraceTypeSkipsPreprocessHook)
{
    LogCapture capture;
    SetLogPreprocessHook(&CountingPreprocess);
    gPreprocessCalls = 0;
    SetStackTraceLogType(kStackTraceLogFull);
    LogMessage("x", 0, "", 0, kLog, 0);
    SetStackTraceLogType(kStackTraceLogScriptOnly);
    EXPECT_EQ(gPreprocessCalls, 0);
    LogMessage("y", 0, "", 0, kLog, 0);
    EXPECT_EQ(gPreprocessCalls, 1);
}

TEST(Log, CallbackFromOtherThreadOnlyWithFlag)
{
    LogCapture capture;
    gCallbackRecords.clear();
    SetLogCallback(&RecordingCallback, false);
    std::thread([] { LogMessage("from worker", 0, "", 0, kLog, 0); }).join();
    EXPECT_TRUE(gCallbackRecords.empty());
    SetLogCallback(&RecordingCallback, true);
    std::thread([] { LogMessage("from worker", 0, "", 0, kLog, 0); }).join();
    SetLogCallback(nullptr, false);
    EXPECT_EQ(gCallbackRecords.size(), 1u);
    EXPECT_NE(capture.ConsoleText().find("from worker"), std::string::npos);
}

TEST(Log, EntryLoggedWhileLoggingIsDropped)
{
    LogCapture capture;
    gCallbackRecords.clear();
    SetLogCallback([](const std::string& message, const std::string&, LogType) {
        gCallbackRecords.push_back({message, kLogTypeLog});
        LogMessage("nested", 0, "", 0, kLog, 0);
    }, false);
    LogMessage("outer", 0, "", 0, kLog, 0);
    SetLogCallback(nullptr, false);
    ASSERT_EQ(gCallbackRecords.size(), 1u);
    EXPECT_EQ(gCallbackRecords[0].message, "outer");
    EXPECT_EQ(capture.ConsoleText().find("nested\n \n"), std::string::npos);
}

TEST(Log, LogMessageOnceRemembersInstanceModeAndMessage)
{
    LogCapture capture;
    // Without the remembered set every entry is logged.
    LogMessageOnce("repeat", kError, 1);
    LogMessageOnce("repeat", kError, 1);
    EXPECT_EQ(capture.Count("repeat"), 2);
    capture.Clear();

    InitializeLogMessagesOnce();
    LogMessageOnce("repeat", kError, 1);
    LogMessageOnce("repeat", kError, 1);
    EXPECT_EQ(capture.Count("repeat"), 1);
    LogMessageOnce("repeat", kError, 2);
    LogMessageOnce("repeat", kScriptingWarning, 1);
    LogMessageOnce("repeat!", kError, 1);
    EXPECT_EQ(capture.Count("repeat"), 3);
    ClearLogMessagesOnce();
    LogMessageOnce("repeat", kError, 1);
    EXPECT_EQ(capture.Count("repeat"), 4);
    CleanupLogMessagesOnce();
    auto entries = capture.Entries();
    EXPECT_EQ(entries.back().instanceID, 1);
    EXPECT_EQ(entries.back().mode, kError);
}

TEST(Log, ConsolePrintLinesCutsLongLines)
{
    LogCapture capture;
    std::string text(2500, 'x');
    ConsolePrintLines(text.c_str(), -1);
    EXPECT_EQ(capture.ConsoleText(),
              std::string(1023, 'x') + "\n" + std::string(1023, 'x') + "\n" + std::string(454, 'x') + "\n");
    capture.Clear();
    ConsolePrintLines("\r\n\nfirst\r\n\r\nsecond\nthird", 3);
    EXPECT_EQ(capture.ConsoleText(), "fir\nst\nsec\nond\nthi\nrd\n");
}

TEST(Log, ShortFormsCarryModeAndObject)
{
    LogCapture capture;
    ErrorStringObject("bad object", 42);
    WarningString("warned");
    LogString("said");
    auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].mode, kError);
    EXPECT_EQ(entries[0].instanceID, 42);
    EXPECT_EQ(entries[1].mode, 0x200);
    EXPECT_EQ(entries[2].mode, 4);
}

TEST(StringFormat, CutsAtBufferSize)
{
    std::string longText(20000, 'a');
    EXPECT_EQ(FormatString("%s", longText.c_str()).size(), 10239u);
    EXPECT_EQ(Format("%d of %d", 1, 2), "1 of 2");
}
