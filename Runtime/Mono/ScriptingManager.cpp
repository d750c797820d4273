#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <unordered_map>

#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/Log.h"

using System::Ref;

namespace
{
KnownScriptingClasses gKnown;
std::unordered_map<int, ScriptingClass> gClassIDToClass;
std::unordered_map<ScriptingClass, int> gClassToClassID;
std::vector<MonoScript*> gScripts;
const std::vector<std::string> kAssemblies = {"ZorvoEngine.dll", "Assembly-CSharp.dll", "Assembly-CSharp-firstpass.dll"};

ScriptingClass EngineClass(const char* name) { return ScriptingClassByName("ZorvoEngine.dll", "ZorvoEngine", name); }

struct ClassName
{
    const char* assembly;
    const char* namespaze;
    const char* name;
};
struct MethodName
{
    const char* assembly;
    const char* namespaze;
    const char* className;
    const char* name;
};

// The classes and methods the bridge itself relies on: their absence at start-up is an error.
// (The script-side classes of other subsystems are found by those subsystems when they need them.)
const ClassName kRequiredClasses[] = {
    {"ZorvoEngine.dll", "ZorvoEngine", "MonoBehaviour"},
    {"ZorvoEngine.dll", "ZorvoEngine", "Component"},
    {"ZorvoEngine.dll", "ZorvoEngine", "ScriptableObject"},
    {"ZorvoEngine.dll", "ZorvoEngine", "WaitForSeconds"},
    {"ZorvoEngine.dll", "ZorvoEngine", "WaitForFixedUpdate"},
    {"ZorvoEngine.dll", "ZorvoEngine", "WaitForEndOfFrame"},
    {"ZorvoEngine.dll", "ZorvoEngine", "Coroutine"},
    {"ZorvoEngine.dll", "ZorvoEngine", "Object"},
    {"ZorvoEngine.dll", "ZorvoEngine", "SerializeField"},
    {"ZorvoEngine.dll", "ZorvoEngine", "ISerializationCallbackReceiver"},
    {"ZorvoEngine.dll", "ZorvoEngine", "SharedBetweenAnimatorsAttribute"},
    {"ZorvoEngine.dll", "ZorvoEngine", "StateMachineBehaviour"},
    {"mscorlib.dll", "System.Collections", "IEnumerator"},
    {"mscorlib.dll", "System", "Object"},
    {"mscorlib.dll", "System", "String"},
    {"mscorlib.dll", "System", "Int32"},
    {"mscorlib.dll", "System", "Single"},
    {"mscorlib.dll", "System", "Double"},
    {"mscorlib.dll", "System", "Byte"},
    {"mscorlib.dll", "System", "Char"},
    {"mscorlib.dll", "System", "IntPtr"},
    {"mscorlib.dll", "System", "UInt16"},
    {"mscorlib.dll", "System", "UInt32"},
    {"mscorlib.dll", "System", "Int16"},
    {"mscorlib.dll", "System", "Int64"},
    {"mscorlib.dll", "System", "Boolean"},
    {"mscorlib.dll", "System", "MulticastDelegate"},
    {"mscorlib.dll", "System", "DateTime"},
    {"mscorlib.dll", "System", "Enum"},
};

const MethodName kRequiredMethods[] = {
    {"ZorvoEngine.dll", "ZorvoEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize"},
    {"ZorvoEngine.dll", "ZorvoEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize"},
    {"ZorvoEngine.dll", "ZorvoEngine", "AttributeHelperEngine", "GetRequiredComponents"},
    {"ZorvoEngine.dll", "ZorvoEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion"},
    {"ZorvoEngine.dll", "ZorvoEngine", "SetupCoroutine", "InvokeMember"},
    {"ZorvoEngine.dll", "ZorvoEngine", "SetupCoroutine", "InvokeStatic"},
    {"ZorvoEngine.dll", "ZorvoEngine", "AttributeHelperEngine", "CheckIsEditorScript"},
    {"ZorvoEngine.dll", "ZorvoEngine", "StackTraceUtility", "ExtractStackTrace"},
    {"ZorvoEngine.dll", "ZorvoEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal"},
    {"ZorvoEngine.dll", "ZorvoEngine", "StackTraceUtility", "PostprocessStacktrace"},
    {"mscorlib.dll", "System.Collections", "IEnumerator", "MoveNext"},
    {"mscorlib.dll", "System.Collections", "IEnumerator", "get_Current"},
    {"mscorlib.dll", "System", "IDisposable", "Dispose"},
    {"ZorvoEngine.dll", "ZorvoEngine", "StackTraceUtility", "SetProjectFolder"},
};

// With logMissing the classes and methods the engine relies on are reported when absent (the
// scripting manager's start-up); the runtime's own start looks them up quietly.
void LookUpKnownClasses(bool logMissing)
{
    if (logMissing)
    {
        for (const ClassName& c : kRequiredClasses)
            GetClassOrLog(c.assembly, c.namespaze, c.name);
        for (const MethodName& m : kRequiredMethods)
            GetMethodOrLog(m.assembly, m.namespaze, m.className, m.name);
    }
    auto method = [](const char* className, const char* name) {
        return ScriptingFindMethodByName("ZorvoEngine.dll", "ZorvoEngine", className, name);
    };
    KnownScriptingClasses& k = gKnown;
    k.monoBehaviour = EngineClass("MonoBehaviour");
    k.scriptableObject = EngineClass("ScriptableObject");
    k.systemObject = System::Object::StaticClass();
    k.multicastDelegate = System::MulticastDelegate::StaticClass();
    k.engineObject = EngineClass("Object");
    k.serializeField = EngineClass("SerializeField");
    k.serializePrivateVariables = GetZorvoEngineClass("SerializePrivateVariables", !logMissing);
    k.formerlySerializedAs = GetZorvoEngineClass("FormerlySerializedAsAttribute", true);
    k.serializationCallbackReceiver = EngineClass("ISerializationCallbackReceiver");
    k.onBeforeSerialize = method("ISerializationCallbackReceiver", "OnBeforeSerialize");
    k.onAfterDeserialize = method("ISerializationCallbackReceiver", "OnAfterDeserialize");
    k.stateMachineBehaviour = EngineClass("StateMachineBehaviour");
    k.sharedBetweenAnimators = EngineClass("SharedBetweenAnimatorsAttribute");
    k.iEnumerator = System::IEnumerator::StaticClass();
    k.iEnumeratorMoveNext = k.iEnumerator->FindMethod("MoveNext");
    k.iEnumeratorCurrent = k.iEnumerator->FindMethod("get_Current");
    k.waitForSeconds = EngineClass("WaitForSeconds");
    k.waitForFixedUpdate = EngineClass("WaitForFixedUpdate");
    k.waitForEndOfFrame = EngineClass("WaitForEndOfFrame");
    k.coroutine = EngineClass("Coroutine");
    k.imageEffectTransformsToLDR = EngineClass("ImageEffectTransformsToLDR");
    k.imageEffectOpaque = EngineClass("ImageEffectOpaque");
    k.runtimeInitializeOnLoadMethod = EngineClass("RuntimeInitializeOnLoadMethodAttribute");
    k.vector2 = EngineClass("Vector2");
    k.vector3 = EngineClass("Vector3");
    k.vector4 = EngineClass("Vector4");
    k.rect = EngineClass("Rect");
    k.quaternion = EngineClass("Quaternion");
    k.matrix4x4 = EngineClass("Matrix4x4");
    k.bounds = EngineClass("Bounds");
    k.color = EngineClass("Color");
    k.color32 = EngineClass("Color32");
    k.layerMask = EngineClass("LayerMask");
    k.animationCurve = EngineClass("AnimationCurve");
    k.gradient = EngineClass("Gradient");
    k.rectOffset = EngineClass("RectOffset");
    k.guiStyle = EngineClass("GUIStyle");
    k.extractStackTrace = method("StackTraceUtility", "ExtractStackTrace");
    k.extractStringFromException = method("StackTraceUtility", "ExtractStringFromExceptionInternal");
    k.postprocessStacktrace = method("StackTraceUtility", "PostprocessStacktrace");
    k.setProjectFolder = method("StackTraceUtility", "SetProjectFolder");
    k.sendMouseEvents = EngineClass("SendMouseEvents");
    k.doSendMouseEvents = k.sendMouseEvents ? k.sendMouseEvents->FindMethod("DoSendMouseEvents") : nullptr;
    k.setMouseMoved = k.sendMouseEvents ? k.sendMouseEvents->FindMethod("SetMouseMoved") : nullptr;
    ScriptingClass networkIdentity = ScriptingClassByName("ZorvoEngine.Networking.dll", "ZorvoEngine.Networking", "NetworkIdentity");
    k.networkIdentityStaticUpdate = networkIdentity ? networkIdentity->FindMethod("VUduStaticUpdate") : nullptr;

    RebuildClassIDTables();
}
} // namespace

