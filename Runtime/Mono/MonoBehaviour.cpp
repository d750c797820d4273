#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Core/IAudio.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Mono/ImageEffectHooks.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cstdlib>
#include <cstring>

#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/IMGUI/IIMGUI.h"
#include "Runtime/Mono/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ObjectModel/PersistentObjectSource.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/ObjectModel/ScriptComponentBridge.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Mono/ScriptingWrapperLayout.h"

using System::Ref;

IMPLEMENT_OBJECT_CLASS(MonoBehaviour)

namespace
{
// Alive after a script call: the wrapper still points back at a native object.
bool WrapperAlive(const Ref<System::Object>& wrapper) { return GetCachedNativePointer(wrapper.Get()) != nullptr; }

void CallDelayedStart(Object* object, void*) { static_cast<MonoBehaviour*>(object)->RunDelayedStart(); }

enum
{
    kCoroutineModeNextFrame = 10,
    kCoroutineModeFixed = 1,
    kCoroutineModeEndOfFrame = 32,
};

void ContinueCoroutine(Object* object, void* userData);
void StepCoroutine(Coroutine* coroutine);

std::vector<CoroutineYieldHandler>& YieldHandlers()
{
    static std::vector<CoroutineYieldHandler> handlers;
    return handlers;
}

// Mode 10 with delay 0: what most steps schedule.
inline void ResumeNextFrame(Coroutine* coroutine)
{
    ++coroutine->refCount;
    ScheduleNextFrameDelayedCall(&ContinueCoroutine, coroutine->owner->GetInstanceID(), coroutine,
                                 &ReleaseCoroutineReference);
}

void ScheduleResume(Coroutine* coroutine, int mode, double delay)
{
    if (mode == kCoroutineModeNextFrame && delay == 0.0)
        return ResumeNextFrame(coroutine);
    ++coroutine->refCount;
    ScheduleDelayedCall(&ContinueCoroutine, coroutine->owner->GetInstanceID(), coroutine, &ReleaseCoroutineReference,
                        mode, delay, 0.0f);
}

void HandleYieldInstruction(Coroutine* coroutine, System::Object* yielded)
{
    const KnownScriptingClasses& known = GetKnownScriptingClasses();
    System::ClassInfo* klass = yielded->GetClass();
    if (known.waitForSeconds && klass->IsSubclassOf(known.waitForSeconds, false))
    {
        float seconds = SCRIPTING_FIELD(yielded, WaitForSecondsLayout, m_Seconds);
        ScheduleResume(coroutine, kCoroutineModeNextFrame, seconds);
    }
    else if (known.waitForFixedUpdate && klass->IsSubclassOf(known.waitForFixedUpdate, false))
        ScheduleResume(coroutine, kCoroutineModeFixed, 0.0);
    else if (known.waitForEndOfFrame && klass->IsSubclassOf(known.waitForEndOfFrame, false))
        ScheduleResume(coroutine, kCoroutineModeEndOfFrame, -1.0);
    else if (known.coroutine && klass->IsSubclassOf(known.coroutine, false))
    {
        Coroutine* other = static_cast<Coroutine*>(SCRIPTING_FIELD(yielded, CoroutineObjectLayout, m_Ptr));
        if (other == nullptr || other->finished)
        {
            ContinueCoroutine(coroutine->owner, coroutine);
            return;
        }
        if (other->waiter != nullptr)
        {
            LogStringObject("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                            "can wait for another coroutine!",
                            coroutine->owner->GetInstanceID());
            return;
        }
        ++coroutine->refCount;
        other->waiter = coroutine;
        coroutine->awaited = other;
    }
    else
    {
        // Waits on engine objects of higher layers (web requests, operations) are theirs to handle.
        for (CoroutineYieldHandler handler : YieldHandlers())
            if (handler(coroutine, yielded))
                return;
        ScheduleResume(coroutine, kCoroutineModeNextFrame, 0.0);
    }
}

// A coroutine whose enumerator has no methods of its own for the interface's MoveNext and Current
// is stepped through the interface directly: the call the interface's thunk makes, inside the same
// frame record, keep-alive scope and exception report as the general invocation, without its
// argument checks and result boxing (every running coroutine steps every frame). False: the
// general invocation is to be used. raised: the call threw (already reported).
template<class Call>
bool CallEnumeratorDirectly(Coroutine* coroutine, ScriptingMethod method, ScriptingMethod interfaceMethod, int contextID,
                            bool& raised, Call call)
{
    raised = false;
    if (method == nullptr || method != interfaceMethod)
        return false;
    System::IEnumerator* enumerator = coroutine->enumeratorInterface;
    if (enumerator == nullptr || coroutine->enumerator.Get() == nullptr)
        return false; // the general invocation raises what this raises
    if (!System::RuntimeMayCallOnThisThread(method))
        return true; // refused and reported: no step, as with the general invocation
    Ref<System::Exception> exception;
    try
    {
        System::RuntimeKeepAliveScope keepAlive;
        System::RuntimeFrameScope frame(method);
        call(*enumerator);
        return true;
    }
    catch (...)
    {
        exception = System::RuntimeExceptionFromCurrent();
    }
    raised = true;
    LogScriptingException(exception.Get(), contextID, "");
    return true;
}

// What the coroutine waits for once it has yielded the value.
void AfterYield(Coroutine* coroutine, System::Object* current)
{
    if (current == nullptr)
        ResumeNextFrame(coroutine);
    else
        HandleYieldInstruction(coroutine, current);
}

void ProcessYield(Coroutine* coroutine)
{
    const int contextID = coroutine->owner->GetInstanceID();
    Ref<System::Object> current;
    bool raised = false;
    if (!CallEnumeratorDirectly(coroutine, coroutine->current, GetKnownScriptingClasses().iEnumeratorCurrent, contextID,
                                raised, [&](System::IEnumerator& e) { current = e.get_Current(); }))
    {
        ScriptingInvocation invocation(coroutine->current, coroutine->enumerator.Get());
        invocation.logContextInstanceID = contextID;
        Ref<System::Exception> exception;
        current = invocation.Invoke(&exception);
        raised = exception.Get() != nullptr;
    }
    if (raised)
        return;
    AfterYield(coroutine, current.Get());
}

// How a step through the interface went (see StepEnumeratorDirectly).
enum class DirectStep
{
    kNotDirect, // the general invocation is to be used
    kNoStep,    // refused on this thread (reported): no step
    kRaised,    // MoveNext or Current threw (reported)
    kEnded,     // MoveNext answered false
    kStopped,   // MoveNext answered true, but the step left the coroutine or its behaviour stopped
    kYielded,   // MoveNext answered true; current holds the yielded value
};

// When both MoveNext and Current are the interface's own, a step makes both calls inside one frame
// record (its method switched between them), keep-alive scope and thread check. Current is asked
// only where the step by separate calls would ask it: while the step's reference is not the last
// one and the behaviour still owns the coroutine.
DirectStep StepEnumeratorDirectly(Coroutine* coroutine, int contextID, Ref<System::Object>& current)
{
    // Set only when MoveNext and Current are the interface's own (they never change), and cleared
    // with the enumerator: otherwise the general invocation is used (and raises what it raises).
    System::IEnumerator* enumerator = coroutine->enumeratorInterface;
    if (enumerator == nullptr)
        return DirectStep::kNotDirect;
    const ScriptingMethod moveNext = coroutine->moveNext;
    if (!System::RuntimeMayCallOnThisThread(moveNext))
        return DirectStep::kNoStep;
    Ref<System::Exception> exception;
    try
    {
        System::RuntimeKeepAliveScope keepAlive;
        System::RuntimeFrame* frame = System::RuntimePushFrameRecord();
        struct Pop
        {
            ~Pop() { System::RuntimePopFrame(); }
        } pop;
        if (frame != nullptr)
            frame->method = moveNext;
        // A class that steps in one call: its Current, asked at once, has no effect of its own.
        if (const auto step = coroutine->step)
        {
            if (!step(*enumerator, current))
                return DirectStep::kEnded;
            return coroutine->refCount == 1 || coroutine->owner == nullptr ? DirectStep::kStopped : DirectStep::kYielded;
        }
        if (!enumerator->MoveNext())
            return DirectStep::kEnded;
        if (coroutine->refCount == 1 || coroutine->owner == nullptr)
            return DirectStep::kStopped;
        if (frame != nullptr)
            frame->method = coroutine->current;
        current = enumerator->get_Current();
        return DirectStep::kYielded;
    }
    catch (...)
    {
        exception = System::RuntimeExceptionFromCurrent();
    }
    LogScriptingException(exception.Get(), contextID, "");
    return DirectStep::kRaised;
}

void StepCoroutine(Coroutine* coroutine)
{
    ++coroutine->refCount;
    const int contextID = coroutine->owner != nullptr ? coroutine->owner->GetInstanceID() : 0;
    Ref<System::Object> current;
    const DirectStep direct = StepEnumeratorDirectly(coroutine, contextID, current);
    bool continues = direct == DirectStep::kYielded || direct == DirectStep::kStopped;
    bool raised = direct == DirectStep::kRaised;
    if (direct == DirectStep::kNotDirect &&
        !CallEnumeratorDirectly(coroutine, coroutine->moveNext, GetKnownScriptingClasses().iEnumeratorMoveNext, contextID,
                                raised, [&](System::IEnumerator& e) { continues = e.MoveNext(); }))
    {
        ScriptingInvocation invocation(coroutine->moveNext, coroutine->enumerator.Get());
        invocation.logContextInstanceID = contextID;
        Ref<System::Exception> exception;
        continues = invocation.InvokeReturningBool(&exception);
        raised = exception.Get() != nullptr;
    }
    int noted = coroutine->refCount;
    ReleaseCoroutineReference(coroutine);
    if (noted == 1 || raised)
        return;
    if (continues)
    {
        if (coroutine->owner == nullptr)
            return;
        if (direct == DirectStep::kYielded)
            AfterYield(coroutine, current.Get());
        else
            ProcessYield(coroutine);
        return;
    }
    if (Coroutine* waiter = coroutine->waiter)
    {
        waiter->awaited = nullptr;
        coroutine->waiter = nullptr;
        if (waiter->owner != nullptr)
            StepCoroutine(waiter);
        ReleaseCoroutineReference(waiter);
    }
}

void ContinueCoroutine(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (coroutine->owner != object)
    {
        ErrorString("Coroutine continue failure");
        return;
    }
    StepCoroutine(coroutine);
}

bool SameEnumerator(void* userData, void* enumerator)
{
    return static_cast<Coroutine*>(userData)->enumerator.Get() == enumerator;
}
bool SameRecord(void* userData, void* record) { return userData == record; }

void InvokeMethodCallback(Object* object, void* userData)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    if (behaviour->GetInstance() != nullptr)
        behaviour->CallMethodByName(static_cast<const char*>(userData));
}
void FreeInvokeName(void* userData) { std::free(userData); }
bool SameInvokeName(void* userData, void* name)
{
    return std::strcmp(static_cast<const char*>(userData), static_cast<const char*>(name)) == 0;
}

} // namespace

