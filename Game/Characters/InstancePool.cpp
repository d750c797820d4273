#include "Game/Characters/InstancePool.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Game
{
using System::Ref;
using ZorvoEngine::GameObject;

InstancePool::InstancePool(Ref<GameObject> prefab, Ref<ZorvoEngine::Transform> root, ZorvoEngine::Vector3 position,
                           ZorvoEngine::Quaternion rotation)
    : m_Prefab(std::move(prefab)), m_Position(position), m_Rotation(rotation), m_Root(std::move(root))
{
    m_Prefab->SetActive(false);
}

Ref<GameObject> InstancePool::Get()
{
    Ref<GameObject> instance;
    if (m_Stack.empty())
    {
        instance = ZorvoEngine::CheckedCast<GameObject>(
            ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(m_Prefab.Get()), m_Position, m_Rotation));
        ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(instance.Get()));
    }
    else
    {
        instance = std::move(m_Stack.back());
        m_Stack.pop_back();
    }
    instance->SetActive(true);
    return instance;
}

void InstancePool::Release(const Ref<GameObject>& instance)
{
    if (IsDead(instance.Get()))
    {
        ErrorString("A missing object cannot go back to its instance pool.");
        return;
    }
    if (std::find_if(m_Stack.begin(), m_Stack.end(), [&](const Ref<GameObject>& o) { return o.Get() == instance.Get(); }) !=
        m_Stack.end())
    {
        ErrorString("An object went back to its instance pool twice; the second return is ignored.");
        return;
    }
    instance->get_transform()->SetParent(m_Root);
    instance->SetActive(false);
    m_Stack.push_back(instance);
}

void InstancePool::Clear()
{
    while (!m_Stack.empty())
    {
        Ref<GameObject> instance = std::move(m_Stack.back());
        m_Stack.pop_back();
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(instance.Get()));
    }
}
} // namespace Game
