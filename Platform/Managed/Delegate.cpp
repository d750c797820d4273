#include "Platform/Managed/Delegate.h"

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"

#include <vector>

namespace System
{

ZORVO_DEFINE_CLASS_IN(Delegate, ZORVO_CORLIB, "System", "Delegate")
{
    b.Flags(kClassAbstract);
    ZORVO_FIELDS(ZORVO_DELEGATE_FIELDS)
    ZORVO_METHOD(get_Target)
}
ZORVO_DEFINE_CLASS_IN(MulticastDelegate, ZORVO_CORLIB, "System", "MulticastDelegate")
{
    b.Flags(kClassAbstract);
}

Delegate::~Delegate()
{
    if (m_callable && m_destroyCallable)
        m_destroyCallable(m_callable);
}

bool Delegate::SameCallee(const Delegate* other) const noexcept
{
    return other && m_target.Get() == other->m_target.Get() && m_method == other->m_method &&
           std::memcmp(m_key, other->m_key, sizeof m_key) == 0 && m_invoker == other->m_invoker;
}

int32_t Delegate::InvocationCount() const noexcept
{
    return m_invocationList.Get() ? m_invocationList->GetLength() : 1;
}

Delegate* Delegate::InvocationAt(int32_t index) const noexcept
{
    if (!m_invocationList.Get())
        return const_cast<Delegate*>(this);
    return m_invocationList->Data()[index].Get();
}

bool Delegate::Equals(const Ref<Object>& other)
{
    Delegate* d = dynamic_cast<Delegate*>(other.Get());
    if (!d || d->GetClass() != GetClass() || d->InvocationCount() != InvocationCount())
        return false;
    for (int32_t i = 0; i < InvocationCount(); ++i)
        if (!InvocationAt(i)->SameCallee(d->InvocationAt(i)))
            return false;
    return true;
}

int32_t Delegate::GetHashCode()
{
    const Delegate* first = InvocationAt(0);
    uint32_t h = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(first->m_target.Get()) >> 4);
    for (unsigned char c : first->m_key)
        h = h * 31 + c;
    return static_cast<int32_t>(h);
}

ClassInfo* BuildDelegateClass(const char* name, size_t size, Object* (*construct)(void*), void (*describe)(ClassBuilder&))
{
    ClassSetup s{};
    s.image = ZORVO_CORLIB;
    s.namespaze = "System";
    s.name = name;
    s.parent = MulticastDelegate::StaticClass();
    s.size = size;
    s.align = alignof(Delegate);
    s.flags = kClassGeneric;
    s.typeCode = kTypeClass;
    s.construct = construct;
    s.describe = describe;
    return BuildClass(s);
}

Delegate* AllocateDelegate(ClassInfo* klass, size_t extraBytes)
{
    Object* o = AllocateObject(klass, extraBytes);
    if (!o)
        throw std::bad_alloc();
    return static_cast<Delegate*>(o);
}

namespace
{
void Flatten(const Delegate* d, std::vector<Delegate*>& out)
{
    for (int32_t i = 0; i < d->InvocationCount(); ++i)
        out.push_back(d->InvocationAt(i));
}

Ref<Delegate> FromList(ClassInfo* klass, const std::vector<Delegate*>& list)
{
    if (list.empty())
        return nullptr;
    if (list.size() == 1)
        return Ref<Delegate>(list[0]);
    Delegate* d = AllocateDelegate(klass);
    d->AddRef();
    Ref<Delegate> r = Ref<Delegate>::Adopt(d);
    Ref<Array<Ref<Delegate>>> a = Array<Ref<Delegate>>::New(static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        a->Data()[i] = Ref<Delegate>(list[i]);
    d->m_invocationList = a;
    d->m_invoker = list.back()->m_invoker;
    return r;
}
} // namespace

Ref<Delegate> Delegate::Combine(const Ref<Delegate>& a, const Ref<Delegate>& b)
{
    if (!a.Get())
        return b;
    if (!b.Get())
        return a;
    if (a->GetClass() != b->GetClass())
        ThrowArgumentException("Delegates must be of the same type.", nullptr);
    std::vector<Delegate*> list;
    Flatten(a.Get(), list);
    Flatten(b.Get(), list);
    return FromList(a->GetClass(), list);
}

Ref<Delegate> Delegate::Remove(const Ref<Delegate>& source, const Ref<Delegate>& value)
{
    if (!source.Get())
        return nullptr;
    if (!value.Get())
        return source;
    std::vector<Delegate*> list, remove;
    Flatten(source.Get(), list);
    Flatten(value.Get(), remove);
    if (remove.size() > list.size())
        return source;
    for (size_t start = list.size() - remove.size() + 1; start-- > 0;)
    {
        bool match = true;
        for (size_t j = 0; j < remove.size() && match; ++j)
            match = list[start + j]->SameCallee(remove[j]);
        if (match)
        {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(start),
                       list.begin() + static_cast<std::ptrdiff_t>(start + remove.size()));
            return FromList(source->GetClass(), list);
        }
    }
    return source;
}

Ref<Delegate> CreateDelegateFromMethod(ClassInfo* delegateClass, const Ref<Object>& target, const MethodDef* method)
{
    if (!method)
        ThrowArgumentNullException("method");
    if (!method->IsStatic() && !target.Get())
        ThrowArgumentException("Delegate to an instance method cannot have null 'this'.", nullptr);
    Delegate* d = AllocateDelegate(delegateClass);
    d->AddRef();
    Ref<Delegate> r = Ref<Delegate>::Adopt(d);
    d->m_target = target;
    d->m_method = method;
    return r;
}

} // namespace System
