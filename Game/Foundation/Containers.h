#pragma once
// The game's own generic containers: a circular linked list with pooled nodes, a set of items that
// know their slot, the state table and state machine, and the record of a batched lookup.

#include "Game/Foundation/ObjectPool.h"
#include "Platform/Managed/Exception.h"

#include <functional>
#include <map>
#include <vector>

namespace Game
{
// The element at the index copied out: false, with `out` left alone, for an index outside the list.
template<class T>
bool TryCopyAt(const std::vector<T>& list, int32_t index, T& out)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return false;
    out = list[static_cast<size_t>(index)];
    return true;
}

// A circular doubly linked list with a sentinel head; nodes come from one pool per element type
// (100 reserved, at most 200 kept).
template<class T>
class PooledLinkedList
{
public:
    struct Node
    {
        Node* Next = nullptr;
        Node* Prev = nullptr;
        T Value{};
        void Reset()
        {
            Next = nullptr;
            Prev = nullptr;
            Value = T{};
        }
    };

    PooledLinkedList() { m_Head.Next = m_Head.Prev = &m_Head; }
    ~PooledLinkedList()
    {
        while (IsNode(First()))
            Remove(First());
    }
    PooledLinkedList(const PooledLinkedList&) = delete;
    PooledLinkedList& operator=(const PooledLinkedList&) = delete;

    Node* AddFirst(const T& value)
    {
        Node* n = Take(value);
        LinkAfter(&m_Head, n);
        return n;
    }
    Node* AddLast(const T& value)
    {
        Node* n = Take(value);
        LinkAfter(m_Head.Prev, n);
        return n;
    }
    void MoveToFirst(Node* n)
    {
        if (n == &m_Head || m_Head.Next == n)
            return;
        Unlink(n);
        LinkAfter(&m_Head, n);
    }
    void MoveToLast(Node* n)
    {
        if (n == &m_Head || m_Head.Prev == n)
            return;
        Unlink(n);
        LinkAfter(m_Head.Prev, n);
    }
    void Remove(Node* n)
    {
        if (n == &m_Head)
            return;
        Unlink(n);
        n->Reset();
        std::vector<Node*>& pool = Pool();
        if (pool.size() >= 200)
            delete n;
        else
            pool.push_back(n);
    }
    Node* First() { return m_Head.Next; }
    Node* Last() { return m_Head.Prev; }
    bool IsNode(const Node* n) const { return n != &m_Head; }
    static size_t PooledNodes() { return Pool().size(); }

private:
    static std::vector<Node*>& Pool()
    {
        static std::vector<Node*>* pool = [] {
            auto* p = new std::vector<Node*>();
            p->reserve(100);
            return p;
        }();
        return *pool;
    }
    static Node* Take(const T& value)
    {
        std::vector<Node*>& pool = Pool();
        Node* n;
        if (pool.empty())
            n = new Node();
        else
        {
            n = pool.back();
            pool.pop_back();
        }
        n->Value = value;
        return n;
    }
    static void LinkAfter(Node* at, Node* n)
    {
        n->Prev = at;
        n->Next = at->Next;
        at->Next->Prev = n;
        at->Next = n;
    }
    static void Unlink(Node* n)
    {
        n->Prev->Next = n->Next;
        n->Next->Prev = n->Prev;
    }

    Node m_Head;
};

class IIndexedItem
{
public:
    virtual ~IIndexedItem() = default;
    virtual int32_t GetIndex() const = 0;
    virtual void SetIndex(int32_t index) = 0;
};

