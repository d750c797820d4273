#pragma once
// URL loading over libcurl: a connection runs on the main run loop and reports its events to its
// delegate on the main thread. Redirects are followed; peer certificates are verified; HTTP
// authentication challenges go to the delegate, which may answer once with a credential.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ios
{
typedef std::vector<std::pair<std::string, std::string>> HeaderList;

struct URLRequest
{
    std::string url;
    std::string method = "GET";
    HeaderList headers;
    std::vector<uint8_t> body;
    // The most response-body bytes accepted; a longer body (announced or received) fails the
    // connection with a description that names the limit. Negative: no limit.
    int64_t maxBodyLength = -1;

    // Replaces every field of that name (compared ignoring case), or appends it.
    void SetHeader(const std::string& name, const std::string& value);
    const std::string* Header(const std::string& name) const;
};

struct URLResponse
{
    bool isHTTP = false;
    int statusCode = 0;
    HeaderList headers;                 // fields of one name are joined with ", "
    int64_t expectedContentLength = -1; // -1 when unknown
};

// A PEM file of certificate authorities trusted instead of the system's store (tests point it at
// their own CA); empty restores the system's store. Verification itself is never switched off.
void SetURLConnectionCAFile(const std::string& path);

// The platform's text for an HTTP status ("not found" for 404).
std::string LocalizedStringForStatusCode(int status);

// The parts of a URL; false when it cannot be parsed.
struct URLParts
{
    std::string scheme, user, password, host, port, path, query, fragment;
    bool hasUser = false;
    bool hasPassword = false;
};
bool ParseURL(const std::string& url, URLParts& parts);

struct AuthenticationChallenge
{
    std::string authenticationMethod; // "HTTPBasic", "HTTPDigest"
    int previousFailureCount = 0;
};

struct ChallengeAnswer
{
    enum Disposition
    {
        kUseCredential,
        kPerformDefaultHandling,
        kCancel,
    } disposition = kPerformDefaultHandling;
    std::string user;
    std::string password;
};

class URLConnection;

class URLConnectionDelegate
{
public:
    virtual ~URLConnectionDelegate() = default;
    virtual void DidReceiveResponse(URLConnection&, const URLResponse&) {}
    virtual void DidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) {}
    virtual void DidFail(URLConnection&, const std::string& localizedDescription) {}
    virtual void DidFinishLoading(URLConnection&) {}
    virtual void DidSendBodyData(URLConnection&, int64_t bytesWritten, int64_t totalWritten, int64_t totalExpected) {}
    virtual ChallengeAnswer WillSendRequestForAuthenticationChallenge(URLConnection&, const AuthenticationChallenge&)
    {
        return {};
    }
};

class URLConnection : public std::enable_shared_from_this<URLConnection>
{
public:
    // Starts at once on the main run loop. The connection keeps itself and its delegate alive
    // until it finishes, fails or is cancelled.
    static std::shared_ptr<URLConnection> Start(const URLRequest& request, std::shared_ptr<URLConnectionDelegate> delegate);
    ~URLConnection();
    // Stops the transfer at once; no further delegate calls.
    void Cancel();
    bool Running() const { return m_Running; }
    const URLRequest& Request() const { return m_Request; }

    // Connections currently running.
    static int RunningCount();

    struct Impl;

private:
    URLConnection() = default;
    URLRequest m_Request;
    std::shared_ptr<URLConnectionDelegate> m_Delegate;
    std::unique_ptr<Impl> m_Impl;
    bool m_Running = false;
    friend struct Impl;
    friend struct ConnectionDriver;
};
}
