// Window 137's input fields from any bytes: the create panel's name field and the group list's
// search field typed into and edited as the player types (each character through the field's own
// validation and limit, the editing keys), then the buttons that read them: create, the name
// check, search (by number or by name, the mode switched between), and the notice and group
// message texts the window's text dialog hands back; the window opened in either mode and a side
// chosen between. Requests go to a loopback test game server.
// The input is a run of records: an operation byte (its low seven bits modulo 9, divided by 9 the
// dialog's text: the notice or the group message; bit 7 reads a typed text as UTF-16 units
// instead of UTF-8), then for the typing and dialog operations a length byte and that many bytes
// of text, for the others one argument byte.
// Nothing may throw; a create request carries the name field's text and a side; a search by
// number sends the number the field holds when it is a group id (0 to 65535), 0 for a text that
// is no number, and nothing for any other number.

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/PlayerGroup/Views/Win137View.h"
#include "Game/PlayerGroup/Win138Ctrl.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Fuzz/FuzzOps.h"
#include "Tests/Fuzz/TextRecords.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/GameUi/ViewTestScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::Button;
using ZorvoEngine::UI::InputField;
using ZorvoEngine::UI::Text;

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent) { return ViewTest::Node(name, parent); }
template<class T>
Ref<T> Part(const char* name, const Ref<GameObject>& parent)
{
    return Node(name, parent)->AddComponent<T>();
}

constexpr uint8_t kMarkerMain = 0;
constexpr uint8_t kMarkerSub = 2;
// Inputs between two fresh servers (a server keeps every frame it got).
constexpr int kInputsPerServer = 2048;
// The texts the window and its controller show.
constexpr int32_t kTexts[] = {210022, 210023, 210024, 210027, 210029, 210030, 210031, 210032, 210036, 210039, 210041, 210105,
                              210176, 210184, 210185, 210186, 210187, 210194, 210196, 210197, 210199, 210224, 210243, 210273,
                              210281, 210289, 210387, 210388, 210389, 210390, 210391, 210424, 210526, 21100,  21144,  20948,
                              20949,  20954,  20957,  20958,  20959,  20960,  20961,  20962,  20963,  20964};

[[noreturn]] void Fail(const char* what, std::u16string_view text, int64_t value)
{
    std::fprintf(stderr, "GroupFieldsFuzzer: %s (text \"%s\", %lld)\n", what, System::Utf16ToUtf8(text).c_str(),
                 static_cast<long long>(value));
    std::abort();
}

template<class Cell>
void Row(const Ref<GameObject>& line, std::initializer_list<const char*> texts)
{
    for (const char* t : texts)
        Part<Text>(t, line);
    line->AddComponent<Cell>();
}

