#include "Tests/Support/KilledSaves.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace KilledSaves
{
bool Window::Holds(const std::function<bool(uint32_t)>& matches) const
{
    for (uint32_t n = finished; n <= reported + 1; ++n)
        if (matches(n))
            return true;
    return false;
}

std::string Window::ToString() const
{
    return "after save " + std::to_string(finished) + " (" + std::to_string(reported) + " reported by the kill)";
}

namespace
{
bool ReadReport(int fd, uint32_t& n)
{
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&n);
    while (got < sizeof n)
    {
        const ssize_t r = read(fd, bytes + got, sizeof n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        got += size_t(r);
    }
    return true;
}

[[noreturn]] void Write(int fd, const std::function<void()>& setUp, const std::function<void(uint32_t)>& save, uint32_t first)
{
    try
    {
        setUp();
        for (uint32_t n = first;; ++n)
        {
            save(n);
            if (write(fd, &n, sizeof n) != ssize_t(sizeof n))
                _exit(3);
        }
    }
    catch (...)
    {
        _exit(2);
    }
}
} // namespace

bool Run(const Plan& plan, const std::function<void()>& setUp, const std::function<void(uint32_t)>& save,
         const std::function<void(const Window&)>& check, std::string* error)
{
    std::mt19937 random(plan.seed);
    for (int round = 0; round < plan.rounds; ++round)
    {
        int reports[2];
        if (pipe(reports) != 0)
        {
            *error = std::string("pipe: ") + std::strerror(errno);
            return false;
        }
        const uint32_t first = 1000u * uint32_t(round + 1);
        const pid_t child = fork();
        if (child == 0)
        {
            close(reports[0]);
            Write(reports[1], setUp, save, first);
        }
        close(reports[1]);
        if (child < 0)
        {
            close(reports[0]);
            *error = std::string("fork: ") + std::strerror(errno);
            return false;
        }
        const int savesBefore = 1 + int(random() % uint32_t(plan.maxSavesBefore));
        Window window;
        bool running = true;
        for (int i = 0; i < savesBefore && running; ++i)
            running = ReadReport(reports[0], window.finished);
        if (running)
            usleep(useconds_t(random() % uint32_t(plan.maxDelayMicros + 1)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!running)
        {
            close(reports[0]);
            *error = "the writer of round " + std::to_string(round) + " stopped by itself (status " + std::to_string(status) + ")";
            return false;
        }
        window.reported = window.finished;
        for (uint32_t n = 0; ReadReport(reports[0], n);)
            window.reported = n;
        close(reports[0]);
        check(window);
    }
    return true;
}
} // namespace KilledSaves
