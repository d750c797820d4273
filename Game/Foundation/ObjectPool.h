#pragma once
// Pools of plain objects: released objects wait on a stack and are handed out again; new ones are
// made with the type's parameterless constructor. T is a managed class (Ref<T> handles).

#include "Platform/Managed/Runtime.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
template<class T>
class ObjectPool
{
public:
    using Callback = std::function<void(const System::Ref<T>&)>;

    // maxKept of 0 or less keeps every released object.
    ObjectPool(int32_t initialCapacity, int32_t maxKept, Callback onReuse = nullptr, Callback onCreate = nullptr)
        : m_MaxKept(maxKept), m_OnReuse(std::move(onReuse)), m_OnCreate(std::move(onCreate))
    {
        m_Stack.reserve(static_cast<size_t>(initialCapacity > 0 ? initialCapacity : 0));
    }

    System::Ref<T> Get()
    {
        if (!m_Stack.empty())
        {
            System::Ref<T> o = std::move(m_Stack.back());
            m_Stack.pop_back();
            if (m_OnReuse)
                m_OnReuse(o);
            return o;
        }
        System::Ref<T> o = System::New<T>();
        if (m_OnCreate)
            m_OnCreate(o);
        return o;
    }

    // A full pool drops the object; nothing checks whether it is pooled already.
    void Release(System::Ref<T> o)
    {
        if (m_MaxKept >= 1 && static_cast<int32_t>(m_Stack.size()) >= m_MaxKept)
            return;
        m_Stack.push_back(std::move(o));
    }

    int32_t CountKept() const { return static_cast<int32_t>(m_Stack.size()); }
    void Clear() { std::vector<System::Ref<T>>().swap(m_Stack); }

private:
    std::vector<System::Ref<T>> m_Stack;
    int32_t m_MaxKept;
    Callback m_OnReuse;
    Callback m_OnCreate;
};

template<class T>
using TypedPool = ObjectPool<T>;

// Items that want to hear that they are handed out again.
class IPoolItem
{
public:
    virtual ~IPoolItem() = default;
    virtual void OnReuse() = 0;
};

// Base of pool items: two empty hooks.
class PoolItemBase : public System::Object, public IPoolItem
{
public:
    void OnReuse() override {}
    virtual void OnRelease() {}
};

// A pool without a limit whose items are told when they are reused.
template<class T>
class ItemPool
{
public:
    using Callback = std::function<void(const System::Ref<T>&)>;
    ItemPool(int32_t initialCapacity, Callback onReuse = nullptr, Callback onCreate = nullptr)
        : m_OnReuse(std::move(onReuse)), m_OnCreate(std::move(onCreate))
    {
        m_Stack.reserve(static_cast<size_t>(initialCapacity > 0 ? initialCapacity : 0));
    }
    System::Ref<T> Get()
    {
        if (!m_Stack.empty())
        {
            System::Ref<T> o = std::move(m_Stack.back());
            m_Stack.pop_back();
            if (o)
                o->OnReuse();
            if (m_OnReuse)
                m_OnReuse(o);
            return o;
        }
        System::Ref<T> o = System::New<T>();
        if (m_OnCreate)
            m_OnCreate(o);
        return o;
    }
    void Release(System::Ref<T> o) { m_Stack.push_back(std::move(o)); }
    int32_t CountKept() const { return static_cast<int32_t>(m_Stack.size()); }

private:
    std::vector<System::Ref<T>> m_Stack;
    Callback m_OnReuse;
    Callback m_OnCreate;
};

// Hands out its items in creation order until ResetAll starts over with the same items.
template<class T>
class ListPool
{
public:
    using Callback = std::function<void(const System::Ref<T>&)>;
    ListPool(int32_t initialCapacity, Callback onReuse = nullptr, Callback onCreate = nullptr)
        : m_OnReuse(std::move(onReuse)), m_OnCreate(std::move(onCreate))
    {
        m_Items.reserve(static_cast<size_t>(initialCapacity > 0 ? initialCapacity : 0));
    }
    System::Ref<T> Get()
    {
        System::Ref<T> o;
        if (m_Count < static_cast<int32_t>(m_Items.size()))
        {
            o = m_Items[static_cast<size_t>(m_Count)];
            if (m_OnReuse)
                m_OnReuse(o);
        }
        else
        {
            o = System::New<T>();
            m_Items.push_back(o);
            if (m_OnCreate)
                m_OnCreate(o);
        }
        ++m_Count;
        return o;
    }
    void ResetAll() { m_Count = 0; }
    int32_t CountInUse() const { return m_Count; }

private:
    std::vector<System::Ref<T>> m_Items;
    int32_t m_Count = 0;
    Callback m_OnReuse;
    Callback m_OnCreate;
};
} // namespace Game
