#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cstring>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "Platform/Managed/Enumerator.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(TextAsset)
IMPLEMENT_OBJECT_CLASS(MonoScript)

// ---- TextAsset ----

bool TextAsset::StoreText(const std::string& text, bool)
{
    m_Script = text;
    return true;
}

const std::string& TextAsset::GetClassNameText() const
{
    static const std::string empty;
    return empty;
}

template<class TransferFunction>
void TextAsset::TransferNamePart(TransferFunction& transfer)
{
    std::string name = GetName();
    transfer.Transfer(name, "m_Name", 0x1);
    if (transfer.IsReading())
        SetName(name.c_str());
}

template<class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    TransferNamePart(transfer);
    transfer.Transfer(m_Script, "m_Script", 0x4000001);
    transfer.Transfer(m_PathName, "m_PathName", 0x1);
}

IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

// ---- Script cache ----

namespace
{
std::unordered_map<uint32_t, MonoScriptCache*>& CacheRegistry()
{
    static auto* registry = new std::unordered_map<uint32_t, MonoScriptCache*>();
    return *registry;
}

// Scripts and behaviours read on a loading thread take caches while the main thread finishes others.
std::recursive_mutex& CacheRegistryMutex()
{
    static auto* mutex = new std::recursive_mutex();
    return *mutex;
}

void LogCacheMessage(const std::string& text, Object* requester)
{
    LogMessage(text.c_str(), 0, "Runtime/Mono/MonoScriptCache", 0, 0x804,
               requester != nullptr ? requester->GetInstanceID() : 0);
}

bool ReturnsEnumerator(ScriptingMethod method)
{
    System::ClassInfo* ret = method->returnType.Class();
    return ret != nullptr && ret == System::IEnumerator::StaticClass();
}

struct SlotName
{
    const char* name;
    int parameters; // -1: not a parameterless slot (checked elsewhere)
};
const SlotName kSlotNames[kSlotFixedCount] = {
    {"Update", 0},        {"LateUpdate", 0},      {"FixedUpdate", 0},         {"Awake", 0},
    {"Start", 0},         {"Main", 0},            {"OnRenderObject", 0},      {"OnEnable", 0},
    {"OnDisable", 0},     {"OnDisableINTERNAL", 0}, {"Start", 0},             {"Main", 0},
    {"OnRenderImage", -1}, {"OnDrawGizmos", 0},   {"OnGUI", 0},               {"OnValidate", 0},
    {"OnSerializeNetworkView", -1}, {"OnNetworkInstantiate", -1}, {"OnDestroy", 0}, {"OnAudioFilterRead", -1},
    {"OnDidApplyAnimationProperties", 0}, {"OnStateEnter", -1}, {"OnStateExit", -1}, {"OnStateUpdate", -1},
    {"OnStateMove", -1}, {"OnStateIK", -1}, {"OnStateMachineEnter", -1}, {"OnStateMachineExit", -1},
};

ScriptMethodTableHook gScriptMethodTableHook = nullptr;

// The most derived instance method of each name, base classes visited first.
void CollectMethods(ScriptingClass klass, ScriptingClass stop, std::unordered_map<std::string, ScriptingMethod>& map)
{
    if (klass == nullptr)
        return;
    if (klass != stop && klass->parent != nullptr)
        CollectMethods(klass->parent, stop, map);
    std::unordered_map<std::string, ScriptingMethod> own;
    for (const System::MethodDef* m : klass->methods)
    {
        if (m->IsStatic() || m->name == nullptr)
            continue;
        own.emplace(m->name, m); // first declared wins within one class
    }
    for (auto& entry : own)
        map[entry.first] = entry.second;
}

// Parameter checks of the slots with required parameters.
bool CheckMessageSignature(ScriptingMethod method, ScriptingClass scriptClass,
                           const std::vector<ScriptingClass>& expected, const std::vector<std::string>& expectedNames,
                           Object* requester)
{
    const int count = int(expected.size());
    if (method->ParameterCount() == count)
    {
        bool ok = true;
        for (int i = 0; i < count; ++i)
        {
            System::ClassInfo* p = method->parameters[size_t(i)].Class();
            if (p == System::Object::StaticClass())
                continue;
            if (expected[size_t(i)] == nullptr || p == nullptr || !expected[size_t(i)]->IsSubclassOf(p, true))
                ok = false;
        }
        if (ok)
            return true;
        std::string text = "Script error(" + std::string(scriptClass->name) + "): " + method->name + ".\n" +
                           "The function parameters have to be of type: ";
        for (int i = 0; i < count; ++i)
            text += (i ? " and " : "") + expectedNames[size_t(i)];
        text += ".\nThe function will be ignored.";
        LogCacheMessage(text, requester);
        return false;
    }
    char buffer[512];
    snprintf(buffer, sizeof(buffer), "Script error (%s): %s.\nThe function must have exactly %i parameters.\n%s",
             scriptClass->name, method->name, count, "The function will be ignored.");
    LogCacheMessage(buffer, requester);
    return false;
}

ScriptingClass EngineClassNamed(const char* name)
{
    return ScriptingClassByName("ZorvoEngine.dll", "ZorvoEngine", name);
}

// The native class ID of a managed class for the message checks: its own engine class, walking up.
int NativeClassIDOf(ScriptingClass klass)
{
    for (; klass != nullptr; klass = klass->parent)
    {
        int id = ClassIDForScriptingClass(klass);
        if (id >= 0)
            return id;
    }
    return -1;
}

bool MessageParameterAccepted(const MessageDescriptor& message, ScriptingClass parameter)
{
    if (parameter == nullptr)
        return false;
    if (message.scriptParameterClass != nullptr && parameter == EngineClassNamed(message.scriptParameterClass))
        return true;
    if (parameter == System::Object::StaticClass())
        return true;
    const int kind = message.parameterKind;
    if ((kind == kMessageParamCollision2D && parameter == EngineClassNamed("Collision2D")) ||
        (kind == kMessageParamCollision && parameter == EngineClassNamed("Collision")))
        return true;
    if (kind >= 0 && kind < 100000)
    {
        int id = NativeClassIDOf(parameter);
        if (id >= 0 && IsDerivedFromClassID(kind, id))
            return true;
    }
    if (kind == kMessageParamManagedObject)
        return true;
    return (parameter->typeCode == System::kTypeBoolean && kind == kMessageParamBool) ||
           (parameter->typeCode == System::kTypeI4 && kind == kMessageParamInt) ||
           (parameter->typeCode == System::kTypeR4 && kind == kMessageParamFloat);
}

std::string ExpectedParameterName(const MessageDescriptor& message)
{
    if (message.scriptParameterClass != nullptr)
        return message.scriptParameterClass;
    if (message.parameterKind == kMessageParamCollision)
        return "Collision";
    if (message.parameterKind == kMessageParamCollision2D)
        return "Collision2D";
    const char* name = message.parameterKind < 100000 ? ClassIDToName(message.parameterKind) : nullptr;
    return name != nullptr ? name : "";
}
} // namespace

