#pragma once
// Generic helpers of the canvas UI library that work on game objects: delivery of one UI event to
// the handler components of a game object (or of the first object up the hierarchy that handles it),
// the tween driver behind widget transitions, the layout setter that marks a layout dirty only on a
// real change, and the get-or-add of a component. One template body serves every handler type.

#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/GameObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "ScriptingAPI/UI/UIHelpers.h"

#include <type_traits>
#include <utility>

namespace ZorvoEngine::UI
{
// The handlers found on a game object, as objects; each is cast to the handler type when it is called.
using HandlerList = System::List<Ref<System::Object>>;
using TransformList = System::List<Ref<Transform>>;

// Calls one handler's method for the event data.
template<class T>
using EventHandlerFunction = System::Action<Ref<T>, Ref<System::Object>>;

struct EventDispatch
{
    // Lists of handlers, cleared when they come back.
    static InstancePool<HandlerList>& HandlerListPool();

    // True when the component is a T and, when it is a behaviour, active and enabled.
    template<class T>
    static bool ShouldReceive(const Ref<Component>& component)
    {
        if constexpr (std::is_base_of_v<System::Object, T>)
        {
            if (!AsInterface<T>(component))
                return false;
        }
        else if (InterfacePtr<T>(component.GetObject()) == nullptr)
            return false;
        if (Ref<Behaviour> behaviour = System::As<Behaviour>(component); behaviour.GetObject() != nullptr)
            return IsActiveAndEnabled(behaviour);
        return true;
    }

    // The handler components of one type on one game object, as its component list gives them: kept
    // while the list's version stands, so a send walks no component list. Whether a behaviour is
    // active and enabled is asked at every send.
    struct alignas(64) HandlerCacheEntry
    {
        static constexpr int32_t kMaxHandlers = 5; // an entry fills one cache line
        System::ClassInfo* type = nullptr;
        int32_t instanceID = 0;
        uint32_t version = 0;
        int8_t count = 0;
        uint8_t lastUse : 1 = 0;    // which way of its set was looked up last (the other is replaced)
        bool byRecords : 1 = false; // listed by the class records (GetComponents of the type), else by C++ cast
        uint8_t behaviourBits = 0;  // bit i: handler i is a behaviour (active and enabled are asked)
        // Listed by C++ cast to an interface: where handler i has it, in words from its start (a
        // handler whose interface lies further than fits is not cached).
        int8_t interfaceWords[kMaxHandlers] = {};
        System::Object* handlers[kMaxHandlers] = {};
    };
    static_assert(sizeof(HandlerCacheEntry) == 64);

    // Where a handler has the interface T, in words, when it fits an entry's offsets.
    template<class T>
    static bool InterfaceWords(System::Object* handler, int8_t& words)
    {
        const std::ptrdiff_t bytes = reinterpret_cast<char*>(System::InterfacePtr<T>(handler)) - reinterpret_cast<char*>(handler);
        if (bytes % 8 != 0 || bytes / 8 < INT8_MIN || bytes / 8 > INT8_MAX)
            return false;
        words = int8_t(bytes / 8);
        return true;
    }

    // The receiving handlers of an entry, held as plain objects (their release needs no interface
    // lookup) until this goes away: what they run may change the entry or destroy them.
    struct HeldHandlers
    {
        System::Object* objects[HandlerCacheEntry::kMaxHandlers];
        int8_t interfaceWords[HandlerCacheEntry::kMaxHandlers];
        int32_t count = 0;
        HeldHandlers() = default;
        HeldHandlers(const HeldHandlers&) = delete;
        HeldHandlers& operator=(const HeldHandlers&) = delete;
        ~HeldHandlers()
        {
            for (int32_t i = 0; i < count; ++i)
                objects[i]->Release();
        }
        void TakeReceiving(const HandlerCacheEntry& entry)
        {
            for (int32_t i = 0; i < entry.count; ++i)
                if (CachedHandlerReceives(entry, i))
                {
                    entry.handlers[i]->AddRef();
                    interfaceWords[count] = entry.interfaceWords[i];
                    objects[count++] = entry.handlers[i];
                }
        }
    };

    // True when the component is a T (whatever its state).
    template<class T>
    static bool IsHandlerType(const Ref<Component>& component)
    {
        if constexpr (std::is_base_of_v<System::Object, T>)
            return AsInterface<T>(component).GetObject() != nullptr;
        else
            return InterfacePtr<T>(component.GetObject()) != nullptr;
    }

