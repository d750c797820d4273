#pragma once
// The script behaviour component: a Behaviour that carries an instance of a managed script class,
// delivers its life-cycle messages, runs its coroutines and timed calls, and hands its script's
// fields to the script-field transfers.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Managed/Object.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"

class MonoBehaviour;
class AudioCustomFilter;
namespace System
{
class IEnumerator;
struct ClassInfo;
}
namespace FMOD
{
class DSP;
}
class ReadTransfer;
class WriteTransfer;
class SwappedReadTransfer;

// One running enumerator of a behaviour.
struct Coroutine
{
    Coroutine* next = nullptr;
    Coroutine* prev = nullptr;
    System::Ref<System::Object> enumerator;
    // The enumerator as the interface, found once when MoveNext and Current are the interface's own
    // methods; null otherwise and once the enumerator is let go.
    System::IEnumerator* enumeratorInterface = nullptr;
    // The enumerator class's step in one call (System::EnumeratorStep), when it gives one.
    bool (*step)(System::IEnumerator&, System::Ref<System::Object>&) = nullptr;
    uint32_t handle = 0;
    ScriptingMethod startMethod = nullptr;
    ScriptingMethod moveNext = nullptr;
    ScriptingMethod current = nullptr;
    MonoBehaviour* owner = nullptr;
    int32_t refCount = 0;
    int32_t wrapped = 0;
    bool finished = false;
    Coroutine* waiter = nullptr;
    Coroutine* awaited = nullptr;

    bool IsInList() const { return next != nullptr; }
};

class MonoBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour, ClassID_MonoBehaviour)
public:
    explicit MonoBehaviour(int memLabel);
    ~MonoBehaviour() override;

    // Object
    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetFromContext() override {}
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool HasPerInstanceTypeTree() const override { return true; }
    // Component
    uint32_t CollectMessageMask() override;
    void WillDestroy() override;
    void Deactivate(int mode) override;
    // Behaviour
    void Update() override { CallUpdateMethod(kSlotUpdate); }
    void FixedUpdate() override { CallUpdateMethod(kSlotFixedUpdate); }
    void LateUpdate() override { CallUpdateMethod(kSlotLateUpdate); }
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- Script binding ----
    void SetScript(int scriptInstanceID, ScriptingObjectPtr existingInstance = nullptr);
    void SetScriptClass(ScriptingClass klass, ScriptingObjectPtr existingInstance = nullptr);
    void RebuildScriptInstance(ScriptingClass klass, ScriptingObjectPtr existingInstance);
    void CreateScriptInstance(ScriptingClass klass, ScriptingObjectPtr existingInstance, MonoScript* script);
    void ReleaseScriptInstance();
    void CheckMissingScript();
    int GetScriptInstanceID() const { return m_Script; }
    MonoScript* GetScript() const;
    ScriptingClass GetScriptClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
    int GetScriptType() const { return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : -1; }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // The script filter of a behaviour whose script has OnAudioFilterRead: its DSP, made through the
    // audio module on the first request while the game object is active (null otherwise).
    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }
    ScriptingObjectPtr GetInstance() const { return static_cast<ScriptingObjectPtr>(GetCachedScriptingObject()); }
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    // Inline everywhere: a few loads on the show and hide paths, which call it for slot after slot.
    [[gnu::always_inline]] ScriptingMethod GetMethod(int slot) const
    {
        return m_Methods != nullptr && size_t(slot) < m_Methods->size() ? (*m_Methods)[size_t(slot)] : nullptr;
    }
    ScriptingMethod FindMethod(const char* name) const;

    // ---- Life cycle ----
    void CallAwake();
    void EnsureStarted();
    // The camera's render-object step: start-up first, then the method while the game object is active.
    void CallOnRenderObject();
    // True for an image effect (an "OnRenderImage" method), with the flags of its class's attributes.
    bool GetImageEffectFlags(bool& opaque, bool& transformsToLDR);
    void CallUpdateMethod(int slot);
    // Runs a parameterless message method; true when it raised nothing.
    bool CallMessageMethod(int slot);
    bool IsTemplate() const
    {
        return m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour &&
               !m_ScriptCache->sharedBetweenAnimators && IsPersistent();
    }
    bool IsScriptableObjectKind() const { return GetScriptType() == kScriptTypeScriptableObject; }
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    // The Start call that enabling scheduled, run by the delayed-call manager.
    void RunDelayedStart();
    bool IsDestroying() const { return m_IsDestroying; }
    // Whether the behaviour's GUI pass runs the layout pass first; script code switches it off.
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }

    // ---- Calls by name ----
    // Calls a method of that name without arguments; a returned enumerator becomes a coroutine.
    bool CallMethodByName(const char* name);
    // The call itself: parameter checks and argument conversion; exceptions are handed back, not logged.
    System::Ref<System::Object> CallMethodWithArgumentChecked(ScriptingMethod method, ScriptingObjectPtr argument,
                                                              System::Ref<System::Exception>* exception);
    // Calls the method with no argument (null) or one; starts a coroutine when it returns one.
    System::Ref<System::Object> CallMethodWithArgument(ScriptingMethod method, ScriptingObjectPtr argument,
                                                       System::Ref<System::Exception>* exception = nullptr);

    // ---- Native messages ----
    bool CanHandleNotifyMessage(int messageIndex) const;
    // The message summary of the engine messages the script has methods for (none without a script).
    uint64_t GetScriptMessageSummary() const;
    void HandleNotifyMessage(int messageIndex, struct MessageData& data);

    // ---- Coroutines ----
    Coroutine* CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethod startMethod);
    System::Ref<System::Object> StartCoroutineManaged(ScriptingObjectPtr enumerator);
    void StopCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutine(Coroutine* coroutine);
    void StopAllCoroutines();
    int GetActiveCoroutineCount() const;
    // The managed enumerators of the active coroutines, in list order (the asset collector's roots).
    void CollectCoroutineEnumerators(std::vector<ScriptingObjectPtr>& enumerators) const;

    // ---- Script fields ----
    void TransferScriptData(WriteTransfer& transfer);
    void TransferScriptData(ReadTransfer& transfer);
    void TransferScriptData(SwappedReadTransfer& transfer);
    void TransferScriptData(class TypeTreeBuildTransfer& transfer);
    void TransferScriptData(class TolerantReadTransfer& transfer);
    void TransferScriptData(class PPtrRemapTransfer& transfer);
    template<class TransferFunction> void Transfer(TransferFunction& transfer);

    // The stored form: the Behaviour part, then the script reference, the name and the script's fields.
    void VirtualTransferWrite(WriteTransfer& transfer) override;
    void VirtualTransferRead(ReadTransfer& transfer) override;
    void VirtualTransferRemapPPtrs(PPtrRemapTransfer& transfer) override;
    void VirtualTransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void VirtualTransferReadSwapped(SwappedReadTransfer& transfer) override;
    void VirtualTransferTolerantRead(TolerantReadTransfer& transfer) override;

