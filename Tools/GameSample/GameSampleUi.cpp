#include "Tools/GameSample/GameSampleUi.h"

#include <cctype>

#include "Platform/Managed/Array.h"
#include "Tools/SampleData/UiPrefabBuilder.h"
#include "Tools/Tables/TableTool.h"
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
constexpr int32_t kMainKey = -206;
constexpr int32_t kHeadDisplayKey = -207;
constexpr int32_t kHeadDisplayItemKey = -208;
constexpr int32_t kScrollListKey = -209;
constexpr int32_t kScrollSourceKey = -210;
constexpr int32_t kServerCellKey = -211;
constexpr int32_t kPicturePairKey = -212;

// One server slot of a server list row: its name, state and probe mark and the button that picks it.
struct ServerSlotRecord
{
    static const char* GetTypeString() { return "Win116Cell/Slot"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    StoredReference<ClassID_MonoBehaviour> nameText, stateText, markText;
    StoredReference<ClassID_GameObject> stateIcon, markIcon;
    StoredReference<ClassID_MonoBehaviour> slotButton;
    StoredReference<ClassID_GameObject> root;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(nameText, "nameText");
        transfer.Transfer(stateText, "stateText");
        transfer.Transfer(markText, "markText");
        transfer.Transfer(stateIcon, "stateIcon");
        transfer.Transfer(markIcon, "markIcon");
        transfer.Transfer(slotButton, "slotButton");
        transfer.Transfer(root, "root");
    }
};

