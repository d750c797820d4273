#include "Tools/TestGameServer/ContentServer.h"

#include "Tools/Tables/TableTool.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace Tools
{
struct ContentServer::Impl
{
    httplib::Server server;
    std::thread thread;
};

struct ContentServer::Answerers
{
    std::mutex mutex;
    std::map<std::string, ContentServer::Answerer> byPrefix;
};

ContentServer::ContentServer() : m_Answerers(std::make_shared<Answerers>()) {}

ContentServer::~ContentServer() { Stop(); }

void ContentServer::Serve(const std::string& prefix, Answerer fn)
{
    std::lock_guard<std::mutex> lock(m_Answerers->mutex);
    if (fn)
        m_Answerers->byPrefix[prefix] = std::move(fn);
    else
        m_Answerers->byPrefix.erase(prefix);
}

bool ContentServer::Start(const std::string& folder, uint16_t port)
{
    if (m_Impl)
        return true;
    auto impl = std::make_unique<Impl>();
    if (!impl->server.set_mount_point("/", folder))
        return false;
    // A reply's header and body go out as separate writes: without this, a kept-alive connection
    // holds the body back until the client's delayed acknowledgement (some 40 ms on loopback).
    impl->server.set_tcp_nodelay(true);
    // A client that keeps its connection open does not hold up a stop for long.
    impl->server.set_keep_alive_timeout(1);
    // What the folder does not hold goes to the answerer of its path's prefix, if one is set.
    impl->server.Get(R"(/.*)", [answerers = m_Answerers](const httplib::Request& req, httplib::Response& res) {
        Answerer fn;
        std::string rest;
        {
            std::lock_guard<std::mutex> lock(answerers->mutex);
            for (const auto& [prefix, answerer] : answerers->byPrefix)
                if (req.path.compare(0, prefix.size(), prefix) == 0)
                {
                    fn = answerer;
                    rest = req.path.substr(prefix.size());
                    break;
                }
        }
        const std::optional<std::string> body = fn ? fn(rest) : std::nullopt;
        if (!body)
        {
            res.status = 404;
            return;
        }
        res.set_content(*body, "application/octet-stream");
    });
    const int bound = port == 0 ? impl->server.bind_to_any_port("127.0.0.1")
                                : (impl->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        return false;
    m_Port = static_cast<uint16_t>(bound);
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->server.listen_after_bind(); });
    m_Impl = std::move(impl);
    return true;
}

void ContentServer::Stop()
{
    if (!m_Impl)
        return;
    m_Impl->server.stop();
    if (m_Impl->thread.joinable())
        m_Impl->thread.join();
    m_Impl.reset();
    m_Port = 0;
}

std::string ContentServer::Url() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/"; }

bool WriteContentFolder(const std::string& root, const std::string& editionKey, const std::string& folder,
                        const std::vector<std::string>& hosts, int rows, std::ostream& err,
                        const std::vector<std::string>& notices)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(root, ec);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    list.push_back({{"key", editionKey}, {"folder", folder}});
    {
        std::ofstream out(fs::path(root) / "folders.json", std::ios::binary | std::ios::trunc);
        out << list.dump();
        if (!out)
        {
            err << "cannot write " << (fs::path(root) / "folders.json").string() << "\n";
            return false;
        }
    }
    const std::string tables = (fs::path(root) / folder / "tables").string();
    return WriteSampleTables(tables, rows, err) && WriteServerTable(tables, hosts, err) && WriteNoticesTable(tables, notices, err);
}
} // namespace Tools