// The window's tree as its prefab names it (the window binds the rest by these names).
Ref<Win137View> BuildWindow(const Ref<GameObject>& canvas)
{
    Ref<GameObject> root = Node("Wn137Group", canvas);
    Ref<GameObject> landing = Node("LandingPage", root);
    Part<Text>("SideLabel", Node("Wn137Side1", landing));
    Part<Text>("SideLabel", Node("Wn137Side2", landing));
    Ref<ZorvoEngine::UI::RawImage> banner1 = Part<ZorvoEngine::UI::RawImage>("Banner1", landing);
    Ref<ZorvoEngine::UI::RawImage> banner2 = Part<ZorvoEngine::UI::RawImage>("Banner2", landing);
    Ref<GameObject> create = Node("CreatePanel", root);
    Node("NameInput", create)->AddComponent<InputField>();
    Part<ZorvoEngine::UI::Image>("NameMark", create);
    Part<Text>("SideNameText", create);
    Part<Text>("NumberText", create);
    Ref<GameObject> list = Node("GroupListPanel", root);
    Part<Text>("HeadingText", list);
    Part<Text>("SearchModeLabel", list);
    Part<Text>("SearchPrompt", list);
    Node("EmptyNotice", list);
    Node("SearchInput", list)->AddComponent<InputField>();
    Ref<GameObject> own = Node("OwnGroupPage", root);
    Ref<GameObject> info = Node("InfoPage", own);
    for (const char* t : {"InfoName", "InfoLevel", "InfoAmount", "InfoSide", "InfoMembers", "InfoExp", "InfoNotice", "OnlineCount"})
        Part<Text>(t, info);
    Ref<GameObject> frame = Node("TabFrame", own);
    for (int32_t t = 1; t <= 4; ++t)
        Node(("Tab" + std::to_string(t)).c_str(), frame);
    Node("TabMarker", frame)->AddComponent<ZorvoEngine::UI::Image>();
    for (int32_t k = 0; k < Win137View::kSubTabButtons; ++k)
        Part<Text>("Label", Node(("SubTab" + std::to_string(k)).c_str(), frame));
    Ref<GameObject> members = Node("MemberPages", own);
    Node("RosterPage", members);
    Node("ApplicantPage", members);
    Node("LogPage", members);
    Node("ConfigPage", own);
    Ref<GameObject> card = Node("SettingsCard", root);
    Ref<GameObject> cardRoot = Node("CardRoot", card);
    for (const char* t : {"RankNameText", "RankCountText", "JoinModeText", "JoinLevelText"})
        Part<Text>(t, cardRoot);
    Ref<Win137View> view = root->AddComponent<Win137View>();
    view->banner1 = banner1;
    view->banner2 = banner2;
    view->groupList = ViewTest::MakeList(list, 200, 40, [](const Ref<GameObject>& line) {
        Part<Text>("StateLabel", Part<Button>("ApplyButton", line)->get_gameObject());
        Row<GroupRowCell>(line, {"IdText", "NameText", "LevelText", "FlagText", "CountText", "LeaderText", "JoinLevelText",
                                 "OtherStateText"});
    });
    view->Setup();
    return view;
}

struct Scene
{
    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win137View> view;
    std::unique_ptr<Tools::TestGameServer> server;
    int inputs = 0;
    int markers = 0;
    size_t seen = 0;

    Scene()
    {
        UITest::StartEngine();
        InputField::SetOnScreenKeyboardEnabled(false);
        Ref<ConfigTables::TextTable> texts = ConfigTables::TextTable::New();
        for (int32_t id : kTexts)
            texts->Add(id, String::New("T" + std::to_string(id)));
        ConfigTables::SetTextTable(texts);
        canvas = UITest::MakeCanvas("GroupFieldsCanvas");
        view = BuildWindow(canvas);
        ui.windows[Win137View::kWindowId] = Ref<System::Object>(view.Get());
        ui.shown.insert(Win137View::kWindowId);
        Connect();
    }

    void Connect()
    {
        NetManager::Close();
        server = std::make_unique<Tools::TestGameServer>();
        markers = 0;
        seen = 0;
        if (!server->Start(0))
            Fail("no loopback server", u"", 0);
        bool connected = false;
        NetManager::Connect("127.0.0.1", server->Port(), true, [&](bool ok) { connected = ok; });
        if (!connected || !server->WaitForConnections(1, 3000))
            Fail("no connection to the loopback server", u"", server->Port());
    }

    // The frames the server got since the last call, once every request sent so far has arrived.
    std::vector<Tools::ReceivedFrame> TakeSent()
    {
        NetManager::SendRequest(kMarkerMain, kMarkerSub, false);
        if (!server->WaitFor(kMarkerMain, kMarkerSub, ++markers, 5000))
            Fail("the requests did not reach the server", u"", markers);
        std::vector<Tools::ReceivedFrame> all = server->Received();
        std::vector<Tools::ReceivedFrame> frames;
        for (size_t i = seen; i < all.size(); ++i)
            if (all[i].main != kMarkerMain)
                frames.push_back(all[i]);
        seen = all.size();
        return frames;
    }
};

std::u16string FieldText(const Ref<InputField>& field)
{
    const Ref<String> text = field->get_text();
    return text ? std::u16string(text->View()) : std::u16string();
}

