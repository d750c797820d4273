// Web service tasks: the request against a loopback server (answer and failure), the waiting-window
// hooks, and results handed over by the platform side through the receiver.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/TaskRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Loading/EngineAssetSource.h"
#include "Game/WebApi/WebApiTask.h"
#include "Classes/Engine/iPhoneWWW.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/WebRequest/WWW.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace Game;
using System::Ref;

namespace WebApiTaskTestTypes
{
class RecordingTask : public WebApiTask
{
    ZORVO_CLASS(RecordingTask, WebApiTask)

    void OnFailed() override { calls.push_back("failed"); }
    void OnMessage(const Ref<System::String>& text) override
    {
        calls.push_back("message:" + (text.Get() != nullptr ? text->ToUtf8() : std::string("<null>")));
        HideWaitWindow();
    }
    void OnLog(const Ref<System::String>& text) override { calls.push_back("log:" + text->ToUtf8()); }

    std::vector<std::string> calls;
};
} // namespace WebApiTaskTestTypes
ZORVO_DEFINE_CLASS_IN(WebApiTaskTestTypes::RecordingTask, "Tests", "Game", "RecordingWebApiTask") {}

namespace
{
using WebApiTaskTestTypes::RecordingTask;
using WebApiTaskEvent = RecordingGameUi::WindowEvent;

class WebApiTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        InstallWebRequestPlatform();
        WebApiManager::ResetForTests();
        AssetSource::Install(&EngineAssetSource::Shared());
        WebApiTask::SetEndpoint(server.URL("/api"));
    }
    void TearDown() override
    {
        AssetSource::Install(nullptr);
        SetWebRequestFactory(nullptr);
        GetPlayerLoopCallbacks().webStreamsUpdate = nullptr;
        WebApiTask::SetEndpoint({});
        WebApiManager::ResetForTests();
    }
    // Runs frames until the task's request has ended (state 2) or a bound is reached.
    void WebApiTaskRunRequest()
    {
        for (int i = 0; i < 500 && WebApiManager::State() != 2; ++i)
        {
            // The platform's run loop and the per-frame stream update, then the routines.
            ios::RunLoopRunOnce(0.01);
            if (GetPlayerLoopCallbacks().webStreamsUpdate)
                GetPlayerLoopCallbacks().webStreamsUpdate();
            BehaviourTest::Frame();
        }
    }

    LoopbackHttpServer server;
    RecordingGameUi ui;
};

TEST_F(WebApiTaskTest, AnAnswerReachesTheMessageHookAndAFailureTheFailureHook)
{
    server.AddHandler("/api", [](const CapturedHttpRequest& r) {
        LoopbackHttpServer::Reply reply;
        reply.body = "answer " + r.query;
        return reply;
    });
    Ref<RecordingTask> task = System::New<RecordingTask>();
    task->ShowWaitWindow();
    task->Send(42);
    EXPECT_EQ(WebApiManager::Current().Get(), task.Get());
    EXPECT_EQ(WebApiManager::State(), 1);
    WebApiTaskRunRequest();
    ASSERT_EQ(WebApiManager::State(), 2);
    EXPECT_EQ(task->calls, std::vector<std::string>({"message:answer arg=42"}));
    EXPECT_FALSE(ui.IsShown(WebApiTask::kWaitWindow));

    struct Case
    {
        const char* name;
        std::string endpoint;
    } cases[] = {
        {"error status", server.URL("/missing")},
        {"no server", "http://127.0.0.1:1/api"},
        {"no endpoint", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.AddStatus("/missing", 500, "broken");
        WebApiTask::SetEndpoint(c.endpoint);
        Ref<RecordingTask> failing = System::New<RecordingTask>();
        failing->Send(7);
        WebApiTaskRunRequest();
        EXPECT_EQ(failing->calls, std::vector<std::string>({"failed"}));
        WebApiManager::ResetForTests();
    }
}

TEST_F(WebApiTaskTest, TheWaitingWindowOpensAndClosesOnlyOnce)
{
    Ref<RecordingTask> task = System::New<RecordingTask>();
    task->HideWaitWindow();
    EXPECT_EQ(ui.CountEvents(WebApiTaskEvent::kClose, WebApiTask::kWaitWindow), 0);
    task->ShowWaitWindow();
    task->ShowWaitWindow();
    EXPECT_EQ(ui.CountEvents(WebApiTaskEvent::kOpen, WebApiTask::kWaitWindow), 1);
    EXPECT_TRUE(ui.IsShown(WebApiTask::kWaitWindow));
    task->HideWaitWindow();
    task->HideWaitWindow();
    EXPECT_EQ(ui.CountEvents(WebApiTaskEvent::kClose, WebApiTask::kWaitWindow), 1);
}

TEST_F(WebApiTaskTest, ResultsFromThePlatformSideReachTheTaskInProgress)
{
    // Without a task in progress only the state changes.
    Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("WebApi"));
    Ref<WebApiCallbackReceiver> receiver = go->AddComponent<WebApiCallbackReceiver>();
    receiver->OnEmptyResult();
    EXPECT_EQ(WebApiManager::State(), 3);

    Ref<RecordingTask> task = System::New<RecordingTask>();
    WebApiManager::SetCurrent(task);
    task->ShowWaitWindow();
    receiver->OnTextResult(System::String::New("paid"));
    receiver->OnEmptyResult();
    EXPECT_EQ(task->calls,
              std::vector<std::string>({"message:paid", std::string("log:").append(WebApiManager::kEmptyResultText)}));
    EXPECT_FALSE(ui.IsShown(WebApiTask::kWaitWindow));
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(go.Get()));
    BehaviourTest::Frame();
}

