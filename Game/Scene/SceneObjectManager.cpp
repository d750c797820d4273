#include "Game/Scene/SceneObjectManager.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/GameClasses.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
GAME_DEFINE_CLASS(SceneObjectManager) {}

void SceneObjectManager::HideAll() { SetAllActive(false); }
void SceneObjectManager::ShowAll() { SetAllActive(true); }

void SceneObjectManager::SetAllActive(bool active)
{
    for (const auto& [id, object] : m_Objects)
        if (!IsDead(object.Get()))
            object->SetActive(active);
}

void SceneObjectManager::Register(uint16_t id, const System::Ref<ZorvoEngine::GameObject>& object, MapMark mark)
{
    m_Objects[id] = object;
    if (mark.iconName.Get() && mark.iconName->get_Length() > 0)
        m_Marks[id] = std::move(mark);
    else
        m_Marks.erase(id);
}

std::optional<std::vector<MapEntry>> SceneObjectManager::GetMapEntries() const
{
    std::vector<MapEntry> entries;
    for (const auto& [id, mark] : m_Marks)
    {
        const auto found = m_Objects.find(id);
        if (found == m_Objects.end() || IsDead(found->second.Get()))
            continue;
        const ZorvoEngine::Vector3 p = found->second->get_transform()->get_position();
        MapEntry entry;
        entry.id = id;
        entry.x = p.x;
        entry.z = p.z;
        entry.r = mark.r;
        entry.g = mark.g;
        entry.b = mark.b;
        entry.a = mark.a;
        entry.iconName = mark.iconName;
        entry.displayName = mark.displayName;
        entry.sortKey = 255;
        entry.source = 2;
        entries.push_back(entry);
    }
    if (entries.empty())
        return std::nullopt;
    return entries;
}

System::Ref<ZorvoEngine::GameObject> SceneObjectManager::GetById(uint16_t id) const
{
    const auto found = m_Objects.find(id);
    return found == m_Objects.end() || found->second == nullptr ? nullptr : found->second;
}

void SceneObjectManager::ClearObjects()
{
    const auto objects = std::move(m_Objects);
    m_Objects.clear();
    m_Marks.clear();
    for (const auto& [id, object] : objects)
        if (object != nullptr)
            ZorvoEngine::ObjectAPI::Destroy(System::Ref<ZorvoEngine::Object>(object.Get()));
}
} // namespace Game
