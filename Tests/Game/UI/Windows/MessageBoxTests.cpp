// The message box (window 1) through the dialog shortcuts, as game code drives it.
#include "Game/Foundation/EngineNames.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Windows/DialogShortcuts.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/UI/Windows/SharedWindowFixtures.h"
#include "Tests/Game/UI/Windows/WindowTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"

using namespace Game;
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;

namespace
{
class MessageBoxTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        scene = WindowFixtures::MakeMessageBox(canvas);
        box = scene.box;
        manager->RegisterWindow(box);
        MessageBoxWindow::ServerClock = [this] { return now; };
    }
    void TearDown() override
    {
        MessageBoxWindow::ServerClock = nullptr;
        WindowTest::TearDown();
    }
    bool Active(const Ref<Component>& c) { return c->get_gameObject()->get_activeSelf(); }
    bool Shown() { return manager->IsWindowShown(1); }
    std::string TextOf(const Ref<Text>& t) { return t->get_text()->ToUtf8(); }
    void Press(int layout, int index) { scene.buttons[layout][index]->Press(); }
    Ref<Sprite> Icon() { return UITest::MakeSprite(4, 4, Rect::Make(0, 0, 4, 4)); }
    Ref<Slider> AmountSlider() { return box->amountSlider; }

    WindowFixtures::MessageBoxScene scene;
    Ref<MessageBoxWindow> box;
    System::DateTime now = System::DateTime::FromTicks(638000000000000000LL, System::DateTimeKind::Local);
};
} // namespace

TEST_F(MessageBoxTest, ElementsAreFoundByNameUnderTheirLayouts)
{
    EXPECT_TRUE(box->amountSlider);
    EXPECT_EQ(box->itemsContent->get_transform()->get_parent()->get_gameObject()->get_name()->ToUtf8(), "MsgItems");
    ASSERT_EQ(box->itemSlots->GetLength(), 2);
    EXPECT_EQ((*box->itemSlots)[1]->get_gameObject()->get_name()->ToUtf8(), "ItemSlot1");
    EXPECT_TRUE((*box->itemIcons)[1]);
    EXPECT_TRUE(box->itemAmountIcon1);
    EXPECT_EQ(box->checkBoxItem.closeButton.Get(), scene.buttons[5][0].Get());
    EXPECT_TRUE(box->checkBoxItem.checkBox);
    EXPECT_EQ(box->input.title->get_transform()->get_parent()->get_gameObject()->get_name()->ToUtf8(), "MsgInput");
    EXPECT_EQ(box->input.button1.Get(), scene.buttons[6][1].Get());
    EXPECT_EQ(box->GetButton2Home().x, box->plainButton2Rect->get_localPosition().x);
    EXPECT_EQ(box->GetWindowId(), 1);
    EXPECT_FALSE(box->CachedGameObject()->get_activeSelf());
}

TEST_F(MessageBoxTest, TwoButtonsHideTheMiddleOneAndCentreTheSecondThreeButtonsRestoreThem)
{
    const Vector3 home = box->GetButton2Home();
    GameUtil::ShowDialog(S("Title"), S("Body"), Note("close"), 1, Note("ok"), 2, String::Empty(), 4);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Active(box->plainRoot));
    EXPECT_FALSE(Active(box->amountRoot));
    EXPECT_FALSE(Active(box->plainButton1));
    EXPECT_EQ(box->plainButton2Rect->get_localPosition().x, 0.0f);
    EXPECT_EQ(box->plainButton2Rect->get_localPosition().y, home.y);
    EXPECT_EQ(TextOf(box->plainButton2Label), "OK");
    EXPECT_EQ(TextOf(box->plainTitle), "Title");
    EXPECT_EQ(box->plainContent->get_alignment(), 4);

    GameUtil::ShowDialog3(S("Three"), S("Body"), nullptr, 0, Note("one"), 7, String::Empty(), Note("two"), 8, S("Go"), 4);
    EXPECT_TRUE(Active(box->plainButton1));
    EXPECT_EQ(box->plainButton2Rect->get_localPosition().x, home.x);
    EXPECT_EQ(TextOf(box->plainButton1Label), "Cancel");
    EXPECT_EQ(TextOf(box->plainButton2Label), "Go");
    Press(1, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"one:7"});
    EXPECT_TRUE(box->IsCloseRequested());
    EXPECT_TRUE(Shown()); // closes on the next frame
    box->Update();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(box->PlainBinding(1)->GetTag(), -1);
    EXPECT_FALSE(box->PlainBinding(1)->onClickWithTag);
    EXPECT_EQ(TextOf(box->plainButton2Label), "OK"); // labels back to their defaults
}

