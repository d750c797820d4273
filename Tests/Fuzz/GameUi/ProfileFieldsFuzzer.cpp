// The text fields of window 14's edit panel (the two profile texts, the new name, the label over the
// player's character) and of window 93's text entry (two texts for kinds 2 and 3, one for kind 4)
// from any bytes: typed into as the player types (each character through the field's own limit),
// edited with the editing keys, the panel's mode and the entry's kind switched between, a random
// name filled in, the confirm buttons pressed, with the requests going to a loopback test game
// server that answers the rename's priced action.
// The input is a run of records: an operation byte (its low seven bits modulo 10; bit 7 reads a
// typed text as UTF-16 units instead of UTF-8), then for the typing operations a length byte and
// that many bytes of text, for the others one argument byte.
// Nothing may throw and every field's caret and selection stay inside its text. A confirm sends
// what the fields hold, byte for byte: the profile texts (4,132) only when both hold 1 to 20
// units, the label (10,34) as it is, the rename (3,31) with action 81 only for a name the name
// check accepts; the entry's (1,100) its kind and both texts unless both are empty, its (4,167) the
// first text unless it is empty; and nothing else.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Win93Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/InputField.h"
#include "Tests/Fuzz/FieldEdits.h"
#include "Tests/Fuzz/FuzzOps.h"
#include "Tests/Fuzz/TextRecords.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/GameUi/ProfileWindowsScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace
{
using namespace Game;
using System::Array;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::InputField;

// Inputs between two fresh scenes (the server keeps every frame it got).
constexpr int kInputsPerScene = 1024;

[[noreturn]] void Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "ProfileFieldsFuzzer: %s (%s)\n", what, detail.c_str());
    std::abort();
}

// The bytes PacketIO::WriteString writes: the count of UTF-16 units, then the units.
void PutString(Tools::Bytes& out, const Ref<String>& text)
{
    const std::u16string_view units = text ? text->View() : std::u16string_view();
    out.push_back(static_cast<uint8_t>(units.size() & 0xFF));
    out.push_back(static_cast<uint8_t>(units.size() >> 8));
    for (const char16_t c : units)
    {
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
}

Ref<String> TextIn(const Ref<InputField>& field)
{
    const Ref<String> text = field->get_text();
    return text ? text : String::Empty();
}

// The two windows on the reply tests' set-up: the client connected to the loopback server, the
// texts the windows show, a player with a name, phrases and a main role, and the rename's price
// and use answered.
struct Scene final : ReplyExchangeTest
{
    using ReplyExchangeTest::AwaitAnswers;
    using ReplyExchangeTest::ui;
    Ref<GameObject> canvas;
    Ref<Mod4Sub132View> profile;
    Ref<Win93View> entry;
    int inputs = 0;

    Scene()
    {
        UITest::StartEngine();
        SetUp();
        InputField::SetOnScreenKeyboardEnabled(false);
        Mod3Sub30Ctrl::Release();
        Win93Ctrl::Release();
        UseTexts({20821, 21326, 20822, 21329, 21330, 210631, 210220, 69510, 21486, 901, 38227, 38228, 38229, 38230});
        UseText(20757, "L%112&0% %112&1%%");
        UseText(21327, "P%112&0%/%112&1%");
        // The random name's parts: a family name and given names, or a pair.
        Ref<Array<NamePartRow>> parts = Array<NamePartRow>::New(3);
        const char* names[3][5] = {{"Zhao", "Yun", "Fei", "Guan", "Yu"}, {"Ma", "Chao", "Dai", "Huang", "Zhong"}, {"Sun", "Ce", "Quan", "Lu", "Xun"}};
        for (int32_t i = 0; i < 3; ++i)
        {
            NamePartRow row = NewRecord<NamePartRow>();
            row.id = static_cast<uint16_t>(i + 1);
            row.familyName = String::New(names[i][0]);
            row.givenNameA = String::New(names[i][1]);
            row.givenNameB = String::New(names[i][2]);
            row.pairFirst = String::New(names[i][3]);
            row.pairSecond = String::New(names[i][4]);
            (*parts)[i] = row;
        }
        ConfigTables::BuildNamePartTable(parts);
        ProfileWindowsTest::UsePlayer();
        RoleRecord role = NewRecord<RoleRecord>();
        role.level = 20;
        PlayerData::Instance()->SetRole(0, role, false);
        AnswerWith(3, 30, {{3, 30, Tools::ByteWriter().U8(1).U8(81).U16(0).U8(1).U32(200).Raw(Tools::Bytes(7, 0)).F64(0).U32(0).Data()}});
        AnswerWith(3, 31, {{3, 31, Tools::ByteWriter().U8(1).U8(81).U16(0).U8(1).U32(200).Data()}});

        canvas = UITest::MakeCanvas("ProfileFieldsCanvas");
        profile = ProfileWindowsTest::MakeProfileWindow(canvas);
        entry = ProfileWindowsTest::MakeEntryWindow(canvas);
        for (int32_t id : {14, 93})
            LoadWindow(id);
        ui.windows[14] = Ref<System::Object>(profile.Get());
        ui.windows[93] = Ref<System::Object>(entry.Get());
    }
    ~Scene() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        Mod3Sub30Ctrl::Release();
        Win93Ctrl::Release();
        TearDown();
    }
    void TestBody() override {}

    // The frames the server got since the last call, once every request sent so far has arrived.
    std::vector<Tools::ReceivedFrame> TakeSent()
    {
        CountSent(0, 2);
        const std::vector<Tools::ReceivedFrame> all = server.Received();
        std::vector<Tools::ReceivedFrame> frames;
        for (size_t i = sentSeen; i < all.size(); ++i)
            if (all[i].main != 0)
                frames.push_back(all[i]);
        sentSeen = all.size();
        return frames;
    }
};

