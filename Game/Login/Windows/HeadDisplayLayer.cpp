#include "Game/Login/Windows/HeadDisplayLayer.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Scene/HomeSceneManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
GAME_DEFINE_CLASS(HeadDisplayItem) {}
GAME_DEFINE_CLASS(HeadDisplayLayerView)
{
    ZORVO_FIELDS(GAME_HEAD_DISPLAY_LAYER_FIELDS)
}

Ref<System::String> HeadDisplayLayerView::PrefabName() { return System::String::New(u"Wn008HeadDisplay"); }

void HeadDisplayLayerView::BuildGroups()
{
    BuildGroupsFrom(std::vector<const char16_t*>(std::begin(kGroupNames), std::end(kGroupNames)));
}

void HeadDisplayLayerView::BuildGroupsFrom(const std::vector<const char16_t*>& names)
{
    groupRoots = System::Array<Ref<ZorvoEngine::Transform>>::New(static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
    {
        Ref<ZorvoEngine::GameObject> group = System::New<ZorvoEngine::GameObject>(System::String::New(names[i]));
        group->get_transform()->SetParent(CachedTransform(), true);
        (*groupRoots)[static_cast<int32_t>(i)] = group->get_transform();
    }
    CachedTransform()->set_localScale(ZorvoEngine::Vector3{1, 1, 1});
    if (!IsDead(displayTemplate.Get()))
        displayTemplate->SetActive(false);
    m_Pool.reset();
    if (!names.empty() && !IsDead(displayTemplate.Get()))
        m_Pool = std::make_unique<PrefabPool<HeadDisplayItem>>((*groupRoots)[0], kPoolSize,
                                                               Ref<ZorvoEngine::Object>(displayTemplate.Get()),
                                                               ZorvoEngine::Vector3{0, 0, 0}, ZorvoEngine::Quaternion::get_identity());
}

bool HeadDisplayLayerView::AttachToGroup(const Ref<ZorvoEngine::Component>& component, int32_t group)
{
    if (IsDead(component.Get()) || group < 0 || group >= GroupCount())
        return false;
    component->get_transform()->SetParent((*groupRoots)[group], true);
    return true;
}

void HeadDisplayLayerView::OnShown(bool shown)
{
    HomeSceneManager::Instance()->SetShadows(shown && SettingsStore::Instance()->IsOption5Set());
}
} // namespace Game