const KnownScriptingClasses& GetKnownScriptingClasses() { return gKnown; }

bool InitializeScriptingRuntime()
{
    if (!System::RuntimeIsInitialized())
    {
        System::RuntimeSetStartupOption(0);
        System::RuntimeInitialize("Brelun Root Domain");
    }
    InstallScriptingObjectBridge();
    InstallScriptComponentBridge();
    LookUpKnownClasses(false);
    return true;
}

void CleanupScriptingRuntime()
{
    RemoveLogStackTraceHook();
    gClassIDToClass.clear();
    gClassToClassID.clear();
}

// The core library first, then the manager's assemblies in their order (the default list without a
// manager); the assembly name given is not part of the search.
ScriptingClass ScriptingClassByName(const char*, const char* namespaze, const char* name)
{
    if (ScriptingClass k = System::ImageClassByName(System::CorlibImage(), namespaze, name))
        return k;
    MonoManager* manager = GetMonoManager();
    // A manager that names no assemblies (content stored without the list) searches the default ones.
    const std::vector<std::string>& names = manager != nullptr && !manager->m_AssemblyNames.empty() ? manager->m_AssemblyNames : kAssemblies;
    for (const std::string& assembly : names)
    {
        if (assembly.empty())
            continue;
        System::Image* image = System::RuntimeAssemblyOpen(System::RuntimeGetDomain(), assembly.c_str());
        if (image == nullptr)
            continue;
        if (ScriptingClass k = System::ImageClassByName(image, namespaze, name))
            return k;
    }
    return nullptr;
}

