#pragma once
// A pool of prefab instances: deactivated clones waiting under a root transform, made up front,
// told through IPoolable when they are handed out and when they come back.

#include "Game/Behaviour/GameBehaviour.h"

#include <string>
#include <vector>

namespace Game
{
// Components that want to hear that their instance is handed out or pooled again.
class IPoolable
{
public:
    virtual ~IPoolable() = default;
    virtual void OnSpawn() = 0;
    virtual void OnDespawn() = 0;
};
using PoolAware = IPoolable;

// T derives from GameBehaviour and IPoolable.
template<class T>
class PrefabPool
{
public:
    static constexpr const char* kSeparator = "_";

    PrefabPool(System::Ref<ZorvoEngine::Transform> root, int32_t maxKept, System::Ref<ZorvoEngine::Object> prefab,
               ZorvoEngine::Vector3 position, ZorvoEngine::Quaternion rotation)
        : m_MaxKept(maxKept), m_Prefab(std::move(prefab)), m_Position(position), m_Rotation(rotation), m_Root(std::move(root))
    {
        Fill();
    }

    System::Ref<T> Get()
    {
        System::Ref<T> instance;
        if (m_Stack.empty())
        {
            System::Ref<ZorvoEngine::GameObject> go = Clone();
            go->get_transform()->SetParent(m_Root, true);
            instance = go->GetComponent<T>();
            if (IsDead(instance.Get()))
                System::ThrowNullReferenceException();
        }
        else
        {
            instance = m_Stack.back();
            m_Stack.pop_back();
        }
        instance->CachedGameObject()->SetActive(true);
        static_cast<IPoolable*>(instance.Get())->OnSpawn();
        return instance;
    }

    void Release(const System::Ref<T>& instance)
    {
        if (instance.Get() == nullptr)
            System::ThrowNullReferenceException();
        System::Ref<ZorvoEngine::GameObject> go = instance->CachedGameObject();
        System::Ref<System::Array<System::Ref<ZorvoEngine::MonoBehaviour>>> behaviours =
            go->GetComponentsInSelfAndChildren<ZorvoEngine::MonoBehaviour>(true);
        if (behaviours.Get() != nullptr)
            for (int32_t i = 0; i < behaviours->GetLength(); ++i)
            {
                ZorvoEngine::MonoBehaviour* b = behaviours->Data()[i].Get();
                if (b != nullptr && b->get_gameObject().Get() == go.Get())
                    if (auto* aware = dynamic_cast<IPoolable*>(b))
                        aware->OnDespawn();
            }
        instance->CachedTransform()->SetParent(m_Root, true);
        ZorvoEngine::ObjectAPI::set_name(System::Ref<ZorvoEngine::Object>(go.Get()),
                                         System::String::New(m_Prefab->get_name()->ToUtf8() + kSeparator +
                                                             std::to_string(m_Stack.size() + 1)));
        go->SetActive(false);
        if (static_cast<int32_t>(m_Stack.size()) >= m_MaxKept)
            ZorvoEngine::ObjectAPI::Destroy(System::Ref<ZorvoEngine::Object>(go.Get()));
        else
            m_Stack.push_back(instance);
    }

    void Clear()
    {
        while (!m_Stack.empty())
        {
            System::Ref<T> instance = m_Stack.back();
            m_Stack.pop_back();
            ZorvoEngine::ObjectAPI::Destroy(System::Ref<ZorvoEngine::Object>(instance->CachedGameObject().Get()));
        }
    }

    void Fill()
    {
        while (static_cast<int32_t>(m_Stack.size()) < m_MaxKept)
        {
            System::Ref<T> instance = Clone()->template GetComponent<T>();
            if (IsDead(instance.Get()))
                System::ThrowNullReferenceException();
            Release(instance);
        }
    }

    int32_t Count() const { return static_cast<int32_t>(m_Stack.size()); }

private:
    System::Ref<ZorvoEngine::GameObject> Clone()
    {
        System::Ref<ZorvoEngine::GameObject> go = ZorvoEngine::CheckedCast<ZorvoEngine::GameObject>(
            ZorvoEngine::ObjectAPI::Instantiate(m_Prefab, m_Position, m_Rotation));
        ZorvoEngine::ObjectAPI::DontDestroyOnLoad(System::Ref<ZorvoEngine::Object>(go.Get()));
        return go;
    }

    int32_t m_MaxKept;
    System::Ref<ZorvoEngine::Object> m_Prefab;
    ZorvoEngine::Vector3 m_Position;
    ZorvoEngine::Quaternion m_Rotation;
    System::Ref<ZorvoEngine::Transform> m_Root;
    std::vector<System::Ref<T>> m_Stack;
};
} // namespace Game
