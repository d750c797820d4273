#pragma once
// An HTTP or HTTPS server on 127.0.0.1 (port chosen by the system) for tests of the engine's web
// requests. Routes are added before or while requests run; every request is recorded. The HTTPS
// server presents a certificate for 127.0.0.1 signed by the test CA made at configure time;
// clients trust it through TestCAFile() and keep verification on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct CapturedHttpRequest
{
    std::string method;
    std::string path;  // without the query
    std::string query; // the text after '?', empty when none
    std::string version; // "HTTP/1.0" or "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The first value of the named header (names compared ignoring case); empty when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

class LoopbackHttpServer
{
public:
    enum Scheme
    {
        kHttp,
        kHttps,
    };
    explicit LoopbackHttpServer(Scheme scheme = kHttp);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:port" + path (or https).
    std::string URL(const std::string& path) const;

    typedef std::vector<std::pair<std::string, std::string>> Headers;

    // GET (and POST) of the path answers the bytes with status 200 and a Content-Length.
    void AddFile(const std::string& path, std::string bytes,
                 const std::string& contentType = "application/octet-stream", Headers extraHeaders = {});
    // Answers the status with the body (status texts are the server's).
    void AddStatus(const std::string& path, int status, std::string body = "");
    // Answers status (301, 302, 303, 307, 308) with Location: target (a path or an absolute URL).
    void AddRedirect(const std::string& path, const std::string& target, int status = 302);
    // Chunked transfer without Content-Length: chunkSize bytes per chunk, pauseMs between chunks.
    void AddTrickle(const std::string& path, std::string bytes, size_t chunkSize, int pauseMs);
    // Announces the whole length, sends the first sentBytes and then drops the connection.
    void AddDisconnect(const std::string& path, std::string bytes, size_t sentBytes);
    // Answers the request with the handler's status, content type and body.
    struct Reply
    {
        int status = 200;
        std::string contentType = "text/plain";
        std::string body;
        Headers headers;
    };
    void AddHandler(const std::string& path, std::function<Reply(const CapturedHttpRequest&)> handler);

    std::vector<CapturedHttpRequest> Requests() const;
    size_t RequestCount() const;
    void ClearRequests();

    // The PEM file of the CA that signed the HTTPS server's certificate.
    static std::string TestCAFile();

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};
