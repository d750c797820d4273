#pragma once
// One row of the developer window's effect step list: the step it holds, the tween it made when it
// was played as it was added, and its caption naming the step's object kinds, option, type and
// duration.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Records/BattleActionRecords.h"
#include "Platform/Tween/Tween.h"

#include <array>

namespace Game
{
#define GAME_EFFECT_STEP_ITEM_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, caption, Public)

class EffectStepItem final : public GameBehaviour
{
    ZORVO_CLASS(EffectStepItem, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_EFFECT_STEP_ITEM_FIELDS)

public:
    // The labels: object kinds (first and second), options (first option) and step types, each
    // list starting with the same "none" text.
    static constexpr std::array<const char16_t*, 5> kObjectKindLabels = {u"-", u"Player", u"Unit", u"Camera", u"Object"};
    static constexpr std::array<const char16_t*, 6> kOptionLabels = {u"-", u"Move", u"Turn", u"Wait", u"Look", u"Shake"};
    static constexpr std::array<const char16_t*, 9> kStepTypeLabels = {u"-",      u"Bubble", u"Effect", u"Layer",  u"Camera",
                                                                       u"Sound",  u"Window", u"Fade",   u"Speed"};
    // {first kind} > {second kind}: {option}, {type}, {duration} ms
    static constexpr const char16_t* kCaptionFormat = u"{0} > {1}: {2}, {3}, {4} ms";

    // A copy of the step (sharing its parameter array, as the step shares the one it came from).
    BattleAction GetStep() const { return m_Step; }
    void SetStep(const BattleAction& step) { m_Step = step; }
    // The caption's text. A kind, option or type past its labels shows as its number.
    System::Ref<System::String> Describe() const;
    void RefreshCaption();

    System::Ref<Tweening::Tween> stepTween;

private:
    BattleAction m_Step{};
};
} // namespace Game
