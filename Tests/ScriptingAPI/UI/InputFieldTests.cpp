// The input field: presets, the character filters, typing and editing by keys, the on-screen
// keyboard road, and the visible window of a long text.
#include "Classes/Engine/InputServicesInstall.h"
#include "Classes/Zorvo/Keyboard.h"
#include "Platform/iOS/TextInput.h"
#include "Runtime/Input/InputServices.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/InputModules.h"
#include "ScriptingAPI/UI/Raycasters.h"
#include "Tests/ScriptingAPI/UI/UIEventTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::String;

namespace
{
struct FieldScene
{
    Ref<GameObject> canvas = UITest::MakeCanvas("Canvas");
    Ref<GameObject> system = System::New<GameObject>(String::New("EventSystem"));
    Ref<InputField> field;
    FieldScene(float width = 200)
    {
        InputField::SetOnScreenKeyboardEnabled(false);
        canvas->AddComponent<GraphicRaycaster>();
        system->AddComponent<EventSystem>();
        // Keys reach the selection through the standalone module's selected-update pump.
        system->AddComponent<StandaloneInputModule>()->set_forceModuleActive(true);
        UITest::SetMousePosition(900, 500);
        UITest::Frame();
        Ref<GameObject> root = UITest::MakeUIObject("Field", canvas, Rect::Make(100, 100, width, 40));
        root->AddComponent<Image>();
        Ref<GameObject> label = UITest::MakeUIObject("Text", root, Rect::Make(0, 0, width, 40));
        Ref<Text> text = label->AddComponent<Text>();
        text->set_font(UITest::MakeMonoFont());
        text->set_fontSize(20);
        field = root->AddComponent<InputField>();
        field->set_textComponent(text);
        UITest::Frame();
    }
    ~FieldScene()
    {
        UITest::DestroyNow(canvas);
        UITest::DestroyNow(system);
        InputField::SetOnScreenKeyboardEnabled(true);
    }
    // A click on the field, then the frame in which editing begins.
    void Focus()
    {
        UITest::SetMousePosition(150, 120);
        UITest::MouseButton(0, true);
        UITest::Frame();
        UITest::MouseButton(0, false);
        UITest::Frame();
        UITest::Frame();
    }
};
} // namespace

TEST(UIInputField, PresetsAndCustom)
{
    FieldScene scene;
    Ref<InputField> field = scene.field;
    field->set_contentType(InputContentKind::Integer);
    EXPECT_EQ(field->get_lineType(), InputLineKind::SingleLine);
    EXPECT_EQ(field->get_keyboardType(), 4);
    EXPECT_EQ(field->get_validation(), CharFilter::Integer);
    field->set_validation(CharFilter::None);
    EXPECT_EQ(field->get_contentType(), InputContentKind::Custom);
    EXPECT_EQ(field->get_keyboardType(), 4);
    field->set_contentType(InputContentKind::Plain);
    field->set_lineType(InputLineKind::MultiLineEnterBreaks);
    EXPECT_EQ(field->get_contentType(), InputContentKind::Plain);
    field->set_contentType(InputContentKind::Email);
    field->set_lineType(InputLineKind::MultiLineEnterBreaks);
    EXPECT_EQ(field->get_contentType(), InputContentKind::Custom);
}

TEST(UIInputField, CharacterFilters)
{
    FieldScene scene;
    Ref<InputField> field = scene.field;
    struct Case
    {
        CharFilter filter;
        const char16_t* text;
        int32_t index;
        char16_t typed, result;
    };
    const Case cases[] = {
        {CharFilter::Integer, u"-5", 0, u'1', 0},   {CharFilter::Integer, u"5", 0, u'-', u'-'},
        {CharFilter::Integer, u"5", 1, u'-', 0},     {CharFilter::Integer, u"5", 1, u'.', 0},
        {CharFilter::Decimal, u"1.5", 3, u'.', 0},   {CharFilter::Decimal, u"15", 2, u'.', u'.'},
        {CharFilter::LettersAndDigits, u"", 0, u'_', 0},
        {CharFilter::PersonName, u"john", 4, u'S', u's'},
        {CharFilter::PersonName, u"john ", 5, u's', u'S'},
        {CharFilter::PersonName, u"", 0, u'j', u'J'},
        {CharFilter::PersonName, u"", 0, u'\u00e9', u'\u00c9'}, // letters beyond ASCII, by the character database
        {CharFilter::PersonName, u"jo", 2, u'7', 0},
        {CharFilter::PersonName, u"o'", 2, u'\'', 0},
        {CharFilter::Email, u"a@b", 3, u'@', 0},      {CharFilter::Email, u"a@b", 3, u'+', u'+'},
        {CharFilter::Email, u"a.", 2, u'.', 0},       {CharFilter::Email, u"", 0, u'.', u'.'},
    };
    for (const Case& c : cases)
    {
        field->set_validation(c.filter);
        EXPECT_EQ(field->ValidateChar(String::New(std::u16string(c.text)), c.index, c.typed), c.result)
            << int(c.filter) << " " << String::New(std::u16string(c.text))->ToUtf8() << " " << int(c.typed);
    }
}