private:
    // What a new script instance is owed once it is in place (for a stored-data read: once its
    // fields are read): the managers again (Awake, OnEnable, Start), or the Awake alone.
    enum class ScriptSwap
    {
        kNothingOwed,
        kAddAgain,
        kAwake,
    };
    ScriptSwap ChangeScript(int scriptInstanceID, ScriptingObjectPtr existingInstance = nullptr);
    ScriptSwap SwapScriptInstance(ScriptingClass klass, ScriptingObjectPtr existingInstance);
    void FinishScriptSwap(ScriptSwap owed);
    friend void StopCoroutineRecord(Coroutine* coroutine);
    friend void ReleaseCoroutineReference(void* coroutine);
    void AddToManagers();
    [[gnu::noinline]] void AddToManagerLists();
    // The nodes' direct calls dropped (none is ready or there is no per-frame method).
    void DropDirectCalls(ScriptingObjectPtr instance);
    // PostLoad once the message mask is current: every case but the plain activation.
    [[gnu::noinline]] void PostLoadInFull(int mode);
    // The delayed Start call of a behaviour enabled before it started, and its cancel once disabled.
    [[gnu::noinline]] void ScheduleStart();
    [[gnu::noinline]] void CancelStart(int instanceID);
    // The audio filter's bypass and the image-effect list, for a behaviour leaving the managers.
    [[gnu::noinline, gnu::cold]] void LeaveAudioAndImageEffects();
    // Gives the update nodes their direct calls when nothing is left for CallUpdateMethod to check,
    // and takes them away otherwise.
    void RefreshDirectCalls();
    void LinkCoroutine(Coroutine* coroutine);
    // The method table changed: the game object takes its message summary again.
    void MethodsChanged();
    uint32_t MessageMaskOfMethods() const;
    void CallLifeCycleMethod(int slot, System::Object* target, int instanceID);
    // A script message whose method takes nothing and returns nothing, called the way
    // CallLifeCycleMethod calls OnEnable; false, having called nothing, for any other method.
    bool CallPlainMessageMethod(int slot, ScriptingMethod method, System::Object* target);

    // What every per-frame call reads comes first, next to the object's header.
    bool m_DidAwake = false;
    bool m_DidStart = false;
    // A delayed Start call was scheduled and has neither run nor been cancelled since.
    bool m_StartCallPending = false;
    // A Start call not known to be the only one ran: others may still wait, so the next ones made are
    // cancelled by search until one search has taken them all out.
    bool m_StartCallsUncounted = false;
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
    bool m_UseGUILayout = true;
    bool m_IsDestroying = false;
    int32_t m_Script = 0;
    MonoScriptCache* m_ScriptCache = nullptr;
    const std::vector<ScriptingMethod>* m_Methods = nullptr;
    std::string m_Name;
    Coroutine m_ActiveCoroutines; // list head, linked to itself when empty
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_GUINode;
    BehaviourListNode m_RenderObjectNode;
    // What CallLifeCycleMethod found of the thunk checks for this class and method table: a bit per
    // life-cycle slot checked, and one per slot whose known-target thunk may be called.
    const System::ClassInfo* m_LifeCycleClass = nullptr;
    const std::vector<ScriptingMethod>* m_LifeCycleMethods = nullptr;
    uint8_t m_LifeCycleChecked = 0;
    uint8_t m_LifeCycleDirect = 0;
    // The same for the script message called last (CallPlainMessageMethod): its slot, 0 for none.
    const System::ClassInfo* m_MessageClass = nullptr;
    const std::vector<ScriptingMethod>* m_MessageMethods = nullptr;
    int m_MessageSlot = 0;
    bool m_MessageDirect = false;
    // The delayed call's ticket (DelayedCallTicket) while it is the behaviour's only Start call;
    // order 0: unknown, the call is cancelled by search.
    uint64_t m_StartCallOrder = 0;
    size_t m_StartCallPos = 0;
};

