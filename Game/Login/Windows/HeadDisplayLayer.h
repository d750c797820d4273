#pragma once
// Window 8: the layer of the head displays drawn over characters. It makes one group object per
// display group and a pool of head-display objects, and parents each display it is handed under
// its group. Showing it applies the settings' shadow option to the home scene's light; hiding it
// turns shadows off.

#include "Game/Behaviour/PrefabPool.h"
#include "Game/UI/Framework/UIWindow.h"

#include <memory>

namespace Game
{
// The component of the prefab's head-display object, which the pool hands out.
class HeadDisplayItem final : public GameBehaviour, public IPoolable
{
    ZORVO_CLASS(HeadDisplayItem, GameBehaviour)

public:
    void OnSpawn() override {}
    void OnDespawn() override {}
};

#define GAME_HEAD_DISPLAY_LAYER_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::GameObject>, displayTemplate, Public)                             \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::Transform>>>, groupRoots, Private)

class HeadDisplayLayerView final : public UIWindow
{
    ZORVO_CLASS(HeadDisplayLayerView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_HEAD_DISPLAY_LAYER_FIELDS)

public:
    static constexpr int32_t kPoolSize = 30;
    // The display groups, in their enumeration's order.
    static constexpr const char16_t* kGroupNames[4] = {u"Players", u"Characters", u"Monsters", u"Objects"};

    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    bool PassesTapsThrough() const override { return true; }
    void OnInit() override { BuildGroups(); }
    void OnShow(bool show) override { OnShown(show); }
    void OnShown(bool shown);
    // Builds the groups from these names (the enumeration's by default) and the pool.
    void BuildGroups();
    void BuildGroupsFrom(const std::vector<const char16_t*>& names);
    // Parents the component's transform under the group, keeping its world position; an index
    // without a group changes nothing.
    bool AttachToGroup(const System::Ref<ZorvoEngine::Component>& component, int32_t group);
    PrefabPool<HeadDisplayItem>* GetPool() { return m_Pool.get(); }
    int32_t GroupCount() const { return groupRoots.Get() ? groupRoots->GetLength() : 0; }
    System::Ref<ZorvoEngine::Transform> GroupRoot(int32_t i) const { return (*groupRoots)[i]; }

private:
    std::unique_ptr<PrefabPool<HeadDisplayItem>> m_Pool;
};
} // namespace Game
