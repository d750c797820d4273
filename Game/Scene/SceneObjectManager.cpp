#include "Game/Scene/SceneObjectManager.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(SceneObjectManager, "Assembly-CSharp.dll", "", "SceneObjectManager") {}

void SceneObjectManager::HideAll() { SetAllActive(false); }
void SceneObjectManager::ShowAll() { SetAllActive(true); }

void SceneObjectManager::SetAllActive(bool active)
{
    for (const auto& [id, object] : m_Objects)
        if (!IsDead(object.Get()))
            object->SetActive(active);
}

void SceneObjectManager::Register(uint16_t id, const System::Ref<ZorvoEngine::GameObject>& object) { m_Objects[id] = object; }

System::Ref<ZorvoEngine::GameObject> SceneObjectManager::GetById(uint16_t id) const
{
    const auto found = m_Objects.find(id);
    return found == m_Objects.end() || found->second == nullptr ? nullptr : found->second;
}

void SceneObjectManager::ClearObjects()
{
    const auto objects = std::move(m_Objects);
    m_Objects.clear();
    for (const auto& [id, object] : objects)
        if (object != nullptr)
            ZorvoEngine::ObjectAPI::Destroy(System::Ref<ZorvoEngine::Object>(object.Get()));
}
} // namespace Game
