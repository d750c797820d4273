#pragma once
// Window 101: the login screen, a small page machine over one prefab. Pages: 0 entry, 1 register
// form, 2 account form, 3 start page, 4 remembered account, 5 server probe and list, 6 the choice
// between 3 and 4, 7 quick start. The window works on the login controller, the settings store
// and the player's remembered account and selected server.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"

namespace Game
{
#define GAME_LOGIN_WINDOW_FIELDS(F)                                                              \
    F(System::Ref<ZorvoEngine::UI::RawImage>, background, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, accountPanel, Public)                                \
    F(System::Ref<ZorvoEngine::UI::InputField>, accountInput, Public)                            \
    F(System::Ref<ZorvoEngine::UI::InputField>, passwordInput, Public)                           \
    F(System::Ref<ZorvoEngine::UI::InputField>, confirmInput, Public)                            \
    F(System::Ref<ZorvoEngine::GameObject>, mismatchHint, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, infoText, Public)                                      \
    F(System::Ref<ZorvoEngine::RectTransform>, form, Public)                                     \
    F(System::Ref<ZorvoEngine::RectTransform>, labelRectA, Public)                               \
    F(System::Ref<ZorvoEngine::RectTransform>, labelRectB, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Dropdown>, historyList, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, serverNameA, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, serverNameB, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, lastServerText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, accountLabel, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, passwordLabel, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, confirmLabel, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, lastAccountText, Public)                               \
    F(System::Ref<ZorvoEngine::Transform>, contentRoot, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, entryPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, accountPagePanel, Public)                            \
    F(System::Ref<ZorvoEngine::GameObject>, startPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, formPanel, Public)                                   \
    F(System::Ref<ZorvoEngine::RectTransform>, socialLoginButton, Public)                        \
    F(System::Ref<ZorvoEngine::RectTransform>, socialLogoutButton, Public)                       \
    F(System::Ref<ZorvoEngine::Transform>, extraLoginButton, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, versionText, Public)                                   \
    F(System::Boolean, registerMode, Private)                                                    \
    F(int32_t, page, Private)                                                                    \
    F(int32_t, previousPage, Private)                                                            \
    F(System::Boolean, keepStartPage, Private)                                                   \
    F(System::Boolean, picking, Private)

class LoginWindow final : public UIWindow
{
    ZORVO_CLASS(LoginWindow, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_LOGIN_WINDOW_FIELDS)

public:
    enum : int32_t
    {
        kPageEntry = 0,
        kPageRegister = 1,
        kPageAccount = 2,
        kPageStart = 3,
        kPageRemembered = 4,
        kPageServers = 5,
        kPageChoose = 6,
        kPageQuickStart = 7,
    };
    static constexpr int32_t kTextAccountBad = 28072;
    static constexpr int32_t kTextPasswordEmpty = 28073;
    static constexpr int32_t kTextPasswordBad = 21305;
    static constexpr int32_t kTextConfirmBad = 21306;
    static constexpr int32_t kMinLength = 6;
    static constexpr int32_t kMaxLength = 20;
    // An account the server issued through quick start: the marker at character 9 or the suffix in
    // the last three characters.
    static constexpr int32_t kQuickStartMarkerIndex = 9;
    static constexpr const char16_t* kQuickStartSuffix = u"#qs";
    static constexpr const char16_t* kBackgroundFormat = u"LoginBackground{0}";

    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnShow(bool show) override;
    void OnBindElements() override;
    void Update();

    void SetPage(int32_t value);
    void LayoutForm(bool registering);
    void RefreshSocialButtons(bool enabled);
    void FillFromRemembered();
    // The history list's label (its first item and caption) shows the account, when there is one.
    void ShowHistoryLabel(const Ref<String>& account);
    // The account form's fields and the list's label show the remembered account, when there is one.
    void FillFormFromHistoryLabel();
    void FillStartPage();
    void FillHistory();
    void OnHistoryPick();
    void LoadBackground();
    void ShowIssuedCredentials(const System::Ref<System::String>& account, const System::Ref<System::String>& password);
    void HideContent();
    void ShowContent();
    void Submit();
    // The server list window's pick: the selected server's name on both server labels.
    void RefreshServerName();
    static void InitSocialClient();
    static void OnProbeDone();
    // True for an account text that looks issued by quick start.
    static bool LooksQuickStart(const System::Ref<System::String>& account);

    // Button handlers.
    void OnHelp();
    void OnServerList();
    void OnStart();
    void OnRegister();
    void OnSocialLogin();
    void OnSocialLogout();
    void OnAccountLogin();
    void OnRegisterFromChoice();
    void OnQuickStart();
    void OnSwitchAccount();
    void OnBack();
    void OnResetInputs();

    int32_t GetPage() const { return page; }
    int32_t GetPreviousPage() const { return previousPage; }
    bool IsRegisterMode() const { return registerMode; }
    bool KeepsStartPage() const { return keepStartPage; }

private:
    void ShowPanels(bool entry, bool account, bool start, bool formShown);
};
} // namespace Game
