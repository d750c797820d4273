#include "ScriptingAPI/Plugins/SocialPlugin.h"

#include "Platform/Social/SocialClient.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <nlohmann/json.hpp>

namespace ZorvoEngine
{
using System::Ref;
using System::String;

ZORVO_DEFINE_CLASS_IN(SocialLoginResult, ZORVO_ENGINE_IMAGE, "ZorvoEngine.Social", "SocialLoginResult") {}

ZORVO_DEFINE_CLASS_IN(SocialClientReceiver, ZORVO_ENGINE_IMAGE, "ZorvoEngine.Social", "SocialClientReceiver")
{
    ZORVO_METHOD(Update);
}

namespace
{
struct Callbacks
{
    Ref<SocialPlugin::InitCallback> initComplete;
    Ref<SocialPlugin::VisibilityCallback> visibility;
    Ref<SocialPlugin::LoginCallback> login;
    Ref<ZorvoEngine::GameObject> receiver;
};

Callbacks& TheCallbacks()
{
    static auto* callbacks = new Callbacks();
    return *callbacks;
}

void EnsureReceiver()
{
    Callbacks& c = TheCallbacks();
    if (c.receiver && c.receiver->IsAliveForEquality())
        return;
    c.receiver = System::New<ZorvoEngine::GameObject>(String::New(SocialPlugin::kReceiverName));
    c.receiver->AddComponent<SocialClientReceiver>();
    ObjectAPI::DontDestroyOnLoad(c.receiver);
}

Ref<String> JsonText(const nlohmann::json& value)
{
    return String::New(value.is_string() ? value.get<std::string>() : value.dump());
}
} // namespace

void SocialClientReceiver::Update() { SocialPlugin::DeliverMessages(); }

void SocialPlugin::Init(const Ref<InitCallback>& onInitComplete, const Ref<VisibilityCallback>& onVisibilityChanged)
{
    Callbacks& c = TheCallbacks();
    c.initComplete = onInitComplete;
    c.visibility = onVisibilityChanged;
    EnsureReceiver();
    social::Initialize("zorvo-game");
}

bool SocialPlugin::IsInitialized() { return social::IsInitialized(); }
bool SocialPlugin::IsLoggedIn() { return social::IsLoggedIn(); }

void SocialPlugin::LogInWithReadPermissions(const Ref<System::List<Ref<String>>>& permissions, const Ref<LoginCallback>& callback)
{
    std::vector<std::string> names;
    if (permissions.Get())
        for (int32_t i = 0; i < permissions->get_Count(); ++i)
        {
            const Ref<String> name = permissions->get_Item(i);
            names.push_back(name.Get() ? name->ToUtf8() : std::string());
        }
    TheCallbacks().login = callback;
    EnsureReceiver();
    social::LogInWithReadPermissions(names);
}

void SocialPlugin::LogOut() { social::LogOut(); }
void SocialPlugin::ActivateApp() { social::ActivateApp(); }

Ref<SocialLoginResult> SocialPlugin::ParseLoginResult(const std::string& text)
{
    if (text.empty())
        return nullptr;
    Ref<SocialLoginResult> result = System::New<SocialLoginResult>();
    result->rawResult = String::New(text);
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
    {
        result->error = String::New("unreadable login result");
        return result;
    }
    result->resultDictionary = SocialLoginResult::ResultDictionary::New();
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
    {
        if (it.key() == "error")
            result->error = JsonText(it.value());
        else if (it.key() == "cancelled")
            result->cancelled = it.value().is_boolean() && it.value().get<bool>();
        else
            result->resultDictionary->set_Item(String::New(it.key()), JsonText(it.value()));
    }
    return result;
}

void SocialPlugin::DeliverMessages()
{
    for (const social::Message& m : social::TakeMessages())
    {
        // Each callback is read afresh: an earlier one may have replaced it.
        Callbacks& c = TheCallbacks();
        if (m.method == social::kInitComplete)
        {
            if (Ref<InitCallback> callback = c.initComplete; callback.Get())
                callback->Invoke();
        }
        else if (m.method == social::kVisibilityChanged)
        {
            if (Ref<VisibilityCallback> callback = c.visibility; callback.Get())
                callback->Invoke(m.text == "1");
        }
        else if (m.method == social::kLoginComplete)
        {
            Ref<LoginCallback> callback = c.login;
            c.login = nullptr;
            if (callback.Get())
                callback->Invoke(ParseLoginResult(m.text));
        }
        else
            LogString("Social: unknown client message " + m.method);
    }
}

void SocialPlugin::Reset()
{
    Callbacks& c = TheCallbacks();
    c.initComplete = nullptr;
    c.visibility = nullptr;
    c.login = nullptr;
    if (c.receiver && c.receiver->IsAliveForEquality())
        ObjectAPI::DestroyImmediate(c.receiver);
    c.receiver = nullptr;
}
} // namespace ZorvoEngine
