#include "Game/Login/LoginCtrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Foundation/Hook.h"
#include "Game/Login/ScreenshotUtil.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Login/FacebookLoginCtrl.h"
#include "Game/Loading/AssetPaths.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/ServerFolders.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Char.h"
#include "Platform/Managed/Regex/Regex.h"
#include "Runtime/Utilities/Log.h"

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(LoginCtrl)
{
}

namespace
{
std::string& VersionText()
{
    static std::string* v = new std::string("100");
    return *v;
}
uint8_t gClientCode = 1;

// Forbidden content of account names and passwords: anything but letters, digits and . _ @ -.
// The match limit keeps a hostile text from running the matcher long.
constexpr uint32_t kPatternMatchLimit = 100000;
Ref<System::Text::RegularExpressions::Regex>& AccountPattern()
{
    static auto* r = new Ref<System::Text::RegularExpressions::Regex>();
    if (!*r)
        *r = System::Text::RegularExpressions::Regex::New(String::New(u"[^A-Za-z0-9._@-]"),
                                                  System::Text::RegularExpressions::RegexOptions::None, kPatternMatchLimit);
    return *r;
}
Ref<System::Text::RegularExpressions::Regex>& PasswordPattern()
{
    static auto* r = new Ref<System::Text::RegularExpressions::Regex>();
    if (!*r)
        *r = System::Text::RegularExpressions::Regex::New(String::New(u"[^A-Za-z0-9._@-]"),
                                                  System::Text::RegularExpressions::RegexOptions::None, kPatternMatchLimit);
    return *r;
}

// True when the pattern finds nothing; a text the matcher gives up on fails the check.
bool LoginPatternPasses(Ref<System::Text::RegularExpressions::Regex>& pattern, const Ref<String>& text)
{
    if (!text.Get())
        return true;
    try
    {
        return !pattern->IsMatch(text);
    }
    catch (const ManagedException&)
    {
        return false;
    }
}

int32_t ParseVersion(const std::string& text)
{
    int64_t v = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return 0;
        v = v * 10 + (c - '0');
        if (v > INT32_MAX)
            return 0;
    }
    return static_cast<int32_t>(v);
}

Ref<String> Utf16(const std::string& s) { return String::New(s); }
} // namespace

const char* LoginCtrl::ClientVersion() { return VersionText().c_str(); }
void LoginCtrl::SetClientVersion(const std::string& version) { VersionText() = version; }
namespace
{
std::string& ContactRecipient()
{
    static std::string text;
    return text;
}
} // namespace
const char* LoginCtrl::ContactText() { return ContactRecipient().c_str(); }
void LoginCtrl::SetContactText(const std::string& text) { ContactRecipient() = text; }
uint8_t LoginCtrl::ClientCode() { return gClientCode; }
void LoginCtrl::SetClientCode(uint8_t code) { gClientCode = code; }

void LoginCtrl::Init()
{
    AccountResets::Register("Win127Ctrl", [] { Win127Ctrl::Instance()->Reset(); });
    SettingsStore::SetStartLogin([] { CoroutineMgr::Start(LoginCtrl::Instance()->BackToLoginRoutine()); });
    NetManager::SetCloseListener([](bool) {
        if (LoginCtrl::HasInstance())
            LoginCtrl::Instance()->SetLoginSent(false);
        // Every closed connection signs the social client out.
        FacebookLoginCtrl::Instance()->SocialLogOut();
        // The priced actions' answers are matched to their queries in order: those the closed
        // connection never answered are dropped, or the next connection's answers would reach them.
        if (Mod3Sub30Ctrl::HasInstance())
            Mod3Sub30Ctrl::Instance()->DropInFlight();
    });
    SettingsStore::SetStartSocialBind([] { FacebookLoginCtrl::Instance()->BindFromSettings(); });
    // A client the version list does not accept loses its account fields.
    AssetPaths::SetVersionRefusedHook([] {
        if (LoginCtrl::HasInstance())
            LoginCtrl::Instance()->Logout(false);
    });
}

bool LoginCtrl::IsAccountTextOk(const std::string& text) { return IsAccountTextOk(String::New(text)); }
bool LoginCtrl::IsPasswordTextOk(const std::string& text) { return IsPasswordTextOk(String::New(text)); }

bool LoginCtrl::IsAccountTextOk(const Ref<String>& text) { return LoginPatternPasses(AccountPattern(), text); }
bool LoginCtrl::IsPasswordTextOk(const Ref<String>& text) { return LoginPatternPasses(PasswordPattern(), text); }

