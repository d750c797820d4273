#pragma once
// The engine's web request: one HTTP download (GET, or POST with a body). The platform derives the
// concrete request, which drives the connection and answers the platform operations; the base
// recognises web-stream files in the arriving data and hands them to a WebStream that decodes
// them while the download runs.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class WebStream;

// Request headers, unique names in bytewise order.
typedef std::map<std::string, std::string> HeaderTable;

class WWW
{
public:
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    virtual const uint8_t* GetReceivedData() = 0;
    virtual const uint8_t* GetReceivedDataSoFar() = 0;
    virtual uint32_t GetReceivedSize() = 0;
    virtual uint32_t GetReceivedSizeSoFar() = 0;
    virtual float GetSecondsLeft() = 0;
    virtual void LockReceivedData() = 0;
    virtual void UnlockReceivedData() = 0;
    virtual void Abort() = 0;
    virtual bool IsDone();
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    virtual const char* GetError();
    virtual void SetError(const std::string& error);
    virtual const char* GetUrl() = 0;
    virtual std::string GetResponseHeaderText() = 0;
    virtual bool IsTransferDone() = 0;
    virtual void WaitForWebStream() = 0;
    virtual int GetAccessPolicy() { return 1; }
    virtual int GetRequestKind() = 0;
    virtual WebStream* GetWebStream() { return m_WebStream; }
    virtual bool IsCached();
    virtual int GetStreamPriority() { return m_StreamPriority; }
    virtual void SetStreamPriority(int priority);
    virtual void* GetAttachedObject() { return m_AttachedObject; }
    virtual void SetAttachedObject(void* object) { m_AttachedObject = object; }
    virtual bool IsConnectionDone() = 0;
    virtual ~WWW();

    void Retain();
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount.load(); }

    // Called by the platform each time bytes arrived (finished false) and once at the end.
    void FeedWebStream(bool finished);

    bool GetCachedFlag() const { return m_Cached; }
    uint64_t GetVersionHashLow() const { return m_HashLow; }
    uint64_t GetVersionHashHigh() const { return m_HashHigh; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }

protected:
    WWW(bool cached, uint64_t hashLow, uint64_t hashHigh, uint32_t crc);

    WebStream* m_WebStream = nullptr;
    bool m_StreamCheckDone = false;
    int32_t m_BytesFed = 0;
    void* m_AttachedObject = nullptr;
    std::string m_Error;
    bool m_Cached = false;
    uint64_t m_HashLow = 0;
    uint64_t m_HashHigh = 0;
    uint32_t m_ExpectedCRC = 0;
    int32_t m_StreamPriority = 2;
    std::atomic<int32_t> m_ReferenceCount{1};
};

// The engine version that http(s) requests announce.
extern const char* const kWebRequestEngineVersion; // "5.2.5f1"

// Makes the platform request; the platform registers its constructor at start-up.
typedef WWW* (*WebRequestFactory)(const char* url, const void* body, int32_t bodyLength, const HeaderTable& headers,
                                  bool cached, uint64_t hashLow, uint64_t hashHigh, uint32_t crc);
void SetWebRequestFactory(WebRequestFactory factory);

// A new request with reference count 1; null (with a logged error) while no platform is installed.
WWW* CreateWebRequest(const char* url, const void* body, int32_t bodyLength, const HeaderTable& headers,
                      bool cached, uint64_t hashLow, uint64_t hashHigh, uint32_t crc);

class Object;
typedef void (*WebRequestWaitCallback)(Object* target, void* userData);
typedef void (*WebRequestWaitCleanup)(void* userData);
// Holds a reference to the request and calls callback (target, user data) in the first frame (from
// the next one on) in which the request is done; then the cleanup runs with the user data. The wait
// belongs to the target object (instance ID 0 without one) and goes with it.
void WaitForWebRequest(WWW& request, WebRequestWaitCallback callback, Object* target, void* userData,
                       WebRequestWaitCleanup cleanup);
