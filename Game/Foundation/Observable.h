#pragma once
// Two small publish-and-subscribe mechanisms, main thread only, delivered synchronously:
//   Subject / Observer / Subscription: a value broadcaster with disposable subscriptions;
//   EventChannel: one typed channel of the event hub, listeners in the order they were added.

#include "Platform/Managed/Exception.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Game
{
template<class T>
class IObserver
{
public:
    virtual ~IObserver() = default;
    virtual void OnCompleted() = 0;
    virtual void OnError(const System::Ref<System::Object>& error) = 0;
    virtual void OnNext(const T& value) = 0;
};

class IDisposable
{
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

// The observer list of a subject, with a version that walks check, as the class library's list.
template<class T>
struct ObserverList
{
    std::vector<std::shared_ptr<IObserver<T>>> items;
    uint32_t version = 0;
};

template<class T>
class Subscription final : public IDisposable
{
public:
    // Holds neither the list nor the observer: an observer keeps its subscription, and a strong
    // hold back would keep the observer, its callbacks and the list alive after the subject is gone.
    Subscription(const std::shared_ptr<ObserverList<T>>& list, const std::shared_ptr<IObserver<T>>& observer)
        : m_List(list), m_Observer(observer)
    {
    }
    void Dispose() override
    {
        // The list holds its entries strongly: an observer that is gone has no entry left to remove.
        const std::shared_ptr<ObserverList<T>> list = m_List.lock();
        const std::shared_ptr<IObserver<T>> observer = m_Observer.lock();
        if (list && observer)
        {
            auto& items = list->items;
            auto it = std::find(items.begin(), items.end(), observer);
            if (it != items.end())
            {
                items.erase(it);
                ++list->version;
            }
        }
        m_List.reset();
        m_Observer.reset();
    }

private:
    std::weak_ptr<ObserverList<T>> m_List;
    std::weak_ptr<IObserver<T>> m_Observer;
};

template<class T>
class IObservable
{
public:
    virtual ~IObservable() = default;
    virtual std::shared_ptr<IDisposable> Subscribe(const std::shared_ptr<IObserver<T>>& observer) = 0;
};

template<class T>
class Observer;

template<class T>
class Subject final : public IObservable<T>
{
public:
    Subject() : m_List(std::make_shared<ObserverList<T>>()) {}

    std::shared_ptr<IDisposable> Subscribe(const std::shared_ptr<IObserver<T>>& observer) override
    {
        auto& items = m_List->items;
        if (std::find(items.begin(), items.end(), observer) == items.end())
        {
            items.push_back(observer);
            ++m_List->version;
        }
        return std::make_shared<Subscription<T>>(m_List, observer);
    }
    std::shared_ptr<Observer<T>> Attach(const std::shared_ptr<Observer<T>>& observer)
    {
        observer->SetSubscription(Subscribe(observer));
        return observer;
    }
    // A change of the list during the walk ends it with InvalidOperationException.
    void OnNext(const T& value)
    {
        Walk([&](IObserver<T>& o) { o.OnNext(value); });
    }
    void OnError(const System::Ref<System::Object>& error)
    {
        Walk([&](IObserver<T>& o) { o.OnError(error); });
    }
    // Every observer of the moment is told, even those that unsubscribe meanwhile; then the list
    // is emptied.
    void OnCompleted()
    {
        const auto copy = m_List->items;
        for (const auto& o : copy)
            o->OnCompleted();
        m_List->items.clear();
        ++m_List->version;
    }
    size_t Count() const { return m_List->items.size(); }

private:
    template<class F>
    void Walk(F&& f)
    {
        const uint32_t version = m_List->version;
        for (size_t i = 0; i < m_List->items.size(); ++i)
        {
            if (m_List->version != version)
                System::ThrowInvalidOperationException(
                    "Collection was modified; enumeration operation may not execute.");
            std::shared_ptr<IObserver<T>> o = m_List->items[i];
            f(*o);
        }
        if (m_List->version != version)
            System::ThrowInvalidOperationException("Collection was modified; enumeration operation may not execute.");
    }

    std::shared_ptr<ObserverList<T>> m_List;
};

template<class T>
class Observer final : public IObserver<T>, public std::enable_shared_from_this<Observer<T>>
{
public:
    const std::shared_ptr<IDisposable>& GetSubscription() const { return m_Subscription; }
    Observer& SetSubscription(std::shared_ptr<IDisposable> s)
    {
        m_Subscription = std::move(s);
        return *this;
    }
    void Subscribe(IObservable<T>* source, std::function<void(const T&)> onNext,
                   std::function<void()> onCompleted = nullptr,
                   std::function<void(const System::Ref<System::Object>&)> onError = nullptr)
    {
        if (m_Subscription)
            m_Subscription->Dispose();
        m_Subscription.reset();
        if (source)
            m_Subscription = source->Subscribe(this->shared_from_this());
        m_OnNext = std::move(onNext);
        m_OnCompleted = std::move(onCompleted);
        m_OnError = std::move(onError);
    }
    void Unsubscribe()
    {
        if (m_Subscription)
            m_Subscription->Dispose();
        m_Subscription.reset();
        m_OnNext = nullptr;
        m_OnCompleted = nullptr;
        m_OnError = nullptr;
    }
    void OnNext(const T& value) override
    {
        if (m_OnNext)
            m_OnNext(value);
    }
    void OnError(const System::Ref<System::Object>& error) override
    {
        if (m_OnError)
            m_OnError(error);
    }
    void OnCompleted() override
    {
        if (m_OnCompleted)
        {
            auto callback = m_OnCompleted;
            callback();
        }
        Unsubscribe();
    }

private:
    std::shared_ptr<IDisposable> m_Subscription;
    std::function<void(const T&)> m_OnNext;
    std::function<void()> m_OnCompleted;
    std::function<void(const System::Ref<System::Object>&)> m_OnError;
};

template<class T>
class IEventListener
{
public:
    virtual ~IEventListener() = default;
    virtual void OnEvent(const T& value) = 0;
};

template<class T>
class EventChannel
{
public:
    // A listener is present at most once (compared by identity). A managed listener is held alive
    // while it is in the list.
    void AddListener(IEventListener<T>* listener)
    {
        for (const Entry& e : m_Listeners)
            if (e.listener == listener)
                return;
        m_Listeners.push_back({listener, KeepAlive(listener)});
    }
    void RemoveListener(IEventListener<T>* listener)
    {
        for (size_t i = 0; i < m_Listeners.size(); ++i)
            if (m_Listeners[i].listener == listener)
            {
                // A listener removed during a raise (perhaps by itself) stays alive until the raise ends.
                if (m_Raising > 0 && m_Listeners[i].keep.Get())
                    m_Removed.push_back(std::move(m_Listeners[i].keep));
                m_Listeners.erase(m_Listeners.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    // Nothing when the list is empty. Listeners added during the raise are called in it; a removal
    // shifts later ones down, so the one after a removed listener waits for the next raise. An
    // exception of a listener ends the raise and reaches the caller.
    void Raise(const T& value)
    {
        if (m_Listeners.empty())
            return;
        struct Depth
        {
            EventChannel& c;
            explicit Depth(EventChannel& channel) : c(channel) { ++c.m_Raising; }
            ~Depth()
            {
                if (--c.m_Raising == 0 && !c.m_Removed.empty())
                {
                    std::vector<System::Ref<System::Object>> gone;
                    gone.swap(c.m_Removed);
                }
            }
        } depth(*this);
        for (size_t i = 0; i < m_Listeners.size(); ++i)
            if (IEventListener<T>* l = m_Listeners[i].listener)
                l->OnEvent(value);
    }
    void Clear()
    {
        for (Entry& e : m_Listeners)
        {
            e.listener = nullptr;
            if (m_Raising > 0 && e.keep.Get())
                m_Removed.push_back(std::move(e.keep));
        }
        m_Listeners.clear();
    }
    size_t Count() const { return m_Listeners.size(); }

private:
    struct Entry
    {
        IEventListener<T>* listener;
        System::Ref<System::Object> keep;
    };
    static System::Ref<System::Object> KeepAlive(IEventListener<T>* listener)
    {
        return System::Ref<System::Object>(dynamic_cast<System::Object*>(listener));
    }

    std::vector<Entry> m_Listeners;
    std::vector<System::Ref<System::Object>> m_Removed;
    int32_t m_Raising = 0;
};
} // namespace Game