TEST(UIInputField, TypingEditingAndTheLimit)
{
    FieldScene scene;
    Ref<InputField> field = scene.field;
    std::vector<std::string> submitted;
    field->get_onSubmit()->AddListener(System::Action<Ref<String>>::New([&submitted](Ref<String> s) {
        submitted.push_back(s->ToUtf8());
    }));
    scene.Focus();
    ASSERT_TRUE(field->get_isFocused());
    UITest::TypeText(u"one two three");
    UITest::Frame();
    EXPECT_EQ(field->get_text()->ToUtf8(), "one two three");

    // Word moves: from 7, ctrl+left goes to 4; from 0, ctrl+right goes to 4.
    field->set_caretPosition(7);
    UITest::PressKey(276, 2);
    UITest::Frame();
    EXPECT_EQ(field->get_caretPosition(), 4);
    field->set_caretPosition(0);
    UITest::PressKey(275, 2);
    UITest::Frame();
    EXPECT_EQ(field->get_caretPosition(), 4);

    // Backspace at 0 fires nothing; tab in a single line does nothing.
    int changes = 0;
    field->get_onValueChange()->AddListener(System::Action<Ref<String>>::New([&changes](Ref<String>) { ++changes; }));
    field->set_caretPosition(0);
    UITest::PressKey(8);
    UITest::PressKey(9, 0, u'\t');
    UITest::Frame();
    EXPECT_EQ(changes, 0);

    // With a limit of 3 and the whole text selected, typing replaces the selection.
    field->set_text(String::New("abc"));
    field->set_characterLimit(3);
    UITest::PressKey(97, 2); // select all
    UITest::TypeText(u"x");
    UITest::Frame();
    EXPECT_EQ(field->get_text()->ToUtf8(), "x");
    UITest::TypeText(u"yzw");
    UITest::Frame();
    EXPECT_EQ(field->get_text()->ToUtf8(), "xyz");

    // Escape cancels: the text at activation comes back and the submit event still fires.
    UITest::PressKey(27);
    UITest::Frame();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_TRUE(field->get_wasCancelled());
    EXPECT_FALSE(field->get_endedByDone()) << "a cancel is no done";
    EXPECT_EQ(field->get_text()->ToUtf8(), "");
    EXPECT_EQ(submitted, (std::vector<std::string>{""}));
}

namespace
{
// The shell's keyboard alone (the scene's touches and movies stay with the services they have), as
// the player has it: the field goes the on-screen keyboard's road, and the keys act on the
// keyboard's editor as the window's keys do.
struct ShellKeyboard
{
    TouchService& touches = GetTouchService();
    MovieService& movies = GetMovieService();
    KeyboardService& keyboards = GetKeyboardService();
    ShellKeyboard()
    {
        InputField::SetOnScreenKeyboardEnabled(true);
        ios::ResetKeyboard();
        KeyboardDelegate::Destroy();
        InstallShellInputServices();
        SetTouchService(&touches);
        SetMovieService(&movies);
    }
    ~ShellKeyboard()
    {
        SetKeyboardService(&keyboards);
        KeyboardDelegate::Destroy();
        ios::ResetKeyboard();
        InputField::SetOnScreenKeyboardEnabled(false);
    }
    // Editing begins and the keyboard shows (at the repaint after the field opened it).
    static void Edit(const Ref<InputField>& field)
    {
        field->StartEditing();
        UITest::Frame();
        DeliverDeferredKeyboardShow();
    }
};

// The caret quad's left edge in the text's local units; NaN without one.
float CaretX(const Ref<InputField>& field)
{
    Ref<System::Array<Vector3>> vertices = field->get_caretMesh()->get_vertices();
    return vertices.Get() != nullptr && vertices->get_Length() == 4 ? (*vertices)[0].x : std::nanf("");
}
} // namespace

