#pragma once
// A pool of plain GameObject clones of one prefab: no capacity, fresh clones are not parented, and a
// returned instance waits inactive under the root until it is handed out again (last in, first out).

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <vector>

namespace Game
{
class InstancePool
{
public:
    InstancePool(System::Ref<ZorvoEngine::GameObject> prefab, System::Ref<ZorvoEngine::Transform> root,
                 ZorvoEngine::Vector3 position, ZorvoEngine::Quaternion rotation);

    // Active; a fresh clone sits at the top of the scene until the caller parents it.
    System::Ref<ZorvoEngine::GameObject> Get();
    // A null, destroyed or already pooled instance is ignored (logged), so no instance is handed out twice.
    void Release(const System::Ref<ZorvoEngine::GameObject>& instance);
    // Destroys every pooled instance; handed-out ones are not affected.
    void Clear();

    int32_t Count() const { return static_cast<int32_t>(m_Stack.size()); }

private:
    System::Ref<ZorvoEngine::GameObject> m_Prefab;
    ZorvoEngine::Vector3 m_Position;
    ZorvoEngine::Quaternion m_Rotation;
    System::Ref<ZorvoEngine::Transform> m_Root;
    std::vector<System::Ref<ZorvoEngine::GameObject>> m_Stack;
};
} // namespace Game