    // The game object's handlers of type T from the cache, taken again when the component list
    // changed; null when they do not fit an entry (the caller walks the list itself).
    template<class T>
    static const HandlerCacheEntry* CachedHandlers(GameObject& gameObject)
    {
        System::ClassInfo* type = T::StaticClass();
        const int32_t id = gameObject.GetInstanceID();
        const uint32_t version = GameObjectComponentListVersion(gameObject);
        HandlerCacheEntry& entry = HandlerCacheSlot(id, type);
        if (entry.type == type && entry.instanceID == id && entry.version == version && !entry.byRecords)
            return &entry;
        entry.type = nullptr;
        if (version == 0)
            return nullptr;
        Ref<System::List<Ref<Component>>> components = TempLists<Ref<Component>>::Get();
        gameObject.GetComponents<Component>(components);
        int32_t count = 0;
        uint8_t behaviours = 0;
        bool fits = true;
        for (int32_t i = 0; i < components->get_Count() && fits; ++i)
        {
            const Ref<Component>& component = (*components)[i];
            if (!IsHandlerType<T>(component))
                continue;
            if (count == HandlerCacheEntry::kMaxHandlers)
            {
                fits = false;
                break;
            }
            entry.handlers[count] = component.GetObject();
            if constexpr (!std::is_base_of_v<System::Object, T>)
                if (!InterfaceWords<T>(component.GetObject(), entry.interfaceWords[count]))
                {
                    fits = false;
                    break;
                }
            if (System::As<Behaviour>(component).GetObject() != nullptr)
                behaviours = uint8_t(behaviours | (1u << count));
            ++count;
        }
        TempLists<Ref<Component>>::Release(components);
        if (!fits)
            return nullptr;
        entry.type = type;
        entry.instanceID = id;
        entry.version = version;
        entry.count = int8_t(count);
        entry.byRecords = false;
        entry.behaviourBits = behaviours;
        return &entry;
    }

    // The components of the type (an interface or class, as its class records say) beside the owner,
    // in component order, from the same cache; null when they do not fit an entry.
    static const HandlerCacheEntry* CachedComponentsOfType(Component& owner, System::ClassInfo* type);

    // True when a cached handler receives now (a behaviour must be active and enabled).
    static bool CachedHandlerReceives(const HandlerCacheEntry& entry, int32_t i)
    {
        return (entry.behaviourBits & (1u << i)) == 0 || IsActiveAndEnabled(*static_cast<Behaviour*>(entry.handlers[i]));
    }

    // Appends the handlers of type T on the game object, in component order (inactive objects have none).
    template<class T>
    static void CollectHandlers(const Ref<GameObject>& gameObject, const Ref<HandlerList>& results)
    {
        if (results.GetObject() == nullptr)
            ThrowNullResults();
        if (!gameObject || !gameObject->get_activeInHierarchy())
            return;
        if (const HandlerCacheEntry* cached = CachedHandlers<T>(*gameObject.Get()))
        {
            for (int32_t i = 0; i < cached->count; ++i)
                if (CachedHandlerReceives(*cached, i))
                    results->Add(Ref<System::Object>(cached->handlers[i]));
            return;
        }
        Ref<System::List<Ref<Component>>> components = TempLists<Ref<Component>>::Get();
        gameObject->GetComponents<Component>(components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            const Ref<Component>& component = (*components)[i];
            if (ShouldReceive<T>(component))
                results->Add(Ref<System::Object>(component.GetObject()));
        }
        TempLists<Ref<Component>>::Release(components);
    }

    // Calls the function for every handler of type T on the target; a handler's error is logged and
    // the next handler still runs. True when there was at least one handler.
    template<class T>
    static bool Execute(const Ref<GameObject>& target, const Ref<System::Object>& data,
                        const Ref<EventHandlerFunction<T>>& function)
    {
        if (!target || !target->get_activeInHierarchy())
            return false;
        const int32_t cachedCount = ExecuteDirect<T>(*target.Get(), [&](T& handler) { function->Invoke(Ref<T>(&handler), data); });
        if (cachedCount >= 0)
            return cachedCount > 0;
        Ref<HandlerList> handlers = HandlerListPool().Get();
        CollectHandlers<T>(target, handlers);
        // The list is this call's own: nothing a handler does reaches it.
        for (int32_t i = 0; i < handlers->get_Count(); ++i)
            Invoke<T>((*handlers)[i], data, function);
        const int32_t count = handlers->get_Count();
        HandlerListPool().Release(handlers);
        return count > 0;
    }

