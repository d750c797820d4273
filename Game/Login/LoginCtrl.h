#pragma once
// The login state with the game server: the credentials of the current attempt, the connection,
// the login requests, the server probe, the role creation and the logout.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/PlayerRecords.h"
#include "Platform/Managed/Enumerator.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Game
{
class LoginCtrl final : public Singleton<LoginCtrl>
{
    ZORVO_CLASS(LoginCtrl, Singleton<LoginCtrl>)

    // The client version (decimal text) and code sent with the login requests.
    static const char* ClientVersion();
    static void SetClientVersion(const std::string& version);
    static uint8_t ClientCode();
    static void SetClientCode(uint8_t code);
    // The recipient of the settings window's contact link, set at start-up from the edition's settings.
    static const char* ContactText();
    static void SetContactText(const std::string& text);

    void Init() override;

    bool GetLoginState() const { return m_InGame; }
    void SetLoginState(bool inGame) { m_InGame = inGame; }
    bool IsQuickStartAccount() const { return m_QuickStartAccount; }
    void SetQuickStartAccount(bool v) { m_QuickStartAccount = v; }
    bool IsLoginPending() const { return m_LoginPending; }
    void SetLoginPending(bool v) { m_LoginPending = v; }
    // The login-sent flag of the login reply and of NetManager.Close.
    void SetLoginSent(bool v) { m_LoginPending = v; }
    // True for an account the server issued through quick start.
    bool IsAutoStart() const { return m_QuickStartAccount; }
    const std::string& Account() const { return m_Account; }
    const std::string& Password() const { return m_Password; }

    // The three login kinds; refused while a login or any awaited reply is pending, and while an
    // attempt is still connecting or checking the version (IsAttemptRunning).
    void LoginWithAccount(const std::string& account, const std::string& password);
    void LoginWithSocial(const std::string& userId, const std::string& token);
    void QuickStart();
    // A routine that connects to the host (the selected server's when empty) on the login port one
    // frame later and then continues.
    void ConnectRoutine(const std::string& host, std::function<void()> onConnected);
    // The version check the connect routine started for the attempt.
    void KeepCheckRun(CoroutineHandle run) { m_CheckRun = std::move(run); }
    // Connects to a server address: a host, or a host with ":port" (else the login port). A bad
    // port fails the connect (logged) without touching the network.
    static void Connect(const std::string& address, int32_t port, bool silent, std::function<void(bool)> onResult);
    // "host" or "host:port" (port 1-65535); false for a bad port.
    static bool SplitHostPort(const std::string& address, std::string& host, int32_t& port);

    void SendAccountLogin();
    void SendSocialLogin();
    void SendQuickStart();
    // After a login's request: waits for its reply, unless the connection has ended.
    void AwaitLoginReply();
    static void SendLoginRequest(uint8_t type, const std::string& account, const std::string& secret, uint8_t extra);
    // The scene change of the return to the login screen (the map left), installed by the game's
    // entry; none: the change takes one frame.
    using SceneChange = std::function<System::Ref<System::IEnumerator>()>;
    static void SetLoginSceneChange(SceneChange change);
    static void SendQuickStartRequest();
    static void SendCreateRole(const std::string& name, uint8_t gender, uint8_t choice);
    // A screenshot named after the account (nothing without one).
    static void TakeScreenshot();
    static void SendLogout();
    void SetQuickStartCredentials(const std::string& account, const std::string& password);
    void SetAccount(const std::string& account, const std::string& key) { SetQuickStartCredentials(account, key); }
    // The login reply's profile: in game, and the player state takes it.
    void OnLoginSuccess(const PlayerProfile& profile);
    void ApplyAccount(const PlayerProfile& profile) { OnLoginSuccess(profile); }
    void Logout(bool full);
    // Forgets the session: the credentials, the pending login and the in-game state; with full also
    // the probe results.
    void ClearSession(bool full) { Logout(full); }

    // Back to the login screen: leaves the game, then resets every per-account state (ResetAll)
    // and shows the login window again.
    System::Ref<System::IEnumerator> BackToLoginRoutine();
    static void ResetAll();
    // The feature controllers ResetAll resets, in its order.
    static const std::vector<std::string>& ResetOrder();

    // The newest remembered account is a quick-start one; it has both an account and a password.
    static bool IsLastAccountQuickStart();
    static bool HasSavedCredentials();

    // The server probe.
    void ProbeServers(const std::string& account, std::function<void()> onDone);
    void ProbeNext(uint16_t value);
    void OnProbeConnected(bool connected);
    void OnProbeLate(bool late);
    uint16_t GetProbeResult(int32_t index) const;
    int32_t ProbeIndex() const { return m_ProbeIndex; }
    // True while ProbeServers is working through the server list.
    bool IsProbing() const { return m_ProbeIndex >= 0 && m_ProbeIndex < m_ProbeCount; }
    // True from a login attempt's start until its request is sent or the attempt ends: while its
    // connect routine or its version check runs.
    bool IsAttemptRunning() const { return m_ConnectRun.IsRunning() || m_CheckRun.IsRunning(); }

    // The account and password checks: true when the pattern of forbidden content finds nothing.
    static bool IsAccountTextOk(const std::string& text);
    static bool IsPasswordTextOk(const std::string& text);
    static bool IsAccountTextOk(const System::Ref<System::String>& text);
    static bool IsPasswordTextOk(const System::Ref<System::String>& text);
    // The login window's length test: the length does not change when surrounding white space is
    // trimmed and every filler text is removed.
    static bool PassesTrimTest(const System::Ref<System::String>& text);
    static constexpr const char16_t* kFillerText = u"\u3164";

private:
    std::string m_Account;
    std::string m_Password;
    int32_t m_ProbeIndex = -1;
    int32_t m_ProbeCount = 0;
    std::string m_ProbedAccount;
    std::vector<uint16_t> m_ProbeResults;
    std::function<void()> m_ProbeDone;
    bool m_InGame = false;
    bool m_QuickStartAccount = false;
    bool m_LoginPending = false;
    // The current attempt's routines: a second tap while either runs would open a second connection.
    CoroutineHandle m_ConnectRun;
    CoroutineHandle m_CheckRun;
};
} // namespace Game