void AddCoroutineYieldHandler(CoroutineYieldHandler handler)
{
    for (CoroutineYieldHandler known : YieldHandlers())
        if (known == handler)
            return;
    YieldHandlers().push_back(handler);
}

void RetainCoroutineReference(Coroutine* coroutine) { ++coroutine->refCount; }

void ResumeCoroutineNextFrame(Coroutine* coroutine) { ScheduleResume(coroutine, kCoroutineModeNextFrame, 0.0); }

void ResumeWaitingCoroutine(Object* behaviour, void* coroutine) { ContinueCoroutine(behaviour, coroutine); }

void ReleaseCoroutineReference(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->refCount > 0)
        return;
    coroutine->finished = true;
    Coroutine* const waiter = coroutine->waiter;
    if (waiter != nullptr)
    {
        coroutine->waiter = nullptr;
        waiter->awaited = nullptr;
    }
    if (coroutine->awaited != nullptr)
    {
        coroutine->awaited->waiter = nullptr;
        coroutine->awaited = nullptr;
    }
    if (coroutine->IsInList())
    {
        coroutine->prev->next = coroutine->next;
        coroutine->next->prev = coroutine->prev;
        coroutine->next = coroutine->prev = nullptr;
    }
    if (coroutine->handle != 0)
    {
        ScriptingGCHandleFree(coroutine->handle);
        coroutine->handle = 0;
    }
    // The enumerator or the waiter may hold the last managed reference to this record, whose release
    // then frees a wrapped record: nothing of it is read once they go.
    System::Ref<System::Object> enumerator = std::move(coroutine->enumerator);
    coroutine->enumerator = nullptr;
    coroutine->enumeratorInterface = nullptr;
    if (!coroutine->wrapped)
        delete coroutine;
    enumerator = nullptr;
    if (waiter != nullptr)
        ReleaseCoroutineReference(waiter);
}

void StopCoroutineRecord(Coroutine* coroutine)
{
    if (coroutine->IsInList())
    {
        coroutine->prev->next = coroutine->next;
        coroutine->next->prev = coroutine->prev;
        coroutine->next = coroutine->prev = nullptr;
    }
    coroutine->owner = nullptr;
    if (Coroutine* other = coroutine->awaited)
    {
        other->waiter = nullptr;
        coroutine->awaited = nullptr;
        ReleaseCoroutineReference(coroutine);
    }
}

void ReleaseCoroutineFromManaged(void* record)
{
    Coroutine* coroutine = static_cast<Coroutine*>(record);
    if (coroutine == nullptr || !coroutine->wrapped)
        return;
    if (coroutine->refCount != 0)
    {
        coroutine->wrapped = 0;
        return;
    }
    if (coroutine->IsInList())
        ErrorString("coroutine->IsInList()");
    delete coroutine;
}

namespace
{

Ref<System::Object> MakeCoroutineObject(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return nullptr;
    Ref<System::Object> object = ScriptingObjectNew(GetKnownScriptingClasses().coroutine);
    if (!object.Get())
        return nullptr;
    coroutine->wrapped = 1;
    SCRIPTING_FIELD(object.Get(), CoroutineObjectLayout, m_Ptr) = coroutine;
    return object;
}
} // namespace

// ---- MonoBehaviour ----

MonoBehaviour::MonoBehaviour(int memLabel)
    : Behaviour(memLabel)
    , m_UpdateNode(this)
    , m_FixedUpdateNode(this)
    , m_LateUpdateNode(this)
    , m_GUINode(this)
    , m_RenderObjectNode(this)
{
    m_ActiveCoroutines.next = m_ActiveCoroutines.prev = &m_ActiveCoroutines;
}

MonoBehaviour::~MonoBehaviour()
{
    m_ActiveCoroutines.next = m_ActiveCoroutines.prev = nullptr;
}

FMOD::DSP* MonoBehaviour::GetOrCreateDSP()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr || !GetMethod(kSlotOnAudioFilterRead) || GetGameObjectPtr() == nullptr ||
        !GetGameObjectPtr()->IsActiveInHierarchy())
        return nullptr;
    if (m_AudioCustomFilter == nullptr)
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(this);
    FMOD::DSP* dsp = m_AudioCustomFilter != nullptr ? audio->GetOrCreateFilterDSP(m_AudioCustomFilter) : nullptr;
    if (dsp != nullptr)
        audio->SetDSPBypass(dsp, !GetEnabled());
    return dsp;
}

FMOD::DSP* MonoBehaviour::GetDSP() const
{
    IAudio* audio = GetIAudio();
    return audio != nullptr && m_AudioCustomFilter != nullptr ? audio->GetFilterDSP(m_AudioCustomFilter) : nullptr;
}

void MonoBehaviour::CleanupBeforeDestroy()
{
    if (m_AudioCustomFilter != nullptr)
    {
        if (IAudio* audio = GetIAudio())
            audio->DestroyAudioCustomFilter(m_AudioCustomFilter);
        m_AudioCustomFilter = nullptr;
    }
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
    m_GUINode.Unlink();
    m_RenderObjectNode.Unlink();
    // Records still listed lose their owner; pending resumptions then only release them.
    while (m_ActiveCoroutines.next != &m_ActiveCoroutines)
        StopCoroutineRecord(m_ActiveCoroutines.next);
    ReleaseScriptCache(m_ScriptCache);
    m_ScriptCache = nullptr;
    m_Methods = nullptr;
    MethodsChanged();
    Behaviour::CleanupBeforeDestroy();
}