TEST_F(MessageBoxTest, AHandlerThatShowsANewMessageKeepsTheBoxOpen)
{
    Ref<GameObjectEventHandler> again = GameObjectEventHandler::New([this](GameObjectRef sender, int32_t tag) {
        calls.push_back("again:" + std::to_string(tag));
        EXPECT_EQ(sender.Get(), box->CachedGameObject().Get());
        GameUtil::ShowDialog(S("Second"), S("Body"), nullptr, 0, Note("second"), 3, String::Empty(), 4);
        GameUtil::HideMessageBoxCloseButton();
    });
    GameUtil::ShowDialog(S("First"), S("Body"), nullptr, 0, again, 9, String::Empty(), 4);
    Press(1, 2);
    EXPECT_FALSE(box->IsCloseRequested());
    EXPECT_TRUE(Active(box->plainClose)); // shown again after the click
    box->Update();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(TextOf(box->plainTitle), "Second");
    Press(1, 2);
    box->Update();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(calls, (std::vector<std::string>{"again:9", "second:3"}));
}

TEST_F(MessageBoxTest, TheBoxComesInFrontOfTheWindowsLoadedAfterIt)
{
    // Two windows of the box's layer, loaded after it, one of them shown.
    Ref<GameObject> shownLater = UITest::MakeUIObject("Wn018Later", scene.root->get_transform()->get_parent()->get_gameObject(),
                                                      Rect::Make(0, 0, 960, 540));
    UITest::MakeUIObject("Wn127Later", scene.root->get_transform()->get_parent()->get_gameObject(), Rect::Make(0, 0, 960, 540));
    Ref<Transform> layer = scene.root->get_transform()->get_parent();
    const int32_t last = layer->get_childCount() - 1;
    ASSERT_LT(box->get_transform()->GetSiblingIndex(), last);
    GameUtil::ShowDialog(S("Title"), S("Body"), nullptr, 0, Note("ok"), 2, String::Empty(), 4);
    EXPECT_EQ(box->get_transform()->GetSiblingIndex(), last);
    // A message replaced while the box is shown brings it back in front of a window opened meanwhile.
    shownLater->get_transform()->SetAsLastSibling();
    GameUtil::ShowSliderDialog(S("T"), S("{0}"), 1, 5, 2, Note("x"), Note("y"), S(""));
    EXPECT_EQ(box->get_transform()->GetSiblingIndex(), last);
    EXPECT_TRUE(Shown());
}

TEST_F(MessageBoxTest, ABoxOfWordsShowsWithoutATitleAndOneWithoutWordsStaysAway)
{
    LogCapture log;
    GameUtil::ShowDialog(String::Empty(), String::Empty(), nullptr, 0, Note("ok"), 5, String::Empty(), 4);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(box->PlainBinding(2)->GetTag(), 5); // the buttons were set before the content refused
    EXPECT_TRUE(log.Contains("MessageBoxWindow: a box with neither a title nor words is not shown"));
    GameUtil::ShowInputDialog(nullptr, S("hint"), S("note"), S(""), 4, nullptr, 0, nullptr, 0, S(""));
    EXPECT_FALSE(Shown());

    // A question without a title (the guide's whether to skip it) shows, its title empty.
    GameUtil::ShowDialog(nullptr, S("Skip the guide?"), nullptr, 0, Note("ok"), 5, String::Empty(), 4);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(TextOf(box->plainTitle), "");
    EXPECT_EQ(TextOf(box->plainContent), "Skip the guide?");
}

// A dialog a tap asks for before the box is loaded is not dropped: it waits for the load that the
// UI manager starts, and shows once the box is there; no handler runs before.
TEST_F(MessageBoxTest, ADialogAskedForBeforeTheBoxIsLoadedShowsOnceItIsThere)
{
    LogCapture log;
    ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(scene.root.Get()));
    EXPECT_FALSE(GameUtil::GetMessageBox());
    GameUtil::ShowDialog(S("Reset"), S("Reset every talent?"), Note("x"), 0, Note("y"), 3, S("Reset"), 4);
    GameUtil::CloseMessageBox();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("GameUtil: window 1 is not loaded yet: the dialog waits for it"));
    EXPECT_EQ(manager->WaitingCalls(), 1u);

    // The load brings the box (here: registered as a loader registers it).
    scene = WindowFixtures::MakeMessageBox(canvas);
    box = scene.box;
    manager->RegisterWindow(box);
    for (int frame = 0; frame < 10 && manager->WaitingCalls() > 0; ++frame)
        UITest::Frame();
    EXPECT_EQ(manager->WaitingCalls(), 0u);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TextOf(box->plainTitle), "Reset");
    EXPECT_EQ(TextOf(box->plainContent), "Reset every talent?");
    EXPECT_EQ(box->PlainBinding(2)->GetTag(), 3);
    EXPECT_TRUE(calls.empty());
}