bool LoginCtrl::PassesTrimTest(const Ref<String>& text)
{
    if (!text.Get())
        return true;
    const std::u16string_view v = text->View();
    size_t begin = 0;
    size_t end = v.size();
    while (begin < end && System::Char::IsWhiteSpace(v[begin]))
        ++begin;
    while (end > begin && System::Char::IsWhiteSpace(v[end - 1]))
        --end;
    if (end - begin != v.size())
        return false;
    return v.find(std::u16string_view(kFillerText)) == std::u16string_view::npos;
}

bool LoginCtrl::SplitHostPort(const std::string& address, std::string& host, int32_t& port)
{
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos)
    {
        host = address;
        return true;
    }
    const std::string digits = address.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int32_t value = std::stoi(digits);
    if (value < 1 || value > 65535)
        return false;
    host = address.substr(0, colon);
    port = value;
    return true;
}

void LoginCtrl::Connect(const std::string& address, int32_t port, bool silent, std::function<void(bool)> onResult)
{
    std::string host;
    if (!SplitHostPort(address, host, port))
    {
        ErrorString("The server address \"" + address + "\" has a bad port; nothing is connected.");
        if (onResult)
            onResult(false);
        return;
    }
    NetManager::Connect(host, port, silent, std::move(onResult));
}

void LoginCtrl::LoginWithAccount(const std::string& account, const std::string& password)
{
    if (m_LoginPending || NetManager::IsAwaitingReply() || IsAttemptRunning() || account.empty() || password.empty())
        return;
    m_Account = account;
    m_Password = password;
    ConnectRoutine("", [self = System::Ref<LoginCtrl>(this)] { self->SendAccountLogin(); });
}

void LoginCtrl::LoginWithSocial(const std::string& userId, const std::string& token)
{
    if (m_LoginPending || NetManager::IsAwaitingReply() || IsAttemptRunning() || userId.empty() || token.empty())
        return;
    m_Account = userId;
    m_Password = token;
    ConnectRoutine("", [self = System::Ref<LoginCtrl>(this)] { self->SendSocialLogin(); });
}

void LoginCtrl::QuickStart()
{
    if (m_LoginPending || NetManager::IsAwaitingReply() || IsAttemptRunning())
        return;
    m_QuickStartAccount = true;
    ConnectRoutine("", [self = System::Ref<LoginCtrl>(this)] { self->SendQuickStart(); });
}

namespace
{
// Picks the host, waits one frame and connects; the callback runs once the connection stands.
System::Ref<System::IEnumerator> ConnectSteps(std::string host, std::function<void()> onConnected)
{
    if (!onConnected)
        co_return;
    LoginCtrl::Instance()->SetLoginState(false);
    if (host.empty())
    {
        const LoginServer* server = ConfigTables::FindServer(PlayerData::Instance()->GetServerId());
        if (server)
            host = server->host;
    }
    if (host.empty())
        co_return;
    co_yield nullptr;
    LoginCtrl::Connect(host, NetManager::LoginPort(), false, [onConnected](bool ok) {
        if (!ok)
            return;
        // The version check: the server's folder list must still name this edition's folder.
        if (!AssetSource::IsInstalled())
        {
            LogString("No download source is installed: the version check is skipped.");
            onConnected();
            return;
        }
        LoginCtrl::Instance()->KeepCheckRun(CoroutineMgr::Start(ServerFolders::CreateFolderRecheckRoutine(onConnected)));
    });
}
} // namespace

void LoginCtrl::ConnectRoutine(const std::string& host, std::function<void()> onConnected)
{
    m_ConnectRun = CoroutineMgr::Start(ConnectSteps(host, std::move(onConnected)));
}

void LoginCtrl::SendAccountLogin()
{
    SettingsStore::Instance()->RememberAccount(m_Account, m_Password);
    SendLoginRequest(0, m_Account, m_Password, 1);
    AwaitLoginReply();
}

void LoginCtrl::AwaitLoginReply()
{
    // A request that could not go (the connection ended while the attempt connected or checked
    // the version) leaves nothing to wait for: the login may be tried again.
    if (!NetManager::HasSocket())
        return;
    m_LoginPending = true;
    NetManager::SetAwaitingReply(true);
}

void LoginCtrl::SendSocialLogin()
{
    uint8_t fresh = 1;
    const Ref<String> id = String::New(m_Account);
    for (const Ref<AccountEntry>& a : *SettingsStore::Instance()->GetAccounts())
        if (a->AccountName.Get() && a->AccountName->View().substr(0, id->View().size()) == id->View())
            fresh = 0;
    SendLoginRequest(1, m_Account, m_Password, fresh);
    AwaitLoginReply();
}

