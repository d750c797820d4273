#include "Tests/Game/UI/Framework/FrameworkTestSupport.h"

#include "Game/Foundation/GameClasses.h"
#include "ScriptingAPI/Core/Transform.h"

#include <gtest/gtest.h>

using namespace Game;
using namespace ZorvoEngine;
using FrameworkTest::MakeWindow;
using FrameworkTest::Trace;
using System::Ref;

GAME_DEFINE_CLASS(TraceWindow) {}

namespace
{
class UIWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        Trace().clear();
    }
    void TearDown() override
    {
        for (const Ref<TraceWindow>& w : made)
            ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(w->CachedGameObject().Get()));
    }
    Ref<TraceWindow> Window(const char* name)
    {
        made.push_back(MakeWindow(name));
        return made.back();
    }
    std::vector<Ref<TraceWindow>> made;
};
} // namespace

TEST_F(UIWindowTest, SetupReadsTheIdHidesAndKeepsThePosition)
{
    Ref<TraceWindow> w = Window("Wn103Shop");
    Ref<Transform> t = w->CachedTransform();
    t->set_localPosition(Vector3{5, 6, 7});
    t->set_localScale(Vector3{2, 2, 2});
    t->set_localRotation(Quaternion::FromEulerDegrees(0, 30, 0));
    w->Setup();
    EXPECT_EQ(w->GetWindowId(), 103);
    EXPECT_EQ(Trace(), "bind init103"); // bound before the id is known, initialised after
    EXPECT_TRUE(w->IsReady());
    EXPECT_FALSE(w->IsShown());
    EXPECT_FALSE(w->CachedGameObject()->get_activeSelf());
    EXPECT_EQ(t->get_localPosition(), (Vector3{5, 6, 7}));
    EXPECT_EQ(t->get_localScale(), (Vector3{1, 1, 1}));
    EXPECT_NEAR(t->get_localEulerAngles().y, 0.0f, 1e-4f);
}

TEST_F(UIWindowTest, ANameWithoutItsIdFailsTheSetup)
{
    struct Case
    {
        const char* name;
        System::ClassInfo* error;
    };
    const Case cases[] = {{"Wn1a3", System::FormatException::StaticClass()},
                          {"Wn1", System::ArgumentOutOfRangeException::StaticClass()}};
    for (const Case& c : cases)
    {
        Ref<TraceWindow> w = Window(c.name);
        try
        {
            w->Setup();
            ADD_FAILURE() << c.name;
        }
        catch (const System::ManagedException& e)
        {
            EXPECT_EQ(e.Get()->GetClass(), c.error) << c.name;
        }
        EXPECT_FALSE(w->IsReady());
    }
}

TEST_F(UIWindowTest, ShowAndShowWithParams)
{
    Ref<TraceWindow> w = Window("Wn007");
    w->Setup();
    Trace().clear();
    w->ShowWithParams(System::Array<int32_t>::New(0));
    w->ShowWithParams(nullptr);
    w->ShowWithParams(System::Array<int32_t>::From({4, 5}));
    w->Show(false);
    EXPECT_EQ(Trace(), "params7() show7 params7(4,5) hide7");
    EXPECT_FALSE(w->IsShown());
    EXPECT_FALSE(w->CachedGameObject()->get_activeSelf());

    ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(w->CachedGameObject().Get()));
    made.clear();
    Trace().clear();
    w->Show(true); // the object is gone: nothing
    EXPECT_EQ(Trace(), "");
    EXPECT_FALSE(w->IsShown());
}

TEST_F(UIWindowTest, ShowRequestsWaitWhileTheWindowIsBusy)
{
    Ref<TraceWindow> w = Window("Wn008");
    w->Setup();
    w->Show(true);
    Trace().clear();
    w->MakeBusy(true);
    w->Show(false);
    w->Show(true);
    BehaviourTest::Frames(10);
    EXPECT_EQ(Trace(), "");
    EXPECT_TRUE(w->CachedGameObject()->get_activeSelf()); // still shown while busy
    w->MakeBusy(false);
    for (int i = 0; i < 40 && Trace().size() < 11; ++i)
        BehaviourTest::Frame(0.1);
    EXPECT_EQ(Trace(), "hide8 show8"); // each request made again, in order
}

// What a showing set going (a fade that closes the window at its end) stops when the window is
// hidden, after the hiding, and never reaches the next showing; its stop may close the window again.
TEST_F(UIWindowTest, WhatAShowingSetGoingStopsWhenTheWindowIsHidden)
{
    Ref<TraceWindow> w = Window("Wn009");
    w->Setup();
    Trace().clear();
    w->Show(true);
    Ref<TraceWindow> self = w;
    w->StartForThisShowing([self] {
        FrameworkTest::Note("stop");
        self->Show(false);
    });
    w->Show(false);
    EXPECT_EQ(Trace(), "show9 hide9 stop hide9");
    EXPECT_FALSE(w->IsShown());
    Trace().clear();
    w->Show(true);
    w->Show(false);
    w->Show(false);
    EXPECT_EQ(Trace(), "show9 hide9 hide9") << "stopped once, with the showing it belonged to";
}