// Typed on the device's keyboard (its text field, as the windowed driver's text events fill it),
// characters of two, three and four bytes reach the field whole, as one, one and two UTF-16 units,
// and its label shows them.
TEST(UIInputField, TheOnScreenKeyboardsTextOfEveryCharacterWidthArrivesWhole)
{
    FieldScene scene;
    ShellKeyboard keyboard;
    Ref<InputField> field = scene.field;
    ShellKeyboard::Edit(field);
    ASSERT_NE(ios::FirstResponder(), nullptr) << "the keyboard's text field takes the typing";
    ios::TypeText("caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80!");
    UITest::Frame();
    EXPECT_EQ(field->get_text()->View(), std::u16string_view(u"caf\u00E9 \u4E2D\u6587 \U0001F600!"));
    EXPECT_EQ(field->get_textComponent()->get_text()->View(), std::u16string_view(u"caf\u00E9 \u4E2D\u6587 \U0001F600!"));
    ios::DeleteBackward();
    ios::DeleteBackward();
    UITest::Frame();
    EXPECT_EQ(field->get_text()->View(), std::u16string_view(u"caf\u00E9 \u4E2D\u6587 "));
    field->StopEditing();
}

// The window's keys edit the field at the keyboard's caret, and the field draws its caret there
// (characters 10 units wide): each key and a tap in the text, with the text and the caret after it.
TEST(UIInputField, TheWindowsKeysEditAtTheCaretThatTheFieldShows)
{
    FieldScene scene;
    ShellKeyboard keyboard;
    Ref<InputField> field = scene.field;
    std::vector<std::string> submitted;
    field->get_onSubmit()->AddListener(System::Action<Ref<String>>::New([&submitted](Ref<String> s) {
        submitted.push_back(s->ToUtf8());
    }));
    // The line centred in its rectangle (middle left, 3): the caret stands beside it, not at the
    // rectangle's top.
    field->get_textComponent()->set_alignment(3);
    ShellKeyboard::Edit(field);
    ASSERT_NE(ios::FirstResponder(), nullptr);
    ios::TypeText("Hello world");
    UITest::Frame();
    ios::PressKey(ios::EditKey::Home);
    UITest::Frame();
    ASSERT_EQ(field->get_caretPosition(), 0);
    const float x0 = CaretX(field);
    ASSERT_FALSE(std::isnan(x0)) << "the field draws the caret";
    Ref<System::Array<Vector3>> caret = field->get_caretMesh()->get_vertices();
    const Rect box = field->get_textComponent()->get_rectTransform()->get_rect();
    EXPECT_NEAR(((*caret)[0].y + (*caret)[2].y) * 0.5f, box.get_center().y, 2.0f);

    using ios::EditKey;
    struct Step
    {
        const char* typed; // or, when null, the key
        EditKey key;
        bool shift;
        const char* text;
        int32_t anchor, focus;
    };
    const Step steps[] = {
        {"X", EditKey::Home, false, "XHello world", 1, 1},
        {nullptr, EditKey::End, false, "XHello world", 12, 12},
        {"Y", EditKey::End, false, "XHello worldY", 13, 13},
        {nullptr, EditKey::Left, false, "XHello worldY", 12, 12},
        {nullptr, EditKey::Left, false, "XHello worldY", 11, 11},
        {"Z", EditKey::End, false, "XHello worlZdY", 12, 12},
        {nullptr, EditKey::Backspace, false, "XHello worldY", 11, 11},
        {nullptr, EditKey::Delete, false, "XHello worlY", 11, 11},
        {nullptr, EditKey::Right, false, "XHello worlY", 12, 12},
        {nullptr, EditKey::Home, false, "XHello worlY", 0, 0},
        {nullptr, EditKey::Right, true, "XHello worlY", 0, 1},
        {nullptr, EditKey::Delete, false, "Hello worlY", 0, 0},
        {nullptr, EditKey::End, true, "Hello worlY", 0, 11},
        {nullptr, EditKey::Left, false, "Hello worlY", 0, 0},
        {nullptr, EditKey::Down, false, "Hello worlY", 11, 11},
        {nullptr, EditKey::Up, true, "Hello worlY", 11, 0},
        {nullptr, EditKey::Right, false, "Hello worlY", 11, 11},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.typed != nullptr ? step.typed : "key " + std::to_string(int(step.key)));
        if (step.typed != nullptr)
            ios::TypeText(step.typed);
        else
            ios::PressKey(step.key, step.shift);
        UITest::Frame();
        EXPECT_EQ(field->get_text()->ToUtf8(), step.text);
        EXPECT_EQ(field->get_caretAnchor(), step.anchor);
        EXPECT_EQ(field->get_caretFocus(), step.focus);
        if (step.anchor == step.focus)
            EXPECT_FLOAT_EQ(CaretX(field), x0 + 10.0f * float(step.anchor)); // the caret quad
        else
            EXPECT_EQ(field->get_caretMesh()->get_vertexCount(), 4); // the selection's quad
    }

    // A tap on the fourth character's left half puts the caret before it; typing goes there.
    UITest::SetMousePosition(100 + 3 * 10 + 2, 120);
    UITest::MouseButton(0, true);
    UITest::Frame();
    UITest::MouseButton(0, false);
    UITest::Frame();
    EXPECT_TRUE(field->get_isFocused());
    EXPECT_EQ(field->get_caretPosition(), 3);
    EXPECT_FLOAT_EQ(CaretX(field), x0 + 30.0f);
    ios::TypeText("p");
    UITest::Frame();
    EXPECT_EQ(field->get_text()->ToUtf8(), "Helplo worlY");
    EXPECT_EQ(field->get_caretPosition(), 4);

    // Return is the keyboard's done key: editing ends with the text as it is, and no caret is drawn.
    ios::PressKey(EditKey::Return);
    UITest::Frame();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_TRUE(field->get_endedByDone()) << "the editing ended by the done key";
    EXPECT_EQ(submitted, (std::vector<std::string>{"Helplo worlY"}));
    UITest::Frame();
    EXPECT_EQ(field->get_caretMesh()->get_vertexCount(), 0);
}

