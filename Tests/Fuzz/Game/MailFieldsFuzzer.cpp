// The mailbox's compose fields (the recipients, ';' between names, and the content) and the
// friends window's search field (by name or by id) and its three profile texts from any bytes:
// typed into as the player types (each character through the field's own validation and limit),
// edited with the editing keys, the compose panel opened in each mode, closed and given the picked
// friends, the search mode switched, the send, search and save buttons pressed, with the requests
// going to a loopback test game server.
// The input is a run of records: an operation byte (its low seven bits modulo 10, divided by 10
// for the profile texts the field; bit 7 reads a typed text as UTF-16 units instead of UTF-8),
// then for the typing operations a length byte and that many bytes of text, for the others one
// argument byte.
// Nothing may throw and every field's caret and selection stay inside its text. A send goes out as
// one (8,10) a recipient name (never more than the names ';' separates), all with the same content
// of at most 100 units, and nothing while the content field is empty; a search as at most one
// friend request (8,12) of operation 1 (an id, never the player's own) or 2 (a name); a save as one
// of operation 9 with the three profile texts.

#include "Game/Chat/Win104Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Chat/Windows/Win104View.h"
#include "Game/Chat/Windows/Win105View.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/Inventory.h"
#include "Game/Player/PlayerData.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "ScriptingAPI/UI/InputField.h"
#include "Tests/Fuzz/FieldEdits.h"
#include "Tests/Fuzz/FuzzOps.h"
#include "Tests/Fuzz/TextRecords.h"
#include "Tests/Game/Chat/Windows/ChatViewTestSupport.h"
#include "Tests/Support/ChatWindows/ChatWindowFixtures.h"
#include "Tests/Support/MemorySettingsStore.h"
#include "Tests/Support/Player/RecordingInventory.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::UI::InputField;

// Inputs between two fresh scenes (the server keeps every frame it got).
constexpr int kInputsPerScene = 1024;
constexpr uint8_t kMarkerMain = 0;
constexpr uint8_t kMarkerSub = 2;

[[noreturn]] void Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "MailFieldsFuzzer: %s (%s)\n", what, detail.c_str());
    std::abort();
}

std::string Utf8(const Ref<InputField>& field)
{
    const Ref<String> text = field->get_text();
    return text ? text->ToUtf8() : std::string();
}

// The window tests' set-up (engine, UI manager, canvas, texts, the player 10001) with the mailbox
// and the friends window built, registered and connected to the loopback server.
struct Scene final : ChatViewTest::ChatViewFixture
{
    Ref<Win104View> mail;
    Ref<Win105View> friends;
    MemorySettingsStore prefs;
    PlatformSettingsStore* previousPrefs = nullptr;
    int inputs = 0;
    int markers = 0;
    size_t seen = 0;

    Scene()
    {
        ChatViewFixture::SetUp();
        InputField::SetOnScreenKeyboardEnabled(false);
        previousPrefs = GetPlatformSettingsStore();
        SetPlatformSettingsStore(&prefs);
        ConfigTables::SetServerTime(46000.5);
        UseTexts({31844, 20843, 20603, 90003, 90004, 90005, 21092, 500, 501, 28097, 28009, 20001, 210046, 20917, 20918, 20909,
                  20891, 210161, 20912, 20913, 20902, 20903, 20921, 21091, 21144, 20006, 21276, 20889, 210155, 20887, 20888,
                  20886, 20885, 210148, 210583, 210163, 210565, 21273, 20009, 210165, 20905, 21258, 21256, 21257, 20694,
                  20896, 20897, 20898, 20899, 20900, 20901, 210166});
        UseText(210591, "row {0}");
        UseText(20590, "left {0}");
        UseText(20919, "{0} Lv{1}");
        UseText(20890, "{0}/{1}");
        PlayerData::Instance()->SetPlayerName(String::New("Zhao"));
        Inventory::Install(std::make_shared<TestSupport::RecordingInventory>());
        mail = ChatFixtures::BuildMailWindow(canvas);
        Register(mail);
        friends = ChatFixtures::BuildFriendsWindow(canvas);
        Register(friends);
        Win105View::RoleModelStarted = [](int32_t, ZorvoEngine::Transform*) {};
        Connect();
        manager->Open(104, System::Array<int32_t>::New(0));
        manager->Open(105, System::Array<int32_t>::New(0));
    }
    ~Scene() override
    {
        Win105View::RoleModelStarted = nullptr;
        mail = nullptr;
        friends = nullptr;
        Inventory::Install(nullptr);
        ChatViewFixture::TearDown();
        SetPlatformSettingsStore(previousPrefs);
    }
    void TestBody() override {}

