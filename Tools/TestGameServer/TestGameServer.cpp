#include "Tools/TestGameServer/TestGameServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Tools
{
// ---- ByteWriter -------------------------------------------------------------------------------------

ByteWriter& ByteWriter::U8(uint8_t v)
{
    m_Bytes.push_back(v);
    return *this;
}
ByteWriter& ByteWriter::U16(uint16_t v)
{
    m_Bytes.push_back(static_cast<uint8_t>(v));
    m_Bytes.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
}
ByteWriter& ByteWriter::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        m_Bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
}
ByteWriter& ByteWriter::F64(double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        m_Bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
}
ByteWriter& ByteWriter::Str(const std::string& ascii)
{
    U16(static_cast<uint16_t>(ascii.size()));
    for (char c : ascii)
        U16(static_cast<uint8_t>(c));
    return *this;
}
ByteWriter& ByteWriter::Fixed(const std::string& ascii, int n)
{
    for (int i = 0; i < n; ++i)
        U16(i < static_cast<int>(ascii.size()) ? static_cast<uint8_t>(ascii[static_cast<size_t>(i)]) : 0);
    return *this;
}
ByteWriter& ByteWriter::Raw(const Bytes& b)
{
    m_Bytes.insert(m_Bytes.end(), b.begin(), b.end());
    return *this;
}

// ---- Server -----------------------------------------------------------------------------------------

struct TestGameServer::Connection
{
    int fd = -1;
    int id = 0;
    Bytes in;
    std::vector<Outgoing> out; // in due order
    Bytes sending;             // the bytes of the frame being written
    size_t sent = 0;
    bool closeAfterSending = false;
    bool split = false;
    std::chrono::steady_clock::time_point nextByte{};
    bool closing = false;
};

TestGameServer::TestGameServer() = default;

TestGameServer::~TestGameServer() { Stop(); }

Bytes TestGameServer::SampleProfile(uint32_t id, const std::string& name)
{
    ByteWriter w;
    w.I32(static_cast<int32_t>(id)).U8(9).Fixed(name, 16).U8(1).U8(2);
    w.U32(100).U32(23).U32(3).U32(20).U32(4);
    w.U8(5).U32(50).U32(14).U8(15).U32(16).U32(17).U32(18).U32(19);
    w.U16(77).U8(2).U32(21).U32(23).U32(24).U32(25).U16(26);
    w.Fixed("motto", 64).Fixed("ab", 4);
    return w;
}

Bytes TestGameServer::Frame(uint8_t main, uint8_t sub, const Bytes& payload)
{
    return RawFrame(0xED, 0xB3, static_cast<uint16_t>(payload.size() + 6), main, sub, payload);
}

Bytes TestGameServer::RawFrame(uint8_t magic0, uint8_t magic1, uint16_t length, uint8_t main, uint8_t sub,
                               const Bytes& payload)
{
    Bytes f = {magic0, magic1, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), main, sub};
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

bool TestGameServer::Start(uint16_t port)
{
    if (m_Running)
        return true;
    m_ListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_ListenFd < 0)
        return false;
    int one = 1;
    setsockopt(m_ListenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_ListenFd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(m_ListenFd, 16) != 0)
    {
        ::close(m_ListenFd);
        m_ListenFd = -1;
        return false;
    }
    socklen_t len = sizeof(a);
    getsockname(m_ListenFd, reinterpret_cast<sockaddr*>(&a), &len);
    m_Port = ntohs(a.sin_port);
    if (::pipe2(m_WakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
    {
        ::close(m_ListenFd);
        m_ListenFd = -1;
        return false;
    }
    m_Running = true;
    m_Thread = std::thread([this] { Run(); });
    return true;
}

void TestGameServer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Running)
            return;
        m_Running = false;
    }
    Wake();
    if (m_Thread.joinable())
        m_Thread.join();
    for (auto& c : m_Connections)
        ::close(c->fd);
    m_Connections.clear();
    if (m_ListenFd >= 0)
        ::close(m_ListenFd);
    m_ListenFd = -1;
    ::close(m_WakePipe[0]);
    ::close(m_WakePipe[1]);
    m_WakePipe[0] = m_WakePipe[1] = -1;
}