// Typed as the player types: each character through the field's validation and limit.
void Type(const Ref<InputField>& field, const Ref<String>& text)
{
    for (char16_t c : text->View())
        field->AppendChar(c);
}

void EditKey(const Ref<InputField>& field, uint8_t key)
{
    switch (key % 7)
    {
    case 0: field->DeleteBackward(); break;
    case 1: field->DeleteForward(); break;
    case 2: field->MoveLeft(key & 0x80, key & 0x40); break;
    case 3: field->MoveRight(key & 0x80, key & 0x40); break;
    case 4: field->SelectAll(); break;
    case 5: field->MoveToStart(key & 0x80); break;
    default: field->set_text(String::Empty()); break;
    }
}

// The value of a whole number as the search reads it (blanks around it, a sign), with `number`
// false for a text that is no number; `value` saturates far past 65535.
void ReadNumber(std::u16string_view v, bool& number, int64_t& value)
{
    while (!v.empty() && (v.front() == u' ' || v.front() == u'\t'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == u' ' || v.back() == u'\t'))
        v.remove_suffix(1);
    bool negative = false;
    if (!v.empty() && (v[0] == u'-' || v[0] == u'+'))
    {
        negative = v[0] == u'-';
        v.remove_prefix(1);
    }
    number = !v.empty();
    value = 0;
    for (char16_t c : v)
    {
        if (c < u'0' || c > u'9')
        {
            number = false;
            return;
        }
        value = std::min<int64_t>(value * 10 + (c - u'0'), int64_t{1} << 40);
    }
    if (negative)
        value = -value;
}

void CheckSearch(Scene& scene, uint8_t mode, const std::u16string& typed)
{
    int searches = 0;
    for (const Tools::ReceivedFrame& f : scene.TakeSent())
    {
        if (f.main != 10 || f.sub != 19)
            continue;
        ++searches;
        if (f.payload.empty() || f.payload[0] != mode)
            Fail("a search sent in another mode", typed, f.payload.empty() ? -1 : f.payload[0]);
        if (mode != 1)
            continue;
        if (f.payload.size() != 3)
            Fail("a search by number of another length", typed, static_cast<int64_t>(f.payload.size()));
        const int64_t sent = f.payload[1] | f.payload[2] << 8;
        bool number = false;
        int64_t value = 0;
        ReadNumber(typed, number, value);
        if (sent != (number ? value : 0))
            Fail("a search for another group than the one typed", typed, sent);
    }
    if (typed.empty())
    {
        if (searches != 0)
            Fail("a search with an empty field", typed, searches);
        return;
    }
    bool number = false;
    int64_t value = 0;
    ReadNumber(typed, number, value);
    const bool refused = mode == 1 && number && (value < 0 || value > 65535);
    if (searches != (refused ? 0 : 1))
        Fail(refused ? "a search for a number no group id can be" : "a search that was not sent", typed, searches);
}

