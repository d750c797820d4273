#include "ScriptingAPI/UI/UIGenerics.h"

#include "Platform/Managed/String.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/GameObjectBindings.h"
#include "Platform/Managed/Type.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <memory>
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
    // Direct-mapped by object and type, made on a thread's first use; a collision only costs a walk
    // of the component list.
    constexpr uint32_t kSlots = 4096; // the hash's top twelve bits
    thread_local std::unique_ptr<HandlerCacheEntry[]> slots;
    if (!slots)
        slots = std::make_unique<HandlerCacheEntry[]>(kSlots);
    const uint32_t hash = uint32_t(instanceID) * 2654435761u ^ uint32_t(reinterpret_cast<std::uintptr_t>(type) >> 4) * 40503u;
    return slots[hash >> 20];
}

const EventDispatch::HandlerCacheEntry* EventDispatch::CachedComponentsOfType(Component& owner, System::ClassInfo* type)
{
    const int32_t id = owner.GetInstanceID();
    const uint32_t version = ComponentListVersionOf(owner);
    HandlerCacheEntry& entry = HandlerCacheSlot(id, type);
    if (entry.type == type && entry.instanceID == id && entry.version == version && entry.byRecords)
        return &entry;
    entry.type = nullptr;
    if (version == 0)
        return nullptr;
    Ref<System::List<Ref<Component>>> components = TempLists<Ref<Component>>::Get();
    owner.GetComponents(System::Type::Of(type), components);
    const int32_t count = components->get_Count();
    if (count <= HandlerCacheEntry::kMaxHandlers)
    {
        uint8_t behaviours = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            const Ref<Component>& component = (*components)[i];
            entry.handlers[i] = component.GetObject();
            if (System::As<Behaviour>(component).GetObject() != nullptr)
                behaviours = uint8_t(behaviours | (1u << i));
        }
        entry.behaviourBits = behaviours;
        entry.type = type;
        entry.instanceID = id;
        entry.version = version;
        entry.count = int16_t(count);
        entry.byRecords = true;
    }
    TempLists<Ref<Component>>::Release(components);
    return entry.type != nullptr ? &entry : nullptr;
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