const char* MonoBehaviour::GetName() const
{
    if (GetGameObjectPtr() != nullptr)
        return Behaviour::GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (GetGameObjectPtr() != nullptr)
        Behaviour::SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

MonoScript* MonoBehaviour::GetScript() const
{
    // Behaviours are also read on a loading thread, where the script may still wait for integration:
    // the lookup takes the registry lock, and the class comes from the object, not from its flag
    // word, which the main thread writes when it registers the script.
    Object* found = m_Script != 0 ? FindLoadedObjectThreadSafe(m_Script, 1) : nullptr;
    return found != nullptr && found->GetClassID() == ClassID_MonoScript ? static_cast<MonoScript*>(found) : nullptr;
}

std::string MonoBehaviour::GetScriptClassName() const
{
    if (MonoScript* script = GetScript())
        return script->GetClassNameText();
    if (ScriptingClass klass = GetScriptClass())
        return klass->name;
    return std::string();
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    if (MonoScript* script = GetScript())
        return script->GetQualifiedClassName();
    if (ScriptingClass klass = GetScriptClass())
        return klass->namespaze && *klass->namespaze ? std::string(klass->namespaze) + "." + klass->name
                                                     : std::string(klass->name);
    return std::string();
}

ScriptingMethod MonoBehaviour::FindMethod(const char* name) const
{
    ScriptingClass klass = GetInstance() != nullptr ? GetScriptClass() : nullptr;
    for (; klass != nullptr; klass = klass->parent)
        for (const System::MethodDef* m : klass->methods)
            if (!m->IsStatic() && std::strcmp(m->name, name) == 0)
                return m;
    return nullptr;
}

// ---- Script binding ----

void MonoBehaviour::SetScript(int scriptInstanceID, ScriptingObjectPtr existingInstance)
{
    FinishScriptSwap(ChangeScript(scriptInstanceID, existingInstance));
}

MonoBehaviour::ScriptSwap MonoBehaviour::ChangeScript(int scriptInstanceID, ScriptingObjectPtr existingInstance)
{
    if (scriptInstanceID == m_Script && (m_ScriptCache != nullptr || scriptInstanceID == 0))
    {
        CheckMissingScript();
        return ScriptSwap::kNothingOwed;
    }
    m_Script = scriptInstanceID;
    MonoScript* script = GetScript();
    // A script of the instance's own class keeps the instance (a clone is made by its class first and
    // then reads its stored script): what took a reference to the instance meanwhile keeps a live one.
    if (existingInstance == nullptr && GetInstance() != nullptr && m_ScriptCache != nullptr && script != nullptr &&
        script->GetClass() != nullptr && script->GetClass() == m_ScriptCache->klass)
        return ScriptSwap::kNothingOwed;
    return SwapScriptInstance(script != nullptr ? script->GetClass() : nullptr, existingInstance);
}

void MonoBehaviour::SetScriptClass(ScriptingClass klass, ScriptingObjectPtr existingInstance)
{
    if (klass == nullptr)
    {
        CheckMissingScript();
        return;
    }
    if (MonoScript* script = FindMonoScriptForClass(klass))
    {
        int type = script->GetScriptType();
        if (type >= 0 && type <= 2)
        {
            if (script->GetClass() != nullptr)
            {
                SetScript(script->GetInstanceID(), existingInstance);
                return;
            }
            ErrorString("Instance of " + std::string(klass->name) +
                        " couldn't be created. All script needs to successfully compile first!");
        }
        else
            ErrorString("Instance of " + std::string(klass->name) +
                        " couldn't be created. The the script class needs to derive from ScriptableObject.");
    }
    RebuildScriptInstance(klass, existingInstance);
}

void MonoBehaviour::RebuildScriptInstance(ScriptingClass klass, ScriptingObjectPtr existingInstance)
{
    FinishScriptSwap(SwapScriptInstance(klass, existingInstance));
}

MonoBehaviour::ScriptSwap MonoBehaviour::SwapScriptInstance(ScriptingClass klass, ScriptingObjectPtr existingInstance)
{
    // Out of the managers as a disable takes it out (the old instance's OnDisable, when it had
    // woken): a disable that OnDisable makes finds it out already.
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        UpdateEnabledState(false);
    // What the old instance went through is not the new one's: it wakes and starts as a fresh one
    // would, and the old one's coroutines stop with it.
    const bool wasAwake = m_DidAwake;
    StopAllCoroutines();
    m_DidAwake = false;
    m_DidStart = false;
    CreateScriptInstance(klass, existingInstance, GetScript());
    if (wasAdded)
        return ScriptSwap::kAddAgain;
    return wasAwake ? ScriptSwap::kAwake : ScriptSwap::kNothingOwed;
}

void MonoBehaviour::FinishScriptSwap(ScriptSwap owed)
{
    if (owed == ScriptSwap::kAddAgain)
    {
        // Back in the managers while still enabled on an active object (the old instance's
        // OnDisable or the stored data read may have disabled it); otherwise only woken.
        UpdateEnabledState(IsActive());
        if (!IsAddedToManager())
            owed = ScriptSwap::kAwake;
    }
    if (owed == ScriptSwap::kAwake)
    {
        // A behaviour that is not enabled on an active object: a fresh one has had its Awake there.
        Zorvo::GameObject* go = GetGameObjectPtr();
        if (!m_DidAwake && GetInstance() != nullptr && !IsTemplate() && go != nullptr && go->IsActiveInHierarchy())
            CallAwake();
    }
}

void MonoBehaviour::ReleaseScriptInstance()
{
    if (GetInstance() != nullptr)
        SetCachedScriptingObject(nullptr);
    m_Methods = nullptr;
    ReleaseScriptCache(m_ScriptCache);
    m_ScriptCache = nullptr;
    MethodsChanged();
    RefreshDirectCalls();
}

void MonoBehaviour::MethodsChanged()
{
    if (Zorvo::GameObject* go = GetGameObjectPtr())
        go->InvalidateMessageSummary();
}

uint64_t MonoBehaviour::GetScriptMessageSummary() const
{
    return m_Methods != nullptr && m_ScriptCache != nullptr ? m_ScriptCache->messageSummary : 0;
}

void MonoBehaviour::CreateScriptInstance(ScriptingClass klass, ScriptingObjectPtr existingInstance, MonoScript* script)
{
    ReleaseScriptInstance();
    m_ScriptCache = GetOrCreateScriptCache(script != nullptr ? script->GetClass() : klass, 0, script);
    RetainScriptCache(m_ScriptCache);
    if (!IsValidScriptType(m_ScriptCache->scriptType))
    {
        LogMessage(ScriptTypeMessage(m_ScriptCache->scriptType, GetScriptFullClassName()).c_str(), 0, "", 0, 0x200,
                   GetInstanceID());
        return;
    }
    m_Methods = &m_ScriptCache->methods;
    MethodsChanged();
    ScriptingClass instanceClass = m_ScriptCache->klass;
    auto bind = [this](ScriptingObjectPtr wrapper) {
        SetManagedInstanceID(wrapper, GetInstanceID());
        SetCachedNativePointer(wrapper, this);
        SetCachedScriptingObject(wrapper);
    };
    if (existingInstance != nullptr)
    {
        bind(existingInstance);
        RefreshDirectCalls();
        return;
    }
    Ref<System::Object> instance = ScriptingObjectNew(instanceClass);
    if (!instance.Get())
    {
        LogMessage(("The script behaviour '" + GetScriptFullClassName() + "' could not be instantiated!").c_str(), 0,
                   "", 0, 0x200, GetInstanceID());
        return;
    }
    bind(instance.Get());
    RefreshDirectCalls();
    Ref<System::Exception> exception;
    if (!ScriptingRunConstructor(instance.Get(), &exception) && exception.Get())
        LogScriptingException(exception.Get(), GetManagedInstanceID(instance.Get()), "");
}

void MonoBehaviour::CheckMissingScript()
{
    if (m_ScriptCache == nullptr || m_ScriptCache->klass == nullptr)
        LogMessage("The referenced script on this Behaviour is missing!", 0, "", 0, 0x200, GetInstanceID());
}

// ---- Life cycle ----

bool MonoBehaviour::CallMessageMethod(int slot)
{
    ScriptingInvocation invocation(GetMethod(slot), GetInstance());
    invocation.logContextInstanceID = GetManagedInstanceID(GetInstance());
    Ref<System::Exception> exception;
    invocation.Invoke(&exception);
    return exception.Get() == nullptr;
}

void MonoBehaviour::CallAwake()
{
    m_DidAwake = true;
    if (GetMethod(kSlotAwake) == nullptr)
        return;
    Ref<System::Object> wrapper(GetInstance());
    if (!CallMessageMethod(kSlotAwake) && WrapperAlive(wrapper))
        SetEnabled(false);
}

void MonoBehaviour::RunDelayedStart()
{
    if (m_StartCallOrder == 0)
        m_StartCallsUncounted = true;
    m_StartCallPending = false;
    m_StartCallOrder = 0;
    EnsureStarted();
}

void MonoBehaviour::EnsureStarted()
{
    if (m_DidStart)
        return;
    m_DidStart = true;
    RefreshDirectCalls();
    Ref<System::Object> wrapper(GetInstance());
    if (ScriptingMethod main = GetMethod(kSlotCoroutineMain))
    {
        CallMethodWithArgument(main, nullptr);
        if (!WrapperAlive(wrapper))
            return;
    }
    if (ScriptingMethod start = GetMethod(kSlotCoroutineStart))
        CallMethodWithArgument(start, nullptr);
}

void MonoBehaviour::CallUpdateMethod(int slot)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsTemplate())
        return;
    if (!m_DidStart)
    {
        Ref<System::Object> wrapper(instance);
        EnsureStarted();
        if (!WrapperAlive(wrapper))
            return;
    }
    // The per-frame path: nothing of the behaviour is read after the call (the call may destroy it).
    ScriptingMethod method = GetMethod(slot);
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (method == nullptr || go == nullptr || !go->IsActiveInHierarchy())
        return;
    const int instanceID = GetInstanceID();
    if (Ref<System::Exception> exception = System::RuntimeInvokeWithoutArguments(method, instance))
        LogScriptingException(exception.Get(), instanceID, "");
}

// ---- Direct per-frame calls ----
//
// CallUpdateMethod checks, on every call, what changes only with the behaviour's state: a script
// instance, not a template, started, the slot filled, the game object active in the hierarchy. The
// update managers only hold behaviours that are enabled on an active game object (they are taken out
// before anything else can run once that stops), so once a behaviour has started with an instance and
// a plainly callable method, its nodes carry the call itself and the managers make it without reading
// the behaviour. Every change of those conditions refreshes the nodes.

inline void MonoBehaviour::DropDirectCalls(ScriptingObjectPtr instance)
{
    // No node gets a call: only one holding a call or in a list is told so.
    for (BehaviourListNode* node : {&m_UpdateNode, &m_FixedUpdateNode, &m_LateUpdateNode})
        if (node->direct.method != nullptr || node->direct.target != nullptr || node->IsLinked()) [[unlikely]]
            node->SetDirectCall(BehaviourDirectCall{nullptr, instance});
}