// A prefab keeps the layouts it does not show hidden; the check-box and input layouts, which no field
// of the prefab names, are still found under the box.
TEST_F(MessageBoxTest, TheHiddenCheckBoxAndInputLayoutsAreFoundUnderTheBox)
{
    const Ref<GameObject> check = box->checkBoxItem.root->get_gameObject(), input = box->input.root->get_gameObject();
    check->SetActive(false);
    input->SetActive(false);
    box->checkBoxItem.root = nullptr;
    box->input.root = nullptr;
    box->BindElements();
    ASSERT_TRUE(box->checkBoxItem.root);
    ASSERT_TRUE(box->input.root);
    EXPECT_EQ(box->checkBoxItem.root->get_gameObject().Get(), check.Get());
    EXPECT_EQ(box->input.root->get_gameObject().Get(), input.Get());
}

// A box whose layout is missing from its prefab is not shown as its shade alone (which would take
// every touch with nothing to press): it stays as it was, and a notice says the box cannot open.
TEST_F(MessageBoxTest, ABoxWithoutTheLayoutAskedForStaysAsItWasAndANoticeSaysSo)
{
    LogCapture log;
    WindowFixtures::NoticeScene notices = WindowFixtures::MakeNoticeWindow(canvas);
    manager->RegisterWindow(notices.window);
    Game::ConfigTables::GetTextTable()->Add(Ui::UIManager::kCouldNotOpenText, S("This window cannot be opened now."));
    ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(box->itemAmountRoot->get_gameObject().Get()));
    GameUtil::ShowItemAmountDialog(S("Buy"), S("{0}"), 1, 5, 1, S("Price"), S(""), Icon(), nullptr, S("240"), S(""), nullptr,
                                   Note("confirm"), S("OK"), nullptr);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(log.Count("MessageBoxWindow: the box has no layout 4"), 1);
    EXPECT_EQ(notices.window->QueuedTips(), 1);

    // Over a box already shown the box keeps its layout and its buttons.
    GameUtil::ShowDialog(S("Title"), S("Body"), nullptr, 0, Note("ok"), 0, String::Empty(), 4);
    ASSERT_TRUE(Shown());
    GameUtil::ShowItemAmountDialog(S("Buy"), S("{0}"), 1, 5, 1, S("Price"), S(""), Icon(), nullptr, S("240"), S(""), nullptr,
                                   Note("confirm"), S("OK"), nullptr);
    EXPECT_TRUE(Active(box->plainRoot));
    Press(1, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"ok:0"}));
}

TEST_F(MessageBoxTest, MiddleLeftContentIsAsWideAsItsTextUntilTheClose)
{
    const float width = box->GetContentWidth();
    EXPECT_EQ(width, 300.0f);
    GameUtil::ShowDialog(S("T"), S("ABABAB"), nullptr, 0, nullptr, 0, String::Empty(), 3);
    EXPECT_EQ(box->plainContent->get_rectTransform()->get_sizeDelta().x, box->plainContent->get_preferredWidth() + 4.0f);
    EXPECT_NE(box->plainContent->get_rectTransform()->get_sizeDelta().x, width);
    GameUtil::CloseMessageBox();
    box->Update();
    EXPECT_EQ(box->plainContent->get_rectTransform()->get_sizeDelta().x, width);
}