// A table-driven task sends the condition value of its task row: the answer shows as a notice, a
// failure as the message box, and a missing row does nothing at all.
TEST_F(WebApiTaskTest, TableTasksSendTheirRowsValue)
{
    server.AddHandler("/api", [](const CapturedHttpRequest& r) {
        LoopbackHttpServer::Reply reply;
        reply.body = "done " + r.query;
        return reply;
    });
    Ref<System::Array<TaskRow>> rows = System::Array<TaskRow>::New(1);
    rows->Data()[0].id = 12;
    rows->Data()[0].param = 3456;
    ConfigTables::FillTaskRows(rows);
    Ref<System::Array<TextRow>> texts = System::Array<TextRow>::New(2);
    texts->Data()[0] = TextRow{TableApiTask::kFailureTitleText, System::String::New("Title")};
    texts->Data()[1] = TextRow{TableApiTask::kFailureBodyText, System::String::New("Try later")};
    ConfigTables::FillTextRows(texts);

    Ref<TableApiTask> task = System::New<TableApiTask>();
    task->Start(99);
    BehaviourTest::Frame();
    EXPECT_FALSE(task->IsBusy());
    EXPECT_EQ(WebApiManager::State(), 0);
    EXPECT_TRUE(ui.events.empty());

    task->Start(12);
    EXPECT_TRUE(task->IsBusy());
    EXPECT_TRUE(ui.IsShown(WebApiTask::kWaitWindow));
    WebApiTaskRunRequest();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "done arg=3456");
    EXPECT_EQ(ui.messages[0].type, kMessageNotice);
    EXPECT_FALSE(ui.IsShown(WebApiTask::kWaitWindow));
    task->ClearBusy();
    EXPECT_FALSE(task->IsBusy());

    WebApiManager::ResetForTests();
    WebApiTask::SetEndpoint(server.URL("/missing"));
    server.AddStatus("/missing", 500, "broken");
    task->Start(12);
    WebApiTaskRunRequest();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "Title");
    EXPECT_EQ(ui.dialogs[0].body, "Try later");
    EXPECT_EQ(ui.dialogs[0].button, "");
    EXPECT_FALSE(ui.dialogs[0].onButton);
    EXPECT_EQ(ui.dialogs[0].mode, TableApiTask::kFailureContentMode);
    EXPECT_FALSE(ui.IsShown(WebApiTask::kWaitWindow));
    ConfigTables::FillTaskRows(nullptr);
}

const bool gWebApiTaskTestRegistered = BehaviourTest::AddClassRegistration([] { RegisterWebApiScripts(); });
} // namespace