// A letter's field: Return starts a new line at the caret, the arrows go by lines; a character that
// the filter refuses, or that the limit has no room for, is taken out where it was typed and the
// caret stays after what was kept.
TEST(UIInputField, AMultiLineFieldAndTheFiltersKeepTheKeyboardsCaret)
{
    FieldScene scene;
    ShellKeyboard keyboard;
    Ref<InputField> field = scene.field;
    field->set_lineType(InputLineKind::MultiLineEnterBreaks);
    ShellKeyboard::Edit(field);
    ios::TypeText("Hello world");
    for (ios::EditKey key : {ios::EditKey::Left, ios::EditKey::Left, ios::EditKey::Left, ios::EditKey::Left,
                             ios::EditKey::Left, ios::EditKey::Return})
        ios::PressKey(key);
    ios::TypeText("big ");
    UITest::Frame();
    EXPECT_EQ(field->get_text()->ToUtf8(), "Hello \nbig world");
    EXPECT_EQ(field->get_caretPosition(), 11);
    ios::PressKey(ios::EditKey::Up);
    UITest::Frame();
    EXPECT_EQ(field->get_caretPosition(), 4);
    field->StopEditing();

    field->set_lineType(InputLineKind::SingleLine);
    field->set_text(String::New(""));
    field->set_validation(CharFilter::Integer);
    field->set_characterLimit(4);
    ShellKeyboard::Edit(field);
    ios::TypeText("1234");
    ios::PressKey(ios::EditKey::Home);
    ios::PressKey(ios::EditKey::Right);
    ios::TypeText("x");
    UITest::Frame();
    EXPECT_EQ(field->get_text()->ToUtf8(), "1234");
    EXPECT_EQ(GetKeyboardText(), "1234");
    EXPECT_EQ(field->get_caretPosition(), 1);
    ios::TypeText("9");
    UITest::Frame();
    EXPECT_EQ(field->get_text()->ToUtf8(), "1234") << "the full field keeps its text after the caret";
    EXPECT_EQ(field->get_caretPosition(), 1);
    ios::PressKey(ios::EditKey::Delete);
    ios::TypeText("9");
    UITest::Frame();
    EXPECT_EQ(field->get_text()->ToUtf8(), "1934");
    EXPECT_EQ(field->get_caretPosition(), 2);
    field->StopEditing();
}

