#pragma once
// The social-network login: from the login window it logs the player in with the social account's
// user id and token; from the settings window it binds the social account to the game account
// with request (1,73). It also stops game time while the social client covers the game and signs
// the client out when the connection closes.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/Object.h"

#include <string>

namespace Game
{
class FacebookLoginCtrl final : public Singleton<FacebookLoginCtrl>
{
    ZORVO_CLASS(FacebookLoginCtrl, Singleton<FacebookLoginCtrl>)

public:
    static constexpr uint8_t kBindMain = 1;
    static constexpr uint8_t kBindSub = 73;
    static constexpr int32_t kTextLoginFailed = 28071;
    static constexpr int32_t kLoginWindow = 101;
    // Longer ids or tokens (UTF-16 units) are refused.
    static constexpr size_t kMaxCredentialLength = 1024;
    static constexpr const char* kInitialStatus = "social: idle";

    std::string lastResponse;
    std::string userId;
    std::string token;
    std::string status = kInitialStatus;

    // The login window's social button and the settings window's bind button.
    void LoginFromWindow();
    void BindFromSettings();
    void OnLoginResult(const System::Ref<ZorvoEngine::SocialLoginResult>& result);
    void OnBindResult(const System::Ref<ZorvoEngine::SocialLoginResult>& result);
    static bool IsLoggedIn();
    // Signs the social client out and re-lays the login window's social buttons.
    void SocialLogOut();
    // Window 101 when it is loaded (as the UI keeps it), else null.
    static System::Ref<System::Object> GetLoginWindow();
    void OnInitComplete();
    void OnVisibilityChanged(bool shown);
    // The per-frame step of the browser login, which this build does not have: nothing to do.
    void Tick() {}
    // Initialises the social client with the init-complete and visibility callbacks.
    static void InitClient();

    const std::string& GetLastResponse() const { return lastResponse; }
    void SetLastResponse(const std::string& text) { lastResponse = text; }
    const std::string& GetStatus() const { return status; }
    void SetStatus(const std::string& text) { status = text; }

    // The login window lays out its social buttons through this (installed by the window).
    using RefreshButtonsHook = void (*)(const System::Ref<System::Object>& window, bool enabled);
    static void SetRefreshButtonsHook(RefreshButtonsHook hook);
    static const char* const kPermissions[3];

private:
    void StartClientLogin(bool bind);
    // The result's common handling; true when the credentials may be used.
    bool TakeResult(const System::Ref<ZorvoEngine::SocialLoginResult>& result);
    void RefreshLoginWindow();
};
} // namespace Game