ScriptingClass GetClassOrLog(const char* assemblyName, const char* namespaze, const char* name)
{
    ScriptingClass klass = ScriptingClassByName(assemblyName, namespaze, name);
    if (klass == nullptr)
        ErrorString(FormatString("Unable to find type [%s]%s.%s", assemblyName, namespaze, name));
    return klass;
}

ScriptingMethod ScriptingFindMethodByName(const char* assemblyName, const char* namespaze, const char* className,
                                          const char* methodName)
{
    ScriptingClass klass = ScriptingClassByName(assemblyName, namespaze, className);
    return klass != nullptr ? klass->FindMethod(methodName) : nullptr;
}

ScriptingMethod GetMethodOrLog(const char* assemblyName, const char* namespaze, const char* className,
                               const char* methodName)
{
    ScriptingMethod method = ScriptingFindMethodByName(assemblyName, namespaze, className, methodName);
    if (method == nullptr)
        ErrorString(FormatString("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, namespaze, className));
    return method;
}

ScriptingClass GetZorvoEngineClass(const char* name, bool optional)
{
    // Image 0, the first of the manager's assemblies, holds the engine's classes.
    MonoManager* manager = GetMonoManager();
    System::Image* image = nullptr;
    if (manager != nullptr && !manager->m_AssemblyImages.empty())
        image = manager->m_AssemblyImages[0];
    else if (manager == nullptr)
        image = System::RuntimeAssemblyOpen(System::RuntimeGetDomain(), kAssemblies[0].c_str());
    ScriptingClass klass = image != nullptr ? System::ImageClassByName(image, "ZorvoEngine", name) : nullptr;
    if (klass == nullptr && !optional)
        ErrorString(FormatString("Mono Class %s couldn't be found! This might lead to random crashes later on!", name));
    return klass;
}

void RebuildClassIDTables()
{
    gClassIDToClass.clear();
    gClassToClassID.clear();
    std::vector<int> ids;
    ClassRegistry::FindDerivedClasses(ClassID_Object, ids, false);
    std::sort(ids.begin(), ids.end());
    auto own = [](int id) -> ScriptingClass {
        const char* name = ClassIDToName(id);
        if (name == nullptr)
            return nullptr;
        for (const char* ns : {"ZorvoEngine", "ZorvoEngine.Audio", "ZorvoEngine.Experimental.Director"})
            if (ScriptingClass k = ScriptingClassByName("ZorvoEngine.dll", ns, name))
                if (gKnown.engineObject != nullptr && k->IsSubclassOf(gKnown.engineObject, false))
                    return k;
        return nullptr;
    };
    for (int id : ids)
        if (ScriptingClass k = own(id))
            if (gClassToClassID.find(k) == gClassToClassID.end())
            {
                gClassIDToClass[id] = k;
                gClassToClassID[k] = id;
            }
}

// ---- MonoManager ----

IMPLEMENT_OBJECT_CLASS(MonoManager)

namespace
{
// m_Scripts is stored as a "set" of script references, in the set's order.
struct ScriptReferenceSet
{
    std::vector<PPtr<MonoScript>> items;
};
} // namespace

template<>
struct SerializeTraits<ScriptReferenceSet>
{
    static const char* GetTypeString() { return CommonString::gLiteral_set; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = true;
    template<class TransferFunction>
    static void Transfer(ScriptReferenceSet& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data.items); }
};

template<class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    ScriptReferenceSet scripts;
    scripts.items.reserve(m_Scripts.size());
    for (int32_t id : m_Scripts)
        scripts.items.push_back(PPtr<MonoScript>(id));
    transfer.Transfer(scripts, "m_Scripts");
    // Reading fills the set anew; remapping may have changed the references.
    m_Scripts.clear();
    for (const PPtr<MonoScript>& script : scripts.items)
        m_Scripts.insert(script.GetInstanceID());
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

void MonoManager::PostLoad(int)
{
    m_AssemblyImages.assign(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (!m_AssemblyNames[i].empty())
            m_AssemblyImages[i] = System::RuntimeAssemblyOpen(System::RuntimeGetDomain(), m_AssemblyNames[i].c_str());
    if (ScriptingClass catcher = ScriptingClassByName("ZorvoEngine.dll", "ZorvoEngine", "UnhandledExceptionHandler"))
        if (ScriptingMethod registerCatcher = catcher->FindMethod("RegisterUECatcher"))
            ScriptingInvocation(registerCatcher, nullptr).Invoke();
    LookUpKnownClasses(true);
    InstallLogStackTraceHook();
}

MonoManager::~MonoManager() { RemoveLogStackTraceHook(); }

MonoManager* GetMonoManager()
{
    return dynamic_object_cast<MonoManager>(GetManagerPtrFromSlot(kMonoManager));
}

const std::vector<std::string>& GetScriptingAssemblyNames() { return kAssemblies; }

int GetAssemblyIndexOfImage(const System::Image* image)
{
    if (image == nullptr)
        return -1;
    auto it = std::find(kAssemblies.begin(), kAssemblies.end(), image->name);
    return it == kAssemblies.end() ? -1 : int(it - kAssemblies.begin());
}

void RegisterClassIDScriptingClass(int classID, ScriptingClass klass)
{
    if (klass == nullptr)
        return;
    gClassIDToClass[classID] = klass;
    gClassToClassID[klass] = classID;
}

ScriptingClass ClassIDToScriptingClass(int classID)
{
    for (int id = classID; id >= 0; id = GetSuperClassID(id))
    {
        auto it = gClassIDToClass.find(id);
        if (it != gClassIDToClass.end())
            return it->second;
        if (id == 0)
            break;
    }
    return nullptr;
}

int ClassIDForScriptingClass(ScriptingClass klass)
{
    auto it = gClassToClassID.find(klass);
    return it == gClassToClassID.end() ? -1 : it->second;
}

void RegisterMonoScript(MonoScript* script)
{
    if (std::find(gScripts.begin(), gScripts.end(), script) == gScripts.end())
        gScripts.push_back(script);
}
void UnregisterMonoScript(MonoScript* script)
{
    gScripts.erase(std::remove(gScripts.begin(), gScripts.end(), script), gScripts.end());
}
MonoScript* FindMonoScriptForClass(ScriptingClass klass)
{
    if (klass == nullptr)
        return nullptr;
    for (MonoScript* script : gScripts)
        if (script->GetClass() == klass)
            return script;
    return nullptr;
}
MonoScript* FindMonoScriptByClassName(const char* name)
{
    for (MonoScript* script : gScripts)
        if (script->GetScriptClassName() == name || script->GetQualifiedClassName() == name)
            return script;
    return nullptr;
}

// ---- Exceptions and stack traces ----

namespace
{
const char kExceptionFileText[] = "currently not available on brelun";
bool gStackTracePostprocessedOnce = false;
} // namespace

void PostprocessStackTrace(const char* text, std::string& out)
{
    if (!gStackTracePostprocessedOnce)
    {
        gStackTracePostprocessedOnce = true;
        if (gKnown.setProjectFolder != nullptr)
        {
            Ref<System::String> folder = ScriptingStringNew("BrelunTOBEIMPLEMENTED");
            void* args[1] = {folder.Get()};
            Ref<System::Exception> exception;
            System::RuntimeInvoke(gKnown.setProjectFolder, nullptr, args, &exception);
            if (exception.Get())
                LogScriptingException(exception.Get(), 0, "");
        }
    }
    if (gKnown.postprocessStacktrace == nullptr)
        return;
    Ref<System::String> raw = ScriptingStringNew(text != nullptr ? text : "");
    bool strip = true;
    void* args[2] = {raw.Get(), &strip};
    Ref<System::Exception> exception;
    Ref<System::Object> result = System::RuntimeInvoke(gKnown.postprocessStacktrace, nullptr, args, &exception);
    if (exception.Get())
    {
        ConsolePrintf("Failed to postprocess stacktrace\n");
        return;
    }
    out = ScriptingStringToUtf8(static_cast<System::String*>(result.Get()));
}

bool ExtractScriptExceptionInfo(System::Exception* exception, ScriptExceptionInfo& info)
{
    if (gKnown.extractStringFromException == nullptr)
    {
        // Without the engine's stack-trace utility the exception speaks for itself.
        if (exception != nullptr)
        {
            info.message = ScriptingStringToUtf8(exception->ToString().Get());
            info.stackTrace = ScriptingStringToUtf8(exception->get_StackTrace().Get());
            info.processedStackTrace = info.stackTrace;
        }
        info.file = kExceptionFileText;
        info.line = -1;
        return true;
    }
    Ref<System::String> outMessage, outTrace;
    void* args[3] = {exception, &outMessage, &outTrace};
    Ref<System::Exception> second;
    System::RuntimeInvoke(gKnown.extractStringFromException, nullptr, args, &second);
    if (second.Get())
    {
        ErrorString("Couldn't extract exception string from exception (another exception of class '" +
                    std::string(second->GetClass()->name) + "' was thrown while processing the stack trace)");
        return false;
    }
    info.message = ScriptingStringToUtf8(outMessage.Get());
    info.stackTrace = ScriptingStringToUtf8(outTrace.Get());
    PostprocessStackTrace(info.stackTrace.c_str(), info.processedStackTrace);
    info.errorNum = 0;
    info.file = kExceptionFileText;
    info.line = -1;
    return true;
}

void LogScriptingException(System::Exception* exception, int contextInstanceID, const char* extraText)
{
    ScriptExceptionInfo info;
    if (!ExtractScriptExceptionInfo(exception, info))
        return;
    if (extraText != nullptr && *extraText)
        info.message = std::string(extraText) + info.message;
    LogMessageFinal(info.message.c_str(), info.processedStackTrace.c_str(), info.stackTrace.c_str(), info.errorNum,
                    info.file.c_str(), info.line, kModeScriptException, contextInstanceID, 0, 0);
}

void LogStackTraceHook(const std::string&, std::string& processedStackTrace, std::string& stackTrace, int,
                       std::string& file, int& line, int mode, int)
{
    if (!CurrentThreadIsMainThread() || System::RuntimeCurrentThread() == nullptr || (mode & kDontExtractStacktrace))
        return;
    ScriptingMethod extract = ScriptingFindMethodByName("ZorvoEngine.dll", "ZorvoEngine", "StackTraceUtility",
                                                        "ExtractStackTrace");
    if (extract == nullptr)
        return;
    Ref<System::Exception> exception;
    Ref<System::Object> result = System::RuntimeInvoke(extract, nullptr, nullptr, &exception);
    if (exception.Get())
    {
        ConsolePrintf("Failed to extract brelun stacktrace from Log message\n");
        return;
    }
    stackTrace = ScriptingStringToUtf8(static_cast<System::String*>(result.Get()));
    if (stackTrace.empty())
        return;
    if (!(mode & kMayIgnoreLineNumber))
        stackTrace = FormatString("%s\n[%s line %d]", stackTrace.c_str(), file.c_str(), line);
    PostprocessStackTrace(stackTrace.c_str(), processedStackTrace);
}

void InstallLogStackTraceHook() { SetLogPreprocessHook(&LogStackTraceHook); }

void RemoveLogStackTraceHook()
{
    if (GetLogPreprocessHook() == &LogStackTraceHook)
        SetLogPreprocessHook(nullptr);
}

// ---- Invocation ----

// The invocation records are in ScriptingInvocation.cpp.
