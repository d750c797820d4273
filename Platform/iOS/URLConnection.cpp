#include "Platform/iOS/URLConnection.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#include "Platform/iOS/RunLoop.h"

namespace ios
{
void URLRequest::SetHeader(const std::string& name, const std::string& value)
{
    bool replaced = false;
    for (auto it = headers.begin(); it != headers.end();)
    {
        if (strcasecmp(it->first.c_str(), name.c_str()) == 0)
        {
            if (!replaced)
            {
                it->second = value;
                replaced = true;
                ++it;
                continue;
            }
            it = headers.erase(it);
            continue;
        }
        ++it;
    }
    if (!replaced)
        headers.emplace_back(name, value);
}

const std::string* URLRequest::Header(const std::string& name) const
{
    for (const auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
            return &h.second;
    return nullptr;
}

std::string LocalizedStringForStatusCode(int status)
{
    static const std::map<int, const char*> texts = {
        {100, "continue"}, {101, "switching protocols"}, {200, "no error"}, {201, "created"},
        {202, "accepted"}, {203, "non-authoritative information"}, {204, "no content"},
        {205, "reset content"}, {206, "partial content"}, {300, "multiple choices"},
        {301, "moved permanently"}, {302, "found"}, {303, "see other"}, {304, "not modified"},
        {305, "needs proxy"}, {307, "redirected"}, {308, "permanent redirect"}, {400, "bad request"},
        {401, "unauthorized"}, {402, "payment required"}, {403, "forbidden"}, {404, "not found"},
        {405, "method not allowed"}, {406, "unacceptable"}, {407, "proxy authentication required"},
        {408, "request timed out"}, {409, "conflict"}, {410, "no longer exists"}, {411, "length required"},
        {412, "precondition failed"}, {413, "request too large"}, {414, "requested URL too long"},
        {415, "unsupported media type"}, {416, "requested range not satisfiable"},
        {417, "expectation failed"}, {429, "too many requests"}, {500, "internal server error"},
        {501, "unimplemented"}, {502, "bad gateway"}, {503, "service unavailable"},
        {504, "gateway timed out"}, {505, "unsupported version"},
    };
    auto it = texts.find(status);
    if (it != texts.end())
        return it->second;
    if (status >= 100 && status < 200) return "informational";
    if (status >= 200 && status < 300) return "success";
    if (status >= 300 && status < 400) return "redirected";
    if (status >= 400 && status < 500) return "client error";
    return "server error";
}

bool ParseURL(const std::string& url, URLParts& parts)
{
    CURLU* handle = curl_url();
    if (handle == nullptr)
        return false;
    bool ok = curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    auto get = [&](CURLUPart part, std::string& out, unsigned flags, bool* present) {
        char* value = nullptr;
        if (curl_url_get(handle, part, &value, flags) == CURLUE_OK && value != nullptr)
        {
            out = value;
            if (present)
                *present = true;
        }
        curl_free(value);
    };
    if (ok)
    {
        get(CURLUPART_SCHEME, parts.scheme, 0, nullptr);
        get(CURLUPART_USER, parts.user, CURLU_URLDECODE, &parts.hasUser);
        get(CURLUPART_PASSWORD, parts.password, CURLU_URLDECODE, &parts.hasPassword);
        get(CURLUPART_HOST, parts.host, 0, nullptr);
        get(CURLUPART_PORT, parts.port, 0, nullptr);
        get(CURLUPART_PATH, parts.path, 0, nullptr);
        get(CURLUPART_QUERY, parts.query, 0, nullptr);
        get(CURLUPART_FRAGMENT, parts.fragment, 0, nullptr);
    }
    curl_url_cleanup(handle);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// The transfer engine: one curl multi handle polled by the run loop. curl's callbacks only record
// events; they are delivered after each perform, so a delegate may cancel from any of its calls.

namespace
{
enum EventKind
{
    kEventResponse,
    kEventData,
    kEventSent,
    kEventFinished,
    kEventFailed,
};

struct Event
{
    explicit Event(EventKind k) : kind(k) {}
    Event(EventKind k, URLResponse r) : kind(k), response(std::move(r)) {}
    EventKind kind;
    URLResponse response;
    std::vector<uint8_t> data;
    int64_t a = 0, b = 0, c = 0;
    std::string text;
};
}

struct URLConnection::Impl
{
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    URLConnection* owner = nullptr;
    std::shared_ptr<URLConnection> self; // kept while running

    // Header parsing state of the current response.
    int statusCode = 0;
    bool sawStatusLine = false;
    bool inHeaderBlock = false; // the status line of the current block has been read
    bool responseDelivered = false;
    HeaderList headers;
    std::string authenticateHeader;
    bool locationGiven = false; // a Location field with a value: curl follows the answer
    int ignoreAuthProbes = 0;

    // A 401 with a challenge is held until the transfer ends; its body is kept.
    bool holdingChallenge = false;
    URLResponse heldResponse;
    std::vector<uint8_t> heldBody;
    int challengeCount = 0;
    std::string user, password;
    long authMethod = 0;

    int64_t lastUploaded = 0;
    std::deque<Event> events;

    // Body size limit of the request, the body bytes received so far, and the description of a
    // transfer stopped for passing the limit.
    int64_t maxBodyLength = -1;
    int64_t bodyReceived = 0;
    std::string limitError;
};

namespace
{
CURLM* gMulti = nullptr;
std::vector<URLConnection*> gRunning;

void AddHeader(HeaderList& headers, const std::string& name, const std::string& value)
{
    for (auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
        {
            h.second += ", " + value;
            return;
        }
    headers.emplace_back(name, value);
}

std::string BodyLimitText(int64_t limit)
{
    return "The response body is larger than the limit of " + std::to_string(limit) + " bytes.";
}

// False (and the transfer is stopped) once the body passes the request's limit.
bool WithinBodyLimit(URLConnection::Impl& impl, int64_t bytes)
{
    if (impl.maxBodyLength < 0 || bytes <= impl.maxBodyLength)
        return true;
    impl.limitError = BodyLimitText(impl.maxBodyLength);
    return false;
}

size_t HeaderCallback(char* buffer, size_t size, size_t count, void* user)
{
    auto* impl = static_cast<URLConnection::Impl*>(user);
    size_t length = size * count;
    std::string line(buffer, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // Only the first line of a block is its status line: curl reads a later line that starts so
    // as one more header field.
    if (!impl->inHeaderBlock && line.rfind("HTTP/", 0) == 0)
    {
        impl->sawStatusLine = true;
        impl->inHeaderBlock = true;
        impl->headers.clear();
        impl->authenticateHeader.clear();
        impl->locationGiven = false;
        size_t space = line.find(' ');
        impl->statusCode = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
        return length;
    }
    if (!line.empty())
    {
        size_t colon = line.find(':');
        if (colon != std::string::npos && impl->sawStatusLine)
        {
            std::string name = line.substr(0, colon);
            size_t start = line.find_first_not_of(" \t", colon + 1);
            std::string value = start == std::string::npos ? std::string() : line.substr(start);
            AddHeader(impl->headers, name, value);
            if (strcasecmp(name.c_str(), "Location") == 0 && !value.empty())
                impl->locationGiven = true;
            if (strcasecmp(name.c_str(), "WWW-Authenticate") == 0 && impl->authenticateHeader.empty())
                impl->authenticateHeader = value;
        }
        return length;
    }
    // End of one header block.
    impl->inHeaderBlock = false;
    if (!impl->sawStatusLine)
        return length;
    // The number curl read from the status line decides which answers it follows; it reads lines
    // the plain reading above does not ("HTTP/2381.1 Found" is a 381 to curl), so its number wins.
    long loaderStatus = 0;
    if (curl_easy_getinfo(impl->easy, CURLINFO_RESPONSE_CODE, &loaderStatus) == CURLE_OK && loaderStatus > 0)
        impl->statusCode = static_cast<int>(loaderStatus);
    int status = impl->statusCode;
    if (status >= 100 && status < 200)
        return length;
    // curl follows every 3xx answer that names a non-empty Location, whatever its status number,
    // and reports no redirect URL while it does: such a hop is not the response. Any other answer
    // (a 3xx without a usable Location too) is the one response of the connection.
    if (status >= 300 && status < 400 && impl->locationGiven)
        return length;
    if (status == 401 && impl->ignoreAuthProbes > 0)
    {
        --impl->ignoreAuthProbes; // curl's own probe before it answers a digest challenge
        return length;
    }
    URLResponse response;
    response.isHTTP = true;
    response.statusCode = status;
    response.headers = impl->headers;
    curl_off_t contentLength = -1;
    curl_easy_getinfo(impl->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
    response.expectedContentLength = contentLength;
    // An announced length over the limit ends the transfer before any of the body is taken.
    if (!WithinBodyLimit(*impl, contentLength))
        return 0;
    if (status == 401 && !impl->authenticateHeader.empty())
    {
        impl->holdingChallenge = true;
        impl->heldResponse = response;
        impl->heldBody.clear();
        return length;
    }
    impl->responseDelivered = true;
    Event e{kEventResponse, response};
    impl->events.push_back(std::move(e));
    return length;
}

size_t WriteCallback(char* buffer, size_t size, size_t count, void* user)
{
    auto* impl = static_cast<URLConnection::Impl*>(user);
    size_t length = size * count;
    impl->bodyReceived += static_cast<int64_t>(length);
    if (!WithinBodyLimit(*impl, impl->bodyReceived))
        return 0;
    if (impl->holdingChallenge)
    {
        impl->heldBody.insert(impl->heldBody.end(), buffer, buffer + length);
        return length;
    }
    if (!impl->responseDelivered)
    {
        // Not HTTP (a file URL, say): a plain response precedes the data.
        impl->responseDelivered = true;
        Event e{kEventResponse};
        e.response.isHTTP = false;
        e.response.statusCode = 200;
        curl_off_t contentLength = -1;
        curl_easy_getinfo(impl->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
        e.response.expectedContentLength = contentLength;
        impl->events.push_back(std::move(e));
    }
    Event e{kEventData};
    e.data.assign(buffer, buffer + length);
    impl->events.push_back(std::move(e));
    return length;
}

int ProgressCallback(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    auto* impl = static_cast<URLConnection::Impl*>(user);
    if (uploaded > impl->lastUploaded)
    {
        Event e{kEventSent};
        e.a = uploaded - impl->lastUploaded;
        e.b = uploaded;
        e.c = uploadTotal;
        impl->lastUploaded = uploaded;
        impl->events.push_back(std::move(e));
    }
    return 0;
}

std::string gCAFile;

bool SetUpTransfer(URLConnection::Impl& impl, const URLRequest& request)
{
    impl.easy = curl_easy_init();
    if (impl.easy == nullptr)
        return false;
    CURL* easy = impl.easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &impl);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, impl.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!gCAFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, gCAFile.c_str());
    // The loading system's default time-out: a minute without progress.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 60L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, HeaderCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &impl);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &impl);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, ProgressCallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &impl);
    if (request.method == "POST")
    {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.empty() ? "" : reinterpret_cast<const char*>(request.body.data()));
    }
    else if (request.method == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else if (request.method != "GET")
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    impl.headerList = curl_slist_append(impl.headerList, "Expect:");
    for (const auto& h : request.headers)
    {
        std::string line = h.first + (h.second.empty() ? ";" : ": " + h.second);
        impl.headerList = curl_slist_append(impl.headerList, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, impl.headerList);
    if (!impl.user.empty() || !impl.password.empty())
    {
        curl_easy_setopt(easy, CURLOPT_USERNAME, impl.user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, impl.password.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, impl.authMethod);
    }
    return true;
}

void TearDownTransfer(URLConnection::Impl& impl)
{
    if (impl.easy != nullptr)
    {
        curl_multi_remove_handle(gMulti, impl.easy);
        curl_easy_cleanup(impl.easy);
        impl.easy = nullptr;
    }
    curl_slist_free_all(impl.headerList);
    impl.headerList = nullptr;
}

void ResetResponseState(URLConnection::Impl& impl)
{
    impl.statusCode = 0;
    impl.sawStatusLine = false;
    impl.inHeaderBlock = false;
    impl.responseDelivered = false;
    impl.headers.clear();
    impl.authenticateHeader.clear();
    impl.locationGiven = false;
    impl.holdingChallenge = false;
    impl.heldBody.clear();
    impl.lastUploaded = 0;
    impl.bodyReceived = 0;
    impl.limitError.clear();
}
}

struct ConnectionDriver
{
    static bool EnsureMulti()
    {
        if (gMulti != nullptr)
            return true;
        curl_global_init(CURL_GLOBAL_DEFAULT);
        gMulti = curl_multi_init();
        if (gMulti == nullptr)
            return false;
        AddRunLoopSource([](double wait) { return Poll(wait); });
        return true;
    }

    static bool Launch(URLConnection& connection)
    {
        URLConnection::Impl& impl = *connection.m_Impl;
        ResetResponseState(impl);
        if (!SetUpTransfer(impl, connection.m_Request))
            return false;
        return curl_multi_add_handle(gMulti, impl.easy) == CURLM_OK;
    }

    static void Stop(URLConnection& connection)
    {
        if (!connection.m_Running)
            return;
        connection.m_Running = false;
        TearDownTransfer(*connection.m_Impl);
        connection.m_Impl->events.clear();
        std::erase(gRunning, &connection);
    }

    // Delivers recorded events until none are left or the connection stops.
    static void Deliver(URLConnection& connection)
    {
        URLConnection::Impl& impl = *connection.m_Impl;
        auto keepDelegate = connection.m_Delegate;
        while (connection.m_Running && !impl.events.empty())
        {
            Event e = std::move(impl.events.front());
            impl.events.pop_front();
            switch (e.kind)
            {
            case kEventResponse: keepDelegate->DidReceiveResponse(connection, e.response); break;
            case kEventData: keepDelegate->DidReceiveData(connection, e.data.data(), e.data.size()); break;
            case kEventSent: keepDelegate->DidSendBodyData(connection, e.a, e.b, e.c); break;
            case kEventFinished:
                Stop(connection);
                keepDelegate->DidFinishLoading(connection);
                break;
            case kEventFailed:
                Stop(connection);
                keepDelegate->DidFail(connection, e.text);
                break;
            }
        }
    }

    // The transfer ended with the given curl result.
    static void Completed(URLConnection& connection, CURLcode result)
    {
        URLConnection::Impl& impl = *connection.m_Impl;
        if (result == CURLE_OK && impl.holdingChallenge)
        {
            AuthenticationChallenge challenge;
            challenge.authenticationMethod =
                strncasecmp(impl.authenticateHeader.c_str(), "Digest", 6) == 0 ? "HTTPDigest" : "HTTPBasic";
            challenge.previousFailureCount = impl.challengeCount++;
            Deliver(connection);
            if (!connection.m_Running)
                return;
            ChallengeAnswer answer =
                connection.m_Delegate->WillSendRequestForAuthenticationChallenge(connection, challenge);
            if (!connection.m_Running)
                return;
            if (answer.disposition == ChallengeAnswer::kUseCredential)
            {
                impl.user = answer.user;
                impl.password = answer.password;
                bool digest = challenge.authenticationMethod == "HTTPDigest";
                impl.authMethod = digest ? CURLAUTH_DIGEST : CURLAUTH_BASIC;
                impl.ignoreAuthProbes = digest ? 1 : 0;
                TearDownTransfer(impl);
                if (Launch(connection))
                    return;
                Event e{kEventFailed};
                e.text = "The connection could not be restarted.";
                impl.events.push_back(std::move(e));
                Deliver(connection);
                return;
            }
            if (answer.disposition == ChallengeAnswer::kCancel)
            {
                impl.events.clear();
                Event e{kEventFailed};
                e.text = "cancelled";
                impl.events.push_back(std::move(e));
                Deliver(connection);
                return;
            }
            // Default handling: the challenge goes unanswered and the response is delivered as is.
            impl.holdingChallenge = false;
            impl.events.push_back(Event{kEventResponse, impl.heldResponse});
            if (!impl.heldBody.empty())
            {
                Event data{kEventData};
                data.data = std::move(impl.heldBody);
                impl.events.push_back(std::move(data));
            }
        }
        if (result == CURLE_OK)
        {
            if (!impl.responseDelivered && !impl.holdingChallenge && impl.events.empty())
            {
                Event e{kEventResponse};
                e.response.statusCode = 200;
                e.response.isHTTP = impl.sawStatusLine;
                impl.events.push_back(std::move(e));
            }
            impl.events.push_back(Event{kEventFinished});
        }
        else
        {
            Event e{kEventFailed};
            if (!impl.limitError.empty())
                e.text = impl.limitError;
            else
                e.text = impl.errorBuffer[0] != 0 ? impl.errorBuffer : curl_easy_strerror(result);
            impl.events.push_back(std::move(e));
        }
        Deliver(connection);
    }

    static bool Poll(double wait)
    {
        if (gRunning.empty())
            return false;
        if (wait > 0)
            curl_multi_poll(gMulti, nullptr, 0, static_cast<int>(wait * 1000), nullptr);
        int running = 0;
        curl_multi_perform(gMulti, &running);
        // Completed transfers first noted, then events delivered in connection order.
        std::map<URLConnection::Impl*, CURLcode> done;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(gMulti, &left))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            URLConnection::Impl* impl = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&impl));
            done[impl] = message->data.result;
        }
        std::vector<std::shared_ptr<URLConnection>> snapshot;
        for (URLConnection* c : gRunning)
            snapshot.push_back(c->m_Impl->self);
        for (auto& connection : snapshot)
        {
            Deliver(*connection);
            auto it = done.find(connection->m_Impl.get());
            if (it != done.end() && connection->m_Running)
                Completed(*connection, it->second);
            if (!connection->m_Running)
                connection->m_Impl->self.reset();
        }
        return !gRunning.empty();
    }
};

std::shared_ptr<URLConnection> URLConnection::Start(const URLRequest& request,
                                                    std::shared_ptr<URLConnectionDelegate> delegate)
{
    std::shared_ptr<URLConnection> connection(new URLConnection());
    connection->m_Request = request;
    connection->m_Delegate = std::move(delegate);
    connection->m_Impl = std::make_unique<Impl>();
    connection->m_Impl->owner = connection.get();
    connection->m_Impl->maxBodyLength = request.maxBodyLength;
    if (!ConnectionDriver::EnsureMulti())
        return connection;
    connection->m_Running = true;
    gRunning.push_back(connection.get());
    connection->m_Impl->self = connection;
    if (!ConnectionDriver::Launch(*connection))
    {
        // Reported from the run loop like any failure.
        Event e{kEventFailed};
        e.text = "The connection could not be started.";
        connection->m_Impl->events.push_back(std::move(e));
    }
    return connection;
}

URLConnection::~URLConnection()
{
    if (m_Impl)
    {
        if (m_Running)
            std::erase(gRunning, this);
        TearDownTransfer(*m_Impl);
    }
}

void URLConnection::Cancel()
{
    auto keep = shared_from_this();
    ConnectionDriver::Stop(*this);
    m_Impl->self.reset();
}

int URLConnection::RunningCount()
{
    return static_cast<int>(gRunning.size());
}

void SetURLConnectionCAFile(const std::string& path)
{
    gCAFile = path;
}
}
