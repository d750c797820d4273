// Coroutines waiting for web requests and engine operations, and the script side of web requests
// (over a request stand-in installed as the platform's).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Managed/Runtime.h"
#include "Runtime/AssetBundles/AssetBundleCreateRequest.h"
#include "Platform/Managed/Text.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/WebRequest/WWW.h"
#include "ScriptingAPI/Bindings/AsyncOperationBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Web/WebBindings.h"
#include "Tests/Runtime/Mono/MonoTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Web/HeldDownload.h"

using System::Ref;
using System::String;

namespace
{
// A request whose state the test sets.
class StandInRequest : public HeldDownload
{
public:
    StandInRequest(const char* url, const HeaderTable& headers) : headers(headers)
    {
        this->url = url;
        ++Live();
    }
    ~StandInRequest() override { --Live(); }
    static int& Live()
    {
        static int live = 0;
        return live;
    }
    static StandInRequest*& Last()
    {
        static StandInRequest* last = nullptr;
        return last;
    }
    void Abort() override
    {
        aborted = true;
        done = true;
    }
    float GetProgress() override { return done ? 1.0f : 0.5f; }

    HeaderTable headers;
    bool aborted = false;
};

WWW* MakeStandInRequest(const char* url, const void*, int32_t, const HeaderTable& headers, bool, uint64_t, uint64_t, uint32_t)
{
    StandInRequest* request = new StandInRequest(url, headers);
    StandInRequest::Last() = request;
    return request;
}

// A queued engine operation with nothing to do on the loading thread.
class IdleOperation : public PreloadManagerOperation
{
public:
    void Perform() override { m_Progress = 1.0f; }
};

Ref<ZorvoEngine::AsyncOperation> HandleOf(::AsyncOperation* operation)
{
    Ref<ZorvoEngine::AsyncOperation> handle = System::NewUninitialized<ZorvoEngine::AsyncOperation>();
    operation->Retain();
    handle->m_Ptr = operation;
    return handle;
}

class Downloader : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Downloader, ZorvoEngine::MonoBehaviour)
    Ref<System::IEnumerator> WaitFor(Ref<System::Object> yielded, std::string name)
    {
        Trace().push_back(name + ":wait");
        co_yield yielded;
        Trace().push_back(name + ":done");
    }
};
} // namespace
ZORVO_DEFINE_CLASS_IN(Downloader, "Assembly-CSharp.dll", "", "Downloader") {}

namespace
{
class AsyncYieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static bool registered = false;
        if (!registered)
        {
            ZorvoEngine::RegisterWebInternalCalls();
            // Handles give their operations back through these when they go.
            ZorvoEngine::RegisterAsyncOperationInternalCalls();
            registered = true;
        }
        SetWebRequestFactory(&MakeStandInRequest);
        Trace().clear();
        go = CreateGameObjectWithHideFlags("Downloader", false, 0, "Transform", nullptr);
        if (FindMonoScriptForClass(Downloader::StaticClass()) == nullptr)
            CreateMonoScriptForClass(Downloader::StaticClass());
        behaviour = static_cast<MonoBehaviour*>(AddComponent(*go, ClassID_MonoBehaviour, Downloader::StaticClass()));
        go->Activate();
        goInstanceID = go->GetInstanceID();
        self = static_cast<Downloader*>(behaviour->GetInstance());
    }
    void TearDown() override
    {
        if (Object* object = FindObjectInRegistry(goID()))
            DestroyObjectChecked(object);
        GetDelayedCallManager()->ClearAll();
        SetWebRequestFactory(nullptr);
    }
    // Kept from set-up: a test may have destroyed the game object.
    int goID() const { return goInstanceID; }

    Zorvo::GameObject* go = nullptr;
    int goInstanceID = 0;
    MonoBehaviour* behaviour = nullptr;
    Downloader* self = nullptr;
};

using Texts = std::vector<std::string>;