MonoScriptCache::~MonoScriptCache()
{
    DestroyScriptFieldCommandCache(commandCache.exchange(nullptr));
}

uint32_t MurmurHash2A(const void* key, int len, uint32_t seed)
{
    const uint32_t m = 0x5bd1e995;
    const int r = 24;
    uint32_t l = uint32_t(len);
    const unsigned char* data = static_cast<const unsigned char*>(key);
    uint32_t h = seed;
    auto mmix = [&](uint32_t& hh, uint32_t k) {
        k *= m;
        k ^= k >> r;
        k *= m;
        hh *= m;
        hh ^= k;
    };
    while (len >= 4)
    {
        uint32_t k;
        std::memcpy(&k, data, 4);
        mmix(h, k);
        data += 4;
        len -= 4;
    }
    uint32_t t = 0;
    switch (len)
    {
    case 3: t ^= uint32_t(data[2]) << 16; [[fallthrough]];
    case 2: t ^= uint32_t(data[1]) << 8; [[fallthrough]];
    case 1: t ^= data[0];
    }
    mmix(h, t);
    mmix(h, l);
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

std::string ScriptCacheClassKey(ScriptingClass klass)
{
    if (klass == nullptr)
        return "ClassNotFound";
    std::string nested = klass->name;
    for (System::ClassInfo* outer = klass->declaringClass; outer != nullptr; outer = outer->declaringClass)
        nested = std::string(outer->name) + "+" + nested;
    const System::ClassInfo* top = klass;
    while (top->declaringClass != nullptr)
        top = top->declaringClass;
    return std::string(klass->image ? klass->image->name : "") + ":" + (top->namespaze ? top->namespaze : "") + ":" +
           nested;
}

MonoScriptCache* GetOrCreateScriptCache(ScriptingClass klass, int, Object* requester)
{
    std::lock_guard<std::recursive_mutex> lock(CacheRegistryMutex());
    std::string key = ScriptCacheClassKey(klass);
    uint32_t hash = MurmurHash2A(key.data(), int(key.size()), 0xD00DD00D);
    auto found = CacheRegistry().find(hash);
    if (found != CacheRegistry().end())
        return found->second;
    MonoScriptCache* cache = new MonoScriptCache();
    cache->klass = klass;
    cache->hash = hash;
    const KnownScriptingClasses& known = GetKnownScriptingClasses();
    if (klass == nullptr)
        cache->scriptType = kScriptTypeNoClass;
    else if (klass->IsAbstract() && !klass->IsInterface())
        cache->scriptType = kScriptTypeClassIsAbstract;
    else if (klass->IsInterface())
        cache->scriptType = kScriptTypeClassIsInterface;
    else if (klass->IsGeneric())
        cache->scriptType = kScriptTypeClassIsGeneric;
    else if (known.monoBehaviour && klass->IsSubclassOf(known.monoBehaviour, false))
        cache->scriptType = kScriptTypeMonoBehaviour;
    else if (known.scriptableObject && klass->IsSubclassOf(known.scriptableObject, false))
        cache->scriptType = kScriptTypeScriptableObject;
    else
        cache->scriptType = kScriptTypeClassNotDerived;
    if (cache->scriptType < 0)
        return cache;

    cache->methods.assign(kSlotFixedCount, nullptr);
    std::unordered_map<std::string, ScriptingMethod> map;
    CollectMethods(klass, known.engineObject, map);
    for (int slot = 0; slot <= kSlotOnDidApplyAnimationProperties; ++slot)
    {
        auto it = map.find(kSlotNames[slot].name);
        if (it == map.end())
            continue;
        ScriptingMethod method = it->second;
        if (kSlotNames[slot].parameters == 0)
        {
            const bool mayBeCoroutine = slot == kSlotCoroutineStart || slot == kSlotCoroutineMain;
            if (method->ParameterCount() != 0)
            {
                // Start and Main appear twice; report each problem once.
                if (slot != kSlotCoroutineStart && slot != kSlotCoroutineMain)
                    LogCacheMessage("Script error (" + std::string(klass->name) + "): " + kSlotNames[slot].name +
                                        "() can not take parameters.",
                                    requester);
                continue;
            }
            if (!mayBeCoroutine && ReturnsEnumerator(method))
            {
                if (slot != kSlotStart && slot != kSlotMain)
                    LogCacheMessage("Script error (" + std::string(klass->name) + "): " + kSlotNames[slot].name +
                                        "() can not be a coroutine.",
                                    requester);
                continue;
            }
            cache->methods[size_t(slot)] = method;
        }
        else if (slot == kSlotOnRenderImage)
        {
            ScriptingClass rt = EngineClassNamed("RenderTexture");
            if (CheckMessageSignature(method, klass, {rt, rt}, {"RenderTexture", "RenderTexture"}, requester))
                cache->methods[size_t(slot)] = method;
        }
        else if (slot == kSlotOnAudioFilterRead)
        {
            ScriptingClass floats = System::RuntimeArrayClassOf(System::PrimitiveClass(System::kTypeR4), 1);
            if (CheckMessageSignature(method, klass, {floats, System::PrimitiveClass(System::kTypeI4)},
                                      {"Single[]", "Int32"}, requester))
                cache->methods[size_t(slot)] = method;
        }
        else if (slot == kSlotOnSerializeNetworkView || slot == kSlotOnNetworkInstantiate)
            cache->methods[size_t(slot)] = method; // the legacy networking checks the arguments itself
    }
    // State-machine slots: stored as found; the animation module passes the full argument list.
    for (int slot = kSlotOnStateEnter; slot < kSlotFixedCount; ++slot)
    {
        auto it = map.find(kSlotNames[slot].name);
        if (it != map.end())
            cache->methods[size_t(slot)] = it->second;
    }
    // Engine messages sent to scripts: slot 28 + the message's index.
    const std::vector<MessageDescriptor*>& messages = GetRegisteredMessages();
    cache->methods.resize(kSlotFixedCount + messages.size(), nullptr);
    for (size_t i = 0; i < messages.size(); ++i)
    {
        const MessageDescriptor& message = *messages[i];
        if (!(message.options & kSendToScripts) || message.messageIndex < 0)
            continue;
        auto it = map.find(message.name);
        if (it == map.end())
            continue;
        ScriptingMethod method = it->second;
        const size_t slot = kSlotFixedCount + size_t(message.messageIndex);
        if (slot >= cache->methods.size())
            cache->methods.resize(slot + 1, nullptr);
        if (method->ParameterCount() == 0)
        {
            cache->methods[slot] = method;
            continue;
        }
        if (method->ParameterCount() >= 2)
        {
            LogCacheMessage("Script error: " + std::string(message.name) + "\nThe message must have 0 or 1 parameters.\n" +
                                "The message will be ignored.",
                            requester);
            continue;
        }
        if (message.parameterKind == kMessageParamNone)
        {
            LogCacheMessage("Script error: " + std::string(message.name) +
                                "\nThe message may not have any parameters.\nThe message will be ignored.",
                            requester);
            continue;
        }
        if (MessageParameterAccepted(message, method->parameters[0].Class()))
            cache->methods[slot] = method;
        else
            LogCacheMessage("Script error: " + std::string(message.name) + "\nThis message parameter has to be of type: " +
                                ExpectedParameterName(message) + "\nThe message will be ignored.",
                            requester);
    }
    for (size_t slot = kSlotFixedCount; slot < cache->methods.size(); ++slot)
        if (cache->methods[slot] != nullptr)
            cache->messageSummary |= MessageHandler::MessageSummaryBit(int(slot - kSlotFixedCount));
    cache->isStateMachineBehaviour =
        known.stateMachineBehaviour != nullptr && klass->IsSubclassOf(known.stateMachineBehaviour, false);
    cache->sharedBetweenAnimators =
        known.sharedBetweenAnimators != nullptr && klass->HasAttribute(known.sharedBetweenAnimators);
    if (gScriptMethodTableHook != nullptr)
        gScriptMethodTableHook(klass, known.engineObject);
    return cache;
}

void SetScriptMethodTableHook(ScriptMethodTableHook hook) { gScriptMethodTableHook = hook; }

void RetainScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(CacheRegistryMutex());
    cache->refCount.fetch_add(1);
    auto& registry = CacheRegistry();
    if (registry.find(cache->hash) == registry.end())
    {
        registry[cache->hash] = cache;
        cache->refCount.fetch_add(1);
    }
}

void ReleaseScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(CacheRegistryMutex());
    if (cache->refCount.fetch_sub(1) == 1)
    {
        delete cache;
        return;
    }
    auto& registry = CacheRegistry();
    auto it = registry.find(cache->hash);
    if (it != registry.end() && it->second == cache && cache->refCount.load() == 1)
    {
        registry.erase(it);
        if (cache->refCount.fetch_sub(1) == 1)
            delete cache;
    }
}

size_t GetScriptCacheRegistrySize()
{
    std::lock_guard<std::recursive_mutex> lock(CacheRegistryMutex());
    return CacheRegistry().size();
}

std::string ScriptTypeMessage(int type, const std::string& className)
{
    const std::string name = className.empty() ? "Unknown" : className;
    switch (type)
    {
    case kScriptTypeNotInitialized: return "The class named '" + name + "' is not yet initialized!";
    case kScriptTypeClassNotDerived:
        return "The class named '" + name + "' is not derived from MonoBehaviour or ScriptableObject!";
    case kScriptTypeClassMissing: return "The class named '" + name + "' does not exist!";
    case kScriptTypeClassIsAbstract:
        return "The class named '" + name + "' is abstract. The script class can't be abstract!";
    case kScriptTypeClassIsInterface:
        return "The class named '" + name + "' is an interface. The script can't be an interface!";
    case kScriptTypeClassIsGeneric:
        return "The class named '" + name + "' is generic. Generic MonoBehaviours are not supported!";
    case kScriptTypeNoClass: return "The referenced script on this Behaviour is missing!";
    default: return std::string();
    }
}

