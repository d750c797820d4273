#pragma once
// dynamic_array: the engine's growable array. It holds a data pointer, a memory label, a size and a
// capacity word whose top bit marks memory the array does not own (wrapped external memory).
// Appending to a full array doubles the capacity (1 when it was 0); reserving reallocates owned
// memory with the array's label and copies wrapped memory into a new owned block; destruction frees
// only owned memory.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Memory/MemoryManager.h"

template<class T, size_t Align = alignof(T)>
class dynamic_array
{
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef std::reverse_iterator<iterator> reverse_iterator;
    typedef std::reverse_iterator<const_iterator> const_reverse_iterator;
    typedef T& reference;
    typedef const T& const_reference;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;

    static constexpr size_t kNotOwnedBit = size_t(1) << (sizeof(size_t) * 8 - 1);

    dynamic_array() : m_Data(nullptr), m_Label(kMemDynamicArray), m_Size(0), m_Capacity(0) {}
    explicit dynamic_array(MemLabelIdentifier label) : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0) {}
    // count value-initialised elements
    dynamic_array(size_t count, MemLabelIdentifier label) : dynamic_array(label) { resize_initialized(count); }
    dynamic_array(size_t count, const T& value, MemLabelIdentifier label) : dynamic_array(label) { resize_initialized(count, value); }
    // Wraps count elements of memory the array does not own; the memory must outlive the array or
    // be replaced (any growth copies it into an owned block).
    dynamic_array(T* external, size_t count, MemLabelIdentifier label) : dynamic_array(label) { assign_external(external, external + count); }
    // The label has no default here: with one, `dynamic_array<int> a{kMemX}` of an arithmetic element type would
    // make a one-element array holding the label's number instead of an empty array with that label.
    dynamic_array(std::initializer_list<T> values, MemLabelIdentifier label) : dynamic_array(label)
    {
        assign(values.begin(), values.end());
    }

    dynamic_array(const dynamic_array& other) : dynamic_array(other.m_Label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    ~dynamic_array()
    {
        destroy_range(m_Data, m_Data + m_Size);
        deallocate_owned();
    }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    // Takes the listed values and keeps the array's own label.
    dynamic_array& operator=(std::initializer_list<T> values)
    {
        assign(values.begin(), values.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            destroy_range(m_Data, m_Data + m_Size);
            deallocate_owned();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

    // The elements moved out into a new array, this one left empty: both keep this array's label.
    // A member taken out this way before its elements are handled is refilled later, maybe on
    // another thread, and must not be left with a short-lived label of the caller's.
    dynamic_array take_contents()
    {
        dynamic_array taken(m_Label);
        taken.swap(*this);
        return taken;
    }

    // Element access
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }

    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }
    const_iterator cbegin() const { return m_Data; }
    const_iterator cend() const { return m_Data + m_Size; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }
    MemLabelIdentifier get_memory_label() const { return m_Label; }
    // Only meaningful while the array holds no owned memory: later blocks take the new label.
    void set_memory_label(MemLabelIdentifier label) { m_Label = label; }

    // Capacity
    void reserve(size_t count)
    {
        if (count > capacity())
            reallocate(count);
    }
    // Takes owned memory back to the size (no effect on wrapped memory).
    void shrink_to_fit()
    {
        if (owns_data() && capacity() > m_Size)
            reallocate(m_Size);
    }

    // Modifiers
    void clear()
    {
        destroy_range(m_Data, m_Data + m_Size);
        m_Size = 0;
    }
    // Clears and releases owned memory; wrapped memory is forgotten.
    void clear_dealloc()
    {
        clear();
        deallocate_owned();
        m_Data = nullptr;
        m_Capacity = 0;
    }

    void push_back(const T& value)
    {
        if (m_Size == capacity())
        {
            // value may live in this array: copy it before the storage moves
            T copy(value);
            if (!grow())
                return;
            new (m_Data + m_Size) T(std::move(copy));
        }
        else
            new (m_Data + m_Size) T(value);
        ++m_Size;
    }
    void push_back(T&& value)
    {
        if (m_Size == capacity())
        {
            T moved(std::move(value));
            if (!grow())
                return;
            new (m_Data + m_Size) T(std::move(moved));
        }
        else
            new (m_Data + m_Size) T(std::move(value));
        ++m_Size;
    }
    template<class... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_Size == capacity())
        {
            T value(std::forward<Args>(args)...);
            if (!grow())
                return m_Data[m_Size - 1]; // out of memory (reported); nothing appended
            new (m_Data + m_Size) T(std::move(value));
        }
        else
            new (m_Data + m_Size) T(std::forward<Args>(args)...);
        return m_Data[m_Size++];
    }
    // Appends one value-initialised element and answers it.
    T& push_back()
    {
        return emplace_back();
    }
    void pop_back()
    {
        --m_Size;
        m_Data[m_Size].~T();
    }

    // New elements are value-initialised: numbers, enums and pointers by one memset to zero, other
    // trivial types by one fill with a value-initialised element.
    void resize_initialized(size_t count)
    {
        if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>)
            resize_with_range(count, [](T* first, size_t n) { std::memset(static_cast<void*>(first), 0, n * sizeof(T)); });
        else if constexpr (std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T>)
            resize_with_range(count, [](T* first, size_t n) { std::fill_n(first, n, T()); });
        else
            resize_with(count, [](T* p) { new (p) T(); });
    }
    void resize_initialized(size_t count, const T& value)
    {
        T copy(value);
        if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) == 1)
            resize_with_range(count, [&copy](T* first, size_t n) {
                unsigned char byte;
                std::memcpy(&byte, &copy, 1);
                std::memset(static_cast<void*>(first), byte, n);
            });
        else if constexpr (std::is_trivially_copyable_v<T>)
            resize_with_range(count, [&copy](T* first, size_t n) { std::fill_n(first, n, copy); });
        else
            resize_with(count, [&copy](T* p) { new (p) T(copy); });
    }
    // New elements of trivial types are left as the memory was; others are default-constructed.
    void resize_uninitialized(size_t count) { resize_with(count, [](T* p) { new (p) T; }); }
    void resize(size_t count) { resize_initialized(count); }
    void resize(size_t count, const T& value) { resize_initialized(count, value); }

    template<class InputIt>
    void assign(InputIt first, InputIt last)
    {
        dynamic_array copy(m_Label);
        size_t count = (size_t)std::distance(first, last);
        copy.reserve(count);
        for (; first != last; ++first)
            new (copy.m_Data + copy.m_Size++) T(*first);
        // keep our own owned block when it is big enough, else take the copy's
        if (owns_data() && capacity() >= count && m_Data != nullptr)
        {
            clear();
            for (size_t i = 0; i < count; ++i)
                new (m_Data + i) T(std::move(copy.m_Data[i]));
            m_Size = count;
        }
        else
        {
            MemLabelIdentifier label = m_Label;
            *this = std::move(copy);
            m_Label = label;
        }
    }
    void assign(std::initializer_list<T> values) { assign(values.begin(), values.end()); }

    // Points the array at memory it does not own (its elements become the array's content).
    void assign_external(T* first, T* last)
    {
        destroy_range(m_Data, m_Data + m_Size);
        deallocate_owned();
        m_Data = first;
        m_Size = (size_t)(last - first);
        m_Capacity = m_Size | kNotOwnedBit;
    }
    void assign_external(T* first, T* last, T* capacityEnd)
    {
        assign_external(first, last);
        m_Capacity = (size_t)(capacityEnd - first) | kNotOwnedBit;
    }

    // One element: a copy of the value (it may lie in this array) instead of a copied range, so
    // inserting into an array with room allocates nothing.
    iterator insert(const_iterator position, const T& value) { return insert(position, size_t(1), value); }
    iterator insert(const_iterator position, size_t count, const T& value)
    {
        size_t index = (size_t)(position - m_Data);
        T copy(value);
        if (!open_gap(index, count))
            return m_Data + index;
        for (size_t i = 0; i < count; ++i)
            new (m_Data + index + i) T(copy);
        return m_Data + index;
    }
    template<class InputIt, class = std::enable_if_t<!std::is_integral_v<InputIt>>>
    iterator insert(const_iterator position, InputIt first, InputIt last)
    {
        size_t index = (size_t)(position - m_Data);
        // the source may lie in this array: copy it out first
        dynamic_array copy(m_Label);
        copy.assign(first, last);
        size_t count = copy.size();
        if (!open_gap(index, count))
            return m_Data + index;
        for (size_t i = 0; i < count; ++i)
            new (m_Data + index + i) T(std::move(copy.m_Data[i]));
        return m_Data + index;
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        size_t index = (size_t)(first - m_Data);
        size_t count = (size_t)(last - first);
        if (count == 0)
            return m_Data + index;
        std::move(m_Data + index + count, m_Data + m_Size, m_Data + index);
        destroy_range(m_Data + m_Size - count, m_Data + m_Size);
        m_Size -= count;
        return m_Data + index;
    }
    // Moves the last element into the erased place (order is not kept).
    iterator erase_swap_back(const_iterator position)
    {
        size_t index = (size_t)(position - m_Data);
        if (index != m_Size - 1)
            m_Data[index] = std::move(m_Data[m_Size - 1]);
        pop_back();
        return m_Data + index;
    }

    bool operator==(const dynamic_array& other) const
    {
        return m_Size == other.m_Size && std::equal(begin(), end(), other.begin());
    }
    bool operator!=(const dynamic_array& other) const { return !(*this == other); }

