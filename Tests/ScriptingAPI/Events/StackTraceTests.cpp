#include "ScriptingAPI/Attributes/StackTraceUtility.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include "Platform/Managed/Runtime.h"

#include <gtest/gtest.h>

namespace
{
using namespace System;
const bool g_StackTraceRuntimeReady = (RuntimeIsInitialized() || (RuntimeInitialize("Brelun Root Domain"), true));
using ZorvoEngine::StackTraceUtility;

std::string Utf8(const Ref<String>& s)
{
    std::string out;
    for (char16_t c : s->View())
        out.push_back(static_cast<char>(c));
    return out;
}

// Sets the stored stack text of an exception as the runtime would when it is thrown.
Ref<Exception> WithTrace(Ref<Exception> e, const char* trace)
{
    e->_stackTrace = String::New(trace);
    return e;
}

struct ProjectFolderReset
{
    ~ProjectFolderReset() { StackTraceUtility::SetProjectFolder(nullptr); }
};

TEST(StackTraceUtility, PostprocessTable)
{
    ProjectFolderReset reset;
    StackTraceUtility::SetProjectFolder(String::New("/home/dev/Game/"));
    struct Case
    {
        const char* input;
        bool strip;
        const char* expected;
    };
    const Case cases[] = {
        {"\n", true, ""},
        {"", true, ""},
        {"  at Game.Player:Jump () [0x00012] in: /home/dev/Game/Assets\\Player.cs:40  ", true,
         "Game.Player:Jump () (at Assets/Player.cs:40)\n"},
        {"at Game.Player:Jump () in <filename unknown>:0", true, "Game.Player:Jump ()\n"},
        {"at ZorvoEngine.Debug:Internal_Log (int)\nat Game.A:B ()", true, "Game.A:B ()\n"},
        {"at Game.A:B ()\nat ZorvoEngine.SetupCoroutine:InvokeMember ()\nat Game.C:D ()", true, "Game.A:B ()\n"},
        {"at Game.A:B ()\nat ZorvoEngine.SetupCoroutine:InvokeMember ()\nat Game.C:D ()", false,
         "Game.A:B ()\nZorvoEngine.SetupCoroutine:InvokeMember ()\nGame.C:D ()\n"},
        // Of two system frames in a row the first goes; the last kept one loses its location.
        {"at ZorvoEngine.Debug:Log (object) (at x.cs:1)\nat ZorvoEngine.Logger:Log (object) (at y.cs:2)\nat Game.A:B ()",
         true, "ZorvoEngine.Logger:Log (object)\nGame.A:B ()\n"},
        {"at Game.A:B ()\n(wrapper managed-to-native) Game.A:C ()\n[0x1]\nat Game.E:F ()", true,
         "Game.A:B ()\nGame.E:F ()\n"},
        {"[0x1]", false, "[0x1]\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(StackTraceUtility::PostprocessStacktrace(String::New(c.input), c.strip)), c.expected)
            << c.input;
    EXPECT_EQ(Utf8(StackTraceUtility::PostprocessStacktrace(nullptr, true)), "");
}

TEST(StackTraceUtility, SystemFrameNeedsAString)
{
    EXPECT_TRUE(StackTraceUtility::IsSystemFrame(String::New("at System.String:Concat ()")));
    EXPECT_FALSE(StackTraceUtility::IsSystemFrame(String::New("at Game.A:B ()")));
    EXPECT_THROW(StackTraceUtility::IsSystemFrame(New<Exception>()), ManagedException);
}

TEST(StackTraceUtility, ExceptionTextOfAChain)
{
    Ref<Exception> inner = WithTrace(New<InvalidOperationException>(String::New("inner broke")), "Game.A:B ()");
    Ref<Exception> outer =
        WithTrace(New<ZorvoEngine::ZorvoException>(String::New("outer broke"), inner), "Game.C:D ()");
    Ref<String> message, stack;
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, message, stack);
    EXPECT_EQ(Utf8(message), "InvalidOperationException: inner broke");
    EXPECT_EQ(Utf8(stack), "Game.A:B ()\nRethrow as ZorvoException: outer broke\nGame.C:D ()\n");
    EXPECT_EQ(Utf8(StackTraceUtility::ExceptionText(outer)),
              "InvalidOperationException: inner broke\nGame.A:B ()\nRethrow as ZorvoException: outer broke\n"
              "Game.C:D ()\n");
}

TEST(StackTraceUtility, WhiteSpaceMessageGivesTheTypeNameAlone)
{
    Ref<String> message, stack;
    StackTraceUtility::ExtractStringFromExceptionInternal(New<Exception>(String::New(" \t ")), message, stack);
    EXPECT_EQ(Utf8(message), "Exception");
    EXPECT_EQ(Utf8(stack), "\n");
}

TEST(StackTraceUtility, NullOrNonExceptionIsAnArgumentError)
{
    Ref<String> message, stack;
    for (Ref<Object> bad : {Ref<Object>(), Ref<Object>(String::New("x"))})
    {
        try
        {
            StackTraceUtility::ExtractStringFromExceptionInternal(bad, message, stack);
            ADD_FAILURE();
        }
        catch (const ManagedException& e)
        {
            EXPECT_STREQ(e.Get()->GetClass()->name, "ArgumentException");
        }
    }
}

TEST(StackTraceUtility, FormatFramesWithLocationsAndProjectFolder)
{
    ProjectFolderReset reset;
    StackTraceUtility::SetProjectFolder(String::New("/proj/"));
    const MethodDef* method = StackTraceUtility::StaticClass()->FindMethod("IsSystemFrame");
    ASSERT_NE(method, nullptr);
    std::vector<ZorvoEngine::StackFrameInfo> frames(4);
    frames[0] = {method, StackTraceUtility::StaticClass(), {"Object"}, "/proj/Assets/A.cs", 12};
    frames[1] = {nullptr, StackTraceUtility::StaticClass(), {}, "x.cs", 1}; // no method: skipped
    frames[2] = {method, StackTraceUtility::StaticClass(), {"Int32", "String"}, "", 0};
    ClassInfo debugClass;
    debugClass.name = "Debug";
    debugClass.namespaze = "ZorvoEngine";
    frames[3] = {method, &debugClass, {}, "Debug.cs", 7};
    EXPECT_EQ(Utf8(StackTraceUtility::FormatFrames(frames)),
              "ZorvoEngine.StackTraceUtility:IsSystemFrame(Object) (at Assets/A.cs:12)\n"
              "ZorvoEngine.StackTraceUtility:IsSystemFrame(Int32, String)\n"
              "ZorvoEngine.Debug:IsSystemFrame()\n");
}

TEST(StackTraceUtility, BridgeFindsTheExtractionByName)
{
    ZorvoEngine::RegisterScriptingAttributeClasses();
    const MethodDef* m = StackTraceUtility::StaticClass()->FindMethod("ExtractStringFromExceptionInternal");
    ASSERT_NE(m, nullptr);
    Ref<Exception> e = WithTrace(New<Exception>(String::New("boom")), "Game.A:B ()");
    Ref<String> message, stack;
    void* args[] = {e.Get(), &message, &stack};
    Ref<Exception> raised;
    RuntimeInvoke(m, nullptr, args, &raised);
    EXPECT_FALSE(raised.Get());
    EXPECT_EQ(Utf8(message), "Exception: boom");
    EXPECT_EQ(Utf8(stack), "Game.A:B ()\n");
}
} // namespace
