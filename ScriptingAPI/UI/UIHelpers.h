#pragma once
// Generic helpers of the canvas UI library: an ordered set with constant-time membership and
// removal, pools of reusable instances and temporary lists, and setters that report a real change.

#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/Queue.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace ZorvoEngine::UI
{
void LogDoubleRelease();

// The object as its C++ interface T, with the answer for each dynamic type remembered.
using System::InterfacePtr;

template<class T, class U>
System::Ref<T> AsInterface(const System::Ref<U>& r)
{
    if constexpr (std::is_base_of_v<System::Object, T>)
        return System::As<T>(r); // managed classes are checked by their class records
    else
        return System::Ref<T>(InterfacePtr<T>(r.GetObject()));
}

// Elements in insertion order with a map from element to position. Removal moves the last element
// into the gap, so the order of the rest is not kept.
template<class T>
class IndexedUniqueList
{
public:
    IndexedUniqueList() : m_List(System::List<T>::New()), m_Index(System::Dictionary<T, int32_t>::New()) {}

    void Add(const T& item)
    {
        if (m_Index->ContainsKey(item))
            return;
        m_List->Add(item);
        m_Index->Add(item, m_List->get_Count() - 1);
        ++m_Version;
    }
    bool Remove(const T& item)
    {
        int32_t index = -1;
        if (!m_Index->TryGetValue(item, index))
            return false;
        RemoveAt(index);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        T item = (*m_List)[index];
        m_Index->Remove(item);
        const int32_t last = m_List->get_Count() - 1;
        if (index != last)
        {
            T moved = (*m_List)[last];
            (*m_List)[index] = moved;
            m_Index->set_Item(moved, index);
        }
        m_List->RemoveAt(last);
        ++m_Version;
    }
    bool Contains(const T& item) const { return m_Index->ContainsKey(item); }
    int32_t IndexOf(const T& item) const
    {
        int32_t index = -1;
        return m_Index->TryGetValue(item, index) ? index : -1;
    }
    T Get(int32_t index) const { return (*m_List)[index]; }
    // The item in place: valid only while nothing adds to or removes from the list.
    const T& At(int32_t index) const { return (*m_List)[index]; }
    void Set(int32_t index, const T& value)
    {
        m_Index->Remove((*m_List)[index]);
        (*m_List)[index] = value;
        m_Index->Add(value, index);
        ++m_Version;
    }
    int32_t Count() const { return m_List->get_Count(); }
    // Moves on with every change of the elements or their order.
    uint32_t Version() const { return m_Version; }
    bool IsReadOnly() const { return false; }
    void Clear()
    {
        m_List->Clear();
        m_Index->Clear();
        ++m_Version;
    }
    template<class Pred> void RemoveAll(Pred match)
    {
        for (int32_t i = 0; i < m_List->get_Count();)
            if (match((*m_List)[i]))
                Remove((*m_List)[i]);
            else
                ++i;
    }
    template<class Comparison> void Sort(Comparison compare)
    {
        m_List->Sort(compare);
        for (int32_t i = 0; i < m_List->get_Count(); ++i)
            m_Index->set_Item((*m_List)[i], i);
        ++m_Version;
    }
    [[noreturn]] void Insert(int32_t, const T&)
    {
        System::ThrowNotSupportedException("Random access insertion is not supported by this ordered set");
    }

private:
    System::Ref<System::List<T>> m_List;
    System::Ref<System::Dictionary<T, int32_t>> m_Index;
    uint32_t m_Version = 0;
};

// Released instances are reused last in, first out; T is a managed class made with New<T>().
template<class T>
class InstancePool
{
public:
    using Item = System::Ref<T>;
    using ItemAction = System::Action<Item>;
    // A release step that needs no delegate (the library's own list pools).
    using ReleaseFunction = void (*)(const Item&);

    InstancePool(System::Ref<ItemAction> onGet, System::Ref<ItemAction> onRelease)
        : m_OnGet(std::move(onGet)), m_OnRelease(std::move(onRelease))
    {
    }
    explicit InstancePool(ReleaseFunction onRelease) : m_ReleaseFunction(onRelease) {}

    int32_t CountAll() const { return m_CountAll; }
    int32_t CountInactive() const { return int32_t(m_Inactive.size()); }
    int32_t CountActive() const { return m_CountAll - CountInactive(); }

    Item Get()
    {
        Item item;
        if (m_Inactive.empty())
        {
            item = System::New<T>();
            ++m_CountAll;
        }
        else
        {
            item = std::move(m_Inactive.back());
            m_Inactive.pop_back();
        }
        if (m_OnGet.Get())
            m_OnGet->Invoke(item);
        return item;
    }
    // Only a release of the instance on top of the stack is recognised as a double release; it is
    // logged and not pushed again (two later Gets would otherwise hand one instance to two owners).
    void Release(const Item& item)
    {
        if (!m_Inactive.empty() && m_Inactive.back().Get() == item.Get())
        {
            LogDoubleRelease();
            return;
        }
        if (m_ReleaseFunction != nullptr)
            m_ReleaseFunction(item);
        if (m_OnRelease.Get())
            m_OnRelease->Invoke(item);
        m_Inactive.push_back(item);
    }

private:
    // The released instances, the last released at the back.
    std::vector<Item> m_Inactive;
    System::Ref<ItemAction> m_OnGet;
    System::Ref<ItemAction> m_OnRelease;
    ReleaseFunction m_ReleaseFunction = nullptr;
    int32_t m_CountAll = 0;
};

// Temporary lists of T, cleared when they come back.
template<class T>
class TempLists
{
public:
    using ListType = System::List<T>;
    static System::Ref<ListType> Get() { return Pool().Get(); }
    static void Release(const System::Ref<ListType>& list) { Pool().Release(list); }
    static InstancePool<ListType>& Pool()
    {
        static InstancePool<ListType> pool([](const System::Ref<ListType>& l) { l->Clear(); });
        return pool;
    }
};

namespace detail
{
template<class T> bool ValueEquals(const T& a, const T& b)
{
    if constexpr (std::is_floating_point_v<T>)
        return a == b || (std::isnan(a) && std::isnan(b));
    else
        return a == b;
}
} // namespace detail

struct ChangeSetter
{
    // Colours (any type with r, g, b, a floats): a change when a component differs; NaN equals NaN.
    template<class C> static bool SetColour(C& field, const C& value)
    {
        if (detail::ValueEquals(field.r, value.r) && detail::ValueEquals(field.g, value.g) &&
            detail::ValueEquals(field.b, value.b) && detail::ValueEquals(field.a, value.a))
            return false;
        field = value;
        return true;
    }
    template<class T> static bool SetValueIfChanged(T& field, const T& value)
    {
        if (detail::ValueEquals(field, value))
            return false;
        field = value;
        return true;
    }
    // Both null: no change. A field that equals the new value by its own equality (a destroyed
    // engine object equals null): no change. A null field and a new object: a change.
    template<class T> static bool SetReferenceIfChanged(System::Ref<T>& field, const System::Ref<T>& value)
    {
        if (!field.Get() && !value.Get())
            return false;
        if (field.Get())
        {
            const bool engineObject = (field->GetClass()->flags & System::kClassEngineObject) != 0;
            if (engineObject ? System::detail::EngineRefEquals(field.Get(), value.Get())
                             : field->Equals(System::Ref<System::Object>(value)))
                return false;
        }
        field = value;
        return true;
    }
};
// A stable sort of a list by a comparison returning <0, 0, >0. It stays within the list also for a
// comparison that is not a strict order (the hit order of several raycasters is not transitive),
// and allocates nothing once its scratch has grown.
template<class T, class Compare>
void StableSortList(System::List<T>& list, Compare compare)
{
    const int32_t n = list.get_Count();
    if (n < 2)
        return;
    T* data = list._items.Get()->Data();
    if (n <= 16)
    {
        for (int32_t i = 1; i < n; ++i)
        {
            T value = std::move(data[i]);
            int32_t j = i;
            for (; j > 0 && compare(value, data[j - 1]) < 0; --j)
                data[j] = std::move(data[j - 1]);
            data[j] = std::move(value);
        }
    }
    else
    {
        static std::vector<T> scratch;
        scratch.assign(data, data + n);
        T* from = scratch.data();
        T* to = data;
        // Runs of width w merged from one buffer into the other; the result ends in data.
        bool inData = false;
        for (int32_t width = 1; width < n; width *= 2)
        {
            for (int32_t left = 0; left < n; left += 2 * width)
            {
                const int32_t mid = std::min(left + width, n), right = std::min(left + 2 * width, n);
                int32_t a = left, b = mid, k = left;
                while (a < mid && b < right)
                    to[k++] = compare(from[b], from[a]) < 0 ? from[b++] : from[a++];
                while (a < mid)
                    to[k++] = from[a++];
                while (b < right)
                    to[k++] = from[b++];
            }
            std::swap(from, to);
            inData = !inData;
        }
        if (!inData)
            for (int32_t i = 0; i < n; ++i)
                data[i] = std::move(scratch[size_t(i)]);
        scratch.clear();
    }
    ++list._version;
}

// The names the rest of the UI library uses for the helpers above.
template<class T> using UniqueIndexedList = IndexedUniqueList<T>;
template<class T> using RecyclePool = InstancePool<T>;
template<class T> using ListRecycler = TempLists<T>;

struct PropertySetHelper : ChangeSetter
{
    template<class T> static bool SetValue(T& field, const T& value) { return SetValueIfChanged(field, value); }
    template<class T> static bool SetReference(System::Ref<T>& field, const System::Ref<T>& value)
    {
        return SetReferenceIfChanged(field, value);
    }
};
} // namespace ZorvoEngine::UI
