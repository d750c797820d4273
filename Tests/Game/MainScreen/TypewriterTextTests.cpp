// The typewriter's reveal: one character a step, colour tags as single units, partial texts closed
// inside a coloured span, an unmatched or incomplete opening tag revealed as plain text; the
// component on a UI text steps every 0.1 s and completes the line on Finish.

#include "Game/MainScreen/Dialogue/TypewriterText.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Game
{
namespace
{
using Steps = std::vector<std::u16string>;

struct RevealCase
{
    const char* name;
    std::u16string text;
    Steps steps;
};

// A text revealed as plain characters: nothing, then one more character a step.
Steps Prefixes(const std::u16string& text)
{
    Steps steps;
    for (size_t n = 0; n <= text.size(); ++n)
        steps.push_back(text.substr(0, n));
    return steps;
}

TEST(TypewriterRevealTest, StepsShowWhatEachCaseExpects)
{
    const std::u16string red = u"<color=#F82323FF>";
    const std::u16string close = u"</color>";
    const RevealCase cases[] = {
        {"plain", u"abc", {u"", u"a", u"ab", u"abc"}},
        {"empty", u"", {}},
        // The step that would show the tag's '<' shows the tag and the character after it.
        {"tag in the middle", u"x" + red + u"ab" + close + u"c",
         {u"", u"x", u"x" + red + u"a" + close, u"x" + red + u"ab" + close, u"x" + red + u"ab" + close + u"c"}},
        // Ending with a closing tag: the step that reaches it shows the whole text and ends typing.
        {"ends with a closing tag", red + u"ab" + close, {u"", red + u"a" + close, red + u"ab" + close, red + u"ab" + close}},
        // Never closed: plain characters, tag characters included.
        {"unmatched opening tag", u"<color=#", {u"", u"<", u"<c", u"<co", u"<col", u"<colo", u"<color", u"<color=", u"<color=#"}},
        // A closing tag before the first opening one closes nothing: its characters are text, and
        // the span after it closes with its own tag.
        // A span closed and the next opened at once: the step that reaches them shows both tags
        // whole, and the next span's first character.
        {"adjacent spans", red + u"a" + close + red + u"b" + close,
         {u"", red + u"a" + close, red + u"a" + close + red + u"b" + close, red + u"a" + close + red + u"b" + close}},
        // An empty span comes whole at once.
        {"empty span", u"x" + red + close + u"y", {u"", u"x", u"x" + red + close + u"y"}},
        // An opening marker without a whole tag before the span closes: plain characters too.
        {"opening tag cut short", u"<color=#F8>a" + close, Prefixes(u"<color=#F8>a" + close)},
        {"closing tag before the opening one", close + red + u"a" + close,
         {u"", u"<", u"</", u"</c", u"</co", u"</col", u"</colo", u"</color", close, close + red + u"a" + close, close + red + u"a" + close}},
    };
    for (const RevealCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TypewriterReveal::RevealSequence(c.text), c.steps);
    }
}

TEST(TypewriterRevealTest, FinishShowsTheWholeTextAndEndsTyping)
{
    TypewriterReveal reveal;
    reveal.Start(u"<color=#FFFFFFFF>hello</color> there");
    reveal.Step();
    EXPECT_EQ(reveal.Step(), u"<color=#FFFFFFFF>h</color>");
    EXPECT_TRUE(reveal.InsideTag());
    EXPECT_EQ(reveal.Finish(), u"<color=#FFFFFFFF>hello</color> there");
    EXPECT_FALSE(reveal.Typing());
    EXPECT_FALSE(reveal.InsideTag());
    EXPECT_TRUE(reveal.TagPositions().empty());
}

class TypewriterTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        object = System::New<ZorvoEngine::GameObject>(System::String::New("Line"));
        text = object->AddComponent<ZorvoEngine::UI::Text>();
        typewriter = object->AddComponent<TypewriterText>();
        typewriter->textWidget = text;
    }
    void TearDown() override
    {
        ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(object.Get()));
        BehaviourTest::Frames(1);
    }
    std::u16string Shown() const { return std::u16string(text->get_text()->View()); }

    System::Ref<ZorvoEngine::GameObject> object;
    System::Ref<ZorvoEngine::UI::Text> text;
    System::Ref<TypewriterText> typewriter;
};

TEST_F(TypewriterTextTest, StepsComeATenthOfASecondApartAndFinishCompletesTheLine)
{
    EXPECT_EQ(typewriter->interval, 0.1f);
    typewriter->SetText(System::String::New(u"abc"));
    EXPECT_TRUE(typewriter->IsTyping());
    EXPECT_EQ(Shown(), u"");
    std::vector<std::u16string> seen;
    for (int frame = 0; frame < 120 && typewriter->IsTyping(); ++frame)
    {
        BehaviourTest::Frames(1);
        if (seen.empty() || seen.back() != Shown())
            seen.push_back(Shown());
    }
    EXPECT_FALSE(typewriter->IsTyping());
    EXPECT_EQ(seen, (Steps{u"", u"a", u"ab", u"abc"}));

    typewriter->SetText(System::String::New(u"a longer line"));
    BehaviourTest::Frames(1);
    typewriter->Finish();
    EXPECT_EQ(Shown(), u"a longer line");
    EXPECT_FALSE(typewriter->IsTyping());

    // No text: nothing typed, the widget emptied.
    typewriter->SetText(nullptr);
    EXPECT_FALSE(typewriter->IsTyping());
    EXPECT_EQ(Shown(), u"");
}
} // namespace
} // namespace Game
