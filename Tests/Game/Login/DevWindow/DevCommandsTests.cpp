// The developer commands: their parse rules, the request bytes exchanged with the test game
// server, the log lines, the hints and the windows they open.

#include "Game/Data/ConfigTables.h"
#include "Game/Login/DevWindow/DevCommands.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Game/Login/DevWindow/DevServerSupport.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/TestGameServer/TestGameServer.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::String;

class DevCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        ASSERT_NO_FATAL_FAILURE(DevTest::ConnectToServer(server));
    }
    void TearDown() override
    {
        DevTest::Disconnect(server);
    }
    std::vector<Tools::Bytes> Sent(uint8_t main, uint8_t sub, int count)
    {
        return NetTest::AwaitPayloads(server, main, sub, count, 2000);
    }
    static System::Ref<String> S(const char16_t* s) { return String::New(s); }

    Tools::TestGameServer server;
    RecordingGameUi ui;
    LogCapture log;
    DevCommands dev;
};

TEST_F(DevCommandsTest, DebugValuesAreSentAsAKindByteAndA32BitValue)
{
    struct Case
    {
        const char16_t* text;
        int kind;
        const char* logged; // nullptr: sent
    };
    for (Case c : {Case{u"12", 1, nullptr}, Case{u"-1", 1, nullptr}, Case{u"7", 2, nullptr},
                   Case{u"letters", 1, "The value is not a number."}, Case{u"4294967296", 2, "The value is not a number."},
                   Case{u"", 1, "No value was entered."}})
    {
        dev.valueInput = S(c.text);
        c.kind == 1 ? dev.SendDebugValueKind1() : dev.SendDebugValueKind2();
        if (c.logged)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        }
    }
    EXPECT_EQ(Sent(250, 3, 3), (std::vector<Tools::Bytes>{{1, 12, 0, 0, 0}, {1, 0xFF, 0xFF, 0xFF, 0xFF}, {2, 7, 0, 0, 0}}));
}

TEST_F(DevCommandsTest, ServerSwitchesSendTheirNewStateAndRecolourTheirMarks)
{
    dev.ToggleServerSwitchA();
    EXPECT_EQ(dev.switchAColour, (ZorvoEngine::Color{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1}));
    dev.ToggleServerSwitchA();
    EXPECT_EQ(dev.switchAColour, (ZorvoEngine::Color{0, 0, 0, 1}));
    dev.ToggleServerSwitchB();
    EXPECT_EQ(Sent(5, 201, 2), (std::vector<Tools::Bytes>{{1}, {0}}));
    EXPECT_EQ(Sent(5, 200, 1), (std::vector<Tools::Bytes>{{1}}));
}

TEST_F(DevCommandsTest, StrictParsesEndTheCommandWithoutSending)
{
    for (const char16_t* text : {u"70000", u"x", u"", u"513"})
    {
        dev.thirdInput = S(text);
        dev.SendModule4Sub118();
    }
    EXPECT_EQ(Sent(4, 118, 1), (std::vector<Tools::Bytes>{{1, 2}}));
    dev.textIdInput = S(u"5");
    dev.PreviewTextOfId();
    EXPECT_EQ(dev.previewTextA->ToUtf8(), "Five");
    dev.textIdInput = S(u"five");
    dev.PreviewTextOfId();
    EXPECT_EQ(dev.previewTextA->ToUtf8(), "Five");
    dev.thirdInput = S(u"typed");
    dev.PreviewInputText();
    EXPECT_EQ(dev.previewTextA->ToUtf8(), "typed");
    EXPECT_EQ(dev.previewTextB->ToUtf8(), "typed");
    dev.valueInput = S(u"5");
    dev.LogTextOfId();
    EXPECT_TRUE(log.Contains("Five"));
}

TEST_F(DevCommandsTest, WindowCommandsAskForMissingInputsThenCloseThemselvesAndOpen)
{
    ui.shown.insert(999);
    dev.valueInput = S(u"3");
    dev.OpenWindow80(); // the second input is empty
    EXPECT_EQ(dev.secondInput->ToUtf8(), "second value");
    dev.OpenWindow80(); // still the hint
    EXPECT_TRUE(ui.events.empty());
    dev.secondInput = S(u"x");
    dev.thirdInput = S(u"9");
    dev.OpenWindow80();
    ASSERT_EQ(ui.events.size(), 2u);
    EXPECT_EQ(ui.events[0].kind, RecordingGameUi::WindowEvent::kClose);
    EXPECT_EQ(ui.events[0].id, 999);
    EXPECT_EQ(ui.events[1].kind, RecordingGameUi::WindowEvent::kNavigate);
    EXPECT_EQ(ui.events[1].id, 80);
    EXPECT_EQ(ui.events[1].params, (std::vector<int32_t>{3, 0, 9}));

    ui.events.clear();
    dev.valueInput = String::Empty();
    dev.OpenWindow138();
    EXPECT_EQ(dev.valueInput->ToUtf8(), "page");
    EXPECT_TRUE(ui.events.empty());
    dev.OpenWindow113();
    dev.OpenWindow106();
    dev.OpenWindow48(4);
    std::vector<std::pair<int32_t, std::vector<int32_t>>> opened;
    for (const RecordingGameUi::WindowEvent& e : ui.events)
        if (e.kind == RecordingGameUi::WindowEvent::kNavigate)
            opened.push_back({e.id, e.params});
    EXPECT_EQ(opened, (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{113, {1}}, {106, {255}}, {48, {4}}}));
}

TEST_F(DevCommandsTest, TheRoleSlotsCommandOpensWindow12OnTheCategoryCutToAByte)
{
    ui.shown.insert(999);
    dev.valueInput = String::Empty();
    dev.OpenWindow12();
    EXPECT_EQ(dev.valueInput->ToUtf8(), "category");
    dev.OpenWindow12(); // still the hint
    EXPECT_TRUE(ui.events.empty());
    dev.valueInput = S(u"357");
    dev.OpenWindow12();
    ASSERT_EQ(ui.events.size(), 2u);
    EXPECT_EQ(ui.events[0].kind, RecordingGameUi::WindowEvent::kClose);
    EXPECT_EQ(ui.events[1].kind, RecordingGameUi::WindowEvent::kNavigate);
    EXPECT_EQ(ui.events[1].id, 12);
    EXPECT_EQ(ui.events[1].params, (std::vector<int32_t>{1, 101}));
    EXPECT_EQ(Win12Ctrl::Instance()->selectedCategory, 101);
}
} // namespace
} // namespace Game