// A server list row: two slots.
struct ServerCellRecord : BehaviourHeader
{
    static const char* GetTypeString() { return "MonoBehaviour"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    std::vector<ServerSlotRecord> slots;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(slots, "slots");
    }
};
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
        m_Slider = AddUiScript(writer, m_Next, "Slider", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
        m_Dropdown = AddUiScript(writer, m_Next, "Dropdown", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
        m_RawImage = AddUiScript(writer, m_Next, "RawImage", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
        m_PanelSprite = AddUiSprite(writer, m_Next, "login_panel", 200);
        m_ButtonSprite = AddUiSprite(writer, m_Next, "login_button", 120);
        m_SharedEnd = m_Next;
    }

    int64_t Script(const char* className) { return AddUiScript(m_Writer, m_Next, className, "", "Assembly-CSharp.dll"); }

    int Panel(PrefabBuilder& b, const std::string& name, int parent, UiPlace place, ColorRecord color, bool active = true,
              int32_t imageType = 0)
    {
        const int node = b.Node(name, parent, place, active);
        b.Image(node, m_Image, color, m_PanelSprite, imageType);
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
    // A clear area that takes taps for the view's method.
    int TapArea(PrefabBuilder& b, const std::string& name, int parent, UiPlace place, int64_t view, const char* method)
    {
        const int node = b.Node(name, parent, place);
        b.Image(node, m_Image, ColorRecord{0, 0, 0, 0}, m_PanelSprite);
        b.Button(node, m_Button, {{view, method}});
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

    // A progress bar: a dark track and a gold fill that the slider stretches to its value.
    int ProgressBar(PrefabBuilder& b, const std::string& name, int parent, UiPlace place)
    {
        const int node = Panel(b, name, parent, place, ColorRecord{0.1f, 0.08f, 0.06f, 1});
        const int area = b.Node(name + "FillArea", node, UiPlace{0, 0, 0, 0, true});
        const int fill = Panel(b, name + "Fill", area, UiPlace{0, 0, 0, 0, true}, kGold);
        b.Slider(node, m_Slider, fill, 0);
        return node;
    }

    // A drop-down list showing its chosen label, over an inactive template list of one toggle row;
    // its choices call the window behaviour's method.
    int Dropdown(PrefabBuilder& b, const std::string& name, int parent, UiPlace place, int64_t view, const char* method)
    {
        const int node = b.Node(name, parent, place);
        b.Image(node, m_Image, kWhite, m_ButtonSprite);
        const int caption = b.Node(name + "Caption", node, UiPlace{-10, 0, place.width - 30, place.height});
        b.Text(caption, m_Text, kBuiltinFile, "", 15, kDarkText, 3);
        const int arrow = b.Node(name + "Arrow", node, UiPlace{place.width / 2 - 12, 0, 14, 14});
        b.Image(arrow, m_Image, kGold, m_PanelSprite);
        const int list = b.Node(name + "Template", node, UiPlace{0, -place.height * 2, place.width, place.height * 3}, false);
        b.Image(list, m_Image, kWhite, m_PanelSprite);
        const int item = b.Node(name + "Item", list, UiPlace{0, place.height, place.width - 8, place.height - 4});
        b.Image(item, m_Image, kWhite, m_ButtonSprite);
        const int check = b.Node(name + "ItemCheck", item, UiPlace{-place.width / 2 + 14, 0, 12, 12});
        b.Image(check, m_Image, ColorRecord{0.75f, 0.2f, 0.15f, 1}, m_PanelSprite);
        const int label = b.Node(name + "ItemLabel", item, UiPlace{12, 0, place.width - 40, place.height - 4});
        b.Text(label, m_Text, kBuiltinFile, "", 15, kDarkText, 3);
        b.Toggle(item, m_Toggle, check, false);
        b.Dropdown(node, m_Dropdown, caption, list, label, {""}, {});
        return node;
    }

    // A raw image that shows a picture the window loads (it stays hidden until then).
    int Picture(PrefabBuilder& b, const std::string& name, int parent, UiPlace place)
    {
        const int node = b.Node(name, parent, place, false);
        b.RawImage(node, m_RawImage, kWhite);
        return node;
    }

    // A picture as the texture loader reads it: a colour texture, an alpha texture (full alpha but for
    // a darkened rim) and the pair object, listed in the bundle under the picture's lower-case name.
    // The colour runs from top to bottom.
    void PicturePair(const std::string& name, const uint8_t top[3], const uint8_t bottom[3])
    {
        constexpr int kSize = 32;
        const int64_t first = m_Next;
        SceneRecords::Texture2DRecord color, alpha;
        color.name = name + "_color";
        alpha.name = name + "_alpha";
        color.width = color.height = alpha.width = alpha.height = kSize;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                // Rows run from the bottom up.
                const float t = float(y) / float(kSize - 1);
                uint8_t rgb[3];
                for (int c = 0; c < 3; ++c)
                    rgb[c] = uint8_t(float(bottom[c]) + (float(top[c]) - float(bottom[c])) * t + 0.5f);
                color.pixels.insert(color.pixels.end(), {rgb[0], rgb[1], rgb[2], 255});
                const bool rim = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
                const uint8_t a = rim ? 128 : 255;
                alpha.pixels.insert(alpha.pixels.end(), {a, a, a, 255});
            }
        const int64_t colorID = m_Next++;
        m_Writer.AddObject(colorID, int16_t(ClassID_Texture2D), color, ClassID_Texture2D);
        const int64_t alphaID = m_Next++;
        m_Writer.AddObject(alphaID, int16_t(ClassID_Texture2D), alpha, ClassID_Texture2D);
        if (m_PairScript == 0)
            m_PairScript = Script("TexturePair");
        ReferenceBehaviourRecord pair;
        pair.script.pathID = m_PairScript;
        pair.name = name;
        pair.references = {{"colorTexture", StoredAt(colorID)}, {"alphaTexture", StoredAt(alphaID)}};
        const int64_t pairID = m_Next++;
        m_Writer.AddObject(pairID, int16_t(ClassID_MonoBehaviour), pair, kPicturePairKey);
        AssetBundleFileContent::Entry entry;
        entry.path = name;
        for (char& c : entry.path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        entry.pathID = pairID;
        entry.preload = {m_PairScript};
        for (int64_t id = first; id < m_Next; ++id)
            if (id != m_PairScript)
                entry.preload.push_back(id);
        m_Entries.push_back(entry);
    }

    // A data table of the game's table format, as a text asset under "assets/tables/".
    void Table(const char* rowType, const char* json)
    {
        const System::Ref<System::Array<uint8_t>> file = Tools::TableFileFromJson(rowType, json);
        SceneRecords::TextAssetRecord text;
        text.name = rowType;
        text.script.assign(reinterpret_cast<const char*>(file->Data()), size_t(file->GetLength()));
        const int64_t id = m_Next++;
        m_Writer.AddObject(id, int16_t(ClassID_TextAsset), text, ClassID_TextAsset);
        std::string lower = rowType;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        m_Entries.push_back({"assets/tables/" + lower + ".bytes", id, {id}});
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
    int64_t m_Image = 0, m_Text = 0, m_Button = 0, m_Input = 0, m_Toggle = 0, m_Slider = 0, m_Dropdown = 0, m_RawImage = 0, m_PairScript = 0, m_PanelSprite = 0, m_ButtonSprite = 0, m_SharedEnd = 0;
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
// tip, the percentage and the progress bar) and a fade cover over everything; the view finds its
// texts by name.
void AddLoadingWindow(LoginUiWriter& ui, SerializedFileWriter& writer)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("Win4View");
    PrefabBuilder b = ui.Builder(writer);
    const int root = b.Node("Wn004", -1, UiPlace{0, 0, 0, 0, true});
    const int panelA = ui.Panel(b, "PanelA", root, UiPlace{0, 0, 0, 0, true}, ColorRecord{0.08f, 0.07f, 0.1f, 1});
    const int picture = ui.Picture(b, "Picture", panelA, UiPlace{0, 40, 760, 360});
    ui.Label(b, "LoadingTitle", panelA, UiPlace{0, 60, 600, 60}, "Three Kingdoms", 40, kGold);
    const int panelB = ui.Panel(b, "PanelB", root, UiPlace{0, -230, 900, 70}, ColorRecord{0.2f, 0.16f, 0.12f, 0.9f});
    ui.Label(b, "RoleText", panelB, UiPlace{-300, 12, 280, 28}, "", 16);
    ui.Label(b, "TipText", panelB, UiPlace{0, -14, 820, 28}, "", 16);
    ui.Label(b, "PercentText", panelB, UiPlace{310, 12, 260, 28}, "", 16, kGold);
    const int bar = ui.ProgressBar(b, "ProgressBar", panelB, UiPlace{0, -42, 900, 10});
    const int fade = ui.Panel(b, "FadeCover", root, UiPlace{0, 0, 0, 0, true}, ColorRecord{0, 0, 0, 0});
    b.Window(root, script, kLoadingKey,
             {{"panelA", StoredAt(b.ObjectOf(panelA))},
              {"panelB", StoredAt(b.ObjectOf(panelB))},
              {"progressBar", StoredAt(b.SliderOf(bar))},
              {"picture", StoredAt(b.GraphicOf(picture))},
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
    const int background = ui.Picture(b, "Background", root, UiPlace{0, 0, 0, 0, true});
    const int content = b.Node("ContentRoot", root, UiPlace{0, 0, 0, 0, true});
    // Behind the panels a tap anywhere goes back to the start page: the server page shows no panel
    // once its list has closed.
    ui.TapArea(b, "StartArea", content, UiPlace{0, 0, 0, 0, true}, view, "OnStart");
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
    const int history = ui.Dropdown(b, "HistoryList", formPanel, UiPlace{60, 112, 300, 24}, view, "OnHistoryPick");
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
              {"versionText", StoredAt(b.GraphicOf(version))},
              {"historyList", StoredAt(b.DropdownOf(history))},
              {"background", StoredAt(b.GraphicOf(background))}},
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

// Window 116, the server and line chooser: its title and the server and line parts; the server
// part scrolls a recycling list of rows, two servers to a row, each with its name, its state and
// the probe's mark, picked by a tap.
void AddServerListWindow(LoginUiWriter& ui, SerializedFileWriter& writer)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("Win116View");
    const int64_t scrollScript = AddUiScript(writer, ui.Next(), "ScrollRect", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
    const int64_t listScript = ui.Script("RecyclingScrollList");
    const int64_t sourceScript = ui.Script("RecyclingScrollListSource");
    const int64_t cellScript = ui.Script("Win116Cell");
    PrefabBuilder b = ui.Builder(writer);
    const int root = b.Node("Wn116", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    const int panel = ui.Panel(b, "ChooserPanel", root, UiPlace{0, 0, 560, 400}, ColorRecord{0.16f, 0.22f, 0.3f, 0.95f});
    const int title = ui.Label(b, "ChooserTitle", panel, UiPlace{0, 170, 500, 34}, "Servers", 22, kGold);
    const int servers = b.Node("ServerPart", panel, UiPlace{0, -20, 520, 320});
    const int viewport = b.Node("ServerViewport", servers, UiPlace{0, 0, 0, 0, true});
    const int content = b.Node("ServerContent", viewport, UiPlace{0, 120, 520, 70});
    // The row template: the list clones it into its pool and hides it.
    const int row = b.Node("ServerRow", content, UiPlace{0, 0, 520, 70});
    ServerCellRecord cell;
    for (int i = 0; i < 2; ++i)
    {
        const std::string n = std::to_string(i);
        const int slot = ui.Button(b, "ServerSlot" + n, row, UiPlace{-130.0f + 260 * i, 0, 250, 60}, "");
        const int name = ui.Label(b, "ServerName" + n, slot, UiPlace{-30, 0, 150, 30}, "", 18, kDarkText);
        const int state = ui.Panel(b, "ServerState" + n, slot, UiPlace{80, 12, 60, 20}, ColorRecord{0.3f, 0.7f, 0.3f, 1});
        const int stateText = ui.Label(b, "ServerStateText" + n, state, UiPlace{0, 0, 60, 20}, "", 12);
        const int mark = ui.Panel(b, "ServerMark" + n, slot, UiPlace{80, -12, 60, 20}, ColorRecord{0.8f, 0.25f, 0.2f, 1});
        const int markText = ui.Label(b, "ServerMarkText" + n, mark, UiPlace{0, 0, 60, 20}, "", 12);
        ServerSlotRecord record;
        record.nameText.pathID = b.GraphicOf(name);
        record.stateText.pathID = b.GraphicOf(stateText);
        record.markText.pathID = b.GraphicOf(markText);
        record.stateIcon.pathID = b.ObjectOf(state);
        record.markIcon.pathID = b.ObjectOf(mark);
        record.slotButton.pathID = b.ButtonOf(slot);
        record.root.pathID = b.ObjectOf(slot);
        cell.slots.push_back(record);
    }
    b.Behaviour(row, cellScript, cell, kServerCellKey);
    b.ScrollRect(servers, scrollScript, viewport, content);
    b.Window(content, sourceScript, kScrollSourceKey);
    const int64_t list = b.Window(content, listScript, kScrollListKey);
    const int lines = b.Node("LinePart", panel, UiPlace{0, -20, 520, 320}, false);
    ui.Button(b, "ChooserClose", panel, UiPlace{255, 175, 34, 34}, "X", view, "OnCloseAndFollow");
    b.Window(root, script, kServerListKey,
             {{"titleText", StoredAt(b.GraphicOf(title))},
              {"serverPart", StoredAt(b.ObjectOf(servers))},
              {"linePart", StoredAt(b.ObjectOf(lines))},
              {"list", StoredAt(list)}},
             {}, view);
    ui.Finish(b, "assets/ui/login/wn116.prefab", first, view);
}

// Window 8, the layer of the head displays over the characters: the inactive display the pool
// copies.
void AddHeadDisplayWindow(LoginUiWriter& ui, SerializedFileWriter& writer)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("HeadDisplayLayerView");
    const int64_t itemScript = ui.Script("HeadDisplayItem");
    PrefabBuilder b = ui.Builder(writer);
    const int root = b.Node("Wn008", -1, UiPlace{0, 0, 0, 0, true});
    const int display = b.Node("HeadDisplay", root, UiPlace{0, 0, 120, 30}, false);
    ui.Label(b, "HeadDisplayName", display, UiPlace{0, 0, 120, 30}, "", 14);
    b.Window(display, itemScript, kHeadDisplayItemKey);
    b.Window(root, script, kHeadDisplayKey, {{"displayTemplate", StoredAt(b.ObjectOf(display))}});
    ui.Finish(b, "assets/ui/main/wn008.prefab", first);
}

// Window 2, the main screen: the player panel at the upper left (role icon, name, level, power,
// experience bar, tier), the amounts and counters at the upper right, the map's name at the top,
// the side menu of entries at the right with its fold button, the bottom row of entries with the
// sub-panel behind its arrow, and the mode, badge and event objects the scene modes switch.
void AddMainWindow(LoginUiWriter& ui, SerializedFileWriter& writer)
{
    const int64_t first = ui.Next();
    const int64_t script = ui.Script("MainWindowView");
    PrefabBuilder b = ui.Builder(writer);
    const int root = b.Node("Wn002", -1, UiPlace{0, 0, 0, 0, true});
    const int64_t view = ui.WindowID();
    const ColorRecord panelColor{0.1f, 0.34f, 0.4f, 0.92f};
    const ColorRecord darkPanel{0.06f, 0.12f, 0.16f, 0.85f};

    // The player panel.
    const int player = ui.Panel(b, "PlayerPanel", root, UiPlace{-330, 220, 300, 100}, panelColor);
    const int iconFrame = ui.Panel(b, "RoleIconFrame", player, UiPlace{-105, 0, 80, 80}, kGold);
    const int icon = ui.Panel(b, "RoleIcon", iconFrame, UiPlace{0, 0, 72, 72}, ColorRecord{0.55f, 0.3f, 0.2f, 1});
    const int name = ui.Label(b, "NameText", player, UiPlace{40, 28, 200, 28}, "", 20, kGold);
    const int level = ui.Label(b, "LevelText", iconFrame, UiPlace{28, -30, 36, 22}, "", 16);
    ui.Label(b, "PowerCaption", player, UiPlace{-10, -2, 70, 24}, "Power", 15);
    const int power = ui.Label(b, "PowerText", player, UiPlace{70, -2, 100, 24}, "", 16, kGold);
    const int tierMark = b.Node("TierMark", player, UiPlace{110, 28, 30, 24});
    const int tier = ui.Label(b, "TierText", tierMark, UiPlace{0, 0, 30, 24}, "", 16);
    const int expBack = ui.Panel(b, "ExpBar", player, UiPlace{40, -32, 200, 12}, darkPanel);
    const int exp = ui.Panel(b, "ExpFill", expBack, UiPlace{0, 0, 0, 0, true}, ColorRecord{0.4f, 0.85f, 0.3f, 1}, true, 3);
    const int formationBadge = ui.Panel(b, "FormationBadge", iconFrame, UiPlace{34, 34, 14, 14}, ColorRecord{0.9f, 0.15f, 0.1f, 1}, false);
    const int unlock = ui.Panel(b, "UnlockPreview", root, UiPlace{-330, 150, 300, 30}, darkPanel, false);
    const int unlockIcon = ui.Panel(b, "UnlockIcon", unlock, UiPlace{-130, 0, 24, 24}, kWhite);
    const int unlockText = ui.Label(b, "UnlockText", unlock, UiPlace{15, 0, 260, 26}, "", 14);
    const int status = ui.Panel(b, "StatusObject", root, UiPlace{-330, 115, 300, 26}, darkPanel, false);
    const int statusText = ui.Label(b, "StatusText", status, UiPlace{0, 0, 290, 24}, "", 14);

    // The amounts, counters and timer.
    const int amounts = ui.Panel(b, "AmountPanel", root, UiPlace{300, 245, 340, 40}, darkPanel);
    std::vector<int> resources;
    for (int i = 0; i < 3; ++i)
    {
        const int coin = ui.Panel(b, "ResourceIcon" + std::to_string(i + 1), amounts, UiPlace{-150.0f + 110 * i, 0, 22, 22},
                                  i == 0 ? kGold : (i == 1 ? ColorRecord{0.7f, 0.85f, 1, 1} : ColorRecord{0.9f, 0.5f, 0.3f, 1}));
        (void)coin;
        resources.push_back(ui.Label(b, "ResourceText" + std::to_string(i + 1), amounts, UiPlace{-95.0f + 110 * i, 0, 80, 30}, "", 16));
    }
    const int counter = ui.Label(b, "CounterText", root, UiPlace{340, 212, 220, 24}, "", 14);
    const int timer = ui.Label(b, "TimerText", root, UiPlace{400, 190, 100, 24}, "", 14);
    const int map = ui.Label(b, "MapText", root, UiPlace{0, 250, 300, 30}, "", 20);
    const int news = ui.Panel(b, "NewsBadge", amounts, UiPlace{165, 15, 12, 12}, ColorRecord{0.9f, 0.15f, 0.1f, 1}, false);

    // The side menu: its panel slides right out of view when folded; the fold button stays.
    const int menu = ui.Panel(b, "SideMenu", root, UiPlace{390, -10, 150, 300}, darkPanel);
    std::vector<int> entries;
    const std::pair<const char*, const char*> menuEntries[] = {
        {"Generals", "OnWindow16Entry"}, {"Formation", "OnWindow13Entry"}, {"Bag", "OnWindow36Entry"}, {"Tasks", "OnWindow73Entry"}};
    for (int i = 0; i < 4; ++i)
        entries.push_back(ui.Button(b, std::string("Entry") + menuEntries[i].first, menu, UiPlace{0, 105.0f - 70 * i, 130, 52},
                                    menuEntries[i].first, view, menuEntries[i].second));
    const int foldButton = ui.Button(b, "FoldButton", root, UiPlace{290, -10, 40, 80}, "", view, "ToggleMenuFold");
    const int arrow = ui.Label(b, "FoldArrow", foldButton, UiPlace{0, 0, 36, 36}, ">", 26, kDarkText);
    const int foldMarker = ui.Panel(b, "FoldMarker", foldButton, UiPlace{0, -30, 10, 10}, kGold);
    const int hint = ui.Panel(b, "FoldHint", foldButton, UiPlace{0, 32, 10, 10}, ColorRecord{0.9f, 0.15f, 0.1f, 1}, false);

    // The bottom row: lineup and settings, and the sub-panel behind its arrow.
    entries.push_back(ui.Button(b, "EntryLineup", root, UiPlace{-380, -230, 130, 52}, "Lineup", view, "OnWindow21Entry"));
    entries.push_back(ui.Button(b, "EntrySettings", root, UiPlace{-240, -230, 130, 52}, "Settings", view, "OnWindow53Entry"));
    const int subButton = ui.Button(b, "SubPanelButton", root, UiPlace{-120, -230, 60, 52}, "", view, "ToggleSubPanel");
    const int subArrow = ui.Label(b, "SubPanelArrow", subButton, UiPlace{0, 0, 40, 40}, "^", 24, kDarkText);
    const int sub = ui.Panel(b, "SubPanel", root, UiPlace{-240, -150, 380, 90}, darkPanel, false);
    entries.push_back(ui.Button(b, "EntryLocked", sub, UiPlace{-90, 0, 150, 52}, "Locked", view, "OnLockedEntry"));
    entries.push_back(ui.Button(b, "EntryRanking", sub, UiPlace{90, 0, 150, 52}, "Ranking", view, "OnWindow14Entry"));

    // The scene modes' objects, the activity strip and the event panel.
    const int normal = b.Node("NormalMode", root, UiPlace{0, 0, 10, 10});
    const int badge = ui.Panel(b, "ModeBadge", player, UiPlace{-140, 40, 20, 20}, kGold);
    const int special1 = ui.Panel(b, "SpecialMode1", root, UiPlace{0, 200, 300, 30}, darkPanel, false);
    const int specialLabel = ui.Label(b, "SpecialModeLabel", special1, UiPlace{0, 0, 290, 28}, "", 16);
    const int special2 = ui.Panel(b, "SpecialMode2", root, UiPlace{0, 165, 120, 30}, darkPanel, false);
    const int activityCounter = ui.Label(b, "ActivityCounterText", special2, UiPlace{0, 0, 110, 28}, "", 16);
    const int strip = b.Node("ActivityStrip", root, UiPlace{0, 200, 400, 40}, false);
    const int event = ui.Panel(b, "EventRoot", root, UiPlace{-360, 40, 210, 158}, darkPanel, false);
    const int mapAnchor = b.Node("MapAnchor", root, UiPlace{330, 120, 10, 10});

    std::vector<StoredReference<ClassID_Component>> entryRefs;
    for (int e : entries)
        entryRefs.push_back(StoredAt(b.ObjectOf(e)));
    b.Window(root, script, kMainKey,
             {{"nameText", StoredAt(b.GraphicOf(name))},
              {"levelText", StoredAt(b.GraphicOf(level))},
              {"powerText", StoredAt(b.GraphicOf(power))},
              {"resourceText1", StoredAt(b.GraphicOf(resources[0]))},
              {"resourceText2", StoredAt(b.GraphicOf(resources[1]))},
              {"resourceText3", StoredAt(b.GraphicOf(resources[2]))},
              {"counterText", StoredAt(b.GraphicOf(counter))},
              {"timerText", StoredAt(b.GraphicOf(timer))},
              {"tierText", StoredAt(b.GraphicOf(tier))},
              {"statusText", StoredAt(b.GraphicOf(statusText))},
              {"statusObject", StoredAt(b.ObjectOf(status))},
              {"mapText", StoredAt(b.GraphicOf(map))},
              {"roleIcon", StoredAt(b.GraphicOf(icon))},
              {"expFill", StoredAt(b.GraphicOf(exp))},
              {"unlockRoot", StoredAt(b.ObjectOf(unlock))},
              {"unlockIcon", StoredAt(b.GraphicOf(unlockIcon))},
              {"unlockText", StoredAt(b.GraphicOf(unlockText))},
              {"formationBadge", StoredAt(b.ObjectOf(formationBadge))},
              {"newsBadge", StoredAt(b.ObjectOf(news))},
              {"menuPanel", StoredAt(b.RectOf(menu))},
              {"foldArrow", StoredAt(b.RectOf(arrow))},
              {"foldMarker", StoredAt(b.ObjectOf(foldMarker))},
              {"subPanel", StoredAt(b.ObjectOf(sub))},
              {"subPanelArrow", StoredAt(b.RectOf(subArrow))},
              {"normalModeObject", StoredAt(b.ObjectOf(normal))},
              {"specialModeObject1", StoredAt(b.ObjectOf(special1))},
              {"specialModeObject2", StoredAt(b.ObjectOf(special2))},
              {"specialModeLabel", StoredAt(b.GraphicOf(specialLabel))},
              {"modeBadge", StoredAt(b.GraphicOf(badge))},
              {"activityCounterText", StoredAt(b.GraphicOf(activityCounter))},
              {"stripRoot", StoredAt(b.ObjectOf(strip))},
              {"eventRoot", StoredAt(b.ObjectOf(event))},
              {"mapAnchor", StoredAt(b.RectOf(mapAnchor))}},
             {{"hintObjects", {StoredAt(b.ObjectOf(hint))}}, {"entryButtons", entryRefs}}, view);
    ui.Finish(b, "assets/ui/main/wn002.prefab", first, view);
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
    AddMainWindow(ui, writer);
    AddHeadDisplayWindow(ui, writer);
    // The login background (dusk) and the loading window's fixed picture (jade).
    const uint8_t duskTop[3] = {40, 60, 150}, duskBottom[3] = {230, 120, 50};
    const uint8_t jadeTop[3] = {20, 90, 80}, jadeBottom[3] = {60, 200, 170};
    ui.PicturePair(kGameSampleLoginBackground, duskTop, duskBottom);
    ui.PicturePair(kGameSampleLoadingPicture, jadeTop, jadeBottom);
    // Once the tables are loaded the loading window shows picture 1 of its table (role 1).
    const uint8_t violetTop[3] = {70, 30, 110}, violetBottom[3] = {170, 90, 210};
    ui.PicturePair(kGameSampleLoadingTablePicture, violetTop, violetBottom);
    ui.Table(kGameSampleLoadingTable, R"([{"id": 1, "pictureNumber": 1, "roleId": 1}])");
    AssetBundleFileContent content;
    content.name = content.bundleName = kGameSampleUiBundle;
    content.entries = ui.Entries();
    AddAssetBundleObject(writer, content);
    const std::vector<uint8_t> file = writer.Finish();
    return BuildWebStream({{std::string("CAB-") + kGameSampleUiBundle, std::string(file.begin(), file.end())}});
}

std::vector<std::string> GameSampleUiPrefabs() { return {"Wn002", "Wn003", "Wn004", "Wn008", "Wn101", "Wn102", "Wn116"}; }