TEST_F(MessageBoxTest, ALongSentenceWrapsAndTheBoxGrowsToHoldItUntilTheClose)
{
    Ref<RectTransform> content = box->plainContent->get_rectTransform();
    Ref<RectTransform> countdown = UITest::RectOf(box->countdownText->get_gameObject());
    Ref<RectTransform> title = UITest::RectOf(box->plainTitle->get_gameObject());
    const Vector2 laidOut = box->plainRoot->get_sizeDelta();
    const float above = countdown->get_anchoredPosition().y, below = title->get_anchoredPosition().y;
    // A short text keeps the box as it is.
    GameUtil::ShowDialog(S("T"), S("AB"), nullptr, 0, nullptr, 0, String::Empty(), 4);
    EXPECT_EQ(box->plainRoot->get_sizeDelta().y, laidOut.y);
    GameUtil::CloseMessageBox();
    box->Update();

    std::string sentence;
    for (int i = 0; i < 600; ++i)
        sentence += "ABAB";
    for (int32_t alignment : {4, 3})
    {
        GameUtil::ShowDialog(S("T"), S(sentence.c_str()), nullptr, 0, nullptr, 0, String::Empty(), alignment);
        const float growth = box->plainRoot->get_sizeDelta().y - laidOut.y;
        EXPECT_GT(growth, 0.0f) << alignment;
        // The text area holds the sentence, no wider than laid out; what is above moves up, what is
        // below moves down, by half the growth each.
        EXPECT_LE(content->get_sizeDelta().x, box->GetContentWidth()) << alignment;
        EXPECT_GE(content->get_rect().m_Height + 1.0f, box->plainContent->get_preferredHeight()) << alignment;
        EXPECT_EQ(countdown->get_anchoredPosition().y, above + growth * 0.5f) << alignment;
        EXPECT_EQ(title->get_anchoredPosition().y, below - growth * 0.5f) << alignment;
        GameUtil::CloseMessageBox();
        box->Update();
        EXPECT_EQ(box->plainRoot->get_sizeDelta().y, laidOut.y) << alignment;
        EXPECT_EQ(countdown->get_anchoredPosition().y, above) << alignment;
        EXPECT_EQ(title->get_anchoredPosition().y, below) << alignment;
    }
}

TEST_F(MessageBoxTest, ATimedMessageCountsDownAndClicksItsButtonWhenTheTimeIsUp)
{
    GameUtil::ShowTimedDialog(S("T"), S("B"), 1, 30, Note("close"), 0, Note("timeout"), 4, String::Empty(), S("Closes in {0}"), 4);
    EXPECT_TRUE(box->IsTimed());
    EXPECT_TRUE(Active(box->countdownText));
    EXPECT_EQ(box->GetAutoClickIndex(), 2);
    box->SetAutoClickIndex(3); // out of range: unchanged
    EXPECT_EQ(box->GetAutoClickIndex(), 2);
    box->Update();
    EXPECT_EQ(TextOf(box->countdownText), "Closes in 01:30");
    now = now.AddSeconds(1);
    box->Update();
    EXPECT_EQ(TextOf(box->countdownText), "Closes in 01:29");
    now = now.AddSeconds(89);
    box->Update();
    EXPECT_TRUE(calls.empty()); // the end itself has not passed yet
    now = now.AddSeconds(1);
    box->Update();
    EXPECT_EQ(calls, std::vector<std::string>{"timeout:4"});
    EXPECT_FALSE(Shown()); // closed in the same frame
    EXPECT_FALSE(box->IsTimed());
    EXPECT_EQ(box->GetAutoClickIndex(), 0);
    EXPECT_TRUE(String::IsNullOrEmpty(box->GetCountdownFormat()));

    // Three buttons, timed in minutes; an hour or more shows only the minutes component.
    GameUtil::ShowDialog3Ex(S("T"), S("B"), 0, nullptr, 0, nullptr, 0, S(""), nullptr, 0, S(""), S(""), 1, 4);
    EXPECT_FALSE(box->IsTimed());
    EXPECT_FALSE(Active(box->countdownText));
    GameUtil::ShowDialog3Ex(S("T"), S("B"), 65, nullptr, 0, Note("one"), 1, S(""), nullptr, 0, S(""), S(""), 1, 4);
    box->Update();
    EXPECT_EQ(TextOf(box->countdownText), "05:00");
    now = now.AddMinutes(65.5);
    box->Update();
    EXPECT_EQ(calls.back(), "one:1");
}

