#pragma once
// A milestone slot of window 109: its threshold caption, an icon whose sprite shows the slot's state,
// a marker and a looping highlight effect for a slot whose reward can be taken. Window 109 holds
// four of these (set by its layout) and fills them from its controller's entries.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"

namespace Game
{
class EffectData;

#define GAME_WIN109_SLOT_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::UI::Image>, Icon, Public)                                         \
    F(System::Ref<ZorvoEngine::Behaviour>, Marker, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, Caption, Public)                                       \
    F(System::Ref<EffectData>, Effect, Public | NotSerialized)
struct Win109Slot
{
    ZORVO_VALUE_TYPE(Win109Slot)
    ZORVO_DECLARE_FIELDS(GAME_WIN109_SLOT_FIELDS)

    // Slot states as window 109 computes them.
    static constexpr int32_t kOpen = 0;
    static constexpr int32_t kTaken = 1;
    static constexpr int32_t kReady = 2;
    static constexpr int32_t kThresholdText = 110076;
    static constexpr int32_t kHighlightEffect = 31;
    // The two slot sprites: the first for open and ready slots, the second for a taken reward.
    static constexpr const char16_t* kFirstSprite = u"milestone_slot_open";
    static constexpr const char16_t* kSecondSprite = u"milestone_slot_taken";

    void SetThreshold(int32_t value) const;
    void SetState(int32_t state) const;
    // The highlight effect under the icon (kind 0, effect 31), kept stopped until the slot is ready.
    void PlayEffect();
};
} // namespace Game
