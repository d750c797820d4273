#pragma once
// The card of one of the player's battle units on the battle window: portrait, hit-point and energy
// bars (a glow while the energy is full), the chosen action's name and kind icon, and a button that
// picks the unit's first usable command while the unit is choosing.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Behaviour/PrefabPool.h"
#include "Game/Scene/EffectData.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class GameObject;
class Transform;
class Component;
class Behaviour;
namespace UI
{
class Button;
class Graphic;
class Image;
class Text;
} // namespace UI
} // namespace ZorvoEngine

namespace Tweening
{
class Sequence;
class Tweener;
} // namespace Tweening

namespace Game
{
// The references the prefab sets.
#define GAME_BATTLE_UNIT_CARD_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, portrait, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, energyBar, Public)                                    \
    F(System::Ref<ZorvoEngine::Component>, energyFullMark, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, hpBar, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, actionIcon, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Graphic>, actionBack, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, actionName, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, actionNameGhost, Public)                               \
    F(System::Ref<ZorvoEngine::Behaviour>, energyFullEffect, Public)

class BattleUnitCard final : public GameBehaviour, public IPoolable
{
    ZORVO_CLASS(BattleUnitCard, GameBehaviour)

public:
    // The portrait's sprite name from the display row's number, and the five action-kind icons.
    static System::Ref<System::String> PortraitName(uint16_t number);
    static System::Ref<System::String> ActionIconName(uint8_t kind);

    BattleUnitCard();

    ZorvoEngine::Quaternion restRotation{0, 0, 0, 0};
    System::Ref<Tweening::Sequence> actionSequence;
    System::Ref<EffectData> glowEffect;
    System::Ref<System::List<System::Ref<EffectData>>> effects;
    int32_t serial = 0;
    bool clickArmed = false;
    ZORVO_DECLARE_FIELDS(GAME_BATTLE_UNIT_CARD_FIELDS)

    void Setup(int32_t unitSerial, uint16_t unitId, float hp, float energy);
    int32_t GetSerial() const { return serial; }
    // Tweened over speed x 0.8 s; green from a half, red below 0.3, else yellow at the end.
    System::Ref<Tweening::Tweener> SetHp(float fraction);
    // Tweened over 0.8 s; full: the mark, the effect and the glow; below: none of them.
    void SetEnergy(float fraction);
    // Mode 0 starts the glow once; mode 1 (a burst) stops it and plays the burst effect.
    void SetGlow(int32_t mode);
    void StopGlow();
    void PlayCardEffect(int32_t effectId, int32_t flag, const System::Ref<ZorvoEngine::Transform>& parent);
    void StopAllEffects();
    // The chosen action's name and icon; animated: the icon turns and the name's ghost grows and fades.
    void ShowAction(const System::Ref<System::String>& name, uint8_t iconKind, bool animate);
    void SetActionIcon(uint8_t iconKind);
    void Disable();
    void SetArmed(bool armed);
    // Whether a tap would pick the unit's command now: armed, the battle waiting for the player's
    // commands (not on auto), the unit the one whose turn it is, and a usable command there.
    bool CanPick() const;
    // The button takes taps only while CanPick holds: at other times (before the first turn, on
    // auto, another unit's turn) the card is drawn as one that cannot be tapped.
    void RefreshTappable();
    void OnClicked();
    void OnSpawn() override { OnTakenFromPool(); }
    void OnDespawn() override { OnReturnedToPool(); }
    void OnTakenFromPool();
    void OnReturnedToPool();
};
} // namespace Game