// The coroutine goes on in the first frame after the request is done; a disposed request only asks
// the platform to stop, and the engine request goes once the wait is over.
TEST_F(AsyncYieldTest, CoroutinesWaitForWebRequests)
{
    Ref<ZorvoEngine::WWW> www = ZorvoEngine::WWW::New(String::New("http://127.0.0.1/a"));
    StandInRequest* request = StandInRequest::Last();
    self->StartCoroutine(self->WaitFor(www, "www"));
    Frame();
    Frame();
    EXPECT_EQ(TakeTrace(), (Texts{"www:wait", "-", "-"}));
    request->done = true;
    Frame();
    EXPECT_EQ(TakeTrace(), (Texts{"www:done", "-"}));

    const int before = StandInRequest::Live();
    Ref<ZorvoEngine::WWW> second = ZorvoEngine::WWW::New(String::New("http://127.0.0.1/b"));
    StandInRequest* secondRequest = StandInRequest::Last();
    self->StartCoroutine(self->WaitFor(second, "second"));
    second->Dispose();
    EXPECT_TRUE(secondRequest->aborted);
    EXPECT_EQ(StandInRequest::Live(), before + 1); // the wait still holds it
    Frame();
    EXPECT_EQ(TakeTrace(), (Texts{"second:wait", "second:done", "-"}));
    EXPECT_EQ(StandInRequest::Live(), before);
    www->Dispose();
    EXPECT_EQ(StandInRequest::Live(), before - 1);
}

