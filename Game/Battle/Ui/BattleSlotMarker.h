#pragma once
// The marker the battle window leaves on a formation place: an image over the place's scene object
// that scales in over half a second and then gives itself back to the window's marker pool.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Game/Foundation/EngineFwd.h"

namespace Tweening
{
class Sequence;
}

namespace Game
{
// The references the prefab sets.
#define GAME_BATTLE_SLOT_MARKER_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, image, Public)

class BattleSlotMarker final : public GameBehaviour, public IPoolable
{
    ZORVO_CLASS(BattleSlotMarker, GameBehaviour)

public:
    // The marker's sprite: a fixed format with one fixed argument.
    static constexpr const char16_t* kSpriteFormat = u"battle_slot_marker_{0}";
    static constexpr int32_t kSpriteArgument = 1;
    static constexpr float kScaleSeconds = 0.5f;

    ZORVO_DECLARE_FIELDS(GAME_BATTLE_SLOT_MARKER_FIELDS)
    System::Ref<Tweening::Sequence> sequence;
    System::Ref<ZorvoEngine::Transform> target;

    // Over the target's canvas point (depth -1), shown at half its scale and scaled back in.
    void Show(const System::Ref<ZorvoEngine::Transform>& at);
    // Alias: AttachTo.
    void AttachTo(const System::Ref<ZorvoEngine::Transform>& place) { Show(place); }
    // Back over the target while it lives. Alias: Follow.
    void UpdatePosition();
    void Follow() { UpdatePosition(); }
    // Hidden and handed back to the battle window's marker pool.
    void Hide();
    void ClearSprite();
    void Reset();
    void OnSpawn() override {}
    void OnDespawn() override;
};
} // namespace Game
