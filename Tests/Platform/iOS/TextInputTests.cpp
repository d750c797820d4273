// The text inputs edit at their caret: typing, Backspace and Delete there, the arrows, Home and End
// moving it (with Shift, the selection), by characters as a person sees them.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "Platform/iOS/TextInput.h"

namespace
{
using ios::EditKey;

struct Key
{
    EditKey key;
    bool shift = false;
};
// A step: text typed, or a key pressed.
using Step = std::variant<std::string, Key>;

struct Recorder : ios::TextInputDelegate
{
    int returns = 0;
    int advances = 0;
    int backs = 0;
    bool TextFieldShouldReturn(ios::TextField&) override
    {
        ++returns;
        return true;
    }
    void TextInputShouldAdvance(ios::TextInput&) override { ++advances; }
    void TextInputShouldGoBack(ios::TextInput&) override { ++backs; }
};

class TextInputEditing : public ::testing::Test
{
protected:
    void TearDown() override { ios::ResetKeyboard(); }
    static void Play(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
        {
            if (const std::string* typed = std::get_if<std::string>(&step))
                ios::TypeText(*typed);
            else
                ios::PressKey(std::get<Key>(step).key, std::get<Key>(step).shift);
        }
    }
};

ios::TextSelection Caret(int at) { return {at, at}; }
} // namespace

// The letter's sequence: typed text, Home, End, Left and Backspace all act at the caret, and Return
// starts a new line there.
TEST_F(TextInputEditing, TypingAndTheKeysActAtTheCaretOfATextView)
{
    ios::TextView view;
    ASSERT_TRUE(view.BecomeFirstResponder());
    Play({std::string("Hello world"), Key{EditKey::Home}, std::string("X"), Key{EditKey::End}, std::string("Y"),
          Key{EditKey::Left}, Key{EditKey::Left}, std::string("Z"), Key{EditKey::Backspace}, Key{EditKey::Backspace},
          Key{EditKey::Return}, std::string("line2")});
    EXPECT_EQ(view.text, "XHello wor\nline2dY");
    EXPECT_EQ(view.Selection(), Caret(16));
    // Delete takes the character after the caret; at the end it does nothing.
    Play({Key{EditKey::Delete}});
    EXPECT_EQ(view.text, "XHello wor\nline2Y");
    Play({Key{EditKey::End}, Key{EditKey::Delete}});
    EXPECT_EQ(view.text, "XHello wor\nline2Y");
    EXPECT_EQ(view.Selection(), Caret(17));
}

// Each character is one step of the caret and one Backspace, whatever its UTF-16 length: a letter
// with a combining accent, a Chinese character, an emoji beyond the basic plane, one with a skin
// tone and a family joined by zero-width joiners.
TEST_F(TextInputEditing, TheCaretMovesAndDeletesByCharacterNotByCodeUnit)
{
    ios::TextField field;
    ASSERT_TRUE(field.BecomeFirstResponder());
    const std::string e = "e\xCC\x81", han = "\xE4\xB8\xAD", grin = "\xF0\x9F\x98\x80",
                      thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                      family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    ios::TypeText("a" + e + han + grin + thumb + family + "b");
    // UTF-16 places between the characters: a 1, e+accent 3, 中 4, 😀 6, 👍🏽 10, the family 18, b 19.
    const int places[] = {19, 18, 10, 6, 4, 3, 1, 0};
    for (int place : places)
    {
        EXPECT_EQ(field.Selection(), Caret(place));
        ios::PressKey(EditKey::Left);
    }
    EXPECT_EQ(field.Selection(), Caret(0));
    for (int i = 6; i >= 0; --i)
        ios::PressKey(EditKey::Right);
    EXPECT_EQ(field.Selection(), Caret(19));
    // A caret put inside a character goes back to its start.
    field.SetSelection(8, 14);
    EXPECT_EQ(field.Selection(), (ios::TextSelection{6, 10}));
    // Backspace from the family's end takes the family, then the thumb; Delete from 3 takes 中.
    field.SetSelection(18, 18);
    ios::DeleteBackward();
    ios::DeleteBackward();
    EXPECT_EQ(field.text, "a" + e + han + grin + "b");
    field.SetSelection(3, 3);
    ios::PressKey(EditKey::Delete);
    EXPECT_EQ(field.text, "a" + e + grin + "b");
    EXPECT_EQ(field.Selection(), Caret(3));
}

