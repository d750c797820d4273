#include "Tests/Support/Web/LoopbackHttpServer.h"

#include <httplib.h>
#include <strings.h>

#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#ifndef ZORVO_TEST_CA_DIR
#error "ZORVO_TEST_CA_DIR names the folder of the test CA made at configure time"
#endif

std::string CapturedHttpRequest::Header(const std::string& name) const
{
    for (const auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
            return h.second;
    return std::string();
}

bool CapturedHttpRequest::HasHeader(const std::string& name) const
{
    for (const auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

namespace
{
// The request as recorded: method, path, query, headers and body (the version is the caller's).
CapturedHttpRequest Capture(const httplib::Request& request)
{
    CapturedHttpRequest captured;
    captured.method = request.method;
    captured.path = request.path;
    size_t question = request.target.find('?');
    if (question != std::string::npos)
        captured.query = request.target.substr(question + 1);
    for (const auto& h : request.headers)
        captured.headers.emplace_back(h.first, h.second);
    captured.body = request.body;
    return captured;
}
} // namespace

std::string LoopbackHttpServer::TestCAFile()
{
    return std::string(ZORVO_TEST_CA_DIR) + "/ca.pem";
}

struct LoopbackHttpServer::Impl
{
    Scheme scheme = kHttp;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    typedef std::function<void(const httplib::Request&, httplib::Response&)> Route;
    mutable std::mutex mutex;
    std::map<std::string, Route> routes;
    std::vector<CapturedHttpRequest> requests;

    void Handle(const httplib::Request& request, httplib::Response& response)
    {
        CapturedHttpRequest captured = Capture(request);
        captured.version = request.version;
        Route route;
        {
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(captured);
            auto it = routes.find(request.path);
            if (it != routes.end())
                route = it->second;
        }
        if (!route)
        {
            response.status = 404;
            response.set_content("not found", "text/plain");
            return;
        }
        route(request, response);
    }

    void AddRoute(const std::string& path, Route route)
    {
        std::lock_guard<std::mutex> lock(mutex);
        routes[path] = std::move(route);
    }
};

LoopbackHttpServer::LoopbackHttpServer(Scheme scheme)
    : m_Impl(new Impl)
{
    m_Impl->scheme = scheme;
    if (scheme == kHttps)
    {
        const std::string cert = ZORVO_TEST_CA_DIR "/server.pem";
        const std::string key = ZORVO_TEST_CA_DIR "/server.key";
        m_Impl->server.reset(new httplib::SSLServer(cert.c_str(), key.c_str()));
    }
    else
        m_Impl->server.reset(new httplib::Server);
    httplib::Server& server = *m_Impl->server;
    if (!server.is_valid())
        throw std::runtime_error("loopback server: the test certificate could not be loaded");
    Impl* impl = m_Impl.get();
    auto handler = [impl](const httplib::Request& request, httplib::Response& response) { impl->Handle(request, response); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
    server.set_keep_alive_max_count(1);
    m_Impl->port = server.bind_to_any_port("127.0.0.1");
    if (m_Impl->port <= 0)
        throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
    m_Impl->thread = std::thread([impl] { impl->server->listen_after_bind(); });
    // stop() only reaches a server that has begun its accept loop.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    m_Impl->server->stop();
    m_Impl->thread.join();
}

int LoopbackHttpServer::Port() const
{
    return m_Impl->port;
}

std::string LoopbackHttpServer::URL(const std::string& path) const
{
    return std::string(m_Impl->scheme == kHttps ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Impl->port) + path;
}

void LoopbackHttpServer::AddFile(const std::string& path, std::string bytes, const std::string& contentType,
                                 Headers extraHeaders)
{
    m_Impl->AddRoute(path, [bytes = std::move(bytes), contentType, extraHeaders](const httplib::Request&, httplib::Response& response) {
        for (const auto& h : extraHeaders)
            response.set_header(h.first.c_str(), h.second);
        response.set_content(bytes, contentType.c_str());
    });
}

void LoopbackHttpServer::AddStatus(const std::string& path, int status, std::string body)
{
    m_Impl->AddRoute(path, [status, body = std::move(body)](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, "text/plain");
    });
}

void LoopbackHttpServer::AddRedirect(const std::string& path, const std::string& target, int status)
{
    m_Impl->AddRoute(path, [target, status](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(target, status);
    });
}

void LoopbackHttpServer::AddTrickle(const std::string& path, std::string bytes, size_t chunkSize, int pauseMs)
{
    auto shared = std::make_shared<std::string>(std::move(bytes));
    if (chunkSize == 0)
        chunkSize = 1;
    m_Impl->AddRoute(path, [shared, chunkSize, pauseMs](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream",
                                              [shared, chunkSize, pauseMs](size_t offset, httplib::DataSink& sink) {
                                                  if (offset >= shared->size())
                                                  {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  if (offset != 0)
                                                      std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                                                  size_t n = std::min(chunkSize, shared->size() - offset);
                                                  return sink.write(shared->data() + offset, n);
                                              });
    });
}

void LoopbackHttpServer::AddDisconnect(const std::string& path, std::string bytes, size_t sentBytes)
{
    auto shared = std::make_shared<std::string>(std::move(bytes));
    m_Impl->AddRoute(path, [shared, sentBytes](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(shared->size(), "application/octet-stream",
                                      [shared, sentBytes](size_t offset, size_t length, httplib::DataSink& sink) {
                                          if (offset >= sentBytes)
                                              return false; // drops the connection
                                          size_t n = std::min(length, sentBytes - offset);
                                          return sink.write(shared->data() + offset, n);
                                      });
    });
}

void LoopbackHttpServer::AddHandler(const std::string& path, std::function<Reply(const CapturedHttpRequest&)> handler)
{
    m_Impl->AddRoute(path, [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        Reply reply = handler(Capture(request));
        response.status = reply.status;
        for (const auto& h : reply.headers)
            response.set_header(h.first.c_str(), h.second);
        response.set_content(reply.body, reply.contentType.c_str());
    });
}

std::vector<CapturedHttpRequest> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->requests;
}

size_t LoopbackHttpServer::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->requests.size();
}

void LoopbackHttpServer::ClearRequests()
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->requests.clear();
}
