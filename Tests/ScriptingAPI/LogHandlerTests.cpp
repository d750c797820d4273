// Script log handlers: every engine log entry reaches them once, with its log type, on the threads
// their kind allows.
#include "Platform/Managed/Exception.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace ZorvoEngine;
using System::Ref;
using System::String;

namespace
{
struct Received
{
    std::string who;
    std::string message;
    int type;
};

// Installs a scripting manager (the forwarder waits for one) and removes every handler afterwards.
class LogHandlers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Manager = static_cast<MonoManager*>(ProduceObject(ClassID_MonoManager, 0, kMemBaseObject, 0));
        m_Manager->m_AssemblyNames = GetScriptingAssemblyNames();
        SetManagerInSlot(kMonoManager, m_Manager);
    }
    void TearDown() override
    {
        Application::SetSingleLogHandler(nullptr);
        Application::s_LogCallbackHandler = nullptr;
        Application::s_LogCallbackHandlerThreaded = nullptr;
        Application::SetLogCallbackDefined(false, false);
        SetManagerInSlot(kMonoManager, nullptr);
        DestroyObjectChecked(m_Manager);
    }

    Ref<Application::LogCallback> Recorder(const char* who)
    {
        std::string name = who;
        return Application::LogCallback::New([this, name](Ref<String> message, Ref<String>, int32_t type) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Received.push_back({name, message->ToUtf8(), type});
        });
    }
    std::vector<Received> Take()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return std::exchange(m_Received, {});
    }

    MonoManager* m_Manager = nullptr;
    std::mutex m_Mutex;
    std::vector<Received> m_Received;
};
} // namespace

TEST_F(LogHandlers, EveryEntryArrivesWithItsType)
{
    LogCapture quiet;
    Application::AddLogHandler(Recorder("main"));
    Debug::LogWarning(String::New("careful"));
    Debug::LogError(String::New("broken"));
    Debug::Log(String::New("plain"));
    Debug::LogException(System::New<System::InvalidOperationException>(String::New("thrown")));
    Debug::Internal_Log(7, String::New("seven"), nullptr);
    Debug::Internal_Log(-1, String::New("minus"), nullptr);
    ErrorString("engine error");

    const std::vector<Received> got = Take();
    ASSERT_EQ(got.size(), 7u);
    const std::vector<int> types = {2, 0, 3, 4, 1, 1, 0};
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].type, types[i]) << got[i].message;
    EXPECT_EQ(got[0].message, "careful");
    EXPECT_EQ(got[6].message, "engine error");
}

TEST_F(LogHandlers, AHandlerDoesNotReceiveWhatItLogs)
{
    LogCapture quiet;
    int calls = 0;
    Application::AddLogHandler(Application::LogCallback::New([&calls](Ref<String>, Ref<String>, int32_t) {
        ++calls;
        Debug::Log(String::New("from the handler"));
    }));
    Debug::Log(String::New("outside"));
    EXPECT_EQ(calls, 1);
}

TEST_F(LogHandlers, ThreadsAndOrder)
{
    LogCapture quiet;
    Application::AddLogHandler(Recorder("main"));
    std::thread([] { LogString("from a worker"); }).join();
    EXPECT_TRUE(Take().empty());

    Application::AddThreadedLogHandler(Recorder("threaded"));
    std::thread([] { LogString("from a worker"); }).join();
    std::vector<Received> got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].who, "threaded");

    LogString("on the main thread");
    got = Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].who, "main");
    EXPECT_EQ(got[1].who, "threaded");
}

TEST_F(LogHandlers, RemovingAndReplacing)
{
    LogCapture quiet;
    Ref<Application::LogCallback> first = Recorder("first");
    Application::AddLogHandler(first);
    Application::RemoveLogHandler(first);
    LogString("dropped");
    EXPECT_TRUE(Take().empty());

    // The single handler replaces the one given before, whichever list it went to.
    Application::SetSingleLogHandler(Recorder("one"), true);
    Application::SetSingleLogHandler(Recorder("two"));
    LogString("hello");
    std::vector<Received> got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].who, "two");
    Application::SetSingleLogHandler(nullptr);
    LogString("nobody");
    EXPECT_TRUE(Take().empty());
}

TEST_F(LogHandlers, NothingIsForwardedBeforeTheScriptingManagerExists)
{
    LogCapture quiet;
    Application::AddLogHandler(Recorder("main"));
    SetManagerInSlot(kMonoManager, nullptr);
    LogString("too early");
    EXPECT_TRUE(Take().empty());
    SetManagerInSlot(kMonoManager, m_Manager);
    LogString("in time");
    EXPECT_EQ(Take().size(), 1u);
}

TEST(AdvertisingIdentifierCallback, CalledWhenSet)
{
    Application::InvokeAdvertisingIdentifierCallback(String::New("id"), true);
    std::string seen;
    Application::s_AdvertisingIdentifierCallback = Application::AdvertisingIdentifierCallback::New(
        [&seen](Ref<String> id, bool tracking) { seen = id->ToUtf8() + (tracking ? "+" : "-"); });
    Application::InvokeAdvertisingIdentifierCallback(String::New("id"), false);
    EXPECT_EQ(seen, "id-");
    Application::s_AdvertisingIdentifierCallback = nullptr;
}
