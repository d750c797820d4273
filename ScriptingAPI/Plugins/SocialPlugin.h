#pragma once
// The social-network client as script code calls it: initialisation with an init-complete and a
// visibility callback, the logged-in query, login with read permissions and a result callback,
// log-out and app activation. The client's answers reach script code on a later frame, through a
// receiver component that Init places on a persistent object.

#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
// What a login answered: an error text, the result's values by key, the raw result text and
// whether the player cancelled. Each may be empty (null).
class SocialLoginResult final : public System::Object
{
    ZORVO_CLASS(SocialLoginResult, System::Object)

public:
    using ResultDictionary = System::Dictionary<Ref<System::String>, Ref<System::String>>;
    Ref<System::String> error;
    Ref<ResultDictionary> resultDictionary;
    Ref<System::String> rawResult;
    bool cancelled = false;
};

struct SocialPlugin
{
    using InitCallback = System::Action<>;
    using VisibilityCallback = System::Action<bool>;
    using LoginCallback = System::Action<Ref<SocialLoginResult>>;

    static constexpr const char* kReceiverName = "SocialClientReceiver";

    static void Init(const Ref<InitCallback>& onInitComplete, const Ref<VisibilityCallback>& onVisibilityChanged);
    static bool IsInitialized();
    static bool IsLoggedIn();
    // The callback receives the answer of this login (a later login replaces a callback still waiting).
    static void LogInWithReadPermissions(const Ref<System::List<Ref<System::String>>>& permissions,
                                         const Ref<LoginCallback>& callback);
    static void LogOut();
    static void ActivateApp();
    // The client's messages since the last call, each to its callback; the receiver runs it every frame.
    static void DeliverMessages();
    // The result a login-complete text stands for: null for an empty text; a text that is no JSON
    // object gives an error result.
    static Ref<SocialLoginResult> ParseLoginResult(const std::string& text);
    // Forgets the callbacks (tests).
    static void Reset();
};

// Delivers the client's messages once per frame.
class SocialClientReceiver final : public MonoBehaviour
{
    ZORVO_CLASS(SocialClientReceiver, MonoBehaviour)

public:
    void Update();
};
} // namespace ZorvoEngine