// Shift with a move moves only the focus; typing replaces the selection; a move without Shift
// collapses it (Left to its start, Right to its end) and goes no further.
TEST_F(TextInputEditing, ShiftWithTheMovesSelects)
{
    ios::TextField field;
    ASSERT_TRUE(field.BecomeFirstResponder());
    ios::TypeText("hello world");
    for (int i = 0; i < 5; ++i)
        ios::PressKey(EditKey::Left, true);
    EXPECT_EQ(field.Selection(), (ios::TextSelection{11, 6}));
    ios::TypeText("there");
    EXPECT_EQ(field.text, "hello there");
    ios::PressKey(EditKey::Home, true);
    EXPECT_EQ(field.Selection(), (ios::TextSelection{11, 0}));
    ios::PressKey(EditKey::Right);
    EXPECT_EQ(field.Selection(), Caret(11));
    ios::PressKey(EditKey::Home);
    ios::PressKey(EditKey::End, true);
    ios::PressKey(EditKey::Left);
    EXPECT_EQ(field.Selection(), Caret(0));
    // Backspace and Delete take a selection whole.
    field.SetSelection(0, 6);
    ios::PressKey(EditKey::Backspace);
    EXPECT_EQ(field.text, "there");
    field.SetSelection(5, 3);
    ios::PressKey(EditKey::Delete);
    EXPECT_EQ(field.text, "the");
    EXPECT_EQ(field.Selection(), Caret(3));
}

// Up and Down go a line up and down in a text view, to the same character of the line or the end of
// a shorter one, and past the first or last line to the text's start or end; in a text field they
// go to its start and end.
TEST_F(TextInputEditing, UpAndDownGoByLines)
{
    ios::TextView view;
    ASSERT_TRUE(view.BecomeFirstResponder());
    ios::TypeText("abc\nde\nfghij");
    view.SetSelection(2, 2);
    const struct
    {
        EditKey key;
        int caret;
    } moves[] = {{EditKey::Down, 6}, {EditKey::Down, 9}, {EditKey::Down, 12}, {EditKey::Up, 6},
                 {EditKey::Up, 2},   {EditKey::Up, 0}};
    for (const auto& move : moves)
    {
        ios::PressKey(move.key);
        EXPECT_EQ(view.Selection(), Caret(move.caret)) << int(move.key);
    }
    ios::PressKey(EditKey::Down, true);
    EXPECT_EQ(view.Selection(), (ios::TextSelection{0, 4}));

    ios::TextField field;
    ASSERT_TRUE(field.BecomeFirstResponder());
    ios::TypeText("one");
    ios::PressKey(EditKey::Up);
    EXPECT_EQ(field.Selection(), Caret(0));
    ios::PressKey(EditKey::Down, true);
    EXPECT_EQ(field.Selection(), (ios::TextSelection{0, 3}));
}

// A text set from outside puts the caret at its end; Return in a text field and Tab in either ask
// the delegate, and change nothing of the text.
TEST_F(TextInputEditing, ANewTextPutsTheCaretAtItsEndAndReturnAndTabGoToTheDelegate)
{
    Recorder delegate;
    ios::TextField field;
    field.delegate = &delegate;
    field.text = "abc";
    ASSERT_TRUE(field.BecomeFirstResponder());
    EXPECT_EQ(field.Selection(), Caret(3));
    field.SetSelection(1, 1);
    field.text = "changed";
    EXPECT_EQ(field.Selection(), Caret(7));
    ios::PressKey(EditKey::Return);
    ios::PressKey(EditKey::Tab);
    EXPECT_EQ(delegate.returns, 1);
    EXPECT_EQ(delegate.advances, 1);
    EXPECT_EQ(field.text, "changed");

    ios::TextView view;
    view.delegate = &delegate;
    ASSERT_TRUE(view.BecomeFirstResponder());
    ios::PressKey(EditKey::Tab);
    EXPECT_EQ(delegate.advances, 2);
    EXPECT_EQ(view.text, "");
    // Shift+Tab goes back, and is no advance.
    ios::PressKey(EditKey::Tab, true);
    EXPECT_EQ(delegate.backs, 1);
    EXPECT_EQ(delegate.advances, 2);
}
