#pragma once
// Small helpers that reach components of scene objects: by object name, by a named child in a
// hierarchy, get-or-add, and on the persistent root. Failed lookups write a debug line to the
// game's log and answer null.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Log/GameLog.h"

#include <string>

namespace Game
{
// The game object under a screen point: the main camera's ray through it cast into the 3D physics
// scene over every layer but "Ignore Raycast"; null on a miss. No main camera raises the
// null-reference error.
System::Ref<ZorvoEngine::GameObject> PickGameObject(const ZorvoEngine::Vector3& screenPoint, float maxDistance);

class GameGeneric
{
public:
    // The object's T, or a new one added. A null object raises the null-reference error.
    template<class T>
    static System::Ref<T> GetOrAddComponent(const System::Ref<ZorvoEngine::GameObject>& go)
    {
        if (go.Get() == nullptr)
            System::ThrowNullReferenceException();
        System::Ref<T> found = go->GetComponent<T>();
        if (!IsDead(found.Get()))
            return found;
        return go->AddComponent<T>();
    }

    // As GetOrAddComponent, then T's initialisation with (object, argument).
    template<class T, class A>
    static System::Ref<T> GetOrAddInit(const System::Ref<ZorvoEngine::GameObject>& go, const A& argument)
    {
        System::Ref<T> component = GetOrAddComponent<T>(go);
        component->Init(go, argument);
        return component;
    }

    // The T of the object of that name; null (with a debug line) when there is no such object or
    // it carries no T.
    template<class T>
    static System::Ref<T> FindComponent(const std::string& name)
    {
        System::Ref<ZorvoEngine::GameObject> go = ZorvoEngine::GameObject::Find(System::String::New(name));
        if (IsDead(go.Get()))
        {
            GAME_LOG2(System::String::New("FindComponent: no object {0}"), System::String::New(name));
            return nullptr;
        }
        System::Ref<T> found = go->GetComponent<T>();
        if (!IsDead(found.Get()))
            return found;
        // The second lookup also accepts a T on an inactive child.
        System::Ref<System::Array<System::Ref<T>>> all = go->GetComponentsInSelfAndChildren<T>(true);
        System::Ref<T> second = all.Get() && all->GetLength() > 0 ? all->Data()[0] : nullptr;
        if (IsDead(second.Get()))
            GAME_LOG2(System::String::New("FindComponent: no component {0}"), System::String::New(T::StaticClass()->name));
        return second;
    }

    template<class T>
    static System::Ref<T> FindNamedComponent(const std::string& name)
    {
        System::Ref<ZorvoEngine::GameObject> go = ZorvoEngine::GameObject::Find(System::String::New(name));
        if (IsDead(go.Get()))
        {
            GAME_LOG2(System::String::New("FindNamedComponent: no object {0}"), System::String::New(name));
            return nullptr;
        }
        return go->GetComponent<T>();
    }

    // The T on the object itself when its name matches, else the first T of its hierarchy
    // (inactive objects included, in hierarchy order) on an object of that name.
    template<class T>
    static System::Ref<T> FindChildComponent(const System::Ref<ZorvoEngine::GameObject>& go, const std::string& name)
    {
        if (IsDead(go.Get()))
        {
            GAME_LOG2(System::String::New("FindChildComponent: no object for {0}"), System::String::New(name));
            return nullptr;
        }
        if (go->get_name()->ToUtf8() == name)
        {
            System::Ref<T> own = go->GetComponent<T>();
            if (!IsDead(own.Get()))
                return own;
        }
        System::Ref<System::Array<System::Ref<T>>> all = go->GetComponentsInSelfAndChildren<T>(true);
        if (all.Get() != nullptr)
            for (int32_t i = 0; i < all->GetLength(); ++i)
            {
                System::Ref<T> c = all->Data()[i];
                if (!IsDead(c.Get()) && c->get_gameObject()->get_name()->ToUtf8() == name)
                    return c;
            }
        return nullptr;
    }

    // The T of the game object under the screen point, or null.
    template<class T>
    static System::Ref<T> PickComponent(const ZorvoEngine::Vector3& screenPoint, float maxDistance)
    {
        System::Ref<ZorvoEngine::GameObject> go = PickGameObject(screenPoint, maxDistance);
        if (IsDead(go.Get()))
            return nullptr;
        return go->GetComponent<T>();
    }

    // The T on the persistent root, added when missing.
    template<class T>
    static System::Ref<T> RootComponent()
    {
        return Game::RootComponent<T>();
    }
};
} // namespace Game