void LoginCtrl::SendQuickStart()
{
    SendQuickStartRequest();
    AwaitLoginReply();
}

void LoginCtrl::SendLoginRequest(uint8_t type, const std::string& account, const std::string& secret, uint8_t extra)
{
    PacketIO::BeginRequest();
    PacketIO::WriteInt32(ParseVersion(VersionText()));
    PacketIO::WriteByte(gClientCode);
    PacketIO::WriteByte(type);
    PacketIO::WriteString(Utf16(account));
    PacketIO::WriteString(Utf16(secret));
    PacketIO::WriteByte(type == 1 ? extra : 1);
    NetManager::SendRequest(1, 71, true);
}

void LoginCtrl::SendQuickStartRequest()
{
    PacketIO::BeginRequest();
    PacketIO::WriteInt32(ParseVersion(VersionText()));
    PacketIO::WriteByte(gClientCode);
    NetManager::SendRequest(1, 80, true);
}

void LoginCtrl::TakeScreenshot() { ScreenshotUtil::TakeScreenshot(); }

void LoginCtrl::SendCreateRole(const std::string& name, uint8_t gender, uint8_t choice)
{
    if (NetManager::IsAwaitingReply())
        return;
    PacketIO::BeginRequest();
    PacketIO::WriteString(Utf16(name));
    PacketIO::WriteByte(gender);
    PacketIO::WriteByte(choice);
    NetManager::SendRequest(1, 72, true);
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(1);
    NetManager::SendRequest(1, 86, true);
    NetManager::SetAwaitingReply(true);
}

void LoginCtrl::SendLogout()
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(PlayerData::Instance()->GetPlayerId());
    // Only a connected socket takes the notice; without one there is nobody to tell.
    if (NetManager::IsConnected())
        NetManager::SendRequest(1, 9, true);
    NetManager::Close(false);
}

void LoginCtrl::SetQuickStartCredentials(const std::string& account, const std::string& password)
{
    m_Account = account;
    m_Password = password;
    m_QuickStartAccount = true;
}

void LoginCtrl::OnLoginSuccess(const PlayerProfile& profile)
{
    m_InGame = true;
    PlayerData* player = PlayerData::Instance();
    player->SetProfile(profile);
    // The collection is built from the tables and the player's flags before the role details
    // that read it are computed (once per session: the logout resets it).
    if (!Win127Ctrl::IsInitialised())
        Win127Ctrl::Instance()->InitFromTables();
    player->CompleteLogin();
}

void LoginCtrl::Logout(bool full)
{
    m_InGame = false;
    m_LoginPending = false;
    m_Account.clear();
    m_Password.clear();
    Win127Ctrl::Instance()->Reset();
    if (full)
        std::fill(m_ProbeResults.begin(), m_ProbeResults.end(), 0);
}