void TestGameServer::Wake()
{
    if (m_WakePipe[1] >= 0)
    {
        const char b = 1;
        [[maybe_unused]] ssize_t r = ::write(m_WakePipe[1], &b, 1);
    }
}

void TestGameServer::RaiseAndWait(bool& flag)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        flag = true;
    }
    Wake();
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait_for(lock, std::chrono::seconds(2), [this, &flag] { return !flag || !m_Running; });
}

// Waits until the listening socket is gone, so the caller's next connect is refused.
void TestGameServer::Refuse() { RaiseAndWait(m_Refuse); }

void TestGameServer::SetReply(uint8_t main, uint8_t sub, std::vector<Bytes> frames)
{
    SetReply(main, sub, [frames = std::move(frames)](const ReceivedFrame&) { return frames; });
}

void TestGameServer::SetReply(uint8_t main, uint8_t sub, ReplyFn fn)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Replies[{main, sub}] = std::move(fn);
}

void TestGameServer::ClearReply(uint8_t main, uint8_t sub)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Replies.erase({main, sub});
}

void TestGameServer::SetFaults(const Faults& faults)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Faults = faults;
}

void TestGameServer::SetHandler(HandlerFn handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Handler = std::move(handler);
}

void TestGameServer::SetEcho(uint8_t main, uint8_t sub)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Echo = {main, sub};
}

void TestGameServer::SetCloseHandler(CloseFn handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_CloseHandler = std::move(handler);
}

void TestGameServer::SetConnectPushes(std::vector<Send> pushes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ConnectPushes = std::move(pushes);
}

void TestGameServer::Queue(Connection& c, std::vector<Send> sends, std::chrono::steady_clock::time_point base)
{
    for (Send& s : sends)
        c.out.push_back({base + std::chrono::milliseconds(s.afterMs), std::move(s.bytes), s.closeAfter});
    std::stable_sort(c.out.begin(), c.out.end(), [](const Outgoing& a, const Outgoing& b) { return a.due < b.due; });
}

void TestGameServer::Push(Bytes bytes, int delayMs)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Connections.empty())
        {
            m_Log.push_back("push dropped: no connection");
            return;
        }
        Queue(*m_Connections.back(), {Send{std::move(bytes), delayMs}}, std::chrono::steady_clock::now());
    }
    Wake();
}

void TestGameServer::CloseConnections() { RaiseAndWait(m_CloseAll); }

std::vector<ReceivedFrame> TestGameServer::Received() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Received;
}

int TestGameServer::CountReceived(uint8_t main, uint8_t sub) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<int>(std::count_if(m_Received.begin(), m_Received.end(),
                                          [&](const ReceivedFrame& f) { return f.main == main && f.sub == sub; }));
}

bool TestGameServer::WaitFor(uint8_t main, uint8_t sub, int n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return std::count_if(m_Received.begin(), m_Received.end(),
                             [&](const ReceivedFrame& f) { return f.main == main && f.sub == sub; }) >= n;
    });
}

bool TestGameServer::WaitForConnections(int n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_Accepted >= n; });
}

int TestGameServer::Accepted() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Accepted;
}

int TestGameServer::OpenConnections() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<int>(m_Connections.size());
}

std::vector<std::string> TestGameServer::Log() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Log;
}

void TestGameServer::Note(const std::string& line) { m_Log.push_back(line); }

