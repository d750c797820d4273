#include "Platform/Social/SocialClient.h"

#include "Runtime/Utilities/Log.h"

#include <nlohmann/json.hpp>

#include <mutex>

namespace social
{
const char* const kInitComplete = "OnInitComplete";
const char* const kVisibilityChanged = "OnVisibilityChanged";
const char* const kLoginComplete = "OnLoginComplete";
const char* const kUserIdKey = "user_id";
const char* const kTokenKey = "access_token";

namespace
{
struct ClientState
{
    std::mutex mutex;
    bool initialized = false;
    bool loggedIn = false;
    std::string appId;
    std::string userId;
    std::string token;
    int activations = 0;
    std::vector<std::string> permissions;
    LoginScript next;
    std::vector<Message> outbox;
};

ClientState& State()
{
    static auto* state = new ClientState();
    return *state;
}

void PostLocked(ClientState& s, const char* method, std::string text) { s.outbox.push_back({method, std::move(text)}); }
} // namespace

void Initialize(const std::string& appId)
{
    ClientState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.initialized = true;
    s.appId = appId;
    PostLocked(s, kInitComplete, "");
}

bool IsInitialized()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().initialized;
}

std::string AppId()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().appId;
}

bool IsLoggedIn()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().loggedIn;
}

void LogInWithReadPermissions(const std::vector<std::string>& permissions)
{
    ClientState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.permissions = permissions;
    if (!s.initialized)
    {
        PostLocked(s, kLoginComplete, nlohmann::json{{"error", "the client is not initialised"}}.dump());
        return;
    }
    const LoginScript script = s.next;
    s.next = LoginScript();
    PostLocked(s, kVisibilityChanged, "0");
    PostLocked(s, kVisibilityChanged, "1");
    switch (script.outcome)
    {
    case Outcome::kSuccess:
    {
        s.loggedIn = true;
        s.userId = script.userId;
        s.token = script.token;
        nlohmann::json result;
        if (!script.userId.empty())
            result[kUserIdKey] = script.userId;
        if (!script.token.empty())
            result[kTokenKey] = script.token;
        result["granted_permissions"] = permissions;
        PostLocked(s, kLoginComplete, result.dump());
        break;
    }
    case Outcome::kCancelled: PostLocked(s, kLoginComplete, nlohmann::json{{"cancelled", true}}.dump()); break;
    case Outcome::kError: PostLocked(s, kLoginComplete, nlohmann::json{{"error", script.error}}.dump()); break;
    case Outcome::kNoResult: PostLocked(s, kLoginComplete, ""); break;
    }
}

void LogOut()
{
    ClientState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.loggedIn = false;
    s.userId.clear();
    s.token.clear();
}

void ActivateApp()
{
    ClientState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.initialized)
    {
        LogString("Social: app activation before initialisation ignored");
        return;
    }
    ++s.activations;
}

int ActivationCount()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().activations;
}

std::vector<std::string> LastPermissions()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().permissions;
}

void SetNextLogin(const LoginScript& script)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().next = script;
}

std::vector<Message> TakeMessages()
{
    ClientState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<Message> out;
    out.swap(s.outbox);
    return out;
}

void Reset()
{
    ClientState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.initialized = false;
    s.loggedIn = false;
    s.appId.clear();
    s.userId.clear();
    s.token.clear();
    s.activations = 0;
    s.permissions.clear();
    s.next = LoginScript();
    s.outbox.clear();
}
} // namespace social