    // The frames the server got since the last call, once every request sent so far has arrived.
    std::vector<Tools::ReceivedFrame> Sent()
    {
        NetManager::SendRequest(kMarkerMain, kMarkerSub, false);
        if (!server.WaitFor(kMarkerMain, kMarkerSub, ++markers, 5000))
            Fail("the requests did not reach the server", std::to_string(markers));
        const std::vector<Tools::ReceivedFrame> all = server.Received();
        std::vector<Tools::ReceivedFrame> frames;
        for (size_t i = seen; i < all.size(); ++i)
            if (all[i].main != kMarkerMain)
                frames.push_back(all[i]);
        seen = all.size();
        return frames;
    }
    void Forget()
    {
        messages.clear();
        dialogs.clear();
        windowEvents.clear();
    }
};

// The string PacketIO::WriteString wrote at `at` (its unit count, then the units); false past the end.
bool ReadString(const Tools::Bytes& payload, size_t& at, std::u16string& out)
{
    if (at + 2 > payload.size())
        return false;
    const size_t units = payload[at] | payload[at + 1] << 8;
    at += 2;
    if (at + 2 * units > payload.size())
        return false;
    out.assign(units, u'\0');
    for (size_t i = 0; i < units; ++i)
        out[i] = static_cast<char16_t>(payload[at + 2 * i] | payload[at + 2 * i + 1] << 8);
    at += 2 * units;
    return true;
}

void Send(Scene& scene)
{
    Win104View& w = *scene.mail;
    scene.Sent();
    const std::string recipients = Utf8(w.RecipientInput);
    const std::string content = Utf8(w.ContentInput);
    const std::string typed = recipients + " / " + content;
    w.OnSendClicked();
    const std::vector<Tools::ReceivedFrame> frames = scene.Sent();
    if (content.empty() && !frames.empty())
        Fail("a letter sent with no content", typed);
    // The names the view splits from: the locked recipient of a reply, else the typed ones.
    const size_t names = 1 + static_cast<size_t>(std::count(recipients.begin(), recipients.end(), ';'));
    if (w.CurrentTab != 5 && frames.size() > names)
        Fail("more letters than recipients", typed + ", " + std::to_string(frames.size()) + " letters");
    std::u16string firstContent;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const Tools::ReceivedFrame& f = frames[i];
        if (f.main != 8 || f.sub != 10)
            Fail("a send made another request than a letter", typed);
        size_t at = 0;
        std::u16string name, body;
        if (!ReadString(f.payload, at, name) || !ReadString(f.payload, at, body) || at != f.payload.size())
            Fail("a letter that is not a name and a content", typed);
        if (body.empty() || body.size() > 100)
            Fail("a letter whose content is empty or over 100 units", typed);
        if (i == 0)
            firstContent = body;
        else if (body != firstContent)
            Fail("letters of one send with different contents", typed);
    }
}

void Search(Scene& scene)
{
    Win105View& w = *scene.friends;
    scene.Sent();
    const std::string typed = Utf8(w.SearchInput);
    w.OnSearchButton();
    const std::vector<Tools::ReceivedFrame> frames = scene.Sent();
    if (frames.size() > 1)
        Fail("one search sent several requests", typed);
    for (const Tools::ReceivedFrame& f : frames)
    {
        if (f.main != 8 || f.sub != 12 || f.payload.empty())
            Fail("a search made another request than a friend search", typed);
        if (f.payload[0] == 1)
        {
            if (f.payload.size() != 5)
                Fail("a search by id of another length", typed);
            const uint32_t id = f.payload[1] | f.payload[2] << 8 | f.payload[3] << 16 | uint32_t(f.payload[4]) << 24;
            if (id == PlayerData::Instance()->GetPlayerId())
                Fail("a search for the player's own id", typed);
        }
        else if (f.payload[0] != 2)
            Fail("a search of another operation", typed + ", " + std::to_string(f.payload[0]));
    }
    if (!String::IsNullOrEmpty(w.SearchInput->get_text()))
        Fail("a search left text in its field", typed);
}

