#pragma once
// Text assets, script assets and the shared per-class script cache with its message methods.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/NamedObject.h"

struct ScriptFieldCommandCache;

// One block of text or bytes from the project (zero bytes allowed).
class TextAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(TextAsset, NamedObject, ClassID_TextAsset)
public:
    explicit TextAsset(int memLabel) : NamedObject(memLabel) {}

    void PostLoad(int) override {}
    virtual bool StoreText(const std::string& text, bool flag);
    void SetText(const std::string& text) { StoreText(text, false); }
    const std::string& GetScriptText() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    virtual const std::string& GetClassNameText() const;

    DECLARE_OBJECT_SERIALIZE()

protected:
    // The m_Name part of the named-object base, then the class's own fields.
    template<class TransferFunction> void TransferNamePart(TransferFunction& transfer);

    std::string m_Script;
    std::string m_PathName;
};

// Message slots of a script cache, then one per engine message.
enum ScriptMessageSlot
{
    kSlotUpdate = 0,
    kSlotLateUpdate,
    kSlotFixedUpdate,
    kSlotAwake,
    kSlotStart,
    kSlotMain,
    kSlotOnRenderObject,
    kSlotOnEnable,
    kSlotOnDisable,
    kSlotOnDisableINTERNAL,
    kSlotCoroutineStart,
    kSlotCoroutineMain,
    kSlotOnRenderImage,
    kSlotOnDrawGizmos,
    kSlotOnGUI,
    kSlotOnValidate,
    kSlotOnSerializeNetworkView,
    kSlotOnNetworkInstantiate,
    kSlotOnDestroy,
    kSlotOnAudioFilterRead,
    kSlotOnDidApplyAnimationProperties,
    kSlotOnStateEnter,
    kSlotOnStateExit,
    kSlotOnStateUpdate,
    kSlotOnStateMove,
    kSlotOnStateIK,
    kSlotOnStateMachineEnter,
    kSlotOnStateMachineExit,
    kSlotFixedCount // 28
};

enum ScriptType
{
    kScriptTypeMonoBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeNotInitialized = -1,
    kScriptTypeClassNotDerived = -2,
    kScriptTypeClassMissing = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeNoClass = -7,
};

// Shared and counted: one per script class.
struct MonoScriptCache
{
    // Holders; a cache that nobody retained yet counts 0.
    std::atomic<int32_t> refCount{0};
    ScriptingClass klass = nullptr;
    std::vector<ScriptingMethod> methods;
    // The message summary (MessageHandler::MessageSummaryBit) of the engine messages the class has
    // methods for.
    uint64_t messageSummary = 0;
    // The behaviour's message mask (MonoBehaviour::CollectMessageMask) of this method table, found at
    // its first use; kMessageMaskUnknown before.
    static constexpr uint32_t kMessageMaskUnknown = 0xFFFFFFFFu;
    std::atomic<uint32_t> messageMask{kMessageMaskUnknown};
    int32_t scriptType = kScriptTypeNotInitialized;
    uint32_t hash = 0;
    bool isStateMachineBehaviour = false;
    bool sharedBetweenAnimators = false;
    std::atomic<ScriptFieldCommandCache*> commandCache{nullptr};

    ScriptingMethod Method(int slot) const
    {
        return size_t(slot) < methods.size() ? methods[size_t(slot)] : nullptr;
    }
    ~MonoScriptCache();
};

MonoScriptCache* GetOrCreateScriptCache(ScriptingClass klass, int kind, Object* requester);
// Called whenever a script class's method table is built, with the class and the engine's base
// object class where the walk of its bases stops (the legacy networking registers its remote calls).
typedef void (*ScriptMethodTableHook)(ScriptingClass klass, ScriptingClass stop);
void SetScriptMethodTableHook(ScriptMethodTableHook hook);
void RetainScriptCache(MonoScriptCache* cache);
void ReleaseScriptCache(MonoScriptCache* cache);
// Test support: number of caches the registry holds.
size_t GetScriptCacheRegistrySize();
std::string ScriptTypeMessage(int type, const std::string& className);
inline bool IsValidScriptType(int type) { return type >= 0; }
// The text of a class's cache key: "image:namespace:name".
std::string ScriptCacheClassKey(ScriptingClass klass);
uint32_t MurmurHash2A(const void* data, int length, uint32_t seed);

class MonoScript : public TextAsset
{
    DECLARE_OBJECT_CLASS(MonoScript, TextAsset, ClassID_MonoScript)
public:
    explicit MonoScript(int memLabel) : TextAsset(memLabel) {}
    ~MonoScript() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void PostLoadThreaded() override;
    bool ClassQueryFlag() const override { return true; }
    const std::string& GetClassNameText() const override { return m_ClassName; }

    void Init(const std::string& scriptText, const std::string& className, const std::string& namespaze,
              const std::string& assemblyName, bool isEditorScript);
    void ResolveClass();
    void SetScriptClass(ScriptingClass klass);
    ScriptingClass GetClass() const;
    int GetScriptType() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    std::string GetQualifiedClassName() const;
    const std::string& GetScriptClassName() const { return m_ClassName; }
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }

    DECLARE_OBJECT_SERIALIZE()

private:
    // An assembly identifier of the oldest stored scripts, turned into the assembly and namespace.
    void ReadAssemblyIdentifier(TolerantReadTransfer& transfer);

    int32_t m_ExecutionOrder = 0;
    uint8_t m_PropertiesHash[16] = {};
    MonoScriptCache* m_ScriptCache = nullptr;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript = false;
};

// A script asset for a class that no script names (added by class).
MonoScript* CreateMonoScriptForClass(ScriptingClass klass);
