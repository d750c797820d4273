// Input-field edits from any bytes: typed characters, editing keys with modifiers, caret and
// selection positions (in range or not), replaced text, content and line kinds and the character
// limit, a frame every few steps. The caret and selection must stay inside the text, a single line
// must hold no line break that was typed (or pasted) into it, and typing must keep a limit that the
// text kept when it was set.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Text/Font.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "ScriptingAPI/UI/Raycasters.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::Ref;
using System::String;

namespace
{
struct FieldFuzzScene
{
    Ref<GameObject> canvas;
    Ref<GameObject> system;
    Ref<InputField> field;
    FieldFuzzScene()
    {
        UITest::StartEngine();
        InputField::SetOnScreenKeyboardEnabled(false);
        canvas = UITest::MakeCanvas("FuzzCanvas");
        canvas->AddComponent<GraphicRaycaster>();
        system = System::New<GameObject>(String::New("FuzzEventSystem"));
        system->AddComponent<EventSystem>();
        system->AddComponent<StandaloneInputModule>()->set_forceModuleActive(true);
        Ref<GameObject> root = UITest::MakeUIObject("Field", canvas, Rect::Make(100, 100, 200, 60));
        root->AddComponent<Image>();
        Ref<Text> text = UITest::MakeUIObject("Text", root, Rect::Make(0, 0, 200, 60))->AddComponent<Text>();
        text->set_font(UITest::MakeMonoFont());
        text->set_fontSize(20);
        field = root->AddComponent<InputField>();
        field->set_textComponent(text);
        UITest::Frame();
    }
};

FieldFuzzScene& Scene()
{
    static FieldFuzzScene* scene = new FieldFuzzScene();
    return *scene;
}

void Focus()
{
    UITest::SetMousePosition(150, 130);
    UITest::MouseButton(0, true);
    UITest::Frame();
    UITest::MouseButton(0, false);
    UITest::Frame();
    UITest::Frame();
}

[[noreturn]] void Fail(const char* what, const std::string& text)
{
    std::fprintf(stderr, "input field: %s (text \"%s\")\n", what, text.c_str());
    std::abort();
}

// The characters typed: a few of each kind first, then the rest of printable ASCII (the game's texts
// as the seeds type them).
const char16_t kCharacters[] = u"ab Z9.,-@\n\r\t\x00e9\x4e2d\xd83d\xde00"
                               u"!\"#$%&'()*+/012345678:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXY[\\]^_`cdefghijklmnopqrstuvwxyz{|}~";
const int kKeys[] = {8, 127, 276, 275, 273, 274, 278, 279, 13, 271, 27, 9, 97, 99, 118, 120};

void CheckField(InputField& field, bool typedSinceReset, bool limitApplies)
{
    const std::string text = field.get_text()->ToUtf8();
    const int32_t length = field.get_text()->get_Length();
    if (field.get_caretAnchor() < 0 || field.get_caretAnchor() > length || field.get_caretFocus() < 0 ||
        field.get_caretFocus() > length)
        Fail("caret outside the text", text);
    if (field.get_lineType() == InputLineKind::SingleLine && typedSinceReset && text.find('\n') != std::string::npos)
        Fail("line break typed into a single line", text);
    if (limitApplies && field.get_characterLimit() > 0 && length > field.get_characterLimit())
        Fail("typing went past the character limit", text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FieldFuzzScene& scene = Scene();
    InputField& field = *scene.field;
    // Each input starts editing an empty single line (a cancel restores the text editing began with).
    if (field.get_isFocused())
        field.StopEditing();
    field.set_characterLimit(0);
    field.set_contentType(InputContentKind::Plain);
    field.set_lineType(InputLineKind::SingleLine);
    field.set_text(String::New(""));
    Focus();
    bool typed = false;
    bool scriptLineBreak = false;
    // The limit holds from when it is set over a text within it, unless a script replaces the text
    // or a cancel brings back a longer one (the text editing began with).
    bool limitApplies = false;
    int32_t activationLength = 0;
    size_t i = 0;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    int steps = 0;
    while (i < size)
    {
        const uint8_t op = next();
        switch (op % 8)
        {
        case 0:
        {
            const char16_t c = kCharacters[next() % (sizeof(kCharacters) / sizeof(kCharacters[0]) - 1)];
            UITest::TypeText(std::u16string(1, c));
            typed = !scriptLineBreak;
            break;
        }
        case 1:
        {
            const uint8_t key = next();
            UITest::PressKey(kKeys[key % (sizeof(kKeys) / sizeof(kKeys[0]))], (key >> 4) & 15);
            break;
        }
        case 2:
            field.set_caretPosition(int32_t(int8_t(next())));
            break;
        case 3:
            field.set_selectionAnchorPosition(int32_t(int8_t(next())));
            field.set_selectionFocusPosition(int32_t(int8_t(next())));
            break;
        case 4:
        {
            const size_t length = next() % 24;
            std::u16string text;
            for (size_t k = 0; k < length; ++k)
                text += kCharacters[next() % (sizeof(kCharacters) / sizeof(kCharacters[0]) - 1)];
            field.set_text(String::New(text.c_str(), int32_t(text.size())));
            // A line break a script put in stays (and a cancel may bring it back): from here on
            // line breaks are not checked.
            typed = false;
            limitApplies = false;
            if (text.find(u'\n') != std::u16string::npos || text.find(u'\r') != std::u16string::npos)
                scriptLineBreak = true;
            break;
        }
        case 5:
        case 6:
            // Either may change the line kind under text typed in several lines.
            if (op % 8 == 5)
                field.set_contentType(InputContentKind(next() % 10));
            else
                field.set_lineType(InputLineKind(next() % 3));
            if (field.get_text()->ToUtf8().find_first_of("\r\n") != std::string::npos)
                scriptLineBreak = true;
            typed = false;
            break;
        case 7:
            field.set_characterLimit(int32_t(next() % 12));
            limitApplies = field.get_text()->get_Length() <= field.get_characterLimit() &&
                           activationLength <= field.get_characterLimit();
            break;
        }
        if (++steps % 3 == 0 || i >= size)
        {
            UITest::Frame();
            CheckField(field, typed, limitApplies);
            if (!field.get_isFocused())
            {
                // Editing begins again with the current text, which a later cancel brings back.
                if (field.get_text()->ToUtf8().find_first_of("\r\n") != std::string::npos)
                    scriptLineBreak = true;
                typed = false;
                activationLength = field.get_text()->get_Length();
                limitApplies = limitApplies && activationLength <= field.get_characterLimit();
                Focus();
            }
        }
    }
    return 0;
}

#ifdef UI_INPUT_FIELD_SEEDS
// The seed writer: the texts the game sample's walk types into its windows' fields (read with the
// walk's own reader), each typed into the field as the game's windows set theirs up (a plain line, a
// masked password, a search by number, a name under a limit, several lines), then edited with the
// keys a player uses: the caret moved, a word selected and cut, the whole selected, copied, pasted.
#include "Tests/Fuzz/WalkTextSeeds.h"

#include <algorithm>

namespace
{
class FieldSeed
{
public:
    std::vector<uint8_t> out;
    void Type(const std::string& text)
    {
        const std::u16string alphabet(kCharacters);
        for (const char c : text)
        {
            const size_t at = alphabet.find(static_cast<char16_t>(static_cast<unsigned char>(c)));
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(at == std::u16string::npos ? 0 : at));
        }
    }
    // A key of the harness's list with shift (1), control (10: either platform's bit) or none.
    void Key(int code, int modifiers = 0)
    {
        const size_t at = std::find(std::begin(kKeys), std::end(kKeys), code) - std::begin(kKeys);
        out.push_back(1);
        out.push_back(static_cast<uint8_t>(at | modifiers << 4));
    }
    void Content(InputContentKind kind) { out.insert(out.end(), {5, static_cast<uint8_t>(kind)}); }
    void Lines(InputLineKind kind) { out.insert(out.end(), {6, static_cast<uint8_t>(kind)}); }
    void Limit(int limit) { out.insert(out.end(), {7, static_cast<uint8_t>(limit)}); }
    void Select(int anchor, int focus) { out.insert(out.end(), {3, static_cast<uint8_t>(anchor), static_cast<uint8_t>(focus)}); }
};
constexpr int kBackspace = 8, kLeft = 276, kRight = 275, kHome = 278, kEnd = 279, kReturn = 13;
constexpr int kShift = 1, kControl = 10;
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> texts;
    if (const int status = WalkTextSeeds::TypedTexts(argc, argv, texts))
        return status;
    for (size_t n = 0; n < texts.size(); ++n)
    {
        const std::string& text = texts[n];
        const int length = int(text.size());
        std::vector<std::pair<std::string, FieldSeed>> forms(5);
        forms[0].first = "plain";
        forms[0].second.Type(text);
        forms[0].second.Key(kReturn);
        forms[1].first = "masked";
        forms[1].second.Content(InputContentKind::Masked);
        forms[1].second.Type(text);
        forms[1].second.Key(kBackspace);
        forms[2].first = "number";
        forms[2].second.Content(InputContentKind::Decimal);
        forms[2].second.Type(text);
        forms[2].second.Type("1250");
        forms[3].first = "limited";
        forms[3].second.Limit(6);
        forms[3].second.Type(text);
        forms[3].second.Type(text);
        forms[4].first = "lines";
        forms[4].second.Lines(InputLineKind::MultiLineEnterBreaks);
        forms[4].second.Type(text);
        forms[4].second.Key(kReturn);
        forms[4].second.Type(text);
        for (auto& [name, seed] : forms)
        {
            // The edits a player makes afterwards.
            seed.Key(kHome);
            seed.Key(kRight, kShift);
            seed.Key(kRight, kShift);
            seed.Key('x', kControl);
            seed.Key(kEnd);
            seed.Key('v', kControl);
            seed.Key(kLeft);
            seed.Select(1, length);
            seed.Key('c', kControl);
            seed.Key('a', kControl);
            seed.Key(kBackspace);
            seed.Key('v', kControl);
            if (!SeedFiles::Write(argv[1], name + "-" + std::to_string(n), seed.out))
                return 1;
        }
    }
    return 0;
}
#endif
