// Window 54 with the event hub: one notice at a time, a bar that fills over its duration, and
// the two endings (run out: finished; cut short by a kind event: cancelled).

#include "Game/Login/Windows/TimedNoticeWindow.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using Event = RecordingGameUi::WindowEvent;

class TimedNoticeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        Win54Ctrl::Release();
        canvas = UITest::MakeCanvas("NoticeCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn054TimedNotice", canvas, ZorvoEngine::Rect::Make(0, 0, 400, 100));
        view = root->AddComponent<Win54View>();
        Ref<GameObject> slider = ZorvoEngine::UI::DefaultControlFactory::BuildSlider(ZorvoEngine::UI::DefaultControlSprites{});
        ZorvoEngine::UI::DefaultControlFactory::AttachTo(slider, root);
        view->progressBar = slider->GetComponent<ZorvoEngine::UI::Slider>();
        view->messageText = UITest::MakeUIObject("Message", root, ZorvoEngine::Rect::Make(0, 0, 400, 30))
                                ->AddComponent<ZorvoEngine::UI::Text>();
        view->Setup();
    }
    void TearDown() override
    {
        Tweening::Tweens::Update(100.0f);
        UITest::DestroyNow(canvas);
        Win54Ctrl::Release();
    }
    // The notice's request as the UI manager would run it: the window shows, then the opened event.
    // Its callbacks in the order its callers give them (the gathering, the event scripts' progress
    // action): the cancel first, then the done.
    Ref<TimedNotice> Start(float seconds)
    {
        Ref<TimedNotice> notice = System::New<TimedNotice>(
            String::New("Gathering herbs"), System::Action<>::New([this] { ++cancelled; }),
            System::Action<>::New([this] { ++finished; }), seconds);
        EXPECT_TRUE(Win54Ctrl::Instance()->Open(notice));
        view->Show(true);
        EventHub::Instance()->DispatchWindowEvent(WindowEvent{54, WindowAction::Opened, nullptr});
        return notice;
    }
    void Closed()
    {
        view->Show(false);
        EventHub::Instance()->DispatchWindowEvent(WindowEvent{54, WindowAction::Closed, nullptr});
    }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win54View> view;
    int finished = 0;
    int cancelled = 0;
};

TEST_F(TimedNoticeTest, ANoticeThatRunsOutFillsTheBarClosesTheWindowAndFinishesOnce)
{
    Start(2.0f);
    EXPECT_EQ(ui.CountEvents(Event::kOpen, 54), 1);
    EXPECT_TRUE(view->IsRunning());
    EXPECT_EQ(view->messageText->get_text()->ToUtf8(), "Gathering herbs");
    Tweening::Tweens::Update(1.0f);
    EXPECT_NEAR(view->progressBar->get_value(), 0.5f, 0.01f);
    // A second notice while one shows is refused.
    EXPECT_FALSE(Win54Ctrl::Instance()->Open(System::New<TimedNotice>(String::New("other"), nullptr, nullptr, 1.0f)));
    EXPECT_EQ(ui.CountEvents(Event::kOpen, 54), 1);
    Tweening::Tweens::Update(1.05f);
    Tweening::Tweens::Update(0.1f); // the finished tween is removed
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_GE(ui.CountEvents(Event::kClose, 54), 1);
    EXPECT_FALSE(view->IsRunning());
    // Closing resets the controller: the next notice is taken.
    Closed();
    EXPECT_FALSE(Win54Ctrl::Instance()->IsShowing());
    Start(1.0f);
    EXPECT_TRUE(view->IsRunning());
}

TEST_F(TimedNoticeTest, KindEventsCutARunningNoticeShortAndOnlyThoseKindsDo)
{
    struct Case
    {
        bool channel10;
        int32_t kind;
        bool ends;
    };
    const Case cases[] = {{true, 1, true}, {true, 3, true}, {true, 4, false}, {false, 6, true},
                          {false, 8, true}, {false, 7, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        finished = cancelled = 0;
        ui.Clear();
        Start(5.0f);
        if (c.channel10)
            EventHub::Instance()->DispatchMoveCode(c.kind);
        else
            EventHub::Instance()->DispatchStateCode(c.kind);
        Tweening::Tweens::Update(0.1f);
        EXPECT_EQ(cancelled, c.ends ? 1 : 0);
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(view->IsRunning(), !c.ends);
        EXPECT_EQ(ui.CountEvents(Event::kClose, 54) > 0, c.ends);
        if (!c.ends)
            view->Cancel();
        Closed();
    }
    // Kind events with no notice running do nothing.
    ui.Clear();
    view->Show(true);
    EventHub::Instance()->DispatchMoveCode(1);
    EXPECT_EQ(ui.CountEvents(Event::kClose, 54), 0);
}
} // namespace
} // namespace Game
