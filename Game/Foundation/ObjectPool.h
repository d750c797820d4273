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

// What the two pools below share: the items kept and the callbacks told of a reused and of a newly
// made item.
template<class T>
class CallbackPool
{
public:
    using Callback = std::function<void(const System::Ref<T>&)>;
    CallbackPool(int32_t initialCapacity, Callback onReuse = nullptr, Callback onCreate = nullptr)
        : m_OnReuse(std::move(onReuse)), m_OnCreate(std::move(onCreate))
    {
        m_Items.reserve(static_cast<size_t>(initialCapacity > 0 ? initialCapacity : 0));
    }

protected:
    void Reused(const System::Ref<T>& o) const
    {
        if (m_OnReuse)
            m_OnReuse(o);
    }
    System::Ref<T> Create() const
    {
        System::Ref<T> o = System::New<T>();
        if (m_OnCreate)
            m_OnCreate(o);
        return o;
    }

    std::vector<System::Ref<T>> m_Items;

private:
    Callback m_OnReuse;
    Callback m_OnCreate;
};

// A pool without a limit whose items are told when they are reused.
template<class T>
class ItemPool : public CallbackPool<T>
{
public:
    using CallbackPool<T>::CallbackPool;
    System::Ref<T> Get()
    {
        if (this->m_Items.empty())
            return this->Create();
        System::Ref<T> o = std::move(this->m_Items.back());
        this->m_Items.pop_back();
        if (o)
            o->OnReuse();
        this->Reused(o);
        return o;
    }
    void Release(System::Ref<T> o) { this->m_Items.push_back(std::move(o)); }
    int32_t CountKept() const { return static_cast<int32_t>(this->m_Items.size()); }
};

// Hands out its items in creation order until ResetAll starts over with the same items.
template<class T>
class ListPool : public CallbackPool<T>
{
public:
    using CallbackPool<T>::CallbackPool;
    System::Ref<T> Get()
    {
        System::Ref<T> o;
        if (m_Count < static_cast<int32_t>(this->m_Items.size()))
        {
            o = this->m_Items[static_cast<size_t>(m_Count)];
            this->Reused(o);
        }
        else
        {
            o = this->Create();
            this->m_Items.push_back(o);
        }
        ++m_Count;
        return o;
    }
    void ResetAll() { m_Count = 0; }
    int32_t CountInUse() const { return m_Count; }

private:
    int32_t m_Count = 0;
};
} // namespace Game
