// Reused tweens and sequences: what nobody holds is made again for new tweens, so that starting,
// running and ending tweens allocates nothing once warm, and no old handle or callback reaches the
// new user.

#include "Tests/Platform/Tween/TweenTestSupport.h"

#include "Platform/Tween/TweenOps.h"
#include "Runtime/Memory/MemoryManager.h"

#include <string>

using namespace Tweening;
using TweenTesting::KitTest;
using TweenTesting::Trace;
using TweenTesting::Value;

namespace
{
// The shapes a screen starts: a sequence of a float tween, a three-value tween inserted beside it,
// a callback and an interval, ended by its removal callback; a plain tween killed half-way; a float
// behind two delegates.
struct Round
{
    Value x;
    float scale[3] = {0, 0, 0};
    float delegated = 0;
    int ends = 0, midway = 0, kills = 0;
    System::Ref<TweenCallback> onEnd = TweenCallback::New([this] { ++ends; });
    System::Ref<TweenCallback> onMidway = TweenCallback::New([this] { ++midway; });
    System::Ref<TweenCallback> onKill = TweenCallback::New([this] { ++kills; });
    System::Ref<System::Func<float>> get = System::Func<float>::New([this] { return delegated; });
    System::Ref<System::Action<float>> set = System::Action<float>::New([this](float v) { delegated = v; });

    void Play()
    {
        System::Ref<Sequence> s = Tweens::NewSequence();
        s->OnKill(onEnd);
        s->Append(x.To(50, 1.0f));
        const float one[3] = {1, 1, 1};
        s->Insert(0, Tweens::To([this](float* v) { std::copy(scale, scale + 3, v); },
                                [this](const float* v) { std::copy(v, v + 3, scale); }, one, 3, 0.25f));
        s->AppendCallback(onMidway);
        s->AppendInterval(0.5f);
        s = nullptr;
        System::Ref<Tweener> killed = x.To(-1, 10.0f);
        killed->OnKill(onKill);
        TweenSetEaseKind(TweenFloatTo(get, set, 8, 0.5f), 1);
        for (int frame = 0; frame < 40; ++frame)
        {
            if (frame == 5)
                killed->Kill(false);
            Tweens::Update(0.05f);
        }
    }
};
} // namespace

TEST_F(KitTest, StartingRunningAndEndingTweensAllocatesNothingOnceWarm)
{
    Round round;
    round.Play(); // fills the free lists and the kit's list
    round.Play();
    const uint64_t before = GetThreadAllocationRequests();
    for (int i = 0; i < 3; ++i)
        round.Play();
    EXPECT_EQ(GetThreadAllocationRequests() - before, 0u);
    // Every round ran whole.
    EXPECT_EQ(round.ends, 5);
    EXPECT_EQ(round.midway, 5);
    EXPECT_EQ(round.kills, 5);
    EXPECT_EQ(round.x.v, 50);
    EXPECT_EQ(round.scale[0], 1);
    EXPECT_EQ(round.delegated, 8);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(KitTest, AReusedTweenKeepsNoneOfItsLastUsersCallbacksAndNoOldHandleReachesIt)
{
    Value x, y;
    Trace trace;
    // Nested tweens and the sequence end, nothing holds them, they are handed out again.
    Tween* firstSequence = nullptr;
    Tween* nested = nullptr;
    {
        System::Ref<Sequence> s = Tweens::NewSequence();
        firstSequence = s.Get();
        System::Ref<Tweener> a = x.To(10, 1.0f);
        nested = a.Get();
        a->OnComplete(trace.Add("a-done"));
        a->OnUpdate(trace.Add("a-update"));
        s->Append(a);
        s->OnKill(trace.Add("s-removed"));
    }
    Tweens::Update(0.5f);
    Tweens::KillAll(false); // killed half-way: its removal callback runs, the nested one's end never
    EXPECT_EQ(trace.text, "a-update s-removed");
    const float xAtKill = x.v;
    Tweens::Update(0.1f); // removed
    trace.text.clear();
    System::Ref<Sequence> again = Tweens::NewSequence();
    System::Ref<Tweener> b = y.To(4, 1.0f);
    EXPECT_EQ(again.Get(), firstSequence);
    EXPECT_EQ(b.Get(), nested);
    again->Append(b);
    EXPECT_EQ(again->ItemCount(), 1);
    Tweens::Update(2.0f);
    EXPECT_EQ(y.v, 4);
    EXPECT_EQ(x.v, xAtKill);   // the old target no longer moves
    EXPECT_EQ(trace.text, "");  // none of the last user's callbacks
    b = nullptr;
    again = nullptr;

    // A tween someone still reaches, strongly or weakly, is never handed out again.
    System::Ref<Tweener> held = x.To(1, 0.1f);
    System::Ref<Tweener> weaklyHeld = x.To(1, 0.1f);
    System::WeakRef<Tweener> weak = weaklyHeld;
    weaklyHeld = nullptr;
    Tweens::Update(1.0f);
    Tweens::Update(1.0f);
    System::Ref<Tweener> fresh1 = y.To(1, 0.1f);
    System::Ref<Tweener> fresh2 = y.To(1, 0.1f);
    EXPECT_NE(fresh1.Get(), held.Get());
    EXPECT_NE(fresh2.Get(), held.Get());
    EXPECT_EQ(weak.Lock().Get(), nullptr); // not the new tween: the old one died
    held->Kill(false);                     // the old handle changes nothing of the new ones
    EXPECT_TRUE(fresh1->IsActive());
    EXPECT_TRUE(fresh2->IsActive());
}