void MonoBehaviour::RefreshDirectCalls()
{
    ScriptingObjectPtr instance = GetInstance();
    Zorvo::GameObject* go = GetGameObjectPtr();
    // Without per-frame methods no node gets a call, whatever the state.
    const bool any = GetMethod(kSlotUpdate) != nullptr || GetMethod(kSlotFixedUpdate) != nullptr ||
                     GetMethod(kSlotLateUpdate) != nullptr;
    const bool ready =
        any && m_DidStart && instance != nullptr && !IsTemplate() && go != nullptr && go->IsActiveInHierarchy();
    if (!ready)
    {
        DropDirectCalls(instance);
        return;
    }
    auto refresh = [&](BehaviourListNode& node, int slot) {
        ScriptingMethod method = GetMethod(slot);
        // The runner calls the known-target thunk: the instance's class is checked here, once.
        if (method != nullptr &&
            (!System::RuntimeIsPlainInstanceCall(method) || !System::RuntimeTargetPassesThunkChecks(method, instance)))
            method = nullptr;
        // A node without a call, in no list, keeps none.
        if (method == nullptr && node.direct.method == nullptr && node.direct.target == nullptr && !node.IsLinked())
            return;
        node.SetDirectCall(BehaviourDirectCall{method, instance});
    };
    refresh(m_UpdateNode, kSlotUpdate);
    refresh(m_FixedUpdateNode, kSlotFixedUpdate);
    refresh(m_LateUpdateNode, kSlotLateUpdate);
}

namespace
{
// The calls of one run, from position "at" on, inside the caller's frame and exception handler.
// Leaves "at" at the first entry not run, or at the call that raised with "target" its object.
// Positions are byte offsets into the direct-call array: the array is read again before every call
// (a call may move it), and an offset indexes it without scaling.
void RunDirectCalls(const BehaviourList& list, size_t& at, size_t endAt, System::RuntimeFrame* frame,
                    System::Object*& target)
{
    // A frame deeper than the recorded ones names no method: its stores go to a record of the run's
    // own. Runs of one script's behaviours share the method: it is named, and its thunk read, once.
    System::RuntimeFrame unrecorded;
    System::RuntimeFrame& record = frame != nullptr ? *frame : unrecorded;
    // No entry holds the record's address, so the first entry (a method or an empty one) is looked at.
    const auto* named = reinterpret_cast<const System::MethodDef*>(&record);
    System::MethodThunk thunk = nullptr;
    for (; at < endAt; at += sizeof(BehaviourDirectCall))
    {
        const BehaviourDirectCall& call =
            *reinterpret_cast<const BehaviourDirectCall*>(reinterpret_cast<const char*>(list.DirectCalls()) + at);
        const auto* method = static_cast<const System::MethodDef*>(call.method);
        if (__builtin_expect(method != named, 0))
        {
            if (method == nullptr)
            {
                if (list.EntryAt(at / sizeof(BehaviourDirectCall)).owner == nullptr)
                    continue;
                return;
            }
            named = method;
            record.method = method;
            thunk = method->knownTargetThunk;
        }
        target = static_cast<System::Object*>(call.target);
        thunk(method, target, nullptr, nullptr);
    }
}

size_t RunDirectUpdateCalls(const BehaviourList& list, size_t begin, size_t end)
{
    if (!System::RuntimeMayCallOnThisThread(static_cast<const System::MethodDef*>(list.DirectCalls()[begin].method)))
        return begin + 1;
    // Objects that a call's own script destroys stay valid until the run is over.
    System::RuntimeKeepAliveScope keepAlive;
    size_t at = begin * sizeof(BehaviourDirectCall);
    const size_t endAt = end * sizeof(BehaviourDirectCall);
    while (at < endAt)
    {
        System::Object* target = nullptr;
        Ref<System::Exception> exception;
        try
        {
            System::RuntimeFrame* frame = System::RuntimePushFrameRecord();
            struct Pop
            {
                ~Pop() { System::RuntimePopFrame(); }
            } pop;
            RunDirectCalls(list, at, endAt, frame, target);
            return at / sizeof(BehaviourDirectCall);
        }
        catch (...)
        {
            exception = System::RuntimeExceptionFromCurrent();
        }
        // The raising call's object is still alive and carries its behaviour's instance ID, also when
        // the call destroyed the behaviour.
        if (exception)
            LogScriptingException(exception.Get(), GetManagedInstanceID(target), "");
        at += sizeof(BehaviourDirectCall);
    }
    return at / sizeof(BehaviourDirectCall);
}
} // namespace

void MonoBehaviour::PostLoad(int mode)
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && mode == kPostLoadActivated) [[likely]]
    {
        // An activation pass (no animation step): an enabled behaviour with an instance, not a
        // template, on an active game object goes into the managers; every other case as below.
        go->UpdateMessageMaskUnlessKept();
        // Nothing here is read after the call, which holds the instance itself while it calls the script.
        if (GetInstance() != nullptr && GetEnabled() && !IsTemplate() && go->IsActiveInHierarchy()) [[likely]]
        {
            AddToManagerUnlessAdded();
            return;
        }
    }
    else if (go != nullptr)
    {
        go->UpdateMessageMask();
    }
    PostLoadInFull(mode);
}

void MonoBehaviour::PostLoadInFull(int mode)
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (GetInstance() == nullptr)
    {
        Behaviour::PostLoad(mode);
        return;
    }
    Ref<System::Object> wrapper(GetInstance());
    const bool active = go != nullptr && go->IsActiveInHierarchy();
    if ((mode & 0x10) && active && !IsTemplate() && GetMethod(kSlotOnDidApplyAnimationProperties) != nullptr)
    {
        CallMessageMethod(kSlotOnDidApplyAnimationProperties);
        if (!WrapperAlive(wrapper))
            return;
    }
    if (!IsTemplate() && GetEnabled() && active)
    {
        Behaviour::PostLoad(mode);
        return;
    }
    if (!m_DidAwake && !IsTemplate() && (active || IsScriptableObjectKind()))
    {
        CallAwake();
        if (!WrapperAlive(wrapper))
            return;
        if (IsScriptableObjectKind() && GetMethod(kSlotOnEnable) != nullptr)
        {
            CallMessageMethod(kSlotOnEnable);
            if (!WrapperAlive(wrapper))
                return;
        }
    }
    Behaviour::PostLoad(mode);
}

namespace
{
const MonoBehaviourImageEffectHooks* gImageEffectHooks = nullptr;
const MonoBehaviourRenderObjectHooks* gRenderObjectHooks = nullptr;
}

void SetMonoBehaviourImageEffectHooks(const MonoBehaviourImageEffectHooks* hooks)
{
    gImageEffectHooks = hooks;
}

void SetMonoBehaviourRenderObjectHooks(const MonoBehaviourRenderObjectHooks* hooks)
{
    gRenderObjectHooks = hooks;
}

void MonoBehaviour::CallOnRenderObject()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsTemplate())
        return;
    Ref<System::Object> wrapper(instance);
    EnsureStarted();
    if (!WrapperAlive(wrapper) || GetMethod(kSlotOnRenderObject) == nullptr)
        return;
    if (GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActiveInHierarchy())
        CallMessageMethod(kSlotOnRenderObject);
}

void MonoBehaviour::AddToManagers()
{
    // A script with none of the methods below (most UI scripts) joins no list: what the general
    // path does for it is dropping any direct calls its nodes still hold.
    if (GetMethod(kSlotUpdate) == nullptr && GetMethod(kSlotFixedUpdate) == nullptr &&
        GetMethod(kSlotLateUpdate) == nullptr && GetMethod(kSlotOnGUI) == nullptr &&
        GetMethod(kSlotOnRenderObject) == nullptr && GetMethod(kSlotOnRenderImage) == nullptr) [[likely]]
    {
        DropDirectCalls(GetInstance());
        return;
    }
    AddToManagerLists();
}

void MonoBehaviour::AddToManagerLists()
{
    const bool update = GetMethod(kSlotUpdate) != nullptr, fixedUpdate = GetMethod(kSlotFixedUpdate) != nullptr,
               lateUpdate = GetMethod(kSlotLateUpdate) != nullptr;
    RefreshDirectCalls();
    if (update || fixedUpdate || lateUpdate)
    {
        MonoScript* script = GetScript();
        const int order = script != nullptr ? script->GetExecutionOrder() : 0;
        if (update)
            GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
        if (fixedUpdate)
            GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
        if (lateUpdate)
            GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    }
    // The camera's render-object list and the GUI list belong to the rendering and GUI modules,
    // which keep their own behaviour lists through these nodes once they exist.
    if (GetMethod(kSlotOnGUI))
        if (IIMGUI* gui = GetIIMGUI())
            gui->AddGUIBehaviour(m_GUINode);
    if (GetMethod(kSlotOnRenderObject) && gRenderObjectHooks != nullptr && gRenderObjectHooks->add != nullptr)
        gRenderObjectHooks->add(m_RenderObjectNode);
    bool opaque = false, toLDR = false;
    if (GetMethod(kSlotOnRenderImage) != nullptr && GetImageEffectFlags(opaque, toLDR) && gImageEffectHooks != nullptr &&
        gImageEffectHooks->add != nullptr)
        gImageEffectHooks->add(*this, opaque, toLDR);
}

