// Object pools, subjects and observers, event channels.

#include "Game/Foundation/ObjectPool.h"
#include "Game/Foundation/Observable.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
class PooledThing : public PoolItemBase
{
    ZORVO_CLASS(PooledThing, System::Object)
    int reused = 0;
    void OnReuse() override { ++reused; }
};
} // namespace
ZORVO_DEFINE_CLASS_IN(PooledThing, "Tests", "Game", "PooledThing")
{
}

namespace
{
TEST(ObjectPoolTest, KeepsAtMostItsMaximum)
{
    int created = 0, reused = 0;
    ObjectPool<PooledThing> pool(4, 2, [&](const System::Ref<PooledThing>&) { ++reused; },
                                 [&](const System::Ref<PooledThing>&) { ++created; });
    auto a = pool.Get(), b = pool.Get(), c = pool.Get();
    EXPECT_EQ(created, 3);
    EXPECT_EQ(reused, 0);
    pool.Release(a);
    pool.Release(b);
    pool.Release(c);
    EXPECT_EQ(pool.CountKept(), 2) << "the third is dropped";
    EXPECT_EQ(pool.Get().Get(), b.Get()) << "a stack: the last kept comes first";
    EXPECT_EQ(reused, 1);
    EXPECT_EQ(created, 3);

    ObjectPool<PooledThing> unlimited(0, 0);
    for (int i = 0; i < 300; ++i)
        unlimited.Release(System::New<PooledThing>());
    EXPECT_EQ(unlimited.CountKept(), 300);
}

TEST(ObjectPoolTest, ItemAndListPools)
{
    ItemPool<PooledThing> items(2);
    auto x = items.Get();
    items.Release(x);
    EXPECT_EQ(items.Get()->reused, 1);

    int reuses = 0;
    ListPool<PooledThing> list(2, [&](const System::Ref<PooledThing>&) { ++reuses; });
    auto first = list.Get();
    auto second = list.Get();
    list.ResetAll();
    EXPECT_EQ(list.Get().Get(), first.Get());
    EXPECT_EQ(reuses, 1);
    EXPECT_EQ(list.Get().Get(), second.Get());
    EXPECT_NE(list.Get().Get(), second.Get());
}

TEST(SubjectTest, SubscriptionsAndBroadcasts)
{
    Subject<float> subject;
    auto stored = std::make_shared<float>(0);
    auto o = std::make_shared<Observer<float>>();
    o->Subscribe(&subject, [stored](const float& v) { *stored = v; });
    subject.OnNext(0.5f);
    EXPECT_EQ(*stored, 0.5f);

    // The same observer twice: one entry, two subscriptions.
    auto s1 = subject.Subscribe(o);
    auto s2 = subject.Subscribe(o);
    EXPECT_EQ(subject.Count(), 1u);
    s1->Dispose();
    EXPECT_EQ(subject.Count(), 0u);
    s2->Dispose();
    EXPECT_EQ(subject.Count(), 0u);

    // A null source keeps the callbacks; OnError keeps the subscription, OnCompleted drops all.
    auto direct = std::make_shared<Observer<float>>();
    int completed = 0;
    direct->Subscribe(nullptr, [stored](const float& v) { *stored = v; }, [&] { ++completed; });
    EXPECT_FALSE(direct->GetSubscription());
    direct->OnNext(2.0f);
    EXPECT_EQ(*stored, 2.0f);
    subject.Attach(direct);
    direct->OnError(nullptr);
    EXPECT_TRUE(direct->GetSubscription());
    direct->OnCompleted();
    direct->OnCompleted();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(direct->GetSubscription());
}

// An observer left subscribed goes with its subject and its own last holder: its subscription holds
// it back neither through itself nor through the subject's list.
TEST(SubjectTest, AnUndisposedObserverGoesWithItsSubject)
{
    std::weak_ptr<Observer<int>> gone;
    std::weak_ptr<IDisposable> subscription;
    {
        Subject<int> subject;
        auto observer = std::make_shared<Observer<int>>();
        observer->Subscribe(&subject, [](const int&) {});
        gone = observer;
        subscription = observer->GetSubscription();
        EXPECT_EQ(subject.Count(), 1u);
    }
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(subscription.expired());

    // A subscription that outlives its subject and its observer disposes as a no-op.
    Subject<int> subject;
    auto observer = std::make_shared<Observer<int>>();
    std::shared_ptr<IDisposable> kept;
    {
        Subject<int> shortLived;
        kept = shortLived.Subscribe(observer);
    }
    kept->Dispose();
    auto held = subject.Subscribe(observer);
    observer.reset();
    EXPECT_EQ(subject.Count(), 1u); // the subject keeps what it broadcasts to
    held->Dispose();
    EXPECT_EQ(subject.Count(), 0u);
}

TEST(SubjectTest, ChangesDuringBroadcasts)
{
    Subject<int> subject;
    std::vector<std::shared_ptr<Observer<int>>> observers;
    int completions = 0;
    for (int i = 0; i < 3; ++i)
    {
        auto o = std::make_shared<Observer<int>>();
        // Each unsubscribes from inside its own completion (Observer.OnCompleted does that).
        o->Subscribe(&subject, [](const int&) {}, [&] { ++completions; });
        observers.push_back(o);
    }
    subject.OnCompleted();
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(subject.Count(), 0u);

    auto quitter = std::make_shared<Observer<int>>();
    auto other = std::make_shared<Observer<int>>();
    int otherCalls = 0;
    quitter->Subscribe(&subject, [q = quitter.get()](const int&) { q->Unsubscribe(); });
    other->Subscribe(&subject, [&](const int&) { ++otherCalls; });
    EXPECT_THROW(subject.OnNext(1), System::ManagedException);
    EXPECT_EQ(otherCalls, 0);
}

struct Listener : IEventListener<int>
{
    Listener(std::vector<int>* l, int i) : log(l), id(i) {}
    std::vector<int>* log;
    int id;
    EventChannel<int>* removeFrom = nullptr;
    void OnEvent(const int& v) override
    {
        log->push_back(id * 100 + v);
        if (removeFrom)
            removeFrom->RemoveListener(this);
    }
};

TEST(EventChannelTest, AddRemoveRaise)
{
    EventChannel<int> channel;
    std::vector<int> log;
    Listener a(&log, 1), b(&log, 2), c(&log, 3);
    channel.AddListener(&a);
    channel.AddListener(&a);
    channel.Raise(5);
    EXPECT_EQ(log, std::vector<int>{105});

    b.removeFrom = &channel;
    channel.AddListener(&b);
    channel.AddListener(&c);
    log.clear();
    channel.Raise(1);
    EXPECT_EQ(log, (std::vector<int>{101, 201})) << "the listener after a removed one waits";
    log.clear();
    channel.Raise(2);
    EXPECT_EQ(log, (std::vector<int>{102, 302}));
    channel.Clear();
    log.clear();
    channel.Raise(3);
    EXPECT_TRUE(log.empty());
}
} // namespace
} // namespace Game
