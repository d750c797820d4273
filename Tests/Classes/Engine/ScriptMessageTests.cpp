// Native-to-script messages delivered by the engine's frame step, over a started engine.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Engine/ScriptMessageQueue.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tools/SampleData/SampleData.h"
#include "Tests/Classes/Engine/ShellEngineTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

using System::Ref;

namespace
{
std::vector<std::string> gReceived;

// The console text without the lines of the lighting workers' start-up, which their own threads
// print at any time after the engine starts.
std::string ConsoleTextOfThisRun(const LogCapture& capture)
{
    const std::string text = capture.ConsoleText();
    std::string kept;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        const bool lighting = line.rfind("  Thread -> id: ", 0) == 0 ||
                              (line.rfind("Setting up ", 0) == 0 && line.find(" worker threads for Enlighten.") != std::string::npos);
        if (!lighting)
            kept += line;
        start = end;
    }
    return kept;
}

std::string Describe(const Ref<System::Object>& value)
{
    if (value.Get() == nullptr)
        return "null";
    if (auto text = System::As<System::String>(value); text.Get() != nullptr)
        return "'" + ScriptingStringToUtf8(text.Get()) + "'";
    if (value->GetClass() == System::TypeTraits<int32_t>::Class())
        return std::to_string(System::Unbox<int32_t>(value));
    if (value->GetClass() == System::TypeTraits<float>::Class())
        return std::to_string(System::Unbox<float>(value));
    if (auto array = System::As<System::Array<Ref<System::Object>>>(value); array.Get() != nullptr)
    {
        std::string out = "[";
        for (int32_t i = 0; i < array->GetLength(); ++i)
            out += (i > 0 ? "," : "") + Describe((*array)[i]);
        return out + "]";
    }
    return "?";
}

class NativeReceiver : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(NativeReceiver, ZorvoEngine::MonoBehaviour)
    void OnReply(Ref<System::Object> value) { gReceived.push_back("reply " + Describe(value)); }
    void OnRequeue(Ref<System::Object> value)
    {
        gReceived.push_back("requeue " + Describe(value));
        QueueScriptMessage("Receiver", "OnReply", "again");
    }
    void OnDestroyMe(Ref<System::Object>)
    {
        gReceived.push_back("destroy");
        auto* native = dynamic_object_cast<::MonoBehaviour>(FindObjectInRegistry(GetInstanceID()));
        DestroyObjectChecked(&native->GetGameObject());
    }
};

class SecondReceiver : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(SecondReceiver, ZorvoEngine::MonoBehaviour)
    void OnReply(Ref<System::Object> value) { gReceived.push_back("second " + Describe(value)); }
    void OnDestroyMe(Ref<System::Object>) { gReceived.push_back("second destroy"); }
};
}

#define SCRIPTS "Assembly-CSharp.dll"
ZORVO_DEFINE_CLASS_IN(NativeReceiver, SCRIPTS, "", "NativeReceiver")
{
    ZORVO_METHOD(OnReply)
    ZORVO_METHOD(OnRequeue)
    ZORVO_METHOD(OnDestroyMe)
}
ZORVO_DEFINE_CLASS_IN(SecondReceiver, SCRIPTS, "", "SecondReceiver")
{
    ZORVO_METHOD(OnReply)
    ZORVO_METHOD(OnDestroyMe)
}

namespace
{
Zorvo::GameObject* NewReceiver(const char* name, bool second)
{
    Zorvo::GameObject* go = CreateGameObjectWithHideFlags(name, false, 0, "Transform", nullptr);
    for (System::ClassInfo* klass : {NativeReceiver::StaticClass(), second ? SecondReceiver::StaticClass() : nullptr})
    {
        if (klass == nullptr)
            continue;
        if (FindMonoScriptForClass(klass) == nullptr)
            CreateMonoScriptForClass(klass);
        AddComponent(*go, ClassID_MonoBehaviour, klass);
    }
    go->Activate();
    return go;
}

ScriptMessage Message(const char* object, const char* method, ScriptMessageValue value)
{
    return ScriptMessage{object, method, std::move(value)};
}

ScriptMessageValue Integer(int v)
{
    ScriptMessageValue value;
    value.type = ScriptMessageValue::kInteger;
    value.integer = v;
    return value;
}

void Check(bool condition, const char* text)
{
    if (!condition)
    {
        std::fprintf(stderr, "check failed: %s\n", text);
        for (const std::string& r : gReceived)
            std::fprintf(stderr, "  received: %s\n", r.c_str());
        std::exit(2);
    }
}
#define CHECK(condition) Check((condition), #condition)

class ScriptMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = NewTestFolder("zorvo-messages");
        ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", SampleDataOptions{}));
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::string root;
};
}

