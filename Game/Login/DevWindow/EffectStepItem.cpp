#include "Game/Login/DevWindow/EffectStepItem.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
GAME_DEFINE_CLASS(EffectStepItem)
{
    ZORVO_FIELDS(GAME_EFFECT_STEP_ITEM_FIELDS)
    ZORVO_METHOD(RefreshCaption);
}

namespace
{
template<size_t N>
Ref<String> Label(const std::array<const char16_t*, N>& labels, uint8_t value)
{
    return value < N ? String::New(labels[value]) : System::ToStringOf(static_cast<int32_t>(value));
}
} // namespace

Ref<String> EffectStepItem::Describe() const
{
    return String::Format(kCaptionFormat, Label(kObjectKindLabels, m_Step.Byte1), Label(kObjectKindLabels, m_Step.Byte2),
                          Label(kOptionLabels, m_Step.Byte3), Label(kStepTypeLabels, m_Step.Byte4),
                          static_cast<float>(m_Step.Value1));
}

void EffectStepItem::RefreshCaption()
{
    if (!IsDead(caption.Get()))
        caption->set_text(Describe());
}
} // namespace Game