// An operation resumes its coroutine when the preload manager completes it; a second coroutine
// yielding it is refused and goes on in the next frame; one that is already done resumes the coroutine in the next frame.
TEST_F(AsyncYieldTest, CoroutinesWaitForOperations)
{
    IdleOperation* operation = new IdleOperation();
    Ref<ZorvoEngine::AsyncOperation> handle = HandleOf(operation);
    self->StartCoroutine(self->WaitFor(handle, "op"));
    {
        LogCapture log;
        self->StartCoroutine(self->WaitFor(handle, "again"));
        EXPECT_TRUE(log.Contains("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                                 "operation can only be yielded once."));
    }
    Frame(); // the refused coroutine goes on in the next frame, as for a yielded null
    EXPECT_EQ(TakeTrace(), (Texts{"op:wait", "again:wait", "again:done", "-"}));
    EXPECT_EQ(operation->GetReferenceCount(), 3); // creator, handle, waiting coroutine
    GetPreloadManager().AddToQueue(operation);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(TakeTrace(), (Texts{"op:done"}));
    EXPECT_EQ(operation->GetReferenceCount(), 2);
    EXPECT_FALSE(operation->HasCoroutineCallback());

    self->StartCoroutine(self->WaitFor(handle, "late"));
    EXPECT_EQ(TakeTrace(), (Texts{"late:wait"}));
    Frame();
    EXPECT_EQ(TakeTrace(), (Texts{"late:done", "-"}));
    operation->Release();
}

// A behaviour destroyed while it waits is not resumed; the operation's hold is still given back.
TEST_F(AsyncYieldTest, ADestroyedWaiterIsSkippedButCleanedUp)
{
    IdleOperation* operation = new IdleOperation();
    Ref<ZorvoEngine::AsyncOperation> handle = HandleOf(operation);
    self->StartCoroutine(self->WaitFor(handle, "op"));
    DestroyObjectChecked(go);
    GetPreloadManager().AddToQueue(operation);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(TakeTrace(), (Texts{"op:wait"}));
    EXPECT_EQ(operation->GetReferenceCount(), 2);
    operation->Release();
}

TEST_F(AsyncYieldTest, RequestHeadersBytesAndDisposal)
{
    Ref<ZorvoEngine::HeaderDictionary> headers = ZorvoEngine::HeaderDictionary::New();
    headers->set_Item(String::New("A"), String::New("1"));
    headers->set_Item(String::New("X-Zorvo-Version"), String::New("mine"));
    Ref<ZorvoEngine::WWW> www = ZorvoEngine::WWW::New(String::New("http://127.0.0.1/h"), ZorvoEngine::Bytes(), headers);
    StandInRequest* request = StandInRequest::Last();
    EXPECT_EQ(request->headers, (HeaderTable{{"A", "1"}, {"X-Zorvo-Version", "5.2.5f1"}}));
    // Not done: no bytes yet, and no text.
    EXPECT_EQ(www->get_bytes()->GetLength(), 0);
    EXPECT_THROW(www->get_text(), System::ManagedException);
    request->body = "abc";
    request->done = true;
    EXPECT_EQ(www->get_bytes()->GetLength(), 3);
    EXPECT_EQ(www->get_error(), nullptr);
    request->kind = 2;
    {
        LogCapture log;
        EXPECT_EQ(www->get_bytes(), nullptr);
        EXPECT_TRUE(log.Contains("WWWCached data can only be accessed using the assetBundle property!"));
    }
    www->Dispose();
    try
    {
        www->get_isDone();
        ADD_FAILURE() << "no exception";
    }
    catch (const System::ManagedException& e)
    {
        EXPECT_NE(std::string(e.what()).find("WWW class has already been disposed."), std::string::npos) << e.what();
    }
    // An odd header array: the last name has no value and is left out.
    Ref<ZorvoEngine::TextArray> odd = ZorvoEngine::TextArray::New(3);
    odd->Data()[0] = String::New("k");
    odd->Data()[1] = String::New("v");
    odd->Data()[2] = String::New("lonely");
    Ref<ZorvoEngine::WWW> third = System::New<ZorvoEngine::WWW>();
    third->InitWWW(String::New("ftp"), ZorvoEngine::Bytes(), odd);
    EXPECT_EQ(StandInRequest::Last()->headers, (HeaderTable{{"k", "v"}}));
    third->Dispose();
}

TEST_F(AsyncYieldTest, ResponseHeadersAndTextEncoding)
{
    Ref<ZorvoEngine::HeaderDictionary> parsed = ZorvoEngine::WWW::ParseResponseHeaders(
        String::New("Status: HTTP/1.1 200 OK\r\nContent-Type: a\r\nX-Twice: 1\nx-twice: 2\rNo separator\r\n"));
    EXPECT_EQ(parsed->get_Item(String::New("STATUS"))->ToUtf8(), "Status: HTTP/1.1 200 OK");
    EXPECT_EQ(parsed->get_Item(String::New("X-TWICE"))->ToUtf8(), "2");
    EXPECT_EQ(parsed->get_Count(), 3);

    struct Case
    {
        const char* contentType;
        const char* expectedText;
        bool logs;
    };
    const Case cases[] = {
        {"text/plain; charset=\"ISO-8859-1\"; format=flowed", "caf\xC3\xA9", false},
        {"text/plain; CHARSET= 'latin1' ", "caf\xC3\xA9", false},
        {"text/plain; charset=klingon", "caf\xEF\xBF\xBD", true},
        {"text/plain", "caf\xEF\xBF\xBD", false},
    };
    for (const Case& c : cases)
    {
        Ref<ZorvoEngine::WWW> www = ZorvoEngine::WWW::New(String::New("http://127.0.0.1/t"));
        StandInRequest* request = StandInRequest::Last();
        request->body = "caf\xE9";
        request->responseHeaders = std::string("Status: HTTP/1.1 200 OK\nContent-Type: ") + c.contentType + "\n";
        request->done = true;
        LogCapture log;
        EXPECT_EQ(www->get_text()->ToUtf8(), c.expectedText) << c.contentType;
        EXPECT_EQ(log.Size(), c.logs ? 1u : 0u) << c.contentType;
        www->Dispose();
    }
}
} // namespace

// A bundle made from bytes in memory completes over the next frames' updates and resumes the coroutine
// that waits for it; bytes that are no bundle file give no bundle and say why.
TEST_F(AsyncYieldTest, CoroutinesWaitForBundlesMadeFromMemory)
{
    ZorvoEngine::Bytes garbage = System::Array<uint8_t>::New(64);
    std::memset(garbage->Data(), 'x', 64);
    Ref<ZorvoEngine::AssetBundleCreateRequest> request = ZorvoEngine::AssetBundle::CreateFromMemory(garbage);
    self->StartCoroutine(self->WaitFor(request, "bundle"));
    EXPECT_EQ(TakeTrace(), (Texts{"bundle:wait"}));
    ::AsyncOperation* operation = static_cast<::AsyncOperation*>(request->m_Ptr);
    LogCapture log;
    for (int i = 0; i < 1000 && !operation->IsDone(); ++i)
        UpdateAssetBundleCreateRequests();
    ASSERT_TRUE(operation->IsDone());
    EXPECT_EQ(TakeTrace(), (Texts{"bundle:done"}));
    EXPECT_EQ(request->get_assetBundle(), nullptr);
    EXPECT_TRUE(log.Contains("The zorvo3d file is not a valid AssetBundle.")) << log.ConsoleText();
    EXPECT_THROW(ZorvoEngine::AssetBundle::CreateFromMemory(nullptr), System::ManagedException);
}
