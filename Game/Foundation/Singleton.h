#pragma once
// Single-instance managers of plain objects: T derives from Singleton<T>, is created on first use
// with its parameterless constructor and initialised through Init.

#include "Platform/Managed/Runtime.h"

namespace Game
{
template<class T>
class Singleton : public System::Object
{
public:
    // The instance, created and initialised on first use. It is stored before Init runs, so a call
    // from inside Init returns the object under construction.
    static T* Instance()
    {
        if (!s_Instance) [[unlikely]]
            return Create();
        return s_Instance.Get();
    }
    static bool HasInstance() { return static_cast<bool>(s_Instance); }
    // Calls OnRelease and forgets the instance; the next Instance builds a new one.
    static void Release()
    {
        if (!s_Instance)
            return;
        System::Ref<T> keep = s_Instance;
        keep->OnRelease();
        s_Instance = nullptr;
    }

    virtual void Init() {}
    virtual void OnRelease() {}

protected:
    // The instance's slot, for a class record that registers it as a static the asset unload's
    // liveness scan walks (a manager whose fields hold assets).
    static System::Ref<T>& InstanceSlot() { return s_Instance; }

private:
    // Kept out of line so that the common path of Instance, a load and a test, inlines at every caller.
    [[gnu::noinline, gnu::cold]] static T* Create()
    {
        s_Instance = System::New<T>();
        s_Instance->Init();
        return s_Instance.Get();
    }

    static inline System::Ref<T> s_Instance;
};
} // namespace Game

// In the class record of a singleton whose fields hold assets: its instance is a static root of the
// asset unload's liveness scan, which then walks the fields the record lists.
#define GAME_SINGLETON_ROOT(Class)                                                               \
    b.AddStaticField("s_Instance", &InstanceSlot(), ::System::TypeRefOf<::System::Ref<Class>>(),  \
                     ::System::FieldSpec(::System::Fields::Private));