// What one confirm sent: nothing, or the one frame expected.
void ExpectSent(Scene& scene, bool sent, uint8_t main, uint8_t sub, const Tools::Bytes& payload, const std::string& typed)
{
    const std::vector<Tools::ReceivedFrame> frames = scene.TakeSent();
    if (!sent)
    {
        if (!frames.empty())
            Fail("a confirm sent a refused entry", typed + " as (" + std::to_string(frames[0].main) + "," +
                                                       std::to_string(frames[0].sub) + ")");
        return;
    }
    if (frames.size() != 1 || frames[0].main != main || frames[0].sub != sub)
        Fail("a confirm that did not send its one request", typed + ", " + std::to_string(frames.size()) + " frames");
    if (frames[0].payload != payload)
        Fail("a request that does not carry the fields' texts", typed);
}

void ConfirmProfile(Scene& scene)
{
    Mod4Sub132View& w = *scene.profile;
    scene.TakeSent();
    const Ref<String> first = TextIn(w.input1);
    const Ref<String> second = TextIn(w.input2);
    const std::string typed = first->ToUtf8() + " / " + second->ToUtf8() + " in mode " + std::to_string(w.mode);
    Tools::Bytes payload;
    const int32_t mode = w.mode;
    const bool nameOk = mode == 1 && GameText::ValidateName(first);
    w.Confirm();
    if (mode == 0)
    {
        const auto fits = [](const Ref<String>& t) { return t->get_Length() >= 1 && t->get_Length() <= Mod4Sub132View::kProfileTextLimit; };
        PutString(payload, first);
        PutString(payload, second);
        ExpectSent(scene, fits(first) && fits(second), 4, 132, payload, typed);
    }
    else if (mode == 1)
    {
        // The use goes out once its price is known; a refused name sends nothing.
        const std::vector<Tools::ReceivedFrame> frames = scene.TakeSent();
        for (const Tools::ReceivedFrame& f : frames)
        {
            if (!nameOk)
                Fail("a rename sent for a name the name check refuses", typed);
            payload = {Mod4Sub132View::kRenameAction, 0, 0};
            PutString(payload, first);
            if (f.main != 3 || f.sub != 31 || f.payload != payload)
                Fail("a rename that does not carry the typed name", typed);
        }
        if (!frames.empty())
            scene.AwaitAnswers(static_cast<int>(frames.size()));
    }
    else if (mode == 2)
    {
        PutString(payload, first);
        ExpectSent(scene, true, 10, 34, payload, typed);
    }
}

