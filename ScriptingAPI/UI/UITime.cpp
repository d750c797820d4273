#include "ScriptingAPI/UI/UITime.h"

#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine::UI
{
float UIUnscaledTime()
{
    return ZORVO_ICALL(float(), "ZorvoEngine.Time::get_unscaledTime()")();
}

float UIDeltaTime(bool unscaled)
{
    return unscaled ? ZORVO_ICALL(float(), "ZorvoEngine.Time::get_unscaledDeltaTime()")()
                    : ZORVO_ICALL(float(), "ZorvoEngine.Time::get_deltaTime()")();
}
} // namespace ZorvoEngine::UI
