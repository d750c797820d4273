#include "Game/Scene/EffectManager.h"

#include "Game/Characters/CharacterModel.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>

namespace Game
{
ZORVO_DEFINE_CLASS_IN(EffectManager, "Assembly-CSharp.dll", "", "EffectManager") {}

namespace
{
std::set<std::pair<int32_t, int32_t>>& Cache()
{
    static std::set<std::pair<int32_t, int32_t>> cache;
    return cache;
}
std::vector<std::pair<int32_t, int32_t>>& Played()
{
    static std::vector<std::pair<int32_t, int32_t>> played;
    return played;
}
} // namespace

System::Ref<System::IEnumerator> EffectManager::PreloadEffect(int32_t kind, int32_t id)
{
    if (IsCached(kind, id))
        co_return;
    co_yield nullptr;
    Cache().insert({kind, id});
}

bool EffectManager::IsCached(int32_t kind, int32_t id)
{
    return Cache().count({kind, id}) != 0;
}

void EffectManager::PlayEffect(int32_t kind, int32_t id)
{
    if (id != 0)
        Played().push_back({kind, id});
}

System::Ref<ZorvoEngine::GameObject> EffectManager::PlayEffectEx(int32_t kind, uint16_t id, int32_t layer, int32_t,
                                                                  const System::Ref<ZorvoEngine::Transform>& parent, int32_t)
{
    if (id == 0 || IsDead(parent.Get()))
        return nullptr;
    Played().push_back({kind, id});
    System::Ref<ZorvoEngine::GameObject> effect = System::New<ZorvoEngine::GameObject>(
        System::String::New("Effect_" + std::to_string(kind) + "_" + std::to_string(id)));
    effect->set_layer(layer);
    effect->get_transform()->SetParent(parent, false);
    return effect;
}

void EffectManager::StopEffect(const System::Ref<System::Object>& effect)
{
    System::Ref<ZorvoEngine::GameObject> go = System::As<ZorvoEngine::GameObject>(effect);
    if (!IsDead(go.Get()))
        ZorvoEngine::ObjectAPI::Destroy(System::Ref<ZorvoEngine::Object>(go.Get()));
}

namespace
{
class EffectManagerModelEffects final : public ModelEffectServices
{
public:
    System::Ref<System::Object> PlayEffectEx(int32_t kind, uint16_t id, int32_t layer, int32_t value,
                                             const System::Ref<ZorvoEngine::Transform>& parent, int32_t last) override
    {
        return EffectManager::PlayEffectEx(kind, id, layer, value, parent, last);
    }
    void StopEffect(const System::Ref<System::Object>& effect) override { EffectManager::StopEffect(effect); }
};
EffectManagerModelEffects gEffectManagerModelEffects;
} // namespace

void EffectManager::InstallModelEffects() { SetModelEffectServices(&gEffectManagerModelEffects); }

const std::vector<std::pair<int32_t, int32_t>>& EffectManager::PlayedEffects()
{
    return Played();
}

void EffectManager::ResetForTests()
{
    Cache().clear();
    Played().clear();
}
} // namespace Game
