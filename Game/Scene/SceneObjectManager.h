#pragma once
// The scene objects of the current scene (placed objects, by id), the map switch's first object
// manager (SceneObjectManagerA): the scene's features register their objects here, the walk targets
// of type 2 look them up, and leaving a map destroys them.
// A cutscene hides every object and shows them again when it ends.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <map>

namespace ZorvoEngine
{
class GameObject;
}

namespace Game
{
class SceneObjectManager final : public Singleton<SceneObjectManager>
{
    ZORVO_CLASS(SceneObjectManager, Singleton<SceneObjectManager>)

public:
    // Every scene object hidden, or shown again (a cutscene hides the scene around it).
    void HideAll();
    void ShowAll();

    // A second object under an id replaces the first (which stays in the scene).
    void Register(uint16_t id, const System::Ref<ZorvoEngine::GameObject>& object);
    // The live object of an id, or null.
    System::Ref<ZorvoEngine::GameObject> GetById(uint16_t id) const;
    int32_t Count() const { return static_cast<int32_t>(m_Objects.size()); }
    // Leaving a map: every live object destroyed, the registry emptied.
    void ClearObjects();

private:
    void SetAllActive(bool active);

    std::map<uint16_t, System::Ref<ZorvoEngine::GameObject>> m_Objects;
};
using SceneObjectManagerA = SceneObjectManager;
} // namespace Game