bool MonoBehaviour::GetImageEffectFlags(bool& opaque, bool& transformsToLDR)
{
    opaque = transformsToLDR = false;
    if (GetMethod(kSlotOnRenderImage) == nullptr)
        return false;
    MonoScript* script = GetScript();
    ScriptingClass klass = script != nullptr ? script->GetClass() : nullptr;
    const KnownScriptingClasses& known = GetKnownScriptingClasses();
    opaque = klass != nullptr && known.imageEffectOpaque != nullptr && klass->HasAttribute(known.imageEffectOpaque);
    transformsToLDR = klass != nullptr && known.imageEffectTransformsToLDR != nullptr && klass->HasAttribute(known.imageEffectTransformsToLDR);
    return true;
}

namespace
{
// Calls an argument-less method whose target passed the thunk's checks, as an invocation would: on
// a thread the runtime may call on, with the instance kept alive, what it raises logged against the
// behaviour. Nothing of the behaviour is read after the call: it may destroy the behaviour.
void CallThroughKnownTarget(ScriptingMethod method, System::Object* target, int instanceID)
{
    if (!System::RuntimeMayCallOnThisThread(method)) // a refusal is reported there, once
        return;
    Ref<System::Exception> exception;
    try
    {
        System::RuntimeKeepAliveScope keepAlive;
        System::RuntimeFrameScope frame(method);
        method->knownTargetThunk(method, target, nullptr, nullptr);
    }
    catch (...)
    {
        exception = System::RuntimeExceptionFromCurrent();
    }
    if (exception)
        LogScriptingException(exception.Get(), instanceID, "");
}
} // namespace

// A message of the behaviour's life cycle (OnEnable, OnDisable): what it raises is logged against the
// behaviour, as an invocation record would, without making one. The thunk's checks of the target
// hold for the instance's class and the method table, so they are made once for both.
void MonoBehaviour::CallLifeCycleMethod(int slot, System::Object* target, int instanceID)
{
    const ScriptingMethod method = GetMethod(slot);
    if (target->GetClass() != m_LifeCycleClass || m_Methods != m_LifeCycleMethods)
    {
        m_LifeCycleClass = target->GetClass();
        m_LifeCycleMethods = m_Methods;
        m_LifeCycleChecked = 0;
        m_LifeCycleDirect = 0;
    }
    const uint8_t bit = uint8_t(1u << (slot == kSlotOnEnable ? 0 : slot == kSlotOnDisable ? 1 : 2));
    if ((m_LifeCycleChecked & bit) == 0)
    {
        m_LifeCycleChecked |= bit;
        if (System::RuntimeIsPlainInstanceCall(method) && System::RuntimeTargetPassesThunkChecks(method, target))
            m_LifeCycleDirect |= bit;
    }
    if ((m_LifeCycleDirect & bit) == 0)
    {
        Ref<System::Exception> exception = System::RuntimeInvokeWithoutArguments(method, target);
        if (exception)
            LogScriptingException(exception.Get(), instanceID, "");
    }
    else
        CallThroughKnownTarget(method, target, instanceID);
}

void MonoBehaviour::ScheduleStart()
{
    DelayedCallTicket ticket;
    if (DelayedCallManager* manager = GetDelayedCallManager())
        ticket = manager->Schedule(&CallDelayedStart, GetInstanceID(), nullptr, nullptr, 7, -10.0, 0.0f);
    // Only Start calls made while none waits are known to be the only one: a call whose cancel
    // was passed over (the Start method gone meanwhile) may still wait beside this one, and so may
    // the others of a pair of which one ran.
    m_StartCallOrder = m_StartCallPending || m_StartCallsUncounted ? 0 : ticket.order;
    m_StartCallPos = ticket.pos;
    m_StartCallPending = true;
}

void MonoBehaviour::AddToManager()
{
    if (m_AudioCustomFilter != nullptr) [[unlikely]]
        if (FMOD::DSP* dsp = GetDSP())
            GetIAudio()->SetDSPBypass(dsp, false);
    if (GetInstance() == nullptr || IsTemplate())
        return;
    // Once Start has run the call would find nothing to do: an object shown again schedules none.
    if (!m_DidStart && (GetMethod(kSlotCoroutineStart) || GetMethod(kSlotCoroutineMain))) [[unlikely]]
        ScheduleStart();
    AddToManagers();
    Ref<System::Object> wrapper(GetInstance());
    if (!m_DidAwake) [[unlikely]]
    {
        CallAwake();
        if (!WrapperAlive(wrapper) || !GetEnabled())
            return;
    }
    if (GetMethod(kSlotOnEnable) && GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActiveInHierarchy())
    {
        CallLifeCycleMethod(kSlotOnEnable, wrapper.Get(), GetInstanceID());
        if (!WrapperAlive(wrapper) || !GetEnabled())
            return;
    }
}

void MonoBehaviour::LeaveAudioAndImageEffects()
{
    if (m_AudioCustomFilter != nullptr)
        if (FMOD::DSP* dsp = GetDSP())
            GetIAudio()->SetDSPBypass(dsp, true);
    if (gImageEffectHooks != nullptr && gImageEffectHooks->remove != nullptr)
        gImageEffectHooks->remove(*this);
}

void MonoBehaviour::RemoveFromManager()
{
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
    m_GUINode.Unlink();
    m_RenderObjectNode.Unlink();
    if (m_AudioCustomFilter != nullptr || gImageEffectHooks != nullptr) [[unlikely]]
        LeaveAudioAndImageEffects();
    if (IsTemplate() || GetInstance() == nullptr)
        return;
    Ref<System::Object> wrapper(GetInstance());
    const int instanceID = GetInstanceID();
    if (WrapperAlive(wrapper) && GetMethod(kSlotOnDisable) && m_DidAwake)
        CallLifeCycleMethod(kSlotOnDisable, wrapper.Get(), instanceID);
    if (WrapperAlive(wrapper) && GetMethod(kSlotOnDisableINTERNAL) && m_DidAwake)
        CallLifeCycleMethod(kSlotOnDisableINTERNAL, wrapper.Get(), instanceID);
    if (m_StartCallPending && WrapperAlive(wrapper) && (GetMethod(kSlotCoroutineStart) || GetMethod(kSlotCoroutineMain))) [[unlikely]]
        CancelStart(instanceID);
}

void MonoBehaviour::CancelStart(int instanceID)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
    {
        // The one call made is taken out at its place; a call not found there (run or cancelled
        // by others meanwhile, made in the tree, or not the only one) by a search of them all.
        if (!manager->CancelTicketed(DelayedCallTicket{m_StartCallOrder, m_StartCallPos}, instanceID, &CallDelayedStart))
            manager->CancelDelayedCalls(instanceID, &CallDelayedStart, nullptr, nullptr);
        m_StartCallPending = false;
        m_StartCallsUncounted = false;
        m_StartCallOrder = 0;
    }
}