TEST_F(MessageBoxTest, ItemSlotsCentreTheFirstWithoutASecondIconAndKeepOldTextsForEmptyOnes)
{
    const Vector3 home0 = (*box->itemSlots)[0]->get_localPosition();
    const Vector3 pos1 = (*box->itemSlots)[1]->get_localPosition();
    Ref<Sprite> icon = Icon();
    GameUtil::ShowIconDialog(S("Items"), S("Take them"), S("Gold"), icon, S("10"), S("Wood"), icon, S("5"), Note("x"), 1,
                             nullptr, 0, S(""), Note("ok"), 2, S(""));
    EXPECT_TRUE(Active(box->itemsRoot));
    EXPECT_FALSE(Active(box->plainRoot));
    EXPECT_TRUE(Active((*box->itemSlots)[1]));
    EXPECT_EQ((*box->itemSlots)[0]->get_localPosition().x, home0.x);
    EXPECT_FALSE(Active(box->itemsButton1)); // no handler for the middle button
    EXPECT_EQ((*box->itemIcons)[0]->get_sprite().Get(), icon.Get());

    GameUtil::ShowIconDialog(S("Items"), S(""), S("Iron"), icon, S(""), S(""), nullptr, S(""), nullptr, 0, Note("mid"), 3,
                             S(""), nullptr, 0, S(""));
    EXPECT_FALSE(Active((*box->itemSlots)[1]));
    EXPECT_EQ((*box->itemSlots)[0]->get_localPosition().x, (home0.x + pos1.x) * 0.5f);
    EXPECT_EQ(TextOf(box->itemsContent), "Take them");
    EXPECT_EQ(TextOf((*box->itemNames)[0]), "Iron");
    EXPECT_EQ(TextOf((*box->itemCounts)[0]), "10");
    EXPECT_TRUE(Active(box->itemsButton1));
    Press(3, 1);
    box->Update();
    EXPECT_EQ(calls, std::vector<std::string>{"mid:3"});
    EXPECT_FALSE(Shown());
}

TEST_F(MessageBoxTest, TheAmountSliderStartsClampedStepsWithinItsRangeAndReportsItsValue)
{
    struct Case
    {
        int32_t start, expected;
    };
    for (Case c : {Case{0, 1}, Case{99, 10}, Case{4, 4}})
    {
        GameUtil::ShowSliderDialog(S("Amount"), S("{0} pieces"), 1, 10, c.start, Note("x"), Note("ok"), S(""));
        EXPECT_EQ(AmountSlider()->get_value(), float(c.expected)) << c.start;
        EXPECT_EQ(TextOf(box->amountValue), std::to_string(c.expected) + " pieces");
    }
    GameUtil::ShowSliderDialog(S("Amount"), S("{0}"), 1, 10, 2, Note("x"), Note("ok"), S(""));
    box->StepAmount(false);
    box->StepAmount(false);
    EXPECT_EQ(AmountSlider()->get_value(), 1.0f);
    EXPECT_EQ(TextOf(box->amountValue), "1");
    box->StepAmount(true);
    EXPECT_EQ(TextOf(box->amountValue), "2");
    EXPECT_EQ(TextOf(box->amountButton1Label), "OK");
    Press(2, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"ok:2"});
    box->Update();
    EXPECT_FALSE(Shown());

    // An empty value format shows the box's own title and format.
    GameUtil::ShowSliderDialog(S("Ignored"), String::Empty(), 0, 3, 3, nullptr, nullptr, S(""));
    EXPECT_EQ(box->amountTitle->get_text()->ToUtf8(), String::New(MessageBoxWindow::kAmountTitle)->ToUtf8());
    EXPECT_EQ(TextOf(box->amountValue), "3");
}

TEST_F(MessageBoxTest, ItemAmountStepsReportToTheThirdHandlerAndLeaveTheBoxOpen)
{
    Ref<Sprite> icon = Icon();
    GameUtil::ShowItemAmountDialog(S("Exchange"), S("x{0}"), 1, 5, 1, S("Gold"), S("Gem"), icon, icon, S("100"), S("1"),
                                   Note("close"), Note("ok"), S(""), Note("step"));
    EXPECT_TRUE(Active(box->itemAmountRoot));
    box->StepItemAmount(true);
    box->StepItemAmount(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"step:2", "step:3"}));
    EXPECT_FALSE(box->IsCloseRequested());
    GameUtil::SetItemAmountCounts(S("300"), S(""));
    EXPECT_EQ(TextOf(box->itemAmountCount0), "300");
    EXPECT_EQ(TextOf(box->itemAmountCount1), "1");
    EXPECT_EQ(TextOf(box->itemAmountValue), "x3");
    Press(4, 1);
    EXPECT_EQ(calls.back(), "ok:3");
    box->Update();
    EXPECT_FALSE(Shown());
    // Without a second icon the first slot is centred.
    GameUtil::ShowItemAmountDialog(S("Exchange"), S("x{0}"), 1, 5, 1, S(""), S(""), icon, nullptr, S(""), S(""), nullptr,
                                   nullptr, S(""), nullptr);
    EXPECT_FALSE(Active(box->itemAmountSlot1));
}