TEST_F(ScriptMessageTest, MessagesReachTheNamedObjectsScriptsAtTheNextFrame)
{
    auto child = [this] {
        StartShellEngineForTests(root + "/Data");
        NewReceiver("Receiver", true);
        Zorvo::GameObject* parent = CreateGameObjectWithHideFlags("Parent", false, 0, "Transform", nullptr);
        parent->Activate();
        Zorvo::GameObject* nested = NewReceiver("Child", false);
        static_cast<Transform*>(nested->GetTransform())->SetParent(static_cast<Transform*>(parent->GetTransform()));

        QueueScriptMessage("Receiver", "OnReply", "first");
        QueueScriptMessage("Receiver", "OnReply", "second");
        CHECK(gReceived.empty());
        RunShellFrameForTests();
        // Both behaviours with the method, in component order; messages in queued order.
        CHECK((gReceived == std::vector<std::string>{"reply 'first'", "second 'first'", "reply 'second'",
                                                      "second 'second'"}));

        // A leading "/" looks the name up as a path from a root.
        gReceived.clear();
        QueueScriptMessage("/Parent/Child", "OnReply", "path");
        RunShellFrameForTests();
        CHECK((gReceived == std::vector<std::string>{"reply 'path'"}));

        // Values of every kind; arrays nest.
        gReceived.clear();
        ScriptMessageValue floatValue;
        floatValue.type = ScriptMessageValue::kFloat;
        floatValue.floatValue = 0.5f;
        ScriptMessageValue inner;
        inner.type = ScriptMessageValue::kArray;
        inner.array = {Integer(7), ScriptMessageValue()};
        ScriptMessageValue outer;
        outer.type = ScriptMessageValue::kArray;
        outer.array = {Integer(1), inner};
        const ScriptMessage batch[] = {Message("/Parent/Child", "OnReply", Integer(42)),
                                       Message("/Parent/Child", "OnReply", floatValue),
                                       Message("/Parent/Child", "OnReply", outer),
                                       Message("/Parent/Child", "OnReply", ScriptMessageValue())};
        AppendScriptMessages(GetScriptMessageQueue(), 4, batch);
        RunShellFrameForTests();
        CHECK((gReceived == std::vector<std::string>{"reply 42", "reply 0.500000", "reply [1,[7,null]]",
                                                      "reply null"}));
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ScriptMessageTest, UnknownObjectsAndMethodsAreReportedOnce)
{
    auto child = [this] {
        StartShellEngineForTests(root + "/Data");
        NewReceiver("Receiver", true);
        Zorvo::GameObject* sleeping = NewReceiver("Sleeping", false);
        sleeping->SetActive(false);
        LogCapture capture;
        QueueScriptMessage("Nobody", "OnReply", "x");
        QueueScriptMessage("", "OnReply", "x");
        QueueScriptMessage("Receiver", "OnMissing", "x");
        QueueScriptMessage("Sleeping", "OnReply", "x");
        RunShellFrameForTests();
        CHECK(gReceived.empty());
        CHECK(ConsoleTextOfThisRun(capture) == "SendMessage: object Nobody not found!\n"
                                       "SendMessage: object  not found!\n"
                                       "SendMessage: object Receiver does not have receiver for function OnMissing!\n"
                                       "SendMessage: object Sleeping not found!\n");
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ScriptMessageTest, MessagesQueuedWhileDeliveringAndDestroyedReceivers)
{
    auto child = [this] {
        StartShellEngineForTests(root + "/Data");
        NewReceiver("Receiver", false);
        Zorvo::GameObject* doomed = NewReceiver("Doomed", true);
        int doomedID = doomed->GetInstanceID();
        LogCapture capture;
        QueueScriptMessage("Receiver", "OnRequeue", "once");
        QueueScriptMessage("Doomed", "OnDestroyMe", "");
        RunShellFrameForTests();
        // The message queued by a script joins the same pass; the destroyed object's second
        // behaviour hears nothing, and no receiver message is printed.
        CHECK((gReceived == std::vector<std::string>{"requeue 'once'", "destroy", "reply 'again'"}));
        CHECK(FindObjectInRegistry(doomedID) == nullptr);
        CHECK(ConsoleTextOfThisRun(capture).empty());
        CHECK(GetScriptMessageQueue().messages.empty());
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}
