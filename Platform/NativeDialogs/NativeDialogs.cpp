#include "Platform/NativeDialogs/NativeDialogs.h"

#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <mutex>
#include <random>

namespace nativedialogs
{
namespace
{
struct DialogState
{
    std::mutex mutex;
    int32_t badge = 0;
    int32_t types = 0;
    std::string token;
    std::string nextFailure;
    std::vector<Event> outbox;
};

DialogState& State()
{
    static auto* state = new DialogState();
    return *state;
}

std::string MakeToken()
{
    std::random_device source;
    std::string out;
    for (int i = 0; i < 8; ++i)
    {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        out += part;
    }
    return out;
}
} // namespace

void SetBadgeNumber(int32_t number)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().badge = number < 0 ? 0 : number;
}

int32_t BadgeNumber()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().badge;
}

void RegisterForRemoteNotifications(int32_t typeMask)
{
    DialogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    const int32_t types = typeMask & 7;
    std::string failure = s.nextFailure;
    s.nextFailure.clear();
    if (failure.empty() && types == 0)
        failure = "no notification types requested";
    if (!failure.empty())
    {
        LogString("NativeDialogs: remote registration failed: " + failure);
        s.outbox.push_back({"RemoteRegistrationFailed", {failure}});
        return;
    }
    s.types = types;
    if (s.token.empty())
        s.token = MakeToken();
    s.outbox.push_back({"RemoteRegistrationSucceeded", {s.token}});
}

int32_t RegisteredTypes()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().types;
}

std::string DeviceToken()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().token.empty())
        State().token = MakeToken();
    return State().token;
}

void SetNextRegistrationFailure(const std::string& text)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().nextFailure = text;
}

void Post(const Event& event)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().outbox.push_back(event);
}

std::vector<Event> TakeEvents()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    std::vector<Event> out;
    out.swap(State().outbox);
    return out;
}

void Reset()
{
    DialogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.badge = 0;
    s.types = 0;
    s.token.clear();
    s.nextFailure.clear();
    s.outbox.clear();
}
} // namespace nativedialogs
