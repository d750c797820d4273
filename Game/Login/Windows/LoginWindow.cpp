#include "Game/Login/Windows/LoginWindow.h"

#include "Game/Bootstrap/LoginStages/LoginStages.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Login/FacebookLoginCtrl.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Plugins/SocialPlugin.h"
#include "ScriptingAPI/UI/Dropdown.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using ZorvoEngine::UI::InputContentKind;

GAME_DEFINE_CLASS(LoginWindow)
{
    ZORVO_FIELDS(GAME_LOGIN_WINDOW_FIELDS)
    ZORVO_METHOD(Update);
    ZORVO_METHOD(Submit);
    ZORVO_METHOD(OnHistoryPick);
    ZORVO_METHOD(HideContent);
    ZORVO_METHOD(OnHelp);
    ZORVO_METHOD(OnServerList);
    ZORVO_METHOD(OnStart);
    ZORVO_METHOD(OnRegister);
    ZORVO_METHOD(OnSocialLogin);
    ZORVO_METHOD(OnSocialLogout);
    ZORVO_METHOD(OnAccountLogin);
    ZORVO_METHOD(OnRegisterFromChoice);
    ZORVO_METHOD(OnQuickStart);
    ZORVO_METHOD(OnSwitchAccount);
    ZORVO_METHOD(OnBack);
    ZORVO_METHOD(OnResetInputs);
}

namespace
{
constexpr int32_t kSettingsWindow = 53;
constexpr int32_t kServerListWindow = 116;
constexpr int32_t kHelpTopicsWindow = 57;
constexpr int32_t kStartNoticeWindow = 58;
constexpr int32_t kIssuedCredentialsText = 21396;

using ViewWidgets::SetActive;
using ViewWidgets::SetText;

template<class C>
void SetObjectActive(const Ref<C>& component, bool active)
{
    if (!IsDead(component.Get()))
        component->get_gameObject()->SetActive(active);
}

void SetInput(const Ref<ZorvoEngine::UI::InputField>& input, const Ref<String>& value)
{
    if (!IsDead(input.Get()))
        input->set_text(value.Get() ? value : String::Empty());
}

Ref<String> InputText(const Ref<ZorvoEngine::UI::InputField>& input)
{
    Ref<String> text = IsDead(input.Get()) ? nullptr : input->get_text();
    return text.Get() ? text : String::Empty();
}

void Place(const Ref<ZorvoEngine::RectTransform>& rect, Vector2 position)
{
    if (!IsDead(rect.Get()))
        rect->set_anchoredPosition(position);
}

void PlaceInput(const Ref<ZorvoEngine::UI::InputField>& input, Vector2 position)
{
    if (!IsDead(input.Get()))
        Place(System::As<ZorvoEngine::RectTransform>(input->get_transform()), position);
}

Ref<String> ServerName(uint16_t id)
{
    const LoginServer* server = ConfigTables::FindServer(id);
    if (!server)
    {
        const std::vector<LoginServer>& servers = ConfigTables::GetServerList();
        server = servers.empty() ? nullptr : &servers.front();
    }
    return server ? String::New(server->name) : String::Empty();
}
} // namespace

Ref<String> LoginWindow::PrefabName() { return String::New(u"Wn101Login"); }

bool LoginWindow::LooksQuickStart(const Ref<String>& account)
{
    if (!account.Get())
        return false;
    const std::u16string_view text = account->View();
    const std::u16string_view last = text.size() <= 3 ? text : text.substr(text.size() - 3);
    return text.find(std::u16string_view(PlayerData::kAccountMarker)) == static_cast<size_t>(kQuickStartMarkerIndex) ||
           last.find(std::u16string_view(kQuickStartSuffix)) != std::u16string_view::npos;
}

void LoginWindow::ShowPanels(bool entry, bool account, bool start, bool formShown)
{
    SetActive(entryPanel, entry);
    SetActive(accountPanel, account);
    SetActive(accountPagePanel, account);
    SetActive(startPanel, start);
    SetActive(formPanel, formShown);
}

