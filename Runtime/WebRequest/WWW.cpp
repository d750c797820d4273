#include "Runtime/WebRequest/WWW.h"

#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/Object.h"

#include <cstring>

#include "Runtime/Utilities/Log.h"
#include "Runtime/WebStream/WebStream.h"
#include "Runtime/WebStream/WebStreamFormat.h"

const char* const kWebRequestEngineVersion = "5.2.5f1";

namespace
{
WebRequestFactory gFactory = nullptr;
}

WWW::WWW(bool cached, uint64_t hashLow, uint64_t hashHigh, uint32_t crc)
    : m_Cached(cached)
    , m_HashLow(hashLow)
    , m_HashHigh(hashHigh)
    , m_ExpectedCRC(crc)
{
}

WWW::~WWW()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

void WWW::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst);
}

void WWW::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

bool WWW::IsDone()
{
    if (m_WebStream != nullptr)
        return m_WebStream->IsDone();
    return IsConnectionDone();
}

const char* WWW::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    if (m_WebStream != nullptr && m_WebStream->HasFailed())
    {
        m_Error = m_WebStream->GetError() + " URL: " + GetUrl();
        return m_Error.c_str();
    }
    return nullptr;
}

void WWW::SetError(const std::string& error)
{
    m_Error = error;
}

bool WWW::IsCached()
{
    if (m_WebStream != nullptr)
        return !m_WebStream->GetCacheKey().empty();
    return m_Cached;
}

void WWW::SetStreamPriority(int priority)
{
    m_StreamPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->SetThreadPriority(priority);
}

void WWW::FeedWebStream(bool finished)
{
    if (!m_StreamCheckDone)
    {
        LockReceivedData();
        const uint8_t* data = GetReceivedDataSoFar();
        uint32_t size = GetReceivedSizeSoFar();
        WebStreamHeader header;
        int result = data != nullptr ? ParseWebStreamHeader(header, data, data + size) : kWebStreamNeedsMoreData;
        UnlockReceivedData();
        if (result == kWebStreamNotAWebStream)
            m_StreamCheckDone = true;
        else if (result == kWebStreamHeaderComplete)
        {
            WebStream* stream = m_Cached ? new WebStream(GetUrl(), m_HashLow, m_HashHigh, m_ExpectedCRC)
                                         : new WebStream(nullptr, 0, 0, m_ExpectedCRC);
            stream->SetThreadPriority(m_StreamPriority);
            stream->Retain();
            m_WebStream = stream;
            m_StreamCheckDone = true;
        }
    }
    if (m_WebStream != nullptr)
    {
        LockReceivedData();
        const uint8_t* data = GetReceivedDataSoFar();
        uint32_t size = GetReceivedSizeSoFar();
        if (size >= static_cast<uint32_t>(m_BytesFed))
            m_WebStream->Feed(data + m_BytesFed, size - static_cast<uint32_t>(m_BytesFed), finished);
        m_BytesFed = static_cast<int32_t>(size);
        UnlockReceivedData();
    }
}

void SetWebRequestFactory(WebRequestFactory factory)
{
    gFactory = factory;
}

WWW* CreateWebRequest(const char* url, const void* body, int32_t bodyLength, const HeaderTable& headers,
                      bool cached, uint64_t hashLow, uint64_t hashHigh, uint32_t crc)
{
    HeaderTable copy = headers;
    if (url != nullptr && std::strncmp(url, "http", 4) == 0)
        copy["X-Zorvo-Version"] = kWebRequestEngineVersion;
    if (gFactory == nullptr)
    {
        ErrorString("No web request platform is installed.");
        return nullptr;
    }
    return gFactory(url != nullptr ? url : "", body, bodyLength, copy, cached, hashLow, hashHigh, crc);
}

// ---- Waiting for a request ---------------------------------------------------------------------------

namespace
{
struct WebRequestWaitRecord
{
    WWW* request;
    WebRequestWaitCallback callback;
    int target;
    void* userData;
    WebRequestWaitCleanup cleanup;
};

bool IsWaitRecord(void* userData, void* record) { return userData == record; }

void WebRequestWaitStep(Object* target, void* userData)
{
    WebRequestWaitRecord* record = static_cast<WebRequestWaitRecord*>(userData);
    if (record->request != nullptr && !record->request->IsDone())
        return;
    record->callback(target, record->userData);
    // Removing the repeating call runs the cleanup, which frees the record.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCalls(record->target, &WebRequestWaitStep, &IsWaitRecord, record);
}

void WebRequestWaitCleanupRecord(void* userData)
{
    WebRequestWaitRecord* record = static_cast<WebRequestWaitRecord*>(userData);
    if (record->request != nullptr)
        record->request->Release();
    if (record->cleanup != nullptr)
        record->cleanup(record->userData);
    delete record;
}
} // namespace

void WaitForWebRequest(WWW& request, WebRequestWaitCallback callback, Object* target, void* userData, WebRequestWaitCleanup cleanup)
{
    request.Retain();
    WebRequestWaitRecord* record = new WebRequestWaitRecord{&request, callback, target != nullptr ? target->GetInstanceID() : 0, userData, cleanup};
    // Mode flags 10: every frame from the next one on, until removed.
    ScheduleDelayedCall(&WebRequestWaitStep, record->target, record, &WebRequestWaitCleanupRecord, 10, 0.0, -1.0f);
}
