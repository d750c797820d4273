// Windows 92 and 93 over their controllers and the test server: the card's lines by their mask and
// its closing while not ready; the entry's two- and one-input layouts with their limits, the texts
// the confirm button sends byte for byte (the inputs emptied after it), the empty entry's message
// and the kinds that close the window at once.

#include "Game/Foundation/EngineNames.h"
#include "Game/Module15Lists/Win92Ctrl.h"
#include "Game/Module4/Views/Win93Windows.h"
#include "Game/Module4/Win93Ctrl.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"
#include "Tests/Support/GameUi/ProfileWindowsScene.h"
#include "Tests/Support/UI/UIScene.h"

#include <string>

namespace Game
{
namespace
{
using System::Array;
using Tools::ByteWriter;
namespace UI = ZorvoEngine::UI;

class Win93WindowsTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        Win92Ctrl::Release();
        Win93Ctrl::Release();
        UseTexts({38227, 38228, 38229, 38230});
        canvas = UITest::MakeCanvas("EntryCanvas");
        entry = ProfileWindowsTest::MakeEntryWindow(canvas);
        LoadWindow(93);
        ui.windows[93] = Ref<System::Object>(entry.Get());
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(canvas);
        Win92Ctrl::Release();
        Win93Ctrl::Release();
        ReplyExchangeTest::TearDown();
    }
    static Ref<GameObject> Object(const char* name, const Ref<GameObject>& parent) { return ProfileWindowsTest::Object(name, parent); }
    static Ref<UI::Text> Text(const char* name, const Ref<GameObject>& parent) { return ProfileWindowsTest::Label(name, parent); }
    static std::string Said(const Ref<UI::Text>& text) { return text->get_text() ? text->get_text()->ToUtf8() : ""; }
    void Enter(const char* first, const char* second)
    {
        entry->input1->set_text(String::New(first));
        entry->input2->set_text(String::New(second));
        entry->confirmButton->get_clickEvent()->Invoke();
    }

    Ref<GameObject> canvas;
    Ref<Win93View> entry;
};

TEST_F(Win93WindowsTest, KindsTwoAndThreeSendBothTextsAndEmptyTheInputs)
{
    entry->ShowKind(2);
    EXPECT_TRUE(entry->secondRow->get_activeSelf());
    EXPECT_EQ(Said(entry->titleText), "T38227");
    EXPECT_EQ(Said(entry->input1->get_textComponent()), "T38230");
    EXPECT_EQ(entry->input1->get_characterLimit(), 16);
    EXPECT_EQ(entry->input2->get_characterLimit(), 16);
    Enter("Hi", "");
    EXPECT_EQ(Sent(1, 100), ByteWriter().U16(2).Str("Hi").Str("").Data());
    EXPECT_EQ(entry->input1->get_text()->ToUtf8(), "");
    EXPECT_EQ(Win93Ctrl::Instance()->text1->ToUtf8(), "");

    entry->ShowKind(3);
    EXPECT_EQ(entry->input1->get_characterLimit(), 10);
    Enter("", "");
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T38228"}));
    Enter("", "Go");
    EXPECT_EQ(Sent(1, 100, 2), ByteWriter().U16(3).Str("").Str("Go").Data());
    EXPECT_EQ(CountSent(1, 100), 2);
}

TEST_F(Win93WindowsTest, KindFourSendsTheFirstTextAloneAndOtherKindsClose)
{
    entry->ShowKind(4);
    EXPECT_FALSE(entry->secondRow->get_activeSelf());
    EXPECT_EQ(entry->input1->get_characterLimit(), 13);
    Enter("", "ignored");
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T38228"}));
    Enter("Code7", "ignored");
    EXPECT_EQ(Sent(4, 167), ByteWriter().Str("Code7").Data());
    for (int32_t kind : {0, 1, 5})
    {
        ui.shown.insert(93);
        entry->ShowKind(kind);
        EXPECT_FALSE(ui.IsShown(93)) << kind;
    }
}

TEST_F(Win93WindowsTest, TheCardShowsTheLinesOfItsMaskAndClosesWhileNotReady)
{
    Ref<GameObject> root = Object("Wn092", canvas);
    Ref<Win92View> card = root->AddComponent<Win92View>();
    card->lines = Array<Win92Line>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*card->lines)[i].line = Object("Line", root);
        (*card->lines)[i].text = Text("LineText", (*card->lines)[i].line);
    }
    card->Setup();
    root->SetActive(true);
    LoadWindow(92);
    ui.windows[92] = Ref<System::Object>(card.Get());
    Win92Ctrl* ctrl = Win92Ctrl::Instance();
    ctrl->texts = {String::New("a"), String::New("b"), String::New("c")};
    ctrl->partMask = 5;
    ctrl->ready = true;
    card->OnShow(true);
    EXPECT_TRUE((*card->lines)[0].line->get_activeSelf());
    EXPECT_FALSE((*card->lines)[1].line->get_activeSelf()) << "a value of 0 leaves its line hidden";
    EXPECT_TRUE((*card->lines)[2].line->get_activeSelf());
    EXPECT_EQ(Said((*card->lines)[2].text), "c");

    // The entry opens over the card, which stays under it with what it shows, for the entry's close.
    ui.shown.insert(92);
    card->OpenEntryKind3();
    EXPECT_TRUE(ctrl->ready);
    EXPECT_TRUE(ui.IsShown(92));
    EXPECT_TRUE(ui.IsShown(93));
    // Shown again with nothing to show, it closes.
    card->Close();
    EXPECT_FALSE(ctrl->ready);
    ui.shown.insert(92);
    card->OnShow(true);
    EXPECT_FALSE(ui.IsShown(92));
}
} // namespace
} // namespace Game
