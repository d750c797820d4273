#include "Tests/Platform/Tween/TweenTestSupport.h"

#include "Platform/Managed/Exception.h"
#include "Platform/Tween/TweenOps.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>

using namespace Tweening;
using TweenTesting::KitTest;
using TweenTesting::Trace;
using TweenTesting::Value;

TEST_F(KitTest, TweenFollowsTheDefaultEaseOnAFakeClock)
{
    Value value;
    value.v = 2;
    System::Ref<Tweener> t = value.To(10, 1.0f);
    value.v = 4; // the start is read on the first step, not when the tween is made
    for (int frame = 1; frame <= 4; ++frame)
    {
        Tweens::Update(0.25f);
        const float time = 0.25f * static_cast<float>(frame);
        EXPECT_NEAR(value.v, 4 + 6 * (1 - (1 - time) * (1 - time)), 1e-5f) << frame;
    }
    EXPECT_FALSE(t->IsActive());
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(KitTest, EaseKindsAndLoops)
{
    struct Case
    {
        EaseKind ease;
        int32_t loops;
        LoopType type;
        float dt;
        int frames;
        float expected;
    };
    const Case cases[] = {
        {1, 1, LoopType::Restart, 0.5f, 1, 5.0f},               // linear halfway
        {8, 1, LoopType::Restart, 0.5f, 1, 1.25f},              // in-cubic: 10 x 0.125
        {6, 1, LoopType::Restart, 0.5f, 1, 7.5f},               // out-quad
        {1, 2, LoopType::Restart, 0.5f, 3, 5.0f},               // second loop, halfway
        {1, 3, LoopType::Yoyo, 0.25f, 6, 5.0f},                 // second loop runs back: 10 -> 0, halfway
        {1, 2, LoopType::Restart, 0.5f, 10, 10.0f},             // done: stays at the end
        {1, -1, LoopType::Restart, 0.25f, 9, 2.5f},             // endless: 2.25 s in
    };
    for (const Case& c : cases)
    {
        Tweens::ResetForTests();
        Value value;
        System::Ref<Tweener> t = value.To(10, 1.0f);
        TweenSetEaseKind(t, c.ease);
        t->SetLoops(c.loops, c.type);
        Frames(c.frames, c.dt);
        EXPECT_NEAR(value.v, c.expected, 1e-5f) << "ease " << c.ease << " loops " << c.loops;
    }
    // One huge frame on endless loops ends without running for ever and keeps the tween alive. (The
    // last case's endless tween writes a value gone with its loop pass: it goes first.)
    Tweens::ResetForTests();
    Value value;
    System::Ref<Tweener> endless = value.To(1, 0.001f);
    endless->SetLoops(-1);
    Tweens::Update(1e9f);
    EXPECT_TRUE(endless->IsActive());
}

TEST_F(KitTest, PauseResumeStopAndComplete)
{
    Trace trace;
    Value value;
    System::Ref<Tweener> t = value.To(10, 1.0f);
    TweenSetEaseKind(t, 1);
    TweenSetCompleteCallback(t, trace.Add("complete"));
    TweenSetRemovedCallback(t, trace.Add("removed"));
    Tweens::Update(0.25f);
    TweenPause(t);
    Frames(3, 0.25f);
    EXPECT_NEAR(value.v, 2.5f, 1e-5f);
    EXPECT_TRUE(TweenIsActive(t));
    TweenResume(t);
    Tweens::Update(0.25f);
    EXPECT_NEAR(value.v, 5.0f, 1e-5f);
    TweenStop(t, false);
    EXPECT_EQ(trace.text, "removed");
    EXPECT_FALSE(TweenIsActive(t));
    Tweens::Update(0.25f);
    EXPECT_NEAR(value.v, 5.0f, 1e-5f); // stopped where it was

    Trace trace2;
    System::Ref<Tweener> u = value.To(0, 1.0f);
    TweenSetCompleteCallback(u, trace2.Add("complete"));
    TweenSetRemovedCallback(u, trace2.Add("removed"));
    TweenStop(u, true);
    EXPECT_EQ(trace2.text, "complete removed");
    EXPECT_EQ(value.v, 0.0f);

    // Without removal on completion the tween stays active (and complete).
    Trace trace3;
    System::Ref<Tweener> w = value.To(3, 0.5f);
    TweenSetRemoveOnComplete(w, false);
    TweenSetUpdateCallback(w, trace3.Add("u"));
    TweenSetCompleteCallback(w, trace3.Add("c"));
    Frames(3, 0.25f);
    EXPECT_EQ(trace3.text, "u u c");
    EXPECT_TRUE(TweenIsActive(w));
    EXPECT_TRUE(w->IsComplete());

    // Null tweens are ignored.
    TweenPause(nullptr);
    TweenStop(nullptr, true);
    EXPECT_FALSE(TweenIsActive(nullptr));
}

TEST_F(KitTest, TweensMadeDuringAFrameStartInTheNext)
{
    Value a, b;
    System::Ref<Tweener> second;
    System::Ref<Tweener> first = a.To(1, 1.0f);
    TweenSetEaseKind(first, 1);
    TweenSetUpdateCallback(first, TweenCallback::New([&] {
        if (!second.Get())
        {
            second = b.To(1, 1.0f);
            TweenSetEaseKind(second, 1);
        }
    }));
    Tweens::Update(0.5f);
    EXPECT_EQ(b.v, 0.0f);
    Tweens::Update(0.25f);
    EXPECT_NEAR(b.v, 0.25f, 1e-6f);
}

TEST_F(KitTest, AFailingSetterKillsOnlyItsTween)
{
    LogCapture log;
    Value good;
    Trace trace;
    System::Ref<Tweener> bad =
        Tweens::ToFloat([] { return 0.0f; }, [](float) { System::ThrowNullReferenceException(); }, 1, 1);
    TweenSetRemovedCallback(bad, trace.Add("removed"));
    System::Ref<Tweener> fine = good.To(1, 1);
    Tweens::Update(0.5f);
    EXPECT_FALSE(bad->IsActive());
    EXPECT_EQ(trace.text, "removed");
    EXPECT_TRUE(fine->IsActive());
    EXPECT_GT(good.v, 0.0f);
    EXPECT_TRUE(log.ContainsSubstring("Tween: a target or callback failed"));
}

TEST_F(KitTest, RotationTurnsAlongTheShorterArc)
{
    float q[4] = {0, 0, 0, 1};
    const float s = std::sqrt(0.5f);
    const float end[4] = {0, 0, s, s}; // 90 degrees about z
    System::Ref<Tweener> t = Tweens::ToRotation([&](float* v) { std::copy(q, q + 4, v); },
                                                [&](const float* v) { std::copy(v, v + 4, q); }, end, 1.0f);
    TweenSetEaseKind(t, 1);
    Tweens::Update(0.5f);
    EXPECT_NEAR(q[2], std::sin(3.14159265f / 8), 1e-5f); // 45 degrees: half angle 22.5
    EXPECT_NEAR(q[3], std::cos(3.14159265f / 8), 1e-5f);
    Tweens::Update(0.5f);
    EXPECT_NEAR(q[2], s, 1e-6f);
}

TEST_F(KitTest, ShakeStaysWithinItsStrengthAndEndsAtTheStart)
{
    float p[3] = {1, 2, 3};
    const float strength[3] = {0.5f, 0.25f, 0};
    Tweens::SetRandomSeed(7);
    System::Ref<Tweener> t = Tweens::Shake([&](float* v) { std::copy(p, p + 3, v); },
                                           [&](const float* v) { std::copy(v, v + 3, p); }, 1.0f, strength, 10, 90);
    TweenSetEaseKind(t, 1);
    bool moved = false;
    for (int frame = 0; frame < 20; ++frame)
    {
        Tweens::Update(0.05f);
        EXPECT_LE(std::fabs(p[0] - 1), 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(p[1] - 2), 0.25f + 1e-5f);
        EXPECT_EQ(p[2], 3.0f);
        moved = moved || std::fabs(p[0] - 1) > 0.05f;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(t->ShakePath().size(), 10u);
    EXPECT_NEAR(p[0], 1, 1e-6f);
    EXPECT_NEAR(p[1], 2, 1e-6f);

    // The same seed shakes the same way.
    Tweens::SetRandomSeed(7);
    float q[3] = {1, 2, 3};
    System::Ref<Tweener> again = Tweens::Shake([&](float* v) { std::copy(q, q + 3, v); },
                                               [&](const float* v) { std::copy(v, v + 3, q); }, 1.0f, strength, 10, 90);
    Tweens::Update(0.01f);
    EXPECT_EQ(again->ShakePath(), t->ShakePath());
}

TEST_F(KitTest, ShakePathsHoldVibratoTimesDurationPointsWithinBounds)
{
    const float strength[3] = {1, 1, 1};
    const struct
    {
        float duration;
        int32_t vibrato;
        size_t points;
    } cases[] = {{3.5f, 10, 35u}, {0.1f, 10, 2u}, {2.0f, -5, 2u}, {1e9f, 10, 65536u}, {3e38f, 1000000, 65536u}};
    for (const auto& c : cases)
    {
        float p[3] = {0, 0, 0};
        System::Ref<Tweener> t = Tweens::Shake([&](float* v) { std::copy(p, p + 3, v); },
                                               [&](const float* v) { std::copy(v, v + 3, p); }, c.duration, strength,
                                               c.vibrato, 90);
        Tweens::Update(0.01f);
        EXPECT_EQ(t->ShakePath().size(), c.points) << c.duration << " s x " << c.vibrato;
        t->Kill(false);
    }
}

TEST_F(KitTest, RecyclableTweensAreReusedOnlyWhenNothingHoldsThem)
{
    Value value;
    Tweener* firstAddress = nullptr;
    {
        System::Ref<Tweener> t = value.To(1, 0.1f);
        TweenSetRecyclable(t, true);
        firstAddress = t.Get();
    }
    Tweens::Update(1.0f); // completes and is removed
    System::Ref<Tweener> reused = value.To(2, 0.1f);
    EXPECT_EQ(reused.Get(), firstAddress);
    EXPECT_FALSE(reused->Recyclable());
    EXPECT_EQ(reused->Duration(), 0.1f);

    System::Ref<Tweener> held = value.To(1, 0.1f);
    TweenSetRecyclable(held, true);
    Tweens::Update(1.0f);
    Tweens::Update(1.0f);
    System::Ref<Tweener> fresh = value.To(1, 0.1f);
    EXPECT_NE(fresh.Get(), held.Get()); // still held by the test: not handed out again
    EXPECT_FALSE(held->IsActive());
}

TEST_F(KitTest, PathTweensRunThroughTheirPointsAtAnEvenSpeed)
{
    using P = std::array<float, 3>;
    P at{0, 0, 0};
    auto path = [&](std::vector<P> points, float duration, PathOptions options) {
        System::Ref<Tweener> t = Tweens::Path([&](float* v) { std::copy(at.begin(), at.end(), v); },
                                              [&](const float* v) { std::copy(v, v + 3, at.begin()); }, points,
                                              duration, options);
        TweenSetEaseKind(t, 1);
        return t;
    };
    auto near = [](const P& a, const P& b) {
        return std::abs(a[0] - b[0]) < 1e-4f && std::abs(a[1] - b[1]) < 1e-4f && std::abs(a[2] - b[2]) < 1e-4f;
    };

    // Straight pieces of 3 and 4 (a repeated point adds none) from where the value stood at start.
    at = {0, 0, 0};
    System::Ref<Tweener> straight = path({{3, 0, 0}, {3, 0, 0}, {3, 4, 0}}, 7.0f, {});
    at = {0, 0, 0};
    const struct
    {
        float dt;
        P expected;
    } frames[] = {{1, {1, 0, 0}}, {2, {3, 0, 0}}, {1, {3, 1, 0}}, {3, {3, 4, 0}}};
    for (const auto& f : frames)
    {
        Tweens::Update(f.dt);
        EXPECT_TRUE(near(at, f.expected)) << at[0] << " " << at[1] << " " << at[2];
    }
    EXPECT_FLOAT_EQ(straight->PathLength(), 7.0f);
    EXPECT_FALSE(straight->IsActive());

    // A curve passes through every point, ends on the last and, closed, comes back to the start.
    at = {1, 1, 1};
    System::Ref<Tweener> curve = path({{5, 1, 1}, {5, 5, 1}}, 2.0f, {PathType::CatmullRom, 8, true});
    Tweens::Update(0.001f);
    ASSERT_EQ(curve->ShakePath().size(), 3u * 8u + 1u);
    EXPECT_TRUE(near(curve->ShakePath()[8], P{5, 1, 1}));
    EXPECT_TRUE(near(curve->ShakePath()[16], P{5, 5, 1}));
    EXPECT_GT(curve->PathLength(), 4.0f + 4.0f + std::sqrt(32.0f)); // bends outwards round the corners
    Tweens::Update(5.0f);
    EXPECT_TRUE(near(at, P{1, 1, 1}));

    // No points, or all in one place: the value stays until the end.
    at = {2, 2, 2};
    path({}, 1.0f, {PathType::CatmullRom, 10, false});
    Tweens::Update(0.5f);
    EXPECT_TRUE(near(at, P{2, 2, 2}));
    Tweens::Update(0.6f);
    EXPECT_TRUE(near(at, P{2, 2, 2}));
}

TEST_F(KitTest, StartCallbackRunsOnceBeforeTheStartIsReadAndYoyoLoopsByMode)
{
    Trace trace;
    Value value;
    value.v = 1;
    System::Ref<Tweener> t = value.To(3, 1.0f);
    TweenSetEaseKind(t, 1);
    TweenSetLoops(t, 4, 1);
    // The callback moves the value: the tween starts from what the callback left.
    TweenSetStartCallback(t, Tweening::TweenCallback::New([&] {
        trace.text += trace.text.empty() ? "start" : " start";
        value.v = 2;
    }));
    TweenSetCompleteCallback(t, trace.Add("complete"));
    EXPECT_EQ(trace.text, "");
    Tweens::Update(0.5f);
    EXPECT_EQ(trace.text, "start");
    EXPECT_NEAR(value.v, 2.5f, 1e-5f);
    Tweens::Update(1.0f); // the second loop runs back
    EXPECT_NEAR(value.v, 2.5f, 1e-5f);
    Tweens::Update(0.5f);
    EXPECT_NEAR(value.v, 2.0f, 1e-5f);
    Frames(4, 0.5f);
    EXPECT_EQ(trace.text, "start complete");
    EXPECT_NEAR(value.v, 2.0f, 1e-5f); // four loops end where the first one started

    // Mode 0 restarts each loop.
    Tweens::ResetForTests();
    Value other;
    System::Ref<Tweener> restart = other.To(10, 1.0f);
    TweenSetEaseKind(restart, 1);
    TweenSetLoops(restart, 2, 0);
    Frames(3, 0.5f);
    EXPECT_NEAR(other.v, 5.0f, 1e-5f);
    TweenSetLoops(System::Ref<Tweener>(), 2, 1); // a missing tween is ignored
    TweenSetStartCallback(System::Ref<Tweener>(), trace.Add("never"));
    EXPECT_EQ(trace.text, "start complete");
}
