#pragma once
// System.Collections.Generic.List<T>: {items array, size, version}, as the script-field serializer
// reads it (the backing array is the class's second declared field, after the static empty array).

#include "Platform/Managed/Collections.h"

#include <algorithm>

namespace System
{
[[noreturn]] void ThrowArgumentOutOfRangeException(const char* paramName);

template<class T>
class List final : public Object
{
public:
    using ThisClass = List;
    using Super = Object;
    using value_type = T;

    static ClassInfo* StaticClass()
    {
        static ClassInfo* k = BuildObjectClass<List>(ZORVO_CORLIB, "System.Collections.Generic", "List`1", kClassGeneric);
        return k;
    }
    static void DescribeClass(ClassBuilder& b)
    {
        b.AddStaticField("EmptyArray", &EmptyArraySlot(), TypeRefOf<Ref<Array<T>>>(), kFieldPrivate | kFieldInitOnly);
        b.AddField("_items", offsetof(List, _items), TypeRefOf<Ref<Array<T>>>(), kFieldPrivate);
        b.AddField("_size", offsetof(List, _size), TypeRefOf<int32_t>(), kFieldPrivate);
        b.AddField("_version", offsetof(List, _version), TypeRefOf<int32_t>(), kFieldPrivate);
        b.Method<static_cast<void (List::*)()>(&List::Ctor)>(".ctor", kMethodSpecialName);
        b.Method<&List::Add>("Add");
        b.Method<&List::get_Count>("get_Count");
        b.Method<&List::get_Item>("get_Item");
        b.Method<&List::set_Item>("set_Item");
        b.Method<&List::Clear>("Clear");
        b.Method<&List::Contains>("Contains");
        b.Method<&List::IndexOf>("IndexOf");
        b.Method<&List::RemoveAt>("RemoveAt");
    }
    Object* InterfaceObject() override { return this; }

    static Ref<List> New() { return System::New<List>(); }
    static Ref<List> New(int32_t capacity)
    {
        Ref<List> l = System::New<List>();
        l->Ctor(capacity);
        return l;
    }

    void Ctor() { _items = EmptyArraySlot(); }
    void Ctor(int32_t capacity)
    {
        if (capacity < 0)
            ThrowArgumentOutOfRangeException("capacity");
        _items = capacity == 0 ? EmptyArraySlot() : Array<T>::New(capacity);
    }

    int32_t get_Count() const noexcept { return _size; }
    int32_t Count() const noexcept { return _size; }
    int32_t get_Capacity() const noexcept { return _items.Get() ? _items->m_Length : 0; }
    void set_Capacity(int32_t capacity)
    {
        if (capacity < _size)
            ThrowArgumentOutOfRangeException("value");
        if (capacity == get_Capacity())
            return;
        Ref<Array<T>> next = Array<T>::New(capacity);
        if (_items.Get())
            ArrayBase::Relocate(_items.Get(), next.Get(), _size);
        _items = std::move(next);
    }

    void Add(const T& item)
    {
        Array<T>* items = _items.Get();
        if (items && _size < items->m_Length)
        {
            items->Data()[_size++] = item;
            ++_version;
            return;
        }
        T copy(item); // item may lie in the array that is about to move
        Grow(_size + 1);
        _items.Get()->Data()[_size++] = std::move(copy);
        ++_version;
    }

    T& operator[](int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
            ThrowArgumentOutOfRangeException("index");
        return _items.Get()->Data()[index];
    }
    const T& operator[](int32_t index) const { return const_cast<List&>(*this)[index]; }
    T get_Item(int32_t index) const { return (*this)[index]; }
    void set_Item(int32_t index, T value)
    {
        (*this)[index] = std::move(value);
        ++_version;
    }

