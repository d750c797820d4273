#pragma once
// A callback bound to the value it is to be called with, which runs at most once until Reset.
// Whoever fires it may pass a completion callback, which the callback receives as its second
// argument.

#include "Game/Generic/EnumKeyedTable.h"
#include "Platform/Managed/Exception.h"

namespace Game
{
template<class T>
class PendingAction : public System::Object
{
public:
    using ThisClass = PendingAction;
    using Super = System::Object;
    using Callback = CallbackDelegate2<T, System::Ref<CallbackDelegate0>>;

    static System::ClassInfo* StaticClass()
    {
        static System::ClassInfo* k =
            System::BuildObjectClass<PendingAction>("Assembly-CSharp.dll", "", "PendingAction`1", System::kClassGeneric);
        return k;
    }
    static void DescribeClass(System::ClassBuilder& b)
    {
        b.AddField("value", offsetof(PendingAction, value), System::TypeRefOf<T>(), System::kFieldPrivate);
        b.AddField("fired", offsetof(PendingAction, fired), System::TypeRefOf<System::Boolean>(), System::kFieldPrivate);
        b.AddField("callback", offsetof(PendingAction, callback), System::TypeRefOf<System::Ref<Callback>>(),
                   System::kFieldPrivate);
        b.Method<&PendingAction::GetValue>("GetValue");
        b.Method<&PendingAction::Fire>("Fire");
        b.Method<&PendingAction::Reset>("Reset");
    }
    System::Object* InterfaceObject() override { return this; }

    void Ctor(const System::Ref<Callback>& cb, const T& v)
    {
        fired = false;
        callback = cb;
        value = v;
    }

    T GetValue() const { return value; }

    // Runs the callback with (value, then) unless already fired; the action counts as fired even
    // when the callback is missing (NullReferenceException) or throws.
    void Fire(System::Ref<CallbackDelegate0> then)
    {
        if (fired)
            return;
        fired = true;
        if (!callback.Get())
            System::ThrowNullReferenceException();
        callback->Invoke(value, then);
    }

    void Reset() { fired = false; }

    T value;
    System::Boolean fired;
    System::Ref<Callback> callback;
};
} // namespace Game