void MonoBehaviour::WillDestroy()
{
    if (m_IsDestroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a "
                          "MonoBehaviour",
                          GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    if (GetInstance() == nullptr || !m_DidAwake)
        return;
    Ref<System::Object> wrapper(GetInstance());
    if (IsScriptableObjectKind())
    {
        if (GetMethod(kSlotOnDisable))
            CallMessageMethod(kSlotOnDisable);
        if (WrapperAlive(wrapper) && GetMethod(kSlotOnDisableINTERNAL))
            CallMessageMethod(kSlotOnDisableINTERNAL);
    }
    if (WrapperAlive(wrapper) && GetMethod(kSlotOnDestroy))
        CallMessageMethod(kSlotOnDestroy);
}

void MonoBehaviour::Deactivate(int mode)
{
    if (m_ActiveCoroutines.next != &m_ActiveCoroutines) [[unlikely]]
        StopAllCoroutines();
    RemoveFromManagerIfAdded();
}

// ---- Calls by name ----

Ref<System::Object> MonoBehaviour::CallMethodWithArgumentChecked(ScriptingMethod method, ScriptingObjectPtr argument,
                                                                 Ref<System::Exception>* exception)
{
    const int n = method->ParameterCount();
    if (n > 0 && (argument == nullptr || n > 1))
    {
        char text[1024];
        int used = snprintf(text, sizeof(text), "Failed to call function %s of class %s\n", method->name,
                            GetScriptClassName().c_str());
        if (argument == nullptr)
            snprintf(text + used, sizeof(text) - size_t(used),
                     "Calling function %s with no parameters but the function requires %d.", method->name, n);
        else
            snprintf(text + used, sizeof(text) - size_t(used),
                     "Calling function %s with 1 parameter but the function requires %d.", method->name, n);
        ErrorStringObject(text, GetInstanceID());
        return nullptr;
    }
    ScriptingInvocation invocation(method, GetInstance());
    invocation.logException = false;
    if (n == 0)
        return invocation.Invoke(exception);

    // One parameter: the argument is matched to the parameter's type.
    const System::TypeRef& parameter = method->parameters[0];
    System::ClassInfo* parameterClass = parameter.Class();
    System::ClassInfo* argumentClass = argument->GetClass();
    union
    {
        double d;
        float f;
        int32_t i;
    } converted;
    void* passed = nullptr;
    const System::TypeCode code = parameterClass ? parameterClass->typeCode : parameter.code;
    if (parameter.code >= System::kTypeBoolean && parameter.code <= System::kTypeR8)
    {
        void* value = System::RuntimeObjectUnbox(argument);
        System::TypeCode from = argumentClass->typeCode;
        if (value != nullptr && from == code)
            passed = value;
        else if (value != nullptr && code == System::kTypeR8 && (from == System::kTypeR4 || from == System::kTypeI4))
        {
            converted.d = from == System::kTypeR4 ? double(*static_cast<float*>(value)) : double(*static_cast<int32_t*>(value));
            passed = &converted;
        }
        else if (value != nullptr && code == System::kTypeR4 && (from == System::kTypeR8 || from == System::kTypeI4))
        {
            converted.f = from == System::kTypeR8 ? float(*static_cast<double*>(value)) : float(*static_cast<int32_t*>(value));
            passed = &converted;
        }
        else if (value != nullptr && code == System::kTypeI4 && (from == System::kTypeR4 || from == System::kTypeR8))
        {
            double v = from == System::kTypeR4 ? double(*static_cast<float*>(value)) : *static_cast<double*>(value);
            converted.i = (v >= -2147483648.0 && v < 2147483648.0) ? int32_t(v) : int32_t(0x80000000u);
            passed = &converted;
        }
    }
    else if (parameter.code == System::kTypeString)
        passed = argumentClass == System::String::StaticClass() ? argument : nullptr;
    else if (parameter.code == System::kTypeValueType)
        passed = argumentClass == parameterClass ? System::RuntimeObjectUnbox(argument) : nullptr;
    else if (parameter.code == System::kTypeClass)
        passed = parameterClass != nullptr && argumentClass->IsSubclassOf(parameterClass, true) ? argument : nullptr;
    else if (parameter.code == System::kTypeObject)
        passed = argument;
    if (passed == nullptr)
    {
        // The call by reflection of the script API's coroutine helper takes over when it exists.
        if (ScriptingClass setup = ScriptingClassByName("ZorvoEngine.dll", "ZorvoEngine", "SetupCoroutine"))
            if (ScriptingMethod invokeMember = setup->FindMethod("InvokeMember", 3))
            {
                Ref<System::String> name = ScriptingStringNew(method->name);
                ScriptingInvocation reflective(invokeMember, nullptr);
                reflective.logException = false;
                reflective.AddObject(GetInstance());
                reflective.AddObject(name.Get());
                reflective.AddObject(argument);
                return reflective.Invoke(exception);
            }
        return nullptr;
    }
    invocation.AddArgument(passed);
    return invocation.Invoke(exception);
}

Ref<System::Object> MonoBehaviour::CallMethodWithArgument(ScriptingMethod method, ScriptingObjectPtr argument,
                                                          Ref<System::Exception>* exceptionOut)
{
    Ref<System::Object> wrapper(GetInstance());
    Ref<System::Exception> exception;
    Ref<System::Object> result = CallMethodWithArgumentChecked(method, argument, &exception);
    if (exceptionOut)
        *exceptionOut = exception;
    if (exception.Get())
    {
        LogScriptingException(exception.Get(), GetManagedInstanceID(wrapper.Get()), "");
        return nullptr;
    }
    if (!WrapperAlive(wrapper))
        return nullptr;
    // A method declared to return an enumerator becomes a coroutine.
    if (result.Get() && method->returnType.Class() == GetKnownScriptingClasses().iEnumerator)
        CreateCoroutine(result.Get(), method);
    return result;
}

uint32_t MonoBehaviour::CollectMessageMask()
{
    if (GetInstance() == nullptr)
        return 0;
    // A function of the method table alone, which every instance of the script shares and which does
    // not change once built: asked again at each activation, it is worked out once.
    if (m_ScriptCache == nullptr || m_Methods != &m_ScriptCache->methods)
        return MessageMaskOfMethods();
    uint32_t mask = m_ScriptCache->messageMask.load(std::memory_order_relaxed);
    if (mask == MonoScriptCache::kMessageMaskUnknown)
    {
        mask = MessageMaskOfMethods();
        m_ScriptCache->messageMask.store(mask, std::memory_order_relaxed);
    }
    return mask;
}

uint32_t MonoBehaviour::MessageMaskOfMethods() const
{
    auto has = [this](const MessageDescriptor& m) {
        return m.messageIndex >= 0 && GetMethod(kSlotFixedCount + m.messageIndex) != nullptr;
    };
    uint32_t mask = 0;
    if (has(kOnCollisionStay))
        mask |= 0x1;
    if (has(kOnCollisionEnter) || has(kOnCollisionExit))
        mask |= 0x2;
    if (has(kOnWillRenderObject))
        mask |= 0x10;
    if (has(kOnAnimatorMove))
        mask |= 0x40;
    if (has(kOnAnimatorIK))
        mask |= 0x80;
    if (has(kOnCollisionEnter2D) || has(kOnCollisionExit2D) || has(kOnCollisionStay2D))
        mask |= 0x100;
    if (has(kOnTriggerStay))
        mask |= 0x200;
    return mask;
}

bool MonoBehaviour::CanHandleNotifyMessage(int messageIndex) const
{
    return GetInstance() != nullptr && GetMethod(kSlotFixedCount + messageIndex) != nullptr;
}

// Inline in the message send, its only caller.
inline bool MonoBehaviour::CallPlainMessageMethod(int slot, ScriptingMethod method, System::Object* target)
{
    if (slot != m_MessageSlot || target->GetClass() != m_MessageClass || m_Methods != m_MessageMethods)
    {
        m_MessageSlot = slot;
        m_MessageClass = target->GetClass();
        m_MessageMethods = m_Methods;
        m_MessageDirect = System::RuntimeIsPlainInstanceCall(method) && System::RuntimeTargetPassesThunkChecks(method, target);
    }
    if (!m_MessageDirect)
        return false;
    // Such a method returns no enumerator, so no coroutine starts.
    CallThroughKnownTarget(method, target, GetInstanceID());
    return true;
}

namespace
{
// A script message that is not a plain call: its argument from the data, by an invocation, and an
// enumerator it returns run as a coroutine. Out of line: most messages are plain calls.
__attribute__((noinline)) void InvokeNotifyMessage(MonoBehaviour& behaviour, ScriptingMethod method, MessageData& data)
{
    ScriptingInvocation invocation(method, behaviour.GetInstance());
    invocation.logContextInstanceID = behaviour.GetInstanceID();
    int32_t intValue;
    uint8_t boolValue;
    float floatValue;
    if (method->ParameterCount() >= 1)
    {
        switch (data.kind)
        {
        case kMessageParamNone: break;
        case kMessageParamInt:
            intValue = data.GetInt();
            invocation.AddArgument(&intValue);
            break;
        case kMessageParamBool:
            boolValue = data.GetBool() ? 1 : 0;
            invocation.AddArgument(&boolValue);
            break;
        case kMessageParamFloat:
            floatValue = data.GetFloat();
            invocation.AddArgument(&floatValue);
            break;
        case kMessageParamManagedObject:
        {
            ScriptingObjectPtr object = static_cast<ScriptingObjectPtr>(data.managedObject);
            System::ClassInfo* expected = method->parameters[0].Class();
            if (object != nullptr && expected != nullptr && !object->GetClass()->IsSubclassOf(expected, true))
            {
                char text[1024];
                snprintf(text, sizeof(text), "%s couldn't be called because the expected parameter %s doesn't match %s.",
                         method->name, expected->name, object->GetClass()->name);
                ErrorStringObject(text, behaviour.GetInstanceID());
                return;
            }
            invocation.AddObject(object);
            break;
        }
        case kMessageParamCollision:
        case kMessageParamCollision2D:
            // The physics modules hand over the converted collision object.
            invocation.AddObject(static_cast<ScriptingObjectPtr>(data.managedObject));
            break;
        default:
            invocation.AddObject(GetScriptingObjectOf(static_cast<::Object*>(data.GetPointer())));
            break;
        }
        if (invocation.argCount == 0)
            return; // the check of the script cache keeps such methods out
    }
    Ref<System::Object> wrapper(behaviour.GetInstance());
    Ref<System::Exception> exception;
    Ref<System::Object> result = invocation.Invoke(&exception);
    if (result.Get() && !exception.Get() && WrapperAlive(wrapper) &&
        method->returnType.Class() == GetKnownScriptingClasses().iEnumerator)
        behaviour.CreateCoroutine(result.Get(), method);
}
} // namespace

void MonoBehaviour::HandleNotifyMessage(int messageIndex, MessageData& data)
{
    if (IsTemplate() || GetInstance() == nullptr)
        return;
    ScriptingMethod method = GetMethod(kSlotFixedCount + messageIndex);
    if (method == nullptr)
        return;
    // The message's options matter only to a disabled script.
    if (!GetEnabled() && (GetMessageHandlerTables().GetMessageDescriptor(messageIndex).options & kDontSendToDisabledScripts))
        return;
    if (!CallPlainMessageMethod(kSlotFixedCount + messageIndex, method, GetInstance()))
        InvokeNotifyMessage(*this, method, data);
}

bool MonoBehaviour::CallMethodByName(const char* name)
{
    ScriptingMethod method = nullptr;
    for (ScriptingClass klass = GetInstance() ? GetScriptClass() : nullptr; klass && !method; klass = klass->parent)
        for (const System::MethodDef* m : klass->methods)
            if (!m->IsStatic() && m->ParameterCount() == 0 && std::strcmp(m->name, name) == 0)
            {
                method = m;
                break;
            }
    if (method == nullptr)
        return false;
    // Called as a message: an enumerator it returns does not become a coroutine.
    ScriptingInvocation invocation(method, GetInstance());
    invocation.logContextInstanceID = GetManagedInstanceID(GetInstance());
    invocation.Invoke();
    return true;
}

// ---- Coroutines ----

void MonoBehaviour::LinkCoroutine(Coroutine* coroutine)
{
    coroutine->next = m_ActiveCoroutines.next;
    coroutine->prev = &m_ActiveCoroutines;
    m_ActiveCoroutines.next->prev = coroutine;
    m_ActiveCoroutines.next = coroutine;
}

int MonoBehaviour::GetActiveCoroutineCount() const
{
    int count = 0;
    for (const Coroutine* c = m_ActiveCoroutines.next; c != &m_ActiveCoroutines; c = c->next)
        ++count;
    return count;
}

void MonoBehaviour::CollectCoroutineEnumerators(std::vector<ScriptingObjectPtr>& enumerators) const
{
    for (const Coroutine* c = m_ActiveCoroutines.next; c != &m_ActiveCoroutines; c = c->next)
        if (c->enumerator != nullptr)
            enumerators.push_back(c->enumerator.Get());
}

Coroutine* MonoBehaviour::CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethod startMethod)
{
    const KnownScriptingClasses& known = GetKnownScriptingClasses();
    ScriptingMethod moveNext = enumerator ? ScriptingVirtualMethodOf(enumerator, known.iEnumeratorMoveNext) : nullptr;
    ScriptingMethod current = enumerator ? ScriptingVirtualMethodOf(enumerator, known.iEnumeratorCurrent) : nullptr;
    if (moveNext == nullptr || current == nullptr)
    {
        if (startMethod != nullptr)
            LogStringObject("Coroutine '" + std::string(startMethod->name) + "' couldn't be started!", GetInstanceID());
        else
            LogStringObject("Coroutine couldn't be started!", GetInstanceID());
        return nullptr;
    }
    Coroutine* coroutine = new Coroutine();
    coroutine->enumerator = Ref<System::Object>(enumerator);
    if (moveNext == known.iEnumeratorMoveNext && current == known.iEnumeratorCurrent)
    {
        coroutine->enumeratorInterface = System::InterfacePtr<System::IEnumerator>(enumerator);
        if (coroutine->enumeratorInterface != nullptr)
            coroutine->step = System::GetEnumeratorStep(enumerator->GetClass());
    }
    coroutine->handle = ScriptingGCHandleNew(enumerator);
    coroutine->startMethod = startMethod;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    coroutine->owner = this;
    coroutine->refCount = 1;
    LinkCoroutine(coroutine);
    StepCoroutine(coroutine);
    int noted = coroutine->refCount;
    ReleaseCoroutineReference(coroutine);
    return noted < 2 ? nullptr : coroutine;
}