// ---- MonoScript ----

MonoScript::~MonoScript() {}

void MonoScript::CleanupBeforeDestroy()
{
    UnregisterMonoScript(this);
    ReleaseScriptCache(m_ScriptCache);
    m_ScriptCache = nullptr;
    TextAsset::CleanupBeforeDestroy();
}

void MonoScript::PostLoad(int mode)
{
    if (mode & 2)
        return;
    ResolveClass();
}

void MonoScript::PostLoadThreaded() { ResolveClass(); }

void MonoScript::Init(const std::string& scriptText, const std::string& className, const std::string& namespaze,
                      const std::string& assemblyName, bool isEditorScript)
{
    SetText(scriptText);
    m_ClassName = className;
    m_Namespace = namespaze;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    std::memset(m_PropertiesHash, 0, sizeof(m_PropertiesHash));
    RegisterMonoScript(this);
}

void MonoScript::ResolveClass()
{
    SetScriptClass(m_ClassName.empty()
                       ? nullptr
                       : ScriptingClassByName(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str()));
}

void MonoScript::SetScriptClass(ScriptingClass klass)
{
    MonoScriptCache* previous = m_ScriptCache;
    MonoScriptCache* cache = GetOrCreateScriptCache(klass, m_IsEditorScript, this);
    // Finishing a script read on a loading thread resolves the same class again: the cache that
    // behaviours being read there use stays as it is.
    if (cache == previous)
        return;
    m_ScriptCache = cache;
    RetainScriptCache(m_ScriptCache);
    ReleaseScriptCache(previous);
}

