// The text field editor's caret, selection and editing actions, its key bindings and the copy
// buffer, without any text measuring.
#include "Platform/Managed/Exception.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "ScriptingAPI/Bindings/TextFieldEditor.h"
#include "Platform/Managed/Runtime.h"
#include "Tests/Support/FreshProcess.h"

#include <gtest/gtest.h>

using ZorvoEngine::TextEditAction;
using ZorvoEngine::TextFieldEditor;
using System::Ref;

namespace
{
class TextEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IMGUIModuleStartup();
        ZorvoEngine::Event::Internal_MakeMasterEventCurrent();
    }
    void TearDown() override { IMGUIModuleShutdown(); }

    static Ref<TextFieldEditor> Editor(const char16_t* text, int32_t caret, int32_t anchor)
    {
        Ref<TextFieldEditor> e = System::New<TextFieldEditor>();
        e->controlID = 99; // not the keyboard control
        e->set_text(System::String::New(text));
        e->set_caretIndex(caret);
        e->set_anchorIndex(anchor);
        return e;
    }
    static std::string Text(TextFieldEditor& e) { return e.get_text()->ToUtf8(); }
    static bool Key(TextFieldEditor& e, const char16_t* key)
    {
        Ref<ZorvoEngine::Event> event = ZorvoEngine::Event::KeyboardEvent(System::String::New(key).Get());
        return e.HandleKeyEvent(event.Get());
    }
};
} // namespace

TEST_F(TextEditorTest, CaretMovesClampAndCollapse)
{
    struct Case
    {
        TextEditAction action;
        int32_t caret, anchor, wantCaret, wantAnchor;
    };
    const Case cases[] = {
        {TextEditAction::CaretLeft, 0, 0, 0, 0},  {TextEditAction::CaretRight, 5, 5, 5, 5},
        {TextEditAction::CaretLeft, 1, 4, 1, 1},  {TextEditAction::CaretRight, 1, 4, 4, 4},
        {TextEditAction::CaretLeft, 3, 3, 2, 2},  {TextEditAction::ExtendRight, 2, 2, 3, 2},
        {TextEditAction::ExtendParagraphBackward, 1, 4, 0, 0},
        {TextEditAction::ExtendParagraphForward, 5, 2, 5, 2},
        {TextEditAction::CaretTextEnd, 0, 2, 5, 5},
    };
    for (const Case& c : cases)
    {
        Ref<TextFieldEditor> e = Editor(u"hello", c.caret, c.anchor);
        EXPECT_FALSE(e->PerformAction(c.action));
        EXPECT_EQ(e->get_caretIndex(), c.wantCaret) << int(c.action) << " from " << c.caret << "," << c.anchor;
        EXPECT_EQ(e->get_anchorIndex(), c.wantAnchor) << int(c.action) << " from " << c.caret << "," << c.anchor;
    }
}

TEST_F(TextEditorTest, WordAndClassRunBoundaries)
{
    EXPECT_EQ(Editor(u".ab", 0, 0)->WordStartBefore(1), 1);
    EXPECT_EQ(Editor(u"ab cd", 0, 0)->WordStartBefore(5), 3);
    EXPECT_EQ(Editor(u"ab cd", 0, 0)->WordEndAfter(2), 5);
    EXPECT_EQ(Editor(u"a  b", 0, 0)->ClassRunStartAfter(0), 3);
    EXPECT_EQ(Editor(u"a\tb", 0, 0)->ClassRunStartAfter(1), 2);
    EXPECT_EQ(Editor(u"a\nb", 0, 0)->ClassRunStartAfter(1), 2);
    EXPECT_EQ(Editor(u"a\rb", 0, 0)->ClassRunStartAfter(1), 1);
    EXPECT_EQ(Editor(u"abc, def", 0, 0)->ClassRunStartBefore(8), 5);
    EXPECT_EQ(Editor(u"abc  ", 0, 0)->ClassRunStartBefore(5), 0) << "spaces are stepped over, then the word";

    // A double click in the middle word of three selects it with the space after it.
    Ref<TextFieldEditor> e = Editor(u"aaaaa bbbbb ccc", 8, 8);
    e->SelectWordAtCaret();
    EXPECT_EQ(e->get_anchorIndex(), 6);
    EXPECT_EQ(e->get_caretIndex(), 11);
    EXPECT_TRUE(e->wordJustSelected);
    e->PerformAction(TextEditAction::ExtendLeft);
    EXPECT_EQ(e->get_anchorIndex(), 11) << "the first extension turns the word selection around";
    EXPECT_EQ(e->get_caretIndex(), 5);
}