void LoginWindow::SetPage(int32_t value)
{
    page = value;
    registerMode = false;
    RefreshSocialButtons(true);
    switch (value)
    {
    case kPageEntry:
        ShowPanels(true, false, false, false);
        SetPage(kPageChoose);
        if (page != kPageRemembered)
        {
            PlayerData::Instance()->SetServerId(PlayerData::GetFirstServerId());
            const Ref<String> name = ServerName(PlayerData::Instance()->GetServerId());
            SetText(serverNameA, name);
            SetText(serverNameB, name);
        }
        break;
    case kPageRegister:
    case kPageAccount:
        ShowPanels(false, false, false, true);
        LayoutForm(value == kPageRegister);
        break;
    case kPageStart:
        ShowPanels(false, false, true, false);
        FillStartPage();
        if (keepStartPage)
        {
            page = kPageStart;
            keepStartPage = false;
        }
        else
            page = kPageRemembered;
        break;
    case kPageRemembered:
        ShowPanels(false, true, false, false);
        FillFromRemembered();
        break;
    case kPageServers:
        ShowPanels(false, false, false, false);
        RequestWaitCtrl::Instance()->Begin(RequestWaitKind::Local, 4, 0, true, nullptr);
        LoginCtrl::Instance()->ProbeServers(InputText(accountInput)->ToUtf8(), &LoginWindow::OnProbeDone);
        break;
    case kPageChoose:
        ShowPanels(false, false, false, false);
        SetPage(String::IsNullOrEmpty(PlayerData::Instance()->GetAccountName()) ? kPageStart : kPageRemembered);
        break;
    case kPageQuickStart:
        ShowPanels(false, false, true, false);
        LoginCtrl::Instance()->QuickStart();
        break;
    default:
        ShowPanels(false, false, false, false);
        break;
    }
}

void LoginWindow::LayoutForm(bool registering)
{
    // Both password fields show marks, whichever page showed them before.
    for (const Ref<ZorvoEngine::UI::InputField>& input : {passwordInput, confirmInput})
        if (!IsDead(input.Get()))
            input->set_contentType(InputContentKind::Masked);
    if (!IsDead(form.Get()))
        form->set_sizeDelta(Vector2{840, registering ? 420.0f : 320.0f});
    const float labelY = registering ? -160.0f : -106.0f;
    const Vector2 labelSize{registering ? 260.0f : 180.0f, 60};
    Place(labelRectA, Vector2{144, labelY});
    Place(labelRectB, Vector2{-144, labelY});
    for (const Ref<ZorvoEngine::RectTransform>& r : {labelRectA, labelRectB})
        if (!IsDead(r.Get()))
            r->set_sizeDelta(labelSize);
    PlaceInput(accountInput, Vector2{0, registering ? 140.0f : 100.0f});
    PlaceInput(passwordInput, Vector2{0, registering ? 60.0f : 20.0f});
    SetObjectActive(confirmInput, registering);
    for (const Ref<ZorvoEngine::UI::InputField>& input : {accountInput, passwordInput, confirmInput})
        SetInput(input, String::Empty());
    SetText(accountLabel, GameText::GetText(20297));
    SetText(passwordLabel, GameText::GetText(20299));
    SetText(confirmLabel, GameText::GetText(20301));
    SetText(titleText, GameText::GetText(registering ? 20302 : 20309));
    SetActive(mismatchHint, false);
    if (registering)
        SetText(infoText, GameText::GetText(20304));
    if (!IsDead(infoText.Get()))
    {
        Place(System::As<ZorvoEngine::RectTransform>(infoText->get_transform()), Vector2{0, -40});
        infoText->get_gameObject()->SetActive(true);
    }
    registerMode = registering;
}

void LoginWindow::RefreshSocialButtons(bool enabled)
{
    const bool compact = SettingsStore::Instance()->loginLayoutFlag;
    for (const Ref<ZorvoEngine::RectTransform>& r : {socialLoginButton, socialLogoutButton})
    {
        if (IsDead(r.Get()))
            continue;
        r->set_anchoredPosition(compact ? Vector2{-100, -87} : Vector2{0, -87});
        r->set_sizeDelta(compact ? Vector2{180, 60} : Vector2{380, 60});
    }
    SetObjectActive(extraLoginButton, compact);
    if (!enabled)
    {
        SetObjectActive(socialLoginButton, false);
        SetObjectActive(socialLogoutButton, false);
        return;
    }
    const bool loggedIn = FacebookLoginCtrl::Instance()->IsLoggedIn();
    SetObjectActive(socialLoginButton, !loggedIn);
    SetObjectActive(socialLogoutButton, loggedIn);
}

void LoginWindow::FillFromRemembered()
{
    PlayerData* player = PlayerData::Instance();
    SetText(lastServerText, player->GetServerName());
    const Ref<String> account = player->GetAccountName();
    SetText(lastAccountText, account);
    SetInput(accountInput, account);
    SetInput(passwordInput, player->GetAccountText());
    ShowHistoryLabel(account);
}

