// The player request prompt, the text entry and the showcase queue against the test server: the
// answers and texts they send byte for byte, the boxes and windows they show.

#include "Game/Login/SettingsStore.h"
#include "Game/Module4/Mod4Sub141Ctrl.h"
#include "Game/Module4/Win86Ctrl.h"
#include "Game/Module4/Win93Ctrl.h"
#include "Game/UI/GameUi.h"
#include "Tests/Support/GameReplies/ReplyExchange.h"

namespace Game
{
using Tools::Bytes;
using Tools::ByteWriter;

class PromptTest : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        ReplyExchangeTest::SetUp();
        SettingsStore::Instance()->SetOption12(true);
        UseTexts({500, 501, 502, 503});
    }
    void TearDown() override
    {
        SettingsStore::Instance()->SetOption12(false);
        ReplyExchangeTest::TearDown();
    }
    // A request of another player: title 500, body 50x, the value, name "Ma", the kind and its fields.
    static Bytes Request(uint32_t body, uint32_t value, uint8_t kind, const Bytes& fields = {})
    {
        return ByteWriter().U32(500).U32(body).U32(value).Str("Ma").U8(kind).Raw(fields);
    }
};

TEST_F(PromptTest, ARequestIsAskedInATimedBoxAndEachButtonSendsItsAnswer)
{
    struct Case
    {
        int button; // 1 is the one the countdown clicks: the refusal
        uint8_t code;
    } cases[] = {{0, 2}, {1, 1}, {2, 3}};
    int n = 0;
    for (const Case& c : cases)
    {
        ui.dialogs.clear();
        ui.shown.clear();
        Deliver(4, 140, Request(501, 70 + c.button, 2));
        ASSERT_EQ(ui.dialogs.size(), 1u);
        const RecordingGameUi::Dialog d = ui.dialogs[0];
        EXPECT_EQ(d.title, "T500");
        EXPECT_EQ(d.minutes, Mod4Sub141Ctrl::kPromptMinutes);
        EXPECT_EQ(d.autoClick, 1) << "the countdown refuses";
        if (c.button == 0)
            d.onButton1();
        else if (c.button == 1)
            d.onButton();
        else
            d.onButton0();
        EXPECT_EQ(Sent(4, 141, ++n), (Bytes{c.code, uint8_t(70 + c.button), 0, 0, 0, 2})) << "button " << c.button;
    }
}

TEST_F(PromptTest, ANewerRequestRefusesTheOpenOneWithTheOpenOnesOwnFields)
{
    // Kind 3 carries an extra number, which its answer repeats.
    Deliver(4, 140, Request(503, 11, 3, ByteWriter().U16(0x0405).U8(1).Str("x")));
    ui.shown.clear();
    Deliver(4, 140, Request(501, 22, 2));
    EXPECT_EQ(Sent(4, 141, 1), (Bytes{2, 11, 0, 0, 0, 3, 0x05, 0x04}));
    ASSERT_EQ(ui.dialogs.size(), 2u);
    ui.dialogs[1].onButton1();
    EXPECT_EQ(Sent(4, 141, 2), (Bytes{2, 22, 0, 0, 0, 2}));
    // With the option off every request is refused at once, with its own value and kind.
    SettingsStore::Instance()->SetOption12(false);
    Deliver(4, 140, Request(501, 33, 1, ByteWriter().U16(7).U8(0)));
    EXPECT_EQ(Sent(4, 141, 3), (Bytes{2, 33, 0, 0, 0, 1}));
    EXPECT_EQ(ui.dialogs.size(), 2u);
}

TEST_F(PromptTest, ResultsShowTheirTextsOrTheSharedRefusal)
{
    UseText(600, "T600({0})");
    Deliver(4, 141, ByteWriter().U8(2).U8(2).Str("Zhang").U32(600));
    Deliver(4, 141, ByteWriter().U8(2).U8(21).U32(502));
    Deliver(4, 141, ByteWriter().U8(2).U8(1));
    Deliver(4, 141, ByteWriter().U8(2).U8(99));
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T600(Zhang)", "7:T502", "7:That could not be done."}));
}

TEST_F(PromptTest, TheTextEntrySendsItsTextsUnlessTheyAreEmpty)
{
    UseTexts({Win93Ctrl::kEmptyText});
    Win93Ctrl* entry = Win93Ctrl::Instance();
    entry->SendTexts(2);
    entry->SendSingle();
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"7:T38228", "7:T38228"}));
    entry->text1 = System::String::Empty();
    entry->text2 = System::String::New("Go");
    entry->SendTexts(3);
    EXPECT_EQ(Sent(1, 100), (ByteWriter().U16(3).Str("").Str("Go").Data()));
    entry->text1 = System::String::New("Hi");
    entry->SendSingle();
    EXPECT_EQ(Sent(4, 167), (ByteWriter().Str("Hi").Data()));
    entry->Open(4);
    EXPECT_EQ(ui.events.back().id, Win93Ctrl::kWindow);
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{4}));
}

TEST_F(PromptTest, TheShowcaseShowsEachQueuedEntryOnceThenCloses)
{
    Win86Ctrl* showcase = Win86Ctrl::Instance();
    showcase->Add(30, 9);
    showcase->Add(31, 2);
    showcase->ShowNext();
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{30, 9}));
    showcase->OnShowDone();
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{31, 2}));
    showcase->OnShowDone();
    EXPECT_EQ(ui.events.back().kind, RecordingGameUi::WindowEvent::kClose);
    EXPECT_FALSE(showcase->queueRunning);
    EXPECT_TRUE(showcase->queue.empty());
    // A single show of an id that is not queued runs its own callback once.
    int done = 0;
    showcase->Show(40, [&] { ++done; });
    EXPECT_EQ(ui.events.back().params, (std::vector<int32_t>{40, Win86Ctrl::kPlain}));
    showcase->OnShowDone();
    showcase->OnShowDone();
    EXPECT_EQ(done, 1);
}
} // namespace Game
