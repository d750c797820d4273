#pragma once
// Every effect record the effect manager spawns while one of these lives: its kind and id as
// spawned (a freed record reads 0 for both) and the record itself. Full effects are off meanwhile,
// so an effect that is not essential is set up at once as a half-second placeholder without a
// prefab load.
#include "Game/Login/SettingsStore.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace EffectTest
{
class EffectSpawns
{
public:
    using Key = std::pair<int32_t, int32_t>;
    EffectSpawns() : fullEffects(Game::SettingsStore::Instance()->IsOption6Set())
    {
        Game::SettingsStore::Instance()->SetOption(6, false);
        Game::EffectManager::ObserveSpawnsForTests([this](const System::Ref<Game::EffectData>& e) {
            keys.push_back({e->kind, e->effectId});
            records.push_back(e);
        });
    }
    ~EffectSpawns()
    {
        Game::EffectManager::ObserveSpawnsForTests(nullptr);
        Game::SettingsStore::Instance()->SetOption(6, fullEffects);
    }
    EffectSpawns(const EffectSpawns&) = delete;
    EffectSpawns& operator=(const EffectSpawns&) = delete;

    size_t Count(int32_t kind, int32_t id) const
    {
        size_t n = 0;
        for (const Key& k : keys)
            n += k == Key{kind, id};
        return n;
    }
    void Clear()
    {
        keys.clear();
        records.clear();
    }

    std::vector<Key> keys;
    std::vector<System::Ref<Game::EffectData>> records;

private:
    bool fullEffects;
};
} // namespace EffectTest
