#include "Game/Login/FacebookLoginCtrl.h"
#include "Game/Foundation/Hook.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Plugins/SocialPlugin.h"

namespace Game
{
using ZorvoEngine::SocialLoginResult;
using ZorvoEngine::SocialPlugin;

ZORVO_DEFINE_CLASS_IN(FacebookLoginCtrl, "Assembly-CSharp.dll", "Game", "FacebookLoginCtrl")
{
    ZORVO_METHOD(LoginFromWindow);
    ZORVO_METHOD(BindFromSettings);
    ZORVO_METHOD(SocialLogOut);
    ZORVO_METHOD(OnInitComplete);
    ZORVO_METHOD(OnVisibilityChanged);
    ZORVO_METHOD(Tick);
}

const char* const FacebookLoginCtrl::kPermissions[3] = {"public_profile", "email", "user_friends"};

namespace
{
Hook<void(const Ref<System::Object>&, bool)> gRefreshButtons{"FacebookLoginCtrl", "RefreshButtonsHook"};

constexpr int32_t kSocialNoticeType = 7;

bool FindText(const Ref<SocialLoginResult>& result, const char16_t* key, std::string& out)
{
    if (!result->resultDictionary.Get())
        return false;
    Ref<String> value;
    if (!result->resultDictionary->TryGetValue(String::New(key), value) || !value.Get())
        return false;
    out = value->ToUtf8();
    return true;
}

size_t Utf16Length(const std::string& text) { return String::New(text)->View().size(); }

void SetTimeScale(float scale) { ZORVO_ICALL(void(float), "ZorvoEngine.Time::set_timeScale(System.Single)")(scale); }
} // namespace

void FacebookLoginCtrl::SetRefreshButtonsHook(RefreshButtonsHook hook) { gRefreshButtons = hook; }

void FacebookLoginCtrl::InitClient()
{
    Ref<FacebookLoginCtrl> self = Instance();
    SocialPlugin::Init(SocialPlugin::InitCallback::New([self] { self->OnInitComplete(); }),
                       SocialPlugin::VisibilityCallback::New([self](bool shown) { self->OnVisibilityChanged(shown); }));
}

bool FacebookLoginCtrl::IsLoggedIn() { return SocialPlugin::IsLoggedIn(); }

void FacebookLoginCtrl::StartClientLogin(bool bind)
{
    auto permissions = System::List<Ref<String>>::New();
    for (const char* name : kPermissions)
        permissions->Add(String::New(name));
    Ref<FacebookLoginCtrl> self(this);
    SocialPlugin::LogInWithReadPermissions(
        permissions, SocialPlugin::LoginCallback::New([self, bind](Ref<SocialLoginResult> result) {
            if (bind)
                self->OnBindResult(result);
            else
                self->OnLoginResult(result);
        }));
}

void FacebookLoginCtrl::LoginFromWindow() { StartClientLogin(false); }
void FacebookLoginCtrl::BindFromSettings() { StartClientLogin(true); }

bool FacebookLoginCtrl::TakeResult(const Ref<SocialLoginResult>& result)
{
    bool usable = false;
    if (!result.Get())
        lastResponse = "social: no login result";
    else
    {
        const std::string raw = result->rawResult.Get() ? result->rawResult->ToUtf8() : std::string();
        const std::string error = result->error.Get() ? result->error->ToUtf8() : std::string();
        if (!error.empty())
        {
            status = "social: login failed";
            lastResponse = "social: error " + error;
        }
        else if (result->cancelled)
        {
            status = "social: login cancelled";
            lastResponse = "social: cancelled " + raw;
        }
        else if (raw.empty())
            lastResponse = "social: empty result";
        else
        {
            status = "social: login succeeded";
            lastResponse = "social: success " + raw;
            usable = true;
        }
        LogString(status);
    }
    if (!usable || !IsLoggedIn())
    {
        GameUtil::ShowMessage(GameText::GetText(kTextLoginFailed), kSocialNoticeType);
        return false;
    }
    // Only a result naming its user logs in; an earlier token is used again only for the same user.
    std::string id;
    std::string freshToken;
    const bool hasId = FindText(result, u"user_id", id) && !id.empty();
    const bool hasToken = FindText(result, u"access_token", freshToken) && !freshToken.empty();
    if (!hasId || Utf16Length(id) > kMaxCredentialLength || (hasToken && Utf16Length(freshToken) > kMaxCredentialLength))
    {
        LogString("social: the login result carries no usable user id or token");
        GameUtil::ShowMessage(GameText::GetText(kTextLoginFailed), kSocialNoticeType);
        return false;
    }
    if (hasToken)
        token = freshToken;
    else if (id != userId)
        token.clear();
    userId = id;
    if (token.empty())
    {
        LogString("social: the login result carries no token for this user");
        GameUtil::ShowMessage(GameText::GetText(kTextLoginFailed), kSocialNoticeType);
        return false;
    }
    return true;
}

void FacebookLoginCtrl::OnLoginResult(const Ref<SocialLoginResult>& result)
{
    if (TakeResult(result))
        LoginCtrl::Instance()->LoginWithSocial(userId, token);
    RefreshLoginWindow();
}

void FacebookLoginCtrl::OnBindResult(const Ref<SocialLoginResult>& result)
{
    if (!TakeResult(result))
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteString(String::New(token));
    NetManager::SendRequest(kBindMain, kBindSub, true);
}

void FacebookLoginCtrl::SocialLogOut()
{
    SocialPlugin::LogOut();
    RefreshLoginWindow();
}

Ref<System::Object> FacebookLoginCtrl::GetLoginWindow() { return UIManager::GetWindow(kLoginWindow); }

void FacebookLoginCtrl::RefreshLoginWindow()
{
    if (!gRefreshButtons)
        return;
    if (Ref<System::Object> window = GetLoginWindow(); window.Get() && window->IsAliveForEquality())
        gRefreshButtons(window, true);
}

void FacebookLoginCtrl::OnInitComplete()
{
    LogString("social: client initialised");
    if (IsLoggedIn())
        LogString("social: already logged in");
}

void FacebookLoginCtrl::OnVisibilityChanged(bool shown)
{
    SetTimeScale(shown ? 1.0f : 0.0f);
    if (shown)
        SocialPlugin::ActivateApp();
}
} // namespace Game
