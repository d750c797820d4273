#include "Game/Scene/EffectManager.h"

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