void LoginWindow::ShowHistoryLabel(const Ref<String>& account)
{
    if (String::IsNullOrEmpty(account) || IsDead(historyList.Get()))
        return;
    // The list's first item is its label: it shows the remembered account.
    Ref<ZorvoEngine::UI::DropdownOptions> choices = historyList->get_choices();
    if (choices->get_Count() == 0)
        choices->Add(System::New<ZorvoEngine::UI::DropdownOption>(String::Empty()));
    (*choices)[0]->set_label(account);
    if (!IsDead(historyList->get_captionLabel().Get()))
        historyList->get_captionLabel()->set_text(account);
}

void LoginWindow::FillFormFromHistoryLabel()
{
    // The account login opens its form on the account the history list's label shows, so that the
    // form and the list agree before anything is picked (picking the label's own row changes
    // nothing). A form opened to mend a refused login keeps what the refusal left.
    PlayerData* player = PlayerData::Instance();
    const Ref<String> account = player->GetAccountName();
    if (String::IsNullOrEmpty(account))
        return;
    SetInput(accountInput, account);
    SetInput(passwordInput, player->GetAccountText());
    ShowHistoryLabel(account);
}

void LoginWindow::FillStartPage()
{
    // The server shown is the one a login connects to: an id the list does not hold gives way to
    // the first listed server.
    PlayerData* player = PlayerData::Instance();
    if (!ConfigTables::FindServer(player->GetServerId()) && !ConfigTables::GetServerList().empty())
        player->SetServerId(ConfigTables::GetServerList().front().id);
    SetText(serverNameB, ServerName(player->GetServerId()));
    SetInput(accountInput, String::New(LoginCtrl::Instance()->Account()));
    SetInput(passwordInput, String::New(LoginCtrl::Instance()->Password()));
}

void LoginWindow::FillHistory()
{
    if (IsDead(historyList.Get()))
        return;
    Ref<ZorvoEngine::UI::DropdownOptions> choices = historyList->get_choices();
    const Ref<SettingsStore::AccountList>& accounts = SettingsStore::Instance()->GetAccounts();
    const int32_t count = accounts.Get() ? accounts->get_Count() : 0;
    // The first item is the label, the remembered account: the items after it are the other
    // accounts, each once, so that the open list does not offer the remembered one twice.
    const Ref<String> remembered = PlayerData::Instance()->GetAccountName();
    if (choices->get_Count() == 0)
        choices->Add(System::New<ZorvoEngine::UI::DropdownOption>(String::Empty()));
    int32_t next = 1;
    bool any = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<AccountEntry> entry = (*accounts)[i];
        if (!entry.Get() || !entry->HasAccountName())
            continue;
        any = true;
        if (!String::IsNullOrEmpty(remembered) && String::Equals(entry->AccountName, remembered))
            continue;
        if (choices->get_Count() <= next)
            choices->Add(System::New<ZorvoEngine::UI::DropdownOption>(String::Empty()));
        (*choices)[next++]->set_label(entry->AccountName);
    }
    while (choices->get_Count() > next)
        choices->RemoveAt(choices->get_Count() - 1);
    // A device that remembers no account has nothing to pick: the list would open on its blank label.
    historyList->get_gameObject()->SetActive(any);
}

void LoginWindow::OnHistoryPick()
{
    if (picking || IsDead(historyList.Get()) || IsDead(historyList->get_captionLabel().Get()))
        return;
    picking = true;
    const Ref<String> label = historyList->get_captionLabel()->get_text();
    Ref<AccountEntry> entry;
    if (!String::IsNullOrEmpty(label) && SettingsStore::Instance()->BuildAccountMap()->TryGetValue(label, entry) && entry.Get())
    {
        SettingsStore::Instance()->RememberAccount(entry->AccountName, entry->Text);
        // The newest account is the remembered one from now on.
        PlayerData::Instance()->ReloadAccountEntry();
    }
    FillFromRemembered();
    FillHistory();
    historyList->set_selectedIndex(0);
    picking = false;
}

void LoginWindow::LoadBackground()
{
    if (IsDead(background.Get()))
        return;
    TextureLoader::LoadToImage(String::Format(kBackgroundFormat, String::New(LoginCtrl::ClientVersion())), background,
                               true, nullptr);
}

