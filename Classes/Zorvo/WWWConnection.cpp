#include "Classes/Zorvo/WWWConnection.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "Platform/iOS/Assert.h"
#include "Platform/iOS/RunLoop.h"

namespace
{
WWWConnectionCallbacks gCallbacks;

std::map<std::string, WWWDelegateFactory>& DelegateClasses()
{
    static std::map<std::string, WWWDelegateFactory> classes = {
        {"ZorvoWWWConnectionDelegate", [] { return std::make_shared<ZorvoWWWConnectionDelegate>(); }},
    };
    return classes;
}

ios::URLRequest* DefaultAllocRequest(const std::string& method, const std::string& url, const ios::HeaderList& headers)
{
    auto* request = new ios::URLRequest();
    request->url = url;
    request->method = method;
    request->headers = headers;
    return request;
}

std::map<std::string, WWWRequestProviderFunction>& RequestProviders()
{
    static std::map<std::string, WWWRequestProviderFunction> providers = {
        {"ZorvoWWWRequestDefaultProvider", DefaultAllocRequest},
    };
    return providers;
}

std::string gDelegateClassName = "ZorvoWWWConnectionDelegate";
std::string gRequestProviderClassName = "ZorvoWWWRequestDefaultProvider";
const char* const kWWWConnectionSource = "Classes/Zorvo/WWWConnection";

// Downloads carry asset bundles; answers to posted forms are far smaller.
int64_t gBodyLimits[2] = {int64_t(1) << 30, int64_t(64) << 20};

ZorvoWWWConnectionDelegate* FromHandle(WWWConnectionHandle handle)
{
    return static_cast<ZorvoWWWConnectionDelegate*>(handle);
}

WWWConnectionHandle StartConnection(void* udata, const ios::HeaderList& headers, const char* url, const char* method,
                                    const void* body, uint32_t length)
{
    auto delegate = ZorvoWWWConnectionDelegate::NewDelegateWithCStringURL(url, udata);
    if (!delegate)
        return nullptr;
    std::shared_ptr<ios::URLRequest> request(
        ZorvoWWWConnectionDelegate::NewRequestForHTTPMethod(method, delegate->url(), headers));
    if (!request)
        return nullptr;
    request->maxBodyLength = GetWWWConnectionBodyLimit(body != nullptr ? kWWWRequestPost : kWWWRequestGet);
    if (body != nullptr)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(body);
        request->body.assign(bytes, bytes + length);
        char text[16];
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(length));
        request->SetHeader("Content-Length", text);
    }
    delegate->callerReference = delegate;
    // The block keeps the delegate and the request alive until it has run.
    ios::MainQueue::Async([delegate, request] { delegate->StartConnection(*request); });
    return delegate.get();
}
}

void SetWWWConnectionBodyLimit(WWWRequestKind kind, int64_t bytes)
{
    gBodyLimits[kind] = std::clamp<int64_t>(bytes, 0, UINT32_MAX);
}

int64_t GetWWWConnectionBodyLimit(WWWRequestKind kind)
{
    return gBodyLimits[kind];
}

void SetWWWConnectionCallbacks(const WWWConnectionCallbacks& callbacks)
{
    gCallbacks = callbacks;
}

void RegisterWWWConnectionDelegateClass(const std::string& name, WWWDelegateFactory factory)
{
    DelegateClasses()[name] = std::move(factory);
}

void RegisterWWWRequestProvider(const std::string& name, WWWRequestProviderFunction provider)
{
    RequestProviders()[name] = std::move(provider);
}

void SetWWWConnectionDelegateClassName(const std::string& name)
{
    gDelegateClassName = name;
}

void SetWWWRequestProviderClassName(const std::string& name)
{
    gRequestProviderClassName = name;
}

std::shared_ptr<ZorvoWWWConnectionDelegate> ZorvoWWWConnectionDelegate::NewDelegateWithCStringURL(const char* url,
                                                                                                   void* udata)
{
    return NewDelegateWithURL(url != nullptr ? url : "", udata);
}