void CheckCreate(Scene& scene, const std::u16string& typed)
{
    int creates = 0;
    for (const Tools::ReceivedFrame& f : scene.TakeSent())
    {
        if (f.main != 10 || f.sub != 2)
            continue;
        ++creates;
        const size_t units = f.payload.size() >= 2 ? size_t(f.payload[0] | f.payload[1] << 8) : 0;
        if (f.payload.size() != 2 + 2 * units + 1)
            Fail("a create request of another length", typed, static_cast<int64_t>(f.payload.size()));
        std::u16string name(units, u'\0');
        for (size_t i = 0; i < units; ++i)
            name[i] = static_cast<char16_t>(f.payload[2 + 2 * i] | f.payload[3 + 2 * i] << 8);
        if (name != typed)
            Fail("a create request for another name than the one typed", typed, static_cast<int64_t>(units));
        const uint8_t side = f.payload.back();
        if (side != 1 && side != 2)
            Fail("a create request for no side", typed, side);
    }
    if (creates > 1)
        Fail("one create button sent several requests", typed, creates);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene* scene = new Scene();
    if (++scene->inputs % kInputsPerServer == 0)
        scene->Connect();
    Win137View& view = *scene->view;

    // A fresh controller, player and wait state for each input; the window is kept.
    ReplySink::ResetSeams();
    Mod10Ctrl::Release();
    Win138Ctrl::Release();
    EventHub::Release();
    PlayerData::Release();
    RequestWaitCtrl::Instance()->Clear();
    LoginCtrl::Instance()->SetLoginState(true);
    PlayerProfile profile = PlayerData::Instance()->GetProfile();
    profile.PlayerId = 500;
    PlayerData::Instance()->SetProfile(profile);
    view.nameInput->set_text(String::Empty());
    view.searchInput->set_text(String::Empty());
    scene->TakeSent();

    FuzzOps ops(data, size);
    ops.Run(
        [&](const uint8_t op) {
            const uint8_t kind = (op & 0x7F) % 9;
            Ref<String> text;
            uint8_t arg = 0;
            if (kind == 0 || kind == 1 || kind == 8)
                text = ops.Text(op & 0x80);
            else
                arg = ops.Next();
            switch (kind)
            {
            case 0: Type(view.nameInput, text); break;
            case 1: Type(view.searchInput, text); break;
            case 2: EditKey(arg & 1 ? view.searchInput : view.nameInput, arg >> 1); break;
            case 3:
            {
                scene->TakeSent();
                const std::u16string typed = FieldText(view.nameInput);
                view.OnCreateButton(arg % 2);
                CheckCreate(*scene, typed);
                break;
            }
            case 4: view.SubmitName(); break;
            case 5:
            {
                scene->TakeSent();
                const std::u16string typed = FieldText(view.searchInput);
                const uint8_t mode = view.GetSearchMode();
                view.OnListButton(1);
                CheckSearch(*scene, mode, typed);
                break;
            }
            case 6: view.OnListButton(arg % 2 ? 4 : 2); break;
            case 7:
            {
                WindowArgs args = arg % 2 ? System::Array<int32_t>::From({2}) : System::Array<int32_t>::From({1, 77});
                view.ShowWithParams(args);
                view.ChooseSide(1 + (arg >> 1) % 2);
                break;
            }
            default: view.OnTextDialog(1 + ((op & 0x7F) / 9) % 2, text); break;
            }
        },
        [&](const char* fault) {
            std::fprintf(stderr, "GroupFieldsFuzzer: threw: %s\n", fault);
            std::abort();
        });
    scene->TakeSent();
    scene->ui.messages.clear();
    scene->ui.dialogs.clear();
    scene->ui.events.clear();
    ReplySink::Take();
    return 0;
}

#ifdef GROUP_FIELDS_SEEDS
// The seed writer: every text the game sample's walks type, typed into each field and then its
// button pressed, in both search modes and both openings, one text a seed, and all in one run.
#include "Tests/Fuzz/WalkTextSeeds.h"

namespace
{
using TextRecords::PutText;

// The name typed and created on the side, then searched for by name and by number.
std::vector<uint8_t> Run(const std::string& text, uint8_t opening, bool units)
{
    const uint8_t wide = units ? 0x80 : 0;
    std::vector<uint8_t> seed{7, opening};
    PutText(seed, wide | 0, text);
    seed.insert(seed.end(), {4, 0, 3, 1, 2, 0, 2, 9});
    PutText(seed, wide | 1, text);
    seed.insert(seed.end(), {5, 0, 6, 1, 5, 0, 6, 1, 5, 0, 6, 0, 2, 13});
    PutText(seed, wide | 8, text);
    PutText(seed, wide | 17, text);
    return seed;
}
} // namespace

int main(int argc, char** argv)
{
    return WalkTextSeeds::WriteTextSeeds(
        argc, argv, 4, [](const std::string& text, int opening) { return Run(text, static_cast<uint8_t>(opening), opening >= 2); },
        [](size_t n, int opening) { return "text" + std::to_string(n) + "-" + std::to_string(opening); });
}
#endif
