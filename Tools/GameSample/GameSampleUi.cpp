#include "Tools/GameSample/GameSampleUi.h"

#include "Tools/SampleData/UiPrefabBuilder.h"
#include "Tools/WebStream/AssetBundleFileWriter.h"
#include "Tools/WebStream/WebStreamWriter.h"

using namespace SampleUi;

namespace
{
// Type keys of the windows' behaviour records (one per field list).
constexpr int32_t kWaitingKey = -201;
constexpr int32_t kLoadingKey = -202;
constexpr int32_t kLoginKey = -203;
constexpr int32_t kRoleCreateKey = -204;
constexpr int32_t kServerListKey = -205;
// The built-in resources are the bundle file's first external file.
constexpr int32_t kBuiltinFile = 1;

const ColorRecord kWhite{1, 1, 1, 1};
const ColorRecord kDarkText{0.12f, 0.12f, 0.16f, 1};
const ColorRecord kGold{1, 0.86f, 0.45f, 1};
const ColorRecord kButtonColor{0.95f, 0.85f, 0.55f, 1};

class LoginUiWriter
{
public:
    explicit LoginUiWriter(SerializedFileWriter& writer) : m_Writer(writer)
    {
        m_Image = AddUiScript(writer, m_Next, "Image", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
        m_Text = AddUiScript(writer, m_Next, "Text", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
        m_Button = AddUiScript(writer, m_Next, "Button", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
        m_Input = AddUiScript(writer, m_Next, "InputField", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
        m_Toggle = AddUiScript(writer, m_Next, "Toggle", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
        m_PanelSprite = AddUiSprite(writer, m_Next, "login_panel", 200);
        m_ButtonSprite = AddUiSprite(writer, m_Next, "login_button", 120);
        m_SharedEnd = m_Next;
    }

    int64_t Script(const char* className) { return AddUiScript(m_Writer, m_Next, className, "", "Assembly-CSharp.dll"); }

    int Panel(PrefabBuilder& b, const std::string& name, int parent, UiPlace place, ColorRecord color, bool active = true)
    {
        const int node = b.Node(name, parent, place, active);
        b.Image(node, m_Image, color, m_PanelSprite);
        return node;
    }
    int Label(PrefabBuilder& b, const std::string& name, int parent, UiPlace place, const std::string& text, int32_t size,
              ColorRecord color = kWhite)
    {
        const int node = b.Node(name, parent, place);
        b.Text(node, m_Text, kBuiltinFile, text, size, color);
        return node;
    }
    // A button whose clicks call the window behaviour's method (none when empty).
    int Button(PrefabBuilder& b, const std::string& name, int parent, UiPlace place, const std::string& caption, int64_t view = 0,
               const char* method = "")
    {
        const int node = b.Node(name, parent, place);
        b.Image(node, m_Image, kButtonColor, m_ButtonSprite);
        b.Button(node, m_Button, view != 0 && *method ? std::vector<std::pair<int64_t, std::string>>{{view, method}}
                                                      : std::vector<std::pair<int64_t, std::string>>{});
        const int label = b.Node(name + "Label", node, UiPlace{0, 0, 0, 0, true});
        b.Text(label, m_Text, kBuiltinFile, caption, 18, kDarkText);
        return node;
    }
    int Input(PrefabBuilder& b, const std::string& name, int parent, UiPlace place)
    {
        const int node = b.Node(name, parent, place);
        b.Image(node, m_Image, kWhite, m_ButtonSprite);
        const int text = b.Node(name + "Text", node, UiPlace{0, 0, 0, 0, true});
        b.Text(text, m_Text, kBuiltinFile, "", 16, kDarkText);
        b.Input(node, m_Input, text, "");
        return node;
    }

    // A toggle with its caption and a check mark at its left.
    int Toggle(PrefabBuilder& b, const std::string& name, int parent, UiPlace place, const std::string& caption, bool on)
    {
        const int node = b.Node(name, parent, place);
        b.Image(node, m_Image, kWhite, m_ButtonSprite);
        const int check = b.Node(name + "Check", node, UiPlace{-place.width / 2 + 14, 0, 18, 18});
        b.Image(check, m_Image, ColorRecord{0.75f, 0.2f, 0.15f, 1}, m_PanelSprite);
        const int label = b.Node(name + "Label", node, UiPlace{12, 0, place.width - 30, place.height});
        b.Text(label, m_Text, kBuiltinFile, caption, 16, kDarkText);
        b.Toggle(node, m_Toggle, check, on);
        return node;
    }

    // A bundle reads its objects in the order of their IDs, and a reference to a behaviour holds only
    // once that behaviour is read: a window behaviour takes an ID after the graphics and controls it
    // binds, and the buttons whose clicks call it take IDs after it.
    int64_t WindowID() { return m_NextWindow++; }
    PrefabBuilder Builder(SerializedFileWriter& writer)
    {
        PrefabBuilder b(writer, m_Next);
        b.SetClickIDs(m_NextClick);
        m_FirstClick = m_NextClick;
        return b;
    }

    // Ends a prefab: its container entry preloads the shared scripts and sprites, its own objects and
    // its window behaviour when that has a window ID.
    void Finish(PrefabBuilder& b, const std::string& path, int64_t firstID, int64_t windowID = 0)
    {
        const int64_t root = b.Finish();
        AssetBundleFileContent::Entry entry;
        entry.path = path;
        entry.pathID = root;
        for (int64_t id = 2; id < m_SharedEnd; ++id)
            entry.preload.push_back(id);
        for (int64_t id = firstID; id < m_Next; ++id)
            entry.preload.push_back(id);
        if (windowID != 0)
            entry.preload.push_back(windowID);
        for (int64_t id = m_FirstClick; id < m_NextClick; ++id)
            entry.preload.push_back(id);
        m_Entries.push_back(entry);
    }

    int64_t& Next() { return m_Next; }
    const std::vector<AssetBundleFileContent::Entry>& Entries() const { return m_Entries; }

private:
    SerializedFileWriter& m_Writer;
    int64_t m_Next = 2; // 1 is the bundle object
    int64_t m_NextWindow = 100000;
    int64_t m_NextClick = 200000, m_FirstClick = 200000;
    int64_t m_Image = 0, m_Text = 0, m_Button = 0, m_Input = 0, m_Toggle = 0, m_PanelSprite = 0, m_ButtonSprite = 0, m_SharedEnd = 0;
    std::vector<AssetBundleFileContent::Entry> m_Entries;
};

// Window 3, the waiting cover: a faint full-window background and a turning indicator in the middle.
void AddWaitingWindow(LoginUiWriter& ui, SerializedFileWriter& writer)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("WaitingWindow");
    PrefabBuilder b = ui.Builder(writer);
    const int root = b.Node("Wn003", -1, UiPlace{0, 0, 0, 0, true});
    const int background = ui.Panel(b, "WaitBackground", root, UiPlace{0, 0, 0, 0, true}, ColorRecord{0, 0, 0, 0.35f});
    const int indicator = ui.Panel(b, "WaitIndicator", root, UiPlace{0, 0, 64, 64}, kGold);
    b.Window(root, script, kWaitingKey,
             {{"background", StoredAt(b.GraphicOf(background))}, {"indicator", StoredAt(b.ObjectOf(indicator))}});
    ui.Finish(b, "assets/ui/login/wn003.prefab", first);
}

// Window 4, the loading window: two panels (a dark cover and a bottom strip with the role line, the
// tip and the percentage) and a fade cover over everything; the view finds its texts by name.
void AddLoadingWindow(LoginUiWriter& ui, SerializedFileWriter& writer)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("Win4View");
    PrefabBuilder b = ui.Builder(writer);
    const int root = b.Node("Wn004", -1, UiPlace{0, 0, 0, 0, true});
    const int panelA = ui.Panel(b, "PanelA", root, UiPlace{0, 0, 0, 0, true}, ColorRecord{0.08f, 0.07f, 0.1f, 1});
    ui.Label(b, "LoadingTitle", panelA, UiPlace{0, 60, 600, 60}, "Three Kingdoms", 40, kGold);
    const int panelB = ui.Panel(b, "PanelB", root, UiPlace{0, -230, 900, 70}, ColorRecord{0.2f, 0.16f, 0.12f, 0.9f});
    ui.Label(b, "RoleText", panelB, UiPlace{-300, 12, 280, 28}, "", 16);
    ui.Label(b, "TipText", panelB, UiPlace{0, -14, 820, 28}, "", 16);
    ui.Label(b, "PercentText", panelB, UiPlace{380, 12, 100, 28}, "", 16, kGold);
    const int fade = ui.Panel(b, "FadeCover", root, UiPlace{0, 0, 0, 0, true}, ColorRecord{0, 0, 0, 0});
    b.Window(root, script, kLoadingKey,
             {{"panelA", StoredAt(b.ObjectOf(panelA))},
              {"panelB", StoredAt(b.ObjectOf(panelB))},
              {"fadeCover", StoredAt(b.GraphicOf(fade))}});
    ui.Finish(b, "assets/ui/login/wn004.prefab", first);
}

// Window 101, the login window: the title, the entry, start, account and form panels, the social
// buttons and the version line, under one content root.
void AddLoginWindow(LoginUiWriter& ui, SerializedFileWriter& writer)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("LoginWindow");
    PrefabBuilder b = ui.Builder(writer);
    const int root = b.Node("Wn101", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    ui.Panel(b, "LoginBackdrop", root, UiPlace{0, 0, 0, 0, true}, ColorRecord{0.18f, 0.12f, 0.1f, 1});
    const int content = b.Node("ContentRoot", root, UiPlace{0, 0, 0, 0, true});
    const int title = ui.Label(b, "TitleText", content, UiPlace{0, 235, 600, 50}, "Three Kingdoms", 36, kGold);
    const int version = ui.Label(b, "VersionText", content, UiPlace{400, -250, 140, 24}, "", 14);
    const int info = ui.Label(b, "InfoText", content, UiPlace{0, -150, 600, 26}, "", 16);

    // Page 0: the entry choices.
    const int entry = ui.Panel(b, "EntryPanel", content, UiPlace{0, 80, 420, 240}, ColorRecord{0.3f, 0.2f, 0.14f, 0.92f});
    const int serverA = ui.Label(b, "ServerNameA", entry, UiPlace{0, 90, 380, 30}, "", 18, kGold);
    ui.Button(b, "EntryAccountLogin", entry, UiPlace{0, 30, 260, 44}, "Account login", view, "OnAccountLogin");
    ui.Button(b, "EntryRegister", entry, UiPlace{0, -30, 260, 44}, "Register", view, "OnRegister");
    ui.Button(b, "EntryQuickStart", entry, UiPlace{0, -90, 260, 44}, "Quick start", view, "OnQuickStart");

    // Pages 3 and 7: the start page with the selected server.
    const int start = ui.Panel(b, "StartPanel", content, UiPlace{0, 80, 420, 250}, ColorRecord{0.3f, 0.2f, 0.14f, 0.92f});
    ui.Label(b, "StartServerCaption", start, UiPlace{0, 98, 380, 24}, "Server", 16);
    const int serverB = ui.Label(b, "ServerNameB", start, UiPlace{0, 70, 380, 30}, "", 20, kGold);
    ui.Button(b, "StartServerList", start, UiPlace{0, 22, 260, 44}, "Server list", view, "OnServerList");
    ui.Button(b, "StartQuickStart", start, UiPlace{0, -30, 260, 44}, "Quick start", view, "OnQuickStart");
    ui.Button(b, "StartAccountLogin", start, UiPlace{0, -82, 260, 44}, "Account login", view, "OnAccountLogin");

    // Page 4: the remembered account.
    const int account = ui.Panel(b, "AccountPanel", content, UiPlace{0, 180, 420, 40}, ColorRecord{0.2f, 0.14f, 0.1f, 0.9f});
    const int lastAccount = ui.Label(b, "LastAccountText", account, UiPlace{0, 0, 400, 30}, "", 18);
    const int accountPage = ui.Panel(b, "AccountPagePanel", content, UiPlace{0, 60, 420, 200}, ColorRecord{0.3f, 0.2f, 0.14f, 0.92f});
    const int lastServer = ui.Label(b, "LastServerText", accountPage, UiPlace{0, 60, 380, 30}, "", 18, kGold);
    ui.Button(b, "AccountStart", accountPage, UiPlace{0, 0, 260, 44}, "Start", view, "OnStart");
    ui.Button(b, "AccountSwitch", accountPage, UiPlace{0, -60, 260, 44}, "Switch account", view, "OnSwitchAccount");

    // Pages 1 and 2: the form.
    const int formPanel = ui.Panel(b, "FormPanel", content, UiPlace{0, 80, 480, 260}, ColorRecord{0.3f, 0.2f, 0.14f, 0.92f});
    const int form = b.Node("Form", formPanel, UiPlace{60, 20, 300, 170});
    const int accountInput = ui.Input(b, "AccountInput", form, UiPlace{0, 60, 300, 36});
    const int passwordInput = ui.Input(b, "PasswordInput", form, UiPlace{0, 0, 300, 36});
    const int confirmInput = ui.Input(b, "ConfirmInput", form, UiPlace{0, -60, 300, 36});
    const int labelsA = b.Node("LabelRectA", formPanel, UiPlace{-160, 20, 120, 170});
    const int accountLabel = ui.Label(b, "AccountLabel", labelsA, UiPlace{0, 60, 120, 30}, "Account", 16);
    const int passwordLabel = ui.Label(b, "PasswordLabel", labelsA, UiPlace{0, 0, 120, 30}, "Password", 16);
    const int confirmLabel = ui.Label(b, "ConfirmLabel", labelsA, UiPlace{0, -60, 120, 30}, "Again", 16);
    const int labelsB = b.Node("LabelRectB", formPanel, UiPlace{220, 20, 40, 170});
    const int mismatch = ui.Label(b, "MismatchHint", labelsB, UiPlace{0, -60, 40, 30}, "!", 20, ColorRecord{1, 0.3f, 0.3f, 1});
    ui.Button(b, "FormSubmit", formPanel, UiPlace{-70, -100, 120, 40}, "OK", view, "Submit");
    ui.Button(b, "FormBack", formPanel, UiPlace{70, -100, 120, 40}, "Back", view, "OnBack");

    // The social buttons below the panels.
    const int socialLogin = ui.Button(b, "SocialLoginButton", content, UiPlace{0, -87, 380, 60}, "Social login", view, "OnSocialLogin");
    const int socialLogout = ui.Button(b, "SocialLogoutButton", content, UiPlace{0, -87, 380, 60}, "Social logout", view, "OnSocialLogout");
    const int extraLogin = ui.Button(b, "ExtraLoginButton", content, UiPlace{100, -87, 180, 60}, "Other login");

    b.Window(root, script, kLoginKey,
             {{"accountPanel", StoredAt(b.ObjectOf(account))},
              {"accountInput", StoredAt(b.InputOf(accountInput))},
              {"passwordInput", StoredAt(b.InputOf(passwordInput))},
              {"confirmInput", StoredAt(b.InputOf(confirmInput))},
              {"mismatchHint", StoredAt(b.ObjectOf(mismatch))},
              {"infoText", StoredAt(b.GraphicOf(info))},
              {"form", StoredAt(b.RectOf(form))},
              {"labelRectA", StoredAt(b.RectOf(labelsA))},
              {"labelRectB", StoredAt(b.RectOf(labelsB))},
              {"serverNameA", StoredAt(b.GraphicOf(serverA))},
              {"serverNameB", StoredAt(b.GraphicOf(serverB))},
              {"lastServerText", StoredAt(b.GraphicOf(lastServer))},
              {"accountLabel", StoredAt(b.GraphicOf(accountLabel))},
              {"passwordLabel", StoredAt(b.GraphicOf(passwordLabel))},
              {"confirmLabel", StoredAt(b.GraphicOf(confirmLabel))},
              {"titleText", StoredAt(b.GraphicOf(title))},
              {"lastAccountText", StoredAt(b.GraphicOf(lastAccount))},
              {"contentRoot", StoredAt(b.RectOf(content))},
              {"entryPanel", StoredAt(b.ObjectOf(entry))},
              {"accountPagePanel", StoredAt(b.ObjectOf(accountPage))},
              {"startPanel", StoredAt(b.ObjectOf(start))},
              {"formPanel", StoredAt(b.ObjectOf(formPanel))},
              {"socialLoginButton", StoredAt(b.RectOf(socialLogin))},
              {"socialLogoutButton", StoredAt(b.RectOf(socialLogout))},
              {"extraLoginButton", StoredAt(b.RectOf(extraLogin))},
              {"versionText", StoredAt(b.GraphicOf(version))}},
             {}, view);
    ui.Finish(b, "assets/ui/login/wn101.prefab", first, view);
}

// Window 102, role creation: the name input, the path caption, the create button and the panel
// with the issued credentials.
void AddRoleCreateWindow(LoginUiWriter& ui, SerializedFileWriter& writer)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("RoleCreateWindow");
    PrefabBuilder b = ui.Builder(writer);
    const int root = b.Node("Wn102", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    const int panel = ui.Panel(b, "RolePanel", root, UiPlace{250, 0, 420, 480}, ColorRecord{0.25f, 0.18f, 0.3f, 0.92f});
    ui.Label(b, "RoleTitle", panel, UiPlace{0, 210, 380, 30}, "Create your role", 22, kGold);
    const int male = ui.Toggle(b, "GenderToggle0", panel, UiPlace{-95, 165, 170, 34}, "Male", true);
    const int female = ui.Toggle(b, "GenderToggle1", panel, UiPlace{95, 165, 170, 34}, "Female", false);
    const int choice0 = ui.Toggle(b, "ChoiceToggle0", panel, UiPlace{-130, 115, 115, 34}, "Valour", false);
    const int choice1 = ui.Toggle(b, "ChoiceToggle1", panel, UiPlace{0, 115, 115, 34}, "Wisdom", false);
    const int choice2 = ui.Toggle(b, "ChoiceToggle2", panel, UiPlace{130, 115, 115, 34}, "Virtue", false);
    const int choice = ui.Label(b, "ChoiceText", panel, UiPlace{0, 40, 380, 100}, "", 16);
    ui.Label(b, "NameCaption", panel, UiPlace{0, -40, 300, 24}, "Name", 16);
    const int name = ui.Input(b, "NameInput", panel, UiPlace{0, -80, 300, 36});
    const int create = ui.Button(b, "CreateButton", panel, UiPlace{0, -170, 200, 48}, "Create");
    const int credentials = ui.Panel(b, "CredentialsPanel", root, UiPlace{-300, 180, 360, 80}, ColorRecord{0.1f, 0.1f, 0.1f, 0.85f}, false);
    const int credentialsText = ui.Label(b, "CredentialsText", credentials, UiPlace{0, 0, 340, 70}, "", 16);
    b.Window(root, script, kRoleCreateKey,
             {{"nameInput", StoredAt(b.InputOf(name))},
              {"genderToggle0", StoredAt(b.ToggleOf(male))},
              {"genderToggle1", StoredAt(b.ToggleOf(female))},
              {"choiceToggle0", StoredAt(b.ToggleOf(choice0))},
              {"choiceToggle2", StoredAt(b.ToggleOf(choice2))},
              {"choiceToggle1", StoredAt(b.ToggleOf(choice1))},
              {"choiceText", StoredAt(b.GraphicOf(choice))},
              {"createButton", StoredAt(b.ButtonOf(create))},
              {"credentialsPanel", StoredAt(b.ObjectOf(credentials))},
              {"credentialsText", StoredAt(b.GraphicOf(credentialsText))}},
             {}, view);
    ui.Finish(b, "assets/ui/login/wn102.prefab", first, view);
}

// Window 116, the server and line chooser: its title and the server and line parts.
void AddServerListWindow(LoginUiWriter& ui, SerializedFileWriter& writer)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("Win116View");
    PrefabBuilder b = ui.Builder(writer);
    const int root = b.Node("Wn116", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    const int panel = ui.Panel(b, "ChooserPanel", root, UiPlace{0, 0, 560, 400}, ColorRecord{0.16f, 0.22f, 0.3f, 0.95f});
    const int title = ui.Label(b, "ChooserTitle", panel, UiPlace{0, 170, 500, 34}, "", 22, kGold);
    const int servers = b.Node("ServerPart", panel, UiPlace{0, -20, 520, 320});
    const int lines = b.Node("LinePart", panel, UiPlace{0, -20, 520, 320}, false);
    ui.Button(b, "ChooserClose", panel, UiPlace{255, 175, 34, 34}, "X", view, "OnCloseAndFollow");
    b.Window(root, script, kServerListKey,
             {{"titleText", StoredAt(b.GraphicOf(title))},
              {"serverPart", StoredAt(b.ObjectOf(servers))},
              {"linePart", StoredAt(b.ObjectOf(lines))}},
             {}, view);
    ui.Finish(b, "assets/ui/login/wn116.prefab", first, view);
}
} // namespace

std::string GameSampleUiBundle()
{
    SerializedFileWriter writer(15, false);
    writer.AddExternal("library/zorvo default resources");
    LoginUiWriter ui(writer);
    AddWaitingWindow(ui, writer);
    AddLoadingWindow(ui, writer);
    AddLoginWindow(ui, writer);
    AddRoleCreateWindow(ui, writer);
    AddServerListWindow(ui, writer);
    AssetBundleFileContent content;
    content.name = content.bundleName = kGameSampleUiBundle;
    content.entries = ui.Entries();
    AddAssetBundleObject(writer, content);
    const std::vector<uint8_t> file = writer.Finish();
    return BuildWebStream({{std::string("CAB-") + kGameSampleUiBundle, std::string(file.begin(), file.end())}});
}

std::vector<std::string> GameSampleUiPrefabs() { return {"Wn003", "Wn004", "Wn101", "Wn102", "Wn116"}; }
