#pragma once
// Elements in insertion order, found by identity through a small open-addressed index: adding,
// finding and removing cost a few loads, with no managed calls. Removal moves the last element into
// the gap, as IndexedUniqueList does. For elements that are each equal only to themselves (graphics,
// components); T is a reference with GetObject().

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZorvoEngine::UI
{
template<class T>
class IdentityIndexedList
{
public:
    // False when the element is already in.
    bool Add(const T& item) { return AddHeld(item); }
    bool Add(T&& item) { return AddHeld(std::move(item)); }
    bool Remove(const T& item) { return RemoveHeld(item.Get()); }
    // Remove for the object a reference would hold, without making one.
    bool RemoveHeld(const typename T::element_type* held)
    {
        const void* key = held;
        if (m_Slots.empty())
        {
            const int32_t index = FindLinear(key);
            if (index < 0)
                return false;
            TakeOut(size_t(index));
            return true;
        }
        const int32_t slot = FindSlot(key);
        if (slot < 0)
            return false;
        RemoveFound(size_t(slot));
        return true;
    }
    void RemoveAt(int32_t index)
    {
        if (m_Slots.empty())
            TakeOut(size_t(index));
        else
            RemoveFound(size_t(FindSlot(Key(m_Items[size_t(index)]))));
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    int32_t IndexOf(const T& item) const
    {
        const void* key = Key(item);
        if (m_Slots.empty())
            return FindLinear(key);
        const int32_t slot = FindSlot(key);
        return slot >= 0 ? m_Slots[size_t(slot)].index : -1;
    }
    int32_t Count() const { return int32_t(m_Items.size()); }
    // The element in place: valid only while nothing adds to or removes from the list.
    const T& At(int32_t index) const { return m_Items[size_t(index)]; }
    T Get(int32_t index) const { return m_Items[size_t(index)]; }
    // Moves on with every change of the elements or their order.
    uint32_t Version() const { return m_Version; }
    // Moves on with every removal and clear (not with adds): an element found in the list is in it
    // while this stays.
    uint64_t Removals() const { return m_Removals; }
    void Clear()
    {
        ++m_Version;
        ++m_Removals;
        if (m_Items.empty())
            return;
        m_Slots.clear();
        m_Items.clear();
    }

private:
    template<class U>
    bool AddHeld(U&& item)
    {
        const void* key = Key(item);
        if (m_Slots.empty())
        {
            if (FindLinear(key) >= 0)
                return false;
            if (m_Items.size() >= kLinearLimit) [[unlikely]]
                Reindex(m_Items.size() + 1);
        }
        else
        {
            if (FindSlot(key) >= 0)
                return false;
            if ((m_Items.size() + 1) * 2 > m_Slots.size())
                Reindex(m_Items.size() + 1);
        }
        if (!m_Slots.empty())
            Place(key, int32_t(m_Items.size()));
        m_Items.push_back(std::forward<U>(item));
        ++m_Version;
        return true;
    }

    // Up to this many elements the list is searched in order and keeps no index; the index made
    // past them is dropped again once the list is down to half as many.
    static constexpr size_t kLinearLimit = 8;
    struct Slot
    {
        const void* key = nullptr;
        int32_t index = -1; // -1: empty
    };
    // The element at the index leaves: the list's last element fills its place.
    void TakeOut(size_t index)
    {
        const size_t last = m_Items.size() - 1;
        if (index != last)
            m_Items[index] = std::move(m_Items[last]);
        m_Items.pop_back();
        ++m_Version;
        ++m_Removals;
        if (!m_Slots.empty() && m_Items.size() <= kLinearLimit / 2) [[unlikely]]
            m_Slots.clear();
    }
    // Takes out the element of a slot found for it, the index kept up to date.
    void RemoveFound(size_t slot)
    {
        const int32_t index = m_Slots[slot].index;
        EmptySlot(slot);
        const size_t last = m_Items.size() - 1;
        if (size_t(index) != last)
            m_Slots[size_t(FindSlot(Key(m_Items[last])))].index = index;
        TakeOut(size_t(index));
    }
    // The identity of an element: the object it refers to, as the reference holds it (one object
    // is held through the same pointer by every reference of the type, and no call is made).
    static const void* Key(const T& item) { return item.Get(); }
    int32_t FindLinear(const void* key) const
    {
        for (size_t i = 0; i < m_Items.size(); ++i)
            if (Key(m_Items[i]) == key)
                return int32_t(i);
        return -1;
    }
    // Makes the index anew for a list of up to count elements.
    __attribute__((noinline)) void Reindex(size_t count)
    {
        size_t size = std::max<size_t>(16, m_Slots.size() * 2);
        while (count * 2 > size)
            size *= 2;
        m_Slots.assign(size, Slot{});
        for (size_t i = 0; i < m_Items.size(); ++i)
            Place(Key(m_Items[i]), int32_t(i));
    }
    size_t Home(const void* key) const
    {
        const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(key)) >> 4;
        return size_t((bits * 0x9E3779B97F4A7C15ull) >> 32) & (m_Slots.size() - 1);
    }
    int32_t FindSlot(const void* key) const
    {
        if (m_Items.empty())
            return -1;
        for (size_t at = Home(key);; at = (at + 1) & (m_Slots.size() - 1))
        {
            const Slot& slot = m_Slots[at];
            if (slot.index < 0)
                return -1;
            if (slot.key == key)
                return int32_t(at);
        }
    }
    void Place(const void* key, int32_t index)
    {
        size_t at = Home(key);
        while (m_Slots[at].index >= 0)
            at = (at + 1) & (m_Slots.size() - 1);
        m_Slots[at] = Slot{key, index};
    }
    // Later slots of the run move back over the gap where their home allows, so that every search
    // still reaches its key before an empty slot.
    void EmptySlot(size_t slot)
    {
        const size_t mask = m_Slots.size() - 1;
        m_Slots[slot] = Slot{};
        for (size_t next = (slot + 1) & mask; m_Slots[next].index >= 0; next = (next + 1) & mask)
        {
            const size_t home = Home(m_Slots[next].key);
            // Stays when its home lies in the cyclic range (slot, next].
            const bool homeAfterGap = slot <= next ? (home > slot && home <= next) : (home > slot || home <= next);
            if (homeAfterGap)
                continue;
            m_Slots[slot] = m_Slots[next];
            m_Slots[next] = Slot{};
            slot = next;
        }
    }

    std::vector<T> m_Items;
    std::vector<Slot> m_Slots; // none (searched in order), or a power of two long and under half full
    uint32_t m_Version = 0;
    uint64_t m_Removals = 1;
};
} // namespace ZorvoEngine::UI
