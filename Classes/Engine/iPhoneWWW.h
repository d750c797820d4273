#pragma once
// The platform's web request: drives one shell connection and answers the request's platform
// operations from what the connection reports.

#include "Runtime/WebRequest/WWW.h"

class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const void* body, int32_t bodyLength, const HeaderTable& headers, bool cached,
              uint64_t hashLow, uint64_t hashHigh, uint32_t crc);

    const uint8_t* GetReceivedData() override;
    const uint8_t* GetReceivedDataSoFar() override { return GetReceivedData(); }
    uint32_t GetReceivedSize() override;
    uint32_t GetReceivedSizeSoFar() override { return GetReceivedSize(); }
    float GetSecondsLeft() override { return m_Done ? 0.0f : m_SecondsLeft; }
    void LockReceivedData() override {}
    void UnlockReceivedData() override {}
    void Abort() override;
    float GetProgress() override;
    float GetUploadProgress() override { return m_ResponseReceived ? 1.0f : m_UploadFraction; }
    const char* GetError() override;
    const char* GetUrl() override;
    std::string GetResponseHeaderText() override { return m_HeaderText; }
    bool IsTransferDone() override { return m_Done; }
    void WaitForWebStream() override;
    int GetRequestKind() override { return 1; }
    bool IsConnectionDone() override { return m_Done; }

    // The expected total size: from the response, else from a parsed web-stream header.
    uint32_t GetExpectedSize();

protected:
    ~iPhoneWWW() override;

private:
    friend struct iPhoneWWWCallbacks;
    void* m_Connection = nullptr;
    double m_StartTime = 0;
    bool m_Done = false;
    bool m_ResponseReceived = false;
    uint32_t m_ExpectedLength = 0;
    float m_SecondsLeft = 0;
    float m_UploadFraction = 0;
    std::string m_HeaderText;
    std::string m_ConnectionError;
};

// Registers the platform request with the engine and the connection callbacks with the shell.
void InstallWebRequestPlatform();
