#include "ScriptingAPI/Bindings/AnimationStateBindings.h"

#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
ZORVO_DEFINE_ENGINE_CLASS(TrackedReference)
{
    ZORVO_FIELDS(ZORVO_TRACKED_REFERENCE_FIELDS)
}

ZORVO_DEFINE_ENGINE_CLASS(AnimationState)
{
    ZORVO_METHOD(set_enabled)
    ZORVO_METHOD(set_weight)
    ZORVO_METHOD(set_normalizedTime)
    ZORVO_METHOD(set_speed)
    ZORVO_METHOD(get_length)
}

void AnimationState::set_enabled(bool value)
{
    ZORVO_ICALL(void(AnimationState*, bool), "ZorvoEngine.AnimationState::set_enabled(System.Boolean)")(this, value);
}
void AnimationState::set_weight(float value)
{
    ZORVO_ICALL(void(AnimationState*, float), "ZorvoEngine.AnimationState::set_weight(System.Single)")(this, value);
}
void AnimationState::set_normalizedTime(float value)
{
    ZORVO_ICALL(void(AnimationState*, float), "ZorvoEngine.AnimationState::set_normalizedTime(System.Single)")(this, value);
}
void AnimationState::set_speed(float value)
{
    ZORVO_ICALL(void(AnimationState*, float), "ZorvoEngine.AnimationState::set_speed(System.Single)")(this, value);
}
float AnimationState::get_length() { return ZORVO_ICALL(float(AnimationState*), "ZorvoEngine.AnimationState::get_length()")(this); }
} // namespace ZorvoEngine
