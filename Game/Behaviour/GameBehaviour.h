#pragma once
// The base of the game's own script components, the component singletons built on it and the
// persistent root object that outlives scene loads.

#include "Platform/Managed/Runtime.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
#define ZORVO_GAME_BEHAVIOUR_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::GameObject>, m_CachedGameObject, ::System::Fields::Private)        \
    F(System::Ref<ZorvoEngine::Transform>, m_CachedTransform, ::System::Fields::Private)

// Keeps the component's own transform and game object after the first lookup; a cache whose engine
// object has died is fetched again.
class GameBehaviour : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(GameBehaviour, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(ZORVO_GAME_BEHAVIOUR_FIELDS)

    System::Ref<ZorvoEngine::Transform> CachedTransform();
    System::Ref<ZorvoEngine::GameObject> CachedGameObject();
};

// Readers of a behaviour's cached transform; a transform that cannot be had raises the
// null-reference error.
struct TransformRead
{
    static ZorvoEngine::Vector3 LocalPosition(GameBehaviour* b) { return b->CachedTransform()->get_localPosition(); }
    static ZorvoEngine::Vector3 Position(GameBehaviour* b) { return b->CachedTransform()->get_position(); }
    static ZorvoEngine::Vector3 LocalScale(GameBehaviour* b) { return b->CachedTransform()->get_localScale(); }
    static ZorvoEngine::Vector3 LossyScale(GameBehaviour* b) { return b->CachedTransform()->get_lossyScale(); }
    static ZorvoEngine::Quaternion LocalRotation(GameBehaviour* b) { return b->CachedTransform()->get_localRotation(); }
    static ZorvoEngine::Quaternion Rotation(GameBehaviour* b) { return b->CachedTransform()->get_rotation(); }
    static ZorvoEngine::Vector3 EulerAngles(GameBehaviour* b) { return b->CachedTransform()->get_eulerAngles(); }
};

// The engine-aware null test: true for null and for a wrapper whose engine object is gone.
inline bool IsDead(const System::Object* object)
{
    return object == nullptr || !object->IsAliveForEquality();
}

// The persistent root object: found by name or created, and kept through scene loads.
class GlobalRoot
{
public:
    static constexpr const char* kRootName = "_GameRoot";
    static System::Ref<ZorvoEngine::GameObject> Root();

private:
    static inline System::Ref<ZorvoEngine::GameObject> s_Root;
};

// Component singletons. T derives from MonoSingleton<T> and declares ZORVO_CLASS(T, MonoSingleton<T>).
template<class T>
class MonoSingleton : public GameBehaviour
{
public:
    // The live component; one found in the loaded objects; otherwise, once per run, a new object
    // named after T that survives scene loads. After that first creation, null when none is live.
    // Handed out as the kept reference itself (no count taken per ask): a caller that must hold the
    // component past a later Destroy copies it.
    static const System::Ref<T>& Instance()
    {
        if (IsLive(s_Instance.Get())) [[likely]]
            return s_Instance;
        return FindOrCreate();
    }
    static bool HasInstance() { return !IsDead(s_Instance.Get()); }

    // Caches the object's T, adding one when it has none; neither Init nor the auto-created flag.
    static System::Ref<T> GetOrAdd(const System::Ref<ZorvoEngine::GameObject>& go)
    {
        if (IsDead(s_Instance.Get()))
        {
            s_Instance = go->template GetComponent<T>();
            if (IsDead(s_Instance.Get()))
                s_Instance = go->template AddComponent<T>();
        }
        return s_Instance;
    }

    // The cached root of that name: found, or created and kept through scene loads.
    static System::Ref<ZorvoEngine::GameObject> GetRoot(const System::Ref<System::String>& name)
    {
        if (IsDead(s_Root.Get()))
        {
            s_Root = ZorvoEngine::GameObject::Find(name);
            if (IsDead(s_Root.Get()))
            {
                s_Root = System::New<ZorvoEngine::GameObject>(name);
                ZorvoEngine::ObjectAPI::DontDestroyOnLoad(System::Ref<ZorvoEngine::Object>(s_Root.Get()));
            }
        }
        return s_Root;
    }

    // Destroys the live component's object (at the end of the frame), calls OnRelease and forgets it.
    static void Destroy()
    {
        if (IsDead(s_Instance.Get()))
            return;
        System::Ref<T> keep = s_Instance;
        ZorvoEngine::ObjectAPI::Destroy(System::Ref<ZorvoEngine::Object>(keep->CachedGameObject().Get()));
        keep->OnRelease();
        s_Instance = nullptr;
    }

    static System::Ref<System::String> TypeName() { return System::String::New(T::StaticClass()->name); }
    static bool AutoCreated() { return s_AutoCreated; }

    virtual void Init() {}
    virtual void OnRelease() {}

private:
    // The engine-object test of IsDead without the virtual call: a component is live while its
    // engine object is.
    static bool IsLive(const T* instance)
    {
        return instance != nullptr && instance->ZorvoEngine::Object::IsAliveForEquality();
    }

    static const System::Ref<T>& FindOrCreate()
    {
        s_Created = nullptr;
        s_Instance = System::As<T>(ZorvoEngine::Object::FindFirstObjectOfType(
            System::Ref<System::Type>(ZorvoEngine::TypeOf<T>())));
        if (!IsDead(s_Instance.Get()))
            return s_Instance;
        if (s_AutoCreated)
            return s_None;
        s_AutoCreated = true;
        System::Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(TypeName());
        s_Instance = go->AddComponent<T>();
        ZorvoEngine::ObjectAPI::DontDestroyOnLoad(System::Ref<ZorvoEngine::Object>(go.Get()));
        // The one created is the answer even when its Init lets go of it and asks again: it goes
        // into s_Created, which each slow path empties, only once Init is done.
        System::Ref<T> created = s_Instance;
        created->Init();
        s_Created = std::move(created);
        return s_Created;
    }

    static inline bool s_AutoCreated = false;
    static inline System::Ref<T> s_Instance;
    static inline const System::Ref<T> s_None;
    static inline System::Ref<T> s_Created;
    static inline System::Ref<ZorvoEngine::GameObject> s_Root;
};

// The component T on the persistent root, added when missing.
template<class T>
System::Ref<T> RootComponent()
{
    System::Ref<ZorvoEngine::GameObject> root = GlobalRoot::Root();
    System::Ref<T> found = root->GetComponent<T>();
    if (!IsDead(found.Get()))
        return found;
    return root->AddComponent<T>();
}
} // namespace Game
