#pragma once
// A download that a test holds in place of the platform's: its bytes, its state and its answers are
// the test's to set, and nothing goes over a connection. A test derives from it for what it answers
// otherwise.
#include <cstdint>
#include <string>

#include "Runtime/WebRequest/WWW.h"

class HeldDownload : public WWW
{
public:
    explicit HeldDownload(bool cached = false, int version = 0) : WWW(cached, version, 0, 0) {}
    const uint8_t* GetReceivedData() override
    {
        return body.empty() ? nullptr : reinterpret_cast<const uint8_t*>(body.data());
    }
    const uint8_t* GetReceivedDataSoFar() override { return GetReceivedData(); }
    uint32_t GetReceivedSize() override { return uint32_t(body.size()); }
    uint32_t GetReceivedSizeSoFar() override { return uint32_t(body.size()); }
    float GetSecondsLeft() override { return 0; }
    void LockReceivedData() override {}
    void UnlockReceivedData() override {}
    void Abort() override {}
    float GetProgress() override { return 1; }
    float GetUploadProgress() override { return 1; }
    const char* GetUrl() override { return url.c_str(); }
    std::string GetResponseHeaderText() override { return responseHeaders; }
    bool IsTransferDone() override { return done; }
    void WaitForWebStream() override {}
    int GetRequestKind() override { return kind; }
    bool IsConnectionDone() override { return done; }
    int GetAccessPolicy() override { return policy; }

    std::string url;
    std::string body;
    std::string responseHeaders;
    bool done = false;
    int kind = 1;
    int policy = 1;
};
