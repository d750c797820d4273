#include "Classes/Engine/iPhoneWWW.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "Classes/Engine/PlatformQueries.h"
#include "Classes/Zorvo/WWWConnection.h"
#include "Runtime/AssetBundles/AssetBundleCreateRequest.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/WebStream/WebStream.h"

namespace
{
// Requests still alive; a connection callback for a destroyed request is ignored. The list lives for
// the whole process: a request held by an object that static destruction releases at exit (the
// asset manager's downloads, through the coroutine manager) still takes itself out of it.
struct LiveRequests
{
    std::mutex mutex;
    std::set<iPhoneWWW*> requests;
};

LiveRequests& Live()
{
    static LiveRequests* live = new LiveRequests();
    return *live;
}

iPhoneWWW* FindLive(void* udata)
{
    LiveRequests& live = Live();
    std::lock_guard<std::mutex> lock(live.mutex);
    auto it = live.requests.find(static_cast<iPhoneWWW*>(udata));
    return it != live.requests.end() ? *it : nullptr;
}
}

struct iPhoneWWWCallbacks
{
    static void ErrorStatus(void* udata, int status, const char* statusText)
    {
        if (iPhoneWWW* request = FindLive(udata))
        {
            request->m_ConnectionError = std::to_string(status) + ": " + (statusText != nullptr ? statusText : "");
            request->m_Done = true;
        }
    }

    static void Response(void* udata, int status, uint32_t expectedLength, const char* headers)
    {
        if (iPhoneWWW* request = FindLive(udata))
        {
            request->m_ResponseReceived = true;
            request->m_ExpectedLength = expectedLength;
            request->m_HeaderText = headers != nullptr ? headers : "";
        }
    }

    static void Data(void* udata, uint32_t received, uint32_t expected)
    {
        iPhoneWWW* request = FindLive(udata);
        if (request == nullptr)
            return;
        double elapsed = std::max(0.1, GetTimeSinceStartup() - request->m_StartTime);
        double left = expected > received ? static_cast<double>(expected - received) : 0.0;
        double rate = received / elapsed;
        request->m_SecondsLeft = rate > 0 ? static_cast<float>(left / rate) : 0.0f;
        request->FeedWebStream(false);
    }

    static void Fail(void* udata, const char* errorText)
    {
        if (iPhoneWWW* request = FindLive(udata))
            request->m_ConnectionError = errorText != nullptr ? errorText : "";
    }

    static void Finish(void* udata)
    {
        if (iPhoneWWW* request = FindLive(udata))
        {
            request->m_Done = true;
            request->FeedWebStream(true);
        }
    }

    static void Upload(void* udata, uint32_t written, uint32_t expected)
    {
        if (iPhoneWWW* request = FindLive(udata))
            request->m_UploadFraction = expected != 0 ? static_cast<float>(written) / expected : 0.0f;
    }
};

iPhoneWWW::iPhoneWWW(const char* url, const void* body, int32_t bodyLength, const HeaderTable& headers, bool cached,
                     uint64_t hashLow, uint64_t hashHigh, uint32_t crc)
    : WWW(cached, hashLow, hashHigh, crc)
{
    m_StartTime = GetTimeSinceStartup();
    {
        LiveRequests& live = Live();
        std::lock_guard<std::mutex> lock(live.mutex);
        live.requests.insert(this);
    }
    ios::HeaderList list(headers.begin(), headers.end());
    if (body != nullptr && bodyLength >= 1)
        m_Connection = WWWConnectionStartPost(this, list, url, body, static_cast<uint32_t>(bodyLength));
    else
        m_Connection = WWWConnectionStartGet(this, list, url);
}

iPhoneWWW::~iPhoneWWW()
{
    {
        LiveRequests& live = Live();
        std::lock_guard<std::mutex> lock(live.mutex);
        live.requests.erase(this);
    }
    WWWConnectionDestroy(m_Connection);
}

const uint8_t* iPhoneWWW::GetReceivedData()
{
    return static_cast<const uint8_t*>(WWWConnectionGetData(m_Connection));
}

uint32_t iPhoneWWW::GetReceivedSize()
{
    return WWWConnectionGetDataLength(m_Connection);
}

void iPhoneWWW::Abort()
{
    if (!m_Done)
        WWWConnectionAbort(m_Connection);
}

float iPhoneWWW::GetProgress()
{
    if (m_Done)
        return 1.0f;
    if (m_ExpectedLength == 0)
        return 0.0f;
    return static_cast<float>(GetReceivedSize()) / static_cast<float>(m_ExpectedLength);
}

const char* iPhoneWWW::GetError()
{
    if (!m_ConnectionError.empty())
        return m_ConnectionError.c_str();
    // A transfer that went well can still carry a damaged web stream: its error is reported too.
    return WWW::GetError();
}

const char* iPhoneWWW::GetUrl()
{
    return WWWConnectionGetURL(m_Connection);
}

void iPhoneWWW::WaitForWebStream()
{
    if (m_WebStream != nullptr)
        m_WebStream->WaitUntilProcessed();
}

uint32_t iPhoneWWW::GetExpectedSize()
{
    if (m_ExpectedLength != 0)
        return m_ExpectedLength;
    if (m_WebStream != nullptr && m_WebStream->GetHeader().headerComplete)
        return m_WebStream->GetHeader().completeFileSize;
    return 0;
}

namespace
{
WWW* MakeIPhoneWWW(const char* url, const void* body, int32_t bodyLength, const HeaderTable& headers, bool cached,
                   uint64_t hashLow, uint64_t hashHigh, uint32_t crc)
{
    return new iPhoneWWW(url, body, bodyLength, headers, cached, hashLow, hashHigh, crc);
}
}

void InstallWebRequestPlatform()
{
    WWWConnectionCallbacks callbacks;
    callbacks.didReceiveErrorStatus = iPhoneWWWCallbacks::ErrorStatus;
    callbacks.didReceiveResponse = iPhoneWWWCallbacks::Response;
    callbacks.didReceiveData = iPhoneWWWCallbacks::Data;
    callbacks.didFail = iPhoneWWWCallbacks::Fail;
    callbacks.didFinish = iPhoneWWWCallbacks::Finish;
    callbacks.didSendBodyData = iPhoneWWWCallbacks::Upload;
    SetWWWConnectionCallbacks(callbacks);
    SetWebRequestFactory(MakeIPhoneWWW);
    GetPlayerLoopCallbacks().webStreamsUpdate = &UpdateWebStreamsAndAssetBundleCreateRequests;
}
