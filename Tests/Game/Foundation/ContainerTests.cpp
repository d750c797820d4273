// The game's generic containers.

#include "Game/Foundation/Containers.h"

#include <gtest/gtest.h>

#include <string>

namespace Game
{
namespace
{
template<class T>
std::vector<T> Forward(PooledLinkedList<T>& l)
{
    std::vector<T> out;
    for (auto* n = l.First(); l.IsNode(n); n = n->Next)
        out.push_back(n->Value);
    return out;
}

TEST(PooledLinkedListTest, RecencyOrderAndPooledNodes)
{
    PooledLinkedList<int> l;
    EXPECT_FALSE(l.IsNode(l.First()));
    auto* a = l.AddLast(1);
    auto* b = l.AddLast(2);
    auto* c = l.AddFirst(0);
    EXPECT_EQ(Forward(l), (std::vector<int>{0, 1, 2}));
    l.MoveToLast(c);
    l.MoveToFirst(b);
    l.MoveToFirst(b);
    EXPECT_EQ(Forward(l), (std::vector<int>{2, 1, 0}));
    const size_t pooled = PooledLinkedList<int>::PooledNodes();
    l.Remove(a);
    l.Remove(l.First()->Prev); // the head: nothing
    EXPECT_EQ(Forward(l), (std::vector<int>{2, 0}));
    EXPECT_EQ(PooledLinkedList<int>::PooledNodes(), pooled + 1);
    EXPECT_EQ(l.AddLast(9), a) << "the node comes back from the pool";
}

struct Item : IIndexedItem
{
    int32_t index = -1;
    int32_t value = 0;
    int32_t GetIndex() const override { return index; }
    void SetIndex(int32_t i) override { index = i; }
};

TEST(IndexedSetTest, SwapRemovalAndGrowth)
{
    IndexedSet<Item> set(2, 3);
    Item items[4];
    for (int i = 0; i < 4; ++i)
    {
        items[i].value = i + 1;
        set.Add(&items[i]);
    }
    EXPECT_EQ(set.Capacity(), 5);
    set.Remove(&items[0]);
    EXPECT_EQ(items[0].index, -1);
    EXPECT_EQ(set.Get(0), &items[3]) << "the last item fills the hole";
    EXPECT_EQ(items[3].index, 0);
    set.Remove(&items[0]);
    EXPECT_EQ(set.Count(), 3);
    EXPECT_FALSE(set.Contains(&items[0]));
    EXPECT_EQ(set.Sum([](Item* it, int32_t t) { return t + it->value; }), 2 + 3 + 4);
    EXPECT_EQ(set.Get(3), nullptr);
    set.Clear();
    EXPECT_EQ(items[2].index, -1);
    EXPECT_EQ(set.Count(), 0);
}

struct Step : IState<int32_t>
{
    std::string name;
    std::string* log;
    Step(std::string n, std::string* l) : name(std::move(n)), log(l) {}
    void Enter(StateMachine<int32_t>&) override { *log += "+" + name; }
    void Execute(StateMachine<int32_t>&) override { *log += "." + name; }
    void Exit(StateMachine<int32_t>&) override { *log += "-" + name; }
};

TEST(StateMachineTest, Changes)
{
    std::string log;
    Step a("a", &log), b("b", &log);
    StateMachine<int32_t> m;
    m.AddState(0, &a);
    m.AddState(1, &b);
    EXPECT_THROW(m.AddState(1, &a), System::ManagedException);
    m.Update();
    m.ChangeState(0);
    m.Update();
    m.ChangeState(7);
    m.ChangeState(1);
    m.ChangeState(1);
    EXPECT_EQ(log, "+a.a-a+b-b+b");
    EXPECT_EQ(m.Current(), &b);

    QueryBatch<uint8_t, std::function<void(int)>> batch;
    batch.Requested = {1, 2};
    batch.Missing = {2};
    batch.Callback = [](int) {};
    batch.Clear();
    EXPECT_TRUE(batch.Requested.empty() && batch.Missing.empty() && !batch.Callback);
}
} // namespace
} // namespace Game