    // The cached handlers of the target, taken first and held (a handler may change the components,
    // and so the cache entry, or destroy the others), each given to the call; a handler's error is
    // logged and the next still runs. The number of handlers called, or -1 when the game object's
    // handlers are not cached (the caller walks the list). The built-in event kinds call their
    // receivers through this directly, having checked the record.
    template<class T, class Call>
    static int32_t ExecuteDirect(GameObject& target, Call&& call)
    {
        const HandlerCacheEntry* cached = CachedHandlers<T>(target);
        if (cached == nullptr)
            return -1;
        HeldHandlers held;
        held.TakeReceiving(*cached);
        const int32_t count = held.count;
        for (int32_t i = 0; i < count; ++i)
        {
            try
            {
                if constexpr (std::is_base_of_v<System::Object, T>)
                    call(*static_cast<T*>(held.objects[i]));
                else
                    call(*reinterpret_cast<T*>(reinterpret_cast<char*>(held.objects[i]) + ptrdiff_t(held.interfaceWords[i]) * 8));
            }
            catch (const System::ManagedException& e)
            {
                LogHandlerError(e.Get());
            }
        }
        return count;
    }

    // Calls the function for one handler; a failed cast or a handler's error is logged.
    template<class T>
    static void Invoke(const Ref<System::Object>& entry, const Ref<System::Object>& data,
                       const Ref<EventHandlerFunction<T>>& function)
    {
        Ref<T> handler;
        try
        {
            handler = AsInterface<T>(entry);
            if (!handler)
                handler = CheckedCast<T>(entry);
        }
        catch (const System::ManagedException& e)
        {
            LogHandlerCastFailure(T::StaticClass(), entry.GetObject(), e.Get());
            return;
        }
        InvokeHandler<T>(std::move(handler), data, function);
    }
    template<class T>
    static void InvokeHandler(Ref<T> handler, const Ref<System::Object>& data, const Ref<EventHandlerFunction<T>>& function)
    {
        try
        {
            function->Invoke(std::move(handler), data);
        }
        catch (const System::ManagedException& e)
        {
            LogHandlerError(e.Get());
        }
    }

    // The first game object from the root upwards that handled the event, or null.
    template<class T>
    static Ref<GameObject> ExecuteUpward(const Ref<GameObject>& root, const Ref<System::Object>& data,
                                         const Ref<EventHandlerFunction<T>>& function)
    {
        // Each send has a chain of its own, so a send from inside a handler leaves this walk's alone.
        Ref<TransformList> chain = TempLists<Ref<Transform>>::Get();
        BuildEventChain(root, chain);
        Ref<GameObject> handled;
        for (int32_t i = 0; i < chain->get_Count(); ++i)
        {
            Ref<GameObject> candidate = (*chain)[i]->get_gameObject();
            if (Execute<T>(candidate, data, function))
            {
                handled = candidate;
                break;
            }
        }
        TempLists<Ref<Transform>>::Release(chain);
        return handled;
    }

    template<class T>
    static bool HasHandler(const Ref<GameObject>& gameObject)
    {
        Ref<HandlerList> handlers = HandlerListPool().Get();
        CollectHandlers<T>(gameObject, handlers);
        const int32_t count = handlers->get_Count();
        HandlerListPool().Release(handlers);
        return count != 0;
    }

    // The nearest game object from this one up the parent chain with a handler of type T, or null.
    template<class T>
    static Ref<GameObject> FindHandlerUpward(const Ref<GameObject>& gameObject)
    {
        if (!gameObject)
            return nullptr;
        for (Ref<Transform> t = gameObject->get_transform(); t; t = t->get_parent())
        {
            Ref<GameObject> candidate = t->get_gameObject();
            if (HasHandler<T>(candidate))
                return candidate;
        }
        return nullptr;
    }

    // The event data as T, taking the caller's reference over; anything else raises as below.
    template<class T>
    static Ref<T> CastEventData(Ref<System::Object>&& data)
    {
        if (data.GetObject() == nullptr)
            System::ThrowNullReferenceException();
        if (!System::detail::ObjectIsInstanceOf(data.GetObject(), T::StaticClass()))
            ThrowWrongEventData(data.GetObject(), T::StaticClass());
        return Ref<T>::Adopt(static_cast<T*>(data.Detach()));
    }