// Tab ends the editing and goes on to the next field of the form, in reading order, after the last
// back to the first.
TEST(UIInputField, TabGoesOnToTheFormsNextField)
{
    FieldScene scene;
    ShellKeyboard keyboard;
    Ref<InputField> first = scene.field;
    Ref<GameObject> root = UITest::MakeUIObject("Second", scene.canvas, Rect::Make(100, 200, 200, 40));
    root->AddComponent<Image>();
    Ref<GameObject> label = UITest::MakeUIObject("Text", root, Rect::Make(0, 0, 200, 40));
    Ref<Text> text = label->AddComponent<Text>();
    text->set_font(UITest::MakeMonoFont());
    text->set_fontSize(20);
    Ref<InputField> second = root->AddComponent<InputField>();
    second->set_textComponent(text);
    UITest::Frame();

    EventSystem::get_current()->ChangeSelection(first->get_gameObject());
    UITest::Frame();
    DeliverDeferredKeyboardShow();
    ASSERT_TRUE(first->get_isFocused());
    ios::TypeText("Sun");
    ios::PressKey(ios::EditKey::Tab);
    UITest::Frame();
    UITest::Frame();
    DeliverDeferredKeyboardShow();
    EXPECT_FALSE(first->get_isFocused());
    EXPECT_FALSE(first->get_endedByDone()) << "a move to the next field is no done";
    EXPECT_EQ(first->get_text()->ToUtf8(), "Sun");
    ASSERT_TRUE(second->get_isFocused());
    EXPECT_EQ(EventSystem::get_current()->get_selectedGameObject(), second->get_gameObject());
    ios::TypeText("Letter");
    ios::PressKey(ios::EditKey::Tab);
    UITest::Frame();
    UITest::Frame();
    DeliverDeferredKeyboardShow();
    EXPECT_EQ(second->get_text()->ToUtf8(), "Letter");
    EXPECT_TRUE(first->get_isFocused());
    first->StopEditing();
    EXPECT_FALSE(first->get_endedByDone()) << "an editing ended from elsewhere is no done";
    UITest::DestroyNow(root);
}

// Shift+Tab goes back to the form's previous field, before the first to the last.
TEST(UIInputField, ShiftTabGoesBackToTheFormsPreviousField)
{
    FieldScene scene;
    ShellKeyboard keyboard;
    Ref<InputField> first = scene.field;
    std::vector<Ref<GameObject>> roots;
    std::vector<Ref<InputField>> fields{first};
    for (int i = 1; i <= 2; ++i)
    {
        Ref<GameObject> root = UITest::MakeUIObject("Field", scene.canvas, Rect::Make(100, 200 + 60 * i, 200, 40));
        root->AddComponent<Image>();
        Ref<GameObject> label = UITest::MakeUIObject("Text", root, Rect::Make(0, 0, 200, 40));
        Ref<Text> text = label->AddComponent<Text>();
        text->set_font(UITest::MakeMonoFont());
        text->set_fontSize(20);
        Ref<InputField> field = root->AddComponent<InputField>();
        field->set_textComponent(text);
        roots.push_back(root);
        fields.push_back(field);
    }
    UITest::Frame();
    EventSystem::get_current()->ChangeSelection(first->get_gameObject());
    UITest::Frame();
    DeliverDeferredKeyboardShow();
    ASSERT_TRUE(first->get_isFocused());
    const auto press = [](bool shift) {
        ios::PressKey(ios::EditKey::Tab, shift);
        UITest::Frame();
        UITest::Frame();
        DeliverDeferredKeyboardShow();
    };
    // Forward from the first goes to one field; back from it to another, its last.
    press(false);
    Ref<InputField> next;
    for (const Ref<InputField>& f : fields)
        if (f->get_isFocused())
            next = f;
    ASSERT_TRUE(next);
    ASSERT_NE(next.Get(), first.Get());
    press(true);
    EXPECT_TRUE(first->get_isFocused()) << "back to the field it came from";
    press(true);
    ASSERT_FALSE(first->get_isFocused());
    EXPECT_FALSE(next->get_isFocused()) << "back from the first is not forward";
    for (Ref<GameObject>& root : roots)
        UITest::DestroyNow(root);
}

