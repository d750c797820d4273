#include "Tests/Platform/Tween/TweenTestSupport.h"

#include "Platform/Tween/TweenOps.h"

using namespace Tweening;
using TweenTesting::KitTest;
using TweenTesting::Trace;
using TweenTesting::Value;

namespace
{
System::Ref<Tweener> Linear(Value& value, float end, float duration)
{
    System::Ref<Tweener> t = value.To(end, duration);
    TweenSetEaseKind(t, 1);
    return t;
}
} // namespace

TEST_F(KitTest, SequencePlacesTweensCallbacksAndIntervals)
{
    Value x, y;
    Trace trace;
    System::Ref<Sequence> s = TweenSequenceCreate();
    TweenSequenceAddAtEnd(s, Linear(x, 10, 1));        // 0-1
    TweenSequenceAddCallbackAtEnd(s, trace.Add("a"));  // at 1
    TweenSequenceAddAtEnd(s, Linear(x, 20, 1));        // 1-2, starts from where the first ended
    TweenSequenceAddWithLast(s, Linear(y, 4, 2));      // 1-3, together with the second
    TweenSequenceExtend(s, 0.5f);                      // ends at 3.5
    TweenSequenceAddCallbackAtEnd(s, trace.Add("end"));
    TweenSequencePrependCallback(s, trace.Add("start"));
    TweenSetCompleteCallback(s, trace.Add("complete"));
    TweenSetRemovedCallback(s, trace.Add("removed"));
    EXPECT_EQ(s->Duration(), 3.5f);
    EXPECT_EQ(Tweens::ActiveCount(), 1); // the nested tweens are not stepped on their own

    struct Frame
    {
        float dt;
        float x, y;
        const char* trace;
    };
    const Frame frames[] = {
        {0.5f, 5, 0, "start"},
        {0.5f, 10, 0, "start a"},
        {0.5f, 15, 1, "start a"},
        {1.0f, 20, 3, "start a"},
        {1.0f, 20, 4, "start a end complete removed"},
    };
    for (const Frame& f : frames)
    {
        Tweens::Update(f.dt);
        EXPECT_NEAR(x.v, f.x, 1e-4f);
        EXPECT_NEAR(y.v, f.y, 1e-4f);
        EXPECT_EQ(trace.text, f.trace);
    }
    EXPECT_FALSE(TweenIsActive(s));
}

TEST_F(KitTest, OneLongFramePassesEveryItemInOrder)
{
    Value x;
    Trace trace;
    System::Ref<Sequence> s = TweenSequenceCreate();
    System::Ref<Tweener> a = Linear(x, 10, 1);
    TweenSetCompleteCallback(a, trace.Add("a-done"));
    TweenSequenceAddAtEnd(s, a);
    TweenSequenceAddCallbackAtEnd(s, trace.Add("cb"));
    TweenSequenceAddAtEnd(s, Linear(x, 30, 1));
    TweenSetCompleteCallback(s, trace.Add("done"));
    Tweens::Update(5);
    EXPECT_EQ(x.v, 30);
    EXPECT_EQ(trace.text, "a-done cb done");
}

TEST_F(KitTest, PrependIntervalShiftsEverything)
{
    Value x;
    Trace trace;
    System::Ref<Sequence> s = TweenSequenceCreate();
    TweenSequenceAddAtEnd(s, Linear(x, 10, 1));
    TweenSequenceAddCallbackAtEnd(s, trace.Add("cb"));
    TweenSequencePrependInterval(s, 1);
    EXPECT_EQ(s->Duration(), 2.0f);
    Tweens::Update(0.5f);
    EXPECT_EQ(x.v, 0);
    Tweens::Update(1.0f);
    EXPECT_NEAR(x.v, 5, 1e-5f);
    EXPECT_EQ(trace.text, "");
    Tweens::Update(1.0f);
    EXPECT_EQ(trace.text, "cb");
}

TEST_F(KitTest, PausedSequenceWaitsAndStopKillsWhatItHolds)
{
    Value x;
    Trace trace;
    System::Ref<Sequence> s = TweenSequenceCreate();
    TweenPause(s);
    System::Ref<Tweener> inner = Linear(x, 10, 1);
    TweenSequenceAddAtEnd(s, inner);
    TweenSetRemovedCallback(s, trace.Add("removed"));
    Frames(4, 0.25f);
    EXPECT_EQ(x.v, 0);
    TweenResume(s);
    Tweens::Update(0.25f);
    EXPECT_NEAR(x.v, 2.5f, 1e-5f);
    TweenPause(inner); // a nested tween follows its sequence only
    Tweens::Update(0.25f);
    EXPECT_NEAR(x.v, 5, 1e-5f);
    TweenStop(s, false);
    EXPECT_EQ(trace.text, "removed");
    EXPECT_FALSE(TweenIsActive(inner));
    Tweens::Update(0.25f);
    EXPECT_NEAR(x.v, 5, 1e-5f);
}

TEST_F(KitTest, EndlessEmptySequenceRunsItsCallbackOncePerFrame)
{
    int calls = 0;
    System::Ref<Sequence> loop = TweenSequenceCreate();
    TweenSequenceAddCallbackAtEnd(loop, TweenCallback::New([&] { ++calls; }));
    TweenSetLoopCount(loop, -1);
    Frames(5, 0.02f);
    EXPECT_EQ(calls, 5);
    TweenStop(loop, false);
    Frames(2, 0.02f);
    EXPECT_EQ(calls, 5);
}

TEST_F(KitTest, LoopingSequenceRewindsItsTweens)
{
    Value x;
    Trace trace;
    System::Ref<Sequence> s = TweenSequenceCreate();
    TweenSequenceAddAtEnd(s, Linear(x, 10, 1));
    TweenSequencePrependCallback(s, trace.Add("start"));
    TweenSetLoopCount(s, 2);
    Tweens::Update(1.25f);
    EXPECT_NEAR(x.v, 2.5f, 1e-5f);
    EXPECT_EQ(trace.text, "start start");
    Tweens::Update(1.0f);
    EXPECT_EQ(x.v, 10);
    EXPECT_FALSE(TweenIsActive(s));
}

TEST_F(KitTest, ACallbackCanKillItsSequence)
{
    Value x;
    Trace trace;
    System::Ref<Sequence> s = TweenSequenceCreate();
    TweenSequenceAddCallbackAtEnd(s, TweenCallback::New([&] { TweenStop(s, false); }));
    TweenSequenceAddAtEnd(s, Linear(x, 10, 1));
    TweenSetCompleteCallback(s, trace.Add("complete"));
    TweenSetRemovedCallback(s, trace.Add("removed"));
    Tweens::Update(2);
    EXPECT_EQ(trace.text, "removed");
    EXPECT_EQ(x.v, 0);
}

TEST_F(KitTest, WhatASequenceRefuses)
{
    Value x;
    System::Ref<Sequence> s = TweenSequenceCreate();
    System::Ref<Sequence> other = TweenSequenceCreate();
    System::Ref<Tweener> t = Linear(x, 1, 1);
    EXPECT_TRUE(s->Append(t));
    EXPECT_FALSE(other->Append(t));                    // already nested
    EXPECT_FALSE(s->Append(System::Ref<Tween>(s.Get()))); // itself
    System::Ref<Tweener> killed = Linear(x, 1, 1);
    TweenStop(killed, false);
    EXPECT_FALSE(s->Append(killed));
    Tweens::Update(0.1f);
    EXPECT_FALSE(s->Append(Linear(x, 1, 1))); // started
    EXPECT_EQ(s->ItemCount(), 1);
}
