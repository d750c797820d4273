#include "Classes/Services/GameCenterCallbackQueue.h"

#include <cctype>
#include <deque>
#include <mutex>
#include <utility>

namespace
{
struct Entry
{
    const char* method;
    int argument;
};

std::recursive_mutex& QueueMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::deque<Entry>& Queue()
{
    static std::deque<Entry> queue;
    return queue;
}

GameCenterCallbackInvoker s_Invoker = nullptr;
}

void SetGameCenterCallbackInvoker(GameCenterCallbackInvoker invoker)
{
    s_Invoker = invoker;
}

void PushGameCenterCallback(const char* method, int argument)
{
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    Queue().push_back({method, argument});
}

void DrainGameCenterCallbackQueue()
{
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    if (Queue().empty())
        return;
    Entry entry = Queue().front();
    if (s_Invoker != nullptr)
        s_Invoker(entry.method, entry.argument != kGameCenterNoArgument, entry.argument);
    Queue().pop_front();
}

size_t GameCenterCallbackQueueSize()
{
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    return Queue().size();
}

bool IsSystemVersionAtLeast(const char* systemVersion, const char* version)
{
    // Digit runs compare as numbers, everything else character by character.
    const char* a = systemVersion != nullptr ? systemVersion : "";
    const char* b = version != nullptr ? version : "";
    while (*a != 0 && *b != 0)
    {
        if (std::isdigit((unsigned char)*a) && std::isdigit((unsigned char)*b))
        {
            while (*a == '0' && std::isdigit((unsigned char)a[1]))
                ++a;
            while (*b == '0' && std::isdigit((unsigned char)b[1]))
                ++b;
            const char* as = a;
            const char* bs = b;
            while (std::isdigit((unsigned char)*a))
                ++a;
            while (std::isdigit((unsigned char)*b))
                ++b;
            size_t al = a - as, bl = b - bs;
            if (al != bl)
                return al > bl;
            for (size_t i = 0; i < al; ++i)
                if (as[i] != bs[i])
                    return as[i] > bs[i];
            continue;
        }
        if (*a != *b)
            return (unsigned char)*a > (unsigned char)*b;
        ++a;
        ++b;
    }
    // A longer text orders after its prefix.
    return *b == 0;
}