void SaveProfile(Scene& scene)
{
    Win105View& w = *scene.friends;
    scene.Sent();
    w.OnSaveProfileButton();
    const std::vector<Tools::ReceivedFrame> frames = scene.Sent();
    if (frames.size() != 1 || frames[0].main != 8 || frames[0].sub != 12 || frames[0].payload.empty() || frames[0].payload[0] != 9)
        Fail("a profile save that is not one request of operation 9", std::to_string(frames.size()));
    size_t at = 1;
    const Ref<InputField> inputs[3] = {w.ProfileInput1, w.ProfileInput2, w.ProfileInput3};
    for (const Ref<InputField>& input : inputs)
    {
        std::u16string text;
        const Ref<String> typed = input->get_text();
        if (!ReadString(frames[0].payload, at, text) || text != (typed ? std::u16string(typed->View()) : std::u16string()))
            Fail("a profile save that does not carry the typed texts", Utf8(input));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene* scene = nullptr;
    if (!scene || ++scene->inputs >= kInputsPerScene)
    {
        delete scene;
        scene = new Scene();
    }
    Win104View& mail = *scene->mail;
    Win105View& friends = *scene->friends;
    InputField* fields[] = {mail.RecipientInput.Get(), mail.ContentInput.Get(), friends.SearchInput.Get(),
                            friends.ProfileInput1.Get(), friends.ProfileInput2.Get(), friends.ProfileInput3.Get()};

    // Each input starts composing a new letter and on the friends window's search page.
    mail.CloseCompose(1);
    mail.OpenCompose(1);
    friends.SelectTab(3);
    scene->Sent();
    FuzzOps ops(data, size);
    ops.Run(
        [&](const uint8_t op) {
            const uint8_t what = (op & 0x7F) % 10;
            if (what < 4)
            {
                InputField* field = what < 3 ? fields[what] : fields[3 + (op & 0x7F) / 10 % 3];
                const Ref<String> text = ops.Text(op & 0x80);
                for (const char16_t c : text->View())
                    field->AppendChar(c);
                return;
            }
            const uint8_t arg = ops.Next();
            switch (what)
            {
            case 4: FieldEdits::EditKey(*fields[arg % 6], arg / 6); break;
            case 5:
                switch (arg % 5)
                {
                case 0: mail.OpenCompose(1 + arg / 5 % 3); break;
                case 1: mail.CloseCompose(1 + arg / 5 % 2); break;
                case 2: mail.ToggleAllFriends(); break;
                case 3: mail.ConfirmRecipients(); break;
                default: mail.SelectTab(1 + arg / 5 % 3); break;
                }
                break;
            case 6: Send(*scene); break;
            case 7:
                if (arg % 3 == 0)
                    friends.OnToggleButton(2);
                else
                    friends.SelectTab(arg % 3 == 1 ? 3 : 4);
                break;
            case 8:
                if (arg & 1)
                    SaveProfile(*scene);
                else
                    Search(*scene);
                break;
            default: UITest::Frames(1 + arg % 3); break;
            }
            for (InputField* field : fields)
                if (!FieldEdits::CaretInside(*field))
                    Fail("a caret outside its field's text", Utf8(Ref<InputField>(field)));
        },
        [&](const char* fault) {
            Fail("threw", fault);
        });
    scene->Forget();
    ReplySink::Take();
    return 0;
}

#ifdef MAIL_FIELDS_SEEDS
// The seed writer: every text the game sample's walks type, as a recipient (alone, then with a
// second name after ';') with itself as the content, sent; then searched for by name and by id,
// and saved as the three profile texts; one text a seed, and all in one run.
#include "Tests/Fuzz/WalkTextSeeds.h"

namespace
{
using TextRecords::PutText;

std::vector<uint8_t> Run(const std::string& text, bool units)
{
    const uint8_t wide = units ? 0x80 : 0;
    std::vector<uint8_t> seed;
    PutText(seed, wide | 0, text);
    PutText(seed, wide | 1, text);
    seed.insert(seed.end(), {6, 0});
    PutText(seed, wide | 0, text);
    PutText(seed, wide | 0, ";Ann");
    PutText(seed, wide | 1, text);
    seed.insert(seed.end(), {4, 0, 6, 0, 5, 0, 5, 2, 5, 3, 6, 0});
    PutText(seed, wide | 2, text);
    seed.insert(seed.end(), {8, 0, 7, 0});
    PutText(seed, wide | 2, text);
    PutText(seed, wide | 2, "12345");
    seed.insert(seed.end(), {8, 0, 7, 2});
    for (uint8_t k = 0; k < 3; ++k)
        PutText(seed, static_cast<uint8_t>(wide | (3 + 10 * k)), text);
    seed.insert(seed.end(), {8, 1, 9, 1});
    return seed;
}
} // namespace

int main(int argc, char** argv)
{
    return WalkTextSeeds::WriteTextAndUnitsSeeds(argc, argv, Run);
}
#endif