    void Clear()
    {
        if (_size > 0 && _items.Get())
            ArrayBase::Clear(_items.Get(), 0, _size);
        _size = 0;
        ++_version;
    }
    int32_t IndexOf(T item) const
    {
        for (int32_t i = 0; i < _size; ++i)
            if (DefaultComparer<T>::Equals(_items.Get()->Data()[i], item))
                return i;
        return -1;
    }
    int32_t LastIndexOf(const T& item) const
    {
        for (int32_t i = _size - 1; i >= 0; --i)
            if (DefaultComparer<T>::Equals(_items.Get()->Data()[i], item))
                return i;
        return -1;
    }
    bool Contains(T item) const { return IndexOf(std::move(item)) >= 0; }
    void Insert(int32_t index, const T& item)
    {
        if (index < 0 || index > _size)
            ThrowArgumentOutOfRangeException("index");
        T copy(item);
        if (!_items.Get() || _size == _items->m_Length)
            Grow(_size + 1);
        T* data = _items.Get()->Data();
        for (int32_t i = _size; i > index; --i)
            data[i] = std::move(data[i - 1]);
        data[index] = std::move(copy);
        ++_size;
        ++_version;
    }
    void RemoveAt(int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
            ThrowArgumentOutOfRangeException("index");
        T* data = _items.Get()->Data();
        for (int32_t i = index; i < _size - 1; ++i)
            data[i] = std::move(data[i + 1]);
        --_size;
        data[_size] = T();
        ++_version;
    }
    bool Remove(const T& item)
    {
        const int32_t index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    void RemoveRange(int32_t index, int32_t count)
    {
        if (index < 0 || count < 0 || index > _size - count)
            ThrowArgumentOutOfRangeException("index");
        if (count == 0)
            return;
        T* data = _items.Get()->Data();
        std::move(data + index + count, data + _size, data + index);
        for (int32_t i = _size - count; i < _size; ++i)
            data[i] = T();
        _size -= count;
        ++_version;
    }
    template<class Pred>
    int32_t RemoveAll(Pred match)
    {
        int32_t kept = 0;
        T* data = _items.Get() ? _items.Get()->Data() : nullptr;
        for (int32_t i = 0; i < _size; ++i)
            if (!match(data[i]))
            {
                if (kept != i)
                    data[kept] = std::move(data[i]);
                ++kept;
            }
        const int32_t removed = _size - kept;
        for (int32_t i = kept; i < _size; ++i)
            data[i] = T();
        _size = kept;
        ++_version;
        return removed;
    }
    void AddRange(const Ref<List>& other)
    {
        if (!other.Get())
            ThrowArgumentNullException("collection");
        const int32_t n = other->_size;
        if (n == 0)
            return;
        if (!_items.Get() || _size + n > _items->m_Length)
            Grow(_size + n);
        for (int32_t i = 0; i < n; ++i)
            _items.Get()->Data()[_size + i] = other->_items.Get()->Data()[i];
        _size += n;
        ++_version;
    }
    void AddRange(const Ref<Array<T>>& values)
    {
        if (!values.Get())
            ThrowArgumentNullException("collection");
        for (int32_t i = 0; i < values->m_Length; ++i)
            Add(values->Data()[i]);
    }
    Ref<Array<T>> ToArray() const
    {
        Ref<Array<T>> a = Array<T>::New(_size);
        for (int32_t i = 0; i < _size; ++i)
            a->Data()[i] = _items.Get()->Data()[i];
        return a;
    }
    Ref<List> GetRange(int32_t index, int32_t count) const
    {
        if (index < 0 || count < 0 || index > _size - count)
            ThrowArgumentOutOfRangeException("index");
        Ref<List> l = New(count);
        for (int32_t i = 0; i < count; ++i)
            l->Add(_items.Get()->Data()[index + i]);
        return l;
    }
    void Reverse()
    {
        if (_size > 1)
            ArrayBase::Reverse(_items.Get(), 0, _size);
        ++_version;
    }
    // Sorts with the default order or a comparison returning <0, 0, >0 (not stable).
    void Sort()
    {
        Sort([](const T& a, const T& b) { return DefaultComparer<T>::Compare(a, b); });
    }
    template<class Comparison>
    void Sort(Comparison compare)
    {
        if (_size > 1)
        {
            T* data = _items.Get()->Data();
            std::sort(data, data + _size, [&](const T& a, const T& b) { return compare(a, b) < 0; });
        }
        ++_version;
    }
    template<class Pred>
    int32_t FindIndex(Pred match) const
    {
        for (int32_t i = 0; i < _size; ++i)
            if (match(_items.Get()->Data()[i]))
                return i;
        return -1;
    }
    template<class Pred>
    T Find(Pred match) const
    {
        const int32_t i = FindIndex(match);
        return i >= 0 ? _items.Get()->Data()[i] : T();
    }
    template<class Pred>
    bool Exists(Pred match) const
    {
        return FindIndex(match) >= 0;
    }
    void TrimExcess()
    {
        if (_size < static_cast<int32_t>(get_Capacity() * 0.9))
            set_Capacity(_size);
    }

    // Range-for over the live elements; a change of the list during the loop throws
    // InvalidOperationException as the class library's enumerator does.
    class Iterator
    {
    public:
        Iterator(List* list, int32_t index) : m_List(list), m_Index(index), m_Version(list->_version) {}
        T& operator*() const { return m_List->_items.Get()->Data()[m_Index]; }
        Iterator& operator++()
        {
            if (m_Version != m_List->_version)
                ThrowCollectionModified();
            ++m_Index;
            return *this;
        }
        bool operator!=(const Iterator& o) const
        {
            if (m_Version != m_List->_version)
                ThrowCollectionModified();
            return m_Index < m_List->_size && m_Index != o.m_Index;
        }

    private:
        List* m_List;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, _size); }

    Ref<Array<T>> _items;
    int32_t _size;
    int32_t _version;

private:
    static Ref<Array<T>>& EmptyArraySlot()
    {
        static Ref<Array<T>>* empty = new Ref<Array<T>>(Array<T>::New(0));
        return *empty;
    }
    void Grow(int32_t minCapacity)
    {
        Ref<ArrayBase> next = GrowBackingArray(_items.Get(), TypeTraits<T>::Class(), _size, minCapacity,
                                                    &detail::ConstructArrayOf<T>);
        _items = Ref<Array<T>>::Adopt(static_cast<Array<T>*>(next.Detach()));
    }
};

} // namespace System