Ref<System::Object> MonoBehaviour::StartCoroutineManaged(ScriptingObjectPtr enumerator)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObjectPtr()->IsActiveInHierarchy())
    {
        ErrorStringObject("Coroutine couldn't be started because the the game object '" + std::string(GetName()) +
                              "' is inactive!",
                          GetInstanceID());
        return nullptr;
    }
    return MakeCoroutineObject(CreateCoroutine(enumerator, nullptr));
}

void MonoBehaviour::StopCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCalls(GetInstanceID(), &ContinueCoroutine, &SameEnumerator, enumerator);
    // The earliest started record is the last in the list (new ones go to the front).
    for (Coroutine* c = m_ActiveCoroutines.prev; c != &m_ActiveCoroutines; c = c->prev)
        if (c->enumerator.Get() == enumerator)
        {
            StopCoroutineRecord(c);
            return;
        }
}

void MonoBehaviour::StopCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCalls(GetInstanceID(), &ContinueCoroutine, &SameRecord, coroutine);
    StopCoroutineRecord(coroutine);
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_ActiveCoroutines.next == &m_ActiveCoroutines)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCalls(GetInstanceID(), &ContinueCoroutine, nullptr, nullptr);
    while (m_ActiveCoroutines.next != &m_ActiveCoroutines)
        StopCoroutineRecord(m_ActiveCoroutines.next);
}

// ---- Timed calls ----

void InvokeFromScript(MonoBehaviour& behaviour, const char* methodName, float delay, float repeatRate)
{
    if (!(repeatRate == 0.0f || repeatRate > 0.00001f))
        RaiseZorvoException("Invoke repeat rate has to be larger than 0.00001F)");
    char* copy = strdup(methodName);
    ScheduleDelayedCall(&InvokeMethodCallback, behaviour.GetInstanceID(), copy, &FreeInvokeName, 3, delay, repeatRate);
}

void CancelInvokeFromScript(MonoBehaviour& behaviour, const char* methodName)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCalls(behaviour.GetInstanceID(), &InvokeMethodCallback, &SameInvokeName,
                                    const_cast<char*>(methodName));
}

void CancelAllInvokesFromScript(MonoBehaviour& behaviour)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCalls(behaviour.GetInstanceID(), &InvokeMethodCallback, nullptr, nullptr);
}

bool IsInvokingFromScript(MonoBehaviour& behaviour, const char* methodName)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    return manager != nullptr && manager->HasDelayedCall(behaviour.GetInstanceID(), &InvokeMethodCallback,
                                                         &SameInvokeName, const_cast<char*>(methodName));
}

// ---- Wrappers ----

ScriptingObjectPtr GetScriptingObjectOf(::Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (void* cached = object->GetCachedScriptingObject())
        return static_cast<ScriptingObjectPtr>(cached);
    if (object->GetClassID() == ClassID_MonoBehaviour)
        return nullptr; // a script behaviour's wrapper is its script instance
    ScriptingClass klass = ClassIDToScriptingClass(object->GetClassID());
    if (klass == nullptr)
        return nullptr;
    ObjectRegistryLock lock;
    if (void* cached = object->GetCachedScriptingObject())
        return static_cast<ScriptingObjectPtr>(cached);
    Ref<System::Object> wrapper = ScriptingObjectNew(klass);
    if (!wrapper.Get())
        return nullptr;
    SetManagedInstanceID(wrapper.Get(), object->GetInstanceID());
    SetCachedNativePointer(wrapper.Get(), object);
    object->SetCachedScriptingObject(wrapper.Get());
    return wrapper.Get();
}

ScriptingObjectPtr InstanceIDToScriptingObjectForTransfer(int instanceID, uint32_t transferFlags, bool* instanceAwaited)
{
    if (instanceAwaited != nullptr)
        *instanceAwaited = false;
    if (instanceID == 0)
        return nullptr;
    if (transferFlags & kTransferReadPreallocatedObjects)
    {
        // A read from a file may not dereference (loading is not re-entrant): an object that is not
        // loaded yet is made now and read with the objects pending after this one, as the reader's
        // immediate pointers are.
        ::Object* object = PreallocateObjectForRead(instanceID);
        if (object == nullptr)
            return nullptr;
        if (void* wrapper = object->GetCachedScriptingObject())
            return static_cast<ScriptingObjectPtr>(wrapper);
        if (object->IsDerivedFrom(ClassID_MonoBehaviour))
        {
            // Its script instance is made when its own data is read.
            if (instanceAwaited != nullptr)
                *instanceAwaited = true;
            return nullptr;
        }
        return GetScriptingObjectOf(object);
    }
    return GetScriptingObjectOf(DerefInstanceID(instanceID));
}

// ---- Serialization of the behaviour's own fields ----

template<class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    // The Behaviour part (game object, enabled flag) travels with the object model's field list.
    transfer.TransferPPtr(m_Script);
    transfer.Transfer(m_Name, "m_Name", 0x4000);
    transfer.Align();
}

void MonoBehaviour::VirtualTransferWrite(WriteTransfer& transfer)
{
    Behaviour::Transfer(transfer);
    TransferScriptData(transfer);
}
void MonoBehaviour::VirtualTransferRead(ReadTransfer& transfer)
{
    Behaviour::Transfer(transfer);
    TransferScriptData(transfer);
}
void MonoBehaviour::VirtualTransferRemapPPtrs(PPtrRemapTransfer& transfer)
{
    Behaviour::Transfer(transfer);
    TransferScriptData(transfer);
}
void MonoBehaviour::VirtualTransferReadSwapped(SwappedReadTransfer& transfer)
{
    Behaviour::Transfer(transfer);
    TransferScriptData(transfer);
}
void MonoBehaviour::VirtualTransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    TransferBaseTypeTree(transfer, *this, [this](TypeTreeBuildTransfer& t) {
        Behaviour::Transfer(t);
        TransferScriptData(t);
    });
}
void MonoBehaviour::VirtualTransferTolerantRead(TolerantReadTransfer& transfer)
{
    TransferBaseTolerantRead(transfer, *this, [this](TolerantReadTransfer& t) {
        Behaviour::Transfer(t);
        TransferScriptData(t);
    });
}

