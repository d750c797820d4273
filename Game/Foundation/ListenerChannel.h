#pragma once
// A list of listeners that a channel calls in order: a listener is added once (an equal one
// already listed is not added again), a raise calls the handler of every listener still listed
// with the argument, and a clear empties the list.

#include "Platform/Managed/Object.h"

#include <algorithm>
#include <vector>

namespace Game
{
template<class L, class A>
class ListenerChannel
{
public:
    using Handler = void (*)(L& listener, const A& argument);

    explicit ListenerChannel(Handler handler) : m_Handler(handler) {}

    void AddListener(const System::Ref<L>& listener)
    {
        if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
            m_Listeners.push_back(listener);
    }
    void RemoveListener(const System::Ref<L>& listener)
    {
        auto it = std::find(m_Listeners.begin(), m_Listeners.end(), listener);
        if (it != m_Listeners.end())
            m_Listeners.erase(it);
    }
    void Raise(const A& argument)
    {
        // A handler may change the list: the raise walks the listeners it started with.
        const std::vector<System::Ref<L>> listeners = m_Listeners;
        for (const System::Ref<L>& l : listeners)
            if (l)
                m_Handler(*l, argument);
    }
    void Clear() { m_Listeners.clear(); }
    size_t Count() const { return m_Listeners.size(); }

private:
    Handler m_Handler;
    std::vector<System::Ref<L>> m_Listeners;
};
} // namespace Game