TEST(UIInputField, TheVisibleWindowFollowsTheCaret)
{
    FieldScene scene(100);
    Ref<InputField> field = scene.field;
    scene.Focus();
    UITest::TypeText(u"abcdefghijk");
    UITest::Frame();
    // Eleven characters of 10 in a field 100 wide: the first scrolls out.
    EXPECT_EQ(field->get_visibleStart(), 1);
    EXPECT_EQ(field->get_visibleEnd(), 11);
    UITest::PressKey(278); // home
    UITest::Frame();
    EXPECT_EQ(field->get_visibleStart(), 0);
    EXPECT_EQ(field->get_visibleEnd(), 10);
    EXPECT_EQ(field->get_textComponent()->get_text()->ToUtf8(), "abcdefghij");
    field->set_inputType(InputEntryKind::Masked);
    field->RefreshLabel();
    EXPECT_EQ(field->get_textComponent()->get_text()->ToUtf8(), "**********");
}

TEST(UIInputField, ALineShortenedInTheMiddleShowsItsStartAgainOnceItFits)
{
    FieldScene scene(100);
    Ref<InputField> field = scene.field;
    scene.Focus();
    UITest::TypeText(u"abcdefghijklmn");
    UITest::Frame();
    ASSERT_EQ(field->get_visibleStart(), 4);
    // Back to between "h" and "i", then four characters rubbed out there: "abcdijklmn" fits whole.
    for (int i = 0; i < 6; ++i)
        UITest::PressKey(276);
    UITest::Frame();
    for (int i = 0; i < 4; ++i)
        UITest::PressKey(8);
    UITest::Frame();
    EXPECT_EQ(field->get_text()->ToUtf8(), "abcdijklmn");
    EXPECT_EQ(field->get_visibleStart(), 0);
    EXPECT_EQ(field->get_visibleEnd(), 10);
    EXPECT_EQ(field->get_textComponent()->get_text()->ToUtf8(), "abcdijklmn");
}

TEST(UIInputField, ThePlaceholderHidesWhileTheFieldHoldsText)
{
    FieldScene scene;
    Ref<InputField> field = scene.field;
    Ref<GameObject> hint = UITest::MakeUIObject("Hint", field->get_gameObject(), Rect::Make(0, 0, 200, 40));
    Ref<Text> hintText = hint->AddComponent<Text>();
    hintText->set_font(UITest::MakeMonoFont());
    hintText->set_text(String::New("Name"));
    field->set_placeholder(hintText);
    field->RefreshLabel();
    EXPECT_TRUE(hintText->get_enabled());
    scene.Focus();
    UITest::TypeText(u"Sun");
    UITest::Frame();
    EXPECT_FALSE(hintText->get_enabled()) << "the hint is not drawn under the typed name";
    UITest::PressKey(97, 2);
    UITest::PressKey(8);
    UITest::Frame();
    EXPECT_TRUE(hintText->get_enabled());
    field->set_text(String::New("Set by a script"));
    EXPECT_FALSE(hintText->get_enabled());
}

TEST(UIInputField, ShorterTextFromAScriptKeepsTheSelectionInsideIt)
{
    FieldScene scene;
    Ref<InputField> field = scene.field;
    scene.Focus();
    UITest::TypeText(u"abcdef");
    UITest::Frame();
    // Anchor at the start, focus at the end; then a script replaces the text with a shorter one.
    field->set_selectionAnchorPosition(0);
    field->set_selectionFocusPosition(6);
    field->set_text(String::New("ab"));
    EXPECT_EQ(field->get_caretAnchor(), 0);
    EXPECT_EQ(field->get_caretFocus(), 2);
    // Typing replaces what is selected of the new text.
    LogCapture log;
    UITest::TypeText(u"x");
    UITest::Frame();
    EXPECT_EQ(field->get_text()->ToUtf8(), "x");
    EXPECT_EQ(field->get_caretPosition(), 1);
    EXPECT_EQ(log.Size(), 0u);
}