// However the slider moves (a drag, a tap on its track: the slider's own value change), the value
// text follows it as a step's does, the item-amount box reports each value to its third handler as
// a step does, and OK sends the value the box shows.
TEST_F(MessageBoxTest, TheAmountBoxesShowAndSendWhatTheirSliderHolds)
{
    GameUtil::ShowSliderDialog(S("Amount"), S("{0} pieces"), 1, 49, 1, Note("x"), Note("ok"), S(""));
    box->StepAmount(true);
    AmountSlider()->set_value(14);
    EXPECT_EQ(TextOf(box->amountValue), "14 pieces");
    Press(2, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"ok:14"});
    box->Update();

    Ref<Sprite> icon = Icon();
    calls.clear();
    GameUtil::ShowItemAmountDialog(S("Buy"), S("Elixir {0} of up to 49"), 1, 49, 1, S("Price"), S(""), icon, nullptr,
                                   S("240"), S(""), Note("close"), Note("ok"), S(""), Note("step"));
    EXPECT_TRUE(calls.empty()) << "the set-up reported a value";
    for (int32_t i = 0; i < 40; ++i)
        box->StepItemAmount(true);
    EXPECT_EQ(TextOf(box->itemAmountValue), "Elixir 41 of up to 49");
    calls.clear();
    box->itemAmountSlider->set_value(34);
    EXPECT_EQ(TextOf(box->itemAmountValue), "Elixir 34 of up to 49");
    EXPECT_EQ(calls, std::vector<std::string>{"step:34"}) << "the price did not follow the drag";
    box->StepItemAmount(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"step:34", "step:33"})) << "a step reports once";
    Press(4, 1);
    EXPECT_EQ(calls.back(), "ok:33");
    box->Update();
    EXPECT_FALSE(Shown());
}

TEST_F(MessageBoxTest, CheckBoxButtonsAddAThousandWhileChecked)
{
    Ref<Sprite> icon = Icon();
    for (bool checked : {false, true})
    {
        calls.clear();
        for (int index : {0, 1, 2})
        {
            GameUtil::ShowCheckBoxItemDialog(S("Confirm"), S("Sure?"), S("Gold"), icon, S("3"), Note("b0"), 5, Note("b1"), 5,
                                             S(""), Note("b2"), 5, S(""));
            EXPECT_TRUE(Active(box->checkBoxItem.slotRoot));
            box->checkBoxItem.checkBox->set_checked(checked);
            Press(5, index);
            box->Update();
        }
        const std::string plus = checked ? "1005" : "5";
        EXPECT_EQ(calls, (std::vector<std::string>{"b0:5", "b1:" + plus, "b2:" + plus})) << checked;
    }
    EXPECT_EQ(TextOf(box->checkBoxItem.checkBoxLabel), "Do not ask again");
    // An empty check text hides the item row; the box starts unchecked.
    GameUtil::ShowCheckBoxItemDialog(S("Confirm"), S(""), S(""), nullptr, S(""), nullptr, 0, nullptr, 0, S(""), nullptr, 0, S(""));
    EXPECT_FALSE(Active(box->checkBoxItem.slotRoot));
    EXPECT_FALSE(box->checkBoxItem.checkBox->get_checked());
    EXPECT_FALSE(Active(box->checkBoxItem.button1));
}