std::shared_ptr<ZorvoWWWConnectionDelegate> ZorvoWWWConnectionDelegate::NewDelegateWithURL(const std::string& url,
                                                                                           void* udata)
{
    auto it = DelegateClasses().find(gDelegateClassName);
    if (it == DelegateClasses().end())
    {
        ios::AssertionFailure("You MUST subclass ZorvoWWWConnectionDelegate", kWWWConnectionSource, 86);
        return nullptr;
    }
    auto delegate = it->second();
    if (delegate)
        delegate->InitWithURL(url, udata);
    return delegate;
}

ios::URLRequest* ZorvoWWWConnectionDelegate::NewRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                                     const ios::HeaderList& headers)
{
    auto it = RequestProviders().find(gRequestProviderClassName);
    if (it == RequestProviders().end())
    {
        ios::AssertionFailure("You MUST implement ZorvoWWWRequestProvider protocol", kWWWConnectionSource, 99);
        return nullptr;
    }
    return it->second(method, url, headers);
}

void ZorvoWWWConnectionDelegate::InitWithURL(const std::string& url, void* udata)
{
    _retryCount = 0;
    ios::URLParts parts;
    bool parsed = ios::ParseURL(url, parts);
    _url = parsed && parts.hasUser ? ExtractUserPassFromUrl(url) : url;
    _udata = udata;
    if (parsed && strcasecmp(parts.scheme.c_str(), "http") == 0)
        ios::SystemLog("You are using download over http. Currently zorvo adds NSAllowsArbitraryLoads to Info.plist to "
                       "simplify transition, but it will be removed soon. Please consider updating to https.");
}

std::string ZorvoWWWConnectionDelegate::ExtractUserPassFromUrl(const std::string& url)
{
    ios::URLParts parts;
    if (!ios::ParseURL(url, parts))
        return url;
    _user = parts.user;
    _password = parts.password;
    _hasUser = parts.hasUser;
    // The query string stays part of the request: dropping it would ask the server for another
    // resource than the one named.
    std::string rebuilt = parts.scheme + "://" + parts.host;
    if (!parts.port.empty())
        rebuilt += ":" + parts.port;
    rebuilt += parts.path;
    if (!parts.query.empty())
        rebuilt += "?" + parts.query;
    if (!parts.fragment.empty())
        rebuilt += "#" + parts.fragment;
    return rebuilt;
}

void ZorvoWWWConnectionDelegate::StartConnection(const ios::URLRequest& request)
{
    if (_finished)
        return; // destroyed before the start: nobody wants the answer
    if (shouldAbort)
    {
        FinishProcessing();
        return;
    }
    _connection = ios::URLConnection::Start(request, shared_from_this());
}

void ZorvoWWWConnectionDelegate::Cleanup()
{
    if (_connection)
        _connection->Cancel();
    _connection.reset();
    _data.clear();
    _data.shrink_to_fit();
    _hasData = false;
    _finished = true;
}

void ZorvoWWWConnectionDelegate::FinishProcessing()
{
    if (_finished)
        return;
    _finished = true;
    _connection.reset();
    if (gCallbacks.didFinish)
        gCallbacks.didFinish(_udata);
}

void ZorvoWWWConnectionDelegate::Abort()
{
    shouldAbort = true;
    if (_connection)
    {
        // At once: waiting for the next chunk of data could mean waiting for ever.
        _connection->Cancel();
        FinishProcessing();
    }
}

void ZorvoWWWConnectionDelegate::DidReceiveResponse(ios::URLConnection&, const ios::URLResponse& response)
{
    _status = 200;
    const char* headerText = nullptr;
    if (response.isHTTP)
    {
        _status = response.statusCode;
        std::string statusText = ios::LocalizedStringForStatusCode(_status);
        std::string text;
        text.reserve(1024);
        char line[64];
        std::snprintf(line, sizeof(line), "Status: HTTP/1.1 %d ", _status);
        text += line;
        text += statusText;
        text += "\n";
        for (const auto& h : response.headers)
            text += h.first + ": " + h.second + "\n";
        _responseHeader = std::move(text);
        headerText = _responseHeader.c_str();
        _estimatedLength = response.expectedContentLength > 0 ? static_cast<uint64_t>(response.expectedContentLength) : 0;
        if (static_cast<unsigned>(_status - 200) >= 100u && gCallbacks.didReceiveErrorStatus)
            gCallbacks.didReceiveErrorStatus(_udata, _status, statusText.c_str());
    }
    if (gCallbacks.didReceiveResponse)
        gCallbacks.didReceiveResponse(_udata, _status, static_cast<uint32_t>(_estimatedLength), headerText);
}