    // The event data as T; anything else raises the argument error naming both types.
    template<class T>
    static Ref<T> CastEventData(const Ref<System::Object>& data)
    {
        if (data.GetObject() == nullptr)
            System::ThrowNullReferenceException();
        Ref<T> typed = System::As<T>(data);
        if (typed.GetObject() == nullptr)
            ThrowWrongEventData(data.GetObject(), T::StaticClass());
        return typed;
    }

    // Clears the chain, then lists the root's transform and each parent up to the top (nothing for a
    // null or destroyed root).
    static void BuildEventChain(const Ref<GameObject>& root, const Ref<TransformList>& chain);

private:
    static bool IsActiveAndEnabled(const Ref<Behaviour>& behaviour);
    static bool IsActiveAndEnabled(Behaviour& behaviour) { return BehaviourAPI::get_isActiveAndEnabled(behaviour); }
public:
    static HandlerCacheEntry& HandlerCacheSlot(int32_t instanceID, System::ClassInfo* type);

private:
    [[noreturn]] static void ThrowNullResults();
    [[noreturn]] static void ThrowWrongEventData(System::Object* data, System::ClassInfo* expected);
    static void LogHandlerCastFailure(System::ClassInfo* handlerClass, System::Object* entry,
                                      const Ref<System::Exception>& caught);
    static void LogHandlerError(const Ref<System::Exception>& error);
};

// Tween values: a value type offering HasTarget(), GetDuration() (seconds), GetIgnoreTimeScale() and
// Apply(percentage).
template<class T>
concept TweenValue = requires(T value, const T constValue, float percentage) {
    { constValue.HasTarget() } -> std::convertible_to<bool>;
    { constValue.GetDuration() } -> std::convertible_to<float>;
    { constValue.GetIgnoreTimeScale() } -> std::convertible_to<bool>;
    value.Apply(percentage);
};

// The clocks a tween advances by (the player loop's scaled and unscaled frame times).
float TweenDeltaTime(bool ignoreTimeScale);
void LogTweenWithoutContainer();

// Runs one tween at a time as a coroutine of its container behaviour; starting a new one stops the old.
template<TweenValue T>
class TweenDriver
{
public:
    // The container is usually the widget that owns this driver, so it is held weakly.
    void Init(const Ref<MonoBehaviour>& container) { m_Container = container; }

    void StartTween(T value)
    {
        Ref<MonoBehaviour> container = m_Container.Lock();
        if (!container)
        {
            LogTweenWithoutContainer();
            return;
        }
        if (m_Tween.GetObject() != nullptr)
        {
            container->StopCoroutine(m_Tween);
            m_Tween = nullptr;
        }
        if (container->get_gameObject()->get_activeInHierarchy())
        {
            m_Tween = RunTween(value);
            container->StartCoroutine(m_Tween);
        }
        else
            value.Apply(1.0f);
    }

    // One step per frame; the end value is applied once more after the last step.
    static Ref<System::IEnumerator> RunTween(T value)
    {
        if (!value.HasTarget())
            co_return;
        float elapsed = 0.0f;
        while (elapsed < value.GetDuration())
        {
            elapsed += TweenDeltaTime(value.GetIgnoreTimeScale());
            value.Apply(Mathf::Clamp01(elapsed / value.GetDuration()));
            co_yield nullptr;
        }
        value.Apply(1.0f);
    }

    const Ref<System::IEnumerator>& RunningTween() const { return m_Tween; }

private:
    System::WeakRef<MonoBehaviour> m_Container;
    Ref<System::IEnumerator> m_Tween;
};

// A layout group's setter: stores the value and marks the layout dirty only when it changed (values
// by their own equality, references with the engine object's equality and both null tests).
template<class Group, class T>
void SetPropertyAndDirty(Group& group, T& field, const T& value)
{
    bool changed;
    if constexpr (requires { field.GetObject(); })
        changed = ChangeSetter::SetReferenceIfChanged(field, value);
    else
        changed = ChangeSetter::SetValueIfChanged(field, value);
    if (changed)
        group.SetDirty();
}

// The game object's component of type T, added when it has none (a destroyed one counts as none).
template<class T>
Ref<T> EnsureComponent(const Ref<GameObject>& gameObject)
{
    Ref<T> found = gameObject->template GetComponent<T>();
    if (found)
        return found;
    return gameObject->template AddComponent<T>();
}
} // namespace ZorvoEngine::UI