namespace
{
Hook<Ref<IEnumerator>()>& LoginSceneChange()
{
    static Hook<Ref<IEnumerator>()> change{"LoginCtrl", "LoginSceneChange"};
    return change;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kLoginSceneChangeMade = (LoginSceneChange(), true);
} // namespace

void LoginCtrl::SetLoginSceneChange(SceneChange change) { LoginSceneChange() = std::move(change); }

Ref<IEnumerator> LoginCtrl::BackToLoginRoutine()
{
    m_InGame = false;
    // The scene change to the login scene: the map is left, so that the next login enters it anew
    // (and reports its entry); without a map the change takes its one frame.
    Ref<IEnumerator> change = LoginSceneChange() ? LoginSceneChange()() : Ref<IEnumerator>();
    if (change.Get() != nullptr)
    {
        CoroutineHandle leave = CoroutineMgr::Start(change);
        if (Ref<ZorvoEngine::Coroutine> wait = leave.Coroutine())
            co_yield wait;
        while (leave.IsRunning())
            co_yield nullptr;
    }
    else
        co_yield nullptr;
    // ResetAll closes every window, which ends with the login window open: opening it again here
    // would show it twice, and the second showing starts its pop-in and its start notices anew.
    ResetAll();
}

const std::vector<std::string>& LoginCtrl::ResetOrder()
{
    static const std::vector<std::string> order = {
        "Mod4Sub106Ctrl", "Win14Ctrl",  "HomeSceneManager", "Win105Ctrl",     "Win104Ctrl",     "ConditionWatchCtrl",
        "Mod4Sub17Ctrl",  "BattleScene", "Mod7Ctrl",        "Mod4Sub110Ctrl", "Mod4Sub40Ctrl",  "Win18Ctrl",
        "Win71Ctrl",      "Inventory",  "Win80Ctrl",        "Win74Ctrl",      "Win56Ctrl",      "Win10Ctrl",
        "Win12Ctrl",      "ChatCtrl",   "IntroSceneCtrl",   "Win7Ctrl",       "Mod3Sub50Ctrl",  "BattleCtrl",
        "Win13Ctrl",      "Mod10Ctrl",  "Win138Ctrl",       "Mod4Sub23Ctrl",  "Win127Ctrl",     "Win110Ctrl",
        "Win77Ctrl",      "Win92Ctrl",  "Win36Ctrl",        "Win118Ctrl",     "Win90Ctrl",      "Win777Ctrl",
        "Mod3Sub30Ctrl",  "Mod15Sub1Ctrl", "Win73Ctrl", "Win32Ctrl", "Mod3Sub101Ctrl", "Mod19Sub1Ctrl",
        "GameEntry",
    };
    return order;
}

void LoginCtrl::ResetAll()
{
    SettingsStore* settings = SettingsStore::Instance();
    settings->showCredentials = false;
    settings->socialBound = false;
    SendLogout();
    if (CoroutineMgr::HasInstance())
        CoroutineMgr::StopAll();
    UIManager::CloseAll();
    SoundMgr::Instance()->PlaySound(1);
    // The player state's logout reset, with the resets of the scene and link controllers it runs;
    // then the next account starts from a fresh player state.
    if (PlayerData::HasInstance())
        PlayerData::Instance()->ResetForLogout();
    PlayerData::Release();
    // The login window that CloseAll opened again filled its pages from the player state just
    // released: the new one takes the remembered account and its server too, so that the page's
    // Start connects to the server it shows.
    PlayerData::Instance()->ReloadAccountEntry();
    AccountResets::RunInOrder(ResetOrder());
    AccountResets::RunUnlisted(ResetOrder());
    RequestWaitCtrl::Instance()->Clear();
}

bool LoginCtrl::IsLastAccountQuickStart() { return SettingsStore::Instance()->GetLastAccount()->Value == 1; }

bool LoginCtrl::HasSavedCredentials()
{
    Ref<AccountEntry> last = SettingsStore::Instance()->GetLastAccount();
    return !String::IsNullOrEmpty(last->AccountName) && !String::IsNullOrEmpty(last->Text);
}

void LoginCtrl::ProbeServers(const std::string& account, std::function<void()> onDone)
{
    if (account.empty() || account == m_ProbedAccount)
    {
        if (onDone)
            onDone();
        return;
    }
    m_ProbedAccount = account;
    m_ProbeDone = std::move(onDone);
    m_ProbeIndex = -1;
    m_ProbeCount = static_cast<int32_t>(ConfigTables::GetServerList().size());
    m_ProbeResults.assign(static_cast<size_t>(m_ProbeCount), 0);
    ProbeNext(0);
}

void LoginCtrl::ProbeNext(uint16_t value)
{
    if (m_ProbeIndex >= 0 && m_ProbeIndex < static_cast<int32_t>(m_ProbeResults.size()))
        m_ProbeResults[static_cast<size_t>(m_ProbeIndex)] = value;
    NetManager::Close(true);
    ++m_ProbeIndex;
    if (m_ProbeIndex < m_ProbeCount)
    {
        const std::vector<LoginServer>& servers = ConfigTables::GetServerList();
        const std::string host = m_ProbeIndex < static_cast<int32_t>(servers.size()) ? servers[m_ProbeIndex].host : "";
        LoginCtrl::Connect(host, NetManager::LoginPort(), true, [](bool ok) { LoginCtrl::Instance()->OnProbeConnected(ok); });
    }
    else if (m_ProbeDone)
    {
        std::function<void()> done = m_ProbeDone;
        done();
    }
}

void LoginCtrl::OnProbeConnected(bool connected)
{
    if (!connected)
    {
        ProbeNext(0);
        return;
    }
    PacketIO::BeginRequest();
    PacketIO::WriteString(Utf16(m_ProbedAccount));
    NetManager::SendRequest(1, 50, true, [](bool late) { LoginCtrl::Instance()->OnProbeLate(late); });
}

void LoginCtrl::OnProbeLate(bool late)
{
    if (!late)
        return;
    RequestWaitCtrl::Instance()->End(RequestWaitKind::Network, 1, 50);
    ProbeNext(0);
}

uint16_t LoginCtrl::GetProbeResult(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_ProbeResults.size()))
        return 0;
    return m_ProbeResults[static_cast<size_t>(index)];
}
} // namespace Game
