#include "ScriptingAPI/UI/UIGenerics.h"

#include "Platform/Managed/String.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <string>

namespace ZorvoEngine::UI
{
using System::String;

namespace
{
// "{0}" and "{1}" of a fixed text replaced by two class names.
std::string FillTwo(std::string text, const std::string& first, const std::string& second)
{
    text.replace(text.find("{0}"), 3, first);
    text.replace(text.find("{1}"), 3, second);
    return text;
}
} // namespace

InstancePool<HandlerList>& EventDispatch::HandlerListPool()
{
    static InstancePool<HandlerList> pool([](const Ref<HandlerList>& list) { list->Clear(); });
    return pool;
}

void EventDispatch::BuildEventChain(const Ref<GameObject>& root, const Ref<TransformList>& chain)
{
    chain->Clear();
    if (!root)
        return;
    for (Ref<Transform> t = root->get_transform(); t.GetObject() != nullptr; t = t->get_parent())
        chain->Add(t);
}

bool EventDispatch::IsActiveAndEnabled(const Ref<Behaviour>& behaviour)
{
    return BehaviourAPI::get_isActiveAndEnabled(behaviour);
}

bool EventDispatch::IsActiveAndEnabled(Behaviour& behaviour)
{
    return BehaviourAPI::get_isActiveAndEnabled(behaviour);
}

EventDispatch::HandlerCacheEntry& EventDispatch::HandlerCacheSlot(int32_t instanceID, System::ClassInfo* type)
{
    // Direct-mapped by game object and handler type; a collision only costs a walk of the list.
    constexpr uint32_t kSlots = 512;
    thread_local HandlerCacheEntry slots[kSlots];
    const uint32_t hash = uint32_t(instanceID) * 2654435761u ^ uint32_t(reinterpret_cast<std::uintptr_t>(type) >> 4) * 40503u;
    return slots[(hash >> 7) & (kSlots - 1)];
}

void EventDispatch::ThrowNullResults()
{
    System::ThrowArgumentException("A list to collect the handlers in is needed.", "results");
}

void EventDispatch::ThrowWrongEventData(System::Object* data, System::ClassInfo* expected)
{
    const std::string text =
        FillTwo("Event data of type {0} cannot be handled as {1}.", data->GetClass()->name, expected->name);
    System::ThrowArgumentException(text.c_str(), nullptr);
}

void EventDispatch::LogHandlerCastFailure(System::ClassInfo* handlerClass, System::Object* entry,
                                          const Ref<System::Exception>& caught)
{
    const std::string text = FillTwo("A handler of type {0} was expected, the component is a {1}.", handlerClass->name,
                                     entry != nullptr ? entry->GetClass()->name : "null");
    Debug::LogException(System::New<System::Exception>(String::New(text.c_str()), caught));
}

void EventDispatch::LogHandlerError(const Ref<System::Exception>& error) { Debug::LogException(error); }

float TweenDeltaTime(bool ignoreTimeScale)
{
    return ignoreTimeScale ? ZORVO_ICALL(float(), "ZorvoEngine.Time::get_unscaledDeltaTime()")()
                           : ZORVO_ICALL(float(), "ZorvoEngine.Time::get_deltaTime()")();
}

void LogTweenWithoutContainer()
{
    Debug::LogWarning(String::New("A tween was started before its driver was given a behaviour to run on."));
}
} // namespace ZorvoEngine::UI
