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

EventDispatch::HandlerCacheEntry& EventDispatch::HandlerCacheSlot(int32_t instanceID, System::ClassInfo* type)
{
    // Two ways per set, by object and type, made on a thread's first use: the way that holds the
    // pair, else the one not looked up last is given to it. A miss only costs a walk of the
    // component list.
    constexpr uint32_t kSets = 4096; // the hash's top twelve bits
    thread_local std::unique_ptr<HandlerCacheEntry[]> slots;
    if (!slots)
        slots = std::make_unique<HandlerCacheEntry[]>(kSets * 2);
    const uint32_t hash = uint32_t(instanceID) * 2654435761u ^ uint32_t(reinterpret_cast<std::uintptr_t>(type) >> 4) * 40503u;
    HandlerCacheEntry* set = &slots[(hash >> 20) * 2];
    int way;
    if (set[0].type == type && set[0].instanceID == instanceID)
        way = 0;
    else if (set[1].type == type && set[1].instanceID == instanceID)
        way = 1;
    else
        way = set[0].type == nullptr ? 0 : set[1].type == nullptr ? 1 : 1 - set[0].lastUse;
    set[0].lastUse = uint8_t(way);
    return set[way];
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
        entry.count = int8_t(count);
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
