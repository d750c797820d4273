#pragma once
// A list of battle units held in place: the calculation's candidate and hit lists never hold more
// than one side's units and a main target, so they need no allocation.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace Game
{
// The vector operations the calculation uses, over `N` elements in the object itself. Elements past
// the size are kept empty (default-constructed), so references they held are dropped at once.
template<class T, size_t N>
class InlineList
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    InlineList() = default;
    InlineList(std::initializer_list<T> items)
    {
        for (const T& item : items)
            push_back(item);
    }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    static constexpr size_t capacity() { return N; }
    void reserve(size_t) {}

    T* begin() { return m_Items.data(); }
    T* end() { return m_Items.data() + m_Size; }
    const T* begin() const { return m_Items.data(); }
    const T* end() const { return m_Items.data() + m_Size; }
    T& operator[](size_t i) { return m_Items[i]; }
    const T& operator[](size_t i) const { return m_Items[i]; }
    T& front() { return m_Items[0]; }
    T& back() { return m_Items[m_Size - 1]; }

    void push_back(T item)
    {
        if (m_Size == N)
            throw std::length_error("A unit list is full.");
        m_Items[m_Size++] = std::move(item);
    }

    T* insert(T* at, T item)
    {
        const size_t index = static_cast<size_t>(at - begin());
        push_back(std::move(item));
        for (size_t i = m_Size - 1; i > index; --i)
            std::swap(m_Items[i], m_Items[i - 1]);
        return begin() + index;
    }

    T* erase(T* at)
    {
        for (T* p = at; p + 1 < end(); ++p)
            *p = std::move(*(p + 1));
        m_Items[--m_Size] = T();
        return at;
    }

    void resize(size_t n)
    {
        while (m_Size > n)
            m_Items[--m_Size] = T();
        while (m_Size < n)
            push_back(T());
    }

    void clear() { resize(0); }

    // Removes the elements `pred` holds for, keeping the order of the others; returns how many went.
    template<class Pred>
    friend size_t erase_if(InlineList& list, Pred pred)
    {
        size_t kept = 0;
        for (size_t i = 0; i < list.m_Size; ++i)
            if (!pred(list.m_Items[i]))
            {
                if (kept != i)
                    list.m_Items[kept] = std::move(list.m_Items[i]);
                ++kept;
            }
        const size_t removed = list.m_Size - kept;
        list.resize(kept);
        return removed;
    }

private:
    std::array<T, N> m_Items{};
    size_t m_Size = 0;
};
} // namespace Game
