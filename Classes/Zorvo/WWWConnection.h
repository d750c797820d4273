#pragma once
// The shell half of the engine's web requests: one connection delegate per request, running its
// URL connection on the main run loop and reporting every event to the engine half through the
// callbacks below. The engine half owns the delegate through an opaque handle.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/iOS/URLConnection.h"

// What the engine half implements; each takes the user data the request was started with. The
// engine half installs them at start-up; until it has, reports go nowhere.
struct WWWConnectionCallbacks
{
    void (*didReceiveErrorStatus)(void* udata, int status, const char* statusText) = nullptr;
    void (*didReceiveResponse)(void* udata, int status, uint32_t expectedLength, const char* headers) = nullptr;
    void (*didReceiveData)(void* udata, uint32_t received, uint32_t expected) = nullptr;
    void (*didFail)(void* udata, const char* errorText) = nullptr;
    void (*didFinish)(void* udata) = nullptr;
    void (*didSendBodyData)(void* udata, uint32_t written, uint32_t expected) = nullptr;
};
void SetWWWConnectionCallbacks(const WWWConnectionCallbacks& callbacks);

// The largest response body a request of each kind accepts (the engine reports lengths in 32
// bits, so at most 4 GiB - 1). A longer body, announced or received, fails the request with a
// text that names the limit. Defaults: 1 GiB for downloads (asset bundles), 64 MiB for posts.
enum WWWRequestKind
{
    kWWWRequestGet,
    kWWWRequestPost,
};
void SetWWWConnectionBodyLimit(WWWRequestKind kind, int64_t bytes);
int64_t GetWWWConnectionBodyLimit(WWWRequestKind kind);

class ZorvoWWWConnectionDelegate : public ios::URLConnectionDelegate,
                                   public std::enable_shared_from_this<ZorvoWWWConnectionDelegate>
{
public:
    // The configured delegate class made for the URL; null (after an assertion failure) when the
    // configured name is not a registered subclass.
    static std::shared_ptr<ZorvoWWWConnectionDelegate> NewDelegateWithCStringURL(const char* url, void* udata);
    static std::shared_ptr<ZorvoWWWConnectionDelegate> NewDelegateWithURL(const std::string& url, void* udata);
    static ios::URLRequest* NewRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                    const ios::HeaderList& headers);

    virtual void InitWithURL(const std::string& url, void* udata);
    // Strips user name and password from the URL, keeping them for the first challenge.
    std::string ExtractUserPassFromUrl(const std::string& url);

    void Cleanup();
    void FinishProcessing();
    // Starts the connection now (the start block); nothing when an abort came first.
    void StartConnection(const ios::URLRequest& request);

    void* udata() const { return _udata; }
    const std::string& url() const { return _url; }
    const std::string& user() const { return _user; }
    const std::string& password() const { return _password; }
    const std::vector<uint8_t>* data() const { return _hasData ? &_data : nullptr; }
    ios::URLConnection* connection() const { return _connection.get(); }
    int status() const { return _status; }
    int retryCount() const { return _retryCount; }
    bool shouldAbort = false;

    // Abort now: cancel the transfer and finish as the engine expects of an abort.
    void Abort();

    // URL connection events.
    void DidReceiveResponse(ios::URLConnection&, const ios::URLResponse& response) override;
    void DidReceiveData(ios::URLConnection&, const uint8_t* bytes, size_t length) override;
    void DidFail(ios::URLConnection&, const std::string& description) override;
    void DidFinishLoading(ios::URLConnection&) override;
    void DidSendBodyData(ios::URLConnection&, int64_t written, int64_t totalWritten, int64_t totalExpected) override;
    ios::ChallengeAnswer WillSendRequestForAuthenticationChallenge(ios::URLConnection&,
                                                                   const ios::AuthenticationChallenge&) override;
    // A subclass answers true when it has answered the challenge itself (into answer).
    virtual bool HandleAuthenticationChallenge(const ios::AuthenticationChallenge&, ios::ChallengeAnswer& answer)
    {
        return false;
    }

    // The engine half's reference, released by WWWConnectionDestroy.
    std::shared_ptr<ZorvoWWWConnectionDelegate> callerReference;

protected:
    void* _udata = nullptr;
    std::shared_ptr<ios::URLConnection> _connection;
    std::string _url;
    std::string _user;
    std::string _password;
    bool _hasUser = false;
    std::string _responseHeader;
    int _status = 0;
    uint64_t _estimatedLength = 0;
    int _retryCount = 0;
    std::vector<uint8_t> _data;
    bool _hasData = false;
    bool _finished = false;
};

// The configured class names and their registries (the defaults are registered).
typedef std::function<std::shared_ptr<ZorvoWWWConnectionDelegate>()> WWWDelegateFactory;
typedef std::function<ios::URLRequest*(const std::string& method, const std::string& url,
                                       const ios::HeaderList& headers)>
    WWWRequestProviderFunction;
void RegisterWWWConnectionDelegateClass(const std::string& name, WWWDelegateFactory factory);
void RegisterWWWRequestProvider(const std::string& name, WWWRequestProviderFunction provider);
void SetWWWConnectionDelegateClassName(const std::string& name);
void SetWWWRequestProviderClassName(const std::string& name);

// C interface of the engine half.
typedef void* WWWConnectionHandle;
WWWConnectionHandle WWWConnectionStartGet(void* udata, const ios::HeaderList& headers, const char* url);
WWWConnectionHandle WWWConnectionStartPost(void* udata, const ios::HeaderList& headers, const char* url,
                                           const void* body, uint32_t length);
void WWWConnectionDestroy(WWWConnectionHandle handle);
const void* WWWConnectionGetData(WWWConnectionHandle handle);
uint32_t WWWConnectionGetDataLength(WWWConnectionHandle handle);
const char* WWWConnectionGetURL(WWWConnectionHandle handle);
void WWWConnectionAbort(WWWConnectionHandle handle);