TEST_F(TextEditorTest, DeletingAndTyping)
{
    Ref<TextFieldEditor> e = Editor(u"hello", 5, 5);
    EXPECT_FALSE(e->PerformAction(TextEditAction::DeleteForward));
    EXPECT_TRUE(e->PerformAction(TextEditAction::DeleteBackward));
    EXPECT_EQ(Text(*e), "hell");
    e->InsertCharacter(u'p');
    EXPECT_EQ(Text(*e), "hellp");
    e->set_anchorIndex(1);
    e->InsertCharacter(u'i');
    EXPECT_EQ(Text(*e), "hi");
    EXPECT_EQ(e->get_caretIndex(), 2);

    // A text cut under the editor (the field's maximum length) leaves the caret past its end.
    Ref<TextFieldEditor> cut = Editor(u"abcdef", 6, 6);
    cut->set_text(System::String::New(u"abc"));
    EXPECT_TRUE(cut->PerformAction(TextEditAction::DeleteBackward));
    EXPECT_EQ(Text(*cut), "ab");

    Ref<TextFieldEditor> words = Editor(u"one two", 7, 7);
    EXPECT_TRUE(words->PerformAction(TextEditAction::DeleteClassRunBackward));
    EXPECT_EQ(Text(*words), "one ");
    Ref<TextFieldEditor> lines = Editor(u"ab\ncd", 5, 5);
    EXPECT_TRUE(lines->PerformAction(TextEditAction::DeleteToLineStart));
    EXPECT_EQ(Text(*lines), "ab\n");
    EXPECT_FALSE(lines->PerformAction(TextEditAction::DeleteToLineStart));
}

TEST_F(TextEditorTest, CopyCutAndPaste)
{
    Ref<TextFieldEditor> e = Editor(u"hello world", 0, 5);
    EXPECT_FALSE(e->PerformAction(TextEditAction::Copy)) << "copy never reports a change";
    EXPECT_EQ(ZorvoEngine::GUIUtility::get_systemCopyBuffer()->ToUtf8(), "hello");
    EXPECT_TRUE(e->PerformAction(TextEditAction::Cut));
    EXPECT_EQ(Text(*e), " world");
    EXPECT_FALSE(e->PerformAction(TextEditAction::Cut)) << "nothing selected";

    ZorvoEngine::GUIUtility::set_systemCopyBuffer(System::String::New(u"a\r\nb\nc").Get());
    e->set_caretIndex(0);
    e->set_anchorIndex(0);
    EXPECT_TRUE(e->PerformAction(TextEditAction::Paste));
    EXPECT_EQ(Text(*e), "a b c world") << "a single-line field flattens line breaks";
    e->multiline = true;
    e->set_caretIndex(0);
    e->set_anchorIndex(0);
    e->PerformAction(TextEditAction::Paste);
    EXPECT_EQ(Text(*e), "a\r\nb\nca b c world");

    ZorvoEngine::GUIUtility::set_systemCopyBuffer(System::String::New(u"").Get());
    EXPECT_FALSE(e->PerformAction(TextEditAction::Paste));
}

TEST_F(TextEditorTest, KeyBindings)
{
    Ref<TextFieldEditor> e = Editor(u"abc", 3, 3);
    EXPECT_TRUE(Key(*e, u"delete")) << "a bound key is handled even when it changes nothing";
    EXPECT_EQ(Text(*e), "abc");
    EXPECT_TRUE(Key(*e, u"backspace"));
    EXPECT_EQ(Text(*e), "ab");
    EXPECT_TRUE(Key(*e, u"#left"));
    EXPECT_EQ(e->get_anchorIndex(), 2);
    EXPECT_EQ(e->get_caretIndex(), 1);
    EXPECT_TRUE(Key(*e, u"^a")) << "select all in this platform's layout";
    EXPECT_EQ(e->get_caretIndex(), 0);
    EXPECT_EQ(e->get_anchorIndex(), 2);
    EXPECT_FALSE(Key(*e, u"x"));

    // Caps Lock does not change which binding a key finds.
    Ref<ZorvoEngine::Event> left = ZorvoEngine::Event::KeyboardEvent(System::String::New(u"left").Get());
    left->set_capsLock(true);
    e->set_anchorIndex(e->get_caretIndex());
    e->set_caretIndex(2);
    e->set_anchorIndex(2);
    EXPECT_TRUE(e->HandleKeyEvent(left.Get()));
    EXPECT_EQ(e->get_caretIndex(), 1);
    EXPECT_TRUE(left->get_capsLock()) << "the modifiers are given back";
}

