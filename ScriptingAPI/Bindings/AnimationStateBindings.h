#pragma once
// The script view of one legacy animation state: a tracked wrapper whose only native field is the
// state it stands for. The state keeps its wrapper, so one state yields one wrapper while it lives;
// a state that goes away clears the wrapper's pointer.
#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
#define ZORVO_TRACKED_REFERENCE_FIELDS(F) F(void*, m_Ptr, ::System::Fields::Internal)

class TrackedReference : public System::Object
{
    ZORVO_CLASS(TrackedReference, System::Object)
    ZORVO_DECLARE_FIELDS(ZORVO_TRACKED_REFERENCE_FIELDS)
};

class AnimationState : public TrackedReference
{
    ZORVO_CLASS(AnimationState, TrackedReference)

    void set_enabled(bool value);
    void set_weight(float value);
    void set_normalizedTime(float value);
    void set_speed(float value);
    float get_length();
};
} // namespace ZorvoEngine
