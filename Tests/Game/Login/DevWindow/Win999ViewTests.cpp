// Window 999 on its widgets: the inputs' texts reach the commands, hints come back into the inputs,
// previews into the texts and the switches' colours onto their marks; the text-id input previews
// when its editing ends.

#include "Game/Data/ConfigTables.h"
#include "Game/Login/DevWindow/Win999View.h"
#include "Game/Network/NetManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Login/DevWindow/DevServerSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::InputField;
using ZorvoEngine::UI::Text;

class Win999ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ASSERT_NO_FATAL_FAILURE(DevTest::ConnectToServer(server));
        canvas = UITest::MakeCanvas("DevCanvas");
        Ref<GameObject> root = Node("Wn999DevCommands");
        view = root->AddComponent<Win999View>();
        view->switchAMark = Node("SwitchA")->AddComponent<ZorvoEngine::UI::Image>();
        view->switchBMark = Node("SwitchB")->AddComponent<ZorvoEngine::UI::Image>();
        view->switchAMark->set_color(ZorvoEngine::Color{0.5f, 0.5f, 0.5f, 1});
        view->valueInput = Input("Value");
        view->secondInput = Input("Second");
        view->thirdInput = Input("Third");
        view->textIdInput = Input("TextId");
        view->previewTextA = Node("PreviewA")->AddComponent<Text>();
        view->previewTextB = Node("PreviewB")->AddComponent<Text>();
        view->Setup();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        DevTest::Disconnect(server);
    }
    Ref<GameObject> Node(const char* name) { return UITest::MakeUIObject(name, canvas, ZorvoEngine::Rect::Make(0, 0, 200, 40)); }
    Ref<InputField> Input(const char* name)
    {
        Ref<GameObject> go = Node(name);
        go->AddComponent<ZorvoEngine::UI::Image>();
        Ref<Text> label = UITest::MakeUIObject("Text", go, ZorvoEngine::Rect::Make(0, 0, 200, 40))->AddComponent<Text>();
        Ref<InputField> field = go->AddComponent<InputField>();
        field->set_textComponent(label);
        return field;
    }
    static std::string TextOf(const Ref<InputField>& f) { return f->get_text() ? f->get_text()->ToUtf8() : ""; }
    static std::string TextOf(const Ref<Text>& t) { return t->get_text() ? t->get_text()->ToUtf8() : ""; }

    Tools::TestGameServer server;
    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win999View> view;
};

TEST_F(Win999ViewTest, SwitchesSendAndRecolourTheirMarksAndInputsReachTheCommands)
{
    const ZorvoEngine::Color off{0, 0, 0, 1};
    const ZorvoEngine::Color on{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    EXPECT_EQ(view->switchAMark->get_color(), off); // coloured at start-up
    view->ToggleServerSwitchA();
    EXPECT_EQ(view->switchAMark->get_color(), on);
    EXPECT_EQ(view->switchBMark->get_color(), off);

    view->valueInput->set_text(String::New(u"12"));
    view->SendDebugValueKind1();
    ASSERT_TRUE(server.WaitFor(250, 3, 1, 2000));
    ASSERT_TRUE(server.WaitFor(5, 201, 1, 2000));
    for (const Tools::ReceivedFrame& f : server.Received())
        if (f.main == 250)
            EXPECT_EQ(f.payload, (Tools::Bytes{1, 12, 0, 0, 0}));
        else
            EXPECT_EQ(f.payload, (Tools::Bytes{1}));
}

TEST_F(Win999ViewTest, HintsComeBackIntoTheInputsAndPreviewsIntoTheTexts)
{
    view->valueInput->set_text(String::New(u"3"));
    view->OpenWindow80(); // the second input is empty: it gets its hint and nothing opens
    EXPECT_EQ(TextOf(view->secondInput), String::New(DevCommands::kHintSecond)->ToUtf8());
    EXPECT_TRUE(ui.events.empty());

    view->thirdInput->set_text(String::New(u"hello"));
    view->PreviewInputText();
    EXPECT_EQ(TextOf(view->previewTextA), "hello");
    EXPECT_EQ(TextOf(view->previewTextB), "hello");

    // The text-id input previews its id's text when editing ends.
    view->textIdInput->set_text(String::New(u"5"));
    view->textIdInput->get_onSubmit()->Invoke(String::New(u"5"));
    EXPECT_EQ(TextOf(view->previewTextA), "Five");
    EXPECT_EQ(TextOf(view->previewTextB), "hello");
}
} // namespace
} // namespace Game
