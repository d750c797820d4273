#include "Runtime/Mono/ScriptingManager.h"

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
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/EngineObject.h"

using System::Ref;

namespace
{
KnownScriptingClasses gKnown;
std::unordered_map<int, ScriptingClass> gClassIDToClass;
std::unordered_map<ScriptingClass, int> gClassToClassID;
std::vector<MonoScript*> gScripts;
const std::vector<std::string> kAssemblies = {"ZorvoEngine.dll", "Assembly-CSharp.dll", "Assembly-CSharp-firstpass.dll"};

ScriptingClass EngineClass(const char* name) { return ScriptingClassByName("ZorvoEngine.dll", "ZorvoEngine", name); }

void LookUpKnownClasses()
{
    ZorvoEngine::RegisterScriptingCoreClasses();
    KnownScriptingClasses& k = gKnown;
    k.monoBehaviour = EngineClass("MonoBehaviour");
    k.scriptableObject = EngineClass("ScriptableObject");
    k.systemObject = System::Object::StaticClass();
    k.multicastDelegate = System::MulticastDelegate::StaticClass();
    k.engineObject = EngineClass("Object");
    k.serializeField = EngineClass("SerializeField");
    k.serializePrivateVariables = EngineClass("SerializePrivateVariables");
    k.serializationCallbackReceiver = EngineClass("ISerializationCallbackReceiver");
    k.onBeforeSerialize = k.serializationCallbackReceiver ? k.serializationCallbackReceiver->FindMethod("OnBeforeSerialize") : nullptr;
    k.onAfterDeserialize = k.serializationCallbackReceiver ? k.serializationCallbackReceiver->FindMethod("OnAfterDeserialize") : nullptr;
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
    if (ScriptingClass utility = EngineClass("StackTraceUtility"))
        k.extractStringFromException = utility->FindMethod("ExtractStringFromExceptionInternal");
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
        RegisterMonoBehaviourInternalCalls();
        RegisterScriptingObjectInternalCalls();
        System::RuntimeInitialize("Brelun Root Domain");
    }
    InstallScriptingObjectBridge();
    InstallScriptComponentBridge();
    LookUpKnownClasses();
    return true;
}

void CleanupScriptingRuntime()
{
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

template<class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        m_Scripts.clear();
        int32_t count = transfer.ReadCount(12);
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t id = 0;
            transfer.TransferPPtr(id);
            m_Scripts.insert(id);
        }
    }
    else
    {
        int32_t count = int32_t(m_Scripts.size());
        transfer.TransferBasicData(count);
        for (int32_t id : m_Scripts)
            transfer.TransferPPtr(id);
    }
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}
template void MonoManager::Transfer(WriteTransfer&);
template void MonoManager::Transfer(ReadTransfer&);
template void MonoManager::Transfer(SwappedReadTransfer&);

void MonoManager::PostLoad(int)
{
    m_AssemblyImages.assign(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (!m_AssemblyNames[i].empty())
            m_AssemblyImages[i] = System::RuntimeAssemblyOpen(System::RuntimeGetDomain(), m_AssemblyNames[i].c_str());
    if (ScriptingClass catcher = ScriptingClassByName("ZorvoEngine.dll", "ZorvoEngine", "UnhandledExceptionHandler"))
        if (ScriptingMethod registerCatcher = catcher->FindMethod("RegisterUECatcher"))
            ScriptingInvocation(registerCatcher, nullptr).Invoke();
    LookUpKnownClasses();
}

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

// ---- Exceptions ----

void LogScriptingException(System::Exception* exception, int contextInstanceID, const char* extraText)
{
    std::string message, stackTrace;
    if (gKnown.extractStringFromException != nullptr)
    {
        Ref<System::String> outMessage, outTrace;
        void* args[3] = {exception, &outMessage, &outTrace};
        Ref<System::Exception> second;
        System::RuntimeInvoke(gKnown.extractStringFromException, nullptr, args, &second);
        if (second.Get())
        {
            ErrorString("Couldn't extract exception string from exception (another exception of class '" +
                        std::string(second->GetClass()->name) + "' was thrown while processing the stack trace)");
            return;
        }
        message = ScriptingStringToUtf8(outMessage.Get());
        stackTrace = ScriptingStringToUtf8(outTrace.Get());
    }
    else if (exception != nullptr)
    {
        // Without the engine's stack-trace utility the exception speaks for itself.
        message = ScriptingStringToUtf8(exception->ToString().Get());
        stackTrace = ScriptingStringToUtf8(exception->get_StackTrace().Get());
    }
    if (extraText != nullptr && *extraText)
        message = std::string(extraText) + message;
    // Without a managed stack trace the entry takes the ordinary way, so that log hooks see it.
    if (stackTrace.empty())
        LogMessage(message.c_str(), 0, "currently not available on brelun", -1, kModeScriptException,
                   contextInstanceID, 0, 0);
    else
        LogMessageFinal(message.c_str(), stackTrace.c_str(), stackTrace.c_str(), 0, "currently not available on brelun",
                        -1, kModeScriptException, contextInstanceID, 0, 0);
}

// ---- Invocation ----

Ref<System::Object> ScriptingInvocation::Invoke(Ref<System::Exception>* exceptionOut)
{
    Ref<System::Exception> exception;
    Ref<System::Object> result = System::RuntimeInvoke(method, target, args, &exception);
    if (exception.Get())
    {
        if (logException)
            LogScriptingException(exception.Get(), logContextInstanceID, "");
        if (exceptionOut)
            *exceptionOut = exception;
        return nullptr;
    }
    return result;
}

bool ScriptingInvocation::InvokeReturningBool(Ref<System::Exception>* exceptionOut)
{
    Ref<System::Object> result = Invoke(exceptionOut);
    void* value = result.Get() ? System::RuntimeObjectUnbox(result.Get()) : nullptr;
    return value != nullptr && *static_cast<uint8_t*>(value) != 0;
}
