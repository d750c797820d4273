#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/Runtime/Mono/MonoTestSupport.h"
#include "Tests/Support/LogCapture.h"

using System::Ref;

namespace Game
{
// Script code that fails and logs from inside calls the engine made.
class Talker : public System::Object
{
    ZORVO_CLASS(Talker, System::Object)
    static int32_t s_LogMode;

    static void Fail() { System::ThrowInvalidOperationException("boom"); }
    // Calls Fail directly, as script code calls script code, recording where it did so.
    static void CallFail()
    {
        System::RuntimeFrameScope frame(StaticClass()->FindMethod("Fail"), "Assets/Scripts/Talker.cs", 12);
        Fail();
    }
    static void Speak(int32_t times)
    {
        for (int32_t i = 0; i < times; ++i)
            LogMessage("hello", 0, "Assets/Scripts/Talker.cs", 30, s_LogMode, 0);
    }
    // The shape of a per-frame message: an instance method without parameters or result.
    void Update() { Speak(1); }
    // Logs from a worker thread that is attached to the runtime and runs script code.
    static void SpeakFromWorker()
    {
        std::thread worker([] {
            ScriptingThreadAttachCounted();
            System::RuntimeFrameScope frame(StaticClass()->FindMethod("Speak"));
            LogMessage("from worker", 0, "Assets/Scripts/Talker.cs", 31, kModeWarning, 0);
            ScriptingThreadDetachCounted();
        });
        worker.join();
    }
};
int32_t Talker::s_LogMode = kModeLog;
} // namespace Game

ZORVO_DEFINE_CLASS_IN(Game::Talker, "Assembly-CSharp.dll", "Game", "Talker")
{
    ZORVO_METHOD(Fail)
    ZORVO_METHOD(CallFail)
    ZORVO_METHOD(Speak)
    ZORVO_METHOD(SpeakFromWorker)
    ZORVO_METHOD(Update)
}

namespace
{
using Game::Talker;

Ref<System::Exception> Invoke(const char* method, void** args = nullptr)
{
    Ref<System::Exception> exception;
    System::RuntimeInvoke(Talker::StaticClass()->FindMethod(method), nullptr, args, &exception);
    return exception;
}

// The log's stack-trace hook for one test (the capture puts the previous hook back).
struct StackTraceTest : ::testing::Test
{
    LogCapture capture;
    StackTraceTest() { InstallLogStackTraceHook(); }
};

TEST_F(StackTraceTest, ExceptionEntryCarriesMessageAndStackOfTheThrow)
{
    Ref<System::Exception> exception = Invoke("CallFail");
    ASSERT_TRUE(exception.Get());
    capture.Clear();
    LogScriptingException(exception.Get(), 42, "");
    ASSERT_EQ(capture.Size(), 1u);
    const CapturedLogEntry entry = capture.Entries()[0];
    EXPECT_EQ(entry.message, "InvalidOperationException: boom");
    EXPECT_EQ(entry.mode, 0x20104);
    EXPECT_EQ(entry.instanceID, 42);
    EXPECT_EQ(entry.file, "currently not available on brelun");
    EXPECT_EQ(entry.line, -1);
    // Raw: the runtime's text of the frames at the throw, then the (empty) current stack.
    EXPECT_EQ(entry.detail, "at Game.Talker:Fail() in: Assets/Scripts/Talker.cs:12\nat Game.Talker:CallFail()\n");
    EXPECT_EQ(entry.stackTrace, "Game.Talker:Fail() (at Assets/Scripts/Talker.cs:12)\nGame.Talker:CallFail()\n");
}

TEST_F(StackTraceTest, ExtraTextGoesRightBeforeTheMessage)
{
    Ref<System::Exception> exception = Invoke("Fail");
    capture.Clear();
    LogScriptingException(exception.Get(), 0, "While loading: ");
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"While loading: InvalidOperationException: boom"});
}

TEST_F(StackTraceTest, FailedExtractionLogsOneErrorAndNoExceptionEntry)
{
    // The utility refuses a null exception with an argument error.
    LogScriptingException(nullptr, 7, "");
    ASSERT_EQ(capture.Size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Couldn't extract exception string from exception (another exception of "
                                            "class 'ArgumentException' was thrown while processing the stack trace)");
    EXPECT_EQ(capture.Entries()[0].mode, kModeError);
    EXPECT_EQ(capture.Entries()[0].instanceID, 0);
}