// Coroutine records: unlink and drop a stop; the clean-up of every resumption.
void StopCoroutineRecord(Coroutine* coroutine);
void ReleaseCoroutineReference(void* coroutine);

// Yields of objects the scripting layer does not know itself (web requests, engine operations):
// a handler answers true when it took the yield and will resume the coroutine itself, holding a
// reference (RetainCoroutineReference) that its clean-up gives back with ReleaseCoroutineReference.
typedef bool (*CoroutineYieldHandler)(Coroutine* coroutine, System::Object* yielded);
void AddCoroutineYieldHandler(CoroutineYieldHandler handler);
void RetainCoroutineReference(Coroutine* coroutine);
void ResumeCoroutineNextFrame(Coroutine* coroutine);
// Continues the coroutine (user data) of the behaviour, as a delayed call would.
void ResumeWaitingCoroutine(::Object* behaviour, void* coroutine);

// The managed object of an instance ID for the script-field transfers (flag 0x800000: loading thread).
// With flag 0x800000, instanceAwaited tells of a behaviour of the load that has no script instance
// yet (its own data is read later).
ScriptingObjectPtr InstanceIDToScriptingObjectForTransfer(int instanceID, uint32_t transferFlags, bool* instanceAwaited = nullptr);
// The wrapper of an engine object, made and bound on first request.
ScriptingObjectPtr GetScriptingObjectOf(::Object* object);

// Timed calls (the bodies of Invoke, InvokeRepeating, CancelInvoke and IsInvoking).
void InvokeFromScript(MonoBehaviour& behaviour, const char* methodName, float delay, float repeatRate);
void CancelInvokeFromScript(MonoBehaviour& behaviour, const char* methodName);
void CancelAllInvokesFromScript(MonoBehaviour& behaviour);
bool IsInvokingFromScript(MonoBehaviour& behaviour, const char* methodName);

// Implements class 114 and 115 (and 49) before the class registry is initialised.
void RegisterMonoClasses();
// The managed coroutine object is gone (ZorvoEngine.Coroutine::ReleaseCoroutine): the record goes
// too unless a delayed call still holds it.
void ReleaseCoroutineFromManaged(void* record);
void InstallScriptComponentBridge();