private:
    static constexpr int kAlign = Align > (size_t)kDefaultMemoryAlignment ? (int)Align : kDefaultMemoryAlignment;

    static void destroy_range(T* first, T* last)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (; first != last; ++first)
                first->~T();
    }

    void deallocate_owned()
    {
        if (owns_data() && m_Data != nullptr)
            FreeWithLabel(m_Data, m_Label);
    }

    // False when the memory manager could not provide the bigger block (it reported that).
    bool grow()
    {
        size_t cap = capacity();
        reallocate(cap == 0 ? 1 : cap * 2);
        return m_Size < capacity();
    }

    // Moves the elements into an owned block of newCapacity elements (newCapacity >= size).
    void reallocate(size_t newCapacity)
    {
        if (newCapacity == 0)
        {
            deallocate_owned();
            m_Data = nullptr;
            m_Capacity = 0;
            return;
        }
        T* block;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (owns_data())
                block = static_cast<T*>(ReallocateWithLabel(m_Data, newCapacity * sizeof(T), kAlign, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
            else
            {
                block = static_cast<T*>(AllocateWithLabel(newCapacity * sizeof(T), kAlign, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
                if (block != nullptr && m_Size != 0)
                    std::memcpy(static_cast<void*>(block), m_Data, m_Size * sizeof(T));
            }
            if (block == nullptr)
                return; // reported by the memory manager; the array stays as it was
        }
        else
        {
            block = static_cast<T*>(AllocateWithLabel(newCapacity * sizeof(T), kAlign, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
            if (block == nullptr)
                return;
            for (size_t i = 0; i < m_Size; ++i)
                new (block + i) T(std::move(m_Data[i]));
            destroy_range(m_Data, m_Data + m_Size);
            deallocate_owned();
        }
        m_Data = block;
        m_Capacity = newCapacity;
    }

    template<class Construct>
    void resize_with(size_t count, Construct construct)
    {
        resize_with_range(count, [&construct](T* first, size_t n) {
            for (size_t i = 0; i < n; ++i)
                construct(first + i);
        });
    }
    // constructRange(first, n) constructs the n new elements from first on.
    template<class ConstructRange>
    void resize_with_range(size_t count, ConstructRange constructRange)
    {
        if (count > capacity())
            reallocate(count);
        if (count > capacity())
            return; // out of memory, reported
        if (count > m_Size)
            constructRange(m_Data + m_Size, count - m_Size);
        if (count < m_Size)
            destroy_range(m_Data + count, m_Data + m_Size);
        m_Size = count;
    }

    // Makes room for count elements at index, shifting the tail up.
    bool open_gap(size_t index, size_t count)
    {
        if (count == 0)
            return true;
        size_t needed = m_Size + count;
        if (needed > capacity())
            reallocate(std::max(needed, capacity() * 2));
        if (needed > capacity())
            return false; // out of memory, reported
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            std::memmove(static_cast<void*>(m_Data + index + count), m_Data + index, (m_Size - index) * sizeof(T));
        }
        else
        {
            for (size_t i = m_Size; i > index; --i)
            {
                size_t from = i - 1;
                size_t to = from + count;
                if (to >= m_Size)
                    new (m_Data + to) T(std::move(m_Data[from]));
                else
                    m_Data[to] = std::move(m_Data[from]);
            }
            // the opened slots that still hold live (moved-from) objects are destroyed so that the
            // caller can construct into every slot of the gap
            destroy_range(m_Data + index, m_Data + std::min(index + count, m_Size));
        }
        m_Size += count;
        return true;
    }

    T* m_Data;
    MemLabelIdentifier m_Label;
    size_t m_Size;
    size_t m_Capacity;
};