TEST_F(StackTraceTest, ScriptLogGetsTheCurrentStackWithTheCallersLocation)
{
    auto speak = [] {
        int32_t once = 1;
        void* args[1] = {&once};
        EXPECT_FALSE(Invoke("Speak", args).Get());
    };
    // Per-frame calls take the runtime's short way to the method; they are recorded all the same.
    auto update = [] {
        Ref<Talker> talker = System::NewUninitialized<Talker>();
        EXPECT_FALSE(System::RuntimeInvokeWithoutArguments(Talker::StaticClass()->FindMethod("Update"), talker.Get()).Get());
    };
    struct Case
    {
        std::function<void()> call;
        int mode;
        const char* raw;
        const char* processed;
    };
    const Case cases[] = {
        {speak, kModeLog, "Game.Talker:Speak(Int32)\n\n[Assets/Scripts/Talker.cs line 30]", "Game.Talker:Speak(Int32)\n"},
        // Without the location suffix.
        {speak, int(kModeLog) | int(kMayIgnoreLineNumber), "Game.Talker:Speak(Int32)\n", "Game.Talker:Speak(Int32)\n"},
        {update, int(kModeLog) | int(kMayIgnoreLineNumber), "Game.Talker:Update()\n", "Game.Talker:Update()\n"},
    };
    for (const Case& c : cases)
    {
        capture.Clear();
        Talker::s_LogMode = c.mode;
        c.call();
        ASSERT_EQ(capture.Size(), 1u);
        EXPECT_EQ(capture.Entries()[0].message, "hello");
        EXPECT_EQ(capture.Entries()[0].detail, c.raw);
        // The location line in brackets is not kept by the post-processing.
        EXPECT_EQ(capture.Entries()[0].stackTrace, c.processed);
    }
    Talker::s_LogMode = kModeLog;
}

TEST_F(StackTraceTest, EntriesWithoutScriptStackOrOffTheMainThreadCarryNone)
{
    struct Case
    {
        const char* name;
        std::function<void()> log;
    };
    const Case cases[] = {
        {"no script code running", [] { LogMessage("plain", 0, "a.cpp", 1, kModeLog, 0); }},
        {"flagged not to extract",
         [] {
             System::RuntimeFrameScope frame(Talker::StaticClass()->FindMethod("Speak"));
             LogMessage("plain", 0, "a.cpp", 1, int(kModeLog) | int(kDontExtractStacktrace), 0);
         }},
        {"worker thread", [] { EXPECT_FALSE(Invoke("SpeakFromWorker").Get()); }},
    };
    for (const Case& c : cases)
    {
        capture.Clear();
        c.log();
        ASSERT_EQ(capture.Size(), 1u) << c.name;
        EXPECT_EQ(capture.Entries()[0].stackTrace, "") << c.name;
        EXPECT_EQ(capture.Entries()[0].detail, "") << c.name;
    }
}

TEST(ScriptingManagerLookupTest, MissingClassesAndMethodsAreReportedByName)
{
    LogCapture capture;
    EXPECT_EQ(GetClassOrLog("ZorvoEngine.dll", "ZorvoEngine", "NoSuchClass"), nullptr);
    EXPECT_EQ(GetMethodOrLog("ZorvoEngine.dll", "ZorvoEngine", "StackTraceUtility", "NoSuchMethod"), nullptr);
    EXPECT_EQ(GetZorvoEngineClass("NoSuchClass", false), nullptr);
    // Optional classes are looked up quietly.
    EXPECT_EQ(GetZorvoEngineClass("NoSuchClass", true), nullptr);
    EXPECT_NE(GetMethodOrLog("ZorvoEngine.dll", "ZorvoEngine", "StackTraceUtility", "ExtractStackTrace"), nullptr);
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{
                  "Unable to find type [ZorvoEngine.dll]ZorvoEngine.NoSuchClass",
                  "Unable to find method NoSuchMethod in [ZorvoEngine.dll]ZorvoEngine.StackTraceUtility",
                  "Mono Class NoSuchClass couldn't be found! This might lead to random crashes later on!",
              }));
    for (const CapturedLogEntry& entry : capture.Entries())
        EXPECT_EQ(entry.mode, kModeError);
}

TEST(ScriptingManagerLookupTest, StartUpFindsWhatTheBridgeNeedsAndInstallsTheHook)
{
    LogCapture capture;
    MonoManager* manager = static_cast<MonoManager*>(ProduceObject(ClassID_MonoManager, 0, kMemBaseObject, 0));
    manager->m_AssemblyNames = {"ZorvoEngine.dll", "Assembly-CSharp.dll"};
    manager->PostLoad(0);
    EXPECT_EQ(GetLogPreprocessHook(), &LogStackTraceHook);
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{});
    EXPECT_NE(GetKnownScriptingClasses().extractStackTrace, nullptr);
    EXPECT_NE(GetKnownScriptingClasses().postprocessStacktrace, nullptr);
    DestroyObjectChecked(manager);
    EXPECT_EQ(GetLogPreprocessHook(), nullptr);
}
} // namespace