void ZorvoWWWConnectionDelegate::DidReceiveData(ios::URLConnection& connection, const uint8_t* bytes, size_t length)
{
    if (!_hasData)
    {
        _data.reserve(_estimatedLength != 0 ? _estimatedLength : 1024);
        _hasData = true;
    }
    _data.insert(_data.end(), bytes, bytes + length);
    if (gCallbacks.didReceiveData)
        gCallbacks.didReceiveData(_udata, static_cast<uint32_t>(_data.size()), static_cast<uint32_t>(_estimatedLength));
    if (shouldAbort)
    {
        connection.Cancel();
        FinishProcessing();
    }
}

void ZorvoWWWConnectionDelegate::DidFail(ios::URLConnection&, const std::string& description)
{
    if (gCallbacks.didFail)
        gCallbacks.didFail(_udata, description.c_str());
    FinishProcessing();
}

void ZorvoWWWConnectionDelegate::DidFinishLoading(ios::URLConnection&)
{
    FinishProcessing();
}

void ZorvoWWWConnectionDelegate::DidSendBodyData(ios::URLConnection&, int64_t, int64_t totalWritten,
                                                 int64_t totalExpected)
{
    if (gCallbacks.didSendBodyData)
        gCallbacks.didSendBodyData(_udata, static_cast<uint32_t>(totalWritten), static_cast<uint32_t>(totalExpected));
}

ios::ChallengeAnswer ZorvoWWWConnectionDelegate::WillSendRequestForAuthenticationChallenge(
    ios::URLConnection&, const ios::AuthenticationChallenge& challenge)
{
    ios::ChallengeAnswer answer;
    if (HandleAuthenticationChallenge(challenge, answer))
        return answer;
    int previous = _retryCount++;
    if (previous == 0 && !_user.empty() && !_password.empty())
    {
        answer.disposition = ios::ChallengeAnswer::kUseCredential;
        answer.user = _user;
        answer.password = _password;
        return answer;
    }
    answer.disposition = ios::ChallengeAnswer::kCancel;
    return answer;
}

WWWConnectionHandle WWWConnectionStartGet(void* udata, const ios::HeaderList& headers, const char* url)
{
    return StartConnection(udata, headers, url, "GET", nullptr, 0);
}

WWWConnectionHandle WWWConnectionStartPost(void* udata, const ios::HeaderList& headers, const char* url,
                                           const void* body, uint32_t length)
{
    static const uint8_t kEmpty = 0;
    return StartConnection(udata, headers, url, "POST", body != nullptr ? body : &kEmpty, body != nullptr ? length : 0);
}

void WWWConnectionDestroy(WWWConnectionHandle handle)
{
    ZorvoWWWConnectionDelegate* delegate = FromHandle(handle);
    if (delegate == nullptr)
        return;
    delegate->Cleanup();
    auto reference = std::move(delegate->callerReference);
}

const void* WWWConnectionGetData(WWWConnectionHandle handle)
{
    ZorvoWWWConnectionDelegate* delegate = FromHandle(handle);
    if (delegate == nullptr || delegate->data() == nullptr)
        return nullptr;
    return delegate->data()->data();
}

uint32_t WWWConnectionGetDataLength(WWWConnectionHandle handle)
{
    ZorvoWWWConnectionDelegate* delegate = FromHandle(handle);
    if (delegate == nullptr || delegate->data() == nullptr)
        return 0;
    return static_cast<uint32_t>(delegate->data()->size());
}

const char* WWWConnectionGetURL(WWWConnectionHandle handle)
{
    ZorvoWWWConnectionDelegate* delegate = FromHandle(handle);
    return delegate != nullptr ? delegate->url().c_str() : "";
}

void WWWConnectionAbort(WWWConnectionHandle handle)
{
    if (ZorvoWWWConnectionDelegate* delegate = FromHandle(handle))
        delegate->Abort();
}