void ConfirmEntry(Scene& scene, int32_t kind)
{
    Win93View& w = *scene.entry;
    scene.TakeSent();
    const Ref<String> first = TextIn(w.input1);
    const Ref<String> second = TextIn(w.input2);
    const std::string typed = first->ToUtf8() + " / " + second->ToUtf8() + " of kind " + std::to_string(kind);
    w.confirmButton->get_clickEvent()->Invoke();
    Tools::Bytes payload;
    if (kind == 4)
    {
        PutString(payload, first);
        ExpectSent(scene, first->get_Length() > 0, 4, 167, payload, typed);
    }
    else
    {
        payload = {static_cast<uint8_t>(kind), 0};
        PutString(payload, first);
        PutString(payload, second);
        ExpectSent(scene, first->get_Length() > 0 || second->get_Length() > 0, 1, 100, payload, typed);
    }
    if (!String::IsNullOrEmpty(w.input1->get_text()) || !String::IsNullOrEmpty(w.input2->get_text()))
        Fail("an entry left text in its fields after its confirm", typed);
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
    Mod4Sub132View& profile = *scene->profile;
    Win93View& entry = *scene->entry;
    InputField* fields[] = {profile.input1.Get(), profile.input2.Get(), entry.input1.Get(), entry.input2.Get()};

    // Each input starts on the profile texts' panel and the entry of kind 2.
    profile.SetMode(0);
    entry.ShowKind(2);
    int32_t kind = 2;
    scene->TakeSent();
    FuzzOps ops(data, size);
    ops.Run(
        [&](const uint8_t op) {
            const uint8_t what = (op & 0x7F) % 10;
            if (what < 4)
            {
                const Ref<String> text = ops.Text(op & 0x80);
                for (const char16_t c : text->View())
                    fields[what]->AppendChar(c);
            }
            else
            {
                const uint8_t arg = ops.Next();
                switch (what)
                {
                case 4: FieldEdits::EditKey(*fields[arg % 4], arg / 4); break;
                case 5:
                    if (arg % 4 == 1)
                    {
                        // The rename's layout comes with the answer to its price, asked once.
                        scene->TakeSent();
                        profile.StartRename();
                        if (const size_t asked = scene->TakeSent().size())
                            scene->AwaitAnswers(static_cast<int>(asked));
                    }
                    else if (arg % 4 == 3)
                        profile.FillRandomName();
                    else
                        profile.SetMode(arg % 4);
                    break;
                case 6: ConfirmProfile(*scene); break;
                case 7:
                    // Kinds 2 to 4 lay the entry out; the others close it and keep its confirm.
                    entry.ShowKind(arg % 6);
                    if (arg % 6 >= 2 && arg % 6 <= 4)
                        kind = arg % 6;
                    break;
                case 8: ConfirmEntry(*scene, kind); break;
                default:
                    if (arg % 3 == 0)
                        profile.Cancel();
                    else
                        UITest::Frames(1 + arg % 3);
                    break;
                }
            }
            for (InputField* field : fields)
                if (!FieldEdits::CaretInside(*field))
                    Fail("a caret outside its field's text", TextIn(Ref<InputField>(field))->ToUtf8());
        },
        [&](const char* fault) {
            Fail("threw", fault);
        });
    scene->ui.messages.clear();
    scene->ui.dialogs.clear();
    scene->ui.events.clear();
    ReplySink::Take();
    return 0;
}

#ifdef PROFILE_FIELDS_SEEDS
// The seed writer: every text the game sample's walks type, typed into each field and confirmed in
// each of the profile panel's modes and the entry's kinds, one text a seed, and all in one run.
#include "Tests/Fuzz/WalkTextSeeds.h"

namespace
{
using TextRecords::PutText;

std::vector<uint8_t> Run(const std::string& text, bool units)
{
    const uint8_t wide = units ? 0x80 : 0;
    std::vector<uint8_t> seed;
    // The profile texts, the label and the rename.
    PutText(seed, wide | 0, text);
    PutText(seed, wide | 1, text);
    seed.insert(seed.end(), {6, 0, 4, 4, 6, 0, 5, 2});
    PutText(seed, wide | 0, text);
    seed.insert(seed.end(), {6, 0, 5, 1});
    PutText(seed, wide | 0, text);
    seed.insert(seed.end(), {6, 0, 5, 3, 6, 0, 9, 0});
    // The entry's kinds, the second with its first field emptied.
    for (uint8_t kind : {2, 3, 4})
    {
        seed.insert(seed.end(), {7, kind});
        PutText(seed, wide | 2, text);
        PutText(seed, wide | 3, text);
        seed.insert(seed.end(), {4, 2, 4, 18, 8, 0});
    }
    seed.insert(seed.end(), {7, 5, 8, 0, 9, 1});
    return seed;
}
} // namespace

int main(int argc, char** argv)
{
    return WalkTextSeeds::WriteTextAndUnitsSeeds(argc, argv, Run);
}
#endif