void LoginWindow::ShowIssuedCredentials(const Ref<String>& account, const Ref<String>& password)
{
    if (!IsDead(form.Get()))
        form->set_sizeDelta(Vector2{840, 320});
    Place(labelRectA, Vector2{144, -106});
    Place(labelRectB, Vector2{-144, -106});
    for (const Ref<ZorvoEngine::RectTransform>& r : {labelRectA, labelRectB})
        if (!IsDead(r.Get()))
            r->set_sizeDelta(Vector2{180, 60});
    PlaceInput(accountInput, Vector2{0, 100});
    PlaceInput(passwordInput, Vector2{0, 20});
    SetObjectActive(confirmInput, false);
    // The issued password is shown to be kept: the player has it nowhere else.
    if (!IsDead(passwordInput.Get()))
        passwordInput->set_contentType(InputContentKind::Plain);
    SetInput(accountInput, account);
    SetInput(passwordInput, password);
    for (const Ref<ZorvoEngine::UI::InputField>& input : {accountInput, passwordInput})
        Game::Ui::ShowAsPlain(input, true);
    SetText(accountLabel, account);
    SetText(passwordLabel, password);
    SetText(infoText, GameText::GetText(kIssuedCredentialsText));
    if (!IsDead(infoText.Get()))
        Place(System::As<ZorvoEngine::RectTransform>(infoText->get_transform()), Vector2{0, -40});
}

void LoginWindow::HideContent()
{
    if (!IsDead(contentRoot.Get()))
        contentRoot->get_gameObject()->SetActive(false);
}

void LoginWindow::ShowContent()
{
    if (!IsDead(contentRoot.Get()))
        contentRoot->get_gameObject()->SetActive(true);
}

void LoginWindow::RefreshServerName()
{
    const Ref<String> name = ServerName(PlayerData::Instance()->GetServerId());
    SetText(serverNameA, name);
    SetText(serverNameB, name);
    SetText(lastServerText, name);
}

void LoginWindow::InitSocialClient()
{
    FacebookLoginCtrl::SetRefreshButtonsHook([](const Ref<System::Object>& window, bool enabled) {
        if (Ref<LoginWindow> login = System::As<LoginWindow>(window); !IsDead(login.Get()))
            login->RefreshSocialButtons(enabled);
    });
    FacebookLoginCtrl::InitClient();
}

void LoginWindow::OnProbeDone()
{
    RequestWaitCtrl::Instance()->End(RequestWaitKind::Local, 4, 0);
    UIManager::Open(kServerListWindow, {0});
}

void LoginWindow::Submit()
{
    const Ref<String> account = InputText(accountInput);
    const Ref<String> password = InputText(passwordInput);
    const bool guess = LooksQuickStart(account);
    LoginCtrl* login = LoginCtrl::Instance();
    login->SetQuickStartAccount(guess);
    auto lengthOk = [](const Ref<String>& s) { return s->get_Length() >= kMinLength && s->get_Length() <= kMaxLength; };
    if (page == kPageAccount)
    {
        if (String::IsNullOrEmpty(account))
            return TextArgs::NoticeText(kTextAccountBad);
        if (!guess)
        {
            if (!lengthOk(account))
            {
                SetInput(accountInput, String::Empty());
                return TextArgs::NoticeText(kTextAccountBad);
            }
            if (!LoginCtrl::IsAccountTextOk(account) || !LoginCtrl::PassesTrimTest(account))
                return TextArgs::NoticeText(kTextAccountBad);
        }
        if (String::IsNullOrEmpty(password))
            return TextArgs::NoticeText(kTextPasswordEmpty);
        if (!lengthOk(password))
        {
            SetInput(passwordInput, String::Empty());
            return TextArgs::NoticeText(kTextPasswordBad);
        }
        if (!LoginCtrl::IsPasswordTextOk(password) || !LoginCtrl::PassesTrimTest(password))
            return TextArgs::NoticeText(kTextPasswordBad);
    }
    else if (page == kPageRegister)
    {
        if (!LoginCtrl::IsPasswordTextOk(account) || !LoginCtrl::PassesTrimTest(account))
            return TextArgs::NoticeText(kTextAccountBad);
        const Ref<String> confirm = InputText(confirmInput);
        if (String::IsNullOrEmpty(confirm) || !String::Equals(confirm, password))
            return TextArgs::NoticeText(kTextConfirmBad);
    }
    // A page without an account or password to log in with (a remembered account whose password
    // the form refused and emptied) says so, on the form where they are typed.
    if (String::IsNullOrEmpty(account) || String::IsNullOrEmpty(password))
    {
        if (page != kPageAccount && page != kPageRegister)
        {
            page = previousPage = kPageAccount;
            SetPage(kPageAccount);
        }
        return TextArgs::NoticeText(String::IsNullOrEmpty(account) ? kTextAccountBad : kTextPasswordEmpty);
    }
    login->LoginWithAccount(account->ToUtf8(), password->ToUtf8());
}

