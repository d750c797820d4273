#pragma once
// System.Collections.Generic.Queue<T> (circular buffer) and Stack<T>.

#include "Platform/Managed/Collections.h"

namespace System
{

template<class T>
class Queue final : public Object
{
public:
    using ThisClass = Queue;
    using Super = Object;

    static ClassInfo* StaticClass()
    {
        static ClassInfo* k = BuildObjectClass<Queue>(ZORVO_CORLIB, "System.Collections.Generic", "Queue`1", kClassGeneric);
        return k;
    }
    static void DescribeClass(ClassBuilder& b)
    {
        b.AddField("_array", offsetof(Queue, _array), TypeRefOf<Ref<Array<T>>>(), kFieldPrivate);
        b.AddField("_head", offsetof(Queue, _head), TypeRefOf<int32_t>(), kFieldPrivate);
        b.AddField("_tail", offsetof(Queue, _tail), TypeRefOf<int32_t>(), kFieldPrivate);
        b.AddField("_size", offsetof(Queue, _size), TypeRefOf<int32_t>(), kFieldPrivate);
        b.AddField("_version", offsetof(Queue, _version), TypeRefOf<int32_t>(), kFieldPrivate);
        b.Method<&Queue::Enqueue>("Enqueue");
        b.Method<&Queue::Dequeue>("Dequeue");
        b.Method<&Queue::Peek>("Peek");
        b.Method<&Queue::get_Count>("get_Count");
        b.Method<&Queue::Clear>("Clear");
    }
    Object* InterfaceObject() override { return this; }
    static Ref<Queue> New() { return System::New<Queue>(); }

    int32_t get_Count() const noexcept { return _size; }
    int32_t Count() const noexcept { return _size; }

    void Enqueue(T item)
    {
        const int32_t capacity = _array.Get() ? _array->m_Length : 0;
        if (_size == capacity)
            SetCapacity(capacity < 4 ? 4 : capacity * 2);
        _array.Get()->Data()[_tail] = std::move(item);
        _tail = (_tail + 1) % _array->m_Length;
        ++_size;
        ++_version;
    }
    T Dequeue()
    {
        if (_size == 0)
            ThrowInvalidOperationException("Queue empty.");
        T* data = _array.Get()->Data();
        T item = std::move(data[_head]);
        data[_head] = T();
        _head = (_head + 1) % _array->m_Length;
        --_size;
        ++_version;
        return item;
    }
    T Peek() const
    {
        if (_size == 0)
            ThrowInvalidOperationException("Queue empty.");
        return _array.Get()->Data()[_head];
    }
    bool Contains(const T& item) const
    {
        for (int32_t i = 0; i < _size; ++i)
            if (DefaultComparer<T>::Equals(At(i), item))
                return true;
        return false;
    }
    void Clear()
    {
        if (_array.Get())
            ArrayBase::Clear(_array.Get(), 0, _array->m_Length);
        _head = _tail = _size = 0;
        ++_version;
    }
    Ref<Array<T>> ToArray() const
    {
        Ref<Array<T>> a = Array<T>::New(_size);
        for (int32_t i = 0; i < _size; ++i)
            a->Data()[i] = At(i);
        return a;
    }
    // The i-th element from the head.
    const T& At(int32_t i) const { return _array.Get()->Data()[(_head + i) % _array->m_Length]; }

    Ref<Array<T>> _array;
    int32_t _head;
    int32_t _tail;
    int32_t _size;
    int32_t _version;

private:
    void SetCapacity(int32_t capacity)
    {
        Ref<Array<T>> next = Array<T>::New(capacity);
        for (int32_t i = 0; i < _size; ++i)
            next->Data()[i] = std::move(_array.Get()->Data()[(_head + i) % _array->m_Length]);
        _array = std::move(next);
        _head = 0;
        _tail = _size == capacity ? 0 : _size;
    }
};

template<class T>
class Stack final : public Object
{
public:
    using ThisClass = Stack;
    using Super = Object;

    static ClassInfo* StaticClass()
    {
        static ClassInfo* k = BuildObjectClass<Stack>(ZORVO_CORLIB, "System.Collections.Generic", "Stack`1", kClassGeneric);
        return k;
    }
    static void DescribeClass(ClassBuilder& b)
    {
        b.AddField("_array", offsetof(Stack, _array), TypeRefOf<Ref<Array<T>>>(), kFieldPrivate);
        b.AddField("_size", offsetof(Stack, _size), TypeRefOf<int32_t>(), kFieldPrivate);
        b.AddField("_version", offsetof(Stack, _version), TypeRefOf<int32_t>(), kFieldPrivate);
        b.Method<&Stack::Push>("Push");
        b.Method<&Stack::Pop>("Pop");
        b.Method<&Stack::Peek>("Peek");
        b.Method<&Stack::get_Count>("get_Count");
        b.Method<&Stack::Clear>("Clear");
    }
    Object* InterfaceObject() override { return this; }
    static Ref<Stack> New() { return System::New<Stack>(); }

    int32_t get_Count() const noexcept { return _size; }
    int32_t Count() const noexcept { return _size; }

    void Push(T item)
    {
        if (!_array.Get() || _size == _array->m_Length)
        {
            Ref<ArrayBase> next = GrowBackingArray(_array.Get(), TypeTraits<T>::Class(), _size, _size + 1,
                                                        &detail::ConstructArrayOf<T>);
            _array = Ref<Array<T>>::Adopt(static_cast<Array<T>*>(next.Detach()));
        }
        _array.Get()->Data()[_size++] = std::move(item);
        ++_version;
    }
    T Pop()
    {
        if (_size == 0)
            ThrowInvalidOperationException("Stack empty.");
        T* data = _array.Get()->Data();
        T item = std::move(data[--_size]);
        data[_size] = T();
        ++_version;
        return item;
    }
    T Peek() const
    {
        if (_size == 0)
            ThrowInvalidOperationException("Stack empty.");
        return _array.Get()->Data()[_size - 1];
    }
    bool Contains(const T& item) const
    {
        for (int32_t i = 0; i < _size; ++i)
            if (DefaultComparer<T>::Equals(_array.Get()->Data()[i], item))
                return true;
        return false;
    }
    void Clear()
    {
        if (_size > 0)
            ArrayBase::Clear(_array.Get(), 0, _size);
        _size = 0;
        ++_version;
    }
    // Top first, as the class library enumerates a stack.
    Ref<Array<T>> ToArray() const
    {
        Ref<Array<T>> a = Array<T>::New(_size);
        for (int32_t i = 0; i < _size; ++i)
            a->Data()[i] = _array.Get()->Data()[_size - 1 - i];
        return a;
    }

    Ref<Array<T>> _array;
    int32_t _size;
    int32_t _version;
};

} // namespace System
