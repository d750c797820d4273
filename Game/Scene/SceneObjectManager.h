#pragma once
// The scene objects of the current scene (placed objects, by id), the map switch's first object
// manager (SceneObjectManagerA): the scene's features register their objects here, the walk targets
// of type 2 look them up, and leaving a map destroys them.
// A cutscene hides every object and shows them again when it ends. An object registered with a map
// icon is listed on the area map where it stands.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"
#include "Game/MainScreen/MapEntry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace Game
{
// How a scene object shows on the area map: its icon sprite (none: not listed), its name in the unit
// list and the icon's colour.
struct SceneObjectMapMark
{
    System::Ref<System::String> iconName;
    System::Ref<System::String> displayName;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

class SceneObjectManager final : public Singleton<SceneObjectManager>
{
    ZORVO_CLASS(SceneObjectManager, Singleton<SceneObjectManager>)

public:
    // Every scene object hidden, or shown again (a cutscene hides the scene around it).
    void HideAll();
    void ShowAll();

    using MapMark = SceneObjectMapMark;

    // A second object under an id replaces the first (which stays in the scene).
    void Register(uint16_t id, const System::Ref<ZorvoEngine::GameObject>& object, MapMark mark = {});
    // The map entries of the live objects with a map icon, by id, where each stands now (sort key
    // 255, source 2); none when there is nothing to list.
    std::optional<std::vector<MapEntry>> GetMapEntries() const;
    // The live object of an id, or null.
    System::Ref<ZorvoEngine::GameObject> GetById(uint16_t id) const;
    int32_t Count() const { return static_cast<int32_t>(m_Objects.size()); }
    // Leaving a map: every live object destroyed, the registry emptied.
    void ClearObjects();

private:
    void SetAllActive(bool active);

    std::map<uint16_t, System::Ref<ZorvoEngine::GameObject>> m_Objects;
    std::map<uint16_t, MapMark> m_Marks;
};
using SceneObjectManagerA = SceneObjectManager;
} // namespace Game