// The binding table is built once per process from the platform the application reports, so each
// platform runs in a child process of its own with the platform and operating system faked.
struct LayoutCase
{
    int32_t platform;
    const char* os;
    const char16_t* key;
    bool handled;
    int32_t caret, anchor; // from caret 4 in "ab\ncd"
};
static const LayoutCase kLayoutCases[] = {
    {0, "", u"^a", true, 3, 3},           // first layout: line start
    {0, "", u"%a", true, 0, 5},           // first layout: select all
    {4, "", u"^e", true, 5, 5},           // first layout: line end
    {8, "", u"^a", true, 0, 5},           // this game's platform: second layout, select all
    {8, "", u"^b", false, 4, 4},          // second layout has no Emacs keys
    {17, "Windows 10", u"^b", true, 3, 3}, // platform 17 on the named system: first layout
    {17, "Linux 6.1", u"^b", false, 4, 4}, // any other system: second layout
};

static int32_t gFakePlatform = 0;
static const char* gFakeOs = "";
static int32_t FakePlatform() { return gFakePlatform; }
static Ref<System::String> FakeOs() { return System::String::New(gFakeOs); }

class TextEditorLayoutTest : public TextEditorTest, public ::testing::WithParamInterface<size_t>
{
};

TEST_P(TextEditorLayoutTest, TheFirstKeyBuildsThePlatformsLayout)
{
    ZORVO_RUN_IN_CHILD_PROCESS();
    const LayoutCase& c = kLayoutCases[GetParam()];
    gFakePlatform = c.platform;
    gFakeOs = c.os;
    System::RegisterTypedInternalCall("ZorvoEngine.Application::get_platform", &FakePlatform);
    System::RegisterTypedInternalCall("ZorvoEngine.SystemInfo::get_operatingSystem", &FakeOs);
    Ref<TextFieldEditor> e = Editor(u"ab\ncd", 4, 4);
    EXPECT_EQ(Key(*e, c.key), c.handled);
    EXPECT_EQ(e->get_caretIndex(), c.caret);
    EXPECT_EQ(e->get_anchorIndex(), c.anchor);
}
INSTANTIATE_TEST_SUITE_P(Platforms, TextEditorLayoutTest, ::testing::Range<size_t>(0, std::size(kLayoutCases)));

TEST_F(TextEditorTest, FocusSelectsAllInSingleLineFields)
{
    Ref<TextFieldEditor> e = Editor(u"name", 2, 2);
    e->controlID = 12;
    GetGUIState().keyboardControl = 12;
    e->CheckFocusChange();
    EXPECT_TRUE(e->hasFocus);
    EXPECT_EQ(e->get_caretIndex(), 0);
    EXPECT_EQ(e->get_anchorIndex(), 4);
    GetGUIState().keyboardControl = 0;
    e->scrollOffset = ZorvoEngine::Vector2{5, 5};
    e->CheckFocusChange();
    EXPECT_FALSE(e->hasFocus);
    EXPECT_EQ(e->scrollOffset.x, 0.0f);
}

// The text field's cursor blinks from the last edit: on for the first half of each period, off for the
// second; a flash speed of 0 keeps it on.
TEST(GUICursorBlink, OnForTheFirstHalfOfEachPeriod)
{
    struct Case
    {
        float seconds, speed;
        bool visible;
    };
    const Case cases[] = {
        {0.0f, 1.0f, true},  {0.49f, 1.0f, true},  {0.5f, 1.0f, false}, {0.99f, 1.0f, false},
        {1.0f, 1.0f, true},  {1.2f, 1.0f, true},   {1.7f, 1.0f, false}, {0.3f, 0.5f, false},
        {0.55f, 0.5f, true}, {123.4f, 0.0f, true}, {0.0f, 0.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZorvoEngine::GUICursorBlinkVisible(c.seconds, c.speed), c.visible) << c.seconds << " s at " << c.speed;
}