void LoginWindow::OnBindElements()
{
    // The history pick is wired in the prefab; a list box whose prefab could not store its listener
    // (its window behaviour is read after it) takes the handler here.
    if (IsDead(historyList.Get()) || historyList->get_valueChanged()->GetPersistentCount() > 0)
        return;
    System::WeakRef<LoginWindow> weak = Ref<LoginWindow>(this);
    historyList->get_valueChanged()->AddListener(System::Action<int32_t>::New([weak](int32_t) {
        if (Ref<LoginWindow> self = weak.Lock(); !IsDead(self.Get()))
            self->OnHistoryPick();
    }));
}

void LoginWindow::OnShow(bool show)
{
    if (!show)
    {
        page = 0;
        previousPage = 0;
        // What was opened over the login goes with it (its help's topics, the start notices, the
        // settings and the server chooser), so that the role creation or the game that takes its
        // place does not come over them.
        for (int32_t id : {kHelpTopicsWindow, kStartNoticeWindow, kSettingsWindow, kServerListWindow})
            if (UIManager::IsShown(id))
                UIManager::Dismiss(id);
        // The loading window that covered the panel's wait goes with the login.
        if (LoginBackdrop::HasInstance())
            LoginBackdrop::Instance()->Uncover();
        return;
    }
    if (!IsDead(contentRoot.Get()))
        contentRoot->get_gameObject()->SetActive(true);
    if (!ZorvoEngine::SocialPlugin::IsInitialized())
        InitSocialClient();
    if (page == kPageQuickStart)
        page = kPageEntry;
    PlayerData::Instance()->ReloadAccountEntry();
    SetPage(page);
    LoadBackground();
    // The backdrop pops the panel in from nothing.
    CachedTransform()->set_localScale(ZorvoEngine::Vector3{0, 0, 0});
    if (Ref<LoginBackdrop> backdrop = LoginBackdrop::Instance(); !IsDead(backdrop.Get()))
        backdrop->Start();
    FillHistory();
    page = kPageChoose;
    SetText(versionText, String::New(LoginCtrl::ClientVersion()));
}

void LoginWindow::Update()
{
    if (registerMode && !IsDead(mismatchHint.Get()))
        mismatchHint->SetActive(!String::Equals(InputText(confirmInput), InputText(passwordInput)));
    FacebookLoginCtrl::Instance()->Tick();
}

void LoginWindow::OnHelp() { UIManager::Open(kSettingsWindow, {1}); }

void LoginWindow::OnServerList()
{
    previousPage = page;
    SetPage(kPageServers);
}

void LoginWindow::OnStart()
{
    previousPage = String::IsNullOrEmpty(InputText(accountInput)) ? kPageStart : kPageRemembered;
    SetPage(previousPage);
    keepStartPage = true;
}

void LoginWindow::OnRegister()
{
    page = previousPage = kPageRegister;
    SetPage(kPageRegister);
}

void LoginWindow::OnSocialLogin() { FacebookLoginCtrl::Instance()->LoginFromWindow(); }
void LoginWindow::OnSocialLogout() { FacebookLoginCtrl::Instance()->SocialLogOut(); }

void LoginWindow::OnAccountLogin()
{
    page = previousPage = kPageAccount;
    SetPage(kPageAccount);
    FillFormFromHistoryLabel();
}

void LoginWindow::OnRegisterFromChoice()
{
    if (page != kPageChoose)
        return;
    previousPage = kPageChoose;
    SetPage(kPageRegister);
}

void LoginWindow::OnQuickStart()
{
    previousPage = page;
    SetPage(kPageQuickStart);
}

void LoginWindow::OnSwitchAccount()
{
    LoginCtrl::Instance()->Logout(true);
    SetPage(kPageStart);
}

void LoginWindow::OnBack()
{
    if (previousPage == 0)
        SetPage(kPageEntry);
    else if (previousPage >= 1 && previousPage <= 3)
        SetPage(kPageStart);
    previousPage = 0;
}

void LoginWindow::OnResetInputs()
{
    for (const Ref<ZorvoEngine::UI::InputField>& input : {passwordInput, confirmInput})
        if (!IsDead(input.Get()))
            input->set_contentType(InputContentKind::Masked);
    if (IsDead(historyList.Get()))
        return;
    Ref<ZorvoEngine::UI::DropdownOptions> choices = historyList->get_choices();
    if (choices->get_Count() > 0)
        (*choices)[0]->set_label(String::Empty());
    if (!IsDead(historyList->get_captionLabel().Get()))
        historyList->get_captionLabel()->set_text(String::Empty());
}
} // namespace Game