void MonoBehaviour::TransferScriptData(WriteTransfer& transfer)
{
    Transfer(transfer);
    if (GetInstance() != nullptr)
        TransferScriptFieldsWrite(transfer, GetInstance(), GetScriptClass(), m_ScriptCache);
}

void MonoBehaviour::TransferScriptData(ReadTransfer& transfer)
{
    int32_t script = m_Script;
    Transfer(transfer);
    std::swap(script, m_Script);
    const ScriptSwap owed = ChangeScript(script);
    if (GetInstance() != nullptr)
        TransferScriptFieldsRead(transfer, GetInstance(), GetScriptClass(), m_ScriptCache);
    FinishScriptSwap(owed);
}

void MonoBehaviour::TransferScriptData(SwappedReadTransfer& transfer)
{
    int32_t script = m_Script;
    Transfer(transfer);
    std::swap(script, m_Script);
    const ScriptSwap owed = ChangeScript(script);
    if (GetInstance() != nullptr)
        TransferScriptFieldsReadSwapped(transfer, GetInstance(), GetScriptClass(), m_ScriptCache);
    FinishScriptSwap(owed);
}

void MonoBehaviour::TransferScriptData(TypeTreeBuildTransfer& transfer)
{
    transfer.BeginField("m_Script", "PPtr<MonoScript>", &m_Script, 0);
    transfer.TransferPPtr(m_Script);
    transfer.EndField();
    // The alignment goes after the name's node: given as a flag of the node, it would also mark the
    // string's own "Array", "size" and "data" nodes, and a reader guided by the tree would pad after
    // every character.
    transfer.Transfer(m_Name, "m_Name", 0x1);
    transfer.Align();
    TransferScriptFieldsTypeTree(transfer, GetInstance(), GetScriptClass(), m_ScriptCache);
}

void MonoBehaviour::TransferScriptData(TolerantReadTransfer& transfer)
{
    int32_t script = m_Script;
    ConversionFunction conversion = nullptr;
    if (transfer.BeginField("m_Script", "PPtr<MonoScript>", &conversion, true) != TolerantReadTransfer::kNotFound)
    {
        transfer.TransferPPtr(script);
        transfer.EndField();
    }
    transfer.Transfer(m_Name, "m_Name");
    const ScriptSwap owed = ChangeScript(script);
    if (GetInstance() != nullptr)
    {
        // Field renames registered for the script class apply to its fields.
        const std::string className = GetScriptClassName();
        transfer.SetCurrentTypeName(className.c_str());
        TransferScriptFieldsTolerantRead(transfer, GetInstance(), GetScriptClass(), m_ScriptCache);
    }
    FinishScriptSwap(owed);
}

void MonoBehaviour::TransferScriptData(PPtrRemapTransfer& transfer)
{
    if (GenerateIDFunctor* functor = transfer.GetGenerateIDFunctor())
    {
        int32_t script = functor->GenerateInstanceID(m_Script, transfer.GetMetaFlags());
        if (transfer.IsWriteBack())
            SetScript(script);
    }
    if (GetInstance() != nullptr)
        TransferScriptFieldsRemapPPtrs(transfer, GetInstance(), GetScriptClass(), m_ScriptCache);
}

// ---- Registration and the bridge of the object model ----

namespace
{
void NotifyMessage(Zorvo::Component& receiver, int messageIndex, MessageData& data)
{
    static_cast<MonoBehaviour&>(receiver).HandleNotifyMessage(messageIndex, data);
}
bool CanNotifyMessage(Zorvo::Component& receiver, int messageIndex, MessageData&)
{
    return static_cast<MonoBehaviour&>(receiver).CanHandleNotifyMessage(messageIndex);
}
uint64_t ScriptMessageSummary(Zorvo::Component& receiver)
{
    return static_cast<MonoBehaviour&>(receiver).GetScriptMessageSummary();
}

void InitializeMonoBehaviourClass()
{
    RegisterAllMessagesHandler(ClassID_MonoBehaviour, &NotifyMessage, &CanNotifyMessage, &ScriptMessageSummary);
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    RegisterRenamedField("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    InitializeMonoBehaviourBinding();
}
} // namespace

void RegisterMonoClasses()
{
    SetClassImplementation(ClassID_TextAsset, &TextAsset::ProduceInstance, int(sizeof(TextAsset)));
    SetClassImplementation(ClassID_MonoScript, &MonoScript::ProduceInstance, int(sizeof(MonoScript)));
    SetClassImplementation(ClassID_MonoManager, &MonoManager::ProduceInstance, int(sizeof(MonoManager)));
    SetClassImplementation(ClassID_RuntimeInitializeOnLoadManager, &RuntimeInitializeOnLoadManager::ProduceInstance,
                           int(sizeof(RuntimeInitializeOnLoadManager)));
    SetClassImplementation(ClassID_MonoBehaviour, &MonoBehaviour::ProduceInstance, int(sizeof(MonoBehaviour)),
                           &InitializeMonoBehaviourClass, nullptr, &CleanupMonoBehaviourBinding);
}

namespace
{
class MonoComponentBridge : public ScriptComponentBridge
{
public:
    static MonoBehaviour& Mono(Zorvo::Component& c) { return static_cast<MonoBehaviour&>(c); }

    int GetExecutionOrder(Zorvo::Component& behaviour) override
    {
        MonoScript* script = Mono(behaviour).GetScript();
        return script != nullptr ? script->GetExecutionOrder() : 0;
    }
    ScriptingClassPtr GetScriptClass(Zorvo::Component& behaviour) override { return Mono(behaviour).GetScriptClass(); }
    ScriptingClassPtr GetManagedObjectClass(Zorvo::Component& behaviour) override
    {
        ScriptingObjectPtr instance = Mono(behaviour).GetInstance();
        return instance != nullptr ? instance->GetClass() : nullptr;
    }
    bool IsDestructionBegun(Zorvo::Component& behaviour) override { return Mono(behaviour).IsDestroying(); }
    void SetScript(Zorvo::Component& behaviour, Object* monoScript, ScriptingClassPtr scriptClass) override
    {
        if (monoScript != nullptr)
            Mono(behaviour).SetScript(monoScript->GetInstanceID());
        else
            Mono(behaviour).SetScriptClass(static_cast<ScriptingClass>(scriptClass));
    }
    void FinishLoadedReads() override { ResolveDeferredScriptReferences(); }
    std::string GetClassName(ScriptingClassPtr klass) override { return Cls(klass)->name; }
    std::string GetFullClassName(ScriptingClassPtr klass) override { return Cls(klass)->FullName(); }
    std::string GetClassNamespace(ScriptingClassPtr klass) override { return Cls(klass)->namespaze; }
    bool IsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) override
    {
        return ScriptingClassIsSubclassOf(Cls(klass), Cls(base));
    }
    ScriptingClassPtr GetClassForClassID(int classID) override { return ClassIDToScriptingClass(classID); }
    ScriptingClassPtr FindScriptClassByName(const char* name) override
    {
        MonoScript* script = FindMonoScriptByClassName(name);
        return script != nullptr ? script->GetClass() : nullptr;
    }
    bool IsBehaviourScriptClass(ScriptingClassPtr klass) override
    {
        return ScriptingClassIsSubclassOf(Cls(klass), GetKnownScriptingClasses().monoBehaviour);
    }
    void EnsureScriptForClass(ScriptingClassPtr klass) override
    {
        if (FindMonoScriptForClass(Cls(klass)) == nullptr)
            CreateMonoScriptForClass(Cls(klass));
    }
    Object* FindMonoScript(ScriptingClassPtr scriptClass) override { return FindMonoScriptForClass(Cls(scriptClass)); }
    ScriptingClassPtr GetMonoScriptClass(Object& monoScript) override
    {
        return static_cast<MonoScript&>(monoScript).GetClass();
    }
    int CheckScript(Object& monoScript) override
    {
        int type = static_cast<MonoScript&>(monoScript).GetScriptType();
        return type >= 0 ? 0 : type;
    }
    bool IsEditorScript(Object& monoScript) override { return static_cast<MonoScript&>(monoScript).IsEditorScript(); }
    std::string GetScriptName(Object& monoScript) override { return monoScript.GetName(); }
    ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr) override { return nullptr; }
    std::vector<ScriptingClassPtr> GetRequiredComponents(ScriptingClassPtr) override { return {}; }
    void RaiseNullReferenceException(const char* message) override { ::RaiseNullReferenceException("%s", message); }
    void RaiseZorvoException(const char* message) override { ::RaiseZorvoException("%s", message); }

private:
    static ScriptingClass Cls(ScriptingClassPtr p) { return static_cast<ScriptingClass>(p); }
};
MonoComponentBridge gComponentBridge;
} // namespace

void InstallScriptComponentBridge()
{
    SetScriptComponentBridge(&gComponentBridge);
    SetBehaviourDirectRunner(&RunDirectUpdateCalls);
}