// Items in slots 0..count-1 without gaps; each item knows its slot, so removal is constant time.
template<class T>
class IndexedSet
{
public:
    IndexedSet(int32_t capacity, int32_t growStep)
        : m_Items(static_cast<size_t>(capacity > 0 ? capacity : 0), nullptr), m_GrowStep(growStep > 0 ? growStep : 1)
    {
    }
    void Add(T* item)
    {
        if (m_Count == static_cast<int32_t>(m_Items.size()))
            m_Items.resize(m_Items.size() + static_cast<size_t>(m_GrowStep), nullptr);
        m_Items[static_cast<size_t>(m_Count)] = item;
        item->SetIndex(m_Count);
        ++m_Count;
    }
    void Remove(T* item)
    {
        const int32_t i = item->GetIndex();
        if (i < 0 || i >= m_Count || m_Items[static_cast<size_t>(i)] != item)
            return;
        item->SetIndex(-1);
        const int32_t last = m_Count - 1;
        if (i != last)
        {
            m_Items[static_cast<size_t>(i)] = m_Items[static_cast<size_t>(last)];
            m_Items[static_cast<size_t>(i)]->SetIndex(i);
        }
        m_Items[static_cast<size_t>(last)] = nullptr;
        --m_Count;
    }
    bool Contains(const T* item) const
    {
        const int32_t i = item->GetIndex();
        return i >= 0 && i < m_Count && m_Items[static_cast<size_t>(i)] == item;
    }
    int32_t Count() const { return m_Count; }
    int32_t Capacity() const { return static_cast<int32_t>(m_Items.size()); }
    T* Get(int32_t index) const { return index < 0 || index >= m_Count ? nullptr : m_Items[static_cast<size_t>(index)]; }
    void Clear()
    {
        for (int32_t i = 0; i < m_Count; ++i)
        {
            m_Items[static_cast<size_t>(i)]->SetIndex(-1);
            m_Items[static_cast<size_t>(i)] = nullptr;
        }
        m_Count = 0;
    }
    void ForEach(const std::function<void(T*)>& action)
    {
        for (int32_t i = 0; i < m_Count; ++i)
            action(m_Items[static_cast<size_t>(i)]);
    }
    int32_t Sum(const std::function<int32_t(T*, int32_t)>& f)
    {
        int32_t total = 0;
        for (int32_t i = 0; i < m_Count; ++i)
            total = f(m_Items[static_cast<size_t>(i)], total);
        return total;
    }

private:
    std::vector<T*> m_Items;
    int32_t m_GrowStep;
    int32_t m_Count = 0;
};

template<class TKey>
class StateMachine;

template<class TKey>
class IState
{
public:
    virtual ~IState() = default;
    virtual void Enter(StateMachine<TKey>& machine) = 0;
    virtual void Execute(StateMachine<TKey>& machine) = 0;
    virtual void Exit(StateMachine<TKey>& machine) = 0;
};

template<class TKey>
class StateTable
{
public:
    // A key already present raises ArgumentException.
    void Add(const TKey& key, IState<TKey>* state)
    {
        if (!m_States.emplace(key, state).second)
            System::ThrowArgumentException("An item with the same key has already been added.", "key");
    }
    IState<TKey>* Get(const TKey& key) const
    {
        auto it = m_States.find(key);
        return it == m_States.end() ? nullptr : it->second;
    }

private:
    std::map<TKey, IState<TKey>*> m_States;
};

template<class TKey>
class StateMachine
{
public:
    void AddState(const TKey& key, IState<TKey>* state) { m_Table.Add(key, state); }
    void Update()
    {
        if (m_Current)
            m_Current->Execute(*this);
    }
    // No same-state test: changing to the current state runs its Exit and Enter.
    void ChangeState(const TKey& key)
    {
        IState<TKey>* next = m_Table.Get(key);
        if (!next)
            return;
        if (m_Current)
            m_Current->Exit(*this);
        m_Current = next;
        m_Current->Enter(*this);
    }
    IState<TKey>* Current() const { return m_Current; }

private:
    StateTable<TKey> m_Table;
    IState<TKey>* m_Current = nullptr;
};

template<class TKey, class TCallback>
struct QueryBatch
{
    std::vector<TKey> Requested;
    std::vector<TKey> Missing;
    TCallback Callback{};
    void Clear()
    {
        Requested.clear();
        Missing.clear();
        Callback = TCallback{};
    }
};
} // namespace Game