ScriptingClass MonoScript::GetClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
int MonoScript::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

std::string MonoScript::GetQualifiedClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

template<class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    TransferNamePart(transfer);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", 0x10);
    for (int i = 0; i < 16; ++i)
        transfer.Transfer(m_PropertiesHash[i], "bytes");
    transfer.Transfer(m_ClassName, "m_ClassName", 0x10);
    transfer.Transfer(m_Namespace, "m_Namespace", 0x10);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", 0x10);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", 0x1);
    // Older stored scripts name their assembly by an identifier instead of a file name.
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        if (transfer.IsVersionSmallerOrEqual(1))
            ReadAssemblyIdentifier(transfer);
}

void MonoScript::ReadAssemblyIdentifier(TolerantReadTransfer& transfer)
{
    std::string identifier;
    transfer.Transfer(identifier, "m_AssemblyIdentifier");
    if (transfer.DidReadLastField())
    {
        if (identifier == "Zorvo Engine Special")
        {
            m_AssemblyName = "ZorvoEngine.dll";
            m_Namespace = "ZorvoEngine";
        }
        else if (identifier == "Zorvo Editor Special")
        {
            m_AssemblyName = "ZorvoEditor.dll";
            m_Namespace = "ZorvoEditor";
        }
        else
            m_AssemblyName = "Assembly - " + identifier + ".dll";
    }
}

template void MonoScript::Transfer(WriteTransfer&);
template void MonoScript::Transfer(ReadTransfer&);
template void MonoScript::Transfer(SwappedReadTransfer&);
IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

MonoScript* CreateMonoScriptForClass(ScriptingClass klass)
{
    if (klass == nullptr)
        return nullptr;
    MonoScript* script = static_cast<MonoScript*>(ProduceObject(ClassID_MonoScript, 0, kMemBaseObject, 0));
    if (script == nullptr)
        return nullptr;
    script->ResetToDefaults();
    std::string image = klass->image ? klass->image->name : "";
    // Image names already carry ".dll"; the assembly name is that file name.
    script->Init("", klass->name, klass->namespaze ? klass->namespaze : "", image, false);
    script->PostLoad(kPostLoadCreated);
    return script;
}