// The input box reports what was typed. An empty field is refused in words with the box left open,
// sent empty where empty clears, or sent as the hint only where the hint is the current value: a
// prompt or caption is never sent as the person's words.
TEST_F(MessageBoxTest, AnInputReportsWhatWasTypedAndAnEmptyFieldAsItsRuleSays)
{
    RecordingGameUi ui;
    std::vector<std::string> got;
    Ref<TextInputHandler> record = TextInputHandler::New([&got](GameObjectRef, int32_t tag, Ref<String> text) {
        got.push_back(std::to_string(tag) + ":" + text->ToUtf8());
    });
    GameUtil::ShowInputDialog(S("Name"), S("Nameless"), S("Up to 8"), S(""), 8, record, 1, record, 2, S(""));
    EXPECT_TRUE(Active(box->input.root));
    EXPECT_EQ(box->input.input->get_characterLimit(), 8);
    EXPECT_EQ(TextOf(box->input.second), "Up to 8");
    ui.TakeMessageTexts();
    Press(6, 1);
    box->Update();
    EXPECT_TRUE(got.empty()) << "the hint is not sent as typed words";
    EXPECT_EQ(ui.TakeMessageTexts().size(), 1u) << "the refusal in words";
    EXPECT_TRUE(Shown()) << "the box stays open for typing";
    box->input.input->set_text(S("Bob"));
    Press(6, 1);
    box->Update();
    EXPECT_FALSE(Shown());
    struct Case
    {
        InputEmpty empty;
        const char* typed;
        const char* sent; // null: refused
    };
    const Case cases[] = {
        {InputEmpty::Refuse, "", nullptr},
        {InputEmpty::Refuse, "Shu", "Shu"},
        {InputEmpty::Clear, "", ""},
        {InputEmpty::Clear, "Dawn", "Dawn"},
        {InputEmpty::HintIsValue, "", "Nameless"},
        {InputEmpty::HintIsValue, "Bob", "Bob"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        Ref<String> sent;
        EXPECT_EQ(MessageBoxWindow::TakeEntry(S(c.typed), S("Nameless"), c.empty, sent), c.sent != nullptr);
        if (c.sent)
        {
            EXPECT_EQ(sent->ToUtf8(), c.sent);
        }
    }
    // A cleared notice goes out empty.
    GameUtil::ShowInputDialog(S("Notice"), S("No notice yet."), S(""), S(""), 8, nullptr, 0, record, 3, S(""),
                              InputEmpty::Clear);
    Press(6, 1);
    box->Update();
    EXPECT_EQ(got, (std::vector<std::string>{"2:Bob", "3:"}));
    EXPECT_EQ(box->input.input->get_characterLimit(), 0); // reset by the close
    EXPECT_EQ(TextOf(box->input.hint), "");
}

TEST_F(MessageBoxTest, TheLowerLayersDialogAndMessageReachTheWindows)
{
    Ui::InstallSharedWindows();
    bool pressed = false;
    Game::GameUtil::ShowDialog(S("Notice"), S("The network cannot be reached."), S("Retry"), [&pressed] { pressed = true; }, 4);
    Game::GameUtil::HideMessageBox();
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(Active(box->plainButton1));
    EXPECT_FALSE(Active(box->plainClose));
    EXPECT_EQ(TextOf(box->plainButton2Label), "Retry");
    Press(1, 2);
    box->Update();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(Shown());

    // The three-button box: button 1 without a handler only closes; button 2 runs its handler.
    int32_t presses = 0;
    Game::GameUtil::ShowDialog3(S("Notice"), S("Go there?"), S("Later"), nullptr, S("Go"), [&presses] { ++presses; }, 4);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Active(box->plainButton1));
    EXPECT_EQ(TextOf(box->plainButton1Label), "Later");
    EXPECT_EQ(TextOf(box->plainButton2Label), "Go");
    Press(1, 1);
    box->Update();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(presses, 0);
    Game::GameUtil::ShowDialog3(S("Notice"), S("Go there?"), S("Later"), nullptr, S("Go"), [&presses] { ++presses; }, 4);
    Press(1, 2);
    box->Update();
    EXPECT_EQ(presses, 1);
    Ui::UIManager::SetSharedWindows(nullptr);
}

TEST_F(MessageBoxTest, ATimedRequestBoxStaysOpenWithoutItsCloseButtonUntilItsCountdownPressesButtonOne)
{
    // A player request shows its timed three-button box and then hides the box's close button:
    // the box itself stays up and counting.
    Ui::InstallSharedWindows();
    std::vector<std::string> pressed;
    Game::GameUtil::ShowTimedDialog3(
        S("Request"), S("Ma asks you"), 1, [&pressed] { pressed.push_back("0"); }, S(""), [&pressed] { pressed.push_back("1"); }, S(""),
        [&pressed] { pressed.push_back("2"); }, 1, 4);
    Game::GameUtil::HideMessageBox();
    box->Update();
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(box->IsTimed());
    EXPECT_TRUE(Active(box->countdownText));
    EXPECT_EQ(TextOf(box->countdownText), "01:00");
    EXPECT_FALSE(Active(box->plainClose));
    EXPECT_TRUE(Active(box->plainButton1));
    EXPECT_TRUE(Active(box->plainButton2));
    now = now.AddSeconds(30);
    box->Update();
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(pressed.empty());
    now = now.AddSeconds(31);
    box->Update();
    EXPECT_EQ(pressed, std::vector<std::string>{"1"});
    EXPECT_FALSE(Shown());
    Ui::UIManager::SetSharedWindows(nullptr);
}