void TestGameServer::AcceptOne()
{
    for (;;)
    {
        const int fd = ::accept4(m_ListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->id = ++m_Accepted;
        Note("connection " + std::to_string(c->id) + " accepted");
        if (!m_ConnectPushes.empty())
            Queue(*c, m_ConnectPushes, std::chrono::steady_clock::now());
        m_Connections.push_back(std::move(c));
        m_Changed.notify_all();
    }
}

// Reads what the connection has and handles every complete frame; false when it must close.
bool TestGameServer::ReadFrom(Connection& c)
{
    uint8_t buf[65536];
    // Frames that arrived before the client closed are still handled.
    bool open = true;
    for (;;)
    {
        const ssize_t n = ::recv(c.fd, buf, sizeof(buf), MSG_DONTWAIT);
        if (n > 0)
        {
            c.in.insert(c.in.end(), buf, buf + n);
            continue;
        }
        if (n == 0)
        {
            Note("connection " + std::to_string(c.id) + " closed by the client");
            open = false;
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        Note("connection " + std::to_string(c.id) + " failed: " + std::strerror(errno));
        open = false;
        break;
    }
    size_t at = 0;
    while (c.in.size() - at >= 6)
    {
        const uint8_t* p = c.in.data() + at;
        if (p[0] != 0xED || p[1] != 0xB3)
        {
            Note("connection " + std::to_string(c.id) + ": bad magic");
            return false;
        }
        const size_t length = static_cast<size_t>(p[2] | (p[3] << 8));
        if (length < 6)
        {
            Note("connection " + std::to_string(c.id) + ": frame length " + std::to_string(length));
            return false;
        }
        if (c.in.size() - at < length)
            break;
        if (m_Echo.first != 0 && p[4] == m_Echo.first && p[5] == m_Echo.second)
        {
            // Due with the last frame already queued, after it (the queue is in due order and
            // sorted stably).
            const auto now = std::chrono::steady_clock::now();
            const auto due = c.out.empty() ? now : std::max(now, c.out.back().due);
            c.out.push_back({due, Bytes(p, p + length), false});
            at += length;
            continue;
        }
        ReceivedFrame f;
        f.main = p[4];
        f.sub = p[5];
        f.payload.assign(p + 6, p + length);
        f.connection = c.id;
        at += length;
        m_Received.push_back(f);
        const size_t received = m_Received.size() - 1;
        m_Changed.notify_all();
        if (m_Handler)
        {
            std::vector<Send> sends;
            if (m_Handler(f, sends))
            {
                m_Received[received].taken = true;
                for (Send& s : sends)
                    s.afterMs += m_Faults.replyDelayMs;
                if (m_Faults.closeAfterReply && !sends.empty())
                    sends.back().closeAfter = true;
                const auto now = std::chrono::steady_clock::now();
                std::vector<Send> own;
                for (Send& s : sends)
                {
                    if (s.connection == 0 || s.connection == c.id)
                    {
                        own.push_back(std::move(s));
                        continue;
                    }
                    for (const std::unique_ptr<Connection>& other : m_Connections)
                        if (other->id == s.connection)
                            Queue(*other, {std::move(s)}, now);
                }
                Queue(c, std::move(own), now);
                continue;
            }
        }
        auto it = m_Replies.find({f.main, f.sub});
        if (it == m_Replies.end())
            continue;
        m_Received[received].taken = true;
        const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_Faults.replyDelayMs);
        std::vector<Bytes> replies = it->second(f);
        for (size_t i = 0; i < replies.size(); ++i)
            c.out.push_back({due, std::move(replies[i]), m_Faults.closeAfterReply && i + 1 == replies.size()});
        std::stable_sort(c.out.begin(), c.out.end(), [](const Outgoing& a, const Outgoing& b) { return a.due < b.due; });
    }
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(at));
    return open;
}

