// The chat window's own input row from any bytes: its message field, the private channel's
// receiver field and the quick-phrase field typed into and edited as the player types (each
// character through the field's own validation and limit, the editing keys), emoticons inserted,
// quick phrases picked and edited, the channel tabs and the extras panel's tabs chosen, and the
// send and other numbered buttons pressed, the window expanded on the headless UI with frames
// between.
// The input is a run of records: an operation byte (its low seven bits modulo 10; bit 7 reads a
// typed text as UTF-16 units instead of UTF-8), then for the typing operations a length byte and
// that many bytes of text, for the others one argument byte.
// Nothing may throw; every field's caret and selection stay inside its text; a send leaves the
// message and receiver fields empty; an emoticon lands at the end of the message; the quick
// phrases are never null.

#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/Windows/ChatWindow.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Fuzz/FieldEdits.h"
#include "Tests/Fuzz/FuzzOps.h"
#include "Tests/Fuzz/TextRecords.h"
#include "Tests/Game/Chat/Windows/ChatViewTestSupport.h"
#include "Tests/Support/ChatWindows/ChatWindowFixtures.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::UI::InputField;

constexpr int32_t kTabs[] = {100, 1, 2, 3, 4, 5, 6};

[[noreturn]] void Fail(const char* what, const Ref<String>& text)
{
    std::fprintf(stderr, "ChatInputFuzzer: %s (text \"%s\")\n", what, text ? text->ToUtf8().c_str() : "<null>");
    std::abort();
}

// The window tests' set-up (engine, UI manager with the heads-up stand-ins, canvas, texts, player)
// with the chat window built, registered and expanded.
struct Scene final : ChatViewTest::ChatViewFixture
{
    Ref<ChatWindow> window;
    Scene()
    {
        ChatViewFixture::SetUp();
        InputField::SetOnScreenKeyboardEnabled(false);
        UseChatWindowTexts();
        window = ChatFixtures::BuildChatWindow(canvas);
        Register(window);
        Expand();
    }
    void TestBody() override {}
    // The messages, dialogs and window events an input made.
    void Forget()
    {
        messages.clear();
        dialogs.clear();
        windowEvents.clear();
    }
    void Expand()
    {
        manager->Open(103, System::Array<int32_t>::New(0));
        manager->Open(103, System::Array<int32_t>::From({2}));
    }
};

void CheckField(InputField* field)
{
    if (field && !FieldEdits::CaretInside(*field))
        Fail("a caret outside its field's text", field->get_text());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene* scene = new Scene();
    ChatWindow& w = *scene->window;
    InputField* fields[] = {w.messageInput.Get(), w.privateTargetInput.Get(), w.phraseInput.Get()};
    ChatCtrl* chat = ChatCtrl::Instance();

    // Each input starts from empty fields on the combined tab with the window expanded.
    for (InputField* field : fields)
        field->set_text(String::Empty());
    w.SelectTab(100);
    FuzzOps ops(data, size);
    ops.Run(
        [&](const uint8_t op) {
            const uint8_t kind = (op & 0x7F) % 10;
            Ref<String> text;
            uint8_t arg = 0;
            if (kind < 3)
                text = ops.Text(op & 0x80);
            else
                arg = ops.Next();
            switch (kind)
            {
            case 0:
            case 1:
            case 2:
                for (char16_t c : text->View())
                    fields[kind]->AppendChar(c);
                break;
            case 3: FieldEdits::EditKey(*fields[arg % 3], arg / 3); break;
            case 4:
                w.OnButton(1);
                if (!String::IsNullOrEmpty(w.GetMessageText()) || !String::IsNullOrEmpty(w.GetReceiverName()))
                    Fail("a send left text in the input row", w.GetMessageText());
                break;
            case 5: w.SelectTab(kTabs[arg % 7]); break;
            case 6:
            {
                const int32_t number = 1 + arg % 40;
                w.InsertEmoticon(number);
                char code[8];
                std::snprintf(code, sizeof code, "#%02d", number);
                const std::u16string_view message = w.GetMessageText()->View();
                if (message.size() < 3 || System::Utf16ToUtf8(message.substr(message.size() - 3)) != code)
                    Fail("an emoticon not at the end of the message", w.GetMessageText());
                break;
            }
            case 7:
                if (arg & 0x80)
                    w.TogglePhraseEditMode();
                else
                    w.OnPhraseClicked(int32_t(arg % 10) - 1);
                break;
            case 8:
                if (arg % 3 == 0)
                    w.OpenExtras();
                else if (arg % 3 == 1)
                    w.SelectExtrasTab(arg / 3 % 6);
                else
                    w.CloseExtras();
                break;
            default:
                if (arg % 4 == 0)
                    scene->Expand();
                else
                    UITest::Frames(1 + arg % 3);
                break;
            }
            for (InputField* field : fields)
                CheckField(field);
            for (const Ref<String>& phrase : chat->QuickPhrases)
                if (!phrase)
                    Fail("a quick phrase became null", phrase);
        },
        [&](const char* fault) {
            std::fprintf(stderr, "ChatInputFuzzer: threw: %s\n", fault);
            std::abort();
        });
    if (w.IsPhraseEditMode())
        w.TogglePhraseEditMode();
    Tweening::Tweens::Update(100.0f);
    scene->Forget();
    ReplySink::Take();
    return 0;
}

#ifdef CHAT_INPUT_SEEDS
// The seed writer: every text the game sample's walks type, typed into each field of the input row
// and sent on each channel, with an emoticon, a quick phrase picked and one edited, one text a seed,
// and all in one run.
#include "Tests/Fuzz/WalkTextSeeds.h"

#include <vector>

using TextRecords::PutText;

namespace
{
std::vector<uint8_t> TextSeed(const std::string& text)
{
    std::vector<uint8_t> seed;
    for (uint8_t tab = 0; tab < 7; ++tab)
    {
        const uint8_t wide = tab % 2 ? 0x80 : 0;
        seed.insert(seed.end(), {5, tab});
        if (tab == 5)
            PutText(seed, wide | 1, "Sun");
        PutText(seed, wide | 0, text);
        seed.insert(seed.end(), {3, 6, 3, 3, 6, tab, 9, 1, 4, 0});
    }
    // The extras: an emoticon sent, a phrase picked, a phrase edited to the text and kept.
    seed.insert(seed.end(), {8, 0, 8, 1, 6, 7, 4, 0, 7, 3, 8, 4, 7, 0x80, 7, 2});
    PutText(seed, 2, text);
    seed.insert(seed.end(), {7, 0x80, 9, 1, 8, 2});
    return seed;
}
} // namespace

int main(int argc, char** argv)
{
    return WalkTextSeeds::WriteTextSeeds(
        argc, argv, 1, [](const std::string& text, int) { return TextSeed(text); },
        [](size_t n, int) { return "text" + std::to_string(n); });
}
#endif