TEST_F(MessageBoxTest, TheLowerLayersSliderAndIconBoxesShowTheAmountAndItemsLayouts)
{
    Ui::InstallSharedWindows();
    // The slider box is the amount layout: button 1, with its label, hears the chosen value.
    int32_t chosen = 0;
    Game::GameUtil::ShowSliderDialog(S("Sell"), S("{0} pieces"), 1, 8, 3, S("Sell"), [&chosen](int32_t v) { chosen = v; });
    EXPECT_EQ(TextOf(box->amountValue), "3 pieces");
    EXPECT_EQ(TextOf(box->amountButton1Label), "Sell");
    box->StepAmount(true);
    Press(2, 1);
    box->Update();
    EXPECT_EQ(chosen, 4);
    EXPECT_FALSE(Shown());

    // The icon box is the items layout with one line: button 1 shows with its handler, button 2
    // confirms; without a button-1 handler only button 2 is offered.
    std::vector<std::string> pressed;
    Game::GameUtil::ShowIconDialog(S("Expand"), S("Five more places"), S("Gold"), 0, S("200"), S("Later"),
                                   [&pressed] { pressed.push_back("later"); }, S("Expand"), [&pressed] { pressed.push_back("expand"); });
    EXPECT_TRUE(Active(box->itemsRoot));
    EXPECT_TRUE(Active(box->itemsButton1));
    EXPECT_EQ(TextOf((*box->itemNames)[0]), "Gold");
    EXPECT_EQ(TextOf((*box->itemCounts)[0]), "200");
    Press(3, 1);
    box->Update();
    Game::GameUtil::ShowIconDialog(S("Expand"), S("Five more places"), S("Gold"), 0, S("200"), S(""), nullptr, S("Expand"),
                                   [&pressed] { pressed.push_back("expand"); });
    EXPECT_FALSE(Active(box->itemsButton1));
    Press(3, 2);
    box->Update();
    EXPECT_EQ(pressed, (std::vector<std::string>{"later", "expand"}));
    Ui::UIManager::SetSharedWindows(nullptr);
}

TEST_F(MessageBoxTest, TheLowerLayersCheckBoxShowsTheCostAndBothButtonsAndTellsTheTick)
{
    Ui::InstallSharedWindows();
    std::vector<std::string> pressed;
    CheckDialog cost;
    cost.title = S("Make up");
    cost.text = S("Make up a missed day?");
    cost.name = S("Price");
    cost.amount = S("200");
    cost.label1 = S("Cancel");
    cost.onButton1 = [&pressed] { pressed.push_back("cancel"); };
    cost.label2 = S("Buy");
    cost.onButton2 = [&pressed](bool checked) { pressed.push_back(checked ? "buy, ticked" : "buy"); };
    // Declining and buying, unticked and ticked: each closes the box.
    for (int32_t press : {1, 2, 2})
    {
        GameUtil::ShowCheckDialog(cost);
        EXPECT_TRUE(Active(box->checkBoxItem.root));
        EXPECT_TRUE(Active(box->checkBoxItem.slotRoot));
        EXPECT_TRUE(Active(box->checkBoxItem.button1));
        EXPECT_EQ(TextOf(box->checkBoxItem.title), "Make up");
        EXPECT_EQ(TextOf(box->checkBoxItem.slotName), "Price");
        EXPECT_EQ(TextOf(box->checkBoxItem.slotCount), "200");
        EXPECT_EQ(TextOf(box->checkBoxItem.button1Label), "Cancel");
        EXPECT_EQ(TextOf(box->checkBoxItem.button2Label), "Buy");
        box->checkBoxItem.checkBox->set_checked(pressed.size() == 2);
        Press(5, press);
        box->Update();
        EXPECT_FALSE(Shown());
    }
    EXPECT_EQ(pressed, (std::vector<std::string>{"cancel", "buy", "buy, ticked"}));

    // Without a button-1 handler the one button is the action.
    cost.onButton1 = nullptr;
    GameUtil::ShowCheckDialog(cost);
    EXPECT_FALSE(Active(box->checkBoxItem.button1));
    Press(5, 2);
    box->Update();
    EXPECT_EQ(pressed.back(), "buy");
    Ui::UIManager::SetSharedWindows(nullptr);
}