// Writes what is due; false when the connection must close.
bool TestGameServer::Flush(Connection& c, std::chrono::steady_clock::time_point now)
{
    for (;;)
    {
        if (c.sending.empty() || c.sent == c.sending.size())
        {
            if (c.closeAfterSending)
            {
                Note("connection " + std::to_string(c.id) + " closed after the reply");
                return false;
            }
            c.sending.clear();
            c.sent = 0;
            if (c.out.empty() || c.out.front().due > now)
                return true;
            c.sending = std::move(c.out.front().bytes);
            c.closeAfterSending = c.out.front().closeAfter;
            c.out.erase(c.out.begin());
            c.split = m_Faults.splitEveryByte;
            if (c.sending.empty())
                continue;
        }
        if (c.split && now < c.nextByte)
            return true;
        const size_t want = c.split ? 1 : c.sending.size() - c.sent;
        const ssize_t n = ::send(c.fd, c.sending.data() + c.sent, want, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
        {
            c.sent += static_cast<size_t>(n);
            if (c.split)
            {
                c.nextByte = now + std::chrono::milliseconds(2);
                return true;
            }
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return true;
        Note("connection " + std::to_string(c.id) + " write failed");
        return false;
    }
}

void TestGameServer::Run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (m_Running)
    {
        if (m_Refuse && m_ListenFd >= 0)
        {
            ::close(m_ListenFd);
            m_ListenFd = -1;
            m_Refuse = false;
            Note("listening stopped");
            m_Changed.notify_all();
        }
        if (m_CloseAll)
        {
            for (auto& c : m_Connections)
            {
                Note("connection " + std::to_string(c->id) + " closed by the server");
                ::close(c->fd);
            }
            m_Connections.clear();
            m_CloseAll = false;
            m_Changed.notify_all();
        }
        std::vector<pollfd> fds;
        fds.push_back({m_WakePipe[0], POLLIN, 0});
        if (m_ListenFd >= 0)
            fds.push_back({m_ListenFd, POLLIN, 0});
        const size_t first = fds.size();
        auto now = std::chrono::steady_clock::now();
        int timeout = 200;
        for (auto& c : m_Connections)
        {
            short events = 0;
            if (!m_Faults.silent && !m_Faults.stopReading)
                events |= POLLIN;
            if (!c->sending.empty() || !c->out.empty())
            {
                // Room in the socket is waited for only when a byte is due: a writable socket
                // would end the wait at once and spin the loop until an answer's time came.
                auto due = !c->sending.empty() ? (c->split ? c->nextByte : now) : c->out.front().due;
                if (due <= now)
                    events |= POLLOUT;
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
                timeout = std::min<int>(timeout, static_cast<int>(std::max<long long>(ms, 0)) + 1);
            }
            fds.push_back({c->fd, events, 0});
        }
        lock.unlock();
        ::poll(fds.data(), fds.size(), timeout);
        lock.lock();
        if (fds[0].revents & POLLIN)
        {
            char drain[64];
            while (::read(m_WakePipe[0], drain, sizeof(drain)) > 0)
            {
            }
        }
        if (m_ListenFd >= 0 && first == 2 && (fds[1].revents & POLLIN))
            AcceptOne();
        now = std::chrono::steady_clock::now();
        for (size_t i = first; i < fds.size() && i - first < m_Connections.size(); ++i)
        {
            Connection& c = *m_Connections[i - first];
            if (c.fd != fds[i].fd)
                continue;
            bool keep = true;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                keep = m_Faults.silent || m_Faults.stopReading ? true : ReadFrom(c);
            if (keep && !m_Faults.silent)
                keep = Flush(c, now);
            if (!keep)
                c.closing = true;
        }
        for (auto it = m_Connections.begin(); it != m_Connections.end();)
        {
            if ((*it)->closing)
            {
                ::close((*it)->fd);
                const int closed = (*it)->id;
                it = m_Connections.erase(it);
                if (m_CloseHandler)
                {
                    std::vector<Send> sends;
                    m_CloseHandler(closed, sends);
                    const auto at = std::chrono::steady_clock::now();
                    for (Send& s : sends)
                        for (const std::unique_ptr<Connection>& other : m_Connections)
                            if (other->id == s.connection)
                                Queue(*other, {std::move(s)}, at);
                }
                m_Changed.notify_all();
            }
            else
                ++it;
        }
    }
}
} // namespace Tools
